#pragma once
// Hides the mesh of its scene object: the object stays, with its colliders, but is not drawn.

#include "platform/core/component.h"

class removeRender : public platform::Component {
  protected:
    void awake() override;
};
