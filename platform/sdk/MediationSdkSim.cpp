/*
 * Acts out an ad mediation SDK: public calls check their arguments, change a per-ad-unit record
 * and queue timed work that the frame loop carries out later. Initialise, StartLoad and BeginShow
 * feed one heap through Push; OnFrameStart pops what is due, and Process either delivers a
 * ready-made callback or advances the unit, often queueing its next step. Deliver passes a
 * callback to the timeline, Tenjin and the listeners. One random generator decides latencies,
 * fills and faults, so the order of draws is part of the behaviour. A unit's generation number
 * shows whether a queued load, expiry or refresh has been overtaken.
 */
#include "platform/sdk/MediationSdkSim.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/TenjinSim.h"

namespace platform {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Banner: return "BANNER";
        case AdFormat::MediumRectangle: return "MREC";
    }
    // Reached only by a value outside the enum, such as a cast integer. With no default case, a
    // compiler can warn when a new format is left out.
    return "?";
}

const char* BannerPositionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopCenter: return "top_center";
        case BannerPosition::TopLeft: return "top_left";
        case BannerPosition::TopRight: return "top_right";
        case BannerPosition::Centered: return "centered";
        case BannerPosition::CenterLeft: return "center_left";
        case BannerPosition::CenterRight: return "center_right";
        case BannerPosition::BottomCenter: return "bottom_center";
        case BannerPosition::BottomLeft: return "bottom_left";
        case BannerPosition::BottomRight: return "bottom_right";
    }
    return "?";
}

BannerDimensions DimensionsOf(BannerSize size) {
    switch (size) {
        case BannerSize::Phone: return {320, 50};
        case BannerSize::Tablet: return {728, 90};
        case BannerSize::MediumRectangle: return {300, 250};
    }
    // A value outside the enum gives 0x0, from the struct's defaults.
    return {};
}

// Both flavours share one event enum and differ in wording alone, so code can branch on the event
// while the timeline shows each SDK's own term.
const char* SdkEventName(SdkFlavour flavour, SdkEvent event) {
    const bool max = flavour == SdkFlavour::Max;
    switch (event) {
        case SdkEvent::InitCompleted: return "init completed";
        case SdkEvent::Loaded: return "loaded";
        case SdkEvent::LoadFailed: return "load failed";
        case SdkEvent::Displayed: return "displayed";
        case SdkEvent::DisplayFailed: return "display failed";
        case SdkEvent::Clicked: return "clicked";
        case SdkEvent::Rewarded: return max ? "received reward" : "rewarded";
        case SdkEvent::Hidden: return max ? "hidden" : "closed";
        case SdkEvent::Revenue: return max ? "revenue paid" : "impression data ready";
        case SdkEvent::InfoChanged: return "info changed";
        case SdkEvent::Expanded: return max ? "expanded" : "screen presented";
        case SdkEvent::Collapsed: return max ? "collapsed" : "screen dismissed";
        case SdkEvent::LeftApplication: return "left application";
    }
    return "?";
}

namespace {
// Seconds between a click on a banner and the return from its ad screen.
constexpr double kBannerScreenSeconds = 3.0;
// A reward that comes after the close comes this long after it.
constexpr double kLateRewardSeconds = 0.5;
}  // namespace

MediationSdkSim::MediationSdkSim(SdkFlavour flavour, Engine& engine, AnalyticsSink& sink, TenjinSim* tenjin,
                                 NetworkProfile profile, std::uint32_t seed)
    : flavour_(flavour), engine_(engine), sink_(sink), tenjin_(tenjin), profile_(std::move(profile)), random_(seed) {
    // DrawAd takes the last network as its fallback, so the list must not be empty; a profile
    // without networks borrows the healthy ones.
    if (profile_.networks.empty()) profile_.networks = NetworkProfile::Healthy().networks;
    queue_.reserve(kQueueCapacity);
    units_.reserve(16);
}

MediationSdkSim::~MediationSdkSim() = default;

const char* MediationSdkSim::ServiceName() const { return flavour_ == SdkFlavour::Max ? "max" : "levelplay"; }

double MediationSdkSim::Now() const { return engine_.UnscaledTime(); }

void MediationSdkSim::Write(std::string_view entry, std::string_view name, std::vector<AnalyticsParam> params) {
    // Checked first so that a run without an events file does no sink work; the callers still
    // build their parameters.
    if (!sink_.HasEventsFile()) return;
    sink_.WriteTimeline(ServiceName(), Now(), entry, name, params);
}

// --- units

MediationSdkSim::Unit* MediationSdkSim::Find(const std::string& id) {
    for (auto& u : units_)
        if (u->id == id) return u.get();
    return nullptr;
}

