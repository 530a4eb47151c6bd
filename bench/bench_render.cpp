// Render figures under a real GL context (run it under Xvfb with Mesa's llvmpipe at 1280 × 720):
//   - a rendered scene frame against an empty frame (clear + swap), in the same run, as a ratio,
//     with the draw calls of the frame: the real "Game0" round with the camera on the player and
//     every creature moving (and once more with its start popup still open), the showcase, and a
//     fixed stand-in for an arena;
//   - process start to the first drawn frame of the windowed game.
// Regenerate:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "game/arena/creatures/autopilot.h"
#include "game/arena/round/game_manager.h"
#include "game/menus/menu_control.h"
#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/world_label.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "scenes/arena_templates.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

// --- a stand-in for an arena round: 20 creatures of 14 primitives under a near top-down camera ---
constexpr int kCreatures = 20;
constexpr int kTrees = 40;

void creature(World& w, int i) {
    const float angle = glm::radians(360.0f * i / kCreatures);
    GameObject& root = w.create("Creature");
    root.transform().setPosition(Vec3(std::sin(angle) * 8.0f, 0.0f, std::cos(angle) * 5.0f));
    root.transform().setEulerAngles(Vec3(0.0f, 360.0f * i / kCreatures, 0.0f));
    const Vec4 skin{0.3f + 0.03f * i, 0.6f, 0.9f - 0.03f * i, 1.0f};
    auto part = [&](Mesh m, Vec4 c, Vec3 at, Vec3 scale, bool shadow = false) {
        GameObject& g = w.create("Part", &root.transform());
        g.transform().setLocalPosition(at);
        g.transform().setLocalScale(scale);
        g.add<MeshRenderer>(m, c).blobShadow = shadow;
    };
    part(Mesh::Sphere, skin, Vec3(0, 0.7f, 0), Vec3(1.0f, 0.8f, 1.4f), true);
    part(Mesh::Sphere, skin, Vec3(0, 1.1f, 0.8f), Vec3(0.6f));
    for (float s : {-1.0f, 1.0f}) {
        part(Mesh::Sphere, Vec4(0, 0, 0, 1), Vec3(0.15f * s, 1.2f, 1.08f), Vec3(0.12f));
        part(Mesh::Capsule, skin, Vec3(0.35f * s, 0.3f, 0.4f), Vec3(0.25f, 0.2f, 0.25f));
        part(Mesh::Capsule, skin, Vec3(0.35f * s, 0.3f, -0.4f), Vec3(0.25f, 0.2f, 0.25f));
        part(Mesh::Cone, Vec4(1, 1, 0.9f, 1), Vec3(0.2f * s, 1.45f, 0.8f),
             Vec3(0.12f, 0.3f, 0.12f));
    }
    part(Mesh::Cone, skin, Vec3(0, 0.7f, -0.9f), Vec3(0.3f, 0.8f, 0.3f));
    part(Mesh::Ring, Vec4(1, 0.3f, 0.3f, 0.6f), Vec3(0, 0.02f, 0), Vec3(0.9f, 0.05f, 0.9f));
    part(Mesh::Disc, Vec4(0.3f, 1, 0.3f, 0.5f), Vec3(0, 2.2f, 0), Vec3(0.3f));
    GameObject& label = w.create("Name", &root.transform());
    label.transform().setLocalPosition(Vec3(0, 2.6f, 0));
    auto& l = label.add<WorldLabel>();
    l.text = "玩家" + std::to_string(i + 1) + " Lv" + std::to_string(1 + i % 7);
    l.size = 0.7f;
}

void benchArena(World& w) {
    auto scope = w.constructing();
    GameObject& cam = w.create("Main Camera");
    cam.transform().setPosition(Vec3(0.0f, 55.0f, -38.0f));
    cam.transform().setRotation(lookRotation(Vec3(0.0f, -55.0f, 38.0f)));
    cam.add<Camera>().fieldOfView = 16.0f;
    GameObject& ground = w.create("Ground");
    ground.transform().setLocalScale(Vec3(180.0f, 1.0f, 180.0f));
    ground.add<MeshRenderer>(Mesh::Disc, Vec4(0.36f, 0.62f, 0.28f, 1.0f));
    GameObject& zone = w.create("GameZone");
    zone.transform().setLocalScale(Vec3(14.0f, 2.0f, 14.0f));
    zone.add<MeshRenderer>(Mesh::Ring, Vec4(1.0f, 0.3f, 0.2f, 0.35f)).lit = false;
    for (int i = 0; i < kTrees; ++i) {
        GameObject& t = w.create("Tree");
        const float a = 2.4f * i;
        t.transform().setPosition(Vec3(std::sin(a) * (6.0f + i), 1.0f, std::cos(a) * (6.0f + i)));
        t.add<MeshRenderer>(Mesh::Cone, Vec4(0.2f, 0.45f, 0.2f, 1.0f)).blobShadow = true;
    }
    for (int i = 0; i < kCreatures; ++i)
        creature(w, i);

    GameObject& canvas = w.create("Canvas");
    canvas.add<Canvas>();
    for (int i = 0; i < 6; ++i) {
        GameObject& g = w.create("Meter", &canvas.transform());
        auto& r = g.add<UiRect>();
        UiRect::place(r, Vec2(0.0f), Vec2(200.0f + 60.0f * (i % 2), 40.0f + 50.0f * i),
                      Vec2(360.0f, 36.0f));
        auto& img = g.add<UiImage>(Vec4(0.2f, 0.8f, 0.3f, 0.9f));
        img.cornerRadius = 10.0f;
        img.fill = FillMethod::Horizontal;
        img.fillAmount = 0.6f;
        g.add<UiText>("Evolution 进化 " + std::to_string(i * 17), 24.0f);
    }
    w.create("Joystick", &canvas.transform()).add<Joystick>();
}

