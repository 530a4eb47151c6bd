// The HUD meters, the trailing bar, the message line and timed removal, on small fixtures.
#include <gtest/gtest.h>

#include "game/arena/hud/destroy_sec.h"
#include "game/arena/hud/info_text.h"
#include "game/arena/hud/shkala.h"
#include "game/arena/hud/shkala_food_red.h"
#include "platform/core/world.h"
#include "platform/ui/ui_text.h"

using namespace platform;

namespace {

// The tests step worlds by hand at this fixed frame length, so elapsed time depends on the frames
// counted and not on the wall clock.
constexpr float kFrame = 1.0f / 60.0f;

// Rounds to the nearest whole number of frames. Adding 0.5 before the cast keeps 0.2 s at 12
// frames even if the float division lands just under 12.
void run(World& w, float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i)
        w.step(kFrame);
}

// Owns a world holding one message line. The raw pointers refer to components inside `w`, so they
// are valid only as long as this object lives.
struct MessageLine {
    World w;
    InfoText* info = nullptr;
    UiText* text = nullptr;
    explicit MessageLine(float speed) {
        GameObject& line = w.create("InfoText");
        GameObject& t = w.create("t_info", &line.transform());
        text = &t.add<UiText>();
        info = &line.add<InfoText>();
        info->t_info = t.ref();
        info->speed = speed;
        // ShowText's second argument is an index into this list: 2 picks green and 3 picks orange
        // in the tests below.
        info->ColorTemplate = {Vec4(1.0f), Vec4(1, 0, 0, 1), Vec4(0, 1, 0, 1), Vec4(1, 0.5f, 0, 1)};
    }
    float height() const { return info->transform().localScale().y; }
};

}  // namespace

// At speed 4 the line grows by 4 per second and is fully open after 0.25 s. After 0.2 s the height
// is therefore about 0.8, and after 0.3 s it is clamped to exactly 1. The line is still open at
// 3.8 s and gone at 4.1 s.
TEST(InfoText, UnfoldsHoldsAndVanishes) {
    MessageLine m(4.0f);
    EXPECT_EQ(m.height(), 0.0f);  // folded away from creation
    m.info->ShowText("YOU ARE WIN", 2);
    EXPECT_EQ(m.text->text, "YOU ARE WIN");
    EXPECT_EQ(m.text->color, Vec4(0, 1, 0, 1));
    run(m.w, 0.2f);
    EXPECT_GT(m.height(), 0.7f);
    EXPECT_LT(m.height(), 0.9f);
    run(m.w, 0.1f);
    EXPECT_EQ(m.height(), 1.0f);
    run(m.w, 3.5f);
    EXPECT_EQ(m.height(), 1.0f);
    run(m.w, 0.3f);
    EXPECT_EQ(m.height(), 0.0f);  // no folding animation
    EXPECT_FALSE(m.info->doit);
    EXPECT_EQ(m.info->timer, 0.0f);
}

// ShowText during a hold resets both the timer and the height. One frame later the line is only
// about 4/60 = 0.067 high, which shows that it unfolds again and does not just swap its text.
TEST(InfoText, NewMessageDuringTheHoldStartsAgainFromZero) {
    MessageLine m(4.0f);
    m.info->ShowText("first", 0);
    run(m.w, 3.0f);
    ASSERT_EQ(m.height(), 1.0f);
    m.info->ShowText("ENEMY DROPPED TAIL", 3);
    EXPECT_EQ(m.info->timer, 0.0f);
    run(m.w, 1.0f / 60.0f);
    EXPECT_LT(m.height(), 0.1f);
    // The old hold would have ended here; the new message is open and holding.
    run(m.w, 1.5f);
    EXPECT_EQ(m.height(), 1.0f);
    EXPECT_EQ(m.text->color, Vec4(1, 0.5f, 0, 1));
    run(m.w, 2.0f);  // 3.5 s after the new message: open about 3.25 s
    EXPECT_EQ(m.height(), 1.0f);
    run(m.w, 0.6f);
    EXPECT_EQ(m.height(), 0.0f);
}

// The hold timer counts only once the line is fully open. With no growth that moment does not
// come, so `doit` stays set and the timer stays at 0.
TEST(InfoText, ZeroSpeedNeverOpensNorStartsTheHold) {
    MessageLine m(0.0f);
    m.info->ShowText("x", 1);
    run(m.w, 5.0f);
    EXPECT_EQ(m.height(), 0.0f);
    EXPECT_TRUE(m.info->doit);
    EXPECT_EQ(m.info->timer, 0.0f);
}

