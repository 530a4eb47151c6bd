// The screen UI part of a frame: every active canvas in drawing order, scaled from its reference
// units to the drawable (the canvas covers the whole window; see Input::canvasScale).
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/draw_batcher.h"
#include "platform/render/render_resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace platform {

namespace {

constexpr float kFieldPadding = 10.0f;              // text inset of an entry field, reference units
constexpr float kCaretWidth = 2.0f;                 // reference units
constexpr double kCaretBlink = 0.53;                // seconds on, then as long off
const Vec4 kJoystickBase{1.0f, 1.0f, 1.0f, 0.16f};  // inside the rim
const Vec4 kJoystickRim{1.0f, 1.0f, 1.0f, 0.45f};
const Vec4 kJoystickKnob{1.0f, 1.0f, 1.0f, 0.8f};

/// From canvas reference units to drawable pixels.
struct CanvasMapping {
    float scale = 1.0f;
    Vec2 offset{0.0f};
    Vec2 toPixels(Vec2 p) const { return p * scale + offset; }
};

CanvasMapping mappingFor(Vec2 reference, Vec2 drawable) {
    // The same fit as Input::canvasScale / screenToCanvas, so presses land on what is drawn.
    Input fit;
    fit.setScreenSize(drawable);
    CanvasMapping m;
    m.scale = fit.canvasScale(reference);
    m.offset = fit.canvasToScreen(Vec2(0.0f), reference);
    return m;
}

struct QuadStyle {
    Vec4 color{1.0f};
    GLuint texture = 0;
    Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // the part of `texture` drawn: left, top, right, bottom
    float radius = 0.0f;              // pixels
    float ringWidth = 0.0f;           // pixels; above 0 draws a rim of the rounded shape
    float innerAlpha = 0.0f;          // opacity inside the rim, as a share of the rim's
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
};

/// The GL state a quad draws with: its program's features, its texture and whether it blends.
std::uint64_t quadState(unsigned features, GLuint texture, bool blend) {
    return (std::uint64_t(texture) << 32) | (std::uint64_t(blend) << 8) | features;
}

/// The frame's screen quads, drawn together at the end of the pass in runs of one GL state.
/// Few runs matter on the software rasteriser: every change of program, texture or blending
/// copies the whole fragment state into the frame.
struct QuadList {
    std::vector<QuadInstance> quads;  // in drawing order
    DrawBatcher batcher;

    /// Adds a quad; false when there is nothing to draw.
    bool add(Vec2 min, Vec2 size, const QuadStyle& s) {
        if (size.x <= 0.0f || size.y <= 0.0f || s.color.w <= 0.0f) return false;
        const float amount =
            s.fill == FillMethod::None ? 1.0f : std::clamp(s.fillAmount, 0.0f, 1.0f);
        Vec4 part{0.0f, 0.0f, 1.0f, 1.0f};                           // left, top, right, bottom
        if (s.fill == FillMethod::Horizontal) part.z = amount;       // from the left
        if (s.fill == FillMethod::Vertical) part.y = 1.0f - amount;  // from the bottom
        if (part.z <= part.x || part.w <= part.y || amount <= 0.0f) return false;
        unsigned features = 0;
        if (s.texture) features |= kQuadTexture;
        if (s.radius > 0.0f) features |= kQuadRounded;
        if (s.radius > 0.0f && s.ringWidth > 0.0f) features |= kQuadRing;
        if (s.fill == FillMethod::Radial360 && amount < 1.0f) features |= kQuadRadial;
        // A flat opaque rectangle covers what is under it: no need to read it back to blend.
        const bool blend = features != 0 || s.color.w < 1.0f;
        QuadInstance q;
        const Vec4 rect{min.x, min.y, size.x, size.y};
        const Vec4 shape{std::min(s.radius, std::min(size.x, size.y) * 0.5f), s.ringWidth,
                         s.innerAlpha, amount};
        std::copy_n(glm::value_ptr(rect), 4, q.rect);
        std::copy_n(glm::value_ptr(part), 4, q.part);
        std::copy_n(glm::value_ptr(s.uv), 4, q.uv);
        std::copy_n(glm::value_ptr(s.color), 4, q.color);
        std::copy_n(glm::value_ptr(shape), 4, q.shape);
        quads.push_back(q);
        batcher.add(quadState(features, s.texture, blend), min + Vec2(part.x, part.y) * size,
                    min + Vec2(part.z, part.w) * size);
        return true;
    }

