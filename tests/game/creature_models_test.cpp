// The creature model ranks: each is told apart from the others and higher ranks carry more.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "game/arena/creatures/on_model_effect.h"
#include "platform/core/game_object.h"
#include "platform/scene/animator.h"
#include "platform/scene/mesh_renderer.h"
#include "scenes/arena_templates.h"

using namespace platform;

// Builds every creature model in a bare world and compares it with the ranks before it. The number
// of parts may stay the same from one rank to the next, but the body must get strictly longer and
// no body colour may occur twice. The second test multiplies each body by its bot scale and
// expects the first rank's size back, so body sizes and scales have to change together.
TEST(CreatureModels, EveryRankIsDistinctAndHigherRanksCarryMore) {
    World w;
    const std::vector<Template> skins = scenes::creatureModels();
    ASSERT_EQ(skins.size(), 24u);
    std::set<std::tuple<float, float, float>> bodyColours;
    std::size_t previousParts = 0;
    float previousLength = 0.0f;
    for (std::size_t rank = 0; rank < skins.size(); ++rank) {
        GameObject& model = w.instantiate(skins[rank]);
        EXPECT_NE(model.get<OnModelEffect>(), nullptr) << rank;
        EXPECT_NE(model.get<Animator>(), nullptr) << rank;
        EXPECT_TRUE(model.get<OnModelEffect>()->tailEffect) << rank;
        std::vector<MeshRenderer*> parts;
        model.getAllInChildren(parts);
        EXPECT_GE(parts.size(), previousParts) << rank;
        previousParts = parts.size();
        GameObject* body = model.findChild("body");
        ASSERT_NE(body, nullptr);
        const Vec4 c = body->get<MeshRenderer>()->color;
        // The set drops duplicates, so a size of 24 at the end proves that all colours differ.
        // Alpha is left out: two ranks differing only there would count as the same.
        bodyColours.insert({c.x, c.y, c.z});
        const float length = body->transform().localScale().z;
        EXPECT_GT(length, previousLength) << rank;
        previousLength = length;
        w.destroy(model);
    }
    EXPECT_EQ(bodyColours.size(), 24u);
}

TEST(CreatureModels, ScalesForBotsDrawEveryRanksBodyAsBigAsTheFirst) {
    World w;
    const std::vector<Template> skins = scenes::creatureModels();
    const std::vector<float> scales = scenes::creatureModelScales();
    ASSERT_EQ(scales.size(), skins.size());
    GameObject& first = w.instantiate(skins[0]);
    const Vec3 reference = first.findChild("body")->transform().localScale();
    for (std::size_t rank = 0; rank < skins.size(); ++rank) {
        GameObject& model = w.instantiate(skins[rank]);
        // One factor scales all three axes. Only width and length are compared, so the height may
        // differ between ranks.
        const Vec3 body = model.findChild("body")->transform().localScale() * scales[rank];
        EXPECT_NEAR(body.x, reference.x, 1e-4f) << rank;
        EXPECT_NEAR(body.z, reference.z, 1e-4f) << rank;
        w.destroy(model);
    }
}
