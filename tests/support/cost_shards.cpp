#include "cost_shards.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>

namespace quivel::test {
namespace {

// Processor seconds of the process and of the children it has waited for (a kill table's).
double processorSeconds() {
  double s = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    if (::getrusage(who, &u) == 0)
      s += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  return s;
}

// Appends "<seconds> <Suite.Test>" for each test to the file, one write a line, so that shards
// running side by side may share it.
class CostRecorder : public ::testing::EmptyTestEventListener {
public:
  explicit CostRecorder(std::string path) : path_(std::move(path)) {}
  void OnTestStart(const ::testing::TestInfo &) override { start_ = processorSeconds(); }
  void OnTestEnd(const ::testing::TestInfo &info) override {
    const std::string line = CostLine(processorSeconds() - start_,
                                      std::string(info.test_suite_name()) + "." + info.name());
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
      return;
    [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
    ::close(fd);
  }

private:
  std::string path_;
  double start_ = 0;
};

} // namespace

std::vector<int> ShardsByCost(const std::vector<std::string> &tests,
                              const std::map<std::string, double> &costs, int count) {
  std::vector<double> known;
  for (const auto &[name, seconds] : costs)
    known.push_back(seconds);
  double middle = 1;
  if (!known.empty()) {
    std::nth_element(known.begin(), known.begin() + known.size() / 2, known.end());
    middle = known[known.size() / 2];
  }
  std::vector<double> cost(tests.size(), middle);
  for (std::size_t i = 0; i < tests.size(); ++i)
    if (const auto c = costs.find(tests[i]); c != costs.end())
      cost[i] = c->second;
  // The costliest first; equal costs by name, so that every process orders them alike.
  std::vector<std::size_t> order(tests.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return cost[a] != cost[b] ? cost[a] > cost[b] : tests[a] < tests[b];
  });
  std::vector<double> load(static_cast<std::size_t>(std::max(count, 1)), 0);
  std::vector<int> shard(tests.size(), 0);
  for (const std::size_t t : order) {
    const auto least = std::min_element(load.begin(), load.end()) - load.begin();
    shard[t] = static_cast<int>(least);
    load[static_cast<std::size_t>(least)] += cost[t];
  }
  return shard;
}

std::string CostLine(double seconds, const std::string &test) {
  // to_chars, not printf: printf writes the decimal separator of the numeric locale.
  char text[64];
  const double value = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return std::string(text, written.ec == std::errc() ? written.ptr : text) + " " + test + "\n";
}

bool ReadCostList(const std::string &path, std::map<std::string, double> &costs,
                  std::string &error) {
  std::ifstream in(path);
  if (!in) {
    error = "the cost list " + path + " cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string seconds;
    if (!(fields >> seconds))
      continue;
    std::string name;
    std::string more;
    double value = -1;
    // from_chars reads a point whatever the locale, and says where it stopped: "0,56" stops at
    // the comma and is refused as a whole.
    const char *end = seconds.data() + seconds.size();
    const auto read = std::from_chars(seconds.data(), end, value, std::chars_format::fixed);
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value) || value < 0 ||
        !(fields >> name) || fields >> more) {
      error = "line " + std::to_string(number) + " of the cost list " + path +
              " is no \"<seconds> <Suite.Test>\" with the seconds written with a point: " + line;
      return false;
    }
    costs[name] = value;
  }
  return true;
}

int UseCostShards() {
  if (const char *file = std::getenv("QUIVEL_TEST_COSTS"); file != nullptr && *file != '\0')
    ::testing::UnitTest::GetInstance()->listeners().Append(new CostRecorder(file));
  const char *shard = std::getenv("QUIVEL_SHARD");
  if (shard == nullptr || *shard == '\0')
    return -1;
  int index = 0;
  int count = 0;
  char rest = 0;
  if (std::sscanf(shard, "%d/%d%c", &index, &count, &rest) != 2 || count < 1 || index < 0 ||
      index > count) {
    std::fprintf(stderr, "QUIVEL_SHARD=%s is no <index>/<count>\n", shard);
    return 2;
  }
  // A shard's filter would replace one given by hand (or in GTEST_FILTER): a run of one test
  // would run a whole shard instead, so the two together are refused.
  if (const std::string given = GTEST_FLAG_GET(filter); given != "*") {
    std::fprintf(stderr,
                 "QUIVEL_SHARD=%s runs a shard of the tests, the filter %s names tests of its own: "
                 "run the filter with QUIVEL_SHARD= (empty), or the shard without the filter\n",
                 shard, given.c_str());
    return 2;
  }
  std::map<std::string, double> costs;
  const char *list = std::getenv("QUIVEL_SHARD_COSTS");
  const bool listed = list != nullptr && *list != '\0';
  if (std::string error; listed && !ReadCostList(list, costs, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::vector<std::string> tests;
  const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      tests.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
      // A name in the filter stands for itself only where it holds none of the filter's signs.
      if (tests.back().find_first_of("*?:") != std::string::npos || tests.back()[0] == '-') {
        std::fprintf(stderr, "the test %s cannot be named in a filter\n", tests.back().c_str());
        return 2;
      }
    }
  }
  // A list that names none of the tests (empty, cut to its comments, of another program) would
  // cost every test alike: the shards would still be dealt, but blindly.
  if (listed && std::none_of(tests.begin(), tests.end(),
                             [&costs](const std::string &t) { return costs.count(t) > 0; })) {
    std::fprintf(stderr,
                 "the cost list %s names none of the %zu tests of this program: write it anew "
                 "(README.md, \"Test\")\n",
                 list, tests.size());
    return 2;
  }
  const std::vector<int> shards = ShardsByCost(tests, costs, count);
  // Index 0: every test's shard on standard output, "<index> <Suite.Test>", and no test run.
  if (index == 0) {
    for (std::size_t i = 0; i < tests.size(); ++i)
      std::printf("%d %s\n", shards[i] + 1, tests[i].c_str());
    return 0;
  }
  // The shard's tests by their full names; a shard that got none runs none.
  std::string filter = "-*";
  for (std::size_t i = 0; i < tests.size(); ++i)
    if (shards[i] == index - 1)
      filter = filter == "-*" ? tests[i] : filter + ":" + tests[i];
  GTEST_FLAG_SET(filter, filter);
  return -1;
}

} // namespace quivel::test
