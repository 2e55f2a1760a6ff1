// Startup and memory of Morvane against bare Qt windows with the same controls, side by side in
// one run on an Xvfb of the bench's own: the time from launch to the window's map (by the X
// server's clock), how promptly
// the window answers pings for 5 s from the map on, the time until the web panel's request leaves
// the engine, and the whole process tree's memory. Morvane runs once in an empty folder and once in
// a generated folder of 100,000 pictures and 5,000 folders. Every Morvane run
// also ends through the exit question's OK and reports its exit status, the helper processes it
// left and the files it wrote. See README.md.
//   startup_bench [ROUNDS [VARIANTS [EARLIER]]]
// VARIANTS picks some by parts of their names, "bare Qt|morvane" for instance; EARLIER is the
// morvane of an earlier build (with its plugin beside it), run as one more variant.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/xvfb_server.h"
#include "startup_bench_map_record.h"
#include "startup_bench_ping.h"
#include "startup_bench_process.h"
#include "startup_bench_server.h"
#include "startup_bench_x.h"

namespace startup_bench {
namespace {

using namespace std::chrono_literals;

// What the bare windows with a web view load: an address like the one Morvane asks for.
constexpr char kPanelAddress[] = "https://panel.morvane.example/morvane.htm?12/15/26 10:30:00 AM";
// The one file Morvane may write: its settings, under the application's name.
constexpr char kSettingsFile[] = "config/Morvane/Morvane.conf";
constexpr auto kSettle = 3s;  // after the request, for the page to be drawn before memory is read
constexpr auto kPingPeriod = 10ms;
constexpr auto kPingLength = 5s;       // from the map on
constexpr auto kPingAllowance = 50ms;  // a reply later than this is a stall the player feels
constexpr int kBigFolderFiles = 100000;
constexpr int kBigFolderFolders = 5000;

struct Variant {
  std::string name;
  std::vector<std::string> command;
  bool hasWebView;
  bool asksBeforeExit;
  std::vector<std::string> environment;  // besides the run's own
  bool inBigFolder = false;              // started there instead of in an empty folder
};

struct Run {
  std::optional<double> mapMs;       // by the X server's clock
  std::optional<double> mapReadMs;   // when the bench read it
  std::optional<double> cpuToMapMs;  // the main thread's processor time until the map
  std::optional<double> requestMs;
  std::optional<PingFigures> pings;
  std::optional<double> cpuAfterMapMs;  // the main thread's processor time while it was pinged
  double pssMiB = 0;
  std::optional<int> exitStatus;
  std::vector<std::string> strays;
  std::vector<std::string> filesWritten;
  std::string requestLine;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// A home and XDG folders of the run's own, so that whatever the program writes shows.
class ScratchHome {
 public:
  ScratchHome() {
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    for (const char* folder : {"home", "config", "cache", "data", "state", "runtime", "tmp"}) {
      std::filesystem::create_directory(root_ / folder);
    }
    chmod((root_ / "runtime").c_str(), 0700);
  }
  ~ScratchHome() { std::filesystem::remove_all(root_); }

  std::vector<std::string> environment(const std::string& display, int proxyPort) const {
    return {
        "DISPLAY=" + display,
        "HOME=" + (root_ / "home").string(),
        "XDG_CONFIG_HOME=" + (root_ / "config").string(),
        "XDG_CACHE_HOME=" + (root_ / "cache").string(),
        "XDG_DATA_HOME=" + (root_ / "data").string(),
        "XDG_STATE_HOME=" + (root_ / "state").string(),
        "XDG_RUNTIME_DIR=" + (root_ / "runtime").string(),
        "TMPDIR=" + (root_ / "tmp").string(),
        "PATH=/usr/bin:/bin",
        "LANG=C.UTF-8",
        "QT_QPA_PLATFORM=xcb",
        // The engine sends every request to the bench's proxy, which notes its arrival.
        "QTWEBENGINE_CHROMIUM_FLAGS=--proxy-server=http://127.0.0.1:" + std::to_string(proxyPort),
    };
  }

  // Every file in the home and XDG folders but the settings.
  std::vector<std::string> filesBesidesSettings() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      const std::string file = std::filesystem::relative(entry.path(), root_).string();
      if (!entry.is_directory() && file != kSettingsFile) {
        found.push_back(file);
      }
    }
    return found;
  }

