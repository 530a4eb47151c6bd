// What the renderer reads every frame without searching the world: the cached world matrices and
// the list of live cameras, meshes and labels.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/engine/engine.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/render_list.h"
#include "platform/scene/world_label.h"

using namespace platform;

namespace {

/// The world matrix built afresh from the local values up the hierarchy.
Mat4 uncached(const Transform& t) {
    Mat4 m = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
             glm::scale(Mat4(1.0f), t.localScale());
    return t.parent() ? uncached(*t.parent()) * m : m;
}

void expectMatrix(const Transform& t, const char* when) {
    const Mat4& cached = t.localToWorld();
    const Mat4 fresh = uncached(t);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(glm::all(glm::epsilonEqual(cached[c], fresh[c], 1e-4f)))
            << when << ", column " << c;
    EXPECT_LT(glm::distance(Vec3(cached[3]), t.position()), 1e-4f) << when;
}

/// The live components of type T, as a scan of the world finds them.
template <class T>
std::vector<T*> scanned(const World& w) {
    std::vector<T*> out = w.findComponents<T>();
    std::erase_if(out, [](const T* c) { return !c->enabled(); });
    return out;
}

}  // namespace

TEST(WorldMatrix, FollowsEveryChangeUpTheHierarchy) {
    World w;
    GameObject& root = w.create("root");
    GameObject& mid = w.create("mid", &root.transform());
    GameObject& leaf = w.create("leaf", &mid.transform());
    GameObject& other = w.create("other");
    Transform& t = leaf.transform();
    t.setLocalPosition(Vec3(1.0f, 0.0f, 2.0f));
    expectMatrix(t, "first read");

    // Each change, made after the leaf's matrix was read, must show in the next read.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"root moved", [&] { root.transform().setPosition(Vec3(5.0f, 1.0f, -3.0f)); }},
        {"root turned", [&] { root.transform().rotate(Vec3(0.0f, 40.0f, 0.0f)); }},
        {"mid scaled", [&] { mid.transform().setLocalScale(Vec3(2.0f, 1.0f, 0.5f)); }},
        {"mid turned by euler", [&] { mid.transform().setLocalEulerAngles(Vec3(10, 20, 30)); }},
        {"leaf moved in world", [&] { t.translate(Vec3(0.0f, 1.0f, 0.0f)); }},
        {"leaf turned in world", [&] { t.setEulerAngles(Vec3(0.0f, 90.0f, 0.0f)); }},
        {"mid under another, local kept",
         [&] { mid.transform().setParent(&other.transform(), false); }},
        {"new parent moved", [&] { other.transform().setLocalPosition(Vec3(0.0f, 0.0f, 9.0f)); }},
        {"mid back, world kept", [&] { mid.transform().setParent(&root.transform(), true); }},
        {"mid at the top", [&] { mid.transform().setParent(nullptr, false); }},
    };
    for (const auto& [when, change] : changes) {
        expectMatrix(t, when);  // read, so that the cache is fresh before the change
        change();
        expectMatrix(t, when);
    }
}

TEST(RenderList, HoldsWhatAScanFindsThroughEveryChange) {
    Engine engine;
    World& w = engine.world();
    const RenderList& list = engine.renderList();
    auto same = [&](const char* when) {
        EXPECT_EQ(list.meshes(), scanned<MeshRenderer>(w)) << when;
        EXPECT_EQ(list.labels(), scanned<WorldLabel>(w)) << when;
        EXPECT_EQ(list.cameras(), scanned<Camera>(w)) << when;
    };
    GameObject& cam = w.create("cam");
    cam.add<Camera>();
    GameObject& a = w.create("a");
    MeshRenderer& am = a.add<MeshRenderer>();
    GameObject& b = w.create("b", &a.transform());
    b.add<MeshRenderer>();
    b.add<WorldLabel>().text = "b";
    GameObject& c = w.create("c");
    c.add<MeshRenderer>();
    {
        auto scope = w.constructing();
        w.create("built").add<MeshRenderer>();
        // Not yet awake: nothing draws it before its creation calls.
        EXPECT_EQ(list.meshes().size(), 3u);
    }
    same("made");
    EXPECT_EQ(list.meshes().size(), 4u);
    EXPECT_EQ(Camera::main(w), cam.get<Camera>());

    am.setEnabled(false);
    same("a's mesh switched off");
    a.setActive(false);
    same("a and its child switched off");
    am.setEnabled(true);
    same("a's mesh switched on while a is off");
    a.setActive(true);
    same("a switched on");
    // Back on after being off: still in creation order, not at the end.
    EXPECT_EQ(list.meshes().front(), &am);

    GameObject& inactive = w.create("inactive");
    inactive.setActive(false);
    inactive.add<MeshRenderer>();
    same("a mesh on an inactive object");

    w.destroy(b);
    w.destroy(*c.get<MeshRenderer>());
    cam.setActive(false);
    same("removals requested, not yet due");
    engine.step();
    same("removed");
    EXPECT_EQ(Camera::main(w), nullptr);
    EXPECT_EQ(list.meshes().size(), 2u);
    EXPECT_TRUE(list.labels().empty());
}
