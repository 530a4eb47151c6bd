#pragma once
// An object's own text and picture in the other language, shown before its first frame tick when
// the screens are not in their source language.

#include <string>

#include "platform/core/component.h"
#include "platform/ui/sprite.h"

class ItemTransalte : public platform::Component {
  public:
    std::string transstr;
    platform::SpritePtr trancsprite;

  protected:
    void start() override;
};
