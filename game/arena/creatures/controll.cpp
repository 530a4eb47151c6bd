/*
 * Runs a creature's life from start to death, for the player's creature and the bots alike, with
 * the Bot flag choosing the branch. StartPlayer resolves the scene references, builds the model
 * and takes a first evolution gain; setting PlayerStarted then opens the per-frame and physics
 * ticks. Evolution enters through GetEvo and may lead to a level-up and a skill offer. Food and
 * the zone countdown can both end in Death, which closes the ticks again, leaves a corpse and
 * reports to the round manager and the journal.
 */
#include "game/arena/creatures/controll.h"

#include <algorithm>
#include <string>

#include "game/arena/creatures/on_model_effect.h"
#include "game/arena/round/camera_movement.h"
#include "game/arena/round/game_manager.h"
#include "game/arena/skills/skill_manager.h"
#include "game/common/nickname.h"
#include "game/common/require.h"
#include "game/common/round_journal.h"
#include "game/common/scene_names.h"
#include "game/common/settings_keys.h"
#include "platform/scene/camera.h"
#include "platform/storage/settings_store.h"

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

namespace {

// Bots: bonus speed and evolution multiplier are drawn at start.
constexpr float kBotSpeedBonusMin = 0.01f;
constexpr float kBotSpeedBonusMax = 0.64f;
constexpr float kBotEvoCoefMin = 0.3f;
constexpr float kBotEvoCoefMax = 0.81f;
// The player's creature gets faster with its skin number: skin / 25 units per second.
constexpr float kSkinSpeedDivisor = 25.0f;
// The food rate falls back to 0 once this phase, spent at 0.4 per second, runs out.
constexpr float kFoodRateCycle = 0.4f;
constexpr float kFoodMax = 100.0f;
constexpr float kLevelUpCameraStep = 0.2f;  // degrees
// Where objects wait that must disappear without being removed (a dead creature's floating UI).
const Vec3 kParked{0.0f, 999.0f, 0.0f};

// A reference that was not found, or whose object is gone, just makes no sound, so callers need no
// check of their own.
void play(const Ref<platform::AudioSource>& s) {
    if (auto* src = s.get()) src->play();
}

void setLabel(const Ref<platform::WorldLabel>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}

}  // namespace

// Bots leave before the lookups, so their sound and level-number references stay unset; the play
// calls in this class sit behind a !Bot test for the same reason.
void Controll::awake() {
    if (Bot) return;
    s_eat = game::requireRef<platform::AudioSource>(*this, names::kSoundEat);
    s_evoPick = game::requireRef<platform::AudioSource>(*this, names::kSoundEvoPick);
    s_kill = game::requireRef<platform::AudioSource>(*this, names::kSoundKill);
    s_levelUp = game::requireRef<platform::AudioSource>(*this, names::kSoundLevelUp);
    s_bush = game::requireRef<platform::AudioSource>(*this, names::kSoundBush);
    t_lvl = game::requireRef<platform::UiText>(*this, names::kPlayerLevel);
}

// The order matters: the manager must be known before startBot or startHero reads skins from it,
// and the nickname must be chosen before the labels are filled. Without a manager the method
// returns early and PlayerStarted stays false, so the creature never ticks.
void Controll::StartPlayer() {
    timerFood = 1.0f;
    evoCoef = 1.0f;
    if (GameObject* g = game::require(*this, names::kSkillManager)) SM = g->ref();
    GM = game::requireRef<GameManager>(*this, names::kGameManager);
    if (!GM) {
        game::refuseStart(*this);
        return;
    }
    foodCur = kFoodMax;

    if (Bot)
        startBot();
    else
        startHero();

    setLabel(t_nickname, nickname);
    setLabel(t_nicknameSdw, nickname);
    // The player's multiplier is 1 here, so this yields 100 points and a level-up. A bot that drew
    // 0.5 gets 50 and levels up only if its meter already held 50 or more.
    GetEvo(static_cast<int>(kEvoPerLevel));
    if (Bot) evoCoef *= botGrowth;
    if (GameObject* ui = CharacterUI.get()) ui->transform().setPosition(transform().position());
    // Set last, so no tick, and no pilot that tests this flag, meets a half-started creature.
    PlayerStarted = true;
}

void Controll::startBot() {
    platform::World& w = world();
    platform::Random& rnd = w.random();
    Speed += rnd.range(kBotSpeedBonusMin, kBotSpeedBonusMax);
    // Replaces the 1 set in StartPlayer, so the draw already applies to the bot's starting gain.
    evoCoef = rnd.range(kBotEvoCoefMin, kBotEvoCoefMax);
    if (GameObject* g = game::require(*this, names::kBotPivotsMove)) BotPivotsMove = g->ref();
    GameManager* gm = GM.get();
    if (gm) {
        Player = gm->Player;
        nickname = gm->GenerateNickname();
    }
    if (gm && !gm->skins.empty()) {
        // The upper bound is exclusive, so k is a valid index; the empty list was ruled out above.
        const int k = rnd.range(0, static_cast<int>(gm->skins.size()));
        GameObject* place = modelPlace.get();
        GameObject& m = w.instantiate(gm->skins[static_cast<std::size_t>(k)], std::nullopt,
                                      std::nullopt, place ? &place->transform() : nullptr, true);
        // The scale list may be shorter than the skin list; a skin without an entry keeps the
        // scale it was instantiated with.
        if (static_cast<std::size_t>(k) < gm->skinScales.size())
            m.transform().setLocalScale(Vec3(gm->skinScales[static_cast<std::size_t>(k)]));
        model = m.ref();
        if (auto* a = m.getInChildren<platform::Animator>()) {
            animator = a->ref<platform::Animator>();
            a->setInteger("Move", 2);  // bots always show the moving animation
        }
    }
}

