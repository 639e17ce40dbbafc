/*
 * Checks scenes both as parsed JSON and as live objects in an engine, and turns what it finds into
 * lines of text. ValidateScenes parses the build scenes and the requested ones through
 * ReadSceneFile and derives the level lists from them. CheckLoaded then gives a requested scene an
 * engine of its own, loads it, checks navigation and floors on the live scene, and calls back for
 * the activity, term and route checks on the JSON. One Problems list gathers the lines in that
 * order; ValidateCommand prints them and takes the exit status from whether there are any.
 */
#include "app/ValidateCommand.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include <nlohmann/json.hpp>

#include "ads/core/AdsServices.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/localization/Localization.h"
#include "platform/navigation/NavigationAsset.h"
#include "platform/navigation/NavigationData.h"
#include "platform/navigation/NavigationGeometry.h"
#include "platform/navigation/NavigationSettings.h"
#include "platform/net/Json.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/run/RunServices.h"
#include "platform/storage/FileRead.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace app {
namespace {
using Json = nlohmann::json;
namespace fs = std::filesystem;
using platform::IndexSegment;
using platform::KeySegment;

// Scene files are hand-written; anything larger is not one.
constexpr std::size_t kMaxSceneBytes = 64u << 20;
// How far above an object a floor may be and still count as its floor.
constexpr float kSkyHeight = 1000.0f;
// Objects placed on a floor sit at its height; float noise is not "under".
constexpr float kFloorTolerance = 0.01f;

// Lines in the order they were found. The path is a JSON path inside the file, with "$" where the
// fault concerns the file as a whole or no nearer place is known.
struct Problems {
    std::vector<std::string> lines;
    void Add(const std::string& file, const std::string& path, const std::string& message) {
        lines.push_back(file + ": " + path + ": " + message);
    }
};

// One object entry of a scene file: where it is in the file and its path of names.
struct Entry {
    std::string jsonPath;
    std::string objectPath;
    // Points into the doc of the owning SceneFile, so it is valid as long as that document is
    // neither changed nor destroyed.
    const Json* json;
};

// Flattens the object tree into `out`, a parent before its children. Entries that are not objects
// are skipped, but the index still counts them, so the JSON path matches the position in the file.
void CollectEntries(const Json& list, const std::string& base, const std::string& parentPath, std::vector<Entry>& out) {
    if (!list.is_array()) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& o = list[i];
        if (!o.is_object()) continue;
        const std::string path = base + IndexSegment(i);
        // An entry without a name is still recorded, with an empty name, so that its components
        // get checked too.
        std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "";
        std::string parent = parentPath;
        // The "parent" member counts where no enclosing entry has given a path, as at the top
        // level: Door with parent "Level/House" becomes "Level/House/Door". For a nested entry the
        // enclosing path wins.
        if (parent.empty() && o.contains("parent") && o["parent"].is_string()) parent = o["parent"].get<std::string>();
        const std::string objectPath = parent.empty() ? name : parent + "/" + name;
        out.push_back(Entry{path, objectPath, &o});
        if (o.contains("children")) CollectEntries(o["children"], path + ".children", objectPath, out);
    }
}

// A component of a scene file entry.
struct ComponentAt {
    std::string path;
    std::string type;
    const Json* json;
};

std::vector<ComponentAt> Components(const std::vector<Entry>& entries) {
    std::vector<ComponentAt> out;
    for (const Entry& e : entries) {
        // Malformed lists and components are passed over silently here. What comes out is known to
        // be an object with a string "type", which lets the checks compare the type without
        // testing for it again.
        if (!e.json->contains("components") || !(*e.json)["components"].is_array()) continue;
        const Json& list = (*e.json)["components"];
        for (std::size_t j = 0; j < list.size(); ++j) {
            const Json& c = list[j];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            out.push_back(ComponentAt{e.jsonPath + ".components" + IndexSegment(j), c["type"].get<std::string>(), &c});
        }
    }
    return out;
}

// A parsed scene file of the project.
struct SceneFile {
    std::string name;
    std::string file;
    // `entries` and `components` hold pointers into this document. Moving a SceneFile keeps them
    // valid, because the JSON nodes stay where they are on the heap; a copy would have its own
    // nodes while its pointers still led to the source's.
    Json doc;
    std::vector<Entry> entries;
    std::vector<ComponentAt> components;
};

