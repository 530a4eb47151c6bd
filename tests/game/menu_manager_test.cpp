// The main menu: first-start setup, the gold label, the fades, the nickname entry with its blank
// rule and debug codes, and the buttons that leave the menu.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/common/settings_keys.h"
#include "game/menus/menu_manager.h"
#include "game/services/ads/ad_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"
#include "scenes/ad_scene_objects.h"
#include "scenes/menu_scene.h"
#include "tests/game/game_fixture.h"

namespace keys = keys;

namespace {

// Codes of this test, so the tests hold whatever codes a build is configured with.
const DebugCodes kCodes{"4821lvup", "4821coin", "pick", "show"};

// Registers the real menu scene and stubs for the scenes it leads to, so a test can see where a
// button or code goes from the scene name and the build counts, without building an arena.
class MenuTest : public testing_game::GameFixture {
  protected:
    MenuTest() {
        addScene(scenes::kMenuScene, scenes::buildMenuScene);
        for (const char* s :
             {"Game0", "Game1", "Merge", "Showcase1", "Showcase2", "Showcase3", "Showcase4"})
            addStub(s);
    }

    /// Opens the menu and runs its first frame.
    void openMenu() {
        ASSERT_TRUE(world().loadSceneNow(scenes::kMenuScene));
        // Set on every opening, since each load builds a new manager, and before the first frame
        // runs.
        manager().codes = kCodes;
        engine.step();
    }
    // Looked up on each call rather than kept, because opening the menu again replaces the object.
    MenuManager& manager() { return *world().find(MenuManager::kObjectName)->get<MenuManager>(); }
    platform::UiInputField& field() {
        return *world().find(MenuManager::kInputFieldName)->get<platform::UiInputField>();
    }
    platform::UiButton& button(const char* name) {
        return *world().find(name)->get<platform::UiButton>();
    }
    // Counts the sounds played by the manager's own audio source, which stands for the number of
    // button clicks heard.
    int clicks() {
        return world().find(MenuManager::kObjectName)->get<platform::AudioSource>()->playCount();
    }
    /// Types a whole nickname and ends the edit, as the player does.
    void enter(const std::string& text) {
        field().setText(text);
        field().endEdit();
    }
    std::string nickname() { return settings().getString(keys::kNickname); }
};

}  // namespace

TEST_F(MenuTest, FirstOpeningSetsUpOnceAndShowsStoredGold) {
    openMenu();
    EXPECT_EQ(settings().getInt(keys::kFirstStart), 1);
    EXPECT_EQ(nickname(), "Player") << "without an ad manager the game is the overseas one";
    EXPECT_EQ(manager().gold->text, "0");

    // Later openings write nothing, whatever the nickname holds by then.
    settings().setString(keys::kNickname, "");
    settings().setInt(keys::kGold, 12345);
    openMenu();
    EXPECT_EQ(nickname(), "");
    EXPECT_EQ(manager().gold->text, "12345");
}

// Setup is skipped for the value 1 alone. A stored 2 counts as never set up, so "Old" is
// overwritten and the key becomes 1.
TEST_F(MenuTest, AnyFirstStartValueOtherThanOneRunsTheSetup) {
    settings().setInt(keys::kFirstStart, 2);
    settings().setString(keys::kNickname, "Old");
    openMenu();
    EXPECT_EQ(settings().getInt(keys::kFirstStart), 1);
    EXPECT_EQ(nickname(), "Player");
}

TEST(MenuFirstStart, StoresTheDefaultNicknameInTheMarketsLanguage) {
    const struct {
        gnhw market;
        const char* nickname;
    } kCases[] = {{gnhw::CN, "玩家"}, {gnhw::EN, "Player"}};
    for (const auto& c : kCases) {
        // Each market gets its own engine, because setup runs once per settings store and the
        // second row would otherwise find it done.
        platform::Engine engine;
        platform::World& w = engine.world();
        // The market has to be known before the menu's first frame, which picks the nickname from
        // it.
        ADManager::run(w).marketOverride = c.market;
        // Without keepAcrossScenes the load on the next line would drop the ad manager, and the
        // menu would fall back to "Player" in both rows.
        scenes::buildAdManagerObject(w).keepAcrossScenes();
        ASSERT_TRUE(w.loadSceneNow(scenes::kMenuScene));
        engine.step();
        EXPECT_EQ(engine.settings().getString(keys::kNickname), c.nickname);
    }
}

TEST_F(MenuTest, OpeningFadeFromWhiteTakesHalfASecond) {
    openMenu();
    const platform::UiImage& white = *manager().whiteBg;
    EXPECT_TRUE(white.enabled());
    // The sheet loses 2 of opacity per second, or 1/30 per frame of 1/60 s: after the first frame
    // it is at about 0.967.
    EXPECT_NEAR(white.color.w, 1.0f - 2.0f / 60.0f, 1e-4f);
    // Fifteen frames in all: 1 - 15/30 = 0.5.
    frames(14);
    EXPECT_NEAR(white.color.w, 0.5f, 1e-3f);
    // Thirty-one frames in all, one more than the thirty the fade needs, which leaves room for
    // rounding.
    frames(16);
    EXPECT_FALSE(white.enabled()) << "the sheet stops drawing once the fade is over";
}

