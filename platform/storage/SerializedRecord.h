#pragma once
// The tree a serialized stream reads into: a record has a type name and
// ordered, named members; each member holds one value. Objects are read back
// by member name, so members the reader does not know are ignored and
// missing ones leave the reader's defaults. Records own their members.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The numbers are the type tags of the binary stream; do not renumber.
enum class ValueType : std::uint8_t {
    Bool = 1,
    Int32 = 2,
    Int64 = 3,
    Float = 4,
    Double = 5,
    String = 6,
    Record = 7,
    List = 8,
    Null = 9,  // an unset record reference
};

const char* ValueTypeName(ValueType type);

class SerializedRecord;

class SerializedValue {
public:
    SerializedValue() = default;  // Null
    static SerializedValue Bool(bool v);
    static SerializedValue Int32(std::int32_t v);
    static SerializedValue Int64(std::int64_t v);
    static SerializedValue Float(float v);
    static SerializedValue Double(double v);
    static SerializedValue String(std::string v);
    static SerializedValue Record(SerializedRecord record);
    static SerializedValue List(ValueType elementType, std::vector<SerializedValue> items = {});

    SerializedValue(SerializedValue&&) noexcept;
    SerializedValue& operator=(SerializedValue&&) noexcept;
    SerializedValue(const SerializedValue& other);
    SerializedValue& operator=(const SerializedValue& other);
    ~SerializedValue();

    ValueType Type() const { return type_; }
    // Accessors for the matching type only (asserts otherwise).
    bool AsBool() const;
    std::int32_t AsInt32() const;
    std::int64_t AsInt64() const;
    float AsFloat() const;
    double AsDouble() const;
    const std::string& AsString() const;
    const SerializedRecord& AsRecord() const;
    // Lists: element type and items (all of that type).
    ValueType ElementType() const { return elementType_; }
    const std::vector<SerializedValue>& Items() const { return items_; }
    std::vector<SerializedValue>& Items() { return items_; }

    // Bit-exact for floats (so NaN payloads compare equal to themselves).
    friend bool operator==(const SerializedValue& a, const SerializedValue& b);

private:
    ValueType type_ = ValueType::Null;
    ValueType elementType_ = ValueType::Null;
    std::uint64_t bits_ = 0;  // bool, integers, and float/double bit patterns
    std::string text_;
    std::unique_ptr<SerializedRecord> record_;
    std::vector<SerializedValue> items_;
};

struct SerializedMember {
    std::string name;
    SerializedValue value;
    friend bool operator==(const SerializedMember&, const SerializedMember&) = default;
};

class SerializedRecord {
public:
    SerializedRecord() = default;
    explicit SerializedRecord(std::string typeName) : typeName(std::move(typeName)) {}

    SerializedRecord& Add(std::string name, SerializedValue value);

    // The first member with this name, or nullptr.
    const SerializedValue* Find(std::string_view name) const;
    // The member's value when it exists with exactly this type, else `fallback`.
    bool GetBool(std::string_view name, bool fallback = false) const;
    std::int32_t GetInt32(std::string_view name, std::int32_t fallback = 0) const;
    std::int64_t GetInt64(std::string_view name, std::int64_t fallback = 0) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    double GetDouble(std::string_view name, double fallback = 0.0) const;
    std::string GetString(std::string_view name, std::string_view fallback = {}) const;
    // nullptr when missing, Null, or not a record. Valid while this record lives.
    const SerializedRecord* GetRecord(std::string_view name) const;
    // The list value, or nullptr when missing or not a list.
    const SerializedValue* GetList(std::string_view name) const;

    friend bool operator==(const SerializedRecord&, const SerializedRecord&) = default;

    std::string typeName;
    std::vector<SerializedMember> members;
};

}  // namespace platform
