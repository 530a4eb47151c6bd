/*
 * Runs one round from spawning to payout. At start it places the player and the bots on the spawn
 * points; each frame it shrinks the zone, and about once a second it counts the living creatures
 * and ends the round as a win when at most one is left. Deaths fill LeaderString from the last
 * place upwards through leaderNum, and playerNum takes the player's place from that counter.
 * GameEnd reads playerNum for the payout and the progress report, so the place has to be set
 * before it is called.
 */
#include "game/arena/round/game_manager.h"

#include <algorithm>
#include <string>

#include "game/arena/creatures/controll.h"
#include "game/arena/round/bot_nicknames.h"
#include "game/common/gold.h"
#include "game/common/nickname.h"
#include "game/common/require.h"
#include "game/common/round_journal.h"
#include "game/common/scene_names.h"
#include "game/common/settings_keys.h"
#include "game/services/ads/ad_manager.h"
#include "game/services/language/language_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/storage/settings_store.h"

using platform::GameObject;
using platform::Vec3;

namespace {

// Payout: 1000 + 100 per place above the last.
constexpr int kPayoutBase = 1000;
constexpr int kPayoutPerPlace = 100;
// One bot in five is named "机器人" ("Bot" overseas) with a number drawn from [1131, 98340).
constexpr const char* kRobotName = "机器人";
constexpr const char* kRobotNameOverseas = "Bot";
constexpr int kRobotNameOdds = 5;
constexpr int kRobotNumberMin = 1131;
constexpr int kRobotNumberEnd = 98340;

platform::SettingsStore* store(platform::World& w) {
    return w.service<platform::SettingsStore>();
}

// Without a settings store this gives 0, which leads to a payout of 500 and to the grass stage in
// the level reports.
int readInt(platform::World& w, std::string_view key) {
    auto* s = store(w);
    return s ? s->getInt(key) : 0;
}

}  // namespace

// The formula pays 1100 for the last place and 100 more for each better one; if kPlaces is 20,
// first place gets 3000. The early round counters replace or cap it.
int GameManager::Payout(int place, int lvlCount) {
    const int formula = kPayoutBase + kPayoutPerPlace * (kPlaces + 1 - place);
    switch (lvlCount) {
        case 0:
        case 1:
            return 500;
        case 3:
            return 1000;
        case 4:
            // The cap bites from the fifth place from the end upwards: that place gets exactly
            // 1500, the last one still 1100.
            return std::min(formula, 1500);
        case 5:
            return std::min(formula, 2500);
        default:
            return formula;  // 2, 6 and more, or negative
    }
}

void GameManager::start() {
    platform::World& w = world();
    if (Metrica* m = Metrica::find(w)) metrica = m->ref<Metrica>();
    // In the menu only the metrics reference is needed; there are no creatures, zone or counters
    // to set up.
    if (menu) return;
    leaderNum = kPlaces;
    RespawnPlayers();
    if (GameObject* g = game::require(*this, names::kGameZone)) GameZone = g->ref();
    if (GameObject* g = game::require(*this, names::kCanvas)) Canvas = g->ref();
    t_totalHerb = game::requireRef<platform::UiText>(*this, names::kTotalHerb);
    t_totalPredator = game::requireRef<platform::UiText>(*this, names::kTotalPredator);
    infoText = game::requireRef<InfoText>(*this, names::kInfoText);
    reportLevelStart();
}

