#pragma once
// Fills a plain record from a JSON object by field name, never throwing.
//
//   JsonRecordReader r(json, "IpApiData");
//   r.Read("country_name", data.country_name).Read("retries", data.retries);
//   if (!r.Ok()) Log::Warning(r.ErrorText());
//
// Rules for every field:
//   - key missing: the member keeps its value (the record's default); not an error.
//   - key present with the wrong JSON type (null included), or a number that
//     does not fit the member: the member keeps its value and an error is noted.
//   - int takes JSON integers only (3.0 is wrong type); float and double take
//     any number; lists must hold only the element type, else the whole
//     list keeps its value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

enum class JsonFieldStatus { Read, Missing, WrongType, OutOfRange, NotAnObject };

const char* JsonFieldStatusName(JsonFieldStatus status);

JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, bool& member);
JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, int& member);
JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, std::int64_t& member);
JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, float& member);
JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, double& member);
JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, std::string& member);
JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, std::vector<std::string>& member);
JsonFieldStatus ReadField(const nlohmann::json& object, std::string_view key, std::vector<int>& member);

class JsonRecordReader {
public:
    // `object` must outlive the reader. `context` names the record in error texts.
    explicit JsonRecordReader(const nlohmann::json& object, std::string context = {});

    bool IsObject() const { return object_.is_object(); }

    template <typename T>
    JsonRecordReader& Read(std::string_view key, T& member) {
        Note(key, ReadField(object_, key, member));
        return *this;
    }

    // True when the input is an object and no present field was rejected.
    bool Ok() const { return errors_.empty(); }
    // One line per problem, e.g. "IpApiData.country_name: wrong type".
    const std::vector<std::string>& Errors() const { return errors_; }
    // All problems joined with "; ".
    std::string ErrorText() const;

private:
    void Note(std::string_view key, JsonFieldStatus status);

    const nlohmann::json& object_;
    std::string context_;
    std::vector<std::string> errors_;
};

}  // namespace platform
