// The language switch: the text table, translation of a screen subtree, Chinese sprites and the
// components that show objects by language.
#include <gtest/gtest.h>

#include "game/services/ads/chinese_show.h"
#include "game/services/language/item_transalte.h"
#include "game/services/language/language_config.h"
#include "game/services/language/translate_object.h"
#include "game/services/language/translate_object_enable.h"
#include "platform/ui/sprite_picture.h"
#include "platform/ui/ui_button.h"
#include "tests/game/ad_components_fixture.h"

using namespace adtest;
using platform::GameObject;
using platform::UiText;

namespace {

// An empty font marks a text the manager left alone, so the tests compare against this name to see
// whether a text was processed.
constexpr const char* kFont = "WenQuanYi Micro Hei";

// Builds a sprite of a chosen pixel size. The size matters because the manager's sprite keys
// contain width and height as well as the name.
platform::SpritePtr sprite(const std::string& name, int w, int h) {
    auto t = std::make_shared<platform::Texture>(platform::drawAdPicture(1, w, h));
    return platform::makeSprite(name, t);
}

// Puts a LanguageManager next to the ad manager in a fresh world. `make` has to run before
// `language()` or `label()` is used, and calling it again replaces the engine, so references into
// the old world must not be used afterwards.
class Language : public AdComponentsFixture {
  protected:
    // The sprite folders are shared by the whole process. Clearing them on both sides keeps one
    // test's sprites out of the next manager's tables.
    void SetUp() override { platform::SpriteFolders::global().clear(); }
    void TearDown() override { platform::SpriteFolders::global().clear(); }

    void make(gnhw area, bool authoredInChinese = false) {
        AdComponentsFixture::make({.area = area});
        // Holds back the creation calls until the end of `make`, so the manager already sees
        // `isChinese` and `font` when they run. The base `make` must come first because it
        // supplies the world and the area.
        auto scope = world().constructing();
        LanguageManager& m = world().create("LanguageManager").add<LanguageManager>();
        m.isChinese = authoredInChinese;
        m.font = kFont;
    }
    LanguageManager& language() { return *LanguageManager::instance(world()); }
    UiText& label(const std::string& name, const std::string& content, GameObject& parent) {
        return world().create(name, &parent.transform()).add<UiText>(content);
    }
};

}  // namespace

// The first column is the same "1.0" in each row and carries no text; the other two hold the pair
// of texts and must both be filled for a lookup to work in either direction.
TEST(LanguageConfigTable, HasItsRowsInThreeFilledColumns) {
    ASSERT_EQ(LanguageConfig::languageArray.size(), 157u);
    for (const LanguageConfig::Row& row : LanguageConfig::languageArray) {
        EXPECT_EQ(row[0], "1.0");
        EXPECT_FALSE(row[1].empty());
        EXPECT_FALSE(row[2].empty()) << row[1];
    }
}

// The lookup is an exact, case-sensitive match: "PAUSE" has a row, while "Pause" is left as it is.
// The font is replaced even on a text without a translation, so `mixed` gets it too.
TEST_F(Language, EnglishScreensReadChineseInDomesticMode) {
    make(gnhw::CN);
    GameObject& canvas = world().create("Canvas");
    UiText& pause = label("Pause", "PAUSE", canvas);
    UiText& mixed = label("Mixed", "Pause", canvas);
    GameObject& hidden = world().create("Hidden", &canvas.transform());
    hidden.setActive(false);
    UiText& pistol = label("Pistol", "Pistol", hidden);  // inactive ones too
    language().changeText();
    EXPECT_EQ(pause.text, "暂停");
    EXPECT_EQ(mixed.text, "Pause");
    EXPECT_EQ(pistol.text, "手枪");  // the first of the two rows that carry it
    for (UiText* t : {&pause, &mixed, &pistol})
        EXPECT_EQ(t->font, kFont);
    // Already in the current language: no row in the source column, so nothing changes.
    language().changeTextPart(canvas);
    EXPECT_EQ(pause.text, "暂停");
    EXPECT_TRUE(logs.contains("1+2"));
}

