/*
 * Takes one promotion slot from downloaded JSON to a tappable ad. A descriptor, cached or fetched,
 * is parsed into items; each item with a stored picture and no installed app joins Apps, and
 * ShowAd then starts ShowRoutine to pick one entry. ShowRoutine plays a video or sets a picture,
 * wires the play button and arms a timer through ResetAd, whose expiry calls ShowAd again, so
 * rotation is a chain of one-shot routines rather than a loop. SelectedIndex and LastIndex carry
 * the choice from one round to the next, and the stored routine handles keep a newer run from
 * overlapping an older one.
 */
#include "ads/inhouse/CrossPromoController.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ads/core/AddIds.h"
#include "ads/core/Adds.h"
#include "ads/core/AddsCalling.h"
#include "ads/core/AdsManager.h"
#include "ads/core/DeviceTypeChecker.h"
#include "ads/core/LevelsAdsHandler.h"
#include "ads/engagement/StoreLinks.h"
#include "ads/inhouse/IH_AdsManager.h"
#include "ads/inhouse/IH_VideoAdsManager.h"
#include "ads/inhouse/Utils.h"
#include "ads/networks/AppLovinAdsManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/net/FileDownload.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Json.h"
#include "platform/os/Device.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileRead.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/TextureImage.h"

