/*
 * Converts between typed variables and the text of a line edit. Each SetValue overload checks that
 * its C++ type fits the field's data type before it shows the value, numbers being formatted
 * through the picture mask; each GetValue makes the same check and reads the text back, with 0 for
 * a number that does not convert. Apart from the text, only the last double or extended number is
 * remembered, which lets SetValue recognise a value the field already stands for.
 */
#include "controls/qxedit.h"

#include "platform/gui/qtext.h"
#include "platform/runtime.h"
#include "platform/shortstring.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quivel::controls {

using namespace quivel::platform;

namespace {} // namespace

std::string DefaultPictureMask(qxeditdatatype type) {
  switch (type) {
  case dtInteger:
  case dtWord:
  case dtLongint:
    return "########";
  case dtByte:
    return "###";
  case dtReal:
  case dtSingle:
  case dtDouble:
  case dtExtended:
    return "########.##";
  default:
    return "";
  }
}

double ReadFieldDecimal(std::string_view input, int &errorPos) {
  std::string text(input);
  std::size_t comma = text.find(',');
  std::size_t p = comma == std::string::npos ? 0 : comma + 1; // 1-based, 0 none
  // Both sides are 3 for "12," and 0 for an empty text, which is why the pop needs its own test
  // for empty.
  if (p == text.size()) {
    // A trailing comma (or the empty text): read what stands before it.
    if (!text.empty())
      text.pop_back();
    p = 0;
  }
  if (p == 0) {
    const double value = ValReal(text, errorPos);
    return errorPos == 0 ? value : 0.0;
  }
  const std::string before = text.substr(0, p - 1);
  const std::string after = text.substr(p);
  double whole = 0;
  if (!before.empty()) {
    int firstError = 0;
    whole = ValReal(before, firstError);
  }
  double fraction = 0;
  errorPos = 0;
  if (!after.empty())
    fraction = ValReal(after, errorPos);
  if (errorPos != 0)
    return 0.0;
  // One division per character keeps leading zeros in account: "05" reads as 5 and becomes 0.05.
  for (std::size_t i = 0; i < after.size(); ++i)
    fraction /= 10.0;
  // The sign is taken from the text, because the whole part of "-0,5" is zero and could not tell
  // that the fraction has to be subtracted.
  return (!before.empty() && before[0] == '-') ? whole - fraction : whole + fraction;
}

TqxEdit::TqxEdit(QWidget *parent) : QLineEdit(parent) {}

void TqxEdit::SetPictureMask(std::string_view mask) {
  std::string stored = shortStr(mask);
  std::replace(stored.begin(), stored.end(), '9', '#');
  pictureMask_ = stored;
}

void TqxEdit::SetAlignment(Qt::Alignment alignment) {
  if (alignment == alignment_)
    return;
  alignment_ = alignment;
  // Vertical centring is added only for Qt; alignment_ keeps the caller's value, so the comparison
  // above works on what was passed in.
  setAlignment(alignment | Qt::AlignVCenter);
  update();
}

std::string TqxEdit::TextValue() const {
  return shortStr(fromQString(text()));
}

void TqxEdit::SetTextValue(const std::string &value) {
  setText(toQString(shortStr(value)));
  // repaint draws at once instead of waiting for the next paint event, so a cleared field loses
  // its old text immediately.
  if (text().isEmpty())
    repaint();
}

std::string TqxEdit::maskFor() {
  // The default is stored as well as returned, so PictureMask gives it from then on and a later
  // setDataType leaves it in place.
  if (pictureMask_.empty())
    pictureMask_ = DefaultPictureMask(dataType_);
  return pictureMask_;
}

void TqxEdit::showNumber(const std::string &formatted) {
  setText(toQString(text::TrimControls(formatted)));
}

// ---- SetValue --------------------------------------------------------------------------

bool TqxEdit::SetValue(const std::string &value) {
  if (dataType_ != dtString)
    return false;
  SetTextValue(value);
  return true;
}

bool TqxEdit::SetValue(int32_t value) {
  if (dataType_ != dtInteger && dataType_ != dtLongint)
    return false;
  showNumber(recordstore::FormatLong(maskFor(), value));
  return true;
}

bool TqxEdit::SetValue(uint16_t value) {
  if (dataType_ != dtWord)
    return false;
  showNumber(recordstore::FormatLong(maskFor(), value));
  return true;
}

bool TqxEdit::SetValue(uint8_t value) {
  if (dataType_ != dtByte)
    return false;
  showNumber(recordstore::FormatLong(maskFor(), value));
  return true;
}

