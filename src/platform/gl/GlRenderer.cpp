#include "platform/gl/GlRenderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/ext/matrix_clip_space.hpp>
#include <string>
#include <unordered_map>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/GlState.h"
#include "platform/gl/PictureDigest.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/DrawOverScene.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "platform/render/GlContext.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldDrawList.h"
#include "platform/render/WorldText.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiLayout.h"

namespace platform {

namespace {

struct Instance {
    Mat4 model;
    Vec4 color;
    /// Smoothness, outline width in pixels.
    Vec4 params;
};
static_assert(sizeof(Instance) == 96);

struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};
static_assert(sizeof(QuadVertex) == 36);

constexpr int kShapeCount = 5;

// The mesh programs, and the lines that make each from the mesh shaders.
constexpr int kLit = 0;
constexpr int kLitSeeThrough = 1;
constexpr int kFlat = 2;
constexpr int kRing = 3;
constexpr int kMeshProgramCount = 4;
constexpr const char* kMeshProgramDefines[kMeshProgramCount] = {
    "#define LIT\n", "#define LIT\n#define SEE_THROUGH\n", "", "#define INFLATE\n"};
constexpr const char* kMeshProgramNames[kMeshProgramCount] = {"lit mesh", "see-through mesh", "flat mesh",
                                                              "outline ring"};
// The quad programs, one for each mode of the quad fragment shader.
constexpr int kTextured = 0;
constexpr int kCoverage = 1;
constexpr int kSoftDot = 2;
constexpr int kColorOnly = 3;
constexpr int kMaskShape = 4;
constexpr int kQuadProgramCount = 5;

/// Outline rings: how they test against the depth of what is already drawn.
enum RingDepth : int { kRingEverywhere, kRingWhereVisible, kRingWhereHidden };

/// The stencil bit outlined meshes are marked with.
constexpr GLuint kOutlineBit = 0x80;

Vec4 ToVec4(Color c) {
    return {c.r, c.g, c.b, c.a};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    int triangles = 0;
};

struct MeshItem {
    MeshShape shape;
    int kind;  // a ring's depth test; 0 otherwise
    float depth;
    Instance instance;
};

/// A sprite standing in the world, at its object's placement.
struct SpriteItem {
    const SpriteRenderer* renderer;
    const Sprite* sprite;
    Mat4 model;
    float depth;
};

/// A run of instances drawn with one call.
struct Group {
    MeshShape shape;
    int kind;
    size_t first;
    size_t count;
};

/// What is drawn together in one go: the world, or what is drawn over it (`DrawOverScene`).
struct Layer {
    std::vector<MeshItem> opaque, seeThrough;
    std::vector<Group> opaqueGroups, seeThroughGroups;
    std::vector<SpriteItem> sprites;
    std::vector<const WorldText*> texts;

    void Clear() {
        opaque.clear();
        seeThrough.clear();
        sprites.clear();
        texts.clear();
    }
    bool Empty() const { return opaque.empty() && seeThrough.empty() && sprites.empty() && texts.empty(); }
};

/// The projection `camera` would have on a surface of `aspect` (width over height).
Mat4 ProjectionFor(const Camera& camera, float aspect) {
    if (camera.Orthographic) {
        const float halfHeight = camera.OrthographicSize;
        return glm::orthoLH_NO(-halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight,
                               camera.NearClip, camera.FarClip);
    }
    return glm::perspectiveLH_NO(glm::radians(camera.FieldOfView), aspect, camera.NearClip, camera.FarClip);
}

}  // namespace

struct GlRenderer::Impl {
    /// A program for each kind of mesh drawing and each kind of quad, so that none branches on its kind
    /// for every pixel.
    gl::Program meshPrograms[kMeshProgramCount];
    gl::Program quadPrograms[kQuadProgramCount];
    struct MeshUniforms {
        GLint viewProjection, viewport, cameraPosition, viewDirection, orthographic, lightDirection,
            lightColor, skyColor, groundColor;
    } meshUniforms[kMeshProgramCount]{};
    struct QuadUniforms {
        GLint viewProjection, texture;
    } quadUniforms[kQuadProgramCount]{};

    GpuMesh meshes[kShapeCount];
    GLuint instanceBuffer = 0;
    /// The meshes their owners rebuild, all of a frame's in one buffer and drawn with one call: their
    /// vertices are in world space, and each vertex carries its mesh's colour and smoothness (in a second
    /// buffer) where instanced meshes take them per instance.
    GpuMesh dynamicMesh;
    GLuint dynamicLooks = 0;
    struct DynamicItem {
        const MeshData* mesh;
        Vec4 color, params;
    };
    struct VertexLook {
        Vec4 color, params;
    };
    std::vector<DynamicItem> dynamicItems;
    std::vector<MeshVertex> dynamicVertices;
    std::vector<VertexLook> dynamicVertexLooks;
    std::vector<uint32_t> dynamicIndices;
    GLuint quadArray = 0, quadBuffer = 0;
    GLuint whiteTexture = 0;

    struct CachedTexture {
        GLuint id = 0;
        const uint8_t* data = nullptr;
        size_t size = 0;
    };
    std::unordered_map<const Sprite*, CachedTexture> spriteTextures;
    std::unordered_map<const Font*, GLuint> fontTextures;

    /// What the context holds; every pass leaves it at the base state.
    gl::StateTracker state;
    bool timesPasses = false;
    /// Whether the bound surface's stencil buffer holds zeros throughout, as its clear left it.
    bool stencilClear = false;

    // Per frame, kept to reuse their memory.
    WorldDrawList drawList;
    Layer world, over;
    std::vector<MeshItem> outlined;
    std::vector<MeshItem> marks, fills, rings;
    std::vector<Group> markGroups, fillGroups, ringGroups;
    std::vector<const ParticleEffect*> effects;
    std::vector<Instance> instances;
    std::vector<QuadVertex> quads;
    UiDrawList ui;
    std::vector<UiQuad> maskBounds;

    ~Impl();
    bool Init(std::string& error);
    /// Runs `draw`, the drawing of `pass`, adding what it cost to `stats` when passes are timed.
    template <class Draw>
    void Timed(Pass pass, FrameStats& stats, Draw&& draw) {
        if (!timesPasses) {
            draw();
            return;
        }
        glFinish();
        const int calls = stats.drawCalls, triangles = stats.triangles;
        const auto start = std::chrono::steady_clock::now();
        draw();
        glFinish();
        PassCost& cost = stats.passes[int(pass)];
        cost.ms +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        cost.drawCalls += stats.drawCalls - calls;
        cost.triangles += stats.triangles - triangles;
    }
    void UploadMesh(MeshShape shape);
    void SetUpMeshArray(GpuMesh& m);
    void DrawDynamicMeshes(FrameStats& stats);

