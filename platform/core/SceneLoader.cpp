/*
 * Turns parsed scene and template JSON into live objects, and collects problems as a list instead
 * of stopping at the first one. A Builder first walks the entries to create objects and
 * components, queuing parent references and field values as it goes. Builder::Resolve then works
 * through those queues, so a value may refer to an object written later in the document.
 * References are looked up in the Scope of the file that wrote them, and a Context connects the
 * field readers to that scope and to the problem list. SceneLoader::Build fills a given scene and
 * returns the problems, while CopyTemplate builds in a staging scene and hands over a copy only
 * when there are none.
 */
#include "platform/core/SceneLoader.h"

#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/core/Transform.h"
#include "platform/net/Json.h"

namespace platform {
namespace {

// Counts template inside template, not ordinary children. From a scene, instances at depth 0 to 15
// are built and one at depth 16 is refused, which ends the recursion of a template that contains
// itself.
constexpr int kMaxTemplateDepth = 16;

// The names one file, or one instance of a template, can refer to. Two instances of the same
// template get separate scopes, so their equal ids do not clash.
struct Scope {
    std::string file;
    SceneObject* templateRoot = nullptr;  // null: the scene scope
    std::map<std::string, SceneObject*> objectIds;
    std::map<std::string, Component*> componentIds;
};

// Field values of one component, held back until the objects and parents exist. File and path are
// kept as copies because problems are reported after the walk that knew them has returned.
struct PendingFields {
    Component* component;
    const TypeInfo* type;
    // Points into the parsed document and is not a copy, so that document must stay alive and
    // unchanged until Builder::Resolve has run.
    const Json* fields;  // the component entry (keys other than type/id/enabled)
    Scope* scope;
    std::string file;
    std::string path;
    bool isOverride;
};

// A "parent" reference waiting for the objects to exist, since it may name one that comes later in
// the list.
struct PendingParent {
    SceneObject* object;
    std::string ref;
    Scope* scope;
    std::string file;
    std::string path;
};

// Context and Builder need each other: Context is declared first because Builder creates it by
// value, and its methods are defined after Builder, whose members they call.
class Builder;

// Gives the field readers a view of one place in one file: errors become problems with a full
// path, and references are looked up in the scope given here. It holds references to the builder
// and the scope, so it must not outlive them.
class Context final : public ReadContext {
public:
    Context(Builder& b, Scope& scope, std::string file, std::string basePath)
        : builder_(b), scope_(scope), file_(std::move(file)), base_(std::move(basePath)) {}
    void Error(const std::string& message) override;
    SceneObject* ResolveObject(const std::string& ref) override;
    Component* ResolveComponentId(const std::string& id) override;

private:
    Builder& builder_;
    Scope& scope_;
    std::string file_;
    std::string base_;
};

// Holds the state of one load. Build the objects first, then call Resolve() once: the queues are
// not cleared afterwards, so a second call would apply the values again.
class Builder {
public:
    Builder(Scene& scene) : scene_(scene) {}

    std::vector<LoadProblem> problems;

    void Problem(const std::string& file, const std::string& path, const std::string& message) {
        AddProblem(problems, LoadProblem{file, path, message});
    }

    // The returned reference stays valid when more scopes are added, because the vector holds
    // pointers and growing it does not move the Scope itself. The queued entries rely on this.
    Scope& NewScope(const std::string& file, SceneObject* root) {
        scopes_.push_back(std::make_unique<Scope>());
        scopes_.back()->file = file;
        scopes_.back()->templateRoot = root;
        return *scopes_.back();
    }

