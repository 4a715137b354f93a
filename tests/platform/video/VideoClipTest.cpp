// Video clips and their decoding thread: what a clip tells about itself in each format, the frame due
// at a position (first, middle, last, past the end, over the passes of a loop) with its colours, the
// bounded memory of the queue, broken clips, and a decoder let go in the middle of its work.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "VideoFixture.h"
#include "platform/data/AssetStore.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoDecoder.h"

namespace platform::test {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kPatience{10000};

struct FormatCase {
    const char* name;
    std::filesystem::path file;
    const char* codec;
};

class ClipFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ClipFormat, TellsItsSizeRateLengthAndFrameCount) {
    const auto clip = VideoClip::Open(GetParam().file);
    ASSERT_TRUE(clip->IsPlayable()) << clip->problem;
    EXPECT_EQ(clip->width, 180);
    EXPECT_EQ(clip->height, 320);
    EXPECT_DOUBLE_EQ(clip->FrameRate(), 25.0);
    EXPECT_EQ(clip->frameCount, 100);
    EXPECT_EQ(clip->lengthMicros, 4'000'000);
    EXPECT_DOUBLE_EQ(clip->Length(), 4.0);
    EXPECT_EQ(clip->codec, GetParam().codec);
}

// The frame due at each position, asked in order as playback asks: the frame that starts at or before
// it; past the end of a clip that does not loop, the last one. Its picture has the colour of its second.
TEST_P(ClipFormat, GivesTheFrameDueAtEachPositionWithItsColour) {
    const auto clip = VideoClip::Open(GetParam().file);
    ASSERT_TRUE(clip->IsPlayable()) << clip->problem;
    VideoDecoder decoder(*clip, false);
    const struct {
        int64_t position;
        int64_t frame;
    } rows[] = {{0, 0},          {39'999, 0},     {40'000, 1},     {1'000'000, 25}, {2'020'000, 50},
                {2'999'999, 74}, {3'000'000, 75}, {3'999'999, 99}, {4'000'000, 99}, {60'000'000, 99}};
    for (const auto& row : rows) {
        const VideoDecoder::Frame* frame = decoder.FrameFor(row.position, kPatience);
        ASSERT_NE(frame, nullptr) << row.position;
        EXPECT_EQ(frame->index, row.frame) << "at " << row.position << " us";
        EXPECT_EQ(frame->pass, 0);
        ASSERT_EQ(frame->rgba.size(), 180u * 320u * 4u + VideoDecoder::kSlack);
        const uint8_t* centre = frame->rgba.data() + (100 * 180 + 90) * 4;
        EXPECT_TRUE(Near({centre[0], centre[1], centre[2]}, SegmentColour(row.frame)))
            << "frame " << row.frame << " is " << Rgb{centre[0], centre[1], centre[2]};
        EXPECT_EQ(centre[3], 255);
    }
    EXPECT_TRUE(decoder.IsFinished());
    EXPECT_EQ(decoder.Problem(), "");
}

// Looping, the thread goes back to the start by itself: the positions of the second and third passes
// give the frames of the clip again, from the first.
TEST_P(ClipFormat, GoesBackToTheStartAtTheEndOfEachPass) {
    const auto clip = VideoClip::Open(GetParam().file);
    ASSERT_TRUE(clip->IsPlayable()) << clip->problem;
    VideoDecoder decoder(*clip, true);
    const struct {
        int64_t position, pass, frame;
    } rows[] = {{3'999'999, 0, 99}, {4'000'000, 1, 0}, {4'500'000, 1, 12},
                {7'999'999, 1, 99}, {8'000'000, 2, 0}, {9'040'000, 2, 26}};
    for (const auto& row : rows) {
        const VideoDecoder::Frame* frame = decoder.FrameFor(row.position, kPatience);
        ASSERT_NE(frame, nullptr) << row.position;
        EXPECT_EQ(frame->pass, row.pass) << "at " << row.position << " us";
        EXPECT_EQ(frame->index, row.frame) << "at " << row.position << " us";
        const uint8_t* centre = frame->rgba.data() + (100 * 180 + 90) * 4;
        EXPECT_TRUE(Near({centre[0], centre[1], centre[2]}, SegmentColour(row.frame)));
    }
    EXPECT_FALSE(decoder.IsFinished());
}

