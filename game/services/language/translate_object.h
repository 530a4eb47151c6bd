#pragma once
// Translates its object's subtree once, before its first frame tick (put it on a screen's canvas).

#include "platform/core/component.h"

class TranslateObject : public platform::Component {
  protected:
    void start() override;
};