    /// Takes what the scene's drawables show from its draw list, in hierarchy order.
    void Collect(const Scene& scene, const Mat4& view);
    /// Adds one layer of the draw list to `layer`, with the depths `view` gives.
    void TakeLayer(const WorldLayerDrawList& from, const Mat4& view, Layer& layer);
    void ArrangeLayer(Layer& layer);
    void AppendRuns(const std::vector<MeshItem>& items, std::vector<Group>& out);
    void DrawGroup(const Group& group, FrameStats& stats);
    void DrawQuads(GLenum primitive, int mode, GLuint texture, const Mat4& viewProjection, FrameStats& stats);
    void DrawSprites(const std::vector<SpriteItem>& sprites, size_t from, size_t to,
                     const Mat4& viewProjection, FrameStats& stats);

    /// Puts the context in the base state, whatever others left there, and clears the bound surface.
    void BeginSurface(Color clearColor);
    void DrawScene(const Scene& scene, const Camera& camera, const Mat4& projection, int width, int height,
                   const RenderSettings& settings, bool withDebugLines, FrameStats& stats);
    /// Orders what `Collect` found into runs of instances and sends the instances to the GPU.
    void Arrange();
    void UseCamera(const Camera& camera, const Mat4& viewProjection, int width, int height,
                   const RenderSettings& settings);

    // The passes, in the order they draw. Each sets the state it needs and leaves the base state.
    void BackgroundPass(Color top, Color bottom, FrameStats& stats);
    void OpaquePass(const Layer& layer, bool withDynamicMeshes, FrameStats& stats);
    void SeeThroughPass(const Layer& layer, const Mat4& viewProjection, FrameStats& stats);
    void ParticlePass(const Camera& camera, const Mat4& viewProjection, FrameStats& stats);
    void WorldTextPass(const Layer& layer, const Camera& camera, const Mat4& viewProjection,
                       FrameStats& stats);
    /// Clears the depth of the world and draws what goes over it.
    void OverScenePass(const Camera& camera, const Mat4& viewProjection, FrameStats& stats);
    void OutlinePass(FrameStats& stats);
    void DebugLinePass(const Mat4& viewProjection, FrameStats& stats);
    void InterfacePass(const Scene& scene, int width, int height, FrameStats& stats);
    void DrawImage(const UiCommand& command, const Mat4& pixels, FrameStats& stats);
    void DrawText(const UiCommand& command, const Mat4& pixels, FrameStats& stats);

    GLuint SpriteTexture(const Sprite* sprite);
    GLuint FontTexture(const Font* font);
    void AddQuad(const UiQuad& quad, bool flipV);
};

GlRenderer::Impl::~Impl() {
    // The context may already be gone with the window; its objects went with it.
    if (!HasCurrentGlContext()) return;
    for (GpuMesh& m : meshes) {
        if (m.vao != 0) glDeleteVertexArrays(1, &m.vao);
        if (m.vertices != 0) glDeleteBuffers(1, &m.vertices);
        if (m.indices != 0) glDeleteBuffers(1, &m.indices);
    }
    if (instanceBuffer != 0) glDeleteBuffers(1, &instanceBuffer);
    if (dynamicMesh.vao != 0) glDeleteVertexArrays(1, &dynamicMesh.vao);
    if (dynamicMesh.vertices != 0) glDeleteBuffers(1, &dynamicMesh.vertices);
    if (dynamicMesh.indices != 0) glDeleteBuffers(1, &dynamicMesh.indices);
    if (dynamicLooks != 0) glDeleteBuffers(1, &dynamicLooks);
    if (quadBuffer != 0) glDeleteBuffers(1, &quadBuffer);
    if (quadArray != 0) glDeleteVertexArrays(1, &quadArray);
    if (whiteTexture != 0) glDeleteTextures(1, &whiteTexture);
    for (auto& [sprite, texture] : spriteTextures) glDeleteTextures(1, &texture.id);
    for (auto& [font, texture] : fontTextures) glDeleteTextures(1, &texture);
}

void GlRenderer::Impl::SetUpMeshArray(GpuMesh& m) {
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    // The instance attributes: the buffer and offsets are set for each draw.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

void GlRenderer::Impl::UploadMesh(MeshShape shape) {
    const MeshData data = MakeMesh(shape);
    GpuMesh& m = meshes[int(shape)];
    SetUpMeshArray(m);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    m.indexCount = GLsizei(data.indices.size());
    m.triangles = int(data.TriangleCount());
}

bool GlRenderer::Impl::Init(std::string& error) {
    for (int k = 0; k < kMeshProgramCount; ++k) {
        auto mesh = gl::Program::Build(kMeshProgramNames[k], gl::kMeshVertexShader, gl::kMeshFragmentShader,
                                       kMeshProgramDefines[k]);
        if (!mesh) {
            error = mesh.error();
            return false;
        }
        meshPrograms[k] = std::move(*mesh);
        const gl::Program& mp = meshPrograms[k];
        meshUniforms[k] = {
            mp.Uniform("uViewProjection"), mp.Uniform("uViewport"),     mp.Uniform("uCameraPosition"),
            mp.Uniform("uViewDirection"),  mp.Uniform("uOrthographic"), mp.Uniform("uLightDirection"),
            mp.Uniform("uLightColor"),     mp.Uniform("uSkyColor"),     mp.Uniform("uGroundColor")};
    }
    for (int k = 0; k < kQuadProgramCount; ++k) {
        const std::string defines = "#define MODE " + std::to_string(k) + "\n";
        auto quad = gl::Program::Build("quad (mode " + std::to_string(k) + ")", gl::kQuadVertexShader,
                                       gl::kQuadFragmentShader, defines);
        if (!quad) {
            error = quad.error();
            return false;
        }
        quadPrograms[k] = std::move(*quad);
        quadUniforms[k] = {quadPrograms[k].Uniform("uViewProjection"), quadPrograms[k].Uniform("uTexture")};
        // Every textured program samples texture unit 0.
        glUseProgram(quadPrograms[k].Id());
        glUniform1i(quadUniforms[k].texture, 0);
    }
    glUseProgram(0);

    glGenBuffers(1, &instanceBuffer);
    for (int s = 0; s < kShapeCount; ++s) UploadMesh(MeshShape(s));
    SetUpMeshArray(dynamicMesh);
    // The dynamic meshes' colour and smoothness come per vertex; their placement is the identity, given
    // as constant attribute values when they are drawn.
    glBindVertexArray(dynamicMesh.vao);
    glGenBuffers(1, &dynamicLooks);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicLooks);
    for (GLuint a = 3; a <= 6; ++a) glDisableVertexAttribArray(a);
    glVertexAttribDivisor(7, 0);
    glVertexAttribDivisor(8, 0);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(VertexLook),
                          reinterpret_cast<const void*>(offsetof(VertexLook, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(VertexLook),
                          reinterpret_cast<const void*>(offsetof(VertexLook, params)));
    glBindVertexArray(0);

    glGenVertexArrays(1, &quadArray);
    glBindVertexArray(quadArray);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "setting up the renderer failed with OpenGL error " + std::to_string(status);
        return false;
    }
    return true;
}

