/*
 * Hands every caller the same hook set, built on first use.
 */
#include "output/serverzelle.h"

namespace quivel::output {

ServerZelleHooks &serverZelleHooks() {
  static ServerZelleHooks hooks;
  return hooks;
}

} // namespace quivel::output
