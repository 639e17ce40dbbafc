#pragma once
// What an object looks like in 3D: a shape (`Mesh`), how its surface is
// coloured (`MeshRenderer`) and the scene's sun (`DirectionalLight`).
//
// Mesh shapes sit on the object's transform, offset by `center`:
//   Box       `size` (full extents)
//   Plane     `size.x` by `size.z`, facing +Y
//   Sphere    `radius`
//   Cylinder  `radius`, `height` along Y
//   Capsule   `radius`, `height` along Y (total, caps included)
//   TriangleMesh  the `mesh` asset (assets/meshes/<name>.mesh.json), as is
// The renderer draws an object when it has both an enabled Mesh and an
// enabled MeshRenderer and is active in the hierarchy.
#include <cstdint>
#include <memory>

#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/physics/TriangleMesh.h"
#include "platform/render/MeshData.h"
#include "platform/ui/Sprite.h"

namespace platform {

enum class MeshShape { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, TriangleMesh = 5 };

class Mesh final : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Vector3 size{1.0f, 1.0f, 1.0f};
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    std::shared_ptr<TriangleMesh> mesh;

    static void Describe(TypeBuilder<Mesh>& t);

    // The triangles to draw, in the space ShapeMatrix() maps to the object.
    // Unit shapes are shared by every Mesh; a capsule or an asset is built on
    // first use and again only after its parameters change.
    const MeshData& Data();
    // Shape space to object space (the centre offset and the unit shape's scale).
    glm::mat4 ShapeMatrix() const;
    // The shape's triangles in object space (for colliders built from it).
    void ObjectSpaceTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices);

private:
    MeshData own_;
    MeshShape builtShape_ = MeshShape::Box;
    float builtRadius_ = -1.0f;
    float builtHeight_ = -1.0f;
    const TriangleMesh* builtAsset_ = nullptr;
};

class MeshRenderer final : public Component {
public:
    Color color = Color::White();
    std::shared_ptr<Sprite> texture;  // multiplied with colour; none: plain colour
    bool lit = true;                  // false: flat colour, no light or shadow
    bool castShadows = true;

    static void Describe(TypeBuilder<MeshRenderer>& t);
};

// The sun: light travels along the object's forward axis (+Z).
class DirectionalLight final : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    Color ambient{0.35f, 0.37f, 0.42f, 1.0f};  // light that reaches every surface
    bool shadows = true;

    static void Describe(TypeBuilder<DirectionalLight>& t);
};

}  // namespace platform
