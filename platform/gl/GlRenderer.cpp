/*
 * Draws a finished DrawList with OpenGL ES 3. DrawFrame copies all instances into one buffer,
 * renders the shadow map from the light, runs each pass into the screen or a render target, and
 * then lets the overlays draw through DrawQuad. Init must succeed first, since drawing does
 * nothing until m_ready is set, and Shutdown releases whatever Init and later calls have made.
 * Uploaded textures and render target images are tracked in separate sets, which decide who may
 * change or delete a texture and which way up it is drawn. The calls need the GL context to be
 * current.
 */
#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Camera.h"
#include "platform/render/MeshGeometry.h"

namespace tk {

namespace {
constexpr int kShadowMapSize = 2048; // texels; the draw list builder snaps the map to this grid
// Quads are placed in a space of 1024 by 576 units, which the viewport stretches over the game
// area. On an area 2048 pixels wide, m_pixelScale becomes 2.
constexpr float kReferenceWidth = 1024;
constexpr float kReferenceHeight = 576;

// Instance attributes: four columns of the model matrix, the colour and the flags.
constexpr GLuint kFirstInstanceAttribute = 2;
// These take locations 2 to 7, after position at 0 and normal at 1. The shader sources spell the
// same numbers out, so both sides must change together.
constexpr GLuint kInstanceAttributes = 6;

// Dividing the normal by the squared column lengths before applying the model leaves the inverse
// scale. With a scale of 2 along x, the x column has squared length 4, so a normal of (1, 0, 0)
// comes out as 2 / 4 = 0.5 long, and the fragment shader normalizes it. The lower bound of 1e-12
// keeps an axis scaled to zero from dividing by zero.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
layout(location = 6) in vec4 i_color;
layout(location = 7) in vec4 i_params;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowMatrix;
out vec3 v_normal;
out vec4 v_color;
out float v_unlit;
out vec4 v_shadow;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // Model matrices are rotation times scale, so the normal matrix is the model's 3x3 over scale squared.
    vec3 s2 = vec3(dot(i_model0.xyz, i_model0.xyz), dot(i_model1.xyz, i_model1.xyz),
                   dot(i_model2.xyz, i_model2.xyz));
    v_normal = mat3(model) * (a_normal / max(s2, vec3(1e-12)));
    v_color = i_color;
    v_unlit = i_params.x;
    v_shadow = u_shadowMatrix * world;
    gl_Position = u_viewProjection * world;
}
)";

// Lit returns the share of light that reaches the point, and points outside the map count as fully
// lit. The small amount taken off the depth keeps a surface from shadowing itself. The soft mode
// averages nine samples spaced 1.5 texels apart, so six lit and three dark ones give about 0.67.
// Faces turned away from the light skip the lookup, because their diffuse part is zero anyway.
const char* const kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_normal;
in vec4 v_color;
in float v_unlit;
in vec4 v_shadow;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform float u_ambient;
uniform float u_diffuse;
uniform int u_shadowMode; // 0 none, 1 hard, 2 soft
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowTexel;
out vec4 o_color;
float Lit() {
    vec3 c = v_shadow.xyz / v_shadow.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    c.z -= 0.0015;
    if (u_shadowMode == 1) return texture(u_shadowMap, c);
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(u_shadowMap, c + vec3(vec2(float(x), float(y)) * 1.5 * u_shadowTexel, 0.0));
    return sum / 9.0;
}
void main() {
    if (v_unlit > 0.5) {
        o_color = v_color;
        return;
    }
    vec3 n = normalize(v_normal);
    float facing = max(dot(n, -u_lightDirection), 0.0);
    float light = facing > 0.0 && u_shadowMode > 0 ? Lit() : 1.0;
    vec3 shade = vec3(u_ambient) + u_lightColor * (u_diffuse * facing * light);
    o_color = vec4(min(v_color.rgb * shade, vec3(1.0)), v_color.a);
}
)";

// Uses the same attribute locations as the lit shader, so one vertex array per mesh serves both
// programs. The normal, colour and flags are simply not read.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
uniform mat4 u_viewProjection;
void main() {
    gl_Position = u_viewProjection * mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
}
)";