// --- Gathering what to draw --------------------------------------------------------------------------

void GlRenderer::Impl::TakeLayer(const WorldLayerDrawList& from, const Mat4& view, Layer& layer) {
    for (const WorldMesh& mesh : from.meshes) {
        MeshItem item{mesh.shape, 0, 0, {mesh.model, ToVec4(mesh.color), {mesh.smoothness, 0, 0, 0}}};
        if (mesh.color.a < 1) {
            item.depth = (view * Vec4(Vec3(mesh.model[3]), 1)).z;
            layer.seeThrough.push_back(item);
        } else {
            layer.opaque.push_back(item);
        }
    }
    for (const WorldSprite& sprite : from.sprites) {
        layer.sprites.push_back(
            {sprite.renderer, sprite.sprite, sprite.model, (view * Vec4(Vec3(sprite.model[3]), 1)).z});
    }
    layer.texts.assign(from.texts.begin(), from.texts.end());
}

void GlRenderer::Impl::Collect(const Scene& scene, const Mat4& view) {
    world.Clear();
    over.Clear();
    outlined.clear();
    dynamicItems.clear();
    effects.clear();
    drawList.Gather(scene);
    TakeLayer(drawList.world, view, world);
    TakeLayer(drawList.over, view, over);
    for (const WorldDynamicMesh& mesh : drawList.dynamicMeshes) {
        dynamicItems.push_back({mesh.mesh, ToVec4(mesh.color), {mesh.smoothness, 0, 0, 0}});
    }
    for (const WorldOutline& ring : drawList.outlines) {
        outlined.push_back(
            {ring.shape, int(ring.mode), 0, {ring.model, ToVec4(ring.color), {0, ring.width, 0, 0}}});
    }
    effects.assign(drawList.effects.begin(), drawList.effects.end());
}

void GlRenderer::Impl::AppendRuns(const std::vector<MeshItem>& items, std::vector<Group>& out) {
    const size_t start = out.size();
    for (const MeshItem& item : items) {
        if (out.size() > start && out.back().shape == item.shape && out.back().kind == item.kind) {
            ++out.back().count;
        } else {
            out.push_back({item.shape, item.kind, instances.size(), 1});
        }
        instances.push_back(item.instance);
    }
}

// --- Drawing -----------------------------------------------------------------------------------------

