#pragma once
// What the tests of the vxa files and of the order import share: readable
// texts in failures, the windows a scope saw, files written in
// Windows-1252, the file dialog's answer (to open or to save) and the
// message of a dialog.
#include "testutil.h"
#include "vx_dialog_form.h"

#include "platform/rtl/cp1252.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <ostream>

namespace trocatest {

// Whether a window of that title or class came up in the scope.
inline bool abriu(const ui::ModalAnswers &answers, const QString &chave)
{
    for (const ui::OpenedWindow &w : answers.opened())
        if (w.title == chave || w.className == chave)
            return true;
    return false;
}

// The file in the folder, its text in Windows-1252.
inline QString gravarArquivo(const QDir &pasta, const QString &nome, const QString &conteudo)
{
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(rtl::toCp1252(conteudo));
    return caminho;
}

// Answers a file dialog with the files, typed in this order.
inline ui::ModalAnswer escolherArquivos(const QStringList &caminhos)
{
    return [caminhos](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        fd.setDirectory(QFileInfo(caminhos.first()).path());
        QStringList nomes;
        for (const QString &c : caminhos)
            nomes << (caminhos.size() > 1 ? QLatin1Char('"') + QFileInfo(c).fileName() + QLatin1Char('"')
                                          : QFileInfo(c).fileName());
        if (auto *nome = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nome->setText(nomes.join(QLatin1Char(' ')));
        return int(QDialog::Accepted);
    };
}

// Keeps the message of the dialog and gives the answer.
inline ui::ModalAnswer lerMensagem(QString &texto, int resposta = ui::mrOk)
{
    return [&texto, resposta](QDialog &d) {
        if (auto *f = qobject_cast<TFrmDialog *>(&d))
            texto = f->LblMens->text();
        return resposta;
    };
}

} // namespace trocatest
