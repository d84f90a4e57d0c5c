#pragma once
// Turns what is typed into an edit to a case as it is typed (an upper-case
// name, a lower-case e-mail); the edit counts as changed afterwards, so a
// bound edit writes the cased text.
#include "platform/rtl/strutils.h"
#include "vx_fieldmetrics.h"

#include <QLineEdit>

inline void SetEditCharCase(QLineEdit *edit, TEditCharCase charCase)
{
    if (!edit || charCase == ecNormal)
        return;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, charCase](const QString &text) {
        const QString cased = charCase == ecUpperCase ? rtl::AnsiUpperCase(text) : rtl::AnsiLowerCase(text);
        if (cased == text)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(cased);
        edit->setModified(true);
        edit->setCursorPosition(pos);
    });
}
