/*
 * Keeps the hook structs in one list, filled by registration and walked by the reset and the check
 * for empty slots.
 */
#include "platform/hookregistry.h"

namespace quivel::platform {

namespace {

std::vector<HookStruct> &registry() {
  // Constructed on first use, so static initialisers in other source files can register whatever
  // their order.
  static std::vector<HookStruct> list;
  return list;
}

} // namespace

const std::vector<HookStruct> &HookStructs() {
  return registry();
}

bool RegisterHookStruct(HookStruct entry) {
  registry().push_back(std::move(entry));
  return true;
}

void ResetHookStructs(std::string_view folder) {
  for (const HookStruct &s : registry())
    if (s.folder == folder)
      s.reset();
}

std::vector<std::string> EmptyServices() {
  std::vector<std::string> out;
  for (const HookStruct &s : registry())
    for (const std::string &slot : s.emptyServices())
      out.push_back(s.name + "." + slot);
  return out;
}

} // namespace quivel::platform
