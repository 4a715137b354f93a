/*
 * Clears lines of three equal candies and fills their places again. A candy that ends its slide
 * calls CheckMatch through Instance; one ray along the row and one down the column give two
 * ordered lists, and each run of three in them goes to Matched. Matched scores at once and starts
 * six routines on this component: three shrink the old candies, three wait, test the place and
 * grow a copy of a template. Objects may be destroyed between two steps, so the routines hold Refs
 * and look them up again after each wait.
 */
#include "tutorial/samples/CandyManager.h"

#include <algorithm>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/StringTables.h"
#include "platform/log/Log.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "tutorial/TutorialManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {

platform::Ref<CandyManager> CandyManager::Instance;

namespace {

/// Where the match checks' rays start and how far they reach: the board lies between x = -15 and 25
/// and between y = 15 and -25.
constexpr float kRowStart = -15;
constexpr float kColumnStart = 15;
constexpr float kLineReach = 40;
/// The shrink's and the growth's progress per second.
constexpr float kScaleRate = 2;
/// The scale of a candy that is gone, or not grown yet.
constexpr float kTiny = 0.0001f;
/// The refill's wait, in seconds, and the size of the box that tests whether the place is taken.
constexpr float kRefillWaitMin = 0.4f;
constexpr float kRefillWaitMax = 0.6f;
constexpr float kPlaceTestSize = 0.015f;
/// The depth at which refilled candies lie.
constexpr float kCandyDepth = 1;

/// The candies of the hits tagged "Candy", in hit order.
std::vector<platform::Ref<Candy>> CandiesOf(const std::vector<platform::RaycastHit2D>& hits) {
    std::vector<platform::Ref<Candy>> candies;
    for (const platform::RaycastHit2D& hit : hits) {
        platform::SceneObject* object = hit.object.Get();
        if (object == nullptr || !object->HasTag(Candy::kTag)) continue;
        if (Candy* candy = object->Find<Candy>()) candies.emplace_back(*candy);
    }
    return candies;
}

}  // namespace

void CandyManager::Describe(platform::ClassBuilder<CandyManager>& c) {
    c.Field("scoreText", &CandyManager::scoreText).Field("Candies", &CandyManager::Candies);
}

void CandyManager::OnSetUp() {
    // Candies ask for match checks only through Instance, so a second manager set up while the
    // first exists gets none from them.
    if (!Instance) Instance = *this;

    // The board plays on without what is missing; the message says what to fix in the scene.
    const std::string self = "CandyManager on '" + GetObject().GetName() + "': ";
    if (!scoreText) platform::Log::Error(self + "scoreText is not set; the score is not shown", this);
    if (Candies.empty()) {
        platform::Log::Error(self + "Candies is empty; cleared places are not refilled", this);
    }
    // Each entry gets at most one message, for the first test it fails; the null test must stay
    // first because the others use the candy.
    for (size_t i = 0; i < Candies.size(); ++i) {
        const std::string entry = self + "Candies[" + std::to_string(i) + "] ";
        const Candy* candy = Candies[i].Get();
        if (candy == nullptr) {
            platform::Log::Error(entry + "is not set; refills that pick it make nothing", this);
        } else if (candy->GetObject().Find<platform::BoxCollider2D>() == nullptr) {
            platform::Log::Error(entry + "('" + candy->GetObject().GetName() +
                                     "') has no BoxCollider2D; its copies cannot be swiped or matched",
                                 this);
        } else if (!candy->GetObject().HasTag(Candy::kTag)) {
            platform::Log::Error(entry + "('" + candy->GetObject().GetName() + "') is not tagged \"" +
                                     Candy::kTag + "\"; its copies cannot be swiped or matched",
                                 this);
        }
    }
}

// The rays start at the board's edges and not at (x, y), so a line anywhere in that row or column
// is cleared, even one that does not contain the place.
void CandyManager::CheckMatch(float x, float y) {
    const auto& world = GetEngine().RequireSystem<platform::PhysicsWorld2D>();
    const uint32_t layers = platform::PhysicsWorld2D::kDefaultRaycastLayers;
    // Both lists are made before anything is cleared: a run of four gives two overlapping lines.
    const std::vector<platform::Ref<Candy>> lines[] = {
        CandiesOf(world.RaycastAll({kRowStart, y}, {1, 0}, kLineReach, layers)),
        CandiesOf(world.RaycastAll({x, kColumnStart}, {0, -1}, kLineReach, layers))};
    for (const auto& line : lines) {
        // The window moves on by one candy: four reds in a row match at j = 2 and again at j = 3,
        // which scores 20. A candy cleared by the row stays alive for another second, so the
        // column can still count it.
        for (size_t j = 2; j < line.size(); ++j) {
            Candy* a = line[j - 2].Get();
            Candy* b = line[j - 1].Get();
            Candy* c = line[j].Get();
            if (a == nullptr || b == nullptr || c == nullptr) continue;
            if (a->MyCandyType == b->MyCandyType && b->MyCandyType == c->MyCandyType) Matched(*a, *b, *c);
        }
    }
}

