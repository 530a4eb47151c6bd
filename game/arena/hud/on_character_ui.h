#pragma once
// The root of a creature's floating UI (nickname, level and the small markers over it). It hands
// itself to the creature's controller and leaves the creature's hierarchy, so that the labels
// neither turn nor grow with the creature; the controller carries it along instead.

#include "platform/core/component.h"

class OnCharacterUI : public platform::Component {
  protected:
    void awake() override;
};
