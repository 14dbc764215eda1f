#pragma once

// Key builders of the program's own data files.
//
// The record store asks a file's key builder for the key of every key number of a record
// whenever it adds, changes, deletes or reindexes it; whoever searches a file builds the search
// key the same way. Each builder fills `key` for the key numbers of its file and leaves `key`
// unchanged for any other number. Keys are made of blank-padded short strings, LongToKey and
// DateToKey parts without separators.
//
// Builders read only inside the record as large as its file's record buffer: a length byte of a
// damaged record never makes them read past it.

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::logbook {

// A key builder in this form: the record, the key number (1-based) and the key to fill.
using KeyBuilderProc = void (*)(const void *record, uint16_t keyNr, std::string &key);

void KeyBuilderKEVASETP(const void *record, uint16_t keyNr, std::string &key);
// KEVA1001 and KEVA1EE1.
void KeyBuilderKEVA1001(const void *record, uint16_t keyNr, std::string &key);
// KEVA1002 and KEVA1EE2.
void KeyBuilderKEVA1002(const void *record, uint16_t keyNr, std::string &key);
// QVLABELS, QVLABELB, QVLABELV and the QVLTMP snapshots.
void KeyBuilderQVLABELS(const void *record, uint16_t keyNr, std::string &key);
// TLabelKey, key 1 of the label files (35 characters): the group cut or blank-padded to 10,
// the name likewise to 20, and LongToKey of the sequence number; the bytes KeyBuilderQVLABELS
// makes of a record with these fields.
std::string MakeLabelKey(std::string_view gruppe, std::string_view name, int32_t folge);
// QVLABELN and QVLABENV.
void KeyBuilderQVLABELN(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderKEVA1004(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderQVSELECT(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderKEVAQSLM(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderKEVAQSLO(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderKEVAIH(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderKEVAIN(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderQVINPUT(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderQVINPUTS(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderPRINTED(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderQVAUSW(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderJQ4PRO(const void *record, uint16_t keyNr, std::string &key);
void KeyBuilderQVPREFIX(const void *record, uint16_t keyNr, std::string &key);

// The data file of an input form: key 1 is the record number; key k (2..) is field f of the
// record, upper-cased (UpperStr) and padded or cut to 20, where f is keyFields[k - 2] (the
// form's set-1 key columns; 0 and 1 both mean the first field). The record holds the fields
// one after another from offset 23, each a length byte and its characters.
void KeyBuilderEingabeDatei(const void *record, uint16_t keyNr, std::string &key,
                            const uint8_t keyFields[52]);

// The text of field f (1-based; 0 counts as 1) of an input-form data record, as CopyFixedToStr
// reads it; "" when the record ends before it.
std::string EingabeFeld(const void *record, uint8_t f);

} // namespace quivel::logbook
