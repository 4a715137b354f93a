// Cameras: screen points to rays and back, the projection matrices, and which camera is the main one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/log/CaptureSink.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace platform {
namespace {

// Compares each component on its own with an absolute tolerance, so a failure shows which axis is
// off; callers working with large values have to pass a larger tolerance.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& where = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << where;
}

// The screen size is static state shared by the whole program. The fixture sets 720 × 1280, which
// the pixel values in the tests rely on (centre at 360, 640), and puts the default back
// afterwards.
class CameraTest : public ::testing::Test {
protected:
    static EngineOptions Options() {
        EngineOptions options;
        options.clock = std::make_unique<FixedClock>(0.02);
        return options;
    }
    CameraTest() { Screen::SetSize(720, 1280); }
    // Runs after a failed test too, so a size changed in the middle of a test does not leak into
    // the next one.
    ~CameraTest() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    // Cameras stay in the engine until the test ends, so calling this in a loop leaves several
    // alive together; the tests use the returned reference and not the main camera.
    Camera& MakeCamera(const std::string& name, Vec3 position, Vec3 euler) {
        SceneObject& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        return *o.AddComponent<Camera>();
    }

    ScopedLogCapture log;
    Engine engine{Options()};
};

struct Placement {
    const char* name;
    Vec3 position;
    Vec3 euler;
    bool orthographic;
};

// Both projections appear with simple and with tilted placements, so an error that cancels out for
// an unturned camera still shows up in another row.
const Placement kPlacements[] = {
    {"perspective at the origin", {0, 0, 0}, {0, 0, 0}, false},
    {"perspective turned and raised", {3, 10, -4}, {35, 120, 10}, false},
    {"orthographic looking down", {0, 20, 0}, {90, 0, 0}, true},
    {"orthographic tilted", {-2, 1, 5}, {20, -45, 0}, true},
};

TEST_F(CameraTest, ScreenPointsAndWorldPointsRoundTrip) {
    // x and y are pixels, and z is the distance along the view direction in world units. The
    // points include two opposite screen corners and depths from 0.5 to 300.
    const Vec3 screenPoints[] = {
        {360, 640, 10}, {0, 0, 1}, {720, 1280, 50}, {100, 900, 0.5f}, {650, 20, 300}};
    for (const Placement& p : kPlacements) {
        Camera& camera = MakeCamera(p.name, p.position, p.euler);
        camera.Orthographic = p.orthographic;
        for (Vec3 screen : screenPoints) {
            const std::string where = std::string(p.name) + " at " + std::to_string(screen.x) + "," +
                                      std::to_string(screen.y) + "," + std::to_string(screen.z);
            const Vec3 world = camera.ScreenToWorldPoint(screen);
            // The tolerance grows with depth, since float error does: 0.001 up to depth 1, 0.01 at
            // depth 10 and 0.3 at depth 300.
            ExpectNear(camera.WorldToScreenPoint(world), screen, 1e-3f * std::max(1.0f, screen.z), where);
            // The world point lies on the ray through the same pixel, at that distance along the view.
            const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
            // The straight distance from the ray's origin, not the view depth: in perspective the
            // ray to an off-centre pixel is slanted. If the world point lay beside the ray,
            // stepping this far along it would land elsewhere and the next check would fail.
            const float along = glm::length(world - ray.origin);
            ExpectNear(ray.GetPoint(along), world, 1e-3f * std::max(1.0f, screen.z), where + " on the ray");
            // Projecting onto the forward vector drops the sideways part, which leaves the depth
            // measured from the camera's position, not from the near plane.
            EXPECT_NEAR(
                glm::dot(world - camera.GetTransform().GetPosition(), camera.GetTransform().Forward()),
                screen.z, 1e-3f * std::max(1.0f, screen.z))
                << where;
        }
    }
}

