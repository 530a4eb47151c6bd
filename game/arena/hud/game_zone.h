#pragma once
// Marks the play zone's object in the scene. It has no behaviour: the round manager finds the zone
// by its object name "GameZone".

#include "platform/core/component.h"

class GameZone : public platform::Component {};