    /// Draws every run with one call each; returns the number of calls.
    int draw(Renderer::Resources& res, Vec2 screen) const {
        if (quads.empty()) return 0;
        std::vector<QuadInstance> ordered;
        ordered.reserve(quads.size());
        for (const DrawBatcher::Run& r : batcher.runs())
            for (std::size_t d : r.draws)
                ordered.push_back(quads[d]);
        glBindVertexArray(res.screenQuad.vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, res.quadInstances.id());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ordered.size() * sizeof(QuadInstance)),
                     ordered.data(), GL_STREAM_DRAW);
        constexpr GLsizei stride = sizeof(QuadInstance);
        int calls = 0;
        std::size_t first = 0;
        for (const DrawBatcher::Run& r : batcher.runs()) {
            const std::size_t count = r.draws.size();
            const std::size_t base = first * sizeof(QuadInstance);
            first += count;
            const unsigned features = unsigned(r.state & 0xffu);
            QuadProgram* p = res.quadProgram(features);
            if (!p) continue;
            glUseProgram(p->program.id());
            if (p->screenSet != screen) {
                glUniform2f(p->screen, screen.x, screen.y);
                p->screenSet = screen;
            }
            if (features & kQuadTexture) glBindTexture(GL_TEXTURE_2D, GLuint(r.state >> 32));
            if ((r.state >> 8) & 1u)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            auto at = [base](std::size_t field) {
                return reinterpret_cast<const void*>(base + field);
            };
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(QuadInstance, rect)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(QuadInstance, part)));
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadInstance, uv)));
            glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(QuadInstance, color)));
            glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(QuadInstance, shape)));
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(count));
            ++calls;
        }
        return calls;
    }
};

Vec4 buttonTint(const UiButton& b) {
    if (!b.interactable) return b.disabledTint;
    if (b.pressed()) return b.pressedTint;
    if (b.hovered()) return b.highlightedTint;
    return b.normalTint;
}

/// Left edge of a line of `width` pixels aligned inside [left, left + boxWidth].
float alignedX(TextAlign align, float left, float boxWidth, float width) {
    switch (align) {
        case TextAlign::Left:
            return left;
        case TextAlign::Center:
            return left + (boxWidth - width) * 0.5f;
        case TextAlign::Right:
            return left + boxWidth - width;
    }
    return left;
}

}  // namespace

struct Renderer::Canvas2d {
    Resources& res;
    RenderStats& stats;
    double time;
    QuadList& list;

    void quad(Vec2 min, Vec2 size, const QuadStyle& s) { list.add(min, size, s); }

    /// Draws `text` inside the pixel box; returns the drawn line's right edge (for the caret).
    float text(const std::string& s, float pixelSize, Vec4 color, TextAlign align, bool outline,
               Vec2 min, Vec2 size) {
        const int px = std::max(1, int(std::lround(pixelSize)));
        const int lineWidth = res.text.measure(s, px);
        const int wrap = lineWidth > size.x ? std::max(1, int(size.x)) : 0;
        const TextImage* img = res.text.get(s, px, align, wrap, outline);
        if (!img) return alignedX(align, min.x, size.x, 0.0f);
        const Vec2 at{std::round(alignedX(align, min.x, size.x, float(img->width))),
                      std::round(min.y + (size.y - float(img->height)) * 0.5f)};
        QuadStyle style;
        style.color = color;
        style.texture = img->texture;
        style.uv = img->uv;
        quad(at, Vec2(img->width, img->height), style);
        ++stats.uiElements;
        return at.x + float(img->width);
    }

    void image(const UiImage& img, const UiButton* button, Vec2 min, Vec2 size, float scale) {
        QuadStyle style;
        style.color = img.color;
        SpritePtr sprite = img.sprite;
        if (button && button->isActiveAndEnabled()) {
            style.color *= buttonTint(*button);
            if (!button->interactable && button->disabledSprite) sprite = button->disabledSprite;
            if (button->pressed() && button->pressedSprite) sprite = button->pressedSprite;
        }
        style.texture = res.spriteTexture(sprite);
        style.radius = img.cornerRadius * scale;
        style.fill = img.fill;
        style.fillAmount = img.fillAmount;
        quad(min, size, style);
        ++stats.uiElements;
    }

