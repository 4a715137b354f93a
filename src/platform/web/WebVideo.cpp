// Video in the browser build: the desktop decodes clips with FFmpeg's libraries on a thread of each
// playing clip, and neither is there in the page. A clip still loads, as one that cannot be played and
// says so; a player given it shows its "not available" state, and the scene goes on.

#include <fstream>

#include "platform/video/VideoClip.h"
#include "platform/video/VideoDecoder.h"

namespace platform {

std::shared_ptr<VideoClip> VideoClip::Open(const std::filesystem::path& file, std::string displayName) {
    auto clip = std::make_shared<VideoClip>();
    clip->file = file;
    clip->displayName = displayName.empty() ? file.string() : std::move(displayName);
    clip->problem = clip->displayName + ": video is not available in the browser version";
    return clip;
}

Result<std::shared_ptr<VideoClip>> AssetKind<VideoClip>::Read(const std::filesystem::path& file,
                                                              const std::string& display) {
    return VideoClip::Open(file, display);
}

// No clip plays, so no decoder is made; these keep the player's code the same as on the desktop.
VideoDecoder::VideoDecoder(const VideoClip& clip, bool loop)
    : clip_(clip), loop_(loop), frameBytes_(0), queueLength_(0) {
    finished_ = true;
    problem_ = clip.displayName + ": video is not available in the browser version";
}

VideoDecoder::~VideoDecoder() = default;

const VideoDecoder::Frame* VideoDecoder::FrameFor(int64_t, std::chrono::milliseconds) {
    return nullptr;
}

bool VideoDecoder::IsFinished() const {
    return true;
}

std::string VideoDecoder::Problem() const {
    return problem_;
}

int64_t VideoDecoder::Waits() const {
    return 0;
}

size_t VideoDecoder::HeldBytes() const {
    return 0;
}

}  // namespace platform
