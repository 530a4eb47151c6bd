// Bot decisions: one goal at a time, chosen by priority, walked toward or fled from; and the
// once-a-second look at the player's creature that colours the bot's markers.
#include <glm/geometric.hpp>

#include "game/arena/creatures/bot_pivots_move.h"
#include "game/arena/creatures/controll.h"
#include "game/arena/hud/on_arrow.h"

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;
using platform::Vec4;

namespace {

constexpr int kWanderPriority = 10;
// Seconds before a goal is given up: an ordinary goal, the player's creature (bots soon tire of
// chasing the player) and a danger fled from.
constexpr float kGoalTimeMin = 4.1f;
constexpr float kGoalTimeMax = 9.1f;
constexpr float kPlayerGoalTimeMin = 1.5f;
constexpr float kPlayerGoalTimeMax = 4.5f;
constexpr float kFleeTimeMin = 0.8f;
constexpr float kFleeTimeMax = 3.1f;
// A goal closer than this, world units on all three axes, is reached.
constexpr float kReachDistance = 0.5f;
// Only the direction of a steering vector counts; this just keeps it well away from zero.
constexpr float kSteerScale = 100.0f;
// A hidden bot above this much food spends 1 food per second and keeps walking to its wander
// point: whole seconds, drawn afresh each frame (3 to 7).
constexpr float kHiddenFoodFloor = 65.0f;
constexpr int kHiddenWanderMin = 3;
constexpr int kHiddenWanderMax = 8;
// The relation to the player's creature is looked at once per this many seconds, within range.
constexpr float kRelationPeriod = 1.0f;
constexpr float kRelationRange = 20.0f;
// Indicator colours: the bot may eat the player, the player may eat the bot, neither.
const Vec4 kDangerColor{1.0f, 0.1f, 0.0f, 0.5f};
const Vec4 kPreyColor{0.3f, 1.0f, 0.3f, 0.6f};
const Vec4 kNeutralColor{1.0f, 1.0f, 1.0f, 0.4f};

// Wander points are the only goals whose tag is none of these.
bool isWanderPoint(const GameObject& goal) {
    const std::string& tag = goal.tag();
    return tag != "Player" && tag != "Food" && tag != "Evo";
}

void show(const platform::Ref<GameObject>& marker, bool on) {
    if (GameObject* m = marker.get()) m->setActive(on);
}

}  // namespace

void Controll::BotTarget(GameObject& g, int prior) {
    if (targetPrior >= prior) return;  // only a strictly more urgent goal replaces the current one
    Target = g.ref();
    targetPrior = prior;
    platform::Random& rnd = world().random();
    if (botfear) {
        timerBotMove = rnd.range(kFleeTimeMin, kFleeTimeMax);
        return;
    }
    timerBotMove = rnd.range(kGoalTimeMin, kGoalTimeMax);
    if (Player.is(&g)) timerBotMove = rnd.range(kPlayerGoalTimeMin, kPlayerGoalTimeMax);
}

void Controll::BotFear() {
    botfear = true;
}

void Controll::botGoalPursuit() {
    if (!Target) {
        targetPrior = 0;
        if (GameObject* set = BotPivotsMove.get())
            if (auto* points = set->get<::BotPivotsMove>())
                if (GameObject* pivot = points->GetPivot()) BotTarget(*pivot, kWanderPriority);
    }
    GameObject* goal = Target.get();
    if (!goal) return;

    const float dt = world().deltaTime();
    timerBotMove -= dt;
    const Vec3 at = goal->transform().position();
    const Vec3 own = transform().position();
    const Vec2 d(at.x - own.x, at.z - own.z);
    MovePlayer(d * (botfear ? -kSteerScale : kSteerScale));

    if (hidden && foodCur > kHiddenFoodFloor) {
        foodCur -= dt;
        if (isWanderPoint(*goal))
            timerBotMove =
                static_cast<float>(world().random().range(kHiddenWanderMin, kHiddenWanderMax));
    }
    if (glm::distance(at, transform().position()) < kReachDistance) Target.reset();
    if (timerBotMove < 0.0f) {
        Target.reset();
        botfear = false;
    }
}

void Controll::botRelationCheck() {
    timerRangePlayer -= world().deltaTime();
    if (timerRangePlayer >= 0.0f) return;
    timerRangePlayer = kRelationPeriod;

    GameObject* hero = Player.get();
    if (!hero) return;
    if (glm::distance(hero->transform().position(), transform().position()) >= kRelationRange)
        return;  // out of range the markers keep their last state
    Controll* heroControll = hero->get<Controll>();
    if (!heroControll) return;

    if (!playerTrackerDone && heroControll->tracking) {
        playerTrackerDone = true;
        if (GameObject* a = arrow.get())
            if (auto* pointer = a->get<OnArrow>()) pointer->StartIt(*hero, gameObject());
    }

    Vec4 color = kNeutralColor;
    bool danger = false;
    bool prey = false;
    if (CheckKill(*hero)) {
        color = kDangerColor;
        danger = true;
    } else if (heroControll->CheckKill(gameObject())) {
        color = kPreyColor;
        prey = true;
    }
    if (auto* indicator = s_indicate.get()) indicator->color = color;
    show(attention, danger);
    show(eatTarget, prey);
}
