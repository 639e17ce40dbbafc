// libFuzzer target for the JSON record reader (every downloaded or
// configured record goes through it). Any input must fill members or note
// errors, never throw or crash, and the reader must keep its rules: a member
// changes only when its field was read, and a value read is the JSON value.
// Built by the `fuzz` preset (clang):
//   ./build-fuzz/json_record_reader_fuzz fuzz/corpus/json_record_reader_fuzz
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Json.h"
#include "platform/net/JsonRecordReader.h"

namespace {

using nlohmann::json;
using platform::JsonFieldStatus;

void Require(bool ok) {
    if (!ok) std::abort();
}

// The member keeps its sentinel unless the field was read; a read value is
// the JSON value.
template <typename T, typename Same>
JsonFieldStatus Probe(const json& object, std::string_view key, const T& sentinel, Same same) {
    T member = sentinel;
    const JsonFieldStatus status = platform::ReadField(object, key, member);
    if (status == JsonFieldStatus::Read) Require(same(object.find(key).value(), member));
    else Require(member == sentinel);
    if (!object.is_object()) Require(status == JsonFieldStatus::NotAnObject);
    else if (!object.contains(key)) Require(status == JsonFieldStatus::Missing);
    return status;
}

bool Rejected(JsonFieldStatus s) { return s == JsonFieldStatus::WrongType || s == JsonFieldStatus::OutOfRange; }

bool SameInt(const json& j, std::int64_t v) {
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() == static_cast<std::uint64_t>(v) && v >= 0;
    return j.is_number_integer() && j.get<std::int64_t>() == v;
}

// Reads `key` as every supported type; returns whether any was rejected.
bool ProbeKey(const json& object, std::string_view key) {
    bool rejected = false;
    auto note = [&](JsonFieldStatus s) { rejected = rejected || Rejected(s); };
    note(Probe(object, key, true, [](const json& j, bool v) { return j.is_boolean() && j.get<bool>() == v; }));
    note(Probe(object, key, 12345, [](const json& j, int v) { return SameInt(j, v); }));
    note(Probe(object, key, std::int64_t{-777}, [](const json& j, std::int64_t v) { return SameInt(j, v); }));
    note(Probe(object, key, 0.5, [](const json& j, double v) { return j.is_number() && j.get<double>() == v; }));
    note(Probe(object, key, 0.25f, [](const json& j, float v) {
        return j.is_number() && std::isfinite(v) && std::fabs(j.get<double>() - static_cast<double>(v)) <=
                                                         std::fabs(j.get<double>()) * 1e-6 + 1e-38;
    }));
    note(Probe(object, key, std::string("sentinel"),
               [](const json& j, const std::string& v) { return j.is_string() && j.get<std::string>() == v; }));
    note(Probe(object, key, std::vector<std::string>{"a"}, [](const json& j, const std::vector<std::string>& v) {
        if (!j.is_array() || j.size() != v.size()) return false;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (j[i] != v[i]) return false;
        return true;
    }));
    note(Probe(object, key, std::vector<int>{7}, [](const json& j, const std::vector<int>& v) {
        if (!j.is_array() || j.size() != v.size()) return false;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!SameInt(j[i], v[i])) return false;
        return true;
    }));
    return rejected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::JsonParseResult parsed = platform::ParseJson(text);
    if (!parsed) {
        Require(!parsed.error.empty());
        return 0;
    }
    const json& doc = parsed.value;

    // Keys present in the input (a few) plus one that never is.
    std::vector<std::string> keys;
    if (doc.is_object())
        for (auto it = doc.begin(); it != doc.end() && keys.size() < 8; ++it) keys.push_back(it.key());
    keys.push_back("\x01missing");

    bool anyRejected = false;
    for (const auto& key : keys) anyRejected = ProbeKey(doc, key) || anyRejected;

    // The reader over the same record: Ok exactly when nothing was rejected.
    platform::JsonRecordReader reader(doc, "Fuzz");
    for (const auto& key : keys) {
        bool b = false;
        int i = 0;
        std::int64_t l = 0;
        float f = 0.0f;
        double d = 0.0;
        std::string s;
        std::vector<std::string> vs;
        std::vector<int> vi;
        reader.Read(key, b).Read(key, i).Read(key, l).Read(key, f).Read(key, d);
        reader.Read(key, s).Read(key, vs).Read(key, vi);
    }
    Require(reader.IsObject() == doc.is_object());
    Require(reader.Ok() == (doc.is_object() && !anyRejected));
    Require(reader.Ok() == reader.ErrorText().empty());
    return 0;
}
