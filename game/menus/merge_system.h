#pragma once
// The merge board's controller. Every child of its scene object is a cell (`OnCell`). The player
// buys creatures for gold, drags a creature onto another of the same rank to merge them into the
// next rank, moves and swaps creatures between cells and throws them into the delete zone. The best
// rank on the board becomes the player's creature (stored "curSkin"), shown on the preview stand
// with its stats. All of it is played with the primary pointer through a ray from the main camera.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/menus/on_cell.h"
#include "game/services/analytics/metrica.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_text.h"

class GameManager;

class MergeSystem : public platform::Component {
  public:
    /// Price of one bought creature, gold.
    static constexpr int kPrice = 500;
    /// Length of the pointer ray, world units.
    static constexpr float kRayLength = 100.0f;
    /// Height of the merge and purchase effects over their cell, world units.
    static constexpr float kEffectRise = 0.5f;
    /// Enlargement of the model on the preview stand.
    static constexpr float kPreviewScale = 1.7f;
    /// Cells "1" to this number are written by the first-time setup.
    static constexpr int kSetupCells = OnCell::kSetupCells;
    /// Real seconds from a short purchase or the home button to the interstitial.
    static constexpr float kInsertDelay = 1.0f;
    /// Tags and names of the board's 3D controls.
    static constexpr const char* kButtonTag = "Button";
    static constexpr const char* kDeleteTag = "Delete";
    static constexpr const char* kPlayButton = "b_play";
    static constexpr const char* kBuyButton = "b_buy";
    /// Scene objects whose sound sources play the merge, delete and purchase sounds.
    static constexpr const char* kMergeSound = "s_levelUp";
    static constexpr const char* kDeleteSound = "s_kill";
    static constexpr const char* kBuySound = "s_selectSkill";

    // --- set in the scene --------------------------------------------------------------------
    /// The scene's round manager (looked up at creation); supplies the model templates.
    platform::Ref<GameManager> GM;
    /// The preview stand: parent of the enlarged model of the current creature.
    platform::Ref<platform::GameObject> skinRespawn;
    /// The buy button; shown only while a cell is empty.
    platform::Ref<platform::GameObject> b_buy;
    /// The board's gold label.
    platform::Ref<platform::UiText> gold;
    /// Placed where two creatures merge.
    platform::Template merge_effect;
    /// Placed on the cell that receives a bought creature.
    platform::Template new_effect;
    /// A hint shown until the first pick-up on a fresh board.
    platform::Ref<platform::GameObject> tutorial;
    /// Speed and growth stats of the current creature.
    platform::Ref<platform::UiText> t_speed;
    platform::Ref<platform::UiText> t_grow;
    /// Layers the pointer ray sees: the cells, the buttons, the delete zone and the table, but not
    /// the creature models, so that a held model never stops the ray before the cell beneath it.
    std::uint32_t pointerMask = platform::kAllLayers;

    // --- run-time state ------------------------------------------------------------------------
    /// The held creature's model while the pointer drags it.
    platform::Ref<platform::GameObject> model;
    /// The scene object of the cell the held creature came from.
    platform::Ref<platform::GameObject> curCellObj;
    /// Rank of the held creature; −1 when nothing is held.
    int pickSkin = -1;
    /// The cell the held creature came from.
    platform::Ref<OnCell> curCell;
    /// The analytics sender; absent without the analytics host object.
    platform::Ref<Metrica> metrica;
    /// The highest rank found on the board by the last refresh.
    int bestSkin = 0;
    /// The coin offer, switched on when gold is short for a purchase.
    platform::Ref<platform::GameObject> MoreCoinPanel;

    /// Buys one creature for `g` gold into the first empty cell; with too little gold, opens the
    /// coin offer instead. The creature shows at once and is paid for once its cell is saved; if
    /// either write fails the board and the gold go back to what the store holds and the player
    /// is told. Does nothing while an earlier change of gold or the board is still being saved,
    /// nor while the store holds no board (its first-time setup was refused).
    void TryBuy(int g);
    /// Reloads every cell, the preview and the stats; with `makenew`, first places one bought
    /// creature in the first empty cell.
    void RefreshCells(bool makenew);
    /// Bound to the home button: back to the main menu.
    void b_home();

    /// Rank of a bought creature for the stored "curSkin" `c` (never below 0).
    static int newCellRank(int c);
    /// The board's cells, in child order.
    std::vector<OnCell*> cells() const;

  protected:
    void awake() override;
    void start() override;
    void update() override;

  private:
    /// What a purchase placed, for paying for it once the placing is saved.
    struct Purchase {
        std::string cellKey;
        int rank;
        int price;
    };
    /// The first-time setup of the board, written to the store.
    void setUp(platform::SettingsStore& settings);
    /// Whether the board's setup is in the store; if the store refused it, writes it again and
    /// says no (the press that asked does nothing).
    bool boardSaved();
    /// One write of a move on the board: the key, what it held before and after.
    struct Written {
        std::string key;
        int before;
        int after;
        platform::WriteOutcome outcome;
    };
    /// Once every write of a move has settled: if any failed, the move is undone whole (in the
    /// store and on the board). Works on after the board has gone.
    static void undoUnsaved(platform::World& w, const platform::Ref<MergeSystem>& board,
                            const std::vector<Written>& move);
    /// Places one bought creature in the first empty cell (with its effect); null when none is.
    OnCell* placeBought();
    /// Takes the price of a placed creature once `placed` says whether its cell was saved, and
    /// takes the creature back if the gold cannot be saved. Works on after the board has gone.
    static void payFor(platform::World& w, const platform::Ref<MergeSystem>& board,
                       const Purchase& purchase, bool placed);
    /// The board and its gold as the store holds them, and the player told of the failed write.
    static void unsaved(platform::World& w, const platform::Ref<MergeSystem>& board);
    std::optional<platform::RaycastHit> pointerHit() const;
    void pickUp(const platform::RaycastHit& hit);
    void pressButton(platform::GameObject& button);
    void drop(const std::optional<platform::RaycastHit>& hit);
    /// Shows the stored gold in the label.
    void showGold();
    /// Stored "curSkin", clamped to the template list.
    int currentSkin() const;
    void playSound(const char* objectName) const;
    void playClick() const;

    bool setUpSaved_ = true;          // false once the store refused the first-time setup
    std::uint64_t failuresSeen_ = 0;  // failed saves of the run when the label was last written
};
