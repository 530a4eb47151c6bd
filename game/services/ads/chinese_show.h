#pragma once
// Shows its object in one language only: with `chinese_show` exactly when the screens are
// Chinese, with `english_show` exactly when they are not.

#include "platform/core/component.h"

enum class showType { chinese_show = 0, english_show = 1 };

class Chinese_show : public platform::Component {
  public:
    showType chinaShow = showType::chinese_show;

  protected:
    void start() override { apply(); }
    void onEnable() override { apply(); }

  private:
    void apply();
};
