/*
 * Turns one watch request into log lines, either an object's position or the text of one reflected
 * field. Parse splits the request and, for a field, looks up its type, declaring type and
 * accessor, so it has to succeed before Observe is called. Observe then runs once per frame:
 * position watches look the object up afresh, while field watches keep a component that Resolve
 * found and compare its text with the previous reading. Both kinds build their output in the
 * shared line buffer, which the returned view points into.
 */
#include "app/Watch.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/NumberFormat.h"

namespace app {
namespace {

// A watched text may be long or hold control characters; the log line
// stays one readable line.
constexpr std::size_t kMaxShownValue = 200;

// Appends at most the first 200 bytes of the value. A newline becomes a backslash and an n, and
// other control bytes such as a tab become a question mark. A 250-byte value ends in "... (250
// bytes)", giving its full size.
void AppendShown(std::string_view value, std::string& out) {
    const std::size_t n = value.size() < kMaxShownValue ? value.size() : kMaxShownValue;
    for (std::size_t i = 0; i < n; ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed,
        // would pass the test below 0x20, and UTF-8 text would turn into question marks.
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '\n') out += "\\n";
        else if (c < 0x20 || c == 0x7F) out += '?';
        else out += static_cast<char>(c);
    }
    if (value.size() > n) out += "... (" + std::to_string(value.size()) + " bytes)";
}

// Lists the type's own fields first, then recurses through its bases. A base missing from the
// registry is skipped, and one without fields adds no stray comma.
std::string FieldNames(const platform::TypeInfo& type) {
    std::string names;
    for (const auto& f : type.fields) names += (names.empty() ? "" : ", ") + f.name;
    for (std::type_index base : type.bases)
        if (const platform::TypeInfo* b = platform::TypeRegistry::Find(base)) {
            const std::string more = FieldNames(*b);
            if (!more.empty()) names += (names.empty() ? "" : ", ") + more;
        }
    return names;
}

}  // namespace

bool Watch::Parse(const std::string& request, Watch& out, std::string& error) {
    out = Watch();
    out.request_ = request;
    // Splitting at the last colon lets the path hold colons itself: "A:B:Text.text" gives path
    // "A:B" and member "Text.text".
    const auto colon = request.rfind(':');
    if (colon == std::string::npos) {
        if (request.empty()) {
            error = "--watch expects PATH or PATH:Component.field, got an empty text";
            return false;
        }
        out.path_ = request;
        return true;
    }
    out.path_ = request.substr(0, colon);
    const std::string member = request.substr(colon + 1);
    const auto dot = member.find('.');
    // Both sides of the first dot must be non-empty, so "HUD:.text", "HUD:Text." and ":Text.text"
    // are all refused here.
    if (out.path_.empty() || dot == std::string::npos || dot == 0 || dot + 1 == member.size()) {
        error = "--watch '" + request + "': expected PATH:Component.field";
        return false;
    }
    const std::string typeName = member.substr(0, dot);
    const std::string fieldName = member.substr(dot + 1);
    const platform::TypeInfo* type = platform::TypeRegistry::Find(typeName);
    if (!type || !type->isComponent) {
        error = "--watch '" + request + "': there is no component type '" + typeName + "'";
        return false;
    }
    const platform::TypeInfo* owner = nullptr;
    const platform::FieldInfo* field = type->FindField(fieldName, &owner);
    if (!field) {
        const std::string names = FieldNames(*type);
        error = "--watch '" + request + "': the component '" + typeName + "' has no field '" + fieldName + "' (" +
                (names.empty() ? std::string("it has no fields") : "fields: " + names) + ")";
        return false;
    }
    if (!field->text) {
        error = "--watch '" + request + "': the field '" + fieldName + "' of '" + typeName +
                "' has no text form and cannot be watched";
        return false;
    }
    out.type_ = type;
    out.owner_ = owner ? owner : type;
    out.field_ = field;
    return true;
}

// Clears the old target before searching, so a failed lookup leaves nothing stale behind.
// Resetting seen_ makes the first reading of a new target count as a change.
bool Watch::Resolve(const platform::Engine& engine) {
    target_.Reset();
    self_ = nullptr;
    seen_ = false;
    platform::SceneObject* object = engine.FindSceneObject(path_);
    if (!object) return false;
    for (const auto& c : object->Components()) {
        if (!c->IsAlive() || !type_->isInstance(*c)) continue;
        // The accessor takes an untyped pointer, so it must point at the part of the component
        // that declares the field, which can differ from the component's own address.
        self_ = owner_->SelfOf(*c);
        if (!self_) continue;
        target_ = platform::Ref<platform::Component>(c.get());
        return true;
    }
    return false;
}

void Watch::Line(const platform::Engine& engine, std::string_view value) {
    // Hundredths: a value may change in consecutive frames.
    line_ = "tavrel: watch '" + request_ + "' at " + platform::FormatFixed(engine.UnscaledTime(), 2) + " s: ";
    AppendShown(value, line_);
}

std::string_view Watch::Observe(const platform::Engine& engine, bool wholeSecond) {
    if (!field_) {
        if (!wholeSecond) return {};
        platform::SceneObject* go = engine.FindSceneObject(path_);
        if (!go) {
            line_ = "tavrel: watch '" + request_ + "': not found (or inactive)";
            return line_;
        }
        const platform::Vector3 p = go->GetTransform().GetPosition();
        line_ = "tavrel: watch '" + request_ + "' at " + platform::FormatFixed(engine.UnscaledTime(), 1) + " s: (" +
                platform::FormatFixed(p.x, 2) + ", " + platform::FormatFixed(p.y, 2) + ", " +
                platform::FormatFixed(p.z, 2) + ")";
        return line_;
    }

    platform::Component* target = target_.Get();
    // An inactive object counts as missing, although target_ still refers to it and is used again
    // once the object is active.
    if (target && !target->GetSceneObject().ActiveInHierarchy()) target = nullptr;
    if (!target) {
        // Looked up by path on whole seconds only: the level may load later.
        if (!wholeSecond) {
            // Forgetting the last reading makes the value log again when the target returns, even
            // if its text is the same.
            seen_ = false;
            return {};
        }
        if (!Resolve(engine)) {
            line_ = "tavrel: watch '" + request_ + "': not found (or inactive, or without " + type_->name + ")";
            return line_;
        }
    }
    current_.clear();
    field_->text(self_, current_);
    // The comparison has to come before the swap, after which last_ holds the new text and
    // current_ the old one.
    const bool changed = !seen_ || current_ != last_;
    current_.swap(last_);  // both buffers keep their storage
    seen_ = true;
    if (!changed && !wholeSecond) return {};
    Line(engine, last_);
    return line_;
}

}  // namespace app
