#pragma once

// A go-between on the program's way to the CUPS scheduler, for the tests that end a program in
// the middle of handing a job over: the program talks to the scheduler through a socket of the
// test's own, which passes every byte on both ways, up to the n-th document a job sends (the
// IPP operation Send-Document). There it holds back either that document (the scheduler has
// the job, its document never comes) or the scheduler's answer to it (the scheduler has the
// whole job, the program never learns that it has). Or up to the n-th job the program makes
// (Create-Job), whose answer it holds back: the scheduler has numbered the job, the program
// never learns the number. The test then sees the job in the
// scheduler's list and ends the program from outside, at a point the program's own steps cannot
// name. The go-between runs as a thread of the test process and takes no memory while it runs
// (a process forked from the test must not find a lock of the allocator held by it).

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <netinet/in.h>
#include <string>
#include <thread>

namespace quivel::shell::testing {

class CupsZwischenstelle {
public:
  enum class Halt { Dokument, Antwort, Nummer };

  // Listens at a socket named as the last part of `pfad` (a socket path of the test's own), in
  // a short folder of its own under /tmp (Pfad() names it): a socket's path holds at most 107
  // bytes, and a test folder under a long TMPDIR uses them up. `dokument` counts the documents
  // the program sends from 1 (with Halt::Nummer: the jobs it makes).
  CupsZwischenstelle(const std::string &pfad, int dokument, Halt halt)
      : dokument_(dokument), halt_(halt) {
    const char *server = cupsServer();
    std::array<char, 32> ordner{};
    std::strcpy(ordner.data(), "/tmp/quivel-cups-XXXXXX");
    if (server == nullptr || ::mkdtemp(ordner.data()) == nullptr)
      return;
    ordner_ = ordner.data();
    const std::size_t schraeg = pfad.rfind('/');
    pfad_ = ordner_ + "/" + (schraeg == std::string::npos ? pfad : pfad.substr(schraeg + 1));
    if (pfad_.size() >= sizeof(sockaddr_un{}.sun_path))
      pfad_ = ordner_ + "/cups.sock";
    // The scheduler as the test process reaches it: its domain socket, or its port on this
    // machine.
    if (server[0] == '/') {
      sockaddr_un ziel{};
      ziel.sun_family = AF_UNIX;
      if (std::strlen(server) >= sizeof ziel.sun_path)
        return;
      std::strcpy(ziel.sun_path, server);
      std::memcpy(&ziel_, &ziel, sizeof ziel);
      zielLaenge_ = sizeof ziel;
    } else {
      sockaddr_in ziel{};
      ziel.sin_family = AF_INET;
      ziel.sin_port = htons(uint16_t(ippPort()));
      ziel.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      std::memcpy(&ziel_, &ziel, sizeof ziel);
      zielLaenge_ = sizeof ziel;
    }
    ::unlink(pfad_.c_str());
    lausch_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un hier{};
    hier.sun_family = AF_UNIX;
    std::strcpy(hier.sun_path, pfad_.c_str());
    if (lausch_ < 0 || ::bind(lausch_, reinterpret_cast<sockaddr *>(&hier), sizeof hier) != 0 ||
        ::listen(lausch_, 8) != 0 || ::pipe2(stop_.data(), O_CLOEXEC) != 0)
      return;
    da = true;
    faden_ = std::thread([this] { laufe(); });
  }
  ~CupsZwischenstelle() {
    if (faden_.joinable()) {
      const char x = 0;
      (void)!::write(stop_[1], &x, 1);
      faden_.join();
    }
    for (Verbindung &v : verbindungen_)
      v.schliesse();
    for (int fd : {lausch_, stop_[0], stop_[1]})
      if (fd >= 0)
        ::close(fd);
    if (!pfad_.empty())
      ::unlink(pfad_.c_str());
    if (!ordner_.empty())
      ::rmdir(ordner_.c_str());
  }
  CupsZwischenstelle(const CupsZwischenstelle &) = delete;
  CupsZwischenstelle &operator=(const CupsZwischenstelle &) = delete;