// False means the scene cannot take part in the checks across scenes, not that a problem was
// added: an absent file and a parse failure return without a line. The name and file are filled in
// before the first return.
bool ReadSceneFile(const std::string& name, SceneFile& out, Problems& problems) {
    out.name = name;
    out.file = platform::SceneLoading::FilePath(name);
    if (out.file.empty()) {
        problems.Add(name, "$", "not a scene name");
        return false;
    }
    std::error_code ec;
    if (!fs::exists(out.file, ec)) return false;  // reported as a missing scene when asked for
    std::string text;
    if (platform::ReadError failure = platform::ReadRegularFile(out.file, kMaxSceneBytes, text)) {
        problems.Add(out.file, "$", "cannot read the scene: " + failure.message);
        return false;
    }
    platform::JsonParseResult parsed = platform::ParseJsonFile(text);
    if (!parsed || !parsed.value.is_object()) return false;  // the loader reports it
    // The document has to be in its final owner before the entries are collected, since they point
    // into it.
    out.doc = std::move(parsed.value);
    if (out.doc.contains("objects")) CollectEntries(out.doc["objects"], "$.objects", "", out.entries);
    out.components = Components(out.entries);
    return true;
}

// ------------------------------------------------------------- terms

void CollectTerms(const Json& j, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
    // Searches the whole JSON below a component, at any depth, for two carriers of terms: a call
    // entry whose method is SetInfoTxt or SetTerm, with the term as its first argument, and a
    // "sentences" member that is a string. The walk also goes on into the members of a call, so
    // calls nested inside it are found.
    if (j.is_object()) {
        if (j.contains("method") && j["method"].is_string()) {
            const std::string method = j["method"].get<std::string>();
            if ((method == "SetInfoTxt" || method == "SetTerm") && j.contains("args") && j["args"].is_array() &&
                !j["args"].empty() && j["args"][0].is_string())
                out.emplace_back(path + ".args[0]", j["args"][0].get<std::string>());
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = path + KeySegment(it.key());
            if (it.key() == "sentences" && it.value().is_string()) out.emplace_back(at, it.value().get<std::string>());
            else CollectTerms(it.value(), at, out);
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) CollectTerms(j[i], path + IndexSegment(i), out);
    }
}

void CheckTerms(const SceneFile& scene, Problems& problems) {
    std::vector<std::pair<std::string, std::string>> terms;
    for (const ComponentAt& c : scene.components) {
        if (c.type == "LocalizedText" && c.json->contains("term") && (*c.json)["term"].is_string())
            terms.emplace_back(c.path + ".term", (*c.json)["term"].get<std::string>());
        // An activity shows its objective translated; an empty one shows nothing.
        if (c.type == "Activity" && c.json->contains("Objective") && (*c.json)["Objective"].is_string() &&
            !(*c.json)["Objective"].get<std::string>().empty())
            terms.emplace_back(c.path + ".Objective", (*c.json)["Objective"].get<std::string>());
        // The generic walk comes on top of the two typed members above. It does not collect "term"
        // or "Objective" itself, so those are not listed twice.
        CollectTerms(*c.json, c.path, terms);
    }
    const std::vector<std::string> languages = platform::Localization::AvailableLanguages();
    // One problem for each place a term is used, not for each language: a term absent from two
    // languages gives one line with both names, joined by a comma. The same term used in two
    // components is reported at both paths.
    for (const auto& [path, term] : terms) {
        std::vector<std::string> missing;
        std::string text;
        for (const std::string& language : languages)
            if (!platform::Localization::TryGetTranslationIn(language, term, text)) missing.push_back(language);
        if (missing.empty()) continue;
        std::string list;
        for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
        problems.Add(scene.file, path, "the localization term '" + platform::Echo(term) + "' is missing in " + list);
    }
}

// ------------------------------------------------------------- waypoint routes

void CheckRoutes(const SceneFile& scene, Problems& problems) {
    for (const ComponentAt& c : scene.components) {
        if (c.type != "WayPointGenerator") continue;
        const Json* list = c.json->contains("waypoints") ? &(*c.json)["waypoints"] : nullptr;
        // An absent, non-array and empty list are one and the same fault, reported once at the
        // list; there are no elements to look at then.
        if (!list || !list->is_array() || list->empty()) {
            problems.Add(scene.file, c.path + ".waypoints", "the waypoint route has no waypoints");
            continue;
        }
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].is_null() || ((*list)[i].is_string() && (*list)[i].get<std::string>().empty()))
                problems.Add(scene.file, c.path + ".waypoints" + IndexSegment(i), "the waypoint is not set");
    }
}

