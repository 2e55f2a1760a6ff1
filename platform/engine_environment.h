// The web engine reads its settings from the process environment, which every program the game
// starts would inherit. They are set here, and the environment as the program found it is kept
// for the programs it starts, so that a browser never runs with the engine's settings.
#pragma once

#include <QProcessEnvironment>
#include <cstdint>

namespace morvane {

// Keeps the environment as it is, then sets the engine's settings, the most its pages' script
// objects may hold among them. Call once, before the application object exists, while the program
// still runs on one thread.
void prepareEngineEnvironment(std::int64_t scriptHeapBytes);

// The environment the program was started with, for the programs it starts, without the notice
// of the program's own launch.
QProcessEnvironment startingEnvironment();

}  // namespace morvane
