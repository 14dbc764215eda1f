#pragma once

// TqxEdit, the single-line field in which the windows show and take every typed value. The
// window code never touches the text directly: it hands a variable to SetValue and takes it
// back with GetValue, and the field converts between the variable and the text by its
// DataType and its numeric picture PictureMask.
//
// The variable is passed as the C++ type of the data type (see the table at
// qxeditdatatype). A variable of another type is refused: SetValue and GetValue then change
// nothing and return false.

#include "platform/realcodec.h"

#include <QLineEdit>

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::controls {

// The data types, with their stored values 0..9 and the variable each one exchanges:
//   dtString   std::string (a short string, at most 255 Windows-1252 characters)
//   dtInteger  int32_t          dtWord  uint16_t       dtByte  uint8_t
//   dtChar     char             dtLongint  int32_t
//   dtReal     platform::Real48 dtSingle float   dtDouble double
//   dtExtended platform::Extended80
enum qxeditdatatype {
  dtString,
  dtInteger,
  dtWord,
  dtByte,
  dtChar,
  dtLongint,
  dtReal,
  dtSingle,
  dtDouble,
  dtExtended,
};

// The numeric picture a type takes while PictureMask is empty ("" for text types).
std::string DefaultPictureMask(qxeditdatatype type);

// The field's own reading of a decimal number: only the first ',' is a decimal mark, the
// parts before and after it are read separately ("-3,5" is -3.5, "12," 12, ",5" 0.5); a
// text without ',' is read by the run time's conversion ('.' as the point). errorPos is
// that conversion's error position (of the part after the ',', when there is one); the
// value is 0 when errorPos is not 0.
double ReadFieldDecimal(std::string_view text, int &errorPos);

class TqxEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TqxEdit(QWidget *parent = nullptr);

  qxeditdatatype DataType() const { return dataType_; }
  void setDataType(qxeditdatatype type) { dataType_ = type; }

  const std::string &PictureMask() const { return pictureMask_; }
  // Stores the mask with every '9' turned into '#'.
  void SetPictureMask(std::string_view mask);

  int32_t Tag2 = 0;

  Qt::Alignment Alignment() const { return alignment_; }
  // Left, right or centre; takes effect at once.
  void SetAlignment(Qt::Alignment alignment);

  // Shows the value; false (and nothing changes) when the variable does not fit DataType.
  bool SetValue(const std::string &value);
  bool SetValue(int32_t value);
  bool SetValue(uint16_t value);
  bool SetValue(uint8_t value);
  bool SetValue(char value);
  bool SetValue(const platform::Real48 &value);
  bool SetValue(float value);
  bool SetValue(double value);
  bool SetValue(const platform::Extended80 &value);

  // Stores the field's value into the variable; false (variable unchanged) when it does not
  // fit DataType. Integers that do not convert give 0; a word or byte value outside its
  // range is clamped to the range (300 as a byte gives 255, -1 as a word 0).
  bool GetValue(std::string &value);
  bool GetValue(int32_t &value);
  bool GetValue(uint16_t &value);
  bool GetValue(uint8_t &value);
  bool GetValue(char &value);
  bool GetValue(platform::Real48 &value);
  bool GetValue(float &value);
  bool GetValue(double &value);
  bool GetValue(platform::Extended80 &value);

  // The field's text as Windows-1252 bytes, cut to 255 characters.
  std::string TextValue() const;
  // Sets the text as SetValue of a string does, whatever DataType is.
  void SetTextValue(const std::string &value);

private:
  std::string maskFor();
  void showNumber(const std::string &formatted);
  double readReal();
  int32_t readInteger();

  qxeditdatatype dataType_ = dtString;
  std::string pictureMask_;
  Qt::Alignment alignment_ = Qt::AlignLeft;
  platform::Extended80 lastExtended_{};
  double lastDouble_ = 0;
  bool lastValid_ = false;
};

} // namespace quivel::controls
