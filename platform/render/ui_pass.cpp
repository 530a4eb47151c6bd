// The screen UI part of a frame: every active canvas in drawing order, scaled from its reference
// units to the drawable (the canvas covers the whole window; see Input::canvasScale).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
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
// The joystick reads the alpha alone, as a share of the rim's; the colour of the whole disc comes
// from the rim.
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
    // The canvas origin's place on screen is the offset, because toPixels of (0, 0) gives exactly
    // that.
    m.offset = fit.canvasToScreen(Vec2(0.0f), reference);
    return m;
}

// The order of the tests decides: disabled wins over pressed, and pressed over hovered, which
// usually holds at the same time.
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

/// The inner box of an entry field of `min`, `size` pixels, where its text goes.
void fieldText(Vec2 min, Vec2 size, float scale, Vec2& innerMin, Vec2& innerSize) {
    const float pad = kFieldPadding * scale;
    innerMin = Vec2(min.x + pad, min.y);
    // A field narrower than its two insets gets an inner width of 0, not a negative one: 15 pixels
    // at scale 1 would give -5.
    innerSize = Vec2(std::max(0.0f, size.x - 2.0f * pad), size.y);
}

}  // namespace

// Turns each kind of element into quads appended to the shared list. Positions and sizes arrive in
// drawable pixels, while lengths read from a component (font size, corner radius) are still in
// reference units and must be multiplied by the scale here.
struct Renderer::Canvas2d {
    Resources& res;
    RenderStats& stats;
    double time;
    ScreenQuads& list;

    void quad(Vec2 min, Vec2 size, const QuadStyle& s) { list.add(min, size, s); }

    /// Draws `text` inside the pixel box; returns the drawn line's right edge (for the caret).
    float text(const std::string& s, float pixelSize, Vec4 color, TextAlign align, bool outline,
               Vec2 min, Vec2 size) {
        const TextImage* img = res.text.fit(s, pixelSize, align, size.x, outline);
        // With no image the result is where a line of zero width would sit: the left edge, the
        // middle or the right edge of the box.
        if (!img) return alignedX(align, min.x, size.x, 0.0f);
        // The quad is as large as the image in pixels, so a whole-pixel corner keeps the glyphs
        // sharp under filtering. An image 41 wide centred in a box 100 wide from x = 10 starts at
        // 39.5, rounded to 40, and the returned edge is 81. An image taller than the box sticks
        // out equally above and below.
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
            // The tint multiplies the image's own colour, so a white tint leaves it as it is.
            style.color *= buttonTint(*button);
            // A state that has no sprite of its own keeps the image's sprite and shows by its tint
            // alone.
            if (!button->interactable && button->disabledSprite) sprite = button->disabledSprite;
            if (button->pressed() && button->pressedSprite) sprite = button->pressedSprite;
        }
        if (const SpriteTexture* picture = res.spriteTexture(sprite)) {
            style.texture = picture->texture;
            style.uv = picture->uv;
        }
        // The corner radius is a length and follows the canvas scale; the fill amount is passed on
        // unscaled.
        style.radius = img.cornerRadius * scale;
        style.fill = img.fill;
        style.fillAmount = img.fillAmount;
        quad(min, size, style);
        ++stats.uiElements;
    }

    void field(const UiInputField& f, Vec2 min, Vec2 size, float scale) {
        Vec2 innerMin, innerSize;
        fieldText(min, size, scale, innerMin, innerSize);
        const bool empty = f.text().empty();
        // Where the caret stands in an empty field. It stays there beside a placeholder too, as
        // the edge returned for that text is not taken; typed text moves the caret to its right
        // edge.
        float caretX = alignedX(f.align, innerMin.x, innerSize.x, 0.0f);
        if (empty && !f.placeholder.empty())
            text(f.placeholder, f.fontSize * scale, f.placeholderColor, f.align, false, innerMin,
                 innerSize);
        else if (!empty)
            caretX = text(f.text(), f.fontSize * scale, f.textColor, f.align, false, innerMin,
                          innerSize);
        // One blink lasts 1.06 seconds: at time 0.7 the remainder 0.7 is past 0.53 and the caret
        // is hidden, at 1.2 it is 0.14 and the caret shows.
        if (f.focused() && std::fmod(time, 2.0 * kCaretBlink) < kCaretBlink) {
            QuadStyle caret;
            caret.color = f.textColor;
            const float h = f.fontSize * scale * 1.1f;
            // The caret is at least one pixel wide, or it could vanish on a small canvas: at scale
            // 0.3 its width would be 0.6.
            quad(Vec2(caretX, min.y + (size.y - h) * 0.5f),
                 Vec2(std::max(1.0f, kCaretWidth * scale), h), caret);
            ++stats.uiElements;
        }
    }

    void joystick(const Joystick& j, const CanvasMapping& map) {
        const float baseRadius = j.radius * 1.15f * map.scale;
        const Vec2 base = map.toPixels(j.basePosition());
        // An idle stick is drawn at 60% of its opacity: the rim's alpha falls from 0.45 to 0.27,
        // the knob's from 0.8 to 0.48.
        const float dim = j.held() ? 1.0f : 0.6f;
        QuadStyle disc;
        disc.radius = baseRadius;
        disc.color = kJoystickRim * Vec4(1, 1, 1, dim);
        disc.ringWidth = std::max(2.0f, 5.0f * map.scale);
        // Rim and inside are one quad, so the inside is given relative to the rim: 0.16 / 0.45,
        // about 0.36. The dimming in the disc's colour then applies to both.
        disc.innerAlpha = kJoystickBase.w / kJoystickRim.w;
        // Taking the radius from both coordinates turns the centre into the box's corner. The disc
        // is added before the knob, which belongs on top.
        quad(base - baseRadius, Vec2(2.0f * baseRadius), disc);
        const float knobRadius = j.radius * 0.45f * map.scale;
        QuadStyle knob;
        knob.radius = knobRadius;
        knob.color = kJoystickKnob * Vec4(1, 1, 1, dim);
        quad(map.toPixels(j.knobPosition()) - knobRadius, Vec2(2.0f * knobRadius), knob);
        stats.uiElements += 2;
    }
};

