/*
 * Turns a binary record stream into a tree of records, or into an error naming the byte where
 * reading stopped. Run() checks the header and reads the root record; ReadRecord(), ReadPayload()
 * and ReadList() then call each other for nested values, all moving the one cursor pos_ forward.
 * Reads check the bytes left before touching them, and a false result travels straight up to
 * Run(), which returns the message kept in error_. Depth, lengths and the number of values are
 * limited along the way.
 */
#include "platform/storage/BinaryReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/storage/BinaryFormat.h"

namespace platform {

namespace {

// Good for one Run(): the position, value count and error are not reset. It only views the bytes,
// which must stay alive until Run() returns.
class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    Result<SerializedRecord> Run() {
        // The size test comes first, so the magic comparison and the two version bytes below stay
        // inside the span.
        if (bytes_.size() < detail::kStreamHeaderSize ||
            std::memcmp(bytes_.data(), detail::kStreamMagic, sizeof detail::kStreamMagic) != 0) {
            return MakeError("Not a serialized record stream (missing the TVSR header)");
        }
        // Low byte first: bytes 01 00 give version 1.
        const auto version = static_cast<std::uint16_t>(bytes_[4] | (bytes_[5] << 8));
        if (version != detail::kStreamVersion) {
            return MakeError("Unsupported serialized stream version " + std::to_string(version));
        }
        pos_ = detail::kStreamHeaderSize;
        SerializedRecord root;
        // The root counts as nesting level 1.
        if (!ReadRecord(root, 1)) return MakeError(error_);
        if (pos_ != bytes_.size()) {
            return MakeError("Unexpected bytes after the root record at byte " + std::to_string(pos_));
        }
        return root;
    }

private:
    // Relies on pos_ never passing the end; otherwise the unsigned subtraction would wrap to a
    // huge number.
    std::size_t Left() const { return bytes_.size() - pos_; }

    bool Fail(const std::string& message) {
        // Keeps the first message only, with the position at that moment. Returning false lets
        // callers write `return Fail(...)`.
        if (error_.empty()) error_ = message + " at byte " + std::to_string(pos_);
        return false;
    }

    bool Need(std::size_t count, const char* what) {
        // Compares with what is left instead of adding count to pos_, so a huge count cannot
        // overflow the test.
        if (Left() < count) return Fail(std::string("Truncated stream: missing ") + what);
        return true;
    }

    bool U8(std::uint8_t& out, const char* what) {
        if (!Need(1, what)) return false;
        out = bytes_[pos_++];
        return true;
    }

    bool U32(std::uint32_t& out, const char* what) {
        if (!Need(4, what)) return false;
        out = 0;
        // Bytes 2C 01 00 00 give 0x2C + (0x01 << 8) = 300. Each byte is widened to unsigned before
        // the shift, as shifting a promoted int by 24 could reach its sign bit.
        for (int i = 0; i < 4; ++i) out |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }

    bool U64(std::uint64_t& out, const char* what) {
        if (!Need(8, what)) return false;
        out = 0;
        for (int i = 0; i < 8; ++i) out |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 8;
        return true;
    }

    bool Text(std::string& out, std::size_t limit, const char* what) {
        std::uint32_t length = 0;
        if (!U32(length, what)) return false;
        // Both checks run before the assignment, so a false length in the stream never causes a
        // large allocation.
        if (length > limit) {
            return Fail(std::string("Length ") + std::to_string(length) + " of " + what + " exceeds the limit of " +
                        std::to_string(limit));
        }
        if (!Need(length, what)) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return true;
    }

    bool CountValue() {
        // Counts values over the whole stream, nested ones included; the root record itself is not
        // counted. Value 1,000,000 still passes and the next one fails.
        if (++values_ > detail::kMaxValueCount) return Fail("Too many values in the stream");
        return true;
    }

    static bool IsValueTag(std::uint8_t tag) {
        // Treats the tags from Bool to Null as one unbroken range; a new ValueType outside it
        // would be refused as unknown.
        return tag >= static_cast<std::uint8_t>(ValueType::Bool) && tag <= static_cast<std::uint8_t>(ValueType::Null);
    }

    // Fewest bytes one list element of this type can take; bounds list counts
    // by what is left before anything is allocated.
    static std::size_t MinPayloadSize(ValueType type) {
        switch (type) {
            case ValueType::Bool: return 1;
            case ValueType::Int32:
            case ValueType::Float:
            // An empty string is still its 4-byte length.
            case ValueType::String: return 4;
            case ValueType::Int64:
            case ValueType::Double: return 8;
            case ValueType::Record:
            // A record needs at least an empty type name (4) and the end tag (1); a list needs its
            // element tag (1) and count (4).
            case ValueType::List: return 5;
            case ValueType::Null: return 0;
        }
        return 1;
    }

