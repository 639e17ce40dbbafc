/*
 * Checks two ways of parsing JSON text and the reading of typed fields from the parsed value.
 * ParseJson follows the library's lenient rules on repeated keys, while ParseJsonFile refuses
 * repeated keys and NUL bytes and says where they are; both report bad input through the result
 * and leave its value null. The record reader then copies present fields into a struct, leaves the
 * others at their defaults and collects the problems in one text. A table of small documents runs
 * the reader over the same Sample struct, comparing that text and the resulting fields.
 */
#include "platform/net/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(ParseJson, ParsesDocumentsAndAcceptsAByteOrderMark) {
    auto plain = ParseJson(R"({"Android":[{"AdsLimit":"3"}]})");
    ASSERT_TRUE(plain) << plain.error;
    // The number is quoted in the document, so it stays a string and isn't converted.
    EXPECT_EQ(plain.value["Android"][0]["AdsLimit"], "3");
    auto marked = ParseJson("\xEF\xBB\xBF[1,2]");
    ASSERT_TRUE(marked) << marked.error;
    EXPECT_EQ(marked.value.size(), 2u);
}

TEST(ParseJson, ReportsBadInputAsErrorTextWithoutThrowing) {
    // The inputs cover empty and cut-off text, a missing value, a partial keyword, content after
    // the end, bytes that aren't valid UTF-8 inside a string, and an HTML page in place of JSON.
    const std::vector<std::string> bad = {"", "{", "{\"a\":}", "[1,2", "tru", "{\"a\":1} trailing",
                                          std::string("\"\xFF\xFE\""), "<html>Not Found</html>"};
    for (const auto& text : bad) {
        // Declared outside the macro so that the result can still be examined after the no-throw
        // check.
        JsonParseResult result;
        EXPECT_NO_THROW(result = ParseJson(text)) << text;
        EXPECT_FALSE(result.ok) << text;
        EXPECT_FALSE(result.error.empty()) << text;
        EXPECT_TRUE(result.value.is_null()) << text;
    }
}

TEST(ParseJsonFile, RefusesWhatPeerDocumentsMayHold) {
    struct Case {
        std::string text;
        std::string path;
        std::string error;
    };
    // The path names the repeated key itself, with array positions counted from 0. A key holding a
    // space is written in brackets and quotes, since a dot would be ambiguous. In the NUL case the
    // first object takes bytes 0 to 7, so the NUL is byte 8 but column 9, and 8 + 1 + 8 gives the
    // 17 bytes passed as the length.
    const std::vector<Case> cases = {
        {R"({"a": 1, "a": 2})", "$.a", "the key 'a' appears twice in one object"},
        {R"({"a": [{}, {"b": {"c": 1, "c": 1}}]})", "$.a[1].b.c", "the key 'c' appears twice in one object"},
        {R"([[1], {"x y": 0, "x y": 0}])", "$[1][\"x y\"]", "the key 'x y' appears twice in one object"},
        {std::string("{\"a\": 1}\0{\"a\": 2}", 17), "$",
         "a NUL byte at line 1, column 9 (byte 8 of 17); a JSON file holds text only"},
    };
    for (const Case& c : cases) {
        const JsonParseResult file = ParseJsonFile(c.text);
        EXPECT_FALSE(file.ok) << c.text;
        EXPECT_EQ(file.path, c.path) << c.text;
        EXPECT_EQ(file.error, c.error) << c.text;
        EXPECT_TRUE(file.value.is_null());
        // Peers keep the library's rule: the last value of a repeated key, and
        // the end of the document at a NUL.
        EXPECT_TRUE(ParseJson(c.text).ok) << c.text;
    }
    // The last value wins without an error, so the first one is silently lost.
    EXPECT_EQ(ParseJson(R"({"a": 1, "a": 2})").value["a"], 2);
}

