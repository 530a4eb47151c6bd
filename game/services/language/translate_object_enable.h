#pragma once
// Translates its object's subtree every time the object becomes active (for texts that are set
// again while hidden).

#include "platform/core/component.h"

class TranslateObject_enable : public platform::Component {
  protected:
    void onEnable() override;
};