void Controll::startHero() {
    platform::World& w = world();
    auto* store = w.service<platform::SettingsStore>();
    if (auto* t = t_lvl.get()) t->text = std::to_string(level);
    if (auto* s = game::require<Shkala>(*this, names::kShkala)) {
        shkala = s->ref<Shkala>();
        s->heroControll = ref<Controll>();
        s->ChangeFoodRate(foodRate);
    }
    nickname = store ? nickname::stored(*store) : std::string();

    if (auto* indicator = s_indicate.get()) indicator->setEnabled(false);
    if (GameObject* a = attention.get()) a->setActive(false);
    if (GameObject* eye = eyeHidden.get()) eye->transform().setParent(nullptr, true);

    i_dangeonzone = game::requireRef<platform::UiImage>(*this, names::kZoneWarning);
    showZoneWarning(false);

    // Each icon is looked up and its reference kept before it is switched off, so later code can
    // show it without another search.
    for (auto [field, name] : {std::pair{&ii_tracker, names::kTrackerIcon},
                               {&ii_biggest, names::kBiggestIcon},
                               {&ii_camouflage, names::kCamouflageIcon},
                               {&ii_jump, names::kJumpIcon}}) {
        if (GameObject* g = game::require(*this, name)) {
            *field = g->ref();
            g->setActive(false);
        }
    }

    int skin = store ? store->getInt(keys::kCurSkin) : 0;
    GameManager* gm = GM.get();
    // The stored skin is trusted by design; a value outside the list can only come from a
    // damaged store, and the nearest valid model (with its speed) keeps the round playable.
    if (gm && !gm->skins.empty())
        skin = std::clamp(skin, 0, static_cast<int>(gm->skins.size()) - 1);
    // Skin 5 adds 0.2 units per second, skin 0 nothing.
    Speed += static_cast<float>(skin) / kSkinSpeedDivisor;
    if (gm && !gm->skins.empty()) {
        GameObject* place = modelPlace.get();
        GameObject& m = w.instantiate(gm->skins[static_cast<std::size_t>(skin)], std::nullopt,
                                      std::nullopt, place ? &place->transform() : nullptr, true);
        model = m.ref();
        if (auto* a = m.getInChildren<platform::Animator>())
            animator = a->ref<platform::Animator>();
    }
}

// The scaled gain is cut to a whole number: 25 points at a multiplier of 0.5 give 12, not 12.5.
// The HUD is told after any level-up, so at 90 + 25 it shows the remaining 15.
void Controll::GetEvo(int cnt) {
    const int gain = static_cast<int>(evoCoef * static_cast<float>(cnt));
    evoCur += static_cast<float>(gain);
    if (evoCur >= kEvoPerLevel)
        levelUp();
    else if (!Bot)
        play(s_evoPick);
    if (!Bot)
        if (auto* s = shkala.get()) s->SetEvo(evoCur);
}

// A meter at 230 drops to 130 and gives one level; the next GetEvo call then levels up again, even
// if its gain is 0.
void Controll::levelUp() {
    evoCur -= kEvoPerLevel;  // once per gain, however full the meter is
    if (!Bot) play(s_levelUp);
    // The offer is made before the increment, so a skill a bot applies here still sees the old
    // level.
    offerLevelSkills();
    level += 1;
    if (auto* journal = world().service<RoundJournal>())
        journal->levelUp(world().time().time, !Bot, level);
    setLabel(t_level, std::to_string(level));
    if (!Bot) {
        if (auto* t = t_lvl.get()) t->text = std::to_string(level);
        widenCamera(kLevelUpCameraStep);
    }
    if (GameObject* m = model.get())
        if (auto* effect = m->get<OnModelEffect>()) effect->DoBig();
}

void Controll::offerLevelSkills() {
    GameManager* gm = GM.get();
    if (!gm || !gm->ShowLevelSkills) return;
    GameObject* smObject = SM.get();
    SkillManager* sm = smObject ? smObject->get<SkillManager>() : nullptr;
    if (!Bot) {
        gm->DoEffect(transform().position() + Vec3(0.0f, 1.0f, 0.0f), 1);
        if (sm) sm->ShowSkills();
        return;
    }
    // Bots choose without a panel: the first id of their offer, at once.
    if (sm) sm->ApplySkill(static_cast<int>(sm->SkillRandom(gameObject()).x), gameObject());
}