// Screens written in English need no change overseas, and not even the font is touched. The static
// query answers 2 here, while the manager's own field stays at 0.
TEST_F(Language, OverseasModeTranslatesNothing) {
    make(gnhw::EN);
    GameObject& canvas = world().create("Canvas");
    UiText& pause = label("Pause", "PAUSE", canvas);
    language().changeTextPart(canvas);
    EXPECT_EQ(pause.text, "PAUSE");
    EXPECT_EQ(pause.font, "");
    EXPECT_EQ(LanguageManager::getLanguageType(world()), 2);
    EXPECT_EQ(language().languagType, 0);
}

// With screens authored in Chinese the direction turns round and Chinese is the source column. A
// text without a row comes back unchanged, so callers can pass any string.
TEST_F(Language, ChineseScreensReadEnglishOverseas) {
    make(gnhw::EN, /*authoredInChinese=*/true);
    EXPECT_EQ(LanguageManager::run(world()).changeType, 1);
    EXPECT_EQ(LanguageManager::getLanguageText(world(), "暂停"), "PAUSE");
    EXPECT_EQ(LanguageManager::getLanguageText(world(), "树叶伪装"), "Leaf camouflage");
    EXPECT_EQ(LanguageManager::getLanguageText(world(), "not in the table"), "not in the table");
}

TEST_F(Language, ButtonStateSpritesSwapByNameAndSize) {
    // The folders must be filled before `make`, because the manager has already built its tables
    // from them when `make` returns.
    platform::SpriteFolders& folders = platform::SpriteFolders::global();
    platform::SpritePtr chinesePressed = sprite("btn_200_80", 8, 8);
    folders.add("chinese/UI 2.0", chinesePressed);
    folders.add("chinese/UI 2.0/2.0", sprite("btn_200_80", 4, 4));  // a later one of that name
    folders.add("chinese/UI 2.0/2.0", sprite("icon", 16, 16));
    make(gnhw::CN);
    // When two sprites share a key, `ht` keeps the first one. `spriteArr` holds just the two
    // sprites of the last folder.
    EXPECT_EQ(language().ht.at("btn_200_80"), chinesePressed);
    EXPECT_EQ(language().spriteArr.size(), 2u);

    GameObject& canvas = world().create("Canvas");
    auto& button = world().create("Button", &canvas.transform()).add<platform::UiButton>();
    // Button state sprites are looked up as name_width_height. "btn" at 200 by 80 gives
    // "btn_200_80" and is swapped, while the 201-wide one gives "btn_201_80", finds nothing and
    // stays. A state without a sprite stays empty.
    button.pressedSprite = sprite("btn", 200, 80);
    platform::SpritePtr disabled = sprite("btn", 201, 80);
    button.disabledSprite = disabled;
    auto& image = world().create("Icon", &canvas.transform()).add<platform::UiImage>();
    // A plain image is matched by name alone, so this 32-pixel icon takes the 16-pixel "icon"
    // despite the different size.
    image.sprite = sprite("icon", 32, 32);
    auto& other = world().create("Other", &canvas.transform()).add<platform::UiImage>();
    platform::SpritePtr untranslated = sprite("nothing", 32, 32);
    other.sprite = untranslated;

    language().changeTextPart(canvas);
    EXPECT_EQ(button.pressedSprite, chinesePressed);
    EXPECT_EQ(button.disabledSprite, disabled);
    EXPECT_FALSE(button.highlightedSprite);
    EXPECT_EQ(image.sprite->width(), 16);  // the same-named sprite of the last folder
    EXPECT_EQ(other.sprite, untranslated);
    EXPECT_EQ(LanguageManager::spriteKey(*sprite("btn", 200, 80)), "btn_200_80");
}

// `chinaShow` is set only on the English object, so the other one relies on its default, which
// shows it in domestic mode. Switching the parent off and on must not bring back a child that was
// hidden for its language.
TEST_F(Language, ChineseOnlyAndEnglishOnlyObjects) {
    for (gnhw area : {gnhw::CN, gnhw::EN}) {
        make(area);
        Chinese_show* englishOnly = nullptr;
        Chinese_show* chineseOnly = nullptr;
        GameObject* panel = nullptr;
        {
            auto scope = world().constructing();  // design-time values before the creation calls
            panel = &world().create("Panel");
            englishOnly = &world().create("English", &panel->transform()).add<Chinese_show>();
            englishOnly->chinaShow = showType::english_show;
            chineseOnly = &world().create("Chinese", &panel->transform()).add<Chinese_show>();
        }
        GameObject& parent = *panel;
        Chinese_show& english = *englishOnly;
        Chinese_show& chinese = *chineseOnly;
        const bool domestic = area == gnhw::CN;
        for (int i = 0; i < 3; ++i) {
            step();
            EXPECT_EQ(english.gameObject().activeSelf(), !domestic);
            EXPECT_EQ(chinese.gameObject().activeSelf(), domestic);
            parent.setActive(false);
            parent.setActive(true);
        }
    }
}

