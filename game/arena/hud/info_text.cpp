#include "game/arena/hud/info_text.h"

#include "game/services/language/language_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_text.h"

using platform::Vec3;

void InfoText::awake() {
    transform().setLocalScale(Vec3(1.0f, 0.0f, 1.0f));
}

void InfoText::ShowText(const std::string& txt, int clr) {
    if (platform::GameObject* info = t_info.get())
        if (auto* text = info->get<platform::UiText>()) {
            // Messages are authored in English; the language switch shows them in Chinese in
            // domestic mode, as it does the screens.
            text->text = LanguageManager::instance(world())
                             ? LanguageManager::getLanguageText(world(), txt)
                             : txt;
            // A bad code is a scene fault; keep the text readable rather than index out of range.
            if (clr >= 0 && clr < static_cast<int>(ColorTemplate.size()))
                text->color = ColorTemplate[static_cast<std::size_t>(clr)];
            else
                platform::log::warn("InfoText", "no colour for code {}", clr);
        }
    cordY = 0.0f;
    timer = 0.0f;
    doit = true;
}

void InfoText::update() {
    const float dt = world().deltaTime();
    if (doit) {
        cordY += dt * speed;
        if (cordY > 1.0f) {
            doit = false;
            cordY = 1.0f;
            timer = 0.01f;
        }
        transform().setLocalScale(Vec3(1.0f, cordY, 1.0f));
    }
    if (timer != 0.0f) {
        timer += dt;
        if (timer > kHoldSeconds) {
            timer = 0.0f;
            transform().setLocalScale(Vec3(1.0f, 0.0f, 1.0f));
        }
    }
}
