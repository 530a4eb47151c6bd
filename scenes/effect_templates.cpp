// Visual effects placed by the round manager; each removes itself.
#include <cmath>

#include "game/arena/hud/destroy_sec.h"
#include "platform/core/game_object.h"
#include "scenes/arena_templates.h"

namespace scenes {

using namespace platform;

namespace {

// Lifetime that DestroySec gets on each effect's root; burst() takes 0 to mean that no DestroySec
// is added.
constexpr float kGrassSeconds = 1.0f;
constexpr float kLevelUpSeconds = 1.5f;
constexpr float kKillSeconds = 1.5f;
const Vec4 kGrassColor{0.45f, 0.8f, 0.3f, 1.0f};
const Vec4 kLevelUpColor{1.0f, 0.9f, 0.3f, 0.85f};
const Vec4 kKillColor{0.85f, 0.1f, 0.1f, 1.0f};
const Vec4 kTailColor{0.7f, 0.5f, 0.3f, 1.0f};

// A small burst of `count` pieces round the root.
Template burst(const char* name, Vec4 color, Mesh mesh, int count, float radius, float piece,
               float seconds) {
    // Captured by value because the template is called after burst() has returned. For the name
    // only the pointer is copied, so pass a string literal.
    return [=](World& w) -> GameObject& {
        GameObject& root = w.create(name);
        if (seconds > 0.0f) root.add<DestroySec>(seconds);
        for (int i = 0; i < count; ++i) {
            // Spaces the pieces evenly: with 8 of them piece 2 sits at 90 degrees, straight along
            // +z. The heights repeat 0, 0.2, 0.4. A count of 0 skips the loop, so nothing is
            // divided by it.
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            GameObject& p = meshPart(
                w, root, "piece", mesh, color,
                Vec3(std::cos(a) * radius, 0.2f * (i % 3), std::sin(a) * radius), Vec3(piece));
            p.get<MeshRenderer>()->lit = false;
        }
        return root;
    };
}

}  // namespace

std::vector<Template> effectTemplates() {
    Template levelUp = [](World& w) -> GameObject& {
        GameObject& root = w.create("LevelUpEffect");
        root.add<DestroySec>(kLevelUpSeconds);
        meshPart(w, root, "ring", Mesh::Ring, kLevelUpColor, Vec3(0.0f), Vec3(1.6f, 0.1f, 1.6f))
            .get<MeshRenderer>()
            ->lit = false;
        // The sparks climb as they go round, from height 0.4 for spark 0 to 1.15 for spark 5.
        for (int i = 0; i < 6; ++i) {
            const float a = 6.2831853f * i / 6.0f;
            meshPart(w, root, "spark", Mesh::Sphere, kLevelUpColor,
                     Vec3(std::cos(a) * 0.9f, 0.4f + 0.15f * i, std::sin(a) * 0.9f), Vec3(0.18f))
                .get<MeshRenderer>()
                ->lit = false;
        }
        return root;
    };
    // The list has no keys, only positions: grass 0, level-up 1, kill 2. A new effect put anywhere
    // but at the end shifts those behind it.
    return {burst("GrassEffect", kGrassColor, Mesh::Box, 8, 0.6f, 0.15f, kGrassSeconds), levelUp,
            burst("KillEffect", kKillColor, Mesh::Sphere, 10, 0.8f, 0.22f, kKillSeconds)};
}

Template tailEffectTemplate() {
    // Removed by the model effect that places it.
    return burst("TailEffect", kTailColor, Mesh::Capsule, 5, 0.5f, 0.2f, 0.0f);
}

}  // namespace scenes
