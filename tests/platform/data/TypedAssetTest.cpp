// Typed assets (pictures, sounds) found by path under the asset folder.

#include <gtest/gtest.h>

#include "platform/data/AssetStore.h"
#include "platform/graphics/Sprite.h"

namespace platform {
namespace {

// Loads sprites by path from the assets directory and checks the outcome: the same picture in
// memory on a second request, and an error with the expected fragment for a file that is missing
// or a path that is refused.
TEST(DataTypedAssets, ReadOncePathsConfinedAndMissingFilesNamed) {
    AssetStore assets(JELLY_ASSETS_DIR);
    auto coin = assets.Load<Sprite>("Sprites/Coin");
    ASSERT_TRUE(coin) << coin.error();
    EXPECT_EQ((*coin)->width, 64);
    EXPECT_EQ(assets.Load<Sprite>("Sprites/Coin")->get(), coin->get()) << "shared, not read again";

    struct Case {
        const char* path;
        const char* message;
    };
    // The second path is refused for containing "..", wherever it would end up.
    for (Case c : {Case{"Sprites/Nope", "missing sprite \"Sprites/Nope\""},
                   Case{"../assets/Sprites/Coin", "bad asset path"}, Case{"/etc/passwd", "bad asset path"},
                   Case{"Scenes/Game", "missing sprite"}}) {
        auto result = assets.Load<Sprite>(c.path);
        ASSERT_FALSE(result) << c.path;
        EXPECT_NE(result.error().find(c.message), std::string::npos) << result.error();
    }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Forgetting the loaded assets forgets the typed ones as well: a picture changed on disk is read again
// (the watched run relies on it to show a changed picture).
TEST(DataTypedAssets, ClearForgetsLoadedPictures) {
    AssetStore assets(JELLY_ASSETS_DIR);
    auto first = assets.Load<Sprite>("Sprites/Coin");
    ASSERT_TRUE(first) << first.error();
    assets.Clear();
    auto again = assets.Load<Sprite>("Sprites/Coin");
    ASSERT_TRUE(again) << again.error();
    EXPECT_NE(again->get(), first->get()) << "read again after Clear, not the copy kept before";
}

}  // namespace
}  // namespace platform