TEST(Shkala, BarsNumberAndDietIcons) {
    World w;
    GameObject& root = w.create("SHKALA");
    auto& evo = w.create("evo", &root.transform()).add<UiImage>();
    auto& food = w.create("food", &root.transform()).add<UiImage>();
    auto& rate = w.create("rate", &root.transform()).add<UiText>();
    auto& status = w.create("status", &root.transform()).add<UiImage>();
    auto& scav = w.create("scav", &root.transform()).add<UiImage>();
    auto& meters = root.add<Shkala>();
    meters.skal_evo = evo.ref<UiImage>();
    meters.skal_food = food.ref<UiImage>();
    meters.t_fooRate = rate.ref<UiText>();
    meters.i_status = status.ref<UiImage>();
    meters.i_scavenger = scav.ref<UiImage>();
    meters.s_predator = std::make_shared<Sprite>(Sprite{"pred", nullptr});
    meters.s_herbivore = std::make_shared<Sprite>(Sprite{"herb", nullptr});
    // The references are wired after the component is added, so the starting icons are checked
    // only after a first frame.
    w.step(kFrame);
    EXPECT_EQ(status.sprite, meters.s_herbivore);  // herbivore at start, scavenger icon off
    EXPECT_FALSE(scav.gameObject().activeSelf());

    // Meter values run from 0 to 100 while an image's fill runs from 0 to 1, so 37 becomes 0.37.
    const std::pair<float, float> fills[] = {{100.0f, 1.0f}, {0.0f, 0.0f}, {37.0f, 0.37f}};
    for (auto [rateIn, fill] : fills) {
        meters.SetEvo(rateIn);
        meters.SetFood(rateIn);
        EXPECT_FLOAT_EQ(evo.fillAmount, fill);
        EXPECT_FLOAT_EQ(food.fillAmount, fill);
    }
    meters.ChangeFoodRate(-4);
    EXPECT_EQ(rate.text, "-4");
    meters.ChangeFoodRate(3);
    EXPECT_EQ(rate.text, "3");
    meters.ChangeFoodIcons(true, true);
    EXPECT_EQ(status.sprite, meters.s_predator);
    EXPECT_TRUE(scav.gameObject().activeSelf());
    meters.ChangeFoodIcons(false, false);
    EXPECT_EQ(status.sprite, meters.s_herbivore);
    EXPECT_FALSE(scav.gameObject().activeSelf());
}

// Each frame the trail covers the remaining gap times the frame time. The first step is 0.6 / 60 =
// 0.01, from 1.0 to 0.99. After about a second the gap has shrunk to roughly 0.22, leaving the
// trail near 0.62; a constant 0.6 per second would already have reached the meter.
TEST(ShkalaFoodRed, TrailClosesTheGapGradually) {
    World w;
    auto& meter = w.create("meter").add<UiImage>();
    GameObject& trailObject = w.create("trail");
    auto& trail = trailObject.add<UiImage>();
    trailObject.add<ShkalaFoodRed>().skala_lerp = meter.ref<UiImage>();
    trail.fillAmount = 1.0f;
    meter.fillAmount = 0.4f;
    w.step(kFrame);
    EXPECT_NEAR(trail.fillAmount, 1.0f - 0.6f / 60.0f, 1e-5f);
    run(w, 1.0f);
    EXPECT_GT(trail.fillAmount, 0.6f);
    EXPECT_LT(trail.fillAmount, 0.8f);
    run(w, 10.0f);
    EXPECT_NEAR(trail.fillAmount, 0.4f, 0.01f);
}

TEST(DestroySec, RemovesItsObjectAfterItsTime) {
    World w;
    GameObject& now = w.create("now");
    now.add<DestroySec>(0.0f);
    GameObject& later = w.create("later");
    later.add<DestroySec>(1.5f);
    // Weak references are taken before stepping because `now` and `later` dangle once their
    // objects are destroyed, whereas a Ref then tests false.
    const Ref<GameObject> a = now.ref(), b = later.ref();
    w.step(kFrame);
    EXPECT_FALSE(a);  // gone at the end of its first frame
    EXPECT_TRUE(b);
    // With the first step this makes 88 frames, about 1.47 s, just short of the 1.5 s limit. The
    // six frames after it reach about 1.57 s.
    run(w, 1.45f);
    EXPECT_TRUE(b);
    run(w, 0.1f);
    EXPECT_FALSE(b);
}
