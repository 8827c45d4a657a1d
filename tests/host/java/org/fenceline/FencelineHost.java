// The test host's Java side: answers the game's host calls and records what reaches it.
// onClickCorvane is left out on purpose: a method the app does not have is skipped silently.
package org.fenceline;

import java.util.ArrayList;
import java.util.List;

public final class FencelineHost {
    private FencelineHost() {}

    public static final class Line {
        public final String text;
        public final Thread thread;

        Line(String text, Thread thread) {
            this.text = text;
            this.thread = thread;
        }
    }

    public static final List<String> messages = new ArrayList<>();
    public static final List<Line> logs = new ArrayList<>();
    public static final List<String> calls = new ArrayList<>();
    public static volatile String onTop = "true";
    public static volatile boolean throwOnSend = false;

    public static synchronized void sendMessage(String envelope) {
        if (throwOnSend) {
            throwOnSend = false;
            throw new IllegalStateException("the advertising service is down");
        }
        messages.add(envelope);
    }

    public static synchronized void playVideo(String name) {
        calls.add("playVideo:" + name);
    }

    public static synchronized void openURL(String url) {
        calls.add("openURL:" + url);
    }

    public static volatile int onTopAsked = 0;

    public static String isAppOnTop() {
        onTopAsked++; // only the game's thread asks
        return onTop;
    }

    public static String getPackageVersionName() {
        return "9.8.7-test";
    }

    public static synchronized void log(String line) {
        logs.add(new Line(line, Thread.currentThread()));
    }
}
