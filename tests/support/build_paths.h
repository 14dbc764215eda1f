#pragma once

namespace quivel::test {

// The folders of this build. CMake writes them into one generated unit of the build folder
// (build_paths.cpp) instead of into every test unit's compile flags: a flag that names a folder
// makes ccache miss every unit in any other clone or work tree of the source.

// The source tree's root, without a trailing separator.
const char *SourceRoot();
// <build>/test-output, where the tests leave pictures and PDFs for a person to look at (it may
// not exist yet: testOutputDir() makes it).
const char *TestOutputRoot();
// The runner of quivel's whole main block (support/programmlauf/).
const char *ProgrammlaufPath();

} // namespace quivel::test
