// The cash book's period results on a small book of about forty entries:
// every kind's rows and totals against sums made here from the book's rows,
// with and without a period, the statement made only from the kind table,
// the printed list as PDF, and the pictures of the five dialogs.
#include "caixa_fixture.h"

#include "platform/report/output.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_caixa_formdividir.h"
#include "vx_caixa_formestat.h"
#include "vx_caixa_formmensal.h"
#include "vx_caixa_formpagamento.h"
#include "vx_caixa_formtransf.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_inifile.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <cmath>
#include <map>
#include <tuple>

using caixatest::CaixaTest;

namespace {

// Contact names by code, for the kinds that group by contact. SetUp() looks them up with at(), so
// an unknown code in the book throws instead of becoming a group without a name.
const std::map<int, QString> kNomes = {
    {1, "CONSUMIDOR"}, {2, "MARIA CLIENTE"}, {3, "FORNECEDOR LTDA"}, {4, "JOAO DE FORA"}};

// One row of the book as the test reads it back.
struct Linha
{
    QString plano, categoria, forma, nome;
    QDate vencimento, pagamento;
    // Whole cents, so that sums built in a different order than the database's still compare
    // exactly with ==.
    int64_t credito = 0, debito = 0; // cents
};

// Sums of one group, in cents.
struct Soma
{
    int64_t credito = 0, debito = 0, saldo = 0;
    bool operator==(const Soma &o) const = default;
};

// Rounds because a decimal fraction times 100 can land just beside the whole number, and cutting
// it off would lose a cent. Empty text, as read from a NULL column, converts to 0.
int64_t centavos(const QString &texto)
{
    return static_cast<int64_t>(std::llround(texto.toDouble() * 100));
}

// Builds one book of 42 entries for each test and keeps a copy of it in livro. esperado() works
// out a kind's groups from that copy, naGrade() reads the same groups from the dialog's query, and
// the tests compare the two.
class EstatTest : public CaixaTest
{
  protected:
    void SetUp() override
    {
        CaixaTest::SetUp();
        // A failed ASSERT in the base SetUp() leaves just that function, so it has to be asked
        // about here before anything is posted.
        if (HasFatalFailure())
            return;
        const char *planos[] = {"CAIXA", "BANCO", "CARTOES"};
        const char *categorias[] = {"VENDAS", "COMPRAS", "SERVICOS", "ALUGUEL"};
        const char *formas[] = {"DINHEIRO", "BOLETO", "PIX"};
        // The remainders 3, 4, 5 and 9 mix account, category, contact and sign. Since i % 3
        // chooses both the account and whether the entry is paid, the 14 open entries are all on
        // CAIXA and the 28 paid ones on BANCO and CARTOES.
        for (int i = 0; i < 42; ++i) {
            TVXCaiRegistro r;
            r.Data = QDate(2026, 1, 1).addDays(i);
            // Due dates run from 5 January to 8 May and payment dates up to 2 April, so the
            // February period used below cuts through both.
            r.Vencimento = QDate(2026, 1, 5).addDays(i * 3);
            if (i % 3 != 0)
                r.Pagamento = QDate(2026, 1, 10).addDays(i * 2);
            r.Plano = QString::fromLatin1(planos[i % 3]);
            r.Categoria = QString::fromLatin1(categorias[i % 4]);
            r.Forma = QString::fromLatin1(formas[(i / 2) % 3]);
            r.Historico = QStringLiteral("LANÇAMENTO %1").arg(i);
            r.Cliente = i % 5; // 0: none
            if (i % 4 == 1)
                r.Debito = rtl::Currency(10.15 * (i + 1));
            else
                r.Credito = rtl::Currency(7.33 * (i + 1));
            // Replaces the debit and leaves the credit. For i = 4 that gives credit 36.65 beside
            // debit 3.01; for i = 13, a debit entry by the rule above, 142.10 becomes 3.01 and
            // there is no credit.
            if (i % 9 == 4)
                r.Debito = rtl::Currency(3.01); // both columns filled
            caixa_lancarvalor(r);
        }
        // Some entries without a category or a payment form: groups without a name.
        exec(QStringLiteral("UPDATE CAIXA SET CAI_CATEGORIA = NULL WHERE MOD(CAI_CODIGO, 7) = 0"));
        exec(QStringLiteral("UPDATE CAIXA SET CAI_FORMA = NULL WHERE MOD(CAI_CODIGO, 11) = 0"));
        fbtest::Database db(path);
        // The book is read back from the table and not kept from the loop, because the two updates
        // above pick their rows by code, which the loop does not know.
        for (const QStringList &r : db.rows(QStringLiteral(
                 "SELECT CAI_PLANO, CAI_CATEGORIA, CAI_FORMA, CON_CODIGO, CAI_VENCIMENTO, CAI_PAGAMENTO, "
                 "CAI_CREDITO, CAI_DEBITO FROM CAIXA"))) {
            Linha l;
            l.plano = r[0];
            l.categoria = r[1];
            l.forma = r[2];
            l.nome = r[3].isEmpty() ? QString() : kNomes.at(r[3].toInt());
            l.vencimento = QDate::fromString(r[4], Qt::ISODate);
            // An open entry has no payment text, which parses to an invalid date. esperado() uses
            // that validity to tell paid from open.
            l.pagamento = QDate::fromString(r[5], Qt::ISODate);
            l.credito = centavos(r[6]);
            l.debito = centavos(r[7]);
            livro.push_back(l);
        }
        ASSERT_EQ(livro.size(), 42u);
    }

