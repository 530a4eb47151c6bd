/*
 * Turns raw pointer and key state into per-frame input and routes it to the UI. Setters only store
 * raw values; beginFrame, run once a frame, derives the edges from them, then dispatches press,
 * release, hover and typed text in that order. Hit tests walk the live canvases in the drawing
 * order that uiDrawOrder gives, from the top down. The pressed and hovered buttons and the focused
 * field are held as refs, so one destroyed between frames reads as null.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_rect.h"

namespace platform {

UiInputField* Input::focusedField() const {
    return focusedField_.get();
}

void Input::setPointer(bool held, Vec2 position) {
    rawHeld_ = held;
    rawPosition_ = position;
}

float Input::canvasScale(Vec2 reference) const {
    return Canvas::scaleFor(screenSize_, reference);
}

Vec2 Input::canvasSize(Vec2 reference) const {
    const float s = canvasScale(reference);
    // Without a usable scale the reference size plus the banner strip stands in, which avoids a
    // division by zero.
    return s > 0.0f ? screenSize_ / s : reference + Vec2(0.0f, Canvas::kBannerStrip);
}

Vec2 Input::screenToCanvas(Vec2 screen, Vec2 reference) const {
    const float s = canvasScale(reference);
    return s > 0.0f ? screen / s : Vec2(0.0f);
}

Vec2 Input::canvasToScreen(Vec2 canvas, Vec2 reference) const {
    return canvas * canvasScale(reference);
}

// Parents come before their children, so children count as drawn over them. An inactive object
// hides its whole branch.
static void collect(GameObject& g, std::vector<GameObject*>& out) {
    if (!g.activeInHierarchy()) return;
    out.push_back(&g);
    for (Transform* c : g.transform().children())
        collect(c->gameObject(), out);
}

// Keeps `canvases_` sorted by serial: with 3 and 9 present, 5 goes between them. The stable sort
// in uiDrawOrder relies on this, so that of two canvases with equal sorting order the later
// created one is on top.
void Input::canvasEnabled(Canvas& c) {
    // Creation order, as a scan of the world would give it.
    const auto at = std::upper_bound(
        canvases_.begin(), canvases_.end(), &c,
        [](Canvas* a, Canvas* b) { return a->gameObject().serial() < b->gameObject().serial(); });
    canvases_.insert(at, &c);
}

void Input::canvasDisabled(Canvas& c) {
    std::erase(canvases_, &c);
}

std::vector<GameObject*> uiDrawOrder(World& world) {
    // The canvases register with the input service, so that hit tests and the renderer do not
    // scan every object of the world each frame.
    std::vector<Canvas*> canvases;
    if (const Input* input = world.service<Input>())
        canvases = input->liveCanvases();
    else
        for (Canvas* c : world.findComponents<Canvas>())
            if (c->isActiveAndEnabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<GameObject*> out;
    for (Canvas* c : canvases)
        collect(c->gameObject(), out);
    return out;
}

void Input::beginFrame(World& world) {
    // The tap sees the raw state before anything is derived from it, and what it leaves in the
    // frame replaces that state, so it can observe input or supply its own.
    if (tap_) {
        InputFrame f{
            world.time().unscaledDeltaTime, rawHeld_, rawPosition_, keyAxes_, escape_, screenSize_};
        tap_->inputFrame(world, f);
        rawHeld_ = f.held;
        rawPosition_ = f.position;
        keyAxes_ = f.keyAxes;
        escape_ = f.escape;
        screenSize_ = f.screenSize;
    }
    // Both edges compare with the previous frame's `held_`, so they must be worked out before it
    // is overwritten.
    down_ = rawHeld_ && !held_;
    up_ = !rawHeld_ && held_;
    held_ = rawHeld_;
    position_ = rawPosition_;
    escapeFrame_ = escape_;
    // Cleared once handed over, so one escape press is seen for a single frame.
    escape_ = false;
    if (down_) dispatchPress(world);
    if (up_) dispatchRelease(world);
    updateHover(world);
    if (UiInputField* f = focusedField_.get(); f && !f->isActiveAndEnabled()) {
        // A field switched off while focused stops taking keys, as if the player left it.
        focusedField_.reset();
        f->endEdit();
    }
    if (UiInputField* f = focusedField_.get()) {
        // Within one frame the order is fixed: text, then backspaces, then enter.
        if (!typed_.empty()) f->type(typed_);
        for (int i = 0; i < backspaces_; ++i)
            f->backspace();
        if (enter_) {
            focusedField_.reset();
            f->endEdit();
        }
    }
    // Cleared even with no field focused, or old keys would land in the next field that gains
    // focus.
    typed_.clear();
    backspaces_ = 0;
    enter_ = false;
}

namespace {
Vec2 referenceOf(GameObject& g) {
    const Canvas* c = g.getInParent<Canvas>();
    return c ? c->referenceSize : Vec2(1280.0f, 720.0f);
}

bool takesPresses(const GameObject& g) {
    const UiImage* img = g.get<UiImage>();
    if (img && img->isActiveAndEnabled() && img->raycastTarget) return true;
    const UiButton* b = g.get<UiButton>();
    const UiInputField* f = g.get<UiInputField>();
    // `interactable` is not asked here: a button that is greyed out still stops the press from
    // reaching what lies beneath it.
    return (b && b->enabled()) || (f && f->enabled());
}
}  // namespace

GameObject* Input::uiHitAt(World& world, Vec2 screen) const {
    const std::vector<GameObject*> order = uiDrawOrder(world);
    // Topmost first: later in drawing order means drawn over.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        const UiRect* r = g->get<UiRect>();
        if (!r || !r->isActiveAndEnabled() || !takesPresses(*g)) continue;
        // A suspended scene takes no presses; the screens that outlive scenes (the host's) do.
        if (world.suspended() && !g->survivesSceneChange()) continue;
        // Each object is tested in its own canvas's units, as canvases may differ in reference
        // size. At scale 2, screen point (200, 100) is (100, 50) on the canvas.
        if (r->box().contains(screenToCanvas(screen, referenceOf(*g)))) return g;
    }
    return nullptr;
}

void Input::updateHover(World& world) {
    // Hover is a mouse's: a held pointer shows the pressed look instead, and a pointer that has
    // not moved keeps what it hovered.
    if (held_ || position_ == hoverPosition_) return;
    hoverPosition_ = position_;
    UiButton* now = nullptr;
    // The hit may be a label or picture inside a button, so the search goes up through the
    // parents.
    if (GameObject* hit = uiHitAt(world, position_)) now = hit->getInParent<UiButton>();
    UiButton* before = hoveredButton_.get();
    if (before == now) return;
    if (before) before->hovered_ = false;
    hoveredButton_.reset();
    if (now) {
        now->hovered_ = true;
        hoveredButton_ = now->ref<UiButton>();
    }
}

void Input::dispatchPress(World& world) {
    pressOnUi_ = false;
    pressedButton_.reset();
    GameObject* hit = uiHitAt(world, position_);
    UiInputField* previous = focusedField_.get();
    // A press beside all UI ends the current edit and leaves `pressOnUi_` false.
    if (!hit) {
        if (previous) {
            focusedField_.reset();
            previous->endEdit();
        }
        return;
    }
    pressOnUi_ = true;
    UiInputField* field = hit->getInParent<UiInputField>();
    // Pressing inside the field that already has focus does not end its edit.
    if (previous && previous != field) {
        focusedField_.reset();
        previous->endEdit();
    }
    if (field && field->isActiveAndEnabled()) {
        field->focus();
        focusedField_ = field->ref<UiInputField>();
    }
    if (UiButton* b = hit->getInParent<UiButton>();
        b && b->interactable && b->isActiveAndEnabled()) {
        b->pressed_ = true;
        pressedButton_ = b->ref<UiButton>();
    }
}

void Input::dispatchRelease(World& world) {
    UiButton* b = pressedButton_.get();
    // Cleared first, so the press is over on each way out of this method.
    pressedButton_.reset();
    if (b) {
        b->pressed_ = false;
        // Pressed before the scene was suspended, let go under the cover: no click.
        if (world.suspended() && !b->gameObject().survivesSceneChange()) return;
        const UiRect* r = b->gameObject().get<UiRect>();
        const Vec2 reference = referenceOf(b->gameObject());
        // Only the button's own rectangle counts, so sliding off before letting go cancels the
        // click. The pressed state is already cleared when the click's handler runs.
        if (r && r->box().contains(screenToCanvas(position_, reference))) b->click();
    }
}

}  // namespace platform
