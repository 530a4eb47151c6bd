#pragma once
// The centre message line: a message unfolds vertically, holds for a few seconds and vanishes.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

class InfoText : public platform::Component {
  public:
    /// Holds the UI text the message is written into.
    platform::Ref<platform::GameObject> t_info;
    /// Message colours by colour code (0 skill, 1 dead, 2 win / poisoned, 3 tail dropped).
    std::vector<platform::Vec4> ColorTemplate;
    /// Unfolding rate: share of the full height per second.
    float speed = 0.0f;
    bool doit = false;
    /// Current vertical scale, 0 to 1.
    float cordY = 0.0f;
    /// Seconds shown fully open so far; 0 while not counting.
    float timer = 0.0f;

    /// Shows `txt` in colour code `clr`, replacing any message still showing.
    void ShowText(const std::string& txt, int clr);

    /// Seconds a fully open message stays before it vanishes.
    static constexpr float kHoldSeconds = 3.7f;

  protected:
    void awake() override;
    void update() override;
};
