// The arena as drawn is the arena as played: everything a round uses, and every decoration, lies
// on the drawn ground, and the drawn zone ring and grass turf have the sizes the round uses.
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/arena/creatures/bot_pivots_move.h"
#include "game/arena/round/food_respawn.h"
#include "platform/physics/collider.h"
#include "platform/scene/mesh_renderer.h"
#include "tests/game/arena_fixture.h"

using platform::GameObject;
using platform::Mesh;
using platform::Vec3;

namespace {

float flatLength(Vec3 v) {
    return std::hypot(v.x, v.z);
}

// The drawn radius of a flat round mesh around its own centre: a disc has unit diameter, the
// ring unit radius.
float drawnRadius(const GameObject& g) {
    const auto* mesh = g.get<platform::MeshRenderer>();
    if (!mesh) return 0.0f;
    const Vec3 s = g.transform().lossyScale();
    const float across = std::max(std::fabs(s.x), std::fabs(s.z));
    return mesh->mesh == Mesh::Ring ? across : across / 2.0f;
}

// How far from the arena's centre a mesh reaches on the ground plane, from its centre and the
// larger of its horizontal sizes (every primitive is one unit across before scaling).
float meshReach(const GameObject& g) {
    const Vec3 s = g.transform().lossyScale();
    return flatLength(g.transform().position()) + std::max(std::fabs(s.x), std::fabs(s.z)) / 2.0f;
}

void forEachDescendant(GameObject& root, const std::function<void(GameObject&)>& visit) {
    visit(root);
    for (platform::Transform* child : root.transform().children())
        forEachDescendant(child->gameObject(), visit);
}

}  // namespace

TEST_F(ArenaTest, EverythingTheRoundUsesLiesOnTheDrawnGround) {
    for (const char* scene : {"Game0", "Game1"}) {
        SCOPED_TRACE(scene);
        load(scene);
        GameObject* groundObject = world().find("Ground");
        ASSERT_NE(groundObject, nullptr);
        const float ground = drawnRadius(*groundObject);
        EXPECT_FLOAT_EQ(ground, 90.0f);

        const auto* body = player->gameObject().get<platform::SphereCollider>();
        ASSERT_NE(body, nullptr);
        const auto spawns = world().findAllWithTag("Respawn");
        ASSERT_EQ(spawns.size(), 20u);
        for (GameObject* p : spawns)
            EXPECT_LE(flatLength(p->transform().position()) + body->radius, ground) << p->name();

        auto* pivots = world().findComponent<BotPivotsMove>();
        ASSERT_NE(pivots, nullptr);
        ASSERT_FALSE(pivots->pivots.empty());
        for (const auto& p : pivots->pivots) {
            EXPECT_LE(flatLength(p->transform().position()), ground) << p->name();
            EXPECT_FLOAT_EQ(p->transform().position().y, 0.0f) << p->name();
        }

        const auto spawners = world().findComponents<FoodRespawn>();
        ASSERT_FALSE(spawners.empty());
        for (FoodRespawn* f : spawners)
            EXPECT_LE(flatLength(f->transform().position()), ground) << f->gameObject().name();

        // Grass patches: the whole volume on the ground, its turf drawn at the volume's size.
        const auto patches = world().findAllWithTag("Grass");
        ASSERT_FALSE(patches.empty());
        for (GameObject* g : patches) {
            const auto* volume = g->get<platform::BoxCollider>();
            ASSERT_NE(volume, nullptr);
            const Vec3 half = volume->size * g->transform().lossyScale() / 2.0f;
            EXPECT_LE(flatLength(g->transform().position()) + std::hypot(half.x, half.z), ground)
                << g->name();
            GameObject* turf = g->findChild("turf");
            ASSERT_NE(turf, nullptr);
            EXPECT_FLOAT_EQ(drawnRadius(*turf), std::min(half.x, half.z)) << g->name();
        }

        GameObject* decoration = world().find("Decoration");
        ASSERT_NE(decoration, nullptr);
        int meshes = 0;
        forEachDescendant(*decoration, [&](GameObject& g) {
            if (!g.get<platform::MeshRenderer>()) return;
            ++meshes;
            EXPECT_LE(meshReach(g), ground) << g.name();
        });
        EXPECT_GT(meshes, 0);

        // The zone ring is drawn where the zone is, from the first frame on, inside the ground.
        step();
        GameObject* zone = world().find("GameZone");
        ASSERT_NE(zone, nullptr);
        EXPECT_NEAR(drawnRadius(*zone), gm->gameZone, 1e-3f);
        EXPECT_LE(drawnRadius(*zone), ground);
    }
}
