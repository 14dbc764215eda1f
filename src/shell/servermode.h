#pragma once

// Server mode: while the entry form of the current label's own data file is open, the main
// window polls the program directory every 500 ms for the request file "kevaserv.000" that
// another program drops there; each request fills the invisible QSO list and starts the print
// run, and the application icon shows whether the mode idles or serves.
//
// The request file is another program's input and is taken with care: only a regular file (no
// link, FIFO, device or directory) of at most 1 MiB is read, and only once its size and time
// of change stood still for one tick, so that a half-written request is never consumed. It is
// then renamed to a private name in the same directory (no second reader can take it), read
// and deleted. Its lines only ever become texts of the QSO list.

#include "platform/optionalhook.h"

#include <QImage>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quivel::shell {

inline constexpr const char *ServerAuftragName = "kevaserv.000";
inline constexpr std::size_t ServerAuftragMaxGroesse = 1024 * 1024;

inline constexpr const char *ServerAuftragKeineDatei =
    "Die Auftragsdatei \"kevaserv.000\" wird nicht gelesen: sie ist keine gew\xF6hnliche Datei.";
inline constexpr const char *ServerAuftragLeer =
    "Die Auftragsdatei \"kevaserv.000\" wird nicht gelesen: sie ist leer.";
inline constexpr const char *ServerAuftragOhneEintrag =
    "Die Auftragsdatei \"kevaserv.000\" enth\xE4lt keinen Eintrag: es wird nichts gedruckt.";
inline constexpr const char *ServerAuftragNichtUebernommen =
    "Die Auftragsdatei \"kevaserv.000\" kann nicht \xFC"
    "bernommen werden: ihr Arbeitsname ist belegt.";
inline constexpr const char *ServerDrucklisteLeer =
    "Die Druckliste ist leer: zur Auftragsdatei \"kevaserv.000\" wird nichts gedruckt.";
inline constexpr const char *ServerAuftragZuGross =
    "Die Auftragsdatei \"kevaserv.000\" wird nicht gelesen: sie ist gr\xF6\xDF\x65r als 1 MB.";

// The entries of a request: pairs of lines (CR LF or LF, each cut to 255 characters) become
// first line + ";" + second line, up to the end or the first pair of two empty lines.
std::vector<std::string> ParseServerAuftrag(const std::string &bytes);

// Watches the request file of one directory from tick to tick.
class ServerAuftragsleser {
public:
  enum class Ergebnis { Keine, Wartet, Abgelehnt, Gelesen };

  explicit ServerAuftragsleser(std::string verzeichnis);

  // True when something of the request file's name lies in the directory.
  bool Vorhanden() const;
  // One tick: the request's bytes when it was taken (Gelesen); Wartet while it may still be
  // written; Abgelehnt for a file that is not read (told through melde once for each file).
  Ergebnis Lies(std::string &bytes);
  // A tick that found no request file: a file that comes later is a new one.
  void KeinAuftrag();

  std::function<void(const std::string &text)> melde;

private:
  std::string pfad() const { return verzeichnis_ + ServerAuftragName; }
  void vergiss();

  // What tells one request file from another: a file written anew or replaced is another.
  struct Kennung {
    dev_t geraet = 0;
    ino_t knoten = 0;
    off_t groesse = 0;
    timespec zeit{};
    bool operator==(const Kennung &o) const {
      return geraet == o.geraet && knoten == o.knoten && groesse == o.groesse &&
             zeit.tv_sec == o.zeit.tv_sec && zeit.tv_nsec == o.zeit.tv_nsec;
    }
  };
  static Kennung kennung(const struct stat &st);
  // Tells why the file is not read, unless this very file was told already.
  Ergebnis lehneAb(const struct stat &st, const char *text);

  std::string verzeichnis_;
  bool gesehen_ = false;
  off_t groesse_ = 0;
  timespec zeit_{};
  // The last request file that was told as not read.
  std::optional<Kennung> gemeldet_;
};

// The built-in pictures of the four server-mode icons (n = 1 to 4).
QImage ServerIconBild(int n);

// The services of the server mode that tests replace.
struct ServerHooks {
  // Tells the operator about a request file that is not read. Empty: the notice box
  // "Servermode".
  platform::OptionalHook<void(const std::string &text)> meldung;
  void reset() { *this = ServerHooks(); }
};
ServerHooks &serverHooks();

// Installs what the entry form and the print run take from the main window (mode, QSO count,
// print panel, print run, the next cell of a server-mode run, the own data list).
void InstallServerHooks();

} // namespace quivel::shell
