#pragma once

// Web addresses, mail addresses and files handed to the desktop's opener, xdg-open. It reports
// a missing browser ("no method available") only when it ends, so its end is watched and a
// failure reaches the caller then.

#include <QUrl>

#include <functional>

namespace quivel::platform {

// Starts xdg-open on the URL (an argument, never through a shell) and returns at once. failed
// runs once, later, when the opener could not be started or ended with a failure.
void OpenUrlWatched(const QUrl &url, std::function<void()> failed);

// Waits until every opener OpenUrlWatched started has ended and its failure was handed on.
void WaitForDesktopOpeners();

} // namespace quivel::platform
