// The company registry form driven as a user would: view and edit modes and
// their keys, a save with the NFS-e password scrambled and the report headers
// updated, a cancel that keeps the row, a failed save that keeps the input.
#include "fiscal_fixture.h"

#include "chavesconfig.h"
#include "entrypoints.h"
#include "formferregistro.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_dadosbase.h"
#include "vx_dbcontrols.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include "platform/ui/modal.h"
#include "screenfit_check.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using fiscaltest::FiscalTest;

namespace {

// Searched for below in the stored column, the trace and an error message. It shares no text with
// "antiga", so a match can come from nothing but the password typed by the test.
const QString kSenhaNFSe = QStringLiteral("Nfse#Senha-7781");

// Each test builds its own form over the registry row that SetUp prepares, drives it by keys or by
// calling the click handlers, and then compares three places: the form, the dm->REG dataset and
// the database itself. The helpers are static where they need nothing but the widget or form
// passed in.
class RegistroTest : public FiscalTest
{
  protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // Written scrambled, with the same key the checks decrypt with, so that the form can show
        // "antiga" in its box. The update has to come before dm->REG.Open(), or the dataset would
        // hold the row as it was earlier.
        exec(QStringLiteral("UPDATE REGISTRO SET REG_NFSE_SENHA = '%1' WHERE REG_CODIGO = 1")
                 .arg(Encripta(QStringLiteral("antiga"), ChaveConfig(TChaveConfig::Nfse))));
        dm->REG.Open();
    }
    // Returns the column as stored, still scrambled. The tests compare it raw when nothing may
    // have been written, and through Decripta when a save is expected.
    QString senhaGravada() { return value("SELECT REG_NFSE_SENHA FROM REGISTRO WHERE REG_CODIGO = 1"); }
    static void digitar(QWidget *campo, const QString &texto)
    {
        // Keys go in at the cursor, so the text of a line edit is selected first: the first key
        // then replaces the old content instead of adding to it. Another kind of widget just gets
        // the keys.
        campo->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(campo))
            e->selectAll();
        QTest::keyClicks(campo, texto);
    }
    // A key pressed where the focus is, as a user's would be.
    static void tecla(TFrmFerRegistro &f, Qt::Key key)
    {
        // Asks the form for its focus widget, not the application, so it also works when the
        // window is not the active one. ASSERT_NE returns from this helper alone: the test is
        // marked failed but its next lines still run.
        QWidget *alvo = f.focusWidget();
        ASSERT_NE(alvo, nullptr);
        QTest::keyClick(alvo, key);
    }
    // Shows the form as the modal loop would, without a loop.
    static void mostrar(TFrmFerRegistro &f)
    {
        // show() returns at once, unlike a modal call. Processing the pending events lets the form
        // finish showing and laying itself out before a test asks for visibility or focus.
        f.show();
        QApplication::processEvents();
    }
};

