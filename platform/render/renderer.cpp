#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/render_resources.h"

namespace platform {

namespace {

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vLocal;
void main() {
    vLocal = aPosition;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
}
)";

const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vLocal;
uniform vec4 uColor;
uniform float uLit;
uniform float uShadow;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 fragColor;
void main() {
    if (uShadow > 0.5) {
        float r = length(vLocal.xz) * 2.0;
        fragColor = vec4(uColor.rgb, uColor.a * (1.0 - smoothstep(0.3, 1.0, r)));
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 light = ambient + uSunColor * max(dot(n, uSunDirection), 0.0);
    fragColor = vec4(uColor.rgb * mix(vec3(1.0), light, uLit), uColor.a);
}
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
uniform vec4 uUv;
out vec2 vLocal;
out vec2 vUv;
void main() {
    vLocal = aCorner;
    vUv = mix(uUv.xy, uUv.zw, aCorner);
    vec2 p = uRect.xy + aCorner * uRect.zw;
    gl_Position = vec4(p.x / uScreen.x * 2.0 - 1.0, 1.0 - p.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kLabelVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uOrigin;
uniform vec3 uRightAxis;
uniform vec3 uUpAxis;
uniform vec4 uUv;
out vec2 vLocal;
out vec2 vUv;
void main() {
    vLocal = aCorner;
    vUv = mix(uUv.xy, uUv.zw, aCorner);
    vec3 p = uOrigin + uRightAxis * (aCorner.x - 0.5) + uUpAxis * (0.5 - aCorner.y);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Fill: 1 horizontal from the left, 2 vertical from the bottom, 3 radial clockwise from the top.
const char* kQuadFragment = R"(
in vec2 vLocal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uUseTexture;
uniform vec4 uColor;
uniform vec2 uSize;
uniform float uRadius;
uniform int uFill;
uniform float uFillAmount;
uniform float uRingWidth;
out vec4 fragColor;
void main() {
    vec4 c = uColor;
    if (uUseTexture > 0.5) c *= texture(uTexture, vUv);
    if (uFill == 1 && vLocal.x > uFillAmount) discard;
    if (uFill == 2 && 1.0 - vLocal.y > uFillAmount) discard;
    if (uFill == 3) {
        vec2 d = vec2(vLocal.x - 0.5, 0.5 - vLocal.y);
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 6.2831853;
        if (a > uFillAmount * 6.2831853) discard;
    }
    if (uRadius > 0.0) {
        vec2 p = (vLocal - 0.5) * uSize;
        vec2 q = abs(p) - (uSize * 0.5 - vec2(uRadius));
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
        if (uRingWidth > 0.0) c.a *= clamp(dist + uRingWidth + 0.5, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

MeshProgram buildMeshProgram() {
    MeshProgram p;
    p.program = gl::buildProgram(kMeshVertex, kMeshFragment);
    if (!p.program) return p;
    const GLuint id = p.program.id();
    p.viewProj = glGetUniformLocation(id, "uViewProj");
    p.model = glGetUniformLocation(id, "uModel");
    p.normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
    p.color = glGetUniformLocation(id, "uColor");
    p.lit = glGetUniformLocation(id, "uLit");
    p.shadow = glGetUniformLocation(id, "uShadow");
    p.sunDirection = glGetUniformLocation(id, "uSunDirection");
    p.sunColor = glGetUniformLocation(id, "uSunColor");
    p.skyAmbient = glGetUniformLocation(id, "uSkyAmbient");
    p.groundAmbient = glGetUniformLocation(id, "uGroundAmbient");
    return p;
}

QuadProgram buildQuadProgram(const char* vertex) {
    QuadProgram p;
    p.program = gl::buildProgram(vertex, kQuadFragment);
    if (!p.program) return p;
    const GLuint id = p.program.id();
    p.rect = glGetUniformLocation(id, "uRect");
    p.screen = glGetUniformLocation(id, "uScreen");
    p.viewProj = glGetUniformLocation(id, "uViewProj");
    p.origin = glGetUniformLocation(id, "uOrigin");
    p.rightAxis = glGetUniformLocation(id, "uRightAxis");
    p.upAxis = glGetUniformLocation(id, "uUpAxis");
    p.uv = glGetUniformLocation(id, "uUv");
    p.texture = glGetUniformLocation(id, "uTexture");
    p.useTexture = glGetUniformLocation(id, "uUseTexture");
    p.color = glGetUniformLocation(id, "uColor");
    p.size = glGetUniformLocation(id, "uSize");
    p.radius = glGetUniformLocation(id, "uRadius");
    p.fill = glGetUniformLocation(id, "uFill");
    p.fillAmount = glGetUniformLocation(id, "uFillAmount");
    p.ringWidth = glGetUniformLocation(id, "uRingWidth");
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
    glBindVertexArray(0);
    m.indexCount = GLsizei(data.indices.size());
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

}  // namespace

GLuint Renderer::Resources::spriteTexture(const SpritePtr& sprite) {
    if (!sprite || !sprite->texture) return 0;
    const std::shared_ptr<const Texture>& tex = sprite->texture;
    if (tex->width <= 0 || tex->height <= 0 ||
        tex->rgba.size() < std::size_t(tex->width) * tex->height * 4)
        return 0;
    SpriteTexture& entry = sprites[tex.get()];
    // A new texture may reuse the address of a dropped one: the weak handle tells them apart.
    const bool stale = entry.source.lock() != tex;
    if (stale || !entry.texture || entry.version != tex->version) {
        entry.source = tex;
        entry.texture = gl::uploadRgba(tex->width, tex->height, tex->rgba.data());
        entry.version = tex->version;
    }
    entry.lastUsed = frame;
    return entry.texture.id();
}

void Renderer::Resources::dropUnusedSprites() {
    if (frame % 120 != 0) return;
    for (auto it = sprites.begin(); it != sprites.end();)
        it = (it->second.source.expired() || frame - it->second.lastUsed > 600) ? sprites.erase(it)
                                                                                : std::next(it);
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::string Renderer::defaultFontPath() {
    return ARENA_FONT_PATH;
}

std::unique_ptr<Renderer> Renderer::create(const std::string& fontPath) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->res_ = std::make_unique<Resources>(fontPath);
    Resources& res = *r->res_;
    res.mesh = buildMeshProgram();
    res.ui = buildQuadProgram(kUiVertex);
    res.label = buildQuadProgram(kLabelVertex);
    if (!res.mesh.program || !res.ui.program || !res.label.program) {
        log::error("render", "no renderer: shaders did not build");
        return nullptr;
    }
    for (std::size_t i = 0; i < res.meshes.size(); ++i)
        res.meshes[i] = upload(buildMesh(static_cast<Mesh>(i)));
    res.quad = unitQuad();
    return r;
}

void Renderer::draw(World& world, Vec2 size) {
    stats_ = RenderStats{};
    ++res_->frame;
    glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
    drawWorld(world, size);
    drawUi(world, size);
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