TEST_F(Language, TheDomesticLoadingCoverShowsOncePerLaunch) {
    make(gnhw::CN);
    GameObject& cover = world().create("Loading");
    cover.setActive(false);
    // Stands for one opening of the screen. `loading` is assigned after the component is added but
    // before the step, and the cover is handled on that first frame. The lambda refers to `cover`,
    // so it must not be called after the next `make`.
    auto screen = [&] {
        auto& g = world().create("Domestic").add<guoneishow>();
        g.loading = cover.ref();
        step();
        return &g;
    };
    guoneishow* first = screen();
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_TRUE(cover.activeSelf());
    cover.setActive(false);
    // A second component in the same launch leaves the cover hidden, so the "already shown" state
    // is not kept per component.
    screen();
    EXPECT_FALSE(cover.activeSelf());

    make(gnhw::EN);  // a new engine is a new launch: its cover shows once again
    // This cover starts active, unlike the domestic one, so finding it off shows that the
    // component hid it. Overseas the component switches off its own object as well.
    GameObject& cover2 = world().create("Loading");
    auto& g = world().create("Domestic").add<guoneishow>();
    g.loading = cover2.ref();
    step();
    EXPECT_FALSE(g.gameObject().activeSelf());
    EXPECT_FALSE(cover2.activeSelf());
}

// The replacement text and sprite come from the component's own fields, not from the shared table.
// They are set after the component is added, so they are applied on the first step.
TEST_F(Language, ItemsCarryTheirOwnTranslation) {
    make(gnhw::CN);
    GameObject& item = world().create("Item");
    UiText& text = item.add<UiText>("Crate");
    auto& image = item.add<platform::UiImage>();
    auto& t = item.add<ItemTransalte>();
    t.transstr = "箱子";
    t.trancsprite = sprite("crate_cn", 4, 4);
    step();
    EXPECT_EQ(text.text, "箱子");
    EXPECT_EQ(text.font, kFont);
    EXPECT_EQ(image.sprite, t.trancsprite);
}

// TranslateObject waits for the first frame and therefore catches a label added after it.
// TranslateObject_enable works the moment it is added to an active object, so the caption has to
// exist first; switching the popup off and on translates its new text again.
TEST_F(Language, TranslatorsRunAtStartOrAtEveryActivation) {
    make(gnhw::CN);
    GameObject& canvas = world().create("Canvas");
    canvas.add<TranslateObject>();
    UiText& title = label("Title", "PLAY", canvas);
    GameObject& popup = world().create("Popup");
    UiText& caption = popup.add<UiText>("LEVEL UP");
    popup.add<TranslateObject_enable>();
    EXPECT_EQ(caption.text, "升级");
    EXPECT_TRUE(logs.contains("LEVEL UP"));
    EXPECT_EQ(title.text, "PLAY");  // before its first frame tick
    step();
    EXPECT_EQ(title.text, "开始");
    caption.text = "KILLED";
    popup.setActive(false);
    popup.setActive(true);
    EXPECT_EQ(caption.text, "击败");
}

// A duplicate manager removes its own object and leaves the first instance in place, so pointers
// to the first stay valid. The step gives that removal time to take effect before the lookup by
// name.
TEST_F(Language, ASecondManagerRemovesItselfAndTheHostIsAsked) {
    make(gnhw::CN);
    EXPECT_EQ(host().count("getLanguageType"), 1);
    EXPECT_EQ(language().languagType, 1);  // the host's answer
    LanguageManager* first = &language();
    GameObject& second = world().create("LanguageManager");
    second.add<LanguageManager>();
    step();
    EXPECT_EQ(&language(), first);
    EXPECT_TRUE(first->gameObject().survivesSceneChange());
    EXPECT_EQ(world().find("LanguageManager"), &first->gameObject());
}
