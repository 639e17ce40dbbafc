/*
 * Adds mesh colliders to drawn objects in two ways, on live scene objects and on the JSON of a
 * scene file. The component methods first gather the active subtree, then change it, then destroy
 * the component. The command checks its paths, parses the input, and has
 * GenerateCollidersInDocument work on the document in memory before a new file is written. For
 * that, Scan lists every object and works out its parent from nesting or from a reference, since a
 * file has no ready hierarchy to walk.
 */
#include "game/story/GenerateColliders.h"
#include "platform/core/Reflection.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <typeindex>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/storage/AtomicFile.h"

namespace game {
namespace {

constexpr const char* kAddedLine = "Add MeshCollider To Object Named ";

// Parents come before their children, and an inactive object cuts off its whole subtree. The
// callers take the full list first, so later component changes do not disturb the walk.
void CollectActive(platform::SceneObject& go, std::vector<platform::SceneObject*>& out) {
    if (!go.ActiveInHierarchy()) return;
    out.push_back(&go);
    for (platform::Transform* child : go.GetTransform().Children()) CollectActive(child->GetSceneObject(), out);
}

}  // namespace

void GenerateColliders::GanerateColliders() {
    std::vector<platform::SceneObject*> objects;
    CollectActive(GetSceneObject(), objects);
    for (platform::SceneObject* go : objects) {
        // Snapshot: adding a collider changes the component list.
        std::vector<platform::Component*> components;
        for (const auto& c : go->Components())
            if (c->IsAlive()) components.push_back(c.get());
        for (platform::Component* c : components) {
            if (c->TypeName() != kMeshRendererType) continue;
            // Checked again for each renderer: on an object with two, the second finds the
            // collider just added and is skipped. A collider of another kind also counts.
            if (go->GetComponent<platform::Collider>()) continue;
            auto& collider = go->AddComponent<platform::MeshCollider>();
            // The collider takes the shape the renderer draws.
            if (auto* shape = go->GetComponent<platform::Mesh>())
                shape->ObjectSpaceTriangles(collider.vertices, collider.indices);
            platform::Log::Info(kAddedLine + go->GetName());
        }
    }
    // This must stay the last statement, because the component no longer exists after it.
    platform::DestroyImmediate(this);
}

void GenerateColliders::RemoveColliders() {
    std::vector<platform::SceneObject*> objects;
    CollectActive(GetSceneObject(), objects);
    std::vector<platform::Collider*> colliders;
    for (platform::SceneObject* go : objects) {
        auto own = go->GetComponents<platform::Collider>();
        colliders.insert(colliders.end(), own.begin(), own.end());
    }
    // The list has one entry per collider, so an object with two is visited twice and loses its
    // first remaining collider each time.
    for (platform::Collider* c : colliders) {
        if (auto* first = c->GetSceneObject().GetComponent<platform::Collider>()) platform::DestroyImmediate(first);
    }
    platform::DestroyImmediate(this);
}

void GenerateColliders::Describe(platform::TypeBuilder<GenerateColliders>& t) {
    t.Method("GanerateColliders", &GenerateColliders::GanerateColliders);
    t.Method("RemoveColliders", &GenerateColliders::RemoveColliders);
}

// ---------------------------------------------------------------- scene files

namespace detail {
namespace {

using Json = nlohmann::json;

// One scene object of the file. `object` points into the parsed document, so the object lists must
// not grow or shrink while nodes are in use; changing an object's own component list is fine.
// `nestParent` is set by nesting in "children", while `parent` is the final answer, valid once
// Resolved, with null meaning a root.
struct Node {
    Json* object = nullptr;
    Node* nestParent = nullptr;
    std::string path;  // JSON path, for messages
    enum class State { Unresolved, Resolving, Resolved } state = State::Unresolved;
    Node* parent = nullptr;
};

// An object without its own name goes by its template text, then by a fixed default. Parent paths
// are matched against this same result, so changing the fallback changes which references resolve.
std::string NameOf(const Json& o) {
    if (o.contains("name") && o["name"].is_string()) return o["name"].get<std::string>();
    if (o.contains("template") && o["template"].is_string()) return o["template"].get<std::string>();
    return "SceneObject";
}

// Only an explicit boolean false makes an object inactive; a missing or non-boolean "active"
// counts as active.
bool ActiveSelf(const Json& o) { return !o.contains("active") || !o["active"].is_boolean() || o["active"].get<bool>(); }

// True when `typeName` is a registered collider type.
bool IsColliderType(const std::string& typeName) {
    const platform::TypeInfo* info = platform::TypeRegistry::Find(typeName);
    const std::type_index collider(typeid(platform::Collider));
    // Every direct base is compared with the collider type, but the climb follows only the first
    // base that is itself registered. The depth limit ends the walk even if the registered bases
    // form a loop. An unregistered type name gives false.
    for (int depth = 0; info && depth < 16; ++depth) {
        if (info->type == collider) return true;
        const platform::TypeInfo* next = nullptr;
        for (const std::type_index& b : info->bases) {
            if (b == collider) return true;
            if (!next) next = platform::TypeRegistry::Find(b);
        }
        info = next;
    }
    return false;
}

class Scan {
public:
    // Lists objects depth first, each parent before its children, and builds message paths such as
    // "$.objects[0].children[2]". The list and text shapes checked here are what let later steps
    // read "components" and "parent" without testing them again.
    bool Collect(Json& list, Node* nestParent, const std::string& path, std::string& error) {
        if (!list.is_array()) {
            error = path + ": expected a list of objects";
            return false;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string here = path + "[" + std::to_string(i) + "]";
            Json& o = list[i];
            if (!o.is_object()) {
                error = here + ": expected an object";
                return false;
            }
            if (o.contains("components") && !o["components"].is_array()) {
                error = here + ".components: expected a list";
                return false;
            }
            if (o.contains("parent") && !o["parent"].is_string()) {
                error = here + ".parent: expected a text";
                return false;
            }
            // Each node has its own allocation, so the node pointers held as parents stay valid
            // when the vector grows.
            nodes_.push_back(std::make_unique<Node>());
            Node* n = nodes_.back().get();
            n->object = &o;
            n->nestParent = nestParent;
            n->path = here;
            if (o.contains("children") && !Collect(o["children"], n, here + ".children", error)) return false;
        }
        return true;
    }

