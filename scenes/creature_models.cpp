// The creature models, one per rank. Every rank is a small animal of primitives (body, head with
// eyes, legs, tail) that gains features as the rank rises: spines, horns, a frill, back plates, a
// longer neck and tail, a tail club, a larger and heavier body. Each rank has its own palette.
#include <cmath>
#include <string>

#include "game/arena/creatures/creature_animation.h"
#include "game/arena/creatures/on_model_effect.h"
#include "platform/core/game_object.h"
#include "platform/scene/animator.h"
#include "scenes/arena_templates.h"

namespace scenes {

using namespace platform;

namespace {

// Body size grows by these fractions per rank.
constexpr float kBodyGrowthPerRank = 0.018f;
constexpr float kTailGrowthPerRank = 0.045f;
// Ranks from which each feature appears.
constexpr int kSpinesFrom = 2;
constexpr int kHornsFrom = 4;
constexpr int kNeckFrom = 6;
constexpr int kFrillFrom = 8;
constexpr int kPlatesFrom = 12;
constexpr int kTripleHornFrom = 16;
constexpr int kClubFrom = 20;

const Vec4 kEyeWhite{0.97f, 0.97f, 0.95f, 1.0f};
const Vec4 kPupil{0.05f, 0.05f, 0.08f, 1.0f};
const Vec4 kHornColor{0.93f, 0.88f, 0.74f, 1.0f};

Vec4 hsv(float h, float s, float v) {
    h = std::fmod(h, 360.0f) / 60.0f;
    const float c = v * s;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    const float m = v - c;
    Vec3 rgb;
    switch (static_cast<int>(h)) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    return Vec4(rgb + Vec3(m), 1.0f);
}

struct Palette {
    Vec4 body;
    Vec4 belly;
    Vec4 accent;
};

// Hues walk round the wheel in steps that keep neighbouring ranks apart; the higher ranks get
// deeper, more saturated colours.
Palette paletteFor(int rank) {
    const float hue = 95.0f + 137.5f * static_cast<float>(rank);
    const float t = static_cast<float>(rank) / (kCreatureRanks - 1);
    const float sat = 0.45f + 0.4f * t;
    const float val = 0.92f - 0.35f * t;
    return {hsv(hue, sat, val), hsv(hue + 20.0f, sat * 0.4f, std::min(1.0f, val + 0.15f)),
            hsv(hue + 180.0f, 0.75f, 0.9f - 0.2f * t)};
}

void buildModel(World& w, GameObject& root, int rank) {
    const Palette pal = paletteFor(rank);
    const float g = 1.0f + kBodyGrowthPerRank * rank;
    const float bodyLen = 1.05f * g;
    const float bodyHigh = 0.62f * g;
    const float hipY = 0.62f;
    const float legLen = hipY;

    GameObject& body = meshPart(w, root, "body", Mesh::Sphere, pal.body,
                                Vec3(0.0f, hipY + 0.1f, 0.0f), Vec3(0.8f * g, bodyHigh, bodyLen));
    body.get<MeshRenderer>()->blobShadow = true;
    meshPart(w, root, "belly", Mesh::Sphere, pal.belly, Vec3(0.0f, hipY - 0.02f, 0.02f),
             Vec3(0.62f * g, 0.4f * g, 0.85f * bodyLen));

    // Legs, thicker on heavier ranks.
    const float legW = 0.16f + 0.006f * rank;
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * 0.28f * g;
        const float z = (i < 2 ? 1.0f : -1.0f) * 0.3f * bodyLen;
        meshPart(w, root, "leg" + std::to_string(i), Mesh::Cylinder, pal.body,
                 Vec3(x, legLen * 0.5f, z), Vec3(legW, legLen * 0.5f, legW));  // 2 tall at scale 1
    }

    // Neck and head: the neck grows from its rank on.
    const float neck = rank >= kNeckFrom ? 0.12f + 0.035f * (rank - kNeckFrom) : 0.0f;
    const float headZ = 0.5f * bodyLen + 0.18f + neck * 0.5f;
    const float headY = hipY + 0.35f * g + neck;
    if (neck > 0.0f)
        meshPart(w, root, "neck", Mesh::Cylinder, pal.body,
                 Vec3(0.0f, hipY + 0.2f * g + neck * 0.5f, 0.5f * bodyLen),
                 Vec3(0.22f * g, neck + 0.3f, 0.22f * g), Vec3(35.0f, 0.0f, 0.0f));
    GameObject& head = meshPart(w, root, "head", Mesh::Sphere, pal.body, Vec3(0.0f, headY, headZ),
                                Vec3(0.46f * g, 0.4f * g, 0.52f * g));
    meshPart(w, head, "snout", Mesh::Sphere, pal.belly, Vec3(0.0f, -0.15f, 0.42f),
             Vec3(0.7f, 0.55f, 0.6f));
    for (int side = -1; side <= 1; side += 2) {
        GameObject& eye = meshPart(w, head, side < 0 ? "eyeL" : "eyeR", Mesh::Sphere, kEyeWhite,
                                   Vec3(0.3f * side, 0.18f, 0.3f), Vec3(0.3f));
        meshPart(w, eye, "pupil", Mesh::Sphere, kPupil, Vec3(0.0f, 0.0f, 0.3f), Vec3(0.55f));
    }

