#pragma once
// The button of the host's "more" page: shown only in domestic mode, when the build has the page
// and is not an application build.

#include "platform/core/component.h"

class MoreScript : public platform::Component {
  public:
    void clickMore();

  protected:
    void start() override;
};