const MediationSdkSim::Unit* MediationSdkSim::Find(const std::string& id) const {
    for (const auto& u : units_)
        if (u->id == id) return u.get();
    return nullptr;
}

// An existing unit is returned as it is, with the format argument ignored, so callers compare
// formats beforehand.
MediationSdkSim::Unit& MediationSdkSim::Obtain(const std::string& id, AdFormat format) {
    if (Unit* u = Find(id)) return *u;
    // Units live behind pointers: a listener may add one while another is in use.
    auto unit = std::make_unique<Unit>();
    unit->id = id;
    unit->format = format;
    // The index is the position the unit is about to take. Units are not erased, even by
    // DestroyBanner, so an index held by queued work keeps pointing at the same unit.
    unit->index = units_.size();
    units_.push_back(std::move(unit));
    return *units_.back();
}

bool MediationSdkSim::Chance(double rate) {
    // Always draw, so a profile's rates never shift the sequence of later draws.
    const float v = random_.Value();
    // A rate of 1 or more succeeds whatever was drawn, even if the generator can return exactly 1.
    // A rate of 0 fails, since no draw from 0 upwards is below it.
    return rate >= 1.0 || v < rate;
}

// An empty list in the profile means that any non-empty id is accepted; otherwise the id must
// match an entry exactly. LoadDone asks this, so an unknown id fails after the load latency and
// not inside the call.
bool MediationSdkSim::KnownUnit(const std::string& id) const {
    if (id.empty()) return false;
    if (profile_.adUnits.empty()) return true;
    return std::find(profile_.adUnits.begin(), profile_.adUnits.end(), id) != profile_.adUnits.end();
}

bool MediationSdkSim::CreateUnit(AdFormat format, const std::string& adUnit) {
    Write("call", "create ad", {{"ad_unit", adUnit}, {"ad_format", std::string(AdFormatName(format))}});
    if (!initialised_) {
        Log::Warning(std::string(ServiceName()) + ": ad object '" + adUnit + "' refused before initialisation completed");
        Write("note", "refused: not initialised", {{"ad_unit", adUnit}});
        return false;
    }
    if (adUnit.empty()) {
        Write("note", "refused: empty ad unit");
        return false;
    }
    Unit* existing = Find(adUnit);
    // An id belongs to one format for the simulator's lifetime. Creating it again with the same
    // format succeeds and leaves its load state alone.
    if (existing && existing->format != format) {
        Write("note", "refused: ad unit of another format", {{"ad_unit", adUnit}});
        return false;
    }
    Obtain(adUnit, format).created = true;
    return true;
}

// --- queue

void MediationSdkSim::Push(Pending pending) {
    // The rising number breaks ties between equal due times, so entries pushed for the same moment
    // come out in push order. BeginShow and BannerImpression rely on this for their event order.
    pending.seq = ++seq_;
    pending.frame = engine_.FrameCount();
    queue_.push_back(std::move(pending));
    std::push_heap(queue_.begin(), queue_.end(), Later{});
}

void MediationSdkSim::PushCallback(double due, SdkCallback callback) {
    Pending p;
    p.due = due;
    p.action = Action::Callback;
    p.callback = std::move(callback);
    Push(std::move(p));
}

// Stores the unit's index and its generation at this moment. A caller that bumps the generation
// must do so before pushing, as StartLoad does, or the new work would count as stale at once.
void MediationSdkSim::PushAction(double due, Action action, const Unit& unit) {
    Pending p;
    p.due = due;
    p.action = action;
    p.unit = Index(unit);
    p.generation = unit.generation;
    Push(std::move(p));
}

void MediationSdkSim::OnFrameStart(float) {
    const double now = Now();
    const std::int64_t frame = engine_.FrameCount();
    // Work queued in this frame waits for the next one, even when due, so no
    // callback runs inside the call that caused it.
    while (!queue_.empty() && queue_.front().due <= now && queue_.front().frame < frame) {
        std::pop_heap(queue_.begin(), queue_.end(), Later{});
        // The entry is moved out and removed before it is processed, because a listener may call
        // back into the SDK and push, which can reorder or reallocate the queue.
        Pending next = std::move(queue_.back());
        queue_.pop_back();
        Process(next);
    }
}

// Copies the unit's ad as it is now, so a callback queued for later keeps its network, revenue and
// placement even if the unit has loaded another ad by then.
SdkCallback MediationSdkSim::Make(SdkEvent event, const Unit& unit) const {
    SdkCallback c;
    c.event = event;
    c.format = unit.format;
    c.adUnit = unit.id;
    c.info = unit.ad;
    c.info.adUnit = unit.id;
    c.info.format = unit.format;
    return c;
}