TEST_F(RegistroTest, EditAndSaveScramblesThePasswordAndUpdatesTheHeaders)
{
    TFrmFerRegistro f;
    mostrar(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Registro"));
    EXPECT_FALSE(f.Editando());
    EXPECT_FALSE(f.PnDados->isEnabled());
    EXPECT_TRUE(f.BtnAlterar->isVisible());
    EXPECT_FALSE(f.BtnSalvar->isVisible());
    EXPECT_EQ(f.Edit(QStringLiteral("REG_CIDADE"))->text(), QStringLiteral("CURITIBA"));
    EXPECT_EQ(f.CbRegime->currentIndex(), 0);
    EXPECT_EQ(f.CbRegimeISS->currentIndex(), 5);
    // The password box shows the unscrambled password only as dots.
    EXPECT_EQ(f.EdtSenhaNFSe->text(), QStringLiteral("antiga"));
    // text() gives the real content whatever the echo mode, so hiding has to be checked on the
    // mode and on displayText(), which is what the screen paints.
    EXPECT_EQ(f.EdtSenhaNFSe->echoMode(), QLineEdit::Password);
    EXPECT_NE(f.EdtSenhaNFSe->displayText(), QStringLiteral("antiga"));
    apptest::saveScreen(&f, QStringLiteral("registro_visualizacao"));

    // The trace starts before F3 and is read after F2, so it covers the typing of the password as
    // well as the save.
    vxtrace::start();
    tecla(f, Qt::Key_F3);
    EXPECT_TRUE(f.Editando());
    EXPECT_TRUE(f.PnDados->isEnabled());
    EXPECT_TRUE(f.BtnSalvar->isVisible());
    EXPECT_FALSE(f.BtnFechar->isVisible());
    // Edit mode has to start in the name field: a user types at once after F3, and the Enter
    // pressed next is expected to lead from here to REG_LINHA1.
    EXPECT_EQ(f.focusWidget(), f.Edit(QStringLiteral("REG_NOME")));
    digitar(f.Edit(QStringLiteral("REG_NOME")), QStringLiteral("LOJA NOVA"));
    // Enter moves on to the next field.
    tecla(f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.Edit(QStringLiteral("REG_LINHA1")));
    digitar(f.Edit(QStringLiteral("REG_LINHA1")), QStringLiteral("AV. NOVA, 1"));
    digitar(f.Edit(QStringLiteral("REG_LINHA3")), QStringLiteral("ATENDIMENTO 24H"));
    // The combos are saved as index plus one: index 2 here is read back as "3", and index 0 of
    // CbRegimeISS as "1".
    f.CbRegime->setCurrentIndex(2);
    f.CbRegimeISS->setCurrentIndex(0);
    // A click toggles the box, so the "1" expected in REG_RATEIODESC also relies on the fixture's
    // row starting unchecked.
    QTest::mouseClick(f.CkRateio, Qt::LeftButton);
    digitar(f.EdtSenhaNFSe, kSenhaNFSe);
    EXPECT_NE(f.EdtSenhaNFSe->displayText(), kSenhaNFSe);
    apptest::saveScreen(&f, QStringLiteral("registro_edicao"));
    // The focus is still in the password box, so this also shows that F2 saves from inside a
    // field.
    tecla(f, Qt::Key_F2);
    // The lines are copied out before stop(), so the checks further down don't depend on what the
    // trace keeps once it is stopped.
    const QString trace = vxtrace::lines().join(QLatin1Char('\n'));
    vxtrace::stop();

    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(value("SELECT REG_NOME FROM REGISTRO"), QStringLiteral("LOJA NOVA"));
    EXPECT_EQ(value("SELECT REG_LINHA1 FROM REGISTRO"), QStringLiteral("AV. NOVA, 1"));
    EXPECT_EQ(value("SELECT REG_REGIME FROM REGISTRO"), QStringLiteral("3"));
    EXPECT_EQ(value("SELECT REG_REGIMEISS FROM REGISTRO"), QStringLiteral("1"));
    EXPECT_EQ(value("SELECT REG_RATEIODESC FROM REGISTRO"), QStringLiteral("1"));
    const QString gravada = senhaGravada();
    EXPECT_FALSE(gravada.contains(kSenhaNFSe));
    // The two checks belong together: the one above shows that the column doesn't hold the plain
    // text, this one that the password can still be recovered with the Nfse key.
    EXPECT_EQ(Decripta(gravada, ChaveConfig(TChaveConfig::Nfse)), kSenhaNFSe);
    EXPECT_FALSE(trace.contains(kSenhaNFSe));
    // Proves that the trace recorded the save. Without it, the check above would also pass on an
    // empty trace.
    EXPECT_TRUE(trace.contains(QStringLiteral("TFrmFerRegistro.BtnSalvarClick")));
    // A report printed now carries the new name and lines.
    EXPECT_EQ(dados_cabecalho1, QStringLiteral("LOJA NOVA"));
    EXPECT_EQ(dados_cabecalho2, QStringLiteral("AV. NOVA, 1"));
    // The third header is built from the city, which the test left alone, so REG_LINHA1 lands in
    // the second header and REG_LINHA3 in the fourth.
    EXPECT_EQ(dados_cabecalho3, QStringLiteral("CURITIBA - PR"));
    EXPECT_EQ(dados_cabecalho4, QStringLiteral("ATENDIMENTO 24H"));
    EXPECT_EQ(dm->DataCase.ReportRegLine1, QStringLiteral("LOJA NOVA"));
    apptest::saveScreen(&f, QStringLiteral("registro_salvo"));

    // Saved again without touching the box: the same password, scrambled again.
    tecla(f, Qt::Key_F3);
    tecla(f, Qt::Key_F2);
    // A save that took the stored text for the password would scramble it twice, and one
    // decryption would then not give the typed password back.
    EXPECT_EQ(Decripta(senhaGravada(), ChaveConfig(TChaveConfig::Nfse)), kSenhaNFSe);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RegistroTest, CancelKeepsTheRowAndEscClosesInViewMode)
{
    // Kept in its scrambled form: after a cancel the column must be the very same text, not merely
    // one that decrypts to the same password.
    const QString antes = senhaGravada();
    TFrmFerRegistro f;
    mostrar(f);
    f.BtnAlterarClick();
    digitar(f.Edit(QStringLiteral("REG_NOME")), QStringLiteral("OUTRO NOME"));
    digitar(f.EdtSenhaNFSe, QStringLiteral("trocada"));
    // Esc depends on the mode: this first one leaves the edit and keeps the form open, the second
    // one below closes it with mrCancel.
    tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(senhaGravada(), antes);
    EXPECT_EQ(value("SELECT REG_NOME FROM REGISTRO"), QStringLiteral("LOJA TESTE"));
    EXPECT_EQ(f.Edit(QStringLiteral("REG_NOME"))->text(), QStringLiteral("LOJA TESTE"));
    EXPECT_EQ(f.EdtSenhaNFSe->text(), QStringLiteral("antiga"));
    // The form must not leave the shared dataset in edit, where a later user of dm->REG would find
    // a half-made change.
    EXPECT_EQ(dm->REG.State(), vxdb::DataSetState::Browse);
    tecla(f, Qt::Key_Escape);
    EXPECT_EQ(f.ModalResult(), ui::mrCancel);
}

// On the smallest screen, under a window manager's title bar, the form shows whole with the
// buttons of each mode; the data scroll.
TEST_F(RegistroTest, FitsTheSmallestScreenWithTheButtonsOfEachMode)
{
    // ShowModal() blocks until the form closes, so the checks run inside this answer, which is
    // called with the open form. It must be registered before ShowModal(), and the value it
    // returns closes the form.
    ui::ModalAnswers respostas;
    bool aberta = false;
    respostas.add(QStringLiteral("TFrmFerRegistro"), [&](QDialog &d) {
        aberta = true;
        auto &f = static_cast<TFrmFerRegistro &>(d);
        // The layout has to settle before positions are measured; the same is done again after the
        // change of mode, which swaps the visible buttons.
        QApplication::processEvents();
        screenfit::expectFits(f, {f.BtnAlterar, f.BtnFechar});
        apptest::saveScreen(&f, QStringLiteral("registro_tela_menor"));
        f.BtnAlterarClick();
        QApplication::processEvents();
        screenfit::expectFits(f, {f.BtnSalvar, f.BtnCancelar});
        f.BtnCancelarClick();
        return ui::mrCancel;
    });
    TFrmFerRegistro f;
    f.ShowModal();
    // Without this the test would pass with none of the checks made if the answer was never
    // called.
    EXPECT_TRUE(aberta);
}

// In view mode the data stay disabled until "Alterar F3": keys typed there
// start no edit and change nothing; after F3 they go into the name.
TEST_F(RegistroTest, TypingInViewModeChangesNothingUntilAlterar)
{
    // With the name empty, a single character that got through would show in the field. The
    // dataset is closed and opened again because it read the row in SetUp.
    exec(QStringLiteral("UPDATE REGISTRO SET REG_NOME = NULL"));
    dm->REG.Close();
    dm->REG.Open();
    TFrmFerRegistro f;
    mostrar(f);
    QApplication::setActiveWindow(&f);
    ASSERT_FALSE(f.Editando());
    // Looks up the focus again for each character, since a key may move it, and falls back to the
    // form when no field has it. ASCII goes through keyClick; a letter such as the "ã" of "São" is
    // sent as text under Key_unknown, having no plain char to pass.
    const auto digitarOndeEsta = [&f](const QString &texto) {
        for (const QChar c : texto) {
            QWidget *alvo = f.focusWidget() ? f.focusWidget() : &f;
            if (c.unicode() < 128)
                QTest::keyClick(alvo, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, alvo, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    };
    digitarOndeEsta(QStringLiteral("Mercado"));
    EXPECT_FALSE(f.Editando());
    EXPECT_FALSE(f.PnDados->isEnabled());
    EXPECT_EQ(dm->REG.State(), vxdb::DataSetState::Browse);
    EXPECT_TRUE(f.Edit(QStringLiteral("REG_NOME"))->text().isEmpty());

    tecla(f, Qt::Key_F3);
    ASSERT_TRUE(f.Editando());
    QApplication::processEvents();
    f.Edit(QStringLiteral("REG_NOME"))->setFocus();
    digitarOndeEsta(QStringLiteral("Mercado São João"));
    EXPECT_TRUE(f.BtnSalvar->isVisible());
    EXPECT_EQ(f.Edit(QStringLiteral("REG_NOME"))->text(), QStringLiteral("Mercado São João"));
    tecla(f, Qt::Key_F2);
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(value("SELECT REG_NOME FROM REGISTRO"), QStringLiteral("Mercado São João"));
}

TEST_F(RegistroTest, FailedSaveStaysInEditModeWithTheInput)
{
    TFrmFerRegistro f;
    mostrar(f);
    f.BtnAlterarClick();
    digitar(f.Edit(QStringLiteral("REG_NOME")), QStringLiteral("NOME QUE NÃO ENTRA"));
    digitar(f.EdtSenhaNFSe, kSenhaNFSe);
    // Another connection holds the row: the write fails with a lock conflict.
    exec(QStringLiteral("CREATE EXCEPTION E_REGISTRO_BLOQUEADO 'registro bloqueado'"));
    // The trigger raises on each update of REGISTRO, so the save gets as far as the database and
    // is refused there. It is created after the form went into edit.
    exec(QStringLiteral("CREATE TRIGGER TR_REG_BLOQUEIO FOR REGISTRO BEFORE UPDATE AS BEGIN "
                        "EXCEPTION E_REGISTRO_BLOQUEADO; END"));
    bool falhou = false;
    try {
        // Called directly and not by F2, so that the exception reaches this catch without having
        // to cross Qt's event delivery.
        f.BtnSalvarClick();
    } catch (const std::exception &e) {
        falhou = true;
        EXPECT_FALSE(vxtrataerros::messageOf(e).contains(kSenhaNFSe));
    }
    EXPECT_TRUE(falhou);
    EXPECT_TRUE(f.Editando());
    EXPECT_TRUE(f.BtnSalvar->isVisible());
    EXPECT_EQ(f.Edit(QStringLiteral("REG_NOME"))->text(), QStringLiteral("NOME QUE NÃO ENTRA"));
    EXPECT_EQ(f.EdtSenhaNFSe->text(), kSenhaNFSe);
    EXPECT_EQ(value("SELECT REG_NOME FROM REGISTRO"), QStringLiteral("LOJA TESTE"));
    // Takes the dataset out of edit before the form is destroyed.
    f.BtnCancelarClick();
}

TEST_F(RegistroTest, MainMenuWindowAndPermissionGate)
{
    ASSERT_TRUE(entrypoints::HasWindow(QStringLiteral("TFrmFerRegistro")));
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmFerRegistro"), ui::answerKey(Qt::Key_Escape));
        entrypoints::OpenWindow(QStringLiteral("TFrmFerRegistro"), QStringLiteral("Registro do Sistema"));
        ASSERT_EQ(respostas.opened().size(), 1);
        // The form keeps its own title; the caption passed to OpenWindow, "Registro do Sistema",
        // does not replace it.
        EXPECT_EQ(respostas.opened().first().title, QStringLiteral("Registro"));
    }
    // AcessaRegistro opens it only for a user holding "REG".
    const std::vector<TModuleList> antes = ModuleList;
    // ModuleList is global, hence the copy taken above and put back at the end. After the clear,
    // "REG" is the single entry, which is why front() below is sure to be it.
    ClearModules();
    AddModule(QStringLiteral("REG"), QStringLiteral("FERRAMENTAS - Registro do Sistema"), true);
    for (bool permitido : {false, true}) {
        ModuleList.front().Allowed = permitido;
        // Built anew for each pass, so that opened() counts that pass alone: 0 without the
        // permission, 1 with it.
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmFerRegistro"), ui::answerKey(Qt::Key_Escape));
        entrypoints::RunCommand(QStringLiteral("AcessaRegistro"), QString(), nullptr);
        EXPECT_EQ(respostas.opened().size(), permitido ? 1 : 0);
    }
    ModuleList = antes;
}

} // namespace
