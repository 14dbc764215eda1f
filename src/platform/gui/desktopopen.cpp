#include "platform/gui/desktopopen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

extern char **environ;

namespace quivel::platform {

namespace {

// One opener the program watches: its process and what it runs when the process failed. The
// object lives as long as the watch; deleting it lets the process go.
class Oeffner : public QObject {
public:
  // pid 0: the opener did not start, which is told as a failure on the next turn of the loop.
  Oeffner(pid_t pid, std::function<void()> failed)
      : QObject(QCoreApplication::instance()), pid_(pid), failed_(std::move(failed)) {
    if (pid_ > 0)
      pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ >= 0) {
      // Readable once the process has ended.
      notifier_ = new QSocketNotifier(qintptr(pidfd_), QSocketNotifier::Read, this);
      connect(notifier_, &QSocketNotifier::activated, this, [this] { schauNach(false); });
    } else {
      // Not started, or a kernel without process descriptors: looked after now and then.
      timer_ = new QTimer(this);
      connect(timer_, &QTimer::timeout, this, [this] { schauNach(false); });
      timer_->start(pid_ > 0 ? 200 : 0);
    }
  }
  ~Oeffner() override {
    if (pid_ > 0) {
      // Let go: reaped here when it has ended already; otherwise it runs on.
      int status = 0;
      ::waitpid(pid_, &status, WNOHANG);
    }
    if (pidfd_ >= 0)
      ::close(pidfd_);
  }
  Oeffner(const Oeffner &) = delete;
  Oeffner &operator=(const Oeffner &) = delete;

  // Looks whether the process has ended (with `warten`, waits for it); when it has, hands on a
  // failure and goes.
  void schauNach(bool warten) {
    if (!laeuft_)
      return;
    bool gescheitert = pid_ <= 0;
    if (pid_ > 0) {
      int status = 0;
      pid_t r;
      do
        r = ::waitpid(pid_, &status, warten ? 0 : WNOHANG);
      while (r < 0 && errno == EINTR);
      if (r == 0)
        return;
      pid_ = 0;
      gescheitert = r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    // Nothing more to watch, also while a message window of the failure runs the loop.
    laeuft_ = false;
    if (notifier_ != nullptr)
      notifier_->setEnabled(false);
    if (timer_ != nullptr)
      timer_->stop();
    std::function<void()> melden = std::move(failed_);
    failed_ = nullptr;
    if (gescheitert && melden)
      melden();
    deleteLater();
  }

  bool laeuft() const { return laeuft_; }

private:
  pid_t pid_ = 0;
  int pidfd_ = -1;
  bool laeuft_ = true;
  QSocketNotifier *notifier_ = nullptr;
  QTimer *timer_ = nullptr;
  std::function<void()> failed_;
};

std::vector<QPointer<Oeffner>> &laufendeOeffner() {
  static std::vector<QPointer<Oeffner>> list;
  return list;
}

// Starts the program with its arguments (argv[0] is the program, searched on PATH unless it
// holds a '/') in a session of its own, its input and output on /dev/null and no other
// descriptor of the program; 0 when it could not be started.
pid_t starteFuerSich(std::vector<std::string> argv) {
  posix_spawn_file_actions_t aktionen;
  posix_spawnattr_t attribute;
  posix_spawn_file_actions_init(&aktionen);
  posix_spawnattr_init(&attribute);
  posix_spawn_file_actions_addopen(&aktionen, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&aktionen, 1, 2);
  // A data file's lock or a pipe of the program must not live on in the browser.
  posix_spawn_file_actions_addclosefrom_np(&aktionen, 3);
  sigset_t keine;
  sigemptyset(&keine);
  sigset_t alle;
  sigfillset(&alle);
  posix_spawnattr_setsigmask(&attribute, &keine);
  posix_spawnattr_setsigdefault(&attribute, &alle);
  posix_spawnattr_setflags(&attribute,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char *> zeiger;
  for (std::string &a : argv)
    zeiger.push_back(a.data());
  zeiger.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, zeiger[0], &aktionen, &attribute, zeiger.data(), environ) != 0)
    pid = 0;
  posix_spawnattr_destroy(&attribute);
  posix_spawn_file_actions_destroy(&aktionen);
  return pid;
}

pid_t starteOeffner(const std::string &argument) {
  return starteFuerSich({"xdg-open", argument});
}

// The waits of RunProgramWatched under way, innermost last; each ends its loop when the program
// lets its programs go.
struct Warten {
  QEventLoop *schleife = nullptr;
  bool losgelassen = false;
};
std::vector<Warten *> &laufendeWarten() {
  static std::vector<Warten *> list;
  return list;
}

bool g_programmEndet = false;

} // namespace

