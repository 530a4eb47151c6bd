// Every pictogram is a sign of its own on its disc, and every skill button shows its own.
#include <gtest/gtest.h>

#include <set>
#include <thread>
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

// Icons are drawn once and shared, from any thread; what tells two apart must still tell them
// apart: the name, the sign, the disc's colour and the size.
TEST(Pictograms, AnIconIsDrawnOnceAndEveryDifferenceMakesAnother) {
    const Vec4 disc{0.2f, 0.3f, 0.6f, 1.0f};
    const auto leaf = [&] {
        return scenes::pictogramIcon("leaf", scenes::Pictogram::Leaf, disc, 40);
    };
    std::vector<SpritePtr> fromThreads(6);
    {
        std::vector<std::thread> threads;
        for (SpritePtr& s : fromThreads)
            threads.emplace_back([&s, &leaf] { s = leaf(); });
        for (std::thread& t : threads)
            t.join();
    }
    for (const SpritePtr& s : fromThreads)
        EXPECT_EQ(s, fromThreads.front());

    const SpritePtr others[] = {
        scenes::pictogramIcon("leaf2", scenes::Pictogram::Leaf, disc, 40),
        scenes::pictogramIcon("leaf", scenes::Pictogram::Bone, disc, 40),
        scenes::pictogramIcon("leaf", scenes::Pictogram::Leaf, Vec4(0.2f, 0.3f, 0.61f, 1.0f), 40),
        scenes::pictogramIcon("leaf", scenes::Pictogram::Leaf, disc, 41),
    };
    for (const SpritePtr& o : others)
        EXPECT_NE(o, leaf());
    EXPECT_EQ(others[0]->name, "leaf2");
    EXPECT_NE(others[2]->texture->rgba, leaf()->texture->rgba);  // the disc's colour is drawn
    EXPECT_EQ(others[3]->texture->width, 41);
}
