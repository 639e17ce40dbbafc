#pragma once
// Collider authoring.
//
// The component, on an object of a loaded scene:
//   GanerateColliders()  every mesh renderer (a component registered as
//                        "MeshRenderer") on this object and its active
//                        descendants whose object has no collider gets a
//                        MeshCollider, logged as "Add MeshCollider To Object
//                        Named <name>"; the collider's triangles are those
//                        of the object's Mesh (none without one); then this
//                        component removes itself.
//   RemoveColliders()    for every collider on this object and its active
//                        descendants, the first collider of its object is
//                        removed at once; then this component removes itself.
//
// The authoring command works on a scene file instead (`tavrel
// generate-colliders IN OUT`): the objects carrying a GenerateColliders
// component (every root object when none does) are treated as above, the
// "mesh" asset of the object's Mesh (or, in older files, of the renderer) is
// copied to the new collider, the GenerateColliders
// components are dropped, and the result goes to OUT, a new file: OUT must
// end in ".scene.json", must not exist (so the input is never overwritten)
// and its folder must exist. The input is outside data: every problem is
// reported and nothing is written.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace game {

class GenerateColliders : public platform::Component {
public:
    // The type name of the renderers that receive colliders.
    static constexpr const char* kMeshRendererType = "MeshRenderer";

    void GanerateColliders();
    void RemoveColliders();

    static void Describe(platform::TypeBuilder<GenerateColliders>& t);
};

// Reads the scene file `in`, adds the mesh colliders and writes `out`.
// Returns 0 on success, 1 on any problem (logged as an error line).
int GenerateCollidersCommand(const std::string& in, const std::string& out);

namespace detail {
// The command's work on a parsed scene document. Returns false with `error`
// when the document is not a well-formed scene (it may be partly changed
// then); `added` receives the names of the objects that got a collider.
bool GenerateCollidersInDocument(nlohmann::json& doc, std::vector<std::string>& added, std::string& error);
}  // namespace detail

}  // namespace game
