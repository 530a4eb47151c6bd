#pragma once
// A self-rendered native ad: a picture, a logo and a caption that the game draws from the data
// text the host sends; a click is reported back to the host. At most one is visible at a time:
// the one filled last.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/net/downloads.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class Native_Selfad : public platform::Component {
  public:
    // --- settings ------------------------------------------------------------------------------
    platform::Ref<platform::UiText> adtext;
    platform::Ref<platform::UiImage> logo;
    /// The main picture; its object is the visible ad, shown only while the ad has data.
    platform::Ref<platform::UiImage> bg;
    /// Ask for the data 0.01 s after activation instead of at once.
    bool isDelay = false;
    /// Placement id sent with each request.
    std::string id;
    /// Limits of each picture download.
    platform::DownloadLimits pictureLimits;

    /// What every self-rendered ad shares for the run, owned by the engine's world.
    struct RunState {
        /// Every self-rendered ad ever activated, by its scene object, in activation order.
        /// Entries whose object is gone are skipped (and dropped when a new ad registers).
        std::vector<std::pair<platform::Ref<platform::GameObject>, platform::Ref<Native_Selfad>>>
            allAd;
    };
    static RunState& run(platform::World& world);

    /// Asks the ad manager for fresh data (bound to a refresh button).
    void flushAd();
    /// The player clicked the ad: report it to the host and hide the ad.
    void onAdClick();
    /// Fills the ad from the host's data text; empty data changes nothing.
    void receive(const std::string& data);

  protected:
    void onEnable() override;

  private:
    void iv();
    /// Downloads `address` and shows it in `image` once decoded.
    void loadImage(platform::Ref<platform::UiImage> image, const std::string& address);
    static platform::Routine imageLoader(platform::Ref<platform::UiImage> image,
                                         platform::DownloadPtr download);
};