// Leaves info at its defaults; listeners find the unit and format of a failure in the callback's
// own fields.
SdkCallback MediationSdkSim::Failure(SdkEvent event, const Unit& unit, int code, std::string message) const {
    SdkCallback c;
    c.event = event;
    c.format = unit.format;
    c.adUnit = unit.id;
    c.error = {code, std::move(message)};
    return c;
}

std::vector<AnalyticsParam> MediationSdkSim::Describe(const SdkCallback& c) {
    std::vector<AnalyticsParam> params;
    // Completion of initialisation concerns no ad unit, so its line has no parameters.
    if (c.event == SdkEvent::InitCompleted) return params;
    params.push_back({"ad_unit", c.adUnit});
    params.push_back({"ad_format", std::string(AdFormatName(c.format))});
    if (c.event == SdkEvent::LoadFailed || c.event == SdkEvent::DisplayFailed) {
        params.push_back({"code", static_cast<double>(c.error.code)});
        params.push_back({"message", c.error.message});
        return params;
    }
    if (!c.info.network.empty()) params.push_back({"network", c.info.network});
    if (!c.info.placement.empty()) params.push_back({"placement", c.info.placement});
    // Other events may carry a revenue in their info as well, but the timeline shows it for these
    // two alone.
    if (c.event == SdkEvent::Revenue || c.event == SdkEvent::InfoChanged) {
        if (c.info.revenue) params.push_back({"revenue", *c.info.revenue});
        if (!c.info.precision.empty()) params.push_back({"precision", c.info.precision});
    }
    return params;
}

// The timeline line comes first, so anything a listener does in response is logged after its
// cause. Tenjin is told before the listeners, once per delivered revenue callback, including an
// injected duplicate; a missing amount or a null Tenjin skips that step.
void MediationSdkSim::Deliver(const SdkCallback& callback) {
    Write("callback", SdkEventName(flavour_, callback.event), Describe(callback));
    if (callback.event == SdkEvent::Revenue && tenjin_ && callback.info.revenue) {
        ImpressionRevenue impression;
        impression.network = callback.info.network;
        impression.adUnit = callback.adUnit;
        impression.adFormat = AdFormatName(callback.format);
        impression.revenue = *callback.info.revenue;
        tenjin_->ReportImpression(flavour_ == SdkFlavour::Max ? MediationSdk::AppLovinMax : MediationSdk::IronSource,
                                  impression);
    }
    listeners_.Raise(callback);
}

// --- random draws

double MediationSdkSim::Draw(const LatencyRange& range) {
    if (range.slowChance > 0.0 && Chance(range.slowChance))
        return range.max + (range.slowMax - range.max) * random_.Value();
    return range.min + (range.max - range.min) * random_.Value();
}

AdInfo MediationSdkSim::DrawAd(const Unit& unit) {
    double total = 0.0;
    for (const auto& n : profile_.networks) total += n.weight;
    double pick = random_.Value() * total;
    // Stands if rounding lets the pick run past every weight.
    const ServingNetwork* chosen = &profile_.networks.back();
    // Weighted choice by walking down the list. With weights 3 and 1 the total is 4; a draw of 0.8
    // gives 3.2, which is not below 3, so 3 is taken off and the remaining 0.2 falls to the second
    // network.
    for (const auto& n : profile_.networks) {
        if (pick < n.weight) {
            chosen = &n;
            break;
        }
        pick -= n.weight;
    }
    AdInfo info;
    info.adUnit = unit.id;
    info.format = unit.format;
    info.network = chosen->name;
    info.precision = chosen->precision;
    // Drawn before the check for absence, so an ad without revenue uses as many random values as
    // one with it.
    const double revenue = chosen->revenueMin + (chosen->revenueMax - chosen->revenueMin) * random_.Value();
    if (!Chance(chosen->revenueAbsentRate)) info.revenue = revenue;
    return info;
}

// --- initialisation

void MediationSdkSim::Initialise(const std::string& appKey) {
    Write("call", "initialise");  // the key is configuration; it is never written out
    if (appKey.empty()) {
        Log::Warning(std::string(ServiceName()) + ": initialisation refused: the app key is empty");
        Write("note", "refused: empty app key");
        return;
    }
    // A second call must not queue another InitDone, which would deliver the completion callback
    // twice.
    if (initialising_ || initialised_) {
        Write("note", "ignored: already initialising");
        return;
    }
    initialising_ = true;
    Pending p;
    p.due = Now() + Draw(profile_.initLatency);
    p.action = Action::InitDone;
    Push(std::move(p));
}

