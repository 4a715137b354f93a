#pragma once
/// The video stream of one file through FFmpeg, opened for decoding on one thread: the part of the video
/// folder that speaks FFmpeg, shared by the look at a clip when it loads and by a player's decoding
/// thread. Only the folder's own .cpp files include it; FFmpeg's functions are called through the table
/// of FfmpegLibrary.h, and `Open` opens the libraries first.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/reflection/Result.h"
#include "platform/video/FfmpegLibrary.h"

namespace platform::video {

/// FFmpeg's time base of microseconds, the unit of every time the video layer keeps.
inline constexpr AVRational kMicros{1, 1000000};

/// FFmpeg's words for an error code.
std::string ErrorText(int code);

class FfmpegStream {
public:
    /// Opens the best video stream of `file` and its decoder, on one thread. `stop`, when given, breaks
    /// off a read that is under way as soon as it turns true. A failure is a sentence naming the file by
    /// `display`.
    static Result<std::unique_ptr<FfmpegStream>> Open(const std::filesystem::path& file,
                                                      const std::string& display,
                                                      const std::atomic<bool>* stop = nullptr);
    ~FfmpegStream();
    FfmpegStream(const FfmpegStream&) = delete;
    FfmpegStream& operator=(const FfmpegStream&) = delete;

    enum class Step { Frame, End, Failed };
    /// Decodes the next frame into `frame`; at the end of the stream `End`; `Failed` with a sentence in
    /// `problem` when the file is damaged or cut short.
    Step NextFrame(AVFrame* frame, std::string& problem);
    /// Reads the rest of the file without decoding, counting its packets; false with a sentence in
    /// `problem` when it is damaged or cut short.
    bool ReadToEnd(std::string& problem);
    /// Back to the first frame; false with a sentence in `problem` when the file cannot be sought.
    bool Rewind(std::string& problem);

    const AVStream& Stream() const { return *format_->streams[streamIndex_]; }
    const AVFormatContext& Format() const { return *format_; }
    const AVCodecContext& Decoder() const { return *decoder_; }

    /// The stream's packets read so far, and the earliest and latest time stamps among them (in the
    /// stream's time base; AV_NOPTS_VALUE before the first).
    int64_t PacketsRead() const { return packets_; }
    int64_t FirstStamp() const { return firstStamp_; }
    int64_t LastStamp() const { return lastStamp_; }

private:
    FfmpegStream() = default;
    /// Reads the next packet of the video stream into `packet_`: 1 read, 0 end of file, -1 failed.
    int ReadPacket(std::string& problem);
    std::string Damaged(int code) const;

    std::string display_;
    const std::atomic<bool>* stop_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    int streamIndex_ = -1;
    bool draining_ = false;
    int64_t packets_ = 0;
    int64_t firstStamp_ = AV_NOPTS_VALUE;
    int64_t lastStamp_ = AV_NOPTS_VALUE;
};

}  // namespace platform::video
