/*
 * Sends a component's sounds to the engine's audio output, scaling the source's `Volume` by the
 * scale given for that play.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"

namespace platform {

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    // `Play` relies on this check when its clip reference yields null; a missing output is
    // likewise passed over silently.
    if (clip == nullptr) return;
    if (auto* output = GetEngine().GetSystem<AudioOutput>()) output->PlayOnce(*clip, Volume * volumeScale);
}

}  // namespace platform

namespace platform {

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
    c.Field("Clip", &AudioSource::Clip).Field("Volume", &AudioSource::Volume);
    c.Operation("Play", &AudioSource::Play);
}

}  // namespace platform
