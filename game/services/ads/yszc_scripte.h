#pragma once
// The button of the host's privacy page: shown only in domestic mode.

#include "platform/core/component.h"

class YszcScripte : public platform::Component {
  public:
    void clickMore();

  protected:
    void start() override;
};
