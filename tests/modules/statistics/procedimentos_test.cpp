// The four screens over the database's procedures on a store with known
// sales and cash-book entries: the accounting assessment's search panel,
// refusals, filters passed as values and report; the sales totals with and
// without a filter (one holding a quote) and their labels; the cash by
// category printed as soon as it is searched; one product's stock by
// category with its sums, opened from the products grid's command.
#include "dm.h"
#include "entrypoints.h"
#include "estat_fixture.h"
#include "formestatapuracontabil.h"
#include "formestatcaixacategmes.h"
#include "formestatcruzavendas.h"
#include "formestatestoquemotivo.h"
#include "platform/rtl/dateutils.h"
#include "statistics_install.h"
#include "tests/framework/report_fixture.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_estatisticas_tela.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

// Drives four statistics screens against sales and cash entries seeded in SetUp, and checks both
// the values that reach each stored procedure and what comes back. The screens run their queries
// through the shared DMQuery module, so a test reads parameters and rows there after pressing a
// key or calling a handler. Modal windows are answered by a ModalAnswers object that must exist
// before the action that opens them. The clock is fixed on 10 March 2026 for the whole fixture,
// which settles the default periods, the year list and the 30-day window of the stock screen.
class ProcedimentosTest : public estattest::EstatTest
{
  protected:
    void SetUp() override
    {
        EstatTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("DELETE FROM CAIXA"));
        // The products come first because the statements below refer to them: the update needs 501
        // to exist, and the three sales are of that product. PROD B gets no category and no sale,
        // so it must not show up in the filtered results.
        produtos({{501, QStringLiteral("PROD A")}, {502, QStringLiteral("PROD B")}});
        QStringList b;
        b << QStringLiteral(
                 "INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_UF, CON_TABELA, CON_LIMITE, CON_SALDO, "
                 "CON_PONTOS, CON_ATIVO) VALUES (50, 'D''AVILA', 'MG', 1, 0, 0, 0, 0);")
          << QStringLiteral("UPDATE PRODUTOS SET PRO_CATEGORIA = 'PERIFERICOS' WHERE PRO_CODIGO = 501;")
          << QStringLiteral(
                 "INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_ID, TCA_DESCRICAO) VALUES (901, 'PRO_CATEG', "
                 "'PERIFERICOS');")
          << QStringLiteral(
                 "INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_ID, TCA_DESCRICAO) VALUES (902, 'PRO_SETOR', "
                 "'LOJA');")
          << QStringLiteral(
                 "INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_ID, TCA_DESCRICAO) VALUES (903, 'PRO_FABRI', "
                 "'ACME');");
        // sale, day, customer, product, quantity, price, discount, cost
        b << estattest::itensVenda({
            {201, "2026-03-02", 50, 501, 3, 20, 0, 4},
            {202, "2026-03-05", 2, 501, 1, 15, 0, 4},
            {203, "2026-01-02", 2, 501, 5, 10, 0, 4}, // before the stock screen's 30 days
        });
        // Entry 1 has its date, due date and payment in February 2026. Entry 2 has no payment and
        // falls due in 2024, which stretches the year list of the cash screen back to that year.
        b << QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_CATEGORIA, "
                 "CAI_TRANSF, CAI_CREDITO, CAI_DEBITO) VALUES (1, '2026-02-01', '2026-02-01', '2026-02-01', "
                 "'VENDAS', 1, 300, 0);")
          << QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_CATEGORIA, "
                 "CAI_TRANSF, CAI_CREDITO, CAI_DEBITO) VALUES (2, '2024-06-01', '2024-06-01', NULL, "
                 "'ALUGUEL', 1, 0, 900);");
        // The pieces become the body of a single block, sent as one statement; this is why each of
        // them ends with its own semicolon.
        exec(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + b.join(QLatin1Char(' ')) + QStringLiteral(" END"));
    }

    // Gives a null parameter as "NULL" and an empty text as "", so the tests can tell a missing
    // date from a filter that was left blank.
    static QString parametro(vxdb::Query &q, const char *nome)
    {
        const vxdb::Param &p = q.ParamByName(QLatin1String(nome));
        return p.IsNull() ? QStringLiteral("NULL") : p.AsString();
    }

    // As a member it is set before SetUp and before any form is created, and it lasts until the
    // fixture is destroyed.
    const rtl::TestClock relogio{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

TEST_F(ProcedimentosTest, AccountingAssessmentSearchPanelRefusalsAndFilters)
{
    TFrmEstatApuraContabil f;
    f.show();
    EXPECT_TRUE(f.PnPesquisa->isHidden());
    EXPECT_EQ(f.CbCategoria->currentText(), QStringLiteral("<<TUDO>>"));
    // The entry for everything plus PERIFERICOS, the category registered in SetUp.
    EXPECT_EQ(f.CbCategoria->count(), 2);
    EXPECT_EQ(f.CbFabricante->itemText(1), QStringLiteral("ACME"));
    // The default period runs from the first day of the current month to today.
    EXPECT_EQ(vxestatisticas::dataDe(f.CbIni), QDate(2026, 3, 1));
    EXPECT_EQ(vxestatisticas::dataDe(f.CbFim), QDate(2026, 3, 10));

    // F2 opens the panel over a disabled grid; Esc there only closes the panel.
    estattest::tecla(f, Qt::Key_F2);
    EXPECT_TRUE(f.PnPesquisa->isVisible());
    EXPECT_FALSE(f.VXDbGrid1->isEnabled());
    EXPECT_FALSE(f.BtnRelatorio->isEnabled());
    apptest::saveScreen(&f, QStringLiteral("estat_apuracontabil_pesquisa"));
    estattest::tecla(f, Qt::Key_Escape);
    EXPECT_TRUE(f.PnPesquisa->isHidden());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.VXDbGrid1->isEnabled());

    const struct
    {
        // An empty date stands for a field left blank; each case blanks one end of the period and
        // fills the other.
        QDate ini, fim;
        const char *mensagem;
    } recusas[] = {{{}, QDate(2026, 3, 10), "Preencha a data inicial!"},
                   {QDate(2026, 3, 1), {}, "Preencha a data final!"}};
    for (const auto &c : recusas) {
        f.Pesquisa(true);
        // An invalid date is passed as an empty QVariant, because a QVariant built from an invalid
        // QDate still counts as holding a value.
        f.CbIni->setValue(c.ini.isValid() ? QVariant(c.ini) : QVariant());
        f.CbFim->setValue(c.fim.isValid() ? QVariant(c.fim) : QVariant());
        QString mensagem;
        ui::ModalAnswers r;
        r.add(QStringLiteral("Erro"), reporttest::readMessage(&mensagem));
        // Closed beforehand so that finding it still closed afterwards proves that the refusal
        // came before the query was opened. With the panel already open, F2 confirms the search
        // instead of opening the panel.
        DMQuery->QESTCTB.Close();
        estattest::tecla(f, Qt::Key_F2);
        EXPECT_EQ(mensagem, QLatin1String(c.mensagem));
        EXPECT_TRUE(f.PnPesquisa->isVisible());
        EXPECT_FALSE(DMQuery->QESTCTB.Active());
        // The refusal leaves the panel open, so it is closed here to let the next case start from
        // the same state.
        f.Pesquisa(false);
    }

    // Every list on "<<TUDO>>" passes empty texts; a name with a quote is a value.
    vxdb::Query &q = DMQuery->QESTCTB;
    f.Pesquisa(true);
    f.CbIni->setValue(QDate(2026, 3, 1));
    f.CbFim->setValue(QDate(2026, 3, 10));
    f.CbMovimento->setCurrentIndex(1);
    f.EdtNome->setText(QStringLiteral("D'AVILA"));
    f.BtnPesqOKClick();
    EXPECT_TRUE(f.PnPesquisa->isHidden());
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(parametro(q, "MOVIMENTO"), QStringLiteral("1"));
    EXPECT_EQ(parametro(q, "NOME"), QStringLiteral("D'AVILA"));
    // Empty text, not null: parametro would return "NULL" for a null parameter and the comparison
    // would fail.
    for (const char *p : {"CATEGORIA", "SETOR", "FABRICANTE"})
        EXPECT_EQ(parametro(q, p), QString()) << p;

    f.EdtNome->clear();
    f.CbCategoria->setCurrentText(QStringLiteral("PERIFERICOS"));
    f.BtnPesqOKClick();
    EXPECT_EQ(parametro(q, "CATEGORIA"), QStringLiteral("PERIFERICOS"));
    // Fatal on purpose, as reading a field of an empty result would say nothing about the filter.
    // PROD A is expected because it is the product that SetUp put in this category.
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.FieldByName(QStringLiteral("PRODUTO")).AsString(), QStringLiteral("PROD A"));
    apptest::saveScreen(&f, QStringLiteral("estat_apuracontabil"));

    QString titulo;
    ui::ModalAnswers r;
    r.add(QStringLiteral("TFrmPreviewFR"),
          reporttest::inPreview([&](TFrmPreviewFR &p) { titulo = p.Prepared().title; }));
    estattest::tecla(f, Qt::Key_F3);
    EXPECT_EQ(titulo, QStringLiteral("APURAÇÃO DE COMPRAS, VENDAS E ESTOQUE"));
    // Printing must leave the query's controls enabled again, otherwise the grid would stop
    // following it.
    EXPECT_FALSE(q.ControlsDisabled());
}