namespace {

/// Calls `visit(object, mapping, min, extent)` for every screen UI object in drawing order, with
/// its box in drawable pixels.
template <class Visit>
void forEachUiBox(World& world, Vec2 size, Visit&& visit) {
    // Preparing and drawing both walk the objects through here, so they get the same boxes and
    // scales for the same world and size.
    const std::vector<GameObject*> order = uiDrawOrder(world);
    if (order.empty() || size.x <= 0 || size.y <= 0) return;
    Vec2 mappedReference{0.0f};
    CanvasMapping map;
    for (GameObject* g : order) {
        const Canvas* canvas = g->getInParent<Canvas>();
        const Vec2 reference = canvas ? canvas->referenceSize : Vec2(1280.0f, 720.0f);
        // The mapping is worked out again only when the reference size changes from one object to
        // the next, so a run of objects on one canvas shares it.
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
        // Only the corner takes the offset; the extent is just scaled. At scale 1.5 and offset (0,
        // 20), a box at (100, 40) of size (200, 50) becomes (150, 80) and (300, 75).
        visit(*g, map, map.toPixels(box.min), box.size() * map.scale);
    }
}

}  // namespace

// The text cache finds a prepared picture by text, pixel size, alignment, wrap width and outline,
// so these arguments must match those drawUi leads to, `size` included. A mismatch still draws,
// but the text is rasterised again while drawing and the prepared picture is dropped later.
void prepareUiTexts(Renderer::Resources& res, World& world, Vec2 size) {
    forEachUiBox(world, size, [&](GameObject& g, const CanvasMapping& map, Vec2 min, Vec2 extent) {
        if (const UiText* t = g.get<UiText>(); t && t->enabled() && !t->text.empty())
            res.text.prepareFit(t->text, t->fontSize * map.scale, t->align, extent.x, t->outline);
        if (const UiInputField* f = g.get<UiInputField>(); f && f->enabled()) {
            Vec2 innerMin, innerSize;
            fieldText(min, extent, map.scale, innerMin, innerSize);
            // The same choice as in Canvas2d::field: the placeholder stands in while nothing is
            // typed, and neither has an outline.
            const std::string& shown = f->text().empty() ? f->placeholder : f->text();
            if (!shown.empty())
                res.text.prepareFit(shown, f->fontSize * map.scale, f->align, innerSize.x, false);
        }
    });
}

// Fills the frame's quad list from the components of each object. The order of the tests is the
// order of layers within one object: its image goes in first, so that its text or entry field lies
// over it.
void Renderer::drawUi(World& world, Vec2 size) {
    Resources& res = *res_;
    Canvas2d draw{res, stats_, world.time().unscaledTime, res.frameQuads};
    forEachUiBox(world, size,
                 [&](GameObject& object, const CanvasMapping& map, Vec2 min, Vec2 extent) {
                     GameObject* g = &object;
                     if (const UiImage* img = g->get<UiImage>(); img && img->enabled())
                         draw.image(*img, g->get<UiButton>(), min, extent, map.scale);
                     if (const UiText* t = g->get<UiText>(); t && t->enabled() && !t->text.empty())
                         draw.text(t->text, t->fontSize * map.scale, t->color, t->align, t->outline,
                                   min, extent);
                     if (const UiInputField* f = g->get<UiInputField>(); f && f->enabled())
                         draw.field(*f, min, extent, map.scale);
                     if (const Joystick* j = g->get<Joystick>(); j && j->enabled())
                         draw.joystick(*j, map);
                 });
}

}  // namespace platform