namespace ads {
namespace {

// ParseResponse reads only the array under this key; a descriptor without it yields no items.
constexpr const char* kListKey = "AppsList-Android";
// Counted in bytes and without the dots that CutTitle appends.
constexpr std::size_t kMaxTitleChars = 16;
constexpr int kRenderTextureSide = 512;

// The video surface is found by position: it must be the first child of the promo image. A missing
// image or child gives null, which callers test.
platform::SceneObject* VideoSurface(platform::Image* promoImage) {
    if (!promoImage) return nullptr;
    platform::Transform* child = promoImage->GetTransform().GetChild(0);
    return child ? &child->GetSceneObject() : nullptr;
}

// The animator sits on the promo image's parent, not on the image itself.
platform::Animator* PictureAnimator(platform::Image* promoImage) {
    if (!promoImage) return nullptr;
    platform::Transform* parent = promoImage->GetTransform().GetParent();
    return parent ? parent->GetSceneObject().GetComponent<platform::Animator>() : nullptr;
}

// A 16-byte name is returned as it is; a 20-byte one becomes its first 16 bytes plus three dots,
// 19 in all.
std::string CutTitle(const std::string& name) {
    if (name.size() <= kMaxTitleChars) return name;
    std::string cut(name, 0, kMaxTitleChars);
    cut.append("...");
    return cut;
}

}  // namespace

// --- descriptor reader

AppItem CrossPromoController::parseItem(const nlohmann::json& node) {
    AppItem item;
    // A node that is not an object still yields an item with default fields, so each array element
    // keeps its position in Items.
    if (!node.is_object()) return item;
    platform::ReadField(node, "AppTitle", item.AppTitle);
    platform::ReadField(node, "IconUrl", item.IconUrl);
    platform::ReadField(node, "Id", item.Id);
    return item;
}

// Text that does not parse, a root that is not an object and a missing list all end the same way,
// with an empty Items. Callers need no separate error path.
CrossPromoDescriptor CrossPromoController::ParseResponse(const std::string& json) {
    CrossPromoDescriptor result;
    platform::JsonParseResult parsed = platform::ParseJson(json);
    if (!parsed || !parsed.value.is_object()) return result;
    auto list = parsed.value.find(kListKey);
    if (list == parsed.value.end() || !list->is_array()) return result;
    for (const auto& node : *list) result.Items.push_back(parseItem(node));
    // Derived from Items and not read from the JSON, so loops that run up to AppsCount can index
    // Items directly.
    result.AppsCount = static_cast<std::int32_t>(result.Items.size());
    return result;
}

// Must be called before Utils::GetImagePath, which builds a file path from the Id. Both the cached
// and the download path do so.
bool CrossPromoController::AcceptEntry(const AppItem& item) {
    if (IsPlainPackageId(item.Id)) return true;
    platform::Log::Error("CrossPromo: entry dropped, Id is not a package identifier: " + platform::Echo(item.Id));
    return false;
}

// --- checks

bool CrossPromoController::Inhouse_Diabled() const {
    // A missing AddsCalling or an exception counts as not disabled, so the slot carries on.
    try {
        const AddsCalling* calling = AddsCalling::Instance();
        return calling && calling->InhouseDisabled();
    } catch (...) {
        return false;
    }
}

// Says whether the video branch of ShowRoutine may run. For a LevelAd slot, true also guarantees
// that LevelHost() is not null, and for every slot that IH_VideoAdsManager exists; ShowRoutine
// relies on both without testing again.
bool CrossPromoController::CanShowVideoAd() const {
    const Adds* adds = Adds::Instance();
    if (!adds || adds->DisableInhouse != Adds::Status::No) return false;
    // Compares enum positions: slot kinds declared before Icon get no video. Reordering InHouse
    // would change which slots play one.
    if (static_cast<int>(inHouse) < static_cast<int>(InHouse::Icon)) return false;
    const IH_VideoAdsManager* videos = IH_VideoAdsManager::Instance();
    if (!videos || videos->Apps.empty() || videos->downloadedFiles.empty()) return false;
    if (inHouse == InHouse::LevelAd) {
        const LevelsAdsHandler* host = LevelHost();
        return host && host->useVideo;
    }
    return true;
}

bool CrossPromoController::isAppInstalled(const std::string& bundleID) const {
    if (LogOn) platform::Log::Info(" ********LaunchOtherApp " + bundleID);
    try {
        // If the query throws a standard exception the app counts as not installed, so it is
        // promoted rather than dropped.
        return platform::Device::Current().IsAppInstalled(bundleID);
    } catch (const std::exception& e) {
        if (LogOn) platform::Log::Info(std::string("exception") + e.what());
        return false;
    }
}

bool CrossPromoController::IsFileReadable(const std::string& filePath) {
    try {
        std::ifstream stream(filePath, std::ios::binary);
        // Opening a directory as a stream can succeed on some systems, hence the second test. If
        // that test throws, the handler below turns it into false.
        const bool readable = stream.good() && std::filesystem::is_regular_file(filePath);
        return readable;
    } catch (...) {
        return false;
    }
}

// Looked up on the slot's own object at each call, so the result can be null whenever the
// component is absent.
LevelsAdsHandler* CrossPromoController::LevelHost() const {
    return HasSceneObject() ? GetSceneObject().GetComponent<LevelsAdsHandler>() : nullptr;
}

void CrossPromoController::Say(const std::string& line) const {
    if (LogOn) platform::Log::Info(line);
}

// Used for ordinary failures such as a broken download, which stay silent unless LogOn is set.
// Refused outside data goes straight to platform::Log::Error and is logged regardless.
void CrossPromoController::SayError(const std::string& line) const {
    if (LogOn) platform::Log::Error(line);
}

// --- life cycle

void CrossPromoController::Start() {
    // The window stays hidden until ShowRoutine has something to put in it.
    if (PromoWindow) PromoWindow->SetActive(false);
    // Only a slot that shows itself at start is destroyed here. Others survive, and ShowRoutine
    // repeats the check each time they are asked to show.
    if (ShowAdOnStart && Inhouse_Diabled()) {
        platform::Destroy(&GetSceneObject());
        return;
    }
    // Without UseOldFile nothing is loaded here; the slot gets its descriptor only when
    // FetchInhouseData is called.
    if (UseOldFile) {
        try {
            StartRoutine(CachedDescriptorRoutine());
        } catch (...) {
        }
    }
}

void CrossPromoController::OnDisable() {
    if (platform::VideoPlayback* player = m_VideoPlayback.Get(); player && player->IsPlaying()) player->Stop();
}

void CrossPromoController::OnDestroy() {
    // Both listeners capture this, and the player is a separate component that may outlive the
    // slot, so they have to come off before the slot is gone.
    if (platform::VideoPlayback* player = preparedPlayer_.Get()) {
        if (preparedToken_) player->onReady.Remove(preparedToken_);
        if (errorToken_) player->onFailed.Remove(errorToken_);
    }
    preparedPlayer_ = nullptr;
    // ShowRoutine creates the texture for LevelAd slots only.
    if (inHouse == InHouse::LevelAd && renderTexture) {
        renderTexture->Release();
        renderTexture.reset();
    }
}

void CrossPromoController::OnAppQuit() {
    // Removes the pictures stored during this run but leaves the descriptor cache, which is why
    // CachedDescriptorRoutine may have to download pictures again. The error_code overloads keep a
    // file system error from throwing during shutdown.
    for (const std::string& path : downloadedFiles) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
    }
}

// --- descriptor

void CrossPromoController::FetchInhouseData() { StartRoutine(DownloadRoutine()); }