TEST_F(ProcedimentosTest, AnEmptyAssessmentIsNotPrinted)
{
    TFrmEstatApuraContabil f;
    f.show();
    f.Pesquisa(true);
    f.CbIni->setValue(QDate(1990, 1, 1));
    f.CbFim->setValue(QDate(1990, 1, 31));
    f.EdtNome->setText(QStringLiteral("NENHUM PRODUTO ASSIM"));
    f.BtnPesqOKClick();
    // The query has to be open and empty at this point, so that the message comes from having no
    // rows and not from a search that never ran.
    ASSERT_TRUE(DMQuery->QESTCTB.Active());
    ASSERT_TRUE(DMQuery->QESTCTB.IsEmpty());
    QString mensagem;
    bool previa = false;
    ui::ModalAnswers r;
    r.add(QStringLiteral("Erro"), reporttest::readMessage(&mensagem));
    // The preview is answered too, so that if it did open the test would record it in previa.
    r.add(QStringLiteral("TFrmPreviewFR"), reporttest::inPreview([&](TFrmPreviewFR &) { previa = true; }));
    f.BtnRelatorioClick();
    EXPECT_EQ(mensagem, QStringLiteral("Nenhum registro para imprimir!"));
    EXPECT_FALSE(previa);
}

TEST_F(ProcedimentosTest, SalesTotalsWithAndWithoutAFilter)
{
    TFrmEstatCruzaVendas f;
    f.show();
    f.CbTotal->setCurrentText(QStringLiteral("POR CLIENTE - NOME"));
    f.CbOrdem->setCurrentIndex(1); // by the totaliser
    f.EdtIni->setValue(QDate(2026, 3, 1));
    f.EdtFim->setValue(QDate(2026, 3, 31));
    vxdb::Query &q = DMQuery->QCRUZAV;
    const struct
    {
        const char *filtro;
        const char *todos;
        QStringList linhas;
        const char *qtde, *valor;
    } casos[] = {
        {"  ", "1", {"D'AVILA|3|60.00", "MARIA CLIENTE|1|15.00"}, "Quantidade: 4", "Valor: R$ 75,00"},
        {"D'AVILA", "0", {"D'AVILA|3|60.00"}, "Quantidade: 3", "Valor: R$ 60,00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.filtro);
        f.CbFiltrar->setCurrentText(QStringLiteral("CLIENTE"));
        f.EdtFiltrar->setText(QLatin1String(c.filtro));
        estattest::tecla(f, Qt::Key_F2);
        EXPECT_EQ(parametro(q, "CHAVE"), QStringLiteral("CLIENTE"));
        EXPECT_EQ(parametro(q, "FILTRO"), QStringLiteral("CLIENTE"));
        EXPECT_EQ(parametro(q, "TEXTOFILTRO"), QString::fromUtf8(c.filtro).trimmed());
        EXPECT_EQ(parametro(q, "TODOS"), QLatin1String(c.todos));
        EXPECT_EQ(parametro(q, "PAGO"), QStringLiteral("0"));
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas << QStringLiteral("%1|%2|%3")
                          .arg(q.FieldByName(QStringLiteral("TEXTO")).AsString())
                          .arg(q.FieldByName(QStringLiteral("QTDE")).AsFloat())
                          .arg(q.FieldByName(QStringLiteral("TOTAL")).AsFloat(), 0, 'f', 2);
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_EQ(f.LblValor->text(), QLatin1String(c.valor));
        EXPECT_EQ(f.LblQtde->text(), QLatin1String(c.qtde));
    }
    // Without dates the procedure receives NULL.
    f.EdtIni->setValue(QVariant());
    f.EdtFim->setValue(QVariant());
    // The name filter from the last pass is still in place, and D'AVILA has no sale other than
    // 201, so dropping the dates leaves the total at 60.
    f.BtnPesquisarClick();
    EXPECT_EQ(parametro(q, "INICIO"), QStringLiteral("NULL"));
    EXPECT_EQ(f.LblValor->text(), QStringLiteral("Valor: R$ 60,00"));
    apptest::saveScreen(&f, QStringLiteral("estat_cruzavendas"));

    QString titulo;
    ui::ModalAnswers r;
    r.add(QStringLiteral("TFrmPreviewFR"),
          reporttest::inPreview([&](TFrmPreviewFR &p) { titulo = p.Prepared().title; }));
    estattest::tecla(f, Qt::Key_F3);
    EXPECT_EQ(titulo, QStringLiteral("TOTALIZAÇÃO DE VENDAS"));
    EXPECT_FALSE(q.ControlsDisabled());
}

TEST_F(ProcedimentosTest, ThePickerFillsTheFilterWithTheChosenName)
{
    liberarModulos();
    dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QString(), 0);
    TFrmEstatCruzaVendas f;
    f.show();
    ui::ModalAnswers r;
    // Plays the user's part: it moves the customers' dataset to contact 50 and confirms. The
    // screen then takes the name from the current record, which is why CON is opened before the
    // form.
    r.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        if (dm->CON.Active())
            dm->CON.Locate(QStringLiteral("CON_CODIGO"), 50);
        return int(ui::mrOk);
    });
    f.CbFiltrar->setCurrentText(QStringLiteral("CLIENTE"));
    f.BtnFiltrarClick();
    EXPECT_EQ(f.EdtFiltrar->text(), QStringLiteral("D'AVILA"));
    EXPECT_EQ(r.opened().size(), 1);
    // State and city have no list to pick from.
    f.CbFiltrar->setCurrentText(QStringLiteral("CLIENTE UF"));
    f.BtnFiltrarClick();
    // Still one dialog since the start of the test, so this second click opened nothing, and the
    // filter text keeps the name chosen before.
    EXPECT_EQ(r.opened().size(), 1);
    EXPECT_EQ(f.EdtFiltrar->text(), QStringLiteral("D'AVILA"));
}

