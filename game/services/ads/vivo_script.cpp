/*
 * Compares today's day of the month with the stored one to decide whether the entry button shows.
 * Opening asks the ad manager to enter the game centre; its callback hides both buttons, shows a
 * toast and stores the day, so an entry that is not confirmed leaves all of that unchanged.
 */
#include "game/services/ads/vivo_script.h"

#include <ctime>

#include "game/common/settings_keys.h"
#include "game/services/ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"

namespace {
constexpr const char* kTag = "VivoScript";
constexpr const char* kRewardToast = "恭喜获得奖励";

void setActive(const platform::Ref<platform::GameObject>& object, bool on) {
    if (platform::GameObject* g = object.get()) g->setActive(on);
}
}  // namespace

VivoScript::RunState& VivoScript::run(platform::World& world) {
    return world.state<RunState>();
}

int VivoScript::localDayOfMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own buffer instead of a shared static one; tm_mday already
    // counts from 1.
    localtime_r(&now, &local);
    return local.tm_mday;
}

void VivoScript::start() {
    const int day = run(world()).today();
    const platform::SettingsStore* store = world().service<platform::SettingsStore>();
    // 0 matches no day of the month, so the button shows when no day, or no store, is there.
    const int stored = store ? store->getInt(keys::kVivoGamecenterDay, 0) : 0;
    platform::log::info(kTag, "=======recourdday:{}", stored);
    setActive(btn1, day != stored);
}

void VivoScript::clickbtn() {
    setActive(gamecenterLayer, true);
}

void VivoScript::open() {
    ADManager* ads = ADManager::instance(world());
    if (!ads) return;
    // The confirmation may come after this screen is gone: hold this component weakly.
    ads->enterVivoGameCenter([self = ref<VivoScript>()] {
        VivoScript* s = self.get();
        if (!s) return;
        platform::log::info(kTag, " == enter==");
        setActive(s->btn1, false);
        setActive(s->btn2, false);
        if (ADManager* manager = ADManager::instance(s->world()))
            manager->androidToast(kRewardToast);
        // The day is taken when the confirmation arrives, so one that comes after midnight stores
        // the new day.
        if (platform::SettingsStore* store = s->world().service<platform::SettingsStore>())
            store->setInt(keys::kVivoGamecenterDay, run(s->world()).today());
    });
}
