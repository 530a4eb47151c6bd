#include "app/screen_stager.h"

#include <algorithm>

#include "game/arena/creatures/controll.h"
#include "game/arena/round/game_manager.h"
#include "game/arena/skills/select_skills.h"
#include "game/arena/skills/skill_manager.h"
#include "game/menus/menu_control.h"
#include "game/menus/moin_coin_control.h"
#include "game/services/ads/ad_manager.h"
#include "game/services/ads/guoneishow.h"
#include "game/services/analytics/metrica.h"
#include "platform/core/game_object.h"
#include "platform/scene/world_label.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"
#include "scenes/menu_scene.h"
#include "scenes/startup_scene.h"

namespace {

using platform::GameObject;
using platform::World;

bool isArena(const std::string& scene) {
    return scene.rfind("Game", 0) == 0;
}

template <class T>
T* first(World& world) {
    const std::vector<T*> all = world.findComponents<T>();
    return all.empty() ? nullptr : all.front();
}

/// The first component of this kind, on inactive objects too (a popup waits switched off).
template <class T>
T* anywhere(World& world) {
    for (const auto& o : world.objects())
        if (T* c = o->get<T>()) return c;
    return nullptr;
}

bool fail(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

bool show(const platform::Ref<GameObject>& g, std::string* why, const char* what) {
    GameObject* o = g.get();
    if (!o) return fail(why, std::string("no ") + what + " here");
    o->setActive(true);
    return true;
}

std::string pathOf(const GameObject& g) {
    std::string path = g.name();
    for (const platform::Transform* p = g.transform().parent(); p; p = p->parent())
        path = p->gameObject().name() + "/" + path;
    return path;
}

}  // namespace

const std::vector<std::string>& popupNames() {
    static const std::vector<std::string> names{"StartPopup", "KillPopup1", "KillPopup2",
                                                "Skills",     "Pause",      "CoinOffer",
                                                "End",        "Win",        "GameCentre"};
    return names;
}

const std::vector<std::string>& screenScenes() {
    static const std::vector<std::string> names{"Startup",   "Menu",      "Merge",
                                                "Game0",     "Game1",     "Showcase1",
                                                "Showcase2", "Showcase3", "Showcase4"};
    return names;
}

bool popupFits(const std::string& scene, const std::string& popup) {
    if (popup == "GameCentre") return scene == "Menu";
    if (popup == "CoinOffer") return isArena(scene) || scene == "Merge";
    return isArena(scene);
}

bool openScene(World& world, const std::string& scene) {
    if (!world.loadSceneNow(scenes::kStartupScene)) return false;
    world.step(1.0f / 60.0f);
    if (scene == scenes::kStartupScene) return true;
    // The domestic splash belongs to the start-up screen; the other screens are shown without it.
    // Likewise the loading cover of the first menu of a launch.
    if (ADManager* ads = ADManager::instance(world)) ads->logo();
    guoneishow::run(world).hasshow = true;
    // The start-up's timer would open the menu over the scene asked for once the round runs.
    if (Metrica* metrica = Metrica::find(world)) metrica->timerLoad = Metrica::kTimerSpent;
    // Every other screen is reached through the main menu, whose first opening gives the player
    // a nickname: the player's creature and the ranking carry it.
    if (scene != scenes::kMenuScene) {
        if (!world.loadSceneNow(scenes::kMenuScene)) return false;
        world.step(1.0f / 60.0f);
    }
    return world.loadSceneNow(scene);
}

bool isPlayedScene(const std::string& scene) {
    const std::vector<std::string>& played = screenScenes();
    return scene != scenes::kStartupScene &&
           std::find(played.begin(), played.end(), scene) != played.end();
}

bool openPopup(World& world, const std::string& popup, std::string* why) {
    // The round opens with a skill choice; each popup is shown on its own.
    for (SelectSkills* panel : world.findComponents<SelectSkills>())
        panel->B_Selected();
    if (popup == "End" || popup == "Win") {
        GameManager* gm = first<GameManager>(world);
        if (!gm || gm->menu) return fail(why, "no round here");
        // As in play: the player leaves the zone too long, or every bot does. The creatures of
        // the round include the player's own, which must outlive the bots to win.
        if (popup == "End") {
            GameObject* player = gm->Player.get();
            if (Controll* c = player ? player->get<Controll>() : nullptr) c->Death(1);
            gm->GameEnd(false);
        } else {
            for (const auto& enemy : gm->Enemys)
                if (GameObject* bot = enemy.get())
                    if (Controll* c = bot->get<Controll>(); c && c->Bot) c->Death(1);
            // Once they are gone, the round's own count of the living declares the win on the
            // next frame, with the player at the top of the ranking.
            world.step(1.0f / 60.0f);
            gm->totalPlDelay = -1.0f;
        }
        return true;
    }
    if (popup == "Skills") {
        SkillManager* sm = first<SkillManager>(world);
        if (!sm) return fail(why, "no skill manager here");
        sm->ShowSkills();
        return true;
    }
    if (popup == "CoinOffer") {
        MoinCoinControl* offer = anywhere<MoinCoinControl>(world);
        if (!offer) return fail(why, "no coin offer here");
        if (MenuControl* menu = first<MenuControl>(world)) menu->OpenPausePanel();
        offer->OpenMoreCoin();
        return true;
    }
    if (popup == "GameCentre") {
        GameObject* centre = world.find("GameCentre");
        GameObject* layer = centre ? centre->findDescendant("GameCentreLayer") : nullptr;
        if (!layer) return fail(why, "no game centre in this market");
        layer->setActive(true);
        return true;
    }
    MenuControl* menu = first<MenuControl>(world);
    if (!menu) return fail(why, "no arena menus here");
    if (popup == "Pause") {
        menu->OpenPausePanel();
        return true;
    }
    if (popup == "StartPopup") return show(menu->StartPopup, why, "start popup");
    if (popup == "KillPopup1") return show(menu->KillPopup1, why, "first kill popup");
    if (popup == "KillPopup2") return show(menu->KillPopup2, why, "second kill popup");
    return fail(why, "unknown popup " + popup);
}

std::vector<VisibleText> visibleTexts(World& world) {
    std::vector<VisibleText> out;
    for (const auto& object : world.objects()) {
        GameObject& g = *object;
        if (!g.activeInHierarchy()) continue;
        if (const auto* t = g.get<platform::UiText>(); t && t->enabled() && !t->text.empty())
            out.push_back({pathOf(g), t->text});
        if (const auto* f = g.get<platform::UiInputField>(); f && f->enabled()) {
            const std::string& shown = f->text().empty() ? f->placeholder : f->text();
            if (!shown.empty()) out.push_back({pathOf(g), shown});
        }
        if (const auto* l = g.get<platform::WorldLabel>(); l && l->enabled() && !l->text.empty())
            out.push_back({pathOf(g), l->text});
    }
    return out;
}