void GlRenderer::Impl::DrawGroup(const Group& group, FrameStats& stats) {
    const GpuMesh& m = meshes[int(group.shape)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = group.first * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(
            3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<const void*>(base + offsetof(Instance, model) + column * sizeof(Vec4)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, params)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(group.count));
    ++stats.drawCalls;
    stats.instances += int(group.count);
    stats.triangles += m.triangles * int(group.count);
}

void GlRenderer::Impl::DrawDynamicMeshes(FrameStats& stats) {
    if (dynamicIndices.empty()) return;
    glBindVertexArray(dynamicMesh.vao);
    // The identity placement, a column per attribute.
    for (GLuint column = 0; column < 4; ++column) {
        Vec4 c(0);
        c[int(column)] = 1;
        glVertexAttrib4f(3 + column, c.x, c.y, c.z, c.w);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(dynamicIndices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.instances += int(dynamicItems.size());
    stats.triangles += int(dynamicIndices.size() / 3);
}

void GlRenderer::Impl::DrawQuads(GLenum primitive, int mode, GLuint texture, const Mat4& viewProjection,
                                 FrameStats& stats) {
    if (quads.empty()) return;
    glUseProgram(quadPrograms[mode].Id());
    glUniformMatrix4fv(quadUniforms[mode].viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : whiteTexture);
    glBindVertexArray(quadArray);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(QuadVertex)), quads.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(primitive, 0, GLsizei(quads.size()));
    ++stats.drawCalls;
    if (primitive == GL_TRIANGLES) stats.triangles += int(quads.size() / 3);
    quads.clear();
}

void GlRenderer::Impl::DrawSprites(const std::vector<SpriteItem>& sprites, size_t from, size_t to,
                                   const Mat4& viewProjection, FrameStats& stats) {
    // Neighbours showing the same picture share a call.
    GLuint batch = 0;
    for (size_t i = from; i < to; ++i) {
        const SpriteItem& item = sprites[i];
        const SpriteRenderer& renderer = *item.renderer;
        const GLuint texture = SpriteTexture(item.sprite);
        if (texture != batch && !quads.empty())
            DrawQuads(GL_TRIANGLES, kTextured, batch, viewProjection, stats);
        batch = texture;
        const float halfWidth = 0.5f * float(item.sprite->width) / renderer.PixelsPerUnit;
        const float halfHeight = 0.5f * float(item.sprite->height) / renderer.PixelsPerUnit;
        // The texture's first row is the picture's top.
        const float left = renderer.FlipX ? 1.0f : 0.0f, right = 1.0f - left;
        const float top = renderer.FlipY ? 1.0f : 0.0f, bottom = 1.0f - top;
        const Vec4 color = ToVec4(renderer.Tint);
        const auto at = [&](float x, float y) { return Vec3(item.model * Vec4(x, y, 0, 1)); };
        const QuadVertex a{at(-halfWidth, -halfHeight), {left, bottom}, color},
            b{at(halfWidth, -halfHeight), {right, bottom}, color},
            c{at(halfWidth, halfHeight), {right, top}, color},
            d{at(-halfWidth, halfHeight), {left, top}, color};
        quads.insert(quads.end(), {a, b, c, a, c, d});
    }
    DrawQuads(GL_TRIANGLES, kTextured, batch, viewProjection, stats);
}

// --- The passes ----------------------------------------------------------------------------------------

namespace {

// The state each pass draws with; what one leaves out is as in the base state.

/// The sky: behind everything, without depth.
constexpr gl::DrawState kBackgroundState{.depthWrite = false};
/// Meshes. The engine's view space is left-handed, so outward faces wind clockwise on the screen.
constexpr gl::DrawState kOpaqueState{
    .depthTest = true, .depthFunc = GL_LEQUAL, .cullFaces = true, .frontFace = GL_CW};
/// See-through meshes blend over what is behind them and leave its depth as it was.
constexpr gl::DrawState kSeeThroughState{.depthTest = true,
                                         .depthFunc = GL_LEQUAL,
                                         .depthWrite = false,
                                         .cullFaces = true,
                                         .frontFace = GL_CW,
                                         .blending = gl::Blending::Alpha};
/// Quads standing in the world (sprites, particles, world text): seen from either side, blended, hidden
/// by what is in front of them.
constexpr gl::DrawState kWorldQuadState{
    .depthTest = true, .depthFunc = GL_LEQUAL, .depthWrite = false, .blending = gl::Blending::Alpha};
/// Outlined meshes marked in the stencil buffer, wherever they are, without a colour.
constexpr gl::DrawState kOutlineMarkState{.depthWrite = false,
                                          .colorWrite = false,
                                          .cullFaces = true,
                                          .frontFace = GL_CW,
                                          .blending = gl::Blending::Alpha,
                                          .stencilTest = true,
                                          .stencilWriteMask = kOutlineBit,
                                          .stencilFunc = GL_ALWAYS,
                                          .stencilRef = GLint(kOutlineBit),
                                          .stencilReadMask = kOutlineBit,
                                          .stencilFail = GL_REPLACE,
                                          .stencilDepthFail = GL_REPLACE,
                                          .stencilPass = GL_REPLACE};
/// The parts of outlined meshes hidden behind what is drawn.
constexpr gl::DrawState kSilhouetteState{.depthTest = true,
                                         .depthFunc = GL_GREATER,
                                         .depthWrite = false,
                                         .cullFaces = true,
                                         .frontFace = GL_CW,
                                         .blending = gl::Blending::Alpha};
/// Outline rings: the meshes pushed outwards, outside the marks.
constexpr gl::DrawState kRingState{.depthWrite = false,
                                   .cullFaces = true,
                                   .frontFace = GL_CW,
                                   .blending = gl::Blending::Alpha,
                                   .stencilTest = true,
                                   .stencilWriteMask = 0,
                                   .stencilFunc = GL_NOTEQUAL,
                                   .stencilRef = GLint(kOutlineBit),
                                   .stencilReadMask = kOutlineBit};
/// Debugging lines, over everything.
constexpr gl::DrawState kDebugLineState{.depthWrite = false, .blending = gl::Blending::Alpha};
/// The interface, over the scene, drawn where the stencil holds the current mask level.
constexpr gl::DrawState kInterfaceState{.depthWrite = false,
                                        .blending = gl::Blending::Alpha,
                                        .stencilTest = true,
                                        .stencilFunc = GL_EQUAL,
                                        .stencilRef = 0,
                                        .stencilReadMask = 0xFF};

/// The interface when it has no masks: over the scene, everywhere.
constexpr gl::DrawState kUnmaskedInterfaceState{.depthWrite = false, .blending = gl::Blending::Alpha};

/// A ring testing depth as `ringDepth` (a `RingDepth`) says.
gl::DrawState RingState(int ringDepth) {
    gl::DrawState s = kRingState;
    if (ringDepth != kRingEverywhere) {
        s.depthTest = true;
        s.depthFunc = ringDepth == kRingWhereVisible ? GL_LEQUAL : GL_GREATER;
    }
    return s;
}

}  // namespace

void GlRenderer::Impl::BeginSurface(Color clearColor) {
    state.Reset();
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
#ifdef __EMSCRIPTEN__
    glClearDepthf(1);
#else
    glClearDepth(1);
#endif
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    stencilClear = true;
}

void GlRenderer::Impl::BackgroundPass(Color topColor, Color bottomColor, FrameStats& stats) {
    gl::StateScope scope(state, kBackgroundState);
    const Vec4 top = ToVec4(topColor);
    const Vec4 bottom = ToVec4(bottomColor);
    quads = {{{-1, -1, 0}, {0, 0}, bottom}, {{1, -1, 0}, {1, 0}, bottom}, {{1, 1, 0}, {1, 1}, top},
             {{-1, -1, 0}, {0, 0}, bottom}, {{1, 1, 0}, {1, 1}, top},     {{-1, 1, 0}, {0, 1}, top}};
    DrawQuads(GL_TRIANGLES, kColorOnly, 0, Mat4(1.0f), stats);
}

void GlRenderer::Impl::ArrangeLayer(Layer& layer) {
    // Opaque meshes by shape; see-through ones from the farthest.
    std::stable_sort(layer.opaque.begin(), layer.opaque.end(),
                     [](const MeshItem& a, const MeshItem& b) { return a.shape < b.shape; });
    std::stable_sort(layer.seeThrough.begin(), layer.seeThrough.end(),
                     [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
    // Sprites go in among the see-through meshes by depth: each see-through mesh keeps, as its kind, how
    // many sprites lie farther away than it, so runs of meshes break where sprites come between them.
    std::stable_sort(layer.sprites.begin(), layer.sprites.end(),
                     [](const SpriteItem& a, const SpriteItem& b) { return a.depth > b.depth; });
    size_t fartherSprites = 0;
    for (MeshItem& item : layer.seeThrough) {
        while (fartherSprites < layer.sprites.size() && layer.sprites[fartherSprites].depth > item.depth)
            ++fartherSprites;
        item.kind = int(fartherSprites);
    }
    layer.opaqueGroups.clear();
    layer.seeThroughGroups.clear();
    AppendRuns(layer.opaque, layer.opaqueGroups);
    AppendRuns(layer.seeThrough, layer.seeThroughGroups);
}

void GlRenderer::Impl::Arrange() {
    instances.clear();
    ArrangeLayer(world);
    ArrangeLayer(over);
    // Outlines by shape and by how they test depth.
    marks.clear();
    fills.clear();
    rings.clear();
    for (const MeshItem& item : outlined) {
        const auto mode = OutlineMode(item.kind);
        marks.push_back({item.shape, 0, 0, item.instance});
        if (mode == OutlineMode::OutlineAndSilhouette || mode == OutlineMode::SilhouetteOnly) {
            fills.push_back({item.shape, 0, 0, item.instance});
        }
        if (mode != OutlineMode::SilhouetteOnly && item.instance.params.y > 0) {
            const int depth = mode == OutlineMode::OutlineVisible  ? kRingWhereVisible
                              : mode == OutlineMode::OutlineHidden ? kRingWhereHidden
                                                                   : kRingEverywhere;
            rings.push_back({item.shape, depth, 0, item.instance});
        }
    }
    const auto byShape = [](const MeshItem& a, const MeshItem& b) { return a.shape < b.shape; };
    std::stable_sort(marks.begin(), marks.end(), byShape);
    std::stable_sort(fills.begin(), fills.end(), byShape);
    std::stable_sort(rings.begin(), rings.end(), [](const MeshItem& a, const MeshItem& b) {
        return a.shape != b.shape ? a.shape < b.shape : a.kind < b.kind;
    });

    for (std::vector<Group>* groups : {&markGroups, &fillGroups, &ringGroups}) groups->clear();
    AppendRuns(marks, markGroups);
    AppendRuns(fills, fillGroups);
    AppendRuns(rings, ringGroups);
    dynamicVertices.clear();
    dynamicVertexLooks.clear();
    dynamicIndices.clear();
    for (const DynamicItem& item : dynamicItems) {
        const uint32_t first = uint32_t(dynamicVertices.size());
        dynamicVertices.insert(dynamicVertices.end(), item.mesh->vertices.begin(), item.mesh->vertices.end());
        dynamicVertexLooks.insert(dynamicVertexLooks.end(), item.mesh->vertices.size(),
                                  {item.color, item.params});
        for (uint32_t index : item.mesh->indices) {
            // An index past the mesh's own vertices would reach into the next mesh's.
            if (index < item.mesh->vertices.size()) dynamicIndices.push_back(first + index);
        }
    }
    // A mesh with a stray index loses the whole triangles, not single corners.
    dynamicIndices.resize(dynamicIndices.size() - dynamicIndices.size() % 3);
    if (!dynamicIndices.empty()) {
        glBindVertexArray(dynamicMesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicMesh.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynamicVertices.size() * sizeof(MeshVertex)),
                     dynamicVertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicLooks);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynamicVertexLooks.size() * sizeof(VertexLook)),
                     dynamicVertexLooks.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(dynamicIndices.size() * sizeof(uint32_t)),
                     dynamicIndices.data(), GL_STREAM_DRAW);
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
}

void GlRenderer::Impl::UseCamera(const Camera& camera, const Mat4& viewProjection, int width, int height,
                                 const RenderSettings& settings) {
    const Transform& eye = camera.GetTransform();
    const Vec3 eyePosition = eye.GetPosition();
    const Vec3 viewDirection = eye.Forward();
    const Vec3 light = glm::normalize(settings.lightDirection);
    // A uniform a program does not have is at -1, which the calls skip.
    for (int k = 0; k < kMeshProgramCount; ++k) {
        const MeshUniforms& u = meshUniforms[k];
        glUseProgram(meshPrograms[k].Id());
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform2f(u.viewport, float(width), float(height));
        glUniform3f(u.cameraPosition, eyePosition.x, eyePosition.y, eyePosition.z);
        glUniform3f(u.viewDirection, viewDirection.x, viewDirection.y, viewDirection.z);
        glUniform1i(u.orthographic, camera.Orthographic ? 1 : 0);
        glUniform3f(u.lightDirection, light.x, light.y, light.z);
        glUniform3f(u.lightColor, settings.lightColor.r, settings.lightColor.g, settings.lightColor.b);
        glUniform3f(u.skyColor, settings.skyColor.r, settings.skyColor.g, settings.skyColor.b);
        glUniform3f(u.groundColor, settings.groundColor.r, settings.groundColor.g, settings.groundColor.b);
    }
}

void GlRenderer::Impl::OpaquePass(const Layer& layer, bool withDynamicMeshes, FrameStats& stats) {
    const bool dynamic = withDynamicMeshes && !dynamicItems.empty();
    if (layer.opaqueGroups.empty() && !dynamic) return;
    gl::StateScope scope(state, kOpaqueState);
    glUseProgram(meshPrograms[kLit].Id());
    for (const Group& g : layer.opaqueGroups) DrawGroup(g, stats);
    if (dynamic) DrawDynamicMeshes(stats);
}

void GlRenderer::Impl::SeeThroughPass(const Layer& layer, const Mat4& viewProjection, FrameStats& stats) {
    const std::vector<SpriteItem>& sprites = layer.sprites;
    if (layer.seeThroughGroups.empty() && sprites.empty()) return;
    // See-through meshes and sprites from the farthest, blended over what is behind: a mesh's inner
    // faces first, then its outer ones; sprites from either side.
    gl::StateScope scope(state, kSeeThroughState);
    gl::DrawState innerFaces = kSeeThroughState;
    innerFaces.cullFace = GL_FRONT;
    glUseProgram(meshPrograms[kLitSeeThrough].Id());
    size_t nextSprite = 0;
    const auto spritesUpTo = [&](size_t end) {
        if (end <= nextSprite) return;
        scope.Apply(kWorldQuadState);
        DrawSprites(sprites, nextSprite, end, viewProjection, stats);
        nextSprite = end;
        glUseProgram(meshPrograms[kLitSeeThrough].Id());
    };
    for (const Group& g : layer.seeThroughGroups) {
        spritesUpTo(size_t(g.kind));
        scope.Apply(innerFaces);
        DrawGroup(g, stats);
        scope.Apply(kSeeThroughState);
        DrawGroup(g, stats);
    }
    spritesUpTo(sprites.size());
}

void GlRenderer::Impl::ParticlePass(const Camera& camera, const Mat4& viewProjection, FrameStats& stats) {
    if (effects.empty()) return;
    gl::StateScope scope(state, kWorldQuadState);
    // Each particle faces the camera.
    const Vec3 right = camera.GetTransform().Right();
    const Vec3 up = camera.GetTransform().Up();
    for (const ParticleEffect* effect : effects) {
        for (const ParticleEffect::Particle& p : effect->GetParticles()) {
            const float half = effect->SizeOf(p) * 0.5f;
            const Vec4 color = ToVec4(effect->ColorOf(p));
            const Vec3 r = right * half, u = up * half;
            const QuadVertex a{p.position - r - u, {0, 0}, color}, b{p.position + r - u, {1, 0}, color},
                c{p.position + r + u, {1, 1}, color}, d{p.position - r + u, {0, 1}, color};
            quads.insert(quads.end(), {a, b, c, a, c, d});
        }
    }
    DrawQuads(GL_TRIANGLES, kSoftDot, 0, viewProjection, stats);
}

void GlRenderer::Impl::WorldTextPass(const Layer& layer, const Camera& camera, const Mat4& viewProjection,
                                     FrameStats& stats) {
    const Font* font = layer.texts.empty() ? nullptr : Font::Default();
    if (font == nullptr) return;
    gl::StateScope scope(state, kWorldQuadState);
    // Each text faces the camera, centred on its object.
    const Vec3 right = camera.GetTransform().Right();
    const Vec3 up = camera.GetTransform().Up();
    for (const WorldText* text : layer.texts) {
        const float size = text->DrawnSize(camera);
        const std::string_view drawn = text->DrawnText();
        const float width = font->Measure(drawn, size);
        const float middle = 0.5f * (font->Ascent(size) + font->Descent(size));
        const Vec3 origin = text->GetTransform().GetPosition();
        const Vec4 color = ToVec4(text->TextColor);
        const auto at = [&](float x, float y) {
            return origin + right * (x - 0.5f * width) + up * (y - middle);
        };
        for (const Font::Glyph& g : font->Layout(drawn, size)) {
            const QuadVertex a{at(g.min.x, g.min.y), {g.uvMin.x, g.uvMax.y}, color},
                b{at(g.max.x, g.min.y), {g.uvMax.x, g.uvMax.y}, color},
                c{at(g.max.x, g.max.y), {g.uvMax.x, g.uvMin.y}, color},
                d{at(g.min.x, g.max.y), {g.uvMin.x, g.uvMin.y}, color};
            quads.insert(quads.end(), {a, b, c, a, c, d});
        }
    }
    DrawQuads(GL_TRIANGLES, kCoverage, FontTexture(font), viewProjection, stats);
}

void GlRenderer::Impl::OverScenePass(const Camera& camera, const Mat4& viewProjection, FrameStats& stats) {
    if (over.Empty()) return;
    // The world's depth goes (its colour stays), so the world hides nothing drawn now; what is drawn now
    // still hides itself by depth.
    glClear(GL_DEPTH_BUFFER_BIT);
    OpaquePass(over, false, stats);
    SeeThroughPass(over, viewProjection, stats);
    WorldTextPass(over, camera, viewProjection, stats);
}

void GlRenderer::Impl::OutlinePass(FrameStats& stats) {
    if (markGroups.empty()) return;
    stencilClear = false;
    // Mark the outlined meshes in the stencil buffer, fill their hidden parts where asked, then draw the
    // meshes pushed outwards everywhere outside the marks.
    gl::StateScope scope(state, kOutlineMarkState);
    glUseProgram(meshPrograms[kFlat].Id());
    for (const Group& g : markGroups) DrawGroup(g, stats);

    scope.Apply(kSilhouetteState);
    for (const Group& g : fillGroups) DrawGroup(g, stats);

    glUseProgram(meshPrograms[kRing].Id());
    for (const Group& g : ringGroups) {
        scope.Apply(RingState(g.kind));
        DrawGroup(g, stats);
    }
}

void GlRenderer::Impl::DebugLinePass(const Mat4& viewProjection, FrameStats& stats) {
    for (const DebugLines::Line& line : DebugLines::Take()) {
        const Vec4 color = ToVec4(line.color);
        quads.push_back({line.from, {0, 0}, color});
        quads.push_back({line.to, {0, 0}, color});
    }
    if (quads.empty()) return;
    gl::StateScope scope(state, kDebugLineState);
    DrawQuads(GL_LINES, kColorOnly, 0, viewProjection, stats);
}

void GlRenderer::Impl::DrawScene(const Scene& scene, const Camera& camera, const Mat4& projection, int width,
                                 int height, const RenderSettings& settings, bool withDebugLines,
                                 FrameStats& stats) {
    const Mat4 view = camera.GetViewMatrix();
    const Mat4 viewProjection = projection * view;
    Collect(scene, view);
    Arrange();
    UseCamera(camera, viewProjection, width, height, settings);

    Timed(Pass::Opaque, stats, [&] { OpaquePass(world, true, stats); });
    Timed(Pass::SeeThrough, stats, [&] { SeeThroughPass(world, viewProjection, stats); });
    Timed(Pass::Particles, stats, [&] { ParticlePass(camera, viewProjection, stats); });
    Timed(Pass::WorldText, stats, [&] { WorldTextPass(world, camera, viewProjection, stats); });
    Timed(Pass::Outlines, stats, [&] { OutlinePass(stats); });
    Timed(Pass::OverScene, stats, [&] { OverScenePass(camera, viewProjection, stats); });
    if (withDebugLines) Timed(Pass::DebugLines, stats, [&] { DebugLinePass(viewProjection, stats); });
    glBindVertexArray(0);
}

// --- The screen interface ----------------------------------------------------------------------------

GLuint GlRenderer::Impl::SpriteTexture(const Sprite* sprite) {
    if (sprite == nullptr || sprite->width < 1 || sprite->height < 1 ||
        sprite->rgba.size() != size_t(sprite->width) * size_t(sprite->height) * 4) {
        return whiteTexture;
    }
    CachedTexture& cached = spriteTextures[sprite];
    // A sprite freed and another made at the same address shows as different pixels.
    if (cached.id != 0 && cached.data == sprite->rgba.data() && cached.size == sprite->rgba.size())
        return cached.id;
    if (cached.id == 0) glGenTextures(1, &cached.id);
    glBindTexture(GL_TEXTURE_2D, cached.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows from the top: texture coordinate 0 is the top of the picture, as the interface has it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprite->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    cached.data = sprite->rgba.data();
    cached.size = sprite->rgba.size();
    return cached.id;
}

GLuint GlRenderer::Impl::FontTexture(const Font* font) {
    if (font == nullptr) return whiteTexture;
    auto found = fontTextures.find(font);
    if (found != fontTextures.end()) return found->second;
    const int w = font->AtlasWidth(), h = font->AtlasHeight();
    if (w < 1 || h < 1 || font->AtlasPixels().size() != size_t(w) * size_t(h)) return whiteTexture;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, font->AtlasPixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fontTextures.emplace(font, id);
    return id;
}

void GlRenderer::Impl::AddQuad(const UiQuad& q, bool flipV) {
    const Vec4 color = ToVec4(q.color);
    const auto v = [&](float t) { return flipV ? 1 - t : t; };
    const QuadVertex bottomLeft{{q.min.x, q.min.y, 0}, {q.uvMin.x, v(q.uvMax.y)}, color},
        bottomRight{{q.max.x, q.min.y, 0}, {q.uvMax.x, v(q.uvMax.y)}, color},
        topRight{{q.max.x, q.max.y, 0}, {q.uvMax.x, v(q.uvMin.y)}, color},
        topLeft{{q.min.x, q.max.y, 0}, {q.uvMin.x, v(q.uvMin.y)}, color};
    quads.insert(quads.end(), {bottomLeft, bottomRight, topRight, bottomLeft, topRight, topLeft});
}

void GlRenderer::Impl::DrawImage(const UiCommand& command, const Mat4& pixels, FrameStats& stats) {
    GLuint texture = whiteTexture;
    bool flip = false;
    if (command.texture != nullptr) {
        texture = command.texture->TextureId();
        flip = true;  // a render target's first row is its bottom
    } else if (command.sprite != nullptr) {
        texture = SpriteTexture(command.sprite);
    }
    for (const UiQuad& q : command.quads) AddQuad(q, flip);
    // A plain colour needs no texture.
    DrawQuads(GL_TRIANGLES, texture == whiteTexture ? kColorOnly : kTextured, texture, pixels, stats);
}

void GlRenderer::Impl::DrawText(const UiCommand& command, const Mat4& pixels, FrameStats& stats) {
    for (const UiQuad& q : command.quads) AddQuad(q, false);
    DrawQuads(GL_TRIANGLES, kCoverage, FontTexture(command.font), pixels, stats);
}

void GlRenderer::Impl::InterfacePass(const Scene& scene, int width, int height, FrameStats& stats) {
    BuildUiDrawList(scene, Vec2(float(width), float(height)), ui);
    if (ui.commands.empty()) return;
    const Mat4 pixels = glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
    const UiQuad wholeScreen{{-1, -1}, {float(width) + 1, float(height) + 1}};

    // Without masks the interface draws everywhere, and the stencil buffer is left as it is.
    const bool masked = std::any_of(ui.commands.begin(), ui.commands.end(),
                                    [](const UiCommand& c) { return c.kind == UiCommand::Kind::PushMask; });
    if (!masked) {
        gl::StateScope scope(state, kUnmaskedInterfaceState);
        for (const UiCommand& command : ui.commands) {
            if (command.kind == UiCommand::Kind::Image) {
                DrawImage(command, pixels, stats);
            } else if (command.kind == UiCommand::Kind::Text) {
                DrawText(command, pixels, stats);
            }
        }
        glBindVertexArray(0);
        return;
    }

    // Masks count up in the stencil buffer: inside n masks, it holds n. The interface draws where it
    // holds the current level. The buffer is cleared at the start of the frame, and only outlines mark
    // it before the interface.
    gl::StateScope scope(state, kInterfaceState);
    if (!stencilClear) {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        stencilClear = true;
    }
    GLint level = 0;
    maskBounds.clear();  // of each mask pushed, what its pop steps back
    gl::DrawState drawing = kInterfaceState;
    // Only the stencil changes, one level up or down, where the shape given passes.
    const auto stepping = [&](GLint at, GLenum step) {
        gl::DrawState s = kInterfaceState;
        s.colorWrite = false;
        s.stencilRef = at;
        s.stencilPass = step;
        return s;
    };

    for (const UiCommand& command : ui.commands) {
        switch (command.kind) {
            case UiCommand::Kind::Image:
                DrawImage(command, pixels, stats);
                break;
            case UiCommand::Kind::Text:
                DrawText(command, pixels, stats);
                break;
            case UiCommand::Kind::PushMask: {
                if (level >= 0xFF) break;
                const int shapeMode = command.sprite != nullptr ? kMaskShape : kColorOnly;
                const GLuint shapeTexture = command.sprite != nullptr ? SpriteTexture(command.sprite) : 0;
                if (!command.inverted) {
                    // Inside the current mask and the shape: one up. Only within the shape's bounds
                    // does the level change, so only there does the pop need to step it back.
                    scope.Apply(stepping(level, GL_INCR));
                    UiQuad bounds{{0, 0}, {0, 0}};
                    for (size_t i = 0; i < command.quads.size(); ++i) {
                        const UiQuad& q = command.quads[i];
                        AddQuad(q, false);
                        const Vec2 low = glm::min(q.min, q.max), high = glm::max(q.min, q.max);
                        bounds = i == 0 ? UiQuad{low, high}
                                        : UiQuad{glm::min(bounds.min, low), glm::max(bounds.max, high)};
                    }
                    maskBounds.push_back(bounds);
                    DrawQuads(GL_TRIANGLES, shapeMode, shapeTexture, pixels, stats);
                } else {
                    maskBounds.push_back(wholeScreen);
                    // Everything inside the current mask one up, then the shape back down.
                    scope.Apply(stepping(level, GL_INCR));
                    AddQuad(wholeScreen, false);
                    DrawQuads(GL_TRIANGLES, kColorOnly, 0, pixels, stats);
                    scope.Apply(stepping(level + 1, GL_DECR));
                    for (const UiQuad& q : command.quads) AddQuad(q, false);
                    DrawQuads(GL_TRIANGLES, shapeMode, shapeTexture, pixels, stats);
                }
                ++level;
                drawing.stencilRef = level;
                scope.Apply(drawing);
                break;
            }
            case UiCommand::Kind::PopMask:
                if (level == 0) break;
                // What the mask let through goes back down to the level outside it.
                scope.Apply(stepping(level, GL_DECR));
                if (maskBounds.back().min != maskBounds.back().max) AddQuad(maskBounds.back(), false);
                maskBounds.pop_back();
                DrawQuads(GL_TRIANGLES, kColorOnly, 0, pixels, stats);
                --level;
                drawing.stencilRef = level;
                scope.Apply(drawing);
                break;
        }
    }
    glBindVertexArray(0);
}

// --- The renderer --------------------------------------------------------------------------------------

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(const RenderSettings& settings) {
    if (!HasCurrentGlContext()) return Failure{"the renderer needs a current OpenGL context"};
#ifndef __EMSCRIPTEN__  // the browser's context is WebGL 2 (OpenGL ES 3.0) or none at all
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        return Failure{"the renderer needs OpenGL 3.3 or later, the context has version " +
                       std::to_string(epoxy_gl_version() / 10) + "." +
                       std::to_string(epoxy_gl_version() % 10)};
    }
#endif
    auto impl = std::make_unique<Impl>();
    std::string error;
    if (!impl->Init(error)) return Failure{error};
#ifndef NDEBUG
    DebugLines::SetCollecting(true);
#endif
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl), settings));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl, const RenderSettings& settings)
    : impl_(std::move(impl)), settings_(settings) {}

