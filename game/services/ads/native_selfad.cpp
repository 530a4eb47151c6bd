/*
 * Fills a picture, a logo and a caption from text supplied through the ad manager. Activation
 * registers the component in a list shared for the run, hides the main picture and requests data,
 * at once or after a delay. The reply lands in receive(), which parses it, hides the other listed
 * ads and starts up to two downloads. Each download runs in its own routine and sets its sprite
 * once decoded, so the pictures may arrive in either order.
 */
#include "game/services/ads/native_selfad.h"

#include <algorithm>

#include "game/services/ads/ad_manager.h"
#include "game/services/ads/native_ad_data.h"
#include "game/services/language/language_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/picture_decoder.h"
#include "platform/ui/sprite_picture.h"

namespace {

constexpr const char* kTag = "Native_Selfad";
constexpr const char* kCaption = "View details";  // in the market's language
constexpr float kRequestDelay = 0.01f;            // seconds

/// The file name at the end of an address, as the sprite's name.
std::string fileName(const std::string& address) {
    const std::size_t slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

const char* describe(NativeAdData::Error e) {
    switch (e) {
        case NativeAdData::Error::RecordWithoutComma:
            return "a record without ','";
        case NativeAdData::Error::RepeatedKey:
            return "a repeated key";
        case NativeAdData::Error::TooLong:
            return "data too long";
        case NativeAdData::Error::None:
            break;
    }
    return "no error";
}

}  // namespace

Native_Selfad::RunState& Native_Selfad::run(platform::World& world) {
    return world.state<RunState>();
}

void Native_Selfad::onEnable() {
    platform::GameObject& self = gameObject();
    auto& allAd = run(world()).allAd;
    // Matched by scene object, so activating the same object again adds no second entry.
    const bool known =
        std::any_of(allAd.begin(), allAd.end(), [&](const auto& e) { return e.first.is(&self); });
    if (!known) {
        // Entries of removed objects can never match again; dropping them keeps the list short.
        std::erase_if(allAd, [](const auto& e) { return !e.first || !e.second; });
        allAd.emplace_back(self.ref(), ref<Native_Selfad>());
    }
    if (platform::UiImage* picture = bg.get()) picture->gameObject().setActive(false);
    if (isDelay)
        invoke(kRequestDelay, [this] { iv(); });
    else
        iv();
}

void Native_Selfad::flushAd() {
    iv();
}

void Native_Selfad::iv() {
    ADManager* ads = ADManager::instance(world());
    if (!ads) return;
    // The manager may hand the data over after this ad is gone: hold it weakly.
    ads->showNativeImageId(
        [self = ref<Native_Selfad>()](const std::string& data) {
            if (Native_Selfad* ad = self.get()) ad->receive(data);
        },
        id);
}

void Native_Selfad::receive(const std::string& data) {
    if (data.empty()) return;
    if (platform::UiImage* picture = bg.get()) picture->gameObject().setActive(true);

    const NativeAdData parsed = NativeAdData::parse(data);
    if (!parsed.ok()) {
        // For text over the length limit the record number is 0, since no record was read.
        platform::log::warn(kTag, "native-ad data refused at record {}: {}", parsed.badRecord,
                            describe(parsed.error));
        return;
    }

    for (const auto& [object, other] : run(world()).allAd) {
        Native_Selfad* ad = other.get();
        // This ad is passed over as well, because its own picture has just been turned on.
        if (!object || !ad || ad == this) continue;
        if (platform::UiImage* picture = ad->bg.get())
            if (picture->gameObject().activeSelf()) picture->gameObject().setActive(false);
    }

    if (platform::UiText* caption = adtext.get())
        caption->text = LanguageManager::getLanguageText(world(), kCaption);

    // The views from find() point into parsed, which lives until this function returns; addresses
    // are copied into strings before they are handed on.
    const std::optional<std::string_view> logoAddress = parsed.find("logo");
    // Without a logo key the filling ends here, img included; a logo whose address is unusable
    // skips only the logo.
    if (!logoAddress) return;
    if (isPictureAddress(*logoAddress)) {
        platform::log::info(kTag, "{}", platform::addressForLog(std::string(*logoAddress)));
        loadImage(logo, std::string(*logoAddress));
    }

    const std::optional<std::string_view> img = parsed.find("img");
    if (!img) return;
    std::string taken;
    // img wins when it names a picture; otherwise icon stands in. With img "x.gif" and icon
    // "y.png" the icon is loaded into the main picture.
    if (isPictureAddress(*img)) {
        taken = *img;
        platform::log::info(kTag, "img：{}", platform::addressForLog(taken));
    } else {
        const std::optional<std::string_view> icon = parsed.find("icon");
        if (!icon || !isPictureAddress(*icon)) return;
        taken = *icon;
        platform::log::info(kTag, "icon:{}", platform::addressForLog(taken));
    }
    loadImage(bg, taken);
}

void Native_Selfad::onAdClick() {
    if (ADManager* ads = ADManager::instance(world())) ads->nativeImageBtnClicked();
    // Done even without a manager; the next non-empty reply turns the picture on again.
    if (platform::UiImage* picture = bg.get()) picture->gameObject().setActive(false);
}

void Native_Selfad::loadImage(platform::Ref<platform::UiImage> image, const std::string& address) {
    platform::Downloads* downloads = world().service<platform::Downloads>();
    if (!downloads) {
        platform::log::warn(kTag, "no downloads, picture skipped");
        return;
    }
    // The routine is given the image reference and the download themselves, so it needs nothing
    // from this component while it waits.
    startRoutine(imageLoader(std::move(image), downloads->get(address, pictureLimits)));
}

// Waits for the download, decodes it and assigns the sprite. The parameters are taken by value
// because a coroutine keeps them in its frame, while references could dangle across the wait.
platform::Routine Native_Selfad::imageLoader(platform::Ref<platform::UiImage> image,
                                             platform::DownloadPtr download) {
    // The download lives in this routine's frame for as long as the wait does.
    const platform::Download* pending = download.get();
    platform::WaitUntil finished{[pending] { return pending->finished(); }};
    co_await std::move(finished);
    // A failed download or a picture that does not decode leaves the ad as it was.
    if (!download->ok()) co_return;
    std::string error;
    std::shared_ptr<platform::Texture> texture = platform::decodePicture(download->bytes(), &error);
    if (!texture) {
        platform::log::warn(kTag, "picture {} not shown: {}",
                            platform::addressForLog(download->url()), error);
        co_return;
    }
    platform::SpritePtr sprite =
        platform::makeSprite(fileName(download->url()), std::move(texture));
    // Logged before the sprite pointer is moved away below.
    platform::log::info(kTag, "sprite {} {}x{}", sprite->name, sprite->width(), sprite->height());
    // Resolved only after the wait, since the image may have been removed meanwhile; the sprite is
    // then simply dropped.
    if (platform::UiImage* target = image.get()) target->sprite = std::move(sprite);
}
