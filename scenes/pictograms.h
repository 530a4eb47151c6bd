#pragma once
// Pictograms drawn from simple shapes into sprites: a white sign on a coloured disc, one per skill,
// per diet and per counter, so that an icon reads without its caption and in either language.

#include <string>

#include "platform/core/math.h"
#include "platform/ui/sprite.h"

namespace scenes {

enum class Pictogram {
    Fang,       // a predator: two fangs
    Bone,       // a scavenger
    Leaf,       // a herbivore
    Belly,      // fat: a round body
    Bolt,       // swift
    Evolve,     // evolution: two chevrons up
    Eye,        // long neck: you see farther
    Grow,       // biggest: a broad arrow up
    Tail,       // tail drop: a curled tail
    Crosshair,  // tracking
    Drop,       // poison
    Wing,       // flight
    Bush,       // camouflage
    Jump,       // a leap over the ground
    Meat,       // the predator's diet: a drumstick
};
inline constexpr int kPictogramCount = static_cast<int>(Pictogram::Meat) + 1;  // Meat is the last

/// A `size` × `size` sprite named `name`: the pictogram in white on a disc of `disc`.
platform::SpritePtr pictogramIcon(const std::string& name, Pictogram p, platform::Vec4 disc,
                                  int size);

}  // namespace scenes
