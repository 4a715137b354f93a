// The built-in meshes: they fit the unit box, their normals and windings point outwards, and they
// enclose the volume of the shape they stand for.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/render/Meshes.h"

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct MeshCase {
    const char* name;
    MeshData mesh;
    /// How far the mesh reaches from the centre along each axis.
    Vec3 halfExtent;
    size_t triangles;
    /// Enclosed volume (0 for the open quad).
    float volume;
    float volumeTolerance;
};

std::vector<MeshCase> Cases() {
    return {
        {"sphere", MakeSphereMesh(32, 16), {0.5f, 0.5f, 0.5f}, 32 * 16 * 2 - 2 * 32, kPi / 6, 0.02f},
        {"box", MakeBoxMesh(), {0.5f, 0.5f, 0.5f}, 12, 1, 1e-5f},
        {"cylinder", MakeCylinderMesh(32), {0.5f, 0.5f, 0.5f}, 32 * 2 + 2 * 32, kPi / 4, 0.01f},
        {"capsule",
         MakeCapsuleMesh(32, 8),
         {0.25f, 0.5f, 0.25f},
         17 * 32 * 2 - 2 * 32,
         kPi * 0.25f * 0.25f * 0.5f + 4.0f / 3.0f * kPi * 0.25f * 0.25f * 0.25f,
         0.005f},
        {"quad", MakeQuadMesh(), {0.5f, 0.5f, 0}, 2, 0, 0},
    };
}

TEST(MeshesTest, EveryMeshFillsItsPartOfTheUnitBox) {
    for (const MeshCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.mesh.vertices.empty());
        Vec3 low(1e9f), high(-1e9f);
        for (const MeshVertex& v : c.mesh.vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
            EXPECT_GE(v.uv.y, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(high[axis], c.halfExtent[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(low[axis], -c.halfExtent[axis], 1e-5f) << "axis " << axis;
        }
    }
}

TEST(MeshesTest, TrianglesWindOutwardsAndEncloseTheShapesVolume) {
    for (const MeshCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.mesh.indices.size() % 3, 0u);
        EXPECT_EQ(c.mesh.TriangleCount(), c.triangles);
        float volume = 0;
        for (size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            for (int k = 0; k < 3; ++k) ASSERT_LT(c.mesh.indices[i + k], c.mesh.vertices.size());
            const MeshVertex& a = c.mesh.vertices[c.mesh.indices[i]];
            const MeshVertex& b = c.mesh.vertices[c.mesh.indices[i + 1]];
            const MeshVertex& d = c.mesh.vertices[c.mesh.indices[i + 2]];
            const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::length(face), 0.0f) << "triangle " << i / 3 << " has no area";
            // The face's winding agrees with the normals of its corners.
            EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
            volume += glm::dot(a.position, glm::cross(b.position, d.position)) / 6;
        }
        // Signed volume by the divergence theorem: positive only for a closed surface wound outwards.
        EXPECT_NEAR(volume, c.volume, c.volumeTolerance);
    }
}

TEST(MeshesTest, TheQuadFacesMinusZAndEachShapeHasItsMesh) {
    for (const MeshVertex& v : MakeQuadMesh().vertices) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
    const MeshShape shapes[] = {MeshShape::Sphere, MeshShape::Box, MeshShape::Cylinder, MeshShape::Capsule,
                                MeshShape::Quad};
    const size_t triangles[] = {MakeSphereMesh().TriangleCount(), 12, MakeCylinderMesh().TriangleCount(),
                                MakeCapsuleMesh().TriangleCount(), 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MakeMesh(shapes[i]).TriangleCount(), triangles[i]) << i;
}

}  // namespace
}  // namespace platform
