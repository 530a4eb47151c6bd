// The layout of every screen at ten window shapes: the 16:9 reference, a wide phone (19.5:9), a
// 21:9 monitor, a 4:3 tablet, a short wide window, an old 800 × 600 desktop window and four
// upright ones (19.5:9 and 16:9 phones, a 5:3 window, a nearly square one). Every
// button, entry field and panel lies inside the window and above the banner strip, no two controls
// overlap, and the 3D controls of the merge board and the menu's stage picture stay clear of the
// screen UI; the merge board's table shows whole. On the merge board no panel straddles the
// table's edge, and the stats lie on the table (upright, where it is small, wholly off it). The
// desktop host's toast, which shows over any screen, covers none of its controls. The renderer's
// turntable scene keeps its small HUD whole and apart too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/host_overlay.h"
#include "platform/physics/collider.h"
#include "platform/scene/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/notice_strip.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_rect.h"
#include "tests/game/staged_screen.h"

namespace {

using platform::GameObject;
using platform::UiBox;
using platform::Vec2;
using platform::Vec3;

const Vec2 kWindows[] = {{1280.0f, 720.0f},  {2340.0f, 1080.0f}, {2560.0f, 1080.0f},
                         {1024.0f, 768.0f},  {1280.0f, 590.0f},  {800.0f, 600.0f},
                         {1080.0f, 2340.0f}, {720.0f, 1280.0f},  {600.0f, 1000.0f},
                         {900.0f, 1000.0f}};
constexpr float kSlack = 0.5f;  // reference units of rounding

struct Element {
    const GameObject* object;
    std::string path;
    UiBox box;
    bool control;  // a button or an entry field; otherwise a panel
    /// The shade over the whole window that the element lies on (a modal layer), or null.
    const GameObject* layer;
};

/// A window shape as a failure names it: "1280x720".
std::string shapeName(Vec2 window) {
    return std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
}

/// A window shape and a market: "1280x720 cn".
std::string shapeName(Vec2 window, gnhw market) {
    return shapeName(window) + (market == gnhw::CN ? " cn" : " en");
}

std::string pathOf(const GameObject& g) {
    std::string path = g.name();
    for (const platform::Transform* p = g.transform().parent(); p; p = p->parent())
        path = p->gameObject().name() + "/" + path;
    return path;
}

bool isAncestor(const GameObject& a, const GameObject& b) {
    for (const platform::Transform* p = b.transform().parent(); p; p = p->parent())
        if (&p->gameObject() == &a) return true;
    return false;
}

bool overlap(const UiBox& a, const UiBox& b) {
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
           b.min.y < a.max.y - kSlack;
}

/// The game's own screen UI (not the host's overlay, which draws the banner itself): controls
/// and panels, without the shades and fades that cover the whole window.
std::vector<Element> elementsOf(platform::World& world) {
    std::vector<Element> out;
    const Vec2 window = world.service<platform::Input>()->canvasSize();
    for (const auto& o : world.objects()) {
        GameObject& g = *o;
        if (!g.activeInHierarchy()) continue;
        const auto* rect = g.get<platform::UiRect>();
        const auto* canvas = g.getInParent<platform::Canvas>();
        if (!rect || !canvas || g.get<platform::Canvas>() ||
            canvas->gameObject().name() == platform::HostOverlay::kRootName)
            continue;
        const auto* button = g.get<platform::UiButton>();
        const auto* field = g.get<platform::UiInputField>();
        const auto* image = g.get<platform::UiImage>();
        const bool control = (button && button->enabled()) || (field && field->enabled());
        if (!control && !(image && image->enabled())) continue;
        // A modal layer: a shade over the whole window that takes the presses under it.
        const GameObject* layer = nullptr;
        for (const GameObject* up = &g; up && !layer;
             up = up->transform().parent() ? &up->transform().parent()->gameObject() : nullptr) {
            const auto* r = up->get<platform::UiRect>();
            const auto* shade = up->get<platform::UiImage>();
            if (r && shade && shade->enabled() && shade->raycastTarget &&
                r->box().min == Vec2(0.0f) && r->box().max == window)
                layer = up;
        }
        if (!control && (layer == &g || rect->fullWindow)) continue;  // shades and backgrounds
        out.push_back({&g, pathOf(g), rect->box(), control, layer});
    }
    return out;
}

class ScreenLayout : public StagedScreenTest {
  protected:
    /// Runs `check` on every screen, in both markets at every window shape, with the words that
    /// name the screen in a failure.
    template <class Check>
    void onEveryScreen(Check check) {
        for (const Vec2 window : kWindows)
            for (const gnhw market : {gnhw::CN, gnhw::EN})
                for (const StagedScreen& s : everyScreen()) {
                    const auto engine = stage(market, s, window);
                    if (!engine) continue;
                    const std::string where =
                        shapeName(window, market) + " " + s.scene + " " + s.popup + ": ";
                    check(*engine, market, where);
                }
    }
};

TEST_F(ScreenLayout, ControlsAndPanelsLieInTheWindowAboveTheBannerAndApart) {
    onEveryScreen([](platform::Engine& engine, gnhw, const std::string& where) {
        const Vec2 size = engine.input().canvasSize();
        const float bannerTop = size.y - platform::Canvas::kBannerStrip;
        const std::vector<Element> elements = elementsOf(engine.world());
        for (const Element& e : elements) {
            EXPECT_TRUE(e.box.min.x >= -kSlack && e.box.min.y >= -kSlack &&
                        e.box.max.x <= size.x + kSlack)
                << where << e.path << " leaves the window";
            EXPECT_LE(e.box.max.y, bannerTop + kSlack)
                << where << e.path << " lies under the banner";
        }
        for (std::size_t i = 0; i < elements.size(); ++i)
            for (std::size_t j = i + 1; j < elements.size(); ++j) {
                const Element& a = elements[i];
                const Element& b = elements[j];
                // A modal layer's shade takes every press meant for what lies under it.
                if (!a.control || !b.control || a.layer != b.layer) continue;
                if (isAncestor(*a.object, *b.object) || isAncestor(*b.object, *a.object)) continue;
                EXPECT_FALSE(overlap(a.box, b.box)) << where << a.path << " overlaps " << b.path;
            }
    });
}

TEST_F(ScreenLayout, EveryTextsBoxFitsAcrossTheWindow) {
    // A text wraps at its box's width: a box wider than the window lets a long line run off
    // its sides.
    onEveryScreen([](platform::Engine& engine, gnhw, const std::string& where) {
        const Vec2 size = engine.input().canvasSize();
        for (const auto& o : engine.world().objects()) {
            GameObject& g = *o;
            const auto* text = g.get<platform::UiText>();
            const auto* rect = g.get<platform::UiRect>();
            const auto* canvas = g.getInParent<platform::Canvas>();
            if (!text || !rect || !canvas || !g.activeInHierarchy() || !text->enabled() ||
                text->text.empty() ||
                canvas->gameObject().name() == platform::HostOverlay::kRootName)
                continue;
            const UiBox b = rect->box();
            EXPECT_TRUE(b.min.x >= -kSlack && b.max.x <= size.x + kSlack)
                << where << pathOf(g) << " (" << b.min.x << " to " << b.max.x << ")";
        }
    });
}

TEST_F(ScreenLayout, TheHostsToastLiesInTheWindowAboveTheBannerAndOnNoControl) {
    onEveryScreen([](platform::Engine& engine, gnhw market, const std::string& where) {
        // The game's controls, gathered before the overlay joins the world.
        const std::vector<Element> elements = elementsOf(engine.world());
        const platform::HostOverlay overlay =
            platform::HostOverlay::build(engine.world(), {}, market == gnhw::CN ? 1 : 2);
        overlay.toast->setActive(true);
        engine.step();
        const UiBox toast = overlay.toast->get<platform::UiRect>()->box();
        const Vec2 size = engine.input().canvasSize();
        EXPECT_TRUE(toast.min.x >= -kSlack && toast.min.y >= -kSlack &&
                    toast.max.x <= size.x + kSlack &&
                    toast.max.y <= size.y - platform::Canvas::kBannerStrip + kSlack)
            << where << "the toast leaves the window or lies on the banner";
        for (const Element& e : elements) {
            if (!e.control) continue;
            EXPECT_FALSE(overlap(toast, e.box)) << where << "the toast covers " << e.path;
        }
    });
}

TEST_F(ScreenLayout, EveryScreenOfTheHostAndTheSavingNoteLieInTheWindow) {
    for (const Vec2 window : kWindows)
        for (const gnhw market : {gnhw::CN, gnhw::EN}) {
            const auto engine = stage(market, {"Menu", "none"}, window);
            ASSERT_TRUE(engine);
            const std::string where = shapeName(window, market) + ": ";
            const platform::HostOverlay overlay =
                platform::HostOverlay::build(engine->world(), {}, market == gnhw::CN ? 1 : 2);
            const Vec2 size = engine->input().canvasSize();
            // With them, the engine's note that progress is not saved, which shows over them.
            GameObject& note = platform::NoticeStrip::show(engine->world(), "note").gameObject();
            for (const auto& screen : {overlay.banner, overlay.interstitial, overlay.video,
                                       overlay.page, overlay.dialog, note.ref()}) {
                GameObject* root = screen.get();
                ASSERT_NE(root, nullptr);
                root->setActive(true);
                std::vector<GameObject*> open{root};
                while (!open.empty()) {
                    GameObject* g = open.back();
                    open.pop_back();
                    for (platform::Transform* c : g->transform().children())
                        open.push_back(&c->gameObject());
                    const auto* rect = g->get<platform::UiRect>();
                    if (!rect) continue;  // the note's root is its canvas alone
                    const UiBox b = rect->box();
                    EXPECT_TRUE(b.min.x >= -kSlack && b.min.y >= -kSlack &&
                                b.max.x <= size.x + kSlack && b.max.y <= size.y + kSlack)
                        << where << pathOf(*g) << " leaves the window";
                }
                root->setActive(false);
            }
        }
}

TEST_F(ScreenLayout, TheZoneWarningLiesClearOfTheHudsTextsAndIcons) {
    // It shows mid-round, over the level ("LV 12") and the meters at the top, on every shape.
    for (const Vec2 window : kWindows)
        for (const gnhw market : {gnhw::CN, gnhw::EN}) {
            const auto engine = stage(market, {"Game0", "none"}, window);
            ASSERT_TRUE(engine);
            GameObject* warning = nullptr;  // hidden until the player leaves the zone
            for (const auto& o : engine->world().objects())
                if (o->name() == "zoneWarning") warning = o.get();
            ASSERT_NE(warning, nullptr);
            warning->setActive(true);
            engine->step();
            const UiBox box = warning->get<platform::UiRect>()->box();
            const std::string where = shapeName(window, market) + ": ";
            const Vec2 size = engine->input().canvasSize();
            EXPECT_TRUE(box.min.x >= -kSlack && box.max.x <= size.x + kSlack) << where;
            const GameObject* hud = engine->world().find("UI");
            ASSERT_NE(hud, nullptr);
            for (const auto& o : engine->world().objects()) {
                const GameObject& g = *o;
                if (&g == warning || isAncestor(*warning, g) || !isAncestor(*hud, g) ||
                    !g.activeInHierarchy())
                    continue;
                const auto* text = g.get<platform::UiText>();
                const auto* image = g.get<platform::UiImage>();
                if (!(text && text->enabled()) && !(image && image->enabled())) continue;
                EXPECT_FALSE(overlap(box, g.get<platform::UiRect>()->box()))
                    << where << "the zone warning covers " << pathOf(g);
            }
        }
}

TEST(ShowcaseLayout, TheHudsPanelsAndControlsLieInTheWindowAndApartAtEveryShape) {
    // The renderer's own turntable scene: a maintainer looks at it on every window shape too.
    for (const Vec2 window : kWindows) {
        platform::Engine engine;
        engine.input().setScreenSize(window);
        ASSERT_TRUE(engine.world().loadSceneNow("Showcase"));
        engine.step();
        const std::string where = shapeName(window) + ": ";
        const Vec2 size = engine.input().canvasSize();
        const std::vector<Element> elements = elementsOf(engine.world());
        ASSERT_GE(elements.size(), 5u) << where;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Element& a = elements[i];
            EXPECT_TRUE(a.box.min.x >= -kSlack && a.box.min.y >= -kSlack &&
                        a.box.max.x <= size.x + kSlack &&
                        a.box.max.y <= size.y - platform::Canvas::kBannerStrip + kSlack)
                << where << a.path << " leaves the window";
            for (std::size_t j = i + 1; j < elements.size(); ++j) {
                const Element& b = elements[j];
                if (isAncestor(*a.object, *b.object) || isAncestor(*b.object, *a.object)) continue;
                EXPECT_FALSE(overlap(a.box, b.box)) << where << a.path << " overlaps " << b.path;
            }
        }
    }
}