    // Finds the object a reference means, or null. "#id" looks in this scope's ids only. Other
    // text is a path, which starts below the root in a template scope and at the scene's root
    // objects otherwise.
    SceneObject* Resolve(Scope& scope, const std::string& ref) {
        if (ref.empty()) return nullptr;
        if (ref[0] == '#') {
            auto it = scope.objectIds.find(ref.substr(1));
            return it == scope.objectIds.end() ? nullptr : it->second;
        }
        if (scope.templateRoot) {
            // Find searches below the root, so the root itself needs its own spelling.
            if (ref == ".") return scope.templateRoot;
            Transform* t = scope.templateRoot->GetTransform().Find(ref);
            return t ? &t->GetSceneObject() : nullptr;
        }
        // For "Player/Arm/Hand" a root named "Player" is wanted, and "Arm/Hand" is then searched
        // below it. Without a slash, substr takes the whole text as the name.
        const auto slash = ref.find('/');
        const std::string first = ref.substr(0, slash);
        for (const auto& o : scene_.Objects()) {
            if (!o->IsAlive() || o->GetTransform().GetParent() || o->GetName() != first) continue;
            if (slash == std::string::npos) return o.get();
            // When roots share a name, one that lacks the rest of the path does not end the
            // search; the next root of that name is tried.
            if (Transform* t = o->GetTransform().Find(ref.substr(slash + 1))) return &t->GetSceneObject();
        }
        return nullptr;
    }

    // The path lookup of Resolve over a given list of roots. It does not check whether they still
    // are roots, which lets it find an object that has been given a parent since the list was
    // made.
    static SceneObject* ResolveAmong(const std::vector<SceneObject*>& roots, const std::string& ref) {
        if (ref.empty() || ref[0] == '#') return nullptr;
        const auto slash = ref.find('/');
        const std::string first = ref.substr(0, slash);
        for (SceneObject* o : roots) {
            if (!o->IsAlive() || o->GetName() != first) continue;
            if (slash == std::string::npos) return o;
            if (Transform* t = o->GetTransform().Find(ref.substr(slash + 1))) return &t->GetSceneObject();
        }
        return nullptr;
    }

    // "'B' -> 'A' -> 'B'": `object` would become the child of `target`,
    // which already sits under `object`. Long chains name their first links.
    static std::string CycleText(SceneObject& object, SceneObject& target) {
        // With a chain longer than this, the first eight links after the starting object are
        // named, a single ellipsis stands for the others, and the closing object is still named so
        // that the loop is visible.
        constexpr int kNamed = 8;
        std::string text = "'" + Echo(object.GetName()) + "'";
        int named = 0;
        for (Transform* t = &target.GetTransform(); t; t = t->GetParent()) {
            const bool closes = t == &object.GetTransform();
            if (closes || named < kNamed) text += " \u2192 '" + Echo(t->GetSceneObject().GetName()) + "'";
            else if (named == kNamed) text += " \u2192 \u2026";
            if (closes) break;
            ++named;
        }
        return text;
    }

    Component* ResolveComponent(Scope& scope, const std::string& id) {
        auto it = scope.componentIds.find(id);
        return it == scope.componentIds.end() ? nullptr : it->second;
    }

    // Pass 1: objects and components, without field values.
    SceneObject* BuildObject(const Json& j, const std::string& file, const std::string& path, Scope& scope,
                            Transform* parent, int depth) {
        if (!j.is_object()) {
            Problem(file, path, "an object entry must be a JSON object");
            return nullptr;
        }
        // Template entries allow other keys ("overrides" in place of "components"), so they are
        // split off before the key check below.
        if (j.contains("template")) return BuildTemplateInstance(j, file, path, scope, parent, depth);

        static const std::set<std::string> kKeys = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                                    "scale", "parent", "components", "children"};
        // An unknown key is reported but does not stop the object from being built, so one load
        // can show several mistakes at once.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!kKeys.count(it.key())) Problem(file, path + KeySegment(it.key()), "unknown key '" + Echo(it.key()) + "'");
        }
        std::string name = "SceneObject";
        if (j.contains("name")) {
            if (j["name"].is_string()) name = j["name"].get<std::string>();
            else Problem(file, path + ".name", "expected a text");
        }
        SceneObject& go = SceneObject::Create(name, &scene_);
        if (parent) go.GetTransform().SetParent(parent, false);
        ApplyObjectProperties(go, j, file, path, scope);
        if (j.contains("parent")) {
            if (parent) {
                Problem(file, path + ".parent", "a nested object already has its parent");
            } else if (!j["parent"].is_string()) {
                Problem(file, path + ".parent", "expected an object reference");
            } else {
                // Only recorded here. The object remains a root until Resolve() has looked up the
                // reference.
                parents_.push_back(PendingParent{&go, j["parent"].get<std::string>(), &scope, file, path + ".parent"});
            }
        }
        if (j.contains("components")) {
            const Json& comps = j["components"];
            if (!comps.is_array()) {
                Problem(file, path + ".components", "expected a list of components");
            } else {
                for (std::size_t i = 0; i < comps.size(); ++i) {
                    BuildComponent(go, comps[i], file, path + ".components" + IndexSegment(i), scope);
                }
            }
        }
        BuildChildren(go, j, file, path, scope, depth);
        return &go;
    }

