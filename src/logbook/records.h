#pragma once

// Record layouts of the program's own data files, byte for byte as they are stored.
//
// Every record begins with the record store's 4-byte header (0 for a record in use), so the
// first field of every layout is at offset 4. Strings are short strings (a length byte and the
// characters, ShortString<N>), numbers little-endian, Booleans one byte (0 / 0xFF unless a
// field says otherwise). Bytes that no part of the program gives a meaning yet are named
// Reserve... so that later fields can take their place without moving anything.
//
// Never bind a pointer or reference to a member of these packed structs: copy values out and
// in (the members have alignment 1, so reading and assigning them directly is fine).

#include "platform/shortstring.h"

#include <cstddef>
#include <cstdint>

namespace quivel::logbook {

template <std::size_t N> using ShortString = platform::ShortString<N>;

static_assert(sizeof(ShortString<10>) == 11, "a short string is a length byte and N characters");

// The logbook kind (`TLogbuchArt`) stored in TLogbuchDefRec::Art.
enum TLogbuchArt : uint8_t {
  laKeins = 0,            // no logbook
  laDBase = 1,            // dBase table
  laTextGetrennt = 2,     // delimited text
  laTextFest = 3,         // fixed-width text
  laBinaer = 4,           // record files of other logging programs
  laDatenbank = 5,        // the sibling products' QSO databases in their own layouts
  laEingabeDatei = 6,     // data file of an input form
  laAdif = 7,             // ADIF
  laZentrellaLogbuch = 9, // the sibling product's newer logbook, opened in place
};

#pragma pack(push, 1)

// One column of a logbook's column table (33 bytes).
struct TSpaltenDefRec {
  ShortString<11> Name; // 0: column name
  char Typ;             // 12: 'D' dBase date, 'd' date by example, 'T'/'t' time, else text
  // 13: the field's own name when the column stores the name recognition gave it ("CALL" read
  // from "QSL_CALL"), as a 32-bit FNV-1a of its upper-cased bytes (never 0), so that a table
  // read again can tell two fields of one recognition row apart. The four bytes were reserved
  // and written as 0: a label stored before they were used reads as "not known".
  uint8_t OwnNameMark[4];
  uint8_t Breite;         // 17: width in characters
  uint8_t Dezimalen;      // 18: dBase decimal count
  ShortString<13> Format; // 19: example format of a date or time column
};

// The description of a label's logbook (3073 bytes), inside TLabelRec at 102 and inside the
// QVINPUT record at 29. The field map holds, per TLogFeld, where the field is found (column
// number, sibling field or TLogFeld itself, by kind); below 1 means "no such column".
struct TLogbuchDefRec {
  ShortString<255> Datei;    // 0: the logbook's file name
  uint8_t DbfSprache;        // 256: language byte (29) of a dBase source's header
  uint8_t LesartGemeldet[4]; // 257: the table's state its code-page message was told for
  // 261: the state of a delimited text's first line as last read, where its data begin below it
  // (the line its columns' names are taken from): an FNV-1a of its bytes, never 0; 0 where not
  // known (the file begins with data, or a label stored before the state was kept).
  uint8_t KopfzeileStand[4];
  uint8_t Reserve1[1];                  // 265
  int16_t SatzGroesse;                  // 266: record length of a dBase or record-file source
  TSpaltenDefRec Spalten[52];           // 268: columns 1..52
  uint8_t Art;                          // 1984: TLogbuchArt
  uint8_t SchluesselLogbuch[52];        // 1985: key columns of set 1; key k at [k - 2]; 0 ends
  uint8_t SchluesselAuswahl[52];        // 2037: key columns of set 2
  int32_t AuswahlSchluesselAnzahl;      // 2089: key count of set 2 (lsAuswahl)
  int32_t LogbuchSchluesselAnzahl;      // 2093: key count of set 1 (lsLogbuch)
  char Trennzeichen;                    // 2097: separator of delimited text and ADIF rows
  uint8_t TrennzeichenZusammen;         // 2098: consecutive separators count as one
  int32_t ErsteZeile;                   // 2099: first data line of a text file
  char Textzeichen;                     // 2103: text qualifier, 0 = none
  ShortString<20> Programm;             // 2104: program name
  int32_t AuswahlAnzahl;                // 2125: QSO count of set 2
  int32_t LogbuchAnzahl;                // 2129: QSO count of set 1
  int16_t BreitenLinks[52];             // 2133: column widths of the selection's left list
  int16_t BreitenRechts[52];            // 2237: and of its right list
  uint8_t SortLinks;                    // 2341
  uint8_t SortRechts;                   // 2342
  uint8_t AuswMaximiert;                // 2343
  int16_t AuswHeight;                   // 2344
  int16_t AuswWidth;                    // 2346
  int16_t AuswTop;                      // 2348
  int16_t AuswLeft;                     // 2350
  uint8_t ListenUntereinander;          // 2352
  int16_t BreiteLinks;                  // 2353
  int16_t BreiteRechts;                 // 2355
  int32_t FeldKarte1[4];                // 2357: fields 2, 14/16, 18, 15/17
  uint8_t KeinLogprogramm;              // 2373
  uint8_t SpaltenFolge1[52];            // 2374: column order, view-flag bits 0 and 4
  uint8_t SpaltenFolge2[52];            // 2426: view-flag bit 1
  uint8_t SuchFeld;                     // 2478: search: item of the field list
  uint8_t SuchSortierungAus;            // 2479: search: 0 = switch the order, 255 = keep it
  uint8_t SuchBeginnAus;                // 2480: search: 0 = from the start, 255 = from the current
  uint8_t SuchListe;                    // 2481: search: 0 the log list, 1 the print list
  int32_t FeldKarte2[7];                // 2482: fields 12, 3, 7, 10, 6, 1, 28/44
  uint8_t SpaltenFolge4[52];            // 2510: view-flag bit 2, positions 1..52
  uint8_t FeldKarte3[6];                // 2562: fields 4, 5, 8, 9, 11, 13
  uint8_t Reserve3[57];                 // 2568
  uint8_t SpaltenFolge20[52];           // 2625: view-flag bit 5
  uint8_t Reserve4[105];                // 2677
  uint8_t FeldKarte4[3];                // 2782: fields 21, 19, 20
  uint8_t SpaltenFolge100[52];          // 2785: view-flag bit 8
  uint8_t SpaltenFolge200[52];          // 2837: view-flag bit 9
  uint8_t SpaltenFolge400[52];          // 2889: view-flag bit 10
  uint8_t FeldKarte5[34];               // 2941: fields 30, 31, 35, 36, 37, 41, 40, 59, 29, ...
  uint8_t SpaltenFolge4Fortsetzung[20]; // 2975: view-flag bit 2, positions 53..72
  uint8_t FeldKarte6[4];                // 2995: fields 66, 57, 73, 74
  // 2999: the number of the rewrite of the import file and the print list that this description
  // was stored with last (logbuchumbau.h); these bytes were reserved and written as 0.
  uint8_t UmbauStand[4];
  uint8_t Reserve5[70]; // 3003
};

// Most bytes of a shape stream in one record.
inline constexpr std::size_t MaxShapeStream = 60000;
// Fixed part of a label record; a label record is stored with 3317 + StreamLaenge bytes.
inline constexpr std::size_t LabelRecFixedSize = 3317;

// TLabelRec.EMailArt: what a label makes.
enum TEMailArt : uint8_t {
  emKeine = 0,      // a printed label
  emNurText = 1,    // an e-mail with its text only
  emEinBild = 2,    // an e-mail with one picture
  emZweiBilder = 3, // an e-mail with two pictures side by side
};

// TLabelRec.Ausrichtung: where the label sits on the sheet when printed. Horizontally centred,
// else right, else left; vertically centred, else bottom, else top.
inline constexpr uint8_t eAusrHZentriert = 0x01;
inline constexpr uint8_t eAusrRechts = 0x02;
inline constexpr uint8_t eAusrVZentriert = 0x10;
inline constexpr uint8_t eAusrUnten = 0x20;

// One record of the label files QVLABELS, QVLABELB, QVLABELV and of the snapshot files
// QVLTMPnnnn: a fixed part of 3317 bytes and the shape stream. A label longer than one record
// goes on in continuation records of the same group and name with Folge 1, 2, ...; those carry
// only Gruppe, Name, Folge, StreamLaenge, MaxDSNummer and their stream (every other byte 0).
// Values of TLabelRec::StagedChain (designsave.h).
inline constexpr uint8_t StagedChainSwitched = 1;
inline constexpr uint8_t StagedChainPending = 2;

struct TLabelRec {
  int32_t Status;                  // 0
  int32_t Nummer;                  // 4: 0 in AktLabel while the label file is empty
  ShortString<10> Gruppe;          // 8
  ShortString<20> Name;            // 19
  ShortString<30> Etikettenformat; // 40: sheet key (brand 10 + name 20)
  ShortString<30> Kartenformat;    // 71: card key
  TLogbuchDefRec Logbuch;          // 102
  int32_t StreamLaenge;            // 3175: used length of Stream
  int32_t MaxDSNummer;             // 3179
  int32_t Folge;                   // 3183: sequence number, 0 = main record
  uint8_t Ausrichtung;             // 3187
  uint8_t Einzel;                  // 3188
  uint8_t Querformat;              // 3189
  int16_t DruckQualitaet;          // 3190
  int16_t PapierFormat;            // 3192
  double PapierHoehe;              // 3194
  double PapierBreite;             // 3202
  int32_t TextNr;                  // 3210: QVLABELN record, below 1 = none
  uint8_t Reserve1[2];             // 3214
  int16_t PapierSchacht;           // 3216
  ShortString<15> Druckername;     // 3218
  uint8_t BenutzerFormat;          // 3234
  uint8_t NichtKompatibel;         // 3235
  uint8_t Einzel1;                 // 3236
  uint8_t NichtAnzeigen;           // 3237
  int16_t YAufloesung;             // 3238
  uint8_t EineDruckdatei;          // 3240
  uint8_t EMailArt;                // 3241
  uint8_t EMailBildGroesse;        // 3242
  uint8_t EMailBildTyp;            // 3243
  uint8_t EMailBildQualitaet;      // 3244
  ShortString<30> EMailBetreff;    // 3245
  uint8_t EMailFeld;               // 3276
  uint8_t EMailNichtSpeichern;     // 3277
  uint8_t EMailNichtAbfragen;      // 3278
  uint8_t EMailOhneDialog;         // 3279
  // 3280: in a main record, StagedChainSwitched while the design's continuation records stand
  // under the sequence numbers -1, -2, ..., StagedChainPending while the label is being added or
  // deleted and is no label (designsave.h); 0 everywhere else, as every earlier file has it.
  uint8_t StagedChain;
  // 3281: in a main record, the key part (group blank-padded to 10, name to 20) of the name the
  // label had before it was last renamed; its own while it is pending; zeros when it never was
  // renamed, as every earlier file has it.
  char RenamedFrom[30];
  // 3311: in a main record, 1 while the label is being given another logbook and its placeholders
  // are not yet assigned to it: the label's record as it was waits beside the label file and goes
  // back at the next start (logbuchwechsel.h); 0 everywhere else, as every earlier file has it.
  uint8_t LogbuchWechsel;
  uint8_t Reserve2[5];            // 3312
  uint8_t Stream[MaxShapeStream]; // 3317: the shape stream
};

// The single record of the settings file KEVASETP (2296 bytes).
struct TSetupRec {
  int32_t Status;                        // 0
  int32_t Nummer;                        // 4: key 1, an auto-number
  uint8_t Reserve1[256];                 // 8
  ShortString<30> LetztesLabel;          // 264
  uint8_t Reserve2;                      // 295
  uint8_t MeMaximiert;                   // 296
  int16_t MeLeft;                        // 297
  int16_t MeTop;                         // 299
  int16_t MeHeight;                      // 301
  int16_t MeWidth;                       // 303
  uint8_t MeGitter;                      // 305
  uint8_t MeLineale;                     // 306
  uint8_t MeFadenkreuz;                  // 307
  uint8_t MeStatuszeile;                 // 308
  double MeGitterAbstand;                // 309
  uint8_t MeEigenschaftsleiste;          // 317
  uint8_t MeBlattSchalter;               // 318
  uint8_t Reserve3[50];                  // 319
  uint8_t MeKartenAusrichtung[6];        // 369
  ShortString<100> Drucker;              // 375
  uint8_t Reserve4[258];                 // 476
  int32_t FarbeHG;                       // 734: window background colour
  int32_t FarbeLabel;                    // 738
  int32_t FarbeLabelHervor;              // 742
  int32_t FarbeListen;                   // 746
  int32_t FarbeSListen;                  // 750
  uint8_t Reserve5;                      // 754
  ShortString<14> Rufzeichen;            // 755: own callsign
  ShortString<50> Name;                  // 770
  ShortString<50> Strasse;               // 821
  ShortString<50> Ort;                   // 872
  ShortString<50> Land;                  // 923
  ShortString<10> DOK;                   // 974
  ShortString<6> Locator;                // 985
  ShortString<2> WAZ;                    // 992
  ShortString<2> ITU;                    // 995
  ShortString<50> EMail;                 // 998
  ShortString<100> Internet;             // 1049
  ShortString<14> QSLManager;            // 1150
  ShortString<14> ExCall[4];             // 1165, 1180, 1195, 1210
  ShortString<20> Mitglied[5];           // 1225, 1246, 1267, 1288, 1309
  ShortString<25> Station[3];            // 1330, 1356, 1382
  int32_t VersatzH;                      // 1408
  int32_t VersatzV;                      // 1412
  int32_t MeHGFarbe;                     // 1416
  ShortString<255> ZentrellaVerzeichnis; // 1420
  uint8_t UndoAus;                       // 1676
  uint8_t Ausrichtung;                   // 1677
  uint8_t Drehen90;                      // 1678
  uint8_t LabelListeKlein;               // 1679
  uint8_t Maximiert;                     // 1680
  int16_t Left;                          // 1681
  int16_t Top;                           // 1683
  int16_t Height;                        // 1685
  int16_t Width;                         // 1687
  char QSLZeichenSetzen;                 // 1689: added to the QSL-sent field after printing
  char QSLZeichenEntfernen;              // 1690: removed from it
  uint8_t Reserve6;                      // 1691
  uint8_t MeDruckrand;                   // 1692
  uint8_t BackupVorschlag[3];            // 1693
  uint8_t Reserve7;                      // 1696
  uint8_t BackupPacken[3];               // 1697
  uint8_t Reserve8[2];                   // 1700
  int32_t BackupTag[4];                  // 1702
  uint8_t BackupOhneUnterverzeichnis[3]; // 1718
  uint8_t AutoBackupUnterverzeichnis;    // 1721
  uint8_t BackupAlteBehalten[3];         // 1722
  uint8_t Reserve9[12];                  // 1725
  uint8_t AuswNurFeld[4];                // 1737
  uint8_t AuswNurOp[4];                  // 1741
  ShortString<20> AuswNurWert[4];        // 1745
  uint8_t AuswNichtFeld[4];              // 1829
  uint8_t AuswNichtOp[4];                // 1833
  ShortString<20> AuswNichtWert[4];      // 1837
  uint8_t Reserve10[375];                // 1921
};

// A label-sheet format of KEVA1001 and KEVA1EE1 (188 bytes). Lengths in centimetres.
struct TEtikettenformatRec {
  int32_t Status;          // 0
  ShortString<10> Marke;   // 4: brand
  ShortString<55> Name;    // 15: sheet name
  double Breite;           // 71: label width
  double Hoehe;            // 79: label height
  uint8_t AnzSpalte;       // 87: labels per column (rows)
  uint8_t AnzZeile;        // 88: labels per row (columns)
  double LinkerRand;       // 89
  double ObererRand;       // 97
  double HorizAbstand;     // 105
  double VertAbstand;      // 113
  uint8_t BlattFormat;     // 121: paper format number
  double EndlosBreite;     // 122
  double Reserve1;         // 130
  double Innendurchmesser; // 138
  double Reserve2;         // 146
  uint8_t Reserve3[34];    // 154
};

// A card format of KEVA1002 and KEVA1EE2 (103 bytes).
struct TKartenformatRec {
  int32_t Status;        // 0
  ShortString<10> Marke; // 4: group
  ShortString<21> Name;  // 15: card name (the key takes 20 characters)
  double Breite;         // 37
  double Hoehe;          // 45
  uint8_t Reserve1[50];  // 53
};

// Fixed part of a note record; the text follows it.
inline constexpr std::size_t LabelNotizFixedSize = 1016;
inline constexpr std::size_t MaxLabelNotizText = 60000;

// A note or e-mail text of QVLABELN and QVLABENV: 1016 bytes and the text.
struct TLabelNotizRec {
  int32_t Status;      // 0
  int32_t Nummer;      // 4: key 1, an auto-number
  uint8_t Reserve1[4]; // 8
  int32_t Laenge;      // 12: text length
  // 16: the key part (group blank-padded to 10, name to 20) of the label whose copy or making
  // adds this text while that label is not finished yet (designsave.h); zeros once a label names
  // the text, as every earlier file has it.
  char PendingFor[30];
  uint8_t Reserve2[970];        // 46
  char Text[MaxLabelNotizText]; // 1016
};

// An entry of the journal of printed QSOs PRINTED (217 bytes).
struct TGedrucktRec {
  int32_t Status;            // 0
  ShortString<20> Call;      // 4
  char Mode;                 // 25: mode letter (GetModeCode)
  char Band;                 // 26: band letter (GetBandCode), 0 = none
  int32_t QSODatum;          // 27: day number
  int32_t Gedruckt;          // 31: day number of printing
  ShortString<60> Bemerkung; // 35
  ShortString<20> Manager;   // 96
  uint8_t Reserve1[100];     // 117
};

// One condition (307 bytes): operator, value, field index (field number - 1).
struct TBedingungRec {
  uint8_t Op;            // 0: TBedingungOp, 0..14
  ShortString<255> Wert; // 1
  uint8_t Feld;          // 257
  uint8_t Reserve1[49];  // 258
};

// Most bytes of a generic logbook record, and its fixed part before the source data.
inline constexpr std::size_t LogbuchRecSize = 8023;
inline constexpr std::size_t LogbuchRecFixedSize = 23;

// The generic logbook record of KEVALB, KEVAQSO and the input-form data files.
struct TLogbuchRec {
  int32_t Status;     // 0
  int32_t Nummer;     // 4: key 1, an auto-number
  int32_t TextLaenge; // 8: stored text length (ADIF)
  // 12: in a print-list copy (KEVAQSO), the number of the log-list record it was copied from,
  // so that a QSO is copied once; 0 in copies made before the number was kept.
  int32_t QuellNummer;
  uint8_t Reserve1[7];                                 // 16
  uint8_t Daten[LogbuchRecSize - LogbuchRecFixedSize]; // 23: the source record
};

// The most bytes of the values of an input-form data record (offset 23 to the record's end).
inline constexpr std::size_t EingabeWerteSize = LogbuchRecSize - LogbuchRecFixedSize;

// A record of an input form's data file (variable length, at most 8023 bytes): the values of
// the input fields in field-number order from offset 23, each a short string (an empty value
// is one blank), a 0 byte after the last. The stored length is 23 + the values' bytes + 1.
struct TEingabeDatenRec {
  int32_t Status;                  // 0
  int32_t Nummer;                  // 4: key 1, an auto-number ("Erstellungsnummer")
  uint8_t Reserve1[15];            // 8: always 0
  uint8_t Werte[EingabeWerteSize]; // 23
};

// An input form of QVINPUT (3202 bytes).
struct TEingabeRec {
  int32_t Status;         // 0
  int32_t Nummer;         // 4: form number, key 1, an auto-number
  ShortString<20> Name;   // 8: key 2 pads it to 30
  TLogbuchDefRec Logbuch; // 29: the form's data file and its keys
  uint8_t AutoErgaenzen;  // 3102
  uint8_t Reserve1[99];   // 3103
};

// An element of an input form, QVINPUTS (440 bytes).
struct TEingabeElementRec {
  int32_t Status;        // 0
  int32_t Nummer;        // 4: element number, key 1, an auto-number
  int32_t FormNr;        // 8: the form it belongs to
  int32_t Left;          // 12
  int32_t Top;           // 16
  int32_t Width;         // 20
  int32_t Height;        // 24
  uint8_t Reserve1[256]; // 28
  char Art;              // 284: 'T' text, 'F' input field
  int32_t FeldNr;        // 285
  ShortString<50> Text;  // 289: caption
  uint8_t Reserve2[100]; // 340
};

// An import definition of KEVAIH (141 bytes): a known program and its field-map overrides.
struct TImportDefRec {
  int32_t Status;            // 0
  int32_t Nummer;            // 4: key 1, an auto-number
  ShortString<30> Programm;  // 8: key 2, unique
  uint8_t Reserve1[2];       // 39
  int32_t FeldKarte1[4];     // 41
  uint8_t FeldKarte2[7];     // 57
  uint8_t FeldKarte3[6];     // 64
  uint8_t FeldKarte4[3];     // 70
  uint8_t FeldKarte5[33];    // 73
  uint8_t FeldKarte5Letztes; // 106
  uint8_t FeldKarte6[4];     // 107
  uint8_t Reserve2[30];      // 111
};

// An entry of an import field list, KEVAIN (54 bytes).
struct TImportFeldRec {
  int32_t Status;       // 0
  int32_t Nummer;       // 4: key 1, an auto-number
  int32_t ProgrammNr;   // 8: the KEVAIH record number
  uint8_t Reserve1[21]; // 12
  uint8_t Laenge;       // 33: field length
  uint8_t Reserve2[20]; // 34
};

// Most bytes of a sibling profile record, and its fixed part.
inline constexpr std::size_t JQ4ProRecSize = 54699;
inline constexpr std::size_t JQ4ProFixedSize = 14699;

// A profile of the sibling program, JQ4PRO.
struct TJQ4ProRec {
  int32_t Status;                                    // 0
  int32_t Nummer;                                    // 4: key 1, an auto-number
  ShortString<20> Name;                              // 8: key 2
  ShortString<255> LogbuchDatei;                     // 29: "LB400000.DAT" and so on
  uint8_t Reserve1[2817];                            // 285
  int32_t VarLaenge;                                 // 3102: length of the variable part
  uint8_t Reserve2[8125];                            // 3106
  ShortString<20> Schluessel4;                       // 11231: key 4
  uint8_t Reserve3[3447];                            // 11252
  uint8_t Variabel[JQ4ProRecSize - JQ4ProFixedSize]; // 14699
};

// A saved selection of QVAUSW (1181 bytes).
struct TAuswahlRec {
  int32_t Status;             // 0
  uint8_t Reserve1;           // 4
  ShortString<50> Name;       // 5: key 1 pads it to 20
  ShortString<200> Bemerkung; // 56
  uint8_t Bedingungen[824];   // 257: the conditions block
  uint8_t Reserve2[100];      // 1081
};

// A selection mark of QVSELECT (32 bytes).
struct TSelectRec {
  int32_t Status;       // 0
  int32_t Nummer;       // 4: key 1, an auto-number
  int32_t Referenz;     // 8: key 2, the marked record's reference
  uint8_t Reserve1[20]; // 12
};

// Fixed part of a symbol record; the stream follows it.
inline constexpr std::size_t SymbolRecFixedSize = 178;

// A symbol of the symbol library KEVA1004.
struct TSymbolRec {
  int32_t Status;                 // 0
  ShortString<10> Gruppe;         // 4
  ShortString<20> Name;           // 15
  int32_t StreamLaenge;           // 36
  uint8_t Reserve1[138];          // 40
  uint8_t Stream[MaxShapeStream]; // 178
};

#pragma pack(pop)

static_assert(sizeof(TSpaltenDefRec) == 33);
static_assert(offsetof(TSpaltenDefRec, Typ) == 12);
static_assert(offsetof(TSpaltenDefRec, Breite) == 17);
static_assert(offsetof(TSpaltenDefRec, Format) == 19);

static_assert(sizeof(TLogbuchDefRec) == 3073);
static_assert(offsetof(TLogbuchDefRec, SatzGroesse) == 266);
static_assert(offsetof(TLogbuchDefRec, Spalten) == 268);
static_assert(offsetof(TLogbuchDefRec, Art) == 1984);
static_assert(offsetof(TLogbuchDefRec, SchluesselLogbuch) == 1985);
static_assert(offsetof(TLogbuchDefRec, SchluesselAuswahl) == 2037);
static_assert(offsetof(TLogbuchDefRec, AuswahlSchluesselAnzahl) == 2089);
static_assert(offsetof(TLogbuchDefRec, LogbuchSchluesselAnzahl) == 2093);
static_assert(offsetof(TLogbuchDefRec, Trennzeichen) == 2097);
static_assert(offsetof(TLogbuchDefRec, Programm) == 2104);
static_assert(offsetof(TLogbuchDefRec, AuswahlAnzahl) == 2125);
static_assert(offsetof(TLogbuchDefRec, LogbuchAnzahl) == 2129);
static_assert(offsetof(TLogbuchDefRec, FeldKarte1) == 2357);
static_assert(offsetof(TLogbuchDefRec, SpaltenFolge1) == 2374);
static_assert(offsetof(TLogbuchDefRec, SpaltenFolge2) == 2426);
static_assert(offsetof(TLogbuchDefRec, SuchFeld) == 2478);
static_assert(offsetof(TLogbuchDefRec, SuchSortierungAus) == 2479);
static_assert(offsetof(TLogbuchDefRec, SuchBeginnAus) == 2480);
static_assert(offsetof(TLogbuchDefRec, SuchListe) == 2481);
static_assert(offsetof(TLogbuchDefRec, FeldKarte2) == 2482);
static_assert(offsetof(TLogbuchDefRec, SpaltenFolge4) == 2510);
static_assert(offsetof(TLogbuchDefRec, FeldKarte3) == 2562);
static_assert(offsetof(TLogbuchDefRec, SpaltenFolge20) == 2625);
static_assert(offsetof(TLogbuchDefRec, FeldKarte4) == 2782);
static_assert(offsetof(TLogbuchDefRec, SpaltenFolge100) == 2785);
static_assert(offsetof(TLogbuchDefRec, SpaltenFolge200) == 2837);
static_assert(offsetof(TLogbuchDefRec, SpaltenFolge400) == 2889);
static_assert(offsetof(TLogbuchDefRec, FeldKarte5) == 2941);
static_assert(offsetof(TLogbuchDefRec, SpaltenFolge4Fortsetzung) == 2975);
static_assert(offsetof(TLogbuchDefRec, FeldKarte6) == 2995);

static_assert(sizeof(TLabelRec) == 63317);
static_assert(offsetof(TLabelRec, Nummer) == 4);
static_assert(offsetof(TLabelRec, Gruppe) == 8);
static_assert(offsetof(TLabelRec, Name) == 19);
static_assert(offsetof(TLabelRec, Etikettenformat) == 40);
static_assert(offsetof(TLabelRec, Kartenformat) == 71);
static_assert(offsetof(TLabelRec, Logbuch) == 102);
static_assert(offsetof(TLabelRec, Logbuch) + offsetof(TLogbuchDefRec, Art) == 2086);
static_assert(offsetof(TLabelRec, StreamLaenge) == 3175);
static_assert(offsetof(TLabelRec, MaxDSNummer) == 3179);
static_assert(offsetof(TLabelRec, Folge) == 3183);
static_assert(offsetof(TLabelRec, StagedChain) == 3280);
static_assert(offsetof(TLabelRec, RenamedFrom) == 3281);
static_assert(offsetof(TLabelRec, Ausrichtung) == 3187);
static_assert(offsetof(TLabelRec, Einzel) == 3188);
static_assert(offsetof(TLabelRec, Querformat) == 3189);
static_assert(offsetof(TLabelRec, DruckQualitaet) == 3190);
static_assert(offsetof(TLabelRec, PapierFormat) == 3192);
static_assert(offsetof(TLabelRec, PapierHoehe) == 3194);
static_assert(offsetof(TLabelRec, PapierBreite) == 3202);
static_assert(offsetof(TLabelRec, TextNr) == 3210);
static_assert(offsetof(TLabelRec, Reserve1) == 3214);
static_assert(offsetof(TLabelRec, PapierSchacht) == 3216);
static_assert(offsetof(TLabelRec, Druckername) == 3218);
static_assert(offsetof(TLabelRec, BenutzerFormat) == 3234);
static_assert(offsetof(TLabelRec, NichtKompatibel) == 3235);
static_assert(offsetof(TLabelRec, Einzel1) == 3236);
static_assert(offsetof(TLabelRec, NichtAnzeigen) == 3237);
static_assert(offsetof(TLabelRec, YAufloesung) == 3238);
static_assert(offsetof(TLabelRec, EineDruckdatei) == 3240);
static_assert(offsetof(TLabelRec, EMailArt) == 3241);
static_assert(offsetof(TLabelRec, EMailBildGroesse) == 3242);
static_assert(offsetof(TLabelRec, EMailBildTyp) == 3243);
static_assert(offsetof(TLabelRec, EMailBildQualitaet) == 3244);
static_assert(offsetof(TLabelRec, EMailBetreff) == 3245);
static_assert(offsetof(TLabelRec, EMailFeld) == 3276);
static_assert(offsetof(TLabelRec, EMailNichtSpeichern) == 3277);
static_assert(offsetof(TLabelRec, EMailNichtAbfragen) == 3278);
static_assert(offsetof(TLabelRec, EMailOhneDialog) == 3279);
static_assert(offsetof(TLabelRec, LogbuchWechsel) == 3311);
static_assert(offsetof(TLabelRec, Stream) == LabelRecFixedSize);

static_assert(sizeof(TSetupRec) == 2296);
static_assert(offsetof(TSetupRec, Nummer) == 4);
static_assert(offsetof(TSetupRec, LetztesLabel) == 264);
static_assert(offsetof(TSetupRec, MeMaximiert) == 296);
static_assert(offsetof(TSetupRec, MeGitterAbstand) == 309);
static_assert(offsetof(TSetupRec, MeKartenAusrichtung) == 369);
static_assert(offsetof(TSetupRec, Drucker) == 375);
static_assert(offsetof(TSetupRec, FarbeHG) == 734);
static_assert(offsetof(TSetupRec, FarbeLabel) == 738);
static_assert(offsetof(TSetupRec, FarbeLabelHervor) == 742);
static_assert(offsetof(TSetupRec, FarbeListen) == 746);
static_assert(offsetof(TSetupRec, FarbeSListen) == 750);
static_assert(offsetof(TSetupRec, Rufzeichen) == 755);
static_assert(offsetof(TSetupRec, Name) == 770);
static_assert(offsetof(TSetupRec, Strasse) == 821);
static_assert(offsetof(TSetupRec, Ort) == 872);
static_assert(offsetof(TSetupRec, Land) == 923);
static_assert(offsetof(TSetupRec, DOK) == 974);
static_assert(offsetof(TSetupRec, Locator) == 985);
static_assert(offsetof(TSetupRec, WAZ) == 992);
static_assert(offsetof(TSetupRec, ITU) == 995);
static_assert(offsetof(TSetupRec, EMail) == 998);
static_assert(offsetof(TSetupRec, Internet) == 1049);
static_assert(offsetof(TSetupRec, QSLManager) == 1150);
static_assert(offsetof(TSetupRec, ExCall) == 1165);
static_assert(offsetof(TSetupRec, Mitglied) == 1225);
static_assert(offsetof(TSetupRec, Station) == 1330);
static_assert(offsetof(TSetupRec, VersatzH) == 1408);
static_assert(offsetof(TSetupRec, MeHGFarbe) == 1416);
static_assert(offsetof(TSetupRec, ZentrellaVerzeichnis) == 1420);
static_assert(offsetof(TSetupRec, UndoAus) == 1676);
static_assert(offsetof(TSetupRec, Maximiert) == 1680);
static_assert(offsetof(TSetupRec, QSLZeichenSetzen) == 1689);
static_assert(offsetof(TSetupRec, QSLZeichenEntfernen) == 1690);
static_assert(offsetof(TSetupRec, MeDruckrand) == 1692);
static_assert(offsetof(TSetupRec, BackupVorschlag) == 1693);
static_assert(offsetof(TSetupRec, BackupPacken) == 1697);
static_assert(offsetof(TSetupRec, BackupTag) == 1702);
static_assert(offsetof(TSetupRec, BackupOhneUnterverzeichnis) == 1718);
static_assert(offsetof(TSetupRec, BackupAlteBehalten) == 1722);
static_assert(offsetof(TSetupRec, AuswNurFeld) == 1737);
static_assert(offsetof(TSetupRec, AuswNurWert) == 1745);
static_assert(offsetof(TSetupRec, AuswNichtFeld) == 1829);
static_assert(offsetof(TSetupRec, AuswNichtWert) == 1837);
static_assert(offsetof(TSetupRec, Reserve10) == 1921);

static_assert(sizeof(TEtikettenformatRec) == 188);
static_assert(offsetof(TEtikettenformatRec, Marke) == 4);
static_assert(offsetof(TEtikettenformatRec, Name) == 15);
static_assert(offsetof(TEtikettenformatRec, Breite) == 71);
static_assert(offsetof(TEtikettenformatRec, Hoehe) == 79);
static_assert(offsetof(TEtikettenformatRec, AnzSpalte) == 87);
static_assert(offsetof(TEtikettenformatRec, LinkerRand) == 89);
static_assert(offsetof(TEtikettenformatRec, ObererRand) == 97);
static_assert(offsetof(TEtikettenformatRec, HorizAbstand) == 105);
static_assert(offsetof(TEtikettenformatRec, VertAbstand) == 113);
static_assert(offsetof(TEtikettenformatRec, BlattFormat) == 121);
static_assert(offsetof(TEtikettenformatRec, EndlosBreite) == 122);
static_assert(offsetof(TEtikettenformatRec, Innendurchmesser) == 138);
static_assert(offsetof(TEtikettenformatRec, Reserve3) == 154);

static_assert(sizeof(TKartenformatRec) == 103);
static_assert(offsetof(TKartenformatRec, Marke) == 4);
static_assert(offsetof(TKartenformatRec, Name) == 15);
static_assert(offsetof(TKartenformatRec, Breite) == 37);
static_assert(offsetof(TKartenformatRec, Hoehe) == 45);

static_assert(sizeof(TLabelNotizRec) == 61016);
static_assert(offsetof(TLabelNotizRec, Nummer) == 4);
static_assert(offsetof(TLabelNotizRec, Laenge) == 12);
static_assert(offsetof(TLabelNotizRec, PendingFor) == 16);
static_assert(offsetof(TLabelNotizRec, Text) == LabelNotizFixedSize);

static_assert(sizeof(TGedrucktRec) == 217);
static_assert(offsetof(TGedrucktRec, Call) == 4);
static_assert(offsetof(TGedrucktRec, Mode) == 25);
static_assert(offsetof(TGedrucktRec, Band) == 26);
static_assert(offsetof(TGedrucktRec, QSODatum) == 27);
static_assert(offsetof(TGedrucktRec, Gedruckt) == 31);
static_assert(offsetof(TGedrucktRec, Bemerkung) == 35);
static_assert(offsetof(TGedrucktRec, Manager) == 96);

static_assert(sizeof(TBedingungRec) == 307);
static_assert(offsetof(TBedingungRec, Wert) == 1);
static_assert(offsetof(TBedingungRec, Feld) == 257);

static_assert(sizeof(TLogbuchRec) == LogbuchRecSize);
static_assert(offsetof(TLogbuchRec, Nummer) == 4);
static_assert(offsetof(TLogbuchRec, TextLaenge) == 8);
static_assert(offsetof(TLogbuchRec, QuellNummer) == 12);
static_assert(offsetof(TLogbuchRec, Daten) == LogbuchRecFixedSize);

static_assert(sizeof(TEingabeDatenRec) == LogbuchRecSize);
static_assert(offsetof(TEingabeDatenRec, Nummer) == 4);
static_assert(offsetof(TEingabeDatenRec, Reserve1) == 8);
static_assert(offsetof(TEingabeDatenRec, Werte) == 23);

static_assert(sizeof(TEingabeRec) == 3202);
static_assert(offsetof(TEingabeRec, Nummer) == 4);
static_assert(offsetof(TEingabeRec, Name) == 8);
static_assert(offsetof(TEingabeRec, Logbuch) == 29);
static_assert(offsetof(TEingabeRec, Logbuch) + offsetof(TLogbuchDefRec, SchluesselLogbuch) == 2014);
static_assert(offsetof(TEingabeRec, Logbuch) + offsetof(TLogbuchDefRec, SchluesselAuswahl) == 2066);
static_assert(offsetof(TEingabeRec, Logbuch) + offsetof(TLogbuchDefRec, LogbuchSchluesselAnzahl) ==
              2122);
static_assert(offsetof(TEingabeRec, Logbuch) + offsetof(TLogbuchDefRec, BreitenLinks) == 29 + 2133);
static_assert(offsetof(TEingabeRec, Logbuch) + offsetof(TLogbuchDefRec, SortLinks) == 29 + 2341);
static_assert(offsetof(TEingabeRec, Logbuch) + offsetof(TLogbuchDefRec, FeldKarte1) == 29 + 2357);
static_assert(offsetof(TEingabeRec, Logbuch) + offsetof(TLogbuchDefRec, KeinLogprogramm) ==
              29 + 2373);
static_assert(offsetof(TEingabeRec, AutoErgaenzen) == 3102);
static_assert(offsetof(TEingabeRec, Reserve1) == 3103);

static_assert(sizeof(TEingabeElementRec) == 440);
static_assert(offsetof(TEingabeElementRec, Nummer) == 4);
static_assert(offsetof(TEingabeElementRec, FormNr) == 8);
static_assert(offsetof(TEingabeElementRec, Left) == 12);
static_assert(offsetof(TEingabeElementRec, Top) == 16);
static_assert(offsetof(TEingabeElementRec, Width) == 20);
static_assert(offsetof(TEingabeElementRec, Height) == 24);
static_assert(offsetof(TEingabeElementRec, Reserve1) == 28);
static_assert(offsetof(TEingabeElementRec, Art) == 284);
static_assert(offsetof(TEingabeElementRec, FeldNr) == 285);
static_assert(offsetof(TEingabeElementRec, Text) == 289);
static_assert(offsetof(TEingabeElementRec, Reserve2) == 340);

static_assert(sizeof(TImportDefRec) == 141);
static_assert(offsetof(TImportDefRec, Nummer) == 4);
static_assert(offsetof(TImportDefRec, Programm) == 8);
static_assert(offsetof(TImportDefRec, FeldKarte1) == 41);
static_assert(offsetof(TImportDefRec, FeldKarte2) == 57);
static_assert(offsetof(TImportDefRec, FeldKarte3) == 64);
static_assert(offsetof(TImportDefRec, FeldKarte4) == 70);
static_assert(offsetof(TImportDefRec, FeldKarte5) == 73);
static_assert(offsetof(TImportDefRec, FeldKarte5Letztes) == 106);
static_assert(offsetof(TImportDefRec, FeldKarte6) == 107);

static_assert(sizeof(TImportFeldRec) == 54);
static_assert(offsetof(TImportFeldRec, Nummer) == 4);
static_assert(offsetof(TImportFeldRec, ProgrammNr) == 8);
static_assert(offsetof(TImportFeldRec, Laenge) == 33);

static_assert(sizeof(TJQ4ProRec) == JQ4ProRecSize);
static_assert(offsetof(TJQ4ProRec, Nummer) == 4);
static_assert(offsetof(TJQ4ProRec, Name) == 8);
static_assert(offsetof(TJQ4ProRec, LogbuchDatei) == 29);
static_assert(offsetof(TJQ4ProRec, VarLaenge) == 3102);
static_assert(offsetof(TJQ4ProRec, Schluessel4) == 11231);
static_assert(offsetof(TJQ4ProRec, Variabel) == JQ4ProFixedSize);

static_assert(sizeof(TAuswahlRec) == 1181);
static_assert(offsetof(TAuswahlRec, Name) == 5);
static_assert(offsetof(TAuswahlRec, Bemerkung) == 56);
static_assert(offsetof(TAuswahlRec, Bedingungen) == 257);

static_assert(sizeof(TSelectRec) == 32);
static_assert(offsetof(TSelectRec, Nummer) == 4);
static_assert(offsetof(TSelectRec, Referenz) == 8);

static_assert(sizeof(TSymbolRec) == SymbolRecFixedSize + MaxShapeStream);
static_assert(offsetof(TSymbolRec, Gruppe) == 4);
static_assert(offsetof(TSymbolRec, Name) == 15);
static_assert(offsetof(TSymbolRec, StreamLaenge) == 36);
static_assert(offsetof(TSymbolRec, Stream) == SymbolRecFixedSize);

} // namespace quivel::logbook