    // The groups of a kind (1 to 8) as the test works them out; an empty
    // group name is the group without a name.
    std::map<QString, Soma> esperado(int tipo, const QDate &de, const QDate &ate) const
    {
        std::map<QString, Soma> out;
        // Kinds 1 to 6 look at paid entries by payment date, 7 and 8 at open entries by due date.
        // Both the filter and the date that the period applies to follow from this.
        const bool pago = tipo <= 6;
        for (const Linha &l : livro) {
            if (l.pagamento.isValid() != pago)
                continue;
            const QDate data = pago ? l.pagamento : l.vencimento;
            // Both ends of the period belong to it, and an invalid date sets no limit on its side.
            if ((de.isValid() && data < de) || (ate.isValid() && data > ate))
                continue;
            // Kinds 5 and 7 take entries whose credit is the larger, 6 and 8 those whose debit is.
            // The comparison is strict, so an entry with equal columns falls in neither.
            if ((tipo == 5 || tipo == 7) && !(l.credito > l.debito))
                continue;
            if ((tipo == 6 || tipo == 8) && !(l.credito < l.debito))
                continue;
            if (tipo >= 5 && l.nome.isEmpty())
                continue; // the contact join leaves them out
            QString grupo;
            switch (tipo) {
            case 1:
                grupo = l.plano;
                break;
            case 2:
                grupo = l.categoria;
                break;
            case 3:
                grupo = l.forma;
                break;
            case 4:
                grupo = l.pagamento.toString(Qt::ISODate);
                break;
            default:
                grupo = l.nome;
                break;
            }
            Soma &s = out[grupo];
            s.credito += l.credito;
            s.debito += l.debito;
            s.saldo += l.credito - l.debito;
        }
        return out;
    }

    static std::map<QString, Soma> naGrade(TFrmCaixaEstat &f)
    {
        std::map<QString, Soma> out;
        vxdb::Query &q = f.QrEstat;
        for (q.First(); !q.Eof(); q.Next()) {
            const vxdb::Field &g = q.FieldByName(QStringLiteral("TOTALIZADOR"));
            Soma s;
            // raw() counts ten-thousandths, so dividing by 100 gives cents: 12.50 is 125000 raw
            // and 1250 here.
            s.credito = q.FieldByName(QStringLiteral("CREDITOS")).AsCurrency().raw() / 100;
            s.debito = q.FieldByName(QStringLiteral("DEBITOS")).AsCurrency().raw() / 100;
            s.saldo = q.FieldByName(QStringLiteral("SALDO")).AsCurrency().raw() / 100;
            // A NULL group becomes the empty name that esperado() uses. The sums are assigned and
            // not added, so a group returned in two rows loses the first one's amounts and fails
            // the comparison instead of being quietly merged.
            out[g.IsNull() ? QString() : g.AsString()] = s;
        }
        return out;
    }

    std::vector<Linha> livro;
};

} // namespace

