// Loads libfenceline.so into a real JVM and plays the Java side of the app: starts the game
// headless, steps frames, sends the app to the background and back, delivers messages from a
// second thread and throws from a host method. Exits 0 when everything held, 1 otherwise.
//   java -cp CLASSES org.fenceline.JniTestHost LIBRARY ASSETS   (progress goes to a new temporary folder)
package org.fenceline;

import java.io.File;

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

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.err.println("usage: JniTestHost LIBRARY ASSETS");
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

        // Stopping saves to the data folder.
        FencelineNative.nativeStop();
        check(new File(data, "settings.sqlite").isFile(),
              "stopping leaves the store in the data folder");
        FencelineNative.nativeStep(); // after stop: nothing, no crash

        System.out.println(failures == 0 ? "JniTestHost: all checks held" : "JniTestHost: " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
