/*
 * Draws a RenderSnapshot with OpenGL ES 3 in three stages that share one context: a depth map seen
 * from the first light, the level, then the interface. Render first calls Prepare, which builds
 * programs and fixed objects once, and then uploads meshes, sprites and glyph atlases when first
 * needed or when they have changed. All GL names live in State, so losing the context means
 * replacing that one object. GL settings carry over from stage to stage, so each stage sets the
 * depth, blend and scissor state it relies on. Calls must be made on a thread where the context is
 * current.
 */
#include "platform/render/gles/GlesRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/MeshData.h"
#include "platform/render/gles/ImageFile.h"
#include "platform/ui/Sprite.h"

namespace platform::gles {

namespace {

// GLSL requires #version before anything else but blanks and comments, which is why the text
// starts right after the opening bracket. The attribute locations 0, 1 and 2 must match
// SetupMeshLayout and the dynamic mesh array set up in Prepare.
const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Unlit draws return early, without light or fog. Points outside the shadow map count as lit, so
// shadows simply end at its border. The depth bias grows from 0.0015 for a surface facing the
// light to 0.0045 for one edge-on, where one texel spans more depth. Fog starts 45 units from the
// camera, is 0.5 at 90 and stops at 0.6 from 99 on. GLSL ES has no default precision for
// sampler2DShadow, so the precision line is required.
const char* kMeshFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
in vec3 vWorld;
uniform vec4 uColor;
uniform int uLit;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform float uShadowTexel;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
out vec4 fragColor;
float Shadow(vec3 n) {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - abs(dot(n, uLightDir)));
    // Four linear-filtered taps: each one already blends 2 x 2 texels.
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z - bias));
    return sum * 0.25;
}
void main() {
    vec4 base = uColor * texture(uTex, vUv);
    if (uLit == 0) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float sky = 0.8 + 0.2 * n.y;
    vec3 light = uAmbient * sky + uLightColor * diffuse * Shadow(n);
    vec3 colour = base.rgb * light;
    float fog = clamp((length(vWorld - uCamPos) - 45.0) / 90.0, 0.0, 0.6);
    fragColor = vec4(mix(colour, uFogColor, fog), base.a);
}
)";

// Reads positions only, so it can draw from the same vertex arrays as the mesh program; the other
// attributes are ignored.
const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// The colour written here goes nowhere, since the shadow framebuffer has only a depth attachment.
// The depth is written by the fixed pipeline.
const char* kDepthFs = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Maps pixels to clip space: on a screen 800 wide, x = 0 gives -1, 400 gives 0 and 800 gives 1.
// Both spaces have their origin at the bottom left with Y up, so nothing is flipped.
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// See-through colour over what is drawn; the frame's own alpha stays opaque, so
// a read-back frame (screenshot, golden) shows what the window shows.
void BlendOver() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

// With uCoverage at 1 the texture's red channel is used as opacity and the colour comes from the
// vertex alone, as suits a one-channel glyph atlas. Otherwise texture and vertex colour are
// multiplied.
const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

struct Program {
    GLuint id = 0;
    GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// A vao of 0 marks an entry the map has just created and that has no GL objects yet. `count` is
// the number of indices, not triangles.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    std::uint64_t version = 0;
    long long lastUsed = 0;  // frame
};

// The cache key is the sprite's address, which a new sprite may take over after an old one is
// destroyed. The stored name shows that the picture is a different one.
struct GpuTexture {
    GLuint id = 0;
    std::string name;
    long long lastUsed = 0;
};

// Meshes and textures not drawn for this many frames are let go (objects
// destroyed, scenes unloaded); they are uploaded again if they come back.
constexpr long long kUnusedFrames = 300;

struct GpuAtlas {
    GLuint id = 0;
    std::uint64_t version = 0;
};

// Eight floats without padding. The attribute offsets in Prepare (0, 2 and 4 floats) depend on
// this order, so the two must change together.
struct UiVertex {
    float x, y, u, v, r, g, b, a;
};

// Returns 0 on failure with the log in `error`; the shader object is deleted by then, so the
// caller has nothing to release.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& p, const char* vs, const char* fs, std::string& error) {
    p.id = LinkProgram(vs, fs, error);
    return p.id != 0;
}

// Records the layout in the bound vertex array and ties it to the buffer bound to GL_ARRAY_BUFFER
// at this moment, so both must be bound before the call. A vertex takes 32 bytes: position at 0,
// normal at 12, uv at 24, the order in which Upload packs them.
void SetupMeshLayout() {
    constexpr GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
}

}  // namespace

