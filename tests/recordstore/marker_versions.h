#pragma once

// A restructure's marker as the program's earlier versions wrote it, made from one that this
// version's run left: the previous version named no run, the one before it also named the saved
// copy by its size and header alone (no checksum).

#include <string>

namespace quivel::recordstore::testing {

// The marker without its line `key`.
inline std::string WithoutMarkerLine(std::string marker, const std::string &key) {
  const size_t at = marker.find("\n" + key + "=");
  if (at != std::string::npos)
    marker.erase(at + 1, marker.find('\n', at + 1) - at);
  return marker;
}

// As the version before the previous one wrote it: no checksum, no run.
inline std::string AsEarlierMarker(std::string marker) {
  marker.replace(marker.find("RESTRUCTURE 3"), 13, "RESTRUCTURE 1");
  return WithoutMarkerLine(WithoutMarkerLine(marker, "sum"), "run");
}

// As the previous version wrote it: the copy named by its whole content, no run.
inline std::string AsPreviousMarker(std::string marker) {
  marker.replace(marker.find("RESTRUCTURE 3"), 13, "RESTRUCTURE 2");
  return WithoutMarkerLine(marker, "run");
}

} // namespace quivel::recordstore::testing
