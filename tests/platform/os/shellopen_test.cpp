// Opening a file with the desktop's program: the answer says whether a
// program took it, so that the caller can show the file another way when
// none did (no xdg-open at all, or one that ends with an error).
#include "platform/os/shellopen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ShellOpenTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        path = qgetenv("PATH");
        arquivo = dir.filePath(QStringLiteral("log.txt"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linha\r\n");
    }
    void TearDown() override { qputenv("PATH", path); }

    // A folder holding only an xdg-open of that script, as the whole PATH.
    void xdgOpen(const QByteArray &corpo)
    {
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile f(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corpo + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toLocal8Bit());
    }

    QTemporaryDir dir;
    QByteArray path;
    QString arquivo;
};

} // namespace

TEST_F(ShellOpenTest, AnOpenerThatEndsWithAnErrorOrNoneAtAllIsAFailure)
{
    // xdg-open's answer when no program takes the file's kind.
    xdgOpen("exit 3");
    EXPECT_FALSE(os::ShellOpen(arquivo));
    xdgOpen("exit 0");
    EXPECT_TRUE(os::ShellOpen(arquivo));
    // A program that took the file and stays open: opened, without waiting for it.
    const QString recebido = dir.filePath(QStringLiteral("recebido"));
    xdgOpen("echo \"$1\" > " + QFile::encodeName(recebido) + "; exec /bin/sleep 5");
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_TRUE(os::ShellOpen(arquivo));
    EXPECT_LT(relogio.elapsed(), 4000);
    QFile f(recebido);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), QFile::encodeName(arquivo));

    // No xdg-open on the desktop (an empty folder as PATH).
    const QString vazio = dir.filePath(QStringLiteral("vazio"));
    QDir().mkpath(vazio);
    qputenv("PATH", vazio.toLocal8Bit());
    EXPECT_FALSE(os::ShellOpen(arquivo));

    // A test's own opener still answers instead.
    os::setShellOpener([](const QString &) { return true; });
    EXPECT_TRUE(os::ShellOpen(arquivo));
    os::setShellOpener({});
}