    void field(const UiInputField& f, Vec2 min, Vec2 size, float scale) {
        const float pad = kFieldPadding * scale;
        const Vec2 innerMin{min.x + pad, min.y};
        const Vec2 innerSize{std::max(0.0f, size.x - 2.0f * pad), size.y};
        const bool empty = f.text().empty();
        float caretX = alignedX(f.align, innerMin.x, innerSize.x, 0.0f);
        if (empty && !f.placeholder.empty())
            text(f.placeholder, f.fontSize * scale, f.placeholderColor, f.align, false, innerMin,
                 innerSize);
        else if (!empty)
            caretX = text(f.text(), f.fontSize * scale, f.textColor, f.align, false, innerMin,
                          innerSize);
        if (f.focused() && std::fmod(time, 2.0 * kCaretBlink) < kCaretBlink) {
            QuadStyle caret;
            caret.color = f.textColor;
            const float h = f.fontSize * scale * 1.1f;
            quad(Vec2(caretX, min.y + (size.y - h) * 0.5f),
                 Vec2(std::max(1.0f, kCaretWidth * scale), h), caret);
            ++stats.uiElements;
        }
    }

    void joystick(const Joystick& j, const CanvasMapping& map) {
        const float baseRadius = j.radius * 1.15f * map.scale;
        const Vec2 base = map.toPixels(j.basePosition());
        const float dim = j.held() ? 1.0f : 0.6f;
        QuadStyle disc;
        disc.radius = baseRadius;
        disc.color = kJoystickRim * Vec4(1, 1, 1, dim);
        disc.ringWidth = std::max(2.0f, 5.0f * map.scale);
        disc.innerAlpha = kJoystickBase.w / kJoystickRim.w;
        quad(base - baseRadius, Vec2(2.0f * baseRadius), disc);
        const float knobRadius = j.radius * 0.45f * map.scale;
        QuadStyle knob;
        knob.radius = knobRadius;
        knob.color = kJoystickKnob * Vec4(1, 1, 1, dim);
        quad(map.toPixels(j.knobPosition()) - knobRadius, Vec2(2.0f * knobRadius), knob);
        stats.uiElements += 2;
    }
};

void Renderer::drawUi(World& world, Vec2 size) {
    const std::vector<GameObject*> order = uiDrawOrder(world);
    if (order.empty() || size.x <= 0 || size.y <= 0) return;
    Resources& res = *res_;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    QuadList quads;
    Canvas2d draw{res, stats_, world.time().unscaledTime, quads};
    Vec2 mappedReference{0.0f};
    CanvasMapping map;
    for (GameObject* g : order) {
        const Canvas* canvas = g->getInParent<Canvas>();
        const Vec2 reference = canvas ? canvas->referenceSize : Vec2(1280.0f, 720.0f);
        if (reference != mappedReference) {
            map = mappingFor(reference, size);
            mappedReference = reference;
        }
        const UiRect* rect = g->get<UiRect>();
        if (rect && !rect->enabled()) continue;
        UiBox box;
        if (rect)
            box = rect->box();
        else
            box.max = reference;
        const Vec2 min = map.toPixels(box.min);
        const Vec2 extent = box.size() * map.scale;

        if (const UiImage* img = g->get<UiImage>(); img && img->enabled())
            draw.image(*img, g->get<UiButton>(), min, extent, map.scale);
        if (const UiText* t = g->get<UiText>(); t && t->enabled() && !t->text.empty())
            draw.text(t->text, t->fontSize * map.scale, t->color, t->align, t->outline, min,
                      extent);
        if (const UiInputField* f = g->get<UiInputField>(); f && f->enabled())
            draw.field(*f, min, extent, map.scale);
        if (const Joystick* j = g->get<Joystick>(); j && j->enabled()) draw.joystick(*j, map);
    }
    stats_.drawCalls += quads.draw(res, size);
}

}  // namespace platform
