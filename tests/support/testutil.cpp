#include "testutil.h"

#include <QDir>
#include <QFile>

namespace testutil {

QString fixture(const QString &relative)
{
    return QStringLiteral(VX_FIXTURES_DIR) + QLatin1Char('/') + relative;
}

QString sourcePath(const QString &relative)
{
    return QStringLiteral(VX_SOURCE_DIR) + QLatin1Char('/') + relative;
}

std::unique_ptr<QTemporaryDir> tempDir()
{
    QString base = qEnvironmentVariable("VX_TEST_TMP");
    if (base.isEmpty())
        base = QDir::tempPath();
    QDir().mkpath(base);
    return std::make_unique<QTemporaryDir>(base + QStringLiteral("/vxtest-XXXXXX"));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace testutil
