// The outside world as the window sees it: one bundle of the seams, real or fake.
#pragma once

namespace morvane {

class Clock;
class EventPump;
class MessageBoxes;
class RandomSource;
class SettingsStore;
class Volumes;
class ShellOpen;
class WebView;

struct Services {
  EventPump& pump;
  MessageBoxes& boxes;
  Clock& clock;
  RandomSource& random;
  SettingsStore& settings;
  WebView& web;
  ShellOpen& shell;
  Volumes& volumes;  // asked only off the user-interface thread
};

}  // namespace morvane