  bool da = false;
  const std::string &Pfad() const { return pfad_; }
  // Whether the go-between holds back now (the n-th document came).
  bool Haelt() const { return haelt_.load(); }
  // Whether the kill may come: the go-between holds back, and the scheduler's newest job is in
  // the state that goes with what is held back (`zustand`, its ipp_jstate_t): held while its
  // document is missing (also while the program waits for its number); waiting, printing or
  // printed once the program sent it whole.
  bool Soweit(int zustand) const {
    if (!Haelt())
      return false;
    return halt_ != Halt::Antwort
               ? zustand == IPP_JSTATE_HELD
               : zustand == IPP_JSTATE_PENDING || zustand == IPP_JSTATE_PROCESSING ||
                     zustand == IPP_JSTATE_COMPLETED;
  }

private:
  struct Verbindung {
    int programm = -1, scheduler = -1;
    // The last bytes the program sent, in which a request's beginning may start.
    std::array<char, 64> rest{};
    std::size_t restLaenge = 0;
    void schliesse() {
      for (int *fd : {&programm, &scheduler})
        if (*fd >= 0) {
          ::close(*fd);
          *fd = -1;
        }
      restLaenge = 0;
    }
  };

  // The beginning of every IPP request after its version, operation and request number: the
  // operation attributes' tag and the charset attribute's name.
  static constexpr char kKopf[] = "\x01\x47\x00\x12"
                                  "attributes-charset";
  static constexpr std::size_t kKopfLaenge = sizeof kKopf - 1;

  // The bytes of the program's `n` new bytes (after the carried-over rest) to pass on: all, or
  // those before the request that is held back.
  std::size_t weiterzugeben(Verbindung &v, const char *daten, std::size_t n) {
    if (haelt_.load())
      return halt_ == Halt::Dokument ? 0 : n;
    // The window: the rest of the bytes before, then the new ones.
    std::array<char, 64 + sizeof puffer_> &fenster = fenster_;
    std::memcpy(fenster.data(), v.rest.data(), v.restLaenge);
    std::memcpy(fenster.data() + v.restLaenge, daten, n);
    const std::size_t laenge = v.restLaenge + n;
    std::size_t weiter = n;
    for (std::size_t i = 8; i + kKopfLaenge <= laenge; ++i) {
      if (std::memcmp(fenster.data() + i, kKopf, kKopfLaenge) != 0 ||
          i + kKopfLaenge <= v.restLaenge)
        continue;
      // Operation 6: Send-Document; 5: Create-Job.
      const char operation = halt_ == Halt::Nummer ? 5 : 6;
      if (fenster[i - 6] != 0 || fenster[i - 5] != operation || ++gesehen_ != dokument_)
        continue;
      haelt_.store(true);
      if (halt_ == Halt::Dokument) {
        // The whole request stays back, from its request line on (the program writes the
        // request's head and the beginning of its body at once): the scheduler sees nothing of
        // it, where half a request would be refused at once.
        std::size_t beginn = i - 8;
        for (std::size_t p = beginn; p-- > 0;)
          if (std::memcmp(fenster.data() + p, "POST ", 5) == 0 &&
              (p == 0 || p == v.restLaenge || fenster[p - 1] == '\n')) {
            beginn = p;
            break;
          }
        weiter = beginn > v.restLaenge ? beginn - v.restLaenge : 0;
      }
      break;
    }
    v.restLaenge = std::min<std::size_t>(laenge, v.rest.size());
    std::memcpy(v.rest.data(), fenster.data() + laenge - v.restLaenge, v.restLaenge);
    return weiter;
  }