platform::Routine CrossPromoController::CachedDescriptorRoutine() {
    // Only LevelAd and Icon slots write this file, in HandleResponse. With no cache the download
    // takes over and also does the showing, so this routine ends.
    if (!Utils::ConfigFileExists(inHouse)) {
        FetchInhouseData();
        co_return;
    }
    std::string text;
    // The download's size cap applies to the cached copy too. A refused file ends the routine; it
    // does not fall back to downloading.
    if (platform::ReadError failure = platform::ReadRegularFile(Utils::GetSettingsFilePath(inHouse),
                                                                static_cast<std::size_t>(MaxDescriptorBytes), text)) {
        platform::Log::Error("CrossPromo: cached descriptor refused: " + failure.message);
        co_return;
    }
    descriptor = ParseResponse(text);
    for (int i = 0; i < descriptor.AppsCount; ++i) {
        // Copied because the routine can suspend below, and a download finishing meanwhile
        // replaces descriptor.
        const AppItem item = descriptor.Items[static_cast<std::size_t>(i)];
        // The order matters: a refused Id reaches neither the device query nor a file path.
        if (!AcceptEntry(item) || isAppInstalled(item.Id)) continue;
        // The pictures of the run that wrote the cache were deleted when it
        // quit: fetch the ones that are gone, or the slot would show blanks.
        std::error_code ec;
        if (!std::filesystem::exists(Utils::GetImagePath(inHouse, item.Id), ec)) {
            // DownloadPicture reports through this reference; the variable lives in this routine's
            // frame, which stays alive while it waits.
            bool stored = false;
            co_await DownloadPicture(i, stored);
            if (!stored) {
                SayError("CrossPromo: Failded to load image");
                continue;
            }
        }
        AddShownApp(item);
    }
    // AppsCount includes entries that were skipped above, so Apps can still be empty here;
    // ShowRoutine then returns without showing a picture.
    if (descriptor.AppsCount > 0 && ShowAdOnStart) ShowAd();
}

platform::Routine CrossPromoController::DownloadRoutine() {
    if (DescriptorUrl.empty()) {
        SayError("CrossPromo: WWW error: no descriptor address");
        co_return;
    }
    std::shared_ptr<platform::HttpRequest> request =
        Utils::StartDescriptorFetch(DescriptorUrl, MaxDescriptorBytes, DownloadTimeout, "descriptor");
    if (!request) co_return;
    co_await request;
    if (request->Result() != platform::HttpResult::Success) {
        SayError("CrossPromo: WWW error: " + request->Error());
        co_return;
    }
    Say("CrossPromo: Descriptor downloaded");
    // The text is copied out before the request is released on the next line.
    parsedjson = std::string(request->Text());
    request.reset();
    co_await HandleResponse(parsedjson);
}

// The text is taken by value so that it belongs to this routine's frame across the waits below.
platform::Routine CrossPromoController::HandleResponse(std::string json) {
    descriptor = ParseResponse(json);
    // Other slot kinds are not cached. A failed write is only logged, since the descriptor in
    // memory is enough for this run.
    if (inHouse == InHouse::LevelAd || inHouse == InHouse::Icon) {
        // Replaced whole, so a reader never sees half a file.
        if (auto written = platform::AtomicFile::Write(Utils::GetSettingsFilePath(inHouse), std::string_view(json));
            !written)
            platform::Log::Error("CrossPromo: descriptor cache not written: " + written.ErrorText());
    }
    if (descriptor.Items.empty()) co_return;
    // Pictures are fetched one after another, so Apps keeps the descriptor's order. A failed
    // picture costs only its own entry.
    for (int i = 0; i < descriptor.AppsCount; ++i) {
        bool stored = false;
        co_await DownloadPicture(i, stored);
        // Bound after the wait, because a reference taken before it could dangle if descriptor
        // were replaced in the meantime.
        const AppItem& item = descriptor.Items[static_cast<std::size_t>(i)];
        if (stored && !isAppInstalled(item.Id)) AddShownApp(item);
        else if (!stored) SayError("CrossPromo: Failded to load image");
    }
    if (ShowAdOnStart) ShowAd();
}

