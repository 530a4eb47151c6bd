#pragma once
// The engine as a whole: the world and the services it runs with. The executable, the tests and
// the simulator make one of these; game components reach the services through `World::service`.
// It knows no particular host: whoever makes the engine hands it a host factory (the desktop
// executable its desktop host, a phone build its own); without one the recording host answers.

#include <functional>
#include <memory>
#include <string>

#include "platform/analytics/analytics.h"
#include "platform/bridge/java_bridge.h"
#include "platform/core/world.h"
#include "platform/host/host_options.h"
#include "platform/host/recording_host.h"
#include "platform/input/input.h"
#include "platform/net/downloads.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/render_list.h"
#include "platform/storage/settings_store.h"

namespace platform {

struct EngineOptions {
    std::uint64_t seed = 1;
    /// Folder of the game's files (stored settings, analytics queue). Empty: everything lives in
    /// memory for the length of the run, so tests and simulations never touch a saved game.
    /// Stored settings in a folder are committed by a writer thread, never on the frame.
    std::string dataDir;
    /// Where analytics events go: empty for a JSON-lines file in `dataDir`, or an HTTP(S)
    /// collector that takes batches by POST.
    std::string analyticsUrl;
    /// Set when the game would save but has no folder to save in (no home folder): why. The
    /// game then plays without saving and says so, as for a data folder it cannot use.
    std::string noDataDirReason;
    /// Fixed real time of one frame for headless runs, seconds.
    float frameTime = 1.0f / 60.0f;
    /// What the host answers; the recording host reads its notice object and answers too.
    HostOptions host;
    /// Makes the host behind the bridge (the desktop host, the Java host over JNI). Empty, or
    /// when it makes none: the recording host answers, as in headless runs and tests.
    HostFactory makeHost;
    /// Runs once on the new world, before any scene: where the executable sets run-wide game
    /// state that its command line chose (the market).
    std::function<void(World&)> prepareWorld;
};

class Engine {
  public:
    explicit Engine(const EngineOptions& options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    Input& input() { return input_; }
    PhysicsWorld& physics() { return physics_; }
    const RenderList& renderList() const { return renderList_; }
    SettingsStore& settings() { return *settings_; }
    /// Replaces the analytics SDK (tests use a RecordingAnalytics). An SDK that is also a
    /// `System` joins the frame.
    void setAnalytics(std::unique_ptr<Analytics> a);
    Analytics* analytics() { return analytics_.get(); }
    JavaBridge& bridge() { return bridge_; }
    Downloads& downloads() { return downloads_; }
    /// The host that `EngineOptions::makeHost` made, or null when the recording host answers.
    JavaRuntime* host() { return host_.get(); }
    /// That host as the type its factory made, or null.
    template <class Host>
    Host* hostAs() {
        return dynamic_cast<Host*>(host_.get());
    }
    /// The recording host, when no factory made a host.
    RecordingHost* recordingHost() { return recordingHost_.get(); }

    /// One headless frame of the fixed frame time.
    void step() { world_->step(options_.frameTime); }
    /// Steps until `seconds` of real time have passed.
    void runFor(float seconds);
    const EngineOptions& options() const { return options_; }
    /// Why this run saves no progress, as the player was told on screen; empty while it saves
    /// (or keeps everything in memory, as tests and simulations ask).
    const std::string& savingNote() const { return savingNote_; }

  private:
    /// Settles the outcomes of stored-settings writes at the start of every frame.
    struct SettingsOutcomes : System {
        SettingsStore* store = nullptr;
        void beginFrame(World&) override { store->collectOutcomes(); }
    };
    /// Opens the data folder's store; false when the folder is not this copy's to write.
    bool openDataFolder();

    EngineOptions options_;
    std::unique_ptr<DataFolderLock> folderLock_;
    std::string savingNote_;
    std::unique_ptr<SettingsStore> settings_;
    SettingsOutcomes settingsOutcomes_;
    Input input_;
    PhysicsWorld physics_;
    RenderList renderList_;
    std::unique_ptr<Analytics> analytics_;
    JavaBridge bridge_;
    Downloads downloads_;
    std::unique_ptr<RecordingHost> recordingHost_;
    std::unique_ptr<JavaRuntime> host_;
    std::unique_ptr<World> world_;
};

}  // namespace platform
