#include "platform/video/VideoClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/video/FfmpegStream.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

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

/// The span from `first` to `last` (stamps in `base`) in microseconds, or -1 when it does not fit.
int64_t SpanMicros(int64_t first, int64_t last, AVRational base) {
    if (base.num <= 0 || base.den <= 0 || last < first) return -1;
    const long double span =
        (static_cast<long double>(last) - static_cast<long double>(first)) * base.num / base.den * 1e6L;
    if (!(span < static_cast<long double>(kVideoMaxLengthMicros) * 2)) return -1;
    return static_cast<int64_t>(span);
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
    if (std::string why = OversizedPictures(clip.width, clip.height, "its header gives"); !why.empty()) {
        clip.problem = clip.displayName + ": " + why;
        return false;
    }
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
    // The header's size is not the frames' own: each is scaled to the header's, and none may be larger.
    if (std::string why = OversizedPictures(frame->width, frame->height, "its frames decode to");
        !why.empty()) {
        clip.problem = clip.displayName + ": " + why;
        return false;
    }
    video::Ffmpeg().av_frame_unref(frame.get());
    if (!stream.ReadToEnd(problem)) {
        clip.problem = problem;
        return false;
    }
    clip.frameCount = stream.PacketsRead();
    const int64_t frameMicros = video::Ffmpeg().av_rescale_q(1, av_inv_q(rate), video::kMicros);
    if (stream.FirstStamp() != AV_NOPTS_VALUE) {
        const int64_t span = SpanMicros(stream.FirstStamp(), stream.LastStamp(), video.time_base);
        // A player waits for each frame due; frames stamped days apart, or beyond what a time holds,
        // would keep it waiting for ever.
        if (span < 0 || span > kVideoMaxLengthMicros ||
            span / std::max<int64_t>(clip.frameCount - 1, 1) > kVideoMaxFrameMicros) {
            clip.problem = clip.displayName + ": its frames' time stamps do not advance sensibly (" +
                           std::to_string(clip.frameCount) + " frames stamped over " +
                           (span < 0 ? std::string("more than a time can hold")
                                     : std::to_string(span / 1000000) + " s") +
                           "; a clip may last at most " + std::to_string(kVideoMaxLengthMicros / 3600000000) +
                           " h, with at most " + std::to_string(kVideoMaxFrameMicros / 1000000) +
                           " s between frames)";
            return false;
        }
        clip.lengthMicros = span + frameMicros;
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

std::string OversizedPictures(int width, int height, const char* whose) {
    if (width <= kVideoMaxSide && height <= kVideoMaxSide) return {};
    return std::string(whose) + " pictures of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, larger than a clip may have (at most " + std::to_string(kVideoMaxSide) +
           " pixels a side)";
}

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
