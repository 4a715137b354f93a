#pragma once
/// A jelly: a small soft body of a centre rigid body and a ring of point bodies, each tied to the centre
/// by its own spring. At rest the centre is held by a fixed joint to an invisible kinematic anchor
/// holder made at set-up; the player's drag frees it, and a placement in a pipe or a waiting slot
/// disables the jelly for good.

#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"
#include "platform/data/AssetRef.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/WorldText.h"
#include "puzzle/JellyColor.h"

namespace platform {
class Transform;
}

namespace jelly {

class Jelly;

/// One point of a jelly as set-up found it.
struct PointData {
    platform::Ref<platform::MeshRenderer> PointRenderer;
    platform::Ref<platform::RigidBody> PointBody;
    /// Distance from the centre at set-up.
    float Distance = 0;
    /// The spring on the centre's object that holds this point.
    platform::Ref<platform::SpringJoint> Joint;
    /// The sphere collider on the point's first child.
    platform::Ref<platform::SphereCollider> MiniSphereCollider;
};

/// The component on each point's scene object.
class JellyPoint : public platform::Component {
public:
    platform::Ref<Jelly> MyJelly;

    static void Describe(platform::ClassBuilder<JellyPoint>& c);

    /// Binds the point to `j` and gives its outline the jelly's colour.
    void SetMyJelly(Jelly& j);
    /// Shows the outline in `mode`.
    void ActiveOutline(platform::OutlineMode mode);
    void DeactiveOutline();
    platform::Outline* GetOutline() const { return myOutline.Get(); }

    /// Recognises touching a point of another live jelly; contact has no effect beyond the push.
    void OnContactBegin(const platform::ContactInfo& contact) override;

private:
    platform::Ref<platform::Outline> myOutline;
};

class Jelly : public platform::Component {
public:
    static constexpr float NORMAL_SPRING = 10000.0f;

    std::vector<platform::Ref<JellyPoint>> Points;
    std::vector<PointData> PointDatas;
    /// Never set by the game; other jellies' points ignore contacts with a jelly so marked.
    bool IsDestroyed = false;
    jelly::JellyColor JellyColor = jelly::JellyColor::Default;
    /// The colour material from `VisualManager`, set by `SetJelly`.
    platform::AssetRef<platform::Material> myColourMaterial;
    /// A frozen jelly: it cannot be taken (it stays in its place, as a covered one does, and the drop
    /// zone does not take it) until this many drops have been made in the level. 0: not frozen. Drawn
    /// in a block of ice, with the drops still to come on it.
    int FrozenForDrops = 0;
    /// Its colour is not shown (grey, with a "?") until nothing stands above it; from then on it is.
    bool HiddenColour = false;

    static void Describe(platform::ClassBuilder<Jelly>& c);

    /// Builds the anchor holder where the jelly stands, then `SetJelly`.
    void OnSetUp() override;
    /// Ties every point to its spring, records the points, and starts colouring them one by one.
    void SetJelly();
    /// Colours every point at once (a preview while a level is edited).
    void UpdateColorByEditor();
    /// Shows every point's outline in the show-all mode, or hides them.
    void ShowOutline(bool show);
    /// Takes the jelly out of play: the centre stays kinematic and free of its holder, and every point
    /// but the first is released from its spring and stopped.
    void Disable();
    /// Brings a placed jelly back into play, as if it had been let go where it is now: whatever carries it
    /// stops, its points take their springs again, its centre is held by its anchor holder and it floats
    /// back to its place in the field by the way it was dragged. The caller frees the place it had.
    void Restore();
    /// Jellies never merge; these do nothing.
    void MergeMeToOtherJelly(JellyPoint& otherJellyPoint);
    void CheckMoveable() {}

    // --- Dragging
    bool Selected() const { return _selected; }
    bool Disabled() const { return _disabled; }
    /// Whether another jelly of the field stands in its way up (`LevelModel::InTheWay`, by the places
    /// the two stand at rest). A covered jelly can be taken into the hand, but it stays within
    /// `kCoveredReach` of its place and the drop zone does not take it, until the one above is gone.
    bool Covered() const;
    static constexpr float kCoveredReach = 0.2f;
    /// The drops still to be made before a frozen jelly thaws (0 for one that is not frozen, or thawed).
    int DropsToThaw() const;
    bool Frozen() const { return DropsToThaw() > 0; }
    /// Covered or frozen: it stays in its place and the drop zone does not take it.
    bool Held() const { return Covered() || Frozen(); }
    /// Whether the player sees its colour: always, but for a hidden one still covered.
    bool ColourShown() const;
    /// Its colour as the player sees it: `JellyColor`, or `Gray` while it is hidden.
    jelly::JellyColor SeenColour() const { return ColourShown() ? JellyColor : JellyColor::Gray; }
    /// The material the body is drawn with: the colour's, or grey while the colour is hidden.
    platform::AssetRef<platform::Material> DrawnMaterial() const;
    /// Takes the jelly into the player's hand, dropping a pending `Unselect`.
    void Select();
    /// Pulls the centre one frame's step towards the world point `point`, unless all three feelers touch
    /// another jelly.
    void Move(platform::Vec3 point);
    /// Ends the hold and floats back to the start position, unless the jelly has been placed.
    void Unselect();
    /// Floats the centre back to where it stood at set-up: back along the way it was dragged (which was
    /// clear of other jellies), still stopping at any jelly in the way, in `kReturnSeconds`.
    void GoToLastPos();
    static constexpr float kReturnSeconds = 0.5f;
    /// Carries the centre to `pos` and, on arrival, makes `parent` (none: the scene's root) the jelly's
    /// parent, keeping its world placement.
    void SetPosition(platform::Vec3 pos, platform::Transform* parent);

