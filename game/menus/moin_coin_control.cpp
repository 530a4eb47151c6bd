#include "game/menus/moin_coin_control.h"

#include <string>

#include "game/common/gold.h"
#include "game/common/save_watch.h"
#include "game/common/settings_keys.h"
#include "game/services/ads/ad_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"

void MoinCoinControl::OpenMoreCoin() {
    gameObject().setActive(true);
    if (ADManager* ads = ADManager::instance(world())) ads->showInsertDelay(kInsertDelay);
}

void MoinCoinControl::AddMoreCoinVideo() {
    ADManager* ads = ADManager::instance(world());
    if (!ads) return;
    // The action may come after a late host notice: hold the offer weakly.
    ads->showVideo([self = ref<MoinCoinControl>()] {
        if (MoinCoinControl* m = self.get()) m->GiveReward();
    });
}

void MoinCoinControl::GiveReward() {
    gameObject().setActive(false);
    auto* store = world().service<platform::SettingsStore>();
    if (!store) return;
    const gold::Change change = gold::addGold(*store, kRewardGold);
    // The label shows what the store holds: the new total while it is on its way to the disk,
    // the old one again once the store has undone a write that failed.
    if (platform::UiText* t = gold.get()) t->text = std::to_string(change.stored);
    if (ADManager* ads = ADManager::instance(world())) ads->awaitSave(change.outcome);
    game::SaveWatch::whenSettled(world(), change.outcome, [label = gold, w = &world()](bool saved) {
        platform::UiText* t = label.get();
        const auto* s = w->service<platform::SettingsStore>();
        if (!saved && t && s) t->text = std::to_string(s->getInt(keys::kGold));
    });
}
