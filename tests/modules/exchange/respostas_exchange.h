#pragma once
// Answers the export tests give the windows they open: the message dialogs,
// read for their text, and the file dialog, given a path.
#include "vx_dialog_form.h"

#include "platform/ui/modal.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace exchangetest {

// Keeps the message's text and confirms it.
inline ui::ModalAnswer lerMensagem(QString &texto)
{
    return [&texto](QDialog &d) {
        if (auto *f = qobject_cast<TFrmDialog *>(&d))
            texto = f->LblMens->text();
        return int(ui::mrOk);
    };
}

// Chooses the path in the file dialog.
inline ui::ModalAnswer salvarEm(const QString &caminho)
{
    return [caminho](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        fd.setDirectory(QFileInfo(caminho).path());
        if (auto *nome = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nome->setText(QFileInfo(caminho).fileName());
        return int(QDialog::Accepted);
    };
}

} // namespace exchangetest
