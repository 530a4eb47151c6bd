/*
 * Holds write outcomes until they settle, then runs their answers on the frame update. The watch
 * is created on the first pending write and found again through a handle in the world's run state,
 * which also holds the failure count. Immediate and delayed answers both end in `answer`, so
 * failures are counted in one place.
 */
#include "game/common/save_watch.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace game {

SaveWatch& SaveWatch::of(platform::World& world) {
    RunState& run = world.state<RunState>();
    if (SaveWatch* w = run.watch.get()) return *w;
    platform::GameObject& holder = world.create(kObjectName);
    holder.keepAcrossScenes();
    SaveWatch& watch = holder.add<SaveWatch>();
    run.watch = watch.ref<SaveWatch>();
    return watch;
}

void SaveWatch::whenSettled(platform::World& world, platform::WriteOutcome outcome, Answer answer) {
    if (!outcome.pending()) {
        SaveWatch::answer(world, answer, outcome.saved());
        return;
    }
    of(world).watched_.push_back({std::move(outcome), std::move(answer)});
}

bool SaveWatch::settling(platform::World& world) {
    const SaveWatch* w = world.state<RunState>().watch.get();
    // Reads the handle directly instead of calling `of`, so merely asking creates no watch.
    return w && !w->watched_.empty();
}

void SaveWatch::update() {
    // Answers may hand in further writes (a purchase pays once its creature is saved), so the
    // settled ones leave the list before any answer runs.
    const auto firstPending = std::stable_partition(
        watched_.begin(), watched_.end(), [](const Watched& w) { return !w.outcome.pending(); });
    // Moved into a local list because an answer that calls `whenSettled` may grow `watched_` and
    // invalidate its iterators.
    std::vector<Watched> due(std::make_move_iterator(watched_.begin()),
                             std::make_move_iterator(firstPending));
    watched_.erase(watched_.begin(), firstPending);
    for (Watched& w : due)
        answer(world(), w.answer, w.outcome.saved());
}

std::uint64_t SaveWatch::failures(platform::World& world) {
    return world.state<RunState>().failures;
}

void SaveWatch::answer(platform::World& world, Answer& answer, bool saved) {
    // Counted even when the answer is empty, and early enough for the answer to read the new
    // total.
    if (!saved) ++world.state<RunState>().failures;
    if (answer) answer(saved);
}

}  // namespace game