// Holds everything that dies with the context, plus reused CPU buffers. The uniform locations have
// no initial value and may be read only after Prepare has succeeded.
struct GlesRenderer::State {
    bool ready = false;
    long long frame = 0;
    Program mesh, depth, ui;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<const Sprite*, GpuTexture> textures;
    std::unordered_map<std::uint32_t, GpuAtlas> atlases;
    GLuint white = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint dynVao = 0, dynVbo = 0, dynIbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    std::vector<float> interleave;      // CPU staging, reused
    std::vector<UiVertex> uiVertices;   // reused
    std::vector<std::pair<float, int>> order;  // opaque draws, nearest first; reused
    // Uniform locations, looked up once per program build.
    GLint mModel, mNormalMat, mViewProj, mLightVp, mColor, mLit, mTex, mShadowMap, mShadowOn, mShadowTexel,
        mLightDir, mLightColor, mAmbient, mCamPos, mFogColor;
    GLint dModel, dLightVp;
    GLint uScreen, uTex, uCoverage;
};

GlesRenderer::GlesRenderer() : state_(std::make_unique<State>()) {}

GlesRenderer::~GlesRenderer() = default;  // GL names die with their context

// Drops the old names without deleting them: they belonged to the lost context, and in a new one
// the same numbers may name other objects. With `ready` false again, the next Render rebuilds the
// programs and uploads what it draws.
void GlesRenderer::ContextLost() { state_ = std::make_unique<State>(); }

// Render calls this every 60 frames, so entries go at the first such frame after their limit. A
// mesh last drawn in frame 10 is 290 frames old at 300 and stays; at 360 it is 350 old and is
// deleted. Glyph atlases are not covered.
void GlesRenderer::Evict() {
    State& s = *state_;
    for (auto it = s.meshes.begin(); it != s.meshes.end();) {
        if (s.frame - it->second.lastUsed <= kUnusedFrames) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        // erase returns the next entry, so the loop must not step forward itself after a removal.
        it = s.meshes.erase(it);
    }
    for (auto it = s.textures.begin(); it != s.textures.end();) {
        if (s.frame - it->second.lastUsed <= kUnusedFrames) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = s.textures.erase(it);
    }
}

std::size_t GlesRenderer::CachedMeshCount() const { return state_->meshes.size(); }

// Does its work once per State. `ready` is set at the very end, so a failure at any step makes
// Render return before it draws, with the reason in `error`.
bool GlesRenderer::Prepare(std::string& error) {
    State& s = *state_;
    if (s.ready) return true;
    if (!Link(s.mesh, kMeshVs, kMeshFs, error) || !Link(s.depth, kDepthVs, kDepthFs, error) ||
        !Link(s.ui, kUiVs, kUiFs, error))
        return false;
    stats_.programBuilds += 3;
    s.mModel = s.mesh.Loc("uModel");
    s.mNormalMat = s.mesh.Loc("uNormalMat");
    s.mViewProj = s.mesh.Loc("uViewProj");
    s.mLightVp = s.mesh.Loc("uLightViewProj");
    s.mColor = s.mesh.Loc("uColor");
    s.mLit = s.mesh.Loc("uLit");
    s.mTex = s.mesh.Loc("uTex");
    s.mShadowMap = s.mesh.Loc("uShadowMap");
    s.mShadowOn = s.mesh.Loc("uShadowOn");
    s.mShadowTexel = s.mesh.Loc("uShadowTexel");
    s.mLightDir = s.mesh.Loc("uLightDir");
    s.mLightColor = s.mesh.Loc("uLightColor");
    s.mAmbient = s.mesh.Loc("uAmbient");
    s.mCamPos = s.mesh.Loc("uCamPos");
    s.mFogColor = s.mesh.Loc("uFogColor");
    s.dModel = s.depth.Loc("uModel");
    s.dLightVp = s.depth.Loc("uLightViewProj");
    s.uScreen = s.ui.Loc("uScreen");
    s.uTex = s.ui.Loc("uTex");
    s.uCoverage = s.ui.Loc("uCoverage");

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // A single white pixel stands in wherever there is no picture. Multiplying by white leaves the
    // colour unchanged, so the shaders need no untextured variant.
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The size is read only here, so the map keeps it as long as this State lives.
    s.shadowSize = std::max(shadowSize_, 64);
    glGenTextures(1, &s.shadowTex);
    glBindTexture(GL_TEXTURE_2D, s.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s.shadowSize, s.shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a depth texture is allowed in ES 3.0 only with the comparison mode set
    // below. Each lookup then compares first and blends the results, which gives soft edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTex, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour drawing and reading are switched off for this
    // framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow framebuffer is incomplete";
        return false;
    }

    glGenVertexArrays(1, &s.dynVao);
    glGenBuffers(1, &s.dynVbo);
    glGenBuffers(1, &s.dynIbo);
    glBindVertexArray(s.dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.dynVbo);
    // The index buffer binding is stored in the vertex array, so binding dynVao later brings
    // dynIbo back. The GL_ARRAY_BUFFER binding is not stored and has to be repeated before each
    // data upload.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.dynIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // Dynamic meshes have positions only, so attributes 1 and 2 stay disabled in this array and
    // read these constants. They are context state, not part of the array, and the uv of 0, 0
    // samples the white pixel.
    glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    glVertexAttrib2f(2, 0.0f, 0.0f);

    glGenVertexArrays(1, &s.uiVao);
    glGenBuffers(1, &s.uiVbo);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    constexpr GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    s.ready = true;
    return true;
}

