/*
 * Turns rectangles into instance records and draws them with one instanced call per run of equal
 * GL state. Adding a quad appends its record to `quads_` and its bounds to the batcher together,
 * so the draw numbers in the runs index `quads_`. Drawing copies the records into run order,
 * uploads them once, then walks the runs again in that order. Drawing resets neither list, so
 * `clear` has to come before the next frame's quads.
 */
#include "platform/render/screen_quads.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

#include "platform/render/render_resources.h"

namespace platform {

namespace {

/// A run's GL state: its program's features and, when it reads one, its texture.
std::uint64_t quadState(unsigned features, GLuint texture) {
    // Features fill the low 8 bits, the texture name those above: texture 5 with features 3 gives
    // 5 * 256 + 3 = 1283, which `draw` splits again.
    return (std::uint64_t(texture) << 8) | features;
}

}  // namespace

void ScreenQuads::clear() {
    quads_.clear();
    batcher_.clear();
}

bool ScreenQuads::add(Vec2 min, Vec2 size, const QuadStyle& s) {
    if (size.x <= 0.0f || size.y <= 0.0f || s.color.w <= 0.0f) return false;
    const float amount = s.fill == FillMethod::None ? 1.0f : std::clamp(s.fillAmount, 0.0f, 1.0f);
    Vec4 part{0.0f, 0.0f, 1.0f, 1.0f};                           // left, top, right, bottom
    if (s.fill == FillMethod::Horizontal) part.z = amount;       // from the left
    if (s.fill == FillMethod::Vertical) part.y = 1.0f - amount;  // from the bottom
    if (part.z <= part.x || part.w <= part.y || amount <= 0.0f) return false;
    const bool rounded = s.radius > 0.0f;
    const bool ring = rounded && s.ringWidth > 0.0f;
    unsigned features = 0;
    if (s.texture) features |= kQuadTexture;
    // A flat quad draws with the rounded ones, square: one program for every shape.
    if (rounded || !s.texture) features |= kQuadShape;
    if (s.fill == FillMethod::Radial360 && amount < 1.0f) features |= kQuadRadial;
    QuadInstance q;
    const Vec4 rect{min.x, min.y, size.x, size.y};
    // The radius stops at half the shorter side: a 100 by 40 quad asking for 30 gets 20.
    const Vec4 shape{rounded ? std::min(s.radius, std::min(size.x, size.y) * 0.5f) : -1.0f,
                     ring ? s.ringWidth : 0.0f, ring ? s.innerAlpha : 1.0f, amount};
    std::copy_n(glm::value_ptr(rect), 4, q.rect);
    std::copy_n(glm::value_ptr(part), 4, q.part);
    std::copy_n(glm::value_ptr(s.uv), 4, q.uv);
    std::copy_n(glm::value_ptr(s.color), 4, q.color);
    std::copy_n(glm::value_ptr(shape), 4, q.shape);
    quads_.push_back(q);
    // The batcher gets the bounds of the filled part only: a vertical fill of 0.25 on a quad 200
    // pixels high at y 100 covers 250 to 300.
    batcher_.add(quadState(features, s.texture), min + Vec2(part.x, part.y) * size,
                 min + Vec2(part.z, part.w) * size);
    return true;
}

int ScreenQuads::draw(Renderer::Resources& res, Vec2 screen) {
    if (quads_.empty()) return 0;
    ordered_.clear();
    for (const DrawBatcher::Run& r : batcher_.runs())
        for (std::size_t d : r.draws)
            ordered_.push_back(quads_[d]);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Every quad blends: an opaque one paints what it would without, and the blending stays.
    glEnable(GL_BLEND);
    // Alpha takes a source factor of one so that an opaque target stays opaque: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, not 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(res.screenQuad.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, res.quadInstances.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ordered_.size() * sizeof(QuadInstance)),
                 ordered_.data(), GL_STREAM_DRAW);
    constexpr GLsizei stride = sizeof(QuadInstance);
    int calls = 0;
    std::size_t first = 0;
    for (const DrawBatcher::Run& r : batcher_.runs()) {
        const std::size_t count = r.draws.size();
        const std::size_t base = first * sizeof(QuadInstance);
        // Advances before the program check, so that a run skipped for want of a program does not
        // shift the records of later runs.
        first += count;
        const unsigned features = unsigned(r.state & 0xffu);
        QuadProgram* p = res.quadProgram(features);
        if (!p) continue;
        glUseProgram(p->program.id());
        if (p->screenSet != screen) {
            glUniform2f(p->screen, screen.x, screen.y);
            p->screenSet = screen;
        }
        if (features & kQuadTexture) glBindTexture(GL_TEXTURE_2D, GLuint(r.state >> 8));
        auto at = [base](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
        // The instanced call has no parameter for a first instance, so the pointers themselves
        // start at the run's first record.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, rect)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, part)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, uv)));
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, color)));
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, shape)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(count));
        ++calls;
    }
    return calls;
}

}  // namespace platform
