#pragma once
// A food spawner: keeps at most one food of its kind (plant, meat or corpse) alive, makes a new one
// a random delay after the last was eaten, and sinks away with its food once the shrinking play
// zone has left it outside.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

class GameManager;

class FoodRespawn : public platform::Component {
  public:
    /// The first food comes from the respawn timer on the first frame tick, not at scene start.
    bool dontRespAtStart = false;
    platform::Template foodHerb;
    platform::Template foodPredator;
    platform::Template foodCorpse;
    /// Makes meat.
    bool predator = false;
    /// Makes corpses (wins over `predator`).
    bool scavenger = false;
    /// Shortest and longest respawn delay, seconds; 0 draws 0 to 4 and 10 to 20 at start.
    float time_min = 0.0f;
    float time_max = 0.0f;
    /// The food placed last; reads as absent once it is gone.
    platform::Ref<platform::GameObject> curFood;
    platform::Ref<GameManager> GM;
    /// Respawn countdown, seconds; spent only while there is no food.
    float timer = 0.0f;
    /// Seconds since the last zone check.
    float timerZone = 0.0f;
    /// Outside the zone: sinking, and removed with its food shortly.
    bool startDestroy = false;

    /// Places one food of this spawner's kind as its child and draws the next respawn delay.
    void DoFood();

    /// Seconds between zone checks.
    static constexpr float kZoneCheckPeriod = 5.0f;
    /// Seconds a spawner sinks before it is removed.
    static constexpr float kSinkSeconds = 2.0f;
    /// Sinking speed, world units per second.
    static constexpr float kSinkSpeed = 1.0f;

  protected:
    void start() override;
    void update() override;
};
