// The data module's boleto command on the store database: issuing, batches,
// contracts and the remittance file.
#include "centralfixture.h"
#include "dm_boletocentral.h"

#include "entrypoints.h"
#include "raduboleto_fc.h"
#include "vx_boleto.h"

#include "platform/report/output.h"
#include "platform/ui/modal.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace centralteste;

namespace {

// The final "-" sends the text to standard output. If the tool does not start, the result is empty
// and the checks for expected texts fail.
QString textoDoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// This folder belongs to the application and not to the test's temporary directory, so PDFs
// written here have to be removed by the test. PastaAplicacao must end with a slash, since the
// name is simply appended.
QString pastaBoletos()
{
    return TRADuBoletoFCClass::PastaAplicacao() + QStringLiteral("boletos/");
}

// Picks the configuration by its description in "Selecione a Conta".
ui::ModalAnswer escolherConta(const QString &descricao)
{
    return [descricao](QDialog &d) {
        auto *lista = d.findChild<QListWidget *>(QStringLiteral("LbConta"));
        // The description must be in the list exactly as written, because the item is used below
        // without a test for null.
        QListWidgetItem *item = lista->findItems(descricao, Qt::MatchExactly).value(0);
        lista->setCurrentItem(item);
        item->setSelected(true);
        // The key goes to the widget that has the focus, or to the dialog itself if none has. The
        // result is read after the key press, so it reflects what the dialog did with F2.
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F2);
        return d.result();
    };
}

// Adds to the store fixture the messages collected during a run and the list of PDFs to delete
// after it.
class BoletoCentralTest : public CentralTest
{
  protected:
    void TearDown() override
    {
        // Runs even after a failed assertion. Removing a file that was never written just returns
        // false, so a test may list a PDF before knowing that it exists.
        for (const QString &f : criados)
            QFile::remove(f);
        CentralTest::TearDown();
    }

