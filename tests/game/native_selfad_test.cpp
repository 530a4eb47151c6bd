// Self-rendered native ads: the data text, which pictures load from it, and which ad is visible.
#include <gtest/gtest.h>

#include "game/services/ads/native_ad_data.h"
#include "tests/game/ad_components_fixture.h"

using namespace adtest;

namespace {

// Follows a self-rendered ad from the host's data text to the sprites on its images and its
// visibility. A test first configures the build with make(), then filledAd() creates an ad,
// delivers the text and waits for the downloads, so results can be checked straight away. The
// host's call counts and the list of served pictures show what was requested as well as what
// appeared. Ads in one world share a registry, so the order in which they are filled affects which
// one shows. The parser and the address filter are also tested alone, without an engine.
class NativeSelfad : public AdComponentsFixture {
  protected:
    /// An ad on an ads-on domestic build, with its data request answered by `data`.
    Native_Selfad& filledAd(const std::string& data, const std::string& name = "Ad") {
        // The ad has to exist before the notification, or there would be nothing to take the data.
        Native_Selfad& ad = makeAd(name);
        host().notify("onRetrurnBtnStr", data);
        settleDownloads();
        return ad;
    }
    // Gives 0 when there is no sprite, so a missing picture fails a width comparison instead of
    // dereferencing null.
    static int spriteWidth(const platform::Ref<platform::UiImage>& image) {
        return image->sprite ? image->sprite->width() : 0;
    }
};

}  // namespace

TEST(NativeAdData, ParsesRecordsAndRefusesMalformedOnes) {
    using E = NativeAdData::Error;
    // The key count is checked on errors too: it is the number of records accepted before parsing
    // stopped.
    struct Case {
        const char* text;
        E error;
        std::size_t keys;
    };
    // A semicolon ends a record, the first comma ends its key, and fields after the second are
    // ignored. For "logo,a.png;img" the first record is kept and the second stops the parse,
    // leaving one key.
    const Case cases[] = {
        {"logo,a.png;img,b.jpg;icon,c.png;", E::None, 3},
        {"logo,a.png,extra,fields;img,;", E::None, 2},
        {";;,ignored;logo,a.png", E::None, 1},  // empty keys are skipped
        {"", E::None, 0},
        {"logo,a.png;img", E::RecordWithoutComma, 1},
        {"logo,a.png;logo,b.png;", E::RepeatedKey, 1},
        {"LOGO,a.png;logo,b.png", E::None, 2},  // keys are case-sensitive
    };
    for (const Case& c : cases) {
        const NativeAdData d = NativeAdData::parse(c.text);
        EXPECT_EQ(d.error, c.error) << c.text;
        EXPECT_EQ(d.values.size(), c.keys) << c.text;
    }
    const NativeAdData d = NativeAdData::parse("logo,a.png,x;img,;");
    EXPECT_EQ(d.find("logo"), "a.png");
    // A key with an empty value is found and gives "", while an absent key gives no value at all;
    // the ad treats the two differently.
    EXPECT_EQ(d.find("img"), "");
    EXPECT_FALSE(d.find("icon"));
    // One character over the limit. The text has no comma either, so the expected error shows that
    // the length is checked first.
    EXPECT_EQ(NativeAdData::parse(std::string(kMaxNativeAdData + 1, 'a')).error, E::TooLong);

    for (const char* yes : {"a.png", "http://x/a.jpg", ".png"})
        EXPECT_TRUE(isPictureAddress(yes));
    // The ending must be lower-case .png or .jpg, but that alone is not enough: endings that
    // belong to a query or fragment are refused, even in "a.png?.png", where the path ends
    // correctly too.
    for (const char* no : {"", "a.PNG", "a.Jpg", "a.jpeg", "a.gif", "a.png?x=1", "png",
                           "http://x/pic.php?f=.png", "http://x/a#.jpg", "http://x/a.png?.png"})
        EXPECT_FALSE(isPictureAddress(no)) << no;
}

