/*
 * Sets up and clears the shared state the lookup tests run on, and gives them helpers to read
 * dialogs, send keys and list a dataset's codes. Errors reach mensagens by two routes, the
 * vxtrataerros hook and the dialogs answered through coletaMensagens, both as title, colon,
 * message. SetUp and TearDown wrap those of StoreTest, so a derived fixture calls them first and
 * last respectively.
 */
#include "lookups_fixture.h"

#include "lookups_install.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>
#include <QTest>

namespace lookupstest {

QString mensagemDe(QDialog &d)
{
    auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

void tecla(QWidget &janela, int key)
{
    QWidget *alvo = janela.focusWidget() ? janela.focusWidget() : &janela;
    QTest::keyClick(alvo, Qt::Key(key));
}

void LookupsTest::SetUp()
{
    StoreTest::SetUp();
    ASSERT_TRUE(pasta.isValid());
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
        mensagens << title + QStringLiteral(": ") + message;
    });
    dmq = std::make_unique<TDMQuery>();
    dmq->Attach(&dm->BaseDados, &dm->DBTrans);
    InstallLookups();
}

void LookupsTest::TearDown()
{
    ClearModules();
    dmq.reset();
    // The hook captured this, so it has to go before the fixture does.
    vxtrataerros::setErrorDialog(nullptr);
    vxinifile::setProgramPath(QString());
    StoreTest::TearDown();
}

void LookupsTest::coletaMensagens(ui::ModalAnswers &answers)
{
    for (const QString &t : {QStringLiteral("Erro"), QStringLiteral("Acesso Negado")})
        answers.add(t, [this, t](QDialog &d) {
            mensagens << t + QStringLiteral(": ") + mensagemDe(d);
            return ui::mrOk;
        });
}

QList<int> LookupsTest::codigos(vxdb::DataSet &ds, const QString &campo)
{
    QList<int> out;
    if (!ds.Active())
        return out;
    // The walk moves the cursor, so the caller's row is restored if its bookmark still holds.
    const auto marca = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(campo).AsInteger();
    if (marca && ds.BookmarkValid(marca))
        ds.GotoBookmark(marca);
    return out;
}

} // namespace lookupstest
