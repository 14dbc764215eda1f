#include "logbook/qslflags.h"

namespace quivel::logbook {

std::string QSLSentStatusOfText(std::string_view text) {
  if (text.size() > 1) {
    for (const char c : {'J', 'N', 'S'})
      if (text.find(c) != std::string_view::npos)
        return std::string(1, c);
    return {};
  }
  return std::string(1, text.empty() ? '\0' : text[0]);
}

std::string MarkQSLSentText(std::string_view text, char added, char removed) {
  std::string out(text);
  if (out.find(added) == std::string::npos)
    out.push_back(added);
  if (const std::size_t at = out.find(removed); at != std::string::npos)
    out.erase(at, 1);
  return out;
}

} // namespace quivel::logbook
