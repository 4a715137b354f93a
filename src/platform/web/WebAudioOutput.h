#pragma once
/// The application's audio output in the browser, through the Web Audio API behind emscripten's OpenAL:
/// a handful of voices, each sound played once on a free voice (or on the one playing longest when
/// none is free). A clip becomes a sound buffer the first time it plays and is kept until the output
/// ends. Browsers start sound only after the person has touched the page (web/pre.js lets it
/// start then); until then plays are silent.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/reflection/Result.h"

namespace platform {

class WebAudioOutput final : public AudioOutput {
public:
    static constexpr int kVoices = 16;

    /// Opens the browser's audio; fails, saying why, when it has none.
    static Result<std::unique_ptr<WebAudioOutput>> Open();
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    /// Starts `clip` at `volume` (0..1). Nothing starts while the output is paused.
    void PlayOnce(const AudioClip& clip, float volume) override;
    /// Pauses or resumes every voice.
    void SetPaused(bool paused) override;
    /// Holds the browser's audio still while the page is hidden, and lets it go on when it shows again;
    /// apart from the pause of `SetPaused`, which the game's own switch sets.
    static void SetPageHidden(bool hidden);

private:
    WebAudioOutput(void* device, void* context) : device_(device), context_(context) {}
    using Key = std::tuple<const AudioClip*, const int16_t*, size_t, std::string>;
    unsigned BufferFor(const AudioClip& clip);

    void* device_;
    void* context_;
    std::vector<unsigned> voices_;
    // The order voices were started in, oldest first: the one taken when none is free.
    std::vector<size_t> started_;
    std::map<Key, unsigned> buffers_;
};

}  // namespace platform
