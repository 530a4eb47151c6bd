#include "game/menus/merge_system.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/arena/round/game_manager.h"
#include "game/common/gold.h"
#include "game/common/require.h"
#include "game/common/save_watch.h"
#include "game/common/settings_keys.h"
#include "game/menus/button_click_effect.h"
#include "game/menus/on_cell.h"
#include "game/services/ads/ad_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/camera.h"
#include "platform/storage/settings_store.h"

namespace {

constexpr const char* kTag = "Merge";
constexpr const char* kMenuScene = "Menu";

// Analytics values of a newly reached rank.
constexpr const char* kSkinType = "hero";
constexpr const char* kSkinRarity = "common";
constexpr const char* kUnlockType = "specific_currency";

}  // namespace

void MergeSystem::awake() {
    auto* settings = world().service<platform::SettingsStore>();
    if (settings && settings->getInt(keys::kFirstSettings) != 1)
        setUp(*settings);
    else if (platform::GameObject* hint = tutorial.get())
        hint->setActive(false);
    GM = game::requireRef<GameManager>(*this, OnCell::kGameManagerName);
}

void MergeSystem::setUp(platform::SettingsStore& settings) {
    // A fresh board: two rank-0 creatures and the player's creature back at rank 0.
    settings.setInt(keys::kCurSkin, 0);
    for (int n = 1; n <= kSetupCells; ++n) {
        const std::string name = std::to_string(n);
        settings.setInt(keys::skinCellKey(name), OnCell::freshRank(name));
    }
    settings.setInt(keys::kFirstSettings, 1);
    // Writes settle in order: the last one's answer finds the whole setup settled. A setup the
    // store refused leaves no board in it; a move or a purchase saved on top of it would be wiped
    // by the setup of the next opening (gold paid for nothing), so the board takes none until
    // the setup is saved, and each press tries the setup again.
    setUpSaved_ = true;
    game::SaveWatch::whenSettled(
        world(), settings.lastWrite(), [board = ref<MergeSystem>()](bool saved) {
            MergeSystem* b = board.get();
            if (!b || saved) return;
            const auto* s = b->world().service<platform::SettingsStore>();
            if (s && s->getInt(keys::kFirstSettings) == 1) return;
            platform::log::warn(kTag,
                                "the fresh board was not saved; it takes no moves until it is");
            b->setUpSaved_ = false;
        });
}

bool MergeSystem::boardSaved() {
    if (setUpSaved_) return true;
    if (auto* settings = world().service<platform::SettingsStore>()) setUp(*settings);
    return false;
}

void MergeSystem::start() {
    if (Metrica* m = Metrica::find(world())) metrica = m->ref<Metrica>();
    showGold();
    RefreshCells(false);
}

std::vector<OnCell*> MergeSystem::cells() const {
    std::vector<OnCell*> out;
    for (platform::Transform* child : transform().children())
        if (auto* cell = child->gameObject().get<OnCell>()) out.push_back(cell);
    return out;
}

int MergeSystem::newCellRank(int c) {
    if (c <= 2) return 0;
    int below = 0;
    if (c >= 22)
        below = 7;
    else if (c >= 19)
        below = 6;
    else if (c >= 15)
        below = 5;
    else if (c >= 9)
        below = 4;
    else
        below = 3;
    return std::max(0, c - below);
}

OnCell* MergeSystem::placeBought() {
    for (OnCell* cell : cells()) {
        // Any negative rank is an empty cell, so that a damaged key still takes a purchase.
        if (cell->numSkin >= 0) continue;
        if (new_effect)
            world().instantiate(
                new_effect, cell->transform().position() + platform::Vec3(0.0f, kEffectRise, 0.0f));
        cell->SetNumSkin(newCellRank(currentSkin()));
        return cell;
    }
    return nullptr;
}

void MergeSystem::RefreshCells(bool makenew) {
    auto* settings = world().service<platform::SettingsStore>();
    if (!settings) return;
    if (makenew) placeBought();
    bestSkin = 0;
    bool anyEmpty = false;
    for (OnCell* cell : cells()) {
        cell->StartCell();
        // Emptiness is judged on the rank just loaded rather than the one held before, so that the
        // buy button never shows over a full board (a purchase would then take gold for nothing).
        if (cell->numSkin < 0) anyEmpty = true;
        if (cell->numSkin > bestSkin) {
            bestSkin = cell->numSkin;
            if (settings->getInt(keys::kCurSkin) < bestSkin) {
                settings->setInt(keys::kCurSkin, bestSkin);
                if (Metrica* m = metrica.get())
                    m->skin_unlock(kSkinType, std::to_string(bestSkin), kSkinRarity, kUnlockType);
            }
        }
    }

    const int c = currentSkin();
    if (platform::GameObject* stand = skinRespawn.get()) {
        const std::vector<platform::Transform*> shown = stand->transform().children();
        for (platform::Transform* child : shown)
            world().destroy(child->gameObject());
        const GameManager* gm = GM.get();
        if (gm && !gm->skins.empty()) {
            platform::GameObject& preview =
                world().instantiate(gm->skins[static_cast<std::size_t>(c)], std::nullopt,
                                    std::nullopt, &stand->transform(), /*keepLocalPose=*/true);
            preview.transform().setLocalScale(preview.transform().localScale() * kPreviewScale);
        }
    }
    if (platform::GameObject* buy = b_buy.get()) buy->setActive(anyEmpty);
    if (platform::UiText* t = t_speed.get()) t->text = "+" + std::to_string(c + 5) + "%";
    if (platform::UiText* t = t_grow.get()) t->text = "+" + std::to_string(2 * c + 3) + "%";
}