    QDate hoje()
    {
        // The date is the database server's and not the test machine's, because the expected issue
        // and due dates are compared with values based on the server date.
        return QDate::fromString(value(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")), Qt::ISODate);
    }

    QStringList mensagens;
    QStringList criados;
};

// Issues one entry that has no number and no account, and follows it through the choice of
// account, the question, the stored columns and the PDF. A second issue of the same entry then
// shows which values are kept.
TEST_F(BoletoCentralTest, EmitirNumeraEscolhendoAConfiguracaoPerguntaEGravaOPdf)
{
    // With the account from SetUp this makes two, and the entry names neither, so the command has
    // to ask. The minimum of 3 days is what replaces the entry's own due date, 2026-03-10, with
    // today plus 3.
    const int outra = config(QStringLiteral("OUTRA CONTA"), QStringLiteral("CFB_TITULO_VENCTOMIN|3"));
    TLancamento l;
    // 180.00 less 30.00 gives the 150.00 looked for in the PDF, a value that differs from both
    // columns.
    l.Credito = QStringLiteral("180.00");
    l.Debito = QStringLiteral("30.00");
    l.Obs = QStringLiteral("REFERENTE A NOTA 55");
    const int chave = lancamento(l);
    abrirCaixa({chave});

    // Held in an optional so that this scope of answers can be ended in mid-test, before the
    // second one starts.
    std::optional<ui::ModalAnswers> respostas(std::in_place);
    coletar(*respostas, mensagens);
    respostas->add(QStringLiteral("Selecione a Conta"), escolherConta(QStringLiteral("OUTRA CONTA")));
    QString numeroAoPerguntar;
    respostas->add(QStringLiteral("Imprimir boleto"), [&](QDialog &d) {
        // Read while the question is open, since after the run it would be impossible to tell
        // whether the number was stored before or after the answer.
        numeroAoPerguntar = dm->CAI.FieldByName(QStringLiteral("CAI_DOCUMENTO")).AsString();
        mensagens << QStringLiteral("Imprimir boleto: ") + mensagemDe(d);
        return 1;
    });
    BoletoCentral(*dm, QStringLiteral("EMITIR"), true, true, false, true);

    // The file name has "MARIA CLIENTE" and the number 1, while the slip shows the CON_RAZAO
    // written by the fixture, "MARIA CLIENTE ME".
    const QString pdf = pastaBoletos() + QStringLiteral("MARIA CLIENTE_1.pdf");
    ASSERT_EQ(respostas->opened().size(), 2);
    EXPECT_EQ(respostas->opened()[0].title, QStringLiteral("Selecione a Conta"));
    // The question alone: the saved file is not announced.
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Imprimir boleto: Deseja emitir o boleto bancário?")});
    EXPECT_EQ(numeroAoPerguntar, QStringLiteral("1")) << "numbered and stored before the question";
    EXPECT_EQ(coluna(chave, QStringLiteral("CAI_DOCUMENTO")), QStringLiteral("1"));
    EXPECT_EQ(coluna(chave, QStringLiteral("CFB_CODIGO")), QString::number(outra));
    EXPECT_EQ(coluna(chave, QStringLiteral("CAI_REMESSAGERADA")), QStringLiteral("1"));
    EXPECT_EQ(coluna(chave, QStringLiteral("CAI_FORMA")), QStringLiteral("BOLETO"));
    // The plan is not the description of the chosen account, "OUTRA CONTA". It is a setting of its
    // own: the test with the ITAU account sets it through CFB_OPT_PLANO.
    EXPECT_EQ(coluna(chave, QStringLiteral("CAI_PLANO")), QStringLiteral("BANCO DO BRASIL"));
    EXPECT_EQ(coluna(chave, QStringLiteral("CAI_IMPRESSAO")), hoje().toString(Qt::ISODate));
    EXPECT_EQ(coluna(chave, QStringLiteral("CAI_VENCIMENTO")), hoje().addDays(3).toString(Qt::ISODate))
        << "the due date moved to the server date + the minimum days, and stored";

    // Listed before the assertions, so the file is deleted even when one of them ends the test.
    criados << pdf;
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString texto = textoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("MARIA CLIENTE ME"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("150,00"))) << "credit less debit";
    EXPECT_TRUE(texto.contains(QStringLiteral("REFERENTE A NOTA 55"))) << "the entry's observation";
    EXPECT_TRUE(texto.contains(hoje().addDays(3).toString(QStringLiteral("dd/MM/yyyy"))));

    // An entry already numbered and whose remittance flag is set keeps both.
    mensagens.clear();
    respostas.reset(); // one scope of answers at a time
    {
        ui::ModalAnswers segunda;
        coletar(segunda, mensagens);
        segunda.add(QStringLiteral("Imprimir boleto"), 2);
        // The first issue left the flag at 1. Setting it to 0 by hand tells the two cases apart: a
        // second issue that wrote the flag again would bring back 1. CAI is reopened so that it
        // holds the new value.
        exec(QStringLiteral("UPDATE CAIXA SET CAI_REMESSAGERADA = 0 WHERE CAI_CODIGO = %1").arg(chave));
        abrirCaixa({chave});
        BoletoCentral(*dm, QStringLiteral("EMITIR"));
        EXPECT_EQ(segunda.opened().size(), 1) << "only the question: no configuration asked";
    }
    EXPECT_EQ(coluna(chave, QStringLiteral("CAI_DOCUMENTO")), QStringLiteral("1"));
    EXPECT_EQ(coluna(chave, QStringLiteral("CAI_REMESSAGERADA")), QStringLiteral("0"));
}

// Covers two entries that cannot have a boleto: one whose credit and debit cancel out, 50.00 less
// 50.00, and one with customer 0.
TEST_F(BoletoCentralTest, EmitirRecusaValorZeroEFaltaDeCliente)
{
    TLancamento zero;
    zero.Credito = QStringLiteral("50.00");
    zero.Debito = QStringLiteral("50.00");
    TLancamento semCliente;
    semCliente.Cliente = 0;
    const int a = lancamento(zero);
    const int b = lancamento(semCliente);
    ui::ModalAnswers respostas;
    coletar(respostas, mensagens);
    for (int chave : {a, b}) {
        abrirCaixa({chave});
        BoletoCentral(*dm, QStringLiteral("EMITIR"));
        // The number stays NULL, so a refused entry has not been numbered on the way.
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_DOCUMENTO")), QStringLiteral("<null>"));
    }
    // One message for each run, in the order of the loop: the zero value first, then the missing
    // customer.
    EXPECT_EQ(mensagens, (QStringList{"Erro: O valor deve ser maior que zero!",
                                      "Erro: É necessário indicar o cliente!"}));
}

// The texts of a prepared report, page by page.
QStringList textoDasPaginas(const vxreport::PreparedReport &r)
{
    QStringList paginas;
    for (const vxreport::Page &p : r.pages) {
        QString t;
        // Lines, images and other primitives are skipped. Each text ends with a line break, which
        // the caller removes where the layout splits one value into two texts.
        for (const vxreport::Primitive &i : p.items)
            if (i.kind == vxreport::Primitive::Text)
                t += i.text + QLatin1Char('\n');
        paginas << t;
    }
    return paginas;
}

TEST_F(BoletoCentralTest, TodosImprimeUmLoteOuUmPdfPorLancamentoEParaNoLancamentoZerado)
{
    // A booklet layout numbers each slip "n/total".
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_COMPONENTEBOL = 'RADUC'"));
    QList<int> chaves;
    // Customer 2 comes twice, so two of the PDFs differ by their number alone.
    for (int cliente : {2, 4, 2}) {
        TLancamento l;
        l.Cliente = cliente;
        l.Vencimento = hoje().addDays(10);
        chaves << lancamento(l);
    }
    abrirCaixa(chaves);

    // A fixed list keeps the preview independent of the printers installed on the machine. It is
    // taken back with nullptr after the run, because the setting is not part of the fixture.
    vxpreview::setPrinterList([] { return QStringList{QStringLiteral("PDF")}; });
    QStringList paginas;
    {
        ui::ModalAnswers respostas;
        coletar(respostas, mensagens);
        respostas.add(QStringLiteral("Imprimir boletos"), 1);
        respostas.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
            // The pages are copied while the preview is open, as the dialog is not available once
            // BoletoCentral returns.
            paginas = textoDasPaginas(static_cast<TFrmPreviewFR &>(d).Prepared());
            return 2;
        });
        BoletoCentral(*dm, QStringLiteral("TODOS"));
        // The question and one preview: three entries give a single batch, not three previews.
        ASSERT_EQ(respostas.opened().size(), 2);
        EXPECT_EQ(respostas.opened()[0].title, QStringLiteral("Imprimir boletos"));
    }
    vxpreview::setPrinterList(nullptr);
    // The booklet writes "001 /" and "003" as two texts.
    const QString lote = paginas.join(QString()).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    for (const char *parcela : {"001/003", "002/003", "003/003"})
        EXPECT_TRUE(lote.contains(QLatin1String(parcela))) << parcela;
    // The numbers follow the order of the list, 1 to 3, starting from an account that has issued
    // nothing yet.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(coluna(chaves[i], QStringLiteral("CAI_DOCUMENTO")), QString::number(i + 1));
    EXPECT_EQ(BolComponente().ListadeBoletos().Count(), 0);

    // As PDF files: one per entry, named after customer and number, no preview.
    {
        ui::ModalAnswers respostas;
        coletar(respostas, mensagens);
        respostas.add(QStringLiteral("Salvar boletos"), 1);
        // The entries are listed again with their stored numbers. They keep them in this run,
        // which is why the file names below end in 1, 2 and 3.
        abrirCaixa(chaves);
        BoletoCentral(*dm, QStringLiteral("TODOS"), true, true);
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened()[0].title, QStringLiteral("Salvar boletos"));
    }
    for (const char *nome : {"MARIA CLIENTE_1.pdf", "JOAO DE FORA_2.pdf", "MARIA CLIENTE_3.pdf"}) {
        const QString pdf = pastaBoletos() + QLatin1String(nome);
        criados << pdf;
        EXPECT_TRUE(QFileInfo::exists(pdf)) << nome;
    }

    // A zero entry in the middle stops the run silently; nothing stays queued.
    exec(QStringLiteral("UPDATE CAIXA SET CAI_DEBITO = 100 WHERE CAI_CODIGO = %1").arg(chaves[1]));
    // The debit of 100 cancels the default credit of 100.00 on the second of the three entries, so
    // the run meets one good entry before it stops and another remains after it.
    abrirCaixa(chaves);
    {
        ui::ModalAnswers respostas;
        coletar(respostas, mensagens);
        respostas.add(QStringLiteral("Imprimir boletos"), 1);
        BoletoCentral(*dm, QStringLiteral("TODOS"));
        EXPECT_EQ(respostas.opened().size(), 1) << "no preview, no message";
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(BolComponente().ListadeBoletos().Count(), 0) << "the queue of the stopped run is emptied";
}

