#pragma once

#include <QString>

namespace platform {

// Makes the skin's font file available to this process only. Returns false when the file cannot be read
// or holds no font; a font added earlier is withdrawn first.
bool AddSkinFont(const QString& fontFile);

// Withdraws the font added by AddSkinFont; nothing happens when none is added.
void RemoveSkinFont();

// The family to draw skin text with: the family of the added font file, else an installed "NEWSGOTL",
// else the generic sans-serif family.
QString SkinFontFamily();

// The style of the face in the added font file ("Condensed" for a condensed cut), empty when none is added.
QString SkinFontStyle();

}  // namespace platform
