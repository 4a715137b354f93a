// Services are the program's to add, in the order their hooks run: looking up one it never added is an
// error that names it, and never adds it behind the program's back.

#include <functional>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/tween/Tweens.h"

namespace platform::test {
namespace {

// Each row of a table of services goes through the same steps: look it up in an engine without it,
// then add it and look it up again. A row holds both calls as functions returning EngineSystem&,
// so services of different types share one loop. The last test makes such a look-up from a
// component's hook, where the engine logs the error instead of letting it reach the test.
struct ServiceCase {
    const char* name;
    std::function<EngineSystem&(Engine&)> lookUp;
    std::function<EngineSystem&(Engine&)> add;
};

const ServiceCase kServices[] = {
    {"Input", [](Engine& e) -> EngineSystem& { return InputOf(e); },
     [](Engine& e) -> EngineSystem& { return e.AddSystem(std::make_unique<Input>()); }},
    {"Tweens", [](Engine& e) -> EngineSystem& { return TweensOf(e); },
     [](Engine& e) -> EngineSystem& { return e.AddSystem(std::make_unique<Tweens>()); }},
    {"PhysicsWorld3D", [](Engine& e) -> EngineSystem& { return e.RequireSystem<PhysicsWorld3D>(); },
     [](Engine& e) -> EngineSystem& { return e.AddSystem(std::make_unique<PhysicsWorld3D>()); }},
};

TEST_F(EngineTest, LookingUpAServiceNeverAddedIsAnErrorNamingIt) {
    for (const ServiceCase& service : kServices) {
        Engine bare(FixedStepOptions());
        try {
            service.lookUp(bare);
            ADD_FAILURE() << service.name << " was found in an engine that has none";
        } catch (const MissingSystemError& e) {
            // Matching from "no " to the colon pins the whole name: Input needs "no Input:" in the
            // message, so a longer name that starts with Input would not pass.
            EXPECT_NE(std::string(e.what()).find(std::string("no ") + service.name + ":"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(bare.GetSystem<EngineSystem>(), nullptr) << service.name << " was added by the look-up";

        EngineSystem& added = service.add(bare);
        // Comparing addresses rejects a second instance of the same type.
        EXPECT_EQ(&service.lookUp(bare), &added) << service.name;
    }
}

/// Starts a tween at its first every-frame call.
class TweenStarter : public Component {
public:
    void OnEveryFrame() override { TweensOf(GetEngine()).Move(GetTransform(), {1, 0, 0}, 0.1f); }
};

TEST_F(EngineTest, AComponentLookingUpAMissingServiceIsLoggedAndTheEngineStaysAsBuilt) {
    engine.CreateObject("Mover").AddComponent<TweenStarter>();
    engine.RunFrames(2);
    EXPECT_EQ(engine.GetSystem<Tweens>(), nullptr);
    // One error for each of the two frames: the first failure doesn't stop the hook from being
    // called again.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("the engine has no Tweens")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

}  // namespace
}  // namespace platform::test
