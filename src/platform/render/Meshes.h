#pragma once
/// The vertices and triangles of the built-in meshes, without any graphics library. Every mesh fits the
/// box of one unit centred on the origin (see `MeshShape`). Triangles wind so that the cross product of
/// (b - a) and (c - a) points out of the surface.

#include <cstdint>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

struct MeshVertex {
    Vec3 position;
    /// Unit length, pointing out of the surface.
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    /// Three per triangle.
    std::vector<uint32_t> indices;

    size_t TriangleCount() const { return indices.size() / 3; }
};

/// A sphere of radius 0.5 in `segments` slices round the y axis and `rings` bands from pole to pole.
MeshData MakeSphereMesh(int segments = 24, int rings = 12);
/// A cube of side 1, four vertices of its own per face.
MeshData MakeBoxMesh();
/// A cylinder of radius 0.5 and height 1 along y, with capped ends.
MeshData MakeCylinderMesh(int segments = 32);
/// A capsule of radius 0.25 and height 1 along y: a cylinder of height 0.5 between two half spheres.
MeshData MakeCapsuleMesh(int segments = 32, int capRings = 8);
/// A square of side 1 in the xy plane, facing -z.
MeshData MakeQuadMesh();

/// The mesh drawn for `shape`, at the resolution the renderer uses.
MeshData MakeMesh(MeshShape shape);

}  // namespace platform
