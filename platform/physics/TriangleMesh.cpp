/*
 * Reads triangle meshes from JSON and registers the loader that fetches them by asset name.
 * LoadMesh finds and reads the file, FromJson converts it with type and range checks per number,
 * and Validate then checks the lists against each other. The first problem stops the load: the
 * result is null and `error` says what was wrong, with the file's path put in front once the text
 * has been read.
 */
#include "platform/physics/TriangleMesh.h"

#include <cmath>
#include <limits>

#include "platform/net/Json.h"
#include "platform/core/MessageText.h"

namespace platform {

// Accepts two empty lists. 7 indices fail, since 7 % 3 is 1. `error` is written only on failure.
bool TriangleMesh::Validate(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                            std::string& error) {
    if (indices.size() % 3 != 0) {
        error = "the number of indices (" + std::to_string(indices.size()) + ") is not a multiple of 3";
        return false;
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // The sign is tested before the cast, because a negative int turns into a huge size_t.
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) {
            error = "index " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is outside the " +
                    std::to_string(vertices.size()) + " vertices";
            return false;
        }
    }
    // Checks vertices that no triangle uses as well, since callers can pass lists that did not
    // come through FromJson.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "vertex " + std::to_string(i) + " is not a finite point";
            return false;
        }
    }
    return true;
}

std::shared_ptr<TriangleMesh> TriangleMesh::FromJson(const nlohmann::json& j, std::string& error) {
    // The order matters: `contains` must come before operator[], which on a const JSON object
    // requires the key to exist.
    if (!j.is_object() || !j.contains("vertices") || !j.contains("indices") || !j["vertices"].is_array() ||
        !j["indices"].is_array()) {
        error = "a mesh needs the lists \"vertices\" and \"indices\"";
        return nullptr;
    }
    auto mesh = std::make_shared<TriangleMesh>();
    const auto& vs = j["vertices"];
    mesh->vertices.reserve(vs.size());
    for (std::size_t i = 0; i < vs.size(); ++i) {
        const auto& v = vs[i];
        // The size is checked before v[0] to v[2] are read, so a short list is reported and not
        // read past its end.
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            error = "vertex " + std::to_string(i) + " is not a list of three numbers";
            return nullptr;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            // A coordinate beyond a float would become infinite.
            if (std::fabs(v[k].get<double>()) > static_cast<double>(std::numeric_limits<float>::max())) {
                error = "vertex " + std::to_string(i) + ": " + v[k].dump() + " is out of range for a float";
                return nullptr;
            }
        }
        mesh->vertices.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }
    const auto& is = j["indices"];
    mesh->indices.reserve(is.size());
    for (std::size_t i = 0; i < is.size(); ++i) {
        if (!is[i].is_number_integer()) {
            error = "index " + std::to_string(i) + " is not a whole number";
            return nullptr;
        }
        const auto v = is[i].get<std::int64_t>();
        // Checked in 64 bits before narrowing: 2147483648 would not fit an int and is refused
        // here.
        if (v < 0 || v > 0x7FFFFFFF) {
            error = "index " + std::to_string(i) + " is out of range";
            return nullptr;
        }
        mesh->indices.push_back(static_cast<int>(v));
    }
    // Runs last because the index range depends on the final number of vertices.
    if (!Validate(mesh->vertices, mesh->indices, error)) return nullptr;
    return mesh;
}

namespace {
std::shared_ptr<TriangleMesh> LoadMesh(const std::string& name, std::string& error) {
    const std::string path = Assets::PathOf("meshes", name, ".mesh.json");
    // An empty path means that the name was refused, so no file is touched.
    if (path.empty()) {
        error = "unsafe mesh name '" + Echo(name) + "'";
        return nullptr;
    }
    std::string text;
    if (!Assets::ReadText(path, text, error)) return nullptr;
    const JsonParseResult parsed = ParseJsonFile(text);
    if (!parsed) {
        error = path + ": not valid JSON: " + parsed.Describe();
        return nullptr;
    }
    auto mesh = TriangleMesh::FromJson(parsed.value, error);
    if (!mesh) {
        // FromJson names only the element at fault; the path tells which file it is in.
        error = path + ": " + error;
        return nullptr;
    }
    mesh->SetName(name);
    return mesh;
}
// The comma expression runs the registration while this constant is initialized at program start;
// the value true itself carries no information.
const bool kMeshLoader = (Assets::RegisterLoader<TriangleMesh>(&LoadMesh), true);
}  // namespace

}  // namespace platform