    // The depth is passed on unchanged, since ordinary nesting does not count towards the template
    // limit. A child that fails to build is left out and its siblings are still built.
    void BuildChildren(SceneObject& go, const Json& j, const std::string& file, const std::string& path,
                       Scope& scope, int depth) {
        if (!j.contains("children")) return;
        const Json& kids = j["children"];
        if (!kids.is_array()) {
            Problem(file, path + ".children", "expected a list of objects");
            return;
        }
        for (std::size_t i = 0; i < kids.size(); ++i) {
            BuildObject(kids[i], file, path + ".children" + IndexSegment(i), scope, &go.GetTransform(), depth);
        }
    }

    // Objects and components share one set of ids within a scope. On a duplicate the first owner
    // keeps the id and the later object stays without one.
    void RegisterId(Scope& scope, const Json& j, SceneObject& go, const std::string& file, const std::string& path) {
        if (!j.contains("id")) return;
        if (!j["id"].is_string() || j["id"].get<std::string>().empty()) {
            Problem(file, path + ".id", "an id must be a non-empty text");
            return;
        }
        const std::string id = j["id"].get<std::string>();
        if (scope.objectIds.count(id) || scope.componentIds.count(id)) {
            Problem(file, path + ".id", "duplicate id '" + Echo(id) + "'");
            return;
        }
        scope.objectIds[id] = &go;
    }

