/*
 * When the screens are shown in a language other than their source, start replaces the object's
 * own text and picture with the ones stored on the component.
 */
#include "game/services/language/item_transalte.h"

#include "game/services/language/language_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

void ItemTransalte::start() {
    const int source = LanguageManager::run(world()).changeType == 1 ? 1 : 2;
    if (LanguageManager::getLanguageType(world()) == source) return;
    if (auto* text = gameObject().get<platform::UiText>()) {
        const LanguageManager* m = LanguageManager::instance(world());
        if (m && !m->font.empty() && m->font != text->font) text->font = m->font;
        // Assigned even when empty, unlike the font and the sprite.
        text->text = transstr;
    }
    if (auto* image = gameObject().get<platform::UiImage>())
        if (trancsprite) image->sprite = trancsprite;
}
