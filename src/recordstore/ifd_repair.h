#pragma once

// The repair that opening a data file may need: a reorganisation (the live records copied into
// a new data file, renumbered without deleted records, and every index built anew from them).
// TIFDFile::Reorganize calls it; this is the one place where it meets the engine's restructure
// and index rebuild.

#include "recordstore/engine.h"
#include "recordstore/ifd_file.h"
#include "recordstore/restructure.h"

#include <cstdint>
#include <string>

namespace quivel::recordstore {

// The index rebuild of a repair of a file of these key definitions and key builder, as
// ReorganizeDataFile runs it.
TRunsIndexRebuild RepairIndexRebuild(uint16_t numKeys, const TKeyDescriptors &keys,
                                     const TKeyBuilderFunc &keyBuilder);

// Reorganises the data file of fullName (fixed-length or variable-length records) with the key
// definitions and the key builder. Reports through EngineOk and EngineError. `end`, when given,
// receives the finished run with its saved copy still on the disk (see TRestructureEnd).
void ReorganizeDataFile(bool variable, const std::string &fullName, uint16_t recLen,
                        uint16_t numKeys, const TKeyDescriptors &keys,
                        const TKeyBuilderFunc &keyBuilder, TReorganizeOutcome &outcome,
                        TRestructureEnd *end = nullptr);

} // namespace quivel::recordstore