// Checks the Id and address, downloads to a staging file, test-decodes it and renames it into
// place. The out parameter stays false unless every step succeeds.
platform::Routine CrossPromoController::DownloadPicture(int index, bool& stored) {
    stored = false;
    const AppItem item = descriptor.Items[static_cast<std::size_t>(index)];
    if (!AcceptEntry(item)) co_return;
    if (!Utils::IsFetchable(item.IconUrl)) {
        platform::Log::Error("CrossPromo: picture address refused: " + platform::Echo(item.IconUrl));
        co_return;
    }
    const std::string path = Utils::GetImagePath(inHouse, item.Id);
    // The download lands beside the cache file and replaces it only once it
    // is complete and decodes: the slot keeps its last good picture otherwise.
    const std::string staging = path + ".new";
    platform::FileDownloadOptions options;
    // The lower bound of 1 matters because the cast is to an unsigned type: a field value of -1
    // would otherwise become an enormous limit, while here it becomes 1 byte.
    options.maxBytes = static_cast<std::size_t>(std::max(MaxPictureBytes, 1));
    options.timeoutSeconds = DownloadTimeout;
    options.allowFileScheme = true;  // IsFetchable decided
    std::shared_ptr<platform::FileDownload> download = platform::FileDownload::Start(item.IconUrl, staging, options);
    co_await download;
    if (!download->Succeeded()) {
        SayError("CrossPromo: WWW error: " + download->Error());
        co_return;
    }
    platform::ImageLimits limits = Utils::PictureLimits();
    // The decoder gets the same file limit as the download, so a picture that passed the first cap
    // is not refused by a different one.
    limits.maxFileBytes = options.maxBytes;
    // Decoding serves only as a test and the result is dropped; the sprite is loaded from the
    // stored path when the entry is shown.
    if (auto decoded = platform::DecodeImageFile(staging, limits); !decoded) {
        platform::Log::Error("CrossPromo: picture refused: " + decoded.ErrorText());
        ::unlink(staging.c_str());
        co_return;
    }
    // The staging name differs only by its suffix, so both paths are in one directory and the
    // rename replaces the old picture in a single step.
    if (::rename(staging.c_str(), path.c_str()) != 0) {
        platform::Log::Error("CrossPromo: picture not stored: " + path);
        ::unlink(staging.c_str());
        co_return;
    }
    // Fetching the same Id again gives the same path, which is listed once so that index lookups
    // and the clean-up at quit see no repeats.
    if (std::find(downloadedFiles.begin(), downloadedFiles.end(), path) == downloadedFiles.end())
        downloadedFiles.push_back(path);
    stored = true;
}

void CrossPromoController::AddShownApp(const AppItem& item) { Apps.push_back(item); }

// --- showing

void CrossPromoController::ShowAd() {
    // An earlier run may be waiting a frame in its draw loop; stopping it keeps two runs from
    // changing SelectedIndex together. On an inactive object the old run is stopped and no new one
    // starts.
    if (showRoutine_) StopRoutine(showRoutine_);
    if (!GetSceneObject().ActiveInHierarchy()) return;
    showRoutine_ = StartRoutine(ShowRoutine());
}

