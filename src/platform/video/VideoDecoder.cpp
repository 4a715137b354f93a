/*
 * Decodes a clip to RGBA pictures on a worker thread and passes them to a reader through a bounded
 * queue. `Run` opens the file, then gives each picture a playback position, takes a buffer,
 * converts into it and queues it. `FrameFor` retires the pictures the position has passed, which
 * makes the room `TakeBuffer` waits for, so reading paces the decoding. Every way out of `Run`
 * goes through `Finish`, which wakes a reader still waiting.
 */
#include "platform/video/VideoDecoder.h"

#include <algorithm>

#include "platform/video/FfmpegStream.h"

namespace platform {

// 1920×1080 needs 8,294,464 bytes with the slack, so 12 would fit and the limit of 4 applies; at
// 3840×2160 only 3 fit. Fewer than 2 would deadlock until the patience ran out: the thread would
// wait for room while `FrameFor` waited for a second picture.
VideoDecoder::VideoDecoder(const VideoClip& clip, bool loop)
    : clip_(clip),
      loop_(loop),
      frameBytes_(size_t(std::max(clip_.width, 0)) * size_t(std::max(clip_.height, 0)) * 4),
      queueLength_(std::clamp<size_t>(kQueueBytes / (frameBytes_ + kSlack), 2, kQueueLength)),
      thread_([this] { Run(); }) {}

VideoDecoder::~VideoDecoder() {
    {
        // Taken although `stop_` is atomic: otherwise the thread could test it, miss the
        // notification and then sleep for good.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    thread_.join();
}

bool VideoDecoder::IsFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

std::string VideoDecoder::Problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

int64_t VideoDecoder::Waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

size_t VideoDecoder::HeldBytes() const {
    std::lock_guard lock(mutex_);
    return buffers_ * (frameBytes_ + kSlack);
}

const VideoDecoder::Frame* VideoDecoder::FrameFor(int64_t position, std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    // Fixed once, so that repeated wake-ups do not extend the patience.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool waited = false;
    for (;;) {
        // Frames the position has passed go back to the thread.
        bool freed = false;
        // The front goes only when its successor is due, so one picture stays to show. With 0,
        // 33333 and 66666 queued, position 70000 retires the first two.
        while (queue_.size() >= 2 && queue_[1]->position <= position) {
            free_.push_back(std::move(queue_.front()));
            queue_.pop_front();
            freed = true;
        }
        if (freed) room_.notify_one();
        // Known: a later frame is queued, or the first queued one is not due yet, or no more will come.
        if (queue_.size() >= 2 || finished_ || (!queue_.empty() && queue_.front()->position > position))
            break;
        if (!waited) {
            waited = true;
            ++waits_;
        }
        if (ready_.wait_until(lock, deadline) == std::cv_status::timeout) break;
    }
    // After a timeout this may be an older picture than the one due.
    return queue_.empty() ? nullptr : queue_.front().get();
}

std::unique_ptr<VideoDecoder::Frame> VideoDecoder::TakeBuffer() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return stop_ || queue_.size() < queueLength_; });
    if (stop_) return nullptr;
    if (!free_.empty()) {
        std::unique_ptr<Frame> frame = std::move(free_.back());
        free_.pop_back();
        return frame;
    }
    // Reached only with the free list empty and the queue below its limit, so there are never more
    // than `queueLength_` buffers.
    ++buffers_;
    auto frame = std::make_unique<Frame>();
    frame->rgba.resize(frameBytes_ + kSlack);
    return frame;
}

void VideoDecoder::Finish(std::string problem) {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        problem_ = std::move(problem);
    }
    ready_.notify_all();
}

