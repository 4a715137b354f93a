#!/usr/bin/env python3
"""Writes the puzzle's content into assets/: the colour materials, the jelly and pipe templates and the
twenty level templates; the first level carries the hint that teaches the game (a pointing hand of
the tutorial system). Some levels have frozen jellies (taken only after a few drops) and jellies whose
colour is hidden while another stands above them (`KINDS`); the first level with each kind carries a
first-time hint for it.

    python3 scripts/make-levels.py
    python3 scripts/make-levels.py --kinds-only   # only the kinds and their hints, into the templates as they are

The files are plain scene data and may be edited by hand afterwards; running the script again writes
them anew from the tables below. Only the standard library is used.
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# The 24 jelly colours in the order of their numbers, with the tint of each colour's material.
COLOURS = [
    ("Default", (0.80, 0.80, 0.82)), ("White", (0.97, 0.97, 0.97)), ("Gray", (0.55, 0.56, 0.60)),
    ("Black", (0.16, 0.16, 0.19)), ("Blue", (0.16, 0.42, 0.95)), ("Red", (0.93, 0.18, 0.22)),
    ("Green", (0.20, 0.78, 0.30)), ("Yellow", (0.99, 0.85, 0.16)), ("Orange", (0.99, 0.55, 0.12)),
    ("Purple", (0.58, 0.25, 0.85)), ("Blue1", (0.45, 0.75, 1.00)), ("Red1", (0.62, 0.07, 0.15)),
    ("Green1", (0.62, 0.92, 0.20)), ("Yellow1", (0.93, 0.70, 0.05)), ("Orange1", (1.00, 0.45, 0.38)),
    ("Purple1", (0.76, 0.62, 0.98)), ("Brown", (0.50, 0.30, 0.15)), ("Brown1", (0.78, 0.60, 0.42)),
    ("Blue2", (0.08, 0.16, 0.52)), ("Purple2", (0.80, 0.20, 0.72)), ("Pink", (1.00, 0.62, 0.78)),
    ("Pink1", (0.98, 0.28, 0.55)), ("Cyan", (0.15, 0.88, 0.92)), ("SeaGreen", (0.18, 0.60, 0.48)),
]

JELLY_POINTS = 6
RING_RADIUS = 0.22
POINT_SCALE = 0.42  # the point's ball: 0.42 units across, so that neighbours overlap into one body
POINT_LAYER = 8
# The first level's hint: the hand picture's size and the key its stored flag is kept under.
HAND_PIXELS_PER_UNIT = 90
HINT_SAVE_KEY = "FirstLevelHint"
# The jellies of new kinds by level: how many are frozen and for how many drops (the jellies at the top
# of their columns, nearest the middle), and how many hide their colour (the second row's, nearest the
# middle). The first level with a kind carries its hint.
KINDS = {6: {"frozen": (1, 3)}, 8: {"frozen": (2, 3)}, 11: {"hidden": 2}, 13: {"frozen": (1, 4), "hidden": 2},
         16: {"frozen": (2, 4), "hidden": 3}}
KIND_HINTS = {"frozen": ("FrozenJellyHint", "Ice melts after the drops on it"),
              "hidden": ("HiddenJellyHint", "? shows its colour once uncovered")}


def write(path, document):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(document, f, indent=2)
        f.write("\n")


def rounded(values):
    return [round(v, 4) for v in values]


def materials():
    for name, (r, g, b) in COLOURS:
        write(f"Materials/{name}.json", {"color": [r, g, b, 1], "smoothness": 0.85})
        write(f"Materials/{name}Fade.json", {"color": [r, g, b, 0.45], "smoothness": 0.85})
    write("Materials/Glass.json", {"color": [0.85, 0.93, 1.0, 0.35], "smoothness": 0.95})
    write("Materials/Floor.json", {"color": [0.93, 0.90, 0.98, 1], "smoothness": 0.1})
    write("Materials/SlotMarker.json", {"color": [0.75, 0.72, 0.85, 1], "smoothness": 0.2})


def jelly_template():
    springs, points = [], []
    for i in range(JELLY_POINTS):
        angle = 2 * math.pi * i / JELLY_POINTS + math.pi / 2
        offset = rounded([RING_RADIUS * math.cos(angle), RING_RADIUS * math.sin(angle), 0])
        springs.append({"type": "SpringJoint", "Anchor": offset})
        points.append({
            "name": f"Point{i}",
            "tag": "JellyPoint",
            "layer": POINT_LAYER,
            "transform": {"position": offset, "scale": [POINT_SCALE] * 3},
            "components": [
                {"type": "JellyPoint"},
                # The skin draws the jelly; the balls stay for the editor's preview, switched off.
                {"type": "MeshRenderer", "Mesh": "Sphere", "Material": "Materials/Default", "enabled": False},
                {"type": "RigidBody", "Mass": 0.05, "UseGravity": False, "Drag": 6, "AngularDrag": 6,
                 "FreezePositionZ": True, "FreezeRotationX": True, "FreezeRotationY": True,
                 "FreezeRotationZ": True},
                # As large as the drawn ball (0.21 units): a press anywhere on the jelly takes it.
                {"type": "SphereCollider", "Radius": 0.5},
                {"type": "Outline", "enabled": False, "Mode": "OutlineAll", "OutlineWidth": 3},
            ],
            "children": [{
                "name": "MiniSphere",
                "layer": POINT_LAYER,
                "components": [{"type": "SphereCollider", "Radius": 0.12, "enabled": False}],
            }],
        })
    write("Templates/Jelly.json", {"format": 1, "objects": [{
        "name": "Jelly",
        # Taken, the drawn body lifts a little and grows; the colour's symbol (the colour-blind aid, off
        # until the stored setting "shapes" is 1) lies on its face.
        "components": [{"type": "Jelly", "Center": {"ref": "center", "component": "RigidBody"}},
                       {"type": "JellySkin", "LiftScale": 0.08, "LiftNearer": 0.15, "LiftTime": 0.1},
                       {"type": "DynamicMeshRenderer", "Material": "Materials/Default"},
                       {"type": "ColorShape", "Mark": {"ref": "shapeMark", "component": "SpriteRenderer"},
                        "OnFace": True}],
        "children": [{
            "id": "center",
            "name": "Center",
            "components": [{"type": "RigidBody", "Mass": 1, "IsKinematic": True, "UseGravity": False}] + springs,
            "children": points,
        }, {"id": "shapeMark", "name": "Shape", "active": False,
            "components": [{"type": "SpriteRenderer", "PixelsPerUnit": 128}]}],
    }]})


def pipe_template():
    # The tube fills from the bottom; a jelly goes from the drop zone past the tube's side and over its
    # rim into the glass.
    slots = [{"id": f"slot{i}", "name": f"Slot{i}", "transform": {"position": [0, i - 1.0, 0]},
              "components": [{"type": "Slot"}]} for i in range(3)]
    waypoints = [{"id": f"way{i}", "name": f"Waypoint{i}", "transform": {"position": [x, y, 0]}}
                 for i, (x, y) in enumerate([(0, -2.1), (1.15, 0.4), (0, 2.55)])]
    write("Templates/Pipe.json", {"format": 1, "objects": [{
        "name": "Pipe",
        "components": [{
            "type": "Pipe",
            "Slots": [{"ref": f"slot{i}", "component": "Slot"} for i in range(3)],
            "pipePoints": [{"ref": f"way{i}"} for i in range(3)],
            "mesh": {"ref": "body", "component": "MeshRenderer"},
            "Particle": {"ref": "particle"},
            "_fullSlotsCountText": {"ref": "label", "component": "WorldText"},
        }, {"type": "ColorShape", "Mark": {"ref": "shapeMark", "component": "SpriteRenderer"}}],
        "children": [
            # The coloured collar at the mouth of the glass tube; the jellies inside show through the glass.
            {"id": "body", "name": "Body", "transform": {"position": [0, 1.75, 0], "scale": [1.45, 0.45, 1.45]},
             "components": [{"type": "MeshRenderer", "Mesh": "Cylinder", "Material": "Materials/Default"}]},
            {"name": "Glass", "transform": {"scale": [1.3, 3.3, 1.3]},
             "components": [{"type": "MeshRenderer", "Mesh": "Cylinder", "Material": "Materials/Glass"}]},
            # Lit round the tube while a jelly of its colour is held.
            {"name": "Glow", "active": False, "transform": {"position": [0, 0.1, 0], "scale": [1.7, 3.7, 1.7]},
             "components": [{"type": "MeshRenderer", "Mesh": "Cylinder", "Material": "Materials/Glow"},
                            {"type": "Pulse", "Period": 0.7, "ScaleAmount": 0.04, "MinAlpha": 0.35,
                             "MaxAlpha": 0.9}]},
            *slots,
            *waypoints,
            {"id": "label", "name": "Label", "transform": {"position": [0, 2.5, -0.8]},
             # Dark on the light floor, and never smaller on the screen than body text.
             "components": [{"type": "WorldText", "Text": "0/3", "Size": 0.6, "Color": [0.23, 0.16, 0.42, 1],
                             "MinScreenShare": 0.028, "MinScreenPixels": 21}]},
            # The current pipe's fizz.
            {"id": "particle", "name": "Particle", "transform": {"position": [0, -1.7, 0]},
             "components": [{"type": "ParticleEffect", "Color": [1, 1, 1, 0.75], "StartSize": 0.16,
                             "Lifetime": 1.3, "Rate": 9, "Speed": 0.35, "Gravity": -1.6, "Seed": 7}]},
            # The colour's symbol on the collar, for the colour-blind aid.
            {"id": "shapeMark", "name": "Shape", "active": False, "transform": {"position": [0, 1.75, -0.8]},
             "components": [{"type": "SpriteRenderer", "PixelsPerUnit": 120}]},
        ],
    }]})


# The levels, easiest first. Each row: the number of pipes and of colours, the columns and rows of the
# field, how many waiting-slot uses the best play needs (a range), and whether the greedy player (below)
# wins, loses, or either. Jellies stand in columns, and a jelly can only be taken once its column above it is
# clear; the order of the pipes and of the field is drawn with a seed, the first seed that meets the
# row's aims is kept (so running the script again writes the same levels).
LETTERS = {"R": "Red", "B": "Blue", "G": "Green", "Y": "Yellow", "P": "Purple", "O": "Orange",
           "C": "Cyan", "K": "Pink", "N": "Brown"}
PALETTE = "RBGYPOCKN"
LEVELS = [
    # pipes, colours, columns, rows, waiting uses, greedy
    (3, 3, 5, 2, (0, 0), "wins"),
    (4, 3, 6, 2, (0, 1), "wins"),
    (5, 3, 5, 3, (1, 1), "wins"),
    (6, 4, 6, 3, (1, 2), "wins"),
    (6, 4, 5, 4, (2, 3), "loses"),
    (7, 4, 7, 3, (1, 2), "wins"),
    (8, 5, 6, 4, (2, 3), "wins"),
    (8, 5, 6, 4, (2, 3), "loses"),
    (9, 5, 7, 4, (2, 3), "wins"),
    (10, 6, 6, 5, (3, 3), "wins"),
    (10, 6, 6, 5, (3, 4), "loses"),
    (11, 6, 7, 5, (3, 4), "wins"),
    (12, 6, 8, 5, (3, 4), "wins"),
    (12, 7, 7, 6, (4, 4), "loses"),
    (13, 7, 8, 5, (4, 5), "wins"),
    (14, 7, 7, 6, (4, 5), "wins"),
    (14, 8, 8, 6, (4, 5), "loses"),
    (15, 8, 8, 6, (4, 5), "wins"),
    (16, 8, 8, 6, (4, 6), "either"),
    (16, 9, 8, 6, (5, 6), "loses"),
]
COLUMN_SPACING = 1.0   # room for jellies a little wider than today's between columns
ROW_SPACING = 0.95
FIELD_TOP = 1.2
WAITING_SLOTS = 5      # the waiting row of the game scene
BLOCK_WIDTH = 0.9      # a jelly higher up and nearer sideways than this stands in the way
DROP_ZONE = (0.0, 3.4)


# A quick model of the rules, to choose layouts; `jelly --check-levels` proves the levels with its own.
def drop(pipes, state, colour):
    """The state after a jelly of `colour` is dropped, and whether it took a waiting slot; None when
    there is no room for it (the level is lost)."""
    current, fill, waiting = state
    waiting = list(waiting)
    if colour != pipes[current]:
        if sum(waiting) >= WAITING_SLOTS:
            return None, 0
        waiting[colour] += 1
        return (current, fill, tuple(waiting)), 1
    fill += 1
    while fill == 3:  # a full pipe leaves; the next one draws in the waiting jellies of its colour
        current += 1
        if current == len(pipes):
            break
        fill = min(3, waiting[pipes[current]])
        waiting[pipes[current]] -= fill
    return (current, fill, tuple(waiting)), 0


def blockers(places):
    return [sum(1 << k for k, (xk, yk, _) in enumerate(places)
                if k != i and yk > yi + 0.05 and abs(xk - xi) < BLOCK_WIDTH)
            for i, (xi, yi, _) in enumerate(places)]


def fewest_waiting_uses(pipes, places, colours):
    """The fewest waiting-slot uses of a winning play, or None when the level cannot be won."""
    blocked = blockers(places)
    memo = {}

    def best(mask, state):
        if state[0] == len(pipes):
            return 0
        if mask not in memo:
            result = None
            for j in range(len(places)):
                if mask >> j & 1 and not blocked[j] & mask:
                    after, used = drop(pipes, state, places[j][2])
                    if after is not None:
                        rest = best(mask & ~(1 << j), after)
                        if rest is not None and (result is None or used + rest < result):
                            result = used + rest
                    if result == 0:
                        break
            memo[mask] = result
        return memo[mask]

    return best((1 << len(places)) - 1, (0, 0, (0,) * colours))


def greedy_wins(pipes, places, colours):
    """The greedy player: a free jelly of the current pipe's colour, else one of the nearest pipe after
    it that has a free jelly, nearest the drop zone first."""
    blocked = blockers(places)
    mask, state = (1 << len(places)) - 1, (0, 0, (0,) * colours)
    while state[0] < len(pipes):
        free = [j for j in range(len(places)) if mask >> j & 1 and not blocked[j] & mask]
        pick = None
        for colour in pipes[state[0]:]:
            matching = [j for j in free if places[j][2] == colour]
            if matching:
                pick = min(matching, key=lambda j: math.dist(places[j][:2], DROP_ZONE))
                break
        if pick is None:
            return False
        state, _ = drop(pipes, state, places[pick][2])
        if state is None:
            return False
        mask &= ~(1 << pick)
    return True


def draw_level(pipe_count, colours, columns, rows, seed):
    """Pipes front first and the field's places (x, y, colour): an intended play is drawn first (mostly
    the current pipe's colour, now and then a later pipe's, which waits), then dealt into the columns top
    down, so that the intended play is possible."""
    rnd = random.Random(seed)
    pipes = [i % colours for i in range(pipe_count)]
    rnd.shuffle(pipes)
    left = [0] * colours
    for colour in pipes:
        left[colour] += 3
    state, play = (0, 0, (0,) * colours), []
    while state[0] < len(pipes):
        current = pipes[state[0]]
        others = [c for c in range(colours) if left[c] and c != current]
        if others and sum(state[2]) < WAITING_SLOTS - 1 and (not left[current] or rnd.random() < 0.3):
            colour = rnd.choice(others)
        else:
            colour = current
        if not left[colour]:
            return None
        state, _ = drop(pipes, state, colour)
        left[colour] -= 1
        play.append(colour)
    stacks = [[] for _ in range(columns)]
    for colour in play:
        rnd.choice([s for s in stacks if len(s) < rows]).append(colour)
    places = [((c - (columns - 1) / 2) * COLUMN_SPACING, FIELD_TOP - r * ROW_SPACING, colour)
              for c, stack in enumerate(stacks) for r, colour in enumerate(stack)]
    return pipes, places


def choose(pipe_count, colours, columns, rows, uses, greedy):
    for seed in range(1, 10000):
        drawn = draw_level(pipe_count, colours, columns, rows, seed)
        if drawn is None:
            continue
        pipes, places = drawn
        best = fewest_waiting_uses(pipes, places, colours)
        if best is None or not uses[0] <= best <= uses[1]:
            continue
        if greedy == "either" or greedy_wins(pipes, places, colours) == (greedy == "wins"):
            # The colours named in the order their first pipe comes: red in front, then blue, and so on.
            names = {}
            for colour in pipes:
                names.setdefault(colour, len(names))
            return [names[c] for c in pipes], [(x, y, names[c]) for x, y, c in places]
    raise SystemExit(f"no layout for {pipe_count} pipes, {colours} colours meets its aims")


def drop_zone():
    """The place and the size of the game scene's drop zone (the object with the SlotManager)."""
    with open(os.path.join(ROOT, "Scenes", "Game.json")) as f:
        scene = json.load(f)
    for obj in scene["objects"]:
        types = {c["type"]: c for c in obj.get("components", [])}
        if "SlotManager" in types:
            return obj["transform"]["position"], types["BoxCollider"]["Size"]
    raise SystemExit("Scenes/Game.json has no drop zone (an object with a SlotManager)")


