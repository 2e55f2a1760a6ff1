// What a page that takes the machine costs with the panel's renderer watched: the web panel in a
// window of panel_renderer_window on an Xvfb of the bench's own, pinged every 10 ms all along as
// a window manager pings, while the bench reads the process tree's memory (PSS) every 100 ms and
// its processor time, dead children's included, and how fast it grew from one reading to the
// next. See README.md.
//   panel_renderer_bench [CASES]
// CASES picks the cases whose name or page holds it, "arrays" for instance.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/xvfb_server.h"
#include "startup_bench_ping.h"
#include "startup_bench_process.h"
#include "startup_bench_x.h"

namespace startup_bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kPingPeriod = 10ms;
constexpr auto kPingAllowance = 100ms;
constexpr auto kSamplePeriod = 100ms;

struct Case {
  std::string name;
  std::string page;  // as panel_renderer_window takes it
  int requestAfterMs;
  std::chrono::seconds length;  // from the map on
  int ceilingMiB = 0;           // 0: the program's
};

// High enough that the page grows at its own pace for the whole case, without being ended.
constexpr int kOutOfTheWayMiB = 3072;

const std::vector<Case> kCases{
    {"ordinary page, next request 3 s after it is drawn", "plain", 3000, 20s},
    {"spinning page, next request 3 s after it is drawn", "spin", 3000, 20s},
    {"page spinning once it is left, next request at 3 s", "spin-on-leaving", 3000, 20s},
    {"history rewritten once it is left, then spinning, next at 3 s", "history-on-leaving", 3000,
     20s},
    {"worker spinning, 60 s", "worker", 0, 60s},
    {"still loading at the next request (3 s), then at rest", "mid-load", 3000, 30s},
    {"spinning page, 60 s", "spin", 0, 60s},
    {"strings without end, next request at 10 s", "strings", 10000, 30s},
    {"typed arrays without end, next request at 10 s", "arrays", 10000, 30s},
    {"typed arrays from rest (20 s idle), never yielding", "arrays-at-rest", 0, 35s},
    // How fast a page grows, each kind of memory at its own pace.
    {"how fast: typed arrays, 3 GiB ceiling", "arrays", 0, 12s, kOutOfTheWayMiB},
    {"how fast: typed arrays never yielding, 3 GiB ceiling", "arrays-at-rest", 0, 32s,
     kOutOfTheWayMiB},
    {"how fast: typed arrays in two workers, 3 GiB ceiling", "arrays-in-workers", 0, 12s,
     kOutOfTheWayMiB},
    {"how fast: strings, 3 GiB ceiling", "strings", 0, 12s, kOutOfTheWayMiB},
    {"how fast: canvases, 3 GiB ceiling", "canvases", 0, 12s, kOutOfTheWayMiB},
    {"how fast: image bitmaps, 3 GiB ceiling", "images", 0, 12s, kOutOfTheWayMiB},
    {"animation drawing every frame, polling every 200 ms", "animate", 0, 30s},
    {"animation with 3 ms of work a frame, 60 s", "animate-third", 0, 60s},
    {"twelve blurred layers turned by CSS, no script, 60 s", "css-layers", 0, 60s},
    {"next page holding its renderer 3 s as it loads, at 3 s", "slow-next", 3000, 20s},
};

struct Sample {
  Clock::time_point at;
  long pssKiB;
};

// The processor time of a process's threads that run below the usual priority, in ms: in
// panel_renderer_window that is the thread that reads the renderers' memory.
double lowPriorityThreadsCpuMilliseconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(
           std::filesystem::path("/proc") / std::to_string(pid) / "task", error)) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
      continue;
    }
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> fields{std::istream_iterator<std::string>(rest),
                                    std::istream_iterator<std::string>()};
    if (fields.size() > 16 && std::stoi(fields[16]) > 0) {  // utime, stime; nice
      total += (std::stod(fields[11]) + std::stod(fields[12])) * 1000 /
               static_cast<double>(sysconf(_SC_CLK_TCK));
    }
  }
  return total;
}

// Fields of a stat file after the command name, which may hold spaces: state, parent, ...
std::vector<std::string> statFields(const std::filesystem::path& file) {
  std::ifstream stat(file);
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
    return {};
  }
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  return {std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
}

