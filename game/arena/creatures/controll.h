#pragma once
// The one controller of every creature in the arena, the player's and each bot's. It holds the
// creature's meters, level, skill and diet flags, speed bursts, nickname and labels and a bot's
// goal; it starts the creature, turns evolution into levels and growth, runs the player's
// play-zone countdown and ends the creature's life.
//
// The work is split by concern over several sources: controll.cpp (start, meters, levels, zone,
// death, tick order), steering.cpp, contact.cpp, bot_behaviour.cpp, grass.cpp, skill_effects.cpp.

#include <string>

#include "game/arena/hud/shkala.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/scene/animator.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/world_label.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class GameManager;

class Controll final : public platform::Component {
  public:
    // --- template values ------------------------------------------------------------------------
    bool Bot = false;
    /// Base forward speed, world units per second.
    float Speed = 0.0f;
    /// Food rate shown on the HUD.
    int foodRate = 0;
    /// Food meter, 0 to 100.
    float foodCur = 0.0f;
    /// Evolution meter; a level-up takes 100 from it.
    float evoCur = 0.0f;
    /// Bots only: multiplies the drawn evolution multiplier once the start level-up is taken, so
    /// that the start is the same in every round and only what follows grows faster.
    float botGrowth = 1.0f;
    int level = 0;
    bool predator = false;
    bool scavenger = false;
    bool longNeck = false;
    bool biggest = false;
    bool tailDropping = false;
    bool tracking = false;
    bool poison = false;
    bool flight = false;
    bool camouflage = false;
    bool jump = false;
    /// Attachment point of the model; its scale grows with each level.
    platform::Ref<platform::GameObject> modelPlace;
    platform::Ref<platform::GameObject> model;
    platform::Ref<platform::Animator> animator;
    /// Left at the place of death.
    platform::Template corpse;
    platform::Ref<platform::WorldLabel> t_nickname;
    platform::Ref<platform::WorldLabel> t_nicknameSdw;
    platform::Ref<platform::WorldLabel> t_level;
    /// A bot's relation indicator.
    platform::Ref<platform::MeshRenderer> s_indicate;
    /// Danger and prey markers of a bot.
    platform::Ref<platform::GameObject> attention;
    platform::Ref<platform::GameObject> eatTarget;
    /// This creature's tracking arrow.
    platform::Ref<platform::GameObject> arrow;
    /// Shown while a tail drop is ready and while the creature is poisonous.
    platform::Ref<platform::GameObject> i_droptail;
    platform::Ref<platform::GameObject> i_poison;
    /// Shown while hidden in grass.
    platform::Ref<platform::GameObject> eyeHidden;
    bool hidden = false;
    /// Contact cannot kill the creature.
    bool immortal = false;
    std::string nickname;
    /// A bot's current goal.
    platform::Ref<platform::GameObject> Target;
    platform::Ref<GameManager> GM;

    // --- set only by code -----------------------------------------------------------------------
    /// From start until death; frame and physics work runs only while it is set.
    bool PlayerStarted = false;
    /// Creatures this one has eaten in the round (a victim saved by its tail is not counted).
    int kills = 0;
    /// The scene's skill manager object ("SkillManager").
    platform::Ref<platform::GameObject> SM;
    /// Player only: the HUD meters.
    platform::Ref<Shkala> shkala;
    /// The floating UI of this creature.
    platform::Ref<platform::GameObject> CharacterUI;
    /// Every evolution gain is multiplied by it.
    float evoCoef = 0.0f;
    /// Phase of the food-rate cycle, 1 at start.
    float timerFood = 0.0f;
    /// Speed bursts added to `Speed`, units per second.
    float tailDropSpeed = 0.0f;
    float jumpSpeed = 0.0f;
    /// Jump sensing timer, seconds.
    float raycastTimer = 0.0f;
    /// Bots only: the player's creature.
    platform::Ref<platform::GameObject> Player;
    /// Bots only: the scene's wander points ("BotPivotsMove").
    platform::Ref<platform::GameObject> BotPivotsMove;
    int targetPrior = 0;
    float timerBotMove = 0.0f;
    bool botfear = false;
    float timerRangePlayer = 0.0f;
    bool playerTrackerDone = false;
    /// Player only: play-zone countdown, seconds; 0 until the first tick inside the zone.
    float dztimer = 0.0f;
    /// Player only: the countdown's fill image; its parent is the zone warning.
    platform::Ref<platform::UiImage> i_dangeonzone;
    /// Player only: the HUD's level number.
    platform::Ref<platform::UiText> t_lvl;
    platform::Ref<platform::GameObject> ii_tracker;
    platform::Ref<platform::GameObject> ii_biggest;
    platform::Ref<platform::GameObject> ii_camouflage;
    platform::Ref<platform::GameObject> ii_jump;
    platform::Ref<platform::AudioSource> s_eat;
    platform::Ref<platform::AudioSource> s_evoPick;
    platform::Ref<platform::AudioSource> s_kill;
    platform::Ref<platform::AudioSource> s_levelUp;
    platform::Ref<platform::AudioSource> s_bush;

