#include "platform/ui/notice_strip.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace platform {

namespace {
const Vec4 kStripColour{0.55f, 0.12f, 0.1f, 0.88f};
const Vec2 kStripSize{1200.0f, 72.0f};  // room for two lines
// Upright windows are narrower: the same note takes up to four lines.
const Vec2 kStripSizeUpright{700.0f, 124.0f};
constexpr float kStripTop = 48.0f;  // centre below the top edge, reference units
constexpr float kTextSize = 22.0f;
}  // namespace

NoticeStrip& NoticeStrip::show(World& world, std::string text, float seconds) {
    GameObject& root = world.create(kObjectName);
    root.keepAcrossScenes();
    root.add<Canvas>().sortingOrder = kSortingOrder;

    GameObject& strip = world.create("Strip", &root.transform());
    UiRect& rect = strip.add<UiRect>();
    UiRect::place(rect, Vec2(0.5f, 0.0f), Vec2(0.0f, kStripTop), kStripSize);
    rect.upright = UiPlacement{rect.anchorMin, rect.anchorMax, rect.pivot, kStripSizeUpright,
                               Vec2(0.0f, kStripTop + (kStripSizeUpright.y - kStripSize.y) * 0.5f)};
    UiImage& back = strip.add<UiImage>(kStripColour);
    back.cornerRadius = 8.0f;
    back.raycastTarget = false;  // the game under it keeps its presses

    GameObject& line = world.create("Text", &strip.transform());
    line.add<UiRect>().stretch();
    UiText& t = line.add<UiText>(std::move(text), kTextSize);

    NoticeStrip& notice = root.add<NoticeStrip>();
    notice.label = t.ref<UiText>();
    notice.secondsLeft = seconds;
    return notice;
}

void NoticeStrip::update() {
    secondsLeft -= world().time().unscaledDeltaTime;
    if (secondsLeft <= 0.0f) gameObject().setActive(false);
}

}  // namespace platform