TEST_F(MenuTest, BlankNicknamesAreRejectedAndTheFieldShowsTheStoredOne) {
    openMenu();
    settings().setString(keys::kNickname, "Rex");
    struct Case {
        std::string text;
        bool stored;
    };
    // Only runs of up to 15 spaces count as blank: 16 spaces are stored, and so is a tab. Accepted
    // text is kept as typed, so " Rex " keeps its outer spaces.
    const Case cases[] = {
        {"", false},
        {" ", false},
        {std::string(15, ' '), false},
        {std::string(16, ' '), true},
        {"\t", true},
        {" Rex ", true},
        {"小明", true},
        {"Alice", true},
    };
    for (const Case& c : cases) {
        // Put back for each row, so that a name accepted in one row cannot decide the check of the
        // next.
        settings().setString(keys::kNickname, "Rex");
        enter(c.text);
        if (c.stored) {
            EXPECT_EQ(nickname(), c.text) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(nickname(), "Rex") << '"' << c.text << '"';
            EXPECT_EQ(field().text(), "Rex") << '"' << c.text << '"';
        }
    }
}

TEST_F(MenuTest, ProgressAndGoldCodesSetTheirKeysAndBecomeTheNickname) {
    openMenu();
    settings().setInt(keys::kGold, 70);
    // A progress code touches the level count and leaves the 70 gold alone; like any accepted text
    // it is also stored as the nickname.
    enter(kCodes.progress);
    EXPECT_EQ(settings().getInt(keys::kLvlCount), 19);
    EXPECT_EQ(settings().getInt(keys::kGold), 70);
    EXPECT_EQ(nickname(), kCodes.progress);

    enter(kCodes.gold);
    EXPECT_EQ(settings().getInt(keys::kGold), 9999999);
    EXPECT_EQ(nickname(), kCodes.gold);
    EXPECT_EQ(manager().gold->text, "0") << "the label shows the new gold only at the next opening";

    // Codes compare the whole text, case included.
    settings().setInt(keys::kLvlCount, 3);
    for (const char* near : {"4821LVUP", "4821lvup ", " 4821lvup", "4821lvu"})
        enter(near);
    EXPECT_EQ(settings().getInt(keys::kLvlCount), 3);
}

TEST_F(MenuTest, SelectionCodesStoreTheirOwnRank) {
    openMenu();
    for (int rank = 0; rank <= 22; ++rank) {
        enter("pick" + std::to_string(rank));
        EXPECT_EQ(settings().getInt(keys::kCurSkin), rank);
    }
    settings().setInt(keys::kCurSkin, 5);
    // The rank must be written plainly and lie within 0 to 22. "pick23" is one past the end,
    // "pick00" would store 0 if leading zeros were allowed, and "xpick3" shows that the word must
    // stand at the start. Being last, it is also the nickname checked below.
    for (const char* notACode :
         {"pick23", "pick05", "pick00", "pick-1", "pick", "Pick3", "pick3a", "pick100", "xpick3"})
        enter(notACode);
    EXPECT_EQ(settings().getInt(keys::kCurSkin), 5);
    EXPECT_EQ(nickname(), "xpick3") << "a text that is no code is an ordinary nickname";
}

TEST_F(MenuTest, ShowcaseCodeStoresTheShowcaseNicknameAndOpensItsScene) {
    openMenu();
    enter("show3");
    // Unlike the other codes, this one stores a fixed nickname instead of the typed text.
    EXPECT_EQ(nickname(), "ZadiRez");
    // The code only asks for the scene; the change takes place during the next frame.
    engine.step();
    EXPECT_EQ(world().sceneName(), "Showcase3");

    openMenu();
    // Showcases run from 1 to 4, so 0 and 5 lie just outside, while "show12" must not be read as
    // showcase 1 with a digit left over.
    for (const char* notACode : {"show0", "show5", "show12"})
        enter(notACode);
    engine.step();
    EXPECT_EQ(world().sceneName(), scenes::kMenuScene);
    EXPECT_EQ(builds["Showcase1"] + builds["Showcase2"] + builds["Showcase4"], 0);
}

TEST_F(MenuTest, EmptyCodesAreSwitchedOff) {
    openMenu();
    manager().codes = DebugCodes{};
    settings().setInt(keys::kLvlCount, 2);
    settings().setInt(keys::kGold, 40);
    settings().setInt(keys::kCurSkin, 1);
    // The bare "0" and "1" matter most: with an empty word in front of the number, they would read
    // as a selection or showcase code. The empty text must likewise not match an empty progress or
    // gold code.
    for (const char* text : {"", "4821lvup", "4821coin", "pick7", "show2", "0", "1"})
        enter(text);
    engine.step();
    EXPECT_EQ(settings().getInt(keys::kLvlCount), 2);
    EXPECT_EQ(settings().getInt(keys::kGold), 40);
    EXPECT_EQ(settings().getInt(keys::kCurSkin), 1);
    EXPECT_EQ(world().sceneName(), scenes::kMenuScene);
}