TEST(ParseJsonFile, ParsesLikeThePeerRuleOtherwise) {
    const std::vector<std::string> good = {"\xEF\xBB\xBF[1,2]", R"({"a": {"k": 1}, "b": {"k": 1}, "s": "\u0000"})",
                                           "-0.5e-3", R"({"big": 1e308, "n": 18446744073709551615})"};
    for (const auto& text : good) {
        const JsonParseResult file = ParseJsonFile(text);
        ASSERT_TRUE(file.ok) << text << ": " << file.error;
        EXPECT_EQ(file.value, ParseJson(text).value) << text;
    }
    // Here both parsers refuse the text, and the error must be the same word for word. 1E881 is
    // well-formed but too large for a double.
    const std::vector<std::string> bad = {"", "{", "[1,2", "{\"a\":1} trailing", "1E881",
                                          std::string(300, '[') + std::string(300, ']')};
    for (const auto& text : bad) {
        const JsonParseResult file = ParseJsonFile(text);
        EXPECT_FALSE(file.ok) << text;
        EXPECT_EQ(file.error, ParseJson(text).error) << text;
    }
    // An unterminated 1 MB text is not quoted back whole.
    const JsonParseResult open = ParseJsonFile("[\"" + std::string(1'000'000, 'z'));
    EXPECT_FALSE(open.ok);
    EXPECT_LT(open.error.size(), 300u) << open.error.substr(0, 300);
    EXPECT_NE(open.error.find("(1,000,001 bytes)"), std::string::npos) << open.error;
}

TEST(ParseJson, RefusesNestingBeyondTheLimitButNotBracketsInsideStrings) {
    // 300 levels are beyond the default limit, which applies when no second argument is given.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    auto refused = ParseJson(deep);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("nested deeper"), std::string::npos);
    // The limit is inclusive: with 10 allowed, 10 levels parse and 11 don't.
    EXPECT_TRUE(ParseJson(std::string(10, '[') + std::string(10, ']'), 10).ok);
    EXPECT_FALSE(ParseJson(std::string(11, '[') + std::string(11, ']'), 10).ok);
    // The document is one level deep, well within the limit of 4. The escaped quote after the
    // brackets must not be taken for the end of the string, or the depth count would go wrong from
    // there.
    auto quoted = ParseJson("{\"k\":\"" + std::string(300, '[') + "\\\"\"}", 4);
    EXPECT_TRUE(quoted.ok) << quoted.error;
}

// The defaults differ from the zero or empty value of their types, so a field that was wrongly
// cleared shows up as a change.
struct Sample {
    bool flag = true;
    int count = 7;
    float scale = 1.5f;
    double revenue = 0.25;
    std::string name = "default";
    std::vector<std::string> tags = {"a"};
    std::vector<int> codes = {1};
};

// The order of these calls fixes the order of the messages in the reader's error text, whatever
// the order of keys in the document. Moving a line here means changing the expected texts in the
// table.
void ReadSample(JsonRecordReader& r, Sample& s) {
    r.Read("flag", s.flag)
        .Read("count", s.count)
        .Read("scale", s.scale)
        .Read("revenue", s.revenue)
        .Read("name", s.name)
        .Read("tags", s.tags)
        .Read("codes", s.codes);
}

// One row of the table. The check is a plain function pointer, so the lambdas that fill it can't
// capture anything.
struct FieldCase {
    const char* json;
    const char* expectedError;  // empty: no error
    void (*check)(const Sample&);
};

class JsonRecordReaderTable : public ::testing::TestWithParam<FieldCase> {};

TEST_P(JsonRecordReaderTable, FillsPresentFieldsKeepsDefaultsAndReportsWrongTypes) {
    const FieldCase& c = GetParam();
    auto parsed = ParseJson(c.json);
    ASSERT_TRUE(parsed) << parsed.error;
    // A new Sample for each row starts from the defaults, which is what the checks for untouched
    // fields rely on.
    Sample s;
    JsonRecordReader reader(parsed.value, "Sample");
    ReadSample(reader, s);
    EXPECT_EQ(reader.ErrorText(), c.expectedError);
    c.check(s);
}

// Kept at namespace scope so that the lambdas below can use it without capturing.
const Sample kDefaults;