    bool ResolveAll(std::string& error) {
        for (auto& n : nodes_)
            if (!Resolve(*n, error)) return false;
        return true;
    }

    std::vector<Node*> Nodes() const {
        std::vector<Node*> out;
        for (auto& n : nodes_) out.push_back(n.get());
        return out;
    }

    std::vector<Node*> ChildrenOf(const Node* parent) const {
        std::vector<Node*> out;
        for (auto& n : nodes_)
            if (n->parent == parent) out.push_back(n.get());
        return out;
    }

private:
    // Finds the parent depth first, resolving other nodes on the way when a path needs them.
    // Meeting a node still marked Resolving means the search has come back to its own start, which
    // is reported as a circle.
    bool Resolve(Node& n, std::string& error) {
        if (n.state == Node::State::Resolved) return true;
        if (n.state == Node::State::Resolving) {
            error = n.path + ": the parent references go round in a circle";
            return false;
        }
        n.state = Node::State::Resolving;
        // Nesting wins: a "parent" text on an object inside a "children" list is ignored. With
        // neither, `parent` stays null and the object is a root.
        if (n.nestParent) {
            n.parent = n.nestParent;
        } else if (n.object->contains("parent")) {
            const std::string ref = (*n.object)["parent"].get<std::string>();
            Node* target = nullptr;
            if (!FindRef(ref, target, error)) return false;
            if (!target) {
                error = n.path + ".parent: no object '" + ref + "'";
                return false;
            }
            n.parent = target;
        }
        n.state = Node::State::Resolved;
        return true;
    }

