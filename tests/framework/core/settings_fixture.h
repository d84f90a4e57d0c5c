/*
 * Gives each test its own program folder and points vxinifile at it, so that settings files are
 * looked for there. SetUp also removes the retry wait and gathers error dialogs in a list that
 * tests can inspect; TearDown undoes these process-wide settings.
 */
#pragma once
// A program "installed" in a temporary folder, with the error dialogs caught.
#include "testutil.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

class ProgramFolderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_dir = testutil::tempDir();
        ASSERT_TRUE(m_dir->isValid());
        vxinifile::setProgramPath(m_dir->filePath(QStringLiteral("tervalo")));
        vxinifile::setRetryDelay(0);
        vxtrataerros::setErrorDialog(
            [this](const QString &title, const QString &message) { dialogs.emplace_back(title, message); });
    }

    void TearDown() override
    {
        // The hook set in SetUp captures this, so it must be gone before the fixture is destroyed.
        vxtrataerros::setErrorDialog(nullptr);
        vxinifile::setProgramPath(QString());
        vxinifile::setRetryDelay(1000);
    }

    QString path(const QString &name) const { return m_dir->filePath(name); }

    void writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    std::vector<std::pair<QString, QString>> dialogs;

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
