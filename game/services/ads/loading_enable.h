#pragma once
// A loading cover that hides itself 2 s after its screen starts.

#include "platform/core/component.h"

class loadingEnable : public platform::Component {
  public:
    static constexpr float kShowSeconds = 2.0f;

  protected:
    void start() override;

  private:
    void dispear();
};
