#pragma once
// Stand-ins for the two mediation SDKs the ad framework talks to: a MAX-like
// one (MaxSdkSim) and a LevelPlay-like one (LevelPlaySdkSim). Each is an
// engine service driven by the frame loop, keeps time on the engine's
// unscaled clock, draws from its own seeded random generator and behaves as
// its NetworkProfile says (platform/sdk/NetworkProfile.h), faults included.
//
// Calls answer nothing but readiness synchronously: every outcome arrives as
// a callback, queued and delivered from OnFrameStart of a later frame, never
// inside the call that caused it.
//
// Full-screen ads (interstitial, rewarded), per ad unit:
//   load -> loaded | load failed (no fill 204, network -1000/-1001/-1009,
//   invalid unit); a loaded ad expires after expirySeconds (no callback; it is
//   simply no longer ready). show -> displayed, revenue, clicked (0..3),
//   reward (rewarded only), hidden/closed; refused with display failed -23
//   while another full-screen ad is up and -24 when the unit has no ad.
// Banners and the medium rectangle: created at a position with a size, load
// at once, reload every bannerRefreshSeconds while shown (a loaded and a
// revenue callback per refresh, or a load failed), pause refreshing while
// hidden, refresh at once when shown again after a missed refresh.
//
// The SDKs differ where the real ones do:
//   - initialisation: MAX holds loads and banner creations made before its
//     initialisation completes and starts them then; LevelPlay refuses to
//     create ad objects (CreateAd, CreateBanner) before it, so loads have
//     nothing to act on.
//   - event names (SdkEventName): MAX "hidden", "received reward",
//     "revenue paid", "expanded"/"collapsed"; LevelPlay "closed", "rewarded",
//     "impression data ready", "info changed", "screen presented"/
//     "screen dismissed"/"left application".
//   - LevelPlay's pause-the-game switch and the forwarded app pause state
//     show in the timeline as "pause" and "resume".
//   - banners: MAX banners start hidden until ShowBanner; LevelPlay's show
//     as soon as they load.
//
// Every call, callback and injected fault is written to the events file of
// the AnalyticsSink as a line {"kind":"sdk","service":"max",...} with the
// engine time, so a run reads as a timeline. IsReady writes a line only when
// its answer for the unit changes (it is asked on hot paths).
//
// Main thread only. One of each per engine (engine services).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/RandomService.h"
#include "platform/os/ListenerList.h"
#include "platform/sdk/AnalyticsEvent.h"
#include "platform/sdk/NetworkProfile.h"

namespace platform {

class AnalyticsSink;
class Engine;
class TenjinSim;

enum class AdFormat { Interstitial, Rewarded, Banner, MediumRectangle };
const char* AdFormatName(AdFormat format);  // "INTER", "REWARDED", "BANNER", "MREC"

enum class BannerPosition { TopCenter, TopLeft, TopRight, Centered, CenterLeft, CenterRight, BottomCenter, BottomLeft, BottomRight };
const char* BannerPositionName(BannerPosition position);

enum class BannerSize { Phone, Tablet, MediumRectangle };  // 320x50, 728x90, 300x250
struct BannerDimensions {
    int width = 0;
    int height = 0;
};
BannerDimensions DimensionsOf(BannerSize size);

// Error codes carried by load failed and display failed. 204, -1000, -1001,
// -1009, -23 and -24 follow the MAX SDK's published codes; the rest are ours.
namespace SdkErrorCode {
inline constexpr int NoFill = 204;
inline constexpr int NetworkError = -1000;
inline constexpr int NetworkTimeout = -1001;
inline constexpr int NoConnection = -1009;
inline constexpr int FullscreenAlreadyShowing = -23;
inline constexpr int FullscreenNotReady = -24;
inline constexpr int InvalidAdUnit = -5;
inline constexpr int DisplayFailed = -4;
}  // namespace SdkErrorCode

struct SdkError {
    int code = 0;
    std::string message;
};

// What a callback says about the ad; absent values stay absent.
struct AdInfo {
    std::string adUnit;
    AdFormat format = AdFormat::Interstitial;
    std::string network;    // the serving network (empty: none)
    std::string placement;  // given at show; empty otherwise
    std::optional<double> revenue;
    std::string precision;  // empty: not reported
};

enum class SdkEvent {
    InitCompleted,
    Loaded,
    LoadFailed,
    Displayed,
    DisplayFailed,
    Clicked,
    Rewarded,   // MAX "received reward", LevelPlay "rewarded"
    Hidden,     // MAX "hidden", LevelPlay "closed"
    Revenue,    // MAX "revenue paid", LevelPlay "impression data ready"
    InfoChanged,  // LevelPlay only
    Expanded,     // banner ad screen opened (LevelPlay "screen presented")
    Collapsed,    // and closed again (LevelPlay "screen dismissed")
    LeftApplication,  // LevelPlay only: a banner click left the app
};

struct SdkCallback {
    SdkEvent event = SdkEvent::InitCompleted;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnit;
    AdInfo info;      // Loaded, Displayed, Clicked, Rewarded, Hidden, Revenue, InfoChanged, banner events
    SdkError error;   // LoadFailed, DisplayFailed
};

enum class SdkFlavour { Max, LevelPlay };
const char* SdkEventName(SdkFlavour flavour, SdkEvent event);

class MediationSdkSim : public EngineSystem {
public:
    // Initial room of the callback queue; steady frames never allocate.
    static constexpr std::size_t kQueueCapacity = 256;