GlRenderer::~GlRenderer() = default;

const char* GlRenderer::PassName(Pass pass) {
    constexpr const char* names[kPassCount] = {"clear",       "background", "opaque",   "see_through",
                                               "particles",   "world_text", "outlines", "over_scene",
                                               "debug_lines", "interface"};
    const int i = int(pass);
    return i >= 0 && i < kPassCount ? names[i] : "unknown";
}

void GlRenderer::SetTimesPasses(bool times) {
    impl_->timesPasses = times;
}

std::pair<Color, Color> GlRenderer::SkyOf(const Camera* camera) const {
    // Each end on its own: a camera may paint its own top over the renderer's bottom.
    const bool ownTop = camera != nullptr && camera->BackgroundTop.a > 0;
    const bool ownBottom = camera != nullptr && camera->BackgroundBottom.a > 0;
    return {ownTop ? camera->BackgroundTop : settings_.backgroundTop,
            ownBottom ? camera->BackgroundBottom : settings_.backgroundBottom};
}

Color GlRenderer::BackgroundAt(float height) const {
    return Mix(settings_.backgroundBottom, settings_.backgroundTop, std::clamp(height, 0.0f, 1.0f));
}

void GlRenderer::PrepareDrawables(const Scene& scene) {
    // Taken first: a preparation may change what is live.
    preparing_.clear();
    for (const Scene::DrawnComponent& entry : scene.GetDrawList()) {
        if (entry.role & Component::kPreparesDrawing) preparing_.push_back(entry.component->GetHandle());
    }
    for (Handle handle : preparing_) {
        // Only a `Drawable` takes a drawing role.
        if (auto* c = static_cast<Component*>(HandleTable::Lookup(handle)); c != nullptr && c->IsLive())
            static_cast<Drawable*>(c)->BeforeDrawing();
    }
}

