// Presses on the screen UI: which element a press lands on, when a button clicks, and typing into
// an entry field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/ui_input_field.h"
#include "ui_test_fixture.h"

using namespace platform;
using platform::testing::UiFixture;

namespace {

// Presses are given in window pixels, and the fixture's window has one pixel per reference unit,
// so the coordinates here compare directly with the element boxes. A test that resizes the window
// has to keep that scale or convert.
class ButtonHits : public UiFixture {};

TEST_F(ButtonHits, OverlappingSiblingsTheLaterOneIsOnTop) {
    int under = 0, over = 0;
    button("Under", canvas, Vec2(100.0f), Vec2(200.0f), under);  // 100..300
    button("Over", canvas, Vec2(200.0f), Vec2(200.0f), over);    // 200..400
    // (250, 250) lies in both boxes, 100..300 and 200..400. Only the sibling created later may
    // count the click; the one beneath must not get it as well.
    click(Vec2(250.0f));                                         // where both lie
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    click(Vec2(150.0f));  // only the lower one
    EXPECT_EQ(under, 1);
    click(Vec2(350.0f));
    EXPECT_EQ(over, 2);
    click(Vec2(600.0f));  // neither
    // One click on the lower button plus two on the upper make 3, so the press at 600 reached
    // neither.
    EXPECT_EQ(under + over, 3);
}

TEST_F(ButtonHits, WhatCoversAButtonDecidesWhetherItIsReached) {
    int clicks = 0;
    UiButton& b = button("Button", canvas, Vec2(100.0f), Vec2(200.0f), clicks);
    // A child label over the button passes the press to the button.
    GameObject& label = element("Label", b.gameObject(), Vec2(10.0f), Vec2(50.0f));
    // The label's corner is relative to the button, so it covers 110..160 on the canvas and the
    // press at 120 really goes through it.
    label.add<UiImage>().raycastTarget = false;
    click(Vec2(120.0f));
    EXPECT_EQ(clicks, 1);
    // A decorative image on top does not block; a blocking panel does, and still counts as UI.
    GameObject& deco = element("Deco", canvas, Vec2(0.0f), Vec2(400.0f));
    // Created after the button under the same canvas, this image lies on top of it and covers
    // 0..400.
    deco.add<UiImage>().raycastTarget = false;
    click(Vec2(150.0f));
    EXPECT_EQ(clicks, 2);
    deco.get<UiImage>()->raycastTarget = true;
    // Press and release are separate frames here because `pointerOverUi` is read while the pointer
    // is still held.
    frame(true, Vec2(150.0f));
    EXPECT_TRUE(input.pointerOverUi());
    frame(false, Vec2(150.0f));
    EXPECT_EQ(clicks, 2);
    // Switched off, the panel neither blocks nor draws.
    deco.setActive(false);
    // `raycastTarget` is still true at this point, so being inactive is the only thing that lets
    // the press through.
    click(Vec2(150.0f));
    EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonHits, ALaterCanvasSortedLowerLiesUnderAnEarlierOne) {
    int front = 0, back = 0;
    // By creation order the second canvas would come out on top. Orders 5 and 0 reverse that,
    // which shows that the sorting order outranks creation order.
    canvas.get<Canvas>()->sortingOrder = 5;
    button("Front", canvas, Vec2(0.0f), Vec2(300.0f), front);
    GameObject& other = world.create("Backdrop");
    other.add<Canvas>().sortingOrder = 0;
    button("Back", other, Vec2(0.0f), Vec2(300.0f), back);
    click(Vec2(100.0f));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
}

TEST_F(ButtonHits, HitsFollowTheEdgeAnchorsOnAWiderWindow) {
    int left = 0, right = 0;
    button("Left", canvas, Vec2(0.0f), Vec2(100.0f), left);  // the window's top left corner
    UiButton& r = button("Right", canvas, Vec2(0.0f), Vec2(100.0f), right);
    UiRect& rect = *r.gameObject().get<UiRect>();
    // Position stays 0 and size 100, so moving anchors and pivot to the top right puts the box at
    // 1820..1920 on the wide window; at the reference width of 1280 it would be 1180..1280.
    rect.anchorMin = rect.anchorMax = Vec2(1.0f, 0.0f);  // the top right corner
    rect.pivot = Vec2(1.0f, 0.0f);
    input.setScreenSize(Vec2(1920.0f, 810.0f));  // one pixel per unit, 640 units wider
    click(Vec2(50.0f, 50.0f));
    EXPECT_EQ(left, 1);
    click(Vec2(1230.0f, 50.0f));  // where the right one lay on the reference: nothing now
    EXPECT_EQ(right, 0);
    click(Vec2(1870.0f, 50.0f));
    EXPECT_EQ(right, 1);
}

class ButtonClicks : public UiFixture {};

TEST_F(ButtonClicks, ClickNeedsPressAndReleaseOnTheButton) {
    int clicks = 0;
    UiButton& b = button("Button", canvas, Vec2(100.0f), Vec2(100.0f), clicks);
    frame(true, Vec2(150.0f));
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(clicks, 0) << "a press alone does not click";
    // Moving from 150 to 160 stays inside the box 100..200, so the press survives the drag and the
    // release clicks.
    frame(true, Vec2(160.0f));
    frame(false, Vec2(160.0f));
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(clicks, 1);

    // Pressed on it, dragged off and released: no click.
    frame(true, Vec2(150.0f));
    frame(true, Vec2(500.0f));
    frame(false, Vec2(500.0f));
    EXPECT_EQ(clicks, 1);

    // Pressed elsewhere and released on it: no click.
    frame(true, Vec2(500.0f));
    frame(true, Vec2(150.0f));
    frame(false, Vec2(150.0f));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, ButtonThatIsNotInteractableBlocksWithoutClicking) {
    int clicks = 0;
    UiButton& b = button("Button", canvas, Vec2(100.0f), Vec2(100.0f), clicks);
    b.interactable = false;
    frame(true, Vec2(150.0f));
    // A disabled button still takes the press as UI, so it doesn't fall through to whatever lies
    // behind.
    EXPECT_TRUE(input.pointerOverUi());
    EXPECT_FALSE(b.pressed());
    frame(false, Vec2(150.0f));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClicks, ButtonRemovedWhilePressedIsForgotten) {
    int clicks = 0;
    UiButton& b = button("Button", canvas, Vec2(100.0f), Vec2(100.0f), clicks);
    frame(true, Vec2(150.0f));
    // `b` must not be used after this line. The counter is a local of the test, so it can still be
    // checked once the button is gone.
    world.destroy(b.gameObject());
    // A frame runs with the pointer still held, then the release comes where the button used to
    // be.
    engine.step();
    frame(false, Vec2(150.0f));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClicks, HoverFollowsThePointer) {
    int a = 0, c = 0;
    UiButton& first = button("First", canvas, Vec2(0.0f), Vec2(100.0f), a);
    UiButton& second = button("Second", canvas, Vec2(200.0f, 0.0f), Vec2(100.0f), c);
    // The pointer isn't held in any of these frames: hovering needs only its position.
    frame(false, Vec2(50.0f));
    EXPECT_TRUE(first.hovered());
    frame(false, Vec2(250.0f, 50.0f));
    EXPECT_FALSE(first.hovered());
    EXPECT_TRUE(second.hovered());
    frame(false, Vec2(600.0f));
    EXPECT_FALSE(second.hovered());
}

class EntryField : public UiFixture {
  protected:
    // The field covers 100..400 across and 100..160 down, so clicks at (150, 120) focus it. A
    // `limit` of 0 means no limit. Both callbacks append to the vectors below, which therefore
    // show how often and with what text each one ran.
    UiInputField& makeField(int limit) {
        GameObject& g = element("Field", canvas, Vec2(100.0f), Vec2(300.0f, 60.0f));
        g.add<UiImage>();
        auto& f = g.add<UiInputField>();
        f.characterLimit = limit;
        f.onValueChanged = [this](const std::string& t) { changes.push_back(t); };
        f.onEndEdit = [this](const std::string& t) { ended.push_back(t); };
        return f;
    }
    // The text reaches the field during the step, so one call is one frame of typing.
    void type(const std::string& s) {
        input.typeText(s);
        engine.step();
    }
    std::vector<std::string> changes;
    std::vector<std::string> ended;
};

TEST_F(EntryField, TypingNeedsFocusAndStopsAtTheLimitInCodePoints) {
    UiInputField& f = makeField(4);
    type("ignored");
    EXPECT_EQ(f.text(), "") << "no focus, no typing";
    click(Vec2(150.0f, 120.0f));
    ASSERT_TRUE(f.focused());
    EXPECT_EQ(input.focusedField(), &f);
    type("玩家");
    type("ab");
    type("c");  // a fifth code point: cut
    EXPECT_EQ(f.text(), "玩家ab");
    // The rejected "c" adds no entry, because the text did not change. The limit counts code
    // points: "玩家ab" is 4 of them but 8 bytes in UTF-8.
    EXPECT_EQ(changes, (std::vector<std::string>{"玩家", "玩家ab"}));
}

TEST_F(EntryField, BackspaceRemovesOneWholeCharacter) {
    UiInputField& f = makeField(0);
    click(Vec2(150.0f, 120.0f));
    type("a名字");
    input.pressBackspace();
    engine.step();
    // Each Chinese character is 3 bytes in UTF-8, so one backspace takes the text from 7 bytes to
    // 4 and never leaves part of a sequence.
    EXPECT_EQ(f.text(), "a名");
    input.pressBackspace();
    input.pressBackspace();
    // Three presses are handled in a single step; two characters are left, and the third press
    // finds the field empty.
    input.pressBackspace();  // more than there is
    engine.step();
    EXPECT_EQ(f.text(), "");
}

TEST_F(EntryField, EditEndsOnEnterOnAPressElsewhereOrWhenSwitchedOff) {
    UiInputField& f = makeField(0);
    click(Vec2(150.0f, 120.0f));
    type("Rex");
    input.pressEnter();
    engine.step();
    EXPECT_FALSE(f.focused());
    EXPECT_EQ(input.focusedField(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"Rex"}));

    click(Vec2(150.0f, 120.0f));
    // Nothing was typed since the field got its focus back, yet losing it still reports an end of
    // edit, the second one.
    click(Vec2(900.0f, 600.0f));  // the world, not UI
    EXPECT_FALSE(f.focused());
    EXPECT_EQ(ended.size(), 2u);

    click(Vec2(150.0f, 120.0f));
    f.gameObject().setActive(false);
    // Focus is checked after a frame has run with the field switched off; that also ends the edit,
    // bringing the count to 3.
    engine.step();
    EXPECT_FALSE(f.focused());
    EXPECT_EQ(input.focusedField(), nullptr);
    EXPECT_EQ(ended.size(), 3u);
    type("x");
    EXPECT_EQ(f.text(), "Rex");
}

}  // namespace
