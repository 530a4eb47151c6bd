// The menu and showcase scenes as built: controls on screen and apart, showcases that turn and
// lead back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/mesh_renderer.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_rect.h"
#include "scenes/menu_scene.h"
#include "scenes/showcase_scenes.h"
#include "tests/game/game_fixture.h"

namespace {

class SceneTest : public testing_game::GameFixture {};

// Strict comparisons let boxes touch: one ending at x = 10 and one starting at x = 10 do not
// overlap.
bool overlap(const platform::UiBox& a, const platform::UiBox& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

TEST_F(SceneTest, MenuControlsLieOnScreenAndApart) {
    addScene(scenes::kMenuScene, scenes::buildMenuScene);
    ASSERT_TRUE(world().loadSceneNow(scenes::kMenuScene));
    engine.step();
    std::vector<std::pair<std::string, platform::UiBox>> controls;
    for (auto* b : world().findComponents<platform::UiButton>())
        controls.emplace_back(b->gameObject().name(),
                              b->gameObject().get<platform::UiRect>()->box());
    for (auto* f : world().findComponents<platform::UiInputField>())
        controls.emplace_back(f->gameObject().name(),
                              f->gameObject().get<platform::UiRect>()->box());
    // Guards the loops below, which would pass without checking anything if no control were found.
    ASSERT_EQ(controls.size(), 5u);  // two arrows, play, merge, the nickname entry
    // Taken in canvas units, the same as the control boxes, and not in screen pixels.
    const platform::UiBox screen{{0, 0}, engine.input().canvasSize()};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& [name, box] = controls[i];
        // For an upright box, two opposite corners inside the screen mean that the whole box is
        // inside.
        EXPECT_TRUE(screen.contains(box.min) && screen.contains(box.max)) << name;
        // Starting at i + 1 checks each pair once and never a box against itself.
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(overlap(box, controls[j].second)) << name << " / " << controls[j].first;
    }
}

TEST_F(SceneTest, ShowcasesTurnTheirCreaturesAndLeadBackToTheMenu) {
    addStub(scenes::kMenuScene);
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "Showcase" + std::to_string(n);
        // The number is captured by value because the registry keeps this builder beyond the
        // current turn of the loop.
        addScene(name, [n](platform::World& w) { scenes::buildShowcaseScene(w, n); });
        ASSERT_TRUE(world().loadSceneNow(name));
        EXPECT_FALSE(world().findComponents<platform::MeshRenderer>().empty());
        platform::GameObject* table = world().find("Turntable");
        ASSERT_NE(table, nullptr);
        // A copy, so it keeps the old rotation while the table turns. The table pointer is not
        // used after the click, which replaces the scene it belongs to.
        const platform::Quat before = table->transform().rotation();
        engine.runFor(1.0f);
        EXPECT_NE(table->transform().rotation(), before) << name;
        world().find("MenuButton")->get<platform::UiButton>()->click();
        engine.step();
        EXPECT_EQ(world().sceneName(), scenes::kMenuScene);
    }
    // The menu is a stub here, and one build per showcase shows that each button led to a load of
    // its own.
    EXPECT_EQ(builds[scenes::kMenuScene], 4);
}
