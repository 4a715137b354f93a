// Materials read from the assets, their copies, and layer masks in scene data.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/objects/LayerMask.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/core/reflection/FieldContext.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/render/Material.h"

namespace platform {
namespace {

// Gives each test a real asset folder on disk and a store reading from it; the folder is removed
// again when the test ends.
class MaterialFiles : public ::testing::Test {
protected:
    MaterialFiles() { std::filesystem::create_directories(root / "Materials"); }
    ~MaterialFiles() override { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test loads it. The extension is added here, while loads name the
        // asset without it.
        std::ofstream(root / "Materials" / (name + ".json")) << text;
    }

    // The process id keeps test programs running side by side out of each other's files. Declared
    // before `assets`, which is constructed from it.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("jelly-materials-" + std::to_string(::getpid()));
    AssetStore assets{root};
};

TEST_F(MaterialFiles, AMaterialIsReadOnceAndSharedAndItsCopyIsItsOwn) {
    Write("Red", R"({"color": [0.9, 0.1, 0.2, 1], "smoothness": 0.8})");
    auto red = assets.Load<Material>("Materials/Red");
    ASSERT_TRUE(red) << red.error();
    EXPECT_EQ((*red)->mainColor, (Color{0.9f, 0.1f, 0.2f, 1}));
    EXPECT_FLOAT_EQ((*red)->smoothness, 0.8f);
    // The same pointer, not merely equal values: the second load must hand out the material
    // already read.
    EXPECT_EQ(assets.Load<Material>("Materials/Red")->get(), red->get());

    AssetRef<Material> shared("Materials/Red", *red);
    AssetRef<Material> copy = Material::Copy(shared);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), shared.Get());
    // The path is the same for both references, so equality has to tell a copy from its original
    // by the material it holds.
    EXPECT_FALSE(copy == shared);
    EXPECT_EQ(copy->mainColor, shared->mainColor);
    EXPECT_EQ(copy.GetPath(), "Materials/Red") << "scene data written from a copy names its original";
    EXPECT_FALSE(Material::Copy(copy) == copy) << "a copy of a copy is a third material";
}

TEST_F(MaterialFiles, BadMaterialFilesNameTheFileThePlaceAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Numbers the files Bad0 to Bad4 so that each case loads a path not seen before. The last case
    // expects "Bad4.json" in its message, so inserting a case ahead of it means changing that
    // text. Its column 24 is the closing brace after the trailing comma.
    int n = 0;
    for (Case c : {Case{R"({"color": [1, 0]})", "at /color"},
                   Case{R"({"color": [1, 0, 0, 1], "smoothness": 2})",
                        "at /smoothness: expected a smoothness from 0 to 1"},
                   Case{R"({"colour": [1, 0, 0, 1]})", "unknown key \"colour\" in a material"},
                   Case{R"([1, 0, 0, 1])", "expected a material"},
                   Case{R"({"color": [1, 0, 0, 1],})", "Bad4.json:1:24: malformed JSON"}}) {
        std::string name = "Bad" + std::to_string(n++);
        Write(name, c.text);
        auto result = assets.Load<Material>("Materials/" + name);
        ASSERT_FALSE(result) << c.text;
        EXPECT_NE(result.error().find(name + ".json"), std::string::npos) << result.error();
        EXPECT_NE(result.error().find(c.message), std::string::npos) << result.error();
    }
    auto missing = assets.Load<Material>("Materials/Nope");
    ASSERT_FALSE(missing);
    // Names the asset as the caller asked for it, without the extension.
    EXPECT_NE(missing.error().find("missing material \"Materials/Nope\""), std::string::npos)
        << missing.error();
}

TEST(LayerMaskData, ListsOfLayersLoadSaveAndAreChecked) {
    LoadContext context("scene.json", nullptr);
    LayerMask mask;
    FieldCodec<LayerMask>::Load(nlohmann::json::parse("[8, 9, 0]"), mask, context);
    // Each listed layer sets the bit of its number: 256 + 512 + 1 = 769.
    EXPECT_EQ(mask.bits, (1u << 8) | (1u << 9) | 1u);
    EXPECT_TRUE(mask.Contains(9));
    EXPECT_FALSE(mask.Contains(2));
    SaveContext save;
    // Saved in ascending order, whatever order the list was loaded in.
    EXPECT_EQ(FieldCodec<LayerMask>::Save(mask, save), nlohmann::json::parse("[0, 8, 9]"));

    // In turn: one past the highest of 32 layers, a negative layer, a bare number instead of a
    // list, and a name where a number belongs.
    for (const char* bad : {"[32]", "[-1]", "256", "[\"Ground\"]"}) {
        // Starts with a mask already set, so that a load which cleared or partly filled the field
        // before throwing would be noticed.
        LayerMask untouched = LayerMask::Of(3);
        auto scope = context.Enter("GroundLayer");
        EXPECT_THROW(FieldCodec<LayerMask>::Load(nlohmann::json::parse(bad), untouched, context), DataError)
            << bad;
        EXPECT_EQ(untouched, LayerMask::Of(3)) << "a refused mask leaves the field as it was: " << bad;
    }
}

}  // namespace
}  // namespace platform
