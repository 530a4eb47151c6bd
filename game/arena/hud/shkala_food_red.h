#pragma once
// A trailing bar behind a meter: it follows the meter's fill slowly, so a drop shows as a
// shrinking trail.

#include "platform/core/component.h"
#include "platform/ui/ui_image.h"

class ShkalaFoodRed : public platform::Component {
  public:
    /// The meter to trail.
    platform::Ref<platform::UiImage> skala_lerp;
    /// Its own image, found on its object at start.
    platform::Ref<platform::UiImage> thisSkala;

  protected:
    void start() override;
    void update() override;
};
