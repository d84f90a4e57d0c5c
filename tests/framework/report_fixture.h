#pragma once
// What the report window tests share: a program folder of their own (for the
// preview's paper setting), a pretend printer so the preview opens, answers
// for the preview and the file dialogs, and the poppler tools to read PDFs.
#include "testutil.h"
#include "vx_controls.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"

#include "platform/ui/modal.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace reporttest {

// Output of a poppler tool, or empty when it failed.

inline QString pdfText(const QString &file)
{
    return testutil::runOutput(QStringLiteral("pdftotext"),
                               {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// Types the file name into a file dialog and confirms it.
inline ui::ModalAnswer typeFileName(const QString &file)
{
    return [file](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        fd.setDirectory(QFileInfo(file).absolutePath());
        if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(file);
        else
            fd.selectFile(file);
        return int(QDialog::Accepted);
    };
}

// Runs checks against the preview window while it is shown, then closes it.
inline ui::ModalAnswer inPreview(std::function<void(TFrmPreviewFR &)> checks)
{
    return [checks](QDialog &d) {
        auto *f = qobject_cast<TFrmPreviewFR *>(&d);
        EXPECT_NE(f, nullptr);
        if (f)
            checks(*f);
        return int(ui::mrCancel);
    };
}

// The message of a message dialog, kept when it is answered.
inline ui::ModalAnswer readMessage(QString *message, int result = ui::mrOk)
{
    return [message, result](QDialog &d) {
        if (auto *f = qobject_cast<TFrmDialog *>(&d))
            *message = f->LblMens->text();
        return result;
    };
}

class ReportWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir->isValid());
        vxinifile::setProgramPath(dir->filePath(QStringLiteral("tervalo")));
        vxinifile::setRetryDelay(0);
        vxpreview::setPrinterList([] { return QStringList{QStringLiteral("Teste")}; });
    }
    void TearDown() override
    {
        vxpreview::setPrinterList(nullptr);
        EnviarAnexoForm = nullptr;
        vxinifile::setProgramPath(QString());
        vxinifile::setRetryDelay(1000);
    }
    QString path(const QString &name) const { return dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
};

} // namespace reporttest