// ------------------------------------------------------------- activities and levels

struct Level {
    std::string scene;  // SceneName
    std::string path;   // of the entry, in the gameplay scene file
};
struct LevelList {
    // Points at an element of the project vector, which must not grow or move while the list is in
    // use. CheckActivities also compares this address to tell whose list it is.
    const SceneFile* owner;
    std::vector<Level> levels;  // indexed by activity index
};

std::vector<LevelList> LevelLists(const std::vector<SceneFile>& files) {
    std::vector<LevelList> out;
    for (const SceneFile& f : files) {
        for (const ComponentAt& c : f.components) {
            if (c.type != "SceneHandler" || !c.json->contains("Levels") || !(*c.json)["Levels"].is_array()) continue;
            LevelList list{&f, {}};
            const Json& levels = (*c.json)["Levels"];
            for (std::size_t i = 0; i < levels.size(); ++i) {
                const Json& l = levels[i];
                Level level{"", c.path + ".Levels" + IndexSegment(i)};
                if (l.is_object() && l.contains("SceneName") && l["SceneName"].is_string()) level.scene = l["SceneName"].get<std::string>();
                // Added even when the entry has no usable SceneName, with an empty scene. Skipping
                // it would shift the later levels down and pair them with the wrong activity
                // index.
                list.levels.push_back(level);
            }
            out.push_back(std::move(list));
        }
    }
    return out;
}

// Activity indices of a scene's ActivityManagers, with their JSON paths.
std::vector<std::pair<int, std::string>> ActivityIndices(const SceneFile& scene) {
    std::vector<std::pair<int, std::string>> out;
    for (const ComponentAt& c : scene.components) {
        if (c.type != "ActivityManager" || !c.json->contains("Activity") || !(*c.json)["Activity"].is_array()) continue;
        const Json& list = (*c.json)["Activity"];
        for (std::size_t k = 0; k < list.size(); ++k) {
            // An activity without an integer Index counts as index 0. A value written as 1.0 is a
            // floating-point number to the JSON library, so it becomes 0 as well.
            const int index = list[k].is_object() && list[k].contains("Index") && list[k]["Index"].is_number_integer()
                                  ? list[k]["Index"].get<int>()
                                  : 0;
            out.emplace_back(index, c.path + ".Activity" + IndexSegment(k) + ".Index");
        }
    }
    return out;
}

void CheckActivities(const SceneFile& scene, const std::vector<LevelList>& lists, const std::vector<SceneFile>& project,
                     const std::vector<std::string>& build, Problems& problems) {
    // This scene's activities: each index has a level that loads this scene.
    for (const auto& [index, path] : ActivityIndices(scene)) {
        // Without a level list in the whole project no index can match, so the message says that
        // instead of naming a list; lists.front() below relies on this exit.
        if (lists.empty()) {
            problems.Add(scene.file, path, "activity index " + std::to_string(index) +
                                               " has no level: no scene of the build list has a SceneHandler");
            continue;
        }
        bool found = false;
        std::string other;
        for (const LevelList& l : lists) {
            // The range test comes before the cast, because a negative index would turn into a
            // huge unsigned one. A list too short for the index is passed over, as another list
            // may still hold the level.
            if (index < 0 || index >= static_cast<int>(l.levels.size())) continue;
            if (l.levels[static_cast<std::size_t>(index)].scene == scene.name) found = true;
            else other = l.levels[static_cast<std::size_t>(index)].scene;
        }
        if (found) continue;
        const LevelList& first = lists.front();
        // `other` picks the wording. With three levels and index 5 nothing was in range, `other`
        // is empty and the message gives the 3 entries; with index 1 and a level that loads
        // another scene, it names that scene.
        problems.Add(scene.file, path,
                     "activity index " + std::to_string(index) + " has no level: " +
                         (other.empty() ? "SceneHandler.Levels of " + first.owner->name + " has " +
                                              std::to_string(first.levels.size()) + " entries"
                                        : "level " + std::to_string(index) + " of " + first.owner->name + " loads '" +
                                              platform::Echo(other) + "', not this scene"));
    }
    // This scene's level list: each level names a scene of the build list with an activity of its index.
    for (const LevelList& l : lists) {
        // Compares addresses, not names, so the caller has to pass the very element of `project`
        // that LevelLists saw. A copy, or the stand-alone empty SceneFile, matches no list and
        // this half is skipped.
        if (l.owner != &scene) continue;
        for (std::size_t i = 0; i < l.levels.size(); ++i) {
            const Level& level = l.levels[i];
            if (std::find(build.begin(), build.end(), level.scene) == build.end()) {
                problems.Add(scene.file, level.path + ".SceneName",
                             "the level scene '" + platform::Echo(level.scene) + "' is not in the build list");
                continue;
            }
            const auto target = std::find_if(project.begin(), project.end(), [&](const SceneFile& f) { return f.name == level.scene; });
            if (target == project.end()) continue;  // unreadable: reported with that scene
            const auto indices = ActivityIndices(*target);
            // The reverse of the check above: if level 2 loads a scene whose activities have the
            // indices 0 and 1, that scene opens with no activity for the level, and the line is
            // reported at the level entry rather than in the target scene.
            if (std::none_of(indices.begin(), indices.end(), [&](const auto& a) { return a.first == static_cast<int>(i); }))
                problems.Add(scene.file, level.path,
                             "level " + std::to_string(i) + " loads '" + platform::Echo(level.scene) +
                                 "', which has no activity of index " + std::to_string(i));
        }
    }
}