// Picks an entry from the video list or from Apps, then sets up the button and the extras of the
// slot kind. The early returns all come before the window or button is touched and before a new
// timer is armed, so after one of them the slot stays as it was until ShowAd is called again.
platform::Routine CrossPromoController::ShowRoutine() {
    const AddsCalling* calling = AddsCalling::Instance();
    if ((calling && calling->AdsSwitchedOff()) || Inhouse_Diabled()) co_return;
    // A Native slot gives way to the InHouseAd and Big slots and to the ad network's native banner
    // while any of them is showing.
    if (inHouse == InHouse::Native) {
        if (const IH_AdsManager* registry = IH_AdsManager::Instance()) {
            if (const CrossPromoController* slot = registry->InHouseAd.Get(); slot && slot->IsShowing) co_return;
            if (const CrossPromoController* slot = registry->Big.Get(); slot && slot->IsShowing) co_return;
        }
        if (const AppLovinAdsManager* max = AppLovinAdsManager::Instance(); max && max->IsNativeBannerShowing) co_return;
    }
    AppItem item;
    // A raw pointer, good only until the next wait; the branches that wait a frame fetch it again.
    platform::Image* promoImage = PromoImage.Get();
    // A promo video that did not open or decode sends the slot back to pictures.
    if (CanShowVideoAd() && !videoFailed_) {
        IH_VideoAdsManager* videos = IH_VideoAdsManager::Instance();
        if (inHouse == InHouse::LevelAd) {
            SelectedIndex = LevelHost()->InhouseIndex;
        } else {
            // Draws until the index differs from the last one shown. The first time, SelectedIndex
            // 0 differs from LastIndex -1, so entry 0 is used without a draw. Later, with three
            // files and 1 shown last, a draw of 1 waits a frame and draws again, while a 2 ends
            // the loop. A single file skips the loop and repeats.
            while (SelectedIndex == LastIndex && videos->downloadedFiles.size() > 1) {
                SelectedIndex = platform::Random::Range(0, static_cast<int>(videos->downloadedFiles.size()));
                co_await platform::NextFrame();
                // Anything may have gone while we waited a frame.
                videos = IH_VideoAdsManager::Instance();
                if (!videos) co_return;
            }
        }
        promoImage = PromoImage.Get();
        // The draw is bounded by downloadedFiles and a LevelAd index comes from its host, while
        // the lookup below is into Apps, so the range has to be tested here.
        if (SelectedIndex < 0 || static_cast<std::size_t>(SelectedIndex) >= videos->Apps.size()) co_return;
        LastIndex = SelectedIndex;
        platform::SceneObject* surface = VideoSurface(promoImage);
        platform::VideoPlayback* player = surface ? surface->GetComponent<platform::VideoPlayback>() : nullptr;
        // Kept so that hiding or disabling the slot can stop playback and InhouseAnalytics can
        // tell a video tap from a picture tap.
        m_VideoPlayback = player;
        item = videos->Apps[static_cast<std::size_t>(SelectedIndex)];
        // Video files are addressed by position in the list, and equal entries share the first
        // one's position: with A, B, A and SelectedIndex 2, the search stops at 0 and the path is
        // the one for 0.
        int position = 0;
        for (std::size_t i = 0; i < videos->Apps.size(); ++i) {
            const AppItem& other = videos->Apps[i];
            if (other.Id == item.Id && other.IconUrl == item.IconUrl && other.AppTitle == item.AppTitle) {
                position = static_cast<int>(i);
                break;
            }
        }
        const std::string file = Utils::GetVideoPath(position);
        if (!IsFileReadable(file) || !surface || !player) co_return;
        surface->SetActive(true);
        if (inHouse == InHouse::LevelAd) {
            // Created once and reused in later rounds. The image and the player must share the
            // same texture, or the decoded frames would not appear on the surface.
            if (!renderTexture) renderTexture = std::make_shared<platform::RenderTarget>(kRenderTextureSide, kRenderTextureSide, 0);
            if (auto* raw = surface->GetComponent<platform::TextureImage>()) raw->texture = renderTexture;
            player->renderTarget = renderTexture;
        }
        player->source = file;
        if (PromoWindow) PromoWindow->SetActive(true);
        // Needed even when the player is the same as before: otherwise each round would add
        // another pair, and one ready event would restart the timer several times.
        if (platform::VideoPlayback* previous = preparedPlayer_.Get()) {
            if (preparedToken_) previous->onReady.Remove(preparedToken_);
            if (errorToken_) previous->onFailed.Remove(errorToken_);
        }
        preparedPlayer_ = player;
        preparedToken_ = player->onReady.Add([this](platform::VideoPlayback& prepared) {
            // A video slot rotates by the clip's own length instead of RefreshTime, counted from
            // the moment it is ready: a 12.5 second clip asks for the next ad after 12.5 seconds.
            ResetAd(static_cast<float>(prepared.Length()));
            prepared.Play();
        });
        errorToken_ = player->onFailed.Add([this](platform::VideoPlayback&, const std::string& error) {
            platform::Log::Error("CrossPromo: the promo video is refused, showing pictures: " + error);
            // Nothing sets this flag back, so after one failure the slot shows pictures for the
            // rest of its life. ShowAd then reruns the selection, which now takes the other
            // branch.
            videoFailed_ = true;
            ShowAd();
        });
        // Comes after both listeners are added, so that neither outcome can be reported before
        // someone is listening.
        player->Prepare();
        if (inHouse == InHouse::LevelAd || inHouse == InHouse::Icon)
            if (platform::Animator* animator = PictureAnimator(promoImage)) animator->SetEnabled(false);
    } else {
        if (Apps.empty()) co_return;
        if (inHouse == InHouse::LevelAd) {
            const LevelsAdsHandler* host = LevelHost();
            // Here the host may be missing, unlike in the video branch; -1 then leads to the
            // return below.
            SelectedIndex = host ? host->InhouseIndex : -1;
            if (SelectedIndex < 0 || static_cast<std::size_t>(SelectedIndex) >= Apps.size()) co_return;
        } else {
            while (SelectedIndex == LastIndex && Apps.size() > 1) {
                SelectedIndex = platform::Random::Range(0, static_cast<int>(Apps.size()));
                co_await platform::NextFrame();
            }
            // The index may be left over from the longer video list. If video 2 was shown last and
            // Apps holds one entry, the loop above is skipped and the index falls back to 0.
            if (static_cast<std::size_t>(SelectedIndex) >= Apps.size()) SelectedIndex = 0;
            promoImage = PromoImage.Get();
        }
        LastIndex = SelectedIndex;
        // Pictures stay up for RefreshTime; ResetAd itself ignores slot kinds that do not rotate.
        ResetAd(RefreshTime);
        if (GAString != "Banner")
            if (platform::SceneObject* surface = VideoSurface(promoImage)) surface->SetActive(false);
        item = Apps[static_cast<std::size_t>(SelectedIndex)];
        if (promoImage) promoImage->SetSprite(Utils::GetPromoSprite(inHouse, item.Id));
        if (inHouse == InHouse::LevelAd || inHouse == InHouse::Icon)
            if (platform::Animator* animator = PictureAnimator(promoImage)) animator->SetEnabled(true);
    }

    // Held in a member because both the button and the end of CloseCountdown run it.
    btnACtion = getBtnAction(item.Id);
    if (platform::Button* play = PlayBtn.Get()) {
        // Each round rewires the button. Without clearing it first, a tap after three rounds would
        // report and open the store three times. Listeners added elsewhere are cleared as well.
        play->onClick.RemoveAllListeners();
        // Added before the store action so that the tap is reported first.
        play->onClick.AddListener([this] { InhouseAnalytics(); });
        play->onClick.AddListener([this] {
            if (btnACtion) btnACtion();
        });
    }

    if (inHouse == InHouse::AppOpen) {
        // Two names appear in this layout: AppName shows the running app, shortened, and
        // AppOpenAppName the promoted one.
        if (AppName) AppName->SetText(CutTitle(AddIds::AppName.Get()));
        if (AppOpenAppName) AppOpenAppName->SetText(item.AppTitle);
        if (AppIcon) AppIcon->SetSprite(GetAppIcon());
        if (AppOpenAppIcon)
            for (auto* tween : AppOpenAppIcon->GetSceneObject().GetComponents<platform::TweenAnimation>())
                tween->DORestartById("AppOpen_Icon");
        SetPromotedIcon();
        if (promoImage)
            if (auto* fitter = promoImage->GetSceneObject().GetComponent<platform::RatioFitter>())
                fitter->SetAspectRatio(DeviceTypeChecker::GetDeviceType() == ENUM_Device_Type::Tablet ? 1.0f : 1.8f);
        HideNativeIfShowing();
    }
    if (inHouse == InHouse::InhouseAd) {
        if (AppOpenAppName) AppOpenAppName->SetText(item.AppTitle);
        if (AppOpenAppIcon)
            for (auto* tween : AppOpenAppIcon->GetSceneObject().GetComponents<platform::TweenAnimation>())
                tween->DORestartById("Inhouse_Icon");
        SetPromotedIcon();
        // Restarting the ad restarts the countdown; two running at once would overwrite each
        // other's label and run the button action twice.
        if (countdownRoutine_) StopRoutine(countdownRoutine_);
        countdownRoutine_ = StartRoutine(CloseCountdown());
        if (!CanShowVideoAd() && AppOpenAppName) {
            // Without a video, the object two levels above the title is hidden.
            platform::Transform* up = AppOpenAppName->GetTransform().GetParent();
            if (up && up->GetParent()) up->GetParent()->GetSceneObject().SetActive(false);
        }
        HideNativeIfShowing();
    }
    if (PromoWindow) PromoWindow->SetActive(true);
    // Read by other slots: a Native slot holds back while InHouseAd or Big has this set, and
    // HideNativeIfShowing reads the Native slot's.
    IsShowing = true;
}

