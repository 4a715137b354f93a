#include "common/ScriptedPresses.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/core/objects/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/log/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiLayout.h"

namespace apps {

/// The input service's source with the presses laid over it: a press aimed at a point goes down there at
/// the start of the first frame after the source's own pointer has been up for a frame (so that the
/// service sees it go down), and comes up there at the start of the next frame.
class ScriptedPresses::Pointer final : public platform::InputSource {
public:
    enum class Phase { Idle, Aimed, Down, Up };

    explicit Pointer(std::unique_ptr<platform::InputSource> inner) : inner_(std::move(inner)) {}

    void Aim(platform::Vec2 point) {
        aim_ = point;
        phase_ = Phase::Aimed;
    }
    void CancelAim() {
        if (phase_ == Phase::Aimed) phase_ = Phase::Idle;
    }
    /// What the pointer does in this frame: went down or came up for a press, waits to, or is the
    /// source's.
    Phase GetPhase() const { return phase_; }

    void BeginFrame() override {
        if (inner_) inner_->BeginFrame();
        const platform::PointerState own = Own();
        switch (phase_) {
            case Phase::Aimed:
                if (!own.pressed && !shown_.pressed) phase_ = Phase::Down;
                break;
            case Phase::Down:
                phase_ = Phase::Up;
                break;
            case Phase::Up:
                phase_ = Phase::Idle;
                break;
            case Phase::Idle:
                break;
        }
        if (phase_ == Phase::Down || phase_ == Phase::Up) {
            shown_ = {.pressed = phase_ == Phase::Down, .position = aim_};
        } else {
            shown_ = own;
        }
    }
    platform::PointerState ReadPointer() const override { return shown_; }
    float ReadAxis(std::string_view name) const override { return inner_ ? inner_->ReadAxis(name) : 0; }

private:
    /// The source's own pointer; without a source, up where the pointer was last.
    platform::PointerState Own() const {
        return inner_ ? inner_->ReadPointer() : platform::PointerState{.position = shown_.position};
    }

    std::unique_ptr<platform::InputSource> inner_;
    Phase phase_ = Phase::Idle;
    platform::Vec2 aim_{0, 0};
    /// The pointer as this frame reads it.
    platform::PointerState shown_;
};

namespace {

/// A button stands still when it is drawn this many frames running with each edge within
/// `kStillPixels` of where it is drawn now.
constexpr size_t kStillFrames = 4;
constexpr float kStillPixels = 1;

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

std::string PointText(platform::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", double(p.x), double(p.y));
    return text;
}

/// The piece of the interface that took a press, for the log: the piece, and the button it belongs to.
std::string PieceText(const platform::SceneObject& piece) {
    const platform::Button* button = piece.FindInAncestors<platform::Button>();
    if (button == nullptr) return Quoted(piece.GetName());
    if (&button->GetObject() == &piece) return "the button " + Quoted(piece.GetName());
    return Quoted(piece.GetName()) + " of the button " + Quoted(button->GetObject().GetName());
}

}  // namespace

ScriptedPresses::ScriptedPresses(platform::Engine& engine, std::vector<std::string> names)
    : engine_(engine), pending_(names.begin(), names.end()) {
    platform::Input& input = platform::InputOf(engine);
    auto pointer = std::make_unique<Pointer>(input.TakeSource());
    pointer_ = &input.SetSource(std::move(pointer));
}

platform::Button* ScriptedPresses::Showing(platform::Engine& engine, platform::Vec2& point) {
    platform::Button* button = platform::Button::FindLive(engine.GetScene(), pending_.front());
    const platform::Vec2 screen = platform::Screen::Size();
    const std::optional<platform::ScreenRect> drawn =
        button != nullptr ? platform::DrawnRectOf(engine.GetScene(), screen, *button) : std::nullopt;
    if (watched_.Get() != button || !drawn) lastDrawn_.clear();
    watched_ = button;
    if (!drawn) return nullptr;
    lastDrawn_.push_back(*drawn);
    if (lastDrawn_.size() > kStillFrames) lastDrawn_.pop_front();
    if (!button->Interactable || lastDrawn_.size() < kStillFrames) return nullptr;
    // Pressed once it stands still on the screen, as a person waits for a panel growing or sliding in:
    // drawn within a pixel of the same rectangle a few frames running (a slow pulse counts as still)...
    for (const platform::ScreenRect& before : lastDrawn_) {
        const platform::Vec2 a = glm::abs(drawn->min - before.min), b = glm::abs(drawn->max - before.max);
        if (!(std::max({a.x, a.y, b.x, b.y}) < kStillPixels)) return nullptr;
    }
    // ... at the middle of what the screen shows of it.
    const platform::Vec2 min = glm::max(drawn->min, platform::Vec2(0, 0));
    const platform::Vec2 max = glm::min(drawn->max, screen);
    if (!(max.x > min.x && max.y > min.y)) return nullptr;
    point = (min + max) / 2.0f;
    return button;
}

bool ScriptedPresses::Plays() const {
    const platform::Input* input = engine_.GetSystem<platform::Input>();
    return input != nullptr && input->GetSource() == static_cast<const platform::InputSource*>(pointer_);
}

void ScriptedPresses::Render(platform::Engine& engine) {
    if (pending_.empty() || !Plays() || pointer_->GetPhase() != Pointer::Phase::Idle) return;
    platform::Vec2 point;
    platform::Button* button = Showing(engine, point);
    if (button == nullptr) return;
    target_ = button;
    point_ = point;
    pointer_->Aim(point);
}

void ScriptedPresses::PointerEvents(platform::Engine& engine) {
    if (!Plays()) return;
    const platform::UiInput* ui = engine.GetSystem<platform::UiInput>();
    const Pointer::Phase phase = pointer_->GetPhase();
    if (phase == Pointer::Phase::Down) {
        platform::Button* target = target_.Get();
        if (target != nullptr && ui != nullptr && ui->GetPressedButton() == target) {
            platform::Log::Info("press " + pending_.front());
            downOnTarget_ = true;
            return;
        }
        if (const platform::SceneObject* piece = ui != nullptr ? ui->GetPressedPiece() : nullptr) {
            Missed(PieceText(*piece) + " took the press at " + PointText(point_));
        } else if (const platform::SceneObject* object = platform::InputOf(engine).GetPressedObject()) {
            Missed("the scene object " + Quoted(object->GetName()) + " took the press at " +
                   PointText(point_));
        } else {
            Missed("nothing took the press at " + PointText(point_));
        }
    } else if (phase == Pointer::Phase::Up && downOnTarget_) {
        downOnTarget_ = false;
        platform::Button* target = target_.Get();
        if (target != nullptr && ui != nullptr && ui->GetClickedButton() == target) {
            Next();
        } else {
            Missed("the pointer came up at " + PointText(point_) +
                   " off the button, which had moved or gone");
        }
    }
}

void ScriptedPresses::Missed(const std::string& why) {
    platform::Log::Info("press " + pending_.front() + ": not pressed: " + why);
    Next();
}

void ScriptedPresses::Next() {
    pending_.pop_front();
    ++finished_;
    target_ = nullptr;
    watched_ = nullptr;
    lastDrawn_.clear();
}

void ScriptedPresses::SceneUnloading(platform::Engine&) {
    watched_ = nullptr;
    lastDrawn_.clear();
    if (Plays() && pointer_->GetPhase() == Pointer::Phase::Aimed) {
        pointer_->CancelAim();
        target_ = nullptr;
    }
}

}  // namespace apps
