// FFmpeg's libraries opened on first use: what a missing library or function says, and the table of the
// libraries the program was built against.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video/FfmpegLibrary.h"

namespace platform::video {
namespace {

TEST(FfmpegLibrary, AMissingLibraryOrFunctionIsASentenceNamingIt) {
    const FfmpegLibraryNames built = BuiltFfmpegLibraries();
    struct Row {
        const char* what;
        FfmpegLibraryNames names;
        std::vector<std::string> said;
    };
    const Row rows[] = {
        {"a library that is not there",
         {built[0], built[1], built[2], "libjelly-no-such-library.so.1"},
         {"libjelly-no-such-library.so.1 cannot be opened"}},
        {"the first library not there",
         {"libjelly-no-such-library.so.1", built[1], built[2], built[3]},
         {"libjelly-no-such-library.so.1 cannot be opened"}},
        // libavutil alone holds none of the scaler's, decoder's or demuxer's functions.
        {"a library without the functions",
         {built[0], built[0], built[0], built[0]},
         {"sws_getCachedContext is in none of", built[0]}},
    };
    for (const Row& row : rows) {
        const Result<FfmpegFunctions> loaded = LoadFfmpeg(row.names);
        ASSERT_FALSE(loaded) << row.what;
        EXPECT_NE(loaded.error().find("video clips cannot be played"), std::string::npos) << loaded.error();
        for (const std::string& part : row.said)
            EXPECT_NE(loaded.error().find(part), std::string::npos) << row.what << ": " << loaded.error();
    }
}

TEST(FfmpegLibrary, TheBuiltLibrariesGiveEveryFunction) {
    const FfmpegLibraryNames& built = BuiltFfmpegLibraries();
    EXPECT_EQ(built[3], "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR));
    const Result<FfmpegFunctions> loaded = LoadFfmpeg(built);
    ASSERT_TRUE(loaded) << loaded.error();
#define JELLY_EXPECT_FOUND(name) EXPECT_NE((*loaded).name, nullptr) << #name;
    JELLY_FFMPEG_FUNCTIONS(JELLY_EXPECT_FOUND)
#undef JELLY_EXPECT_FOUND
    // The functions are FFmpeg's own: they work.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ((*loaded).av_strerror(AVERROR_EOF, text, sizeof text), 0);
    EXPECT_STREQ(text, "End of file");
    EXPECT_EQ((*loaded).av_rescale_q(3, AVRational{1, 25}, AVRational{1, 1000000}), 120000);

    // The program's own table opens the same libraries once, whichever thread asks first.
    const Result<const FfmpegFunctions*> opened = OpenFfmpeg();
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(*opened, &Ffmpeg());
    EXPECT_EQ((*opened)->avformat_open_input, (*loaded).avformat_open_input);
}

}  // namespace
}  // namespace platform::video