std::string firstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The processor seconds so far of each of the program's threads, by name ("thread
// VizCompositorTh"), and of its live helper processes, by kind ("process zygote", "process
// gpu-process"; a zygote's children are its renderers), their collected children left out.
std::map<std::string, double> placesCpuSeconds(pid_t program) {
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  std::map<std::string, double> places;
  std::error_code error;
  const auto cpuOf = [&](const std::vector<std::string>& fields) {
    return fields.size() > 12 ? (std::stod(fields[11]) + std::stod(fields[12])) / ticks : 0.0;
  };
  for (const auto& task : std::filesystem::directory_iterator(
           std::filesystem::path("/proc") / std::to_string(program) / "task", error)) {
    places["thread " + firstLine(task.path() / "comm")] += cpuOf(statFields(task.path() / "stat"));
  }
  std::vector<std::pair<pid_t, std::string>> parents{{program, "program"}};
  while (!parents.empty()) {
    const auto [parent, parentKind] = parents.back();
    parents.pop_back();
    for (const auto& task : std::filesystem::directory_iterator(
             std::filesystem::path("/proc") / std::to_string(parent) / "task", error)) {
      std::ifstream children(task.path() / "children");
      pid_t child = 0;
      while (children >> child) {
        const std::filesystem::path folder = std::filesystem::path("/proc") / std::to_string(child);
        std::ifstream commandLine(folder / "cmdline");
        std::string word, kind = "other";
        while (std::getline(commandLine, word, '\0')) {
          if (word.starts_with("--type=")) {
            kind = word.substr(7);
            break;
          }
        }
        if (parentKind == "zygote" && kind == "zygote") {
          kind = "renderer";
        }
        places["process " + kind] += cpuOf(statFields(folder / "stat"));
        parents.emplace_back(child, kind);
      }
    }
  }
  return places;
}

// Where the case's processor time went, the places that used a tenth of a second or more first.
std::string placesText(const std::map<std::string, double>& before,
                       const std::map<std::string, double>& after) {
  std::vector<std::pair<double, std::string>> used;
  for (const auto& [place, seconds] : after) {
    const auto earlier = before.find(place);
    const double since = seconds - (earlier == before.end() ? 0.0 : earlier->second);
    if (since >= 0.1) {
      used.emplace_back(since, place);
    }
  }
  std::sort(used.rbegin(), used.rend());
  std::string text;
  for (const auto& [seconds, place] : used) {
    char figure[32];
    std::snprintf(figure, sizeof figure, " %.1f", seconds);
    text += (text.empty() ? "" : ",") + std::string(" ") + place + figure;
  }
  return text;
}

std::map<std::string, double> readReport(const std::string& file) {
  std::map<std::string, double> notes;
  std::ifstream report(file);
  std::string what;
  double ms = 0;
  while (report >> what >> ms) {
    notes[what] = ms;
  }
  return notes;
}

