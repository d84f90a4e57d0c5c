/*
 * Chains open, write and commit of a QSaveFile, and on failure reports the errno text or, when
 * that is empty, Qt's own message.
 */
#include "savefile.h"

#include "syserror.h"

#include <QSaveFile>

#include <cerrno>

namespace rtl {

bool SaveWhole(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile f(fileName);
    // Cleared so that a value left by an earlier call is not reported as the reason.
    errno = 0;
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    if (error) {
        const QString reason = SystemErrorText(errno);
        *error = reason.isEmpty() ? f.errorString() : reason;
    }
    return false;
}

} // namespace rtl