TEST_F(CameraTest, TheProjectionMatricesAgreeWithScreenPoints) {
    // Offsets in the camera's own space, with z as the depth in front of it, here 8, 20 and 2.
    // TransformPoint carries them into the world for each placement.
    const Vec3 worldPoints[] = {{1, 2, 8}, {-3, 0.5f, 20}, {0.2f, -1, 2}};
    for (const Placement& p : kPlacements) {
        Camera& camera = MakeCamera(p.name, p.position, p.euler);
        camera.Orthographic = p.orthographic;
        const Mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();
        for (Vec3 offset : worldPoints) {
            // Put the point in front of the camera whatever its turn.
            const Vec3 world = camera.GetTransform().TransformPoint(offset);
            const Vec4 clip = viewProjection * Vec4(world, 1);
            const Vec3 screen = camera.WorldToScreenPoint(world);
            // Dividing by w gives -1 to 1 across the screen; adding 1 and halving gives 0 to 1,
            // then the width gives pixels. A clip x of 0 thus lands on 360. The y line does the
            // same without a flip, so pixel y counts upwards.
            EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 720, screen.x, 1e-2f) << p.name;
            EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 1280, screen.y, 1e-2f) << p.name;
            // In OpenGL's convention visible depth runs from -1 at the near plane to 1 at the far
            // plane, so a point between the planes must fall strictly inside.
            EXPECT_GT(clip.z / clip.w, -1) << p.name;
            EXPECT_LT(clip.z / clip.w, 1) << p.name;
        }
    }
}

TEST_F(CameraTest, TheScreenCentreLooksAlongForward) {
    for (const Placement& p : kPlacements) {
        Camera& camera = MakeCamera(p.name, p.position, p.euler);
        camera.Orthographic = p.orthographic;
        const Transform& t = camera.GetTransform();
        const Ray ray = camera.ScreenPointToRay({360, 640});
        ExpectNear(ray.direction, t.Forward(), 1e-5f, p.name);
        // Rays begin on the near plane, so the centre ray starts NearClip ahead of the camera and
        // not at its position.
        ExpectNear(ray.origin, t.GetPosition() + t.Forward() * camera.NearClip, 1e-4f, p.name);

        const Vec3 ahead = camera.WorldToScreenPoint(t.GetPosition() + t.Forward() * 42.0f);
        ExpectNear(ahead, {360, 640, 42}, 1e-3f, p.name);
    }
}

TEST_F(CameraTest, FieldOfViewAndScreenSizeSetTheEdges) {
    Camera& camera = MakeCamera("Camera", {0, 0, 0}, {0, 0, 0});
    camera.FieldOfView = 90;  // the top edge at distance d is d up
    // Changed after the camera was made, so the camera must follow the current size. At 1000 × 500
    // the width is twice the height: at depth 10 the view reaches 10 up and 20 to the side.
    Screen::SetSize(1000, 500);
    ExpectNear(camera.ScreenToWorldPoint({500, 500, 10}), {0, 10, 10}, 1e-4f, "top");
    ExpectNear(camera.ScreenToWorldPoint({1000, 250, 10}), {20, 0, 10}, 1e-4f, "right is +X");
    const Ray corner = camera.ScreenPointToRay({0, 0});
    // At depth 1 the bottom-left corner is 2 to the left and 1 down, which gives (-2, -1, 1)
    // before normalizing.
    ExpectNear(corner.direction, glm::normalize(Vec3(-2, -1, 1)), 1e-5f, "bottom-left");

    camera.Orthographic = true;
    // The size is half the view's height, so the top right corner is at y = 3 and, at twice the
    // width, x = 6. Depth 7 does not widen it.
    camera.OrthographicSize = 3;
    ExpectNear(camera.ScreenToWorldPoint({1000, 500, 7}), {6, 3, 7}, 1e-4f, "orthographic corner");

    Screen::SetSize(0, -4);  // ignored
    EXPECT_EQ(Screen::Width(), 1000);
    EXPECT_EQ(Screen::Height(), 500);
}

// The tag outranks age: the untagged camera was made first but serves only as the fallback.
// Between two tagged cameras the earlier one wins.
TEST_F(CameraTest, MainPrefersTheFirstSwitchedOnTaggedCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& plain = MakeCamera("Plain", {}, {});
    EXPECT_EQ(Camera::Main(), &plain);

    Camera& tagged = MakeCamera("Tagged", {}, {});
    tagged.GetObject().SetTag("MainCamera");
    Camera& alsoTagged = MakeCamera("AlsoTagged", {}, {});
    alsoTagged.GetObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);

    // One camera is ruled out by its own switch and the next by its object's, so both ways of
    // being off must be respected. With none left the result is null, not a camera that is
    // switched off.
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &alsoTagged);
    alsoTagged.GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &plain);
    plain.GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, ScenesNameTheCameraAndItsSettings) {
    RegisterRenderComponents();
    const ClassInfo* info = ClassRegistry::Global().Find("Camera");
    ASSERT_NE(info, nullptr);
    // The entry found by name must be the very same object as the one found by type, not an equal
    // second registration.
    EXPECT_EQ(info, &ClassRegistry::Of<Camera>());
}

}  // namespace
}  // namespace platform