    // Used for plain objects and for the root of a template instance. For an instance it runs
    // after the template has been built, so the values in the placing entry replace those of the
    // template, and its "id" is registered in the placing file's scope.
    void ApplyObjectProperties(SceneObject& go, const Json& j, const std::string& file, const std::string& path,
                               Scope& scope) {
        RegisterId(scope, j, go, file, path);
        Context ctx(*this, scope, file, path);
        if (j.contains("tag")) {
            PathScope s(ctx, ".tag");
            if (!j["tag"].is_string()) ReportType(ctx, "a tag name", j["tag"]);
            else if (!ProjectSettings::Current().IsTag(j["tag"].get<std::string>()))
                ctx.Error("tag '" + Echo(j["tag"].get<std::string>()) + "' is not defined in the project settings");
            else go.SetTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            PathScope s(ctx, ".layer");
            const Json& l = j["layer"];
            if (l.is_string()) {
                // A negative result from NameToLayer means that no layer has this name.
                const int layer = ProjectSettings::Current().NameToLayer(l.get<std::string>());
                if (layer < 0) ctx.Error("unknown layer '" + Echo(l.get<std::string>()) + "'");
                else go.SetLayer(layer);
            } else if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() <= 31) {
                go.SetLayer(l.get<int>());
            } else {
                ctx.Error("expected a layer name or a number 0..31");
            }
        }
        if (j.contains("active")) {
            PathScope s(ctx, ".active");
            bool active = true;
            ReadField(active, j["active"], ctx);
            go.SetActive(active);
        }
        Transform& t = go.GetTransform();
        if (j.contains("position")) {
            PathScope s(ctx, ".position");
            // The setter below runs even if ReadField reports a problem, so the variable starts
            // from the current position and not from an arbitrary value. Rotation and scale work
            // the same way.
            Vector3 v = t.GetLocalPosition();
            ReadField(v, j["position"], ctx);
            t.SetLocalPosition(v);
        }
        if (j.contains("rotation")) {
            PathScope s(ctx, ".rotation");
            Quaternion q = t.GetLocalRotation();
            ReadField(q, j["rotation"], ctx);
            t.SetLocalRotation(q);
        }
        if (j.contains("scale")) {
            PathScope s(ctx, ".scale");
            Vector3 v = t.GetLocalScale();
            ReadField(v, j["scale"], ctx);
            t.SetLocalScale(v);
        }
    }

    // Creates the component and registers its id, but leaves its fields for Resolve(). An entry
    // with an unusable type is reported and skipped; a bad id or "enabled" is reported and the
    // component is kept.
    void BuildComponent(SceneObject& go, const Json& c, const std::string& file, const std::string& path,
                        Scope& scope) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Problem(file, path, "a component needs a \"type\"");
            return;
        }
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(typeName);
        if (!info || !info->isComponent) {
            Problem(file, path + ".type", UnknownComponentTypeMessage(typeName));
            return;
        }
        Component* comp = nullptr;
        // The object already has its Transform, so an entry for it configures that one instead of
        // adding a second. Its fields are written in Resolve(), after the object's own "position",
        // "rotation" and "scale".
        if (typeName == "Transform") {
            comp = &go.GetTransform();
        } else {
            if (!info->create) {
                Problem(file, path + ".type", "component type '" + typeName + "' cannot be created");
                return;
            }
            comp = AddComponentByName(go, typeName);
        }
        if (c.contains("id")) {
            if (!c["id"].is_string() || c["id"].get<std::string>().empty()) {
                Problem(file, path + ".id", "an id must be a non-empty text");
            } else {
                const std::string id = c["id"].get<std::string>();
                if (scope.objectIds.count(id) || scope.componentIds.count(id)) {
                    Problem(file, path + ".id", "duplicate id '" + Echo(id) + "'");
                } else {
                    scope.componentIds[id] = comp;
                }
            }
        }
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean()) comp->SetEnabled(c["enabled"].get<bool>());
            else Problem(file, path + ".enabled", "expected true or false");
        }
        pending_.push_back(PendingFields{comp, info, &c, &scope, file, path, false});
    }

    // Builds the template's objects in a scope of their own, then applies what the placing entry
    // adds. That entry's ids, references and extra children belong to the placing file's scope.
    // Returns null, without building the entry's "children", when the template cannot be used.
    SceneObject* BuildTemplateInstance(const Json& j, const std::string& file, const std::string& path, Scope& scope,
                                      Transform* parent, int depth) {
        static const std::set<std::string> kKeys = {"template", "id", "name", "tag", "layer", "active", "position",
                                                    "rotation", "scale", "parent", "overrides", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!kKeys.count(it.key())) Problem(file, path + KeySegment(it.key()), "unknown key '" + Echo(it.key()) + "'");
        }
        if (!j["template"].is_string()) {
            Problem(file, path + ".template", "expected a template name");
            return nullptr;
        }
        if (depth >= kMaxTemplateDepth) {
            Problem(file, path + ".template", "templates nest too deeply (a template that contains itself?)");
            return nullptr;
        }
        const std::string name = j["template"].get<std::string>();
        std::string error;
        std::shared_ptr<Template> tmpl = Assets::Load<Template>(name, error);
        if (!tmpl) {
            Problem(file, path + ".template", "template '" + Echo(name) + "': " + error);
            return nullptr;
        }
        SceneObject* root = InstantiateTemplate(*tmpl, parent, depth + 1);
        if (!root) return nullptr;
        if (j.contains("name")) {
            if (j["name"].is_string()) root->SetName(j["name"].get<std::string>());
            else Problem(file, path + ".name", "expected a text");
        }
        ApplyObjectProperties(*root, j, file, path, scope);
        if (j.contains("parent")) {
            if (parent) Problem(file, path + ".parent", "a nested object already has its parent");
            else if (!j["parent"].is_string()) Problem(file, path + ".parent", "expected an object reference");
            else parents_.push_back(PendingParent{root, j["parent"].get<std::string>(), &scope, file, path + ".parent"});
        }
        // Override paths are looked up now, while the instance holds just what the template built.
        // Objects from this entry's "children" are added further down, so an override cannot
        // address them.
        if (j.contains("overrides")) {
            const Json& ov = j["overrides"];
            if (!ov.is_object()) {
                Problem(file, path + ".overrides", "expected {\"child/path\": {\"Component\": {fields}}}");
            } else {
                for (auto it = ov.begin(); it != ov.end(); ++it) {
                    const std::string opath = path + ".overrides" + KeySegment(it.key());
                    SceneObject* target = root;
                    // An empty key or "." means the root of the instance.
                    if (!it.key().empty() && it.key() != ".") {
                        Transform* t = root->GetTransform().Find(it.key());
                        target = t ? &t->GetSceneObject() : nullptr;
                    }
                    if (!target) {
                        Problem(file, opath, "the template has no child '" + Echo(it.key()) + "'");
                        continue;
                    }
                    if (!it.value().is_object()) {
                        Problem(file, opath, "expected {\"Component\": {fields}}");
                        continue;
                    }
                    for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
                        const std::string cpath = opath + KeySegment(ct.key());
                        const TypeInfo* info = TypeRegistry::Find(ct.key());
                        if (!info || !info->isComponent) {
                            Problem(file, cpath, UnknownComponentTypeMessage(ct.key()));
                            continue;
                        }
                        Component* found = nullptr;
                        // The first component that matches the type is taken, so with two of the
                        // same type an override reaches only the first.
                        for (const auto& c : target->Components()) {
                            if (info->isInstance(*c)) {
                                found = c.get();
                                break;
                            }
                        }
                        if (!found) {
                            Problem(file, cpath, "'" + Echo(target->GetName()) + "' has no " + ct.key());
                            continue;
                        }
                        if (!ct.value().is_object()) {
                            Problem(file, cpath, "expected an object of field values");
                            continue;
                        }
                        // Queued with the placing file's scope, so an object reference in an
                        // override is read from that file's point of view and not from inside the
                        // template.
                        pending_.push_back(PendingFields{found, info, &ct.value(), &scope, file, cpath, true});
                    }
                }
            }
        }
        BuildChildren(*root, j, file, path, scope, depth);
        return root;
    }

    SceneObject* InstantiateTemplate(const Template& tmpl, Transform* parent, int depth) {
        // The root does not exist yet, so templateRoot is filled in after BuildObject. That is
        // early enough, because references are first looked up in Resolve(). Problems found inside
        // name the template's file, with paths starting again at "$".
        Scope& inner = NewScope(tmpl.File(), nullptr);
        SceneObject* root = BuildObject(tmpl.Root(), tmpl.File(), "$", inner, parent, depth);
        inner.templateRoot = root;
        return root;
    }

    // Passes 2 and 3: parents by reference, then field values.
    void Resolve() {
        // A reference names an object by its path in the file; once an
        // earlier "parent" has moved that object, the path from the current
        // roots no longer finds it, so the roots as written are asked too
        // (this is how A -> B, B -> A is found to be a cycle).
        std::vector<SceneObject*> writtenRoots;
        // The list must be taken before the loop below starts to move objects.
        if (!parents_.empty()) {
            for (const auto& o : scene_.Objects())
                if (o->IsAlive() && !o->GetTransform().GetParent()) writtenRoots.push_back(o.get());
        }
        for (PendingParent& p : parents_) {
            SceneObject* target = Resolve(*p.scope, p.ref);
            // Only for the scene scope; paths in a template start at its root object, which does
            // not depend on the list of scene roots.
            if (!target && !p.scope->templateRoot) target = ResolveAmong(writtenRoots, p.ref);
            if (!target) {
                Problem(p.file, p.path, "no object '" + Echo(p.ref) + "'");
                continue;
            }
            // Checked before SetParent, so a loop is not formed: the object keeps its place and
            // the load goes on. With A under B and B under A, the first reference is applied and
            // the second is reported.
            if (target->GetTransform().IsChildOf(p.object->GetTransform())) {
                Problem(p.file, p.path, "the parents form a cycle: " + CycleText(*p.object, *target));
                continue;
            }
            p.object->GetTransform().SetParent(&target->GetTransform(), false);
        }
        // Overrides come after the template's own values.
        for (int pass = 0; pass < 2; ++pass) {
            for (PendingFields& f : pending_) {
                // Pass 0 writes the plain values and pass 1 the overrides: a template speed of 10
                // with an override of 25 ends as 25. Within a pass the queue order holds, and a
                // nested template queues its overrides before the entry that places it, so the
                // outermost override wins.
                if (f.isOverride != (pass == 1)) continue;
                Context ctx(*this, *f.scope, f.file, f.path);
                void* self = f.type->SelfOf(*f.component);
                for (auto it = f.fields->begin(); it != f.fields->end(); ++it) {
                    const std::string& key = it.key();
                    // "enabled" was already applied by BuildComponent, and "type" and "id" are not
                    // fields. In an override only "enabled" is special.
                    if (!f.isOverride && (key == "type" || key == "id" || key == "enabled")) continue;
                    PathScope s(ctx, KeySegment(key));
                    if (f.isOverride && key == "enabled") {
                        if (it.value().is_boolean()) f.component->SetEnabled(it.value().get<bool>());
                        else ctx.Error("expected true or false");
                        continue;
                    }
                    const TypeInfo* owner = nullptr;
                    const FieldInfo* field = f.type->FindField(key, &owner);
                    if (!field) {
                        ctx.Error(UnknownFieldMessage(key, f.type->name));
                        continue;
                    }
                    // A field inherited from a base is read through a pointer to that base, which
                    // need not have the same address as the derived object.
                    void* ownerSelf = owner == f.type ? self : owner->SelfOf(*f.component);
                    field->read(ownerSelf, it.value(), ctx);
                }
            }
        }
    }

    // The null root makes plain paths in this scope start at the scene's root objects.
    Scope& SceneScope(const std::string& file) { return NewScope(file, nullptr); }

