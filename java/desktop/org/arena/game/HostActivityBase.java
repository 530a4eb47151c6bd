package org.arena.game;

import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * The desktop stand-in for the phone's activity: one timer thread for what happens later (a video
 * ending, a toast fading, the player answering a dialog) and the game's device log for a screen.
 * A phone build puts the SDL activity here instead.
 */
public abstract class HostActivityBase {
    // A daemon thread: a host that was never closed does not keep the game's process alive.
    private final ScheduledExecutorService timer =
            Executors.newSingleThreadScheduledExecutor(
                    r -> {
                        Thread t = new Thread(r, "host-timer");
                        t.setDaemon(true);
                        return t;
                    });

    /** Runs {@code task} on the timer thread after {@code millis} milliseconds. */
    protected void runLater(long millis, Runnable task) {
        if (timer.isShutdown()) return;
        timer.schedule(
                () -> {
                    try {
                        task.run();
                    } catch (RuntimeException e) {
                        hostLog("timer task failed: " + e);
                    }
                },
                millis,
                TimeUnit.MILLISECONDS);
    }

    /** Drops every pending task and ends the timer thread. */
    protected void stopTimer() {
        timer.shutdownNow();
    }

    /** What the host shows or does, as a line of the device log. */
    protected abstract void hostLog(String text);
}