// The listed entries of the cash book as the boleto command leaves them: a
// paid entry gets no boleto and keeps every column; an open one is numbered
// in the boleto account it names, the one chosen only where it names none.
TEST_F(BoletoCentralTest, TodosSoParaOQueFaltaReceberNaContaDoLancamento)
{
    // Gives the second account a plan of its own, so that CAI_PLANO as well as CFB_CODIGO shows
    // which account issued the slip.
    const int itau = config(QStringLiteral("ITAU"));
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_OPT_PLANO = 'ITAU' WHERE CFB_CODIGO = %1").arg(itau));
    // Joins seven columns into one text, so a single comparison covers them together. The expected
    // texts below depend on this order of columns.
    auto situacao = [&](int chave) {
        QStringList r;
        for (const char *c : {"CAI_DOCUMENTO", "CAI_FORMA", "CAI_PLANO", "CFB_CODIGO", "CAI_IMPRESSAO",
                              "CAI_VENCIMENTO", "CAI_PAGAMENTO"})
            r << coluna(chave, QLatin1String(c));
        return r.join(QLatin1Char('|'));
    };
    const QString vencimento = hoje().addDays(10).toString(Qt::ISODate);
    // The order of the rounds matters. Entries are deleted and written anew in each, but the
    // accounts and their counters stay, so the PDF round gets number 1 and the printed round
    // number 2.
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf ? "PDF" : "impressos");
        exec(QStringLiteral("DELETE FROM CAIXA"));
        TLancamento naConta;
        naConta.Cliente = 4;
        naConta.Config = itau;
        naConta.Vencimento = hoje().addDays(10);
        TLancamento semConta;
        semConta.Vencimento = hoje().addDays(10);
        TLancamento pago;
        pago.Vencimento = hoje().addDays(10);
        pago.Pagamento = hoje();
        // A braced list is evaluated from left to right, so the keys rise in this order and match
        // the order in which abrirCaixa lists them. The paid entry is therefore the last one
        // listed.
        const QList<int> chaves{lancamento(naConta), lancamento(semConta), lancamento(pago)};
        // Taken before the run, to be compared with the same columns after it.
        const QString pagoAntes = situacao(chaves[2]);
        abrirCaixa(chaves);

        vxpreview::setPrinterList([] { return QStringList{QStringLiteral("PDF")}; });
        int paginas = 0;
        {
            ui::ModalAnswers respostas;
            coletar(respostas, mensagens);
            // The title of the question depends on the mode, so an answer is registered just for
            // the one expected in this round.
            respostas.add(pdf ? QStringLiteral("Salvar boletos") : QStringLiteral("Imprimir boletos"), 1);
            respostas.add(QStringLiteral("Selecione a Conta"),
                          escolherConta(QStringLiteral("BANCO DO BRASIL")));
            respostas.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
                paginas = static_cast<TFrmPreviewFR &>(d).Prepared().pages.size();
                return 2;
            });
            BoletoCentral(*dm, QStringLiteral("TODOS"), pdf, pdf);
            QStringList abertas;
            for (const auto &a : respostas.opened())
                abertas << a.title;
            // The account is asked once, for the entry that names none.
            EXPECT_EQ(abertas.count(QStringLiteral("Selecione a Conta")), 1)
                << abertas.join('|').toStdString();
        }
        vxpreview::setPrinterList(nullptr);
        // The list is not cleared between the rounds, so a message from either of them would fail
        // the test.
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();

        // Each account draws its own numbers: the second round takes 2.
        EXPECT_EQ(situacao(chaves[0]), QStringLiteral("%1|BOLETO|ITAU|%2|%3|%4|<null>")
                                           .arg(pdf ? 1 : 2)
                                           .arg(itau)
                                           .arg(hoje().toString(Qt::ISODate), vencimento));
        // In the PDF round this reads 1, BOLETO, BANCO DO BRASIL, the code in Config, today, today
        // plus 10 and no payment. The due date is far enough ahead to stay as it was.
        EXPECT_EQ(situacao(chaves[1]), QStringLiteral("%1|BOLETO|BANCO DO BRASIL|%2|%3|%4|<null>")
                                           .arg(pdf ? 1 : 2)
                                           .arg(Config)
                                           .arg(hoje().toString(Qt::ISODate), vencimento));
        EXPECT_EQ(situacao(chaves[2]), pagoAntes) << "the paid entry is left as it was";
        // Also compared with literal values, so that the equality above cannot hold between two
        // states that are both wrong. CAIXA is the plan that lancamento writes.
        EXPECT_EQ(pagoAntes, QStringLiteral("<null>|<null>|CAIXA|<null>|<null>|%1|%2")
                                 .arg(vencimento, hoje().toString(Qt::ISODate)));
        if (pdf) {
            // Both names end in 1 because the two slips come from different accounts, each at its
            // first number.
            for (const QString &nome :
                 {QStringLiteral("JOAO DE FORA_1.pdf"), QStringLiteral("MARIA CLIENTE_1.pdf")}) {
                criados << pastaBoletos() + nome;
                EXPECT_TRUE(QFileInfo::exists(pastaBoletos() + nome)) << nome.toStdString();
            }
        } else {
            // One batch of the two open entries, printed from the last of them.
            EXPECT_EQ(paginas, 2);
        }
        EXPECT_EQ(BolComponente().ListadeBoletos().Count(), 0);
    }
}

