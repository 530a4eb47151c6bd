// Hiding in grass; it arrives with the grass work.
#include "creatures/controll.h"

void Controll::GrassHide(bool /*hide*/) {
    // Grass work: hide or show the creature and its markers.
}
