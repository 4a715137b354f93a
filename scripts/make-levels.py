#!/usr/bin/env python3
"""Writes the puzzle's content into assets/: the colour materials, the jelly and pipe templates and the
five level templates.

    python3 scripts/make-levels.py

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
FIELD_SPACING = 1.05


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
                {"type": "MeshRenderer", "Mesh": "Sphere", "Material": "Materials/Default"},
                {"type": "RigidBody", "Mass": 0.05, "UseGravity": False, "Drag": 6, "AngularDrag": 6,
                 "FreezePositionZ": True, "FreezeRotationX": True, "FreezeRotationY": True,
                 "FreezeRotationZ": True},
                {"type": "SphereCollider", "Radius": 0.24},  # 0.1 units: neighbours do not touch
                {"type": "Outline", "enabled": False, "Mode": "OutlineAll", "OutlineWidth": 3},
            ],
            "children": [{
                "name": "MiniSphere",
                "layer": POINT_LAYER,
                "components": [{"type": "SphereCollider", "Radius": 0.12}],
            }],
        })
    write("Templates/Jelly.json", {"format": 1, "objects": [{
        "name": "Jelly",
        "components": [{"type": "Jelly", "Center": {"ref": "center", "component": "RigidBody"}}],
        "children": [{
            "id": "center",
            "name": "Center",
            "components": [{"type": "RigidBody", "Mass": 1, "IsKinematic": True, "UseGravity": False}] + springs,
            "children": points,
        }],
    }]})


def pipe_template():
    slots = [{"id": f"slot{i}", "name": f"Slot{i}", "transform": {"position": [0, 1.0 - i, 0]},
              "components": [{"type": "Slot"}]} for i in range(3)]
    waypoints = [{"id": f"way{i}", "name": f"Waypoint{i}", "transform": {"position": [0, y, 0]}}
                 for i, y in enumerate([-2.1, -1.6, -1.0])]
    write("Templates/Pipe.json", {"format": 1, "objects": [{
        "name": "Pipe",
        "components": [{
            "type": "Pipe",
            "Slots": [{"ref": f"slot{i}", "component": "Slot"} for i in range(3)],
            "pipePoints": [{"ref": f"way{i}"} for i in range(3)],
            "mesh": {"ref": "body", "component": "MeshRenderer"},
            "Particle": {"ref": "particle"},
            "_fullSlotsCountText": {"ref": "label", "component": "WorldText"},
        }],
        "children": [
            # The coloured collar at the mouth of the glass tube; the jellies inside show through the glass.
            {"id": "body", "name": "Body", "transform": {"position": [0, 1.75, 0], "scale": [1.45, 0.45, 1.45]},
             "components": [{"type": "MeshRenderer", "Mesh": "Cylinder", "Material": "Materials/Default"}]},
            {"name": "Glass", "transform": {"scale": [1.3, 3.3, 1.3]},
             "components": [{"type": "MeshRenderer", "Mesh": "Cylinder", "Material": "Materials/Glass"}]},
            *slots,
            *waypoints,
            {"id": "label", "name": "Label", "transform": {"position": [0, 2.5, -0.8]},
             "components": [{"type": "WorldText", "Text": "0/3", "Size": 0.6}]},
            {"id": "particle", "name": "Particle", "transform": {"position": [0, -1.7, 0]}},
        ],
    }]})


# Each level: the pipe colours front first (letters of LETTERS), and the number of columns of the field.
# The field takes three jellies per pipe, shuffled with the level's own seed, then the front pipe's
# jellies are moved to the bottom rows, behind the others: a player who drops whatever is nearest fills
# the waiting row before the first pipe is done.
LETTERS = {"R": "Red", "B": "Blue", "G": "Green", "Y": "Yellow", "P": "Purple", "O": "Orange",
           "C": "Cyan", "K": "Pink"}
LEVELS = [
    ("RBG", 3),            # 1: three pipes, three colours
    ("YBRY", 4),           # 2: four pipes, three colours
    ("GPRGBP", 6),         # 3: six pipes, four colours
    ("OCRBOCYR", 6),       # 4: eight pipes, five colours
    ("KGBKYPOGBYPO", 7),   # 5: twelve pipes, six colours, the field full
]


def field(number, pipes, columns):
    colours = [letter for letter in pipes for _ in range(3)]
    random.Random(number * 7919).shuffle(colours)
    front = pipes[0]
    colours.sort(key=lambda letter: letter == front)  # stable: the front colour last, at the bottom
    rows = [colours[i:i + columns] for i in range(0, len(colours), columns)]
    places = []
    for r, row in enumerate(rows):
        for c, letter in enumerate(row):
            x = (c - (len(row) - 1) / 2) * FIELD_SPACING
            y = 1.2 - r * FIELD_SPACING
            places.append(((x, y), letter))
    return places


def level(number, pipes, columns):
    children = [{"id": "center", "name": "CenterPoint", "transform": {"position": [0, -1.5, 0]}}]
    for k, letter in enumerate(pipes):
        place = [0, 5.5, 0] if k == 0 else [-2.5 * k, 7.25, 0]
        children.append({"template": "Templates/Pipe", "name": f"Pipe{k + 1}", "transform": {"position": place},
                         "components": [{"type": "Pipe", "JellyColor": LETTERS[letter]}]})
    for count, ((x, y), letter) in enumerate(field(number, pipes, columns), start=1):
        children.append({"template": "Templates/Jelly", "name": f"Jelly{count}",
                         "transform": {"position": rounded([x, y, 0])},
                         "components": [{"type": "Jelly", "JellyColor": LETTERS[letter]}]})
    write(f"LevelData/Level{number}.json", {"format": 1, "objects": [{
        "id": "level", "name": f"Level{number}",
        "components": [{"type": "Level", "CenterPoint": {"ref": "center"}}],
        "children": children,
    }]})


def main():
    materials()
    jelly_template()
    pipe_template()
    for number, (pipes, columns) in enumerate(LEVELS, start=1):
        level(number, pipes, columns)


if __name__ == "__main__":
    main()
