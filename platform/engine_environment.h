// The web engine reads its settings from the process environment, which every program the game
// starts would inherit. They are set here, and the environment as the program found it is kept
// for the programs it starts, so that a browser never runs with the engine's settings.
#pragma once

#include <QProcessEnvironment>

namespace morvane {

// Keeps the environment as it is, then sets the engine's settings. Call once, before the
// application object exists, while the program still runs on one thread.
void prepareEngineEnvironment();

// The environment the program was started with, for the programs it starts.
QProcessEnvironment startingEnvironment();

}  // namespace morvane
