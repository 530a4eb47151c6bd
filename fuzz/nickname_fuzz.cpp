// The nickname entry of the real main menu under arbitrary typing: any bytes (invalid UTF-8
// included), long text, backspaces and ends of edit, through the entry field and the menu. The
// field keeps to its limit without splitting a character, the stored nickname is never blank,
// and only the debug codes change progress, to their own values.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/common/settings_keys.h"
#include "game/menus/menu_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_input_field.h"
#include "scenes/menu_scene.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "nickname: %s\n", what);
    std::abort();
}

/// Whether `s` is made of whole UTF-8 sequences as the field counts them: no lead byte whose
/// continuation was cut off at the end.
bool endsOnWholeCharacter(const std::string& s, const std::string& original) {
    return original.compare(0, s.size(), s) == 0 &&
           platform::utf8Length(s) == platform::utf8Length(original.substr(0, s.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::log::setConsoleLevel(platform::LogLevel::Error);
    FuzzedDataProvider in(data, size);
    platform::Engine engine;
    platform::World& world = engine.world();
    if (!world.loadSceneNow(scenes::kMenuScene)) return 0;
    engine.step();
    platform::SettingsStore& settings = engine.settings();
    const DebugCodes codes = DebugCodes::builtIn();

    while (in.remaining_bytes() > 0 && world.sceneName() == scenes::kMenuScene) {
        platform::GameObject* object = world.find(MenuManager::kInputFieldName);
        auto* field = object ? object->get<platform::UiInputField>() : nullptr;
        check(field != nullptr, "the menu lost its entry field");
        field->focus();
        for (int edits = in.ConsumeIntegralInRange<int>(0, 8); edits > 0; --edits) {
            const int kind = in.ConsumeIntegralInRange<int>(0, 4);
            const std::string before = field->text();
            std::string typed;
            if (kind == 0) field->backspace();
            if (kind == 1) field->type(typed = in.ConsumeRandomLengthString(64));
            if (kind == 2) field->setText(typed = in.ConsumeRandomLengthString(100000));
            if (kind == 3) field->type(typed = std::string(in.ConsumeIntegralInRange(0, 40), ' '));
            if (kind == 4) {  // very long text, a piece of the input repeated
                const std::string piece = in.ConsumeRandomLengthString(16);
                for (int n = in.ConsumeIntegralInRange<int>(0, 20000); n > 0; --n)
                    typed += piece;
                field->setText(typed);
            }
            const std::string& text = field->text();
            check(field->characterLimit <= 0 ||
                      platform::utf8Length(text) <= std::size_t(field->characterLimit),
                  "the entry holds more than its limit");
            if (kind == 1)
                check(endsOnWholeCharacter(text, before + typed), "typing split a character");
            if (kind == 2 || kind == 4)
                check(endsOnWholeCharacter(text, typed), "the limit split a character");
        }
        const std::string entered = field->text();
        field->endEdit();
        const std::string stored = settings.getString(keys::kNickname);
        check(!MenuManager::isBlankNickname(stored), "a blank nickname was stored");
        if (!MenuManager::isBlankNickname(entered) && !codes.showcase(entered))
            check(stored == entered, "the entered nickname was not stored");
        if (MenuManager::isBlankNickname(entered))
            check(field->text() == stored, "a blank entry did not get the stored name back");

        const std::int32_t gold = settings.getInt(keys::kGold);
        const std::int32_t rounds = settings.getInt(keys::kLvlCount);
        const std::int32_t skin = settings.getInt(keys::kCurSkin);
        check(gold == 0 || gold == 9999999, "gold changed without its code");
        check(rounds == 0 || rounds == 19, "the round counter changed without its code");
        check(skin >= 0 && skin <= DebugCodes::kMaxSelection, "a creature outside the ranks");
        for (int frames = in.ConsumeIntegralInRange<int>(0, 2); frames > 0; --frames)
            engine.step();
    }
    return 0;
}
