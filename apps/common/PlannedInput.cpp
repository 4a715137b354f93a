/*
 * Plays pointer and axis input from a schedule of frames. AddPlanOptions gathers the option texts,
 * and MakePlan turns them into steps through ParsePointer and ParseAxis, giving a PlannedInput
 * only when all of them parse. Each BeginFrame advances the frame count and applies that frame's
 * steps to the held pointer and axis state, from which ReadAxis answers. Act changes the pointer
 * at once, so a caller such as Plan can also drive it without a schedule.
 */
#include "common/PlannedInput.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"

namespace apps {
namespace {

bool ReadNumber(std::string_view text, double& value) {
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library (libc++ 13) reads no floating-point numbers with from_chars; the
    // page never changes the C library's locale, so strtod reads them the same way.
    const std::string copy(text);
    // strtod skips leading white space and reads an empty text as 0 with `stop` at its end;
    // from_chars refuses both, so they are ruled out by hand.
    if (copy.empty() || std::isspace(static_cast<unsigned char>(copy.front()))) return false;
    char* stop = nullptr;
    // strtod sets errno on a range error but never clears it, so an older error would make a good
    // number fail.
    errno = 0;
    value = std::strtod(copy.c_str(), &stop);
    return errno == 0 && stop == copy.c_str() + copy.size() && std::isfinite(value);
#else
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && std::isfinite(value);
#endif
}

bool ReadFrame(std::string_view text, int64_t& frame) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, frame);
    return error == std::errc() && stop == end && frame >= 1;
}

/// "X,Y" or "X,Y,Z" with exactly `count` numbers.
bool ReadNumbers(std::string_view text, size_t count, platform::Vec3& into) {
    // With a count of 2 the third value stays 0; the array limits count to 3.
    double values[3] = {0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
        const size_t comma = text.find(',');
        const bool last = i + 1 == count;
        // A comma must follow each number but the last: "1,2,3" read for two numbers fails at the
        // second, where a comma is still left, and "1" fails at the first.
        if (last != (comma == std::string_view::npos)) return false;
        if (!ReadNumber(text.substr(0, comma), values[i])) return false;
        text = last ? std::string_view() : text.substr(comma + 1);
    }
    into = platform::Vec3(float(values[0]), float(values[1]), float(values[2]));
    return true;
}

}  // namespace

platform::Result<PlannedInput::PointerStep> PlannedInput::ParsePointer(PointerStep::Kind kind,
                                                                       std::string_view text) {
    const std::string wanted = "\"" + std::string(text) +
                               "\": expected FRAME:X,Y (pixels) or FRAME:world:X,Y,Z, FRAME a frame from 1";
    PointerStep step;
    step.kind = kind;
    const size_t colon = text.find(':');
    // Without a colon substr takes the whole text, so "120" is read as a frame alone, which is
    // enough only for a lift.
    if (!ReadFrame(text.substr(0, colon), step.frame)) return platform::Failure{wanted};
    if (colon == std::string_view::npos) {
        if (kind == PointerStep::Kind::Up) return step;
        return platform::Failure{wanted};
    }
    std::string_view place = text.substr(colon + 1);
    platform::Vec3 at;
    // Only the first colon ended the frame: "30:world:1,2,3" leaves "world:1,2,3" here, and
    // dropping six characters leaves the numbers.
    if (place.starts_with("world:")) {
        step.world = true;
        if (!ReadNumbers(place.substr(6), 3, at)) return platform::Failure{wanted};
    } else if (!ReadNumbers(place, 2, at)) {
        return platform::Failure{wanted};
    }
    step.place = at;
    return step;
}

platform::Result<PlannedInput::AxisStep> PlannedInput::ParseAxis(std::string_view text) {
    const std::string wanted = "\"" + std::string(text) +
                               "\": expected FRAME:NAME=VALUE, FRAME a frame from 1 and VALUE from -1 to 1";
    AxisStep step;
    const size_t colon = text.find(':');
    const size_t equals = text.find('=');
    if (colon == std::string_view::npos || equals == std::string_view::npos || equals < colon) {
        return platform::Failure{wanted};
    }
    double value = 0;
    // The range test relies on ReadNumber refusing nan, for which both comparisons would be false.
    // The last condition refuses an empty name, as in "5:=1".
    if (!ReadFrame(text.substr(0, colon), step.frame) || !ReadNumber(text.substr(equals + 1), value) ||
        value < -1 || value > 1 || equals == colon + 1) {
        return platform::Failure{wanted};
    }
    // In "5:Horizontal=-0.5" the colon is at 1 and the equals sign at 12, so the name is the 10
    // characters from index 2.
    step.name = std::string(text.substr(colon + 1, equals - colon - 1));
    step.value = float(value);
    return step;
}

