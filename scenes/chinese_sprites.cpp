// The Chinese versions of the pictures of our screens, drawn at start-up and filed under the
// resource folders the language manager loads. Buttons' state sprites are filed under their
// name, width and height ("btn_gamecenter_200_80"), plain pictures under their name.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>

#include "game/services/language/language_manager.h"
#include "platform/core/math.h"
#include "platform/ui/sprite_picture.h"
#include "scenes/ad_scene_objects.h"

namespace scenes {

namespace {

using platform::Vec4;

// Domestic colours: red tags and gold frames.
const Vec4 kTagRed{0.86f, 0.16f, 0.14f, 1.0f};
const Vec4 kFrameGold{1.0f, 0.8f, 0.2f, 1.0f};
const Vec4 kPressedRed{0.62f, 0.1f, 0.08f, 1.0f};
const Vec4 kCoinGold{1.0f, 0.86f, 0.3f, 1.0f};

}  // namespace

platform::SpritePtr tagSprite(const std::string& name, int w, int h, Vec4 fill, Vec4 frame) {
    auto t = std::make_shared<platform::Texture>();
    t->width = w;
    t->height = h;
    t->rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    const float radius = std::min(w, h) * 0.25f;
    const float border = std::max(2.0f, std::min(w, h) * 0.06f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rectangle shrunk by the corner radius.
            const float dx = std::max({radius - x - 0.5f, x + 0.5f - (w - radius), 0.0f});
            const float dy = std::max({radius - y - 0.5f, y + 0.5f - (h - radius), 0.0f});
            const float inside = radius - std::sqrt(dx * dx + dy * dy);
            const Vec4 c = inside < border ? frame : fill;
            std::uint8_t* p = &t->rgba[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(c.x * 255.0f);
            p[1] = std::uint8_t(c.y * 255.0f);
            p[2] = std::uint8_t(c.z * 255.0f);
            p[3] = std::uint8_t(std::clamp(inside, 0.0f, 1.0f) * c.w * 255.0f);
        }
    t->version = 1;
    return platform::makeSprite(name, std::move(t));
}

void fileChineseSprites() {
    // Engines on several threads (the simulator's rounds) build their scenes at the same time.
    static std::mutex filing;
    const std::lock_guard lock(filing);
    platform::SpriteFolders& folders = platform::SpriteFolders::global();
    if (!folders.loadAll(LanguageManager::chineseFolders().front()).empty()) return;
    const auto& f = LanguageManager::chineseFolders();
    folders.add(f[0], tagSprite("ad_badge", 64, 32, kTagRed, kFrameGold));
    folders.add(f[0], tagSprite("coin_badge", 48, 48, kCoinGold, kTagRed));
    folders.add(f[1], tagSprite("level_badge", 48, 48, kTagRed, kFrameGold));
    folders.add(f[2], tagSprite("btn_gamecenter_200_80", 200, 80, kPressedRed, kFrameGold));
    folders.add(f[2], tagSprite("btn_page_200_80", 200, 80, kPressedRed, kFrameGold));
    folders.add(f[3], tagSprite("ad_badge", 64, 32, kTagRed, kFrameGold));
    folders.add(f[3], tagSprite("gamecenter_icon", 64, 64, kTagRed, kFrameGold));
}

}  // namespace scenes