private:
    Scene& scene_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<PendingFields> pending_;
    std::vector<PendingParent> parents_;
};

// base_ already carries the root of the path, so the first character of Path() is dropped:
// "$.objects[0]" and a scope of ".tag" give "$.objects[0].tag".
void Context::Error(const std::string& message) { builder_.Problem(file_, base_ + Path().substr(1), message); }
SceneObject* Context::ResolveObject(const std::string& ref) { return builder_.Resolve(scope_, ref); }
Component* Context::ResolveComponentId(const std::string& id) { return builder_.ResolveComponent(scope_, id); }

}  // namespace

std::string UnknownFieldMessage(const std::string& field, const std::string& typeName) {
    return "unknown field '" + Echo(field) + "' of " + typeName;
}

std::string UnknownComponentTypeMessage(const std::string& typeName) {
    return "unknown component type '" + Echo(typeName) + "'";
}

// One problem per line, without a newline at the end; an empty list gives an empty text.
std::string ProblemsText(const std::vector<LoadProblem>& problems) {
    std::string text;
    for (const auto& p : problems) {
        if (!text.empty()) text += "\n";
        text += p.ToString();
    }
    return text;
}

// An entry with a count stands for the problems that were not listed, so it has no path or message
// to show.
std::string LoadProblem::ToString() const {
    if (more > 0) return file + ": \u2026 and " + GroupedCount(more) + " more problem" + (more == 1 ? "" : "s");
    return file + ": " + path + ": " + message;
}

