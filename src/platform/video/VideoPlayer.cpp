#include "platform/video/VideoPlayer.h"

#include <chrono>

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/log/Log.h"
#include "platform/render/RenderTarget.h"
#include "platform/video/VideoDecoder.h"

namespace platform {

namespace {
/// The longest an update waits for the decoding thread to bring the frame due; a thread that takes
/// longer than this for one frame is stuck, and the picture goes on without it.
constexpr std::chrono::milliseconds kPatience{500};
}  // namespace

VideoPlayer::VideoPlayer() : Drawable(kPreparesDrawing) {}
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Describe(ClassBuilder<VideoPlayer>& c) {
    c.Field("Clip", &VideoPlayer::Clip)
        .Field("PlayOnStart", &VideoPlayer::PlayOnStart)
        .Field("Loop", &VideoPlayer::Loop)
        .Field("OnClipEnd", &VideoPlayer::OnClipEnd);
    c.Operation("Play", &VideoPlayer::Play)
        .Operation("Pause", &VideoPlayer::Pause)
        .Operation("Stop", &VideoPlayer::Stop);
}

void VideoPlayer::SetClip(AssetRef<VideoClip> clip) {
    Clip = std::move(clip);
    // Forgetting the last report lets the same bad clip be reported again when it is given again.
    reported_ = nullptr;
    failed_ = false;
    Rewind();
    if (state_ == State::Playing) lastNow_ = GetEngine().GetTime().NowMicros();
}

void VideoPlayer::SetOutput(std::shared_ptr<RenderTarget> output) {
    output_ = std::move(output);
    // Makes the next playing update draw even if the frame on show has not changed, since the
    // target has just been cleared.
    drawnInto_ = nullptr;
    if (output_ != nullptr) output_->Clear({0, 0, 0, 0});
}

void VideoPlayer::Play() {
    if (state_ == State::Playing) return;
    // After a clip ran out, the position and shown frame still stand at its end, so a new start
    // has to reset them.
    if (state_ == State::Stopped) Rewind();
    state_ = State::Playing;
    lastNow_ = GetEngine().GetTime().NowMicros();
}

void VideoPlayer::Pause() {
    if (state_ == State::Stopped) return;
    // Counts the time since the last update, which would otherwise be lost when Play resets
    // lastNow_.
    if (state_ == State::Playing) Advance();
    state_ = State::Paused;
}

void VideoPlayer::Stop() {
    state_ = State::Stopped;
    Rewind();
}

void VideoPlayer::OnSwitchedOn() {
    if (PlayOnStart) Play();
}

void VideoPlayer::OnSwitchedOff() {
    Stop();
}

double VideoPlayer::GetTime() const {
    const int64_t length = Clip ? Clip->lengthMicros : 0;
    if (length <= 0) return 0;
    // With a length of 2000000, one pass done and a position of 2500000, this gives 0.5.
    return double(position_ - passes_ * length) * 1e-6;
}

int64_t VideoPlayer::GetDecoderWaits() const {
    return waitsBefore_ + (decoder_ != nullptr ? decoder_->Waits() : 0);
}

size_t VideoPlayer::HeldBytes() const {
    return decoder_ != nullptr ? decoder_->HeldBytes() : 0;
}

void VideoPlayer::Rewind() {
    if (decoder_ != nullptr) waitsBefore_ += decoder_->Waits();
    decoder_.reset();
    decoding_ = nullptr;
    pending_ = nullptr;
    releaseAfterDrawing_ = false;
    position_ = 0;
    shownFrame_ = -1;
    shownPass_ = -1;
    passes_ = 0;
    clipEnds_ = 0;
}

void VideoPlayer::Advance() {
    const int64_t now = GetEngine().GetTime().NowMicros();
    position_ += now - lastNow_;
    lastNow_ = now;
}

void VideoPlayer::Fail(const std::string& problem) {
    failed_ = true;
    if (reported_ != Clip.Get()) {
        reported_ = Clip.Get();
        Log::Error(problem, this);
    }
    state_ = State::Stopped;
    Rewind();
    if (output_ != nullptr) {
        GetEngine().GetRedraw().Mark();
        output_->Clear({0, 0, 0, 0});
    }
    drawnInto_ = nullptr;
}

void VideoPlayer::OnEveryFrame() {
    if (state_ != State::Playing) return;
    const VideoClip* clip = Clip.Get();
    if (clip == nullptr) return;
    if (!clip->IsPlayable()) return Fail(clip->problem);
    // A clip put into the field directly plays from its start, as one given through SetClip.
    if (decoder_ != nullptr && decoding_ != clip) {
        reported_ = nullptr;
        Rewind();
        lastNow_ = GetEngine().GetTime().NowMicros();
    }
    Advance();
    const int64_t length = std::max<int64_t>(clip->lengthMicros, 1);
    if (decoder_ == nullptr) {
        decoder_ = std::make_unique<VideoDecoder>(*clip, Loop);
        decoding_ = clip;
        decodingLoops_ = Loop;
    }

    // The end of the clip: each pass when looping; without a loop playback stops on the last frame.
    bool ended = false;
    while (position_ >= (passes_ + 1) * length) {
        if (!decodingLoops_) {
            position_ = (passes_ + 1) * length;
            ended = true;
            break;
        }
        ++passes_;
        ++clipEnds_;
        OnClipEnd.Raise();
        if (state_ != State::Playing || decoder_ == nullptr) return;  // a listener stopped or changed it
    }

    // The frame taken last is the decoder's only until this call.
    pending_ = nullptr;
    const VideoDecoder::Frame* frame = decoder_->FrameFor(ended ? position_ - 1 : position_, kPatience);
    if (const std::string problem = decoder_->Problem(); !problem.empty()) return Fail(problem);
    if (frame != nullptr) {
        const bool fresh = frame->index != shownFrame_ || frame->pass != shownPass_;
        shownFrame_ = frame->index;
        shownPass_ = frame->pass;
        // Drawn into the output when the frame is drawn; a screen raw image may show the target.
        if (output_ != nullptr && (fresh || drawnInto_ != output_.get())) {
            pending_ = frame->rgba.data();
            pendingWidth_ = clip->width;
            pendingHeight_ = clip->height;
            GetEngine().GetRedraw().Mark();
        }
    }
    if (ended) {
        // The last frame stays on show; the thread and its pictures go, once that frame is drawn.
        state_ = State::Stopped;
        if (pending_ != nullptr) {
            releaseAfterDrawing_ = true;
        } else {
            ReleaseDecoder();
        }
        ++clipEnds_;
        OnClipEnd.Raise();
    }
}

void VideoPlayer::BeforeDrawing() {
    if (pending_ == nullptr) return;
    if (output_ != nullptr) {
        if (output_->DrawPicture(pending_, pendingWidth_, pendingHeight_)) ++uploads_;
        drawnInto_ = output_.get();
    }
    pending_ = nullptr;
    if (releaseAfterDrawing_) ReleaseDecoder();
}

void VideoPlayer::ReleaseDecoder() {
    if (decoder_ != nullptr) waitsBefore_ += decoder_->Waits();
    decoder_.reset();
    decoding_ = nullptr;
    pending_ = nullptr;
    releaseAfterDrawing_ = false;
}

}  // namespace platform
