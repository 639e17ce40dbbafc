#pragma once
// The promo-video cache and the in-house start-up gate.
//
// Gate: when it first runs, it waits until the remote ad settings are known
// (AdsProvider::Is_JsonLoaded; 3 s of real time when no remote address is
// configured), then has every registered slot fetch its descriptor, or removes
// all of them when in-house ads are disabled.
// Videos: FetchVideos() (bound to a scene event) downloads the video
// descriptor and each video into <data>/tempVideo<i>.mp4, one after another;
// only complete videos within the size cap count as written. Written videos
// are deleted when the app quits.
#include <string>
#include <vector>

#include "ads/inhouse/InHouse.h"
#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

namespace ads {

class IH_VideoAdsManager : public platform::Component {
public:
    std::string DescriptorUrl;
    // Start FetchVideos() when the component first runs (instead of a scene event).
    bool FetchOnStart = false;
    std::vector<AppItem> Apps;
    std::vector<std::string> downloadedFiles;
    std::string parsedjson;
    CrossPromoDescriptor descriptor;
    // Limits on outside data (bytes, seconds).
    int MaxDescriptorBytes = 256 * 1024;
    int MaxVideoBytes = 32 * 1024 * 1024;
    float DownloadTimeout = 60.0f;

    static IH_VideoAdsManager* Instance() { return _Instance.Get(); }

    void FetchVideos();

    void Awake() override;
    void Start() override;
    void OnAppQuit() override;

    static void Describe(platform::TypeBuilder<IH_VideoAdsManager>& t);

private:
    platform::Routine StartGate();
    platform::Routine VideoFetch();
    platform::Routine DownloadVideo(int index, bool& stored);

    using Accessor = platform::SingleInstance<IH_VideoAdsManager, platform::WhenUnset::ReturnField,
                                              platform::WhenRegistered::KeepFirst>;
    static inline platform::InstanceField<IH_VideoAdsManager> _Instance;
};

}  // namespace ads