INSTANTIATE_TEST_SUITE_P(
    Fields, JsonRecordReaderTable,
    ::testing::Values(
        FieldCase{R"({})", "",
                  [](const Sample& s) {
                      // An empty object is valid input: missing fields aren't errors.
                      EXPECT_EQ(s.count, kDefaults.count);
                      EXPECT_EQ(s.name, kDefaults.name);
                      EXPECT_EQ(s.tags, kDefaults.tags);
                  }},
        FieldCase{R"({"flag":false,"count":-3,"scale":2,"revenue":1e-3,"name":"Russia","tags":[],"codes":[4,5]})", "",
                  [](const Sample& s) {
                      EXPECT_FALSE(s.flag);
                      EXPECT_EQ(s.count, -3);
                      // A whole number is accepted for a floating-point field, though the reverse
                      // isn't: 3.0 is refused for count further down.
                      EXPECT_FLOAT_EQ(s.scale, 2.0f);
                      EXPECT_DOUBLE_EQ(s.revenue, 0.001);
                      EXPECT_EQ(s.name, "Russia");
                      // An empty list that is present replaces the default, unlike a list that is
                      // missing.
                      EXPECT_TRUE(s.tags.empty());
                      EXPECT_EQ(s.codes, (std::vector<int>{4, 5}));
                  }},
        FieldCase{R"({"count":"3","name":42,"unknown":{"x":1}})", "Sample.count: wrong type; Sample.name: wrong type",
                  [](const Sample& s) {
                      // A number in quotes isn't converted, and the unknown key causes no error.
                      EXPECT_EQ(s.count, kDefaults.count);
                      EXPECT_EQ(s.name, kDefaults.name);
                  }},
        FieldCase{R"({"count":3.0,"flag":1,"name":null})",
                  "Sample.flag: wrong type; Sample.count: wrong type; Sample.name: wrong type",
                  [](const Sample& s) {
                      // 1 isn't taken as true, and null counts as a wrong type rather than as a
                      // missing field.
                      EXPECT_EQ(s.flag, kDefaults.flag);
                      EXPECT_EQ(s.count, kDefaults.count);
                  }},
        FieldCase{R"({"count":4294967296,"scale":1e300})", "Sample.count: out of range; Sample.scale: out of range",
                  [](const Sample& s) {
                      // 4294967296 is 2 to the power of 32, too large for a 32-bit int, and 1e300
                      // is beyond the range of float. Both have the right type, so they get their
                      // own message and are neither wrapped nor turned into infinity.
                      EXPECT_EQ(s.count, kDefaults.count);
                      EXPECT_FLOAT_EQ(s.scale, kDefaults.scale);
                  }},
        FieldCase{R"({"tags":["x",1],"codes":[1,"2"]})", "Sample.tags: wrong type; Sample.codes: wrong type",
                  [](const Sample& s) {
                      // A list is taken whole or not at all: the valid first element isn't kept
                      // when the second has the wrong type.
                      EXPECT_EQ(s.tags, kDefaults.tags);
                      EXPECT_EQ(s.codes, kDefaults.codes);
                  }},
        FieldCase{R"({"tags":"x","codes":{"0":1},"revenue":"0.5"})",
                  "Sample.revenue: wrong type; Sample.tags: wrong type; Sample.codes: wrong type",
                  [](const Sample& s) { EXPECT_DOUBLE_EQ(s.revenue, kDefaults.revenue); }},
        FieldCase{R"([1,2])", "Sample: not an object",
                  [](const Sample& s) { EXPECT_EQ(s.count, kDefaults.count); }}));

TEST(JsonRecordReader, FreeReadFieldTellsMissingFromRead) {
    auto parsed = ParseJson(R"({"country_name":"Russia"})");
    std::string country = "none";
    int retries = 2;
    EXPECT_EQ(ReadField(parsed.value, "country_name", country), JsonFieldStatus::Read);
    EXPECT_EQ(ReadField(parsed.value, "retries", retries), JsonFieldStatus::Missing);
    EXPECT_EQ(country, "Russia");
    // A missing field leaves the variable alone, so callers can set their default before reading.
    EXPECT_EQ(retries, 2);
    // A value that isn't an object gets its own status, so it can't be confused with an object
    // that lacks the key.
    EXPECT_EQ(ReadField(nlohmann::json("text"), "country_name", country), JsonFieldStatus::NotAnObject);
}

}  // namespace
}  // namespace platform
