#include "game/arena/skills/skill_manager.h"

#include <array>

#include "game/arena/creatures/controll.h"
#include "game/common/require.h"
#include "game/common/scene_names.h"
#include "platform/core/log.h"

using platform::GameObject;
using platform::Vec3;

namespace {

// One row per skill id: when it may be offered and which effect applying it runs. Several
// skills run the same effect; their descriptions say so, so that an offer never shows the same
// effect in its first two slots.
struct SkillRow {
    const char* name;
    bool (*offered)(const Controll&);
    void (Controll::*effect)();
};

const std::array<SkillRow, SkillManager::kCatalogueSize> kCatalogue{{
    {"predator", [](const Controll& c) { return !c.predator; }, &Controll::s_evolution},
    {"scavenger", [](const Controll& c) { return !c.scavenger; }, &Controll::s_evolution},
    {"herbivore", [](const Controll& c) { return c.predator; }, &Controll::s_swift},
    {"fat", [](const Controll& c) { return c.foodRate < -1; }, &Controll::s_evolution},
    {"swift", [](const Controll&) { return true; }, &Controll::s_swift},
    {"evolution", [](const Controll&) { return true; }, &Controll::s_evolution},
    {"long neck", [](const Controll& c) { return !c.longNeck; }, &Controll::s_longNeck},
    {"biggest", [](const Controll& c) { return !c.biggest; }, &Controll::s_swift},
    {"tail drop", [](const Controll& c) { return !c.tailDropping; }, &Controll::s_droptail},
    {"tracking", [](const Controll& c) { return !c.tracking; }, &Controll::s_tracking},
    {"poison", [](const Controll& c) { return !c.poison; }, &Controll::s_swift},
    {"flight", [](const Controll& c) { return !c.flight; }, &Controll::s_evolution},
    {"camouflage", [](const Controll& c) { return !c.camouflage; }, &Controll::s_camouflage},
    {"jump", [](const Controll& c) { return !c.jump && c.predator; }, &Controll::s_jump},
}};

// The device-log line written when an offer ran out of draws.
constexpr const char* kBudgetLogTag = "SkillManager";
constexpr const char* kBudgetLogLine = "ASFASFA";

bool inCatalogue(int sk) {
    return sk >= 0 && sk < SkillManager::kCatalogueSize;
}

}  // namespace

void SkillManager::awake() {
    skmax = static_cast<int>(skillPrefabs.size());
    if (GameObject* g = game::require(*this, names::kCanvas)) canvas = g->ref();
    infoText = game::requireRef<InfoText>(*this, names::kInfoText);
}

void SkillManager::ShowSkills() {
    GameObject* root = canvas.get();
    if (!root || !SelectSkills) return;
    world().instantiate(SelectSkills, std::nullopt, std::nullopt, &root->transform(), true);
}

int SkillManager::skchecked(int sk, const Controll& controll) const {
    if (sk < 0) return -1;
    if (!inCatalogue(sk)) return sk;
    return kCatalogue[static_cast<std::size_t>(sk)].offered(controll) ? sk : -1;
}

const std::string& SkillManager::description(int sk) const {
    static const std::string kNone;
    if (sk < 0 || sk >= static_cast<int>(skillDescription.size())) return kNone;
    return skillDescription[static_cast<std::size_t>(sk)];
}

Vec3 SkillManager::SkillRandom(GameObject& g) {
    const Controll* c = g.get<Controll>();
    if (!c) return Vec3(-1.0f);
    platform::Random& rnd = world().random();
    // Each slot is drawn until it holds an id; every draw of the three spends the shared budget,
    // and once it is spent the slot in hand is pushed out of the catalogue, which ends its loop.
    int n = kDrawBudget - 1;
    int x = -1, y = -1, z = -1;
    while (x < 0) {
        const int k = rnd.range(0, skmax);
        if (skchecked(k, *c) >= 0) x = k;
        if (--n < 0) x += kExhausted;
    }
    while (y < 0) {
        const int k = rnd.range(0, skmax);
        if (k != x && description(k) != description(x) && skchecked(k, *c) >= 0) y = k;
        if (--n < 0) y += kExhausted;
    }
    while (z < 0) {
        const int k = rnd.range(0, skmax);
        if (k != x && k != y && skchecked(k, *c) >= 0) z = k;
        if (--n < 0) {
            z += kExhausted;
            platform::log::debug(kBudgetLogTag, "{}", kBudgetLogLine);
        }
    }
    return Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void SkillManager::ApplySkill(int skillnum, GameObject& g) {
    Controll* c = g.get<Controll>();
    if (!c) return;
    if (inCatalogue(skillnum)) (c->*kCatalogue[static_cast<std::size_t>(skillnum)].effect)();
    if (c->Bot) return;
    if (skillnum < 0 || skillnum >= static_cast<int>(skillDescription.size())) return;
    if (InfoText* info = infoText.get())
        info->ShowText(skillDescription[static_cast<std::size_t>(skillnum)], kDescriptionColour);
}
