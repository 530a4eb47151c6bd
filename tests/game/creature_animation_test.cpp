// The walk cycle of a creature model: the legs swing about their hips, diagonal legs together and
// the two pairs the opposite way, and the legs rest while the creature stands.
#include <gtest/gtest.h>

#include <string>

#include "game/arena/creatures/creature_animation.h"
#include "platform/core/world.h"
#include "platform/scene/animator.h"

using namespace platform;

namespace {

struct Model {
    World world;
    GameObject* legs[4] = {};
    Vec3 hips[4];
    Animator* animator = nullptr;

    Model() {
        GameObject& root = world.create("Model");
        animator = &root.add<Animator>();
        for (int i = 0; i < 4; ++i) {
            GameObject& leg = world.create("leg" + std::to_string(i), &root.transform());
            const float half = 0.3f + 0.05f * float(i % 2);  // the front legs are longer
            leg.transform().setLocalScale(Vec3(0.2f, half, 0.2f));
            leg.transform().setLocalPosition(
                Vec3(i < 2 ? 0.4f : -0.4f, 0.5f, i % 2 ? 0.6f : -0.6f));
            legs[i] = &leg;
            hips[i] = leg.transform().localPosition() + Vec3(0.0f, half, 0.0f);
        }
        root.add<CreatureAnimation>();
    }
    // The leg's hip as its pose puts it: half its length up its own axis from its centre.
    Vec3 hip(int i) const {
        const Transform& t = legs[i]->transform();
        return t.localPosition() + t.localRotation() * Vec3(0.0f, t.localScale().y, 0.0f);
    }
    // Swing of a leg about the x axis, radians, signed.
    float swing(int i) const {
        const Quat& q = legs[i]->transform().localRotation();
        return 2.0f * std::atan2(q.x, q.w);
    }
};

}  // namespace

TEST(CreatureAnimationTest, LegsSwingAboutTheirHipsInDiagonalPairs) {
    Model m;
    m.animator->setInteger("Move", 2);
    bool swung = false;
    for (int frame = 0; frame < 40; ++frame) {
        m.world.step(1.0f / 60.0f);
        for (int i = 0; i < 4; ++i) {
            const Vec3 d = m.hip(i) - m.hips[i];
            EXPECT_NEAR(glm::length(d), 0.0f, 1e-5f) << "leg " << i << " frame " << frame;
        }
        // Front left with back right, front right with back left; the pairs mirror each other.
        EXPECT_NEAR(m.swing(0), m.swing(3), 1e-6f) << frame;
        EXPECT_NEAR(m.swing(1), m.swing(2), 1e-6f) << frame;
        EXPECT_NEAR(m.swing(0), -m.swing(1), 1e-4f) << frame;
        swung = swung || std::abs(m.swing(0)) > 0.1f;
    }
    EXPECT_TRUE(swung);

    // Standing: the legs hang straight under their hips.
    m.animator->setInteger("Move", 0);
    m.world.step(1.0f / 60.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.swing(i), 0.0f, 1e-6f) << i;
        EXPECT_NEAR(glm::length(m.hip(i) - m.hips[i]), 0.0f, 1e-5f) << i;
    }
}

TEST(CreatureAnimationTest, AParameterFirstSetAfterTheAnimationStartedIsRead) {
    Model m;
    auto frames = [&](int n) {
        bool swung = false;
        for (int frame = 0; frame < n; ++frame) {
            m.world.step(1.0f / 60.0f);
            swung = swung || std::abs(m.swing(0)) > 0.1f;
        }
        return swung;
    };
    EXPECT_FALSE(frames(10));  // nothing set: the legs rest
    m.animator->setInteger("Idle", 0);
    EXPECT_FALSE(frames(10));  // another parameter came, "Move" is still missing
    m.animator->setInteger("Move", 2);
    EXPECT_TRUE(frames(40));
}
