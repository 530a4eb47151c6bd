/*
 * Draws icons from signed distances. Small functions measure how far a point lies from a circle,
 * segment, box, triangle or ring, and `sign` combines them into the outline of one pictogram.
 * drawPictogram evaluates that outline at every pixel and turns the distance into coverage, laying
 * white over the disc's colour. pictogramIcon is the entry point: it looks the request up in a
 * process-wide map guarded by a mutex and draws when the map holds no sprite for it yet.
 */
#include "scenes/pictograms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace scenes {

namespace {

using platform::Vec2;
using platform::Vec4;

// Signed distances in icon units (the disc is the unit circle, y up): below 0 inside.
float circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

// Distance to the nearest point of the line from a to b, with round ends. t is the projection of p
// along the line, clamped so that points past an end measure to that end. a and b must differ, or
// the division is by zero. A half width of 0 gives the bare distance that `triangle` relies on.
float segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - a - ab * t) - halfWidth;
}

// Outside, the positive parts of q give the distance to the nearest edge or corner. Inside, both
// parts are negative and the larger one belongs to the nearest edge: at the centre of a box with
// half size (0.2, 0.4) the result is -0.2.
float box(Vec2 p, Vec2 c, Vec2 half) {
    const Vec2 q = glm::abs(p - c) - half;
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
}

float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Distance to the nearest edge, negative inside (either winding).
    const float d =
        std::min({segment(p, a, b, 0.0f), segment(p, b, c, 0.0f), segment(p, c, a, 0.0f)});
    // Cross product whose sign tells on which side of the line u to v the point lies. Inside the
    // triangle all three signs agree; a zero, on an edge, agrees with both.
    const auto side = [&](Vec2 u, Vec2 v) {
        return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
    };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}

float ring(Vec2 p, Vec2 c, float r, float halfWidth) {
    return std::fabs(glm::length(p - c) - r) - halfWidth;
}

// The union: the smaller distance is negative as soon as the point is inside either shape.
float unite(float a, float b) {
    return std::min(a, b);
}
// Takes b out of a: negating b turns its inside into the outside, and the maximum then demands
// being inside a and outside b.
float cut(float a, float b) {
    return std::max(a, -b);
}