// The icon is taken from the Icon slot's downloaded files at this slot's SelectedIndex. If the
// registry, the slot or the index is missing, a null sprite is set, so the previous app's icon
// does not linger.
void CrossPromoController::SetPromotedIcon() {
    if (!AppOpenAppIcon) return;
    std::shared_ptr<platform::Sprite> sprite;
    if (const IH_AdsManager* registry = IH_AdsManager::Instance())
        if (const CrossPromoController* icon = registry->Icon.Get())
            if (SelectedIndex >= 0 && static_cast<std::size_t>(SelectedIndex) < icon->downloadedFiles.size())
                sprite = Utils::GetSprite(icon->downloadedFiles[static_cast<std::size_t>(SelectedIndex)]);
    AppOpenAppIcon->SetSprite(sprite);
}

// Used when an AppOpen or InhouseAd slot comes up; HideInhouseAd makes the opposite call when it
// goes. It acts once, unlike HideNativeBanner, which starts a routine for it.
void CrossPromoController::HideNativeIfShowing() {
    const IH_AdsManager* registry = IH_AdsManager::Instance();
    const CrossPromoController* native = registry ? registry->Native.Get() : nullptr;
    AddsCalling* calling = AddsCalling::Instance();
    if (((native && native->IsShowing) || (calling && calling->CanShowNativeAd)) && calling)
        calling->HideNativeBanner();
}

