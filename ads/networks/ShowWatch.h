#pragma once
// What an adapter keeps about its full-screen show in progress, so that an
// SDK that misbehaves cannot leave the framework waiting:
//   - a show that brings no displayed callback within kNoDisplaySeconds (the
//     SDK said ready, then did nothing) and a displayed ad whose hidden or
//     closed callback never comes within kNoCloseSeconds are given up on:
//     `onGiveUp` runs (the adapter reloads, which releases the timer's
//     ad-playing mark and app-open ads) as if the ad had closed;
//   - only the first revenue report of a show counts (TakeRevenue).
// Times are real seconds: ads pause the game, not the clock.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Routine.h"

namespace platform {
class Component;
}

namespace ads::detail {

class ShowWatch {
public:
    static constexpr double kNoDisplaySeconds = 5.0;
    static constexpr double kNoCloseSeconds = 90.0;

    enum class Stage { None, AwaitDisplayed, AwaitClosed };

    ShowWatch(std::string_view network, std::function<void()> onGiveUp)
        : network_(network), onGiveUp_(std::move(onGiveUp)) {}

    // A show of `unit` was asked for.
    void Begin(platform::Component& owner, const std::string& unit);
    void Displayed(platform::Component& owner);
    // Hidden, closed or display failed: the show is over.
    void Ended(platform::Component& owner);
    // True for the first revenue report of the show in progress.
    bool TakeRevenue();

    Stage CurrentStage() const { return stage_; }
    const std::string& Unit() const { return unit_; }

private:
    void Arm(platform::Component& owner, Stage stage, double seconds);
    platform::Routine GiveUpAfter(double seconds);

    std::string network_;
    std::function<void()> onGiveUp_;
    std::string unit_;
    Stage stage_ = Stage::None;
    bool revenueOpen_ = false;
    platform::RoutineHandle timer_;
};

}  // namespace ads::detail
