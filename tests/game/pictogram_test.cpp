// Every pictogram is a sign of its own on its disc, and every skill button shows its own.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/arena/skills/skill_manager.h"
#include "platform/ui/ui_image.h"
#include "scenes/arena_templates.h"
#include "scenes/pictograms.h"

using namespace platform;

namespace {

/// Which pixels of the icon are the white sign.
std::vector<bool> signPixels(const Sprite& s) {
    std::vector<bool> out;
    const auto& rgba = s.texture->rgba;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        out.push_back(rgba[i + 3] > 128 && rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200);
    return out;
}

}  // namespace

TEST(Pictograms, EachIsASignOfItsOwnInsideItsDisc) {
    const Vec4 disc{0.2f, 0.3f, 0.6f, 1.0f};
    std::vector<std::vector<bool>> signs;
    for (int k = 0; k < scenes::kPictogramCount; ++k) {
        const SpritePtr s = scenes::pictogramIcon("p", static_cast<scenes::Pictogram>(k), disc, 64);
        ASSERT_EQ(s->texture->width, 64);
        const std::vector<bool> sign = signPixels(*s);
        const auto white = std::count(sign.begin(), sign.end(), true);
        // A sign that reads: neither a speck nor the whole disc.
        EXPECT_GT(white, 64 * 64 / 20) << k;
        EXPECT_LT(white, 64 * 64 / 2) << k;
        EXPECT_EQ(s->texture->rgba[3], 0) << k;  // the corner lies outside the disc
        for (std::size_t j = 0; j < signs.size(); ++j) {
            int differ = 0;
            for (std::size_t i = 0; i < sign.size(); ++i)
                differ += sign[i] != signs[j][i];
            EXPECT_GT(differ, 64 * 64 / 25) << k << " looks like " << j;
        }
        signs.push_back(sign);
    }
}

TEST(Pictograms, EverySkillButtonShowsItsOwnIcon) {
    World w;
    w.create("Canvas");  // where the manager opens its panels and shows what was taken
    w.create("InfoText");
    GameObject& manager = scenes::buildSkillManager(w);
    const auto& prefabs = manager.get<SkillManager>()->skillPrefabs;
    ASSERT_EQ(prefabs.size(), static_cast<std::size_t>(SkillManager::kCatalogueSize));
    std::set<std::vector<bool>> icons;
    for (const Template& t : prefabs) {
        GameObject& button = w.instantiate(t);
        const UiImage* icon = button.findChild("icon")->get<UiImage>();
        ASSERT_TRUE(icon && icon->sprite);
        icons.insert(signPixels(*icon->sprite));
    }
    EXPECT_EQ(icons.size(), prefabs.size());
}
