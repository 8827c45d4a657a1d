// The game library's entry points for the app's activity (libfenceline.so). Call everything but
// nativeMessage from one thread, the game's; nativeMessage may be called from any thread.
package org.fenceline;

public final class FencelineNative {
    private FencelineNative() {}

    /** Starts the game on a screen of width x height pixels. seed below 0: seeded from the clock. */
    public static native boolean nativeStart(int width, int height, String dataDir, String assetsDir, long seed);

    /** One frame of 1/60 s: incoming messages, then the game's step and drawing. */
    public static native void nativeStep();

    /** phase: 0 began, 1 moved, 2 ended, 3 cancelled; x, y in pixels from the top left. */
    public static native void nativeTouch(int phase, int id, float x, float y);

    public static native void nativeBack();

    /** The activity leaves the front (the game saves) and comes back. */
    public static native void nativePause();

    public static native void nativeResume();

    /** Saves and tears the game down. */
    public static native void nativeStop();

    /** A bridge message from the Java side: the UTF-8 JSON envelope. Any thread. */
    public static native void nativeMessage(String envelope);

    /** Frames stepped since the start. */
    public static native int nativeFrames();

    /** The battle on the screen: {"state":S,"paused":B} (state 0-7, pause menu open), or {} elsewhere. */
    public static native String nativeBattleState();
}
