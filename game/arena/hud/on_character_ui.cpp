/*
 * Registers the UI root with the Controll on its parent, then detaches it; the parent must be read
 * first, because the link is gone afterwards.
 */
#include "game/arena/hud/on_character_ui.h"

#include "game/arena/creatures/controll.h"
#include "platform/core/game_object.h"

void OnCharacterUI::awake() {
    platform::Transform* parent = transform().parent();
    if (!parent) return;
    if (auto* c = parent->gameObject().get<Controll>()) c->CharacterUI = gameObject().ref();
    transform().setParent(nullptr, true);
}
