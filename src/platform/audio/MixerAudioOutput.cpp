#include "platform/audio/MixerAudioOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"
#include "platform/log/SdlLog.h"

namespace platform {

namespace {

std::string SdlError() {
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error : "no reason given";
}

void StopAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// The sound libraries below SDL write their complaints (a missing sound card, a missing instrument
// bank) straight to the terminal. What matters of them reaches the game as SDL's error and is reported
// there, so their own lines are switched off. Only libraries already loaded are touched.
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

template <class F>
F* LoadedFunction(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    // The handle stays open: the library keeps the function given to it.
    return handle != nullptr ? reinterpret_cast<F*>(dlsym(handle, name)) : nullptr;
}

void QuietSoundLibraries() {
    using AlsaHandler = void(const char*, int, const char*, int, const char*, ...);
    if (auto* setHandler = LoadedFunction<int(AlsaHandler*)>("libasound.so.2", "snd_lib_error_set_handler")) {
        setHandler(&IgnoreAlsaMessage);
    }
    using FluidLog = void(int, const char*, void*);
    if (auto* setLog = LoadedFunction<FluidLog*(int, FluidLog*, void*)>("libfluidsynth.so.3",
                                                                        "fluid_set_log_function")) {
        // Panic, error, warning, information and debugging: every level of its log.
        for (int level = 0; level <= 4; ++level) setLog(level, nullptr, nullptr);
    }
}

}  // namespace

Result<std::unique_ptr<MixerAudioOutput>> MixerAudioOutput::Open() {
    RouteSdlLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::string message = "no audio device (SDL: " + SdlError() + ")";
        StopAudio();
        return Failure{message};
    }
    // The sound driver has loaded what it plays through by now, and opens the device next.
    QuietSoundLibraries();
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::string message = "cannot open the audio device (SDL_mixer: " + std::string(Mix_GetError()) + ")";
        StopAudio();
        return Failure{message};
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioOutput>(new MixerAudioOutput(rate, format, channels));
}

MixerAudioOutput::~MixerAudioOutput() {
    Mix_HaltChannel(-1);
    for (auto& [key, converted] : chunks_) {
        if (converted->chunk != nullptr) Mix_FreeChunk(converted->chunk);
    }
    chunks_.clear();
    Mix_CloseAudio();
    StopAudio();
}

MixerAudioOutput::Key MixerAudioOutput::KeyOf(const AudioClip& clip) {
    return {&clip, clip.samples.data(), clip.samples.size(), clip.path};
}

const Mix_Chunk* MixerAudioOutput::CachedChunk(const AudioClip& clip) const {
    auto it = chunks_.find(KeyOf(clip));
    return it == chunks_.end() ? nullptr : it->second->chunk;
}

Mix_Chunk* MixerAudioOutput::ChunkFor(const AudioClip& clip) {
    Key key = KeyOf(clip);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second->chunk;
    // A clip that cannot be converted is remembered too, so that it is reported once.
    Converted& converted = *chunks_.emplace(std::move(key), std::make_unique<Converted>()).first->second;
    const size_t frames = clip.channels > 0 ? clip.samples.size() / size_t(clip.channels) : 0;
    // A clip made in code has not been through the file reader's check of its format.
    if (std::string why = UnplayableFormat(clip.sampleRate, clip.channels); !why.empty()) {
        Log::Warning("cannot play " + clip.path + ": " + why);
        return nullptr;
    }
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(std::clamp(clip.channels, 0, 255)),
                                        clip.sampleRate, format_, Uint8(channels_), rate_);
    if (frames == 0 || built < 0) {
        Log::Warning(
            "cannot play " + clip.path + ": " +
            (frames == 0 ? std::string("no sound in it") : "cannot convert it (" + SdlError() + ")"));
        return nullptr;
    }
    const size_t inputBytes = frames * size_t(clip.channels) * sizeof(int16_t);
    // The converter counts in int, and works in a buffer `len_mult` times the input's size.
    const size_t multiplier = size_t(std::max(cvt.len_mult, 1));
    if (inputBytes > size_t(std::numeric_limits<int>::max()) / multiplier) {
        Log::Warning("cannot play " + clip.path + ": its " + std::to_string(inputBytes) +
                     " bytes of sound are more than the converter can take (at most " +
                     std::to_string(size_t(std::numeric_limits<int>::max()) / multiplier) +
                     " for this format)");
        return nullptr;
    }
    cvt.len = int(inputBytes);
    converted.bytes.resize(inputBytes * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.bytes.data(), clip.samples.data(), inputBytes);
    size_t outputBytes = inputBytes;
    if (built == 1) {
        cvt.buf = converted.bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning("cannot play " + clip.path + ": cannot convert it (" + SdlError() + ")");
            converted.bytes.clear();
            return nullptr;
        }
        outputBytes = size_t(cvt.len_cvt);
    }
    // Whole frames of the device only.
    const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(format_) / 8) * size_t(channels_);
    converted.bytes.resize(frameBytes > 0 ? outputBytes / frameBytes * frameBytes : outputBytes);
    converted.bytes.shrink_to_fit();
    // The chunk borrows the bytes, which live as long as it does.
    converted.chunk = Mix_QuickLoad_RAW(converted.bytes.data(), Uint32(converted.bytes.size()));
    if (converted.chunk == nullptr) Log::Warning("cannot play " + clip.path + ": " + Mix_GetError());
    return converted.chunk;
}

void MixerAudioOutput::PlayOnce(const AudioClip& clip, float volume) {
    if (IsPaused()) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        channel = Mix_GroupOldest(-1);
        if (channel < 0) return;
        Mix_HaltChannel(channel);
    }
    const float level = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN is silence
    Mix_Volume(channel, int(std::lround(level * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, chunk, 0) < 0)
        Log::Warning("cannot play " + clip.path + ": " + Mix_GetError());
}

void MixerAudioOutput::SetPaused(bool paused) {
    AudioOutput::SetPaused(paused);
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

}  // namespace platform
