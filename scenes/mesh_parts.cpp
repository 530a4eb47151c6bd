/*
 * Supplies two building blocks for scene code: a coloured primitive hung under a parent object,
 * and a filled disc painted into a new texture and wrapped in a sprite.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/game_object.h"
#include "scenes/arena_templates.h"

namespace scenes {

using namespace platform;

GameObject& meshPart(World& w, GameObject& parent, const std::string& name, Mesh mesh, Vec4 color,
                     Vec3 position, Vec3 scale, Vec3 euler) {
    GameObject& g = w.create(name, &parent.transform());
    // All three values are local, so the part moves, turns and scales with its parent.
    g.transform().setLocalPosition(position);
    g.transform().setLocalScale(scale);
    g.transform().setLocalEulerAngles(euler);
    g.add<MeshRenderer>(mesh, color);
    return g;
}

SpritePtr roundIcon(const std::string& name, Vec4 color, int size) {
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = size;
    tex->rgba.resize(static_cast<std::size_t>(size * size * 4));
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixels are sampled at their centres, which keeps the disc symmetric: at size 4, r is
            // 2 and the outer columns give dx = -1.5 and 1.5.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            // A soft edge one pixel wide.
            const float a = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &tex->rgba[static_cast<std::size_t>((y * size + x) * 4)];
            // Channels must lie in 0 to 1, as nothing clamps them here; the cast drops the
            // fraction, so 0.5 becomes 127.
            p[0] = static_cast<std::uint8_t>(color.x * 255.0f);
            p[1] = static_cast<std::uint8_t>(color.y * 255.0f);
            p[2] = static_cast<std::uint8_t>(color.z * 255.0f);
            p[3] = static_cast<std::uint8_t>(color.w * a * 255.0f);
        }
    tex->version = 1;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = tex;
    return sprite;
}

}  // namespace scenes
