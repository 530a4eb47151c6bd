// Contact between creatures and the kill rule; they arrive with the contact work.
#include "creatures/controll.h"

bool Controll::CheckKill(platform::GameObject& /*trg*/) {
    // Contact work: the kill rule over predator, biggest and flight flags and levels. Until it
    // lands no creature may kill another.
    return false;
}
