/*
 * Moves the test process into a temporary home and reports writes that still reach the real
 * folders. UseTemporaryHome records the real folders, switches the environment and registers one
 * RealHomeWatch twice: as listener for each test's start and end, and through Forward for the
 * run's start and end. Offending tests collect in writers_ until finish() turns them into
 * failures. QuivelFilesIn separately takes a snapshot of folders.
 */
#include "test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace quivel::test {
namespace {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset, so the fallback applies.
std::string envOr(const char *name, const std::string &fallback) {
  const char *v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

bool namesQuivel(const fs::path &p) {
  std::string n = p.filename().string();
  // tolower is undefined for negative values, which a plain char beyond ASCII may have; hence the
  // unsigned char parameter.
  std::transform(n.begin(), n.end(), n.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return n.find("quivel") != std::string::npos;
}

void note(QuivelFiles &files, const fs::path &p) {
  std::error_code ec;
  // The link itself is examined, not its target, so a symlink is entered with size 0. If the time
  // cannot be read, both numbers become 0, but the path stays listed.
  const auto status = fs::symlink_status(p, ec);
  if (ec)
    return;
  const uintmax_t size = fs::is_regular_file(status) ? fs::file_size(p, ec) : 0;
  const auto time = fs::last_write_time(p, ec);
  files[p.string()] = {ec ? 0 : size,
                       ec ? 0 : static_cast<int64_t>(time.time_since_epoch().count())};
}

// The environment of the temporary home, set again before every test.
std::vector<std::pair<std::string, std::string>> &homeVariables() {
  static std::vector<std::pair<std::string, std::string>> v;
  return v;
}

void setHomeVariables() {
  for (const auto &[name, value] : homeVariables())
    setenv(name.c_str(), value.c_str(), 1);
}

} // namespace

// writes_ must be built from the member: the parameter is already moved from. This relies on
// temporary_ being declared before writes_.
RealHomeWatch::RealHomeWatch(std::vector<std::string> real, std::string temporary)
    : temporary_(std::move(temporary)), writes_(real, temporary_) {}

void RealHomeWatch::OnTestStart(const ::testing::TestInfo &) {
  setHomeVariables();
}

void RealHomeWatch::OnTestEnd(const ::testing::TestInfo &info) {
  const std::vector<std::string> written = writes_.take();
  if (written.empty())
    return;
  std::string paths;
  for (const std::string &path : written)
    paths += " " + path;
  writers_.push_back(std::string(info.test_suite_name()) + "." + info.name() + ":" + paths);
}

// Runs again for each repetition, because finish() removes the whole tree.
void RealHomeWatch::begin() {
  std::error_code ec;
  fs::create_directories(temporary_ + "/home/Documents", ec);
}

void RealHomeWatch::finish() {
  // Writes noted after the last OnTestEnd, for example in a suite's teardown, belong to no single
  // test and get an entry of their own.
  if (const std::vector<std::string> late = writes_.take(); !late.empty()) {
    std::string paths;
    for (const std::string &path : late)
      paths += " " + path;
    writers_.push_back("after the last test:" + paths);
  }
  for (const std::string &w : writers_)
    ADD_FAILURE() << "a test wrote into the real settings or data folders: " << w;
  // Emptied so that a repeated run does not report the same tests again.
  writers_.clear();
  std::error_code ec;
  fs::remove_all(temporary_, ec);
}

QuivelFiles QuivelFilesIn(const std::vector<std::string> &folders) {
  QuivelFiles files;
  for (const std::string &folder : folders) {
    std::error_code ec;
    // A folder that cannot be opened sets ec and ends the loop at once, adding nothing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!namesQuivel(it->path()))
        continue;
      note(files, it->path());
      std::error_code inner;
      // is_directory follows links, so the symlink test is what keeps the walk from descending
      // into a linked folder.
      if (!it->is_directory(inner) || it->is_symlink(inner))
        continue;
      for (fs::recursive_directory_iterator sub(it->path(), inner), subEnd; !inner && sub != subEnd;
           sub.increment(inner))
        note(files, sub->path());
    }
  }
  return files;
}

std::vector<std::string> SettingsFolders() {
  const std::string home = envOr("HOME", "");
  std::string machine = envOr("XDG_CONFIG_DIRS", "/etc/xdg");
  // Keeps the first entry: "/a:/b" gives "/a". A leading colon leaves it empty, and the return
  // below then falls back to /etc/xdg.
  machine = machine.substr(0, machine.find(':'));
  return {envOr("XDG_CONFIG_HOME", home + "/.config"),
          envOr("XDG_DATA_HOME", home + "/.local/share"),
          envOr("XDG_CACHE_HOME", home + "/.cache"),
          envOr("XDG_STATE_HOME", home + "/.local/state"),
          home + "/Documents",
          machine.empty() ? "/etc/xdg" : machine};
}

void UseTemporaryHome() {
  // Has to come before setHomeVariables(), after which the same call would return the temporary
  // folders.
  const std::vector<std::string> real = SettingsFolders();
  std::string pattern = (fs::temp_directory_path() / "quivel-home-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a temporary home");
  const std::string home = pattern + "/home";
  homeVariables() = {{"HOME", home},
                     {"XDG_CONFIG_HOME", home + "/.config"},
                     {"XDG_DATA_HOME", home + "/.local/share"},
                     {"XDG_CACHE_HOME", home + "/.cache"},
                     {"XDG_STATE_HOME", home + "/.local/state"},
                     {"XDG_CONFIG_DIRS", pattern + "/etc/xdg"}};
  setHomeVariables();
  auto *watch = new RealHomeWatch(real, pattern);
  // GoogleTest owns both: the listener list deletes the listener, the environment that ends
  // the run forwards to it.
  ::testing::UnitTest::GetInstance()->listeners().Append(watch);
  struct Forward : ::testing::Environment {
    explicit Forward(RealHomeWatch *w) : w_(w) {}
    void SetUp() override { w_->begin(); }
    void TearDown() override { w_->finish(); }
    RealHomeWatch *w_;
  };
  ::testing::AddGlobalTestEnvironment(new Forward(watch));
}

} // namespace quivel::test