/// Screen point of a world point, in canvas units.
Vec2 onCanvas(platform::Engine& engine, Vec3 world) {
    const auto* cam = platform::Camera::main(engine.world());
    const Vec3 p = cam->worldToScreen(world, engine.input().screenSize());
    return engine.input().screenToCanvas(Vec2(p.x, p.y));
}

/// The table's top face on the canvas, as a convex quad in drawing order.
std::vector<Vec2> tableOnCanvas(platform::Engine& engine) {
    const GameObject* table = engine.world().find("Table");
    if (!table) return {};
    const Vec3 c = table->transform().position();
    const Vec3 half = table->transform().lossyScale() * 0.5f;  // a unit box
    std::vector<Vec2> quad;
    for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
        quad.push_back(onCanvas(engine, c + Vec3(corner.x * half.x, half.y, corner.y * half.z)));
    return quad;
}

TEST_F(ScreenLayout, MenuAndMergeStagesFitTheSpaceTheScreenUiLeaves) {
    for (const Vec2 window : kWindows)
        for (const char* scene : {"Menu", "Merge"}) {
            const auto engine = stage(gnhw::EN, {scene, "none"}, window);
            ASSERT_TRUE(engine);
            const std::string where = shapeName(window) + " " + scene + ": ";
            const Vec2 size = engine->input().canvasSize();
            const float bannerTop = size.y - platform::Canvas::kBannerStrip;
            std::vector<std::pair<std::string, Vec3>> points;
            platform::World& w = engine->world();
            if (std::string(scene) == "Merge") {
                std::vector<std::string> names{"b_buy", "b_play", "DeleteZone", "Pedestal"};
                for (int n = 1; n <= 20; ++n)
                    names.push_back(std::to_string(n));
                for (const std::string& name : names) {
                    const GameObject* g = w.find(name);
                    ASSERT_NE(g, nullptr) << name;
                    points.emplace_back(name, g->transform().position());
                }
                // The whole table shows: its top face's corners lie in the window.
                const std::vector<Vec2> table = tableOnCanvas(*engine);
                ASSERT_EQ(table.size(), 4u);
                for (std::size_t k = 0; k < table.size(); ++k)
                    EXPECT_TRUE(table[k].x >= 0.0f && table[k].x <= size.x && table[k].y >= 0.0f &&
                                table[k].y <= bannerTop)
                        << where << "table corner " << k << " at " << table[k].x << ", "
                        << table[k].y;
            } else {
                // The rim of the stage picture that faces the player.
                const GameObject* ground = w.find("Ground");
                ASSERT_NE(ground, nullptr);
                const float r = ground->transform().lossyScale().x * 0.5f;  // a unit disc
                const Vec3 c = ground->transform().position();
                for (int k = 0; k < 8; ++k) {
                    const float a = 6.2831853f * float(k) / 8.0f;
                    points.emplace_back("stage rim " + std::to_string(k),
                                        c + Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r));
                }
            }
            const std::vector<Element> elements = elementsOf(w);
            for (const auto& [name, at] : points) {
                const Vec2 p = onCanvas(*engine, at);
                EXPECT_TRUE(p.x > 0.0f && p.x < size.x && p.y > 0.0f && p.y < bannerTop)
                    << where << name << " at " << p.x << ", " << p.y;
                for (const Element& e : elements)
                    EXPECT_FALSE(e.box.contains(p))
                        << where << name << " at " << p.x << ", " << p.y << " under " << e.path;
            }
        }
}