// Starts from two listed contracts and checks that each becomes one numbered cash-book entry, and
// that CAI then shows those two and not an entry of someone else.
TEST_F(BoletoCentralTest, ContratosCriaOsLancamentosDoMesNumeradosEListaSoEles)
{
    exec(QStringLiteral("INSERT INTO CONTRATOS (CRT_CODIGO, CON_CODIGO, CRT_VENCIMENTO, CRT_MENSALIDADE) "
                        "VALUES (12, 2, '2015-05-10', 80)"));
    exec(QStringLiteral("INSERT INTO CONTRATOS (CRT_CODIGO, CON_CODIGO, CRT_VENCIMENTO, CRT_MENSALIDADE) "
                        "VALUES (13, 4, '2015-06-15', 120.50)"));
    // Another workstation's entry with a key far above ours: a list made by
    // "keys above the highest" would hide the new entries.
    const int alheio =
        value(QStringLiteral("SELECT GEN_ID(GEN_CAIXA_ID, 0) + 1000 FROM RDB$DATABASE")).toInt();
    // GEN_ID with a step of 0 reads the generator without moving it, so this key is 1000 above the
    // last one drawn and the entries created by the run stay below it.
    exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_CREDITO) VALUES (%1, 2, 10)")
             .arg(alheio));
    // CTOTAL is a calculated field, here simply the monthly fee. The handler is set before CRT is
    // opened, so that its rows are calculated with it.
    dm->CRTCalcFields = [](vxdb::DataSet &d) {
        d.FieldByName(QStringLiteral("CTOTAL"))
            .setAsCurrency(d.FieldByName(QStringLiteral("CRT_MENSALIDADE")).AsCurrency());
    };
    dm->DataCase.OpenDataSetSQL(QStringLiteral("CRT"), QStringLiteral("ORDER BY CRT_CODIGO"), 0);

    std::optional<ui::ModalAnswers> respostas(std::in_place);
    coletar(*respostas, mensagens);
    // The entries are expected whatever becomes of the printing: with this answer no preview
    // opens, yet both are stored and numbered.
    respostas->add(QStringLiteral("Imprimir boletos"), 2);
    BoletoCentral(*dm, QStringLiteral("CONTRATOS"));

    dm->CAI.FetchAll();
    // The foreign entry would make this three. The assertion is fatal because the loop below takes
    // one key for each expected row.
    ASSERT_EQ(dm->CAI.RecordCount(), 2);
    // Values are kept as the text that coluna returns, hence "80.00". Contract 12, due on
    // 2015-05-10, gives the id C12_052015 and the description with 00012 and 05/2015.
    struct Esperado
    {
        const char *historico, *id, *credito, *documento, *vencimento;
        int cliente, contrato;
    };
    const Esperado esperados[] = {
        {"PAGTO MENSAL. CONTRATO 00012 REF 05/2015", "C12_052015", "80.00", "1", "2015-05-10", 2, 12},
        {"PAGTO MENSAL. CONTRATO 00013 REF 06/2015", "C13_062015", "120.50", "2", "2015-06-15", 4, 13},
    };
    QList<int> chaves;
    for (dm->CAI.First(); !dm->CAI.Eof(); dm->CAI.Next())
        chaves << dm->CAI.FieldByName(QStringLiteral("CAI_CODIGO")).AsInteger();
    // The test does not rely on the order in which CAI lists the entries. Sorted keys give the
    // order of creation, contract 12 and then 13, which is that of the expected rows.
    std::sort(chaves.begin(), chaves.end());
    for (const Esperado &e : esperados) {
        const int chave = chaves.takeFirst();
        EXPECT_NE(chave, alheio);
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_HISTORICO")), QLatin1String(e.historico));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_ID")), QLatin1String(e.id));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_CREDITO")), QLatin1String(e.credito));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_DEBITO")), QStringLiteral("0.00"));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_DOCUMENTO")), QLatin1String(e.documento));
        EXPECT_EQ(coluna(chave, QStringLiteral("CFB_CODIGO")), QString::number(Config));
        EXPECT_EQ(coluna(chave, QStringLiteral("CON_CODIGO")), QString::number(e.cliente));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_ORIGEMTXT")), QStringLiteral("CRT"));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_ORIGEMCOD")), QString::number(e.contrato));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_CATEGORIA")), QStringLiteral("CONTRATOS"));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_TRANSF")), QStringLiteral("1"));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_FORMA")), QStringLiteral("BOLETO"));
        EXPECT_EQ(coluna(chave, QStringLiteral("CAI_VENCIMENTO")), QLatin1String(e.vencimento));
    }
    ASSERT_EQ(respostas->opened().size(), 1);
    EXPECT_EQ(respostas->opened()[0].title, QStringLiteral("Imprimir boletos"));
    EXPECT_TRUE(mensagens.isEmpty());

    // No contract listed: nothing happens, without a word.
    dm->DataCase.OpenDataSetSQL(QStringLiteral("CRT"), QStringLiteral("WHERE CRT_CODIGO = 0"), 0);
    respostas.reset(); // one scope of answers at a time
    // Has no answers registered, as the run must end without opening a dialog.
    ui::ModalAnswers nada;
    BoletoCentral(*dm, QStringLiteral("CONTRATOS"));
    EXPECT_TRUE(nada.opened().isEmpty());
}

