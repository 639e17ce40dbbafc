#pragma once
// Builds a binary record stream (layout in BinaryFormat.h):
//
//   BinaryWriter w;
//   w.BeginRecord("GameData");
//   w.Int32("Activity", 3);
//   w.BeginRecord("m_PlayerData", "PlayerData");
//   w.Int32("PlayerCoins", 70);
//   w.EndRecord();
//   w.EndRecord();
//   Result<Bytes> bytes = w.Take();
//
// Inside a record, values take a member name; inside a list (BeginList),
// the Item... calls and BeginRecord(typeName) add unnamed elements of the
// list's element type. Misuse (unbalanced Begin/End, a value of the wrong
// type in a list, a second root, a name too long) makes Take() fail with the
// first such mistake instead of producing a stream the reader would reject.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Result.h"
#include "platform/storage/SerializedRecord.h"

namespace platform {

class BinaryWriter {
public:
    BinaryWriter();

    // The root record, or a record element of a list of records.
    void BeginRecord(std::string_view typeName);
    // A record member of the current record.
    void BeginRecord(std::string_view memberName, std::string_view typeName);
    void EndRecord();

    void Bool(std::string_view name, bool value);
    void Int32(std::string_view name, std::int32_t value);
    void Int64(std::string_view name, std::int64_t value);
    void Float(std::string_view name, float value);
    void Double(std::string_view name, double value);
    void String(std::string_view name, std::string_view value);
    // An unset record reference.
    void Null(std::string_view name);

    void BeginList(std::string_view name, ValueType elementType);
    void EndList();
    void ItemBool(bool value);
    void ItemInt32(std::int32_t value);
    void ItemInt64(std::int64_t value);
    void ItemFloat(float value);
    void ItemDouble(double value);
    void ItemString(std::string_view value);
    // A list element of a list of lists.
    void BeginItemList(ValueType elementType);

    // Writes a whole value (any type) as a member of the current record.
    void Value(std::string_view name, const SerializedValue& value);
    // Writes `record` as the root record.
    void Record(const SerializedRecord& record);

    // The finished stream; fails when the writer was misused or a record or
    // list is still open. The writer is empty afterwards.
    Result<std::vector<std::uint8_t>> Take();

private:
    struct Open {
        bool isList;
        ValueType elementType;  // lists
        std::size_t countOffset;
        std::uint32_t count;
    };

    bool InRecord();
    bool StartListItem(ValueType type);
    bool StartMember(ValueType type, std::string_view name);
    void Fail(std::string message);
    void PutU8(std::uint8_t v) { bytes_.push_back(v); }
    void PutU32(std::uint32_t v);
    void PutU64(std::uint64_t v);
    void PutString(std::string_view text);
    void PutPayload(const SerializedValue& value);
    void PutRecordBody(const SerializedRecord& record);
    void PutItem(const SerializedValue& item);

    std::vector<std::uint8_t> bytes_;
    std::vector<Open> open_;
    bool rootWritten_ = false;
    std::string error_;
};

}  // namespace platform
