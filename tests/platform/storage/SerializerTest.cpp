/*
 * Checks the binary save format from both ends. One sample stream goes through the writer and the
 * reader, and is then written again to compare bytes. Misuse of the writer must surface as a
 * failed Take(), and damaged input as a failed Read() whose text names the cause. Because the
 * writer refuses to produce bad streams, those are assembled by hand with a small byte builder.
 * The nesting limit is tested on both sides of its edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/storage/BinaryFormat.h"
#include "platform/storage/BinaryReader.h"
#include "platform/storage/BinaryWriter.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The save record the game writes, plus one member of every other kind.
Bytes SampleStream() {
    // Begin and End calls must pair up in strict nesting order, and the writer hands out bytes
    // only through Take() once the root is closed. Several tests share this stream, so a member
    // added here should also be checked in the round trip test.
    BinaryWriter w;
    w.BeginRecord("GameData");
    w.Int32("Activity", 3);
    w.Int32("SceneIndex", -7);
    // The smallest int32 and, below, the largest int64 would expose a lost sign or a value cut to
    // fewer bytes.
    w.Int32("UnlockActivity", std::numeric_limits<std::int32_t>::min());
    // A record that is a member takes its member name first and its type name second. The root and
    // the records inside a list have no member name and pass the type alone.
    w.BeginRecord("m_PlayerData", "PlayerData");
    w.Int32("PlayerCoins", 70);
    w.EndRecord();
    w.Bool("TaskGenerateFirstTime", true);
    w.Int64("Big", std::numeric_limits<std::int64_t>::max());
    // Negative zero compares equal to zero, so the reading side has to look at the sign bit to see
    // whether it survived.
    w.Float("Volume", -0.0f);
    w.Double("Ratio", 0.1);
    // The explicit length of 10 counts three letters, the NUL, three letters, a space and the two
    // bytes of one UTF-8 character. Without it the string would end at the NUL.
    w.String("Name", std::string("Tav\0rel \xC3\xA9", 10));
    w.String("Empty", "");
    w.Null("m_Missing");
    w.BeginList("Scores", ValueType::Int32);
    w.ItemInt32(1);
    w.ItemInt32(-2);
    w.EndList();
    // An empty list still records its element type.
    w.BeginList("Nothing", ValueType::Double);
    w.EndList();
    w.BeginList("Flags", ValueType::Bool);
    w.ItemBool(false);
    w.ItemBool(true);
    w.EndList();
    w.BeginList("Words", ValueType::String);
    w.ItemString("a");
    w.ItemString("bc");
    w.EndList();
    w.BeginList("Weights", ValueType::Float);
    w.ItemFloat(std::numeric_limits<float>::quiet_NaN());
    w.EndList();
    w.BeginList("Ticks", ValueType::Int64);
    w.ItemInt64(-1);
    w.EndList();
    w.BeginList("Precise", ValueType::Double);
    w.ItemDouble(1e300);
    w.EndList();
    w.BeginList("Players", ValueType::Record);
    w.BeginRecord("PlayerData");
    w.Int32("PlayerCoins", 5);
    w.EndRecord();
    w.BeginRecord("PlayerData");
    w.EndRecord();
    w.EndList();
    // Inner lists are elements, so they have no name, and each one states its own element type:
    // here an int32 list and an empty string list sit side by side.
    w.BeginList("Grid", ValueType::List);
    w.BeginItemList(ValueType::Int32);
    w.ItemInt32(9);
    w.EndList();
    w.BeginItemList(ValueType::String);
    w.EndList();
    w.EndList();
    w.EndRecord();
    // A failure here doesn't stop the caller. It gets an empty stream, which the reader rejects as
    // having no header, so the calling test fails as well.
    Result<Bytes> bytes = w.Take();
    EXPECT_TRUE(bytes.Ok()) << (bytes.Ok() ? "" : bytes.ErrorText());
    return bytes.Ok() ? std::move(bytes).Value() : Bytes{};
}

TEST(Serializer, RoundTripKeepsEveryMemberNameTypeAndValue) {
    // The stream is a temporary that is gone after this statement, so the record tree must own its
    // names and strings.
    const Result<SerializedRecord> read = BinaryReader::Read(SampleStream());
    ASSERT_TRUE(read.Ok()) << read.ErrorText();
    const SerializedRecord& data = *read;
    EXPECT_EQ(data.typeName, "GameData");
    // The fallback of 99 differs from the stored 3, so a lookup that misses the member can't pass
    // by accident.
    EXPECT_EQ(data.GetInt32("Activity", 99), 3);
    EXPECT_EQ(data.GetInt32("SceneIndex"), -7);
    EXPECT_EQ(data.GetInt32("UnlockActivity"), std::numeric_limits<std::int32_t>::min());
    ASSERT_NE(data.GetRecord("m_PlayerData"), nullptr);
    EXPECT_EQ(data.GetRecord("m_PlayerData")->typeName, "PlayerData");
    EXPECT_EQ(data.GetRecord("m_PlayerData")->GetInt32("PlayerCoins"), 70);
    EXPECT_TRUE(data.GetBool("TaskGenerateFirstTime"));
    EXPECT_EQ(data.GetInt64("Big"), std::numeric_limits<std::int64_t>::max());
    // The fallback is positive, so a missing member would fail this just as a lost sign would.
    EXPECT_TRUE(std::signbit(data.GetFloat("Volume", 1.0f)));
    EXPECT_EQ(data.GetDouble("Ratio"), 0.1);
    EXPECT_EQ(data.GetString("Name"), std::string("Tav\0rel \xC3\xA9", 10));
    EXPECT_EQ(data.GetString("Empty", "x"), "");
    // A null member is present: Find returns it, while GetRecord gives nullptr just as it would
    // for an absent name.
    ASSERT_NE(data.Find("m_Missing"), nullptr);
    EXPECT_EQ(data.Find("m_Missing")->Type(), ValueType::Null);
    EXPECT_EQ(data.GetRecord("m_Missing"), nullptr);

    const SerializedValue* scores = data.GetList("Scores");
    ASSERT_NE(scores, nullptr);
    ASSERT_EQ(scores->Items().size(), 2u);
    EXPECT_EQ(scores->Items()[1].AsInt32(), -2);
    EXPECT_TRUE(data.GetList("Nothing")->Items().empty());
    EXPECT_TRUE(std::isnan(data.GetList("Weights")->Items()[0].AsFloat()));
    const SerializedValue* players = data.GetList("Players");
    ASSERT_EQ(players->ElementType(), ValueType::Record);
    EXPECT_EQ(players->Items()[0].AsRecord().GetInt32("PlayerCoins"), 5);
    // The second player was written without members, so the caller's fallback of -1 comes back.
    EXPECT_EQ(players->Items()[1].AsRecord().GetInt32("PlayerCoins", -1), -1);
    const SerializedValue* grid = data.GetList("Grid");
    ASSERT_EQ(grid->Items().size(), 2u);
    EXPECT_EQ(grid->Items()[0].Items()[0].AsInt32(), 9);
    EXPECT_EQ(grid->Items()[1].ElementType(), ValueType::String);
}

TEST(Serializer, ReadingByNameIgnoresUnknownAndKeepsDefaultsForMissingOrMistyped) {
    BinaryWriter w;
    w.BeginRecord("GameData");
    w.String("AddedInALaterVersion", "ignored");
    // 4.0 would convert to an int without loss, yet GetInt32 must return its fallback of 0: a
    // getter matches the stored type exactly and never converts.
    w.Float("Activity", 4.0f);  // wrong type: not an int32
    w.Int32("UnlockActivity", 2);
    w.EndRecord();
    const Result<SerializedRecord> read = BinaryReader::Read(w.Take().Value());
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read->GetInt32("Activity", 0), 0);
    EXPECT_EQ(read->GetInt32("UnlockActivity", 0), 2);
    EXPECT_EQ(read->GetInt32("SceneIndex", 11), 11);
    EXPECT_EQ(read->GetRecord("m_PlayerData"), nullptr);
    // The member exists but holds a string, and a wrong type gives nullptr just like a missing
    // name.
    EXPECT_EQ(read->GetList("AddedInALaterVersion"), nullptr);
}

TEST(Serializer, WritingAReadTreeReproducesTheStream) {
    const Bytes original = SampleStream();
    const Result<SerializedRecord> read = BinaryReader::Read(original);
    ASSERT_TRUE(read.Ok());
    BinaryWriter w;
    w.Record(*read);
    const Result<Bytes> again = w.Take();
    ASSERT_TRUE(again.Ok()) << again.ErrorText();
    // Comparing bytes also covers what the getters can't show, such as member order and the exact
    // bits of the NaN.
    EXPECT_EQ(*again, original);
    const SerializedRecord copy = *read;  // deep copy
    // The tree contains a NaN, which plain float comparison calls unequal to itself, so this holds
    // only if the record's equality treats a NaN as equal to its copy.
    EXPECT_EQ(copy, *read);
}

// No case looks at the outcome of a single call. The writer has to remember the first misuse
// through whatever calls follow and report it from Take().
TEST(Serializer, WriterMisuseFailsInsteadOfWritingABadStream) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*write)(BinaryWriter&);
    };
    const Case cases[] = {
        {"nothing written", [](BinaryWriter&) {}},
        {"record left open", [](BinaryWriter& w) { w.BeginRecord("A"); }},
        {"member outside a record", [](BinaryWriter& w) { w.Int32("x", 1); }},
        {"two roots", [](BinaryWriter& w) { w.BeginRecord("A"); w.EndRecord(); w.BeginRecord("B"); w.EndRecord(); }},
        {"wrong list element", [](BinaryWriter& w) {
             // Everything around the float element is well formed, so the mismatch with the
             // declared int32 is the only reason to fail.
             w.BeginRecord("A"); w.BeginList("l", ValueType::Int32); w.ItemFloat(1); w.EndList(); w.EndRecord(); }},
        {"list of nulls", [](BinaryWriter& w) { w.BeginRecord("A"); w.BeginList("l", ValueType::Null); w.EndRecord(); }},
        {"end list without list", [](BinaryWriter& w) { w.BeginRecord("A"); w.EndList(); w.EndRecord(); }},
        {"name too long", [](BinaryWriter& w) {
             w.BeginRecord("A"); w.Int32(std::string(detail::kMaxNameLength + 1, 'n'), 1); w.EndRecord(); }},
        {"nested too deep", [](BinaryWriter& w) {
             // The root plus kMaxNestingDepth inner records is one level over the limit. With a
             // limit of 3 that opens 4 records, and the second loop, which runs to and including
             // the limit, closes all 4.
             w.BeginRecord("A");
             for (int i = 0; i < detail::kMaxNestingDepth; ++i) w.BeginRecord("r", "R");
             for (int i = 0; i <= detail::kMaxNestingDepth; ++i) w.EndRecord(); }},
    };
    for (const Case& c : cases) {
        BinaryWriter w;
        c.write(w);
        const Result<Bytes> bytes = w.Take();
        EXPECT_FALSE(bytes.Ok()) << c.what;
    }
}

TEST(Serializer, EveryTruncationOfAValidStreamIsAnError) {
    const Bytes stream = SampleStream();
    ASSERT_TRUE(BinaryReader::Read(stream).Ok());
    // Stops one short of the full length, since the whole stream is valid. Even the longest cut
    // loses the byte that closes the root record, so no prefix may pass.
    for (std::size_t length = 0; length < stream.size(); ++length) {
        const Result<SerializedRecord> read = BinaryReader::Read(std::span(stream.data(), length));
        ASSERT_FALSE(read.Ok()) << "accepted a stream cut at " << length;
        ASSERT_FALSE(read.ErrorText().empty());
    }
}

// Raw stream builder for damaged inputs.
struct Raw {
    // Four letters, then the version with its low byte first: 1, 0 is version 1, and a header of
    // 2, 0 is reported as version 2. Raw is an aggregate, so a case can pass other bytes in braces
    // to replace this header.
    Bytes bytes{'T', 'V', 'S', 'R', 1, 0};
    Raw& U8(std::uint8_t v) { bytes.push_back(v); return *this; }
    Raw& U32(std::uint32_t v) {
        // Low byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The length comes first and there is no terminator, so "A" becomes 01 00 00 00 41. A case
    // that needs a false length writes it with U32 and leaves this out.
    Raw& Str(const std::string& s) {
        U32(static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Writes only the tag and the name. The caller adds the value, or leaves it out to damage the
    // stream.
    Raw& Member(ValueType type, const std::string& name) { return U8(static_cast<std::uint8_t>(type)).Str(name); }
};

TEST(Serializer, DamagedStreamsGiveErrorsNamingTheProblem) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* errorPart;
    };
    Raw deepRecords;
    deepRecords.Str("R");
    // The records are never closed, so the depth must be noticed on the way down, before the
    // reader meets the end of the bytes and calls the stream truncated.
    for (int i = 0; i < 100; ++i) deepRecords.Member(ValueType::Record, "r").Str("R");
    // Each stream is sound up to one defect, and the expected words tell which check must catch
    // it. Two size checks differ: a string of 1000 bytes is allowed but runs past the end, so it
    // is truncated, while 0xFFFFFFF0 is over the limit whatever follows. A list count is held
    // against the bytes that remain.
    std::vector<Case> cases = {
        {"empty", {}, "header"},
        {"wrong magic", {'T', 'V', 'S', 'X', 1, 0, 0, 0, 0, 0, 0}, "header"},
        {"future version", Raw{{'T', 'V', 'S', 'R', 2, 0}}.Str("A").U8(0).bytes, "version 2"},
        {"huge type name", Raw().U32(0xFFFFFFFFu).bytes, "limit"},
        {"string longer than the stream", Raw().Str("A").Member(ValueType::String, "s").U32(1000).U8('x').bytes,
         "Truncated"},
        {"huge string", Raw().Str("A").Member(ValueType::String, "s").U32(0xFFFFFFF0u).bytes, "limit"},
        {"huge list count", Raw().Str("A").Member(ValueType::List, "l").U8(2).U32(0xFFFFFFFFu).U8(0).bytes,
         "more than the stream can hold"},
        {"huge list of records", Raw().Str("A").Member(ValueType::List, "l").U8(7).U32(100000000u).bytes,
         "more than the stream can hold"},
        {"bad member tag", Raw().Str("A").U8(77).Str("x").bytes, "Unknown member type tag 77"},
        {"bad list element tag", Raw().Str("A").Member(ValueType::List, "l").U8(0).U32(0).U8(0).bytes,
         "Invalid list element type tag 0"},
        {"list of nulls", Raw().Str("A").Member(ValueType::List, "l").U8(9).U32(3).U8(0).bytes,
         "Invalid list element type tag 9"},
        {"bool neither 0 nor 1", Raw().Str("A").Member(ValueType::Bool, "b").U8(2).U8(0).bytes, "neither 0 nor 1"},
        {"long member name", Raw().Str("A").Member(ValueType::Null, std::string(2000, 'n')).U8(0).bytes, "limit"},
        {"trailing bytes", Raw().Str("A").U8(0).U8(0).bytes, "after the root record"},
        {"missing end of record", Raw().Str("A").Member(ValueType::Int32, "i").U32(5).bytes, "Truncated"},
    };
    cases.push_back({"records nested 100 deep", deepRecords.bytes, "nested too deeply"});
    Raw deepLists;
    deepLists.Str("A").Member(ValueType::List, "l");
    // Each round writes an element type of list and a count of 1, so every list holds exactly one
    // more list. The count of 1 keeps the size check from answering before the depth check.
    for (int i = 0; i < 100; ++i) deepLists.U8(static_cast<std::uint8_t>(ValueType::List)).U32(1);
    cases.push_back({"lists nested 100 deep", deepLists.bytes, "nested too deeply"});

    for (const Case& c : cases) {
        const Result<SerializedRecord> read = BinaryReader::Read(c.bytes);
        ASSERT_FALSE(read.Ok()) << c.what;
        // The text is compared as well, because a stream refused for another reason would hide
        // that the intended check is not working.
        EXPECT_NE(read.ErrorText().find(c.errorPart), std::string::npos) << c.what << ": " << read.ErrorText();
    }
}

TEST(Serializer, NestingUpToTheLimitIsAccepted) {
    BinaryWriter w;
    w.BeginRecord("A");
    // Counting from 1 leaves room for the root, so the total is exactly the limit: with a limit of
    // 3, the root and two inner records. One more level is the failing case in the misuse test.
    for (int i = 1; i < detail::kMaxNestingDepth; ++i) w.BeginRecord("r", "R");
    for (int i = 0; i < detail::kMaxNestingDepth; ++i) w.EndRecord();
    const Result<Bytes> bytes = w.Take();
    ASSERT_TRUE(bytes.Ok()) << bytes.ErrorText();
    EXPECT_TRUE(BinaryReader::Read(*bytes).Ok());
}

}  // namespace
}  // namespace platform