std::string OpenerArgument(const QUrl &url) {
  if (url.isLocalFile())
    return QFile::encodeName(url.toLocalFile()).toStdString();
  return url.toString().toStdString();
}

void OpenWatched(const std::string &argument, std::function<void()> failed) {
  const bool zulaessig = !argument.empty() && argument.front() != '-';
  auto *oeffner = new Oeffner(zulaessig ? starteOeffner(argument) : 0, std::move(failed));
  auto &laufend = laufendeOeffner();
  std::erase_if(laufend, [](const QPointer<Oeffner> &p) { return p.isNull() || !p->laeuft(); });
  laufend.emplace_back(oeffner);
}

void OpenUrlWatched(const QUrl &url, std::function<void()> failed) {
  OpenWatched(OpenerArgument(url), std::move(failed));
}

void WaitForDesktopOpeners() {
  // A failure told may start another opener: the list is taken as it stands first.
  std::vector<QPointer<Oeffner>> laufend;
  laufend.swap(laufendeOeffner());
  for (QPointer<Oeffner> &p : laufend)
    if (!p.isNull() && p->laeuft())
      p->schauNach(true);
}

void LetDesktopOpenersGo() {
  std::vector<QPointer<Oeffner>> laufend;
  laufend.swap(laufendeOeffner());
  // One that has ended goes by itself (its failure may be on view).
  for (QPointer<Oeffner> &p : laufend)
    if (!p.isNull() && p->laeuft())
      delete p.data();
  for (Warten *w : laufendeWarten()) {
    w->losgelassen = true;
    w->schleife->quit();
  }
}

WatchedRun RunProgramWatched(const std::string &program,
                             const std::vector<std::string> &arguments) {
  WatchedRun lauf;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = program.empty() ? 0 : starteFuerSich(std::move(argv));
  if (pid <= 0)
    return lauf;
  lauf.started = true;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  int status = 0;
  bool geerntet = false; // the process ended and its status was read
  bool verloren = false; // its status cannot be read
  const auto beendet = [&] {
    if (geerntet || verloren)
      return true;
    pid_t r;
    do
      r = ::waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    geerntet = r == pid;
    verloren = r < 0;
    return r != 0;
  };
  if (!beendet()) {
    QEventLoop schleife;
    Warten warten{&schleife};
    laufendeWarten().push_back(&warten);
    // Readable once the process has ended; without process descriptors it is looked after now
    // and then.
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer zeitweise;
    const auto schauNach = [&] {
      if (beendet())
        schleife.quit();
    };
    if (pidfd >= 0) {
      notifier = std::make_unique<QSocketNotifier>(qintptr(pidfd), QSocketNotifier::Read);
      QObject::connect(notifier.get(), &QSocketNotifier::activated, &schleife, schauNach);
    } else {
      QObject::connect(&zeitweise, &QTimer::timeout, &schleife, schauNach);
      zeitweise.start(100);
    }
    // The windows take no clicks or keys meanwhile, as under a modal dialog: a second run must
    // not start inside this one. They paint, and a close still reaches them.
    std::vector<QPointer<QWidget>> gesperrt;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isEnabled()) {
        w->setEnabled(false);
        gesperrt.emplace_back(w);
      }
    // The loop runs until the process ended, or the program let it go.
    schleife.exec();
    for (QPointer<QWidget> &w : gesperrt)
      if (!w.isNull())
        w->setEnabled(true);
    std::erase(laufendeWarten(), &warten);
    lauf.letGo = warten.losgelassen;
  }
  if (pidfd >= 0)
    ::close(pidfd);
  if (lauf.letGo) {
    // It runs on in its session; its end is nobody's concern any more.
    return lauf;
  }
  lauf.exitCode = geerntet && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return lauf;
}

bool ProgramAwaited() {
  return !laufendeWarten().empty();
}

void SetProgramEnding(bool ending) {
  g_programmEndet = ending;
}

bool ProgramEnding() {
  return g_programmEndet;
}

} // namespace quivel::platform