std::vector<Vec2> cornersOf(const UiBox& b) {
    return {b.min, Vec2(b.max.x, b.min.y), b.max, Vec2(b.min.x, b.max.y)};
}

bool insideConvex(const std::vector<Vec2>& poly, Vec2 p) {
    float sign = 0.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::abs(cross) < 1e-3f) continue;
        if (sign == 0.0f) sign = cross;
        if ((cross > 0.0f) != (sign > 0.0f)) return false;
    }
    return true;
}

/// Two convex polygons overlap unless an edge of one separates them.
bool convexOverlap(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    for (const auto* poly : {&a, &b})
        for (std::size_t i = 0; i < poly->size(); ++i) {
            const Vec2 e = (*poly)[(i + 1) % poly->size()] - (*poly)[i];
            const Vec2 axis(-e.y, e.x);
            float aMin = 1e30f, aMax = -1e30f, bMin = 1e30f, bMax = -1e30f;
            for (const Vec2 p : a) {
                aMin = std::min(aMin, glm::dot(p, axis));
                aMax = std::max(aMax, glm::dot(p, axis));
            }
            for (const Vec2 p : b) {
                bMin = std::min(bMin, glm::dot(p, axis));
                bMax = std::max(bMax, glm::dot(p, axis));
            }
            if (aMax <= bMin || bMax <= aMin) return false;
        }
    return true;
}

