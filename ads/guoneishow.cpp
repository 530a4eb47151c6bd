/*
 * Shows its object when the language type is 1, raising the loading cover the first time only, and
 * hides both for other types.
 */
#include "ads/guoneishow.h"

#include "ads/language_manager.h"

void guoneishow::start() {
    platform::GameObject* cover = loading.get();
    if (LanguageManager::getLanguageType() == 1) {
        gameObject().setActive(true);
        if (!hasshow) {
            if (cover) cover->setActive(true);
            // Set even when there is no cover, so a later start leaves the cover alone.
            hasshow = true;
        }
        return;
    }
    gameObject().setActive(false);
    if (cover) cover->setActive(false);
}
