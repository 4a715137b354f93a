/*
 * Gives engine tests an engine whose clock advances by a fixed step, and a way to see which
 * callbacks ran in what order. A Recorder's callbacks pass through Note into one journal shared by
 * the whole process, and a test empties it with Take to compare what came since the last look. The
 * fixture clears the journal around each test so that entries don't leak into the next.
 */
#pragma once
// A small engine on a fixed clock, and a component that writes down every callback it gets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetStore.h"
#include "platform/log/CaptureSink.h"

namespace platform::test {

/// Every callback a Recorder gets, as "name:callback".
inline std::vector<std::string>& Journal() {
    // A static in an inline function is one object for the whole program, so all test files write
    // to the same journal.
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public Component {
public:
    std::string Label;
    static void Describe(ClassBuilder<Recorder>& c) {
        c.Field("Label", &Recorder::Label).Operation("Ping", &Recorder::Ping);
    }
    void Ping() { Note("Ping"); }
    void Note(const std::string& what) {
        Journal().push_back((Label.empty() ? GetObject().GetName() : Label) + ":" + what);
    }

    void OnSetUp() override { Note("setup"); }
    void OnSwitchedOn() override { Note("on"); }
    void OnFirstFrame() override { Note("first"); }
    void OnEveryFrame() override { Note("frame"); }
    void OnAfterEveryFrame() override { Note("after"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnSwitchedOff() override { Note("off"); }
    void OnDestroyed() override { Note("destroyed"); }
};

inline EngineOptions FixedStepOptions(double dt = 0.02) {
    EngineOptions options;
    // Store and clock are owned through unique pointers, so options can't be copied; each engine
    // needs its own call.
    options.assets = std::make_unique<platform::AssetStore>(JELLY_ASSETS_DIR);
    options.clock = std::make_unique<FixedClock>(dt);
    return options;
}

class EngineTest : public ::testing::Test {
protected:
    // Runs after the members are built, and also drops what the previous engine wrote while going
    // down, after that fixture's destructor body.
    EngineTest() { Journal().clear(); }
    ~EngineTest() override { Journal().clear(); }

    Scene& scene() { return engine.GetScene(); }
    /// A new top-level object carrying a Recorder.
    Recorder& Make(const std::string& name, Transform* parent = nullptr) {
        return *engine.CreateObject(name, parent).AddComponent<Recorder>();
    }
    /// The journal entries since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> taken = std::move(Journal());
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        Journal().clear();
        return taken;
    }

    // Declared before the engine, so it captures from the engine's construction to its
    // destruction.
    ScopedLogCapture log;
    Engine engine{FixedStepOptions()};
};

}  // namespace platform::test
