#pragma once
/// A plan of a run, from a text file (--plan FILE): what to do and what must hold, step by step, waiting
/// for the tutorial instead of counting frames. One step a line; `#` starts a comment.
///
///     when stage "Welcome" started: press "Welcome PopUp OK"
///     when stage "Drag the crate" started: pointer down world -1.8,1.5,0
///     after 10 frames: pointer move world 1.8,-2.5,0.6
///     after 1 frame: pointer up
///     when the log says "Tutorial: Drag completed": expect text "Step" reads ""
///     expect stage "Drag the crate" completed by frame 600
///     at the end: expect stored "qv_savedTutorialIndex_DragSteps" is 0
///
/// A line is `WHEN: ACTION`, or an action alone (at once). The steps come in turn: each waits for its
/// WHEN from the moment the step before it was done.
///
///     at frame N                          once N frames have run (1 is the first)
///     after N frames                      N frames after the step before
///     when stage "NAME" started           once the tutorial log has said "Stage: NAME started"
///     when stage "NAME" completed         (and "completed"; the log speaks in the manager's debug mode)
///     when tutorial "NAME" completed      "Tutorial: NAME completed"
///     when the log says "TEXT"            once a log line (colour tags left out) has contained TEXT
///     at the end                          when the run ends, however it ends
///
///     pointer down X,Y | world X,Y,Z      pixels from the bottom-left corner, or a world point seen
///     pointer move X,Y | world X,Y,Z      through the main camera; the next frame reads the pointer
///     pointer up [X,Y | world X,Y,Z]
///     axis NAME VALUE                     holds the input axis NAME at VALUE, -1 to 1
///     press "NAME"                        presses the button NAME once it shows (see ScriptedPresses);
///                                         the next step waits until it is pressed
///     expect text "NAME" reads "TEXT"     the screen or world text of the object NAME
///     expect stored "KEY" is VALUE        a whole number or a "string" in the stored settings, or
///     expect stored "KEY" is missing
///     expect the log says "TEXT"          by now
///     quit                                ends the run, and the plan: later steps are not done
///     expect stage "NAME" started by frame N     (a line of its own, watched all along the run; also
///     expect stage "NAME" completed by frame N    "tutorial ... completed by frame N")
///
/// An expectation that does not hold says so on a line naming the plan's file, line and frame, and ends
/// the run with kPlanFailedStatus; so does a run that ends before a step's WHEN came, or before a
/// deadline's line was logged. Once every step is done and every deadline met, the run ends (a plan of steps
/// at the end alone leaves the end to --frames). With pointer or axis steps the plan plays the pointer and
/// the axes instead of the mouse, the keys and the controller.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/PlannedInput.h"
#include "platform/core/engine/EngineSystem.h"
#include "platform/core/maths/Math.h"
#include "platform/core/reflection/Result.h"
#include "platform/log/LogSink.h"

namespace apps {

class ScriptedPresses;

/// The exit status of a run whose plan's expectation did not hold.
constexpr int kPlanFailedStatus = 5;

class Plan final : public platform::EngineSystem {
public:
    struct Step {
        enum class When { Now, AtFrame, AfterFrames, LogSays, AtEnd };
        enum class Does {
            PointerDown,
            PointerMove,
            PointerUp,
            Axis,
            Press,
            ExpectText,
            ExpectStored,
            ExpectStoredMissing,
            ExpectLog,
            Quit,
            Deadline
        };
        int line = 0;
        When when = When::Now;
        /// The frame of `AtFrame`, the count of `AfterFrames`, the last frame of a `Deadline`.
        int64_t frames = 0;
        /// The log text `LogSays` and a `Deadline` wait for: a whole line of the log when `wholeLine`
        /// (a stage's or tutorial's), else a part of one.
        std::string logText;
        bool wholeLine = false;
        /// The words of the WHEN, for messages.
        std::string whenText;
        Does does = Does::Quit;
        std::optional<platform::Vec3> place;
        bool world = false;
        /// The axis, button, object or key named.
        std::string name;
        /// The text or stored string expected; the axis value or stored number in `number`.
        std::string text;
        double number = 0;
        bool isNumber = false;
    };

    /// Reads a plan's text; `file` names it in messages.
    static platform::Result<std::vector<Step>> Parse(const std::string& text, const std::string& file);
    /// Reads the plan file `path`.
    static platform::Result<std::vector<Step>> Read(const std::string& path);
    /// Whether the steps move the pointer or the axes.
    static bool PlaysInput(const std::vector<Step>& steps);

    /// Plays `steps` on `engine`, moving the pointer and the axes of `input` (may be null when no step
    /// moves them) and pressing buttons through `presses`. `program` prefixes the failure lines.
    Plan(platform::Engine& engine, std::vector<Step> steps, std::string file, std::string program,
         PlannedInput* input, ScriptedPresses& presses);
    ~Plan() override;
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    void BeginFrame(platform::Engine& engine) override;
    void Render(platform::Engine& engine) override;
    /// To be called when the run has ended: the steps at the end, and what never came.
    void Finish();
    bool Failed() const { return failed_; }

private:
    class LogWatch;

    /// Whether the step's WHEN has come.
    bool Due(const Step& step) const;
    /// Does the step; false while it is under way (a press not made yet).
    bool Do(const Step& step);
    void Fail(const Step& step, const std::string& what);
    bool LogSaid(const std::string& text, bool wholeLine) const;

    platform::Engine& engine_;
    std::deque<Step> steps_;
    std::vector<Step> deadlines_;
    std::vector<Step> atEnd_;
    std::string file_;
    std::string program_;
    PlannedInput* input_;
    ScriptedPresses& presses_;
    std::unique_ptr<LogWatch> log_;
    int64_t frame_ = 0;
    /// The frame the step before was done in.
    int64_t lastDone_ = 0;
    /// The press under way is done once the presses have finished this many.
    std::optional<size_t> pressDoneAt_;
    bool failed_ = false;
    bool finished_ = false;
    /// Whether the run ends once the steps are done and the deadlines met (a plan of steps at the end
    /// alone leaves the end to --frames).
    bool endsRun_ = false;
};

}  // namespace apps
