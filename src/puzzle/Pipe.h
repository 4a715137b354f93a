#pragma once
/// A pipe: a container of one colour with three places for jellies. Only the front pipe of the queue
/// takes jellies; each one taken is carried along the pipe's three waypoints into its place.

#include <vector>

#include "platform/core/objects/Ref.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "puzzle/JellyColor.h"
#include "puzzle/Slot.h"

namespace jelly {

class Jelly;

class Pipe : public platform::Component {
public:
    /// The only colour the pipe accepts.
    jelly::JellyColor JellyColor = jelly::JellyColor::Default;

    static void Describe(platform::ClassBuilder<Pipe>& c);

    /// Hides the particle effect and the label, then gives the pipe its colour.
    void OnSetUp() override;
    /// Gives the pipe's body its own copy of its colour's material.
    void UpdateColor();
    /// Shows the label, reading "0/3", and the particle effect.
    void ActivePipe();
    /// Puts `j` into the first free place and starts carrying it in; false when every place is taken.
    /// Colours are the caller's business.
    bool SetTheSlot(Jelly& j);
    /// Whether every place is taken (a pipe without places counts as full).
    bool PipeIsFull() const;
    /// Gives back the place of `j`, taken by `SetTheSlot`: stops carrying it in, frees the place and
    /// counts one less (the label too). The jelly itself is the caller's. False when `j` has no place here.
    bool TakeBack(Jelly& j);
    /// The place `j` has taken; null when it has none here.
    Slot* SlotOf(const Jelly& j) const;

    int AcceptedCount() const { return _fullSlotsCount; }
    const std::vector<platform::Ref<Slot>>& GetSlots() const { return Slots; }
    platform::WorldText* GetLabel() const { return _fullSlotsCountText.Get(); }
    platform::MeshRenderer* GetMesh() const { return mesh.Get(); }
    platform::SceneObject* GetParticle() const { return Particle.Get(); }

    /// The pause between the steps of carrying a jelly in, and the delay of the label update.
    static constexpr float kStepPause = 0.25f;
    static constexpr float kLabelDelay = 0.5f;

private:
    void UpdateText();
    platform::Routine MoveToJelly(platform::Ref<Jelly> j, platform::Ref<platform::Transform> emptySlot);

    // Settings
    std::vector<platform::Ref<Slot>> Slots;
    std::vector<platform::Ref<platform::Transform>> pipePoints;
    platform::Ref<platform::MeshRenderer> mesh;
    platform::Ref<platform::SceneObject> Particle;
    platform::Ref<platform::WorldText> _fullSlotsCountText;

    // State
    int _fullSlotsCount = 0;
};

}  // namespace jelly
