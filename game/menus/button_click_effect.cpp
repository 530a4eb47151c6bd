#include "game/menus/button_click_effect.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

void ButtonClickEffect::start() {
    // The rest size is 1 whatever the button held, so that presses in quick succession, each with
    // an effect of its own, cannot shrink the button for good.
    transform().setLocalScale(platform::Vec3(1.0f));
    startScale = 1.0f;
    transform().setLocalScale(platform::Vec3(kPressedScale));
}

void ButtonClickEffect::update() {
    const float step = speed * world().deltaTime();
    platform::Transform& t = transform();
    if (!shrinking) {
        t.setLocalScale(t.localScale() + platform::Vec3(step));
        if (t.localScale().x > kPopScale * startScale) {
            t.setLocalScale(platform::Vec3(kPopScale * startScale));
            shrinking = true;
        }
        return;
    }
    t.setLocalScale(t.localScale() - platform::Vec3(step));
    if (t.localScale().x < startScale) {
        t.setLocalScale(platform::Vec3(startScale));
        world().destroy(*this);
    }
}
