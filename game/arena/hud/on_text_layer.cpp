#include "game/arena/hud/on_text_layer.h"

#include "platform/core/game_object.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/world_label.h"

void OnTextLayer::start() {
    if (Order == 0) Order = kDefaultOrder;
    // A label may be drawn as text, as a mesh, or both; each takes the same order.
    if (auto* label = gameObject().get<platform::WorldLabel>()) label->sortingOrder = Order;
    if (auto* mesh = gameObject().get<platform::MeshRenderer>()) mesh->sortingOrder = Order;
}
