#pragma once
// What a renderer draws, kept current as cameras, meshes and labels are switched on and off, so
// that a frame walks only what is live instead of searching every object of the world.

#include <vector>

namespace platform {

class Camera;
class MeshRenderer;
class WorldLabel;

class RenderList {
  public:
    /// Active and enabled components, in object creation order (the order a scan would give).
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
    const std::vector<WorldLabel*>& labels() const { return labels_; }

    void enabled(Camera& c);
    void disabled(Camera& c);
    void enabled(MeshRenderer& m);
    void disabled(MeshRenderer& m);
    void enabled(WorldLabel& l);
    void disabled(WorldLabel& l);

  private:
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<WorldLabel*> labels_;
};

}  // namespace platform
