// The zone marker carries no code; this file keeps one source per behaviour and checks that the
// header stands on its own.
#include "game/arena/hud/game_zone.h"
