#include "platform/engine/engine.h"

#include "platform/analytics/queued_analytics.h"
#include "platform/core/log.h"
#include "platform/ui/notice_strip.h"

namespace platform {

namespace {
constexpr const char* kNotSaved = "进度不会保存 · Progress is not being saved: ";
// A folder's name in the note: its end, which tells folders apart, within one screen line.
std::string shortName(const std::string& dir) {
    constexpr std::size_t kKept = 60;
    return dir.size() <= kKept ? dir : "..." + dir.substr(dir.size() - kKept);
}
}  // namespace

bool Engine::openDataFolder() {
    const std::string& dir = options_.dataDir;
    std::string why;
    // A data folder that cannot be used saves nothing: its store then fails every write, rather
    // than keep them in memory for the run as if they were saved.
    if (!ensureDataDir(dir, &why)) {
        settings_ = SettingsStore::notSaving("the data folder cannot be used");
        savingNote_ = "the data folder " + shortName(dir) + " cannot be used (" + why + ")";
        return false;
    }
    folderLock_ = std::make_unique<DataFolderLock>(dir);
    if (folderLock_->state() == DataFolderLock::State::Taken) {
        // The other copy owns the files: this one shows the progress and writes nothing.
        settings_ = SettingsStore::openReadOnly(dir + "/settings.db");
        savingNote_ = "another copy of the game is using " + shortName(dir);
        return false;
    }
    SettingsOpenReport report;
    settings_ = SettingsStore::openInBackground(dir + "/settings.db", &report);
    if (report.mode != SettingsOpenReport::Mode::Saving)
        savingNote_ = shortName(dir + "/settings.db") + ": " + report.reason;
    return true;
}

Engine::Engine(const EngineOptions& options) : options_(options) {
    bool onDisk = false;
    if (!options.dataDir.empty()) {
        onDisk = openDataFolder();
    } else if (!options.noDataDirReason.empty()) {
        settings_ = SettingsStore::notSaving(options.noDataDirReason);
        savingNote_ = options.noDataDirReason;
    } else {
        settings_ = SettingsStore::open(":memory:");
    }
    world_ = std::make_unique<World>(options.seed);

    world_->setService<SettingsStore>(settings_.get());
    settingsOutcomes_.store = settings_.get();
    world_->addSystem(&settingsOutcomes_);
    world_->setService<Input>(&input_);
    world_->setService<RenderList>(&renderList_);
    world_->addSystem(&input_);
    world_->setService<PhysicsWorld>(&physics_);
    world_->addSystem(&physics_);
    world_->setService<JavaBridge>(&bridge_);
    world_->addSystem(&bridge_);
    world_->setService<Downloads>(&downloads_);
    world_->addSystem(&downloads_);
    if (options.makeHost) host_ = options.makeHost(*world_, bridge_, options.host);
    if (host_) {
        bridge_.setRuntime(host_.get());
        if (auto* system = dynamic_cast<System*>(host_.get())) world_->addSystem(system);
    } else {
        recordingHost_ = std::make_unique<RecordingHost>(bridge_, options.host.noticeObject);
        recordingHost_->answer("getGGtype", options.host.adType);
        recordingHost_->answer("getLanguageType", options.host.languageType);
        bridge_.setRuntime(recordingHost_.get());
    }
    if (options.prepareWorld) options.prepareWorld(*world_);
    if (onDisk) setAnalytics(QueuedAnalytics::inDataDir(options.dataDir, options.analyticsUrl));
    // Last, once the input service is there: the note's canvas registers with it to be drawn.
    if (!savingNote_.empty()) {
        log::error("Settings", "{}{}", kNotSaved, savingNote_);
        NoticeStrip::show(*world_, kNotSaved + savingNote_);
    }
}

Engine::~Engine() {
    // Objects go first: their removal calls may still use the services.
    world_.reset();
}

void Engine::setAnalytics(std::unique_ptr<Analytics> a) {
    if (auto* old = dynamic_cast<System*>(analytics_.get())) world_->removeSystem(old);
    analytics_ = std::move(a);
    world_->setService<Analytics>(analytics_.get());
    if (auto* system = dynamic_cast<System*>(analytics_.get())) world_->addSystem(system);
}

void Engine::runFor(float seconds) {
    const int frames = static_cast<int>(seconds / options_.frameTime + 0.5f);
    for (int i = 0; i < frames; ++i)
        step();
}

}  // namespace platform
