/*
 * Passes its subtree to the live language manager; without one, nothing changes.
 */
#include "game/services/language/translate_object.h"

#include "game/services/language/language_manager.h"

void TranslateObject::start() {
    if (LanguageManager* m = LanguageManager::instance(world())) m->changeTextPart(gameObject());
}