    // --- operations -----------------------------------------------------------------------------
    /// Starts the creature; the round manager calls it once, after every creature is placed.
    void StartPlayer();
    /// Gains `cnt` × `evoCoef` evolution points; at 100 the creature levels up (once per call).
    void GetEvo(int cnt);
    /// Changes the food meter by `cnt` (0 to 100); an empty meter kills.
    void GetFood(float cnt);
    /// Player only: shows the current food rate on the HUD; `cnt` is not used.
    void SetHungry(int cnt);
    /// Ends the creature's life: 0 from contact (a ready tail drop saves it), 1 from the zone or
    /// hunger.
    void Death(int types);
    /// Whether this creature may kill the creature whose object is `trg`.
    bool CheckKill(platform::GameObject& trg);
    /// Turns toward `move` (ground plane x, z) and moves forward.
    void MovePlayer(platform::Vec2 move);
    /// A bot's new goal `g` with priority `prior`.
    void BotTarget(platform::GameObject& g, int prior);
    /// A bot flees from danger.
    void BotFear();
    /// Hides the creature in grass, or shows it again.
    void GrassHide(bool hide);

    // Skill effects, in the order of the skill ids 0 to 13.
    void s_predator();
    void s_scavenger();
    void s_herbivore();
    void s_fat();
    void s_swift();
    void s_evolution();
    void s_longNeck();
    void s_biggest();
    void s_droptail();
    void s_tracking();
    void s_poison();
    void s_flight();
    void s_camouflage();
    void s_jump();

    /// Seconds a player may stay outside the play zone.
    static constexpr float kZoneSeconds = 10.0f;
    /// Evolution points per level.
    static constexpr float kEvoPerLevel = 100.0f;
    /// Seconds a dead creature's model lingers.
    static constexpr float kModelLinger = 0.65f;

  protected:
    void awake() override;
    void update() override;
    void fixedUpdate() override;
    // grass.cpp: grass volumes stayed in and left.
    void onTriggerStay(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;
    // contact.cpp: a first physical contact with another collider.
    void onCollisionEnter(platform::Collider& other) override;

  private:
    // controll.cpp
    void startBot();
    void startHero();
    void levelUp();
    void foodRateCycle();
    void zoneCountdown();
    void showZoneWarning(bool on);
    // Camera widening by `step` degrees on the follow camera (view capped at 25).
    void widenCamera(float step);
    // The level-up skill offer, for the player (choice panel) or a bot (first id of the offer).
    void offerLevelSkills();

    // steering.cpp
    void speedBurstDecay();
    void jumpSensing();
    void joystickSteering();
    void placeFloatingUi();
    // The scene's joystick ("Joystick"), found on the player's first steering tick.
    platform::Ref<platform::Joystick> joystick_;
    bool joystickLookedUp_ = false;

    // bot_behaviour.cpp
    void botGoalPursuit();
    void botRelationCheck();

    // Set once the creature has died, so a second death call in the same frame cannot take a
    // second ranking slot or leave a second corpse.
    bool dead_ = false;
};
