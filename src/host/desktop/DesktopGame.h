// The desktop runner: sets up the services (settings store, files, audio, host), the display for
// the chosen mode, the application object and its first scene, then runs frames until the window
// closes or the frame count is reached.
#pragma once

#include "host/desktop/DesktopOptions.h"

// Runs the game as the options say; returns the process exit code.
int runDesktopGame(const DesktopOptions& options);

// The asset root: --assets, else the build's generated pack, else ./assets.
std::string resolveAssetsDir(const DesktopOptions& options);
