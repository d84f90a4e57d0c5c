#pragma once
// Reversible scrambling of short texts under a key: stored passwords and
// permission texts must not be readable at a glance. Not a cipher.
#include <QString>

// Scrambled form of text under key: 4 + 4n characters for n characters.
QString Encripta(const QString &text, const QString &key);

// Clear text of a scrambled form. Throws rtl::EConvertError for a text that
// Encripta did not produce.
QString Decripta(const QString &text, const QString &key);

// Hexadecimal layer: mode "C" scrambles, "D" unscrambles, any other mode
// gives an empty text.
QString Cripta(const QString &mode, const QString &text, const QString &key);