void MergeSystem::TryBuy(int g) {
    auto* settings = world().service<platform::SettingsStore>();
    if (!settings) return;
    // A purchase is judged on the stored gold and board; while a change of either is still on
    // its way to the disk (a frame or two), the press does nothing.
    if (game::SaveWatch::settling(world()) || !boardSaved()) return;
    if (settings->getInt(keys::kGold) < g) {
        if (platform::GameObject* offer = MoreCoinPanel.get()) offer->setActive(true);
        if (ADManager* ads = ADManager::instance(world())) ads->showInsertDelay(kInsertDelay);
        return;
    }
    const std::vector<OnCell*> all = cells();
    if (std::none_of(all.begin(), all.end(), [](const OnCell* c) { return c->numSkin < 0; })) {
        platform::log::warn(kTag, "no empty cell for a purchase; nothing is charged");
        return;
    }
    // The creature is written first and paid for once it is saved. A purchase cut short, by a
    // write that fails or by a kill in between, can then leave the board as it was or a creature
    // not yet paid for, but never gold taken for nothing.
    OnCell* cell = placeBought();
    const platform::WriteOutcome placed = settings->lastWrite();
    const Purchase purchase{keys::skinCellKey(cell->gameObject().name()), cell->numSkin, g};
    RefreshCells(false);
    if (!placed.failed()) playSound(kBuySound);
    game::SaveWatch::whenSettled(world(), placed,
                                 [board = ref<MergeSystem>(), w = &world(), purchase](bool saved) {
                                     payFor(*w, board, purchase, saved);
                                 });
}

void MergeSystem::payFor(platform::World& w, const platform::Ref<MergeSystem>& board,
                         const Purchase& purchase, bool placed) {
    auto* settings = w.service<platform::SettingsStore>();
    if (!placed || !settings) {
        // The store holds the cell as it was, and nothing was paid.
        unsaved(w, board);
        return;
    }
    const gold::Change paid = gold::addGold(*settings, -purchase.price);
    if (MergeSystem* b = board.get()) b->showGold();
    game::SaveWatch::whenSettled(w, paid.outcome, [world = &w, board, purchase](bool saved) {
        if (saved) return;
        // Unpaid, the creature leaves the board again (unless something else took its cell).
        if (auto* s = world->service<platform::SettingsStore>();
            s && s->getInt(purchase.cellKey, OnCell::kEmpty) == purchase.rank)
            s->setInt(purchase.cellKey, OnCell::kEmpty);
        unsaved(*world, board);
    });
}

void MergeSystem::unsaved(platform::World& w, const platform::Ref<MergeSystem>& board) {
    if (MergeSystem* b = board.get()) {
        b->RefreshCells(false);
        b->showGold();
    }
    if (ADManager* ads = ADManager::instance(w)) ads->saveFailed();
}

void MergeSystem::undoUnsaved(platform::World& w, const platform::Ref<MergeSystem>& board,
                              const std::vector<Written>& move) {
    if (std::none_of(move.begin(), move.end(), [](const Written& c) { return c.outcome.failed(); }))
        return;
    // The store has undone the refused writes. Those it kept are put back as well, so that a move
    // cut in two never leaves a creature lost (the target refused, the source emptied) or made
    // twice (the other way round); the board then shows what the store holds.
    if (auto* s = w.service<platform::SettingsStore>())
        for (auto c = move.rbegin(); c != move.rend(); ++c)
            if (c->after != c->before && s->getInt(c->key) == c->after)
                s->setInt(c->key, c->before);
    platform::log::warn(kTag, "a move on the board was not saved; the board shows the stored one");
    if (MergeSystem* b = board.get()) b->RefreshCells(false);
}

void MergeSystem::b_home() {
    if (ADManager* ads = ADManager::instance(world())) ads->showInsertDelay(kInsertDelay);
    world().loadScene(kMenuScene);
}

void MergeSystem::update() {
    // Gold whose write failed anywhere (a doubled reward still on its way when the board opened)
    // has been undone by the store: the label shows the stored gold again.
    if (game::SaveWatch::failures(world()) != failuresSeen_) showGold();
    const auto* input = world().service<platform::Input>();
    if (!input) return;
    const std::optional<platform::RaycastHit> hit = pointerHit();

    // A press that began on the screen UI (the home button, the coin offer) is not for the board.
    if (input->pointerDown() && !input->pointerOverUi() && hit) {
        platform::GameObject& target = *hit->object;
        if (target.tag() == OnCell::kTag)
            pickUp(*hit);
        else if (target.tag() == kButtonTag)
            pressButton(target);
    }

    if (input->pointerHeld() && hit)
        if (platform::GameObject* held = model.get()) held->transform().setPosition(hit->point);

    if (input->pointerUp()) drop(hit);
}

