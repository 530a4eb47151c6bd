#pragma once
// Writes of the stored settings that the game already acted on, watched until the store knows
// whether they were committed. The game's store commits in the background, so a write that a
// caller showed (a payout, a purchase) may still fail a frame or two later; the caller hands the
// write's outcome here with its answer, and the watch runs the answer once the outcome settles,
// without the frame ever waiting for the disk.
//
// The watch sits on an object of its own that survives scene changes, so an answer still comes
// after the scene that asked has gone (the doubled reward leaves for the menu at once). Answers
// hold weak handles to whatever they put right. An outcome that has settled already (a store
// that commits in the call, or one that refused the write) is answered at once, inside the call,
// and then no watch object is made.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/storage/settings_store.h"

namespace game {

class SaveWatch : public platform::Component {
  public:
    /// Told whether the write was saved.
    using Answer = std::function<void(bool saved)>;
    /// Name of the watch's object.
    static constexpr const char* kObjectName = "SaveWatch";

    /// Runs `answer` once `outcome` has settled: at once when it has, else in the first frame
    /// that finds it settled. Writes settle in the order they were made, and answers of one frame
    /// run in the order they were handed in.
    static void whenSettled(platform::World& world, platform::WriteOutcome outcome, Answer answer);
    /// Whether any watched write is still unanswered.
    static bool settling(platform::World& world);
    /// How many watched writes of the run settled failed: a label that shows a stored total reads
    /// it again when this moves, whoever made the write.
    static std::uint64_t failures(platform::World& world);

  protected:
    void update() override;

  private:
    struct Watched {
        platform::WriteOutcome outcome;
        Answer answer;
    };
    /// What the run keeps of its watch.
    struct RunState {
        platform::Ref<SaveWatch> watch;
        std::uint64_t failures = 0;
    };
    /// Runs one answer, counting a failure first.
    static void answer(platform::World& world, Answer& answer, bool saved);
    static SaveWatch& of(platform::World& world);

    std::vector<Watched> watched_;
};

}  // namespace game
