#pragma once
// Sprites made from pictures: a downloaded or generated texture becomes a sprite of its whole
// rectangle, pivot in the middle, and resource folders hand out the sprites filed under them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/sprite.h"

namespace platform {

/// A sprite of the whole of `texture` (its rectangle is the texture's, the pivot its centre).
inline SpritePtr makeSprite(std::string name, std::shared_ptr<const Texture> texture) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(texture);
    return s;
}

/// The resource folders of sprites ("chinese/UI 2.0"), filled by the game's asset code at start-up.
class SpriteFolders {
  public:
    static SpriteFolders& global() {
        static SpriteFolders folders;
        return folders;
    }
    /// Files `sprite` under `folder`, after the sprites already there.
    void add(const std::string& folder, SpritePtr sprite) {
        for (auto& [name, sprites] : folders_)
            if (name == folder) {
                sprites.push_back(std::move(sprite));
                return;
            }
        folders_.push_back({folder, {std::move(sprite)}});
    }
    /// Every sprite of `folder` (not of its subfolders), in the order they were filed.
    std::vector<SpritePtr> loadAll(const std::string& folder) const {
        for (const auto& [name, sprites] : folders_)
            if (name == folder) return sprites;
        return {};
    }
    bool empty() const { return folders_.empty(); }
    void clear() { folders_.clear(); }

  private:
    std::vector<std::pair<std::string, std::vector<SpritePtr>>> folders_;
};

}  // namespace platform
