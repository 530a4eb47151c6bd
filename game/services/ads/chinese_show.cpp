/*
 * Runs one language test both at start and on each activation, and sets its object's active state
 * from the result.
 */
#include "game/services/ads/chinese_show.h"

#include "game/services/language/language_manager.h"
#include "platform/core/game_object.h"

void Chinese_show::apply() {
    const bool chinese = LanguageManager::getLanguageType(world()) == 1;
    const bool show = chinaShow == showType::chinese_show ? chinese : !chinese;
    gameObject().setActive(show);
}