void GlRenderer::Render(Engine& engine) {
    PrepareDrawables(engine.GetScene());
    if (!skipsStillFrames_) {
        DrawFrame(engine);
        return;
    }
    // Debugging lines belong to no engine: those collected for this frame mark it. The frame after them is
    // drawn too, as after any marked frame, so lines that are not drawn again go.
    Redraw& redraw = engine.GetRedraw();
    if (DebugLines::HasLines()) redraw.Mark();
    if (redraw.IsMarked()) {
        DrawFrame(engine);  // the fingerprint could decide nothing, so it is left unknown
        return;
    }
    const uint64_t digest = PictureDigest(engine.GetScene());
    if (digestKnown_ && digest == lastDigest_ && Screen::Width() == lastWidth_ &&
        Screen::Height() == lastHeight_) {
        drewThisFrame_ = false;
        return;
    }
    DrawFrame(engine);
    lastDigest_ = digest;
    digestKnown_ = true;
}

void GlRenderer::DrawFrame(Engine& engine) {
    engine.GetRedraw().Clear();
    drewThisFrame_ = true;
    digestKnown_ = false;
    stats_ = FrameStats();
    const int width = Screen::Width(), height = Screen::Height();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    const Camera* camera = Camera::Main();
    const auto [top, bottom] = SkyOf(camera);
    Color clear = bottom;
    clear.a = 1;
    impl_->Timed(Pass::Clear, stats_, [&] { impl_->BeginSurface(clear); });
    // Copied in: some compilers take no structured binding into a lambda.
    impl_->Timed(Pass::Background, stats_,
                 [&, top = top, bottom = bottom] { impl_->BackgroundPass(top, bottom, stats_); });

    const Scene& scene = engine.GetScene();
    if (camera != nullptr) {
        impl_->DrawScene(scene, *camera, camera->GetProjectionMatrix(), width, height, settings_, true,
                         stats_);
    } else {
        DebugLines::Take();  // nothing to draw them with; start the next frame's list afresh
    }
    impl_->Timed(Pass::Interface, stats_, [&] { impl_->InterfacePass(scene, width, height, stats_); });
    lastWidth_ = width;
    lastHeight_ = height;
}

