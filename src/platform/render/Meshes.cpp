#include "platform/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

/// Joins a grid of `rows` x `columns` vertices (rows going up, columns going round) starting at `first`
/// into quads of two triangles each, facing outwards for a surface of revolution around +y.
void StitchGrid(MeshData& mesh, uint32_t first, int rows, int columns) {
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const uint32_t a = first + uint32_t(r * columns + c);
            const uint32_t b = a + 1;
            const uint32_t d = a + uint32_t(columns);
            const uint32_t e = d + 1;
            // The outward normal is (up x round), so (a, d, b) and (b, d, e) wind outwards.
            AddTriangle(mesh, a, d, b);
            AddTriangle(mesh, b, d, e);
        }
    }
}

/// A point (x, z) on the unit circle at fraction `t` of a turn, going from +x towards +z, so that
/// (up x round) points outwards.
Vec2 RingPoint(float t) {
    const float angle = t * kTau;
    return {std::cos(angle), std::sin(angle)};
}

/// A flat disc of radius `radius` at height `y`, facing up (`up`) or down.
void AddCap(MeshData& mesh, int segments, float radius, float y, bool up) {
    const Vec3 normal(0, up ? 1.0f : -1.0f, 0);
    const uint32_t centre = uint32_t(mesh.vertices.size());
    mesh.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const Vec2 p = RingPoint(float(s) / float(segments));
        mesh.vertices.push_back(
            {{p.x * radius, y, p.y * radius}, normal, {0.5f + p.x * 0.5f, 0.5f + p.y * 0.5f}});
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = centre + 1 + uint32_t(s);
        if (up) {
            AddTriangle(mesh, centre, a + 1, a);
        } else {
            AddTriangle(mesh, centre, a, a + 1);
        }
    }
}

/// Rings of a surface of revolution: for each (radius, height, normal radial part, normal y part, v), a
/// ring of `segments + 1` vertices (the seam is doubled so the texture wraps cleanly).
struct Ring {
    float radius, y, normalRadial, normalY, v;
};

void AddRevolution(MeshData& mesh, int segments, const std::vector<Ring>& rings) {
    const uint32_t first = uint32_t(mesh.vertices.size());
    for (const Ring& ring : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float t = float(s) / float(segments);
            const Vec2 p = RingPoint(t);
            Vec3 normal(p.x * ring.normalRadial, ring.normalY, p.y * ring.normalRadial);
            normal = glm::normalize(normal);
            mesh.vertices.push_back({{p.x * ring.radius, ring.y, p.y * ring.radius}, normal, {t, ring.v}});
        }
    }
    StitchGrid(mesh, first, int(rings.size()), segments + 1);
}

/// Drops triangles that have collapsed to a point or a line (at the poles of a sphere).
void DropDegenerate(MeshData& mesh) {
    std::vector<uint32_t> kept;
    kept.reserve(mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position;
        const Vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
        if (glm::length(glm::cross(b - a, c - a)) > 1e-9f) {
            kept.insert(kept.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
        }
    }
    mesh.indices.swap(kept);
}

/// A surface of revolution closed at both ends: the first and last rings shrink to exact poles (so the
/// mesh touches its box), and the triangles that collapse there are dropped.
void AddClosedRevolution(MeshData& mesh, int segments, std::vector<Ring> bands) {
    bands.front().radius = 0;
    bands.front().normalRadial = 0;
    bands.back().radius = 0;
    bands.back().normalRadial = 0;
    AddRevolution(mesh, segments, bands);
    DropDegenerate(mesh);
}

}  // namespace

MeshData MakeSphereMesh(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData mesh;
    std::vector<Ring> bands;
    for (int r = 0; r <= rings; ++r) {
        const float polar = std::numbers::pi_v<float> * (1 - float(r) / float(rings));  // from the bottom
        const float radial = std::sin(polar);
        const float y = std::cos(polar);
        bands.push_back({0.5f * radial, 0.5f * y, radial, y, 1 - float(r) / float(rings)});
    }
    AddClosedRevolution(mesh, segments, bands);
    return mesh;
}

MeshData MakeBoxMesh() {
    MeshData mesh;
    // Each face: its normal and two in-plane axes u, v with u x v = normal.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : faces) {
        const Vec3 n = face[0];
        // Pick u, v so that cross(u, v) == n for outward winding.
        Vec3 u = face[1];
        Vec3 v = face[2];
        if (glm::dot(glm::cross(u, v), n) < 0) u = -u;
        const uint32_t first = uint32_t(mesh.vertices.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners) {
            mesh.vertices.push_back(
                {0.5f * (n + c.x * u + c.y * v), n, {0.5f + 0.5f * c.x, 0.5f - 0.5f * c.y}});
        }
        AddTriangle(mesh, first, first + 1, first + 2);
        AddTriangle(mesh, first, first + 2, first + 3);
    }
    return mesh;
}

MeshData MakeCylinderMesh(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    AddRevolution(mesh, segments, {{0.5f, -0.5f, 1, 0, 1}, {0.5f, 0.5f, 1, 0, 0}});
    AddCap(mesh, segments, 0.5f, 0.5f, true);
    AddCap(mesh, segments, 0.5f, -0.5f, false);
    return mesh;
}

MeshData MakeCapsuleMesh(int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    constexpr float kRadius = 0.25f;
    constexpr float kHalfBody = 0.25f;
    MeshData mesh;
    std::vector<Ring> bands;
    const auto add = [&](float polar, float centreY) {
        const float radial = std::sin(polar);
        const float y = -std::cos(polar);
        const float py = centreY + kRadius * y;
        bands.push_back({kRadius * radial, py, radial, y, 0.5f - py});
    };
    for (int r = 0; r <= capRings; ++r) {
        add(0.5f * std::numbers::pi_v<float> * float(r) / float(capRings), -kHalfBody);
    }
    for (int r = 0; r <= capRings; ++r) {
        add(0.5f * std::numbers::pi_v<float> * (1 + float(r) / float(capRings)), kHalfBody);
    }
    AddClosedRevolution(mesh, segments, bands);
    return mesh;
}

MeshData MakeQuadMesh() {
    MeshData mesh;
    const Vec3 n(0, 0, -1);
    mesh.vertices = {
        {{-0.5f, -0.5f, 0}, n, {0, 1}},
        {{0.5f, -0.5f, 0}, n, {1, 1}},
        {{0.5f, 0.5f, 0}, n, {1, 0}},
        {{-0.5f, 0.5f, 0}, n, {0, 0}},
    };
    // cross(b - a, c - a) must point along -z.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

MeshData MakeMesh(MeshShape shape) {
    switch (shape) {
        case MeshShape::Sphere:
            return MakeSphereMesh();
        case MeshShape::Box:
            return MakeBoxMesh();
        case MeshShape::Cylinder:
            return MakeCylinderMesh();
        case MeshShape::Capsule:
            return MakeCapsuleMesh();
        case MeshShape::Quad:
            return MakeQuadMesh();
    }
    return MakeBoxMesh();
}

}  // namespace platform