// --- full-screen ads

bool MediationSdkSim::LoadAd(AdFormat format, const std::string& adUnit) {
    Write("call", "load", {{"ad_unit", adUnit}, {"ad_format", std::string(AdFormatName(format))}});
    if (flavour_ == SdkFlavour::LevelPlay) {
        Unit* u = Find(adUnit);
        if (!u || !u->created || u->banner) {
            Write("note", "refused: no such ad object", {{"ad_unit", adUnit}});
            return false;
        }
        // StartLoad may ignore the request, for instance when an ad is already loaded; true means
        // only that the ad object exists.
        StartLoad(*u);
        return true;
    }
    Unit* existing = Find(adUnit);
    if (existing && (existing->format != format || existing->banner)) {
        // A throwaway unit that lends Failure the requested id and format; the registered unit of
        // the other format is left untouched. The call still returns true because the refusal
        // arrives as a callback.
        Unit stray;
        stray.id = adUnit;
        stray.format = format;
        PushCallback(Now(), Failure(SdkEvent::LoadFailed, stray, SdkErrorCode::InvalidAdUnit, "ad unit of another format"));
        return true;
    }
    Unit& u = Obtain(adUnit, format);
    if (!initialised_) {
        // Just a flag, so several loads before initialisation collapse into the one load that
        // InitDone starts.
        u.deferred = true;
        Write("note", "deferred until initialised", {{"ad_unit", adUnit}});
        return true;
    }
    StartLoad(u);
    return true;
}

// Ignored requests get no callback of their own: the load in flight, or the ad already held,
// stands for them. A banner may load again while Ready, since that is how it refreshes.
void MediationSdkSim::StartLoad(Unit& unit) {
    if (unit.state == UnitState::Loading) {
        Write("note", "ignored: already loading", {{"ad_unit", unit.id}});
        return;
    }
    if (unit.state == UnitState::Ready && !unit.banner) {
        Write("note", "ignored: already loaded", {{"ad_unit", unit.id}});
        return;
    }
    unit.state = UnitState::Loading;
    // Makes earlier queued work for the unit stale, such as the expiry of a previous ad. It must
    // come before PushAction, which records the new number.
    ++unit.generation;
    PushAction(Now() + Draw(profile_.loadLatency), Action::LoadDone, unit);
}

bool MediationSdkSim::IsReady(const std::string& adUnit) {
    Unit* u = Find(adUnit);
    const bool ready = u && !u->banner && u->state == UnitState::Ready;
    // lastReady starts empty, so the first question about a known unit is written whatever the
    // answer. An unknown id answers false without a line.
    if (u && u->lastReady != ready) {
        u->lastReady = ready;
        Write("call", "is ready", {{"ad_unit", adUnit}, {"answer", std::string(ready ? "true" : "false")}});
    }
    return ready;
}

void MediationSdkSim::ShowAd(const std::string& adUnit, const std::string& placement) {
    Write("call", "show", {{"ad_unit", adUnit}, {"placement", placement}});
    Unit* u = Find(adUnit);
    Unit stray;
    if (!u || u->banner) {
        stray.id = adUnit;
        PushCallback(Now(), Failure(SdkEvent::DisplayFailed, stray, SdkErrorCode::FullscreenNotReady, "no ad loaded"));
        return;
    }
    // Tested before the unit's own state, so a show during another ad reports that one is showing,
    // even if this unit has nothing loaded.
    if (showing_) {
        PushCallback(Now(), Failure(SdkEvent::DisplayFailed, *u, SdkErrorCode::FullscreenAlreadyShowing,
                                    "another full-screen ad is showing"));
        return;
    }
    if (u->state != UnitState::Ready) {
        PushCallback(Now(), Failure(SdkEvent::DisplayFailed, *u, SdkErrorCode::FullscreenNotReady, "no ad loaded"));
        return;
    }
    // This fault leaves the unit Ready and sends no callback, so the caller hears nothing but may
    // show the same ad again.
    if (Chance(profile_.showDoesNothingRate)) {
        Write("fault", "show does nothing", {{"ad_unit", adUnit}});
        return;
    }
    // The ad is used up from here on, even if displaying it fails below. The new generation drops
    // its pending expiry and info change, and clearing lastReady makes the next IsReady write its
    // answer.
    ++u->generation;
    u->state = UnitState::Idle;
    u->lastReady.reset();
    if (Chance(profile_.displayFailureRate)) {
        Write("fault", "display failure", {{"ad_unit", adUnit}});
        PushCallback(Now(), Failure(SdkEvent::DisplayFailed, *u, SdkErrorCode::DisplayFailed, "the ad could not be displayed"));
        return;
    }
    BeginShow(*u, placement);
}

