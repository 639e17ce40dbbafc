#pragma once
// How a simulated mediation network behaves: fill, latencies, timings and the
// faults it injects. A profile file holds one block per network:
//   {"max": {...}, "levelPlay": {...}}
// Every key of a block is optional (the defaults below describe a healthy
// network); an unknown key, a wrong type or a value out of range is a
// problem reported with the file and its JSON path, and the file is refused.
// Rates are chances in [0, 1]; times are seconds of unscaled engine time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Uniform between min and max; with `slowChance` the draw is instead uniform
// between max and slowMax (the long tail of a slow network).
struct LatencyRange {
    double min = 0.0;
    double max = 0.0;
    double slowChance = 0.0;
    double slowMax = 0.0;
};

// A demand source that serves the network's impressions (invented names).
struct ServingNetwork {
    std::string name;
    double weight = 1.0;
    double revenueMin = 0.0;  // per impression, in USD
    double revenueMax = 0.0;
    double revenueAbsentRate = 0.0;  // the impression report carries no revenue
    std::string precision;           // as the SDK reports it; empty: absent
};

struct NetworkProfile {
    LatencyRange initLatency{1.0, 2.0};
    LatencyRange loadLatency{0.5, 2.0};
    double fillRate = 0.95;
    double networkErrorRate = 0.0;  // share of failed loads that are network errors, not no-fill
    double noFillRunChance = 0.0;   // a failed load starts a run of no-fills
    int noFillRunLength = 0;        // further loads that fail with no fill in such a run
    double displayFailureRate = 0.0;
    LatencyRange watchSeconds{5.0, 15.0};  // how long a full-screen ad stays up
    double clickRate = 0.05;               // chance of each further click during a show (at most 3)
    double hiddenDelaySeconds = 0.0;       // after the ad closed, before hidden/closed is sent
    double hiddenNeverRate = 0.0;
    double duplicateDisplayedRate = 0.0;
    double duplicateRevenueRate = 0.0;
    double rewardAfterCloseRate = 0.0;
    double rewardNeverRate = 0.0;
    double showDoesNothingRate = 0.0;  // ready, yet the show call has no effect at all
    double backgroundDuringShowRate = 0.0;
    double backgroundSeconds = 4.0;
    double expirySeconds = 4.0 * 3600.0;
    double bannerRefreshSeconds = 30.0;
    double infoChangeRate = 0.0;  // LevelPlay: a loaded ad's info changes before it is shown
    std::vector<std::string> adUnits;  // the units the network knows; empty: any non-empty id
    std::vector<ServingNetwork> networks;

    // The healthy built-in defaults with one invented serving network.
    static NetworkProfile Healthy();
};

struct NetworkProfiles {
    NetworkProfile max = NetworkProfile::Healthy();
    NetworkProfile levelPlay = NetworkProfile::Healthy();
};

// Parses profile text; `source` names it in problems ("file: $.max.fillRate:
// ..."). Returns nullopt with at least one problem when anything is wrong.
std::optional<NetworkProfiles> ParseNetworkProfiles(std::string_view text, const std::string& source,
                                                    std::vector<std::string>& problems);
// Reads and parses a profile file; a file that cannot be read is a problem too.
std::optional<NetworkProfiles> LoadNetworkProfiles(const std::string& path, std::vector<std::string>& problems);

}  // namespace platform
