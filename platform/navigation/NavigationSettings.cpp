/*
 * Reads the "navigation" section of the project settings over the built-in defaults. FromProject
 * starts from default values and lets ReadNumber replace one number at a time, so a bad number
 * costs only its own field. The layer list is taken whole or not at all.
 */
#include "platform/navigation/NavigationSettings.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Leaves `out` untouched unless the value fits, so the default survives and is the value named in
// the warning: an agentRadius of 12 is above 10 and stays 0.4. A missing key is silent.
void ReadNumber(const nlohmann::json& section, const char* key, float lo, float hi, float& out) {
    if (!section.contains(key)) return;
    const auto& v = section[key];
    if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= lo && v.get<double>() <= hi) {
        out = v.get<float>();
        return;
    }
    Log::Warning(std::string("Navigation settings: \"") + key + "\" must be a number from " + std::to_string(lo) +
                 " to " + std::to_string(hi) + "; using " + std::to_string(out));
}

}  // namespace

NavigationSettings NavigationSettings::FromProject() {
    NavigationSettings s;
    const ProjectSettings& project = ProjectSettings::Current();
    const nlohmann::json& section = project.Section("navigation");
    if (!section.is_object()) return s;
    ReadNumber(section, "agentRadius", 0.0f, 10.0f, s.agentRadius);
    ReadNumber(section, "agentHeight", 0.1f, 20.0f, s.agentHeight);
    ReadNumber(section, "agentClimb", 0.0f, 10.0f, s.agentClimb);
    ReadNumber(section, "agentSlope", 0.0f, 89.0f, s.agentSlope);
    ReadNumber(section, "cellSize", 0.05f, 2.0f, s.cellSize);
    ReadNumber(section, "cellHeight", 0.05f, 2.0f, s.cellHeight);
    float tile = static_cast<float>(s.tileSize);
    ReadNumber(section, "tileSize", 16.0f, 256.0f, tile);
    // The fraction is cut off, so 64.9 becomes 64.
    s.tileSize = static_cast<int>(tile);
    if (section.contains("layers")) {
        const auto& layers = section["layers"];
        bool ok = layers.is_array();
        std::uint32_t bits = 0;
        if (ok) {
            // One entry that is not a known layer name rejects the entire list. An empty list is
            // accepted and sets no bits.
            for (const auto& name : layers) {
                const int layer = name.is_string() ? project.NameToLayer(name.get<std::string>()) : -1;
                if (layer < 0) {
                    ok = false;
                    break;
                }
                bits |= 1u << layer;
            }
        }
        if (ok) {
            s.layers = LayerMask(bits);
        } else {
            Log::Warning("Navigation settings: \"layers\" must be a list of layer names of this project; using every layer");
        }
    }
    return s;
}

}  // namespace platform
