#include "puzzle/JellySkin.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/physics/SphereCollider.h"
#include "puzzle/InputManager.h"
#include "puzzle/Jelly.h"

namespace jelly {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kTurn = 6.28318530718f;
/// The slow turns of the balls' reach round the body that the outline keeps: its mean, its shift, its
/// stretch one way and a pear shape. The bump of each single ball (six round a jelly) is left out.
constexpr int kHarmonics = 3;
/// The bands of the dome from its rim inwards, as shares of the rim's distance from the middle.
constexpr float kBands[] = {1.0f, 0.86f, 0.55f};
/// How far a ball's tip may stand out of the outline, as a share of the ball's radius.
constexpr float kSliver = 0.025f;

/// The ball a point is drawn and touched as: its centre and radius in world space.
struct Ball {
    Vec2 centre;
    float radius;
};

Ball BallOf(const JellyPoint& point, const platform::SphereCollider* collider) {
    const platform::Transform& t = point.GetTransform();
    const Vec3 scale = glm::abs(t.GetLossyScale());
    const float s = std::max({scale.x, scale.y, scale.z});
    const float radius = collider != nullptr ? collider->Radius * s : 0.5f * s;
    const Vec3 c = collider != nullptr ? t.TransformPoint(collider->Center) : t.GetPosition();
    return {{c.x, c.y}, radius};
}

/// A number in [0, 1) that depends only on `p`, the same in every run.
float Scatter(Vec2 p) {
    const float v = std::sin(p.x * 12.9898f + p.y * 78.233f) * 43758.5453f;
    return v - std::floor(v);
}

}  // namespace

void JellySkin::Describe(platform::ClassBuilder<JellySkin>& c) {
    c.Field("Segments", &JellySkin::Segments).AtLeast(8);
    c.Field("Height", &JellySkin::Height).AtLeast(0);
    c.Field("WobbleRate", &JellySkin::WobbleRate).AtLeast(0);
    c.Field("WobbleDamping", &JellySkin::WobbleDamping).AtLeast(0);
    c.Field("Stretch", &JellySkin::Stretch).AtLeast(0);
    c.Field("MaxStretch", &JellySkin::MaxStretch).AtLeast(0);
    c.Field("RestWobble", &JellySkin::RestWobble).AtLeast(0);
    c.Field("RestWobbleRate", &JellySkin::RestWobbleRate).AtLeast(0);
    c.Field("LiftScale", &JellySkin::LiftScale).AtLeast(0);
    c.Field("LiftNearer", &JellySkin::LiftNearer).AtLeast(0);
    c.Field("LiftTime", &JellySkin::LiftTime).AtLeast(0);
}

bool JellySkin::InHand() const {
    const InputManager* input = InputManager::Instance();
    const Jelly* jelly = jelly_.Get();
    return input != nullptr && jelly != nullptr && input->GetSelectedJelly() == jelly && !jelly->Disabled();
}

void JellySkin::OnFirstFrame() {
    Rebuild(0);
}

void JellySkin::OnAfterEveryFrame() {
    Rebuild(GetEngine().GetTime().DeltaTime());
}

void JellySkin::BuildTables(size_t n) {
    if (directions_.size() == n) return;
    // The same sums as the curve's, once for each count of segments: the directions round the body and
    // the slow turns' cosines and sines along them.
    directions_.resize(n);
    turns_.resize(n * (kHarmonics + 1));
    for (size_t k = 0; k < n; ++k) {
        const float angle = kTurn * float(k) / float(n);
        directions_[k] = {std::cos(angle), std::sin(angle)};
        for (int m = 0; m <= kHarmonics; ++m)
            turns_[k * (kHarmonics + 1) + size_t(m)] = {std::cos(float(m) * angle),
                                                        std::sin(float(m) * angle)};
    }
    corner_ = 1.0f / std::cos(0.5f * kTurn / float(n));
}