// ------------------------------------------------------------- navigation

void CheckNavigation(const platform::Scene& scene, Problems& problems) {
    const std::string path = platform::NavigationAssetPath(scene.GetName());
    std::error_code ec;
    // A scene without a baked file is not a problem; just an existing file is held against the
    // scene.
    if (path.empty() || !fs::exists(path, ec)) return;
    platform::NavigationData data;
    std::string error;
    if (!platform::LoadNavigationAssetFile(path, data, error)) {
        problems.Add(path, "$", "the baked navigation is refused: " + error);
        return;
    }
    const auto settings = platform::NavigationSettings::FromProject();
    const auto geometry = platform::CollectNavigationGeometry(scene, settings);
    // The checksum is taken from the live scene's geometry together with the current settings, so
    // a change to either makes the bake stale. A scene that no longer has any geometry counts as a
    // mismatch without computing one.
    if (geometry.Empty() || platform::NavigationInputChecksum(geometry, settings) != data.inputChecksum)
        problems.Add(path, "$", "the baked navigation does not match scene '" + scene.GetName() +
                                    "' or the navigation settings; bake it again with `tavrel bake-navmesh " +
                                    scene.GetName() + "`");
}

// ------------------------------------------------------------- under the floor

std::string ObjectPath(const platform::SceneObject& o) {
    // Gives the same slash-joined form as the object paths from CollectEntries; CheckFloors relies
    // on that to find the JSON path of a live object.
    std::string path = o.GetName();
    for (const platform::Transform* t = o.GetTransform().GetParent(); t; t = t->GetParent())
        path = t->GetSceneObject().GetName() + "/" + path;
    return path;
}

// Level geometry (a collider without a body) and interface elements are not
// things that stand on a floor.
bool Checked(platform::SceneObject& o) {
    // What passes is an object with a physics body among its colliders' parents, or one with no
    // collider at all, such as an empty marker placed in the level.
    if (o.GetComponent<platform::UiRect>() || o.GetInParents<platform::Canvas>()) return false;
    if (o.GetComponent<platform::Collider>() && !o.GetInParents<platform::PhysicsBody>()) return false;
    return true;
}

// A floor is level geometry: a solid collider without a body, not part of
// the object looked at (a door's own panel is not the floor of the door).
bool IsFloorFor(const platform::RayHit& hit, const platform::SceneObject& o) {
    if (!hit.collider || hit.rigidbody) return false;
    // The walk starts at the collider's own object and goes up, so it rules out colliders on the
    // object itself and on anything below it.
    for (const platform::Transform* t = &hit.collider->GetSceneObject().GetTransform(); t; t = t->GetParent())
        if (&t->GetSceneObject() == &o) return false;
    return true;
}

