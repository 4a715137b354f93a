#pragma once
/// The engine's services in their order, added in one place for every program, benchmark and test that
/// runs a whole game: the interface's pointer (it hears the pointer before the colliders do), input
/// (read at the start of the frame), the 3D and 2D worlds, which step in that order, the tweens, sound
/// and haptics. A program adds its own services after these, and the renderer and the window last.

#include <memory>

namespace platform {

class Engine;
class InputSource;
class AudioOutput;
class UiInput;
class Input;
class PhysicsWorld3D;
class PhysicsWorld2D;
class Tweens;
class Haptics;

/// What differs between a program and a test.
struct ServiceChoices {
    /// Where input reads the pointer, keys and axes from; none: nobody touches the screen.
    std::unique_ptr<InputSource> input;
    /// The sound output; none: silent.
    std::unique_ptr<AudioOutput> audio;
};

/// The services added, for a caller that drives or watches them.
struct EngineServices {
    UiInput* ui = nullptr;
    Input* input = nullptr;
    PhysicsWorld3D* world3d = nullptr;
    PhysicsWorld2D* world2d = nullptr;
    Tweens* tweens = nullptr;
    AudioOutput* audio = nullptr;
    Haptics* haptics = nullptr;
};

EngineServices AddEngineServices(Engine& engine, ServiceChoices choices = {});

}  // namespace platform