namespace {

// Returns the cached GPU copy, filling it if it is new or its version differs. The id must be
// unique to a mesh: two meshes with the same id and version would share the first one's triangles.
// The reference survives later insertions, as unordered_map does not move its elements.
GpuMesh& Upload(std::unordered_map<std::uint64_t, GpuMesh>& cache, const MeshData& m, std::vector<float>& staging,
                long long& uploads, long long frame) {
    GpuMesh& g = cache[m.id];
    g.lastUsed = frame;
    if (g.vao != 0 && g.version == m.version) return g;
    if (g.vao == 0) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    staging.clear();
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vector3& p = m.positions[i];
        // Missing normals point up and missing uvs are zero, so a mesh that has only positions
        // still fills the full 8-float layout.
        const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3(0, 1, 0);
        const Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2(0.0f);
        staging.insert(staging.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // The vertex array is bound before the index buffer so that it records that binding. It is
    // unbound at the end so that later index buffer bindings cannot change this mesh.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size() * sizeof(float)), staging.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    SetupMeshLayout();
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    g.version = m.version;
    ++uploads;
    return g;
}

}  // namespace

void GlesRenderer::Render(const RenderSnapshot& snap) {
    if (!Prepare(lastError_)) return;
    State& s = *state_;
    // Draw calls are counted per frame, whereas the upload and build counts keep growing.
    stats_.drawCalls = 0;
    ++s.frame;
    // Runs before anything is uploaded or drawn, so no reference into the caches is held while
    // entries are erased.
    if (s.frame % 60 == 0) Evict();
    const int w = std::max(snap.width, 1);
    const int h = std::max(snap.height, 1);

    // Gives the GL texture for a sprite, loading it on first use or when the name no longer
    // matches. The name is stored before the file is read, so an unreadable picture is tried once
    // and not every frame. A load binds to the active texture unit, so callers bind the result
    // themselves afterwards.
    auto textureOf = [&](const Sprite* sprite) -> GLuint {
        if (!sprite) return s.white;
        GpuTexture& t = s.textures[sprite];
        t.lastUsed = s.frame;
        if (t.id != 0 && t.name == sprite->GetName()) return t.id;
        if (t.id == 0) glGenTextures(1, &t.id);
        t.name = sprite->GetName();
        ImagePixels pixels;
        std::string ignored;
        glBindTexture(GL_TEXTURE_2D, t.id);
        if (!sprite->FilePath().empty() && ReadImage(sprite->FilePath(), pixels, ignored, true)) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.rgba.data());
        } else {
            // A sprite without a readable picture shows its colour only.
            const std::uint8_t white[4] = {255, 255, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        }
        // The default minifying filter expects mipmaps. With level 0 alone the texture would be
        // incomplete, so a filter without mipmaps must be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        ++stats_.textureUploads;
        return t.id;
    };

