#pragma once
// The arena's skill manager: the catalogue of skill ids, which of them a creature may be offered,
// the random offer of three, applying a skill to a creature and opening the player's choice panel.
// It sits on the scene object "SkillManager".

#include <string>
#include <vector>

#include "game/arena/hud/info_text.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

class Controll;

class SkillManager : public platform::Component {
  public:
    /// The choice panel, copied under the canvas at each of the player's level-ups.
    platform::Template SelectSkills;
    /// One description per skill id, shown to the player when the skill is applied.
    std::vector<std::string> skillDescription;
    /// One button template per skill id, shown in the choice panel.
    std::vector<platform::Template> skillPrefabs;
    /// Number of skill ids: the length of `skillPrefabs`, set at creation.
    int skmax = 0;
    /// The screen UI root "Canvas".
    platform::Ref<platform::GameObject> canvas;
    /// The message line of "InfoText".
    platform::Ref<InfoText> infoText;

    /// Opens a choice panel for the player's creature; the panel draws its own offer.
    void ShowSkills();
    /// Three different ids that the creature `g` may be offered, as whole numbers in x, y, z.
    /// An exhausted budget of draws adds 1000 to the slot being drawn and to every later one.
    platform::Vec3 SkillRandom(platform::GameObject& g);
    /// `sk` when skill `sk` may be offered to the creature `controll`, else -1. Ids past the
    /// catalogue are always offered.
    int skchecked(int sk, const Controll& controll) const;
    /// Runs skill `skillnum`'s effect on the creature `g`; the player also reads its description.
    /// Ids outside the catalogue run no effect.
    void ApplySkill(int skillnum, platform::GameObject& g);

    /// Skill ids with an offer condition and an effect.
    static constexpr int kCatalogueSize = 14;
    /// Draws shared by the three slots of one offer.
    static constexpr int kDrawBudget = 1000;
    /// Added to a slot that the budget ran out on: an id outside the catalogue.
    static constexpr int kExhausted = 1000;
    /// Colour code of a skill description on the message line.
    static constexpr int kDescriptionColour = 0;

  protected:
    void awake() override;

  private:
    // The description of `sk`, or the empty text for an id without one.
    const std::string& description(int sk) const;
};