// InhouseAd and LevelAd slots stay on one entry, so they get no timer. For the rest the pending
// timer is dropped first, which leaves at most one; an inactive object ends up with none.
void CrossPromoController::ResetAd(float refreshTime) {
    if (inHouse == InHouse::InhouseAd || inHouse == InHouse::LevelAd) return;
    if (rotationRoutine_) StopRoutine(rotationRoutine_);
    if (!GetSceneObject().ActiveInHierarchy()) return;
    rotationRoutine_ = StartRoutine(RotationRoutine(refreshTime));
}

// Fires once. The next timer is armed by the ShowRoutine it leads to, at once for a picture or
// when a video is ready.
platform::Routine CrossPromoController::RotationRoutine(float seconds) {
    co_await platform::RealSeconds(seconds);
    ShowAd();
}

platform::Routine CrossPromoController::FillRing(platform::Image* ring, float seconds) {
    const double start = platform::Time::UnscaledTime();
    for (;;) {
        // Progress is elapsed unscaled time over the duration: 2 seconds into a 5 second fill
        // gives 0.4. The value is capped at 1 and written before the exit test, so the ring always
        // ends full.
        const double t = (platform::Time::UnscaledTime() - start) / seconds;
        ring->SetFillAmount(static_cast<float>(std::min(t, 1.0)));
        if (t >= 1.0) co_return;
        co_await platform::NextFrame();
    }
}

// The button's children are found by order: the ring first, the close mark second, the number
// third. Changing that order in the scene would switch the wrong objects on and off. Without a
// button the routine ends at once and the action at its end does not run.
platform::Routine CrossPromoController::CloseCountdown() {
    platform::Button* ok = OkBtn.Get();
    if (!ok) co_return;
    platform::Transform& okTransform = ok->GetTransform();
    platform::Transform* ringChild = okTransform.GetChild(0);
    platform::Transform* closeChild = okTransform.GetChild(1);
    platform::Transform* textChild = okTransform.GetChild(2);
    platform::Image* ring = ringChild ? ringChild->GetSceneObject().GetComponent<platform::Image>() : nullptr;
    platform::Text* text = textChild ? textChild->GetSceneObject().GetComponent<platform::Text>() : nullptr;
    ok->SetInteractable(false);
    if (ring) {
        ring->SetFillAmount(0.0f);
        ring->GetSceneObject().SetActive(true);
    }
    if (closeChild) closeChild->GetSceneObject().SetActive(false);
    if (text) {
        text->SetText("5");
        text->GetSceneObject().SetActive(true);
    }
    co_await platform::RealSeconds(1.0);
    // The ring starts one second in and fills for five, so it is full at second 6, just as the
    // label turns to 0.
    if (ring) StartRoutine(FillRing(ring, 5.0f));
    int i = 5;
    if (text) text->SetText(std::to_string(i));
    co_await platform::RealSeconds(1.0);
    // The label reads 5 for two seconds, from before the ring starts and again after, then 4, 3,
    // 2, 1 and 0 for one second each. The loop ends at second 7 and the button becomes usable half
    // a second later.
    for (;;) {
        --i;
        if (i < 0) break;
        if (text) text->SetText(std::to_string(i));
        co_await platform::RealSeconds(1.0);
    }
    if (closeChild) closeChild->GetSceneObject().SetActive(true);
    if (text) text->GetSceneObject().SetActive(false);
    if (ring) ring->GetSceneObject().SetActive(false);
    co_await platform::RealSeconds(0.5);
    ok->SetInteractable(true);
    // Runs the same store action as the play button, with no tap and no analytics event.
    if (btnACtion) btnACtion();
}

void CrossPromoController::HideInhouseAd() {
    // A pending timer would otherwise call ShowAd and open the window again.
    if (rotationRoutine_) StopRoutine(rotationRoutine_);
    if (PromoWindow) PromoWindow->SetActive(false);
    IsShowing = false;
    if (platform::VideoPlayback* player = m_VideoPlayback.Get(); player && player->IsPlaying()) player->Stop();
    // These two slot kinds hid the native banner when they opened, so they bring it back if it is
    // still allowed.
    if (inHouse == InHouse::InhouseAd || inHouse == InHouse::AppOpen) {
        AddsCalling* calling = AddsCalling::Instance();
        if (calling && calling->CanShowNativeAd) calling->ShowNativeAd();
    }
}

// --- own icon, store, analytics

std::shared_ptr<platform::Sprite> CrossPromoController::GetAppIcon() const {
    std::string error;
    std::shared_ptr<platform::Sprite> icon = platform::Assets::Load<platform::Sprite>("icon", error);
    // A sprite without a file path is treated like a missing one; the caller then sets a null
    // sprite.
    if (!icon || icon->FilePath().empty()) {
        platform::Log::Error("Icon not found at path: ");
        return nullptr;
    }
    return icon;
}

