#pragma once
// Gives a world label a high drawing order, so that it draws over the arena's objects.

#include "platform/core/component.h"

class OnTextLayer : public platform::Component {
  public:
    /// Order used when the scene leaves `Order` at 0.
    static constexpr int kDefaultOrder = 600;

    /// Drawing (sorting) order of the label; 0 means `kDefaultOrder`.
    int Order = 0;

  protected:
    void start() override;
};