def first_level_hint(hint_jelly):
    """The first level teaches itself: a pointing hand drags from the jelly `hint_jelly` (an id in the
    level, a jelly of the front pipe's colour) to the drop zone, over and over, until the first jelly
    enters the drop zone; then the tutorial is done and its stored flag keeps it away for good.

    All of it is tutorial data below the level: a tutorial manager with one tutorial of one stage, the
    hand module, and a trigger volume laid over the game scene's drop zone (a level template cannot name
    the scene's own objects), which ends the stage when a jelly point enters it. The tutorial manager
    starts switched off, under an object of the shell that switches it on when play starts: the hand
    never cycles on the title screen below the Play button.
    """
    # The hand picture's fingertip (50, 16 of its 128 pixels from the top-left) on the module's origin,
    # so that a point of the path is where the finger touches; the hand stands in front of the jellies.
    fingertip = [round((64 - 50) / HAND_PIXELS_PER_UNIT, 4), round(-(64 - 16) / HAND_PIXELS_PER_UNIT, 4), 0]
    in_front = [0, 0, -0.8]
    return {"name": "FirstLevelHintAtPlay",
            "components": [{"type": "SwitchOnAtPlay", "Target": {"ref": "hint"}}],
            "children": [{
        "id": "hint", "name": "FirstLevelHint", "active": False,
        "components": [{"type": "TutorialManager", "DebugMode": False,
                        "DoNotShowAgainOnceTheTutorialsAreComplete": True, "SaveKey": HINT_SAVE_KEY}],
        "children": [
            {"name": "DragToTheDropZone",
             "components": [{"type": "Tutorial", "TutorialName": "Drag a jelly to the drop zone"}],
             "children": [first_drop_stage("hintZone", "hintHand", "TutorialModule_DynamicHand")]},
            drop_zone_watch("hintZone"),
            {"id": "hintHand", "name": "Hand", "active": False,
             "components": [{
                 "type": "TutorialModule_DynamicHand", "TransformSpace": "ThreeD",
                 "Points": [{"Point": {"ref": hint_jelly}, "Offset": in_front, "HandEventType": "Holding"},
                            {"Point": {"ref": "hintZone"}, "Offset": in_front, "HandEventType": "Normal"}],
                 "speed": 3, "waitingTime": 0.35, "waitTimeForReplay": 0.5,
                 "normalHand": "Sprites/HandOpen", "clickHand": "Sprites/HandPress",
                 "hand": {"ref": "hintHandPicture"},
             }],
             "children": [{"id": "hintHandPicture", "name": "Picture", "transform": {"position": fingertip},
                           "components": [{"type": "SpriteRenderer", "Sprite": "Sprites/HandOpen",
                                           "PixelsPerUnit": HAND_PIXELS_PER_UNIT}]}]},
        ],
    }]}


