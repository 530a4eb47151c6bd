// The end-of-round panel under the canvas; its ranking and buttons come with the end screen.
#include "ads/translate_object.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "scenes/arena_templates.h"

namespace scenes {

using namespace platform;

namespace {
const Vec4 kPanelColor{0.05f, 0.07f, 0.12f, 0.78f};
const Vec4 kGoldColor{1.0f, 0.84f, 0.25f, 1.0f};
const Vec2 kPanelSize{640.0f, 460.0f};
}  // namespace

Template endPanelTemplate() {
    return [](World& w) -> GameObject& {
        GameObject& panel = w.create("GameFinish");
        auto& r = panel.add<UiRect>();
        UiRect::place(r, Vec2(0.5f), Vec2(0.0f, 40.0f), kPanelSize);
        auto& back = panel.add<UiImage>(kPanelColor);
        back.cornerRadius = 16.0f;
        panel.add<TranslateObject>();  // it arrives after the canvas was translated

        GameObject& gold = w.create("t_gold", &panel.transform());
        auto& gr = gold.add<UiRect>();
        UiRect::place(gr, Vec2(0.5f, 1.0f), Vec2(40.0f, -60.0f), Vec2(300.0f, 56.0f));
        auto& gt = gold.add<UiText>("0", 48.0f);
        gt.color = kGoldColor;
        gt.outline = true;

        GameObject& icon = w.create("goldIcon", &panel.transform());
        auto& ir = icon.add<UiRect>();
        UiRect::place(ir, Vec2(0.5f, 1.0f), Vec2(-150.0f, -60.0f), Vec2(48.0f, 48.0f));
        icon.add<UiImage>().sprite = roundIcon("gold", kGoldColor, 48);
        return panel;
    };
}

}  // namespace scenes
