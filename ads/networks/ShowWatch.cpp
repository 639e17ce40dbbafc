/*
 * Follows one full-screen ad show through its stages with a single timer. Begin arms the wait for
 * the display, Displayed swaps it for the longer wait for the close, and Ended cancels it. If the
 * timer fires first, GiveUpAfter ends the show itself and calls onGiveUp_.
 */
#include "ads/networks/ShowWatch.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace ads::detail {

void ShowWatch::Begin(platform::Component& owner, const std::string& unit) {
    unit_ = unit;
    revenueOpen_ = true;
    Arm(owner, Stage::AwaitDisplayed, kNoDisplaySeconds);
}

void ShowWatch::Displayed(platform::Component& owner) {
    // A repeated displayed event, or one after the show ended, does not restart the 90 s.
    if (stage_ == Stage::AwaitDisplayed) Arm(owner, Stage::AwaitClosed, kNoCloseSeconds);
}

void ShowWatch::Ended(platform::Component& owner) {
    // revenueOpen_ is left alone here, so a first report that comes after the close still counts.
    if (timer_) owner.StopRoutine(timer_);
    timer_ = {};
    stage_ = Stage::None;
}

bool ShowWatch::TakeRevenue() {
    if (!revenueOpen_) {
        platform::Log::Warning(network_ + ": a further revenue report for one show of '" + unit_ + "' is not counted");
        return false;
    }
    revenueOpen_ = false;
    return true;
}

void ShowWatch::Arm(platform::Component& owner, Stage stage, double seconds) {
    if (timer_) owner.StopRoutine(timer_);
    stage_ = stage;
    timer_ = owner.StartRoutine(GiveUpAfter(seconds));
}

platform::Routine ShowWatch::GiveUpAfter(double seconds) {
    co_await platform::RealSeconds(seconds);
    platform::Log::Warning(network_ + (stage_ == Stage::AwaitDisplayed ? ": the show of '" + unit_ + "' did nothing"
                                                                       : ": no close event for '" + unit_ + "'") +
                           "; taken as closed");
    // State is cleared before the callback, so a Begin made from inside it is not overwritten and
    // does not try to stop this running routine.
    stage_ = Stage::None;
    timer_ = {};
    revenueOpen_ = false;
    if (onGiveUp_) onGiveUp_();
}

}  // namespace ads::detail