// Distance from p to the white sign. The shapes use the same units as the disc, so coordinates
// must stay within radius 1 to be seen.
float sign(Pictogram kind, Vec2 p) {
    switch (kind) {
        case Pictogram::Fang:
            return unite(triangle(p, {-0.58f, 0.45f}, {-0.08f, 0.45f}, {-0.33f, -0.55f}),
                         triangle(p, {0.08f, 0.45f}, {0.58f, 0.45f}, {0.33f, -0.55f}));
        case Pictogram::Bone:
            return unite(
                segment(p, {-0.38f, -0.38f}, {0.38f, 0.38f}, 0.12f),
                unite(unite(circle(p, {-0.52f, -0.3f}, 0.17f), circle(p, {-0.3f, -0.52f}, 0.17f)),
                      unite(circle(p, {0.52f, 0.3f}, 0.17f), circle(p, {0.3f, 0.52f}, 0.17f))));
        case Pictogram::Leaf: {
            // The maximum of two circles is their overlap, a lens with its tips on the diagonal at
            // about (-0.44, -0.44) and (0.44, 0.44). The vein cut out of it shows the disc's
            // colour, and the stem begins where the vein does.
            const float lens =
                std::max(circle(p, {0.3f, -0.3f}, 0.75f), circle(p, {-0.3f, 0.3f}, 0.75f));
            const float blade = cut(lens, segment(p, {-0.3f, -0.3f}, {0.3f, 0.3f}, 0.035f));
            return unite(blade, segment(p, {-0.62f, -0.62f}, {-0.3f, -0.3f}, 0.06f));
        }
        case Pictogram::Belly:
            return unite(circle(p, {0.0f, -0.15f}, 0.52f), circle(p, {0.0f, 0.5f}, 0.22f));
        case Pictogram::Bolt:
            // The second triangle is the first turned by half a turn about the centre; they
            // overlap between y = -0.06 and 0.06, which joins the two halves.
            return unite(triangle(p, {0.2f, 0.72f}, {-0.45f, -0.06f}, {0.08f, -0.06f}),
                         triangle(p, {-0.2f, -0.72f}, {0.45f, 0.06f}, {-0.08f, 0.06f}));
        case Pictogram::Evolve:
            return unite(unite(segment(p, {-0.45f, 0.0f}, {0.0f, 0.42f}, 0.11f),
                               segment(p, {0.0f, 0.42f}, {0.45f, 0.0f}, 0.11f)),
                         unite(segment(p, {-0.45f, -0.45f}, {0.0f, -0.03f}, 0.11f),
                               segment(p, {0.0f, -0.03f}, {0.45f, -0.45f}, 0.11f)));
        case Pictogram::Eye: {
            // An overlap of two circles again, here with its tips left and right. The hole of
            // radius 0.27 leaves a ring in the disc's colour around the white pupil of 0.14.
            const float lens =
                std::max(circle(p, {0.0f, -0.42f}, 0.78f), circle(p, {0.0f, 0.42f}, 0.78f));
            return unite(cut(lens, circle(p, {0.0f, 0.0f}, 0.27f)), circle(p, {0.0f, 0.0f}, 0.14f));
        }
        case Pictogram::Grow:
            return unite(triangle(p, {0.0f, 0.72f}, {-0.55f, 0.08f}, {0.55f, 0.08f}),
                         box(p, {0.0f, -0.3f}, {0.2f, 0.4f}));
        case Pictogram::Tail:
            return unite(cut(circle(p, {0.0f, 0.05f}, 0.58f), circle(p, {0.22f, 0.22f}, 0.46f)),
                         circle(p, {0.48f, -0.42f}, 0.12f));
        case Pictogram::Crosshair: {
            // The arms start at 0.25, beyond the centre dot, and run through the ring out to 0.75.
            float d = unite(ring(p, {0.0f, 0.0f}, 0.45f, 0.08f), circle(p, {0.0f, 0.0f}, 0.1f));
            d = unite(d, segment(p, {0.0f, 0.25f}, {0.0f, 0.75f}, 0.07f));
            d = unite(d, segment(p, {0.0f, -0.25f}, {0.0f, -0.75f}, 0.07f));
            d = unite(d, segment(p, {0.25f, 0.0f}, {0.75f, 0.0f}, 0.07f));
            return unite(d, segment(p, {-0.25f, 0.0f}, {-0.75f, 0.0f}, 0.07f));
        }
        case Pictogram::Drop:
            // The triangle's lower corners lie about 0.40 from the circle's centre, inside its
            // radius of 0.42, so no corner sticks out of the drop.
            return unite(circle(p, {0.0f, -0.2f}, 0.42f),
                         triangle(p, {0.0f, 0.72f}, {-0.37f, -0.04f}, {0.37f, -0.04f}));
        case Pictogram::Wing: {
            const Vec2 root{-0.5f, -0.35f};
            return unite(unite(segment(p, root, {0.45f, 0.55f}, 0.12f),
                               segment(p, root, {0.58f, 0.12f}, 0.12f)),
                         segment(p, root, {0.5f, -0.3f}, 0.12f));
        }
        case Pictogram::Bush:
            return unite(
                unite(circle(p, {-0.33f, -0.12f}, 0.32f), circle(p, {0.33f, -0.12f}, 0.32f)),
                unite(circle(p, {0.0f, 0.22f}, 0.38f), box(p, {0.0f, -0.33f}, {0.6f, 0.18f})));
        case Pictogram::Jump: {
            // The second term is negative above y = -0.1, so the maximum keeps the upper part of
            // the ring. The arrow head sits under its right end, at x = 0.45.
            const float arc = std::max(ring(p, {0.0f, -0.15f}, 0.45f, 0.09f), -(p.y + 0.1f));
            const float head = triangle(p, {0.45f, -0.45f}, {0.22f, -0.08f}, {0.68f, -0.08f});
            return unite(unite(arc, head), segment(p, {-0.7f, -0.6f}, {0.7f, -0.6f}, 0.05f));
        }
        case Pictogram::Meat:
            return unite(
                unite(circle(p, {0.15f, 0.15f}, 0.42f),
                      segment(p, {-0.1f, -0.1f}, {-0.48f, -0.48f}, 0.1f)),
                unite(circle(p, {-0.62f, -0.44f}, 0.12f), circle(p, {-0.44f, -0.62f}, 0.12f)));
    }
    // Reached for a value outside the enum: the distance counts as outside, leaving a plain disc.
    return 1.0f;
}

