#pragma once
/// An input source that plays planned frames, for tests and the automatic player.
///
/// Changes made with the setters take effect at the start of the next frame. Queued frames are taken one
/// per frame, each changing only what it names; whatever a frame leaves out stays as it was.
///
///     scripted.Queue({.pressed = true, .position = Vec2(100, 200)});  // goes down here next frame
///     scripted.Queue({.position = Vec2(120, 200)});                   // drags a frame later
///     scripted.Queue({.pressed = false});                             // and lifts

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "platform/input/InputSource.h"

namespace platform {

class ScriptedInput final : public InputSource {
public:
    struct Frame {
        std::optional<bool> pressed;
        std::optional<Vec2> position;
        std::map<std::string, float, std::less<>> axes;
        std::map<std::string, bool, std::less<>> buttons;
    };

    /// Adds a frame to play after those already queued.
    void Queue(Frame frame) { frames_.push_back(std::move(frame)); }
    /// Frames still waiting to be played.
    size_t QueuedFrames() const { return frames_.size(); }

    void Press(Vec2 position) {
        next_.pressed = true;
        next_.position = position;
    }
    void MoveTo(Vec2 position) { next_.position = position; }
    void Release() { next_.pressed = false; }
    void SetAxis(std::string name, float value) { nextAxes_[std::move(name)] = value; }
    void SetButton(std::string name, bool down) { nextButtons_[std::move(name)] = down; }

    void BeginFrame() override;
    PointerState ReadPointer() const override { return pointer_; }
    float ReadAxis(std::string_view name) const override;
    bool ReadButton(std::string_view name) const override;

private:
    std::deque<Frame> frames_;
    PointerState next_;
    std::map<std::string, float, std::less<>> nextAxes_;
    PointerState pointer_;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, bool, std::less<>> nextButtons_;
    std::map<std::string, bool, std::less<>> buttons_;
};

}  // namespace platform
