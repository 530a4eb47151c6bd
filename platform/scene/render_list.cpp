/*
 * Keeps the lists sorted by the serial of the owning object, so both adding and removing find
 * their place by binary search. Mesh renderers and labels add themselves in onEnable and leave in
 * onDisable; both hooks look the list up as a world service and do nothing when there is none.
 */
#include "platform/scene/render_list.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/world.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/world_label.h"

namespace platform {

namespace {

template <class T>
void insert(std::vector<T*>& list, T* c) {
    // Most components are switched on as they are made, so this lands at the end.
    const auto at = std::upper_bound(list.begin(), list.end(), c, [](T* a, T* b) {
        return a->gameObject().serial() < b->gameObject().serial();
    });
    // upper_bound lands behind entries of equal serial, so components of one object stay in the
    // order they were enabled: with serials 3, 5, 5, 8 a new 5 goes in before the 8.
    list.insert(at, c);
}

template <class T>
void erase(std::vector<T*>& list, T* c) {
    // The list is in serial order: only the entries of the same object are compared.
    const std::uint64_t serial = c->gameObject().serial();
    auto at = std::lower_bound(list.begin(), list.end(), serial,
                               [](T* a, std::uint64_t s) { return a->gameObject().serial() < s; });
    for (; at != list.end() && (*at)->gameObject().serial() == serial; ++at)
        if (*at == c) {
            list.erase(at);
            // The erase invalidated `at`, so the loop must not go on. A component that is not
            // listed leaves the list as it was.
            return;
        }
}

}  // namespace

void RenderList::enabled(Camera& c) {
    insert(cameras_, &c);
}
void RenderList::disabled(Camera& c) {
    erase(cameras_, &c);
}
void RenderList::enabled(MeshRenderer& m) {
    insert(meshes_, &m);
}
void RenderList::disabled(MeshRenderer& m) {
    erase(meshes_, &m);
}
void RenderList::enabled(WorldLabel& l) {
    insert(labels_, &l);
}
void RenderList::disabled(WorldLabel& l) {
    erase(labels_, &l);
}

void MeshRenderer::onEnable() {
    if (RenderList* list = world().service<RenderList>()) list->enabled(*this);
}

void MeshRenderer::onDisable() {
    if (RenderList* list = world().service<RenderList>()) list->disabled(*this);
}

void WorldLabel::onEnable() {
    if (RenderList* list = world().service<RenderList>()) list->enabled(*this);
}

void WorldLabel::onDisable() {
    if (RenderList* list = world().service<RenderList>()) list->disabled(*this);
}

}  // namespace platform
