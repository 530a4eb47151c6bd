/*
 * Disables, once at awake, the mesh renderers found on the object and touches nothing else.
 */
#include "game/arena/hud/remove_render.h"

#include "platform/core/game_object.h"
#include "platform/scene/mesh_renderer.h"

void removeRender::awake() {
    for (auto* mesh : gameObject().getAll<platform::MeshRenderer>())
        mesh->setEnabled(false);
}
