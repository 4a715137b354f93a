// A patrol walks its object from its first-frame place to the far end and back over its period.

#include <gtest/gtest.h>

#include "../core/EngineFixture.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/tween/Patrol.h"

namespace platform {
namespace {

TEST(PatrolTest, GoesToTheFarEndAtHalfThePeriodAndBackAtTheFullOne) {
    ScopedLogCapture log;
    Engine engine{test::FixedStepOptions()};
    SceneObject& guard = engine.CreateObject("Guard");
    guard.GetTransform().SetPosition({1, 2, 3});
    auto* patrol = guard.AddComponent<Patrol>();
    patrol->Offset = {4, 0, -8};
    patrol->Period = 2;
    const double step = 0.02;  // the fixed clock's frame

    const struct {
        double seconds;
        Vec3 expected;
    } cases[] = {{0.5, {3, 2, -1}}, {1, {5, 2, -5}}, {1.5, {3, 2, -1}}, {2, {1, 2, 3}}, {3, {5, 2, -5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        while (engine.GetTime().Time() < c.seconds - step / 2) engine.RunFrame();
        const Vec3 at = guard.GetTransform().GetPosition();
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-3f);
    }

    // Starting half-way through the beat starts at the far end; no period stands still.
    Patrol halfWay;
    halfWay.Period = 2;
    halfWay.Phase = 0.5f;
    EXPECT_FLOAT_EQ(halfWay.ShareAt(0), 1);
    patrol->Period = 0;
    EXPECT_FLOAT_EQ(patrol->ShareAt(0.7), 0);
}

}  // namespace
}  // namespace platform
