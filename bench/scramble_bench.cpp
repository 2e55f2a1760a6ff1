// The scramble benchmark's entry: the same program is the one that compares the platforms and,
// started with --measure, the one that measures on a platform.
#include <QApplication>
#include <QCoreApplication>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "bench/platform_runs.h"
#include "bench/scramble_timings.h"

namespace {

constexpr int kDefaultRuns = 3;

struct Options {
  bool measure = false;  // this process is the measuring child
  int runs = kDefaultRuns;
  bool valid = true;
};

Options parseOptions(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--measure") {
      options.measure = true;
    } else if (argument == "--runs" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      const auto [end, error] =
          std::from_chars(value.data(), value.data() + value.size(), options.runs);
      options.valid = options.valid && error == std::errc() && end == value.data() + value.size() &&
                      options.runs > 0;
    } else {
      options.valid = false;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char* argv[]) {
  const Options options = parseOptions(argc, argv);
  if (!options.valid) {
    std::fprintf(stderr, "usage: scramble_bench [--runs N]\n");
    return 2;
  }
  if (options.measure) {
    QApplication app(argc, argv);
    return morvane::bench::measureScrambles(options.runs);
  }
  QCoreApplication app(argc, argv);
  return morvane::bench::compareOnBothPlatforms(options.runs);
}
