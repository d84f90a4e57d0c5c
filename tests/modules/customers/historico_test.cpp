// The customer's history: balances of a period from the tab rows, the detail
// lines of HIS, the complete model's sales by payment column, the refusals,
// the printed statements through the registry and the window's picture.
#include "clientes_fixture.h"

#include "entrypoints.h"
#include "formauxhistoricocli.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

using clientestest::ClienteTest;

namespace {

class HistoricoTest : public ClienteTest
{
  protected:
    void SetUp() override
    {
        ClienteTest::SetUp();
        // Customer 4: 100,00 owed before March; in March a purchase of 50,00 and a
        // payment of 30,00; a payment of 5,00 in April, after the period.
        const char *linhas[] = {
            "(101, 4, '2026-02-20', '09:00', 100, 0, 'COMPRA ANTIGA')",
            "(102, 4, '2026-03-05', '10:15', 50, 0, 'COMPRA DE MARCO')",
            "(103, 4, '2026-03-10', '16:40', 0, 30, 'PAGAMENTO PARCIAL')",
            "(104, 4, '2026-04-10', '11:00', 0, 5, 'PAGAMENTO DE ABRIL')",
        };
        for (const char *l : linhas)
            exec(QStringLiteral("INSERT INTO FIADO (FIA_CODIGO, CON_CODIGO, FIA_DATA, FIA_HORA, FIA_DEBITO, "
                                "FIA_CREDITO, FIA_MOTIVO) VALUES ") +
                 QString::fromLatin1(l));
        // The balance of today is whatever the register says.
        exec(QStringLiteral("UPDATE CONTATOS SET CON_SALDO = 77.77 WHERE CON_CODIGO = 4"));
        // Opened after the UPDATE so that the row in CON already carries 77.77. That number fits
        // no sum of the tab rows, whose balance is 100 + 50 - 30 - 5 = 115, so it can only come
        // from CON_SALDO.
        cliente(4);
    }

    // An invalid date empties its box, which is how the tests ask for a period open on one side or
    // both.
    void periodo(TFrmAuxHistoricoCli &f, const QDate &inicio, const QDate &fim)
    {
        f.EdtDataIni->setValue(inicio.isValid() ? QVariant(inicio) : QVariant());
        f.EdtDataFim->setValue(fim.isValid() ? QVariant(fim) : QVariant());
    }

    // HIS as "date/title|description|credit|debit|kind" lines.
    QStringList his()
    {
        QStringList out;
        vxdb::MemDataSet &h = temp->HIS;
        // NULL becomes an empty text and zero becomes 0.00, so a heading without amounts differs
        // from a blank line that stores zeros. QString::number writes a point in each locale, so
        // the lines don't depend on the system's settings.
        auto valor = [&](const char *campo) {
            const vxdb::Field &f = h.FieldByName(QString::fromLatin1(campo));
            return f.IsNull() ? QString() : QString::number(f.AsCurrency().toDouble(), 'f', 2);
        };
        for (h.First(); !h.Eof(); h.Next())
            out << h.FieldByName(QStringLiteral("HIS_DATAHORA")).AsString() + QLatin1Char('|') +
                       h.FieldByName(QStringLiteral("HIS_HISTORICO")).AsString() + QLatin1Char('|') +
                       valor("HIS_CREDITO") + QLatin1Char('|') + valor("HIS_DEBITO") + QLatin1Char('|') +
                       h.FieldByName(QStringLiteral("HIS_NIVEL")).AsString();
        return out;
    }
};

const QStringList kResumo = {
    "Resultado||||6",
    "(=) Saldo Anterior||0.00|100.00|2",
    "(-) Compras Fiado||0.00|50.00|2",
    "(+) Pagamentos Efetuados||30.00|0.00|2",
    "(=) Saldo até a Data||0.00|120.00|2",
    "(=) Saldo Atual||0.00|77.77|2",
};
// Shared by the tests because the last payment doesn't follow the period: the one of 10 April
// closes the March and the May lists alike. The blank before the bars belongs to the text.
const QStringList kUltimoPagamento = {"||0.00|0.00|7", "(=) Último Pagamento ( 10/04/2026 ) ||0.00|5.00|2"};

} // namespace

TEST_F(HistoricoTest, BalancesOfThePeriodAndTheirDetailLines)
{
    TFrmAuxHistoricoCli f;
    // Cuts the rows of SetUp in three: 101 lies before the period and makes the previous balance,
    // 102 and 103 lie inside, and 104 comes after it and must not change the balance of 120.
    periodo(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
    f.Pesquisar();

    EXPECT_EQ(f.SaldoAnterior, rtl::Currency(100));
    EXPECT_EQ(f.Compras, rtl::Currency(50));
    EXPECT_EQ(f.Pagamentos, rtl::Currency(30));
    EXPECT_EQ(f.SaldoPeriodo, rtl::Currency(120));
    EXPECT_EQ(f.LblSaldoAnterior->text(), QStringLiteral("R$ 100,00"));
    EXPECT_EQ(f.LblCompras->text(), QStringLiteral("R$ 50,00"));
    EXPECT_EQ(f.LblPagamentos->text(), QStringLiteral("R$ 30,00"));
    EXPECT_EQ(f.LblSaldoData->text(), QStringLiteral("R$ 120,00"));
    EXPECT_EQ(f.LblSaldoHoje->text(), QStringLiteral("R$ 77,77"));
    // The last payment is looked for over all dates.
    EXPECT_EQ(f.LblUltimoPagamento->text(), QStringLiteral("( 10/04/2026 ) R$ 5,00"));

    // Each group has the same shape: heading, movements, separator, total, separator. The amount
    // stays on its side, purchases in debit and payments in credit.
    QStringList esperado = {
        "(-) Compras Fiado||||6",
        "(-)05/03/2026 - 10:15|COMPRA DE MARCO|0.00|50.00|5",
        "||0.00|0.00|7",
        "(-) Total de Compras Fiado||0.00|50.00|2",
        "||0.00|0.00|7",
        "(+) Pagamentos Efetuados||||6",
        "(+)10/03/2026 - 16:40|PAGAMENTO PARCIAL|30.00|0.00|5",
        "||0.00|0.00|7",
        "(+) Total de Pagamentos Efetuados||30.00|0.00|2",
        "||0.00|0.00|7",
    };
    esperado << kResumo << kUltimoPagamento;
    EXPECT_EQ(his().join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());
}

TEST_F(HistoricoTest, APeriodWithoutTabRowsGivesOnlyTheSummary)
{
    TFrmAuxHistoricoCli f;
    periodo(f, QDate(2026, 5, 1), QDate(2026, 5, 31));
    f.Pesquisar();
    // Everything before May is the previous balance: 100 + 50 - 30 - 5.
    EXPECT_EQ(f.SaldoAnterior, rtl::Currency(115));
    // A group without movements leaves no heading and no zero total, while the summary keeps all
    // its lines. Saldo até a Data equals Saldo Anterior: 115 + 0 - 0.
    QStringList esperado = {
        "Resultado||||6",
        "(=) Saldo Anterior||0.00|115.00|2",
        "(-) Compras Fiado||0.00|0.00|2",
        "(+) Pagamentos Efetuados||0.00|0.00|2",
        "(=) Saldo até a Data||0.00|115.00|2",
        "(=) Saldo Atual||0.00|77.77|2",
    };
    esperado << kUltimoPagamento;
    EXPECT_EQ(his().join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());
}

TEST_F(HistoricoTest, CompleteModelListsASaleUnderEachOfItsPaymentColumns)
{
    // Sale 20: closed, half cash and half credit card; sale 21: a quote (not closed).
    exec("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL, "
         "VEN_DINHEIRO, VEN_CARTAO, VEN_FIADO, PDV_CODIGO) VALUES (20, '2026-03-12', '14:05', 4, 1, 0, 80, "
         "40, 40, "
         "0, 1)");
    // A quote differs from sale 20 by VEN_PAGO 1. If it were counted, the cash total below would
    // be 40 + 60 = 100 instead of 40.
    exec("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL, "
         "VEN_DINHEIRO, VEN_FIADO, PDV_CODIGO) VALUES (21, '2026-03-13', '09:00', 4, 1, 1, 60, 60, 0, 1)");
    TFrmAuxHistoricoCli f;
    periodo(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
    f.Pesquisar();
    // Kept as the yardstick: the complete list has to be this one with a block of sales put in,
    // and nothing else changed.
    const QStringList simples = his();
    EXPECT_FALSE(simples.join(QLatin1Char('\n')).contains(QStringLiteral("VENDA Nº")));

    f.ChkCompleto->setChecked(true);
    f.Pesquisar();
    const QStringList linhas = his();
    // Sale 20 of 80 shows up twice, each time with the part paid that way, 40 in cash and 40 by
    // card, so the groups add up to the sale.
    const QStringList vendas = {
        "Vendas em Dinheiro||||6",
        "12/03/2026 - 14:05|VENDA Nº 20|40.00|0.00|5",
        "||0.00|0.00|7",
        "Total de Vendas em Dinheiro||40.00|0.00|2",
        "||0.00|0.00|7",
        "Vendas no Cartão de Crédito||||6",
        "12/03/2026 - 14:05|VENDA Nº 20|40.00|0.00|5",
        "||0.00|0.00|7",
        "Total de Vendas no Cartão de Crédito||40.00|0.00|2",
        "||0.00|0.00|7",
    };
    // The sales come after the tab groups and before the summary.
    const qsizetype at = linhas.indexOf(QStringLiteral("Vendas em Dinheiro||||6"));
    // The place where the summary began in the simple list must now hold the sales; the slices
    // taken below count from it.
    ASSERT_EQ(at, simples.indexOf(QStringLiteral("Resultado||||6")));
    EXPECT_EQ(linhas.mid(at, vendas.size()).join(QLatin1Char('\n')).toStdString(),
              vendas.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(linhas.mid(at + vendas.size()), simples.mid(at));

    // The sales page lists quotes and sales of the period, newest first.
    vxdb::DataSet &ven = dm->VEN;
    QStringList codigos;
    for (ven.First(); !ven.Eof(); ven.Next())
        codigos << ven.FieldByName(QStringLiteral("VEN_CODIGO")).AsString();
    EXPECT_EQ(codigos, (QStringList{"21", "20"}));
}

TEST_F(HistoricoTest, BothDatesAreRequired)
{
    const struct
    {
        QDate inicio, fim;
        const char *mensagem;
    } casos[] = {{QDate(), QDate(2026, 3, 31), "Informe a data inicial!"},
                 {QDate(2026, 3, 1), QDate(), "Informe a data final!"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        TFrmAuxHistoricoCli f;
        // A line put in by hand stands for an earlier search. It has to survive, so the dates must
        // be checked before HIS is emptied.
        temp->HIS.Append();
        temp->HIS.FieldByName(QStringLiteral("HIS_HISTORICO")).setAsString(QStringLiteral("ANTERIOR"));
        temp->HIS.Post();
        periodo(f, c.inicio, c.fim);
        QStringList mensagens;
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            mensagens << clientestest::mensagem(d);
            return 1;
        });
        f.Pesquisar();
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        // Nothing searched: the lines of before stay.
        EXPECT_EQ(his(), QStringList{"|ANTERIOR|||"});
        // HIS outlives the window, so it is emptied here; otherwise the next case would find two
        // lines.
        temp->HIS.EmptyDataSet();
    }
}

TEST_F(HistoricoTest, PrintSaleRefusesOutsideTheSalesPageAndPrintsTheCopiesOfTheSettings)
{
    TFrmAuxHistoricoCli f;
    periodo(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
    f.Pesquisar();
    QStringList mensagens;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
        mensagens << clientestest::mensagem(d);
        return 1;
    });
    f.ImprimeVenda(); // on "Resumo F4"
    f.PgPaginas->setCurrentIndex(TFrmAuxHistoricoCli::pgVendas);
    f.ImprimeVenda(); // no sale in March
    EXPECT_EQ(mensagens, (QStringList{"Seleciona uma venda!", "Nenhuma venda no período!"}));
    EXPECT_TRUE(impressoes.isEmpty());

    exec("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL, "
         "VEN_DINHEIRO, VEN_FIADO, PDV_CODIGO) VALUES (20, '2026-03-12', '14:05', 4, 1, 0, 80, 80, 0, 1)");
    {
        // The inner scope matters: QSettings writes the file at the latest when destroyed, so the
        // setting is on disk before ImprimeVenda runs. The folder is the one SetUp gave as program
        // path.
        QSettings ini(pasta.filePath(QStringLiteral("impressao.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("GERAL/VIASCUPOMVENDA"), 2);
    }
    f.Pesquisar();
    // Selected again after the search, since ImprimeVenda refuses on another page.
    f.PgPaginas->setCurrentIndex(TFrmAuxHistoricoCli::pgVendas);
    f.ImprimeVenda();
    ASSERT_EQ(impressoes.size(), 1);
    EXPECT_EQ(impressoes[0].nome, QStringLiteral("ImprimirVenda"));
    // The stored 2 goes with a 3 in the last argument. No argument carries the sale's code, so the
    // current row of VEN tells which sale is meant.
    EXPECT_EQ(impressoes[0].argumentos, (QVariantList{0, false, false, false, 3}));
    EXPECT_EQ(dm->VEN.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger(), 20);
    EXPECT_EQ(mensagens.size(), 2);
}

TEST_F(HistoricoTest, StatementsGoThroughTheRegistryWithThePeriodText)
{
    TFrmAuxHistoricoCli f;
    const struct
    {
        QDate inicio, fim;
        const char *texto;
    } periodos[] = {{QDate(2026, 3, 1), QDate(2026, 3, 31), "Período de 01/03/2026 até 31/03/2026"},
                    {QDate(2026, 3, 1), QDate(), "A partir de 01/03/2026"},
                    {QDate(), QDate(2026, 3, 31), "Até 31/03/2026"},
                    {QDate(), QDate(), ""}};
    // TextoPeriodo() picks its wording by which dates are filled and gives an empty text when both
    // are missing.
    for (const auto &p : periodos) {
        periodo(f, p.inicio, p.fim);
        EXPECT_EQ(f.TextoPeriodo(), QString::fromUtf8(p.texto));
    }

    periodo(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Imprimir"), ui::mrCancel);
    f.MnuCupom->trigger(); // answered no: nothing printed
    respostas.add(QStringLiteral("Imprimir"), ui::mrOk);
    f.MnuExtratoDiario->trigger();
    f.MnuFolhaA4->trigger();
    f.MnuCupom->trigger();
    f.MnuCancelar->trigger();
    ASSERT_EQ(impressoes.size(), 3);
    const QString texto = QStringLiteral("Período de 01/03/2026 até 31/03/2026");
    EXPECT_EQ(impressoes[0].nome, QStringLiteral("ExtratoHistoricoDiarioA4"));
    // The daily statement gets the dates as values besides the text; the other two get only the
    // text, the A4 one with a C after it.
    EXPECT_EQ(impressoes[0].argumentos, (QVariantList{texto, QDate(2026, 3, 1), QDate(2026, 3, 31)}));
    EXPECT_EQ(impressoes[1].nome, QStringLiteral("ExtratoHistoricoClienteA4"));
    EXPECT_EQ(impressoes[1].argumentos, (QVariantList{texto, QStringLiteral("C")}));
    EXPECT_EQ(impressoes[2].nome, QStringLiteral("ExtratoHistoricoClienteCupom"));
    EXPECT_EQ(impressoes[2].argumentos, QVariantList{texto});
    // Two windows for five triggers: both belong to MnuCupom, the other actions print or leave
    // without asking.
    ASSERT_EQ(respostas.opened().size(), 2);
    EXPECT_EQ(respostas.opened()[0].title, QStringLiteral("Imprimir"));
}

TEST_F(HistoricoTest, DailyStatementPrintsThePeriodAsTyped)
{
    TFrmAuxHistoricoCli f;
    f.show();
    // The text keeps the form with both dates, unlike TextoPeriodo(): a missing start leaves a gap
    // of two blanks instead of giving Até 31/03/2026, and a start after the end is neither refused
    // nor swapped.
    const struct
    {
        QDate inicio, fim;
        const char *texto;
    } casos[] = {
        {QDate(2026, 3, 5), QDate(2026, 3, 5), "Período de 05/03/2026 até 05/03/2026"},
        {QDate(), QDate(2026, 3, 31), "Período de  até 31/03/2026"},
        {QDate(2026, 3, 31), QDate(2026, 3, 1), "Período de 31/03/2026 até 01/03/2026"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        periodo(f, c.inicio, c.fim);
        // impressoes gathers over the whole test, so it is emptied to keep one entry per case.
        impressoes.clear();
        ui::ModalAnswers respostas;
        f.MnuExtratoDiario->trigger();
        EXPECT_TRUE(respostas.opened().isEmpty());
        ASSERT_EQ(impressoes.size(), 1);
        EXPECT_EQ(impressoes[0].argumentos,
                  (QVariantList{QString::fromUtf8(c.texto), c.inicio, c.fim}));
    }
}

TEST_F(HistoricoTest, OpensFromTheRegistryOnTheCurrentCustomerAndIsSaved)
{
    // Rows of the last days, so the default period (today - 30 to today) shows them.
    exec(
        "INSERT INTO FIADO (FIA_CODIGO, CON_CODIGO, FIA_DATA, FIA_HORA, FIA_DEBITO, FIA_CREDITO, FIA_MOTIVO) "
        "VALUES (110, 4, CURRENT_DATE - 6, '10:30', 45.90, 0, 'VENDA N. 000031')");
    exec(
        "INSERT INTO FIADO (FIA_CODIGO, CON_CODIGO, FIA_DATA, FIA_HORA, FIA_DEBITO, FIA_CREDITO, FIA_MOTIVO) "
        "VALUES (111, 4, CURRENT_DATE - 2, '17:10', 0, 60, 'PAGAMENTO EM DINHEIRO')");
    ASSERT_TRUE(entrypoints::HasWindow(QStringLiteral("FrmAuxHistoricoCli")));
    QString titulo, inicio, arquivo;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Histórico do Cliente"), [&](QDialog &d) {
        auto &f = static_cast<TFrmAuxHistoricoCli &>(d);
        titulo = f.PnTitulo->Caption();
        inicio = f.EdtDataIni->text();
        apptest::saveScreen(&f, QStringLiteral("customers_historico_resumo"));
        // focusWidget() is null when no child has the focus; the key then goes to the window
        // itself.
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F5);
        arquivo = apptest::saveScreen(&f, QStringLiteral("customers_historico_detalhes"));
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
        // Returns what the window set for itself on Escape, so the check for mrCancel below tests
        // the key and not a fixed answer.
        return d.result();
    });
    entrypoints::OpenWindow(QStringLiteral("FrmAuxHistoricoCli"), QStringLiteral("Histórico"));
    EXPECT_EQ(titulo, QStringLiteral("Histórico do Cliente JOAO DE FORA"));
    EXPECT_EQ(inicio, QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    // The window is gone by now, but its lines live in HIS of the temporary module and can still
    // be read.
    const QStringList linhas = his();
    EXPECT_TRUE(linhas.contains(QStringLiteral("(+) Total de Pagamentos Efetuados||60.00|0.00|2")));
    EXPECT_EQ(respostas.opened().size(), 1);
    EXPECT_EQ(respostas.opened()[0].result, ui::mrCancel);
    EXPECT_FALSE(arquivo.isEmpty());
}
