#pragma once
// Writing a whole file at once: the bytes go to a file beside the target and
// take its name only when all of them were written, so a full disk or a
// missing folder leaves an earlier file of that name as it was.
#include <QByteArray>
#include <QString>

namespace rtl {

// True when the file holds exactly these bytes; otherwise false, with the
// system's reason in *error when asked for.
bool SaveWhole(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);

} // namespace rtl
