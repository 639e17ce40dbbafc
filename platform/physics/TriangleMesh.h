#pragma once
// A triangle mesh asset for mesh colliders: vertices in local units and
// indices, three per triangle. Loaded from <assets>/meshes/<name>.mesh.json:
//   {"vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...]}
// The file is outside data: a count of indices that is not a multiple of 3,
// an index out of range, or a non-finite number rejects the whole file.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/math/Math.h"

namespace platform {

class TriangleMesh final : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    // Parses the JSON form above; nullptr and `error` filled on bad data.
    static std::shared_ptr<TriangleMesh> FromJson(const nlohmann::json& j, std::string& error);
    // True when the indices are a whole number of triangles within range.
    static bool Validate(const std::vector<Vector3>& vertices, const std::vector<int>& indices, std::string& error);
};

}  // namespace platform
