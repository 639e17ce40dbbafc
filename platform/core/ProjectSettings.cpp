/*
 * Turns two JSON files into one process-wide settings object and answers lookups on it by name or
 * index. Current() finds the files, ReadJsonFile() parses them, and FromJson() checks them and
 * lays them over Defaults(). The result is held in Slot() and published through gLoaded, so later
 * calls skip the lock. SetCurrent() swaps the object in the same slot. The LayerMask functions go
 * through Current(), so the first mask built from names may trigger the load.
 */
#include "platform/core/ProjectSettings.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/net/Json.h"

namespace platform {
namespace {

// Engines on several threads read the settings: loading happens once, under
// the lock; replacing them (SetCurrent) is for tests and set-up, before
// engines run elsewhere.
std::mutex& SlotMutex() {
    static std::mutex m;
    return m;
}
// Owns the current settings; gLoaded only points at the same object. A function-local static is
// built on first call, so it is ready even if another file's static initialiser asks for it.
std::unique_ptr<ProjectSettings>& Slot() {
    static std::unique_ptr<ProjectSettings> slot;
    return slot;
}
// The loaded settings, read without the lock once set.
std::atomic<ProjectSettings*> gLoaded{nullptr};

// `out` is written only after a successful parse, so on failure the caller keeps the value it
// passed in.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!Assets::ReadText(path, text, error)) return false;
    JsonParseResult parsed = ParseJsonFile(text);
    if (!parsed) {
        error = path + ": not valid JSON: " + parsed.Describe();
        return false;
    }
    out = std::move(parsed.value);
    return true;
}

// Looks without opening (a pipe at the path must not block).
bool Exists(const std::string& path) {
    // symlink_status does not follow links, so a link to a missing target still counts as present
    // and its read failure gets reported.
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace

// Layer 3 and layers 6 to 31 stay unnamed, which is stored as an empty text.
ProjectSettings ProjectSettings::Defaults() {
    ProjectSettings s;
    s.tags_ = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    s.layers_[0] = "Default";
    s.layers_[1] = "TransparentFX";
    s.layers_[2] = "Ignore Raycast";
    s.layers_[4] = "Water";
    s.layers_[5] = "UI";
    return s;
}

bool ProjectSettings::FromJson(const nlohmann::json& project, const nlohmann::json& build, ProjectSettings& out,
                               std::string& error) {
    // Everything is built in a local copy and moved to `out` at the end, so a rejected file
    // changes nothing for the caller.
    ProjectSettings s = Defaults();
    if (!project.is_object()) {
        error = "project settings: the top level must be an object";
        return false;
    }
    if (project.contains("tags")) {
        const auto& tags = project["tags"];
        if (!tags.is_array()) {
            error = "project settings: $.tags must be an array of texts";
            return false;
        }
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (!tags[i].is_string()) {
                error = "project settings: $.tags[" + std::to_string(i) + "] must be a text";
                return false;
            }
            // Adds to the built-in tags; listing "Player" again has no effect because AddTag drops
            // duplicates.
            s.AddTag(tags[i].get<std::string>());
        }
    }
    if (project.contains("layers")) {
        const auto& layers = project["layers"];
        if (!layers.is_object()) {
            error = "project settings: $.layers must be an object of layer number to name";
            return false;
        }
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            // Stays -1 when stoi throws on a key that is not a number or is too large, so the
            // range check below rejects both.
            int index = -1;
            try {
                index = std::stoi(it.key());
            } catch (...) {
            }
            if (index < 0 || index > 31 || !it.value().is_string()) {
                error = "project settings: $.layers." + it.key() + " must map a number 0..31 to a name";
                return false;
            }
            // Replaces only the named slot: {"4": "Lava"} renames "Water" and leaves the other
            // layers alone.
            s.layers_[static_cast<std::size_t>(index)] = it.value().get<std::string>();
        }
    }
    for (auto it = project.begin(); it != project.end(); ++it) {
        if (it.key() != "tags" && it.key() != "layers") s.sections_[it.key()] = it.value();
    }
    // Null means there is no build file, and the build list stays empty.
    if (!build.is_null()) {
        if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) {
            error = "build list: expected {\"scenes\": [names...]}";
            return false;
        }
        for (const auto& n : build["scenes"]) {
            if (!n.is_string() || !Assets::IsSafeName(n.get<std::string>())) {
                error = "build list: every scene must be a plain scene name";
                return false;
            }
            // Order is kept because the position in this list is the scene's build index.
            s.buildScenes_.push_back(n.get<std::string>());
        }
    }
    out = std::move(s);
    return true;
}

