/*
 * Reads the key asset from a JSON file and registers that reader with the asset system, so that a
 * load by type and name ends up here. Each failing step fills the error text and returns nullptr,
 * so a half-read asset is never handed out.
 */
#include "ads/core/SdkKeyScriptable.h"

#include <filesystem>

#include "platform/net/Json.h"
#include "platform/net/JsonRecordReader.h"

namespace ads {

std::shared_ptr<SdkKeyScriptable> SdkKeyScriptable::LoadByName(const std::string& name, std::string& error) {
    std::string path = platform::Assets::PathOf("resources", name, ".json");
    if (path.empty()) {
        error = "unsafe resource name";
        return nullptr;
    }
    std::error_code ec;
    // The error_code overload does not throw; if the check itself fails, the path counts as absent
    // and the config folder is tried.
    if (!std::filesystem::exists(path, ec)) path = platform::Assets::PathOf("config", name, ".json");
    std::string text;
    if (!platform::Assets::ReadText(path, text, error)) return nullptr;
    platform::JsonParseResult parsed = platform::ParseJsonFile(text);
    if (!parsed) {
        error = path + ": " + parsed.Describe();
        return nullptr;
    }
    auto asset = std::make_shared<SdkKeyScriptable>();
    platform::JsonRecordReader reader(parsed.value, name);
    if (!reader.IsObject()) {
        error = path + ": the top level is not an object";
        return nullptr;
    }
    reader.Read("ApplovinSdkKey", asset->ApplovinSdkKey);
    if (!reader.Ok()) {
        error = path + ": " + reader.ErrorText();
        return nullptr;
    }
    asset->SetName(name);
    return asset;
}

namespace {
// The comma expression turns the registration into an initialiser, so it runs during static
// initialisation, without an explicit call.
const bool kLoaderRegistered = (platform::Assets::RegisterLoader<SdkKeyScriptable>(&SdkKeyScriptable::LoadByName), true);
}

}  // namespace ads