std::function<void()> CrossPromoController::getBtnAction(const std::string& id) const {
    // The link is built now and copied into the callback with the id, so a later change of
    // selection does not affect an action already handed out. An empty link is reported when the
    // action runs, not here.
    const std::string link = StoreLinks::GooglePlay(id);
    return [link, id] {
        if (link.empty()) {
            platform::Log::Error("Store link refused: " + platform::Echo(id));
            return;
        }
        StoreLinks::Open(link);
    };
}

void CrossPromoController::InhouseAnalytics() {
    const platform::VideoPlayback* player = m_VideoPlayback.Get();
    // The player reference survives a switch back to pictures, so its presence alone does not mean
    // a video tap; it has to be playing.
    const bool video = player && player->IsPlaying();
    AdsManager::Analytics(std::string(video ? "Video " : "Image ") + InHouseName(inHouse) + " Inhouse Clicked");
}

void CrossPromoController::ShowBanner() {
    if (AddsCalling* calling = AddsCalling::Instance()) calling->ShowBanner();
}

void CrossPromoController::HideNativeBanner() {
    AddsCalling* calling = AddsCalling::Instance();
    if (!calling) return;
    // Stops the run this slot started earlier, so its requests do not pile up.
    if (nativeHideRoutine_) calling->StopRoutine(nativeHideRoutine_);
    // The routine runs on AddsCalling, not on this slot, so it does not depend on the slot staying
    // active. For the same reason the callback captures nothing and looks the instance up each
    // time.
    nativeHideRoutine_ = calling->StartRoutine(calling->RunFunctionForDuration(
        [] {
            if (AddsCalling* c = AddsCalling::Instance()) c->HideNativeBanner();
        },
        2.0f, 0.25f));
}

// The strings are the names under which the platform sees these members. Working state such as
// btnACtion, downloadedFiles and descriptor is not listed.
void CrossPromoController::Describe(platform::TypeBuilder<CrossPromoController>& t) {
    t.Field("ShowAdOnStart", &CrossPromoController::ShowAdOnStart);
    t.Field("RefreshTime", &CrossPromoController::RefreshTime);
    t.Field("DescriptorUrl", &CrossPromoController::DescriptorUrl);
    t.Field("LogOn", &CrossPromoController::LogOn);
    t.Field("PromoWindow", &CrossPromoController::PromoWindow);
    t.Field("PlayBtn", &CrossPromoController::PlayBtn);
    t.Field("OkBtn", &CrossPromoController::OkBtn);
    t.Field("PromoImage", &CrossPromoController::PromoImage);
    t.Field("Apps", &CrossPromoController::Apps);
    t.Field("inHouse", &CrossPromoController::inHouse);
    t.Field("UseOldFile", &CrossPromoController::UseOldFile);
    t.Field("GAString", &CrossPromoController::GAString);
    t.Field("AppName", &CrossPromoController::AppName);
    t.Field("AppIcon", &CrossPromoController::AppIcon);
    t.Field("AppOpenAppName", &CrossPromoController::AppOpenAppName);
    t.Field("AppOpenAppIcon", &CrossPromoController::AppOpenAppIcon);
    t.Field("MaxDescriptorBytes", &CrossPromoController::MaxDescriptorBytes);
    t.Field("MaxPictureBytes", &CrossPromoController::MaxPictureBytes);
    t.Field("DownloadTimeout", &CrossPromoController::DownloadTimeout);
    // Run-time state, listed so runs can follow it (--watch).
    t.Field("IsShowing", &CrossPromoController::IsShowing);
    t.Field("LastIndex", &CrossPromoController::LastIndex);
    t.Field("SelectedIndex", &CrossPromoController::SelectedIndex);
    t.Method("FetchInhouseData", &CrossPromoController::FetchInhouseData);
    // ShowAd and HideInhouseAd are virtual, so a call through these pointers reaches a derived
    // class's override.
    t.Method("ShowAd", &CrossPromoController::ShowAd);
    t.Method("HideInhouseAd", &CrossPromoController::HideInhouseAd);
    t.Method("InhouseAnalytics", &CrossPromoController::InhouseAnalytics);
    t.Method("ShowBanner", &CrossPromoController::ShowBanner);
    t.Method("HideNativeBanner", &CrossPromoController::HideNativeBanner);
}

}  // namespace ads

using ads::CrossPromoController;
TAVREL_REGISTER_COMPONENT(CrossPromoController)