void CheckFloors(const SceneFile& file, platform::Scene& scene, Problems& problems) {
    std::map<std::string, std::string> jsonPaths;
    // emplace keeps the first entry when two share an object path, so a problem with either of
    // them points at the first.
    for (const Entry& e : file.entries) jsonPaths.emplace(e.objectPath, e.jsonPath);
    const platform::LayerMask layers = platform::Physics::kDefaultRaycastLayers;
    const platform::Vector3 down(0.0f, -1.0f, 0.0f);
    std::vector<platform::RayHit> hits;
    for (const auto& owned : scene.Objects()) {
        platform::SceneObject& o = *owned;
        if (!o.IsAlive() || !Checked(o)) continue;
        const platform::Vector3 p = o.GetTransform().GetPosition();
        // Starting 0.01 above the position lets an object that rests exactly on a surface hit it.
        // Without the lift, the ray would begin on the surface and the object could look as if it
        // had no floor.
        platform::Physics::RaycastAll(p + platform::Vector3(0.0f, kFloorTolerance, 0.0f), down, hits, platform::kInfinity, layers,
                                      platform::TriggerQuery::Ignore);
        if (std::any_of(hits.begin(), hits.end(), [&](const platform::RayHit& h) { return IsFloorFor(h, o); }))
            continue;  // it stands above a floor
        // No floor below, so the second ray looks for one above. It starts 1000 over the object
        // and is 1000 long, ending at the object's own height. An object at y -0.5 under a floor
        // at 0 gets a hit at 0, above -0.49, and is reported as 0.5 under it.
        platform::Physics::RaycastAll(p + platform::Vector3(0.0f, kSkyHeight, 0.0f), down, hits, kSkyHeight, layers,
                                      platform::TriggerQuery::Ignore);
        const auto floor = std::find_if(hits.begin(), hits.end(), [&](const platform::RayHit& h) {
            return IsFloorFor(h, o) && h.point.y > p.y + kFloorTolerance;
        });
        if (floor == hits.end()) continue;  // no floor above either: off the level, not under it
        const std::string path = ObjectPath(o);
        const auto json = jsonPaths.find(path);
        char depth[32];
        std::snprintf(depth, sizeof depth, "%.3g", static_cast<double>(floor->point.y - p.y));
        // An object whose path is not among the file's entries has no JSON path of its own, and
        // the line falls back to "$".
        problems.Add(file.file, json != jsonPaths.end() ? json->second : "$",
                     "'" + platform::Echo(path) + "' sits " + depth + " under the floor '" +
                         platform::Echo(ObjectPath(floor->collider->GetSceneObject())) + "' (no floor below it)");
    }
}

// ------------------------------------------------------------- one scene