    // Returns false only for an error met on the way; a reference that matches nothing returns
    // true with `out` null, and the caller words the message. "#door" finds the first object whose
    // id is "door", wherever it sits.
    bool FindRef(const std::string& ref, Node*& out, std::string& error) {
        out = nullptr;
        if (!ref.empty() && ref[0] == '#') {
            const std::string id = ref.substr(1);
            for (auto& n : nodes_) {
                const Json& o = *n->object;
                if (o.contains("id") && o["id"].is_string() && o["id"].get<std::string>() == id) {
                    out = n.get();
                    return true;
                }
            }
            return true;
        }
        Node* current = nullptr;
        std::size_t start = 0;
        // Walks a path from the roots. For "Level/Door", the first pass wants a "Level" with no
        // parent, the second a "Door" whose parent is that node. Among equals, the first in
        // document order wins. Because the test is <=, a trailing slash asks for one more object
        // with an empty name.
        while (start <= ref.size()) {
            const std::size_t slash = ref.find('/', start);
            const std::string name = ref.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            Node* next = nullptr;
            for (auto& n : nodes_) {
                if (NameOf(*n->object) != name) continue;
                // The candidate's parent must be known before it can be compared with the current
                // step.
                if (!Resolve(*n, error)) return false;
                if (n->parent == current) {
                    next = n.get();
                    break;
                }
            }
            if (!next) return true;
            current = next;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        out = current;
        return true;
    }

    std::vector<std::unique_ptr<Node>> nodes_;
};

bool HasComponent(const Json& o, const std::function<bool(const std::string&)>& match) {
    if (!o.contains("components")) return false;
    for (const Json& c : o["components"]) {
        if (c.is_object() && c.contains("type") && c["type"].is_string() && match(c["type"].get<std::string>()))
            return true;
    }
    return false;
}

// Follows the resolved parents rather than the nesting, so children attached by reference are
// visited too. An inactive object drops its whole subtree.
void Visit(const Scan& scan, Node* node, std::vector<Node*>& out) {
    if (!ActiveSelf(*node->object)) return;
    out.push_back(node);
    for (Node* child : scan.ChildrenOf(node)) Visit(scan, child, out);
}

}  // namespace

bool GenerateCollidersInDocument(Json& doc, std::vector<std::string>& added, std::string& error) {
    if (!doc.is_object() || !doc.contains("objects")) {
        error = "$: a scene file holds {\"objects\": [...]}";
        return false;
    }
    Scan scan;
    if (!scan.Collect(doc["objects"], nullptr, "$.objects", error)) return false;
    if (!scan.ResolveAll(error)) return false;
    // Covers every object, including ones not visited later, because the steps below read each
    // "type" as text without checking it.
    for (Node* n : scan.Nodes()) {
        if (!n->object->contains("components")) continue;
        for (const Json& c : (*n->object)["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                error = n->path + ".components: every component needs a \"type\" text";
                return false;
            }
        }
    }

    // Every failure return lies above this point, so a rejected document has not been changed.
    const auto isGenerator = [](const std::string& t) { return t == "GenerateColliders"; };
    std::vector<Node*> roots;
    for (Node* n : scan.Nodes())
        if (HasComponent(*n->object, isGenerator)) roots.push_back(n);
    if (roots.empty()) roots = scan.ChildrenOf(nullptr);

    std::vector<Node*> visit;
    // With generators on both a parent and its child, the child is listed twice. The collider
    // check in the loop is made afresh each time, so it sees a collider added on the first turn.
    for (Node* root : roots) Visit(scan, root, visit);
    for (Node* n : visit) {
        Json& o = *n->object;
        if (o.contains("template")) continue;  // its components live in the template file
        if (!o.contains("components")) continue;
        const Json* renderer = nullptr;
        const Json* shape = nullptr;
        for (const Json& c : o["components"]) {
            if (c["type"].get<std::string>() == GenerateColliders::kMeshRendererType) renderer = &c;
            if (c["type"].get<std::string>() == "Mesh") shape = &c;
        }
        if (!renderer) continue;
        if (HasComponent(o, IsColliderType)) continue;
        Json collider = {{"type", "MeshCollider"}};
        // The drawn triangle-mesh asset: the object's Mesh names it (older files name it on the renderer).
        if (shape && shape->contains("mesh"))
            collider["mesh"] = (*shape)["mesh"];
        else if (renderer->contains("mesh"))
            collider["mesh"] = (*renderer)["mesh"];
        // Adding to the list can move its elements, so `renderer` and `shape` must not be used
        // after this; the mesh value has already been copied.
        o["components"].push_back(std::move(collider));
        const std::string name = NameOf(o);
        platform::Log::Info(kAddedLine + name);
        added.push_back(name);
    }
    for (Node* root : roots) {
        Json& o = *root->object;
        if (!o.contains("components")) continue;
        Json& list = o["components"];
        // Going from the back keeps the indices still to be visited correct after an erase.
        // Generators on inactive objects are dropped too, since `roots` is not filtered by
        // activity.
        for (std::size_t i = list.size(); i-- > 0;)
            if (list[i]["type"].get<std::string>() == "GenerateColliders") list.erase(i);
    }
    return true;
}

}  // namespace detail

int GenerateCollidersCommand(const std::string& in, const std::string& out) {
    namespace fs = std::filesystem;
    const auto fail = [](const std::string& message) {
        platform::Log::Error("generate-colliders: " + message);
        return 1;
    };
    if (in.empty() || out.empty()) return fail("give the input scene file and a new output file");
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(in), ec)) return fail("'" + in + "' is not a readable file");
    static constexpr std::string_view kSuffix = ".scene.json";
    // Using <= also refuses a name that is nothing but the suffix.
    if (out.size() <= kSuffix.size() || out.compare(out.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return fail("the output '" + out + "' must be a scene file (ending in .scene.json)");
    // A link whose target is missing does not count as existing, so links are tested separately.
    if (fs::exists(fs::path(out), ec) || fs::is_symlink(fs::path(out), ec))
        return fail("'" + out + "' already exists; the command writes a new file and never replaces one");
    // A bare file name has an empty parent path, which stands for the current folder.
    fs::path folder = fs::path(out).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return fail("the folder of '" + out + "' does not exist");

    auto bytes = platform::ReadFile(in);
    if (!bytes) return fail("cannot read '" + in + "': " + bytes.ErrorText());
    const std::string text(bytes->begin(), bytes->end());
    platform::Json doc;
    platform::LoadProblem problem;
    if (!platform::ParseJsonDocument(text, in, doc, problem)) return fail(problem.ToString());

    std::vector<std::string> added;
    std::string error;
    if (!detail::GenerateCollidersInDocument(doc, added, error)) return fail(in + ": " + error);

    auto written = platform::AtomicFile::Write(out, doc.dump(2) + "\n");
    if (!written) return fail("cannot write '" + out + "': " + written.ErrorText());
    platform::Log::Info("generate-colliders: " + std::to_string(added.size()) + " mesh collider(s) added, written to " +
                        out);
    return 0;
}

}  // namespace game

using game::GenerateColliders;
TAVREL_REGISTER_COMPONENT(GenerateColliders)
