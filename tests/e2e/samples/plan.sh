# Sourced by the samples' whole-program tests: the input plans that play each sample's tutorial to its
# end, through the real input path (pointer over the screen, axes), at 0.02 s a frame, each move at a
# frame of its own. The tutorials' own runs wait for the stages instead (candy.plan, player.plan); these
# stay for what happens at a given frame: the window's screenshots, the browser page's run, and moves
# made out of turn.
#
# The candy board: OK on the welcome pop-up (its button 510 pixels up the middle of the portrait screen),
# then the blue candy at (-2, -6) swiped down onto the green below it (a row of three blues), then the
# purple at (10, 6) swiped down (a row of three purples).
candy_plan=(--pointer-down 60:360,510 --pointer-up 62
    --pointer-down 240:world:-2,-6,1 --pointer-up 246:world:-2,-10,1
    --pointer-down 300:world:10,6,1 --pointer-up 306:world:10,2,1)
candy_frames=420
# The player: a few steps (the walking stage), a turn of 30 degrees to the right in place, the walk to the
# flag at (8, 1, 14), and OK on the closing pop-up.
player_plan=(--axis 20:Vertical=1 --axis 25:Vertical=0 --axis 26:Horizontal=1 --axis 86:Horizontal=0
    --axis 90:Vertical=1 --axis 220:Vertical=0 --pointer-down 300:360,510 --pointer-up 302)
player_frames=360