// Lists three entries of one account, all flagged for remittance, of which just one is both
// numbered and issued. The tests choose the account through contaBoleto and run the command
// through Remessa.
class RemessaCentralTest : public BoletoCentralTest
{
  protected:
    void SetUp() override
    {
        BoletoCentralTest::SetUp();
        // A fatal assertion in the base class returns from that function alone, so without this
        // test the lines below would run on a database that is not ready.
        if (HasFatalFailure())
            return;
        auto entrada = [this](const QString &doc, const QDate &impressao, const QString &debito) {
            TLancamento l;
            l.Documento = doc;
            l.Impressao = impressao;
            l.Config = Config;
            l.Debito = debito;
            l.Vencimento = hoje().addDays(20);
            l.RemessaGerada = QStringLiteral("1");
            return lancamento(l);
        };
        // The first entry has both a number and an issue date, the second lacks the date and the
        // third the number. The debit of 10.00 makes the value sent, 90.00, differ from the
        // credit.
        emitido = entrada(QStringLiteral("21"), QDate(2026, 3, 1), QStringLiteral("10.00"));
        naoEmitido = entrada(QStringLiteral("22"), QDate(), QStringLiteral("0"));
        semNumero = entrada(QString(), QDate(2026, 3, 1), QStringLiteral("0"));
        abrirCaixa({emitido, naoEmitido, semNumero});
        // This is the search field of the CAI list for the account description. Setting its
        // SearchValue1 stands for a search made by the user.
        contaBoleto = dm->DataCase.FindFieldMetric(QStringLiteral("CAI"), QStringLiteral("CFB_DESCRICAO"));
        ASSERT_NE(contaBoleto, nullptr);
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped early.
        if (contaBoleto)
            contaBoleto->SearchValue1 = QVariant();
        BoletoCentralTest::TearDown();
    }

