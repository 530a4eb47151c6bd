/*
 * Reports the canvas to the world's input service when enabled and disabled; without that service,
 * nothing happens.
 */
#include "platform/ui/canvas.h"

#include "platform/core/world.h"
#include "platform/input/input.h"

namespace platform {

void Canvas::onEnable() {
    if (Input* input = world().service<Input>()) input->canvasEnabled(*this);
}

void Canvas::onDisable() {
    if (Input* input = world().service<Input>()) input->canvasDisabled(*this);
}

}  // namespace platform
