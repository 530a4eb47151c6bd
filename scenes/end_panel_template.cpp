// The end-of-round panel, laid out for 1280 × 720 under the canvas (y down). It covers the lower
// part of the screen so that the result message above it stays readable: the ranking on the
// left, the payout, the progress circles and the buttons on the right.
#include <string>

#include "game/arena/hud/game_finish.h"
#include "game/arena/hud/player_lables.h"
#include "game/arena/hud/player_text_finish.h"
#include "game/services/language/translate_object.h"
#include "platform/core/game_object.h"
#include "scenes/arena_templates.h"
#include "scenes/ui_sheet.h"

namespace scenes {

using namespace platform;

namespace {

// --- design values (panel coordinates: centres from the panel's top left) ----------------------
const Vec2 kPanelOffset{0.0f, 120.0f};  // from the screen centre
// Centred 120 below the middle of a 720 high screen, it spans y 260 to 700: the space above is
// left to the result message, and 20 units stay free below.
const Vec2 kPanelSize{1160.0f, 440.0f};
// Upright windows stack the columns: the ranking on top, then the payout, the circles and the
// buttons, in a narrower and taller panel (the `Up` values below).
const Vec2 kPanelOffsetUp{0.0f, 190.0f};
constexpr float kPanelWidthUp = 680.0f;
const Vec2 kPanelSizeUp{kPanelWidthUp, 860.0f};
constexpr float kColumnUp = kPanelWidthUp * 0.5f;
const Vec4 kPanelColor{0.05f, 0.07f, 0.12f, 0.82f};
const Vec4 kGoldColor{1.0f, 0.84f, 0.25f, 1.0f};
const Vec4 kCaptionColor{0.85f, 0.88f, 0.95f, 1.0f};

// Ranking.
const Vec2 kRankingCentre{290.0f, 220.0f};
const Vec2 kRankingSize{520.0f, 400.0f};
const Vec2 kRankingCentreUp{kColumnUp, 220.0f};
// Ten lines at a step of 40, each 36 high, need 9 × 40 + 36 = 396 of the ranking's 400 units.
// Another line or a larger step needs a taller kRankingSize and, upright, a lower payout too,
// since the list ends at 420 there and the payout caption starts at 432.
constexpr int kRankingLines = 10;
constexpr float kLineStep = 40.0f;
const Vec2 kLineSize{520.0f, 36.0f};
const Vec4 kLineColor{1.0f, 1.0f, 1.0f, 0.12f};
constexpr float kLineFont = 24.0f;
// What a line holds until it is filled (it is not drawn until then).
const char* const kEmptyPlace = "-";
const char* const kEmptyName = "-";

// Payout.
constexpr float kRightColumn = 850.0f;
const char* const kPayoutCaption = "GOLD EARNED";
constexpr float kPayoutFont = 52.0f;

// Progress circles.
const char* const kCirclesCaption = "ROUNDS TO THE NEXT STAGE";
constexpr float kCircleSize = 22.0f;
constexpr float kCircleStep = 26.0f;
constexpr float kCirclesY = 200.0f;
constexpr float kPayoutYUp = 450.0f;  // the payout caption; the rest follows it down
// The upright buttons hang off this value: +90 for the double button, +190 for the pair below it,
// whose bottom edge comes to 605 + 190 + 36 = 831 of the panel's 860.
constexpr float kCirclesYUp = 605.0f;
const Vec4 kCircleColor{0.3f, 0.32f, 0.38f, 1.0f};

// Buttons.
const Vec4 kDoubleFace{0.95f, 0.62f, 0.1f, 1.0f};
const Vec4 kRestartFace{0.3f, 0.72f, 0.32f, 1.0f};
const Vec4 kHomeFace{0.28f, 0.5f, 0.85f, 1.0f};
const char* const kDoubleCaption = "x2 GOLD - WATCH VIDEO";
const char* const kRestartCaption = "PLAY AGAIN";
const char* const kHomeCaption = "MENU";
// The replay button: small, beside the payout.
const Vec4 kReplayFace{0.45f, 0.35f, 0.7f, 1.0f};
const char* const kReplayCaption = "REPLAY";
const Vec2 kReplayCentre{kRightColumn + 200.0f, 95.0f};
const Vec2 kReplaySize{150.0f, 50.0f};
const Vec2 kReplayCentreUp{kColumnUp + 240.0f, kPayoutYUp + 55.0f};
constexpr float kReplayFont = 22.0f;

// Builds the lines hidden and hands PlayerLables a reference to each, top line first, so the index
// in ptf is also the line's position from the top.
void buildRanking(World& w, GameObject& panel) {
    GameObject& list = ui::node(w, "Ranking", panel, kRankingCentre, kRankingSize);
    ui::upright(list, kRankingCentreUp, kRankingSize);
    auto& lables = list.add<PlayerLables>();
    for (int i = 0; i < kRankingLines; ++i) {
        const Vec2 centre{kLineSize.x * 0.5f, kLineSize.y * 0.5f + kLineStep * float(i)};
        GameObject& line =
            ui::panel(w, "line" + std::to_string(i), list, centre, kLineSize, kLineColor, 8.0f);
        auto& ptf = line.add<PlayerTextFinish>();
        ptf.bg = line.get<UiImage>()->ref<UiImage>();
        ptf.t_num = ui::text(w, "t_num", line, {45.0f, 18.0f}, {70.0f, 32.0f}, kEmptyPlace,
                             kLineFont, kGoldColor)
                        .ref<UiText>();
        UiText& name = ui::text(w, "playerName", line, {295.0f, 18.0f}, {420.0f, 32.0f}, kEmptyName,
                                kLineFont);
        name.align = TextAlign::Left;
        ptf.playerName = name.ref<UiText>();
        lables.ptf.push_back(ptf.ref<PlayerTextFinish>());
        line.setActive(false);  // until a place fills it
    }
}

// Each element gets two positions, one for landscape and one through ui::upright, so moving it
// means changing both. Only the gold text is handed to GameFinish; the caption and the icon stay
// as built.
void buildPayout(World& w, GameObject& panel, GameFinish& finish) {
    UiText& caption = ui::text(w, "CoinCaption", panel, {kRightColumn, 40.0f}, {500.0f, 36.0f},
                               kPayoutCaption, 26.0f, kCaptionColor);
    ui::upright(caption.gameObject(), {kColumnUp, kPayoutYUp}, {500.0f, 36.0f});
    GameObject& icon =
        ui::node(w, "goldIcon", panel, {kRightColumn - 95.0f, 95.0f}, {48.0f, 48.0f});
    ui::upright(icon, {kColumnUp - 95.0f, kPayoutYUp + 55.0f}, {48.0f, 48.0f});
    auto& iconImage = icon.add<UiImage>();
    iconImage.sprite = roundIcon("gold", kGoldColor, 48);
    iconImage.raycastTarget = false;
    UiText& gold = ui::text(w, "t_gold", panel, {kRightColumn + 30.0f, 95.0f}, {220.0f, 60.0f}, "0",
                            kPayoutFont, kGoldColor);
    gold.outline = true;
    // Left aligned, so that a longer amount grows away from the icon instead of over it.
    gold.align = TextAlign::Left;
    ui::upright(gold.gameObject(), {kColumnUp + 30.0f, kPayoutYUp + 55.0f}, {220.0f, 60.0f});
    finish.CoinEarn = gold.ref<UiText>();
}

void buildCircles(World& w, GameObject& panel, GameFinish& finish) {
    UiText& caption = ui::text(w, "CirclesCaption", panel, {kRightColumn, 160.0f}, {560.0f, 30.0f},
                               kCirclesCaption, 22.0f, kCaptionColor);
    ui::upright(caption.gameObject(), {kColumnUp, kCirclesYUp - 40.0f}, {560.0f, 30.0f});
    GameObject& row = ui::group(w, "Circles", panel);
    // Half the distance between the outer centres, which centres the row on its column. With 5
    // circles it would be 26 × 4 / 2 = 52, and dx would run from -52 to 52.
    const float spread = kCircleStep * float(GameFinish::kCirclesPerStage - 1) * 0.5f;
    for (int i = 0; i < GameFinish::kCirclesPerStage; ++i) {
        const float dx = kCircleStep * float(i) - spread;
        // A corner radius of half the size turns the square into a disc. The positions are panel
        // coordinates, as in the rest of the column, although the parent is the group.
        GameObject& c =
            ui::panel(w, "circle" + std::to_string(i), row, {kRightColumn + dx, kCirclesY},
                      Vec2(kCircleSize), kCircleColor, kCircleSize * 0.5f);
        ui::upright(c, {kColumnUp + dx, kCirclesYUp}, Vec2(kCircleSize));
        // Pushed from left to right, so circles[i] is the same circle in both layouts.
        finish.circles.push_back(c.get<UiImage>()->ref<UiImage>());
    }
}

void buildButtons(World& w, GameObject& panel, GameFinish& finish) {
    // The buttons keep the click handlers after this function has returned, so the handlers hold a
    // Ref instead of the address of finish. Each one tests get() and does nothing once the
    // component is gone.
    const Ref<GameFinish> self = finish.ref<GameFinish>();
    UiButton& twice = ui::button(w, kEndPanelDoubleButton, panel, {kRightColumn, 270.0f},
                                 {460.0f, 72.0f}, kDoubleFace, kDoubleCaption, 30.0f);
    ui::upright(twice.gameObject(), {kColumnUp, kCirclesYUp + 90.0f}, {460.0f, 72.0f});
    twice.onClick = [self] {
        if (GameFinish* f = self.get()) f->DoubleReward();
    };
    // This button and the next line up with the double button above: with centres 120 either side
    // of the column and a width of 220, they cover the same 460 units with a gap of 20 between
    // them.
    UiButton& restart =
        ui::button(w, kEndPanelRestartButton, panel, {kRightColumn - 120.0f, 370.0f},
                   {220.0f, 72.0f}, kRestartFace, kRestartCaption, 30.0f);
    ui::upright(restart.gameObject(), {kColumnUp - 120.0f, kCirclesYUp + 190.0f}, {220.0f, 72.0f});
    restart.onClick = [self] {
        if (GameFinish* f = self.get()) f->b_restart();
    };
    UiButton& home = ui::button(w, kEndPanelHomeButton, panel, {kRightColumn + 120.0f, 370.0f},
                                {220.0f, 72.0f}, kHomeFace, kHomeCaption, 30.0f);
    ui::upright(home.gameObject(), {kColumnUp + 120.0f, kCirclesYUp + 190.0f}, {220.0f, 72.0f});
    home.onClick = [self] {
        if (GameFinish* f = self.get()) f->B_Next();
    };
    UiButton& replay = ui::button(w, kEndPanelReplayButton, panel, kReplayCentre, kReplaySize,
                                  kReplayFace, kReplayCaption, kReplayFont);
    ui::upright(replay.gameObject(), kReplayCentreUp, kReplaySize);
    replay.onClick = [self] {
        if (GameFinish* f = self.get()) f->b_replay();
    };
}

}  // namespace

Template endPanelTemplate() {
    return [](World& w) -> GameObject& {
        GameObject& panel = w.create("GameFinish");
        auto& rect = panel.add<UiRect>();
        // One rect holds two placements: this one for landscape windows, the next for upright
        // ones. Both are anchored to the screen centre, so they differ only in size and offset.
        UiRect::place(rect, Vec2(0.5f), kPanelOffset, kPanelSize);
        rect.upright =
            UiPlacement{Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), kPanelSizeUp, kPanelOffsetUp};
        auto& back = panel.add<UiImage>(kPanelColor);
        back.cornerRadius = 16.0f;
        // GameFinish has to be added before the build calls, because the payout and the circles
        // write into it and the buttons keep a Ref to it.
        auto& finish = panel.add<GameFinish>();
        buildRanking(w, panel);
        buildPayout(w, panel, finish);
        buildCircles(w, panel, finish);
        buildButtons(w, panel, finish);
        panel.add<TranslateObject>();  // it arrives after the canvas was translated
        return panel;
    };
}

}  // namespace scenes
