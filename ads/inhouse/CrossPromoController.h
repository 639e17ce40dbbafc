#pragma once
// An in-house promotion slot. It downloads a descriptor of the makers' other
// apps, one picture per app into the data folder, drops apps installed on the
// device, and shows one app at a time in its window, rotating on a timer.
// Non-banner slots play a cached promo video instead when one exists. The
// play button reports a tap and opens the app's store page.
//
// Outside data: the descriptor, pictures and videos come from a server that
// may be hostile. Only http(s) addresses are fetched (file:// too when the
// run allows it for a local sample set, AllowFileAddresses), every download
// has a size cap and a time limit and lands under its cache name only when
// complete, an entry whose Id is not a plain package identifier is dropped
// with an error, and a picture that does not decode is removed.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ads/inhouse/InHouse.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/video/RenderTarget.h"
#include "platform/video/VideoPlayback.h"

namespace ads {

class LevelsAdsHandler;

class CrossPromoController : public platform::Component {
public:
    // --- scene fields
    bool ShowAdOnStart = false;
    float RefreshTime = 5.0f;
    std::string DescriptorUrl;
    bool LogOn = false;
    platform::Ref<platform::SceneObject> PromoWindow;
    platform::Ref<platform::Button> PlayBtn;
    platform::Ref<platform::Button> OkBtn;
    platform::Ref<platform::Image> PromoImage;
    std::vector<AppItem> Apps;
    InHouse inHouse = InHouse::TopBanner;
    bool UseOldFile = false;
    std::string GAString;
    platform::Ref<platform::Text> AppName;
    platform::Ref<platform::Image> AppIcon;
    platform::Ref<platform::Text> AppOpenAppName;
    platform::Ref<platform::Image> AppOpenAppIcon;
    // Limits on outside data (bytes, seconds).
    int MaxDescriptorBytes = 256 * 1024;
    int MaxPictureBytes = 4 * 1024 * 1024;
    float DownloadTimeout = 30.0f;

    // --- run-time state
    bool IsShowing = false;
    std::function<void()> btnACtion;
    int LastIndex = -1;
    int SelectedIndex = 0;
    platform::Ref<platform::VideoPlayback> m_VideoPlayback;
    std::shared_ptr<platform::RenderTarget> renderTexture;
    std::vector<std::string> downloadedFiles;
    std::string parsedjson;
    CrossPromoDescriptor descriptor;

    // file:// descriptor, picture and video addresses are accepted in this
    // run (a local sample set); off by default.
    static inline platform::PerEngine<bool, "CrossPromoController::AllowFileAddresses"> AllowFileAddresses;
    // The run's local promotion set (an absolute folder; "" = none), which
    // "{promo}/..." addresses name and file:// addresses must stay inside.
    static inline platform::PerEngine<std::string, "CrossPromoController::PromoFolder"> PromoFolder;

    // --- operations
    void FetchInhouseData();
    virtual void ShowAd();
    virtual void HideInhouseAd();
    void ResetAd(float refreshTime);
    bool CanShowVideoAd() const;
    bool isAppInstalled(const std::string& bundleID) const;
    std::shared_ptr<platform::Sprite> GetAppIcon() const;
    std::function<void()> getBtnAction(const std::string& id) const;
    void InhouseAnalytics();
    static bool IsFileReadable(const std::string& filePath);
    static CrossPromoDescriptor ParseResponse(const std::string& json);
    static AppItem parseItem(const nlohmann::json& node);
    bool Inhouse_Diabled() const;
    void ShowBanner();
    void HideNativeBanner();

    // A descriptor entry whose Id may name a cache file; otherwise logs the
    // refusal as an error and returns false.
    static bool AcceptEntry(const AppItem& item);

    // --- life cycle
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAppQuit() override;

    static void Describe(platform::TypeBuilder<CrossPromoController>& t);

private:
    platform::Routine CachedDescriptorRoutine();
    platform::Routine DownloadRoutine();
    platform::Routine HandleResponse(std::string json);
    platform::Routine DownloadPicture(int index, bool& stored);
    platform::Routine ShowRoutine();
    platform::Routine RotationRoutine(float seconds);
    platform::Routine CloseCountdown();
    platform::Routine FillRing(platform::Image* ring, float seconds);
    void AddShownApp(const AppItem& item);
    void HideNativeIfShowing();
    void SetPromotedIcon();
    LevelsAdsHandler* LevelHost() const;
    void Say(const std::string& line) const;
    void SayError(const std::string& line) const;

    platform::RoutineHandle showRoutine_;
    platform::RoutineHandle rotationRoutine_;
    platform::RoutineHandle nativeHideRoutine_;
    platform::RoutineHandle countdownRoutine_;
    platform::ListenerToken preparedToken_ = 0;
    platform::ListenerToken errorToken_ = 0;
    bool videoFailed_ = false;
    platform::Ref<platform::VideoPlayback> preparedPlayer_;  // holds our prepared listener
};

}  // namespace ads
