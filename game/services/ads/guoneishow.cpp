/*
 * Switches its object by language at start, with a flag in the world's state that lets one start
 * per run raise the cover.
 */
#include "game/services/ads/guoneishow.h"

#include "game/services/language/language_manager.h"

guoneishow::RunState& guoneishow::run(platform::World& world) {
    return world.state<RunState>();
}

void guoneishow::start() {
    platform::GameObject* cover = loading.get();
    if (LanguageManager::getLanguageType(world()) == 1) {
        gameObject().setActive(true);
        // Bound by reference so that the write below reaches the shared state.
        if (bool& shown = run(world()).hasshow; !shown) {
            if (cover) cover->setActive(true);
            shown = true;
        }
        return;
    }
    gameObject().setActive(false);
    if (cover) cover->setActive(false);
}
