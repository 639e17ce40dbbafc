#pragma once
// The standard services of a run for a benchmark's engine: preferences in
// memory unless a data folder is given; the networks of a profile file when
// one is given.
#include <string>

#include "platform/core/Engine.h"
#include "platform/run/RunServices.h"

namespace bench {

inline void InstallServices(platform::Engine& engine, const std::string& dataFolder = {},
                            const std::string& networkProfile = {}) {
    platform::RunServiceOptions options;
    options.networkProfile = networkProfile;
    options.dataFolder = dataFolder;
    options.inMemoryPreferences = dataFolder.empty();
    platform::InstallRunServices(engine, options);
}

}  // namespace bench
