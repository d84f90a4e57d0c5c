#include "vx_file.h"

#include "vx_trataerros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// "folder/" and "mask1;mask2" of a path mask.
void splitMask(const QString &pathMask, QString &folder, QString &masks)
{
    const qsizetype slash = pathMask.lastIndexOf(QLatin1Char('/'));
    folder = pathMask.left(slash + 1);
    masks = pathMask.mid(slash + 1);
}

// Entries of the folder matching one mask, in name order without case (the
// order the original file system gave). "*.*" also matches names without a dot.
QFileInfoList entries(const QString &folder, const QString &mask, QDir::Filters kinds)
{
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QString m = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    return dir.entryInfoList({m}, kinds | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name | QDir::IgnoreCase);
}

} // namespace

QString ValidaPath(const QString &path)
{
    TraceExec(QStringLiteral("ValidaPath"), QStringLiteral("FILE39"));
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

void BuscaDir(const QString &pathMask, QStringList &list)
{
    TraceExec(QStringLiteral("BuscaDir"), QStringLiteral("FILE50"));
    QString folder, masks;
    splitMask(pathMask, folder, masks);
    for (const QString &mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        for (const QFileInfo &fi : entries(folder, mask, QDir::AllEntries)) {
            // A big folder must not freeze the screen.
            QCoreApplication::processEvents();
            if (fi.isFile())
                list << folder + fi.fileName();
        }
    }
}

void Localizar(const QString &pathMask, bool recursive, QStringList &list)
{
    TraceExec(QStringLiteral("Localizar"), QStringLiteral("FILE73"));
    BuscaDir(pathMask, list);
    if (!recursive)
        return;
    QString folder, masks;
    splitMask(pathMask, folder, masks);
    // Links to folders are not followed: a link to a parent would never end.
    for (const QFileInfo &fi : entries(folder, QStringLiteral("*"), QDir::Dirs | QDir::NoSymLinks))
        Localizar(ValidaPath(folder + fi.fileName()) + masks, true, list);
}

qint64 fileSize(const QString &path)
{
    TraceExec(QStringLiteral("fileSize"), QStringLiteral("FILE123"));
    QString folder, mask;
    splitMask(path, folder, mask);
    QFileInfo first;
    if (mask.contains(QLatin1Char('*')) || mask.contains(QLatin1Char('?'))) {
        const QFileInfoList found = entries(folder, mask, QDir::AllEntries);
        if (found.isEmpty())
            return 0;
        first = found.first();
    } else {
        first = QFileInfo(path);
        if (!first.exists())
            return 0;
    }
    return first.isDir() ? 0 : first.size();
}
