#pragma once
/// The drawn body of a jelly: one smooth, glossy dome over its points, rebuilt every frame from where
/// the points are, into the `DynamicMeshRenderer` on the same object.
///
/// The outline is a smooth closed curve round the balls of the points (the colliders the press ray and
/// the other jellies meet, so what is drawn is what is touched): the balls' reach in each direction with
/// the bumps of single balls taken out (only its slow turns round the body are kept), raised until no
/// ball stands out of it by more than a sliver. A placed jelly, whose points no longer follow its
/// springs, is drawn in its shape at rest on its way into the pipe. What the eye sees as
/// wobble is the skin's own motion, at a rate the eye can follow: the outline follows its target
/// through a soft spring, the body stretches along its motion while dragged and squashes when it stops
/// or lands, and at rest it sways a little, each jelly in its own time. A jelly in the player's hand is
/// drawn lifted: a little larger and nearer the camera, eased in as it is taken and out as it is let go.
/// Only the drawing is lifted; the balls, and so the physics and what a press takes, stay as they are.

#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/DynamicMeshRenderer.h"

namespace jelly {

class Jelly;

class JellySkin : public platform::Component {
public:
    /// Points round the outline (at least 8).
    int Segments = 20;
    /// How far the dome rises towards the camera, as a share of the outline's mean radius.
    float Height = 0.55f;
    /// The outline's wobble: its rate in turns per second and the share of it left after each swing.
    float WobbleRate = 2.6f;
    float WobbleDamping = 0.3f;
    /// How far the body stretches per unit per second of speed, and at most.
    float Stretch = 0.02f;
    float MaxStretch = 0.14f;
    /// The sway at rest: the share of the radius the body narrows by, one way then the other, and its
    /// rate in turns per second.
    float RestWobble = 0.006f;
    float RestWobbleRate = 0.8f;
    /// The lift of a jelly in the hand: the share by which its drawn body grows about its middle, how
    /// far nearer the camera it is drawn (world units), and the seconds the lift takes to come in and to
    /// go. With no growth and no nearness the jelly is drawn as it lies.
    float LiftScale = 0;
    float LiftNearer = 0;
    float LiftTime = 0.1f;

    static void Describe(platform::ClassBuilder<JellySkin>& c);

    void OnFirstFrame() override;
    void OnAfterEveryFrame() override;

    /// The outline round the balls, in world x and y, counter-clockwise; empty before the first frame.
    /// It is drawn so, but for the lift of a jelly in the hand, drawn `DrawnScale()` times as large.
    const std::vector<platform::Vec2>& GetOutline() const { return outline_; }
    /// How far the lift has come in, 0 (lying) to 1 (fully lifted), eased; and the drawn body's size
    /// against the outline for it.
    float GetLift() const { return lifted_; }
    float DrawnScale() const { return 1 + LiftScale * lifted_; }
    /// The top of the dome as drawn now (nearest the camera), in world space.
    platform::Vec3 GetTop() const { return top_; }
    /// Whether the world point (x, y) lies inside the drawn outline.
    bool Covers(platform::Vec2 point) const;
    /// Rebuilds the outline and the mesh from the points as they are now, advancing the skin's motion by
    /// `dt` seconds (0: the outline snaps to the points).
    void Rebuild(float dt);

private:
    /// A ball of a point as last seen, in world x and y.
    struct SeenBall {
        float x, y, radius;
    };
    /// The directions round the body and their slow turns, for `n` segments.
    void BuildTables(size_t n);
    /// The points' balls as they are now, into `balls_`; false when they are just as they were, round
    /// the same middle.
    bool GatherBalls(platform::Vec2 centre);
    /// The outline's radius from `centre` along each direction, from the balls in `balls_`.
    void TargetRadii(platform::Vec2 centre, std::vector<float>& radii);
    /// Whether the jelly is in the player's hand now.
    bool InHand() const;
    /// The dome over the outline, `rise` times its usual height, lifted as `lifted_` says.
    void BuildMesh(platform::Vec2 centre, float z, float rise);

    platform::Ref<Jelly> jelly_;
    platform::Ref<platform::DynamicMeshRenderer> renderer_;
    std::vector<float> target_, radius_, speed_, reach_;
    std::vector<platform::Vec2> outline_;
    /// For each segment its direction from the middle; for each segment and slow turn m (0 to 3), the
    /// cosine and sine of m times the segment's angle; and how far the outline's corners stand out.
    std::vector<platform::Vec2> directions_, turns_;
    float corner_ = 1;
    /// Each point's ball, found once (`colliderOf_`: the point it was found on), and the balls and the
    /// middle the target was last worked out from.
    std::vector<platform::Ref<platform::SphereCollider>> colliders_;
    std::vector<platform::Handle> colliderOf_;
    std::vector<SeenBall> balls_;
    platform::Vec2 ballsCentre_{0, 0};
    bool targetFresh_ = false;
    /// The drawn rim's offsets from the middle, their lengths and the offsets over their lengths, worked
    /// out once a build for every band.
    std::vector<platform::Vec2> rimOffsets_, rimUnits_;
    std::vector<float> rimLengths_;
    /// One band's sums for each segment, step by step (see `BuildMesh`).
    std::vector<float> bandScale_, bandDot_, bandInverse_, bandU_, bandV_;
    /// The count of segments the mesh's triangles were made for (0: none yet).
    size_t indexedSegments_ = 0;
    /// The stretch: a symmetric 2 x 2 deformation (xx, yy, xy) and its rate of change.
    platform::Vec3 stretch_{0, 0, 0}, stretchSpeed_{0, 0, 0};
    platform::Vec2 lastCentre_{0, 0};
    platform::Vec3 top_{0, 0, 0};
    /// The outline's mean radius when the skin was first built, with the points where the template put
    /// them: the shape at rest.
    float restRadius_ = 0;
    bool started_ = false;
    double clock_ = 0;
    /// Where in its sway this jelly starts, in turns, so that neighbours do not sway together.
    float swayPhase_ = 0;
    /// The lift's progress (0 to 1, in steps of the frame over `LiftTime`) and its eased value.
    float lift_ = 0, lifted_ = 0;
};

}  // namespace jelly
