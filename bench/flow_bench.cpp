// Save data: one DataManager::SaveAndLoad() (serialize, atomic replace of the
// save file, read back and decode), with and without the flush to disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "BenchServices.h"
#include "game/core/DataManager.h"
#include "game/core/SaveLoadData.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {

// Times save round trips in a temporary folder of its own, once per flush setting. The engine
// lives in an inner scope, so it is gone before the folder is removed. Logging is off meanwhile,
// and coins set before the loop are checked after it.
void BM_SaveAndLoad(benchmark::State& state) {
    const bool flush = state.range(0) != 0;
    char folder[] = "/tmp/tavrel-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    Log::Enabled(false);
    {
        Engine engine;
        bench::InstallServices(engine, folder);
        auto& dm = SceneObject::Create("Data").AddComponent<game::DataManager>();
        dm.Data->m_PlayerData->PlayerCoins = 1234;
        game::SaveLoadData::SetFlushToDisk(flush);
        for (auto _ : state) {
            // Changes the record, so successive saves do not write identical data.
            ++dm.Data->Activity;
            dm.SaveAndLoad();
            benchmark::DoNotOptimize(dm.Data.get());
        }
        // The flush setting is static and outlives this engine, so it is put back for whatever
        // runs next.
        game::SaveLoadData::SetFlushToDisk(true);
        if (dm.Data->m_PlayerData->PlayerCoins != 1234) state.SkipWithError("the record did not survive the round trip");
    }
    Log::Enabled(true);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_SaveAndLoad)->ArgName("flush")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
