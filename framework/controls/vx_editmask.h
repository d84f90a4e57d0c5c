#pragma once
// Classic edit masks ("!99/99/9999;1; ", "99.999-999;1;") on the platform's
// line edit.
#include <QString>

// The mask in the notation of the platform's line edit: '9', an optional
// digit, is '0' there; the blank character follows ';'.
QString toPlatformMask(const QString &mask);

// Whether a classic mask keeps its literal characters in the value (its
// second part "1", or no second part).
bool maskSavesLiterals(const QString &mask);
