/*
 * Builds the text form of field values by appending to the caller's string, so one buffer can
 * collect a whole record. The FieldText templates in the header call the detail helpers for
 * numbers, enums and object names, while AppendRecordText joins a record's fields through their
 * own text functions.
 */
#include "platform/core/FieldText.h"

#include "platform/core/Reflection.h"

namespace platform::detail {

void AppendFixed2(float value, std::string& out) {
    char buffer[64];
    // A tiny negative value would print as "-0.00".
    if (value > -0.005f && value < 0.005f) value = 0.0f;
    // The result code needs no check: the longest finite float takes 43 characters here (sign, 39
    // digits, point, two decimals).
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    out.append(buffer, result.ptr);
}

void AppendFloats(const float* values, std::size_t n, std::string& out) {
    out += '(';
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += ", ";
        AppendFixed2(values[i], out);
    }
    out += ')';
}

void AppendEnumText(std::type_index type, std::int64_t value, std::string& out) {
    if (const EnumInfo* info = EnumRegistry::Find(type)) {
        for (const auto& [name, v] : info->values) {
            // When two names share a value, the first in the list is printed.
            if (v == value) {
                out += name;
                return;
            }
        }
    }
    AppendNumber(value, out);
}

void AppendObjectName(const SceneObject* object, std::string& out) {
    if (object && object->IsAlive()) out += object->GetName();
    else out += "none";
}

}  // namespace platform::detail

namespace platform {

void AppendRecordText(const TypeInfo* info, const void* self, std::string& out) {
    out += '{';
    bool first = true;
    if (info) {
        for (const FieldInfo& f : info->fields) {
            // Skipped before the separator is written, so an unsupported field leaves no stray
            // comma.
            if (!f.text) continue;
            if (!first) out += ", ";
            first = false;
            out += f.name;
            out += ": ";
            f.text(self, out);
        }
    }
    out += '}';
}

}  // namespace platform
