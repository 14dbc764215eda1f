/*
 * Table tests of the two text helpers that read and set the QSL sent mark.
 */
#include "logbook/qslflags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quivel::logbook;

// J wins over N and N over S wherever they stand, so SJ gives J.
TEST(QSLSentStatusOfText, FirstOfJNSOrTheSingleCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"NS", "N"},
      {"SJ", "J"},
      {"XS", "S"},
      {"X", "X"},
      {"XY", ""},
      {"S", "S"},
      {"", std::string(1, '\0')},
  };
  for (const auto &[text, status] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(QSLSentStatusOfText(text), status);
  }
}

// The mark is appended only once and a single request is removed: NJE becomes NES, JJ keeps one J.
TEST(MarkQSLSentText, AddsTheSentMarkAndTakesTheRequestOut) {
  const std::pair<std::string, std::string> cases[] = {
      {"J", "S"}, {"N", "NS"}, {"S", "S"}, {"", "S"}, {"JJ", "JS"}, {"NJE", "NES"},
  };
  for (const auto &[text, marked] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(MarkQSLSentText(text, 'S', 'J'), marked);
  }
  // Characters from the settings.
  EXPECT_EQ(MarkQSLSentText("R", 'V', 'R'), "V");
}

} // namespace
