// Contact beginnings and trigger entries, delivered after the step to both sides.

#include "Physics2DFixture.h"

namespace platform::test {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

using Physics2DEvents = Physics2DTest;

// Lets boxes fall, or places them by code, and checks which contacts and trigger entries the
// listeners on both objects write down. A listener keeps what it hears in order, so the size of
// its list shows whether an event came once, again or not at all. Each record is told from the
// hearer's side: own and other swap between the two listeners, and the direction of normal and
// relative velocity swaps with them. Listeners are added before the frames that produce the
// events.
TEST_F(Physics2DEvents, ContactBeginIsDeliveredOnceToBothObjects) {
    BoxCollider2D& ground = Box("Ground", {0, 0}, {10, 1});
    ContactListener2D& groundHears = Listen(ground.GetObject());
    BoxCollider2D& box = Box("Box", {0, 2});
    Body(box.GetObject());
    ContactListener2D& boxHears = Listen(box.GetObject());

    engine.RunFrames(100);  // falls, lands, comes to rest
    ASSERT_THAT(groundHears.contacts, SizeIs(1));
    ASSERT_THAT(boxHears.contacts, SizeIs(1));
    EXPECT_THAT(groundHears.entries, IsEmpty());

    const ContactInfo& onGround = groundHears.contacts[0];
    EXPECT_EQ(onGround.otherCollider.Get(), &box);
    EXPECT_EQ(onGround.otherObject.Get(), &box.GetObject());
    EXPECT_EQ(onGround.ownCollider.Get(), &ground);
    EXPECT_NEAR(onGround.normal.y, -1.0f, 1e-4f) << "from the box towards the ground";
    // The velocity is the other side's seen from the hearer. Here the other is the falling box, so
    // y is negative; the box's own record below has the opposite sign.
    EXPECT_LT(onGround.relativeVelocity.y, -1.0f) << "the box came down onto the ground";

    const ContactInfo& onBox = boxHears.contacts[0];
    EXPECT_EQ(onBox.otherCollider.Get(), &ground);
    EXPECT_EQ(onBox.ownCollider.Get(), &box);
    EXPECT_NEAR(onBox.normal.y, 1.0f, 1e-4f) << "from the ground towards the box";
    EXPECT_GT(onBox.relativeVelocity.y, 1.0f);
    EXPECT_NEAR(onBox.point.y, 0.5f, 0.05f) << "on the ground's top face";
    // Any point along the box's bottom face will do: its half width is 0.5.
    EXPECT_NEAR(onBox.point.x, 0.0f, 0.5f);
}

TEST_F(Physics2DEvents, ContactOfAChildColliderReachesTheBodyObjectToo) {
    Box("Ground", {0, 0}, {10, 1});
    SceneObject& player = engine.CreateObject("Player");
    player.GetTransform().SetPosition({0, 3, 0});
    Body(player);
    ContactListener2D& playerHears = Listen(player);
    // The box is on the child object while the body is on the player. The event therefore has two
    // hearers on this side, the collider's object and the body's object, and both get the child's
    // box as their own collider.
    BoxCollider2D& feet = Box("Feet", {0, 2.5f}, {1, 0.2f}, 0, &player.GetTransform());
    ContactListener2D& feetHears = Listen(feet.GetObject());

    engine.RunFrames(100);
    ASSERT_THAT(playerHears.contacts, SizeIs(1));
    ASSERT_THAT(feetHears.contacts, SizeIs(1));
    EXPECT_EQ(playerHears.contacts[0].ownCollider.Get(), &feet);
    EXPECT_EQ(playerHears.contacts[0].otherObject->GetName(), "Ground");
    // The ground's top at 0.5 plus half the feet's height of 0.2 gives 0.6.
    EXPECT_NEAR(Position(feet).y, 0.6f, 0.03f) << "the body rests on its child's box";
}

/// A static trigger zone at the origin and a weightless dynamic box outside it, placed by code.
class Physics2DTriggers : public Physics2DTest {
protected:
    // Box has already applied its settings when it returns, so IsTrigger and GravityScale need
    // ApplySettings again. Without gravity the visitor stays where a test puts it.
    Physics2DTriggers() : zone(Box("Zone", {0, 0}, {2, 2})), visitor(Box("Visitor", {-5, 0})) {
        zone.IsTrigger = true;
        zone.ApplySettings();
        RigidBody2D& body = Body(visitor.GetObject());
        body.GravityScale = 0;
        body.ApplySettings();
    }
    // Setting the transform alone delivers nothing to the listeners; the frames run afterwards let
    // the world step and report the overlap.
    void PlaceVisitor(Vec2 at, int frames) {
        visitor.GetTransform().SetPosition(Vec3(at, 0));
        engine.RunFrames(frames);
    }

