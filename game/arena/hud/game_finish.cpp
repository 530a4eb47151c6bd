#include "game/arena/hud/game_finish.h"

#include <charconv>
#include <string>

#include "game/common/gold.h"
#include "game/common/replay_desk.h"
#include "game/common/settings_keys.h"
#include "game/services/ads/ad_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"

namespace {

constexpr const char* kMenuScene = "Menu";

void askForInsert(platform::World& world) {
    if (ADManager* ads = ADManager::instance(world)) ads->showInsertDelay(GameFinish::kInsertDelay);
}

}  // namespace

int GameFinish::foldRoundCounter(int lvlCount) {
    if (lvlCount <= kCirclesPerStage) return lvlCount;
    return (lvlCount - (kCirclesPerStage + 1)) % kCirclesPerStage + 1;
}

void GameFinish::start() {
    askForInsert(world());
    auto* store = world().service<platform::SettingsStore>();
    lvl_count = foldRoundCounter(store ? store->getInt(keys::kLvlCount) : 0);
    for (int i = 0; i < static_cast<int>(circles.size()); ++i)
        if (i < lvl_count)
            if (platform::UiImage* c = circles[static_cast<std::size_t>(i)].get())
                c->color = kLitColor;
    // The menu's stage choice writes the stage again each time it opens; a full row unlocks the
    // sand stage for the merge board's play button meanwhile.
    if (lvl_count == kCirclesPerStage && store) store->setInt(keys::kStageNum, kUnlockedStage);
}

void GameFinish::b_restart() {
    world().reloadScene();
}

void GameFinish::b_replay() {
    if (auto* desk = world().service<ReplayDesk>()) desk->replayLastRound();
}

void GameFinish::B_Next() {
    world().loadScene(kMenuScene);
    askForInsert(world());
}

void GameFinish::DoubleReward() {
    ADManager* ads = ADManager::instance(world());
    if (!ads) return;
    // The action may come after a late host notice: hold the panel weakly.
    ads->showVideo([panel = ref<GameFinish>()] {
        if (GameFinish* p = panel.get()) p->GiveDoubleReward();
    });
}

void GameFinish::GiveDoubleReward() {
    int payout = 0;
    if (const platform::UiText* t = CoinEarn.get()) {
        const std::string& s = t->text;
        const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), payout);
        if (err != std::errc() || end != s.data() + s.size()) {
            platform::log::error("GameFinish", "payout text \"{}\" is not a number", s);
            payout = 0;
        }
    }
    // The reward's toast waits for the write; the menu's label follows the store.
    if (auto* store = world().service<platform::SettingsStore>()) {
        const gold::Change paid = gold::addGold(*store, payout);
        if (ADManager* ads = ADManager::instance(world())) ads->awaitSave(paid.outcome);
    }
    world().loadScene(kMenuScene);
    askForInsert(world());
}
