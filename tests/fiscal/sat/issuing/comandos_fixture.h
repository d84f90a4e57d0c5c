#pragma once
// The SAT tests of the device commands, the cancellation and the files: the
// fake device records every call it receives, the input form and the file
// dialogs are answered by title, the system's viewer is recorded.
#include "sat_fixture.h"

#include "vx_lib.h"

#include "platform/os/shellopen.h"
#include "tests/db/fbtestdb.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace sattest {

class SatComandos : public SatTest
{
  protected:
    void SetUp() override
    {
        SatTest::SetUp();
        script();
        os::setShellOpener([this](const QString &arquivo) {
            abertos << arquivo;
            return true;
        });
    }
    void TearDown() override
    {
        os::setShellOpener({});
        SatTest::TearDown();
    }

    // The device's script with the calls recorded.
    void script(const QStringList &linhas = {}) { roteiro(QStringList{u("registrar=1")} + linhas); }

    // The calls the device received, "function|parameter|...".
    QStringList recebidos() const
    {
        QFile f(pastaSat + u("/recebido.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The functions of those calls.
    QStringList funcoesRecebidas() const
    {
        QStringList r;
        for (const QString &l : recebidos())
            r << l.section(QLatin1Char('|'), 0, 0);
        return r;
    }

    // SATRETORNO's rows, "sale|code|function".
    QStringList retornos()
    {
        fbtest::Database db(path);
        QStringList l;
        for (const QStringList &r : db.rows(u("SELECT COALESCE(SAT_CODIGO, 0), SAR_EEEEE, SAR_INTER_OPERA "
                                              "FROM SATRETORNO ORDER BY SAR_CODIGO")))
            l << r.join(u("|"));
        return l;
    }

    // The input form's text field set to the value, and confirmed.
    static ui::ModalAnswer digitar(const QString &valor)
    {
        return [valor](QDialog &d) {
            auto &f = dynamic_cast<TFormValue &>(d);
            if (auto *e = qobject_cast<QLineEdit *>(f.Input))
                e->setText(valor);
            return int(ui::mrOk);
        };
    }
    // The input form confirmed as it opened; its text field read into texto.
    static ui::ModalAnswer confirmar(QString *texto = nullptr)
    {
        return [texto](QDialog &d) {
            auto &f = dynamic_cast<TFormValue &>(d);
            if (auto *e = qobject_cast<QLineEdit *>(f.Input); e && texto)
                *texto = e->text();
            return int(ui::mrOk);
        };
    }
    // The input form's list set to the line (-1: none), and confirmed.
    static ui::ModalAnswer escolherLinha(int linha)
    {
        return [linha](QDialog &d) {
            auto &f = dynamic_cast<TFormValue &>(d);
            if (auto *c = qobject_cast<QComboBox *>(f.Input))
                c->setCurrentIndex(linha);
            return int(ui::mrOk);
        };
    }
    // A file dialog answered with the path typed into its name, a folder
    // dialog with the folder opened; the name it proposed kept in proposto.
    static ui::ModalAnswer escolher(const QString &caminho, QString *proposto = nullptr)
    {
        return [caminho, proposto](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            if (proposto)
                *proposto = QFileInfo(fd.selectedFiles().value(0)).fileName();
            if (fd.fileMode() == QFileDialog::Directory) {
                fd.setDirectory(caminho);
            } else {
                fd.setDirectory(QFileInfo(caminho).path());
                if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    edit->setText(QFileInfo(caminho).fileName());
            }
            return int(QDialog::Accepted);
        };
    }

    QStringList abertos; // the files opened in the system's viewer
};

} // namespace sattest