// Only depth is wanted, and GL writes that without help from the shader. The empty stage is there
// because an ES 3.0 program must have both stages to link.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The quad turns about its own centre, with y pointing down. At 90 degrees u_rotation is (0, 1),
// so a corner offset of (1, 0) becomes (0, 1): right turns to down, which is clockwise. The last
// step maps reference units to clip space and flips y, so x = 512 lands at 0 and y = 0 at the top
// edge. v_local runs from -1 to 1 across the quad for the circle mask.
const char* const kQuadVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
uniform vec4 u_rect;     // reference pixels: x, y, width, height (y down)
uniform vec4 u_uv;       // x, y, width, height in 0..1 (top-left origin)
uniform vec2 u_rotation; // cos, sin of the clockwise angle
uniform vec2 u_reference;
uniform float u_flipV;
out vec2 v_uv;
out vec2 v_local;
void main() {
    vec2 local = (a_corner - 0.5) * u_rect.zw;
    vec2 turned = vec2(local.x * u_rotation.x - local.y * u_rotation.y,
                       local.x * u_rotation.y + local.y * u_rotation.x);
    vec2 p = u_rect.xy + 0.5 * u_rect.zw + turned;
    v_uv = u_uv.xy + a_corner * u_uv.zw;
    if (u_flipV > 0.5) v_uv.y = 1.0 - v_uv.y;
    v_local = a_corner * 2.0 - 1.0;
    gl_Position = vec4(p.x / u_reference.x * 2.0 - 1.0, 1.0 - p.y / u_reference.y * 2.0, 0.0, 1.0);
}
)";

// The circle touches the middle of each side, where v_local has length 1, so a quad that is not
// square gets an ellipse. fwidth tells how much the distance changes from one pixel to the next,
// which makes the rim fade over about one pixel at whatever size the quad is drawn.
const char* const kQuadFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec2 v_local;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform int u_mask;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * u_color;
    if (u_mask == 1) {
        float d = length(v_local);
        float edge = max(fwidth(d), 1e-4);
        c.a *= clamp((1.0 - d) / edge, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    o_color = c;
}
)";

// Returns 0 and fills `error` when the source does not compile, and the failed shader is already
// deleted by then. On success the caller owns the shader, and `error` is left as it was.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion here and goes away with the
    // program, so no one has to keep the shader names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// With a buffer bound, GL reads the pointer argument of the attribute and draw calls as a byte
// offset into that buffer.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}

// Puts the index in the upper 32 bits and the generation in the lower: index 3, generation 2 gives
// 0x0000000300000002. ReleaseGoneTargets takes the key apart again and must follow the same
// layout.
uint64_t Key(ObjectId id) {
    return (uint64_t{id.index} << 32) | id.generation;
}
} // namespace

// A location of -1 is what GL returns for a uniform it does not find, and setting a uniform at -1
// is silently ignored.
struct GlRenderer::Programs {
    GLuint lit = 0, shadow = 0, quad = 0;
    GLint litViewProjection = -1, litShadowMatrix = -1, litLightDirection = -1, litLightColor = -1,
          litAmbient = -1, litDiffuse = -1, litShadowMode = -1, litShadowMap = -1, litShadowTexel = -1;
    GLint shadowViewProjection = -1;
    GLint quadRect = -1, quadUv = -1, quadRotation = -1, quadReference = -1, quadFlip = -1, quadTexture = -1,
          quadColor = -1, quadMask = -1;
};

GlRenderer::GlRenderer() = default;

// Defined here, where Programs is a complete type that can be destroyed. It does not call
// Shutdown, so the owner does that while the GL context is still current.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) {
    if (m_ready) return true;
    m_programs = std::make_unique<Programs>();
    Programs& p = *m_programs;
    p.lit = Link(kLitVertex, kLitFragment, error);
    p.shadow = p.lit ? Link(kShadowVertex, kShadowFragment, error) : 0;
    p.quad = p.shadow ? Link(kQuadVertex, kQuadFragment, error) : 0;
    // Each program is linked only if the one before it succeeded, so a missing quad program stands
    // for a failure of any of the three, and `error` holds the message of the one that failed.
    if (!p.quad) {
        Shutdown();
        return false;
    }
    p.litViewProjection = glGetUniformLocation(p.lit, "u_viewProjection");
    p.litShadowMatrix = glGetUniformLocation(p.lit, "u_shadowMatrix");
    p.litLightDirection = glGetUniformLocation(p.lit, "u_lightDirection");
    p.litLightColor = glGetUniformLocation(p.lit, "u_lightColor");
    p.litAmbient = glGetUniformLocation(p.lit, "u_ambient");
    p.litDiffuse = glGetUniformLocation(p.lit, "u_diffuse");
    p.litShadowMode = glGetUniformLocation(p.lit, "u_shadowMode");
    p.litShadowMap = glGetUniformLocation(p.lit, "u_shadowMap");
    p.litShadowTexel = glGetUniformLocation(p.lit, "u_shadowTexel");
    p.shadowViewProjection = glGetUniformLocation(p.shadow, "u_viewProjection");
    p.quadRect = glGetUniformLocation(p.quad, "u_rect");
    p.quadUv = glGetUniformLocation(p.quad, "u_uv");
    p.quadRotation = glGetUniformLocation(p.quad, "u_rotation");
    p.quadReference = glGetUniformLocation(p.quad, "u_reference");
    p.quadFlip = glGetUniformLocation(p.quad, "u_flipV");
    p.quadTexture = glGetUniformLocation(p.quad, "u_texture");
    p.quadColor = glGetUniformLocation(p.quad, "u_color");
    p.quadMask = glGetUniformLocation(p.quad, "u_mask");

    glGenBuffers(1, &m_instanceBuffer);
    for (int k = 0; k < kMeshKindCount; ++k)
        m_meshes[k] = Upload(MakeMesh(static_cast<MeshKind>(k)));
    glBindVertexArray(0);

    glGenTextures(1, &m_shadowMap);
    glBindTexture(GL_TEXTURE_2D, m_shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup through sampler2DShadow return the result of comparing depths instead of the
    // stored depth: 1 where the point is no farther from the light than what the map holds.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Mirrors the nearest filter set just above. DrawShadowMap compares against this flag and
    // touches the texture only when the wish changes, so the two must start out in step.
    m_shadowSoftFilter = false;
    glGenFramebuffers(1, &m_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowMap, 0);
    GLenum none = GL_NONE;
    // The framebuffer has no colour image, so colour output and reading are switched off and only
    // depth is rendered.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is incomplete";
        Shutdown();
        return false;
    }

    // Two triangles that cover the unit square. DrawQuad draws exactly these six corners, and the
    // vertex shader moves them into place.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &m_quadVao);
    glBindVertexArray(m_quadVao);
    glGenBuffers(1, &m_quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    m_white = CreateTexture(1, 1, white);
    // Taken out of the set so that DestroyTexture cannot delete the fallback texture and Shutdown
    // deletes it once, by its own name. UpdateTexture names m_white separately for the same
    // reason.
    m_ownTextures.erase(m_white);

    // GL keeps an error until it is asked for, so one raised before Init and never read also ends
    // up here.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        Shutdown();
        return false;
    }
    m_ready = true;
    return true;
}

GlRenderer::Mesh GlRenderer::Upload(const MeshGeometry& g) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)),
                 g.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &m.ibo);
    // The vertex array remembers the index buffer bound while it is active, so DrawBatches needs
    // to bind only the vertex array. The indices are 16 bits wide, which matches GL_UNSIGNED_SHORT
    // in the draw call and limits a mesh to 65536 vertices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint16_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<int>(g.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    for (GLuint a = 0; a < kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + a);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        // Their pointers are not set here, because each batch starts at a different place in the
        // instance buffer; DrawBatches sets them.
        glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
    }
    glBindVertexArray(0);
    return m;
}

void GlRenderer::Free(Mesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    // Clearing the names makes a second Free of the same mesh do nothing.
    m = {};
}

const GlRenderer::Mesh& GlRenderer::MeshOf(const DrawBatch& batch) {
    if (batch.mesh != MeshKind::Strip) return m_meshes[static_cast<int>(batch.mesh)];
    // A strip is uploaded the first time its geometryId turns up and reused from then on, so
    // changed geometry needs a new id to be seen. Each use stamps the current frame, which keeps
    // ReleaseUnusedStrips from freeing it.
    auto [it, added] = m_strips.try_emplace(batch.geometryId);
    if (added && batch.geometry) it->second.mesh = Upload(*batch.geometry);
    it->second.lastFrame = m_frame;
    return it->second.mesh;
}

void GlRenderer::ReleaseUnusedStrips() {
    constexpr uint64_t kKeepFrames = 300; // a strip out of view for this long is made again when seen
    for (auto it = m_strips.begin(); it != m_strips.end();) {
        // A strip last drawn in frame 100 is still kept in frame 400 and freed in frame 401.
        if (m_frame - it->second.lastFrame <= kKeepFrames) {
            ++it;
            continue;
        }
        Free(it->second.mesh);
        it = m_strips.erase(it);
    }
}

// Also the way out when Init fails halfway, so it has to cope with names that were never made: GL
// ignores a delete of name 0. Emptying the sets and zeroing the names lets it run twice and lets
// Init start afresh afterwards.
void GlRenderer::Shutdown() {
    if (m_programs) {
        glDeleteProgram(m_programs->lit);
        glDeleteProgram(m_programs->shadow);
        glDeleteProgram(m_programs->quad);
        m_programs.reset();
    }
    for (Mesh& m : m_meshes)
        Free(m);
    for (auto& [id, strip] : m_strips)
        Free(strip.mesh);
    m_strips.clear();
    for (auto& [id, t] : m_targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    m_targets.clear();
    m_targetTextures.clear();
    for (uint32_t t : m_ownTextures)
        glDeleteTextures(1, &t);
    m_ownTextures.clear();
    auto drop = [](uint32_t& name, void (*del)(GLsizei, const GLuint*)) {
        if (name) del(1, &name);
        name = 0;
    };
    drop(m_instanceBuffer, glDeleteBuffers);
    drop(m_quadVbo, glDeleteBuffers);
    drop(m_shadowMap, glDeleteTextures);
    drop(m_white, glDeleteTextures);
    drop(m_shadowFbo, glDeleteFramebuffers);
    drop(m_quadVao, glDeleteVertexArrays);
    // The next instance buffer starts without storage. With the old capacity left in place,
    // DrawFrame would skip the allocation and copy into a buffer that has none.
    m_instanceCapacity = 0;
    m_ready = false;
}

GlRenderer::Target& GlRenderer::TargetFor(ObjectId id, int width, int height) {
    Target& t = m_targets[Key(id)];
    if (t.fbo && t.width == width && t.height == height) return t;
    // The GL names are made once and kept when the size changes; only the storage below is
    // replaced. A handle obtained from TextureOf therefore stays valid across a resize, though the
    // picture in it is lost.
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
        m_targetTextures.insert(t.color);
    }
    t.width = width;
    t.height = height;
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    return t;
}

void GlRenderer::ReleaseGoneTargets() {
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        ObjectId id{static_cast<uint32_t>(it->first >> 32), static_cast<uint32_t>(it->first & 0xFFFFFFFFu)};
        if (ObjectTable::Get().Resolve(id)) {
            ++it;
            continue;
        }
        glDeleteFramebuffers(1, &it->second.fbo);
        glDeleteTextures(1, &it->second.color);
        glDeleteRenderbuffers(1, &it->second.depth);
        // Must happen before the map entry is erased, since the name is read from it. GL may give
        // a freed name to a later texture, and a leftover in this set would make DrawQuad draw
        // that one upside down.
        m_targetTextures.erase(it->second.color);
        it = m_targets.erase(it);
    }
}

// Draws the batches of one kind in list order. Each pass calls it twice, opaque first and then
// transparent, while the shadow map asks for the opaque ones only.
void GlRenderer::DrawBatches(const DrawList& list, uint32_t first, uint32_t count, bool transparent) {
    for (uint32_t b = first; b < first + count; ++b) {
        const DrawBatch& batch = list.batches[b];
        if (batch.transparent != transparent || batch.count == 0) continue;
        const Mesh& m = MeshOf(batch);
        // A strip that had no geometry to upload has no vertex array and is skipped.
        if (!m.vao) continue;
        glBindVertexArray(m.vao);
        // Setting an attribute pointer records the buffer bound at that moment, so the instance
        // buffer must be bound before the calls below.
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        size_t base = size_t{batch.first} * sizeof(DrawInstance);
        // ES 3.0 cannot start a draw at a given instance, so the batch's first instance goes into
        // the attribute offsets instead. A batch with first = 10 starts ten DrawInstance records
        // in, and column 2 of its matrix lies another 32 bytes after the model's start.
        for (GLuint a = 0; a < 4; ++a)
            glVertexAttribPointer(kFirstInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  Offset(base + offsetof(DrawInstance, model) + a * sizeof(glm::vec4)));
        glVertexAttribPointer(kFirstInstanceAttribute + 4, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              Offset(base + offsetof(DrawInstance, color)));
        glVertexAttribPointer(kFirstInstanceAttribute + 5, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              Offset(base + offsetof(DrawInstance, params)));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, Offset(0),
                                static_cast<GLsizei>(batch.count));
    }
}

void GlRenderer::DrawShadowMap(const DrawList& list) {
    const Programs& p = *m_programs;
    if (m_shadowSoftFilter != list.shadow.soft) {
        GLint filter = list.shadow.soft ? GL_LINEAR : GL_NEAREST;
        glBindTexture(GL_TEXTURE_2D, m_shadowMap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        m_shadowSoftFilter = list.shadow.soft;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST); // without the test GL writes no depth at all
    glDepthFunc(GL_LESS);
    // Needed for the clear as well as the drawing, because glClear leaves depth alone while depth
    // writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(p.shadow);
    glUniformMatrix4fv(p.shadowViewProjection, 1, GL_FALSE, glm::value_ptr(list.shadow.viewProjection));
    glDisable(GL_CULL_FACE); // thin planes and quads cast from either side
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep surfaces. Together with
    // the offset in the lit shader this keeps lit faces free of stripes of their own shadow.
    glPolygonOffset(2.0f, 4.0f);
    DrawBatches(list, list.shadow.firstBatch, list.shadow.batchCount, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawPass(const DrawList& list, const tk::DrawPass& pass, PixelRect gameArea) {
    const Programs& p = *m_programs;
    if (!pass.target.isNull()) {
        Target& t = TargetFor(pass.target, pass.width, pass.height);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, pass.width, pass.height);
        glScissor(0, 0, pass.width, pass.height);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(gameArea.x, gameArea.y, gameArea.width, gameArea.height);
        glScissor(gameArea.x, gameArea.y, gameArea.width, gameArea.height);
    }
    // glClear ignores the viewport but obeys the scissor box, so without this a pass to the screen
    // would also wipe what lies outside the game area.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
    // Depth is cleared in both cases. A pass that keeps the colour is therefore drawn over the
    // earlier picture without being hidden by its depths.
    glClear(pass.clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);

    glUseProgram(p.lit);
    glUniformMatrix4fv(p.litViewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    // Maps light clip space (-1..1) onto shadow map coordinates (0..1).
    glm::mat4 bias(0.5f);
    bias[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    glm::mat4 shadowMatrix = bias * list.shadow.viewProjection;
    glUniformMatrix4fv(p.litShadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    const DrawLight& light = list.light;
    glm::vec3 color = light.color * light.intensity;
    glUniform3fv(p.litLightDirection, 1, glm::value_ptr(light.direction));
    glUniform3fv(p.litLightColor, 1, glm::value_ptr(color));
    // A scene without a light gets more ambient and less diffuse. With a white light of intensity
    // 1, a face turned straight at it gets 0.4 + 0.7 = 1.1, and the shader caps the resulting
    // colour at 1.
    glUniform1f(p.litAmbient, light.present ? 0.4f : 0.55f);
    glUniform1f(p.litDiffuse, light.present ? 0.7f : 0.5f);
    int mode = pass.receiveShadows && list.shadow.enabled ? (list.shadow.soft ? 2 : 1) : 0;
    glUniform1i(p.litShadowMode, mode);
    glUniform1f(p.litShadowTexel, 1.0f / kShadowMapSize);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_shadowMap);
    glUniform1i(p.litShadowMap, 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The view mirrors z (the game's +z is forward), so front faces come out clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    DrawBatches(list, pass.firstBatch, pass.batchCount, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent batches are still hidden by opaque ones in front of them but leave no depth
    // themselves, so they cannot cut each other out. How they blend then depends on their order in
    // the draw list.
    glDepthMask(GL_FALSE);
    DrawBatches(list, pass.firstBatch, pass.batchCount, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::DrawFrame(const DrawList& list, PixelRect gameArea, int framebufferWidth,
                           int framebufferHeight, const std::vector<OverlayPass*>& overlays) {
    if (!m_ready) return;
    ++m_frame;
    ReleaseGoneTargets();
    ReleaseUnusedStrips();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The scissor box may be left on from an earlier pass. Turned off, the black clear reaches the
    // whole framebuffer, including any bars beside the game area.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (!list.instances.empty()) {
        size_t bytes = list.instances.size() * sizeof(DrawInstance);
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        if (bytes > m_instanceCapacity) {
            // Growing to at least double keeps reallocations rare: with 1000 bytes held, a need of
            // 1100 gives 2000 and a need of 5000 gives 5000. The buffer does not shrink until
            // Shutdown.
            m_instanceCapacity = std::max(bytes, m_instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr,
                         GL_STREAM_DRAW);
        }
        // All instances go up before the first draw, because the shadow map and every pass read
        // from this one buffer through their batches.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.instances.data());
    }
    // Comes before the passes, which sample the finished map.
    if (list.shadow.enabled) DrawShadowMap(list);
    for (const tk::DrawPass& pass : list.passes)
        DrawPass(list, pass, gameArea);

    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // A pass may have left the viewport at the size of its render target. Overlays need it on the
    // game area, since DrawQuad maps its reference space onto the viewport.
    glViewport(gameArea.x, gameArea.y, gameArea.width, gameArea.height);
    m_uiArea = gameArea;
    m_pixelScale = static_cast<float>(gameArea.width) / kReferenceWidth;
    if (!overlays.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (OverlayPass* o : overlays)
            o->DrawOverlay(*this);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
}

void GlRenderer::ReadPixels(PixelRect area, std::vector<uint8_t>& rgba) const {
    size_t row = static_cast<size_t>(area.width) * 4;
    rgba.resize(row * static_cast<size_t>(area.height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint8_t> swap(row);
    // GL delivers the bottom row first, and swapping rows from both ends inwards puts the top row
    // first. With five rows, 0 and 4 change places, then 1 and 3, and the middle one stays.
    for (size_t top = 0, bottom = static_cast<size_t>(area.height) - 1; top < bottom; ++top, --bottom) {
        std::memcpy(swap.data(), &rgba[top * row], row);
        std::memcpy(&rgba[top * row], &rgba[bottom * row], row);
        std::memcpy(&rgba[bottom * row], swap.data(), row);
    }
}

TextureHandle GlRenderer::CreateTexture(int width, int height, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    // Entered before UpdateTexture is called, because that ignores textures it does not find in
    // the set.
    m_ownTextures.insert(t);
    UpdateTexture(t, width, height, rgba);
    return t;
}

void GlRenderer::UpdateTexture(TextureHandle texture, int width, int height, const uint8_t* rgba) {
    // Render target images and handles already destroyed are left alone. The whole image is
    // specified anew below, so the size may differ from the previous one.
    if (!m_ownTextures.count(texture) && texture != m_white) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlRenderer::DestroyTexture(TextureHandle texture) {
    // The handle is deleted only if it was still in the set, so a second destroy, an unknown
    // handle or a render target's image has no effect.
    if (m_ownTextures.erase(texture)) glDeleteTextures(1, &texture);
}

TextureHandle GlRenderer::TextureOf(const RenderTexture& target) {
    auto it = m_targets.find(Key(target.id()));
    // Gives 0 until a pass has drawn into the target for the first time, and DrawQuad then falls
    // back to plain white.
    return it == m_targets.end() ? 0 : it->second.color;
}

void GlRenderer::DrawQuad(const QuadDraw& q) {
    if (!m_ready) return;
    const Programs& p = *m_programs;
    // A handle in neither set, such as 0 or a destroyed one, becomes the white texture, so the
    // quad appears as a plain rectangle in its colour. Blending and the viewport come from
    // DrawFrame, which sets both before the overlays run.
    GLuint texture = q.texture && (m_ownTextures.count(q.texture) || m_targetTextures.count(q.texture))
                         ? q.texture
                         : m_white;
    glUseProgram(p.quad);
    glUniform4f(p.quadRect, q.rect.x, q.rect.y, q.rect.width, q.rect.height);
    glUniform4f(p.quadUv, q.uv.x, q.uv.y, q.uv.width, q.uv.height);
    float radians = q.rotationDegrees * 3.14159265358979f / 180.0f;
    glUniform2f(p.quadRotation, std::cos(radians), std::sin(radians));
    glUniform2f(p.quadReference, kReferenceWidth, kReferenceHeight);
    // Framebuffer images are stored bottom row first; uploaded textures top row first.
    glUniform1f(p.quadFlip, m_targetTextures.count(texture) ? 1.0f : 0.0f);
    glUniform4f(p.quadColor, q.color.r, q.color.g, q.color.b, q.color.a);
    glUniform1i(p.quadMask, q.mask == QuadMask::Circle ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(p.quadTexture, 0);
    glBindVertexArray(m_quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

} // namespace tk
