/*
 * Runs two independent routines from Start: a gate that decides the fate of the in-house slots,
 * and a video fetch. The fetch parses a descriptor, adds its items to Apps and then awaits
 * DownloadVideo for one index at a time. Each stored path goes into downloadedFiles, which is the
 * list OnAppQuit deletes from.
 */
#include "ads/inhouse/IH_VideoAdsManager.h"

#include <algorithm>
#include <filesystem>

#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/AdsProvider.h"
#include "ads/inhouse/CrossPromoController.h"
#include "ads/inhouse/IH_AdsManager.h"
#include "ads/inhouse/Utils.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/core/Reflection.h"
#include "platform/net/FileDownload.h"
#include "platform/net/HttpRequest.h"

namespace ads {

void IH_VideoAdsManager::Awake() { Accessor::Register(_Instance, this); }

void IH_VideoAdsManager::Start() {
    StartRoutine(StartGate());
    if (FetchOnStart) FetchVideos();
}

platform::Routine IH_VideoAdsManager::StartGate() {
    if (AddIds::JsonLink.Get().empty()) {
        co_await platform::RealSeconds(3.0);
    } else {
        while (!AdsProvider::Is_JsonLoaded) co_await platform::NextFrame();
    }
    // Both singletons are looked up after the wait, so the gate works with the instances that
    // exist then, not with those present at start-up.
    IH_AdsManager* registry = IH_AdsManager::Instance();
    if (!registry) co_return;
    const Adds* adds = Adds::Instance();
    // Missing settings count as disabled: without an Adds instance the else branch destroys the
    // slots.
    if (adds && adds->DisableInhouse == Adds::Status::No) {
        // Copied: a fetch that fails at once must not change the list under us.
        const std::vector<IH_AdsManager::Slot> slots = registry->promoControllers;
        for (const IH_AdsManager::Slot& slot : slots)
            if (CrossPromoController* controller = slot.Get()) controller->FetchInhouseData();
    } else {
        registry->DestroyCrossPromo();
    }
}

void IH_VideoAdsManager::FetchVideos() { StartRoutine(VideoFetch()); }

platform::Routine IH_VideoAdsManager::VideoFetch() {
    if (DescriptorUrl.empty()) {
        platform::Log::Error("CrossPromo: WWW error: no descriptor address");
        co_return;
    }
    std::shared_ptr<platform::HttpRequest> request =
        Utils::StartDescriptorFetch(DescriptorUrl, MaxDescriptorBytes, DownloadTimeout, "video descriptor");
    // Null means StartDescriptorFetch has already logged why, so nothing more is reported here.
    if (!request) co_return;
    co_await request;
    if (request->Result() != platform::HttpResult::Success) {
        platform::Log::Error("CrossPromo: WWW error: " + request->Error());
        co_return;
    }
    platform::Log::Info("CrossPromo: Descriptor downloaded");
    // The text is copied into the member before the request is released, so parsing does not
    // depend on the request staying alive.
    parsedjson = std::string(request->Text());
    request.reset();
    descriptor = CrossPromoController::ParseResponse(parsedjson);
    for (const AppItem& item : descriptor.Items) Apps.push_back(item);
    for (int i = 0; i < descriptor.AppsCount; ++i) {
        bool stored = false;
        // The result comes back through a reference to a local of this routine, which stays alive
        // while the download is awaited. A failed video is logged and the loop goes on with the
        // next one.
        co_await DownloadVideo(i, stored);
        if (!stored) platform::Log::Error("CrossPromo: Failded to load Video");
    }
}

platform::Routine IH_VideoAdsManager::DownloadVideo(int index, bool& stored) {
    stored = false;
    // AppsCount is a number from the descriptor and need not match the items. With a count of 5
    // and 3 entries in Apps, indices 3 and 4 end here with stored still false.
    if (static_cast<std::size_t>(index) >= Apps.size()) co_return;
    const std::string url = Apps[static_cast<std::size_t>(index)].IconUrl;
    if (!Utils::IsFetchable(url)) {
        platform::Log::Error("CrossPromo: video address refused: " + platform::Echo(url));
        co_return;
    }
    platform::FileDownloadOptions options;
    // A cap of zero or less becomes 1 byte. Without the clamp, -1 cast to size_t would be the
    // largest possible size and lift the limit.
    options.maxBytes = static_cast<std::size_t>(std::max(MaxVideoBytes, 1));
    options.timeoutSeconds = DownloadTimeout;
    options.allowFileScheme = true;  // IsFetchable decided
    const std::string path = Utils::GetVideoPath(index);
    std::shared_ptr<platform::FileDownload> download = platform::FileDownload::Start(url, path, options);
    co_await download;
    if (!download->Succeeded()) {
        platform::Log::Error(download->Error());
        co_return;
    }
    // The path depends on the index alone, so a repeated fetch writes the same file again; the
    // search keeps each path in the list once.
    if (std::find(downloadedFiles.begin(), downloadedFiles.end(), path) == downloadedFiles.end())
        downloadedFiles.push_back(path);
    stored = true;
}

void IH_VideoAdsManager::OnAppQuit() {
    for (const std::string& path : downloadedFiles) {
        // With an error code these calls report failure instead of throwing, so one file that
        // cannot be removed does not keep the rest from being deleted.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
    }
}

void IH_VideoAdsManager::Describe(platform::TypeBuilder<IH_VideoAdsManager>& t) {
    t.Field("DescriptorUrl", &IH_VideoAdsManager::DescriptorUrl);
    t.Field("FetchOnStart", &IH_VideoAdsManager::FetchOnStart);
    t.Field("Apps", &IH_VideoAdsManager::Apps);
    t.Field("MaxDescriptorBytes", &IH_VideoAdsManager::MaxDescriptorBytes);
    t.Field("MaxVideoBytes", &IH_VideoAdsManager::MaxVideoBytes);
    t.Field("DownloadTimeout", &IH_VideoAdsManager::DownloadTimeout);
    t.Method("FetchVideos", &IH_VideoAdsManager::FetchVideos);
}

}  // namespace ads

using ads::IH_VideoAdsManager;
TAVREL_REGISTER_COMPONENT(IH_VideoAdsManager)