platform::SpritePtr drawPictogram(const std::string& name, Pictogram kind, Vec4 disc, int size) {
    auto tex = std::make_shared<platform::Texture>();
    tex->width = tex->height = size;
    tex->rgba.resize(static_cast<std::size_t>(size * size * 4));
    const float half = size * 0.5f;  // pixels per icon unit
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows run downwards but icon y runs up, hence the flip: at size 64, pixel (0, 0) maps
            // to about (-0.98, 0.98).
            const Vec2 p{(x + 0.5f - half) / half, (half - y - 0.5f) / half};
            // One pixel of soft edge for the disc and the sign.
            const float discCover = std::clamp((1.0f - glm::length(p)) * half, 0.0f, 1.0f);
            // Multiplying by `half` turns icon units into pixels. Coverage is 0.5 on the outline
            // and full half a pixel inside, while the disc fades wholly inside its rim so that the
            // texture's border does not clip it.
            const float signCover = std::clamp(0.5f - sign(kind, p) * half, 0.0f, 1.0f);
            const Vec4 c = glm::mix(disc, Vec4(1.0f), signCover);
            std::uint8_t* px = &tex->rgba[static_cast<std::size_t>((y * size + x) * 4)];
            px[0] = static_cast<std::uint8_t>(std::lround(c.x * 255.0f));
            px[1] = static_cast<std::uint8_t>(std::lround(c.y * 255.0f));
            px[2] = static_cast<std::uint8_t>(std::lround(c.z * 255.0f));
            // Opacity comes from the disc alone, so the sign is as see-through as the disc beneath
            // it.
            px[3] = static_cast<std::uint8_t>(std::lround(disc.w * discCover * 255.0f));
        }
    tex->version = 1;
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = name;
    sprite->texture = tex;
    return sprite;
}

}  // namespace

platform::SpritePtr pictogramIcon(const std::string& name, Pictogram kind, Vec4 disc, int size) {
    // An icon is drawn pixel by pixel, and the skill panel asks for the same few every time it
    // opens, in every round, on whichever thread plays it. A sprite never changes once made, so
    // each distinct icon is drawn once for the whole process and then shared.
    using Key = std::tuple<std::string, Pictogram, std::array<std::uint32_t, 4>, int>;
    static std::mutex mutex;
    static std::map<Key, platform::SpritePtr> drawn;
    // The colour is compared by its bits, which gives the map a strict order for any float. The
    // name is part of the key because the sprite carries it: the same picture under two names
    // makes two sprites.
    Key key{name,
            kind,
            {std::bit_cast<std::uint32_t>(disc.x), std::bit_cast<std::uint32_t>(disc.y),
             std::bit_cast<std::uint32_t>(disc.z), std::bit_cast<std::uint32_t>(disc.w)},
            size};
    // Held while drawing too, so two threads asking for the same new icon cannot both draw it; the
    // second waits and finds it ready.
    const std::lock_guard lock(mutex);
    // A new key starts with a null pointer, which marks it as not drawn. Should drawing throw, the
    // entry stays null and the next request tries again. Entries are not removed, so every
    // distinct key keeps its texture until the process ends.
    platform::SpritePtr& sprite = drawn[std::move(key)];
    if (!sprite) sprite = drawPictogram(name, kind, disc, size);
    return sprite;
}

}  // namespace scenes
