/*
 * Creates audio clips that carry a name and a length, and registers their loader with the asset
 * system during static initialisation. Load checks the name, looks the length up in a table read
 * from the config file on first use, and hands both to Create, which has the last word on the
 * length.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/net/Json.h"
#include "platform/core/MessageText.h"

namespace platform {

namespace {

// Clip lengths from assets/config/audio.json, read once.
const nlohmann::json& LengthTable() {
    static std::once_flag once;
    static nlohmann::json table = nlohmann::json::object();
    // Each early return leaves the table an empty object, so later lookups simply miss; the file
    // is not read again. A missing file gives no warning, a malformed one does.
    std::call_once(once, [] {
        const std::string path = Assets::PathOf("config", "audio", ".json");
        std::string text, error;
        if (path.empty() || !Assets::ReadText(path, text, error)) return;
        JsonParseResult parsed = ParseJsonFile(text);
        if (!parsed) {
            Log::Warning("Audio: " + path + ": not valid JSON: " + parsed.Describe() + "; clip lengths default to 1 s");
            return;
        }
        nlohmann::json& doc = parsed.value;
        if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) {
            Log::Warning("Audio: " + path + " is not a JSON object with a \"clips\" object; clip lengths default to 1 s");
            return;
        }
        table = doc["clips"];
    });
    return table;
}

const bool kRegistered = [] {
    Assets::RegisterLoader<AudioClip>(&AudioClip::Load);
    return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, float lengthSeconds) {
    auto c = std::make_shared<AudioClip>();
    c->SetName(name);
    // The finite test also turns NaN and infinity into the default, which keeps every clip length
    // positive for code that divides by it or wraps on it.
    c->length_ = (std::isfinite(lengthSeconds) && lengthSeconds > 0.0f) ? lengthSeconds : kDefaultLength;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name, std::string& error) {
    if (!Assets::IsSafeName(name)) {
        error = "the clip name '" + Echo(name) + "' is not a safe asset name";
        return nullptr;
    }
    float length = kDefaultLength;
    const auto& table = LengthTable();
    if (auto it = table.find(name); it != table.end()) {
        const auto& entry = *it;
        // The range is tested as double before narrowing: 1e39 exceeds the largest float and is
        // refused here. A tiny value such as 1e-50 passes but narrows to 0, and Create then
        // replaces it with the default.
        if (entry.is_object() && entry.contains("length") && entry["length"].is_number() &&
            entry["length"].get<double>() > 0.0 &&
            entry["length"].get<double>() <= static_cast<double>(std::numeric_limits<float>::max())) {
            length = entry["length"].get<float>();
        } else {
            Log::Warning("Audio: the length of clip '" + name + "' must be a number of seconds > 0; using 1 s");
        }
    }
    return Create(name, length);
}

}  // namespace platform
