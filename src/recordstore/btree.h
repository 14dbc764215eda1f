#pragma once

// Key operations of the record store: one B-tree per key of a file block's ".IX" file.
//
// Entries are pairs (key, reference). A key is a byte string of at most K bytes (K = 1..50,
// fixed per key when the file was created); keys compare byte by byte as unsigned values
// over the length of the shorter one, and on an equal prefix the shorter key is the smaller.
// Without duplicates a key occurs at most once and entries are ordered by key alone; with
// duplicates equal keys are ordered by reference and the pair occurs at most once.
//
// Every operation takes the open file block and the key number (1..key count, else 10164),
// starts by resetting the engine status and reports through EngineOk and EngineError. A key
// argument longer than 50 bytes is taken as its first 50 bytes.
//
// Remembered position: per key the file block keeps the entry last found or stepped to.
// EngineNextKey and EnginePrevKey step from it. Adding or deleting an entry of a key makes
// its position stale; the next step then re-finds the caller's current entry, which the
// caller passes in the key and reference arguments. A cleared position (EngineClearKey, or
// after either end was reached) steps to the first or the last entry.
//
// Nothing read from the index file is trusted: a page whose count, key lengths or child
// pages do not fit the key header, a tree deeper than 8 levels, a cyclic or inconsistent
// tree are reported as damage (10170) and never make an operation read or write outside a
// buffer or loop.

#include "recordstore/engine.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::recordstore {

// Inserts the entry. 10125 key longer than K; 10230 the entry (or, without duplicates, the
// key) is present already.
void EngineAddKey(TFileBlockRec *block, int32_t keyNr, int32_t reference, std::string_view key);

// Removes the entry; without duplicates the entry of that key whatever its reference.
// 10220 not found.
void EngineDeleteKey(TFileBlockRec *block, int32_t keyNr, int32_t reference, std::string_view key);

// Exact search for the key (with duplicates the first entry of that key): returns its
// reference and sets the position there. 10200 not found.
void EngineFindKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string_view key);

// The first entry whose key is greater than or equal to `key` (with duplicates: greater
// than or equal to (key, 0)); returns its key and reference and sets the position.
// 10210 there is none.
void EngineSearchKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string &key);

// The entry (key, reference); when it is absent the next greater entry (direction > 0), the
// next smaller entry (direction < 0), or 10270 (direction 0). Returns the entry's key and
// reference and sets the position. 10250 no greater entry; 10260 no smaller entry.
void EngineFindKeyAndRef(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string &key,
                         int direction);

// EngineFindKeyAndRef with direction +1; when there is no greater entry, the last entry of
// the index. 10260 the index is empty.
void EngineFindNearestKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference,
                          std::string &key);

// The entry after the position (the first one from a cleared position). `reference` and
// `key` pass in the caller's current entry (used when the position is stale) and receive
// the entry found. 10250 at the end; the position is then cleared.
void EngineNextKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string &key);

// The entry before the position (the last one from a cleared position); arguments as for
// EngineNextKey. 10260 at the beginning; the position is then cleared.
void EnginePrevKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string &key);

// Clears the position of the key.
void EngineClearKey(TFileBlockRec *block, int32_t keyNr);

// True when the entry exists; the reference counts only with duplicates and when it is non-zero.
// The position is not touched.
bool EngineKeyExists(TFileBlockRec *block, int32_t keyNr, int32_t reference, std::string_view key);

// The number of entries of the key (0 when the checks fail).
int32_t EngineUsedKeys(TFileBlockRec *block, int32_t keyNr);

// Estimates the place of the entry (key, reference) on a scale 0..n from the top two levels
// of the tree (for scroll bars). 10425 n = 0; 10285 the index is empty.
void EngineKeyPosition(TFileBlockRec *block, int32_t keyNr, uint16_t &position, int32_t reference,
                       std::string_view key, uint16_t n);

// Estimates the entry at a place on the scale 0..n; the empty key with reference 0 stands
// for the place before the first entry. 10420 n = 0 or position > n; 10280 the index is
// empty.
void EngineKeyAtPosition(TFileBlockRec *block, int32_t keyNr, uint16_t position, int32_t &reference,
                         std::string &key, uint16_t n);

} // namespace quivel::recordstore