// Runs each kind with no period, both ends, only a start and only an end. Three results must
// agree: the grid's rows, the dialog's totals, and sums taken straight from the table with the
// conditions cut out of the dialog's own statement.
TEST_F(EstatTest, EveryKindGivesTheRowsAndTotalsOfTheBook)
{
    const QDate inicio(2026, 2, 1), fim(2026, 2, 28);
    struct Periodo
    {
        QDate de, ate;
    } periodos[] = {{{}, {}}, {inicio, fim}, {inicio, {}}, {{}, fim}};
    TFrmCaixaEstat f;
    ASSERT_EQ(f.CbTipo->count(), 8);
    EXPECT_EQ(f.CbTipo->currentText(), QStringLiteral("1 - SALDO DAS CONTAS"));
    for (int tipo = 1; tipo <= 8; ++tipo) {
        for (const Periodo &p : periodos) {
            f.CbTipo->setCurrentIndex(tipo - 1);
            f.EdtDe->setValue(p.de.isValid() ? QVariant(p.de) : QVariant());
            f.EdtAte->setValue(p.ate.isValid() ? QVariant(p.ate) : QVariant());
            f.Pesquisar();
            const auto esperados = esperado(tipo, p.de, p.ate);
            const QString onde = QStringLiteral("kind %1 from %2 to %3")
                                     .arg(tipo)
                                     .arg(p.de.toString(Qt::ISODate), p.ate.toString(Qt::ISODate));
            EXPECT_EQ(naGrade(f), esperados) << onde.toStdString();
            // The totals are the sums of the rows that have a group.
            Soma total;
            // The group without a name is listed in the grid but left out of the totals, so it is
            // skipped here too. With the category missing on some entries, kind 2 shows the
            // difference.
            for (const auto &[grupo, s] : esperados)
                if (!grupo.isEmpty()) {
                    total.credito += s.credito;
                    total.debito += s.debito;
                    total.saldo += s.saldo;
                }
            EXPECT_EQ(
                (Soma{f.TotalCreditos.raw() / 100, f.TotalDebitos.raw() / 100, f.TotalSaldo.raw() / 100}),
                total)
                << onde.toStdString();
            // ... and the three statements over the book say the same.
            QString sql = TFrmCaixaEstat::Comando(tipo, p.de.isValid(), p.ate.isValid());
            // Takes the grouping expression out of "CAST(... AS VARCHAR", for instance CAI_PLANO
            // for kind 1.
            const QString grupo =
                sql.section(QStringLiteral("CAST("), 1).section(QStringLiteral(" AS VARCHAR"), 0, 0);
            // Keeps the part from FROM up to GROUP BY, with the join and the conditions. The cuts
            // rely on the exact words " AS SALDO" and " GROUP BY", so rewording the statement
            // breaks this test as well.
            QString resto =
                sql.section(QStringLiteral(" AS SALDO"), 1).section(QStringLiteral(" GROUP BY"), 0, 0);
            // The dates are put in as literals because the statement is run here without
            // parameters. When an end is not given, its placeholder is not in the text and the
            // replacement does nothing.
            resto.replace(QStringLiteral(":DATAINI"),
                          QLatin1Char('\'') + p.de.toString(Qt::ISODate) + QLatin1Char('\''));
            resto.replace(QStringLiteral(":DATAFIM"),
                          QLatin1Char('\'') + p.ate.toString(Qt::ISODate) + QLatin1Char('\''));
            resto += QStringLiteral(" AND ") + grupo + QStringLiteral(" IS NOT NULL");
            for (const auto &[expr, v] :
                 {std::pair{"CAI_CREDITO", f.TotalCreditos}, std::pair{"CAI_DEBITO", f.TotalDebitos},
                  std::pair{"CAI_CREDITO-CAI_DEBITO", f.TotalSaldo}}) {
                // SUM over no rows is NULL, while the dialog's total is then 0, hence the
                // COALESCE.
                const QString soma = value(QStringLiteral("SELECT COALESCE(SUM(") +
                                           QString::fromLatin1(expr) + QStringLiteral("), 0)") + resto);
                EXPECT_EQ(centavos(soma), v.raw() / 100) << expr << " " << onde.toStdString();
            }
        }
    }
    EXPECT_EQ(f.LblSaldo->text().left(7), QStringLiteral("Saldo: "));
}

