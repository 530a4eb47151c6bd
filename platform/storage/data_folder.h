#pragma once
// The folder of the game's files: found by the XDG base-directory rules, created, checked and
// claimed for one running copy of the game. Nothing here throws: a folder that cannot be used
// comes back with the reason, and the game then plays without saving.

#include <string>

namespace platform {

/// The folder for the game's files: `$XDG_DATA_HOME/arena` when that is an absolute path, else
/// `$HOME/.local/share/arena` when HOME is an absolute path; empty when neither is (the game then
/// has nowhere to save, and says so). `why` (optional) gets the reason for an empty answer.
std::string defaultDataDir(std::string* why = nullptr);

/// Creates `dir` and its missing parents; true when it is a folder afterwards. `why` (optional)
/// gets the reason when not; a log line says it too. Never throws.
bool ensureDataDir(const std::string& dir, std::string* why = nullptr);

/// One running copy of the game per data folder: an advisory lock on the folder's lock file,
/// held while this object lives. The operating system drops it when the process ends, however
/// it ends, so a killed game never leaves the folder taken.
class DataFolderLock {
  public:
    enum class State {
        Held,      // this copy owns the folder
        Taken,     // another running copy owns it
        Unlocked,  // no lock could be made (a read-only folder): nobody can save there anyway
    };

    explicit DataFolderLock(const std::string& dir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }

    /// The lock file's name inside the data folder.
    static constexpr const char* kFileName = "arena.lock";

  private:
    int fd_ = -1;
    State state_ = State::Unlocked;
};

}  // namespace platform
