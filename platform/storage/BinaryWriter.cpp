/*
 * Encodes one tree of records and lists into a byte vector, front to back. The stack open_ holds a
 * level for each open record or list, and its top decides whether a named member or an unnamed
 * element may come next. Scalars, Begin calls and whole SerializedValue trees pass through the
 * same two gates, StartMember and StartListItem, before their payload is appended. The first
 * mistake is kept in error_ while later calls carry on, so callers need no checks until Take hands
 * over the bytes or the error and resets the writer.
 */
#include "platform/storage/BinaryWriter.h"

#include <bit>

#include "platform/storage/BinaryFormat.h"

namespace platform {

// The stream header goes in at construction: the magic bytes, then the version as two bytes, low
// byte first. A new or reset writer therefore never has an empty bytes_.
BinaryWriter::BinaryWriter() {
    bytes_.assign(std::begin(detail::kStreamMagic), std::end(detail::kStreamMagic));
    bytes_.push_back(static_cast<std::uint8_t>(detail::kStreamVersion & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(detail::kStreamVersion >> 8));
}

// Keeps the first message, since later ones are often just consequences of it: after a refused
// BeginRecord, the matching EndRecord may close the wrong level. Output past this point may be
// malformed, which does no harm because Take drops the bytes once error_ is set.
void BinaryWriter::Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
}

// Shifting fixes the order as low byte first on any host: 0x01020304 is stored as 04 03 02 01.
void BinaryWriter::PutU32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void BinaryWriter::PutU64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The prefix counts bytes, not characters, and no terminator follows. An empty text is four zero
// bytes.
void BinaryWriter::PutString(std::string_view text) {
    if (text.size() > detail::kMaxStringLength) {
        Fail("String of " + std::to_string(text.size()) + " bytes is too long to serialize");
        return;
    }
    PutU32(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

bool BinaryWriter::InRecord() { return !open_.empty() && !open_.back().isList; }

// Gate for named members: writes the type tag and the name, after which the caller must append the
// payload that belongs to the tag. On false nothing has been written, so the caller must skip the
// payload too.
bool BinaryWriter::StartMember(ValueType type, std::string_view name) {
    if (!InRecord()) {
        Fail(std::string("A named ") + ValueTypeName(type) + " \"" + std::string(name) +
             "\" was written outside a record");
        return false;
    }
    if (name.size() > detail::kMaxNameLength) {
        Fail("Member name of " + std::to_string(name.size()) + " bytes is too long");
        return false;
    }
    PutU8(static_cast<std::uint8_t>(type));
    PutString(name);
    return true;
}

// Gate for list elements. It writes no tag, because the element type stands once in the list's
// header; that is why an element of another type has to be refused here. Counting happens here as
// well, so a new element kind that bypasses this method would leave the patched count too low.
bool BinaryWriter::StartListItem(ValueType type) {
    if (open_.empty() || !open_.back().isList) {
        Fail(std::string("A list element (") + ValueTypeName(type) + ") was written outside a list");
        return false;
    }
    Open& list = open_.back();
    if (list.elementType != type) {
        Fail(std::string("A ") + ValueTypeName(type) + " was written into a list of " +
             ValueTypeName(list.elementType));
        return false;
    }
    ++list.count;
    return true;
}

void BinaryWriter::BeginRecord(std::string_view typeName) {
    // An empty stack means this is the root, allowed once per stream; otherwise the record must be
    // an element of the list on top. In both cases just the type name is written, with no tag or
    // member name.
    if (open_.empty()) {
        if (rootWritten_) {
            Fail("A second root record was written");
            return;
        }
        rootWritten_ = true;
    } else if (!StartListItem(ValueType::Record)) {
        return;
    }
    if (typeName.size() > detail::kMaxNameLength) Fail("Type name is too long");
    // The size is read before the push, so kMaxNestingDepth levels may be open at once, records
    // and lists counted together. The level is pushed even after a failure, so that the matching
    // EndRecord closes this level and not its parent.
    if (static_cast<int>(open_.size()) >= detail::kMaxNestingDepth) Fail("Records are nested too deeply");
    PutString(typeName);
    open_.push_back({false, ValueType::Null, 0, 0});
}

void BinaryWriter::BeginRecord(std::string_view memberName, std::string_view typeName) {
    if (!StartMember(ValueType::Record, memberName)) return;
    if (typeName.size() > detail::kMaxNameLength) Fail("Type name is too long");
    if (static_cast<int>(open_.size()) >= detail::kMaxNestingDepth) Fail("Records are nested too deeply");
    PutString(typeName);
    open_.push_back({false, ValueType::Null, 0, 0});
}

void BinaryWriter::EndRecord() {
    if (!InRecord()) {
        Fail("EndRecord without an open record");
        return;
    }
    // A record carries no member count; this tag marks where its members stop. Lists need no such
    // mark, as they store a count.
    PutU8(detail::kEndOfRecordTag);
    open_.pop_back();
}

void BinaryWriter::Bool(std::string_view name, bool value) {
    if (StartMember(ValueType::Bool, name)) PutU8(value ? 1 : 0);
}
// As an example, Int32("n", 5) appends ten bytes: the tag, the name as 01 00 00 00 6E, and the
// value as 05 00 00 00. Negative values keep their two's complement bits, so -1 becomes FF FF FF
// FF.
void BinaryWriter::Int32(std::string_view name, std::int32_t value) {
    if (StartMember(ValueType::Int32, name)) PutU32(static_cast<std::uint32_t>(value));
}
void BinaryWriter::Int64(std::string_view name, std::int64_t value) {
    if (StartMember(ValueType::Int64, name)) PutU64(static_cast<std::uint64_t>(value));
}
// The bit pattern is stored, not a converted number, so negative zero and NaN patterns are kept.
void BinaryWriter::Float(std::string_view name, float value) {
    if (StartMember(ValueType::Float, name)) PutU32(std::bit_cast<std::uint32_t>(value));
}
void BinaryWriter::Double(std::string_view name, double value) {
    if (StartMember(ValueType::Double, name)) PutU64(std::bit_cast<std::uint64_t>(value));
}
void BinaryWriter::String(std::string_view name, std::string_view value) {
    if (StartMember(ValueType::String, name)) PutString(value);
}
// The tag and name are the whole member; a null has no payload.
void BinaryWriter::Null(std::string_view name) { StartMember(ValueType::Null, name); }

namespace {

// A range test, so it depends on the order of the enumerators in ValueType: moving or inserting
// one changes what lists accept.
bool IsListElementType(ValueType type) {
    return type >= ValueType::Bool && type <= ValueType::List;
}

}  // namespace

void BinaryWriter::BeginList(std::string_view name, ValueType elementType) {
    if (!IsListElementType(elementType)) {
        Fail(std::string("Lists cannot hold ") + ValueTypeName(elementType));
        return;
    }
    if (!StartMember(ValueType::List, name)) return;
    if (static_cast<int>(open_.size()) >= detail::kMaxNestingDepth) Fail("Lists are nested too deeply");
    PutU8(static_cast<std::uint8_t>(elementType));
    // The offset must be taken after the element type byte and before the placeholder. If the
    // stream is 40 bytes long here, the count occupies bytes 40 to 43. An offset, unlike a
    // pointer, stays valid when bytes_ reallocates.
    open_.push_back({true, elementType, bytes_.size(), 0});
    PutU32(0);  // patched by EndList
}

void BinaryWriter::BeginItemList(ValueType elementType) {
    if (!IsListElementType(elementType)) {
        Fail(std::string("Lists cannot hold ") + ValueTypeName(elementType));
        return;
    }
    // The inner list counts as one element of the outer list, which must have been opened with
    // element type List. The inner element type is written for each inner list, so sibling lists
    // may differ in it.
    if (!StartListItem(ValueType::List)) return;
    if (static_cast<int>(open_.size()) >= detail::kMaxNestingDepth) Fail("Lists are nested too deeply");
    PutU8(static_cast<std::uint8_t>(elementType));
    open_.push_back({true, elementType, bytes_.size(), 0});
    PutU32(0);
}

void BinaryWriter::EndList() {
    if (open_.empty() || !open_.back().isList) {
        Fail("EndList without an open list");
        return;
    }
    // Copied because pop_back destroys the entry, while its offset and count are still needed
    // below.
    const Open list = open_.back();
    open_.pop_back();
    for (int i = 0; i < 4; ++i) {
        // Overwrites the placeholder in the byte order PutU32 uses; the two must stay in step. An
        // empty list keeps its zero.
        bytes_[list.countOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(list.count >> (8 * i));
    }
}

void BinaryWriter::ItemBool(bool value) {
    if (StartListItem(ValueType::Bool)) PutU8(value ? 1 : 0);
}
void BinaryWriter::ItemInt32(std::int32_t value) {
    if (StartListItem(ValueType::Int32)) PutU32(static_cast<std::uint32_t>(value));
}
void BinaryWriter::ItemInt64(std::int64_t value) {
    if (StartListItem(ValueType::Int64)) PutU64(static_cast<std::uint64_t>(value));
}
void BinaryWriter::ItemFloat(float value) {
    if (StartListItem(ValueType::Float)) PutU32(std::bit_cast<std::uint32_t>(value));
}
void BinaryWriter::ItemDouble(double value) {
    if (StartListItem(ValueType::Double)) PutU64(std::bit_cast<std::uint64_t>(value));
}
void BinaryWriter::ItemString(std::string_view value) {
    if (StartListItem(ValueType::String)) PutString(value);
}

// Recursion runs through here: Value opens a nested record and calls this again for its members,
// which are written in their stored order.
void BinaryWriter::PutRecordBody(const SerializedRecord& record) {
    for (const SerializedMember& member : record.members) Value(member.name, member.value);
}

// Writes a bare value, so the tag or the element count must already have been dealt with by
// StartMember or StartListItem. The encodings must match those of the named and Item calls.
void BinaryWriter::PutPayload(const SerializedValue& value) {
    switch (value.Type()) {
        case ValueType::Bool: PutU8(value.AsBool() ? 1 : 0); break;
        case ValueType::Int32: PutU32(static_cast<std::uint32_t>(value.AsInt32())); break;
        case ValueType::Int64: PutU64(static_cast<std::uint64_t>(value.AsInt64())); break;
        case ValueType::Float: PutU32(std::bit_cast<std::uint32_t>(value.AsFloat())); break;
        case ValueType::Double: PutU64(std::bit_cast<std::uint64_t>(value.AsDouble())); break;
        case ValueType::String: PutString(value.AsString()); break;
        case ValueType::Null: break;
        case ValueType::Record:
        case ValueType::List: break;  // handled by the callers, which open a level
    }
}

void BinaryWriter::PutItem(const SerializedValue& item) {
    // Elements go through the same checked paths as hand-written ones.
    if (item.Type() == ValueType::Record) {
        // With a list on top of the stack, this overload checks and counts the record as an
        // element, so no separate StartListItem call is needed.
        BeginRecord(item.AsRecord().typeName);
        PutRecordBody(item.AsRecord());
        EndRecord();
    } else if (item.Type() == ValueType::List) {
        BeginItemList(item.ElementType());
        for (const SerializedValue& inner : item.Items()) PutItem(inner);
        // Closing the inner list before the next sibling puts the outer list back on top, where
        // that sibling is checked and counted.
        EndList();
    } else if (StartListItem(item.Type())) {
        PutPayload(item);
    }
}

void BinaryWriter::Value(std::string_view name, const SerializedValue& value) {
    switch (value.Type()) {
        case ValueType::Record:
            BeginRecord(name, value.AsRecord().typeName);
            PutRecordBody(value.AsRecord());
            EndRecord();
            return;
        case ValueType::List:
            // The declared element type goes into the header, and PutItem then holds each item to
            // it. A null inside a list of records therefore makes Take fail.
            BeginList(name, value.ElementType());
            for (const SerializedValue& item : value.Items()) PutItem(item);
            EndList();
            return;
        default:
            if (StartMember(value.Type(), name)) PutPayload(value);
            return;
    }
}

void BinaryWriter::Record(const SerializedRecord& record) {
    BeginRecord(record.typeName);
    PutRecordBody(record);
    EndRecord();
}

Result<std::vector<std::uint8_t>> BinaryWriter::Take() {
    std::string error = error_;
    if (error.empty() && !open_.empty()) error = "A record or list is still open";
    if (error.empty() && !rootWritten_) error = "No root record was written";
    // The error and the bytes must be moved out before the reset below wipes them. The reset
    // happens on failure too, so the writer can start a new stream either way.
    std::vector<std::uint8_t> bytes = std::move(bytes_);
    *this = BinaryWriter();
    if (!error.empty()) return MakeError("Cannot serialize: " + error);
    return bytes;
}

}  // namespace platform