    platform::RigidBody* GetCenter() const { return Center.Get(); }
    platform::FixedJoint* GetAnchorJoint() const { return mFixedJoint.Get(); }
    platform::RigidBody* GetAnchorHolder() const { return fxdRgd.Get(); }
    platform::Vec3 GetLastPos() const { return lastPos; }

    /// The dragged jelly's solid core: the centre comes no nearer another jelly's balls than this. It
    /// reaches just past the jelly's own balls (0.22 out, 0.21 across), so where the core stops the balls
    /// of the two jellies do not overlap, and a ball pushed aside is never followed further in.
    static constexpr float kCoreRadius = 0.44f;
    /// How far a feeler reaches from the centre, and its side feelers' turn in degrees. The feelers reach
    /// past the core far enough that with the core against the lowest ball of a jelly straight ahead, the
    /// side feelers touch that ball too: a jelly under another one is stopped by it.
    static constexpr float kFeelerLength = 0.53f;
    static constexpr float kFeelerAngle = 15.0f;
    /// The share of the way to the finger covered per second of drag (clamped to the whole way).
    static constexpr float kMoveRate = 12.0f;

    /// Pushed by a dragged jelly: moves the centre by `step`, as far as the jelly's own core can go
    /// among the others and no further than `kGiveDistance` from its place, and returns the move. A
    /// jelly in the hand, on its way home or out of play does not give way.
    platform::Vec3 GiveWay(platform::Vec3 step);
    /// How far a jelly at rest gives way to a dragged one, and the share of the way back to its place it
    /// covers per second once nothing pushes it.
    static constexpr float kGiveDistance = 0.2f;
    static constexpr float kGiveBackRate = 8.0f;
    /// Back towards its place after being pushed aside; keeps the mark of a frozen or hidden jelly true.
    void OnEveryFrame() override;

private:
    platform::Routine ChangeColor();
    /// The label over a frozen or hidden jelly (the drops to thaw, or "?") and a frozen one's ice, made
    /// at set-up; updated every frame, switched off once the jelly is neither.
    void MakeMark();
    void UpdateMark();
    /// Holds the centre to the anchor holder with a fixed joint of its own.
    void MakeAnchorJoint();
    /// Removes the jelly's object 0.25 s from now.
    void Destroy();
    /// Whether the feeler from the centre along `direction` touches a point of another jelly.
    bool FeelerBlocked(platform::Vec3 origin, platform::Vec3 direction) const;
    /// Whether `collider` is a ball of another jelly still in the play field.
    bool IsOtherJellysBall(const platform::Collider& collider) const;
    /// The step `step` from `origin` as far as the core can go without entering another jelly's balls,
    /// sliding along what it meets; `blocker`, when given, is set to the last jelly met (or null).
    platform::Vec3 SolidStep(platform::Vec3 origin, platform::Vec3 step, Jelly** blocker = nullptr) const;
    /// The step `step` from `origin` as a moving jelly (dragged, or on its way home) takes it: solid to
    /// the others, and a jelly at rest that it meets gives way a little.
    platform::Vec3 PushingStep(platform::Vec3 origin, platform::Vec3 step) const;
    /// Whether the jelly stands at rest in play (not held, not on its way home, not placed).
    bool AtRest() const;
    /// Leads the centre back along `trail_` to the start position.
    platform::Routine ReturnAlongTrail();
    /// Where the centre at `at` comes to after `distance` more along `trail_` towards the start, dropping
    /// the trail points it passes.
    platform::Vec3 AlongTrail(platform::Vec3 at, float distance);
    /// Cuts `trail_` short to its earliest point that the core at `at` reaches in a straight line without
    /// meeting another jelly; false when there is none.
    bool ShortcutTrail(platform::Vec3 at);

    // Settings
    platform::Ref<platform::RigidBody> Center;

    // State
    bool _initialized = false;
    bool _selected = false;
    bool _disabled = false;
    platform::Ref<platform::FixedJoint> mFixedJoint;
    platform::Ref<platform::RigidBody> fxdRgd;
    platform::Vec3 lastPos{0, 0, 0};
    /// The centre's way from the start position while dragged (the start first, loops left out);
    /// retraced on return.
    std::vector<platform::Vec3> trail_;
    platform::RoutineHandle returning_;
    /// The last frame a dragged jelly pushed this one; it stays put for that frame and the next.
    int64_t pushedFrame_ = -2;
    /// Pushed from its place and not back yet.
    bool awayFromPlace_ = false;
    /// A hidden jelly once seen stays seen.
    mutable bool colourSeen_ = false;
    platform::Ref<platform::WorldText> mark_;
    platform::Ref<platform::MeshRenderer> iceBlock_;
    /// What `Disable` stopped and switched off, for `Restore`.
    std::vector<platform::Ref<platform::RigidBody>> stoppedBodies_;
    std::vector<platform::Ref<platform::Collider>> switchedOffColliders_;
};

}  // namespace jelly