  // The bytes of the scheduler's `n` to pass on: all, or, while its answer to the document (or
  // to the job's making) is held back, only the leave to send the request's body ("100
  // Continue"), which the program waits for before it sends the document.
  std::size_t antwort(const char *daten, ssize_t n) const {
    if (!(haelt_.load() && halt_ != Halt::Dokument))
      return std::size_t(n);
    static constexpr char kWeiter[] = "HTTP/1.1 100 Continue\r\n\r\n";
    constexpr std::size_t kWeiterLaenge = sizeof kWeiter - 1;
    return std::size_t(n) >= kWeiterLaenge && std::memcmp(daten, kWeiter, kWeiterLaenge) == 0
               ? kWeiterLaenge
               : 0;
  }

  static bool schreibe(int fd, const char *daten, std::size_t n) {
    if (n == 0)
      return true;
    while (n > 0) {
      const ssize_t w = ::write(fd, daten, n);
      if (w < 0 && errno == EINTR)
        continue;
      if (w <= 0)
        return false;
      daten += w;
      n -= std::size_t(w);
    }
    return true;
  }

  void laufe() {
    for (;;) {
      std::array<pollfd, 2 + 2 * kVerbindungen> fds{};
      std::size_t n = 0;
      fds[n++] = {stop_[0], POLLIN, 0};
      fds[n++] = {lausch_, POLLIN, 0};
      for (Verbindung &v : verbindungen_)
        if (v.programm >= 0) {
          fds[n++] = {v.programm, POLLIN, 0};
          fds[n++] = {v.scheduler, POLLIN, 0};
        }
      if (::poll(fds.data(), n, -1) < 0) {
        if (errno == EINTR)
          continue;
        return;
      }
      if (fds[0].revents != 0)
        return;
      if ((fds[1].revents & POLLIN) != 0)
        nimmAn();
      for (std::size_t k = 2; k < n; ++k) {
        if (fds[k].revents == 0)
          continue;
        for (Verbindung &v : verbindungen_) {
          const bool vomProgramm = fds[k].fd == v.programm;
          if (!vomProgramm && fds[k].fd != v.scheduler)
            continue;
          const ssize_t r = ::read(fds[k].fd, puffer_.data(), puffer_.size());
          if (r <= 0) {
            v.schliesse();
            break;
          }
          if (vomProgramm) {
            const std::size_t weiter = weiterzugeben(v, puffer_.data(), std::size_t(r));
            if (weiter > 0 && !schreibe(v.scheduler, puffer_.data(), weiter))
              v.schliesse();
          } else if (!schreibe(v.programm, puffer_.data(), antwort(puffer_.data(), r))) {
            v.schliesse();
          }
          break;
        }
      }
    }
  }

  void nimmAn() {
    const int programm = ::accept4(lausch_, nullptr, nullptr, SOCK_CLOEXEC);
    if (programm < 0)
      return;
    const int scheduler = ::socket(ziel_.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (scheduler < 0 ||
        ::connect(scheduler, reinterpret_cast<const sockaddr *>(&ziel_), zielLaenge_) != 0) {
      ::close(programm);
      if (scheduler >= 0)
        ::close(scheduler);
      return;
    }
    for (Verbindung &v : verbindungen_)
      if (v.programm < 0) {
        v.programm = programm;
        v.scheduler = scheduler;
        v.restLaenge = 0;
        return;
      }
    ::close(programm);
    ::close(scheduler);
  }

  static constexpr std::size_t kVerbindungen = 8;
  std::string ordner_; // the go-between's own folder under /tmp
  std::string pfad_;
  const int dokument_;
  const Halt halt_;
  sockaddr_storage ziel_{};
  socklen_t zielLaenge_ = 0;
  int lausch_ = -1;
  std::array<int, 2> stop_{-1, -1};
  std::array<Verbindung, kVerbindungen> verbindungen_{};
  std::array<char, 64 * 1024> puffer_{};
  std::array<char, 64 + 64 * 1024> fenster_{};
  int gesehen_ = 0;
  std::atomic<bool> haelt_{false};
  std::thread faden_;
};

} // namespace quivel::shell::testing