struct TempFolder {
    std::string path;
    TempFolder() {
        // The random suffix keeps two validations running at once from sharing a folder.
        std::random_device rd;
        path = (fs::temp_directory_path() / ("tavrel-validate-" + std::to_string(rd()))).string();
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The form with an error code does not throw on a file system error. An exception leaving
        // a destructor would end the process, so a folder that cannot be removed is left behind.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Loads the scene in an engine of its own and runs `more` while it lives.
template <typename More>
void CheckLoaded(const SceneFile& file, Problems& problems, const std::string& dataFolder, More&& more) {
    // Local, so the scene and its services are gone before the next scene is loaded, and nothing
    // carries over from one to the other through the engine.
    platform::Engine engine;
    platform::RunServiceOptions options;
    options.dataFolder = dataFolder;
    try {
        platform::InstallRunServices(engine, options);
        ads::InstallAdsServices(engine);
    } catch (const std::exception& e) {
        problems.Add(file.file, "$", std::string("cannot set up an engine to load it: ") + e.what());
        // Leaves without calling `more`: when the services cannot be installed, this scene gets
        // one line and none of its other checks.
        return;
    }
    std::vector<platform::LoadProblem> loadProblems;
    if (!platform::SceneLoading::LoadNow(file.name, platform::LoadMode::Replace, &loadProblems)) {
        // Pushed as they are, since a load problem formats its own text. The generic line covers a
        // load that fails without giving a reason.
        for (const auto& p : loadProblems) problems.lines.push_back(p.ToString());
        if (loadProblems.empty()) problems.Add(file.file, "$", "the scene does not load");
    } else if (platform::Scene* scene = engine.FindScene(file.name)) {
        CheckNavigation(*scene, problems);
        CheckFloors(file, *scene, problems);
    }
    // Also runs after a failed load, because these checks read the parsed JSON and not the live
    // scene. One run can thus show load faults and content faults together.
    more();
}

}  // namespace

std::vector<std::string> ValidateScenes(const std::vector<std::string>& requested) {
    Problems problems;
    std::vector<std::string> build;
    {
        // The block ends this engine before CheckLoaded creates the next one; the list is copied
        // out, so it outlives the reader.
        platform::Engine reader;  // the project settings are read through a running engine
        build = platform::ProjectSettings::Current().BuildScenes();
    }
    const std::vector<std::string>& names = requested.empty() ? build : requested;
    if (names.empty()) {
        problems.Add(platform::Assets::Root() + "/build.json", "$.scenes", "the build list has no scenes");
        return problems.lines;
    }
    // Every build scene is read: levels and activities are checked across scenes.
    std::vector<SceneFile> project;
    // Build scenes first, then requested ones not yet listed: build A, B and request B, C give A,
    // B, C. Level lists found in A can then be checked even when just B was asked for.
    std::vector<std::string> all = build;
    for (const auto& n : names)
        if (std::find(all.begin(), all.end(), n) == all.end()) all.push_back(n);
    Problems unread;  // a build scene not asked for reports its own faults only when asked
    for (const auto& n : all) {
        SceneFile f;
        const bool asked = std::find(names.begin(), names.end(), n) != names.end();
        // `unread` is never printed. It takes the faults of scenes that were not asked for, which
        // would otherwise fail a validation of some other scene.
        if (ReadSceneFile(n, f, asked ? problems : unread)) project.push_back(std::move(f));
    }
    // Taken after the last push_back, because the lists keep pointers to elements of `project` and
    // a reallocation would leave them dangling.
    const std::vector<LevelList> lists = LevelLists(project);

    // Declared before the loop so that it outlives the engines created in it; the folder is
    // removed after the last of them has ended.
    TempFolder data;
    const bool logWasOn = platform::Log::IsEnabled();
    for (const auto& n : names) {
        const auto file = std::find_if(project.begin(), project.end(), [&](const SceneFile& f) { return f.name == n; });
        SceneFile empty;
        empty.name = n;
        empty.file = platform::SceneLoading::FilePath(n);
        // A scene that could not be parsed goes on with an empty SceneFile. It is still loaded,
        // which is how the loader gets to report the fault, while the checks on its JSON find
        // nothing to look at.
        const SceneFile& scene = file != project.end() ? *file : empty;
        if (scene.file.empty()) continue;  // reported: not a scene name
        std::error_code ec;
        if (!fs::exists(scene.file, ec)) {
            problems.Add(scene.file, "$", "no such scene file");
            continue;
        }
        // A subfolder for each name keeps data stored during one scene's load from being seen by
        // the next.
        CheckLoaded(scene, problems, data.path + "/" + n, [&] {
            CheckActivities(scene, lists, project, build, problems);
            CheckTerms(scene, problems);
            CheckRoutes(scene, problems);
        });
    }
    // Puts back the setting read before the loop, whatever loading the scenes did to it.
    platform::Log::Enabled(logWasOn);
    return problems.lines;
}

// Problem lines go to the error stream and the summary to the output stream, so a script can take
// them apart. The result is 0 without problems and 1 otherwise.
int ValidateCommand(const std::vector<std::string>& scenes, ValidateStreams streams) {
    const std::vector<std::string> problems = ValidateScenes(scenes);
    for (const auto& p : problems) std::fprintf(streams.err, "%s\n", p.c_str());
    // Counts the names as given, or the build list when none were. An empty build list is itself a
    // problem, so that case ends as 1 problem in 0 scenes with status 1, not as a success.
    std::size_t checked = scenes.size();
    if (scenes.empty()) {
        platform::Engine reader;
        checked = platform::ProjectSettings::Current().BuildScenes().size();
    }
    if (problems.empty()) {
        std::fprintf(streams.out, "tavrel validate: %zu scene%s, no problems\n", checked, checked == 1 ? "" : "s");
        return 0;
    }
    std::fprintf(streams.out, "tavrel validate: %zu problem%s in %zu scene%s\n", problems.size(),
                 problems.size() == 1 ? "" : "s", checked, checked == 1 ? "" : "s");
    return 1;
}

}  // namespace app