void GlRenderer::RenderCameraTo(Camera& camera, RenderTarget& target) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The window's surface is left as it was, stencil included.
    const bool windowStencilClear = impl_->stencilClear;
    glBindFramebuffer(GL_FRAMEBUFFER, target.FramebufferId());
    glViewport(0, 0, target.Width(), target.Height());
    impl_->BeginSurface({0, 0, 0, 0});
    const auto [top, bottom] = SkyOf(&camera);
    impl_->BackgroundPass(top, bottom, stats_);
    if (const Scene* scene = camera.GetObject().GetScene()) {
        const float aspect = float(target.Width()) / float(target.Height());
        impl_->DrawScene(*scene, camera, ProjectionFor(camera, aspect), target.Width(), target.Height(),
                         settings_, false, stats_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    impl_->stencilClear = windowStencilClear;
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (lastWidth_ < 1 || lastHeight_ < 1 || !HasCurrentGlContext()) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    rgba.assign(size_t(lastWidth_) * size_t(lastHeight_) * 4, 0);
    glReadPixels(0, 0, lastWidth_, lastHeight_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    width = lastWidth_;
    height = lastHeight_;
    return true;
}

Result<bool> GlRenderer::WriteScreenshot(const std::filesystem::path& file) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadPixels(rgba, width, height))
        return Failure{file.string() + ": there is no drawn picture to write"};
    // The window shows the picture opaque, whatever blending left in its alpha.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return WriteScreenshotPng(file, width, height, rgba);
}

}  // namespace platform