    bool ReadRecord(SerializedRecord& record, int depth) {
        // Stops the recursion before it can use up the stack: level 64 is read, level 65 fails.
        if (depth > detail::kMaxNestingDepth) return Fail("Records and lists nested too deeply");
        if (!Text(record.typeName, detail::kMaxNameLength, "record type name")) return false;
        for (;;) {
            std::uint8_t tag = 0;
            if (!U8(tag, "member type tag or end of record")) return false;
            if (tag == detail::kEndOfRecordTag) return true;
            if (!IsValueTag(tag)) {
                // Steps back over the tag so that the error gives the tag's own position.
                --pos_;
                return Fail("Unknown member type tag " + std::to_string(tag));
            }
            SerializedMember member;
            if (!Text(member.name, detail::kMaxNameLength, "member name")) return false;
            // Passes its own depth on; ReadPayload() adds the level when the value is a record or
            // list.
            if (!ReadPayload(static_cast<ValueType>(tag), member.value, depth)) return false;
            record.members.push_back(std::move(member));
        }
    }

    bool ReadPayload(ValueType type, SerializedValue& out, int depth) {
        if (!CountValue()) return false;
        switch (type) {
            case ValueType::Bool: {
                std::uint8_t v = 0;
                if (!U8(v, "bool value")) return false;
                if (v > 1) {
                    --pos_;
                    return Fail("Bool value " + std::to_string(v) + " is neither 0 nor 1");
                }
                out = SerializedValue::Bool(v == 1);
                return true;
            }
            case ValueType::Int32: {
                std::uint32_t v = 0;
                if (!U32(v, "int32 value")) return false;
                // Keeps the bits and reads them as signed: FF FF FF FF becomes -1.
                out = SerializedValue::Int32(static_cast<std::int32_t>(v));
                return true;
            }
            case ValueType::Int64: {
                std::uint64_t v = 0;
                if (!U64(v, "int64 value")) return false;
                out = SerializedValue::Int64(static_cast<std::int64_t>(v));
                return true;
            }
            case ValueType::Float: {
                std::uint32_t v = 0;
                if (!U32(v, "float value")) return false;
                // Reinterprets the bits without converting the number: 00 00 80 3F is 0x3F800000,
                // which is 1.0f.
                out = SerializedValue::Float(std::bit_cast<float>(v));
                return true;
            }
            case ValueType::Double: {
                std::uint64_t v = 0;
                if (!U64(v, "double value")) return false;
                out = SerializedValue::Double(std::bit_cast<double>(v));
                return true;
            }
            case ValueType::String: {
                std::string text;
                if (!Text(text, detail::kMaxStringLength, "string value")) return false;
                out = SerializedValue::String(std::move(text));
                return true;
            }
            case ValueType::Null:
                out = SerializedValue();
                return true;
            case ValueType::Record: {
                SerializedRecord record;
                if (!ReadRecord(record, depth + 1)) return false;
                out = SerializedValue::Record(std::move(record));
                return true;
            }
            case ValueType::List: return ReadList(out, depth + 1);
        }
        return Fail("Unknown value type");
    }

    bool ReadList(SerializedValue& out, int depth) {
        if (depth > detail::kMaxNestingDepth) return Fail("Records and lists nested too deeply");
        std::uint8_t tag = 0;
        if (!U8(tag, "list element type")) return false;
        // Null takes no bytes, so a list of it would pass the size test below with any count.
        if (!IsValueTag(tag) || tag == static_cast<std::uint8_t>(ValueType::Null)) {
            --pos_;
            return Fail("Invalid list element type tag " + std::to_string(tag));
        }
        const auto elementType = static_cast<ValueType>(tag);
        std::uint32_t count = 0;
        if (!U32(count, "list count")) return false;
        // Multiplied in 64 bits, so the largest count cannot wrap. With 10 bytes left, an Int32
        // list of 3 needs 12 and fails here, before any element is read.
        if (static_cast<std::uint64_t>(count) * MinPayloadSize(elementType) > Left()) {
            return Fail("List count " + std::to_string(count) + " is more than the stream can hold");
        }
        std::vector<SerializedValue> items;
        items.reserve(std::min<std::size_t>(count, 4096));  // grows with what is really there
        for (std::uint32_t i = 0; i < count; ++i) {
            SerializedValue item;
            if (elementType == ValueType::Record) {
                // Same accounting as ReadPayload() does for a record: one value counted, one level
                // deeper.
                if (!CountValue()) return false;
                SerializedRecord record;
                if (!ReadRecord(record, depth + 1)) return false;
                item = SerializedValue::Record(std::move(record));
            } else if (!ReadPayload(elementType, item, depth)) {
                return false;
            }
            items.push_back(std::move(item));
        }
        // The element type is passed along with the items, so an empty list still has one.
        out = SerializedValue::List(elementType, std::move(items));
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    // Index of the next unread byte.
    std::size_t pos_ = 0;
    std::size_t values_ = 0;
    std::string error_;
};

}  // namespace

Result<SerializedRecord> BinaryReader::Read(std::span<const std::uint8_t> bytes) {
    // A fresh parser for each call, so no state carries over; on failure the caller gets the
    // error, not a partly read record.
    return Parser(bytes).Run();
}

}  // namespace platform
