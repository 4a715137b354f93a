#pragma once
/// One clip decoded ahead of its playback on a thread of its own, into a small queue of ready pictures
/// (four bytes a pixel, rows from the top, at the clip's size) that the main thread takes from. The
/// queue is bounded: the thread waits while it is full, so a playing clip holds a fixed amount of memory
/// whatever its length. Looping, the thread goes back to the clip's start by itself at its end.
///
/// Positions count in microseconds from the clip's start on its first pass; on later passes of a loop
/// they go on counting (pass n starts at n × the clip's length), so that they only grow.
///
/// The thread and the main thread share the queue under one mutex, with one condition variable for
/// each direction (room in the queue; a new picture or the end). A picture handed to the main thread
/// is never touched by the decoding thread again; it goes back to the thread's free list only when the
/// main thread moves past it. Destroying the decoder stops the thread (breaking off a file read that is
/// under way) and waits for it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/VideoClip.h"

namespace platform {

class VideoDecoder {
public:
    /// Pictures decoded ahead, counting the one on show: at most this many, and no more than fit in
    /// `kQueueBytes`, but always two (the one on show and the next).
    static constexpr size_t kQueueLength = 4;
    static constexpr size_t kQueueBytes = size_t(96) << 20;
    /// Bytes after each picture: FFmpeg's converter writes up to a vector register past the last row
    /// of a picture whose width is not a multiple of its register's pixels.
    static constexpr size_t kSlack = 64;

    struct Frame {
        /// The frame's number within its pass through the clip, from 0.
        int64_t index = 0;
        /// The pass through the clip it belongs to, from 0.
        int64_t pass = 0;
        /// When it is due: microseconds from the start of the first pass.
        int64_t position = 0;
        /// Four bytes a pixel, rows from the top; `kSlack` unused bytes follow the last row.
        std::vector<uint8_t> rgba;
    };

    /// Starts decoding `clip` (which must be playable; the decoder keeps a copy of it) at once. `loop`:
    /// start over at the end, again and again.
    VideoDecoder(const VideoClip& clip, bool loop);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// The frame due at `position`: the last one whose position is not later. When the queue cannot
    /// tell yet (the next frame is not decoded, and it might still be due), waits for the thread, at
    /// most `patience`. Null while there is no frame at all (before the first, or after a failure).
    /// The frame stays valid until the next call, or until the decoder is destroyed.
    const Frame* FrameFor(int64_t position, std::chrono::milliseconds patience);

    /// Whether the thread is done: it decoded the last frame of a clip that does not loop, or it failed.
    bool IsFinished() const;
    /// Why decoding failed, a sentence naming the file; empty while it has not.
    std::string Problem() const;
    /// How many times `FrameFor` had to wait for the thread so far.
    int64_t Waits() const;
    /// Bytes of the pictures the decoder holds (queued, on show, being made, free for reuse).
    size_t HeldBytes() const;
    /// Pictures the queue holds at most, for this clip's size.
    size_t QueueLength() const { return queueLength_; }

private:
    void Run();
    /// Waits for room in the queue and returns a picture buffer to decode into; null when stopping.
    std::unique_ptr<Frame> TakeBuffer();
    void Finish(std::string problem);

    const VideoClip clip_;
    const bool loop_;
    const size_t frameBytes_;
    /// Pictures the queue holds at most (see `kQueueLength`).
    const size_t queueLength_;

    mutable std::mutex mutex_;
    std::condition_variable room_;   // the decoding thread waits on it for room, or for the stop
    std::condition_variable ready_;  // the main thread waits on it for a picture, or for the end
    std::deque<std::unique_ptr<Frame>> queue_;
    std::vector<std::unique_ptr<Frame>> free_;
    size_t buffers_ = 0;
    bool finished_ = false;
    std::string problem_;
    int64_t waits_ = 0;
    // Also read by FFmpeg's reads, without the mutex, to break off at once.
    std::atomic<bool> stop_{false};

    std::thread thread_;  // last: starts once everything above is made
};

}  // namespace platform
