#include "game/arena/hud/shkala_food_red.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

void ShkalaFoodRed::start() {
    if (auto* own = gameObject().get<platform::UiImage>())
        thisSkala = own->ref<platform::UiImage>();
}

void ShkalaFoodRed::update() {
    auto* own = thisSkala.get();
    auto* target = skala_lerp.get();
    if (!own || !target) return;
    // The factor is the frame time itself, so the gap closes in a few seconds at any frame rate.
    const float t = std::min(world().deltaTime(), 1.0f);
    own->fillAmount += (target->fillAmount - own->fillAmount) * t;
}