bool JellySkin::GatherBalls(Vec2 centre) {
    const std::vector<platform::Ref<JellyPoint>>& points = jelly_->Points;
    // Each point's ball is found once; again only when the point list changes or the ball went.
    if (colliders_.size() != points.size()) {
        colliders_.assign(points.size(), {});
        colliderOf_.assign(points.size(), {});
    }
    // Balls just where they were round the same middle reach just as far: the target stands.
    bool same = ballsCentre_ == centre;
    size_t count = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const JellyPoint* point = points[i].Get();
        if (point == nullptr) continue;
        if (colliderOf_[i] != points[i].GetHandle() || !colliders_[i]) {
            colliderOf_[i] = points[i].GetHandle();
            colliders_[i] = point->GetObject().Find<platform::SphereCollider>();
        }
        const Ball ball = BallOf(*point, colliders_[i].Get());
        const SeenBall now{ball.centre.x, ball.centre.y, ball.radius};
        if (count == balls_.size()) {
            balls_.push_back(now);
            same = false;
        } else {
            SeenBall& was = balls_[count];
            same = same && was.x == now.x && was.y == now.y && was.radius == now.radius;
            was = now;
        }
        ++count;
    }
    if (count != balls_.size()) {
        balls_.resize(count);
        same = false;
    }
    ballsCentre_ = centre;
    return !same;
}

void JellySkin::TargetRadii(Vec2 centre, std::vector<float>& radii) {
    const size_t n = radii.size();
    float smallest = 0;
    for (const SeenBall& b : balls_) smallest = smallest == 0 ? b.radius : std::min(smallest, b.radius);
    reach_.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const Vec2 u = directions_[k];
        // The farthest any ball reaches along u: where the ray from the middle leaves it.
        float reach = smallest;
        for (const SeenBall& b : balls_) {
            const Vec2 d = Vec2(b.x, b.y) - centre;
            const float along = glm::dot(d, u);
            const float across2 = glm::dot(d, d) - along * along;
            const float r2 = b.radius * b.radius;
            if (across2 > r2) continue;
            reach = std::max(reach, along + std::sqrt(r2 - across2));
        }
        reach_[k] = reach;
    }
    // The slow turns of the reach (a Fourier series cut after a few terms), then raised as a whole until
    // every ball lies inside: a round body where the balls sit as the template put them, an egg or a
    // pear where they are pulled about, never six bumps.
    float a[kHarmonics + 1] = {}, b[kHarmonics + 1] = {};
    for (size_t k = 0; k < n; ++k) {
        const Vec2* turn = &turns_[k * (kHarmonics + 1)];
        for (int m = 0; m <= kHarmonics; ++m) {
            a[m] += reach_[k] * turn[m].x;
            b[m] += reach_[k] * turn[m].y;
        }
    }
    // The curve may pass a sliver inside a ball's very tip (less than a press can tell apart); it is
    // then no wider than the balls where they meet.
    const float sliver = kSliver * smallest;
    float lift = 0;
    for (size_t k = 0; k < n; ++k) {
        const Vec2* turn = &turns_[k * (kHarmonics + 1)];
        float r = a[0] / float(n);
        for (int m = 1; m <= kHarmonics; ++m) r += 2.0f / float(n) * (a[m] * turn[m].x + b[m] * turn[m].y);
        radii[k] = r;
        lift = std::max(lift, reach_[k] - sliver - r);
    }
    for (float& r : radii) r += lift;
}

