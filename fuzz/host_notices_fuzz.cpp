// Host notices from a hostile or broken host: any object name, method name and string, through
// the bridge's queue or straight into the world, mixed with the game's own ad requests, frames and
// scene changes. Every rewarded video request settles at most once, whatever arrives.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/services/ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "scenes/menu_scene.h"

namespace {

const char* const kObjects[] = {"ADManager", "MenuManager", "Canvas_AD", "InputField", ""};
const char* const kMethods[] = {"onVideoShow",     "onVideoComplete",
                                "onVideoClose",    "onVideoFailed",
                                "onRetrurnBtnStr", "enterVivoGameCenterSucccess",
                                "corvaExitGame",   ""};

/// The ad manager's object tree as the scenes lay it out, over the real menu.
void buildMenuWithAds(platform::World& w) {
    scenes::buildMenuScene(w);
    auto scope = w.constructing();
    platform::GameObject& root = w.create("ADManager");
    root.add<ADManager>().Locale_area = gnhw::CN;
    platform::GameObject& canvas = w.create("Canvas_AD", &root.transform());
    canvas.add<platform::Canvas>();
    w.create("Image", &canvas.transform()).add<platform::UiRect>();
    platform::GameObject& test = w.create("ADTest", &canvas.transform());
    for (const char* name : {"native", "nativeImg", "InsertTest", "bannerTest", "videoTest",
                             "InsertVideo", "gameCenterDialog"})
        w.create(name, &test.transform()).add<platform::UiRect>().size = {640.0f, 100.0f};
}

/// A notice's text: a piece of the input, or that piece repeated into a very long one.
std::string argument(FuzzedDataProvider& in) {
    // Strings run up to 4096 bytes and the repeat count up to 50000, so the longest notice is
    // 204,800,000 bytes. An empty piece is replaced by the byte 0xff, which is never valid in
    // UTF-8; a count of 0 gives an empty text. Once the input is used up, ConsumeBool gives false
    // and the piece is returned as it is.
    std::string text = in.ConsumeRandomLengthString(4096);
    if (!in.ConsumeBool()) return text;
    std::string longText;
    for (int n = in.ConsumeIntegralInRange<int>(0, 50000); n > 0; --n)
        longText += text.empty() ? std::string(1, '\xff') : text;
    return longText;
}

// Free names let unknown targets through, table names reach the real handlers. `count` must be at
// least 1, or `count - 1` wraps around. With the input used up this returns the first name of the
// table.
std::string pick(FuzzedDataProvider& in, const char* const* names, std::size_t count) {
    if (in.ConsumeBool()) return in.ConsumeRandomLengthString(256);
    return names[in.ConsumeIntegralInRange<std::size_t>(0, count - 1)];
}

// Aborts instead of using assert, so the check also holds in builds with NDEBUG and the fuzzer
// keeps the input that failed.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "host notices: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::log::setConsoleLevel(platform::LogLevel::Error);
    FuzzedDataProvider in(data, size);
    // Declared before the engine and so destroyed after it, since the world is handed a pointer to
    // it.
    platform::SceneRegistry registry;
    registry.add("Menu", buildMenuWithAds);
    registry.add("Other", [](platform::World& w) { w.create("Canvas"); });
    platform::EngineOptions options;
    options.host.adType = in.ConsumeIntegralInRange<int>(0, 3);
    platform::Engine engine(options);
    platform::World& world = engine.world();
    world.setSceneRegistry(&registry);
    world.loadSceneNow("Menu");

    // Settlements of each rewarded video request, by request.
    auto settled = std::make_shared<std::vector<int>>();
    // Ends for any input: choosing the operation takes a byte each time round, even when the
    // operation itself takes none.
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 6)) {
            case 0:
                engine.bridge().postMessage(pick(in, kObjects, std::size(kObjects)),
                                            pick(in, kMethods, std::size(kMethods)), argument(in));
                break;
            case 1: {
                const std::string object = pick(in, kObjects, std::size(kObjects));
                const std::string method = pick(in, kMethods, std::size(kMethods));
                world.sendMessage(object, method, argument(in));
                break;
            }
            case 2:
                // The "Other" scene creates no ad manager, so the instance can be null here.
                if (ADManager* ads = ADManager::instance(world)) {
                    // The size before push_back is the new slot's index: after two requests it is
                    // 2. The slot exists before showVideo, so a callback run inside that call
                    // finds it. Both callbacks raise the same count, so one call of each gives 2
                    // and fails the check. They capture an index, since push_back may move the
                    // elements, and share ownership of the vector, since `settled` is destroyed
                    // before the engine that may still hold them.
                    const std::size_t request = settled->size();
                    settled->push_back(0);
                    ads->showVideo([settled, request] { ++(*settled)[request]; },
                                   [settled, request] { ++(*settled)[request]; });
                }
                break;
            case 3:
                if (ADManager* ads = ADManager::instance(world)) {
                    ads->showNativeImage([](const std::string& text) { (void)text.size(); });
                    ads->enterVivoGameCenter([] {});
                    ads->reigstExitCb([] {});
                }
                break;
            case 4:
                if (ADManager* ads = ADManager::instance(world)) {
                    ads->showInsert();
                    ads->exitGame();
                }
                break;
            case 5:
                world.loadScene(in.ConsumeBool() ? "Menu" : "Other");
                break;
            default:
                for (int i = in.ConsumeIntegralInRange<int>(1, 4); i > 0; --i)
                    engine.step();
                break;
        }
    }
    // Runs a frame on whatever the last operation left behind, and gives even an empty input one
    // frame before the counts are read.
    engine.step();
    // Zero is accepted, as a request may still be unanswered when the input ends.
    for (int n : *settled)
        check(n <= 1, "a rewarded video request settled twice");
    return 0;
}