TEST_F(ProcedimentosTest, CashByCategoryPrintsAsSoonAsItSearches)
{
    TFrmEstatCaixaCategMes f;
    f.show();
    // From this year down to the earliest due date (2024).
    ASSERT_EQ(f.CbAno->count(), 3);
    EXPECT_EQ(f.CbAno->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(f.CbAno->itemText(2), QStringLiteral("2024"));
    apptest::saveScreen(&f, QStringLiteral("estat_caixacategmes"));
    const struct
    {
        int tipo;
        const char *titulo;
    } casos[] = {{0, "Caixa por Categoria Mês a Mês - 2026"}, {1, "A Receber/Pagar Mês a Mês - 2026"}};
    for (const auto &c : casos) {
        f.CbTipo->setCurrentIndex(c.tipo);
        QString titulo, categoria;
        ui::ModalAnswers r;
        r.add(QStringLiteral("TFrmPreviewFR"), reporttest::inPreview([&](TFrmPreviewFR &p) {
                  titulo = p.Prepared().title;
                  // Entry 1 is paid and due within 2026, so it appears in both types; ALUGUEL
                  // belongs to 2024 and stays out. The row is read while the preview is open.
                  categoria = DMQuery->QCATMES.FieldByName(QStringLiteral("CATEGORIA")).AsString();
              }));
        estattest::tecla(f, Qt::Key_F2);
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo));
        // The procedure numbers its types from 1 and the combo from 0, so index 0 sends 1 and
        // index 1 sends 2.
        EXPECT_EQ(parametro(DMQuery->QCATMES, "TIPO"), QString::number(c.tipo + 1));
        EXPECT_EQ(categoria, QStringLiteral("VENDAS"));
    }
}