// Keeps the list short however broken the document is. The first kListedProblems are stored; the
// next one appends a summary entry, and from then on only its count grows. The summary names the
// file of the first problem left out.
void AddProblem(std::vector<LoadProblem>& problems, LoadProblem problem) {
    if (problems.size() < kListedProblems) {
        problems.push_back(std::move(problem));
        return;
    }
    if (problems.back().more == 0) problems.push_back(LoadProblem{std::move(problem.file), "$", {}, 0});
    ++problems.back().more;
}

// The summary entry is not a problem itself: 5 entries of which the last has a count of 3 mean 4 +
// 3 = 7 problems.
std::size_t ProblemCount(const std::vector<LoadProblem>& problems) {
    if (!problems.empty() && problems.back().more > 0) return problems.size() - 1 + problems.back().more;
    return problems.size();
}

// On failure only `problem` is written, and on success only `out`.
bool ParseJsonDocument(const std::string& text, const std::string& file, Json& out, LoadProblem& problem) {
    // ParseJson turns every parser exception (a number too large for a double
    // too, not only syntax) into an error and refuses deep nesting, which the
    // recursive copies of field values could not survive.
    JsonParseResult parsed = ParseJsonFile(text);
    if (!parsed) {
        problem = LoadProblem{file, parsed.path, "not valid JSON: " + parsed.error};
        return false;
    }
    out = std::move(parsed.value);
    return true;
}