TEST_F(NativeSelfad, LogoAndImgLoadAndTheIconIsNotUsed) {
    make({.area = gnhw::CN});
    const std::string logo = picture(20, 20), img = picture(64, 32, ".jpg"), icon = picture(8, 8);
    Native_Selfad& ad = filledAd("logo," + logo + ";img," + img + ";icon," + icon + ";");
    EXPECT_TRUE(shown(ad));
    EXPECT_EQ(ad.adtext->text, "查看详情");
    EXPECT_EQ(spriteWidth(ad.logo), 20);
    ASSERT_TRUE(ad.bg->sprite);
    // The picture is not square, so swapped dimensions would be noticed.
    EXPECT_EQ(ad.bg->sprite->width(), 64);
    EXPECT_EQ(ad.bg->sprite->height(), 32);
    EXPECT_EQ(served.size(), 2u);  // the icon was never fetched
    EXPECT_TRUE(logs.contains("img：" + img));
    // The request passes the object's name, here the default from filledAd().
    EXPECT_EQ(host().callsOf("showNativeImage_selfId").at(0).args,
              (platform::JavaArgs{std::string("Ad")}));
}

TEST_F(NativeSelfad, TheIconStandsInForAnImgThatIsNoPicture) {
    make({.area = gnhw::CN});
    const std::string icon = picture(12, 10);
    Native_Selfad& ad = filledAd("logo,;img," + picture(30, 30, ".gif") + ";icon," + icon + ";");
    EXPECT_FALSE(ad.logo->sprite);
    // Width 12 is the icon's; the refused .gif is 30 wide. The single served picture confirms the
    // .gif was never requested.
    EXPECT_EQ(spriteWidth(ad.bg), 12);
    EXPECT_TRUE(logs.contains("icon:" + icon));
    EXPECT_EQ(served.size(), 1u);
}

TEST_F(NativeSelfad, WithNoPictureTheAdShowsWithoutOne) {
    make({.area = gnhw::CN});
    // Both keys are present but empty, so the icon fallback is tried and finds nothing, and the
    // background stays bare.
    Native_Selfad& ad = filledAd("logo," + picture(16, 16) + ";img,;icon,;");
    EXPECT_TRUE(shown(ad));
    EXPECT_EQ(spriteWidth(ad.logo), 16);
    EXPECT_FALSE(ad.bg->sprite);
}

TEST_F(NativeSelfad, UpperCaseEndingsAreNotLoaded) {
    make({.area = gnhw::CN});
    Native_Selfad& ad = filledAd("logo," + picture(16, 16, ".PNG") + ";img," +
                                 picture(16, 16, ".JPG") + ";icon," + picture(16, 16, ".Png"));
    EXPECT_TRUE(shown(ad));
    EXPECT_FALSE(ad.logo->sprite);
    EXPECT_FALSE(ad.bg->sprite);
    // These pictures exist on the server, so an empty list means the endings were refused before
    // any request, for the icon fallback as well.
    EXPECT_TRUE(served.empty());
}

TEST_F(NativeSelfad, MalformedDataEndsTheReceiverWhereItStands) {
    make({.area = gnhw::CN});
    for (const std::string& bad : {"logo," + picture(16, 16) + ";img",
                                   "logo," + picture(16, 16) + ";logo," + picture(16, 16)}) {
        Native_Selfad& ad = filledAd(bad, "Ad" + std::to_string(served.size()));
        EXPECT_TRUE(shown(ad)) << bad;          // shown before the parse
        EXPECT_EQ(ad.adtext->text, "") << bad;  // the caption comes after it
        // The logo record is well formed and comes first, yet it is not loaded: the whole text
        // must parse before any picture is requested.
        EXPECT_FALSE(ad.logo->sprite) << bad;
    }
    EXPECT_TRUE(served.empty());
    // A data text without the "img" key stops after the logo.
    Native_Selfad& ad = filledAd("logo," + picture(16, 16) + ";icon," + picture(9, 9), "NoImg");
    EXPECT_EQ(spriteWidth(ad.logo), 16);
    // The icon replaces an img whose value is unusable, not a missing img key, so the 9-pixel icon
    // is not used here.
    EXPECT_FALSE(ad.bg->sprite);
}