TEST_F(ScreenLayout, NoPanelOfTheMergeBoardStraddlesTheTablesEdgeAndTheStatsLieOnTheTable) {
    for (const Vec2 window : kWindows)
        for (const gnhw market : {gnhw::CN, gnhw::EN}) {
            const auto engine = stage(market, {"Merge", "none"}, window);
            ASSERT_TRUE(engine);
            const std::string where = shapeName(window, market) + ": ";
            const std::vector<Vec2> table = tableOnCanvas(*engine);
            ASSERT_EQ(table.size(), 4u);
            for (const Element& e : elementsOf(engine->world())) {
                const std::vector<Vec2> corners = cornersOf(e.box);
                const auto in = std::count_if(corners.begin(), corners.end(),
                                              [&](Vec2 p) { return insideConvex(table, p); });
                EXPECT_TRUE(in == 4 || !convexOverlap(table, corners))
                    << where << e.path << " straddles the table's edge";
                // Upright, the table is too small for them: they lie wholly off it.
                if (e.object->name() == "StatsPanel") {
                    if (platform::Canvas::uprightFor(window))
                        EXPECT_FALSE(convexOverlap(table, corners))
                            << where << "the stats on the table";
                    else
                        EXPECT_EQ(in, 4) << where << "the stats are not on the table";
                }
            }
            // On the table, the stats leave the cells, the play button and the stand free.
            const GameObject* stats = engine->world().find("StatsPanel");
            ASSERT_NE(stats, nullptr);
            const UiBox box = stats->get<platform::UiRect>()->box();
            std::vector<std::string> names{"b_play", "Pedestal"};
            for (int n = 1; n <= 20; ++n)
                names.push_back(std::to_string(n));
            for (const std::string& name : names) {
                GameObject* g = engine->world().find(name);
                ASSERT_NE(g, nullptr) << name;
                // The footprint: a control's collider, the pedestal's top.
                const auto* box3d = g->get<platform::BoxCollider>();
                const GameObject* top = g->findDescendant("top");
                const Vec3 size =
                    box3d ? box3d->size : (top ? top->transform().lossyScale() : Vec3(0.0f));
                const Vec3 c = g->transform().position();
                const Vec3 half = size * 0.5f;
                for (const Vec2 k : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
                    const Vec2 p = onCanvas(*engine, c + Vec3(k.x * half.x, 0.0f, k.y * half.z));
                    EXPECT_FALSE(box.contains(p)) << where << "the stats cover " << name;
                }
            }
        }
}

}  // namespace