// Compares the statements character by character, including the double space after the payment
// condition. The period must appear as the parameters :DATAINI and :DATAFIM and not as dates
// written into the text.
TEST_F(EstatTest, TheStatementComesFromTheKindTableAndBindsThePeriod)
{
    EXPECT_EQ(
        TFrmCaixaEstat::Comando(7, true, true),
        QStringLiteral(
            "SELECT CAST(CON_NOME AS VARCHAR(100)) AS TOTALIZADOR, SUM(CAI_CREDITO) AS CREDITOS, "
            "SUM(CAI_DEBITO) AS DEBITOS, SUM(COALESCE(CAI_CREDITO, 0)-COALESCE(CAI_DEBITO, 0)) AS SALDO "
            "FROM CAIXA INNER JOIN CONTATOS ON (CONTATOS.CON_CODIGO = CAIXA.CON_CODIGO) WHERE "
            "CAI_PAGAMENTO IS NULL  AND CAI_VENCIMENTO >= :DATAINI AND CAI_VENCIMENTO <= :DATAFIM AND "
            "COALESCE(CAI_CREDITO, 0) > COALESCE(CAI_DEBITO, 0) GROUP BY 1 ORDER BY 1"));
    EXPECT_EQ(
        TFrmCaixaEstat::Comando(1, false, false),
        QStringLiteral("SELECT CAST(CAI_PLANO AS VARCHAR(100)) AS TOTALIZADOR, SUM(CAI_CREDITO) AS CREDITOS, "
                       "SUM(CAI_DEBITO) AS DEBITOS, SUM(COALESCE(CAI_CREDITO, 0)-COALESCE(CAI_DEBITO, 0)) "
                       "AS SALDO FROM CAIXA WHERE CAI_PAGAMENTO IS NOT NULL  GROUP BY 1 ORDER BY 1"));
    EXPECT_EQ(TFrmCaixaEstat::Subtitulo(QDate(2026, 2, 1), QDate(2026, 2, 28)),
              QStringLiteral("Período de 01/02/2026 até 28/02/2026"));
    EXPECT_EQ(TFrmCaixaEstat::Subtitulo(QDate(2026, 2, 1), {}), QStringLiteral("A partir de 01/02/2026"));
    EXPECT_EQ(TFrmCaixaEstat::Subtitulo({}, QDate(2026, 2, 28)), QStringLiteral("Até 28/02/2026"));
    EXPECT_EQ(TFrmCaixaEstat::Subtitulo({}, {}), QString());

    // Without the contact names the kinds by contact go.
    TVXCaiConfig c = caixatest::configuracaoDaLoja();
    // Kinds 5 to 8 group by contact name, so clearing that column leaves four. The change is
    // applied before the form is built, which fills its list from the configuration.
    c.ContatosNome.clear();
    caixa_configurar(c);
    TFrmCaixaEstat f;
    EXPECT_EQ(f.CbTipo->count(), 4);
    EXPECT_EQ(f.CbTipo->currentIndex(), 0);
    // The configuration outlives the form, so the shop's own is put back for whatever runs next.
    caixa_configurar(caixatest::configuracaoDaLoja());
}

// Takes the report through keyboard and preview to a PDF, then reads the PDF's text back. It needs
// pdftotext on the machine; if that cannot start, the wait returns false and the test stops there.
TEST_F(EstatTest, TheReportIsTheGridWithTheKindAsTitleAndThePeriod)
{
    auto dir = testutil::tempDir();
    vxinifile::setProgramPath(dir->filePath(QStringLiteral("tervalo")));
    vxpreview::setPrinterList([] { return QStringList{QStringLiteral("Teste")}; });
    // A scope guard, so the printer list and the program path are put back even when an ASSERT
    // leaves the test early.
    auto restaurar = qScopeGuard([] {
        vxpreview::setPrinterList(nullptr);
        vxinifile::setProgramPath(QString());
    });
    const QString pdf = testutil::buildPath() + QStringLiteral("/screens/caixa_estat.pdf");
    QDir().mkpath(QFileInfo(pdf).absolutePath());
    // Removes the file of an earlier run, so that finding it below proves this run wrote it.
    QFile::remove(pdf);
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
        // Saved while the preview is open, since the prepared report is reached through that
        // dialog. Cancelling afterwards closes it without printing.
        vxreport::saveToFile(static_cast<TFrmPreviewFR &>(d).Prepared(), pdf);
        return ui::mrCancel;
    });
    TFrmCaixaEstat f;
    f.CbTipo->setCurrentIndex(0);
    f.EdtDe->setValue(QDate(2026, 1, 1));
    f.EdtAte->setValue(QDate(2026, 3, 31));
    f.show();
    // F2 runs the search and F3 then opens the report, so the order matters: the report shows the
    // rows the search has loaded.
    QTest::keyClick(f.CbTipo, Qt::Key_F2);
    QTest::keyClick(f.CbTipo, Qt::Key_F3);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("SALDO DAS CONTAS"))) << texto.toStdString();
    // The title drops the number that stands before the kind in the box, "1 - SALDO DAS CONTAS".
    EXPECT_FALSE(texto.contains(QStringLiteral("1 - SALDO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Período de 01/01/2026 até 31/03/2026")));
    // BANCO and CARTOES are the accounts to look for: kind 1 lists paid entries, and those on
    // CAIXA are all open in this book.
    for (const char *coluna : {"Detalhes", "Créditos", "Débitos", "Saldo", "BANCO", "CARTOES"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(coluna))) << coluna;
    // The sums under the columns, written ",0.00".
    const QString saldo =
        QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f.TotalSaldo.toDouble(), 'f', 2);
    EXPECT_TRUE(texto.contains(saldo)) << saldo.toStdString();
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                       QStringLiteral("-singlefile"), pdf,
                       testutil::buildPath() + QStringLiteral("/screens/caixa_estat_pdf")});
}