TEST_F(NativeSelfad, OnlyTheAdFilledLastIsVisible) {
    make({.area = gnhw::CN});
    Native_Selfad& first = filledAd("logo,;img," + picture(10, 10) + ";", "First");
    EXPECT_TRUE(shown(first));
    Native_Selfad& second = filledAd("logo,;img," + picture(10, 10) + ";", "Second");
    EXPECT_TRUE(shown(second));
    // Filling the second ad hides the first, although nothing was done to the first directly.
    EXPECT_FALSE(shown(first));
    // Empty data changes nothing.
    host().notify("onRetrurnBtnStr", "");
    step();
    EXPECT_TRUE(shown(second));
    // Re-activation hides the ad until its new data arrives; a removed ad is skipped.
    first.gameObject().setActive(false);
    first.gameObject().setActive(true);
    EXPECT_FALSE(shown(first));
    world().destroy(second.gameObject());
    // Both keys are present with empty values, which is enough to show the ad without any
    // download.
    host().notify("onRetrurnBtnStr", "logo,;img,;");
    step();
    EXPECT_TRUE(shown(first));
    // The destroyed ad keeps its entry and re-activation adds none, so the count is still two.
    EXPECT_EQ(Native_Selfad::run(world()).allAd.size(), 2u);
}

TEST_F(NativeSelfad, AClickIsReportedAndHidesTheAd) {
    make({.area = gnhw::CN});
    Native_Selfad& ad = filledAd("logo,;img," + picture(10, 10) + ";");
    ad.onAdClick();
    EXPECT_FALSE(shown(ad));
    EXPECT_EQ(host().count("nativeImageBtnClicked_self"), 1);
    ad.flushAd();
    // One request came from activation and one from flushAd(); the click itself did not ask for a
    // new ad.
    EXPECT_EQ(host().count("showNativeImage_selfId"), 2);
}

TEST_F(NativeSelfad, ADelayedAdAsksAHundredthOfASecondLater) {
    make({.area = gnhw::CN});
    // Created inactive so that isDelay is already set when activation decides whether to ask at
    // once.
    Native_Selfad& ad = makeAd("Late", false);
    ad.isDelay = true;
    ad.gameObject().setActive(true);
    EXPECT_EQ(host().count("showNativeImage_selfId"), 0);
    step();
    EXPECT_EQ(host().count("showNativeImage_selfId"), 1);
}

TEST_F(NativeSelfad, WithAdsOffEveryAdStaysHidden) {
    make({.area = gnhw::CN, .hostAnswer = 0});
    Native_Selfad& ad = makeAd("Off");
    // The frame gives a postponed request time to appear, so the zero below covers that path too.
    step();
    EXPECT_FALSE(shown(ad));
    EXPECT_EQ(host().count("showNativeImage_selfId"), 0);
}

TEST_F(NativeSelfad, APictureThatFailsLeavesTheAdAsItWas) {
    make({.area = gnhw::CN});
    // A 404 and an address of another scheme: no sprite, no crash.
    Native_Selfad& ad =
        filledAd("logo," + pictures.url("/nothing.png") + ";img,file:///etc/hostname.jpg;");
    // Visibility does not wait for the downloads, so their failure cannot hide the ad.
    EXPECT_TRUE(shown(ad));
    EXPECT_FALSE(ad.logo->sprite);
    EXPECT_FALSE(ad.bg->sprite);
}

TEST_F(NativeSelfad, ThePictureArrivingAfterTheAdIsGoneIsDropped) {
    make({.area = gnhw::CN});
    Native_Selfad& ad = makeAd("Gone");
    // Notifies directly because filledAd() would also finish the download, which must still be
    // running when the ad is destroyed.
    host().notify("onRetrurnBtnStr", "logo,;img," + picture(10, 10) + ";");
    step();
    // Proves the download is in flight; without it the test could pass with nothing left to
    // arrive.
    ASSERT_EQ(engine->downloads().active(), 1u);
    world().destroy(ad.gameObject());
    settleDownloads();
    EXPECT_EQ(Native_Selfad::run(world()).allAd.size(), 1u);
    // The entry outlives its ad and its reference then tests false, so code walking the list has
    // to check each one before use.
    EXPECT_FALSE(Native_Selfad::run(world()).allAd[0].second);
}
