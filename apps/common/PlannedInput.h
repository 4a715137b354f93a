#pragma once
/// An input source that plays a plan given on the command line: the pointer goes down, moves and comes
/// up at given frames, and axes are held at given values from given frames on. Frame 1 is the first
/// frame the program runs. A place is either pixels from the bottom-left corner of the screen or a
/// world point, turned into pixels through the main camera at the frame it is used.
///
///     --pointer-down 30:world:-2,-6,1   (the pointer goes down over the world point (-2, -6, 1))
///     --pointer-up 36:world:-2,-10,1    (moves there and comes up: a swipe down)
///     --axis 10:Vertical=1 --axis 70:Vertical=0

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/reflection/Result.h"
#include "platform/input/InputSource.h"

namespace CLI {
class App;
}

namespace apps {

class PlannedInput final : public platform::InputSource {
public:
    struct PointerStep {
        enum class Kind { Down, Move, Up };
        int64_t frame = 0;
        Kind kind = Kind::Down;
        /// Where the pointer is; none for a release where the pointer already is.
        std::optional<platform::Vec3> place;
        /// Whether `place` is a world point (else x and y are pixels).
        bool world = false;
    };
    struct AxisStep {
        int64_t frame = 0;
        std::string name;
        float value = 0;
    };

    /// Reads "FRAME:X,Y" or "FRAME:world:X,Y,Z" (a release may give only "FRAME").
    static platform::Result<PointerStep> ParsePointer(PointerStep::Kind kind, std::string_view text);
    /// Reads "FRAME:NAME=VALUE".
    static platform::Result<AxisStep> ParseAxis(std::string_view text);

    PlannedInput(std::vector<PointerStep> pointer = {}, std::vector<AxisStep> axes = {});

    /// The last frame that has a step, 0 without any.
    int64_t LastPlannedFrame() const;

    /// Acts at once, between frames (the next frame reads it): puts the pointer down, moves it or lifts
    /// it, at `place` when there is one (a world point when `world`).
    void Act(PointerStep::Kind kind, std::optional<platform::Vec3> place, bool world);
    /// Holds the axis `name` at `value` from the next frame on.
    void Hold(const std::string& name, float value) { axes_[name] = value; }

    void BeginFrame() override;
    platform::PointerState ReadPointer() const override { return pointer_; }
    float ReadAxis(std::string_view name) const override;

private:
    std::vector<PointerStep> pointerSteps_;
    std::vector<AxisStep> axisSteps_;
    int64_t frame_ = 0;
    platform::PointerState pointer_;
    std::map<std::string, float, std::less<>> axes_;
};

/// The plan's command-line options, as given.
struct PlanOptions {
    std::vector<std::string> pointerDown, pointerMove, pointerUp, axes;
};
/// Adds --pointer-down, --pointer-move, --pointer-up and --axis.
void AddPlanOptions(CLI::App& app, PlanOptions& options);
/// The plan the options give; null when they give none. Prints what is wrong with a step, after
/// `program`'s name, and sets `bad`.
std::unique_ptr<PlannedInput> MakePlan(const std::string& program, const PlanOptions& options, bool& bad);

}  // namespace apps