SceneRegistration benchArenaScene("BenchArena", benchArena);

struct Gpu {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

Gpu* gpu() {
    static Gpu g = [] {
        Gpu out;
        WindowOptions o;
        o.vsync = false;    // raw frame times
        o.fallbackFps = 0;  // no cap
        std::string error;
        out.window = Window::open(o, &error);
        if (out.window) out.renderer = Renderer::create();
        return out;
    }();
    return g.renderer ? &g : nullptr;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

/// CPU seconds of the whole process so far, every thread (the software rasteriser's too).
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Game seconds of the real round played before measuring, so that bots roam and pickups spawn.
constexpr float kRoundWarmUpSeconds = 3.0f;

/// The round as a player sees it: the autopilot steers, the skill panel, which would freeze the
/// round at the player's level-ups, stays shut, and the start popup is tapped away with its button
/// as the windowed autopilot and a player do within its first seconds, unless `keepStartPopup`.
void startRound(Engine& engine, bool keepStartPopup) {
    World& w = engine.world();
    if (GameManager* gm = w.findComponent<GameManager>()) gm->ShowLevelSkills = false;
    w.create("Autopilot").add<Autopilot>();
    engine.runFor(kRoundWarmUpSeconds);
    const MenuControl* menu = w.findComponent<MenuControl>();
    GameObject* popup = menu ? menu->StartPopup.get() : nullptr;
    GameObject* close = popup ? popup->findDescendant(scenes::kPopupCloseButton) : nullptr;
    UiButton* button = close ? close->get<UiButton>() : nullptr;
    if (!keepStartPopup && button && button->onClick) button->onClick();
}

void BM_SceneVsEmptyFrame(benchmark::State& state, const char* scene, bool keepStartPopup = false) {
    Gpu* g = gpu();
    if (!g) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Engine engine;
    if (!engine.world().loadSceneNow(scene)) {
        state.SkipWithError("no such scene");
        return;
    }
    if (std::string(scene) == "Game0") startRound(engine, keepStartPopup);
    const Vec2 size = g->window->drawableSize();
    auto sceneFrame = [&] {
        engine.step();
        g->renderer->draw(engine.world(), size);
        g->window->present();
    };
    for (int i = 0; i < 10; ++i)
        sceneFrame();  // text and sprite caches warm
    double empty = 0.0, full = 0.0, emptyCpu = 0.0, fullCpu = 0.0;
    long n = 0;
    for (auto _ : state) {
        // Alternating frames, so both see the same machine state.
        const auto t0 = Clock::now();
        const double c0 = processCpuSeconds();
        g->renderer->drawEmpty(size, Vec4(0.45f, 0.7f, 0.95f, 1.0f));
        g->window->present();
        const auto t1 = Clock::now();
        const double c1 = processCpuSeconds();
        sceneFrame();
        const auto t2 = Clock::now();
        const double c2 = processCpuSeconds();
        empty += seconds(t1 - t0);
        full += seconds(t2 - t1);
        emptyCpu += c1 - c0;
        fullCpu += c2 - c1;
        ++n;
        state.SetIterationTime(seconds(t2 - t1));
    }
    const RenderStats& stats = g->renderer->stats();
    state.counters["empty_ms"] = 1e3 * empty / double(n);
    state.counters["scene_ms"] = 1e3 * full / double(n);
    state.counters["ratio"] = empty > 0.0 ? full / empty : 0.0;
    // CPU of the process in each frame, every thread: steadier than wall time on a busy machine,
    // and the software rasteriser's work shows in it whichever core runs it.
    state.counters["empty_cpu_ms"] = 1e3 * emptyCpu / double(n);
    state.counters["scene_cpu_ms"] = 1e3 * fullCpu / double(n);
    state.counters["meshes"] = stats.meshes;
    state.counters["labels"] = stats.labels;
    state.counters["ui"] = stats.uiElements;
    state.counters["culled"] = stats.culled;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
}
// A fixed count of frames, so that every run measures the same stretch of the round.
BENCHMARK_CAPTURE(BM_SceneVsEmptyFrame, Game0, "Game0")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
// The same with the start popup left open, as a frame of the round's first seconds.
BENCHMARK_CAPTURE(BM_SceneVsEmptyFrame, Game0StartPopupOpen, "Game0", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK_CAPTURE(BM_SceneVsEmptyFrame, Showcase, "Showcase")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_SceneVsEmptyFrame, ArenaStandIn, "BenchArena")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

/// From fork to the game's log line after its first presented frame.
void BM_StartToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bench_render_" + std::to_string(getpid()));
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const auto t0 = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            // --verbose: with a data folder the log goes to its file, and only warnings reach
            // the console without it.
            execl(ARENA_EXECUTABLE, "arena", "--verbose", "--scene", "Showcase", "--frames", "3",
                  "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buf[512];
        double firstFrame = -1.0;
        for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) {
            out.append(buf, std::size_t(got));
            if (firstFrame < 0.0 && out.find("first frame") != std::string::npos)
                firstFrame = seconds(Clock::now() - t0);
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (firstFrame < 0.0) {
            state.SkipWithError("the game drew no frame");
            break;
        }
        state.SetIterationTime(firstFrame);
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
