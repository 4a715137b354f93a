/*
 * Opens a file's best video stream with FFmpeg and hands out its decoded frames one at a time.
 * `Open` builds the demuxer and decoder in stages, and each failure returns a sentence while the
 * half-built stream's destructor releases what exists so far. After that, `ReadPacket` is the one
 * place that pulls from the demuxer: `NextFrame` passes its packets to the decoder, while
 * `ReadToEnd` only counts them. Both therefore advance the same file position and the same packet
 * and time stamp tallies, and `Rewind` is what makes frames available again after the end.
 */
#include "platform/video/FfmpegStream.h"

#include "platform/video/VideoClip.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <string>
#include <system_error>
#include <vector>

namespace platform::video {

namespace {

// FFmpeg polls this during blocking reads, and a nonzero return makes the read give up with
// AVERROR_EXIT. Relaxed order is enough because only the flag's own value is used.
int Interrupted(void* flag) {
    return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Ffmpeg().av_strerror(code, text, sizeof text);
    return text;
}

Result<std::unique_ptr<FfmpegStream>> FfmpegStream::Open(const std::filesystem::path& file,
                                                         const std::string& display,
                                                         const std::atomic<bool>* stop) {
    // With an error code the check does not throw; a path that cannot be examined is reported like
    // a missing one.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Failure{display + ": no such file"};
    // FFmpeg's libraries are opened with the first clip.
    if (auto library = OpenFfmpeg(); !library) return Failure{display + ": " + library.error()};

    // Created only after the libraries are open, because the destructor calls through their
    // function table.
    std::unique_ptr<FfmpegStream> stream(new FfmpegStream);
    stream->display_ = display;
    stream->stop_ = stop;
    stream->format_ = Ffmpeg().avformat_alloc_context();
    stream->packet_ = Ffmpeg().av_packet_alloc();
    if (stream->format_ == nullptr || stream->packet_ == nullptr) return Failure{display + ": out of memory"};
    // Set before the input is opened, since opening already reads from the file. The flag is
    // borrowed, not copied, so it must outlive the stream.
    if (stop != nullptr) {
        stream->format_->interrupt_callback.callback = &Interrupted;
        stream->format_->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
    }
    // On failure FFmpeg frees the context itself and clears the pointer.
    int status = Ffmpeg().avformat_open_input(&stream->format_, file.c_str(), nullptr, nullptr);
    if (status < 0)
        return Failure{display + ": not a video file, or a damaged one (" + ErrorText(status) + ")"};
    // Finding the stream's details decodes frames: a header that claims huge pictures is refused first.
    for (unsigned i = 0; i < stream->format_->nb_streams; ++i) {
        const AVCodecParameters* claimed = stream->format_->streams[i]->codecpar;
        if (claimed->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        if (std::string why = OversizedPictures(claimed->width, claimed->height, "its header gives");
            !why.empty())
            return Failure{display + ": " + why};
    }
    // The decoders it opens for that keep to the size as well.
    std::vector<AVDictionary*> limits(stream->format_->nb_streams, nullptr);
    // One dictionary per stream, as avformat_find_stream_info expects; the limit is 4096 x 4096 =
    // 16,777,216 pixels.
    for (AVDictionary*& limit : limits)
        Ffmpeg().av_dict_set_int(&limit, "max_pixels", int64_t(kVideoMaxSide) * kVideoMaxSide, 0);
    status = Ffmpeg().avformat_find_stream_info(stream->format_, limits.empty() ? nullptr : limits.data());
    // Freed before the status is checked, so that the failure return does not leak them.
    for (AVDictionary*& limit : limits) Ffmpeg().av_dict_free(&limit);
    if (status < 0)
        return Failure{display + ": not a video file, or a damaged one (" + ErrorText(status) + ")"};

    const AVCodec* codec = nullptr;
    stream->streamIndex_ =
        Ffmpeg().av_find_best_stream(stream->format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream->streamIndex_ == AVERROR_STREAM_NOT_FOUND) return Failure{display + ": holds no video"};
    // A video stream exists here but no decoder was found for it. The codec's descriptor is
    // available even without a decoder, so the message can still name it; with several video
    // streams, the last one is named.
    if (stream->streamIndex_ < 0 || codec == nullptr) {
        const AVCodecParameters* parameters = nullptr;
        for (unsigned i = 0; i < stream->format_->nb_streams; ++i) {
            if (stream->format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                parameters = stream->format_->streams[i]->codecpar;
        }
        const AVCodecDescriptor* known =
            parameters != nullptr ? Ffmpeg().avcodec_descriptor_get(parameters->codec_id) : nullptr;
        return Failure{display + ": its video is in a codec this system cannot decode (" +
                       (known != nullptr ? std::string(known->name) : std::string("unknown codec")) + ")"};
    }
    AVStream* video = stream->format_->streams[stream->streamIndex_];
    // Only the video stream is read.
    for (unsigned i = 0; i < stream->format_->nb_streams; ++i) {
        if (int(i) != stream->streamIndex_) stream->format_->streams[i]->discard = AVDISCARD_ALL;
    }
    if (video->codecpar->width < 1 || video->codecpar->height < 1)
        return Failure{display + ": its video has no picture size"};

    stream->decoder_ = Ffmpeg().avcodec_alloc_context3(codec);
    if (stream->decoder_ == nullptr) return Failure{display + ": out of memory"};
    status = Ffmpeg().avcodec_parameters_to_context(stream->decoder_, video->codecpar);
    // These fields have to be set before avcodec_open2, which reads them as it sets the decoder
    // up.
    if (status >= 0) {
        // One thread: the player's own decoding thread does the work.
        stream->decoder_->thread_count = 1;
        // Nor does the decoder make a picture larger than a clip may have, whatever its frames say.
        stream->decoder_->max_pixels = int64_t(kVideoMaxSide) * kVideoMaxSide;
        stream->decoder_->pkt_timebase = video->time_base;
        status = Ffmpeg().avcodec_open2(stream->decoder_, codec, nullptr);
    }
    if (status < 0) {
        return Failure{display + ": its " + codec->name + " video cannot be decoded (" + ErrorText(status) +
                       ")"};
    }
    return stream;
}

// Also runs for a stream that `Open` gave up on halfway, so any of the three pointers may still be
// null; FFmpeg's free functions accept that.
FfmpegStream::~FfmpegStream() {
    Ffmpeg().avcodec_free_context(&decoder_);
    Ffmpeg().av_packet_free(&packet_);
    // A context that never opened an input is freed as a plain context.
    if (format_ != nullptr && format_->iformat != nullptr) {
        Ffmpeg().avformat_close_input(&format_);
    } else {
        Ffmpeg().avformat_free_context(format_);
    }
}

std::string FfmpegStream::Damaged(int code) const {
    return display_ + ": damaged or cut short after " + std::to_string(packets_) + " frames (" +
           ErrorText(code) + ")";
}

// Skips empty packets and those of other streams. After a return of 1 the caller must unref
// `packet_`; after 0 or -1 it holds nothing.
int FfmpegStream::ReadPacket(std::string& problem) {
    for (;;) {
        const int status = Ffmpeg().av_read_frame(format_, packet_);
        if (status == AVERROR_EOF) return 0;
        if (status < 0) {
            problem = status == AVERROR_EXIT ? display_ + ": reading was stopped" : Damaged(status);
            return -1;
        }
        if (packet_->stream_index == streamIndex_ && packet_->size > 0) {
            ++packets_;
            const int64_t stamp = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
            if (stamp != AV_NOPTS_VALUE) {
                // Packets come in decoding order, so their stamps can step back: 0, 3, 1, 2 must
                // give first 0 and last 3, not last 2.
                if (firstStamp_ == AV_NOPTS_VALUE || stamp < firstStamp_) firstStamp_ = stamp;
                if (lastStamp_ == AV_NOPTS_VALUE || stamp > lastStamp_) lastStamp_ = stamp;
            }
            return 1;
        }
        Ffmpeg().av_packet_unref(packet_);
    }
}

// Asks the decoder first and reads a packet only when it wants more input (EAGAIN), since one
// packet may yield no frame yet or leave several waiting.
FfmpegStream::Step FfmpegStream::NextFrame(AVFrame* frame, std::string& problem) {
    for (;;) {
        int status = Ffmpeg().avcodec_receive_frame(decoder_, frame);
        if (status == 0) return Step::Frame;
        if (status == AVERROR_EOF) return Step::End;
        if (status != AVERROR(EAGAIN)) {
            problem = Damaged(status);
            return Step::Failed;
        }
        // The file has already ended, so a decoder still asking for input has nothing more to
        // come.
        if (draining_) return Step::End;
        const int read = ReadPacket(problem);
        if (read < 0) return Step::Failed;
        if (read == 0) {
            // The decoder gives up the frames it still holds.
            draining_ = true;
            status = Ffmpeg().avcodec_send_packet(decoder_, nullptr);
        } else {
            status = Ffmpeg().avcodec_send_packet(decoder_, packet_);
            // The decoder keeps its own reference to the data, so ours is dropped whether or not
            // the send succeeded.
            Ffmpeg().av_packet_unref(packet_);
        }
        if (status < 0 && status != AVERROR(EAGAIN) && status != AVERROR_EOF) {
            problem = Damaged(status);
            return Step::Failed;
        }
    }
}

// Packets already taken by `NextFrame` are in the tally too: 2 read for the first frame and 298
// here make 300.
bool FfmpegStream::ReadToEnd(std::string& problem) {
    for (;;) {
        const int read = ReadPacket(problem);
        if (read < 0) return false;
        if (read == 0) return true;
        Ffmpeg().av_packet_unref(packet_);
    }
}

bool FfmpegStream::Rewind(std::string& problem) {
    const AVStream& video = Stream();
    const int64_t start = video.start_time != AV_NOPTS_VALUE ? video.start_time : 0;
    int status = Ffmpeg().av_seek_frame(format_, streamIndex_, start, AVSEEK_FLAG_BACKWARD);
    // Second attempt for demuxers that refuse the first seek: any position up to `start` will do.
    if (status < 0) status = Ffmpeg().avformat_seek_file(format_, streamIndex_, INT64_MIN, start, start, 0);
    if (status < 0) {
        problem = display_ + ": cannot go back to its start (" + ErrorText(status) + ")";
        return false;
    }
    // Drops frames from before the seek and takes the decoder out of its drained state, in which
    // it would only report the end. `draining_` must be cleared with it, or `NextFrame` would
    // return End at the first request for input.
    Ffmpeg().avcodec_flush_buffers(decoder_);
    draining_ = false;
    return true;
}

}  // namespace platform::video
