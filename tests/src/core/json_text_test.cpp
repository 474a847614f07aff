/*
 * Pins the text that JsonWriter produces and what ParseJson accepts or refuses. The writer tests
 * compare whole strings, so any change of digits, spacing or escapes shows up. The node tests read
 * parsed text back through the tree of members and elements. A refusal is a result without a root
 * but with an error text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "src/core/json_node.h"
#include "src/core/json_writer.h"

namespace bw {
namespace {

TEST(JsonWriter, NumbersInTheirShortestRoundTripForm) {
    struct Case {
        float value;
        const char* text;
    };
    // The digits are the fewest that still read back as the same float. Infinity and NaN have no
    // JSON spelling and come out as 0.0, while negative zero keeps its sign.
    const Case floats[] = {{0.1f, "0.1"},
                           {150.0f, "150.0"},
                           {1.0f, "1.0"},
                           {0.0f, "0.0"},
                           {-0.0f, "-0.0"},
                           {-179.5f, "-179.5"},
                           {0.182558f, "0.182558"},
                           {1e-5f, "1e-05"},
                           {3.4028235e38f, "3.4028235e+38"},
                           {std::numeric_limits<float>::infinity(), "0.0"},
                           {std::nanf(""), "0.0"}};
    for (const Case& c : floats) EXPECT_EQ(JsonWriter::FormatFloat(c.value), c.text);
    EXPECT_EQ(JsonWriter::FormatDouble(0.1), "0.1");
    // Widening 0.1f gives a different double than 0.1, so 17 digits are needed here where the
    // float form needs one.
    EXPECT_EQ(JsonWriter::FormatDouble(double(0.1f)), "0.10000000149011612");
    EXPECT_EQ(JsonWriter::FormatDouble(2.0), "2.0");
}

TEST(JsonWriter, CompactAndIndentedLayouts) {
    // One builder feeds both writers, so only the layout can differ. Empty containers stay closed
    // up as [] and {} even when indenting.
    auto build = [](JsonWriter& w) {
        w.BeginObject().Key("a").Int(1).Key("list").BeginArray().Bool(true).Null().EndArray();
        w.Key("empty").BeginArray().EndArray().Key("obj").BeginObject().EndObject().EndObject();
    };
    JsonWriter compact;
    build(compact);
    EXPECT_EQ(compact.str(), R"({"a":1,"list":[true,null],"empty":[],"obj":{}})");
    JsonWriter indented(2);
    build(indented);
    EXPECT_EQ(indented.str(),
              "{\n  \"a\": 1,\n  \"list\": [\n    true,\n    null\n  ],\n  \"empty\": [],\n  \"obj\": {}\n}");
}

TEST(JsonWriter, StringsAreEscapedAndAlwaysValidUtf8) {
    EXPECT_EQ(JsonWriter::Quote("剑\"\n\\"), "\"剑\\\"\\n\\\\\"");
    // 0xFF never occurs in UTF-8, so it is replaced by U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(JsonWriter::Quote("a\xFF"), "\"a\xEF\xBF\xBD\"");
    EXPECT_TRUE(ParseJson(JsonWriter::Quote(std::string("\x01\x7F\xC3", 3))).root);
}

TEST(JsonNode, KeepsMembersInTextOrderWithRepeats) {
    JsonParseResult r = ParseJson(R"({"j":5,"joint":7,"j":9,"x":[1,2.5,-3]})");
    ASSERT_TRUE(r.root) << r.error;
    const auto& m = r.root->members;
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].key, "j");
    EXPECT_EQ(m[1].key, "joint");
    EXPECT_EQ(m[2].key, "j");
    EXPECT_EQ(m[2].value.AsExactInteger(), 9);
    EXPECT_EQ(m[3].value.elements.size(), 3u);
    // 2.5 has no exact integer value, so the result is empty instead of truncated to 2.
    EXPECT_FALSE(m[3].value.elements[1].AsExactInteger());
    EXPECT_EQ(m[3].value.elements[2].AsExactInteger(), -3);
}

TEST(JsonNode, RefusesBadText) {
    const char* bad[] = {"", "{", "{\"a\":1}x", "[1,]", "{\"a\":\"\xFF\"}", "1e999", "{'a':1}"};
    for (const char* text : bad) {
        JsonParseResult r = ParseJson(text);
        EXPECT_FALSE(r.root) << text;
        EXPECT_FALSE(r.error.empty()) << text;
    }
    std::string deep(100, '[');
    deep += std::string(100, ']');
    JsonParseResult r = ParseJson(deep);
    EXPECT_FALSE(r.root);
    EXPECT_NE(r.error.find("nests deeper"), std::string::npos) << r.error;
    // The same text passes with a limit of 200, which shows that depth alone caused the refusal
    // above.
    EXPECT_TRUE(ParseJson(deep, 200).root);
}

}  // namespace
}  // namespace bw
