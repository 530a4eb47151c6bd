#pragma once
// Look-ups of the scene objects that a scene must hold. A missing one is a broken scene, not a
// state to play on: debug builds stop at an assertion, release builds write an error that names
// the object, the scene and the component that asked, and the caller refuses to start. Look-ups
// that may miss by design use the world's own `find` and say why where they are made.

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace game {

/// A type's name as written in the code, for messages.
std::string readableTypeName(const char* mangled);

/// Reports a required object (or its component `what`) that `who`'s scene lacks.
void reportMissing(const platform::Component& who, std::string_view name, std::string_view what);

/// The object `name` of `who`'s scene; null, reported, when the scene lacks it.
platform::GameObject* require(const platform::Component& who, std::string_view name);

/// The component `T` on the object `name`; null, reported, when the object or the component is
/// missing.
template <class T>
T* require(const platform::Component& who, std::string_view name) {
    platform::GameObject* g = require(who, name);
    if (!g) return nullptr;
    T* t = g->get<T>();
    if (!t) reportMissing(who, name, readableTypeName(typeid(T).name()));
    return t;
}

/// The same as a weak handle (empty when missing), for fields that outlive the look-up.
template <class T>
platform::Ref<T> requireRef(const platform::Component& who, std::string_view name) {
    T* t = require<T>(who, name);
    return t ? t->template ref<T>() : platform::Ref<T>();
}

/// Switches `who` off after a failed look-up, so that a component of a broken scene does nothing
/// rather than play on half set up. Returns false for `if (!ok) return refuseStart(*this);`.
bool refuseStart(platform::Component& who);

}  // namespace game
