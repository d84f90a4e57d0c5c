#include "testutil.h"
#include "vx_caminhos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testutil {

namespace {

// A path under one of the trees; the tree itself when the rest is empty.
QString under(const char *tree, const QString &relative)
{
    const QString base = QString::fromUtf8(tree);
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

QString childrenFolder(const QString &base, pid_t parent)
{
    return base + QStringLiteral("/vxtest-filhos-%1").arg(parent);
}

} // namespace

QString fixture(const QString &relative)
{
    return under(vx_pasta_fonte, QStringLiteral("tests/fixtures/") + relative);
}

QString sourcePath(const QString &relative)
{
    return under(vx_pasta_fonte, relative);
}

QString buildPath(const QString &relative)
{
    return under(vx_pasta_build, relative);
}

std::unique_ptr<QTemporaryDir> tempDir()
{
    QString base = qEnvironmentVariable("VX_TEST_TMP");
    if (base.isEmpty())
        base = QDir::tempPath();
    // A death test's child runs the test again and ends without cleaning up:
    // its folders go into one folder named after the parent, which the parent
    // removes as it ends. The child is known by its flag, as the test may
    // choose its death-test style only after the fixture has made its folders.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) {
        base = childrenFolder(base, getppid());
    } else {
        static const std::string children = QFile::encodeName(childrenFolder(base, getpid())).toStdString();
        static const bool registered = [] {
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(children, ignored);
            });
            return true;
        }();
        Q_UNUSED(registered);
    }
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
