/*
 * Looks up objects by name and turns a miss into a logged error and a null result. The typed
 * look-up in the header goes through the untyped one here, then reports a missing component under
 * its demangled type name. Callers test the pointer and pass a failure to `refuseStart`.
 */
#include "game/common/require.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace game {

std::string readableTypeName(const char* mangled) {
    int status = 0;
    // `__cxa_demangle` allocates its result with `malloc`, so the pointer must release it with
    // `free`.
    std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

void reportMissing(const platform::Component& who, std::string_view name, std::string_view what) {
    const std::string& scene = who.world().sceneName();
    // An empty `what` means the object itself is absent; otherwise the object exists and lacks
    // that component.
    if (what.empty())
        platform::log::error("Scene", "scene \"{}\" has no object \"{}\", needed by \"{}\"", scene,
                             name, who.gameObject().name());
    else
        platform::log::error("Scene", "object \"{}\" of scene \"{}\" has no {}, needed by \"{}\"",
                             name, scene, what, who.gameObject().name());
    // A negated string literal is false, so the assertion fires and shows its text. With `NDEBUG`
    // it vanishes and the function returns normally.
    assert(!"a scene lacks an object that its components require");
}

platform::GameObject* require(const platform::Component& who, std::string_view name) {
    platform::GameObject* g = who.world().find(name);
    if (!g) reportMissing(who, name, {});
    return g;
}

bool refuseStart(platform::Component& who) {
    platform::log::error("Scene", "\"{}\" does not start: its scene is missing objects",
                         who.gameObject().name());
    who.setEnabled(false);
    return false;
}

}  // namespace game
