/*
 * Bounces a uniform scale between two bounds, turning only once a bound has been passed.
 */
#include "game/arena/hud/button_zfix.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"

void ButtonZfix::start() {
    startSc = transform().localScale().x;
    sc = startSc;
    if (speed == 0.0f) speed = kDefaultSpeed;
    if (scale == 0.0f) scale = kDefaultScale;
    // Shrinking from the start size itself, the first tick with time elapsed dips below it and
    // turns to growth.
    step = 1;
}

void ButtonZfix::update() {
    const float d = world().deltaTime() * speed;
    if (step == 1) {
        sc -= d;
        if (sc < startSc) step = 0;
    } else {
        sc += d;
        if (sc > startSc * scale) step = 1;
    }
    transform().setLocalScale(platform::Vec3(sc));
}