// Deals one creature to each spawn point: the player's existing one goes to a randomly drawn
// point, new bots to the others. The player takes a slot in Enemys too, so later head counts
// include it.
void GameManager::RespawnPlayers() {
    platform::World& w = world();
    const std::vector<GameObject*> spots = w.findAllWithTag("Respawn");
    const int n = static_cast<int>(spots.size());
    // The list only grows here; slots beyond the number of spawn points keep what they held.
    if (Enemys.size() < spots.size()) Enemys.resize(spots.size());
    const int p = w.random().range(0, n);
    for (int i = 0; i < n; ++i) {
        GameObject& spot = *spots[static_cast<std::size_t>(i)];
        GameObject* creature = nullptr;
        if (i == p) {
            creature = Player.get();
            if (creature) creature->transform().setPosition(spot.transform().position());
        } else if (CharacterPrefab) {
            creature = &w.instantiate(CharacterPrefab, spot.transform().position());
            if (auto* c = creature->get<Controll>()) c->Bot = true;
        }
        // The position has been used by now, so the spawn point can go.
        w.destroy(spot);
        Enemys[static_cast<std::size_t>(i)] =
            creature ? creature->ref() : platform::Ref<GameObject>();
    }
    // A second pass, so that the whole list is filled and the Bot flags are set before the first
    // creature starts.
    for (const auto& slot : Enemys)
        if (GameObject* g = slot.get())
            if (auto* c = g->get<Controll>()) c->StartPlayer();
}

void GameManager::update() {
    if (menu) return;
    const float dt = world().deltaTime();
    // Shrinks at a steady rate per second and stops at the floor; the food spawners compare their
    // distance with this same value.
    gameZone = std::max(gameZone - kZoneShrink * dt, kZoneFloor);
    totalPlDelay -= dt;
    if (GameObject* zone = GameZone.get()) {
        const Vec3 s = zone->transform().localScale();
        zone->transform().setLocalScale(Vec3(gameZone, s.y, gameZone));
    }
    if (totalPlDelay < 0.0f) {
        // Set afresh rather than added to, so a long frame causes one count and not several in a
        // row.
        totalPlDelay = 1.0f;
        if (auto* journal = world().service<RoundJournal>())
            for (std::size_t i = 0; i < Enemys.size(); ++i)
                if (GameObject* g = Enemys[i].get())
                    journal->position(world().time().time, static_cast<int>(i),
                                      g->transform().position());
        ShowTotalPlayers();
        // The gameFinished test keeps a player who has already lost from being given first place
        // when the count drops later.
        if (totalPlayers <= 1 && !gameFinished) {
            playerNum = 1;
            // The survivor never passes through FillLeader, so the name goes straight into the
            // slot the counter has reached; with 20 places and 19 recorded deaths that is slot 1.
            if (leaderNum >= 0 && leaderNum < static_cast<int>(LeaderString.size())) {
                auto* s = store(world());
                LeaderString[static_cast<std::size_t>(leaderNum)] =
                    s ? nickname::stored(*s) : std::string();
            }
            GameEnd(true);
        }
    }
}

// Dead creatures need no removal from Enemys, since their references read as null and are passed
// over.
void GameManager::ShowTotalPlayers() {
    int herbivores = 0;
    int predators = 0;
    for (const auto& slot : Enemys)
        if (GameObject* g = slot.get())
            if (auto* c = g->get<Controll>()) (c->predator ? predators : herbivores) += 1;
    totalPlayers = herbivores + predators;
    if (auto* t = t_totalHerb.get()) t->text = std::to_string(herbivores);
    if (auto* t = t_totalPredator.get()) t->text = std::to_string(predators);
}

void GameManager::FillLeader(const std::string& str) {
    // More deaths than places would be a broken scene; the extra names have no slot to take.
    if (leaderNum > 0 && leaderNum < static_cast<int>(LeaderString.size()))
        LeaderString[static_cast<std::size_t>(leaderNum)] = str;
    // Moves on even when the name found no slot, so the counter keeps following the number of
    // deaths.
    leaderNum -= 1;
}

// Takes the slot that the next FillLeader call will write. Called after the player's own name is
// filled in, it would give a place one better than the slot holding that name.
void GameManager::SetPlayerLeader() {
    playerNum = leaderNum;
}