ProjectSettings& ProjectSettings::Current() {
    // The acquire load pairs with the release stores below: a thread that sees the pointer also
    // sees the finished object behind it.
    if (ProjectSettings* loaded = gLoaded.load(std::memory_order_acquire)) return *loaded;
    std::lock_guard lock(SlotMutex());
    auto& slot = Slot();
    // Checked again under the lock, since another thread may have loaded the settings while this
    // one waited.
    if (!slot) {
        nlohmann::json project = nlohmann::json::object();
        // Left null, which FromJson takes as absent, while `project` must start as an empty object
        // because FromJson refuses any other kind.
        nlohmann::json build;
        std::string error;
        const std::string projectPath = Assets::Root() + "/config/project.json";
        const std::string buildPath = Assets::Root() + "/build.json";
        bool ok = true;
        // Either file may be left out (defaults); anything else at the path is read and judged.
        if (Exists(projectPath)) ok = ReadJsonFile(projectPath, project, error);
        if (ok && Exists(buildPath)) ok = ReadJsonFile(buildPath, build, error);
        ProjectSettings s;
        if (ok) ok = FromJson(project, build, s, error);
        // One failure discards both files: an invalid build.json also drops the tags and layers of
        // a valid project.json.
        if (!ok) {
            Log::Error("Project settings could not be read, using defaults: " + error);
            s = Defaults();
        }
        slot = std::make_unique<ProjectSettings>(std::move(s));
        gLoaded.store(slot.get(), std::memory_order_release);
    }
    return *slot;
}

// Destroys the previous object, so a reference obtained from Current() before this call must not
// be used after it.
void ProjectSettings::SetCurrent(ProjectSettings settings) {
    std::lock_guard lock(SlotMutex());
    Slot() = std::make_unique<ProjectSettings>(std::move(settings));
    gLoaded.store(Slot().get(), std::memory_order_release);
}

bool ProjectSettings::IsTag(const std::string& tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

void ProjectSettings::AddTag(const std::string& tag) {
    if (!IsTag(tag)) tags_.push_back(tag);
}

int ProjectSettings::NameToLayer(const std::string& name) const {
    // Unnamed layers hold an empty text, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& ProjectSettings::LayerToName(int layer) const {
    // A static, so the returned reference stays valid after the call.
    static const std::string empty;
    if (layer < 0 || layer > 31) return empty;
    return layers_[static_cast<std::size_t>(layer)];
}

void ProjectSettings::SetLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) layers_[static_cast<std::size_t>(layer)] = name;
}

int ProjectSettings::BuildIndexOf(const std::string& scene) const {
    for (std::size_t i = 0; i < buildScenes_.size(); ++i)
        if (buildScenes_[i] == scene) return static_cast<int>(i);
    return -1;
}

const nlohmann::json& ProjectSettings::Section(const std::string& name) const {
    // Shared null value for absent sections; returning a reference to it avoids adding an entry to
    // sections_.
    static const nlohmann::json null;
    auto it = sections_.find(name);
    return it == sections_.end() ? null : *it;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string> names) {
    return GetMask(std::vector<std::string>(names));
}

LayerMask LayerMask::GetMask(const std::vector<std::string>& names) {
    LayerMask m;
    for (const auto& n : names) {
        const int l = NameToLayer(n);
        // With the default layers, {"Default", "UI"} sets bits 0 and 5, giving 33. The unsigned 1u
        // keeps the shift to bit 31 well defined.
        if (l >= 0) m.value |= 1u << l;
    }
    return m;
}

}  // namespace platform
