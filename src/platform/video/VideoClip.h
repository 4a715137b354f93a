#pragma once
/// A video clip of the assets: WebM (VP8, VP9), Ogg (Theora) or Matroska, whatever the system's FFmpeg
/// libraries decode. Reading one looks the file over, demuxing it to the end without decoding more than
/// its first frame, so that its length, frame rate, size and frame count are known before it plays.
///
/// A clip that cannot be played (damaged, cut short, not a video at all, or in a codec this system
/// cannot decode) still loads: it keeps the reason in `problem`, and a player given it says so once and
/// shows nothing, so that bad content never stops a scene. A clip that scene data names but that is not
/// there at all is refused like any other missing asset.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/reflection/Result.h"
#include "platform/data/AssetKind.h"

namespace platform {

/// The largest pictures a clip may have, by what its header says and by what its frames decode to; a
/// clip beyond them is unplayable.
inline constexpr int kVideoMaxSide = 4096;
/// The longest a clip may last by its frames' time stamps, and the longest it may go between two
/// frames on average: stamps beyond them do not advance sensibly, and the clip is unplayable.
inline constexpr int64_t kVideoMaxLengthMicros = int64_t(24) * 3600 * 1000000;
inline constexpr int64_t kVideoMaxFrameMicros = int64_t(60) * 1000000;

/// Why pictures of `width` x `height` cannot be played ("its header says ..."), or empty when they can.
std::string OversizedPictures(int width, int height, const char* whose);

struct VideoClip {
    /// The file it was read from, and how messages name it.
    std::filesystem::path file;
    std::string displayName;

    /// Picture size in pixels.
    int width = 0;
    int height = 0;
    /// Frames a second, as the fraction the file gives (30000/1001 stays exact).
    int frameRateNumerator = 0;
    int frameRateDenominator = 1;
    /// Frames in the clip.
    int64_t frameCount = 0;
    /// From the start of the first frame to the end of the last one, in microseconds.
    int64_t lengthMicros = 0;
    /// The decoder's name ("vp8", "theora"...).
    std::string codec;

    /// Why the clip cannot be played, a sentence naming the file; empty when it can.
    std::string problem;

    bool IsPlayable() const { return problem.empty(); }
    double FrameRate() const {
        return frameRateDenominator > 0 ? double(frameRateNumerator) / frameRateDenominator : 0.0;
    }
    /// The length in seconds.
    double Length() const { return double(lengthMicros) * 1e-6; }

    /// Looks `file` over; never fails: a clip that cannot be played says why in `problem`.
    /// `displayName` names the file in messages (the file's own path when empty).
    static std::shared_ptr<VideoClip> Open(const std::filesystem::path& file, std::string displayName = {});
};

template <>
struct AssetKind<VideoClip> {
    static constexpr const char* kName = "video clip";
    static constexpr std::array<const char*, 4> kExtensions = {".webm", ".ogv", ".mkv", ".mp4"};
    /// Succeeds for every file that exists, playable or not (see `VideoClip`).
    static Result<std::shared_ptr<VideoClip>> Read(const std::filesystem::path& file,
                                                   const std::string& display);
};

}  // namespace platform