def first_drop_stage(zone_id, module_id, module_type):
    """A first-time hint's one stage: it starts half a second in, shows the module `module_id` and ends
    when a jelly's point enters the trigger `zone_id`."""
    return {
        "name": "FirstDrop",
        "components": [{
            "type": "TutorialStage", "TutorialStageName": "First drop", "startDelay": 0.5,
            "StageStartTrigger": "AutomaticRun", "StageEndTrigger": "Collision",
            "EndCollisionTarget": {"CollisionTag": "JellyPoint", "IsTrigger": True,
                                   "YourCollider": {"ref": zone_id, "component": "BoxCollider"}},
            "MyModules": [{"ref": module_id, "component": module_type}],
        }],
    }


def drop_zone_watch(zone_id):
    """The trigger over the drop zone that a first-time hint's stage watches."""
    zone, size = drop_zone()
    return {"id": zone_id, "name": "DropZoneWatch", "transform": {"position": zone},
            "components": [{"type": "BoxCollider", "IsTrigger": True, "Size": size},
                           {"type": "RigidBody", "IsKinematic": True, "UseGravity": False}]}


def kind_hint(kind):
    """The first-time hint for a kind of jelly: a label of the tutorial system over the field, shown from
    the level's start until the first jelly enters the drop zone; its stored flag keeps it away for good.
    Laid out as the first level's hint, with its own save key."""
    key, text = KIND_HINTS[kind]
    return {
        "id": f"{kind}Hint", "name": key,
        "components": [{"type": "TutorialManager", "DebugMode": False,
                        "DoNotShowAgainOnceTheTutorialsAreComplete": True, "SaveKey": key}],
        "children": [
            {"name": f"Meet{kind.capitalize()}Jellies",
             "components": [{"type": "Tutorial", "TutorialName": f"Meet {kind} jellies"}],
             "children": [first_drop_stage(f"{kind}Zone", f"{kind}Label", "TutorialModule_Text3D")]},
            drop_zone_watch(f"{kind}Zone"),
            # Between the field's top row and the drop zone, in front of the jellies.
            {"id": f"{kind}Label", "name": "Label", "active": False,
             "transform": {"position": [0, 2.15, -0.8]},
             "components": [{"type": "TutorialModule_Text3D", "text": text, "drawOverScene": True,
                             "textContent": {"ref": f"{kind}LabelText"}}],
             "children": [{"id": f"{kind}LabelText", "name": "Text",
                           "components": [{"type": "WorldText", "Text": "", "Size": 0.32,
                                          "Color": [0.22, 0.2, 0.36, 1]}]}]},
        ],
    }


