#pragma once
// A headless engine with one canvas, and helpers that place elements and drive the pointer.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace platform::testing {

class UiFixture : public ::testing::Test {
  protected:
    Engine engine;
    World& world = engine.world();
    Input& input = engine.input();
    GameObject& canvas = makeCanvas();

    GameObject& makeCanvas() {
        // A window of exactly the reference plus the banner strip: one pixel per reference unit.
        input.setScreenSize(Vec2(1280.0f, 720.0f + Canvas::kBannerStrip));
        GameObject& g = world.create("Canvas");
        g.add<Canvas>();
        return g;
    }

    /// An element with its top left corner at `min` (reference units) in `parent`.
    GameObject& element(const std::string& name, GameObject& parent, Vec2 min, Vec2 size) {
        GameObject& g = world.create(name, &parent.transform());
        auto& r = g.add<UiRect>();
        UiRect::place(r, Vec2(0.0f), min, size);
        r.pivot = Vec2(0.0f);
        return g;
    }

    /// A button with an image that counts its clicks into `clicks`.
    UiButton& button(const std::string& name, GameObject& parent, Vec2 min, Vec2 size,
                     int& clicks) {
        GameObject& g = element(name, parent, min, size);
        g.add<UiImage>();
        auto& b = g.add<UiButton>();
        b.onClick = [&clicks] { ++clicks; };
        return b;
    }

    /// One frame with the pointer held (or not) at a window position.
    void frame(bool held, Vec2 at) {
        input.setPointer(held, at);
        engine.step();
    }
    void click(Vec2 at) {
        frame(true, at);
        frame(false, at);
    }
};

}  // namespace platform::testing
