#include "game/menus/moin_coin_control.h"

#include <string>

#include "game/common/gold.h"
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
    // The label shows what the store holds, so an unsaved reward shows the old total.
    if (platform::UiText* t = gold.get()) t->text = std::to_string(change.stored);
    if (!change.saved)
        if (ADManager* ads = ADManager::instance(world())) ads->saveFailed();
}