namespace {

bool uprightWindow(Vec2 window) {
    return window.x < window.y;
}
/// A phone held upright (5:3 and taller), where the framing for the width is complete; between
/// the square and these the view moves on from the landscape one without a jump.
bool tallWindow(Vec2 window) {
    return window.y >= 1.6f * window.x;
}

/// Width of the box around these canvas points.
float spanOf(const std::vector<Vec2>& points) {
    float low = 1e30f, high = -1e30f;
    for (const Vec2 p : points) {
        low = std::min(low, p.x);
        high = std::max(high, p.x);
    }
    return high - low;
}

}  // namespace

// Upright, the menu's picture and the merge board's table are framed for the window's width (a
// landscape framing leaves them in its middle, and the cells small targets); at every shape a
// press on a cell's centre on screen is a press on that cell.
TEST_F(ScreenLayout, UprightStagesSpanTheWindowAndEveryCellTakesThePressOnItsCentre) {
    for (const Vec2 window : kWindows) {
        const std::string where = shapeName(window) + ": ";
        {
            const auto engine = stage(gnhw::EN, {"Merge", "none"}, window);
            ASSERT_TRUE(engine);
            const Vec2 size = engine->input().canvasSize();
            const std::vector<Vec2> table = tableOnCanvas(*engine);
            ASSERT_EQ(table.size(), 4u);
            const float back = std::abs(table[3].x - table[2].x);  // corners (-1, 1) and (1, 1)
            const float front = std::abs(table[1].x - table[0].x);
            float least = 1e30f;
            for (int n = 1; n <= 20; ++n) {
                const GameObject* cell = engine->world().find(std::to_string(n));
                ASSERT_NE(cell, nullptr);
                const Vec3 c = cell->transform().position();
                const Vec2 centre = onCanvas(*engine, c);
                // The cell's tile on screen: the height of its box from front to back edge.
                const float deep = std::abs(onCanvas(*engine, c + Vec3(0, 0, 1)).y -
                                            onCanvas(*engine, c - Vec3(0, 0, 1)).y);
                least = std::min(least, deep);
                const Vec3 screen = platform::Camera::main(engine->world())
                                        ->worldToScreen(c, engine->input().screenSize());
                const auto hit = engine->physics().screenRaycast(
                    *platform::Camera::main(engine->world()), Vec2(screen.x, screen.y),
                    engine->input().screenSize(), 1000.0f, 1u << cell->layer());
                ASSERT_TRUE(hit) << where << "cell " << n << " at " << centre.x << ", " << centre.y;
                EXPECT_EQ(hit->object, cell)
                    << where << "cell " << n << " hit " << hit->object->name();
            }
            if (tallWindow(window)) {
                // Front corners near the sides, the back edge not far narrower, and every cell's
                // tile at least 4.5 % of the width deep (a landscape framing gives 0.89, 0.60 and
                // 3.4 %).
                EXPECT_GT(front, 0.92f * size.x) << where << "table front " << front;
                EXPECT_GT(back, 0.75f * size.x) << where << "table back " << back;
                EXPECT_GT(least, 0.045f * size.x) << where << "cells " << least << " deep";
            }
        }
        {
            const auto engine = stage(gnhw::EN, {"Menu", "none"}, window);
            ASSERT_TRUE(engine);
            const GameObject* ground = engine->world().find("Ground");
            ASSERT_NE(ground, nullptr);
            const float r = ground->transform().lossyScale().x * 0.5f;
            const Vec3 c = ground->transform().position();
            const std::vector<Vec2> rim{onCanvas(*engine, c - Vec3(r, 0, 0)),
                                        onCanvas(*engine, c + Vec3(r, 0, 0))};
            // A landscape framing leaves it under half the width.
            if (tallWindow(window)) {
                EXPECT_GT(spanOf(rim), 0.65f * engine->input().canvasSize().x)
                    << where << "stage picture " << spanOf(rim);
            }
        }
    }
}

