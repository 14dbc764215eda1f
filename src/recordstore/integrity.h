#pragma once

// The check of a file pair that the object shell makes once per open, before the pair is used.
//
// The engine's open reads the headers and checks only what it needs to go on (key lengths,
// page sizes, entries per page). What a damaged file can still hold after that would make a
// later operation go wrong: counters that overflow when they are counted on, a root or pages
// beyond the file, and a chain of freed pages that runs into the tree, so that a live page is
// handed out as new and the next split overwrites part of the tree. This check finds those
// before the first operation, so that the shell can repair the pair at once (own files) or
// refuse it (other programs' files).

#include "recordstore/engine.h"

#include <cstdint>

namespace quivel::recordstore {

// Checks the open block against its files; reports through the engine status (10170 for
// damage, the file layer's codes for a failed read). Checked, for the data file:
// 0 <= free count <= allocated, the first free record -1 or in 1..allocated, and records
// 0..allocated within the file. For every key: 0 <= free pages <= allocated pages,
// allocated pages within the index file, the root in 0..allocated pages, 0 <= entry count <=
// allocated pages × E; the chain of freed pages holds exactly `free pages` distinct pages in
// 1..allocated pages and ends with -1; every page 1..allocated pages is free or in the tree
// (no page is lost to the key); the tree's pages above the leaves are sound pages
// (ExpandPage), wholly inner, at most 8 levels deep, and no page of the tree appears twice or
// on the free chain. Reads the headers' pages and the tree's inner pages straight from the
// file (not through the page pool), so it must run before the block's first change.
// `unchangedSinceChecked`: the caller knows that the pair passed this check and that nothing
// but the engine changed it since; then the headers alone are checked, and no page is read.
void EngineCheckFileBlock(TFileBlockRec *block, bool unchangedSinceChecked = false);

// For a pair in which every record in use has one entry in every key (the program's own
// files), else 10170:
// - the chain of deleted records holds exactly `free count` distinct records in
//   1..allocated and ends with -1, so that no add runs into a record in use or off the chain;
// - variable-length records (up to 4 Mi records): every record is a section of a record in
//   use or on the chain of deleted records, so that no section is lost to the file;
// - each key's entry count equals the records in use: allocated less free (from the data
//   header) for fixed-length records; for variable-length records (varLength) the first
//   sections of records in use, counted by reading the first longint of every record (0 for
//   a first section in use, continuation sections and deleted records hold no 0 there).
// The chain is followed by a read per deleted record, or through one scan of the data file
// when that costs less. `unchangedSinceChecked`: the caller knows that the pair passed this
// check and that nothing but the engine changed it since; then only the header counts of a
// fixed-length pair are compared, and nothing is read.
void EngineCheckOwnPair(TFileBlockRec *block, bool varLength, bool unchangedSinceChecked = false);

// True for the codes that say a pair is damaged and that a reorganisation (a new data file of
// the live records and new indexes) repairs: 10010 (not closed properly or index missing),
// 10060, 10070, 10120, 10121, 10122 (damaged headers, a file cut short) and 10170 (damaged
// chains, pages or counters).
bool IsRepairableDamage(int32_t code);

} // namespace quivel::recordstore
