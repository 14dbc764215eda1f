#include "shell/ersteinrichtung.h"

#include "controls/dialoghelpers.h"
#include "controls/registry.h"
#include "logbook/datadir.h"
#include "platform/files.h"

#include <filesystem>
#include <system_error>

namespace quivel::shell {

namespace fs = std::filesystem;
namespace lb = quivel::logbook;

namespace {

// A folder of the file system as a path prefix; its name stands as it is (a "\\" in it is a
// character of the name).
std::string withSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/')
    dir += '/';
  return dir;
}

bool holdsMarker(const std::string &dir) {
  return !dir.empty() && platform::fileExists(withSeparator(dir) + lb::QuivelMarkerFile) == 0;
}

// Copies the seed into the target folder, keeping every file that is already there.
bool copySeed(const fs::path &seed, const fs::path &target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec)
    return false;
  for (auto it = fs::recursive_directory_iterator(seed, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path relative = fs::relative(it->path(), seed, ec);
    if (ec)
      return false;
    const fs::path to = target / relative;
    if (it->is_directory(ec)) {
      fs::create_directories(to, ec);
    } else if (it->is_regular_file(ec)) {
      fs::copy_file(it->path(), to, fs::copy_options::skip_existing, ec);
    }
    if (ec)
      return false;
  }
  return !ec;
}

} // namespace

bool RichteErstesDatenverzeichnisEin(const std::string &programmPfad, const std::string &seedDir) {
  if (!holdsMarker(seedDir) || holdsMarker(programmPfad))
    return false;
  // A folder the settings name is the user's, also while it does not hold the data (a disk not
  // mounted yet): the data directory search says so and lets the user choose.
  std::string registered;
  if (controls::ReadRegFolderString(lb::QuivelRegKey, lb::DatenverzeichnisValue, registered))
    return false;
  const std::string documents = controls::DocumentsFolder();
  if (documents.empty())
    return false;
  const std::string target = withSeparator(documents) + ErstesDatenverzeichnisName;
  if (holdsMarker(target))
    return false;
  if (!copySeed(fs::path(seedDir), fs::path(target)))
    return false;
  controls::WriteRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, target);
  return true;
}

} // namespace quivel::shell