    // Runs REMESSA with the save dialog answered with `arquivo` (empty: cancelled).
    void Remessa(const QString &arquivo)
    {
        // The answers last for one call, so a test can run the command several times with
        // different file names.
        ui::ModalAnswers respostas;
        coletar(respostas, mensagens);
        respostas.add(QStringLiteral("QFileDialog"), [arquivo](QDialog &d) {
            if (arquivo.isEmpty())
                return int(QDialog::Rejected);
            auto &fd = static_cast<QFileDialog &>(d);
            // Qt's own file dialog names its input "fileNameEdit". Typing there works for a file
            // that does not exist yet; selectFile serves when the input is not found.
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        BoletoCentral(*dm, QStringLiteral("REMESSA"));
    }

    int emitido = 0, naoEmitido = 0, semNumero = 0;
    // Within this class the name hides the inherited contaBoleto function. config belongs to
    // CentralTest and still calls the function.
    TFieldMetric *contaBoleto = nullptr;
};

// Neither an empty search nor "TUDO" names a single account, so both must be refused before a file
// is written.
TEST_F(RemessaCentralTest, RecusaSemUmaContaBoletoPesquisada)
{
    for (const QVariant &v : {QVariant(), QVariant(QStringLiteral("TUDO"))}) {
        contaBoleto->SearchValue1 = v;
        Remessa(dir->filePath(QStringLiteral("x.rem")));
    }
    const QString recusa =
        QStringLiteral("Erro: Você deve selecionar lançamentos de apenas uma conta/configuração de "
                       "boleto para gerar o arquivo!\nClique em PESQUISAR e selecione uma CONTA "
                       "BOLETO.");
    EXPECT_EQ(mensagens, (QStringList{recusa, recusa}));
    EXPECT_FALSE(QFileInfo::exists(dir->filePath(QStringLiteral("x.rem"))));
}

// Follows a remittance from a cancelled save dialog to the written file, and checks its contents,
// the flags and the state left behind.
TEST_F(RemessaCentralTest, GravaOArquivoComCreditoMenosDebitoEMarcaSoOsEnviados)
{
    contaBoleto->SearchValue1 = QStringLiteral("BANCO DO BRASIL");
    // Stands for a text left over from an earlier slip. It must neither reach the file nor remain
    // in the global settings afterwards.
    BolConfig.MensagemExtra = QStringLiteral("OBSERVACAO DE OUTRO CLIENTE");
    const QString arquivo = dir->filePath(QStringLiteral("000007.REM"));

    // Cancelled: no file, nothing marked.
    Remessa(QString());
    // The flag is still 1, so the entry can go into the file written by the next call.
    EXPECT_EQ(coluna(emitido, QStringLiteral("CAI_REMESSAGERADA")), QStringLiteral("1"));

    Remessa(arquivo);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído: Processo concluído!")});
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Latin-1 gives one character for each byte, so the positions used with mid are the byte
    // columns of the fixed-width records.
    const QStringList linhas =
        QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 4) << "header, the one numbered and issued entry with its fine record, trailer";
    // Position 126 counts from zero, so this is columns 127 to 139: thirteen digits, the last two
    // of them cents. 90.00 is 9000 cents, padded with zeros on the left.
    EXPECT_EQ(linhas[1].mid(126, 13), QStringLiteral("0000000009000"))
        << "100.00 - 10.00, as the slip printed";
    EXPECT_FALSE(linhas.join(QString()).contains(QStringLiteral("OBSERVACAO")));
    EXPECT_TRUE(BolConfig.MensagemExtra.isEmpty());
    EXPECT_EQ(BolComponente().ListadeBoletos().Count(), 0)
        << "the queued titles are not left for the next issue";

    // The entry that was sent drops to 0, while the two left out of the file keep their 1.
    EXPECT_EQ(coluna(emitido, QStringLiteral("CAI_REMESSAGERADA")), QStringLiteral("0"));
    EXPECT_EQ(coluna(naoEmitido, QStringLiteral("CAI_REMESSAGERADA")), QStringLiteral("1"));
    EXPECT_EQ(coluna(semNumero, QStringLiteral("CAI_REMESSAGERADA")), QStringLiteral("1"));
}

// The account is chosen correctly here, so the refusal can come just from the empty list: no entry
// has the key -1.
TEST_F(RemessaCentralTest, NenhumLancamentoListado)
{
    contaBoleto->SearchValue1 = QStringLiteral("BANCO DO BRASIL");
    abrirCaixa({-1});
    Remessa(dir->filePath(QStringLiteral("x.rem")));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Nenhum lançamento selecionado!")});
}

// Listed entries none of which has its boleto issued still give a file of
// their own (header and trailer), its number drawn; nothing is marked as sent.
TEST_F(RemessaCentralTest, SemTitulosGravaOArquivoVazio)
{
    contaBoleto->SearchValue1 = QStringLiteral("BANCO DO BRASIL");
    // The listed entry has a number but no issue date, so the list is not empty while the file has
    // no title to carry.
    abrirCaixa({naoEmitido});
    const QString arquivo = dir->filePath(QStringLiteral("000001.REM"));
    // Reads the account's last remittance number, with NULL counted as 0, so that the test can
    // compare it before and after the run.
    auto ultimaRemessa = [this] {
        return value(QStringLiteral("SELECT COALESCE(CFB_TITULO_ULTIMAREM, 0) FROM CONFIGBOLETO "
                                    "WHERE CFB_CODIGO = %1")
                         .arg(Config))
            .toInt();
    };
    const int antes = ultimaRemessa();
    Remessa(arquivo);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído: Processo concluído!")});
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2) << "header and trailer";
    // The first character of a CNAB 400 record is its type: 0 for the header and 9 for the
    // trailer.
    EXPECT_TRUE(linhas[0].startsWith(QLatin1Char('0')));
    EXPECT_TRUE(linhas[1].startsWith(QLatin1Char('9')));
    // A file without titles still uses up one number, so the counter moves by exactly one.
    EXPECT_EQ(ultimaRemessa(), antes + 1);
    EXPECT_EQ(coluna(naoEmitido, QStringLiteral("CAI_REMESSAGERADA")), QStringLiteral("1"));
}

