// Readable scene text reads back as the same document.

#include <gtest/gtest.h>

#include "platform/data/JsonText.h"

namespace platform {
namespace {

// Turns a parsed document into readable text, parses that text again and expects an equal
// document. Comparing where keys first appear then checks the order chosen for a reader, which the
// equality check can't see because JSON objects compare equal whatever their key order.
TEST(JsonTextTest, ReadsBackUnchangedAndPutsIdentityFirst) {
    const auto document = nlohmann::json::parse(R"({
        "objects": [{"children": [], "components": [{"Speed": 1.5, "type": "Spinner", "Tags": ["a", "b\"c"],
                     "Nested": {"deep": [[1, 2], {"x": null}]}, "Empty": {}, "None": []}],
                     "name": "N", "id": "o1", "transform": {"position": [1, -2.25, 3e-7]}}],
        "format": 1})");
    const std::string text = ToReadableText(document);
    EXPECT_EQ(nlohmann::json::parse(text), document);
    EXPECT_LT(text.find("\"format\""), text.find("\"objects\""));
    EXPECT_LT(text.find("\"id\""), text.find("\"name\""));
    EXPECT_LT(text.find("\"type\""), text.find("\"Speed\""));
    EXPECT_LT(text.find("\"transform\""), text.find("\"components\""));
    EXPECT_LT(text.find("\"components\""), text.find("\"children\""));
    // A short list of numbers stays on one line, and 3e-7 comes out as 3e-07.
    EXPECT_NE(text.find("[1, -2.25, 3e-07]"), std::string::npos) << text;
}

}  // namespace
}  // namespace platform
