#pragma once
// The generated clips (scripts/make-video.py) and broken ones made from them in a scratch folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace platform::test {

/// The demonstration clip: 180 x 320, 25 frames a second, 100 frames; each second one flat colour.
inline std::filesystem::path DemoClip() {
    return std::filesystem::path(JELLY_ASSETS_DIR) / "Videos" / "Demo.webm";
}
inline std::filesystem::path TestClip(const std::string& name) {
    return std::filesystem::path(JELLY_TEST_DATA_DIR) / "video" / name;
}

struct Rgb {
    int r, g, b;
};
/// The colour of each second of the demonstration clip.
inline Rgb SegmentColour(int64_t frame) {
    static const Rgb colours[] = {{220, 40, 40}, {40, 180, 70}, {40, 90, 220}, {240, 200, 40}};
    return colours[(frame / 25) % 4];
}
inline bool Near(Rgb a, Rgb b, int tolerance = 14) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
inline std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline std::vector<char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A scratch folder of the test's own, removed with it.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("jelly-video-" + std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const std::vector<char>& bytes) const {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

/// A broken clip of each kind the player must refuse, written into `folder`: the file, and a word of
/// what its error must say.
struct BrokenClip {
    const char* name;
    const char* says;
};
inline const std::vector<BrokenClip>& BrokenClips() {
    static const std::vector<BrokenClip> clips = {
        {"truncated.webm", "cut short"},   {"headless.webm", "not a video file"},
        {"truncated.ogv", "cut short"},    {"random.webm", "not a video file"},
        {"text.webm", "not a video file"}, {"codec.webm", "codec this system cannot decode"},
        {"missing.webm", "no such file"},
    };
    return clips;
}
inline void WriteBrokenClips(const ScratchFolder& folder) {
    const std::vector<char> webm = ReadBytes(DemoClip());
    const std::vector<char> ogv = ReadBytes(TestClip("Demo.ogv"));
    ASSERT_GT(webm.size(), 1000u);
    ASSERT_GT(ogv.size(), 1000u);
    // Half of a good file; and its first 300 bytes, the header without a single frame.
    folder.Write("truncated.webm", {webm.begin(), webm.begin() + std::ptrdiff_t(webm.size() / 2)});
    folder.Write("headless.webm", {webm.begin(), webm.begin() + 300});
    folder.Write("truncated.ogv", {ogv.begin(), ogv.begin() + std::ptrdiff_t(ogv.size() / 2)});
    std::mt19937 random(7);
    std::vector<char> noise(8192);
    for (char& c : noise) c = char(random() & 0xFF);
    folder.Write("random.webm", noise);
    const std::string text = "This is a text file, not a video.\n";
    folder.Write("text.webm", {text.begin(), text.end()});
    // The codec's name in the Matroska header changed to one no decoder knows.
    std::vector<char> codec = webm;
    const std::string id = "V_VP8";
    auto at = std::search(codec.begin(), codec.end(), id.begin(), id.end());
    ASSERT_NE(at, codec.end());
    std::copy_n("V_ZZZ", 5, at);
    folder.Write("codec.webm", codec);
}

}  // namespace platform::test
