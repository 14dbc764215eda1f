#pragma once

// The engine's inside, shared by the engine's own units (file blocks and records, B-tree,
// variable-length records, journal, restructure and rebuild), in one include: the file
// formats (engine_formats.h), the file block (file_block.h), the page buffer pool
// (page_pool.h) and the engine's globals (engine_globals.h).

#include "recordstore/engine_formats.h"
#include "recordstore/engine_globals.h"
#include "recordstore/file_block.h"
#include "recordstore/page_pool.h"
