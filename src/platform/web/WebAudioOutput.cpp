/*
 * Plays clips through a fixed pool of OpenAL sources, with one cached OpenAL buffer for each clip
 * played. Open makes the device, the context and the sources; PlayOnce gets the clip's buffer from
 * BufferFor, picks a source and starts it; the destructor takes everything down again. The list
 * started_ holds indices into voices_, not OpenAL source names.
 */
#include "platform/web/WebAudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

namespace platform {

Result<std::unique_ptr<WebAudioOutput>> WebAudioOutput::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) return Failure{"the browser offers no audio output"};
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return Failure{"cannot start the browser's audio"};
    }
    // From here the object owns the device and the context, so a failure below releases both
    // through the destructor.
    std::unique_ptr<WebAudioOutput> output(new WebAudioOutput(device, context));
    output->voices_.resize(kVoices);
    alGenSources(kVoices, output->voices_.data());
    if (alGetError() != AL_NO_ERROR) return Failure{"cannot make the browser's audio voices"};
    return output;
}

WebAudioOutput::~WebAudioOutput() {
    // Sources go first, because OpenAL refuses to delete a buffer that a source still holds.
    alSourceStopv(ALsizei(voices_.size()), voices_.data());
    alDeleteSources(ALsizei(voices_.size()), voices_.data());
    for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void WebAudioOutput::SetPageHidden(bool hidden) {
    // This stops the whole audio context, not single sources, so voices paused by SetPaused are
    // still paused when the page shows again.
    EM_ASM(
        {
            if (typeof AL == 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
            const audio = AL.currentCtx.audioCtx;
            if ($0 && audio.state == 'running') audio.suspend();
            if (!$0 && audio.state == 'suspended') audio.resume();
        },
        hidden ? 1 : 0);
}

unsigned WebAudioOutput::BufferFor(const AudioClip& clip) {
    // A later clip may get the address of a freed one, so the samples and the path are part of the
    // key too.
    const Key key{&clip, clip.samples.data(), clip.samples.size(), clip.path};
    if (auto found = buffers_.find(key); found != buffers_.end()) return found->second;
    if (clip.samples.empty() || clip.sampleRate <= 0 || (clip.channels != 1 && clip.channels != 2)) {
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip.samples.data(),
                 ALsizei(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning(clip.path + ": the browser cannot play this sound");
        // Remembering 0 keeps the clip from being uploaded and warned about at every play.
        buffers_.emplace(key, 0);
        return 0;
    }
    buffers_.emplace(key, buffer);
    return buffer;
}

void WebAudioOutput::PlayOnce(const AudioClip& clip, float volume) {
    if (IsPaused()) return;
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) return;
    size_t voice = voices_.size();
    for (size_t i = 0; i < voices_.size(); ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(voices_[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) {
            voice = i;
            break;
        }
    }
    if (voice == voices_.size()) voice = started_.empty() ? 0 : started_.front();
    // Erasing before adding keeps each index in the list at most once, with the newest at the
    // back.
    std::erase(started_, voice);
    started_.push_back(voice);
    const ALuint source = voices_[voice];
    // OpenAL refuses to change the buffer of a source that is playing or paused.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    alSourcePlay(source);
}

void WebAudioOutput::SetPaused(bool paused) {
    if (paused == IsPaused()) return;
    AudioOutput::SetPaused(paused);
    for (ALuint source : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(source);
        if (!paused && state == AL_PAUSED) alSourcePlay(source);
    }
}

}  // namespace platform
