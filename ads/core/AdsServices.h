#pragma once
// The ad framework's part of a run, created by whoever owns the engine (the
// `tavrel` run, the ad and game test worlds, benchmarks and fuzz targets)
// right after the standard run services (platform/run/RunServices.h) and
// before the first scene loads.
//
// Creates the AdsConfig service (the build configuration, read from the file
// or given) and fills the engine's identifier fields from it (AddIds, and
// Adds::AdmobAppId). The framework's other static fields (AddsCalling's
// reward and counters, AdsProvider's flags, ...) need nothing installed:
// each engine starts with their start values (platform::PerEngine).
#include <optional>
#include <string>

#include "ads/core/AdsConfig.h"

namespace platform {
class Engine;
}

namespace ads {

struct AdsServiceOptions {
    // The configuration file; empty: AdsConfig::DefaultPath(). A missing or
    // broken file gives empty values and an error line.
    std::string configFile;
    // Used instead of any file when set (tests, tools).
    std::optional<AdsConfig> config;
};

// Throws platform::DuplicateServiceError when `engine` has them already.
void InstallAdsServices(platform::Engine& engine, const AdsServiceOptions& options = {});

}  // namespace ads
