/*
 * Makes the user's temporary folder if needed, checks what really stands at its path, and builds
 * file paths inside it.
 */
#include "usertemp.h"

#include "exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

QString UserTempDir()
{
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = QStringLiteral("vx");
    const QString dir =
        QDir(QDir::tempPath()).filePath(program + QLatin1Char('-') + QString::number(::getuid()));
    const QByteArray native = QFile::encodeName(dir);
    // EEXIST is the normal case after the first run, and says nothing about what is there; the
    // check below decides that.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("Não foi possível criar a pasta temporária %1").arg(dir));
    // lstat: a link planted at the path is refused, not followed.
    struct stat st
    {
    };
    // No group or other bit may be set: 0755 & 0077 leaves 0055 and is refused, 0700 leaves 0.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 0077) != 0)
        throw Exception(QStringLiteral("A pasta temporária %1 não pertence ao usuário atual").arg(dir));
    return dir;
}

QString UserTempFile(const QString &fileName)
{
    // The folder is checked again on each call; the file itself is not created.
    return QDir(UserTempDir()).filePath(fileName);
}

} // namespace rtl