PlannedInput::PlannedInput(std::vector<PointerStep> pointer, std::vector<AxisStep> axes)
    : pointerSteps_(std::move(pointer)), axisSteps_(std::move(axes)) {
    // Steps of one frame keep the order they were given in.
    std::stable_sort(pointerSteps_.begin(), pointerSteps_.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    std::stable_sort(axisSteps_.begin(), axisSteps_.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
}

int64_t PlannedInput::LastPlannedFrame() const {
    int64_t last = 0;
    for (const auto& s : pointerSteps_) last = std::max(last, s.frame);
    for (const auto& s : axisSteps_) last = std::max(last, s.frame);
    return last;
}

// The position changes before the button, so a pointer put down is pressed at its new place.
void PlannedInput::Act(PointerStep::Kind kind, std::optional<platform::Vec3> place, bool world) {
    if (place) {
        if (!world) {
            pointer_.position = platform::Vec2(*place);
        } else if (const platform::Camera* camera = platform::Camera::Main()) {
            // The point is projected once, at this moment, so the pointer does not follow it if
            // the camera moves later. Without a camera the position stays as it was, but pressing
            // or lifting below still happens.
            pointer_.position = platform::Vec2(camera->WorldToScreenPoint(*place));
        } else {
            platform::Log::Warning("the pointer's step at frame " + std::to_string(frame_) +
                                   " names a world point, and the scene has no camera to see it by");
        }
    }
    if (kind == PointerStep::Kind::Down) pointer_.pressed = true;
    if (kind == PointerStep::Kind::Up) pointer_.pressed = false;
}

void PlannedInput::BeginFrame() {
    // Counting first makes the first frame 1. Nothing is cleared between frames: the pointer stays
    // down and an axis keeps its value until a later step changes it.
    ++frame_;
    for (const PointerStep& step : pointerSteps_) {
        if (step.frame == frame_) Act(step.kind, step.place, step.world);
    }
    for (const AxisStep& step : axisSteps_) {
        if (step.frame == frame_) axes_[step.name] = step.value;
    }
}

float PlannedInput::ReadAxis(std::string_view name) const {
    auto it = axes_.find(name);
    // An axis that has not been set yet reads as 0.
    return it == axes_.end() ? 0.0f : it->second;
}

void AddPlanOptions(CLI::App& app, PlanOptions& options) {
    const char* place =
        "FRAME:X,Y (pixels from the bottom-left corner) or FRAME:world:X,Y,Z (a world point, "
        "seen through the main camera)";
    // The texts are only collected here; MakePlan parses them. take_all keeps the values of
    // repeated uses, and allow_extra_args(false) lets each use take one value, so it does not
    // swallow the argument after it.
    app.add_option("--pointer-down", options.pointerDown,
                   std::string("Put the pointer down at frame FRAME (1 is the first) at the place ") + place +
                       " (repeatable)")
        ->type_name("STEP")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--pointer-move", options.pointerMove,
                   std::string("Move the pointer at a frame to a place, as for --pointer-down (repeatable)"))
        ->type_name("STEP")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--pointer-up", options.pointerUp,
                   "Lift the pointer at a frame, where it is (FRAME) or after moving it to a place, as for "
                   "--pointer-down (repeatable)")
        ->type_name("STEP")
        ->take_all()
        ->allow_extra_args(false);
    app.add_option("--axis", options.axes,
                   "From frame FRAME on, hold the input axis NAME (Horizontal, Vertical) at VALUE, -1 to 1: "
                   "FRAME:NAME=VALUE (repeatable). With any --pointer-* or --axis step the plan replaces the "
                   "mouse, the keys and the controller")
        ->type_name("STEP")
        ->take_all()
        ->allow_extra_args(false);
}

// A null result has two meanings that `bad` tells apart: false when no steps were asked for, true
// when a text did not parse. The loops go on past a bad text, so one run reports them all.
std::unique_ptr<PlannedInput> MakePlan(const std::string& program, const PlanOptions& options, bool& bad) {
    using Kind = PlannedInput::PointerStep::Kind;
    std::vector<PlannedInput::PointerStep> pointer;
    std::vector<PlannedInput::AxisStep> axes;
    bad = false;
    auto take = [&](const std::vector<std::string>& texts, Kind kind, const char* option) {
        for (const std::string& text : texts) {
            auto step = PlannedInput::ParsePointer(kind, text);
            if (!step) {
                std::cerr << program << ": " << option << " " << step.error() << "\n";
                bad = true;
            } else {
                pointer.push_back(*step);
            }
        }
    };
    // This order decides what happens within one frame, since the constructor's sort is stable: a
    // down and an up both at frame 10 press and then lift, whatever their order on the command
    // line.
    take(options.pointerDown, Kind::Down, "--pointer-down");
    take(options.pointerMove, Kind::Move, "--pointer-move");
    take(options.pointerUp, Kind::Up, "--pointer-up");
    for (const std::string& text : options.axes) {
        auto step = PlannedInput::ParseAxis(text);
        if (!step) {
            std::cerr << program << ": --axis " << step.error() << "\n";
            bad = true;
        } else {
            axes.push_back(*step);
        }
    }
    if (bad || (pointer.empty() && axes.empty())) return nullptr;
    return std::make_unique<PlannedInput>(std::move(pointer), std::move(axes));
}

}  // namespace apps