// Queues the whole show up front: every callback gets its due time now, while ShowEnd marks the
// moment the screen becomes free. Needs a unit whose ad is loaded and no other show running.
void MediationSdkSim::BeginShow(Unit& unit, const std::string& placement) {
    // Set now and not when displayed is delivered, so a second ShowAd in the same frame is
    // refused.
    showing_ = true;
    unit.ad.placement = placement;
    const double start = Now();
    double watch = Draw(profile_.watchSeconds);

    SdkCallback displayed = Make(SdkEvent::Displayed, unit);
    PushCallback(start, displayed);
    if (Chance(profile_.duplicateDisplayedRate)) {
        Write("fault", "duplicate displayed", {{"ad_unit", unit.id}});
        PushCallback(start, displayed);
    }
    SdkCallback revenue = Make(SdkEvent::Revenue, unit);
    // Same due time as displayed but pushed after it, so it is delivered after it.
    PushCallback(start, revenue);
    if (Chance(profile_.duplicateRevenueRate)) {
        Write("fault", "duplicate revenue", {{"ad_unit", unit.id}});
        PushCallback(start, revenue);
    }
    if (Chance(profile_.backgroundDuringShowRate)) {
        // The time away is added to the show. With a watch of 20 seconds and 10 in the background,
        // focus goes at 6, returns at 16 and the ad closes at 30.
        const double away = start + watch * 0.3;
        Write("fault", "app backgrounded during show", {{"ad_unit", unit.id}});
        PushAction(away, Action::FocusLost, unit);
        PushAction(away + profile_.backgroundSeconds, Action::FocusBack, unit);
        watch += profile_.backgroundSeconds;
    }
    const double close = start + watch;
    int clicks = 0;
    while (clicks < 3 && Chance(profile_.clickRate)) ++clicks;
    // Spreads the clicks evenly and keeps them before the close. With a watch of 30 and two clicks
    // they fall at 7.5 and 15 seconds.
    for (int i = 0; i < clicks; ++i) PushCallback(start + watch * (i + 1) / (clicks + 2), Make(SdkEvent::Clicked, unit));

    const double hiddenAt = close + profile_.hiddenDelaySeconds;
    if (unit.format == AdFormat::Rewarded) {
        if (Chance(profile_.rewardNeverRate)) {
            Write("fault", "reward never sent", {{"ad_unit", unit.id}});
        } else if (Chance(profile_.rewardAfterCloseRate)) {
            Write("fault", "reward after close", {{"ad_unit", unit.id}});
            // With a close at 30 and a hidden delay of 2, hidden is due at 32 and this reward at
            // 32.5.
            PushCallback(hiddenAt + kLateRewardSeconds, Make(SdkEvent::Rewarded, unit));
        } else {
            PushCallback(close, Make(SdkEvent::Rewarded, unit));
        }
    }
    // Pushed after a punctual reward and before hidden. With no hidden delay all three share one
    // due time and run in that order, so a listener to hidden finds the screen free and can show
    // the next ad.
    PushAction(close, Action::ShowEnd, unit);
    if (Chance(profile_.hiddenNeverRate)) {
        Write("fault", "hidden never sent", {{"ad_unit", unit.id}});
    } else {
        if (profile_.hiddenDelaySeconds > 0.0)
            Write("fault", "hidden delayed", {{"ad_unit", unit.id}, {"seconds", profile_.hiddenDelaySeconds}});
        PushCallback(hiddenAt, Make(SdkEvent::Hidden, unit));
    }
    ShowStarted();
}

// --- banners

