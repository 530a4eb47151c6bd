#include "game/menus/on_cell.h"

#include "game/arena/round/game_manager.h"
#include "game/common/require.h"
#include "game/common/settings_keys.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"

void OnCell::awake() {
    GM = game::requireRef<GameManager>(*this, kGameManagerName);
}

int OnCell::templateCount() const {
    const GameManager* gm = GM.get();
    return gm ? static_cast<int>(gm->skins.size()) : 0;
}

void OnCell::StartCell() {
    const auto* settings = world().service<platform::SettingsStore>();
    numSkin = settings ? settings->getInt(keys::skinCellKey(gameObject().name())) : kEmpty;
    CreateModel();
}

void OnCell::CreateModel() {
    if (platform::GameObject* shown = model.get()) world().destroy(*shown);
    model.reset();
    if (numSkin < 0) return;
    const int count = templateCount();
    if (count == 0) return;
    // A stored rank past the list (an older, longer list) shows as the last template; the store is
    // corrected at the cell's next change.
    if (numSkin >= count) numSkin = count - 1;
    platform::GameObject& copy = world().instantiate(GM->skins[static_cast<std::size_t>(numSkin)],
                                                     std::nullopt, std::nullopt, &transform(),
                                                     /*keepLocalPose=*/true);
    copy.transform().rotate(platform::Vec3(0.0f, kModelTurn, 0.0f));
    model = copy.ref();
}

void OnCell::SetNumSkin(int n) {
    const int count = templateCount();
    if (count > 0 && n >= count) n = count - 1;
    numSkin = n;
    if (auto* settings = world().service<platform::SettingsStore>())
        settings->setInt(keys::skinCellKey(gameObject().name()), numSkin);
}