void CandyManager::Matched(Candy& c1, Candy& c2, Candy& c3) {
    if (TutorialManager* tutorials = TutorialManager::Instance.Get()) {
        // The second call is made only when the first returns false.
        if (!tutorials->StageCompleted(1, 0)) tutorials->StageCompleted(1, 1);
    }
    // The score counts even when no text is set to show it.
    score += 10;
    if (platform::ScreenText* text = scoreText.Get())
        text->SetText(platform::StringTables::Words("candy.your_score_n", "Your score: {n}", score));
    for (Candy* candy : {&c1, &c2, &c3}) StartRoutine(DestroyCandy(platform::Ref<Candy>(*candy)));
    // The places are read now and passed by value, since the old candies are destroyed one second
    // after the match.
    for (Candy* candy : {&c1, &c2, &c3}) {
        StartRoutine(SpawnNewRandomCandy(platform::Vec2(candy->GetTransform().GetPosition())));
    }
}

platform::Routine CandyManager::DestroyCandy(platform::Ref<Candy> candy) {
    // DestroyMe comes before the first wait, so the collider is off from the routine's first step
    // and later match rays pass the shrinking candy.
    if (Candy* c = candy.Get()) c->DestroyMe();
    const platform::Vec3 target(kTiny);
    float t = 0;
    while (t < 1) {
        Candy* c = candy.Get();
        if (c == nullptr) co_return;
        t += kScaleRate * GetEngine().GetTime().DeltaTime();
        platform::Transform& shrunk = c->GetTransform();
        // The blend starts from the current scale, so the shrink speeds up: with frames of 0.125
        // s, t is 0.25, 0.5, 0.75 and 1, and a scale of 1 goes to about 0.75, 0.375, 0.094 and
        // kTiny.
        shrunk.SetLocalScale(glm::mix(shrunk.GetLocalScale(), target, std::clamp(t, 0.0f, 1.0f)));
        co_await platform::EndOfFrame();
    }
    if (Candy* c = candy.Get()) c->GetObject().SetActive(false);
}

platform::Routine CandyManager::SpawnNewRandomCandy(platform::Vec2 position) {
    platform::Engine& engine = GetEngine();
    co_await platform::WaitSeconds(engine.GetRandom().Range(kRefillWaitMin, kRefillWaitMax));

    const auto& world = engine.RequireSystem<platform::PhysicsWorld2D>();
    // All layer bits are set, so a candy holds the place whatever its layer, while the match rays
    // use the default layers.
    for (const auto& ref : world.OverlapBox(position, {kPlaceTestSize, kPlaceTestSize}, 0, 0xFFFFFFFFu)) {
        const platform::BoxCollider2D* collider = ref.Get();
        if (collider != nullptr && collider->GetObject().HasTag(Candy::kTag))
            co_return;  // the place is taken
    }
    // This must come before the pick: an empty list has no valid index.
    if (Candies.empty()) co_return;
    const Candy* original = Candies[size_t(engine.GetRandom().Range(0, int(Candies.size())))].Get();
    if (original == nullptr) co_return;

    platform::SceneObject& made = engine.Instantiate(original->GetObject());
    platform::Ref<platform::SceneObject> copy(made);
    platform::Ref<platform::BoxCollider2D> collider(made.Find<platform::BoxCollider2D>());
    // The collider goes off before the copy is moved to its place, so it cannot be swiped or
    // matched while it grows.
    if (platform::BoxCollider2D* c = collider.Get()) c->SetEnabled(false);
    made.GetTransform().SetPosition({position.x, position.y, kCandyDepth});
    made.GetTransform().SetLocalScale(platform::Vec3(kTiny));

    // The copy ends at scale 1, whatever scale its template has.
    const platform::Vec3 full(1);
    float t = 0;
    while (t < 1) {
        platform::SceneObject* grown = copy.Get();
        if (grown == nullptr) co_return;
        t += kScaleRate * engine.GetTime().DeltaTime();
        platform::Transform& transform = grown->GetTransform();
        transform.SetLocalScale(glm::mix(transform.GetLocalScale(), full, std::clamp(t, 0.0f, 1.0f)));
        co_await platform::EndOfFrame();
    }
    if (platform::BoxCollider2D* c = collider.Get()) c->SetEnabled(true);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples
