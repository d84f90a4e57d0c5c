/*
 * Drives the validation screen from broken database rows to its list, title, buttons and
 * correction windows. A test breaks rows with alterar(), tela() builds the screen and runs its
 * checks, and the results are read from the criticism list in the temporary data module, which the
 * screen and the test share. Dialogs are answered by callbacks registered in ui::ModalAnswers
 * under a title or class name, which also records what was opened. Tests that go through several
 * cases call desfazer() between them, so each break starts from the fixture's rows.
 */
#include "validacao_suporte.h"

#include "appfixture.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "formauxnfeimposto.h"
#include "formauxnfereceita.h"
#include "formferregistro.h"
#include "vx_controls.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_theme.h"
#include "vx_usercontrol.h"

#include "platform/ui/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace validacaotest {
namespace {

// A dialog without that label gives an empty text, so the caller's comparison fails with a
// readable difference instead of a null access.
QString mensagemDe(QDialog &d)
{
    auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
    return l ? l->text() : QString();
}

// A key as the user presses it: to the control that has the focus.
void tecla(QDialog &d, Qt::Key key)
{
    // focusWidget() is null while no child has taken the focus; the key then goes to the dialog
    // itself.
    QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, key);
}

// Changes the entries already in the list; a code that is not there is ignored without notice. The
// base TearDown() restores the whole list, even when a test stops halfway.
void permitir(const char *modulo, bool permitido)
{
    for (TModuleList &m : ModuleList)
        if (m.ID == QLatin1String(modulo))
            m.Allowed = permitido;
}

class ValidacaoTelaTest : public ValidacaoTest
{
  protected:
    void SetUp() override
    {
        ValidacaoTest::SetUp();
        posicionarNota();
    }

    // The screen after its first run on the current note.
    std::unique_ptr<TFrmAuxNFEReceita> tela(const QString &tipo = QStringLiteral("NFE/NFCE"))
    {
        // Tests change rows by SQL behind the open data sets, so the company and settings are read
        // again before the checks run. The document is then positioned anew on code 901, replacing
        // whatever row the test had current.
        recarregar();
        if (tipo == QLatin1String("SAT"))
            posicionarSAT();
        else if (tipo == QLatin1String("NFSE"))
            posicionarRPS();
        else
            posicionarNota();
        auto t = std::make_unique<TFrmAuxNFEReceita>();
        t->setTipoDocumento(tipo);
        // Fills the list and the title without showing the window. Tests that need real visibility
        // or painting call show() themselves.
        t->ProcessamentoInicial();
        return t;
    }

    int linhasNaLista() const { return temp->VALNOTA.RecordCount(); }
    // Reads the list's current line, so the answer depends on the last cursor movement; linhas()
    // moves it back to the first.
    int alvoSelecionado() const
    {
        return temp->VALNOTA.FieldByName(QStringLiteral("VAL_MODULO")).AsInteger();
    }
};

// Checks both ways in, the direct function and the call by name, and then builds the screen by
// hand to see the title that a passing document would have had.
TEST_F(ValidacaoTelaTest, DocumentThatPassesGoesOnWithoutTheScreen)
{
    ui::ModalAnswers respostas;
    EXPECT_TRUE(ValidarDocumentoFiscal(QStringLiteral("NFE/NFCE")));
    // The SAT sale, through the name its callers use.
    posicionarSAT();
    // The map works in both directions: it carries the document type in, and the call leaves
    // ModalResult in it.
    QVariantMap v{{QStringLiteral("TipoDocumento"), QStringLiteral("SAT")}};
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("TFrmAuxNFEReceita"), v));
    EXPECT_EQ(v.value(QStringLiteral("ModalResult")).toInt(), ui::mrOk);
    EXPECT_TRUE(respostas.opened().isEmpty());

    auto sat = tela(QStringLiteral("SAT"));
    EXPECT_FALSE(sat->MostrarTela());
    EXPECT_EQ(sat->TituloBase(), QStringLiteral("Validação - SAT/CF-e da Venda Número 57"));
    EXPECT_EQ(sat->PnTitulo->Caption(),
              QStringLiteral("Validação - SAT/CF-e da Venda Número 57 - 0 erro(s)/aviso(s)"));
}

// Three statements give four lines: the two empty address columns count separately, then the PIS
// situation and the series add one each. The order is customer, tax table, note, whatever the
// order of the updates.
TEST_F(ValidacaoTelaTest, ScreenListsTheLinesAndCountsThemInTheTitle)
{
    alterar(cli(QStringLiteral("CON_ENDERECO = NULL, CON_BAIRRO = NULL")));
    alterar(nfa(QStringLiteral("NFA_NFE_PIS_SITUACAOTRIB = NULL")));
    alterar(nota(QStringLiteral("NTF_SERIE = 'A1'")));
    auto t = tela();
    EXPECT_TRUE(t->MostrarTela());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Emissão de nota fiscal eletrônica"));
    EXPECT_EQ(t->TituloBase(), QStringLiteral("Validação - Nota Fiscal Número 123"));
    EXPECT_EQ(txt(t->PnTitulo->Caption()), "Validação - Nota Fiscal Número 123 - 4 erro(s)/aviso(s)");
    EXPECT_EQ(txt(linhas()),
              txt(QStringList{
                  "901|1|PREENCHER ENDEREÇO DO CLIENTE CLIENTE VALIDO",
                  "901|1|PREENCHER BAIRRO DO CLIENTE CLIENTE VALIDO",
                  "901|3|PREENCHER A SITUAÇÃO TRIBUTÁRIA DO PIS - VENDA INTERNA. CASO NÃO TENHA SELECIONE "
                  "ISENTO.",
                  "901|5|O NÚMERO DE SÉRIE INFORMADO NA NOTA (A1) NÃO É VÁLIDO, ALTERE-O!",
              }));

    // One column over the list, title centred, whole rows selected.
    ASSERT_EQ(t->DBGrid->ColumnCount(), 1);
    EXPECT_EQ(t->DBGrid->Columns(0).FieldName(), QStringLiteral("VAL_DESC"));
    EXPECT_EQ(t->DBGrid->Columns(0).TitleCaption(), QStringLiteral("Descrição"));
    EXPECT_EQ(t->DBGrid->Columns(0).TitleAlignment(), taCenter);
    EXPECT_EQ(t->DBGrid->selectionBehavior(), QAbstractItemView::SelectRows);

    // The panel shows the selected line's whole text in the theme's second line colours.
    t->show();
    QApplication::processEvents();
    EXPECT_EQ(txt(t->LbCorrecao->text()), "PREENCHER ENDEREÇO DO CLIENTE CLIENTE VALIDO");
    // Only the data set's cursor moves here, with no click on the grid, so the panel's text must
    // follow the list itself.
    temp->VALNOTA.Last();
    EXPECT_EQ(txt(t->LbCorrecao->text()), "O NÚMERO DE SÉRIE INFORMADO NA NOTA (A1) NÃO É VÁLIDO, ALTERE-O!");
    EXPECT_TRUE(t->BtnCorrigir->isVisible());
    const QImage painel = t->PnCorrecao->grab().toImage();
    EXPECT_EQ(painel.pixelColor(2, 2), t->Tema->ObjLineColor2());
    EXPECT_EQ(t->LbCorrecao->palette().color(QPalette::WindowText), t->Tema->ObjLineFontColor2());
    // The image from the next grab is thrown away; grabbing makes the panel paint again, so the
    // label's palette is read after the theme change has been drawn.
    t->Tema->setUseContrastFont(true);
    t->PnCorrecao->grab();
    EXPECT_EQ(t->LbCorrecao->palette().color(QPalette::WindowText), t->Tema->ObjFontContrastColor());
    // Switched back, and the list returned to its first line, so the saved picture shows the
    // ordinary colours.
    t->Tema->setUseContrastFont(false);
    temp->VALNOTA.First();
    apptest::saveScreen(t.get(), QStringLiteral("validacao_nota"));
    t->hide();
}

// Goes through the three outcomes in order: box unticked gives the error, box ticked with the
// warning cancelled keeps the screen open, and box ticked with the warning accepted closes it with
// OK.
TEST_F(ValidacaoTelaTest, OkIsRefusedWhileLinesRemainUnlessTheUserConfirms)
{
    alterar(cli(QStringLiteral("CON_BAIRRO = NULL")));
    auto t = tela();
    ASSERT_TRUE(t->MostrarTela());
    QStringList dialogos;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
        dialogos << QStringLiteral("Erro: ") + mensagemDe(d);
        return int(ui::mrOk);
    });
    // Captured by reference, so changing it later changes how the same registered callback answers
    // the next warning.
    int resposta = ui::mrCancel;
    respostas.add(QStringLiteral("Aviso"), [&](QDialog &d) {
        dialogos << QStringLiteral("Aviso: ") + mensagemDe(d);
        return resposta;
    });

    t->BtnOkClick();
    // mrNone means the screen has not been closed, so the same object can be clicked again.
    EXPECT_EQ(t->ModalResult(), ui::mrNone);
    t->CkIgnorar->setChecked(true);
    t->BtnOkClick();
    EXPECT_EQ(t->ModalResult(), ui::mrNone);
    resposta = ui::mrOk;
    t->BtnOkClick();
    EXPECT_EQ(t->ModalResult(), ui::mrOk);
    EXPECT_EQ(txt(dialogos),
              txt(QStringList{
                  "Erro: Não é possível prosseguir porque existem erros no preenchimento dos dados!",
                  "Aviso: Existem erros na lista de validação. Os erros identificados pelo programa "
                  "geralmente indicam "
                  "que a nota não será aceita pelo sefaz devido a um problema em seu preenchimento. Tem "
                  "certeza que "
                  "deseja continuar mesmo assim?",
                  "Aviso: Existem erros na lista de validação. Os erros identificados pelo programa "
                  "geralmente indicam "
                  "que a nota não será aceita pelo sefaz devido a um problema em seu preenchimento. Tem "
                  "certeza que "
                  "deseja continuar mesmo assim?",
              }));

    // An empty list closes at once.
    desfazer();
    // The rollback alone does not touch the list; building another screen fills it again from the
    // restored rows.
    auto limpa = tela();
    ASSERT_FALSE(limpa->MostrarTela());
    limpa->BtnOkClick();
    EXPECT_EQ(limpa->ModalResult(), ui::mrOk);
    // Still the three dialogs from before, one error and two warnings, so the empty list asked
    // nothing.
    EXPECT_EQ(dialogos.size(), 3);
}

TEST_F(ValidacaoTelaTest, KeysClickTheButtonsAndTheCallerGoesOnOnlyWithOk)
{
    alterar(cli(QStringLiteral("CON_BAIRRO = NULL")));
    // ValidarDocumentoFiscal() is called directly here, without tela(), so the test has to make
    // the note current itself.
    posicionarNota();
    {
        // Each block has its own set of answers, because the screen is answered by a single key in
        // the first and by a whole sequence in the second.
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmAuxNFEReceita"), ui::answerKey(Qt::Key_Escape));
        EXPECT_FALSE(ValidarDocumentoFiscal(QStringLiteral("NFE/NFCE")));
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened().first().result, ui::mrCancel);
    }
    {
        ui::ModalAnswers respostas;
        QStringList passos;
        respostas.add(QStringLiteral("Erro"), [&](QDialog &) {
            passos << QStringLiteral("Erro");
            return int(ui::mrOk);
        });
        respostas.add(QStringLiteral("Aviso"), [&](QDialog &) {
            passos << QStringLiteral("Aviso");
            return int(ui::mrOk);
        });
        respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
            passos << QStringLiteral("TFrmGrid");
            return int(ui::mrCancel);
        });
        // The keys run while the screen is open. F4 ticks the box and a second F4 unticks it, so
        // F2 meets the error and the result stays 0. F3 opens the customer grid, which is
        // cancelled with nothing corrected, so the line remains. F4 ticks again and the last F2
        // reaches the warning, whose OK closes the screen.
        respostas.add(QStringLiteral("TFrmAuxNFEReceita"), [&](QDialog &d) {
            auto &t = static_cast<TFrmAuxNFEReceita &>(d);
            tecla(d, Qt::Key_F4);
            passos << QStringLiteral("F4 %1").arg(t.CkIgnorar->isChecked());
            tecla(d, Qt::Key_F4);
            tecla(d, Qt::Key_F2);
            passos << QStringLiteral("F2 %1").arg(t.ModalResult());
            tecla(d, Qt::Key_F3);
            tecla(d, Qt::Key_F4);
            tecla(d, Qt::Key_F2);
            // Passes on the result the screen reached by itself, so the test does not decide the
            // outcome it is checking.
            return d.result();
        });
        EXPECT_TRUE(ValidarDocumentoFiscal(QStringLiteral("NFE/NFCE")));
        EXPECT_EQ(txt(passos), txt(QStringList{"F4 1", "Erro", "F2 0", "TFrmGrid", "Aviso"}));
    }
}

// Runs one break for each correction target. The window's callback repairs the data while the
// window is open, and afterwards the list must be shorter than before.
TEST_F(ValidacaoTelaTest, CorrectionOpensTheTargetsWindowAndRebuildsTheList)
{
    // quebra is the SQL that breaks the document, alvo the target its line must carry, janela the
    // class of the window expected, and corrige the checks and the repair made inside that window.
    struct TCaso
    {
        const char *nome;
        QString quebra;
        int alvo;
        const char *janela;
        std::function<void(QDialog &)> corrige;
    };
    const std::vector<TCaso> casosCorrecao = {
        {"customer", cli(QStringLiteral("CON_ENDERECO = NULL")), acCliente, "TFrmGrid",
         [this](QDialog &d) {
             auto &g = static_cast<TFrmGrid &>(d);
             EXPECT_EQ(g.FFormMetric->ID(), QStringLiteral("CON"));
             // One record, and the right one: the grid must come filtered to the document's
             // customer instead of listing them all.
             EXPECT_EQ(dm->CON.RecordCount(), 1);
             EXPECT_EQ(dm->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger(), 901);
             alterar(cli(QStringLiteral("CON_ENDERECO = 'RUA DAS FLORES'")));
         }},
        {"product", prc(QStringLiteral("PRC_GTIN = '123'")), acProduto, "TFrmGrid",
         [this](QDialog &d) {
             auto &g = static_cast<TFrmGrid &>(d);
             EXPECT_EQ(g.FFormMetric->ID(), QStringLiteral("PRO"));
             EXPECT_EQ(dm->PRO.RecordCount(), 1);
             EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 901);
             alterar(prc(QStringLiteral("PRC_GTIN = NULL")));
         }},
        {"tax table", nfa(QStringLiteral("NFA_NFE_PIS_SITUACAOTRIB = NULL")), acTabela, "TFrmAuxNFEImposto",
         [this](QDialog &) {
             EXPECT_EQ(dm->NFA.FieldByName(QStringLiteral("NFA_CODIGO")).AsInteger(), 901);
             alterar(nfa(QStringLiteral("NFA_NFE_PIS_SITUACAOTRIB = '49'")));
         }},
        {"company", reg(QStringLiteral("REG_CEP = NULL")), acRegistro, "TFrmFerRegistro",
         [](QDialog &d) {
             auto &f = static_cast<TFrmFerRegistro &>(d);
             // Corrected through the form's own controls instead of SQL. Editing is switched on
             // first, and the old content is selected so that the typed digits replace it instead
             // of being added to it.
             f.BtnAlterarClick();
             TDBEdit *cep = f.Edit(QStringLiteral("REG_CEP"));
             cep->setFocus();
             cep->selectAll();
             QTest::keyClicks(cep, QStringLiteral("80020-310"));
             f.BtnSalvarClick();
         }},
        {"note", nota(QStringLiteral("NTF_SERIE = 'A1'")), acNota, "TFrmCad",
         [this](QDialog &d) {
             auto &f = static_cast<TFrmCad &>(d);
             EXPECT_EQ(f.FormMetric->ID(), QStringLiteral("NTF"));
             // The window must open with the note already being edited; the callback relies on
             // that to assign the field and post without calling Edit.
             EXPECT_EQ(dm->NTF.State(), vxdb::DataSetState::Edit);
             dm->NTF.FieldByName(QStringLiteral("NTF_SERIE")).setAsString(QStringLiteral("1"));
             dm->NTF.Post();
         }},
        {"note item", item(QStringLiteral("NTI_ISS_MUNFATOGERADOR = 'X'")), acItem, "TFrmCad",
         [this](QDialog &d) {
             auto &f = static_cast<TFrmCad &>(d);
             EXPECT_EQ(f.FormMetric->ID(), QStringLiteral("NTI"));
             EXPECT_EQ(dm->NTI.State(), vxdb::DataSetState::Edit);
             EXPECT_EQ(dm->NTI.FieldByName(QStringLiteral("NTI_CODIGO")).AsInteger(), 901);
             // Leaves the edit state before the rows are changed by SQL. Only the product's type
             // is changed; the item's 'X' and the product's NCM stay as they were broken, which is
             // enough because the test asks for fewer lines, not for none.
             dm->NTI.Cancel();
             alterar(pro(QStringLiteral("PRO_TIPO = 1")));
         }},
    };
    for (const TCaso &c : casosCorrecao) {
        SCOPED_TRACE(c.nome);
        alterar(c.quebra);
        // The item's line needs the product broken as well, so this case changes two tables.
        if (c.alvo == acItem)
            alterar(pro(QStringLiteral("PRO_TIPO = 5, PRO_NCM = '1.07'")));
        recarregar();
        posicionarNota();
        auto t = tela();
        // The correction acts on the selected line, and a case may produce several, so the cursor
        // is put on the target's line first. A missing line stops the test here.
        ASSERT_TRUE(temp->VALNOTA.Locate(QStringLiteral("VAL_MODULO"), c.alvo));
        // Counted before the click, because the correction rebuilds this same list in place.
        const int antes = linhasNaLista();
        ui::ModalAnswers respostas;
        respostas.add(QString::fromLatin1(c.janela), [&](QDialog &d) {
            c.corrige(d);
            // The window is left with cancel, yet the list must still be rebuilt: the rebuild
            // cannot depend on the window's result.
            return int(ui::mrCancel);
        });
        t->BtnCorrigirClick();
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened().first().className, QLatin1String(c.janela));
        recarregar();
        // Rebuilt: the corrected line is gone and the title follows.
        EXPECT_LT(linhasNaLista(), antes) << txt(linhas());
        EXPECT_EQ(t->PnTitulo->Caption(),
                  t->TituloBase() + QStringLiteral(" - %1 erro(s)/aviso(s)").arg(linhasNaLista()));
        t.reset();
        // Without the rollback the breaks would pile up and the next case would start with lines
        // that are not its own.
        desfazer();
    }
}

// The first part denies each permission in turn and expects no window and no rebuild. The second
// takes an information line, which has no window to open but does rebuild the list.
TEST_F(ValidacaoTelaTest, RefusedPermissionDoesNothingAndInformationOnlyRebuilds)
{
    struct TCaso
    {
        const char *modulo;
        QString quebra;
        QString conserto;
    };
    const TCaso casosPermissao[] = {
        {"CON", cli(QStringLiteral("CON_ENDERECO = NULL")), cli(QStringLiteral("CON_ENDERECO = 'RUA'"))},
        {"PRO", prc(QStringLiteral("PRC_GTIN = '123'")), prc(QStringLiteral("PRC_GTIN = NULL"))},
        {"NFA", nfa(QStringLiteral("NFA_NFE_PIS_SITUACAOTRIB = NULL")),
         nfa(QStringLiteral("NFA_NFE_PIS_SITUACAOTRIB = '49'"))},
        {"REG", reg(QStringLiteral("REG_CEP = NULL")), reg(QStringLiteral("REG_CEP = '80020-310'"))},
    };
    for (const TCaso &c : casosPermissao) {
        SCOPED_TRACE(c.modulo);
        alterar(c.quebra);
        recarregar();
        auto t = tela();
        ASSERT_EQ(linhasNaLista(), 1);
        const QString titulo = t->PnTitulo->Caption();
        // The data is repaired behind the screen's back before the click. A rebuild would now find
        // nothing and drop the count from 1 to 0, so a count still at 1 proves that the refused
        // click did not even run the checks again.
        alterar(c.conserto);
        recarregar();
        permitir(c.modulo, false);
        ui::ModalAnswers respostas;
        t->BtnCorrigirClick();
        EXPECT_TRUE(respostas.opened().isEmpty());
        EXPECT_EQ(linhasNaLista(), 1);
        EXPECT_EQ(t->PnTitulo->Caption(), titulo);
        // Given back at once, so that each round denies one code only.
        permitir(c.modulo, true);
        t.reset();
        desfazer();
    }

    // An information line opens nothing; the list is built again.
    alterar(cli(QStringLiteral("CON_RG = '222'")));
    ie.modo = TBibliotecaIE::Ausente;
    auto t = tela();
    ASSERT_EQ(linhasNaLista(), 2);
    EXPECT_EQ(alvoSelecionado(), acInformacao);
    ie.modo = TBibliotecaIE::Responde;
    ui::ModalAnswers respostas;
    t->BtnCorrigirClick();
    EXPECT_TRUE(respostas.opened().isEmpty());
    EXPECT_EQ(linhasNaLista(), 0);
    // The screen was never shown, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the button itself has been hidden.
    EXPECT_FALSE(t->BtnCorrigir->isVisibleTo(t.get()));
}

// Covers the RPS path from the broken state to an empty list, with the repair made while the
// customer grid is open.
TEST_F(ValidacaoTelaTest, RPSWithAnUnknownStateSendsTheUserToTheCustomer)
{
    alterar(cli(QStringLiteral("CON_UF = 'XX'")));
    posicionarRPS();
    auto t = tela(QStringLiteral("NFSE"));
    EXPECT_EQ(t->TituloBase(), QStringLiteral("Validação - RPS Número 77"));
    // Other checks may also complain about the state, so only the first line is fixed by the test.
    // Reading it through linhas() leaves the cursor there, and that is the line the click
    // corrects.
    ASSERT_GE(linhasNaLista(), 1);
    EXPECT_EQ(txt(linhas().first()), "901|1|UF INVÁLIDA NO CADASTRO DO CLIENTE CLIENTE VALIDO");
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
        EXPECT_EQ(static_cast<TFrmGrid &>(d).FFormMetric->ID(), QStringLiteral("CON"));
        alterar(cli(QStringLiteral("CON_UF = 'PR'")));
        return int(ui::mrCancel);
    });
    t->BtnCorrigirClick();
    EXPECT_EQ(respostas.opened().size(), 1);
    EXPECT_EQ(txt(t->PnTitulo->Caption()), "Validação - RPS Número 77 - 0 erro(s)/aviso(s)");
}

} // namespace
} // namespace validacaotest