    MediationSdkSim(SdkFlavour flavour, Engine& engine, AnalyticsSink& sink, TenjinSim* tenjin,
                    NetworkProfile profile, std::uint32_t seed);
    ~MediationSdkSim() override;
    MediationSdkSim(const MediationSdkSim&) = delete;
    MediationSdkSim& operator=(const MediationSdkSim&) = delete;

    SdkFlavour Flavour() const { return flavour_; }
    const char* ServiceName() const;  // "max", "levelplay"
    const NetworkProfile& Profile() const { return profile_; }

    // Callbacks, in delivery order.
    ListenerToken AddListener(std::function<void(const SdkCallback&)> listener) {
        return listeners_.Add(std::move(listener));
    }
    bool RemoveListener(ListenerToken token) { return listeners_.Remove(token); }

    // --- initialisation: an empty key is refused and the SDK never completes.
    void Initialise(const std::string& appKey);
    bool IsInitialised() const { return initialised_; }

    // --- full-screen ads. Returns false when the call was refused outright
    // (LevelPlay: no such ad object). MAX creates the unit on first load.
    bool LoadAd(AdFormat format, const std::string& adUnit);
    bool IsReady(const std::string& adUnit);
    void ShowAd(const std::string& adUnit, const std::string& placement = {});

    // --- banners and the medium rectangle (size MediumRectangle). Returns
    // false when refused (LevelPlay before initialisation, an empty id).
    bool CreateBanner(const std::string& adUnit, BannerSize size, BannerPosition position);
    void ShowBanner(const std::string& adUnit);
    void HideBanner(const std::string& adUnit);
    void DestroyBanner(const std::string& adUnit);
    void SetBannerWidth(const std::string& adUnit, int width);
    struct BannerLayout {
        bool exists = false;
        bool shown = false;
        bool loaded = false;
        BannerPosition position = BannerPosition::TopCenter;
        BannerDimensions size;
    };
    BannerLayout Layout(const std::string& adUnit) const;

    // Whether a full-screen ad is on screen now (from the SDK's own view:
    // true until the ad closes, whether or not hidden is ever sent).
    bool IsShowingFullScreen() const { return showing_; }
    std::size_t QueuedCount() const { return queue_.size(); }
    std::size_t QueueCapacity() const { return queue_.capacity(); }

