// Loads libfenceline.so into a real JVM and plays the Java side of the app: starts the game
// headless, steps frames, sends the app to the background and back, delivers messages from a
// second thread, throws from a host method, and plays the first battle from the menu's Play
// button through its tutorial (a touch script of tests/scripts) into the fight, where a covered app
// pauses it. Exits 0 when everything held, 1 otherwise.
//   java -cp CLASSES org.fenceline.JniTestHost LIBRARY ASSETS TUTORIAL_SCRIPT
// (progress goes to a new temporary folder)
package org.fenceline;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.util.List;

public final class JniTestHost {
    private static int failures = 0;

    private static void check(boolean condition, String what) {
        if (condition) {
            System.out.println("ok: " + what);
        } else {
            System.out.println("FAILED: " + what);
            failures++;
        }
    }

    private static void step(int frames) {
        for (int i = 0; i < frames; i++)
            FencelineNative.nativeStep();
    }

    private static synchronized int messageCount() {
        synchronized (FencelineHost.class) {
            return FencelineHost.messages.size();
        }
    }

    private static String lastMessage() {
        synchronized (FencelineHost.class) {
            return FencelineHost.messages.isEmpty() ? "" : FencelineHost.messages.get(FencelineHost.messages.size() - 1);
        }
    }

    private static String findMessage(String text) {
        synchronized (FencelineHost.class) {
            for (String message : FencelineHost.messages)
                if (message.contains(text))
                    return message;
            return null;
        }
    }

    private static int countMessages(String text) {
        synchronized (FencelineHost.class) {
            int n = 0;
            for (String message : FencelineHost.messages)
                if (message.contains(text))
                    n++;
            return n;
        }
    }

    private static int messageIndex(String message) {
        synchronized (FencelineHost.class) {
            return FencelineHost.messages.indexOf(message);
        }
    }

    private static FencelineHost.Line findLog(String text) {
        synchronized (FencelineHost.class) {
            for (FencelineHost.Line line : FencelineHost.logs)
                if (line.text.contains(text))
                    return line;
            return null;
        }
    }

    private static int countLogs(String text) {
        synchronized (FencelineHost.class) {
            int n = 0;
            for (FencelineHost.Line line : FencelineHost.logs)
                if (line.text.contains(text))
                    n++;
            return n;
        }
    }

    private static void fromAnotherThread(String envelope) throws InterruptedException {
        Thread sender = new Thread(() -> FencelineNative.nativeMessage(envelope), "java-sender");
        sender.start();
        sender.join();
    }

    private static final String[] PHASES = {"began", "moved", "ended", "cancelled"};

    // Plays a touch script (FRAME began|moved|ended|cancelled FINGER X Y, or FRAME back) with its
    // frame 0 at `origin`, the way the desktop's --touches does: each event before its frame is
    // stepped. Stops, without stepping further, once `until` is in the log.
    private static void playScript(List<String> lines, int origin, String until) {
        for (String raw : lines) {
            int hash = raw.indexOf('#');
            String line = (hash >= 0 ? raw.substring(0, hash) : raw).trim();
            if (line.isEmpty())
                continue;
            String[] words = line.split("\\s+");
            int frame = origin + Integer.parseInt(words[0]);
            while (FencelineNative.nativeFrames() < frame) {
                if (findLog(until) != null)
                    return;
                FencelineNative.nativeStep();
            }
            if (words[1].equals("back")) {
                FencelineNative.nativeBack();
                continue;
            }
            int phase = java.util.Arrays.asList(PHASES).indexOf(words[1]);
            if (phase < 0 || words.length != 5)
                throw new IllegalArgumentException("not a touch: " + raw);
            FencelineNative.nativeTouch(phase, Integer.parseInt(words[2]), Float.parseFloat(words[3]),
                                        Float.parseFloat(words[4]));
        }
    }

    private static void tap(float x, float y) {
        FencelineNative.nativeTouch(0, 0, x, y);
        step(1);
        FencelineNative.nativeTouch(2, 0, x, y);
        step(1);
    }

    // From the menu as a player goes: Play on a fresh game plays the intro movie (the app leaves
    // for it and comes back), then the first battle opens with its tutorial, played by the script
    // the desktop plays with --battle 0, from the frame the battle was built on.
    private static void playTheFirstBattle(String script) throws Exception {
        check(FencelineNative.nativeBattleState().equals("{}"), "no battle state on the menu");
        tap(440, 270); // the Play button, bottom right of a 480 x 320 screen
        for (int i = 0; i < 60 && !calls().contains("playVideo:"); i++)
            step(1);
        check(calls().contains("playVideo:"), "Play asks the Java side for the intro movie, by no name: " + calls());
        FencelineNative.nativePause();
        FencelineNative.nativeResume();
        for (int i = 0; i < 600 && findLog("***** MODE") == null; i++)
            step(1);
        check(findLog("***** MODE 2") != null, "the movie's end opens the first battle as a story");
        int origin = FencelineNative.nativeFrames();
        playScript(java.nio.file.Files.readAllLines(new File(script).toPath(), StandardCharsets.UTF_8), origin,
                   "New State: 4");
        for (int i = 0; i < 600 && findLog("New State: 4") == null; i++)
            step(1);
        check(findLog("New State: 4") != null, "the tutorial's touches lead into the fight");
        step(120); // the camera settles on the first wave's quadrant
        check(FencelineNative.nativeBattleState().equals("{\"state\":4,\"paused\":false}"),
              "the fight runs: " + FencelineNative.nativeBattleState());

        // The battle asks every frame whether the app is in front.
        int asked = FencelineHost.onTopAsked;
        step(10);
        check(FencelineHost.onTopAsked == asked + 10, "isAppOnTop is asked once a frame: " + (FencelineHost.onTopAsked - asked));
        // Covered (an advertisement in front): the fight pauses on the next frame, and stays paused
        // when the app is in front again, for the player to resume.
        FencelineHost.onTop = "false";
        step(1);
        check(FencelineNative.nativeBattleState().equals("{\"state\":4,\"paused\":true}"),
              "an answer of \"false\" pauses the fight: " + FencelineNative.nativeBattleState());
        step(30);
        FencelineHost.onTop = "true";
        step(30);
        check(FencelineNative.nativeBattleState().equals("{\"state\":4,\"paused\":true}"),
              "back in front, the pause menu waits for the player: " + FencelineNative.nativeBattleState());
        check(countLogs("done TOP") == 1, "the pause menu was built once");
    }

