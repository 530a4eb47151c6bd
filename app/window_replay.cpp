#include "app/window_replay.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "platform/ui/canvas.h"
#include "scenes/ui_sheet.h"

namespace {

// The time bar: a thin strip along the bottom of the screen (canvas units, y down).
const platform::Vec2 kBarCentre{640.0f, 704.0f};
const platform::Vec2 kBarSize{900.0f, 10.0f};
const platform::Vec2 kLabelCentre{640.0f, 684.0f};
const platform::Vec2 kLabelSize{600.0f, 26.0f};
const platform::Vec4 kBarBack{0.0f, 0.0f, 0.0f, 0.45f};
const platform::Vec4 kBarFill{1.0f, 0.85f, 0.3f, 0.95f};
constexpr float kLabelFont = 20.0f;
// Drawn over the game's own screens.
constexpr int kBarOrder = 1000;
// Frames played per drawn frame at most, so that a slow machine at x8 still draws.
constexpr int kMaxFramesPerDraw = 64;

}  // namespace

WindowReplay::WindowReplay(const Replay& replay)
    : replay_(replay), engine_(replayEngineOptions(replay_)), player_(engine_, replay_) {}

bool WindowReplay::start(std::string& error) {
    buildBar();
    return player_.start(error);
}

void WindowReplay::buildBar() {
    // Made before the round's objects and kept across its scene load. Nothing in it takes
    // presses, so the recorded pointer meets the same screen as in the round.
    platform::World& w = engine_.world();
    platform::GameObject& canvas = scenes::ui::canvas(w, "ReplayBar");
    canvas.get<platform::Canvas>()->sortingOrder = kBarOrder;
    canvas.keepAcrossScenes();
    platform::GameObject& back =
        scenes::ui::panel(w, "ReplayBarBack", canvas, kBarCentre, kBarSize, kBarBack);
    back.get<platform::UiImage>()->raycastTarget = false;
    platform::GameObject& fill =
        scenes::ui::panel(w, "ReplayBarFill", canvas, kBarCentre, kBarSize, kBarFill);
    auto& image = *fill.get<platform::UiImage>();
    image.raycastTarget = false;
    image.fill = platform::FillMethod::Horizontal;
    image.fillAmount = 0.0f;
    fill_ = image.ref<platform::UiImage>();
    label_ = scenes::ui::text(w, "ReplayBarLabel", canvas, kLabelCentre, kLabelSize, "", kLabelFont)
                 .ref<platform::UiText>();
    showBar();
}

void WindowReplay::showBar() {
    const double total = std::max(player_.totalSeconds(), 1e-6);
    if (auto* f = fill_.get())
        f->fillAmount = static_cast<float>(std::clamp(player_.seconds() / total, 0.0, 1.0));
    if (auto* l = label_.get())
        l->text = fmt::format("REPLAY  {:.1f} / {:.1f} s  x{:g}{}", player_.seconds(), total,
                              speed(), paused_ ? "  PAUSED" : "");
}

void WindowReplay::key(std::string_view name) {
    const int last = static_cast<int>(std::size(kSpeeds)) - 1;
    if (name == "space") paused_ = !paused_;
    if (name == "right" || name == "up") speed_ = std::min(speed_ + 1, last);
    if (name == "left" || name == "down") speed_ = std::max(speed_ - 1, 0);
    showBar();
}

void WindowReplay::advance(double realSeconds, std::uint64_t frameLimit) {
    if (!paused_) owed_ += realSeconds * speed();
    for (int i = 0; i < kMaxFramesPerDraw && !player_.done(); ++i) {
        if (frameLimit > 0 && player_.frame() >= frameLimit) break;
        const double next = player_.nextFrameTime();
        if (owed_ < next) break;
        owed_ -= next;
        player_.step();
    }
    // Time the machine could not keep up with is dropped rather than owed for ever.
    constexpr double kMaxOwed = 0.5;
    owed_ = player_.done() || paused_ ? 0.0 : std::min(owed_, kMaxOwed);
    showBar();
}