void JellySkin::Rebuild(float dt) {
    if (!jelly_) jelly_ = GetObject().Find<Jelly>();
    if (!renderer_) renderer_ = GetObject().Find<platform::DynamicMeshRenderer>();
    Jelly* jelly = jelly_.Get();
    platform::RigidBody* center = jelly != nullptr ? jelly->GetCenter() : nullptr;
    if (center == nullptr || jelly->Points.empty()) return;
    if (platform::DynamicMeshRenderer* renderer = renderer_.Get())
        renderer->SetMaterial(jelly->DrawnMaterial());

    const size_t n = size_t(std::max(Segments, 8));
    const Vec3 c3 = center->GetTransform().GetPosition();
    const Vec2 centre{c3.x, c3.y};
    // A placed jelly's points stay where the drop left them, dragged out of shape; its body is drawn
    // round, as at rest.
    const bool placed = jelly->Disabled() && restRadius_ > 0;
    BuildTables(n);
    if (placed) {
        target_.assign(n, restRadius_);
        targetFresh_ = false;
    } else if (GatherBalls(centre) || !targetFresh_ || target_.size() != n) {
        target_.resize(n);
        TargetRadii(centre, target_);
        targetFresh_ = true;
    }
    if (!started_ || radius_.size() != n || dt <= 0) {
        radius_ = target_;
        speed_.assign(n, 0);
        stretch_ = stretchSpeed_ = Vec3(0);
        lastCentre_ = centre;
        if (!started_) {
            float mean = 0;
            for (float r : target_) mean += r;
            restRadius_ = mean / float(n);
            swayPhase_ = Scatter(centre);
        }
        started_ = true;
    }

    // The outline and the stretch follow their targets through damped springs, in steps short enough for
    // the spring whatever the frame time.
    const float omega = kTurn * WobbleRate;
    const float damping = 2.0f * WobbleDamping * omega;
    const float left = std::min(dt, 0.25f);
    const float steps = std::ceil(left * 240.0f);
    const float h = steps > 0 ? left / steps : 0;
    for (float step = 0; step < steps; ++step) {
        for (size_t k = 0; k < n; ++k) {
            speed_[k] += h * (-omega * omega * (radius_[k] - target_[k]) - damping * speed_[k]);
            radius_[k] += h * speed_[k];
        }
    }

    // Longer along the motion, thinner across it: (1 + a) along u, (1 - a) across. Stopping, the
    // stretch swings past its rest into a squash and back.
    const Vec2 velocity = dt > 0 ? (centre - lastCentre_) / dt : Vec2(0);
    lastCentre_ = centre;
    const float speed = glm::length(velocity);
    Vec3 stretchTarget(0);
    if (speed > 1e-4f) {
        const float s = std::min(speed * Stretch, MaxStretch);
        const Vec2 u = velocity / speed;
        stretchTarget = {s * (u.x * u.x - u.y * u.y), s * (u.y * u.y - u.x * u.x), 2 * s * u.x * u.y};
    }
    for (float step = 0; step < steps; ++step) {
        stretchSpeed_ += h * (-omega * omega * (stretch_ - stretchTarget) - damping * stretchSpeed_);
        stretch_ += h * stretchSpeed_;
    }
    clock_ += double(dt);

    // The lift comes in while the jelly is in the hand and goes when it is let go or placed, at an even
    // pace eased at both ends.
    if (dt > 0) {
        const float pace = LiftTime > 0 ? dt / LiftTime : 1.0f;
        lift_ = std::clamp(lift_ + (InHand() ? pace : -pace), 0.0f, 1.0f);
        lifted_ = lift_ * lift_ * (3 - 2 * lift_);
    }

    // The sway at rest narrows the body across, then along, never outwards: the outline stays round the
    // balls a press takes.
    const float sway = 0.5f + 0.5f * std::sin(kTurn * (RestWobbleRate * float(clock_) + swayPhase_));
    outline_.resize(n);
    // The outline's corners sit a little outside the curve, so that its straight edges do not cut
    // inside it.
    const float corner = corner_;
    for (size_t k = 0; k < n; ++k) {
        const Vec2 u = directions_[k];
        const float narrow = RestWobble * (sway * u.x * u.x + (1 - sway) * u.y * u.y);
        // A swing never draws the skin inside the balls it covers.
        const float r = std::max(radius_[k], target_[k]) * (1.0f - narrow) * corner;
        const Vec2 o = u * r;
        const Vec2 deformed{o.x * (1 + stretch_.x) + o.y * stretch_.z,
                            o.x * stretch_.z + o.y * (1 + stretch_.y)};
        outline_[k] = centre + deformed;
    }
    // The dome rises a little as the body narrows, so that the highlight sways with it.
    BuildMesh(centre, c3.z, 1.0f + 16.0f * RestWobble * (0.5f - std::abs(sway - 0.5f)));
}