    private static List<String> calls() {
        synchronized (FencelineHost.class) {
            return new java.util.ArrayList<>(FencelineHost.calls);
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: JniTestHost LIBRARY ASSETS TUTORIAL_SCRIPT");
            System.exit(2);
        }
        String data = java.nio.file.Files.createTempDirectory("fenceline-jni").toString();
        System.load(new File(args[0]).getAbsolutePath());
        Thread main = Thread.currentThread();

        check(!FencelineNative.nativeStart(0, 320, data, args[1], 7), "a screen of width 0 is refused");
        check(FencelineNative.nativeStart(480, 320, data, args[1], 7), "the game starts");
        step(30);
        check(FencelineNative.nativeFrames() == 30, "30 frames stepped");
        check(findLog("Graphic type") != null, "the game's log reaches FencelineHost.log");

        // The loading scene hands over to the menu, which asks for its banner and, once per load,
        // an interstitial: two ShowAD envelopes.
        for (int i = 0; i < 600 && countMessages("\"type\":\"interstitial\"") == 0; i++)
            FencelineNative.nativeStep();
        String banner = findMessage("\"type\":\"banner\"");
        String interstitial = findMessage("\"type\":\"interstitial\"");
        check(banner != null && banner.startsWith("{\"calling_method_name\":\"ShowAD\",\"calling_method_params\":{")
                  && banner.contains("\"pubID\":\"") && banner.endsWith("}}"),
              "the menu's banner arrives as a ShowAD envelope: " + banner);
        check(interstitial != null && interstitial.startsWith("{\"calling_method_name\":\"ShowAD\"")
                  && messageIndex(banner) < messageIndex(interstitial),
              "followed by its interstitial: " + interstitial);
        check(countMessages("\"type\":\"interstitial\"") == 1, "the interstitial is asked for once");
        step(60); // the fade from the loading scene ends: only the menu is alive
        int framesBefore = FencelineNative.nativeFrames();

        // Background and foreground: every live scene tells the Java side, as an envelope.
        int before = messageCount();
        FencelineNative.nativePause();
        check(messageCount() == before + 1, "going to the background sends one message");
        check(lastMessage().equals(
                  "{\"calling_method_name\":\"QVXLogAppBackground\",\"calling_method_params\":{\"id\":\"game_action\"}}"),
              "it is the background envelope: " + lastMessage());
        FencelineNative.nativeResume();
        check(lastMessage().equals(
                  "{\"calling_method_name\":\"QVXLogAppForeground\",\"calling_method_params\":{\"id\":\"game_action\"}}"),
              "coming back sends the foreground envelope: " + lastMessage());

        // An incoming message from another thread runs its callback (the menu's, for ShowAD) on the
        // next frame, on this thread.
        int called = countLogs("Called ShowADNot");
        fromAnotherThread("{\"calling_method_name\":\"ShowAD\",\"calling_method_params\":{}}");
        check(countLogs("Called ShowADNot") == called, "nothing runs on the delivering thread");
        step(1);
        check(countLogs("Called ShowADNot") == called + 1, "the callback runs on the next frame");
        FencelineHost.Line line = findLog("Called ShowADNot");
        check(line != null && line.thread == main, "on the game's thread");

        // Hostile incoming text: refused with a log line, the game goes on.
        fromAnotherThread("{\"calling_method_name\": [not json");
        fromAnotherThread("{\"calling_method_name\":\"NoSuchMessage\",\"calling_method_params\":{}}");
        fromAnotherThread("{\"calling_method_name\":\"ShowAD\",\"calling_method_params\":{\"x\":\"\uD83D\uDE00\"}}");
        step(1);
        check(findLog("Bridge: malformed message") != null, "malformed JSON is refused with a log line");
        check(findLog("Bridge: unknown message NoSuchMessage") != null, "an unknown name is dropped with a log line");
        check(countLogs("Called ShowADNot") == called + 2, "a message with text outside the BMP is delivered");

        // A host method that throws: logged and cleared, the game goes on.
        FencelineHost.throwOnSend = true;
        FencelineNative.nativePause();
        check(findLog("FencelineHost.sendMessage threw java.lang.IllegalStateException") != null,
              "a throwing host method is logged");
        FencelineNative.nativeResume();
        step(10);
        check(FencelineNative.nativeFrames() == framesBefore + 12, "the game goes on stepping");
        check(lastMessage().contains("QVXLogAppForeground"), "and sending");

        playTheFirstBattle(args[2]);

        // Stopping saves to the data folder.
        FencelineNative.nativeStop();
        check(new File(data, "settings.sqlite").isFile(),
              "stopping leaves the store in the data folder");
        FencelineNative.nativeStep(); // after stop: nothing, no crash

        System.out.println(failures == 0 ? "JniTestHost: all checks held" : "JniTestHost: " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