bool TqxEdit::SetValue(char value) {
  if (dataType_ != dtChar)
    return false;
  // A zero character shows as an empty field, and GetValue turns an empty field back into '\0'.
  setText(value == '\0' ? QString() : toQString(std::string(1, value)));
  return true;
}

bool TqxEdit::SetValue(const Real48 &value) {
  if (dataType_ != dtReal)
    return false;
  showNumber(recordstore::FormatReal(maskFor(), value.toDouble()));
  return true;
}

bool TqxEdit::SetValue(float value) {
  if (dataType_ != dtSingle)
    return false;
  showNumber(recordstore::FormatReal(maskFor(), value));
  return true;
}

bool TqxEdit::SetValue(double value) {
  if (dataType_ != dtDouble)
    return false;
  // The same value again leaves the text alone, so what the user typed stays.
  if (lastValid_ && value == lastDouble_)
    return true;
  showNumber(recordstore::FormatReal(maskFor(), value));
  // GetValue refreshes this number too, so reading the field and setting the same number back does
  // not reformat the text. lastValid_ makes sure that a first 0 is shown and not taken for the
  // initial lastDouble_.
  lastDouble_ = value;
  lastValid_ = true;
  return true;
}

bool TqxEdit::SetValue(const Extended80 &value) {
  if (dataType_ != dtExtended)
    return false;
  // The comparison is by bytes, so 0 and -0 count as different values and the text is written
  // again.
  if (lastValid_ && std::memcmp(value.bytes, lastExtended_.bytes, sizeof value.bytes) == 0)
    return true;
  showNumber(recordstore::FormatReal(maskFor(), value.toDouble()));
  lastExtended_ = value;
  lastValid_ = true;
  return true;
}

// ---- GetValue --------------------------------------------------------------------------

int32_t TqxEdit::readInteger() {
  int code = 0;
  const int32_t value = ValInt(TextValue(), code);
  return code == 0 ? value : 0;
}

double TqxEdit::readReal() {
  int errorPos = 0;
  const double value = ReadFieldDecimal(TextValue(), errorPos);
  return errorPos == 0 ? value : 0.0;
}

bool TqxEdit::GetValue(std::string &value) {
  if (dataType_ != dtString)
    return false;
  value = TextValue();
  return true;
}

bool TqxEdit::GetValue(int32_t &value) {
  if (dataType_ != dtInteger && dataType_ != dtLongint)
    return false;
  value = readInteger();
  return true;
}

bool TqxEdit::GetValue(uint16_t &value) {
  if (dataType_ != dtWord)
    return false;
  // The clamp has to come before the cast: 70000 gives 65535, where a bare cast would wrap to
  // 4464.
  value = static_cast<uint16_t>(std::clamp<int32_t>(readInteger(), 0, 0xFFFF));
  return true;
}

bool TqxEdit::GetValue(uint8_t &value) {
  if (dataType_ != dtByte)
    return false;
  // As for a word, the order matters: a bare cast would turn 300 into 44.
  value = static_cast<uint8_t>(std::clamp<int32_t>(readInteger(), 0, 0xFF));
  return true;
}

bool TqxEdit::GetValue(char &value) {
  if (dataType_ != dtChar)
    return false;
  const std::string trimmed = recordstore::TrimBlanks(TextValue());
  // Only the first character left after trimming counts, so "abc" gives 'a'; the test for empty
  // must come before the access.
  value = trimmed.empty() ? '\0' : trimmed[0];
  return true;
}

bool TqxEdit::GetValue(Real48 &value) {
  if (dataType_ != dtReal)
    return false;
  value.set(readReal());
  return true;
}

bool TqxEdit::GetValue(float &value) {
  if (dataType_ != dtSingle)
    return false;
  // The text is read as a double and narrowed here, so digits beyond a float's precision are
  // rounded off.
  value = static_cast<float>(readReal());
  return true;
}

bool TqxEdit::GetValue(double &value) {
  if (dataType_ != dtDouble)
    return false;
  value = readReal();
  lastDouble_ = value;
  return true;
}

bool TqxEdit::GetValue(Extended80 &value) {
  if (dataType_ != dtExtended)
    return false;
  // readReal works in double, so a value read from the text carries no more than double precision.
  // The bytes that result are remembered for the comparison in SetValue.
  value.set(readReal());
  lastExtended_ = value;
  return true;
}

} // namespace quivel::controls