 private:
  std::filesystem::path root_;
};

// The folders the programs start in: an empty one, and one as full as a camera's dump.
class StartFolders {
 public:
  StartFolders() {
    char pattern[] = "/tmp/startup-bench-folders-XXXXXX";
    root_ = mkdtemp(pattern);
    std::filesystem::create_directory(empty());
    std::filesystem::create_directory(big());
    std::filesystem::create_directory(root_ / "alone");
    std::filesystem::copy_file(MORVANE_PROGRAM, programWithoutEngine());
    char name[32];
    for (int i = 0; i < kBigFolderFiles; ++i) {
      std::snprintf(name, sizeof name, "Picture %06d.bmp", i);
      std::FILE* file = std::fopen((big() / name).c_str(), "w");
      if (file != nullptr) {
        std::fclose(file);
      }
    }
    for (int i = 0; i < kBigFolderFolders; ++i) {
      std::snprintf(name, sizeof name, "album %04d", i);
      std::filesystem::create_directory(big() / name);
    }
  }
  ~StartFolders() { std::filesystem::remove_all(root_); }

  std::filesystem::path empty() const { return root_ / "empty"; }
  std::filesystem::path big() const { return root_ / "big"; }
  // A copy of the program where it finds no plugin: the window as it would be with the panel's
  // engine in a process of its own.
  std::filesystem::path programWithoutEngine() const { return root_ / "alone" / "morvane"; }

