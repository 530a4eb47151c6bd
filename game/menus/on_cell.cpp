#include "game/menus/on_cell.h"

#include <charconv>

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

int OnCell::freshRank(std::string_view cellName) {
    int n = 0;
    const auto [end, err] = std::from_chars(cellName.data(), cellName.data() + cellName.size(), n);
    if (err != std::errc() || end != cellName.data() + cellName.size()) return 0;
    if (n == 1 || n == 2) return 0;
    return n >= 3 && n <= kSetupCells ? kEmpty : 0;
}

void OnCell::StartCell() {
    const auto* settings = world().service<platform::SettingsStore>();
    if (!settings) {
        numSkin = kEmpty;
    } else {
        // Until the board's setup is in the store (the store refused it), a cell reads as the
        // fresh board holds it: an absent key would read as a rank-0 creature in every cell.
        const std::string_view name = gameObject().name();
        const bool setUp = settings->getInt(keys::kFirstSettings) == 1;
        numSkin = settings->getInt(keys::skinCellKey(name), setUp ? 0 : freshRank(name));
    }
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
