// Steering and speed of a creature. Movement, speed bursts, the jump lunge and the placing of the
// floating UI arrive with the steering work; until then creatures stand where they were placed.
#include "creatures/controll.h"

void Controll::MovePlayer(platform::Vec2 /*move*/) {
    // Steering work: turn toward `move` and move forward.
}

void Controll::speedBurstDecay() {
    // Steering work: decay of tailDropSpeed and jumpSpeed, and the end of `immortal`.
}

void Controll::jumpSensing() {
    // Steering work: the jump lunge's ray sensing.
}

void Controll::joystickSteering() {
    // Steering work: the player's joystick.
}

void Controll::placeFloatingUi() {
    // Steering work: the floating UI and the eye marker follow the creature.
}