 private:
  std::filesystem::path root_;
};

Run runOnce(const Variant& variant, const morvane::bench::XvfbServer& x, WindowWatcher& windows,
            MapRecorder& maps, LoopbackServer& proxy, const StartFolders& folders) {
  Run run;
  const ScratchHome home;
  windows.forget();
  maps.forget();
  proxy.forget();
  const auto launched = Clock::now();
  std::vector<std::string> environment = home.environment(x.display().toStdString(), proxy.port());
  environment.insert(environment.end(), variant.environment.begin(), variant.environment.end());
  const pid_t pid = launch(variant.command, environment,
                           (variant.inBigFolder ? folders.big() : folders.empty()).string());

  const auto mapped = windows.waitForMap(launched + 30s);
  auto quiet = Clock::now();
  if (mapped) {
    run.cpuToMapMs = mainThreadCpuMilliseconds(pid);
    run.mapReadMs = millisecondsBetween(launched, mapped->at);
    if (const auto serverMapped = maps.firstMap(Clock::now() + 2s)) {
      run.mapMs = millisecondsBetween(launched, *serverMapped);
    }
    const auto end = mapped->at + kPingLength;
    const std::vector<Ping> pings = windows.pingUntil(mapped->window, kPingPeriod, end);
    run.pings = summarizePings(pings, mapped->at, end, kPingAllowance);
    run.cpuAfterMapMs = mainThreadCpuMilliseconds(pid) - *run.cpuToMapMs;
  }
  if (variant.hasWebView) {
    if (const auto request = proxy.waitForRequest(launched + 60s)) {
      run.requestMs = millisecondsBetween(launched, request->at);
      run.requestLine = request->requestLine;
      quiet = request->at;
    }
  }
  std::this_thread::sleep_until(quiet + kSettle);
  run.pssMiB = static_cast<double>(treePssKiB(pid)) / 1024.0;

  if (mapped) {
    windows.requestCloseOfShownWindows();
    if (variant.asksBeforeExit) {
      if (const auto question = windows.waitForMap(Clock::now() + 10s)) {
        windows.pressReturn(question->window);  // OK is the default button
      }
    }
  }
  run.exitStatus = waitForExit(pid, Clock::now() + 20s);
  std::this_thread::sleep_for(500ms);  // for helpers that outlive their program to be adopted
  run.strays = killStrayChildren(static_cast<pid_t>(x.processId()));
  run.filesWritten = home.filesBesidesSettings();
  return run;
}

double median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string show(const std::optional<double>& value) {
  char text[32];
  if (!value) {
    return "-";
  }
  std::snprintf(text, sizeof text, "%.0f", *value);
  return text;
}

// Whether one of the |-separated parts of `only` is part of the name; every name when it is empty.
bool picked(const std::string& name, const std::string& only) {
  if (only.empty()) {
    return true;
  }
  for (size_t start = 0;;) {
    const size_t end = only.find('|', start);
    if (name.find(only.substr(start, end - start)) != std::string::npos) {
      return true;
    }
    if (end == std::string::npos) {
      return false;
    }
    start = end + 1;
  }
}

int bench(int rounds, const std::string& only, const std::string& earlier) {
  adoptOrphans();
  const morvane::bench::XvfbServer x;
  if (x.display().isEmpty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  // After the X server has started, which stays at the usual priority; before the proxy's thread.
  const bool observerFirst = putObserverFirst();
  WindowWatcher windows(x.display().toStdString());
  MapRecorder maps(x.display().toStdString());
  LoopbackServer proxy;
  // The bare windows run the engine as it comes; as root it needs its sandbox off, which Morvane
  // sees to itself.
  std::vector<std::string> engineAsItComes;
  if (geteuid() == 0) {
    engineAsItComes.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
  }
  // The bare window with a view drawn as Morvane's is: in software, with Qt's OpenGL off.
  std::vector<std::string> softwareEngine = engineAsItComes;
  softwareEngine.insert(softwareEngine.end(),
                        {"QT_XCB_GL_INTEGRATION=none", "QT_QUICK_BACKEND=software"});
  const char* bare = "bare Qt window, same controls";
  const char* withView = "bare + software web view after show";
  const char* inBigFolder = "morvane in 100,000 files";
  const StartFolders folders;
  std::vector<Variant> variants{
      {bare, {STARTUP_BENCH_BARE}, false, false, {}},
      {"morvane", {MORVANE_PROGRAM}, true, true, {}},
      {inBigFolder, {MORVANE_PROGRAM}, true, true, {}, true},
      {"bare + web view before show",
       {STARTUP_BENCH_WEB_VIEW, "before", kPanelAddress},
       true,
       false,
       engineAsItComes},
      {withView, {STARTUP_BENCH_WEB_VIEW, "after", kPanelAddress}, true, false, softwareEngine},
      {"morvane without its engine", {folders.programWithoutEngine().string()}, false, true, {}},
  };
  if (!earlier.empty()) {
    variants.push_back({"morvane, earlier build", {earlier}, true, true, {}});
  }
  std::map<std::string, std::vector<Run>> runs;
  bool clean = true;
  for (int round = 1; round <= rounds; ++round) {
    for (const Variant& variant : variants) {
      if (!picked(variant.name, only)) {
        continue;
      }
      const Run run = runOnce(variant, x, windows, maps, proxy, folders);
      const PingFigures pings = run.pings.value_or(PingFigures{});
      std::printf(
          "round %d  %-36s map %5s ms (read %5s)  reply longest %4.0f p95 %3.0f late %4.0f last "
          "late %5s ms"
          "  cpu after map %5s ms  request %5s ms  pss %6.1f MiB  exit %s\n",
          round, variant.name.c_str(), show(run.mapMs).c_str(), show(run.mapReadMs).c_str(),
          pings.longestMs, pings.percentile95Ms, pings.lateMs, show(pings.lastLateMs).c_str(),
          show(run.cpuAfterMapMs).c_str(), show(run.requestMs).c_str(), run.pssMiB,
          run.exitStatus ? std::to_string(*run.exitStatus).c_str() : "hung");
      if (variant.hasWebView &&
          run.requestLine.find("panel.morvane.example") == std::string::npos) {
        std::printf("    unexpected first request: %s\n", run.requestLine.c_str());
      }
      for (const std::string& stray : run.strays) {
        std::printf("    left running: %s\n", stray.c_str());
      }
      if (variant.asksBeforeExit) {
        for (const std::string& file : run.filesWritten) {
          std::printf("    wrote: %s\n", file.c_str());
        }
        clean = clean && run.exitStatus == 0 && run.strays.empty() && run.filesWritten.empty();
      }
      std::fflush(stdout);
      runs[variant.name].push_back(run);
    }
  }

  struct Summary {
    double mapMedian = 0, mapLeast = 0, mapRead = 0, cpuToMap = 0, request = 0, pss = 0;
    double longest = 0, percentile95 = 0, late = 0, lastLate = 0, cpuAfterMap = 0;
  };
  std::map<std::string, Summary> summaries;
  std::printf(
      "\nmedians over %d rounds; replies to pings every %lld ms for %lld s from the map, late "
      "past %lld ms; the bench %s\n%-36s %6s %6s %6s %6s %8s %6s %6s %9s %9s %8s %8s\n",
      rounds, static_cast<long long>(kPingPeriod.count()),
      static_cast<long long>(kPingLength.count()), static_cast<long long>(kPingAllowance.count()),
      observerFirst ? "ran before the programs (nice -10)"
                    : "could not run before the programs (needs root): maps read late",
      "", "map", "least", "read", "cpu", "longest", "p95", "late", "last late", "cpu after",
      "request", "pss MiB");
  for (const Variant& variant : variants) {
    if (runs[variant.name].empty()) {
      continue;
    }
    std::vector<double> maps, mapReads, cpus, requests, pss, longest, percentile95, late, lastLate,
        cpuAfterMap;
    for (const Run& run : runs[variant.name]) {
      if (run.mapMs) {
        maps.push_back(*run.mapMs);
      }
      if (run.mapReadMs) {
        mapReads.push_back(*run.mapReadMs);
        cpus.push_back(*run.cpuToMapMs);
      }
      if (run.pings) {
        longest.push_back(run.pings->longestMs);
        percentile95.push_back(run.pings->percentile95Ms);
        late.push_back(run.pings->lateMs);
        lastLate.push_back(run.pings->lastLateMs.value_or(0));
        cpuAfterMap.push_back(*run.cpuAfterMapMs);
      }
      if (run.requestMs) {
        requests.push_back(*run.requestMs);
      }
      pss.push_back(run.pssMiB);
    }
    Summary& summary = summaries[variant.name];
    summary.mapMedian = median(maps);
    summary.mapLeast = maps.empty() ? 0 : *std::min_element(maps.begin(), maps.end());
    summary.mapRead = median(mapReads);
    summary.cpuToMap = median(cpus);
    summary.request = median(requests);
    summary.pss = median(pss);
    summary.longest = median(longest);
    summary.percentile95 = median(percentile95);
    summary.late = median(late);
    summary.lastLate = median(lastLate);
    summary.cpuAfterMap = median(cpuAfterMap);
    std::printf("%-36s %6.0f %6.0f %6.0f %6.0f %8.0f %6.0f %6.0f %9.0f %9.0f %8s %8.1f\n",
                variant.name.c_str(), summary.mapMedian, summary.mapLeast, summary.mapRead,
                summary.cpuToMap, summary.longest, summary.percentile95, summary.late,
                summary.lastLate, summary.cpuAfterMap,
                variant.hasWebView ? show(summary.request).c_str() : "-", summary.pss);
  }
  const auto ratio = [&](const char* of, const char* to, double Summary::*figure) {
    const auto a = summaries.find(of);
    const auto b = summaries.find(to);
    return a == summaries.end() || b == summaries.end() || b->second.*figure == 0
               ? std::string("-")
               : std::to_string(a->second.*figure / (b->second.*figure)).substr(0, 4);
  };
  // Runs next to each other met the same load: the ratio within each round drifts least with it.
  const auto roundRatios = [&](const char* of, const char* to, auto figure) {
    std::vector<double> ratios;
    const std::vector<Run>& a = runs[of];
    const std::vector<Run>& b = runs[to];
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      const std::optional<double> x = figure(a[i]);
      const std::optional<double> y = figure(b[i]);
      if (x && y && *y > 0) {
        ratios.push_back(*x / *y);
      }
    }
    return ratios;
  };
  const auto map = [](const Run& run) { return run.mapMs; };
  const auto longestReply = [](const Run& run) {
    return run.pings ? std::optional<double>(run.pings->longestMs) : std::nullopt;
  };
  const auto highest = [](const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
  };
  const std::vector<double> mapRatios = roundRatios("morvane", bare, map);
  std::printf(
      "\nmorvane / bare window: map median %s, least %s, rounds' ratios median %.2f, highest "
      "%.2f; main thread cpu to map %s\n",
      ratio("morvane", bare, &Summary::mapMedian).c_str(),
      ratio("morvane", bare, &Summary::mapLeast).c_str(), median(mapRatios), highest(mapRatios),
      ratio("morvane", bare, &Summary::cpuToMap).c_str());
  const std::vector<double> replyRatios = roundRatios("morvane", withView, longestReply);
  std::printf(
      "morvane / bare window with a software web view after show: longest reply %s, rounds' "
      "ratios median %.2f, highest %.2f; request %s (with the view before show %s); pss %s\n",
      ratio("morvane", withView, &Summary::longest).c_str(), median(replyRatios),
      highest(replyRatios), ratio("morvane", withView, &Summary::request).c_str(),
      ratio("morvane", "bare + web view before show", &Summary::request).c_str(),
      ratio("morvane", withView, &Summary::pss).c_str());
  const std::vector<double> folderMaps = roundRatios(inBigFolder, "morvane", map);
  const std::vector<double> folderReplies = roundRatios(inBigFolder, "morvane", longestReply);
  std::printf(
      "morvane in 100,000 files / in an empty folder: map rounds' ratios median %.2f, highest "
      "%.2f; longest reply rounds' ratios median %.2f, highest %.2f\n",
      median(folderMaps), highest(folderMaps), median(folderReplies), highest(folderReplies));
  const std::vector<double> earlierReplies =
      roundRatios("morvane", "morvane, earlier build", longestReply);
  const std::vector<double> earlierRequests = roundRatios(
      "morvane", "morvane, earlier build", [](const Run& run) { return run.requestMs; });
  if (!earlierReplies.empty()) {
    std::printf(
        "morvane / its earlier build: longest reply rounds' ratios median %.2f; request rounds' "
        "ratios median %.2f, highest %.2f\n",
        median(earlierReplies), median(earlierRequests), highest(earlierRequests));
  }
  std::printf("\nmorvane: %s\n", clean
                                     ? "every run exited with 0 through the exit question, "
                                       "left no process running and wrote no file but its settings"
                                     : "see the runs above");
  return clean ? 0 : 1;
}

}  // namespace
}  // namespace startup_bench

int main(int argc, char* argv[]) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  return startup_bench::bench(std::max(rounds, 1), argc > 2 ? argv[2] : "",
                              argc > 3 ? argv[3] : "");
}
