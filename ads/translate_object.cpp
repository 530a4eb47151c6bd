/*
 * Hands its object to the current LanguageManager once on start, or does nothing without one.
 */
#include "ads/translate_object.h"

#include "ads/language_manager.h"

void TranslateObject::start() {
    if (LanguageManager* m = LanguageManager::_instance.get()) m->changeTextPart(gameObject());
}