    // Horns: two from their rank, a third on the nose later.
    if (rank >= kHornsFrom) {
        const float horn = 0.22f + 0.02f * (rank - kHornsFrom);
        for (int side = -1; side <= 1; side += 2)
            meshPart(w, head, side < 0 ? "hornL" : "hornR", Mesh::Cone, kHornColor,
                     Vec3(0.25f * side, 0.5f, -0.05f), Vec3(0.14f, horn * 2.0f, 0.14f),
                     Vec3(-20.0f, 0.0f, -18.0f * side));
        if (rank >= kTripleHornFrom)
            meshPart(w, head, "hornNose", Mesh::Cone, kHornColor, Vec3(0.0f, 0.15f, 0.6f),
                     Vec3(0.16f, horn * 1.8f, 0.16f), Vec3(60.0f, 0.0f, 0.0f));
    }
    // Frill behind the head.
    if (rank >= kFrillFrom)
        meshPart(w, head, "frill", Mesh::Disc, pal.accent, Vec3(0.0f, 0.2f, -0.35f),
                 Vec3(1.3f + 0.04f * (rank - kFrillFrom)), Vec3(-70.0f, 0.0f, 0.0f));

    // Spines along the back: one more every two ranks.
    if (rank >= kSpinesFrom) {
        const int spines = 1 + (rank - kSpinesFrom) / 2;
        for (int i = 0; i < spines; ++i) {
            const float z = 0.4f * bodyLen - 0.8f * bodyLen * (i + 0.5f) / spines;
            meshPart(w, root, "spine" + std::to_string(i), Mesh::Cone, pal.accent,
                     Vec3(0.0f, hipY + 0.1f + bodyHigh * 0.48f, z),
                     Vec3(0.1f, 0.22f + 0.01f * rank, 0.1f));
        }
    }
    // Back plates, alternating sides.
    if (rank >= kPlatesFrom) {
        const int plates = 2 + (rank - kPlatesFrom) / 3;
        for (int i = 0; i < plates; ++i) {
            const float z = 0.3f * bodyLen - 0.6f * bodyLen * i / std::max(1, plates - 1);
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            meshPart(w, root, "plate" + std::to_string(i), Mesh::Box, pal.accent,
                     Vec3(0.12f * side, hipY + 0.1f + bodyHigh * 0.45f, z),
                     Vec3(0.06f, 0.34f + 0.01f * rank, 0.28f), Vec3(0.0f, 0.0f, -15.0f * side));
        }
    }

    // Tail: longer with each rank, a club at its end on the top ranks.
    const float tail = 0.55f + kTailGrowthPerRank * rank;
    meshPart(w, root, "tail", Mesh::Cone, pal.body,
             Vec3(0.0f, hipY + 0.05f, -0.5f * bodyLen - tail * 0.45f),
             Vec3(0.28f * g, tail, 0.28f * g), Vec3(-100.0f, 0.0f, 0.0f));
    if (rank >= kClubFrom)
        meshPart(w, root, "tailClub", Mesh::Sphere, kHornColor,
                 Vec3(0.0f, hipY - 0.05f, -0.5f * bodyLen - tail * 0.95f), Vec3(0.3f * g));
}

}  // namespace

Template creatureModel(int rank) {
    return [rank](World& w) -> GameObject& {
        GameObject& root = w.create("Model" + std::to_string(rank));
        auto& effect = root.add<OnModelEffect>();
        effect.tailEffect = tailEffectTemplate();
        root.add<Animator>();
        root.add<CreatureAnimation>();
        buildModel(w, root, rank);
        return root;
    };
}

std::vector<float> creatureModelScales() {
    std::vector<float> out;
    for (int r = 0; r < kCreatureRanks; ++r)
        out.push_back(1.0f / (1.0f + kBodyGrowthPerRank * static_cast<float>(r)));
    return out;
}

std::vector<Template> creatureModels() {
    std::vector<Template> out;
    for (int r = 0; r < kCreatureRanks; ++r)
        out.push_back(creatureModel(r));
    return out;
}

}  // namespace scenes