TEST_F(MenuTest, BuiltInCodesHaveTheirForm) {
    const DebugCodes codes = DebugCodes::builtIn();
    auto digitsThenLetters = [](const std::string& c) {
        // An empty code is allowed, since that is how a code is switched off.
        if (c.empty()) return true;
        if (c.size() != 8) return false;
        // Four digits, then four lowercase letters, as in "4821lvup". The cast is needed because
        // the character tests are undefined for negative char values.
        for (int k = 0; k < 8; ++k)
            if (k < 4 ? !std::isdigit(static_cast<unsigned char>(c[k]))
                      : !std::islower(static_cast<unsigned char>(c[k])))
                return false;
        return true;
    };
    auto word = [](const std::string& c) {
        if (c.empty()) return true;
        if (c.size() != 4) return false;
        for (char ch : c)
            if (!std::islower(static_cast<unsigned char>(ch))) return false;
        return true;
    };
    EXPECT_TRUE(digitsThenLetters(codes.progress)) << codes.progress;
    EXPECT_TRUE(digitsThenLetters(codes.gold)) << codes.gold;
    EXPECT_TRUE(word(codes.selectionWord)) << codes.selectionWord;
    EXPECT_TRUE(word(codes.showcaseWord)) << codes.showcaseWord;
    // The two codes share their digits and so must differ in their letters. With either one
    // switched off there is nothing to compare.
    if (!codes.progress.empty() && !codes.gold.empty()) {
        EXPECT_EQ(codes.progress.substr(0, 4), codes.gold.substr(0, 4));
        EXPECT_NE(codes.progress, codes.gold);
    }
}

TEST_F(MenuTest, PlayFadesToWhiteAndLoadsTheStoredStageAfterHalfASecond) {
    openMenu();
    frames(40);  // the opening fade is over
    // Written after the menu has opened, so the stage must be read no earlier than the press.
    settings().setInt(keys::kStageNum, 1);
    button("PlayButton").click();
    EXPECT_EQ(clicks(), 1);
    const platform::UiImage& white = *manager().whiteBg;
    EXPECT_TRUE(white.enabled());
    engine.step();
    EXPECT_EQ(world().find(MenuManager::kMainMenuName), nullptr)
        << "the controls go under the fade";
    frames(14);
    // The leaving fade starts at 0.01 and gains 1/30 per frame; after 15 frames it is at 0.51.
    EXPECT_NEAR(white.color.w, 0.01f + 15 * 2.0f / 60.0f, 1e-3f);
    frames(14);  // 29 frames: opacity 0.977
    EXPECT_EQ(world().sceneName(), scenes::kMenuScene);
    // The thirtieth frame brings the opacity to 1.01, past full white, and that is when the stage
    // loads.
    frames(1);
    EXPECT_EQ(world().sceneName(), "Game1");
    EXPECT_EQ(builds["Game1"], 1);
}

TEST_F(MenuTest, PlayDuringTheOpeningFadeDrawsTheLeavingFade) {
    openMenu();
    button("PlayButton").click();
    engine.step();
    // The new fade starts from 0.01 even though the sheet was still at about 0.967. Had the
    // opening fade gone on drawing, this frame would show about 0.933.
    EXPECT_NEAR(manager().whiteBg->color.w, 0.01f + 2.0f / 60.0f, 1e-4f);
    frames(30);
    EXPECT_EQ(world().sceneName(), "Game0");
}

TEST_F(MenuTest, MergeLoadsTheBoardAtOnce) {
    openMenu();
    button("MergeButton").click();
    EXPECT_EQ(clicks(), 1);
    // One frame is enough, as this button has no fade before its scene.
    engine.step();
    EXPECT_EQ(world().sceneName(), "Merge");
}

TEST_F(MenuTest, AMissingArenaSceneIsReportedOnceAndTheMenuStays) {
    platform::SceneRegistry bare;
    bare.add(scenes::kMenuScene, scenes::buildMenuScene);
    world().setSceneRegistry(&bare);
    openMenu();
    platform::LogCapture log;
    button("PlayButton").click();
    // One and a half seconds, three times the length of the fade, so a load tried again on every
    // frame would log more than one message.
    frames(90);
    EXPECT_EQ(world().sceneName(), scenes::kMenuScene);
    EXPECT_EQ(log.count("no scene named Game0"), 1);
    // The local registry dies with this test body while the world lives on in the fixture, so the
    // world must stop pointing at it first.
    world().setSceneRegistry(&registry);
}