void Controll::widenCamera(float step) {
    platform::Camera* camera = platform::Camera::main(world());
    if (!camera) return;
    if (auto* follow = camera->gameObject().get<CameraMovement>()) follow->SetFieldView(step, 1.0f);
}

// A negative cnt drains the meter. 95 + 10 stops at 100, while 3 - 5 is set to 0 and kills. The
// code after Death still runs, because the object stays in the world until the frame ends, and so
// the HUD receives the final 0.
void Controll::GetFood(float cnt) {
    foodCur = std::min(foodCur + cnt, kFoodMax);
    if (foodCur <= 0.0f) {
        foodCur = 0.0f;
        Death(1);
    }
    if (!Bot) {
        if (auto* s = shkala.get()) s->SetFood(foodCur);
        if (cnt > 0.0f) play(s_eat);
    }
}

void Controll::SetHungry(int /*cnt*/) {
    if (Bot) return;
    if (auto* s = shkala.get()) s->ChangeFoodRate(foodRate);
}

// The phase falls from 1 to below 0 in about 2.5 seconds and runs regardless of when foodRate
// changed, so a new rate lasts anywhere from a moment to a full cycle.
void Controll::foodRateCycle() {
    timerFood -= kFoodRateCycle * world().deltaTime();
    if (timerFood < 0.0f) {
        timerFood = 1.0f;
        foodRate = 0;  // the HUD keeps its number until the next refresh
    }
}

void Controll::showZoneWarning(bool on) {
    if (auto* img = i_dangeonzone.get())
        if (platform::Transform* panel = img->transform().parent())
            panel->gameObject().setActive(on);
}

// Distance is measured from the world origin, height included. The player must have its first tick
// inside the zone: dztimer starts at 0, and that tick is what fills it.
void Controll::zoneCountdown() {
    const GameManager* gm = GM.get();
    if (!gm) return;
    const float d = glm::length(transform().position());
    if (d > gm->gameZone) {
        // Exact comparison works because the timer is assigned from this same constant; it holds
        // just on the first tick outside, so the panel is switched on once.
        if (dztimer == kZoneSeconds) showZoneWarning(true);
        dztimer -= world().deltaTime();
        // With 2.5 of the 10 seconds left the image is a quarter full.
        if (auto* img = i_dangeonzone.get()) img->fillAmount = dztimer / kZoneSeconds;
        if (dztimer < 0.0f) {
            showZoneWarning(false);
            Death(1);
        }
    } else {
        // Stepping back inside, however briefly, restores the full countdown; the panel is touched
        // only when the timer had been running.
        if (dztimer != kZoneSeconds) showZoneWarning(false);
        dztimer = kZoneSeconds;
    }
}

void Controll::Death(int types) {
    if (dead_) return;
    // A tail drop answers contact alone, and once. It returns before dead_ is set, which is how
    // onCollisionEnter knows not to count a kill.
    if (types == 0 && tailDropping) {
        tailDropSpeed = 8.0f;
        tailDropping = false;
        immortal = true;
        if (GameObject* m = model.get())
            if (auto* effect = m->get<OnModelEffect>()) effect->effect_tailDrop(false);
        if (GameObject* marker = i_droptail.get()) marker->setActive(false);
        return;
    }
    dead_ = true;
    platform::World& w = world();
    // The model is detached first, otherwise it would vanish with the creature instead of
    // lingering for its last animation.
    if (GameObject* m = model.get()) {
        m->transform().setParent(nullptr, true);
        if (auto* a = animator.get()) a->setInteger("Idle", -1);
        w.destroy(*m, kModelLinger);
    }
    // Stops the remaining ticks of this creature, which is still in the world until the frame
    // ends.
    PlayerStarted = false;
    if (corpse) w.instantiate(corpse, transform().position(), transform().rotation());
    w.destroy(gameObject());
    if (GameObject* ui = CharacterUI.get()) ui->transform().setPosition(kParked);
    GameManager* gm = GM.get();
    if (!Bot) {
        play(s_kill);
        if (gm) gm->SetPlayerLeader();
    }
    // Ranking and journal entries are made before GameEnd, so the player's own result is recorded
    // when the round closes. Without a manager the journal gets place 0.
    if (gm) gm->FillLeader(nickname);
    if (auto* journal = w.service<RoundJournal>())
        journal->death(w.time().time, gm ? gm->leaderNum + 1 : 0, !Bot,
                       types == 0 ? RoundJournal::Cause::Eaten : RoundJournal::Cause::Zone,
                       transform().position());
    if (!Bot && gm) gm->GameEnd(false);
}

void Controll::update() {
    if (PlayerStarted) {
        foodRateCycle();
        speedBurstDecay();
        if (!Bot) {
            zoneCountdown();
        } else {
            botGoalPursuit();
            botRelationCheck();
        }
    }
    // Gated by the jump flag alone, not by PlayerStarted.
    if (jump) jumpSensing();
}

// The player is steered in the physics tick, whereas bots move from update through botGoalPursuit.
// The floating UI is placed after steering, for both kinds.
void Controll::fixedUpdate() {
    if (!PlayerStarted) return;
    if (!Bot) joystickSteering();
    placeFloatingUi();
}