    // --- shadow map of the first light, fitted around what the camera looks at
    const SnapshotLight light = snap.lights.empty() ? SnapshotLight{} : snap.lights.front();
    glm::mat4 lightVp(1.0f);
    // Without a camera there is no place to centre the map, and without draws nothing can cast.
    // The light matrix then stays the identity and the shader is told to skip the lookup.
    const bool shadows = snap.camera.present && light.shadows && !snap.draws.empty();
    if (shadows) {
        const glm::mat4 camWorld = glm::inverse(snap.camera.view);
        // The projection is left-handed, so the camera looks along its +Z axis, the third column
        // of its world matrix. Only the horizontal part is used. When the camera looks straight
        // down that part is close to zero and is not normalised, so the focus stays near the
        // camera's own position.
        Vector3 forward = Vector3(camWorld[2]);
        forward.y = 0.0f;
        if (glm::length(forward) > 1e-4f) forward = glm::normalize(forward);
        constexpr float kRadius = 30.0f;
        Vector3 focus = snap.camera.position + forward * 15.0f;
        const Vector3 dir = glm::normalize(light.direction);
        // The up vector must not be parallel to the view direction, or the view matrix
        // degenerates. A light from almost straight above uses the Z axis instead.
        const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        glm::mat4 lightView = glm::lookAtRH(focus - dir * 80.0f, focus, up);
        // Snap the focus to whole texels so shadows do not shimmer as the camera moves.
        const float texel = 2.0f * kRadius / static_cast<float>(s.shadowSize);
        glm::vec4 origin = lightView * glm::vec4(focus, 1.0f);
        const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
        lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
        // The map covers 60 x 60 units. The light's eye sits 80 units before the focus, so the
        // depth range of 1 to 200 takes in casters from 79 units on the light's side to 120
        // beyond.
        lightVp = glm::orthoRH_NO(-kRadius, kRadius, -kRadius, kRadius, 1.0f, 200.0f) * lightView;

        glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
        glViewport(0, 0, s.shadowSize, s.shadowSize);
        glEnable(GL_DEPTH_TEST);
        // Clearing obeys the depth mask and the scissor test, so both must be reset before glClear
        // or old depths would remain.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, so that lit surfaces do not
        // shadow themselves through rounding.
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(s.depth.id);
        glUniformMatrix4fv(s.dLightVp, 1, GL_FALSE, glm::value_ptr(lightVp));
        for (const DrawItem& d : snap.draws) {
            // Unlit meshes cast no shadow even if castShadows is set.
            if (!d.castShadows || !d.material.lit || !d.mesh) continue;
            GpuMesh& g = Upload(s.meshes, *d.mesh, s.interleave, stats_.meshUploads, s.frame);
            glUniformMatrix4fv(s.dModel, 1, GL_FALSE, glm::value_ptr(d.model));
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // --- the level
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(snap.clearColor.r, snap.clearColor.g, snap.clearColor.b, snap.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Both sides of each triangle are drawn, so a cone can be seen from inside and a plane from
    // below.
    glDisable(GL_CULL_FACE);

    if (snap.camera.present) {
        const glm::mat4 viewProj = snap.camera.projection * snap.camera.view;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(s.mesh.id);
        glUniformMatrix4fv(s.mViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        // Set even when shadows are off, because the vertex shader always multiplies by it.
        glUniformMatrix4fv(s.mLightVp, 1, GL_FALSE, glm::value_ptr(lightVp));
        const Vector3 dir = glm::normalize(light.direction);
        glUniform3f(s.mLightDir, dir.x, dir.y, dir.z);
        glUniform3f(s.mLightColor, light.color.r * light.intensity, light.color.g * light.intensity,
                    light.color.b * light.intensity);
        glUniform3f(s.mAmbient, light.ambient.r, light.ambient.g, light.ambient.b);
        glUniform3f(s.mCamPos, snap.camera.position.x, snap.camera.position.y, snap.camera.position.z);
        // Fog fades towards the clear colour, so distant meshes blend into the background.
        glUniform3f(s.mFogColor, snap.clearColor.r, snap.clearColor.g, snap.clearColor.b);
        glUniform1i(s.mShadowOn, shadows ? 1 : 0);
        glUniform1f(s.mShadowTexel, 1.0f / static_cast<float>(s.shadowSize));
        glUniform1i(s.mTex, 0);
        // The two samplers have different types and must not point at the same texture unit, or
        // draws fail with an error. Unit 1 is therefore set and filled even without shadows, and
        // unit 0 is made active again for the texture binds below.
        glUniform1i(s.mShadowMap, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, s.shadowTex);
        glActiveTexture(GL_TEXTURE0);

        // Opaque meshes nearest first, so the depth test rejects what they
        // hide before it is shaded (a software rasteriser pays for every
        // shaded pixel); see-through ones after them, farthest first.
        s.order.clear();
        for (std::size_t i = 0; i < snap.draws.size(); ++i) {
            const DrawItem& d = snap.draws[i];
            if (!d.mesh) continue;
            const Vector3 centre(d.model[3]);
            const float distance = glm::length(centre - snap.camera.position);
            const bool seeThrough = d.material.color.a < 1.0f;
            s.order.emplace_back(seeThrough ? 1e9f - distance : distance, static_cast<int>(i));
        }
        // Equal keys are ordered by draw index, so the same snapshot is drawn in the same order
        // each time.
        std::sort(s.order.begin(), s.order.end());
        // Pass 0 draws opaque meshes and fills the depth buffer. Pass 1 blends the rest: they are
        // hidden by opaque meshes but write no depth, so they cannot block one another.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                glEnable(GL_BLEND);
                BlendOver();
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
            }
            for (const auto& entry : s.order) {
                const DrawItem& d = snap.draws[static_cast<std::size_t>(entry.second)];
                if ((d.material.color.a < 1.0f) != (pass == 1)) continue;
                GpuMesh& g = Upload(s.meshes, *d.mesh, s.interleave, stats_.meshUploads, s.frame);
                // Normals need the inverse transpose to stay at right angles to a surface scaled
                // unevenly: stretching x by 2 halves the x part of the normal. The shader
                // normalises the length afterwards.
                const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(d.model)));
                glUniformMatrix4fv(s.mModel, 1, GL_FALSE, glm::value_ptr(d.model));
                glUniformMatrix3fv(s.mNormalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
                const Color& c = d.material.color;
                glUniform4f(s.mColor, c.r, c.g, c.b, c.a);
                glUniform1i(s.mLit, d.material.lit ? 1 : 0);
                glBindTexture(GL_TEXTURE_2D, textureOf(d.material.texture));
                // Bound after Upload, which leaves no vertex array bound when it has refilled the
                // mesh.
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                ++stats_.drawCalls;
            }
        }

        // Dynamic meshes: streamed each frame, unlit, blended, drawn just in front of what they lie on.
        if (!snap.dynamics.empty()) {
            glEnable(GL_BLEND);
            BlendOver();
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Negative values pull the triangles towards the viewer, so a cone lying on the floor
            // passes the depth test instead of flickering against it.
            glPolygonOffset(-1.0f, -4.0f);
            glUniform1i(s.mLit, 0);
            glBindTexture(GL_TEXTURE_2D, s.white);
            glBindVertexArray(s.dynVao);
            for (const DynamicDrawItem& d : snap.dynamics) {
                // The stage still uses the mesh program with its matrices; only the model matrix
                // and the colour change per item.
                glBindBuffer(GL_ARRAY_BUFFER, s.dynVbo);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vector3) * d.vertexCount), d.vertices,
                             GL_STREAM_DRAW);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(std::uint32_t) * d.indexCount),
                             d.indices, GL_STREAM_DRAW);
                glUniformMatrix4fv(s.mModel, 1, GL_FALSE, glm::value_ptr(d.model));
                glUniform4f(s.mColor, d.color.r, d.color.g, d.color.b, d.color.a);
                glDrawElements(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT, nullptr);
                ++stats_.drawCalls;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        // Restored here because both blended steps turn depth writing off.
        glDepthMask(GL_TRUE);
    }

    // --- the interface, batched while texture and clip stay the same
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    BlendOver();
    glUseProgram(s.ui.id);
    glUniform2f(s.uScreen, static_cast<float>(w), static_cast<float>(h));
    glUniform1i(s.uTex, 0);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    GLuint batchTexture = 0;
    int batchCoverage = 0;
    // Draws the collected vertices and empties the list, keeping its storage. The texture is bound
    // here and not when a batch starts, because uploads made while collecting may have bound
    // another one.
    auto flush = [&] {
        if (s.uiVertices.empty()) return;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.uiVertices.size() * sizeof(UiVertex)),
                     s.uiVertices.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        glUniform1i(s.uCoverage, batchCoverage);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.uiVertices.size()));
        ++stats_.drawCalls;
        s.uiVertices.clear();
    };
    // Adds a quad to the batch. When the texture or mode differs, the waiting vertices must be
    // drawn before the new values are stored, since they belong to the old ones.
    auto quad = [&](const Rect& r, const Rect& uv, const Color& c, GLuint texture, int coverage) {
        if (texture != batchTexture || coverage != batchCoverage) {
            flush();
            batchTexture = texture;
            batchCoverage = coverage;
        }
        const UiVertex a{r.x, r.y, uv.x, uv.y, c.r, c.g, c.b, c.a};
        const UiVertex b{r.XMax(), r.y, uv.XMax(), uv.y, c.r, c.g, c.b, c.a};
        const UiVertex d{r.XMax(), r.YMax(), uv.XMax(), uv.YMax(), c.r, c.g, c.b, c.a};
        const UiVertex e{r.x, r.YMax(), uv.x, uv.YMax(), c.r, c.g, c.b, c.a};
        // Two triangles that share the diagonal from bottom left to top right. There is no index
        // buffer, so a quad takes six vertices.
        s.uiVertices.insert(s.uiVertices.end(), {a, b, d, a, d, e});
    };
    // Gives the texture for a glyph atlas and uploads it again when its version changes, reusing
    // the same GL name. Without a source or pixels it returns the white texture, and glyphs show
    // as solid boxes.
    auto atlasOf = [&](std::uint32_t id) -> GLuint {
        const std::uint8_t* pixels = nullptr;
        int aw = 0, ah = 0;
        std::uint64_t version = 0;
        if (!atlases_ || !atlases_->AtlasPixels(id, pixels, aw, ah, version) || !pixels) return s.white;
        GpuAtlas& a = s.atlases[id];
        if (a.id != 0 && a.version == version) return a.id;
        if (a.id == 0) glGenTextures(1, &a.id);
        glBindTexture(GL_TEXTURE_2D, a.id);
        // Rows of a one-byte format may have any length, while the default alignment of 4 would
        // read a row 101 pixels wide as 104 bytes. The setting stays in force, which RGBA rows do
        // not notice, as their length is always a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, aw, ah, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        a.version = version;
        ++stats_.textureUploads;
        return a.id;
    };
    batchTexture = s.white;
    glDisable(GL_SCISSOR_TEST);
    int clipDepth = 0;
    std::array<Rect, 16> clips{};
    auto applyClip = [&] {
        if (clipDepth == 0) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        // Clips arrive already intersected with the outer ones, so the innermost alone is enough.
        // Beyond 16 levels the sixteenth clip stays in use.
        const Rect& c = clips[static_cast<std::size_t>(std::min(clipDepth, 16) - 1)];
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::floor(c.x)), static_cast<GLint>(std::floor(c.y)),
                  static_cast<GLsizei>(std::ceil(c.width)), static_cast<GLsizei>(std::ceil(c.height)));
    };
    for (const UiItem& item : snap.ui) {
        switch (item.kind) {
            case UiItemKind::Quad: {
                const UiQuad& q = snap.quads[static_cast<std::size_t>(item.index)];
                quad(q.rect, q.uv, q.color, textureOf(q.texture), 0);
                break;
            }
            case UiItemKind::Glyphs: {
                const GlyphRun& run = snap.runs[static_cast<std::size_t>(item.index)];
                const GLuint atlas = atlasOf(run.atlasTexture);
                for (int i = run.first; i < run.first + run.count; ++i) {
                    const GlyphQuad& g = snap.glyphs[static_cast<std::size_t>(i)];
                    // White boxes use mode 0, as plain quads do, so both can share a batch.
                    quad(g.rect, g.uv, run.color, atlas, atlas == s.white ? 0 : 1);
                }
                break;
            }
            case UiItemKind::PushClip:
                // The scissor acts at draw time, so quads collected under the old clip must be
                // drawn before it changes. The same holds for PopClip.
                flush();
                if (clipDepth < 16) clips[static_cast<std::size_t>(clipDepth)] = item.clip;
                // Depth is counted past the 16 stored clips as well, so every later pop still
                // matches its own push.
                ++clipDepth;
                applyClip();
                break;
            case UiItemKind::PopClip:
                flush();
                if (clipDepth > 0) --clipDepth;
                applyClip();
                break;
        }
    }
    // Draws the last batch, which no change of texture or clip has forced out.
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Returns 0 on failure, with the reason in `error` and no shader or program left behind. On
// success the caller owns the program.
unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!v) return 0;
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // The shaders are still attached, so GL only marks them here and frees them along with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id, sizeof(log), nullptr, log);
        error = std::string("program link failed: ") + log;
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

}  // namespace platform::gles
