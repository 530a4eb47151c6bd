// Bot decisions: goals, fear and the relation to the player; they arrive with the bot work.
#include "creatures/controll.h"

void Controll::BotTarget(platform::GameObject& /*g*/, int /*prior*/) {
    // Bot work: take `g` as the goal when `prior` beats the current one.
}

void Controll::BotFear() {
    // Bot work: flight from danger.
}

void Controll::botGoalPursuit() {
    // Bot work: pursue `Target`, or wander between the points of `BotPivotsMove`.
}

void Controll::botRelationCheck() {
    // Bot work: the relation indicator and the one-time tracking arrow.
}
