/*
 * Translates a screen by walking its object tree, replacing texts through the table and pictures
 * with sprites loaded from the Chinese folders. The instance methods rely on awake, which claims
 * the run's instance slot and fills the two sprite collections. The target language is worked out
 * anew from the ad manager on each call, and changeTextPart leaves the tree alone when it equals
 * the source. The source language sits in the world's run state, so the static lookups also work
 * without a live manager.
 */
#include "game/services/language/language_manager.h"

#include <fmt/format.h>

#include "game/common/scene_names.h"
#include "game/services/ads/ad_manager.h"
#include "game/services/language/language_config.h"
#include "platform/bridge/java_bridge.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/scene/world_label.h"
#include "platform/ui/sprite_picture.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"

namespace {
constexpr const char* kTag = "LanguageManager";
constexpr int kChinese = 1;
constexpr int kEnglish = 2;
}  // namespace

LanguageManager::RunState& LanguageManager::run(platform::World& world) {
    return world.state<RunState>();
}

const std::vector<std::string>& LanguageManager::chineseFolders() {
    static const std::vector<std::string> folders = {
        "chinese/Textures", "chinese/Textures/LevelIcon", "chinese/UI 2.0", "chinese/UI 2.0/2.0"};
    return folders;
}

void LanguageManager::awake() {
    RunState& state = run(world());
    if (state._instance) {
        // Marked before the destroy request, so that onDestroy knows this copy never owned the
        // slot.
        duplicate_ = true;
        world().destroy(gameObject());
        return;
    }
    state._instance = ref<LanguageManager>();
    gameObject().keepAcrossScenes();
    if (isChinese) state.changeType = kChinese;

    ht.clear();
    std::optional<int> answer;
    if (auto* bridge = world().service<platform::JavaBridge>())
        answer = bridge->callActivityInt("getLanguageType");
    // Without a bridge or an answer this is 0; the next getLanguageType call overwrites it either
    // way.
    languagType = answer.value_or(0);

    for (const std::string& folder : chineseFolders()) {
        // Each pass replaces spriteArr but adds to ht, so afterwards spriteArr holds only the
        // fourth folder's sprites while ht covers all four.
        spriteArr = platform::SpriteFolders::global().loadAll(folder);
        for (const platform::SpritePtr& s : spriteArr)
            if (s) ht.emplace(s->name, s);  // keeps the first of a name
    }
}

void LanguageManager::onDestroy() {
    if (platform::Ref<LanguageManager>& live = run(world())._instance; !duplicate_ && live.is(this))
        live.reset();
}

// A missing ad manager counts as overseas. The returned type is 1 or 2, whereas the live manager's
// languagType receives 1 or 0, so the two numbers must not be mixed.
int LanguageManager::getLanguageType(platform::World& world) {
    const ADManager* ads = ADManager::instance(world);
    const bool domestic = ads && ads->isGuoNei;
    if (LanguageManager* m = instance(world)) m->languagType = domestic ? 1 : 0;
    return domestic ? kChinese : kEnglish;
}

// The language types double as column numbers. With source 2 and target 1, a text equal to a row's
// column 2 comes back as that row's column 1. The match is on the whole string, case and spaces
// included.
std::string LanguageManager::getLanguageText(platform::World& world, const std::string& text) {
    const int target = getLanguageType(world);
    const std::size_t from = run(world).changeType == kChinese ? 1 : 2;
    for (const LanguageConfig::Row& row : LanguageConfig::languageArray)
        if (row[from] == text) return std::string(row[std::size_t(target)]);
    return text;
}

std::string LanguageManager::spriteKey(const platform::Sprite& sprite) {
    // Shortest decimal forms: 200, 80.5.
    return fmt::format("{}_{}_{}", sprite.name, static_cast<float>(sprite.width()),
                       static_cast<float>(sprite.height()));
}

void LanguageManager::changeTextPart(platform::GameObject& root) {
    const int source = run(world()).changeType == kEnglish ? kEnglish : kChinese;
    const int target = getLanguageType(world());
    platform::log::info(kTag, "{}+{}", target, source);
    if (target == source) return;
    translate(root);
}

// Handles the object first, then its children, depth first. Text, image and button form one chain,
// so an object carrying several of them has only the first found treated.
void LanguageManager::translate(platform::GameObject& object) {
    if (auto* text = object.get<platform::UiText>()) {
        text->font = font;
        text->text = getLanguageText(world(), text->text);
    } else if (auto* image = object.get<platform::UiImage>()) {
        changeEnglishImage(*image);
    } else if (auto* button = object.get<platform::UiButton>()) {
        for (platform::SpritePtr* state :
             {&button->highlightedSprite, &button->pressedSprite, &button->disabledSprite}) {
            if (!*state) continue;
            // ht is keyed by bare sprite names, so a state is replaced only when a loaded sprite's
            // own name already ends in the size, as in "btn_200_80".
            auto it = ht.find(spriteKey(**state));
            if (it != ht.end()) *state = it->second;
        }
    }
    // Beside the cases above: an entry field's placeholder (its typed text is the player's), and
    // the captions that stand in the world (the merge board's controls).
    if (auto* field = object.get<platform::UiInputField>())
        field->placeholder = getLanguageText(world(), field->placeholder);
    if (auto* label = object.get<platform::WorldLabel>())
        label->text = getLanguageText(world(), label->text);
    // A copy: nothing here re-parents, but the walk must not depend on that.
    const std::vector<platform::Transform*> children = object.transform().children();
    for (platform::Transform* child : children)
        translate(child->gameObject());
}

void LanguageManager::changeText() {
    // The language manager outlives every scene; a scene without a screen UI has nothing to
    // translate.
    if (platform::GameObject* canvas = world().find(names::kCanvas)) changeTextPart(*canvas);
}

void LanguageManager::changeEnglishImage(platform::UiImage& image) {
    if (!image.sprite) return;
    // Compares names only, not sizes, and takes the first match; without one the picture stays.
    for (const platform::SpritePtr& s : spriteArr)
        if (s && s->name == image.sprite->name) {
            image.sprite = s;
            return;
        }
}
