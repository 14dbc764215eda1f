#include "platform/dienst.h"

#include "platform/hookregistry.h"

#include <cstdio>

namespace quivel::platform {

DienstHooks &dienstHooks() {
  static DienstHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("platform", DienstHooks, dienstHooks, fehlerLog);

void ReportEmptyService(const char *name) {
#ifndef NDEBUG
  std::fprintf(stderr, "quivel: the service %s is not installed\n", name);
#endif
  // A copy: the log may be replaced while it writes.
  if (const auto log = dienstHooks().fehlerLog)
    log(name);
}

} // namespace quivel::platform