bool MediationSdkSim::CreateBanner(const std::string& adUnit, BannerSize size, BannerPosition position) {
    const AdFormat format = size == BannerSize::MediumRectangle ? AdFormat::MediumRectangle : AdFormat::Banner;
    Write("call", "create banner",
          {{"ad_unit", adUnit}, {"ad_format", std::string(AdFormatName(format))},
           {"position", std::string(BannerPositionName(position))}});
    if (adUnit.empty()) {
        Write("note", "refused: empty ad unit");
        return false;
    }
    if (flavour_ == SdkFlavour::LevelPlay && !initialised_) {
        Log::Warning(std::string(ServiceName()) + ": banner '" + adUnit + "' refused before initialisation completed");
        Write("note", "refused: not initialised", {{"ad_unit", adUnit}});
        return false;
    }
    Unit* existing = Find(adUnit);
    if (existing && !existing->banner) {
        Write("note", "refused: ad unit of another format", {{"ad_unit", adUnit}});
        return false;
    }
    // An existing banner keeps its size and position; the new ones are ignored, and the caller
    // still gets true.
    if (existing && existing->created) {
        Write("note", "ignored: banner exists", {{"ad_unit", adUnit}});
        return true;
    }
    // A destroyed banner's unit is found again here, so its format and flags are set afresh. Its
    // generation is left as it is: resetting it could make work queued before the destroy look
    // current.
    Unit& u = Obtain(adUnit, format);
    u.format = format;
    u.banner = true;
    u.created = true;
    u.position = position;
    u.size = DimensionsOf(size);
    u.shown = flavour_ == SdkFlavour::LevelPlay;
    u.loadedOnce = false;
    u.impressionPaid = false;
    u.refreshMissed = false;
    u.state = UnitState::Idle;
    if (!initialised_) {
        u.deferred = true;
        Write("note", "deferred until initialised", {{"ad_unit", adUnit}});
        return true;
    }
    StartLoad(u);
    return true;
}

// Charges the loaded ad once and may add a click one second later, whose ad screen closes three
// seconds after that, at 4 seconds in all. These are plain callbacks, so hiding or destroying the
// banner meanwhile does not cancel them.
void MediationSdkSim::BannerImpression(Unit& unit, double at) {
    unit.impressionPaid = true;
    PushCallback(at, Make(SdkEvent::Revenue, unit));
    if (Chance(profile_.clickRate)) {
        PushCallback(at + 1.0, Make(SdkEvent::Clicked, unit));
        PushCallback(at + 1.0, Make(SdkEvent::Expanded, unit));
        if (flavour_ == SdkFlavour::LevelPlay) PushCallback(at + 1.0, Make(SdkEvent::LeftApplication, unit));
        PushCallback(at + 1.0 + kBannerScreenSeconds, Make(SdkEvent::Collapsed, unit));
    }
}

void MediationSdkSim::ShowBanner(const std::string& adUnit) {
    Write("call", "show banner", {{"ad_unit", adUnit}});
    Unit* u = Find(adUnit);
    if (!u || !u->banner || !u->created) {
        Write("note", "ignored: no such banner", {{"ad_unit", adUnit}});
        return;
    }
    // A repeated show must not charge another impression.
    if (u->shown) return;
    u->shown = true;
    // An ad that loaded while hidden was not charged, so its impression is due now. One that was
    // shown before, then hidden, is not charged again.
    if (u->state == UnitState::Ready && !u->impressionPaid) BannerImpression(*u, Now());
    // A refresh that fell due while hidden queued no successor, so the cycle has to be restarted
    // here or the banner would keep its ad for good.
    if (u->refreshMissed) {
        u->refreshMissed = false;
        u->state = UnitState::Idle;
        StartLoad(*u);
    }
}

void MediationSdkSim::HideBanner(const std::string& adUnit) {
    Write("call", "hide banner", {{"ad_unit", adUnit}});
    // A load in flight still completes and is reported, but without an impression, since LoadDone
    // looks at shown.
    if (Unit* u = Find(adUnit); u && u->banner) u->shown = false;
}

void MediationSdkSim::DestroyBanner(const std::string& adUnit) {
    Write("call", "destroy banner", {{"ad_unit", adUnit}});
    Unit* u = Find(adUnit);
    if (!u || !u->banner) return;
    u->created = false;
    u->shown = false;
    // Keeps InitDone from loading a banner that was destroyed before initialisation finished.
    u->deferred = false;
    u->state = UnitState::Idle;
    ++u->generation;  // drops its queued load and refresh
}

void MediationSdkSim::SetBannerWidth(const std::string& adUnit, int width) {
    Write("call", "set banner width", {{"ad_unit", adUnit}, {"width", static_cast<double>(width)}});
    Unit* u = Find(adUnit);
    if (!u || !u->banner || width <= 0) return;
    // The height keeps the format's aspect (an adaptive banner would differ).
    const BannerDimensions base = u->format == AdFormat::MediumRectangle ? DimensionsOf(BannerSize::MediumRectangle)
                                                                          : (u->size.width >= 728 ? DimensionsOf(BannerSize::Tablet)
                                                                                                  : DimensionsOf(BannerSize::Phone));
    // Integer arithmetic, multiplied before dividing: a medium rectangle set to 360 wide becomes
    // 250 * 360 / 300 = 300 high, and 320 gives 266, rounded down.
    u->size = {width, u->format == AdFormat::MediumRectangle ? base.height * width / base.width : base.height};
}

