#pragma once
/// A component that plays a video clip into a render target, for a screen raw image to show.
///
/// Playback time is game time: each frame adds the game clock's advance since the last, so a game that
/// stops its clock stops the video, and a run on a fixed frame duration shows the same frame at the same
/// frame number every time. The picture shown at playback time t is the clip's frame for t (the last
/// frame that starts at or before t), however long the clip.
///
/// The clip is decoded ahead on a thread of the player's own (`VideoDecoder`), a few frames at most; once
/// a frame, the player takes the frame due from that queue and, when it is a new one, draws it into its
/// output on the main thread, in the drawing phase (the renderer calls `BeforeDrawing`: without a
/// renderer nothing is drawn into the output). Were the frame due not decoded yet (the thread fell behind, or
/// frames run faster than the wall clock, as on a fixed frame duration), the player waits for it rather than
/// show another: the picture always matches the time. Without an output (a headless run) nothing is drawn,
/// but the clip is decoded all the same and `GetShownFrame` tells which frame is on show.
///
/// A clip that cannot be played gives one error in the engine log, naming its file, each time it is
/// given to the player; the player then stops, clears its output and shows nothing.
///
///     Stopped --Play--> Playing --Pause--> Paused --Play--> Playing
///     Playing --end of the clip, not looping--> Stopped (the last frame stays on show)
///     any --Stop, switched off--> Stopped (at the start); switched on --PlayOnStart--> Playing

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/AssetRef.h"
#include "platform/render/Drawable.h"
#include "platform/video/VideoClip.h"

namespace platform {

class RenderTarget;
class VideoDecoder;

class VideoPlayer : public Drawable {
public:
    // Settings
    AssetRef<VideoClip> Clip;
    /// Play whenever the player is switched on.
    bool PlayOnStart = true;
    /// Start over at the end of the clip, again and again. Read when playback starts.
    bool Loop = false;
    /// Raised each time playback reaches the end of the clip: once when it does not loop, at the end of
    /// every pass when it does.
    SceneEvent OnClipEnd;

    VideoPlayer();
    ~VideoPlayer() override;
    static void Describe(ClassBuilder<VideoPlayer>& c);

    /// Plays `clip` from its start: playing on if the player was playing, paused at the start if paused.
    void SetClip(AssetRef<VideoClip> clip);
    const AssetRef<VideoClip>& GetClip() const { return Clip; }
    /// Where the pictures go (none: nowhere, the frames are still counted). The target is cleared to
    /// transparent at once and gets the frame on show at the next frame drawn.
    void SetOutput(std::shared_ptr<RenderTarget> output);
    RenderTarget* GetOutput() const { return output_.get(); }

    /// Starts playing, from where a pause left off or else from the start.
    void Play();
    /// Holds the playback time and the picture.
    void Pause();
    /// Stops, back at the start; the thread and its pictures are let go.
    void Stop();

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    /// Seconds into the current pass through the clip.
    double GetTime() const;
    /// The number of the frame on show within its pass, -1 for none.
    int64_t GetShownFrame() const { return shownFrame_; }
    /// Ends of the clip reached since playback started (passes completed, when looping).
    int64_t GetClipEnds() const { return clipEnds_; }
    /// Whether the clip given last was found unplayable.
    bool HasFailed() const { return failed_; }

    /// Pictures drawn into the output so far.
    int64_t GetUploads() const { return uploads_; }
    /// Updates that had to wait for the decoding thread.
    int64_t GetDecoderWaits() const;
    /// Bytes of decoded pictures held now (bounded by the decoder's queue).
    size_t HeldBytes() const;

    void OnSwitchedOn() override;
    void OnSwitchedOff() override;
    void OnEveryFrame() override;
    /// Draws the frame due, when it is new, into the output: in the drawing phase, by the renderer.
    void BeforeDrawing() override;

private:
    enum class State { Stopped, Playing, Paused };

    /// Back to the start, letting the thread go.
    void Rewind();
    /// Adds the game time since the last look to the playback position.
    void Advance();
    /// Lets the decoding thread and its pictures go, keeping the playback position.
    void ReleaseDecoder();
    /// Reports `problem` once, stops and clears the output.
    void Fail(const std::string& problem);

    std::unique_ptr<VideoDecoder> decoder_;
    /// The clip the decoder plays, to notice a clip changed behind the player's back.
    const VideoClip* decoding_ = nullptr;
    bool decodingLoops_ = false;
    std::shared_ptr<RenderTarget> output_;
    /// The output the shown frame was drawn into last.
    const RenderTarget* drawnInto_ = nullptr;
    /// The frame to draw into the output before the frame is drawn; the decoder keeps it until its
    /// next `FrameFor`, and, at the end of a clip, until it is drawn.
    const uint8_t* pending_ = nullptr;
    int pendingWidth_ = 0;
    int pendingHeight_ = 0;
    bool releaseAfterDrawing_ = false;

    State state_ = State::Stopped;
    /// Microseconds of playback, counting on over the passes of a loop.
    int64_t position_ = 0;
    /// The game clock when the position was last advanced.
    int64_t lastNow_ = 0;
    int64_t shownFrame_ = -1;
    int64_t shownPass_ = -1;
    /// Passes through the clip completed by looping.
    int64_t passes_ = 0;
    int64_t clipEnds_ = 0;
    int64_t uploads_ = 0;
    int64_t waitsBefore_ = 0;
    bool failed_ = false;
    /// The unplayable clip already reported, so that it is said once.
    const VideoClip* reported_ = nullptr;
};

}  // namespace platform
