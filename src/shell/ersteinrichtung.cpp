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

// Copies the seed into the target folder, keeping every file that is already there. The marker
// file comes last and takes its name only whole: a copy a kill cut short is never taken for a
// data directory, and the next start of a first directory finishes it.
bool copySeed(const fs::path &seed, const fs::path &target, std::string &reason) {
  std::error_code ec;
  const auto fail = [&reason, &ec](const fs::path &path) {
    reason = path.string() + ": " + ec.message();
    return false;
  };
  fs::create_directories(target, ec);
  if (ec)
    return fail(target);
  const fs::path marker = fs::path(lb::QuivelMarkerFile);
  for (auto it = fs::recursive_directory_iterator(seed, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path relative = fs::relative(it->path(), seed, ec);
    if (ec)
      return fail(it->path());
    const fs::path to = target / relative;
    if (it->is_directory(ec)) {
      fs::create_directories(to, ec);
    } else if (it->is_regular_file(ec) && relative != marker) {
      fs::copy_file(it->path(), to, fs::copy_options::skip_existing, ec);
    }
    if (ec)
      return fail(to);
  }
  if (ec)
    return fail(seed);
  const fs::path to = target / marker;
  if (fs::exists(to, ec))
    return true;
  const fs::path part = target / (marker.string() + ".neu");
  fs::copy_file(seed / marker, part, fs::copy_options::overwrite_existing, ec);
  if (!ec)
    fs::rename(part, to, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(part, ignored);
    return fail(to);
  }
  return true;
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
  std::string reason;
  if (!copySeed(fs::path(seedDir), fs::path(target), reason))
    return false;
  controls::WriteRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, target);
  return true;
}

bool RichteNeuesDatenverzeichnisEin(const std::string &folder, const std::string &seedDir,
                                    std::string &reason) {
  if (!holdsMarker(seedDir)) {
    reason = "die mitgelieferten Daten fehlen im Ordner \"" + seedDir + "\"";
    return false;
  }
  return copySeed(fs::path(seedDir), fs::path(folder), reason);
}

} // namespace quivel::shell