def first_level_of(kind):
    return min(number for number, kinds in KINDS.items() if kind in kinds)


def mark_kinds(number, children):
    """Marks the jellies of `KINDS[number]` in the level's children and adds the first-time hints."""
    kinds = KINDS.get(number, {})
    jellies = [c for c in children if c.get("template") == "Templates/Jelly"]
    for c in jellies:
        c["components"][0].pop("FrozenForDrops", None)
        c["components"][0].pop("HiddenColour", None)
    children[:] = [c for c in children if c.get("name") not in {key for key, _ in KIND_HINTS.values()}]
    rows = sorted({round(c["transform"]["position"][1], 3) for c in jellies}, reverse=True)
    def row(index):
        return sorted((c for c in jellies if round(c["transform"]["position"][1], 3) == rows[index]),
                      key=lambda c: abs(c["transform"]["position"][0]))
    if "frozen" in kinds:
        count, drops = kinds["frozen"]
        for c in row(0)[:count]:
            c["components"][0]["FrozenForDrops"] = drops
    if "hidden" in kinds:
        for c in row(1)[:kinds["hidden"]]:
            c["components"][0]["HiddenColour"] = True
    for kind in kinds:
        if first_level_of(kind) == number:
            children.append(kind_hint(kind))


def kinds_only():
    """Writes the kinds and their hints into the level templates as they stand."""
    for number in range(1, len(LEVELS) + 1):
        path = os.path.join(ROOT, "LevelData", f"Level{number}.json")
        with open(path) as f:
            document = json.load(f)
        mark_kinds(number, document["objects"][0]["children"])
        write(f"LevelData/Level{number}.json", document)


