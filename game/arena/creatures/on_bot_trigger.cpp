#include "game/arena/creatures/on_bot_trigger.h"

#include "game/arena/round/game_manager.h"
#include "game/arena/round/on_food.h"
#include "platform/physics/collider.h"

using platform::GameObject;

namespace {

constexpr int kFoodPriority = 20;
constexpr int kEvoPriority = 25;
constexpr int kCreaturePriority = 30;
// Poison tolerance: an integer draw, 2 to 7 creatures left.
constexpr int kPoisonRndMin = 2;
constexpr int kPoisonRndMax = 8;
// Below this much food a bot hunts poisonous prey too.
constexpr float kHungry = 30.0f;

}  // namespace

void OnBotTrigger::start() {
    platform::World& w = world();
    poisonRnd = w.random().range(kPoisonRndMin, kPoisonRndMax);
    platform::Transform* parent = transform().parent();
    Controll* owner = parent ? parent->gameObject().get<Controll>() : nullptr;
    if (!owner || !owner->Bot) {
        // The player's creature senses nothing.
        w.destroy(gameObject());
        return;
    }
    Player = parent->gameObject().ref();
    controll = owner->ref<Controll>();
    copyFlags();
    startit = true;
}

void OnBotTrigger::update() {
    timer -= world().deltaTime();
    if (timer < 0.0f) {
        timer = kFlagRefresh;
        copyFlags();
    }
}

void OnBotTrigger::copyFlags() {
    if (Controll* owner = controll.get()) {
        predator = owner->predator;
        scavenger = owner->scavenger;
    }
}

bool OnBotTrigger::suits(const GameObject& food) const {
    const auto* kind = food.get<OnFood>();
    const bool meat = kind && kind->predator;
    const bool corpse = kind && kind->scavenger;
    if (meat) return predator;  // meat is tested first: food marked both counts as meat
    if (corpse) return scavenger;
    return !predator;
}

void OnBotTrigger::onTriggerStay(platform::Collider& other) {
    Controll* owner = controll.get();
    if (!startit || !owner) return;
    // A pickup becomes the goal only over a less urgent one: while the bot has a goal at least as
    // urgent, the pickups its sensor passes over are not looked at.
    static_assert(kEvoPriority >= kFoodPriority);
    if (owner->targetPrior >= kEvoPriority) return;
    GameObject& g = other.gameObject();
    if (g.tag() == "Food") {
        if (owner->targetPrior < kFoodPriority && suits(g)) owner->BotTarget(g, kFoodPriority);
    } else if (g.tag() == "Evo") {
        owner->BotTarget(g, kEvoPriority);
    }
}

void OnBotTrigger::onTriggerEnter(platform::Collider& other) {
    // Creatures count only as they enter: one already inside is not looked at again.
    Controll* owner = controll.get();
    if (!startit || !owner) return;
    GameObject& g = other.gameObject();
    if (g.tag() != "Player") return;
    Controll* o = g.get<Controll>();
    if (!o || o->hidden) return;

    const bool canKill = owner->CheckKill(g);
    if (predator && canKill) {
        const GameManager* gm = owner->GM.get();
        const bool fewLeft = gm && gm->totalPlayers < poisonRnd;
        if (!o->poison || owner->foodCur < kHungry || fewLeft)
            owner->BotTarget(g, kCreaturePriority);
    }
    if (o->predator && !canKill && world().random().range(0, 2) == 0) {
        owner->BotFear();
        owner->BotTarget(g, kCreaturePriority);
    }
}