    // Keep the boxes declared ahead of the listeners. Members are initialised in the order of
    // declaration, and the Listen calls below use these two references.
    BoxCollider2D& zone;
    BoxCollider2D& visitor;
    ContactListener2D& zoneHears = Listen(zone.GetObject());
    ContactListener2D& visitorHears = Listen(visitor.GetObject());
};

TEST_F(Physics2DTriggers, EntryIsDeliveredOncePerEntryToBothSides) {
    engine.RunFrames(3);
    EXPECT_THAT(zoneHears.entries, IsEmpty());

    // The visitor now spans x 0..1 inside the zone's -1..1. Ten frames of staying there must not
    // add a second entry.
    PlaceVisitor({0.5f, 0}, 10);  // enters and stays
    ASSERT_THAT(zoneHears.entries, SizeIs(1));
    ASSERT_THAT(visitorHears.entries, SizeIs(1));
    EXPECT_EQ(zoneHears.entries[0].otherCollider.Get(), &visitor);
    EXPECT_EQ(zoneHears.entries[0].otherObject.Get(), &visitor.GetObject());
    EXPECT_EQ(zoneHears.entries[0].ownCollider.Get(), &zone);
    EXPECT_EQ(visitorHears.entries[0].otherCollider.Get(), &zone);
    EXPECT_EQ(visitorHears.entries[0].ownCollider.Get(), &visitor);
    EXPECT_THAT(zoneHears.contacts, IsEmpty()) << "a trigger reports entries, not contacts";
    EXPECT_THAT(visitorHears.contacts, IsEmpty());
    EXPECT_NEAR(Position(visitor).x, 0.5f, 1e-4f) << "nothing pushed the visitor out";

    PlaceVisitor({5, 0}, 5);  // leaves: no entry
    EXPECT_THAT(zoneHears.entries, SizeIs(1));
    // Leaving must have ended the first overlap, or this return would not count as a new entry.
    PlaceVisitor({-0.5f, 0.5f}, 5);  // and comes back
    EXPECT_THAT(zoneHears.entries, SizeIs(2));
    EXPECT_THAT(visitorHears.entries, SizeIs(2));
}

TEST_F(Physics2DTriggers, SwitchedOffTriggerReportsNothingUntilSwitchedOnAgain) {
    zone.SetEnabled(false);
    PlaceVisitor({0, 0}, 5);
    EXPECT_THAT(zoneHears.entries, IsEmpty());
    EXPECT_THAT(visitorHears.entries, IsEmpty());

    zone.SetEnabled(true);  // the visitor is already inside: that counts as entering
    engine.RunFrames(5);
    EXPECT_THAT(zoneHears.entries, SizeIs(1));
    EXPECT_THAT(visitorHears.entries, SizeIs(1));
}

/// Switches off the collider it is told to when its object hears an entry.
class SwitchOffOnEntry : public Component {
public:
    // May be left empty: it is tested before use, and the component then just counts.
    Ref<BoxCollider2D> victim;
    int heard = 0;
    void OnTriggerEnter2D(const TriggerInfo&) override {
        ++heard;
        if (victim) victim->SetEnabled(false);
    }
};

TEST_F(Physics2DTriggers, CallbacksMayChangeTheWorldWhileEntriesAreDelivered) {
    // Two zones entered in the same step; the first one heard switches the other zone off.
    BoxCollider2D& second = Box("Second", {1.5f, 0}, {1, 2});
    // The second zone spans x 1..2 and the first -1..1, so a visitor at 0.9, spanning 0.4..1.4,
    // enters both in the same step.
    second.IsTrigger = true;
    second.ApplySettings();
    auto* first = zone.GetObject().AddComponent<SwitchOffOnEntry>();
    first->victim = second;
    auto* other = second.GetObject().AddComponent<SwitchOffOnEntry>();
    other->victim = zone;

    PlaceVisitor({0.9f, 0}, 3);  // overlaps both
    // The order of delivery is left open: the sum and the inequality below hold whichever zone
    // hears first. What matters is that the entry still waiting for the switched-off zone is
    // dropped.
    EXPECT_EQ(first->heard + other->heard, 1) << "the zone switched off first hears nothing more";
    EXPECT_NE(zone.IsInWorld(), second.IsInWorld());
    // The dropped entry is withheld from the visitor too, not just from the zone that was switched
    // off.
    EXPECT_THAT(visitorHears.entries, SizeIs(1));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace platform::test
