#pragma once

// A restructure's marker as the program's earlier versions wrote it, made from one that this
// version's run left: the versions before named neither where the run's files lie nor (before
// them) the run, the one before those also named the saved copy by its size and header alone
// (no checksum).

#include <string>

namespace quivel::recordstore::testing {

// The marker without its line `key`.
inline std::string WithoutMarkerLine(std::string marker, const std::string &key) {
  const size_t at = marker.find("\n" + key + "=");
  if (at != std::string::npos)
    marker.erase(at + 1, marker.find('\n', at + 1) - at);
  return marker;
}

// As the versions that named the run wrote it, but neither where its files lie nor the dumps
// that lay there when it began.
inline std::string WithoutPlaces(const std::string &marker) {
  return WithoutMarkerLine(WithoutMarkerLine(WithoutMarkerLine(marker, "copy"), "product"),
                           "dumps");
}

// As the version before the previous one wrote it: no checksum, no run.
inline std::string AsEarlierMarker(std::string marker) {
  marker.replace(marker.find("RESTRUCTURE 3"), 13, "RESTRUCTURE 1");
  return WithoutMarkerLine(WithoutMarkerLine(WithoutPlaces(marker), "sum"), "run");
}

// As the previous version wrote it: the copy named by its whole content, no run.
inline std::string AsPreviousMarker(std::string marker) {
  marker.replace(marker.find("RESTRUCTURE 3"), 13, "RESTRUCTURE 2");
  return WithoutMarkerLine(WithoutPlaces(marker), "run");
}

} // namespace quivel::recordstore::testing
