#pragma once
// The samples' scenes built in the test, on the tutorial fixture with the real asset folder (the candy
// templates), the input service on a scripted source, and an orthographic main camera looking along +Z
// from z = -10, 23 units up and down, as in the candy sample.

#include <memory>
#include <string>
#include <vector>

#include "../TutorialFixture.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "tutorial/samples/SampleComponents.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples::test {

using QUORVANT::TUTORIAL_SYSTEM::test::json;

class SampleTest : public QUORVANT::TUTORIAL_SYSTEM::test::TutorialTest {
protected:
    explicit SampleTest(double secondsPerFrame = 0.02)
        : TutorialTest(secondsPerFrame, false, JELLY_ASSETS_DIR) {
        RegisterSampleComponents();
        platform::Screen::SetSize(720, 1280);
        input = &engine.AddSystem(std::make_unique<platform::Input>());
        scripted = &input->SetSource(std::make_unique<platform::ScriptedInput>());
    }

    static json Camera() {
        return {{"name", "Main Camera"},
                {"tag", "MainCamera"},
                {"transform", {{"position", {0, 0, -10}}}},
                {"components", {{{"type", "Camera"}, {"Orthographic", true}, {"OrthographicSize", 23}}}}};
    }

    /// The engine log's error lines so far.
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> errors;
        for (const auto& line : log.Lines()) {
            if (line.level == platform::LogLevel::Error) errors.push_back(line.text);
        }
        return errors;
    }

    /// Runs frames for `seconds` of game time.
    void RunFor(double seconds) { RunUntil(engine.GetTime().Time() + seconds); }

    platform::Input* input = nullptr;
    platform::ScriptedInput* scripted = nullptr;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples::test
