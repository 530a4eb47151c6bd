// Every screen a player reaches, in both markets, through the same staging as
// `arena --print-texts`: in the domestic market no visible text is left in English, in the
// overseas market none is in Chinese, the nicknames of the player and the bots included. Numbers,
// marks such as "x2" and, at home, nicknames (data) aside.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game/staged_screen.h"

namespace {

/// Texts that are names the player or the game's bots carry, never translated.
bool isNickname(const std::string& path) {
    for (const char* name : {"/t_nickname", "/t_nicknameSdw", "/playerName"})
        if (path.size() >= std::string(name).size() &&
            path.compare(path.size() - std::string(name).size(), std::string::npos, name) == 0)
            return true;
    return false;
}

/// Two Latin letters in a row: a word (a lone letter is a mark such as "x2").
bool hasLatinWord(const std::string& s) {
    int run = 0;
    for (unsigned char c : s) {
        run = ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

/// A code point in the CJK ideograph or CJK punctuation and full-width blocks.
bool hasChinese(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        char32_t cp = c & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
        for (int k = 1; k < len && i + std::size_t(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
        if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) return true;
        i += std::size_t(len);
    }
    return false;
}

class ScreenTexts : public StagedScreenTest {};

TEST_F(ScreenTexts, DomesticScreensShowNoEnglishAndOverseasScreensNoChinese) {
    for (const gnhw market : {gnhw::CN, gnhw::EN}) {
        const bool cn = market == gnhw::CN;
        for (const StagedScreen& s : everyScreen()) {
            const auto engine = stage(market, s);
            if (!engine) continue;
            const std::vector<VisibleText> texts = visibleTexts(engine->world());
            EXPECT_FALSE(texts.empty()) << s.scene << " " << s.popup;
            for (const VisibleText& t : texts) {
                // Nicknames may mix scripts at home; overseas every one is in Latin letters.
                if (cn && isNickname(t.path)) continue;
                if (cn)
                    EXPECT_FALSE(hasLatinWord(t.text)) << "cn " << s.scene << " " << s.popup << ": "
                                                       << t.path << " \"" << t.text << "\"";
                else
                    EXPECT_FALSE(hasChinese(t.text)) << "en " << s.scene << " " << s.popup << ": "
                                                     << t.path << " \"" << t.text << "\"";
            }
        }
    }
}

TEST(ScreenTextChecks, TellWordsAndIdeographsFromMarksAndNumbers) {
    EXPECT_TRUE(hasLatinWord("PLAY"));
    EXPECT_TRUE(hasLatinWord("购买 Go"));
    EXPECT_FALSE(hasLatinWord("x2 金币"));
    EXPECT_FALSE(hasLatinWord("0 / 20"));
    EXPECT_TRUE(hasChinese("开始"));
    EXPECT_TRUE(hasChinese("OK！"));  // full-width punctuation
    EXPECT_FALSE(hasChinese("Speed +5%"));
    EXPECT_FALSE(hasChinese("Café"));
    EXPECT_TRUE(isNickname("CharacterUI/t_nickname"));
    EXPECT_FALSE(isNickname("Canvas/MainMenu/NicknameCaption"));
}

}  // namespace