MediationSdkSim::BannerLayout MediationSdkSim::Layout(const std::string& adUnit) const {
    BannerLayout layout;
    const Unit* u = Find(adUnit);
    // A missing, destroyed or full-screen unit gives the default layout, with exists false.
    if (!u || !u->banner || !u->created) return layout;
    layout.exists = true;
    layout.shown = u->shown;
    // Stays true during a refresh, when the old ad is still up although the unit's state is
    // Loading.
    layout.loaded = u->loadedOnce;
    layout.position = u->position;
    layout.size = u->size;
    return layout;
}

// --- delivery

void MediationSdkSim::Process(Pending& p) {
    if (p.action == Action::Callback) {
        Deliver(p.callback);
        return;
    }
    if (p.action == Action::InitDone) {
        // Both flags change before the callback, so a listener can create and load ads from inside
        // it.
        initialising_ = false;
        initialised_ = true;
        SdkCallback done;
        done.event = SdkEvent::InitCompleted;
        Deliver(done);
        // Units a listener just added are not deferred and are passed over. A deferred one it
        // loaded already is Loading, and StartLoad ignores the second request.
        for (std::size_t i = 0; i < units_.size(); ++i) {
            Unit& u = *units_[i];
            if (!u.deferred) continue;
            u.deferred = false;
            StartLoad(u);
        }
        return;
    }
    if (p.unit >= units_.size()) return;
    Unit& u = *units_[p.unit];
    // Checked by the load, expiry, info and refresh actions. The show's actions skip it, because
    // loading the next ad during a show bumps the generation, and a dropped ShowEnd would leave
    // showing_ set.
    const bool current = u.generation == p.generation;
    switch (p.action) {
        case Action::LoadDone: {
            if (!current || u.state != UnitState::Loading) return;
            SdkCallback outcome;
            // An unknown unit is sorted out first, so it uses up neither a place in a no-fill run
            // nor a random draw.
            if (!KnownUnit(u.id)) {
                outcome = Failure(SdkEvent::LoadFailed, u, SdkErrorCode::InvalidAdUnit, "the network knows no such ad unit");
            } else if (noFillRunLeft_ > 0) {
                --noFillRunLeft_;
                Write("fault", "no-fill run", {{"ad_unit", u.id}, {"left", static_cast<double>(noFillRunLeft_)}});
                outcome = Failure(SdkEvent::LoadFailed, u, SdkErrorCode::NoFill, "no fill");
            } else if (Chance(profile_.fillRate)) {
                u.ad = DrawAd(u);
                outcome = Make(SdkEvent::Loaded, u);
            } else {
                int code = SdkErrorCode::NoFill;
                const char* message = "no fill";
                if (Chance(profile_.networkErrorRate)) {
                    static constexpr int kCodes[] = {SdkErrorCode::NetworkError, SdkErrorCode::NetworkTimeout,
                                                     SdkErrorCode::NoConnection};
                    static constexpr const char* kMessages[] = {"network error", "network timeout", "no connection"};
                    // One index picks the code and its message, so the two arrays must keep the
                    // same order and length.
                    const int which = random_.Range(0, 3);
                    code = kCodes[which];
                    message = kMessages[which];
                }
                if (profile_.noFillRunLength > 0 && Chance(profile_.noFillRunChance)) {
                    // The load that starts the run is not counted in it: a length of 3 fails this
                    // load and the next three.
                    noFillRunLeft_ = profile_.noFillRunLength;
                    Write("fault", "no-fill run starts", {{"length", static_cast<double>(noFillRunLeft_)}});
                }
                outcome = Failure(SdkEvent::LoadFailed, u, code, message);
            }
            const bool loaded = outcome.event == SdkEvent::Loaded;
            if (u.banner) {
                // A failed refresh keeps the ad already on screen.
                if (loaded) {
                    u.loadedOnce = true;
                    u.impressionPaid = false;
                }
                // After a first success the banner stays Ready even when a refresh fails; before
                // that, a failure returns it to Idle.
                u.state = u.loadedOnce ? UnitState::Ready : UnitState::Idle;
                // The state is settled before listeners hear of it, as they may query or call the
                // SDK at once. Shown is read afterwards, so a hide made by a listener counts.
                Deliver(outcome);
                if (loaded && u.shown) BannerImpression(u, Now());
                // Queued after a failure too, so a banner without an ad tries again at the next
                // refresh.
                PushAction(Now() + profile_.bannerRefreshSeconds, Action::BannerRefresh, u);
                return;
            }
            u.state = loaded ? UnitState::Ready : UnitState::Idle;
            Deliver(outcome);
            if (loaded) {
                PushAction(Now() + profile_.expirySeconds, Action::Expire, u);
                if (flavour_ == SdkFlavour::LevelPlay && Chance(profile_.infoChangeRate))
                    PushAction(Now() + Draw(profile_.loadLatency), Action::InfoChange, u);
            }
            return;
        }
        case Action::Expire:
            // The generation alone is not enough: a listener that shows the ad from its loaded
            // callback bumps it before this expiry is queued. The expiry then matches, but the
            // unit is Idle.
            if (!current || u.state != UnitState::Ready) return;
            u.state = UnitState::Idle;
            Write("note", "expired", {{"ad_unit", u.id}});
            return;
        case Action::InfoChange:
            if (!current || u.state != UnitState::Ready) return;
            // Replaces the whole ad, network and revenue included, so a later show reports these
            // new values.
            u.ad = DrawAd(u);
            Deliver(Make(SdkEvent::InfoChanged, u));
            return;
        case Action::BannerRefresh:
            // Created is tested as well because a listener may destroy the banner while LoadDone
            // delivers, and the refresh is then queued with the newer generation.
            if (!current || !u.created) return;
            if (!u.shown) {
                u.refreshMissed = true;  // refreshing pauses while hidden
                return;
            }
            u.state = UnitState::Idle;
            StartLoad(u);
            return;
        case Action::ShowEnd:
            // Cleared before ShowEnded runs, so the hook sees the screen as free.
            showing_ = false;
            Write("note", "ad closed on screen", {{"ad_unit", u.id}});
            ShowEnded();
            return;
        case Action::FocusLost:
            Write("note", "app focus lost and paused");
            engine_.ApplicationFocus(false);
            engine_.ApplicationPause(true);
            return;
        case Action::FocusBack:
            Write("note", "app resumed and focused");
            // The reverse of the way out: pause is lifted before focus returns, just as focus was
            // lost before the pause.
            engine_.ApplicationPause(false);
            engine_.ApplicationFocus(true);
            return;
        // Both were handled before the switch; they are listed so that it names every action.
        case Action::Callback:
        case Action::InitDone:
            return;
    }
}

