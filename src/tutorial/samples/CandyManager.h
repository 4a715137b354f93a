#pragma once
/// The candy sample's board keeper: it checks the row and the column through a place for lines of three
/// candies of one type, scores and clears each line, grows new random candies in the cleared places,
/// and tells the tutorial system that a matching stage is done.
///
/// Timings of one clear: the three candies shrink for about 0.5 s and are switched off; each place is
/// refilled 0.4 to 0.6 s after the match by a candy that grows for about 0.5 s with its collider off; a
/// cleared candy's object is destroyed 1 s after the match. A refilled candy is not checked for matches.

#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"
#include "platform/ui/ScreenText.h"
#include "tutorial/samples/Candy.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {

class CandyManager : public platform::Component {
public:
    /// The sample's single manager: the first one set up keeps it while it exists.
    static platform::Ref<CandyManager> Instance;

    static void Describe(platform::ClassBuilder<CandyManager>& c);

    /// Looks for lines of three through the place (x, y), the row first, then the column, and clears
    /// each one found.
    void CheckMatch(float x, float y);

    /// Points of this scene: 10 for each line cleared; not stored.
    int GetScore() const { return score; }

    /// Takes `Instance` when it is empty, and reports configuration the board cannot work with.
    void OnSetUp() override;

private:
    int score = 0;
    /// Shows "Your score: " and the score.
    platform::Ref<platform::ScreenText> scoreText;
    /// The templates new candies are copied from, one picked at random for each refill.
    std::vector<platform::Ref<Candy>> Candies;

    /// Scores one line, tells the tutorial system, and starts the shrinks and the refills.
    void Matched(Candy& c1, Candy& c2, Candy& c3);
    /// Shrinks the candy away and switches its object off.
    platform::Routine DestroyCandy(platform::Ref<Candy> candy);
    /// After a short random wait, grows a copy of a random template at `position` unless a candy holds
    /// the place by then.
    platform::Routine SpawnNewRandomCandy(platform::Vec2 position);
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples
