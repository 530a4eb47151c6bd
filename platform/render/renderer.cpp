#include "platform/render/renderer.h"

#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/render/letterbox.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/render_resources.h"
#include "platform/render/software_rasteriser.h"
#include "platform/render/sprite_pixels.h"
#include "platform/render/traced_spheres.h"

namespace platform {

namespace {

// The largest picture, pixels each way, that goes into the sprite atlas: icons and badges.
constexpr int kSpriteAtlasLargest = 128;

// The inputs every mesh program's vertex stage reads: the mesh's corner, and per instance its model
// and normal matrices, colour and whether it is lit (kFirstInstanceAttribute on, see upload).
// buildMeshProgram puts them in front of each program's own vertex stage.
const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iLit;
uniform mat4 uViewProj;
)";

// Per-vertex light: the meshes are low-poly primitives lit by one sun, and the software
// rasteriser pays for every instruction and every interpolated value per pixel. Built in
// variants: meshes pass their colour through, interpolated; with BLOB_SHADOW the disc fades out
// from its centre; with CLIP_BELOW pixels under the ground's plane are dropped, for meshes that
// reach into the ground when the ground itself is not drawn (see drawWorld). The light is also
// worked out on the CPU for that ground (litColor): the two must agree.
// Flat-faced meshes (boxes, planes, discs) draw with the others, their colour interpolated
// although it is one colour a triangle: the software rasteriser builds triangle-setup code for
// each distinct set of fragment inputs, several milliseconds of the first frame each, and a
// program of their own with a flat colour would cost one more; interpolating it costs no
// measurable time a frame.
const char* kMeshVertex = R"(
layout(location = 1) in vec3 aNormal;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 vColor;
#ifdef BLOB_SHADOW
out vec2 vLocal;
#endif
#ifdef CLIP_BELOW
uniform vec4 uClipPlane;  // world points p with dot(p, xyz) + w < 0 lie under the ground
out float vAbove;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 light = ambient + uSunColor * max(dot(n, uSunDirection), 0.0);
    vColor = vec4(iColor.rgb * mix(vec3(1.0), light, iLit), iColor.a);
#ifdef BLOB_SHADOW
    vLocal = aPosition.xz;
#endif
    vec4 world = model * vec4(aPosition, 1.0);
#ifdef CLIP_BELOW
    vAbove = dot(world.xyz, uClipPlane.xyz) + uClipPlane.w;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(
in vec4 vColor;
#ifdef BLOB_SHADOW
in vec2 vLocal;
#endif
#ifdef CLIP_BELOW
in float vAbove;
#endif
out vec4 fragColor;
void main() {
#ifdef CLIP_BELOW
    if (vAbove < 0.0) discard;
#endif
#ifdef BLOB_SHADOW
    float r = length(vLocal) * 2.0;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.3, 1.0, r)));
#else
    fragColor = vColor;
#endif
}
)";

// Opaque spheres, traced per pixel on a square facing the eye (sphereQuad): on the software
// rasteriser a mesh's every triangle costs the drawing thread its set-up and sorting into tiles,
// while the rasteriser threads have time to spare for the pixels. The square stands across the
// sphere's centre, as large as the cone from the eye that touches the sphere is wide there, so
// that it covers the sphere's picture; it carries where the eye's ray crosses it, in the sphere's
// own space. The fragment stage follows the ray to the sphere, drops the pixel when it misses,
// and lights the hit with the mesh programs' sums (kMeshVertex) for the normal there. The hit's
// depth comes from the crossing's: the view's depth grows along the ray in step with the distance
// from the eye, and window depth is an affine function of its inverse, equal to
// `uDepthAtInfinity` at infinity. Pixels under the
// ground's plane are dropped, as in the mesh programs' CLIP_BELOW variant: for every sphere, since
// those wholly above it lose nothing, and one program has one set of fragment inputs, for which
// the software rasteriser builds its triangle-setup code once (see kMeshVertex). Without a ground
// the plane is zero and drops nothing.
const char* kSphereVertex = R"(
uniform vec3 uEye;
out vec3 vEntry;         // where the ray crosses the square, sphere space
flat out vec4 vEye;      // the eye, sphere space; w: lit
flat out vec4 vColor;
flat out vec3 vNormal0;  // the normal matrix, by columns
flat out vec3 vNormal1;
flat out vec3 vNormal2;
uniform vec4 uClipPlane;  // world points p with dot(p, xyz) + w < 0 lie under the ground
flat out vec4 vPlane;     // the same plane in sphere space
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    mat3 normal = mat3(iNormal0, iNormal1, iNormal2);
    // The normal matrix is the inverse of the model's linear part, turned.
    vec3 eye = transpose(normal) * (uEye - iModel3.xyz);
    float far2 = dot(eye, eye);
    vec3 toward = eye * inversesqrt(far2);
    vec3 side = normalize(cross(abs(toward.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0),
                                toward));
    vec3 up = cross(toward, side);  // side, up, toward: the square's x, y and z
    // A mirroring model would turn its winding away from the eye.
    if (determinant(mat3(model)) < 0.0) side = -side;
    float extent = 0.5 * sqrt(far2 / (far2 - 0.25));  // half the square's side
    vEntry = (aPosition.x * side + aPosition.y * up) * extent;
    vEye = vec4(eye, iLit);
    vColor = iColor;
    vNormal0 = iNormal0;
    vNormal1 = iNormal1;
    vNormal2 = iNormal2;
    vPlane = uClipPlane * model;
    gl_Position = uViewProj * (model * vec4(vEntry, 1.0));
}
)";

const char* kSphereFragment = R"(
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uDepthAtInfinity;
in vec3 vEntry;
flat in vec4 vEye;
flat in vec4 vColor;
flat in vec3 vNormal0;
flat in vec3 vNormal1;
flat in vec3 vNormal2;
flat in vec4 vPlane;
out vec4 fragColor;
void main() {
    vec3 ray = vEntry - vEye.xyz;
    float reach = length(ray);  // from the eye to the crossing
    vec3 dir = ray / reach;
    // Worked out from the crossing, whose size is about the sphere's, not the eye's: the sums
    // stay exact for a sphere far away. The hit may lie before it or beyond.
    float along = dot(vEntry, dir);
    vec3 closest = vEntry - along * dir;
    float h = 0.25 - dot(closest, closest);  // radius 0.5
    if (h < 0.0) discard;
    float beyond = -(along + sqrt(h));  // from the crossing to the hit
    vec3 p = vEntry + beyond * dir;
    if (dot(vPlane, vec4(p, 1.0)) < 0.0) discard;
    vec3 n = normalize(mat3(vNormal0, vNormal1, vNormal2) * p);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 light = ambient + uSunColor * max(dot(n, uSunDirection), 0.0);
    fragColor = vec4(vColor.rgb * mix(vec3(1.0), light, vEye.w), vColor.a);
    float farther = 1.0 + beyond / reach;  // the hit's distance from the eye over the crossing's
    gl_FragDepth = uDepthAtInfinity + (gl_FragCoord.z - uDepthAtInfinity) / farther;
}
)";

// Screen quads, many per call: each instance is a rectangle in pixels with its colour and shape.
// `iPart` is the part of the rectangle drawn (left, top, right, bottom, as shares of it): a
// horizontal or vertical fill draws a shorter quad instead of throwing pixels away. What does not
// vary across a quad goes to the fragment stage flat, which costs the rasteriser no interpolation:
// only where in the quad a pixel lies varies, and the texture's coordinates follow from it.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iRect;
layout(location = 2) in vec4 iPart;
layout(location = 3) in vec4 iUv;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iShape;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec4 vUv;
flat out vec4 vColor;
flat out vec2 vSize;
flat out vec4 vShape;
void main() {
    vec2 corner = mix(iPart.xy, iPart.zw, aCorner);
    vLocal = corner;
    vUv = iUv;
    vColor = iColor;
    vSize = iRect.zw;
    vShape = iShape;
    vec2 p = iRect.xy + corner * iRect.zw;
    gl_Position = vec4(p.x / uScreen.x * 2.0 - 1.0, 1.0 - p.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// One program per combination of features (see QuadFeature): the software rasteriser runs every
// line of a shader for every pixel, branches or not, so a quad pays only for what it reads. With
// SHAPE, what a quad does not use is neutral: square corners have a radius below 0, and a quad
// without a rim an opacity of 1 inside it.
// Yet every program reads every input, each one it has no use for times uZero (0, as GL starts
// every uniform): the software rasteriser builds triangle-setup code for each distinct set of
// fragment inputs it meets, several milliseconds of the first frame each, and with one set for
// all quads it builds that once. Flat inputs cost it nothing per pixel.
const char* kQuadFragment = R"(
in vec2 vLocal;
flat in vec4 vUv;     // the picture's corners in the texture: left, top, right, bottom
flat in vec4 vColor;
flat in vec2 vSize;
flat in vec4 vShape;  // corner radius, rim width, opacity inside the rim, fill share
uniform float uZero;
#ifdef TEXTURE
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    float unused = 0.0;
#ifdef TEXTURE
    c *= texture(uTexture, mix(vUv.xy, vUv.zw, vLocal));
#else
    unused += vUv.x + vUv.y + vUv.z + vUv.w;
#endif
#ifdef RADIAL
    // Clockwise from the top.
    vec2 d = vec2(vLocal.x - 0.5, 0.5 - vLocal.y);
    float a = atan(d.x, d.y);
    if (a < 0.0) a += 6.2831853;
    if (a > vShape.w * 6.2831853) discard;
#else
    unused += vShape.w;
#endif
#ifdef SHAPE
    float radius = vShape.x;
    vec2 p = (vLocal - 0.5) * vSize;
    vec2 q = abs(p) - (vSize * 0.5 - vec2(radius));
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float edge = radius < 0.0 ? 1.0 : clamp(0.5 - dist, 0.0, 1.0);
    c.a *= edge * mix(vShape.z, 1.0, clamp(dist + vShape.y + 0.5, 0.0, 1.0));
#else
    unused += vSize.x + vSize.y + vShape.x + vShape.y + vShape.z;
#endif
    c.a += uZero * unused;
    fragColor = c;
}
)";

MeshProgram buildMeshProgram(const char* define, const char* vertex = kMeshVertex,
                             const char* fragment = kMeshFragment) {
    MeshProgram p;
    p.program = gl::buildProgram((std::string(define) + kInstanceInputs + vertex).c_str(),
                                 (std::string(define) + fragment).c_str());
    if (!p.program) return p;
    const GLuint id = p.program.id();
    p.viewProj = glGetUniformLocation(id, "uViewProj");
    p.sunDirection = glGetUniformLocation(id, "uSunDirection");
    p.sunColor = glGetUniformLocation(id, "uSunColor");
    p.skyAmbient = glGetUniformLocation(id, "uSkyAmbient");
    p.groundAmbient = glGetUniformLocation(id, "uGroundAmbient");
    p.clipPlane = glGetUniformLocation(id, "uClipPlane");
    p.eye = glGetUniformLocation(id, "uEye");
    p.depthAtInfinity = glGetUniformLocation(id, "uDepthAtInfinity");
    return p;
}

QuadProgram buildQuadProgram(unsigned features) {
    std::string defines;
    if (features & kQuadTexture) defines += "#define TEXTURE\n";
    if (features & kQuadShape) defines += "#define SHAPE\n";
    if (features & kQuadRadial) defines += "#define RADIAL\n";
    QuadProgram p;
    p.program = gl::buildProgram(kUiVertex, (defines + kQuadFragment).c_str());
    if (!p.program) return p;
    const GLuint id = p.program.id();
    p.screen = glGetUniformLocation(id, "uScreen");
    glUseProgram(id);
    glUniform1i(glGetUniformLocation(id, "uTexture"), 0);
    return p;
}

GpuMesh upload(const MeshData& data) {
    GpuMesh m;
    m.vao = gl::makeVertexArray();
    m.vertices = gl::makeBuffer();
    m.indices = gl::makeBuffer();
    glBindVertexArray(m.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // Per-instance attributes (pointers are set per batch): model matrix, normal matrix, colour,
    // lit flag.
    for (GLuint loc = kFirstInstanceAttribute; loc <= kLastInstanceAttribute; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    m.indexCount = GLsizei(data.indices.size());
    m.pieces = data.pieces;
    return m;
}

GpuMesh unitQuad() {
    // Corners in strip order; (0, 0) is the top left of a screen rectangle.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    GpuMesh m;
    m.vao = gl::makeVertexArray();
    m.vertices = gl::makeBuffer();
    glBindVertexArray(m.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    m.indexCount = 4;
    return m;
}

/// The unit quad with per-instance attributes 1 to `last` switched on (pointers per batch).
GpuMesh instancedQuad(GLuint last) {
    GpuMesh m = unitQuad();
    glBindVertexArray(m.vao.id());
    for (GLuint loc = 1; loc <= last; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    return m;
}

}  // namespace

const SpriteTexture* Renderer::Resources::spriteTexture(const SpritePtr& sprite) {
    if (!sprite || !sprite->texture) return nullptr;
    const std::shared_ptr<const Texture>& tex = sprite->texture;
    if (tex->width <= 0 || tex->height <= 0 ||
        tex->rgba.size() < std::size_t(tex->width) * tex->height * 4)
        return nullptr;
    SpriteTexture& entry = sprites[tex.get()];
    entry.lastUsed = frame;
    // A new texture may reuse the address of a dropped one: the weak handle tells them apart.
    const bool stale = entry.source.lock() != tex;
    if (!stale && entry.texture && entry.version == tex->version) return &entry;
    entry.source = tex;
    entry.version = tex->version;
    entry.own = gl::Texture();
    // In the atlas with a copy of its edges around it (see withEdgeCopies); a changed picture
    // takes a new place, and the old one comes back when the atlas is emptied.
    const bool small = tex->width <= kSpriteAtlasLargest && tex->height <= kSpriteAtlasLargest;
    const auto at = small ? spritePacker.place(tex->width + 2, tex->height + 2) : std::nullopt;
    if (!at) {
        spriteAtlasFull = spriteAtlasFull || small;
        entry.own = gl::uploadRgba(tex->width, tex->height, tex->rgba.data());
        entry.texture = entry.own.id();
        entry.uv = Vec4(0.0f, 0.0f, 1.0f, 1.0f);
        return &entry;
    }
    const int size = spritePacker.size();
    if (!spriteAtlas) spriteAtlas = gl::uploadRgba(size, size, nullptr);
    const std::vector<std::uint8_t> framed =
        withEdgeCopies(tex->rgba.data(), tex->width, tex->height);
    glBindTexture(GL_TEXTURE_2D, spriteAtlas.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at->x, at->y, tex->width + 2, tex->height + 2, GL_RGBA,
                    GL_UNSIGNED_BYTE, framed.data());
    const float n = float(size);
    const int x = at->x + 1, y = at->y + 1;
    entry.texture = spriteAtlas.id();
    entry.uv =
        Vec4(float(x) / n, float(y) / n, float(x + tex->width) / n, float(y + tex->height) / n);
    return &entry;
}

bool Renderer::Resources::meshPrograms() {
    if (!meshTried) {
        meshTried = true;
        mesh = buildMeshProgram("");
        shadow = buildMeshProgram("#define BLOB_SHADOW\n");
        if (!mesh.program || !shadow.program)
            log::error("render", "no mesh programs: meshes are not drawn");
    }
    return mesh.program && shadow.program;
}

bool Renderer::Resources::clippedPrograms() {
    if (!clippedTried) {
        clippedTried = true;
        meshClipped = buildMeshProgram("#define CLIP_BELOW\n");
        if (!meshClipped.program) log::error("render", "no program that cuts meshes at the ground");
    }
    return bool(meshClipped.program);
}

bool Renderer::Resources::sphereProgram() {
    if (!sphereTried) {
        sphereTried = true;
        sphere = buildMeshProgram("", kSphereVertex, kSphereFragment);
        if (!sphere.program) log::error("render", "no sphere program: spheres are drawn as meshes");
    }
    return bool(sphere.program);
}

QuadProgram* Renderer::Resources::quadProgram(unsigned features) {
    std::optional<QuadProgram>& slot = quads[features & (quads.size() - 1)];
    if (!slot) {
        slot = buildQuadProgram(features);
        if (!slot->program) log::error("render", "no quad program for features {}", features);
    }
    return slot->program ? &*slot : nullptr;
}

void Renderer::Resources::dropUnusedSprites() {
    if (frame % 120 != 0) return;
    if (spriteAtlasFull) {
        std::erase_if(sprites, [&](const auto& e) { return e.second.texture == spriteAtlas.id(); });
        spritePacker.clear();
        spriteAtlasFull = false;
    }
    for (auto it = sprites.begin(); it != sprites.end();)
        it = (it->second.source.expired() || frame - it->second.lastUsed > 600) ? sprites.erase(it)
                                                                                : std::next(it);
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::string Renderer::defaultFontPath() {
    return ARENA_FONT_PATH;
}

RenderAssets::RenderAssets() = default;
RenderAssets::~RenderAssets() = default;

std::unique_ptr<RenderAssets> RenderAssets::load(const std::string& fontPath) {
    std::unique_ptr<RenderAssets> a(new RenderAssets());
    a->res_ = std::make_unique<Renderer::Resources>(fontPath);
    Renderer::Resources& res = *a->res_;
    for (std::size_t i = 0; i < res.meshData.size(); ++i)
        for (int d = 0; d < detailLevels(static_cast<Mesh>(i)); ++d)
            res.meshData[i][std::size_t(d)] = buildMesh(static_cast<Mesh>(i), kMeshDetails[d]);
    // The first pick of a sphere's or a capsule's level of detail measures their meshes at every
    // level, once: here, rather than in the first frame that draws one.
    outlineDepth(Mesh::Sphere, kMeshDetails[0]);
    return a;
}

void RenderAssets::prepareTexts(World& world, Vec2 size) {
    prepareLabelTexts(*res_, world);
    prepareUiTexts(*res_, world, size);
}

std::unique_ptr<Renderer> Renderer::create(const std::string& fontPath) {
    return create(RenderAssets::load(fontPath));
}

std::unique_ptr<Renderer> Renderer::create(std::unique_ptr<RenderAssets> assets) {
    if (!assets) assets = RenderAssets::load();
    std::unique_ptr<Renderer> r(new Renderer());
    r->res_ = std::move(assets->res_);
    Resources& res = *r->res_;
    // The two quads every screen draws; the other kinds, and the mesh programs, are built when
    // first drawn.
    if (!res.quadProgram(kQuadTexture) || !res.quadProgram(kQuadShape)) {
        log::error("render", "no renderer: shaders did not build");
        return nullptr;
    }
    for (std::size_t i = 0; i < res.meshes.size(); ++i)
        for (int d = 0; d < detailLevels(static_cast<Mesh>(i)); ++d) {
            MeshData& data = res.meshData[i][std::size_t(d)];
            res.meshes[i][std::size_t(d)] = upload(data);
            data = MeshData();
        }
    // The window's depth buffer: its bits, when they are unsigned normalised ones, and whether it
    // keeps its contents from frame to frame (see DepthSlices).
    GLint depthBits = 0, depthType = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &depthType);
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    res.software = name && isSoftwareRasteriser(name);
    res.depthSlices =
        DepthSlices(depthType == GL_UNSIGNED_NORMALIZED ? depthBits : 0, res.software);
    res.sphereQuad = upload(sphereQuad());
    res.screenQuad = instancedQuad(kQuadLastAttribute);
    res.instances = gl::makeBuffer();
    res.quadInstances = gl::makeBuffer();
    return r;
}

void Renderer::draw(World& world, Vec2 size) {
    glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
    drawFrame(world, size);
}

void Renderer::drawLetterboxed(World& world, Vec2 size, Vec2 shape) {
    const PixelRect shown = letterbox(shape, size);
    if (shown.width == int(size.x) && shown.height == int(size.y)) {
        draw(world, size);
        return;
    }
    glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The frame's own clears stay inside its rectangle, the bars black.
    glEnable(GL_SCISSOR_TEST);
    glScissor(shown.x, shown.y, shown.width, shown.height);
    glViewport(shown.x, shown.y, shown.width, shown.height);
    drawFrame(world, Vec2(float(shown.width), float(shown.height)));
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::drawFrame(World& world, Vec2 size) {
    stats_ = RenderStats{};
    ++res_->frame;
    res_->frameQuads.clear();
    drawWorld(world, size);
    drawUi(world, size);
    stats_.drawCalls += res_->frameQuads.draw(*res_, size);
    res_->text.endFrame();
    res_->dropUnusedSprites();
}

void Renderer::drawEmpty(Vec2 size, Vec4 color) {
    stats_ = RenderStats{};
    glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
    glClearColor(color.x, color.y, color.z, color.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace platform