TEST_F(EstatTest, PicturesOfTheFiveDialogs)
{
    // Payment of an entry with a due date, and of one without (the short form).
    const int comVencimento =
        value(QStringLiteral("SELECT MIN(CAI_CODIGO) FROM CAIXA WHERE CAI_PAGAMENTO IS NULL")).toInt();
    // Open entries come three codes apart, so + 3 is the next open one. Without its due date the
    // payment dialog takes its short form, 182 high instead of 300.
    exec(QStringLiteral("UPDATE CAIXA SET CAI_VENCIMENTO = NULL WHERE CAI_CODIGO = %1")
             .arg(comVencimento + 3));
    for (const auto &[codigo, nome, altura] : {std::tuple{comVencimento, "caixa_pagamento", 300},
                                               std::tuple{comVencimento + 3, "caixa_pagamento_curto", 182}}) {
        // Opened before the form is built, because the form shows the entry of the open dataset,
        // and closed after it so that the next entry starts afresh.
        caixa_opendataset(codigo);
        TFrmCaixaPagamento f;
        f.DataPagamento = QDate(2026, 6, 1);
        f.EdtJuros->setValue(2.0);
        f.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.height(), altura) << nome;
        // saveScreen() gives the path of the picture. Loading it again proves that a readable
        // image was written; its content is not compared.
        EXPECT_FALSE(QImage(apptest::saveScreen(&f, QString::fromLatin1(nome))).isNull());
        f.close();
        caixa_closedataset();
    }
    {
        TFrmCaixaTransf f;
        f.show();
        f.CbOrigem->setEditText(QStringLiteral("CAIXA"));
        f.CbDestino->setEditText(QStringLiteral("BANCO"));
        f.EdtValor->setValue(250.5);
        QCoreApplication::processEvents();
        EXPECT_FALSE(QImage(apptest::saveScreen(&f, QStringLiteral("caixa_transf"))).isNull());
    }
    {
        caixa_opendataset(comVencimento);
        TFrmCaixaDividir f;
        f.show();
        f.EdtParcelas->setValue(3);
        QCoreApplication::processEvents();
        EXPECT_FALSE(QImage(apptest::saveScreen(&f, QStringLiteral("caixa_dividir"))).isNull());
        f.close();
        caixa_closedataset();
    }
    {
        TFrmCaixaMensal f;
        f.show();
        f.EdtValor->setValue(80.0);
        f.EdtHistorico->setText(QStringLiteral("MENSALIDADE ESCOLA"));
        f.CbReferencia->setCurrentIndex(1);
        f.setCliente(2);
        QCoreApplication::processEvents();
        EXPECT_FALSE(QImage(apptest::saveScreen(&f, QStringLiteral("caixa_mensal"))).isNull());
    }
    {
        TFrmCaixaEstat f;
        // Index 6 is kind 7, the open credits by contact. Setting it shows nothing yet: the rows
        // come with Pesquisar() below.
        f.CbTipo->setCurrentIndex(6);
        f.show();
        f.Pesquisar();
        QCoreApplication::processEvents();
        EXPECT_FALSE(QImage(apptest::saveScreen(&f, QStringLiteral("caixa_estat"))).isNull());
    }
}
