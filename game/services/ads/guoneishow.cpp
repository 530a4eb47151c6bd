#include "game/services/ads/guoneishow.h"

#include "game/services/language/language_manager.h"

void guoneishow::start() {
    platform::GameObject* cover = loading.get();
    if (LanguageManager::getLanguageType() == 1) {
        gameObject().setActive(true);
        if (!hasshow) {
            if (cover) cover->setActive(true);
            hasshow = true;
        }
        return;
    }
    gameObject().setActive(false);
    if (cover) cover->setActive(false);
}