void runCase(const Case& run, const morvane::bench::XvfbServer& x, WindowWatcher& windows) {
  char pattern[] = "/tmp/panel-renderer-bench-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  std::filesystem::create_directory(root / "runtime");
  chmod((root / "runtime").c_str(), 0700);
  const std::string report = (root / "report").string();
  windows.forget();
  std::vector<std::string> arguments{PANEL_RENDERER_WINDOW, run.page,
                                     std::to_string(run.requestAfterMs), report};
  if (run.ceilingMiB > 0) {
    arguments.push_back(std::to_string(run.ceilingMiB));
  }
  const pid_t pid =
      launch(arguments,
             {"DISPLAY=" + x.display().toStdString(), "HOME=" + root.string(),
              "XDG_RUNTIME_DIR=" + (root / "runtime").string(), "XDG_CACHE_HOME=" + root.string(),
              "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "QT_QPA_PLATFORM=xcb"},
             root.string());
  const auto mapped = windows.waitForMap(Clock::now() + 30s);
  if (!mapped) {
    std::printf("%-56s | the window never mapped\n", run.name.c_str());
    waitForExit(pid, Clock::now());
    std::filesystem::remove_all(root);
    return;
  }
  const double cpuAtMap = treeCpuSeconds(pid);
  const double windowCpuAtMap = mainThreadCpuMilliseconds(pid);
  const double watchCpuAtMap = lowPriorityThreadsCpuMilliseconds(pid);
  const std::map<std::string, double> placesAtMap = placesCpuSeconds(pid);
  std::atomic<bool> sampling{true};
  std::vector<Sample> samples;
  std::thread sampler([&] {
    while (sampling) {
      samples.push_back({Clock::now(), treePssKiB(pid)});
      std::this_thread::sleep_for(kSamplePeriod);
    }
  });
  const auto end = mapped->at + run.length;
  const std::vector<Ping> pings = windows.pingUntil(mapped->window, kPingPeriod, end);
  sampling = false;
  sampler.join();
  const double cpu = treeCpuSeconds(pid) - cpuAtMap;
  const double windowCpu = mainThreadCpuMilliseconds(pid) - windowCpuAtMap;
  const double watchCpu = lowPriorityThreadsCpuMilliseconds(pid) - watchCpuAtMap;
  const std::string places = placesText(placesAtMap, placesCpuSeconds(pid));
  const std::map<std::string, double> notes = readReport(report);
  // The engine's start holds the window for longer (see "Bringing the longest reply under
  // 100 ms"); what the page costs is measured from the moment it said it was drawn.
  std::vector<Ping> pagePings;
  double longestAt = 0;  // seconds after the page said it was drawn
  if (notes.contains("ready")) {
    const Clock::time_point ready{std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(notes.at("ready")))};
    Clock::duration longest{};
    for (const Ping& ping : pings) {
      if (ping.sent >= ready) {
        pagePings.push_back(ping);
        if (ping.answered.value_or(end) - ping.sent > longest) {
          longest = ping.answered.value_or(end) - ping.sent;
          longestAt = std::chrono::duration<double>(ping.sent - ready).count();
        }
      }
    }
  }
  const PingFigures figures = summarizePings(pagePings, mapped->at, end, kPingAllowance);

  windows.requestCloseOfShownWindows();
  const std::optional<int> status = waitForExit(pid, Clock::now() + 20s);
  std::this_thread::sleep_for(500ms);  // for helpers that outlive their program to be adopted
  const std::vector<std::string> strays = killStrayChildren(static_cast<pid_t>(x.processId()));

  const auto peak =
      std::max_element(samples.begin(), samples.end(),
                       [](const Sample& a, const Sample& b) { return a.pssKiB < b.pssKiB; });
  // From the peak until the tree holds less than a quarter of it.
  std::string returned = "-";
  for (auto after = peak; peak != samples.end() && after != samples.end(); ++after) {
    if (after->pssKiB < peak->pssKiB / 4) {
      returned = std::to_string(
          std::chrono::duration_cast<std::chrono::milliseconds>(after->at - peak->at).count());
      break;
    }
  }
  // The fastest the tree grew from one sample to the next.
  double fastestGrowth = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double seconds = std::chrono::duration<double>(samples[i].at - samples[i - 1].at).count();
    fastestGrowth =
        std::max(fastestGrowth,
                 static_cast<double>(samples[i].pssKiB - samples[i - 1].pssKiB) / 1024 / seconds);
  }
  std::string shown = "-";
  if (notes.contains("request") && notes.contains("shown")) {
    shown = std::to_string(static_cast<long>(notes.at("shown") - notes.at("request")));
  }
  std::string strayText;
  for (const std::string& stray : strays) {
    strayText += stray + " ";
  }
  const std::string asked =
      notes.contains("asked") ? std::to_string(static_cast<int>(notes.at("asked"))) : "-";
  std::printf(
      "%-56s | %9s | %5s | %8.0f | %8.0f | %8.0f | %9s | %7.1f | %9.0f | %8.0f | %7.0f | %5.1f | "
      "%5.0f | %4d | %s%s\n",
      run.name.c_str(), shown.c_str(), asked.c_str(),
      peak == samples.end() ? 0.0 : static_cast<double>(peak->pssKiB) / 1024, fastestGrowth,
      samples.empty() ? 0.0 : static_cast<double>(samples.back().pssKiB) / 1024, returned.c_str(),
      cpu, windowCpu, watchCpu, figures.longestMs, longestAt, figures.percentile95Ms,
      figures.unanswered, status ? std::to_string(*status).c_str() : "none",
      strays.empty() ? "" : (" strays: " + strayText).c_str());
  // Renderers ended during the case took their time with them: the places show the living.
  std::printf("%-56s |%s\n", "  processor s by thread and process", places.c_str());
  std::fflush(stdout);
  std::filesystem::remove_all(root);
}

int bench(const std::string& only) {
  adoptOrphans();
  const morvane::bench::XvfbServer x;
  if (x.display().isEmpty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  putObserverFirst();
  WindowWatcher windows(x.display().toStdString());
  std::printf(
      "%-56s | %9s | %5s | %8s | %8s | %8s | %9s | %7s | %9s | %8s | %7s | %5s | %5s | %4s | %s\n",
      "case", "shown ms", "asked", "peak MiB", "MiB/s", "end MiB", "freed ms", "cpu s", "window ms",
      "watch ms", "ping ms", "at s", "p95", "lost", "exit");
  std::fflush(stdout);  // before the programs are forked, which would write it again
  for (const Case& run : kCases) {
    if (only.empty() || run.name.find(only) != std::string::npos ||
        run.page.find(only) != std::string::npos) {
      runCase(run, x, windows);
    }
  }
  return 0;
}

}  // namespace
}  // namespace startup_bench

int main(int argc, char* argv[]) {
  return startup_bench::bench(argc > 1 ? argv[1] : "");
}
