/*
 * Turns a stage index into the picture, label and lock display of the menu, and into the stored
 * stage choice. The round count is read once at start; after that every arrow press changes the
 * index and reruns the same display step, which compares the count with the stage's threshold. An
 * unlocked stage is stored as soon as it is shown, while a locked one leaves the earlier choice in
 * the store.
 */
#include "game/menus/select_location.h"

#include <algorithm>
#include <string>

#include "game/common/require.h"
#include "game/common/settings_keys.h"
#include "game/menus/menu_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_text.h"

void SelectLocation::start() {
    const auto* settings = world().service<platform::SettingsStore>();
    // The count only grows from 0; a negative stored value (a damaged store) counts as none
    // played, so the first stage stays open.
    lvl_count = std::max(0, settings ? settings->getInt(keys::kLvlCount) : 0);
    SetStage();
}

void SelectLocation::SetStage() {
    if (stagesVisual)
        stagesVisual->transform().setPosition(
            platform::Vec3(kPictureSpacing * static_cast<float>(stage), 0.0f, 0.0f));
    if (stageName) {
        if (stage >= 0 && stage < static_cast<int>(stageNames.size()))
            stageName->text = stageNames[static_cast<std::size_t>(stage)];
        else
            platform::log::error("Menu", "stage {} has no label", stage);
    }
    // Stage 0 needs no rounds; stage 2 needs 40, so a count of 39 shows "39 / 40" and a count of
    // 40 opens it.
    const int needed = kRoundsPerStage * stage;
    if (lvl_count < needed) {
        if (b_play) b_play->setActive(false);
        if (lockObjects) lockObjects->setActive(true);
        if (t_count) t_count->text = std::to_string(lvl_count) + " / " + std::to_string(needed);
    } else {
        if (b_play) b_play->setActive(true);
        if (lockObjects) lockObjects->setActive(false);
        if (auto* settings = world().service<platform::SettingsStore>())
            settings->setInt(keys::kStageNum, stage);
    }
}

void SelectLocation::b_arrow(int step) {
    int s = stage + step;
    // The wrap jumps to the other end rather than taking a remainder.
    if (s > maxStage)
        s = 0;
    else if (s < 0)
        s = maxStage;
    // The index has to change first, since SetStage takes the stage from the field.
    stage = s;
    SetStage();
    if (auto* click = game::require<platform::AudioSource>(*this, MenuManager::kObjectName))
        click->play();
}
