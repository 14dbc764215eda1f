#pragma once

// The two QSL-manager lists and the lookup of the QSL manager of the current QSO's call.
//
// KEVAQSLM holds the QQ7XA list (TQSLMRec: call, manager, note), KEVAQSLO the QQ3ZB list
// (TQSLMQQRec: call and a free text that names the manager after the word "via"). Key 1 of
// both files is the call cut or blank-padded to 12 characters, duplicates allowed. The QQ3ZB
// list wins: its entry answers when its text names a manager, otherwise the QQ7XA list is asked.

#include "logbook/records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::logbook {

#pragma pack(push, 1)

// A record of KEVAQSLM (44 bytes).
struct TQSLMRec {
  int32_t Status;        // 0: record header, 0 in a record that is added
  ShortString<12> Call;  // 4
  ShortString<10> Via;   // 17: the manager
  ShortString<15> Notiz; // 28
};

// A record of KEVAQSLO (98 bytes).
struct TQSLMQQRec {
  int32_t Status;       // 0
  ShortString<12> Call; // 4
  ShortString<80> Text; // 17: free text, for instance "via QQ9AB"
};

#pragma pack(pop)

static_assert(sizeof(TQSLMRec) == 44);
static_assert(offsetof(TQSLMRec, Call) == 4);
static_assert(offsetof(TQSLMRec, Via) == 17);
static_assert(offsetof(TQSLMRec, Notiz) == 28);
static_assert(sizeof(TQSLMQQRec) == 98);
static_assert(offsetof(TQSLMQQRec, Call) == 4);
static_assert(offsetof(TQSLMQQRec, Text) == 17);

// The manager named in a QQ3ZB text: the text after the first "via" (or, when there is none,
// after the first "VIA"; the word may stand anywhere, also inside another word), trimmed and
// cut after its first blank, which stays. Empty when neither form is there.
//   ExtractQSLViaText("via QQ9AB direct") == "QQ9AB "
std::string ExtractQSLViaText(std::string_view managerText);

// ExtractQSLViaText of the manager text in the KEVAQSLO record buffer; empty while that file
// is not open.
void ExtractQSLVia(std::string &result);

// The call of the current QSO of a set as the manager lookup reads it (the set's record
// buffers; lsAuswahl when `auswahl`). Empty when the logbook kind has no call column, when the
// buffers are not open, or when the call's column is empty.
std::string QSLManagerCall(bool auswahl);

// The QSL manager of the current QSO's call: the QQ3ZB list's "via" call when it names one,
// else the QQ7XA list's manager field as stored; empty when the call is empty or found in
// neither list. The call is looked up exactly as read, cut to 12 characters. The lists are
// opened and closed around the lookup through the catalogue (sharing the open files).
void FindQSLManager(bool auswahl, std::string &result);

} // namespace quivel::logbook