// --- the two SDKs

MaxSdkSim::MaxSdkSim(Engine& engine, AnalyticsSink& sink, TenjinSim* tenjin, NetworkProfile profile,
                     std::uint32_t seed)
    : MediationSdkSim(SdkFlavour::Max, engine, sink, tenjin, std::move(profile), seed) {}

MaxSdkSim& MaxSdkSim::Current() { return Engine::Current().Service<MaxSdkSim>(); }

LevelPlaySdkSim::LevelPlaySdkSim(Engine& engine, AnalyticsSink& sink, TenjinSim* tenjin, NetworkProfile profile,
                                 std::uint32_t seed)
    : MediationSdkSim(SdkFlavour::LevelPlay, engine, sink, tenjin, std::move(profile), seed) {}

LevelPlaySdkSim& LevelPlaySdkSim::Current() { return Engine::Current().Service<LevelPlaySdkSim>(); }

bool LevelPlaySdkSim::CreateAd(AdFormat format, const std::string& adUnit) {
    // Banners need a size and a position, which this call cannot take.
    if (format != AdFormat::Interstitial && format != AdFormat::Rewarded) {
        Write("note", "refused: banners are created with CreateBanner", {{"ad_unit", adUnit}});
        return false;
    }
    return CreateUnit(format, adUnit);
}

// Takes effect through the two hooks below, which read the switch when a show starts and again
// when it ends.
void LevelPlaySdkSim::SetPauseGame(bool pause) {
    pauseGame_ = pause;
    Write("call", "set pause game", {{"value", std::string(pause ? "true" : "false")}});
}

// Records the state and logs it; queued callbacks keep coming as long as OnFrameStart is called.
void LevelPlaySdkSim::SetAppPaused(bool paused) {
    appPaused_ = paused;
    Write("call", paused ? "pause" : "resume");
}

// Goes to the timeline as given, value included, and is not stored.
void LevelPlaySdkSim::SetMetaData(const std::string& key, const std::string& value) {
    Write("call", "set meta data", {{"key", key}, {"value", value}});
}

void LevelPlaySdkSim::ValidateIntegration() { Write("call", "validate integration"); }

// Runs inside ShowAd, so its line precedes the displayed callback, which waits for a later frame.
void LevelPlaySdkSim::ShowStarted() {
    if (pauseGame_) Write("note", "pause");
}

// Runs when ShowEnd is processed, so it comes even if hidden is never sent.
void LevelPlaySdkSim::ShowEnded() {
    if (pauseGame_) Write("note", "resume");
}

}  // namespace platform
