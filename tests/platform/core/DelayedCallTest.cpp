// Delayed calls named by the method itself: the class's declared operation for that method is found
// and called like one named by its operation's name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Caller : public Component {
public:
    static void Describe(ClassBuilder<Caller>& c) { c.Operation("Ring", &Caller::Ring); }
    void Ring() { Journal().push_back("ring"); }
    /// A method the class declares no operation for.
    void Undeclared() { Journal().push_back("undeclared"); }
};

/// Declares nothing of its own: its operations come from the class it derives from.
class LateCaller : public Caller {
public:
    static void Describe(ClassBuilder<LateCaller>& c) { c.Inherit<Caller>(); }
    void Other() { Journal().push_back("other"); }
};

class DelayedCallTest : public EngineTest {};

TEST_F(DelayedCallTest, AMethodIsCalledThroughTheOperationItsClassDeclares) {
    struct Case {
        const char* what;
        void (*call)(Component& host, float seconds);
        Component& (*make)(Engine& engine);
        bool declared;
    };
    const Case cases[] = {
        {"own class", [](Component& h, float s) { static_cast<Caller&>(h).CallLater(&Caller::Ring, s); },
         [](Engine& e) -> Component& { return *e.CreateObject("C").AddComponent<Caller>(); }, true},
        {"inherited",
         [](Component& h, float s) { static_cast<LateCaller&>(h).CallLater(&LateCaller::Ring, s); },
         [](Engine& e) -> Component& { return *e.CreateObject("L").AddComponent<LateCaller>(); }, true},
        {"undeclared",
         [](Component& h, float s) { static_cast<Caller&>(h).CallLater(&Caller::Undeclared, s); },
         [](Engine& e) -> Component& { return *e.CreateObject("U").AddComponent<Caller>(); }, false},
        {"undeclared in the derived class",
         [](Component& h, float s) { static_cast<LateCaller&>(h).CallLater(&LateCaller::Other, s); },
         [](Engine& e) -> Component& { return *e.CreateObject("O").AddComponent<LateCaller>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e(FixedStepOptions());
        Component& host = c.make(e);
        e.RunFrame();  // t = 0.02 s
        log.Clear();
        c.call(host, 0.05f);  // due at 0.07 s: frame 4
        EXPECT_EQ(host.HasDelayedCall("Ring"), c.declared);
        e.RunFrames(2);
        EXPECT_THAT(Take(), IsEmpty());
        e.RunFrame();
        if (c.declared) {
            EXPECT_THAT(Take(), ElementsAre("ring"));
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_THAT(Take(), IsEmpty());
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_THAT(log.Lines()[0].text, ::testing::HasSubstr("declares as no operation"));
        }
        EXPECT_FALSE(host.HasDelayedCall());
    }
}

}  // namespace
}  // namespace platform::test
