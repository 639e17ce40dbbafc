/*
 * Implements the in-memory tree that serialized data is held in: a value is a scalar, a text, a
 * record or a list, and a record is an ordered run of named values. Factories build values, and
 * the As accessors read them back and assert the matching type. The typed getters on a record look
 * a member up by name and type, and give the caller's fallback or null when there is no match.
 * Copies are deep, and equality compares whole trees.
 */
#include "platform/storage/SerializedRecord.h"

#include <bit>
#include <cassert>

namespace platform {

const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Bool: return "bool";
        case ValueType::Int32: return "int32";
        case ValueType::Int64: return "int64";
        case ValueType::Float: return "float";
        case ValueType::Double: return "double";
        case ValueType::String: return "string";
        case ValueType::Record: return "record";
        case ValueType::List: return "list";
        case ValueType::Null: return "null";
    }
    // Reached when the value matches no enumerator, as after a cast from an arbitrary number.
    return "unknown";
}

// Each factory starts from a default value and sets just the fields its type uses. The others keep
// their defaults, which lets operator== compare every field without looking at the type.
SerializedValue SerializedValue::Bool(bool v) {
    SerializedValue out;
    out.type_ = ValueType::Bool;
    out.bits_ = v ? 1 : 0;
    return out;
}

SerializedValue SerializedValue::Int32(std::int32_t v) {
    SerializedValue out;
    out.type_ = ValueType::Int32;
    // Sign-extended to 64 bits: -1 fills bits_ with ones, and AsInt32 narrows it back to -1.
    out.bits_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    return out;
}

SerializedValue SerializedValue::Int64(std::int64_t v) {
    SerializedValue out;
    out.type_ = ValueType::Int64;
    out.bits_ = static_cast<std::uint64_t>(v);
    return out;
}

SerializedValue SerializedValue::Float(float v) {
    SerializedValue out;
    out.type_ = ValueType::Float;
    // The pattern sits in the low 32 bits with zeros above, so 1.0f is held as 0x3F800000. AsFloat
    // relies on this when it narrows.
    out.bits_ = std::bit_cast<std::uint32_t>(v);
    return out;
}

SerializedValue SerializedValue::Double(double v) {
    SerializedValue out;
    out.type_ = ValueType::Double;
    out.bits_ = std::bit_cast<std::uint64_t>(v);
    return out;
}

SerializedValue SerializedValue::String(std::string v) {
    SerializedValue out;
    out.type_ = ValueType::String;
    out.text_ = std::move(v);
    return out;
}

SerializedValue SerializedValue::Record(SerializedRecord record) {
    SerializedValue out;
    out.type_ = ValueType::Record;
    // A record contains values and a value can contain a record, so one of them must be held
    // through a pointer.
    out.record_ = std::make_unique<SerializedRecord>(std::move(record));
    return out;
}

// The items are not checked against elementType here; BinaryWriter does that when it writes the
// list.
SerializedValue SerializedValue::List(ValueType elementType, std::vector<SerializedValue> items) {
    SerializedValue out;
    out.type_ = ValueType::List;
    out.elementType_ = elementType;
    out.items_ = std::move(items);
    return out;
}

// Written by hand because a unique_ptr cannot be copied. The nested record is cloned, and the
// items copy themselves through this same constructor, so the two trees share nothing.
SerializedValue::SerializedValue(const SerializedValue& other)
    : type_(other.type_),
      elementType_(other.elementType_),
      bits_(other.bits_),
      text_(other.text_),
      record_(other.record_ ? std::make_unique<SerializedRecord>(*other.record_) : nullptr),
      items_(other.items_) {}

SerializedValue& SerializedValue::operator=(const SerializedValue& other) {
    // The full copy is made first and then moved in. This value stays intact if copying throws,
    // and other may even be a value nested inside this one.
    if (this != &other) *this = SerializedValue(other);
    return *this;
}

// Being noexcept lets a vector move its values when it grows instead of deep-copying them. A
// moved-from record value keeps its type but has a null record_, so it must be assigned again
// before AsRecord is called.
SerializedValue::SerializedValue(SerializedValue&&) noexcept = default;
SerializedValue& SerializedValue::operator=(SerializedValue&&) noexcept = default;
SerializedValue::~SerializedValue() = default;

