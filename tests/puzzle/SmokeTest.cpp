/*
 * Plays one drag from level setup to the pipe's count of accepted jellies.
 */
#include "PuzzleFixture.h"

namespace jelly::test {
namespace {

using platform::Vec3;

TEST_F(PuzzleTest, AJellyOfTheFrontColourDraggedIntoTheZoneGoesIntoThePipe) {
    // Blue matches no pipe here, so the expected count of 1 belongs to red.
    StartLevelFrom(
        {.pipes = {{{0, 5.5f, 0}, "Red"}}, .jellies = {{{0, 0, 0}, "Red"}, {{1.05f, 0, 0}, "Blue"}}});
    Jelly& red = FirstJelly(JellyColor::Red);
    Drag(red, DropZone());
    EXPECT_TRUE(red.Disabled());
    EXPECT_EQ(Slots().GetCurrentPipe()->AcceptedCount(), 1);
}

}  // namespace
}  // namespace jelly::test
