#pragma once
// Runs one round of the arena: spawns the player and the bots, shrinks the play zone, counts the
// survivors, keeps the ranking, ends the round and pays gold. In the merge scene (`menu` set) it
// only holds the creature model templates.

#include <string>
#include <vector>

#include "game/arena/hud/info_text.h"
#include "game/services/analytics/metrica.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_text.h"

class GameManager : public platform::Component {
  public:
    bool menu = false;
    /// The player's creature.
    platform::Ref<platform::GameObject> Player;
    /// Creature template copied for every bot.
    platform::Template CharacterPrefab;
    /// Payout of the finished round.
    int gold = 0;
    /// Creature models, indexed by skin number.
    std::vector<platform::Template> skins;
    /// The scale a bot draws each model at, so that every skin is as big at one level: a bot's
    /// skin changes its look, its level its size (empty: every model at its own size).
    std::vector<float> skinScales;
    /// Radius of the play zone around the world origin, world units.
    float gameZone = 0.0f;
    /// Slot i: the creature started on the i-th spawn point.
    std::vector<platform::Ref<platform::GameObject>> Enemys;
    /// Ranking: index = final place (1 winner, 20 first to die); index 0 is never written.
    std::vector<std::string> LeaderString;
    /// Next place to hand out.
    int leaderNum = 0;
    /// The player's final place.
    int playerNum = 0;
    /// Visual effects by effect slot: 0 grass rustle, 1 level-up, 2 kill.
    std::vector<platform::Template> Effects;
    /// The end-of-round panel.
    platform::Template GameFinish;
    /// The zone marker.
    platform::Ref<platform::GameObject> GameZone;
    std::vector<std::string> selectedName;
    bool nicklistsetted = false;
    /// Living creatures at the last count.
    int totalPlayers = 0;
    /// Seconds until the next survivor count.
    float totalPlDelay = 0.0f;
    platform::Ref<platform::UiText> t_totalHerb;
    platform::Ref<platform::UiText> t_totalPredator;
    platform::Ref<InfoText> infoText;
    platform::Ref<platform::GameObject> Canvas;
    bool gameFinished = false;
    /// The analytics sender; absent when the game was not started through the start-up scene,
    /// and then no round is reported and the round counter stays as stored.
    platform::Ref<Metrica> metrica;
    /// Level-ups offer skills.
    bool ShowLevelSkills = false;

    /// A nickname for a new bot.
    std::string GenerateNickname();
    /// Writes `str` into the next ranking slot and hands out the place above it next.
    void FillLeader(const std::string& str);
    /// The player's place is the slot its own name is about to take.
    void SetPlayerLeader();
    /// Ends the round once; later calls are ignored.
    void GameEnd(bool win);
    /// Passes a message and colour code on to the message line.
    void ShowText(const std::string& s, int col);
    /// Places a copy of effect slot `num` at `vec`, with the template's own rotation.
    void DoEffect(platform::Vec3 vec, int num);
    /// Counts the living herbivores and predators.
    void ShowTotalPlayers();
    /// Puts the player on a random spawn point and a bot on every other one, then starts them.
    void RespawnPlayers();

    /// Whether the round that ended was won (meaningful once `gameFinished` is set).
    bool won() const { return won_; }

    /// Gold paid for `place` (1 to 20) on the round counter `lvlCount`.
    static int Payout(int place, int lvlCount);

    /// Places in a round: the player and 19 bots.
    static constexpr int kPlaces = 20;
    /// The zone stops shrinking at this radius, world units.
    static constexpr float kZoneFloor = 14.0f;
    /// Shrink rate of the zone, world units per second.
    static constexpr float kZoneShrink = 0.65f;

  protected:
    void start() override;
    void update() override;

  private:
    void reportLevelStart();
    void reportLevelFinish(bool win);

    bool won_ = false;
};
