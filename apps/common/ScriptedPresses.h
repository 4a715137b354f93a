#pragma once
/// Presses buttons by the name of their scene object, one after the other, as a person would: once such
/// a button is drawn and takes presses, the pointer goes down at the middle of what the screen shows of
/// it and comes up there the next frame. The press goes through the input service like any other, so
/// whatever is drawn over the button (a cut-out mask's blockers, a panel) takes it instead, and the run
/// says so. A way to walk the game's flow without a window.
///
/// It plays the pointer by wrapping the input service's source: between its presses the pointer is that
/// source's (the window's, or a plan's), and a press waits until that pointer is up.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace apps {

class ScriptedPresses final : public platform::EngineSystem {
public:
    /// Presses `names` in order on the pointer of `engine`'s input service (which the engine must have
    /// by now), whose source it wraps.
    ScriptedPresses(platform::Engine& engine, std::vector<std::string> names);

    /// The names not pressed yet, the one under way first.
    const std::deque<std::string>& Pending() const { return pending_; }
    bool IsDone() const { return pending_.empty(); }
    /// Adds `name` after those pending.
    void Add(std::string name) { pending_.push_back(std::move(name)); }
    /// How many names are done with so far (pressed, or said not to be).
    size_t Finished() const { return finished_; }

    /// Checks what the frame's pointer edge of a press reached: the button, or something else, said on
    /// the log.
    void PointerEvents(platform::Engine& engine) override;
    /// Once the frame is drawn, aims the next press when its button shows.
    void Render(platform::Engine& engine) override;
    /// A press aimed but not begun waits for the next scene's button of that name.
    void SceneUnloading(platform::Engine& engine) override;

private:
    class Pointer;

    /// The next name's button when it is live, interactable and drawn on the screen, and would stay
    /// under the pointer while it is pressed, with the point to press it at; null when it does not show
    /// yet. Called once a frame drawn: it remembers where the button was drawn.
    platform::Button* Showing(platform::Engine& engine, platform::Vec2& point);
    /// Whether the input service still reads the pointer it plays (nothing has replaced its source).
    bool Plays() const;
    /// Says on the log that the press of the first name did not press it (`why`), and moves on.
    void Missed(const std::string& why);
    /// Moves on to the next name.
    void Next();

    platform::Engine& engine_;
    std::deque<std::string> pending_;
    size_t finished_ = 0;
    /// The pointer source it plays, owned by the input service.
    Pointer* pointer_ = nullptr;
    /// The button of the press under way, and where it is pressed.
    platform::Ref<platform::Button> target_;
    platform::Vec2 point_{0, 0};
    /// The press under way went down on its button; its release presses it.
    bool downOnTarget_ = false;
    /// The next name's button, and where the last frames drew it, oldest first, since it was last not
    /// drawn.
    platform::Ref<platform::Button> watched_;
    std::deque<platform::ScreenRect> lastDrawn_;
};

}  // namespace apps