namespace {

/// How far the round's camera sees on the ground from the point in the middle of the window,
/// towards the window's nearest edge (the camera is tilted, so the bottom edge is the nearest).
float shortestReach(platform::Engine& engine) {
    const auto* cam = platform::Camera::main(engine.world());
    const Vec2 size = engine.input().screenSize();
    const auto ground = [&](Vec2 screen) {
        Vec3 origin, direction;
        cam->screenRay(screen, size, origin, direction);
        return origin + direction * (-origin.y / direction.y);  // the plane y = 0
    };
    const Vec3 middle = ground(size * 0.5f);
    float least = 1e30f;
    for (const Vec2 edge : {Vec2(0.0f, size.y * 0.5f), Vec2(size.x, size.y * 0.5f),
                            Vec2(size.x * 0.5f, 0.0f), Vec2(size.x * 0.5f, size.y)})
        least = std::min(least, glm::distance(ground(edge), middle));
    return least;
}

}  // namespace

// A player holding the phone upright sees bots coming from every side about as early as one on a
// 16:9 landscape window: not less (on any upright window), and not the far more that a landscape
// framing kept sideways would show (that reaches 1.6 times as far upright).
TEST_F(ScreenLayout, TheRoundSeesAboutAsFarUprightAsOnALandscapeWindow) {
    const auto reference = stage(gnhw::EN, {"Game0", "none"}, {1280.0f, 720.0f});
    ASSERT_TRUE(reference);
    const float landscape = shortestReach(*reference);
    for (const Vec2 window : kWindows) {
        if (!uprightWindow(window)) continue;
        const auto engine = stage(gnhw::EN, {"Game0", "none"}, window);
        ASSERT_TRUE(engine);
        const float upright = shortestReach(*engine);
        EXPECT_GT(upright, 0.95f * landscape) << window.x << "x" << window.y;
        if (tallWindow(window)) {
            EXPECT_LT(upright, 1.15f * landscape) << window.x << "x" << window.y;
        }
    }
}
