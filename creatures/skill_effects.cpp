// Effects of the skills on the creature. They arrive with the skill effects work; the growth at
// each level-up is on the model (OnModelEffect::DoBig) and works already.
#include "creatures/controll.h"

void Controll::s_predator() {}
void Controll::s_scavenger() {}
void Controll::s_herbivore() {}
void Controll::s_fat() {}
void Controll::s_swift() {}
void Controll::s_evolution() {}
void Controll::s_longNeck() {}
void Controll::s_biggest() {}
void Controll::s_droptail() {}
void Controll::s_tracking() {}
void Controll::s_poison() {}
void Controll::s_flight() {}
void Controll::s_camouflage() {}
void Controll::s_jump() {}