// Itaú's remittance asks for the agency's check digit before it writes, as
// its required settings list it; nothing is written or drawn without it.
TEST_F(RemessaCentralTest, ItauCnab400SemDigitoDaAgencia)
{
    const int itau = config(QStringLiteral("ITAU"));
    // Turns the new account into one of bank 341 and leaves the agency's check digit NULL.
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_CONTA_BANCO = '341', CFB_CONTA_AGENCIA = '0057', "
                        "CFB_CONTA_AGENCIADV = NULL, CFB_CONTA_CONTA = '72192', CFB_CONTA_CONTADV = '0', "
                        "CFB_TITULO_CARTEIRA = '109' WHERE CFB_CODIGO = %1")
             .arg(itau));
    TLancamento l;
    // The entry has a number, an issue date and its account, so the missing digit is the one thing
    // that can stop the file.
    l.Documento = QStringLiteral("31");
    l.Impressao = QDate(2026, 3, 1);
    l.Config = itau;
    l.Vencimento = hoje().addDays(20);
    l.RemessaGerada = QStringLiteral("1");
    const int entrada = lancamento(l);
    abrirCaixa({entrada});
    contaBoleto->SearchValue1 = QStringLiteral("ITAU");
    const QString arquivo = dir->filePath(QStringLiteral("000001.REM"));

    Remessa(arquivo);
    // A single run gives two messages, first the setting that is missing and then the general
    // failure.
    EXPECT_EQ(mensagens,
              (QStringList{QStringLiteral("Erro: Preencha o DV (dígito verificador) da agência do beneficiário nas "
                                          "configurações!"),
                           QStringLiteral("Erro: Erro ao gerar arquivo de remessa!")}));
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    // The counter has not moved, so a refused run leaves no gap in the numbering of the files.
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(CFB_TITULO_ULTIMAREM, 0) FROM CONFIGBOLETO WHERE "
                                   "CFB_CODIGO = %1")
                        .arg(itau)),
              QStringLiteral("0"));
    EXPECT_EQ(coluna(entrada, QStringLiteral("CAI_REMESSAGERADA")), QStringLiteral("1"));

    // With the digit the store types, the file is written; the digit is not in it.
    mensagens.clear();
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_CONTA_AGENCIADV = '9' WHERE CFB_CODIGO = %1").arg(itau));
    // The same entry is listed again after the change to the account, and it can still be sent
    // because the refused run left its flag at 1.
    abrirCaixa({entrada});
    Remessa(arquivo);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído: Processo concluído!")});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(linhas.size(), 3);
    // Columns 27 to 38 of the header: 0057, then 00, 72192 and 0, which make twelve digits. The
    // agency digit 9 would show up between 0057 and 00 if it were written.
    EXPECT_EQ(linhas[0].mid(26, 12), QStringLiteral("005700721920")) << "agency, 00, account and its digit";
    EXPECT_EQ(coluna(entrada, QStringLiteral("CAI_REMESSAGERADA")), QStringLiteral("0"));
}