// The accessors do not convert: the caller must know the type first, as FindTyped makes sure for
// the getters below.
bool SerializedValue::AsBool() const {
    assert(type_ == ValueType::Bool);
    return bits_ != 0;
}
std::int32_t SerializedValue::AsInt32() const {
    assert(type_ == ValueType::Int32);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(bits_));
}
std::int64_t SerializedValue::AsInt64() const {
    assert(type_ == ValueType::Int64);
    return static_cast<std::int64_t>(bits_);
}
float SerializedValue::AsFloat() const {
    assert(type_ == ValueType::Float);
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits_));
}
double SerializedValue::AsDouble() const {
    assert(type_ == ValueType::Double);
    return std::bit_cast<double>(bits_);
}
const std::string& SerializedValue::AsString() const {
    assert(type_ == ValueType::String);
    return text_;
}
const SerializedRecord& SerializedValue::AsRecord() const {
    assert(type_ == ValueType::Record && record_);
    return *record_;
}

// Numbers are compared by their bits, so 0.0 and -0.0 differ while a NaN equals one with the same
// pattern. An Int32 5 and an Int64 5 differ by type. Lists and records recurse and are
// order-sensitive.
bool operator==(const SerializedValue& a, const SerializedValue& b) {
    if (a.type_ != b.type_ || a.elementType_ != b.elementType_ || a.bits_ != b.bits_ || a.text_ != b.text_ ||
        a.items_ != b.items_) {
        return false;
    }
    // Two null pointers are equal and one null is not; past this line both can be dereferenced.
    if (!a.record_ || !b.record_) return !a.record_ && !b.record_;
    return *a.record_ == *b.record_;
}

// Appends without looking for the name, so duplicates are kept; Find returns the earliest. The
// returned reference allows chained calls.
SerializedRecord& SerializedRecord::Add(std::string name, SerializedValue value) {
    members.push_back({std::move(name), std::move(value)});
    return *this;
}

// A linear search. The pointer leads into members, so a later Add may invalidate it.
const SerializedValue* SerializedRecord::Find(std::string_view name) const {
    for (const SerializedMember& member : members) {
        if (member.name == name) return &member.value;
    }
    return nullptr;
}

namespace {

// A member of another type is treated as absent, with no widening: GetInt64 on an Int32 member
// returns the fallback.
const SerializedValue* FindTyped(const SerializedRecord& record, std::string_view name, ValueType type) {
    const SerializedValue* value = record.Find(name);
    return value != nullptr && value->Type() == type ? value : nullptr;
}

}  // namespace

bool SerializedRecord::GetBool(std::string_view name, bool fallback) const {
    const SerializedValue* v = FindTyped(*this, name, ValueType::Bool);
    return v ? v->AsBool() : fallback;
}
std::int32_t SerializedRecord::GetInt32(std::string_view name, std::int32_t fallback) const {
    const SerializedValue* v = FindTyped(*this, name, ValueType::Int32);
    return v ? v->AsInt32() : fallback;
}
std::int64_t SerializedRecord::GetInt64(std::string_view name, std::int64_t fallback) const {
    const SerializedValue* v = FindTyped(*this, name, ValueType::Int64);
    return v ? v->AsInt64() : fallback;
}
float SerializedRecord::GetFloat(std::string_view name, float fallback) const {
    const SerializedValue* v = FindTyped(*this, name, ValueType::Float);
    return v ? v->AsFloat() : fallback;
}
double SerializedRecord::GetDouble(std::string_view name, double fallback) const {
    const SerializedValue* v = FindTyped(*this, name, ValueType::Double);
    return v ? v->AsDouble() : fallback;
}
std::string SerializedRecord::GetString(std::string_view name, std::string_view fallback) const {
    const SerializedValue* v = FindTyped(*this, name, ValueType::String);
    return v ? v->AsString() : std::string(fallback);
}
// An absent member and one stored as Null both give nullptr. The record stays owned by this one.
const SerializedRecord* SerializedRecord::GetRecord(std::string_view name) const {
    const SerializedValue* v = FindTyped(*this, name, ValueType::Record);
    return v ? &v->AsRecord() : nullptr;
}
// Returns the value and not just its items, so the caller can also read the element type.
const SerializedValue* SerializedRecord::GetList(std::string_view name) const {
    return FindTyped(*this, name, ValueType::List);
}

}  // namespace platform
