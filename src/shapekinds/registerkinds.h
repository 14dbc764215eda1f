#pragma once

// Registers the type letters of every element kind of this folder with the shapes' registry, so
// that the label store, snapshots, templates and symbols can create them. Static libraries drop
// static initialisers, so the program's start (and each test program) calls this once.

namespace quivel::shapekinds {

void RegisterAllKinds();

} // namespace quivel::shapekinds