TEST_F(ProcedimentosTest, StockByCategoryFromTheProductsGrid)
{
    // Registers the statistics screens by name. The grid's command below depends on it to reach
    // the stock screen, and the closing loop checks the six names.
    InstallStatistics();
    dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                                {{QStringLiteral("CODIGO"), 501}});
    ASSERT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 501);
    QStringList visto;
    ui::ModalAnswers r;
    // The texts are collected while the dialog is open, as it has returned by the time the
    // comparison runs. The cast holds because the answer is registered under that very class name.
    r.add(QStringLiteral("TFrmEstatEstoqueMotivo"), [&](QDialog &d) {
        auto &f = static_cast<TFrmEstatEstoqueMotivo &>(d);
        visto << f.windowTitle() << f.LblCusto->text() << f.LblVenda->text() << f.LblLucroV->text()
              << f.LblLucroP->text() << DMQuery->QESTMOT.FieldByName(QStringLiteral("CATEGORIA")).AsString()
              << parametro(DMQuery->QESTMOT, "INICIO");
        apptest::saveScreen(&f, QStringLiteral("estat_estoquemotivo"));
        return int(ui::mrCancel);
    });
    // Thirty days before 10 March is 8 February, the start expected in INICIO, so sale 203 of 2
    // January stays out. 4 x 4 = 16 of cost against 60 + 15 = 75 leaves 59, and 59 / 16 = 368.75%.
    dm->EstoqueporCategoria1Click(nullptr);
    // The last 30 days: sales 201 and 202, 4 units at a cost of 4 sold for 75.
    EXPECT_EQ(visto, (QStringList{QStringLiteral("Estoque por Categoria - PROD A"),
                                  QStringLiteral("CUSTO: R$ 16,00"), QStringLiteral("VENDA: R$ 75,00"),
                                  QStringLiteral("LUCRO: R$ 59,00"), QStringLiteral("LUCRO %: 368,75%"),
                                  QStringLiteral("VENDA"), QStringLiteral("08/02/2026")}));
    for (const char *tela : {"TFrmEstatPeriodo", "TFrmEstatRisco", "TFrmEstatApuraContabil",
                             "TFrmEstatCaixaCategMes", "TFrmEstatCruzaVendas", "TFrmEstatEstoqueMotivo"})
        EXPECT_TRUE(entrypoints::HasCall(QLatin1String(tela))) << tela;
}

} // namespace
