#pragma once
// The value markers of a note's additional information: "[TOTAL]",
// "[BASEICMS]" and the others written in the note's texts become the current
// note's values when it is saved. Markers are matched as written (upper case).
#include <QString>

// The text with every marker replaced by the current note's (NTF) value.
QString ReplaceNFFlags(const QString &Texto);
// NTF_INFADIC_AUTO and NTF_INFADIC_MANUAL of the note being posted, with
// their markers replaced.
void RemodelarLinhasNota();
