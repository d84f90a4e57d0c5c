#pragma once
// Helpers of the report engine tests.
#include "platform/report/page.h"

#include <QStringList>

namespace reporttest {

// The texts of a page in drawing order.
QStringList texts(const vxreport::Page &page);
// Texts of the page that start with the given text.
QStringList textsStartingWith(const vxreport::Page &page, const QString &start);
// Runs a program; its standard output, or an empty text when it failed.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr);
// Whether a program is on the PATH.
bool haveProgram(const QString &program);

} // namespace reporttest
