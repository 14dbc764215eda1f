#include "platform/dienst.h"

#include <cstdio>

namespace quivel::platform {

void ReportEmptyService([[maybe_unused]] const char *name) {
#ifndef NDEBUG
  std::fprintf(stderr, "quivel: the service %s is not installed\n", name);
#endif
}

} // namespace quivel::platform
