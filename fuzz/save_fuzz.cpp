// libFuzzer target for the save file (outside data: it sits in the user's
// data folder and may be truncated, edited or come from another version).
// Any input must be loaded or reported as damaged, never crash.
// Built by the `fuzz` preset (clang): ./build-fuzz/save_fuzz fuzz/corpus/save_fuzz
//
// Besides "never crash" it checks that a record the decoder accepts encodes
// and decodes to the same values, and that the file layer (SaveLoadData)
// agrees with the decoder on every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/core/GameData.h"
#include "game/core/SaveLoadData.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/run/RunServices.h"

namespace {

// One private data folder for the run; the save file is rewritten per input.
void SetUpOnce() {
    static const bool done = [] {
        char tmpl[] = "/tmp/tavrel-save-fuzz-XXXXXX";
        const char* dir = mkdtemp(tmpl);
        if (!dir) std::abort();
        static const std::string folder = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        // The fuzzer owns one engine for the whole run; its data folder is the save's.
        static platform::Engine engine;
        platform::RunServiceOptions services;
        services.dataFolder = folder;
        services.inMemoryPreferences = true;
        platform::InstallRunServices(engine, services);
        platform::Log::Enabled(false);
        return true;
    }();
    (void)done;
}

void WriteSaveFile(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(game::SaveLoadData::FilePath().c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpOnce();
    const std::vector<std::uint8_t> bytes(data, data + size);
    const platform::Result<game::GameData> decoded = game::GameData::Deserialize(bytes);
    if (!decoded) {
        if (decoded.ErrorText().empty()) std::abort();
    } else {
        const auto again = decoded->Serialize();
        if (!again) std::abort();
        const auto reread = game::GameData::Deserialize(*again);
        if (!reread || !reread->SameValues(*decoded)) std::abort();
    }

    WriteSaveFile(data, size);
    game::SaveFileStatus status = game::SaveFileStatus::Missing;
    const std::shared_ptr<game::GameData> loaded = game::SaveLoadData::LoadData(&status);
    if (decoded.Ok() != (loaded != nullptr)) std::abort();
    if (status != (decoded.Ok() ? game::SaveFileStatus::Loaded : game::SaveFileStatus::Damaged)) std::abort();
    if (loaded && !loaded->SameValues(*decoded)) std::abort();
    return 0;
}
