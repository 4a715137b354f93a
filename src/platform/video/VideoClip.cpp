#include "platform/video/VideoClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/video/FfmpegStream.h"

namespace platform {

namespace {

/// Whether an Ogg file ends as a finished stream does: its last page carries the end-of-stream mark.
/// An Ogg file cut short still demuxes, and its length is read from the pages that are left, so this
/// mark is the only sign that something is missing.
bool OggEndsProperly(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (!in || size <= 0) return false;
    // Ogg pages are at most 65,307 bytes long: the last one starts in the last 64 KB.
    const std::streamoff tail = std::min<std::streamoff>(size, 65536 + 27);
    std::vector<char> bytes(size_t(tail), 0);
    in.seekg(size - tail);
    if (!in.read(bytes.data(), tail)) return false;
    for (size_t at = bytes.size() >= 27 ? bytes.size() - 27 + 1 : 0; at-- > 0;) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) continue;
        const auto segments = uint8_t(bytes[at + 26]);
        size_t end = at + 27 + segments;
        if (end > bytes.size()) return false;
        for (size_t i = 0; i < segments; ++i) end += uint8_t(bytes[at + 27 + i]);
        // The last page must be whole and say that it ends the stream.
        return end == bytes.size() && (uint8_t(bytes[at + 5]) & 0x04) != 0;
    }
    return false;
}

/// Looks the clip over; false, with `clip.problem` set, when it cannot be played.
bool Probe(VideoClip& clip) {
    auto opened = video::FfmpegStream::Open(clip.file, clip.displayName);
    if (!opened) {
        clip.problem = opened.error();
        return false;
    }
    video::FfmpegStream& stream = **opened;
    const AVStream& video = stream.Stream();
    clip.width = video.codecpar->width;
    clip.height = video.codecpar->height;
    clip.codec = stream.Decoder().codec != nullptr ? stream.Decoder().codec->name : "";
    AVRational rate = video.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = video.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        clip.problem = clip.displayName + ": its video gives no frame rate";
        return false;
    }
    clip.frameRateNumerator = rate.num;
    clip.frameRateDenominator = rate.den;

    // The first frame proves that the decoder works on this stream; the rest is only demuxed.
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(video::Ffmpeg().av_frame_alloc(),
                                                       [](AVFrame* f) { video::Ffmpeg().av_frame_free(&f); });
    if (frame == nullptr) {
        clip.problem = clip.displayName + ": out of memory";
        return false;
    }
    std::string problem;
    const video::FfmpegStream::Step first = stream.NextFrame(frame.get(), problem);
    if (first == video::FfmpegStream::Step::Failed) {
        clip.problem = problem;
        return false;
    }
    if (first == video::FfmpegStream::Step::End) {
        clip.problem = clip.displayName + ": holds no frames";
        return false;
    }
    if (!stream.ReadToEnd(problem)) {
        clip.problem = problem;
        return false;
    }
    clip.frameCount = stream.PacketsRead();
    const int64_t frameMicros = video::Ffmpeg().av_rescale_q(1, av_inv_q(rate), video::kMicros);
    if (stream.FirstStamp() != AV_NOPTS_VALUE) {
        clip.lengthMicros = video::Ffmpeg().av_rescale_q(stream.LastStamp() - stream.FirstStamp(),
                                                         video.time_base, video::kMicros) +
                            frameMicros;
    } else {
        clip.lengthMicros = video::Ffmpeg().av_rescale_q(clip.frameCount, av_inv_q(rate), video::kMicros);
    }
    // A file cut short still demuxes to its end, but no longer reaches the length its header gives.
    const int64_t declared = stream.Format().duration;
    if (declared != AV_NOPTS_VALUE && declared > 0 && clip.lengthMicros + 2 * frameMicros < declared) {
        clip.problem = clip.displayName + ": cut short: its frames end after " +
                       std::to_string(double(clip.lengthMicros) * 1e-6).substr(0, 5) + " s of the " +
                       std::to_string(double(declared) * 1e-6).substr(0, 5) + " s it should last";
        return false;
    }
    if (std::string_view(stream.Format().iformat->name) == "ogg" && !OggEndsProperly(clip.file)) {
        clip.problem = clip.displayName + ": cut short: the file stops before the end of its stream";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<VideoClip> VideoClip::Open(const std::filesystem::path& file, std::string displayName) {
    auto clip = std::make_shared<VideoClip>();
    clip->file = file;
    clip->displayName = displayName.empty() ? file.string() : std::move(displayName);
    Probe(*clip);
    return clip;
}

Result<std::shared_ptr<VideoClip>> AssetKind<VideoClip>::Read(const std::filesystem::path& file,
                                                              const std::string& display) {
    return VideoClip::Open(file, display);
}

}  // namespace platform