// Calls the command by its registered name, with its arguments in a map, as a caller that does not
// link to BoletoCentral would.
TEST_F(BoletoCentralTest, RegistradoComoEntradaDoPrograma)
{
    InstallBoletoEntryPoints();
    ASSERT_TRUE(entrypoints::HasCall(QStringLiteral("TDM.BoletoCentral")));
    TLancamento zero;
    // The debit equals the default credit of 100.00, so the command stops at its check for a zero
    // value. That message proves the call arrived with its mode, and no PDF is made.
    zero.Debito = QStringLiteral("100.00");
    abrirCaixa({lancamento(zero)});
    ui::ModalAnswers respostas;
    coletar(respostas, mensagens);
    QVariantMap v{{QStringLiteral("Modo"), QStringLiteral("EMITIR")},
                  {QStringLiteral("EmailDestino"), QStringLiteral("maria@example.com")}};
    EXPECT_TRUE(entrypoints::RunCall(QStringLiteral("TDM.BoletoCentral"), v));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: O valor deve ser maior que zero!")});
    // The address from the map reaches the global used by the preview, even though the issue
    // itself was refused.
    EXPECT_EQ(preview_emaildestino, QStringLiteral("maria@example.com"));
    // The address and the registration are global, so they are undone here and do not carry over
    // into other tests.
    preview_emaildestino.clear();
    entrypoints::Unregister(QStringLiteral("TDM.BoletoCentral"));
}

} // namespace
