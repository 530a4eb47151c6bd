/*
 * On each enable, logs the object's own text and has its subtree translated.
 */
#include "game/services/language/translate_object_enable.h"

#include "game/services/language/language_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/ui_text.h"

void TranslateObject_enable::onEnable() {
    // Runs before the translation, so the log holds the incoming text.
    if (const auto* text = gameObject().get<platform::UiText>())
        platform::log::info("TranslateObject_enable", "{}", text->text);
    if (LanguageManager* m = LanguageManager::instance(world())) m->changeTextPart(gameObject());
}