void GameManager::GameEnd(bool win) {
    // A round ends once: a later call must not pay the gold or open the panel again.
    if (gameFinished) return;
    gameFinished = true;
    won_ = win;
    platform::World& w = world();
    if (GameObject* j = game::require(*this, names::kJoystick)) j->setActive(false);
    if (GameObject* ui = game::require(*this, names::kUi)) ui->setActive(false);
    // Stays null without a panel template; the gold is still paid and only the label is skipped.
    GameObject* panel = nullptr;
    if (GameFinish) {
        GameObject* canvas = Canvas.get();
        panel = &w.instantiate(GameFinish, std::nullopt, std::nullopt,
                               canvas ? &canvas->transform() : nullptr, true);
    }
    if (auto* info = infoText.get()) {
        if (win)
            info->ShowText("YOU ARE WIN", 2);
        else
            info->ShowText("YOU ARE DEAD", 1);
    }
    if (auto* s = game::require<platform::AudioSource>(*this, names::kSoundEndGame)) s->play();

    gold = Payout(playerNum, readInt(w, keys::kLvlCount));
    if (auto* journal = w.service<RoundJournal>()) journal->payout(gold);
    // In front of :: the compiler looks up only namespaces, types and templates, so gold::addGold
    // reaches the namespace although the member gold, passed as the amount, has the same name.
    if (auto* s = store(w)) {
        // The end panel shows the payout either way; the player is told if it was not kept.
        const gold::Change paid = gold::addGold(*s, gold);
        if (ADManager* ads = ADManager::instance(w)) ads->awaitSave(paid.outcome);
    }
    // The payout label of this panel: the pause panel carries a gold label of the same name.
    if (panel) {
        GameObject* label = panel->findDescendant(names::kGoldLabel);
        auto* t = label ? label->get<platform::UiText>() : nullptr;
        if (t)
            t->text = std::to_string(gold);
        else
            game::reportMissing(*this, names::kGoldLabel, label ? "UiText" : "");
    }
    reportLevelFinish(win);
}

void GameManager::ShowText(const std::string& s, int col) {
    if (auto* info = infoText.get()) info->ShowText(s, col);
}

// An index outside Effects or an empty template produces no effect.
void GameManager::DoEffect(Vec3 vec, int num) {
    if (num < 0 || num >= static_cast<int>(Effects.size())) return;
    const platform::Template& t = Effects[static_cast<std::size_t>(num)];
    if (t) world().instantiate(t, vec);
}

// Splits the built-in list on first use and keeps it; the later calls only draw from it.
std::string GameManager::GenerateNickname() {
    // Bots carry names in the market's language, as the player's default one does.
    const bool domestic = LanguageManager::getLanguageType(world()) == 1;
    if (!nicklistsetted) {
        selectedName.clear();
        std::string_view text(domestic ? kBotNicknames : kBotNicknamesOverseas);
        std::size_t from = 0;
        while (true) {
            const std::size_t comma = text.find(',', from);
            // For the last name comma is npos, and substr cuts the oversized length at the end of
            // the text: "a,b" gives "a" from 0 and "b" from 2.
            selectedName.emplace_back(text.substr(from, comma - from));
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        nicklistsetted = true;
    }
    platform::Random& rnd = world().random();
    // The draw gives 0 to 4, and only 0 goes on to the numbered robot name.
    if (rnd.range(0, kRobotNameOdds) != 0) return rnd.pick(selectedName);
    return std::string(domestic ? kRobotName : kRobotNameOverseas) +
           std::to_string(rnd.range(kRobotNumberMin, kRobotNumberEnd));
}

void GameManager::reportLevelStart() {
    Metrica* m = metrica.get();
    if (!m) return;
    // Stage 0 is the grass arena, 1 and above the sand one; a negative stage reports nothing.
    platform::World& w = world();
    if (readInt(w, keys::kStageNum) == 0) m->level_start(1, "01_grass", 999);
    if (readInt(w, keys::kStageNum) >= 1) m->level_start(1, "02_sand", 999);
}

void GameManager::reportLevelFinish(bool win) {
    Metrica* m = metrica.get();
    if (!m) return;
    platform::World& w = world();
    const char* result = win ? "win" : "lose";
    // The last place reports 5 and each better one 5 more; if kPlaces is 20, the winner reports
    // 100.
    const int progress = 5 * (kPlaces + 1 - playerNum);
    if (readInt(w, keys::kStageNum) == 0) m->level_finish(1, "01_grass", 999, result, progress, 0);
    if (readInt(w, keys::kStageNum) >= 1) m->level_finish(1, "02_sand", 999, result, progress, 0);
}