std::optional<platform::RaycastHit> MergeSystem::pointerHit() const {
    const auto* input = world().service<platform::Input>();
    auto* physics = world().service<platform::PhysicsWorld>();
    const platform::Camera* camera = platform::Camera::main(world());
    if (!input || !physics || !camera) return std::nullopt;
    return physics->screenRaycast(*camera, input->pointerPosition(), input->screenSize(),
                                  kRayLength, pointerMask);
}

void MergeSystem::pickUp(const platform::RaycastHit& hit) {
    // A purchase still on its way may take its creature back off the board.
    if (game::SaveWatch::settling(world()) || !boardSaved()) return;
    OnCell* cell = hit.object->get<OnCell>();
    if (!cell || cell->numSkin < 0 || !cell->model) return;
    model = cell->model;
    pickSkin = cell->numSkin;
    curCell = cell->ref<OnCell>();
    curCellObj = cell->gameObject().ref();
    if (platform::GameObject* hint = tutorial.get()) hint->setActive(false);
}

void MergeSystem::pressButton(platform::GameObject& button) {
    if (button.name() == kPlayButton) {
        playClick();
        const auto* settings = world().service<platform::SettingsStore>();
        world().loadScene(keys::arenaSceneName(settings ? settings->getInt(keys::kStageNum) : 0));
        button.add<ButtonClickEffect>();
    } else if (button.name() == kBuyButton) {
        TryBuy(kPrice);
        button.add<ButtonClickEffect>();
    }
}

void MergeSystem::drop(const std::optional<platform::RaycastHit>& hit) {
    OnCell* source = curCell.get();
    auto* settings = world().service<platform::SettingsStore>();
    const int skinBefore = settings ? settings->getInt(keys::kCurSkin) : 0;
    std::vector<Written> move;
    const auto setCell = [&](OnCell& cell, int rank) {
        const int before = cell.numSkin;
        cell.SetNumSkin(rank);
        if (settings)
            move.push_back({keys::skinCellKey(cell.gameObject().name()), before, cell.numSkin,
                            settings->lastWrite()});
    };
    if (hit && model && source) {
        platform::GameObject& target = *hit->object;
        if (target.tag() == OnCell::kTag) {
            if (OnCell* cell = target.get<OnCell>()) {
                if (cell->numSkin == pickSkin && cell != source) {
                    setCell(*cell, pickSkin + 1);
                    setCell(*source, OnCell::kEmpty);
                    if (merge_effect)
                        world().instantiate(
                            merge_effect,
                            cell->transform().position() + platform::Vec3(0.0f, kEffectRise, 0.0f));
                    playSound(kMergeSound);
                } else {
                    setCell(*source, cell->numSkin);
                    setCell(*cell, pickSkin);
                }
            }
        } else if (target.tag() == kDeleteTag) {
            // The player's current creature stays on the board.
            if (source->numSkin != currentSkin()) setCell(*source, OnCell::kEmpty);
            playSound(kDeleteSound);
        }
    }
    RefreshCells(false);
    // A new best rank raised the player's creature: that write belongs to the move too.
    if (settings && settings->getInt(keys::kCurSkin) != skinBefore)
        move.push_back({std::string(keys::kCurSkin), skinBefore, settings->getInt(keys::kCurSkin),
                        settings->lastWrite()});
    if (!move.empty()) {
        // Writes settle in the order they were made: the last one's answer finds them all settled.
        const platform::WriteOutcome last = move.back().outcome;
        game::SaveWatch::whenSettled(world(), last,
                                     [w = &world(), board = ref<MergeSystem>(), move](bool) {
                                         undoUnsaved(*w, board, move);
                                     });
    }
    playClick();
    curCell.reset();
    pickSkin = -1;
    model.reset();
    curCellObj.reset();
}

int MergeSystem::currentSkin() const {
    const auto* settings = world().service<platform::SettingsStore>();
    const GameManager* gm = GM.get();
    const int last = gm ? static_cast<int>(gm->skins.size()) - 1 : 0;
    // A stored value outside the template list (a foreign or damaged store) is read as the nearest
    // template, as the arena does: preview, stats, new cells and the delete guard all agree.
    return std::clamp(settings ? settings->getInt(keys::kCurSkin) : 0, 0, std::max(0, last));
}

void MergeSystem::showGold() {
    const auto* settings = world().service<platform::SettingsStore>();
    if (platform::UiText* t = gold.get())
        t->text = std::to_string(settings ? settings->getInt(keys::kGold) : 0);
    failuresSeen_ = game::SaveWatch::failures(world());
}

void MergeSystem::playSound(const char* objectName) const {
    if (auto* s = game::require<platform::AudioSource>(*this, objectName)) s->play();
}

void MergeSystem::playClick() const {
    if (auto* s = gameObject().get<platform::AudioSource>()) s->play();
}