// Returns null with `error` filled in when the name, the file, the JSON or its top-level type is
// wrong. The path is kept in the template so that later problems can name the file.
std::shared_ptr<Template> Template::LoadByName(const std::string& name, std::string& error) {
    const std::string path = Assets::PathOf("templates", name, ".template.json");
    if (path.empty()) {
        error = "'" + Echo(name) + "' is not a valid template name";
        return nullptr;
    }
    std::string text;
    if (!Assets::ReadText(path, text, error)) return nullptr;
    Json doc;
    LoadProblem p;
    if (!ParseJsonDocument(text, path, doc, p)) {
        error = p.ToString();
        return nullptr;
    }
    if (!doc.is_object()) {
        error = path + ": $: a template holds one object";
        return nullptr;
    }
    return std::make_shared<Template>(std::move(doc), path);
}

namespace {
// Exists for its side effect: the comma expression registers the loader during static
// initialization, which is what lets Assets::Load find templates by name.
const bool kTemplateLoader = (Assets::RegisterLoader<Template>(&Template::LoadByName), true);
}

// An empty result means success. Problems do not undo anything: what could be built stays in the
// scene, and the caller decides what to do with it. The document is needed only during the call,
// since Resolve() runs before the return.
std::vector<LoadProblem> SceneLoader::Build(const Json& doc, const std::string& file, Scene& scene) {
    Builder b(scene);
    if (!doc.is_object()) {
        b.Problem(file, "$", "a scene file holds an object with \"objects\"");
        return b.problems;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // "description" is accepted for the reader of the file and has no effect.
        if (it.key() != "objects" && it.key() != "description")
            b.Problem(file, "$" + KeySegment(it.key()), "unknown key '" + it.key() + "'");
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        b.Problem(file, "$.objects", "expected a list of objects");
        return b.problems;
    }
    // The whole file shares this one scope, so an id can be used across its top-level objects.
    Scope& scope = b.SceneScope(file);
    const Json& objects = doc["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        b.BuildObject(objects[i], file, "$.objects" + IndexSegment(i), scope, nullptr, 0);
    }
    b.Resolve();
    return b.problems;
}

// Unlike Build, a single problem rejects the whole copy: it is logged, the staging scene is
// dropped with what was built, and null is returned. The target scene therefore does not receive a
// partial object.
SceneObject* SceneLoader::CopyTemplate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                                     Transform* parent) {
    Engine& engine = parent ? parent->GetSceneObject().GetEngine() : Engine::Current();
    Scene& staging = engine.CreateStagingScene("(instantiate)");
    Builder b(staging);
    SceneObject* root = b.InstantiateTemplate(tmpl, nullptr, 0);
    b.Resolve();
    if (!b.problems.empty() || !root) {
        for (const auto& p : b.problems) Log::Error(p.ToString());
        engine.UnloadScene(staging);
        return nullptr;
    }
    // The copy goes to the parent's scene, so that parent and child are in the same one. Without a
    // parent it goes to the active scene, which is created if there is none.
    Scene* target = parent ? parent->GetSceneObject().GetScene() : engine.ActiveScene();
    if (!target) target = &engine.CreateScene("Untitled");
    // Must come before the staging scene is unloaded, because a scene owns its objects and `root`
    // is still used below.
    engine.MoveSubtree(*root, *target);
    engine.UnloadScene(staging);
    // The pose is set while the copy is still a root, before the parent is attached.
    root->GetTransform().SetPositionAndRotation(position, rotation);
    if (parent) root->GetTransform().SetParent(parent, true);
    // Raised last, when scene, pose and parent are final.
    detail::ObjectEvents::HierarchyChanged(*root);
    return root;
}

// Loads the template by name and passes it on; a failed load is logged and gives null, like a
// failed copy.
SceneObject* SceneLoader::CopyTemplate(const std::string& templateName, const Vector3& position,
                                     const Quaternion& rotation, Transform* parent) {
    std::string error;
    auto tmpl = Assets::Load<Template>(templateName, error);
    if (!tmpl) {
        Log::Error("Cannot instantiate template '" + templateName + "': " + error);
        return nullptr;
    }
    return CopyTemplate(*tmpl, position, rotation, parent);
}

}  // namespace platform
