// The world reports watched transforms that may have moved, found from the changes alone: every
// change on the way up must be seen, and changes elsewhere must not report anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

using namespace platform;

namespace {

using Names = std::vector<std::string>;

/// top > mid > leaf, with `leaf` watched; `other` and `mover` are roots of their own.
struct Tree {
    // Members are initialised top to bottom, so the world must be declared before the objects
    // created in it, and each parent before the child that takes its transform.
    World world;
    GameObject& top = world.create("top");
    GameObject& mid = world.create("mid", &top.transform());
    GameObject& leaf = world.create("leaf", &mid.transform());
    GameObject& other = world.create("other");
    GameObject& mover = world.create("mover");

    // Takes one watch on `leaf`. A case that calls `unwatchPose` once therefore leaves it
    // unwatched, unless the case added a watch first.
    Tree() { world.watchPose(leaf.transform()); }

    /// The names of the transforms reported now, in name order.
    Names take() {
        std::vector<Transform*> out;
        world.takePoseChanges(out);
        Names names;
        for (Transform* t : out)
            names.push_back(t->gameObject().name());
        // Sorted so that a case can list its expected names without depending on the order in
        // which the world reports them.
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Removes an object now, as the end of a frame would.
    void remove(GameObject& g) {
        // `destroy` asks for the removal, and the step carries it out. Zero seconds keep the
        // passing of time out of the case.
        world.destroy(g);
        world.step(0.0f);
    }
};

}  // namespace

// Each case runs on a fresh tree in two stages: `before` sets up the hierarchy or the watches and
// its reports are discarded, then `change` acts and the next report must match `expected` exactly.
TEST(PoseWatch, EveryChangeOnTheWayUpIsReportedOnceAndNothingElse) {
    const Vec3 away(3.0f, 0.0f, 0.0f);
    struct Case {
        const char* name;
        // May be null when the tree needs no preparation.
        std::function<void(Tree&)> before;  // taken before `change`, so it reports nothing itself
        std::function<void(Tree&)> change;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"nothing", nullptr, [](Tree&) {}, {}},
        {"leaf moved",
         nullptr,
         [&](Tree& t) { t.leaf.transform().setLocalPosition(away); },
         {"leaf"}},
        {"moved and moved back",
         nullptr,
         [&](Tree& t) {
             // The leaf ends where it began, yet it is still expected: a report says that a
             // transform was changed, not that its pose differs from the last one.
             t.leaf.transform().setLocalPosition(away);
             t.leaf.transform().setLocalPosition(Vec3(0.0f));
         },
         {"leaf"}},
        {"parent turned",
         nullptr,
         [](Tree& t) { t.mid.transform().setLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f)); },
         {"leaf"}},
        {"grandparent scaled",
         nullptr,
         [](Tree& t) { t.top.transform().setLocalScale(Vec3(2.0f)); },
         {"leaf"}},
        {"layer", nullptr, [](Tree& t) { t.leaf.setLayer(3); }, {"leaf"}},
        {"every level changed",
         nullptr,
         [&](Tree& t) {
             // Three changes lie on the same path to the root, but the leaf must appear once in
             // the report, not three times.
             t.top.transform().setLocalPosition(away);
             t.mid.transform().setLocalPosition(away);
             t.leaf.transform().setLocalPosition(away);
         },
         {"leaf"}},
        {"another root moved",
         nullptr,
         [&](Tree& t) {
             // Neither object is an ancestor of `leaf`, so moving them must leave the report
             // empty.
             t.other.transform().setLocalPosition(away);
             t.mover.transform().setLocalPosition(away);
         },
         {}},
        {"re-parented",
         nullptr,
         [](Tree& t) { t.leaf.transform().setParent(&t.other.transform(), false); },
         {"leaf"}},
        {"new parent moved after a re-parenting",
         [](Tree& t) { t.leaf.transform().setParent(&t.other.transform()); },
         [&](Tree& t) { t.other.transform().setLocalPosition(away); },
         {"leaf"}},
        {"ancestor re-parented under a mover that moves",
         [](Tree& t) { t.mid.transform().setParent(&t.mover.transform()); },
         [&](Tree& t) { t.mover.transform().setLocalPosition(away); },
         {"leaf"}},
        {"old ancestor moved after the subtree left it",
         [](Tree& t) { t.mid.transform().setParent(nullptr); },
         [&](Tree& t) { t.top.transform().setLocalPosition(away); },
         {}},
        {"one of two watches given up",
         [](Tree& t) {
             // Watches are counted. The tree's constructor took the first, this makes two, and the
             // call below brings the count back to one, so `leaf` is still reported.
             t.world.watchPose(t.leaf.transform());
             t.world.unwatchPose(t.leaf.transform());
         },
         [&](Tree& t) { t.top.transform().setLocalPosition(away); },
         {"leaf"}},
        {"unwatched",
         [](Tree& t) { t.world.unwatchPose(t.leaf.transform()); },
         [&](Tree& t) { t.leaf.transform().setLocalPosition(away); },
         {}},
        {"unwatched after the change",
         nullptr,
         [&](Tree& t) {
             // The change is made while the leaf is watched, but its last watch goes before the
             // report is taken, so the pending change must be dropped.
             t.leaf.transform().setLocalPosition(away);
             t.world.unwatchPose(t.leaf.transform());
         },
         {}},
        {"watched sibling of the subtree",
         [](Tree& t) { t.world.watchPose(t.mover.transform()); },
         [&](Tree& t) {
             // `mover` joins `leaf` under `mid`, so the one move of `top` must reach two watched
             // transforms.
             t.mover.transform().setParent(&t.mid.transform());
             t.top.transform().setLocalPosition(away);
         },
         {"leaf", "mover"}},
        {"changed then removed with its subtree",
         [](Tree& t) { t.world.watchPose(t.mover.transform()); },
         [&](Tree& t) {
             // The change is still pending when its transform is destroyed. The report must not
             // hand it out, because `take` reads the name through the pointer.
             t.mover.transform().setLocalPosition(away);
             t.world.unwatchPose(t.mover.transform());
             t.remove(t.mover);
         },
         {}},
        {"a logged ancestor removed",
         [](Tree& t) {
             // `other` carries a watched child, so its change is logged; then it goes.
             GameObject& child = t.world.create("child", &t.other.transform());
             // `other` itself has no watch. It matters to the report through this child alone.
             t.world.watchPose(child.transform());
         },
         [&](Tree& t) {
             t.other.transform().setLocalPosition(away);
             // The child was created in `before`, so it is found again by name here.
             t.world.unwatchPose(t.world.find("child")->transform());
             t.remove(t.other);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps watches and pending changes from leaking into the next.
        Tree t;
        // Creating the hierarchy and starting a watch must not count as changes.
        EXPECT_EQ(t.take(), Names{});
        if (c.before) {
            c.before(t);
            // Discards what the preparation reported, such as the leaf after a re-parenting, so
            // that the check below sees the effect of `change` alone.
            t.take();
        }
        c.change(t);
        EXPECT_EQ(t.take(), c.expected);
        EXPECT_EQ(t.take(), Names{});  // a report is taken
    }
}