    void OnFrameStart(float unscaledDeltaTime) override;

protected:
    // A timeline line for a call ("call"), a fault ("fault") or a note ("note").
    void Write(std::string_view entry, std::string_view name, std::vector<AnalyticsParam> params = {});
    double Now() const;
    // LevelPlay's ad objects: refused before initialisation completed.
    bool CreateUnit(AdFormat format, const std::string& adUnit);
    // A full-screen ad went up / came down (as the SDK sees it).
    virtual void ShowStarted() {}
    virtual void ShowEnded() {}

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        std::string id;
        std::size_t index = 0;
        AdFormat format = AdFormat::Interstitial;
        UnitState state = UnitState::Idle;
        std::uint64_t generation = 0;  // bumped by each load, show and destroy; stale queued work is dropped
        AdInfo ad;                     // the loaded ad
        bool created = false;          // LevelPlay ad object / banner exists
        bool deferred = false;         // MAX: load waiting for initialisation
        std::optional<bool> lastReady;
        // banners
        bool banner = false;
        bool shown = false;
        bool loadedOnce = false;
        bool impressionPaid = false;
        bool refreshMissed = false;
        BannerPosition position = BannerPosition::TopCenter;
        BannerDimensions size;
    };
    enum class Action { Callback, InitDone, LoadDone, Expire, InfoChange, ShowEnd, FocusLost, FocusBack, BannerRefresh };
    struct Pending {
        double due = 0.0;
        std::uint64_t seq = 0;
        std::int64_t frame = 0;
        Action action = Action::Callback;
        std::size_t unit = 0;
        std::uint64_t generation = 0;
        SdkCallback callback;
    };
    struct Later {
        bool operator()(const Pending& a, const Pending& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    Unit* Find(const std::string& id);
    const Unit* Find(const std::string& id) const;
    static std::size_t Index(const Unit& unit) { return unit.index; }
    bool Chance(double rate);
    Unit& Obtain(const std::string& id, AdFormat format);
    bool KnownUnit(const std::string& id) const;
    void Push(Pending pending);
    void PushCallback(double due, SdkCallback callback);
    void PushAction(double due, Action action, const Unit& unit);
    void StartLoad(Unit& unit);
    void Process(Pending& pending);
    void Deliver(const SdkCallback& callback);
    void BeginShow(Unit& unit, const std::string& placement);
    void BannerImpression(Unit& unit, double at);
    double Draw(const LatencyRange& range);
    AdInfo DrawAd(const Unit& unit);
    SdkCallback Make(SdkEvent event, const Unit& unit) const;
    SdkCallback Failure(SdkEvent event, const Unit& unit, int code, std::string message) const;
    static std::vector<AnalyticsParam> Describe(const SdkCallback& callback);

    SdkFlavour flavour_;
    Engine& engine_;
    AnalyticsSink& sink_;
    TenjinSim* tenjin_;
    NetworkProfile profile_;
    RandomService random_;
    bool initialising_ = false;
    bool initialised_ = false;
    bool showing_ = false;
    int noFillRunLeft_ = 0;
    std::uint64_t seq_ = 0;
    std::vector<std::unique_ptr<Unit>> units_;
    std::vector<Pending> queue_;  // a min-heap by (due, seq)
    ListenerList<const SdkCallback&> listeners_{"Mediation SDK listener"};
};

// The MAX-like mediation SDK.
class MaxSdkSim final : public MediationSdkSim {
public:
    MaxSdkSim(Engine& engine, AnalyticsSink& sink, TenjinSim* tenjin, NetworkProfile profile, std::uint32_t seed);
    // The current engine's simulator; MissingServiceError when it has none.
    static MaxSdkSim& Current();
};

// The LevelPlay-like mediation SDK.
class LevelPlaySdkSim final : public MediationSdkSim {
public:
    LevelPlaySdkSim(Engine& engine, AnalyticsSink& sink, TenjinSim* tenjin, NetworkProfile profile,
                    std::uint32_t seed);
    static LevelPlaySdkSim& Current();

    // Creates the ad object of a full-screen unit; refused before the
    // initialisation completed (returns false).
    bool CreateAd(AdFormat format, const std::string& adUnit);
    // The switch asking the SDK to pause the game while a full-screen ad shows.
    void SetPauseGame(bool pause);
    bool PausesGame() const { return pauseGame_; }
    // The app's pause state, forwarded by the app.
    void SetAppPaused(bool paused);
    bool AppPaused() const { return appPaused_; }
    void SetMetaData(const std::string& key, const std::string& value);
    void ValidateIntegration();

private:
    void ShowStarted() override;
    void ShowEnded() override;

    bool pauseGame_ = false;
    bool appPaused_ = false;
};

}  // namespace platform
