// quivelseed <data folder> <seed folder>: writes the seed of a new data directory.
#include "shell/seed.h"

#include <QApplication>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quivelseed <data folder> <seed folder>\n");
    return 2;
  }
  // The shipped templates and symbols are built from the element classes, which are widgets.
  QApplication app(argc, argv);
  std::string fehler;
  if (!quivel::shell::SchreibeSeed(argv[1], argv[2], fehler)) {
    std::fprintf(stderr, "quivelseed: %s\n", fehler.c_str());
    return 1;
  }
  return 0;
}
