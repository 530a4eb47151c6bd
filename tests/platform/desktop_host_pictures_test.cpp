// The desktop host's own self-rendered ads: data whose picture addresses point at its loopback
// picture server, and the pictures that server hands out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/host/desktop_host.h"
#include "platform/net/picture_decoder.h"

using namespace platform;

namespace {

class DataReceiver : public Component {
  public:
    std::vector<std::string> got;

  protected:
    void awake() override {
        acceptMessage("onRetrurnBtnStr", [this](const std::string& d) { got.push_back(d); });
    }
};

struct HostPictures : ::testing::Test {
    HostPictures() : engine(options()) {
        receiver = &engine.world().create("ADManager").add<DataReceiver>();
    }
    // Static because the constructor calls it to build `engine`, before any member exists.
    static EngineOptions options() {
        EngineOptions o;
        o.makeHost = DesktopHost::factory();
        return o;
    }
    /// The data of one self-rendered ad request.
    std::string request() {
        // The answer comes back as a queued message, so a step has to pass before `got` holds it.
        engine.bridge().callStatic(kHostActivityClass, "showNativeImage_self");
        engine.step();
        return receiver->got.empty() ? "" : receiver->got.back();
    }
    /// The address after `key,` in `data`, up to the next ";".
    static std::string address(const std::string& data, const std::string& key) {
        // With "logo,a.png;" and key "logo", the key is found at 0, the address starts at 5 and
        // the ";" is at 10, which leaves "a.png". With no closing ";", `substr` cuts at the end of
        // the data.
        const std::size_t at = data.find(key + ",");
        if (at == std::string::npos) return {};
        const std::size_t from = at + key.size() + 1;
        return data.substr(from, data.find(';', from) - from);
    }
    DownloadPtr fetch(const std::string& url) {
        DownloadPtr d = engine.downloads().get(url);
        // Bounded, so a download that never ends comes back unfinished instead of hanging the
        // test; callers check `ok()`.
        for (int i = 0; i < 1000 && !d->finished(); ++i) {
            engine.downloads().waitForActivity(2);
            engine.step();  // the host serves, the downloads move on
        }
        return d;
    }

    Engine engine;
    DataReceiver* receiver = nullptr;
};

}  // namespace

TEST_F(HostPictures, OwnAdsPointAtLoopbackPicturesThatDecode) {
    const std::string data = request();
    const std::string logo = address(data, "logo");
    const std::string img = address(data, "img");
    // `rfind` with position 0 can match only at the start, which makes this a prefix test. The
    // port after the colon is left open.
    ASSERT_EQ(logo.rfind("http://127.0.0.1:", 0), 0u) << data;
    EXPECT_TRUE(logo.ends_with(".png"));
    EXPECT_TRUE(img.ends_with(".jpg"));
    EXPECT_TRUE(address(data, "icon").ends_with(".png"));
    EXPECT_NE(request(), data);  // every request brings another ad

    struct Want {
        std::string url;
        PictureFormat format;
        int width;
    };
    for (const Want& w :
         {Want{logo, PictureFormat::Png, 96}, Want{img, PictureFormat::Jpeg, 480}}) {
        DownloadPtr d = fetch(w.url);
        ASSERT_TRUE(d->ok()) << w.url << " " << d->error();
        // The format is read from the header alone; the width below comes from the fully decoded
        // texture, so both readers are covered.
        const std::optional<PictureSize> header = readPictureHeader(d->bytes());
        ASSERT_TRUE(header);
        EXPECT_EQ(header->format, w.format);
        std::shared_ptr<Texture> t = decodePicture(d->bytes());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, w.width);
    }
    const std::string base = logo.substr(0, logo.find('/', 7));
    // In turn: a wrong ending, an unknown folder, a name that is no number, a number too large,
    // and no picture path at all.
    for (const char* bad : {"/logo/1.gif", "/other/1.png", "/img/x.jpg", "/img/99999999.jpg", "/"})
        EXPECT_FALSE(fetch(base + bad)->ok()) << bad;
}

TEST_F(HostPictures, SetDataOrNoAdsAnswerWithoutTheServer) {
    engine.hostAs<DesktopHost>()->options().nativeAds = false;
    EXPECT_EQ(request(), "");
    // `nativeAds` is still false here, so data set by hand is answered regardless of that switch.
    engine.hostAs<DesktopHost>()->options().nativeAdData = "logo,a.png;";
    EXPECT_EQ(request(), "logo,a.png;");
    // Neither answer needed a picture address, so no picture server has been made.
    EXPECT_EQ(engine.hostAs<DesktopHost>()->pictureServer(), nullptr);
}