INSTANTIATE_TEST_SUITE_P(Video, ClipFormat,
                         ::testing::Values(FormatCase{"WebmVp8", DemoClip(), "vp8"},
                                           FormatCase{"WebmVp9", TestClip("Demo-vp9.webm"), "vp9"},
                                           FormatCase{"OggTheora", TestClip("Demo.ogv"), "theora"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture of a width the converter does not write in whole registers (90 pixels) fits its buffer:
// the sanitizer build would catch a write past it.
TEST(VideoDecoder, DecodesPicturesOfAnyWidthIntoTheirBuffers) {
    const auto clip = VideoClip::Open(TestClip("Narrow.webm"));
    ASSERT_TRUE(clip->IsPlayable()) << clip->problem;
    ASSERT_EQ(clip->width, 90);
    VideoDecoder decoder(*clip, false);
    const VideoDecoder::Frame* frame = nullptr;
    for (int64_t i = 0; i < clip->frameCount; ++i) frame = decoder.FrameFor(i * 40'000, kPatience);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->index, 9);
    const uint8_t* corner = frame->rgba.data() + (159 * 90 + 89) * 4;  // the last pixel
    EXPECT_TRUE(Near({corner[0], corner[1], corner[2]}, SegmentColour(9)));
}

// However long the clip, the thread holds the queue's pictures and one being made, no more.
TEST(VideoDecoder, HoldsABoundedNumberOfPictures) {
    const auto clip = VideoClip::Open(DemoClip());
    VideoDecoder decoder(*clip, true);
    const size_t picture = 180u * 320u * 4u + VideoDecoder::kSlack;
    for (int64_t position = 0; position < 12'000'000; position += 20'000) {
        ASSERT_NE(decoder.FrameFor(position, kPatience), nullptr);
        ASSERT_LE(decoder.HeldBytes(), (VideoDecoder::kQueueLength + 1) * picture) << position;
    }
    EXPECT_GE(decoder.HeldBytes(), picture);
}

// The queue holds at most its length in pictures and, of large pictures, no more than its bytes allow,
// but always the one on show and the next.
TEST(VideoDecoder, BoundsItsQueueInBytesAsWellAsInPictures) {
    struct Row {
        int width, height;
        size_t length;
    };
    const Row rows[] = {{180, 320, VideoDecoder::kQueueLength},
                        {2048, 2048, VideoDecoder::kQueueLength},
                        {4096, 2048, 2},
                        {4096, 4096, 2}};
    for (const Row& row : rows) {
        // The file is not there: the thread stops at once, and the queue's size is the clip's own.
        VideoClip clip;
        clip.file = "/nonexistent/clip.webm";
        clip.displayName = "clip.webm";
        clip.width = row.width;
        clip.height = row.height;
        VideoDecoder decoder(clip, false);
        EXPECT_EQ(decoder.QueueLength(), row.length) << row.width << " x " << row.height;
        const size_t picture = size_t(row.width) * size_t(row.height) * 4 + VideoDecoder::kSlack;
        EXPECT_LE(decoder.QueueLength() * picture, std::max(VideoDecoder::kQueueBytes, 2 * picture));
    }
}

// Let go at any moment (just started, decoding, waiting for room in a full queue, looping), the
// decoder stops its thread and waits for it; the sanitizer build checks that nothing is left behind.
TEST(VideoDecoder, StopsItsThreadWhenLetGoAtAnyMoment) {
    const auto clip = VideoClip::Open(DemoClip());
    for (int i = 0; i < 20; ++i) {
        auto decoder = std::make_unique<VideoDecoder>(*clip, i % 2 == 0);
        if (i % 3 == 1) {
            const int64_t position = int64_t(i) * 200'000;
            const VideoDecoder::Frame* frame = decoder->FrameFor(position, kPatience);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->position / 40'000, position / 40'000);
        }
        decoder.reset();
    }
}

class BrokenClipTest : public ::testing::TestWithParam<BrokenClip> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(WriteBrokenClips(folder)); }
    ScratchFolder folder;
};

// Each broken clip loads, unplayable, with one sentence naming its file and saying what is wrong.
TEST_P(BrokenClipTest, LoadsUnplayableWithASentenceNamingTheFile) {
    const auto file = folder.Path() / GetParam().name;
    const auto clip = VideoClip::Open(file, GetParam().name);
    EXPECT_FALSE(clip->IsPlayable());
    EXPECT_EQ(clip->problem.rfind(std::string(GetParam().name) + ": ", 0), 0u) << clip->problem;
    EXPECT_NE(clip->problem.find(GetParam().says), std::string::npos) << clip->problem;
    EXPECT_EQ(clip->problem.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Video, BrokenClipTest, ::testing::ValuesIn(BrokenClips()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

/// Runs ffmpeg quietly; whether it worked.
bool Ffmpeg(const std::string& arguments) {
    return std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y " + arguments + " >/dev/null 2>&1")
                           .c_str()) == 0;
}

/// Changes the two-byte picture width and height of a Matroska track header from `from` to `to`.
void PatchTrackSize(std::vector<char>& bytes, std::pair<int, int> from, std::pair<int, int> to) {
    const auto patch = [&](unsigned char id, int was, int now) {
        const char pattern[] = {char(id), char(0x82), char(was >> 8), char(was & 0xff)};
        auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 4);
        ASSERT_NE(at, bytes.end()) << "no track size " << was;
        at[2] = char(now >> 8);
        at[3] = char(now & 0xff);
    };
    patch(0xB0, from.first, to.first);
    patch(0xBA, from.second, to.second);
}

// Clips whose pictures are too large by their header or by their decoded frames, and clips whose
// frames' stamps do not advance sensibly, are unplayable with one sentence; frames that are merely far
// apart still play. The files are made here with ffmpeg.
TEST(VideoClipLimits, OversizedPicturesAndRunawayStampsMakeAClipUnplayable) {
    if (std::system("ffmpeg -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "skipped: ffmpeg is not installed";
    ScratchFolder folder;
    const auto path = [&](const char* name) { return (folder.Path() / name).string(); };
    const auto vp8 = [&](const char* name, const char* size) {
        return Ffmpeg(std::string("-f lavfi -i color=red:s=") + size + ":d=0.2:r=25 -c:v libvpx -b:v 50k " +
                      path(name));
    };
    const auto restamp = [&](const char* name, const char* stamps) {
        return Ffmpeg("-i " + DemoClip().string() + " -c copy -bsf:v setts=ts=" + stamps + " " + path(name));
    };
    struct Row {
        const char* name;
        std::function<bool()> make;
        const char* says;  // empty: playable
    };
    const std::vector<Row> rows = {
        // The header claims 16000 x 16000 for frames of 256 x 320.
        {"claims.webm",
         [&] {
             if (!vp8("claims.webm", "256x320")) return false;
             std::vector<char> bytes = ReadBytes(path("claims.webm"));
             PatchTrackSize(bytes, {256, 320}, {16000, 16000});
             folder.Write("claims.webm", bytes);
             return true;
         },
         "its header gives pictures of 16000 x 16000 pixels"},
        // The header claims 256 x 320 for frames of 4352 x 320.
        {"hides.webm",
         [&] {
             if (!vp8("hides.webm", "4352x320")) return false;
             std::vector<char> bytes = ReadBytes(path("hides.webm"));
             PatchTrackSize(bytes, {4352, 320}, {256, 320});
             folder.Write("hides.webm", bytes);
             return true;
         },
         "its frames decode to pictures of 4352 x 320 pixels"},
        {"wide.mkv",
         [&] {
             return Ffmpeg("-f lavfi -i color=blue:s=4112x16:d=0.12:r=25 -c:v mjpeg -pix_fmt yuvj420p " +
                           path("wide.mkv"));
         },
         "its header gives pictures of 4112 x 16 pixels"},
        {"runaway.webm", [&] { return restamp("runaway.webm", "N*1000000000000000"); },
         "time stamps do not advance sensibly"},
        {"minutes.webm", [&] { return restamp("minutes.webm", "N*120000"); },
         "time stamps do not advance sensibly"},
        {"seconds.webm", [&] { return restamp("seconds.webm", "N*2000"); }, ""},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(row.make()) << row.name << ": ffmpeg could not make it";
        const auto clip = VideoClip::Open(folder.Path() / row.name, row.name);
        if (*row.says == '\0') {
            EXPECT_TRUE(clip->IsPlayable()) << row.name << ": " << clip->problem;
            continue;
        }
        EXPECT_FALSE(clip->IsPlayable()) << row.name;
        EXPECT_EQ(clip->problem.rfind(std::string(row.name) + ": ", 0), 0u) << clip->problem;
        EXPECT_NE(clip->problem.find(row.says), std::string::npos) << clip->problem;
    }
}

// Through the asset store a broken clip loads too, so that a scene holding it still opens; a clip that
// is not there at all is refused like any missing asset, naming the path.
TEST(VideoClipAsset, BrokenClipsLoadAndMissingOnesAreRefused) {
    ScratchFolder folder;
    ASSERT_NO_FATAL_FAILURE(WriteBrokenClips(folder));
    std::filesystem::create_directories(folder.Path() / "Videos");
    std::filesystem::copy_file(DemoClip(), folder.Path() / "Videos" / "Demo.webm");
    std::filesystem::copy_file(folder.Path() / "random.webm", folder.Path() / "Videos" / "Noise.webm");
    AssetStore store(folder.Path());

    auto good = store.Load<VideoClip>("Videos/Demo");
    ASSERT_TRUE(good) << good.error();
    EXPECT_TRUE((*good)->IsPlayable());
    EXPECT_EQ((*good)->frameCount, 100);
    auto again = store.Load<VideoClip>("Videos/Demo");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get(), good->get()) << "loaded once, shared";

    auto noise = store.Load<VideoClip>("Videos/Noise");
    ASSERT_TRUE(noise) << noise.error();
    EXPECT_FALSE((*noise)->IsPlayable());
    EXPECT_NE((*noise)->problem.find("Noise.webm: not a video file"), std::string::npos) << (*noise)->problem;

    auto missing = store.Load<VideoClip>("Videos/Nowhere");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("missing video clip \"Videos/Nowhere\""), std::string::npos)
        << missing.error();
}

}  // namespace
}  // namespace platform::test