void JellySkin::BuildMesh(Vec2 centre, float z, float rise) {
    platform::DynamicMeshRenderer* renderer = renderer_.Get();
    if (renderer == nullptr) return;
    platform::MeshData& mesh = renderer->EditMesh();
    const size_t n = outline_.size();
    constexpr size_t bands = std::size(kBands);
    // The vertices move every frame; the triangles between them only change with the count of segments.
    const size_t vertexCount = bands * n + 1;
    const size_t indexCount = (bands - 1) * n * 6 + n * 3;
    const bool keepIndices = indexedSegments_ == n && mesh.indices.size() == indexCount;
    mesh.vertices.resize(vertexCount);
    const float grow = DrawnScale();
    z -= LiftNearer * lifted_;
    // Each rim direction's offset from the middle and its length, once for all the bands.
    rimOffsets_.resize(n);
    rimLengths_.resize(n);
    rimUnits_.resize(n);
    float mean = 0;
    for (size_t k = 0; k < n; ++k) {
        const Vec2 d = outline_[k] - centre;
        const float length = glm::length(d);
        mean += length;
        const Vec2 o = d * grow;
        // Drawn unlifted, the offset is the outline's own (times one), and so is its length.
        const float a = std::max(grow == 1.0f ? length : glm::length(o), 1e-4f);
        rimOffsets_[k] = o;
        rimLengths_[k] = a;
        rimUnits_[k] = o / a;
    }
    mean *= grow / float(n);
    const float height = std::max(Height * rise * mean, 1e-3f);

    // Bands of the dome from the rim inwards, then its top. The camera looks along +z, so the dome rises
    // towards -z; its normals are those of an ellipsoid over each rim direction.
    // Band by band in plain loops over the segments, each step of the sums as a loop of its own, so that
    // the divisions run several at once: the same operations in the same order as one vertex at a time.
    bandScale_.resize(n);
    bandDot_.resize(n);
    bandInverse_.resize(n);
    bandU_.resize(n);
    bandV_.resize(n);
    float* const scale = bandScale_.data();
    float* const dot = bandDot_.data();
    float* const inverse = bandInverse_.data();
    float* const u = bandU_.data();
    float* const v = bandV_.data();
    const Vec2* const offsets = rimOffsets_.data();
    const Vec2* const units = rimUnits_.data();
    const float* const lengths = rimLengths_.data();
    platform::MeshVertex* vertex = mesh.vertices.data();
    for (float s : kBands) {
        const float rise = std::sqrt(std::max(0.0f, 1 - s * s));
        const float depth = -rise / height;
        const float bandZ = z - height * rise;
        const float half = 0.5f * s;
        for (size_t k = 0; k < n; ++k) scale[k] = s / lengths[k];
        for (size_t k = 0; k < n; ++k) {
            const float nx = units[k].x * scale[k], ny = units[k].y * scale[k];
            dot[k] = nx * nx + ny * ny + depth * depth;
        }
        for (size_t k = 0; k < n; ++k) dot[k] = std::sqrt(dot[k]);
        for (size_t k = 0; k < n; ++k) inverse[k] = 1.0f / dot[k];
        for (size_t k = 0; k < n; ++k) {
            u[k] = 0.5f + half * offsets[k].x / lengths[k];
            v[k] = 0.5f + half * offsets[k].y / lengths[k];
        }
        // The normal is that of glm::normalize: the vector times one over its length.
        for (size_t k = 0; k < n; ++k) {
            const Vec2 xy = centre + offsets[k] * s;
            const float nx = units[k].x * scale[k], ny = units[k].y * scale[k];
            *vertex++ = {
                {xy.x, xy.y, bandZ}, {nx * inverse[k], ny * inverse[k], depth * inverse[k]}, {u[k], v[k]}};
        }
    }
    const uint32_t top = uint32_t(bands * n);
    top_ = {centre.x, centre.y, z - height};
    *vertex = {top_, {0, 0, -1}, {0.5f, 0.5f}};
    if (keepIndices) return;
    indexedSegments_ = n;
    mesh.indices.clear();
    mesh.indices.reserve(indexCount);
    // Wound as the built-in meshes are: (b - a) x (c - a) points out of the dome, towards -z.
    for (size_t b = 0; b + 1 < bands; ++b) {
        for (size_t k = 0; k < n; ++k) {
            const uint32_t a0 = uint32_t(b * n + k), a1 = uint32_t(b * n + (k + 1) % n);
            const uint32_t b0 = uint32_t((b + 1) * n + k), b1 = uint32_t((b + 1) * n + (k + 1) % n);
            mesh.indices.insert(mesh.indices.end(), {a0, b1, a1, a0, b0, b1});
        }
    }
    for (size_t k = 0; k < n; ++k) {
        const uint32_t a0 = uint32_t((bands - 1) * n + k), a1 = uint32_t((bands - 1) * n + (k + 1) % n);
        mesh.indices.insert(mesh.indices.end(), {a0, top, a1});
    }
}

bool JellySkin::Covers(Vec2 p) const {
    bool inside = false;
    const size_t n = outline_.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = outline_[i], b = outline_[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace jelly