def level(number, pipes, places):
    children = [{"id": "center", "name": "CenterPoint", "transform": {"position": [0, -1.5, 0]}}]
    for k, colour in enumerate(pipes):
        place = [0, 5.5, 0] if k == 0 else [-2.5 * k, 7.25, 0]
        children.append({"template": "Templates/Pipe", "name": f"Pipe{k + 1}", "transform": {"position": place},
                         "components": [{"type": "Pipe", "JellyColor": LETTERS[PALETTE[colour]]}]})
    # On the first level the hint points at the jelly of the front pipe's colour nearest the drop zone.
    hinted = None
    if number == 1:
        (zx, zy, _), _ = drop_zone()
        front = [i for i, (_, _, colour) in enumerate(places) if colour == pipes[0]]
        hinted = min(front, key=lambda i: math.hypot(places[i][0] - zx, places[i][1] - zy))
    for count, (x, y, colour) in enumerate(places, start=1):
        jelly = {"template": "Templates/Jelly", "name": f"Jelly{count}",
                 "transform": {"position": rounded([x, y, 0])},
                 "components": [{"type": "Jelly", "JellyColor": LETTERS[PALETTE[colour]]}]}
        if count - 1 == hinted:
            jelly = {"id": "hintJelly", **jelly}
        children.append(jelly)
    if hinted is not None:
        children.append(first_level_hint("hintJelly"))
    mark_kinds(number, children)
    write(f"LevelData/Level{number}.json", {"format": 1, "objects": [{
        "id": "level", "name": f"Level{number}",
        "components": [{"type": "Level", "CenterPoint": {"ref": "center"}}],
        "children": children,
    }]})


def main():
    materials()
    jelly_template()
    pipe_template()
    for number, aims in enumerate(LEVELS, start=1):
        level(number, *choose(*aims))


if __name__ == "__main__":
    import sys
    kinds_only() if sys.argv[1:] == ["--kinds-only"] else main()
