#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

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

QString runOutput(const QString &program, const QStringList &args, int limitMs)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(limitMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool haveTools(std::initializer_list<const char *> programs)
{
    for (const char *n : programs)
        if (QStandardPaths::findExecutable(QString::fromLatin1(n)).isEmpty())
            return false;
    return true;
}

QString pdfText(const QString &pdf, const QStringList &options)
{
    return runOutput(QStringLiteral("pdftotext"), QStringList(options) << pdf << QStringLiteral("-"));
}

} // namespace testutil
