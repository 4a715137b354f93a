#include "puzzle/Jelly.h"

#include <algorithm>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/core/reflection/FieldContext.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/render/DebugLines.h"
#include "platform/tween/Tweens.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/SlotManager.h"
#include "puzzle/VisualManager.h"

namespace jelly {

using platform::Vec3;

namespace {

/// How far the centre moves between two points of the way it is dragged along.
constexpr float kTrailStep = 0.05f;

/// The active points below `root`, in hierarchy order.
std::vector<JellyPoint*> ActivePoints(const platform::SceneObject& root) {
    std::vector<JellyPoint*> points = root.FindAllInDescendants<JellyPoint>(false);
    std::erase_if(points, [](const JellyPoint* p) { return !p->IsEnabled(); });
    return points;
}

platform::AssetRef<platform::Material> ColourMaterial(JellyColor color) {
    VisualManager* visuals = VisualManager::Instance();
    return visuals != nullptr ? visuals->GetMaterial(int(color)) : platform::AssetRef<platform::Material>();
}

}  // namespace

// --- JellyPoint ---------------------------------------------------------------------------------------

void JellyPoint::Describe(platform::ClassBuilder<JellyPoint>& c) {
    c.Operation("DeactiveOutline", &JellyPoint::DeactiveOutline);
}

void JellyPoint::SetMyJelly(Jelly& j) {
    MyJelly = j;
    myOutline = GetObject().Find<platform::Outline>();
    if (myOutline && j.myColourMaterial) myOutline->OutlineColor = j.myColourMaterial->mainColor;
}

void JellyPoint::ActiveOutline(platform::OutlineMode mode) {
    if (!myOutline) return;
    myOutline->Mode = mode;
    myOutline->SetEnabled(true);
}

void JellyPoint::DeactiveOutline() {
    if (myOutline) myOutline->SetEnabled(false);
}

void JellyPoint::OnContactBegin(const platform::ContactInfo& contact) {
    platform::SceneObject* other = contact.otherObject.Get();
    if (other == nullptr) return;
    const JellyPoint* point = other->Find<JellyPoint>();
    if (point == nullptr || point->MyJelly == MyJelly) return;
    const Jelly* otherJelly = point->MyJelly.Get();
    if (otherJelly == nullptr || otherJelly->IsDestroyed) return;
    // Two jellies touch; they only push each other, which the physics world has already done.
}

// --- Jelly: set-up and colour -------------------------------------------------------------------------

void Jelly::Describe(platform::ClassBuilder<Jelly>& c) {
    c.Field("Center", &Jelly::Center)
        .Field("JellyColor", &Jelly::JellyColor)
        .Field("FrozenForDrops", &Jelly::FrozenForDrops)
        .Field("HiddenColour", &Jelly::HiddenColour);
    c.Operation("SetJelly", &Jelly::SetJelly)
        .Operation("UpdateColorByEditor", &Jelly::UpdateColorByEditor)
        .Operation("Disable", &Jelly::Disable)
        .Operation("CheckMoveable", &Jelly::CheckMoveable)
        .Operation("Select", &Jelly::Select)
        .Operation("Unselect", &Jelly::Unselect)
        .Operation("GoToLastPos", &Jelly::GoToLastPos)
        .Operation("Destroy", &Jelly::Destroy);
    c.Check([](const Jelly& j, platform::LoadContext& context) {
        const platform::RigidBody* center = j.Center.Get();
        if (center == nullptr) {
            auto at = context.Enter("Center");
            context.Fail("expected the jelly's centre rigid body");
        }
        size_t points = ActivePoints(j.GetObject()).size();
        size_t springs = center->GetObject().FindAll<platform::SpringJoint>().size();
        if (springs < points) {
            context.Report("the jelly has " + std::to_string(points) + " points but its centre \"" +
                           center->GetObject().GetName() + "\" carries only " + std::to_string(springs) +
                           " spring joints; the last " + std::to_string(points - springs) +
                           " points are left out of the jelly");
        }
    });
}

void Jelly::OnSetUp() {
    platform::RigidBody& center = *Center;
    lastPos = center.GetTransform().GetPosition();

    platform::Engine& engine = GetEngine();
    platform::SceneObject& holder = engine.CreateObject(GetObject().GetName() + "_fxd");
    holder.GetTransform().SetPosition(GetTransform().GetPosition());
    platform::RigidBody* body = holder.AddComponent<platform::RigidBody>();
    body->SetIsKinematic(true);
    body->UseGravity = false;
    fxdRgd = body;

    MakeAnchorJoint();
    SetJelly();
    MakeMark();
}

void Jelly::MakeAnchorJoint() {
    platform::FixedJoint* joint = Center->GetObject().AddComponent<platform::FixedJoint>();
    joint->MassScale = 20;
    joint->ConnectedMassScale = 20;
    joint->SetConnectedBody(fxdRgd);
    mFixedJoint = joint;
}

void Jelly::SetJelly() {
    myColourMaterial = ColourMaterial(JellyColor);
    std::vector<JellyPoint*> points = ActivePoints(GetObject());
    std::vector<platform::SpringJoint*> springs = Center->GetObject().FindAll<platform::SpringJoint>();
    // Points without a spring of their own are left out (the scene check has reported it).
    if (points.size() > springs.size()) points.resize(springs.size());

    Points.assign(points.begin(), points.end());
    // The centre and the points of one jelly overlap where they join; they never touch each other.
    static uint32_t families = 0;
    const uint32_t family = ++families == 0 ? ++families : families;
    Center->SetCollisionFamily(family);
    const Vec3 centre = Center->GetTransform().GetPosition();
    for (size_t i = 0; i < points.size(); ++i) {
        platform::SceneObject& object = points[i]->GetObject();
        platform::RigidBody* body = object.Find<platform::RigidBody>();
        platform::Transform* firstChild = object.GetTransform().GetChild(0);
        platform::SpringJoint& spring = *springs[i];
        if (body != nullptr) body->SetCollisionFamily(family);
        spring.SetConnectedBody(body);
        spring.Spring = NORMAL_SPRING;
        spring.Damper = 0.2f;
        spring.MaxDistance = 0.001f;
        points[i]->SetMyJelly(*this);
        PointDatas.push_back(PointData{
            object.Find<platform::MeshRenderer>(), body,
            glm::distance(centre, object.GetTransform().GetPosition()), &spring,
            firstChild != nullptr ? firstChild->GetObject().Find<platform::SphereCollider>() : nullptr});
    }
    StartRoutine(ChangeColor());
    _initialized = true;
}

platform::Routine Jelly::ChangeColor() {
    const float pause = _initialized ? 0.001f : 0.01f;
    for (size_t i = 0; i < PointDatas.size(); ++i) {
        if (platform::MeshRenderer* renderer = PointDatas[i].PointRenderer.Get())
            renderer->SetMaterial(myColourMaterial);
        co_await platform::WaitSeconds(pause);
    }
}

int Jelly::DropsToThaw() const {
    if (FrozenForDrops <= 0 || _disabled) return 0;
    const SlotManager* slots = SlotManager::Instance();
    return std::max(0, FrozenForDrops - (slots != nullptr ? slots->DropsMade() : 0));
}

bool Jelly::ColourShown() const {
    if (!HiddenColour || colourSeen_ || _disabled || !Covered()) colourSeen_ = true;
    return colourSeen_;
}

platform::AssetRef<platform::Material> Jelly::DrawnMaterial() const {
    return ColourShown() ? myColourMaterial : ColourMaterial(JellyColor::Gray);
}

void Jelly::MakeMark() {
    if (FrozenForDrops <= 0 && !HiddenColour) return;
    platform::Transform& centre = Center->GetTransform();
    if (FrozenForDrops > 0) {
        // A block of ice over the body: pale, glossy and see-through, so the colour shows through it.
        auto ice = std::make_shared<platform::Material>();
        ice->path = "(ice)";
        ice->mainColor = {0.82f, 0.93f, 1.0f, 0.5f};
        ice->smoothness = 0.95f;
        platform::SceneObject& block = GetEngine().CreateObject("Ice", &centre);
        block.GetTransform().SetLocalPosition({0, 0, -0.15f});
        block.GetTransform().SetLocalScale({0.9f, 0.9f, 0.5f});
        platform::MeshRenderer* renderer = block.AddComponent<platform::MeshRenderer>();
        renderer->Mesh = platform::MeshShape::Box;
        renderer->SetMaterial(platform::AssetRef<platform::Material>("", std::move(ice)));
        iceBlock_ = renderer;
    }
    platform::SceneObject& label = GetEngine().CreateObject("Mark", &centre);
    // In front of the body, which rises towards the camera, and of the ice.
    label.GetTransform().SetLocalPosition({0, 0, -0.5f});
    platform::WorldText* text = label.AddComponent<platform::WorldText>();
    text->Size = 0.4f;
    mark_ = text;
    UpdateMark();
}

void Jelly::UpdateMark() {
    platform::WorldText* text = mark_.Get();
    if (text == nullptr) return;
    const int drops = DropsToThaw();
    const bool hidden = !ColourShown();
    if (platform::MeshRenderer* block = iceBlock_.Get()) block->GetObject().SetActive(drops > 0);
    if (drops == 0 && !hidden) {
        text->GetObject().SetActive(false);
        return;
    }
    // The frozen count comes first: a hidden jelly that is also frozen is taken only once it thaws.
    text->SetText(drops > 0 ? std::to_string(drops) : std::string("?"));
    text->TextColor = drops > 0 ? platform::Color{0.15f, 0.3f, 0.55f, 1} : platform::Color{1, 1, 1, 1};
    text->GetObject().SetActive(true);
}

void Jelly::UpdateColorByEditor() {
    myColourMaterial = ColourMaterial(JellyColor);
    std::vector<JellyPoint*> points = ActivePoints(GetObject());
    Points.assign(points.begin(), points.end());
    for (JellyPoint* point : points) {
        if (auto* renderer = point->GetObject().Find<platform::MeshRenderer>())
            renderer->SetMaterial(myColourMaterial);
    }
}

void Jelly::ShowOutline(bool show) {
    for (const platform::Ref<JellyPoint>& point : Points) {
        if (!point) continue;
        if (show) {
            point->ActiveOutline(platform::OutlineMode::OutlineAll);
        } else {
            point->DeactiveOutline();
        }
    }
}

void Jelly::Disable() {
    _disabled = true;
    if (platform::RigidBody* center = Center.Get()) center->SetIsKinematic(true);
    _selected = false;
    if (platform::FixedJoint* joint = mFixedJoint.Get()) {
        joint->SetEnabled(false);  // let go at once; the component goes at the end of the frame
        GetEngine().Destroy(*joint);
    }
    // Every point but the first lets go of its spring and stops. The released points also leave the
    // play: they no longer touch anything, and carried along with the centre they keep the jelly's shape
    // on its way into a slot, however other jellies pass by.
    for (size_t i = PointDatas.size(); i-- > 1;) {
        if (platform::SpringJoint* spring = PointDatas[i].Joint.Get()) spring->SetConnectedBody(nullptr);
        if (platform::RigidBody* body = PointDatas[i].PointBody.Get()) {
            body->SetVelocity({0, 0, 0});
            if (!body->IsKinematic) stoppedBodies_.emplace_back(body);
            body->SetIsKinematic(true);
            for (platform::Collider* collider :
                 body->GetObject().FindAllInDescendants<platform::Collider>()) {
                if (collider->IsEnabled()) switchedOffColliders_.emplace_back(collider);
                collider->SetEnabled(false);
            }
        }
    }
}

void Jelly::Restore() {
    if (!_disabled || !Center) return;
    // The carrying tweens end without their completions, which would hand the jelly to a slot.
    platform::TweensOf(GetEngine()).KillAll(Center->GetObject());
    CancelDelayedCalls();
    _disabled = false;
    for (const platform::Ref<platform::Collider>& collider : switchedOffColliders_)
        if (collider) collider->SetEnabled(true);
    for (const platform::Ref<platform::RigidBody>& body : stoppedBodies_) {
        if (!body) continue;
        body->SetIsKinematic(false);
        body->SetVelocity({0, 0, 0});
    }
    switchedOffColliders_.clear();
    stoppedBodies_.clear();
    if (!mFixedJoint) MakeAnchorJoint();
    // From here on as a jelly let go: the springs and the holder take it again, and it floats home.
    Unselect();
}

void Jelly::MergeMeToOtherJelly(JellyPoint&) {}

void Jelly::Destroy() {
    GetEngine().Destroy(GetObject(), 0.25f);
}

// --- Jelly: dragging ----------------------------------------------------------------------------------

void Jelly::Select() {
    if (_disabled) return;
    CancelDelayedCalls();
    // Taken again on its way back: the way not yet retraced stays, and the new drag carries on from it.
    StopRoutine(returning_);
    const Vec3 at = Center->GetTransform().GetPosition();
    if (trail_.empty()) trail_.push_back(lastPos);
    if (glm::distance(trail_.back(), at) > 1e-4f) trail_.push_back(at);
    Center->SetIsKinematic(true);
    _selected = true;
    if (platform::FixedJoint* joint = mFixedJoint.Get()) {
        joint->SetConnectedBody(nullptr);
        Center->WakeUp();
    }
}

bool Jelly::FeelerBlocked(Vec3 origin, Vec3 direction) const {
    const platform::PhysicsWorld3D* world = platform::PhysicsWorld3D::Of(*this);
    if (world == nullptr) return false;
    for (const platform::RaycastHit& hit : world->RaycastAll(
             origin, direction, kFeelerLength, platform::PhysicsWorld3D::kDefaultRaycastLayers)) {
        if (!hit.collider) continue;
        const JellyPoint* point = hit.collider->GetObject().Find<JellyPoint>();
        if (point != nullptr && point->MyJelly.Get() != this) return true;
    }
    return false;
}

bool Jelly::IsOtherJellysBall(const platform::Collider& collider) const {
    const JellyPoint* point = collider.GetObject().Find<JellyPoint>();
    if (point == nullptr) return false;
    const Jelly* other = point->MyJelly.Get();
    return other != nullptr && other != this && !other->Disabled();
}

Vec3 Jelly::SolidStep(Vec3 origin, Vec3 step, Jelly** blocker) const {
    if (blocker != nullptr) *blocker = nullptr;
    const platform::PhysicsWorld3D* world = platform::PhysicsWorld3D::Of(*this);
    if (world == nullptr) return origin + step;
    constexpr float kSkin = 1e-3f;
    Vec3 at = origin;
    for (int slide = 0; slide < 3; ++slide) {
        const float length = glm::length(step);
        if (length < 1e-6f) break;
        const Vec3 along = step / length;
        const platform::RaycastHit* first = nullptr;
        const std::vector<platform::RaycastHit> hits = world->SphereCastAll(
            at, kCoreRadius, along, length, platform::PhysicsWorld3D::kDefaultRaycastLayers);
        for (const platform::RaycastHit& hit : hits) {
            if (hit.collider && IsOtherJellysBall(*hit.collider)) {
                first = &hit;
                break;
            }
        }
        if (first == nullptr) return at + step;
        if (blocker != nullptr) *blocker = first->collider->GetObject().Find<JellyPoint>()->MyJelly.Get();
        // Up to the contact, then along the surface met with what is left of the step.
        const float travel = std::max(0.0f, first->distance - kSkin);
        at += along * travel;
        Vec3 normal = first->normal;
        normal.z = 0;
        const float n = glm::length(normal);
        if (n < 1e-6f) break;
        normal /= n;
        const Vec3 rest = step - along * travel;
        step = rest - normal * std::min(0.0f, glm::dot(rest, normal));
    }
    return at;
}

void Jelly::Move(Vec3 point) {
    if (_disabled) return;
    platform::RigidBody& center = *Center;
    const Vec3 origin = center.GetTransform().GetPosition();
    const Vec3 toward = point - origin;
    const float length = glm::length(toward);
    const Vec3 d = length > 0 ? toward / length : Vec3(0);
    int blocked = 0;
    for (float angle : {0.0f, -kFeelerAngle, kFeelerAngle}) {
        const Vec3 feeler = platform::QuatFromEuler({0, 0, angle}) * d;
        const bool hit = FeelerBlocked(origin, feeler);
        blocked += hit ? 1 : 0;
        platform::DebugLines::Draw(origin, origin + feeler * 1.15f,
                                   hit ? platform::Color{1, 0, 0, 1} : platform::Color{0, 1, 0, 1});
    }
    if (blocked == 3) return;
    const float t = std::clamp(GetEngine().GetTime().DeltaTime() * kMoveRate, 0.0f, 1.0f);
    platform::Transform& transform = center.GetTransform();
    const Vec3 p = transform.GetPosition();
    Vec3 step = (point - p) * t;
    if (Held()) {
        // Something stands above it, or it is frozen: it stirs in its place and goes no further,
        // whichever way it is led.
        const Vec3 off = p + step - lastPos;
        if (glm::length(off) > kCoveredReach) step = lastPos + off * (kCoveredReach / glm::length(off)) - p;
    }
    const Vec3 next = PushingStep(p, step);
    transform.SetPosition(next);
    // A way that comes back to where it has been is cut short there: the return leaves the loop out.
    for (size_t i = 0; i + 2 < trail_.size(); ++i) {
        if (glm::distance(trail_[i], next) <= kTrailStep) {
            trail_.resize(i + 1);
            break;
        }
    }
    if (trail_.empty() || glm::distance(trail_.back(), next) > kTrailStep) trail_.push_back(next);
}

Vec3 Jelly::PushingStep(Vec3 origin, Vec3 step) const {
    // Jellies are solid to each other: the step ends where the core meets another jelly's balls, and
    // slides on along them. The jelly met gives way a little, and the step goes on into the room made.
    Jelly* met = nullptr;
    Vec3 next = SolidStep(origin, step, &met);
    const Vec3 left = origin + step - next;
    if (met != nullptr && glm::length(left) > 1e-5f) {
        Vec3 away = met->Center->GetTransform().GetPosition() - next;
        away.z = 0;
        const float apart = glm::length(away);
        const float push = apart > 1e-6f ? glm::dot(left, away / apart) : 0.0f;
        if (push > 0 && glm::length(met->GiveWay(away / apart * push)) > 1e-6f) next = SolidStep(next, left);
    }
    return next;
}

bool Jelly::Covered() const {
    if (_disabled) return false;
    const platform::Scene* scene = GetObject().GetScene();
    if (scene == nullptr) return false;
    for (const Jelly* other : scene->FindAllActive<Jelly>()) {
        if (other == this || !other->IsLive() || other->Disabled()) continue;
        if (LevelModel::InTheWay({other->lastPos.x, other->lastPos.y}, {lastPos.x, lastPos.y})) return true;
    }
    return false;
}

bool Jelly::AtRest() const {
    return !_selected && !_disabled && trail_.empty() && !returning_.IsRunning() && Center;
}

Vec3 Jelly::GiveWay(Vec3 step) {
    if (!AtRest()) return Vec3(0);
    platform::Transform& transform = Center->GetTransform();
    const Vec3 from = transform.GetPosition();
    // No further than the give from its place: the step ends on that circle.
    Vec3 to = from + step;
    const Vec3 off = to - lastPos;
    if (glm::length(off) > kGiveDistance) to = lastPos + off * (kGiveDistance / glm::length(off));
    const Vec3 next = SolidStep(from, to - from);
    transform.SetPosition(next);
    pushedFrame_ = GetEngine().GetTime().FrameCount();
    awayFromPlace_ = true;
    return next - from;
}

void Jelly::OnEveryFrame() {
    UpdateMark();
    if (!awayFromPlace_ || GetEngine().GetTime().FrameCount() <= pushedFrame_ + 1) return;
    if (!AtRest()) {
        awayFromPlace_ = false;  // taken, or out of play: its own way home is the hand's business
        return;
    }
    platform::Transform& transform = Center->GetTransform();
    const Vec3 at = transform.GetPosition();
    const Vec3 home = lastPos - at;
    if (glm::length(home) < 1e-5f) {
        transform.SetPosition(lastPos);
        awayFromPlace_ = false;
        return;
    }
    // The way back at the give's rate, the last thousandth at once; a jelly in the way holds it back.
    const float t = std::clamp(GetEngine().GetTime().DeltaTime() * kGiveBackRate, 0.0f, 1.0f);
    transform.SetPosition(SolidStep(at, glm::length(home) < 1e-3f ? home : home * t));
}

void Jelly::Unselect() {
    if (_disabled) return;
    if (platform::FixedJoint* joint = mFixedJoint.Get()) joint->SetConnectedBody(fxdRgd);
    _selected = false;
    for (const PointData& data : PointDatas) {
        if (platform::SpringJoint* spring = data.Joint.Get()) spring->SetConnectedBody(data.PointBody);
    }
    GoToLastPos();
}

void Jelly::GoToLastPos() {
    Center->SetIsKinematic(true);
    StopRoutine(returning_);
    if (trail_.empty()) trail_.push_back(lastPos);
    returning_ = StartRoutine(ReturnAlongTrail());
}

platform::Routine Jelly::ReturnAlongTrail() {
    float length = 0;
    Vec3 from = Center->GetTransform().GetPosition();
    for (size_t i = trail_.size(); i-- > 0;) {
        length += glm::distance(from, trail_[i]);
        from = trail_[i];
    }
    const float speed = std::max(length / kReturnSeconds, 0.5f);
    while (!trail_.empty()) {
        co_await platform::EndOfFrame();
        if (_selected || _disabled) co_return;
        platform::Transform& transform = Center->GetTransform();
        const Vec3 at = transform.GetPosition();
        // This frame's share of the way, from one trail point to the one before it.
        const float share = speed * GetEngine().GetTime().DeltaTime();
        Vec3 to = AlongTrail(at, share);
        Jelly* met = nullptr;
        if (glm::distance(SolidStep(at, to - at, &met), to) > 1e-5f && met != nullptr && ShortcutTrail(at)) {
            // The way as it was dragged leads into a jelly that has moved since (one pressed aside while
            // the drag went by, back in its place now): on from the earliest point in clear reach.
            to = AlongTrail(at, share);
        }
        // A jelly at rest in the way gives way a little, as it does to a dragged one; one that has come
        // into the way since and does not give way stops the return until it moves off.
        const Vec3 next = PushingStep(at, to - at);
        transform.SetPosition(next);
        if (trail_.size() == 1 && glm::distance(next, trail_.back()) < 1e-4f) {
            transform.SetPosition(trail_.back());
            trail_.clear();
        }
    }
}

Vec3 Jelly::AlongTrail(Vec3 at, float distance) {
    Vec3 to = at;
    while (!trail_.empty()) {
        const float d = glm::distance(to, trail_.back());
        if (d > distance) return to + (trail_.back() - to) * (distance / d);
        distance -= d;
        to = trail_.back();
        if (trail_.size() == 1) break;  // the start position stays until it is reached
        trail_.pop_back();
    }
    return to;
}

bool Jelly::ShortcutTrail(Vec3 at) {
    for (size_t i = 0; i + 1 < trail_.size(); ++i) {
        Jelly* met = nullptr;
        const Vec3 reached = SolidStep(at, trail_[i] - at, &met);
        if (met == nullptr && glm::distance(reached, trail_[i]) < 1e-4f) {
            trail_.resize(i + 1);
            return true;
        }
    }
    return false;
}

void Jelly::SetPosition(Vec3 pos, platform::Transform* parent) {
    platform::Ref<platform::SceneObject> root = GetObject();
    platform::Ref<platform::Transform> target = parent;
    const bool toRoot = parent == nullptr;
    platform::TweensOf(GetEngine()).MoveBody(*Center, pos, 0.45f, [root, target, toRoot] {
        platform::SceneObject* jelly = root.Get();
        if (jelly == nullptr) return;
        platform::Transform* newParent = target.Get();
        if (newParent == nullptr && !toRoot) return;  // the slot has gone with its pipe
        jelly->GetTransform().SetParent(newParent, true);
    });
}

}  // namespace jelly
