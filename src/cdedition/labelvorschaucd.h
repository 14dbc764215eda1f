#pragma once

// The CD edition's label previews: the preview panel with the dashed outline of the disc or
// card and its centre hole, and the selection of a label in a tree, which also makes the
// label's printer current.

#include <QString>

#include <cstdint>
#include <string>

class QTreeWidget;
class QWidget;

namespace quivel::cdedition {

// The preview's shapes: the CD kind's outline and the hole (Tag 2).
inline constexpr int LochTag = 2;
// Grey of the outlines and silver of the flat edges of a round-ended card.
inline constexpr uint32_t UmrissGrau = 0x808080;
inline constexpr uint32_t KanteSilber = 0xC0C0C0;

// BuildLabelVorschau of the CD edition: the panel sized and scaled for the label's paper as
// there, but a label with neither sheet nor card nor e-mail kind gets no preview (no fallback
// to the height and width). For a label on a sheet format the panel's Tag becomes the CD kind
// and dashed shapes are added on it: a circle (kinds 0, 1), a rounded rectangle (2), or the
// disc as wide as the panel with two silver strips along its flat edges (3); then the hole,
// a circle in the panel's colour, Tag 2. Card and e-mail labels get no outline and no hole.
void BuildLabelVorschauCD(const std::string &etikettenformat, const std::string &kartenformat,
                          uint8_t emailArt, QWidget *panel, QWidget *container, double hoeheCm,
                          double breiteCm, int32_t maxBreite, int32_t maxHoehe);

// SelectLabelNode, then, when the label was found in the label file, its printer and paper
// made current and the printer turned to landscape or portrait by the label's flag. A label
// that is gone leaves the printer as it was. True when the label was found.
bool SelectLabelNodeCD(const std::string &gruppe, const std::string &name, QTreeWidget *tree);

} // namespace quivel::cdedition
