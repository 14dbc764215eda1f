/*
 * Keeps the element factories in one map keyed by type letter: registering fills it, and a look-up
 * copies a factory out. The kinds of this folder can be found only after RegisterShapeKinds has
 * run.
 */
#include "shapes/elementkinds.h"

#include "shapes/qxhlinie.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"

#include <map>

namespace quivel::shapes {

namespace {

std::map<char, ElementFactory> &kinds() {
  static std::map<char, ElementFactory> k;
  return k;
}

} // namespace

void RegisterElementKind(char letter, ElementFactory factory) {
  kinds()[letter] = std::move(factory);
}

// Uses find instead of operator[], because asking for an unknown letter must not add an empty
// entry that RegisteredElementLetters would then list.
ElementFactory FindElementKind(char letter) {
  const auto it = kinds().find(letter);
  return it == kinds().end() ? ElementFactory() : it->second;
}

std::string RegisteredElementLetters() {
  std::string letters;
  for (const auto &entry : kinds())
    letters += entry.first;
  return letters;
}

void RegisterShapeKinds() {
  RegisterTextKind();
  RegisterImageKind();
  RegisterGuideLineKind();
}

void UnregisterElementKind(char letter) {
  kinds().erase(letter);
}

void ClearElementKinds() {
  kinds().clear();
}

} // namespace quivel::shapes
