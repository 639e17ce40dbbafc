#pragma once
// Project settings: tags, layer names, the scene build list, and settings
// sections other services read (physics, quality). Loaded from
// <assets>/config/project.json and <assets>/build.json.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class ProjectSettings {
public:
    // The settings of the current asset root, loaded on first use. A missing or
    // invalid file falls back to the built-in defaults with an error line.
    static ProjectSettings& Current();
    // Replaces the current settings (tests).
    static void SetCurrent(ProjectSettings settings);
    static ProjectSettings Defaults();
    // Parses settings; returns false and fills `error` when the JSON is invalid.
    static bool FromJson(const nlohmann::json& project, const nlohmann::json& build, ProjectSettings& out,
                         std::string& error);

    bool IsTag(const std::string& tag) const;
    // -1 when no layer has that name.
    int NameToLayer(const std::string& name) const;
    const std::string& LayerToName(int layer) const;
    const std::vector<std::string>& Tags() const { return tags_; }
    void AddTag(const std::string& tag);
    void SetLayerName(int layer, const std::string& name);

    // The build list, in build order; index = build index.
    const std::vector<std::string>& BuildScenes() const { return buildScenes_; }
    void SetBuildScenes(std::vector<std::string> scenes) { buildScenes_ = std::move(scenes); }
    int BuildIndexOf(const std::string& scene) const;

    // Raw sections for other services ("physics", "quality", ...); null when absent.
    const nlohmann::json& Section(const std::string& name) const;

private:
    std::vector<std::string> tags_;
    std::array<std::string, 32> layers_{};
    std::vector<std::string> buildScenes_;
    nlohmann::json sections_ = nlohmann::json::object();
};

// A bit set of layers (bit i = layer i).
struct LayerMask {
    std::uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}
    static LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static int NameToLayer(const std::string& name) { return ProjectSettings::Current().NameToLayer(name); }
    static const std::string& LayerToName(int layer) { return ProjectSettings::Current().LayerToName(layer); }
    // Unknown names are ignored.
    static LayerMask GetMask(std::initializer_list<std::string> names);
    static LayerMask GetMask(const std::vector<std::string>& names);
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }
};

}  // namespace platform
