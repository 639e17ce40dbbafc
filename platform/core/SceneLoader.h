#pragma once
// Scene files and templates.
//
// A scene file (assets/scenes/<Name>.scene.json):
//   {"objects": [
//     {"name": "Door", "id": "door", "tag": "Untagged", "layer": "Default", "active": true,
//      "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//      "parent": "Level",                       // optional; or nest under "children"
//      "components": [{"type": "Animator", "id": "doorAnim", "enabled": true, "<field>": <value>}],
//      "children": [ ...objects... ]},
//     {"template": "Guard", "name": "Guard 1", "position": [...],
//      "overrides": {"": {"Guard": {"speed": 3}}, "Body/Hand": {"HitBox": {"damage": 5}}},
//      "children": [ ...extra objects... ]}
//   ]}
// References are "#id" or a path of names from a scene root ("Level/Door").
// Inside a template file, paths are relative to the template's root ("." is
// the root) and ids are local to each instance; override values resolve in the
// scene. A template file (assets/templates/<Name>.template.json) holds one
// object.
//
// Loading reports every problem (unknown component or field, wrong value type,
// dangling reference, duplicate id, parent cycle, ...) with the file and the
// JSON path, and refuses the scene rather than building half of it. Long
// lists are clipped to their first problems and a count of the rest.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace platform {

// "unknown component type 'X'" (the name escaped for the console).
std::string UnknownComponentTypeMessage(const std::string& typeName);
// "unknown field 'x' of T".
std::string UnknownFieldMessage(const std::string& field, const std::string& typeName);

struct LoadProblem {
    std::string file;
    std::string path;  // JSON path, "$" for the document
    std::string message;
    // Non-zero for the entry that closes a clipped list: the number of
    // problems found after the listed ones ("… and 999,950 more problems").
    std::size_t more = 0;
    std::string ToString() const;
};

// The problems as one text, a line each (for loaders that report a string).
std::string ProblemsText(const std::vector<LoadProblem>& problems);

// Adds a problem to a list that keeps the first kListedProblems in full and
// then only counts: its last entry becomes a `more` entry. A file with a
// million bad entries then costs neither a million lines nor their memory.
void AddProblem(std::vector<LoadProblem>& problems, LoadProblem problem);
// The number of problems a list stands for, counted ones included.
std::size_t ProblemCount(const std::vector<LoadProblem>& problems);

class Template final : public Asset {
public:
    Template(Json root, std::string file) : root_(std::move(root)), file_(std::move(file)) {}
    const Json& Root() const { return root_; }
    const std::string& File() const { return file_; }
    // Loads assets/templates/<name>.template.json.
    static std::shared_ptr<Template> LoadByName(const std::string& name, std::string& error);

private:
    Json root_;
    std::string file_;
};

class SceneLoader {
public:
    // Builds the objects of `doc` into `scene` (a staging scene: nothing is
    // awoken). Returns the problems; on any problem the caller unloads the scene.
    static std::vector<LoadProblem> Build(const Json& doc, const std::string& file, Scene& scene);
    // Instantiates a template into the active scene (or under `parent`), at a
    // world pose, active and awoken. Logs the problems and returns nullptr when
    // the template is invalid.
    static SceneObject* CopyTemplate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    static SceneObject* CopyTemplate(const std::string& templateName, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent = nullptr);
};

// Parses JSON text by the rule for our own files (ParseJsonFile: no repeated
// key, no NUL byte); on failure fills a problem with the line and column, or
// the JSON path of a repeated key.
bool ParseJsonDocument(const std::string& text, const std::string& file, Json& out, LoadProblem& problem);

}  // namespace platform