void VideoDecoder::Run() {
    auto opened = video::FfmpegStream::Open(clip_.file, clip_.displayName, &stop_);
    if (!opened) return Finish(opened.error());
    video::FfmpegStream& stream = **opened;
    const AVStream& video = stream.Stream();
    if (video.codecpar->width != clip_.width || video.codecpar->height != clip_.height)
        return Finish(clip_.displayName + ": the file changed since it was loaded");

    std::unique_ptr<AVFrame, void (*)(AVFrame*)> picture(
        video::Ffmpeg().av_frame_alloc(), [](AVFrame* f) { video::Ffmpeg().av_frame_free(&f); });
    if (picture == nullptr) return Finish(clip_.displayName + ": out of memory");
    SwsContext* scaler = nullptr;
    // Holds a reference because the loop may replace the scaler; the one held last is freed on
    // every return.
    struct ScalerGuard {
        SwsContext*& scaler;
        ~ScalerGuard() { video::Ffmpeg().sws_freeContext(scaler); }
    } scalerGuard{scaler};

    const AVRational rate{clip_.frameRateNumerator, clip_.frameRateDenominator};
    // One frame's duration in stream ticks, to step over a missing timestamp: at 30 frames a
    // second and a time base of 1/15360 it is 512.
    const int64_t frameStamps =
        rate.num > 0 ? video::Ffmpeg().av_rescale_q(1, av_inv_q(rate), video.time_base) : 1;
    const int64_t length = std::max<int64_t>(clip_.lengthMicros, 1);
    int64_t pass = 0, index = 0;
    int64_t startStamp = AV_NOPTS_VALUE, previousStamp = AV_NOPTS_VALUE;
    std::string problem;

    while (!stop_) {
        const video::FfmpegStream::Step step = stream.NextFrame(picture.get(), problem);
        // A read broken off by the stop also counts as failed, but is no problem to report.
        if (step == video::FfmpegStream::Step::Failed) return Finish(stop_ ? std::string() : problem);
        if (step == video::FfmpegStream::Step::End) {
            // A pass without a single picture ends even a loop, which would otherwise rewind
            // forever.
            if (!loop_ || index == 0) return Finish({});
            if (!stream.Rewind(problem)) return Finish(problem);
            ++pass;
            index = 0;
            previousStamp = AV_NOPTS_VALUE;
            continue;
        }

        int64_t stamp = picture->best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE)
            stamp = previousStamp != AV_NOPTS_VALUE ? previousStamp + frameStamps : 0;
        previousStamp = stamp;
        if (startStamp == AV_NOPTS_VALUE) startStamp = stamp;
        // Keeps a late stamp inside its pass: in a clip of 2,000,000 it becomes 1,999,999, which
        // the player still asks for at the clip's end.
        const int64_t time = std::clamp<int64_t>(
            video::Ffmpeg().av_rescale_q(stamp - startStamp, video.time_base, video::kMicros), 0, length - 1);

        if (std::string why = OversizedPictures(picture->width, picture->height, "its frames decode to");
            !why.empty()) {
            return Finish(clip_.displayName + ": " + why);
        }
        std::unique_ptr<Frame> frame = TakeBuffer();
        if (frame == nullptr) break;
        // Reuses the scaler until the picture's size or format changes.
        scaler = video::Ffmpeg().sws_getCachedContext(
            scaler, picture->width, picture->height, AVPixelFormat(picture->format), clip_.width,
            clip_.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (scaler == nullptr) {
            return Finish(clip_.displayName + ": its pictures cannot be converted for showing");
        }
        uint8_t* planes[4] = {frame->rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {clip_.width * 4, 0, 0, 0};
        video::Ffmpeg().sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, planes,
                                  strides);
        video::Ffmpeg().av_frame_unref(picture.get());
        frame->index = index++;
        frame->pass = pass;
        // With a length of 2,000,000, time 40,000 on pass 1 gives 2,040,000.
        frame->position = pass * length + time;
        {
            // Locked only for the push, so the reader is not held up by the conversion.
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(frame));
        }
        ready_.notify_all();
    }
    Finish({});
}

}  // namespace platform
