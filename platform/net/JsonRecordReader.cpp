/*
 * Copies named JSON fields into C++ members and gives a status for each attempt. The ReadField()
 * overloads locate the key, check type and range, and assign the member as their last step, so a
 * rejected field leaves it untouched. JsonRecordReader adds the bookkeeping: Read() passes the
 * status to Note(), which keeps a line for a rejected value, and Ok() and ErrorText() report on
 * the collected lines. Reads can therefore be chained and judged once at the end.
 */
#include "platform/net/JsonRecordReader.h"

#include <cmath>
#include <limits>

namespace platform {
namespace detail {
namespace {

using nlohmann::json;

// Finds `key` in `object`; sets `status` to NotAnObject or Missing when absent.
const json* Find(const json& object, std::string_view key, JsonFieldStatus& status) {
    // Tested first, since find() on a non-object yields end() and the input would be reported as
    // Missing.
    if (!object.is_object()) {
        status = JsonFieldStatus::NotAnObject;
        return nullptr;
    }
    auto it = object.find(key);
    if (it == object.end()) {
        status = JsonFieldStatus::Missing;
        return nullptr;
    }
    status = JsonFieldStatus::Read;
    // Points into `object`, so the result is good only while that is neither changed nor
    // destroyed.
    return &*it;
}

template <typename Int>
JsonFieldStatus ToInteger(const json& value, Int& out) {
    // The parser stores non-negative integers as unsigned, and is_number_integer() is true for
    // them too, so this branch must come first: a value above the int64 maximum would otherwise
    // turn negative in the signed read. For an int, 3000000000 exceeds 2147483647 and is
    // OutOfRange.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return JsonFieldStatus::OutOfRange;
        out = static_cast<Int>(v);
        return JsonFieldStatus::Read;
    }
    // Negative numbers arrive here. Both bounds are compared in 64 bits before the cast, so
    // -3000000000 is refused for an int and not wrapped.
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<Int>::max()))
            return JsonFieldStatus::OutOfRange;
        out = static_cast<Int>(v);
        return JsonFieldStatus::Read;
    }
    return JsonFieldStatus::WrongType;
}

template <typename Int>
JsonFieldStatus ReadInteger(const json& object, std::string_view key, Int& member) {
    JsonFieldStatus status;
    const json* value = Find(object, key, status);
    if (!value) return status;
    // A scratch value, so that the member changes only after the range check has passed.
    Int parsed{};
    status = ToInteger(*value, parsed);
    if (status == JsonFieldStatus::Read) member = parsed;
    return status;
}

}  // namespace
}  // namespace detail

const char* JsonFieldStatusName(JsonFieldStatus status) {
    switch (status) {
        case JsonFieldStatus::Read: return "read";
        case JsonFieldStatus::Missing: return "missing";
        case JsonFieldStatus::WrongType: return "wrong type";
        case JsonFieldStatus::OutOfRange: return "out of range";
        case JsonFieldStatus::NotAnObject: return "not an object";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, bool& member) {
    JsonFieldStatus status;
    const nlohmann::json* value = detail::Find(object, key, status);
    if (!value) return status;
    if (!value->is_boolean()) return JsonFieldStatus::WrongType;
    member = value->get<bool>();
    return JsonFieldStatus::Read;
}

JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, int& member) {
    return detail::ReadInteger(object, key, member);
}

JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, std::int64_t& member) {
    return detail::ReadInteger(object, key, member);
}

JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, double& member) {
    JsonFieldStatus status;
    const nlohmann::json* value = detail::Find(object, key, status);
    if (!value) return status;
    if (!value->is_number()) return JsonFieldStatus::WrongType;
    // Integers are converted too; beyond 2^53 they may round to a neighbouring double.
    member = value->get<double>();
    return JsonFieldStatus::Read;
}

JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, float& member) {
    double wide = 0.0;
    const JsonFieldStatus status = ReadField(object, key, wide);
    if (status != JsonFieldStatus::Read) return status;
    // Checked while still a double, because casting a value beyond the float range is undefined.
    // 1e39 is OutOfRange, as the float maximum is near 3.4e38; a tiny value such as 1e-60 is read
    // and becomes 0.
    if (std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) return JsonFieldStatus::OutOfRange;
    member = static_cast<float>(wide);
    return JsonFieldStatus::Read;
}

JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, std::string& member) {
    JsonFieldStatus status;
    const nlohmann::json* value = detail::Find(object, key, status);
    if (!value) return status;
    if (!value->is_string()) return JsonFieldStatus::WrongType;
    member = value->get<std::string>();
    return JsonFieldStatus::Read;
}

JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, std::vector<std::string>& member) {
    JsonFieldStatus status;
    const nlohmann::json* value = detail::Find(object, key, status);
    if (!value) return status;
    if (!value->is_array()) return JsonFieldStatus::WrongType;
    // Collected aside, so that ["a", 1] fails at its second item without leaving "a" in the
    // member. An empty array is a valid value and empties the list.
    std::vector<std::string> items;
    items.reserve(value->size());
    for (const auto& item : *value) {
        if (!item.is_string()) return JsonFieldStatus::WrongType;
        items.push_back(item.get<std::string>());
    }
    member = std::move(items);
    return JsonFieldStatus::Read;
}

JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, std::vector<int>& member) {
    JsonFieldStatus status;
    const nlohmann::json* value = detail::Find(object, key, status);
    if (!value) return status;
    if (!value->is_array()) return JsonFieldStatus::WrongType;
    std::vector<int> items;
    items.reserve(value->size());
    for (const auto& item : *value) {
        int parsed = 0;
        // The first bad item decides the status of the whole list: [1, 3000000000] is OutOfRange
        // and [1, "x"] is WrongType.
        const JsonFieldStatus itemStatus = detail::ToInteger(item, parsed);
        if (itemStatus != JsonFieldStatus::Read) return itemStatus;
        items.push_back(parsed);
    }
    member = std::move(items);
    return JsonFieldStatus::Read;
}

JsonRecordReader::JsonRecordReader(const nlohmann::json& object, std::string context)
    : object_(object), context_(std::move(context)) {
    // Makes Ok() false before any field is read. With an empty context the line is "record: not an
    // object".
    if (!object_.is_object()) errors_.push_back((context_.empty() ? std::string("record") : context_) + ": not an object");
}

void JsonRecordReader::Note(std::string_view key, JsonFieldStatus status) {
    // A non-object input was reported once by the constructor.
    if (status == JsonFieldStatus::Read || status == JsonFieldStatus::Missing || status == JsonFieldStatus::NotAnObject)
        return;
    // Context "device" and key "dpi" give "device.dpi: wrong type"; an empty context leaves out
    // the dot as well.
    std::string line = context_.empty() ? std::string() : context_ + ".";
    line.append(key);
    line += ": ";
    line += JsonFieldStatusName(status);
    errors_.push_back(std::move(line));
}

std::string JsonRecordReader::ErrorText() const {
    std::string text;
    for (const auto& e : errors_) {
        // The separator goes before each line but the first, so none trails; without errors the
        // text is empty.
        if (!text.empty()) text += "; ";
        text += e;
    }
    return text;
}

}  // namespace platform
