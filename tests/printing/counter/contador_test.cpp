// The receipts, the counter's closing printouts, the products sold and the
// histories on the store database: text receipts on model 0 and the sheets
// and lists read back from their PDF.
#include "appfixture.h"
#include "contador_teste.h"
#include "counter_install.h"
#include "dmquery.h"
#include "documentos_teste.h"
#include "entrypoints.h"
#include "fechamentopdv.h"
#include "formrecibo.h"
#include "historicos.h"
#include "imprimirrecibos.h"
#include "perfiscupom.h"
#include "produtosvendidos.h"
#include "recibo.h"
#include "roteamento.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_dadosbase.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_relcupom.h"
#include "vx_relcupom_dos.h"
#include "vx_string.h"

#include <QRegularExpression>

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace {

using documentosteste::sim;

// Runs the counter's printing functions against a store database and checks the text that comes
// out. A test typically writes the printing profile, puts a dataset on the wanted records, calls
// one printing function and reads the receipt through linhasRecibo or the newest sheet through
// textoFolha. The datasets, the receipt configuration and the header line are globals shared with
// the printing code, so the fixture sets them up before each test and puts them back after it.
// Sheets pile up in folhas during a test, so the expected count grows with each one printed unless
// the list is cleared or shortened.
const QDate kDataRecibo(2026, 3, 5);

// Prepares the store, the query module and the receipt configuration, and gathers the helpers that
// write ini files, open datasets and read the printed lines back.
class ContadorTest : public documentosteste::DocumentoTeste
{
  protected:
    QStringList fixturas() const override { return {QStringLiteral("printing/contador/contador.sql")}; }

    // The base class goes first because it provides loja, whose database and transaction the query
    // module is attached to.
    void SetUp() override
    {
        documentosteste::DocumentoTeste::SetUp();
        // A query module that already exists is used as it is; in that case consultas stays empty
        // and TearDown has nothing to destroy.
        if (!DMQuery) {
            consultas = std::make_unique<TDMQuery>();
            consultas->Attach(&loja->dm->BaseDados, &loja->dm->DBTrans);
        }
        // Keeps the header found here so that TearDown can restore it, then sets a fixed store
        // name for the receipts to show.
        cabecalho = dados_cabecalho1;
        dados_cabecalho1 = QStringLiteral("LOJA TESTE LTDA");
        // Marks the receipt profile as not loaded, so that settings from an earlier test are not
        // taken for this one's.
        CupomConfigurado = false;
    }

    // Undoes SetUp in reverse: the query module goes while the database it is attached to still
    // exists, and the base class comes last.
    void TearDown() override
    {
        consultas.reset();
        dados_cabecalho1 = cabecalho;
        CupomConfigurado = false;
        documentosteste::DocumentoTeste::TearDown();
    }

    // "impressao.ini": the standard receipt profile on text model 0, 48
    // columns, written to "cupom.prn"; the extra keys go in as given.
    void iniCupom(const QString &extra = QString())
    {
        // The extra text follows the profile's keys, so bare keys join CUPOM_PADRAO, while a text
        // starting with "[GERAL]" opens another section. The port is filled in before the texts
        // are joined, so a percent sign in the extra text is left alone.
        loja->ini(QStringLiteral("[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=%1\n")
                      .arg(loja->caminho(QStringLiteral("cupom.prn"))) +
                  extra);
    }

    // The last text receipt, its lines without the trailing blanks.
    QStringList linhasRecibo()
    {
        // Each byte becomes one character, so the text printer's output needs no decoding that
        // could fail. Splitting also keeps empty lines, which some tests count.
        QStringList linhas = QString::fromLatin1(loja->recibo()).split(QLatin1Char('\n'));
        for (QString &l : linhas) {
            // The carriage return goes first; left at the end of the line it would hide the blanks
            // before it from the loop below.
            l.remove(QLatin1Char('\r'));
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
        }
        return linhas;
    }

    // Passes the expected text through the printer's own conversion, so that tests can write
    // Portuguese with accents and still compare it with what the receipt printer gets.
    static QString semAcento(const QString &t) { return TVXPrintDos::RemoveAcento(t); }

    // Replaces the whole file, so keys from an earlier call do not linger. The file is closed as f
    // leaves scope, which puts the text on disk before the next print.
    void reciboIni(const QString &texto)
    {
        QFile f(loja->caminho(QStringLiteral("recibo.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }

    // In the workstation's code page, accents included.
    void reciboIniAnsi(const QString &texto)
    {
        QFile f(loja->caminho(QStringLiteral("recibo.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // In Latin-1 the "â" of "importância" is a single byte, while reciboIni writes two in
        // UTF-8; the phrase has to be recognised in this form too.
        f.write(texto.toLatin1());
    }

    // Prints the same payer, reason, date and amount each time, so that tests vary just the
    // output, the copies and the signer's document. With cupom true it goes to the receipt
    // printer, otherwise to a sheet.
    void reciboMaria(bool cupom, int vias, const QString &documento = QStringLiteral("12.345.678/0001-95"))
    {
        recibo_imprimir(QStringLiteral("LOJA TESTE LTDA"), documento, QStringLiteral("CAMPINAS/SP"),
                        QStringLiteral("MARIA CLIENTE"), QStringLiteral("MENSALIDADE"), kDataRecibo,
                        rtl::Currency(150), cupom, vias, false);
    }

    // The register's dataset on the shifts of the condition, as the cash-register window opens it.
    void abrePDV(const QString &condicao)
    {
        TDM &dm = *loja->dm;
        // The base SQL is kept from the first call on. In the fallback below it comes from the
        // dataset itself, which after one call already carries a condition; reading it again would
        // add a second WHERE.
        if (sqlPDV.isEmpty())
            sqlPDV = VXDBManager()->GetMemorySQL(QStringLiteral("PDV"));
        // With no SQL stored under this name, the dataset's own is the base.
        if (sqlPDV.trimmed().isEmpty())
            sqlPDV = dm.PDV.SelectSQL();
        dm.PDV.Close();
        // The condition brings its own WHERE and is appended at the end. The dataset is closed
        // before its SQL changes and left open for the printing functions.
        dm.PDV.setSelectSQL(sqlPDV + QLatin1Char(' ') + condicao);
        dm.PDV.Open();
    }

    // Swaps the SQL of a query that may still be open from an earlier call and leaves it open,
    // since the printing functions take their rows from it.
    void abreConsulta(vxdb::Query &q, const QString &sql)
    {
        q.Close();
        q.setSQL(sql);
        q.Open();
    }

    // Set only when SetUp had to create the query module; it owns the module for the length of one
    // test.
    std::unique_ptr<TDMQuery> consultas;
    // The register's SQL without a condition, filled by the first abrePDV.
    QString sqlPDV;
    // The header line as it was before the test.
    QString cabecalho;
};

// Compares whole receipts byte by byte, so spacing, line ends and printer codes count as much as
// the words. The list of receipts gives both the expected file's name and the function that prints
// it.
TEST_F(ContadorTest, GoldenTextReceipts)
{
    for (const vendasteste::ReciboVenda &r : contadorteste::recibosContador()) {
        const QByteArray esperado =
            testutil::readFile(testutil::fixture(QStringLiteral("printing/contador/") + r.arquivo));
        const QByteArray obtido = r.imprime(*loja);
        // Stops on an empty expected text, which would otherwise match a receipt that printed
        // nothing.
        ASSERT_FALSE(esperado.isEmpty()) << r.arquivo.toStdString();
        EXPECT_EQ(obtido, esperado) << r.arquivo.toStdString() << "\n" << obtido.toStdString();
    }
}

TEST_F(ContadorTest, ReceiptOnASheetWithTheDefaultAndTheStoresPhrases)
{
    reciboMaria(false, 1);
    ASSERT_EQ(folhas.size(), 1u);
    // Runs of blanks and line breaks become one blank, so the checks do not depend on where the
    // sheet wraps its text.
    QString t = textoFolha().simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("Recebi(emos) de MARIA CLIENTE a importância de R$ 150,00 (") +
                           Extenso(150, true) + QStringLiteral(") referente a MENSALIDADE")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Valor: R$ 150,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Para maior clareza, firmo o presente"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CAMPINAS/SP, QUINTA-FEIRA, 5 DE MARÇO DE 2026")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CPF/CNPJ: 12.345.678/0001-95"))) << t.toStdString();

    // Another amount phrase drops the words; a blank payer phrase starts
    // with the payer; no signer document, no document line.
    reciboIni(QStringLiteral("[recibo]\nrecibo_de=\nimportancia=o valor de\n"));
    // Drops the first sheet so that the checks below concern only the one printed with the new
    // phrases.
    folhas.clear();
    reciboMaria(false, 1, QString());
    t = textoFolha().simplified();
    // The blank before the name is what remains of the empty payer phrase and its separator.
    EXPECT_TRUE(t.contains(QStringLiteral(" MARIA CLIENTE o valor de R$ 150,00 referente a MENSALIDADE")))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Recebi"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("(cento"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("CPF/CNPJ"))) << t.toStdString();

    // The default phrase with a colon of its own is another phrase: no words,
    // on the sheet and on the receipt printer alike.
    reciboIniAnsi(QStringLiteral("[recibo]\nimportancia=a importância de:\n"));
    folhas.clear();
    reciboMaria(false, 1);
    t = textoFolha().simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("MARIA CLIENTE a importância de: R$ 150,00 referente a")))
        << t.toStdString();
    // The recibo.ini written above stays in force, so the receipt printer now meets the same
    // phrase as the sheet.
    iniCupom();
    Configurar(0);
    reciboMaria(true, 1);
    const QString c = linhasRecibo().join(QLatin1Char('\n'));
    // The receipt capitalises the phrase and adds a colon of its own, so "a importância de:" comes
    // out as "A importância de::".
    EXPECT_TRUE(c.contains(semAcento(QStringLiteral("A importância de:: R$ 150,00")))) << c.toStdString();
    EXPECT_FALSE(c.contains(QStringLiteral("(cento"))) << c.toStdString();
}

TEST_F(ContadorTest, ReceiptOnTheReceiptPrinter)
{
    // The profile has to be on disk before Configurar loads it.
    iniCupom();
    Configurar(0);
    reciboMaria(true, 1);
    const QStringList l = linhasRecibo();
    const QString t = l.join(QLatin1Char('\n'));
    // Counted rather than just looked for, because one copy must print the phrase once.
    EXPECT_EQ(t.count(QStringLiteral("Recebi(emos) de: MARIA CLIENTE")), 1) << t.toStdString();
    EXPECT_TRUE(t.contains(semAcento(QStringLiteral("A importância de: R$ 150,00 (cento"))))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Referente a: MENSALIDADE"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CPF/CNPJ: 12.345.678/0001-95"))) << t.toStdString();
    EXPECT_TRUE(t.contains(semAcento(QStringLiteral("CAMPINAS/SP, QUINTA-FEIRA, 5 DE MARÇO DE 2026"))))
        << t.toStdString();

    reciboIni(QStringLiteral("[recibo]\nrecibo_de= \nimportancia=o valor de\n"));
    reciboMaria(true, 1, QString());
    const QStringList l2 = linhasRecibo();
    const QString t2 = l2.join(QLatin1Char('\n'));
    // On a list, contains asks for a whole line equal to the name, so a leftover phrase, colon or
    // blank beside it would fail the check.
    EXPECT_TRUE(l2.contains(QStringLiteral("MARIA CLIENTE"))) << t2.toStdString();
    EXPECT_TRUE(t2.contains(QStringLiteral("O valor de: R$ 150,00"))) << t2.toStdString();
    EXPECT_FALSE(t2.contains(QStringLiteral("(cento"))) << t2.toStdString();
    EXPECT_FALSE(t2.contains(QStringLiteral("CPF/CNPJ"))) << t2.toStdString();

    // One receipt a copy (on a Windows model each copy is a print job of its own).
    CupomConfig().Modelo = 1;
    reciboMaria(true, 2);
    EXPECT_EQ(recibosJanela.size(), 2u);
    // Returns to the text model, whose output the emptiness checks below read.
    CupomConfig().Modelo = 0;

    // No copies: nothing, with the profile loaded or after the settings dialog.
    reciboMaria(true, 0);
    EXPECT_TRUE(loja->recibo().isEmpty());
    // From here on the print has to ask for the settings first; both answers to that dialog must
    // still lead to no receipt.
    CupomConfigurado = false;
    for (int resposta : {1, 2}) {
        respostas->add(QStringLiteral("Configurações de Impressão de Cupom"), resposta);
        reciboMaria(true, 0);
        EXPECT_TRUE(loja->recibo().isEmpty());
    }
    // Each opened window adds 1 when its title matches. The total of two means one dialog in each
    // round of the loop and none in the call made with the profile loaded.
    int dialogos = 0;
    for (const ui::OpenedWindow &w : respostas->opened())
        dialogos += w.title == QStringLiteral("Configurações de Impressão de Cupom");
    EXPECT_EQ(dialogos, 2);
}

TEST_F(ContadorTest, RegisteredReceiptTakesBothArgumentOrders)
{
    // Registers the printing functions under the names RunPrint looks up, so it has to come before
    // the calls.
    InstallCounterPrinting();
    // The payment windows' order, then the cash-book report's (value before
    // reference and payer, the page format last).
    entrypoints::RunPrint(QStringLiteral("recibo_imprimir"),
                          {QStringLiteral("LOJA TESTE LTDA"), QStringLiteral("1"),
                           QStringLiteral("CAMPINAS/SP"), QStringLiteral("MARIA CLIENTE"),
                           QStringLiteral("MENSALIDADE"), kDataRecibo, 150.0, false, 1});
    entrypoints::RunPrint(QStringLiteral("recibo_imprimir"),
                          {QStringLiteral("LOJA TESTE LTDA"), QStringLiteral("1"),
                           QStringLiteral("CAMPINAS/SP"), 150.0, QStringLiteral("MENSALIDADE"),
                           QStringLiteral("MARIA CLIENTE"), kDataRecibo, 1, 2});
    ASSERT_EQ(folhas.size(), 2u);
    // Both argument orders must give this same sentence, which fails if payer, reason or amount
    // land in each other's place.
    const QString esperado = QStringLiteral("Recebi(emos) de MARIA CLIENTE a importância de R$ 150,00");
    EXPECT_TRUE(textoFolha().simplified().contains(esperado));
    // textoFolha reads the newest sheet, so the second is removed to reach the first.
    folhas.pop_back();
    EXPECT_TRUE(textoFolha().simplified().contains(esperado));
}

TEST_F(ContadorTest, ManualReceiptDialogKeepsItsTexts)
{
    const QStringList chaves{QStringLiteral("DESTINATARIO"), QStringLiteral("HISTORICO"),
                             QStringLiteral("LOCAL"), QStringLiteral("EMITENTE"), QStringLiteral("CPF")};
    // Stores each key with its own name in lower case, such as "destinatario" under DESTINATARIO,
    // so a field loaded from the wrong key shows up by its text.
    for (const QString &c : chaves)
        SaveConfig(QStringLiteral("RECIBO"), c, c.toLower());
    QStringList lidos;
    // Runs with the dialog open: reads each field, changes it by adding "2", sets the value and
    // prints through the button before the dialog closes. The fields are visited in the order of
    // chaves, which lets the texts read be compared as one list.
    respostas->add(QStringLiteral("Impressão Manual de Recibo"), [&](QDialog &d) {
        auto &f = static_cast<TFrmReciboEdit &>(d);
        for (const auto c : {TFrmReciboEdit::EdtDest, TFrmReciboEdit::EdtHistorico, TFrmReciboEdit::EdtLocal,
                             TFrmReciboEdit::EdtEmitente, TFrmReciboEdit::EdtCPF}) {
            TVXControlEdit *e = f.Campo(c);
            lidos << e->text();
            e->setText(e->text() + QStringLiteral("2"));
        }
        f.Campo(TFrmReciboEdit::EdtValor)->setValue(80.0);
        f.Botao(TFrmReciboEdit::BtnRel2)->Click();
        return 2;
    });
    recibo_manual();
    // The dialog opened with the stored texts. The next loop checks the other direction, that
    // closing it stored the changed ones.
    EXPECT_EQ(lidos, (QStringList{"destinatario", "historico", "local", "emitente", "cpf"}));
    for (const QString &c : chaves)
        EXPECT_EQ(LoadConfig(QStringLiteral("RECIBO"), c, QString()).toString(),
                  c.toLower() + QStringLiteral("2"));
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textoFolha().simplified();
    // The sheet uses the text as edited, not the one loaded.
    EXPECT_TRUE(t.contains(QStringLiteral("destinatario2 a importância de R$ 80,00"))) << t.toStdString();
}

TEST_F(ContadorTest, StoreCashAndSalaryReceipts)
{
    // Printed without a question on the receipt printer.
    iniCupom(QStringLiteral("[RELATORIOS]\nRECIBO=1\n[GERAL]\nFORMATO=3\n"));
    ImprimirRecibo(QStringLiteral("MARIA CLIENTE"), QStringLiteral("pagamento de conta pendente"),
                   kDataRecibo, rtl::Currency(25));
    const QString t = linhasRecibo().join(QLatin1Char('\n'));
    EXPECT_TRUE(t.contains(QStringLiteral("Referente a: pagamento de conta pendente"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("LOJA TESTE LTDA"))) << t.toStdString();
    EXPECT_EQ(perguntas(), 0);

    // The full receipt: the main address, as the billing street is blank.
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_CODIGO = 9050"), 0);
    // Takes no arguments: it prints from the CAI dataset opened just above.
    ImprimirReciboCaixa();
    ASSERT_EQ(folhas.size(), 1u);
    QString f = textoFolha().simplified();
    // The code is padded to seven digits, so 9050 becomes 0009050.
    EXPECT_TRUE(f.contains(QStringLiteral("RECIBO Nº 0009050"))) << f.toStdString();
    EXPECT_TRUE(f.contains(QStringLiteral("RUA A, 10"))) << f.toStdString();
    EXPECT_FALSE(f.contains(QStringLiteral("SOROCABA"))) << f.toStdString();
    EXPECT_TRUE(f.contains(QStringLiteral("MENSALIDADE MARCO"))) << f.toStdString();
    EXPECT_TRUE(f.contains(QStringLiteral("12.345.678/0001-95"))) << f.toStdString();

    // The salary receipt states the gross credits in words, the net below.
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("FUN"), QStringLiteral("WHERE FUN_CODIGO = 1"), 0);
    // The credits are 1000 + 100 + 50 + 0 = 1150, the amount the sentence must state in figures
    // and in words. The deductions are 200 + 0 + 30 = 230, which leaves the 920 passed as the net.
    ImprimirReciboSalario(rtl::Currency(1000), rtl::Currency(100), rtl::Currency(50), rtl::Currency(0),
                          rtl::Currency(200), rtl::Currency(0), rtl::Currency(30), rtl::Currency(920),
                          QDate(2026, 2, 1), QDate(2026, 2, 28));
    // The cash receipt is still in the list, so this sheet is the second.
    ASSERT_EQ(folhas.size(), 2u);
    f = textoFolha().simplified();
    EXPECT_TRUE(f.contains(QStringLiteral("a importância de R$ 1.150,00(") + Extenso(1150, true) +
                           QStringLiteral("), referente ao período de 01/02/2026 a 28/02/2026")))
        << f.toStdString();
    // The amounts as money.
    EXPECT_TRUE(f.contains(QStringLiteral("R$ 200,00"))) << f.toStdString();
    EXPECT_LT(f.indexOf(QStringLiteral("(-) DESCONTOS")), f.indexOf(QStringLiteral("R$ 920,00")))
        << f.toStdString();
    // Saves the page as a picture for a person to look at; no check depends on it.
    QLabel pagina;
    vxreport::pageImage(folhas.back().pages.at(0))
        .save(apptest::saveScreen(&pagina, QStringLiteral("recibo_salario")));
    EXPECT_TRUE(f.contains(QStringLiteral("JOAO CAIXA"))) << f.toStdString();
}

TEST_F(ContadorTest, ClosingReceiptSkipsZerosKeepsItsEmptyLines)
{
    iniCupom();
    // Shift 8 is closed, with no cheques or tickets and with negative change, which covers the
    // skipped amounts and the sign.
    abrePDV(QStringLiteral("WHERE PDV.PDV_CODIGO = 8"));
    respostas->add(QStringLiteral("Imprimir Comprovante"), 1);
    ImprimirFechamentoCupom();
    const QStringList l = linhasRecibo();
    const QString t = l.join(QLatin1Char('\n'));
    EXPECT_TRUE(t.contains(QStringLiteral("FECHADO EM: 04/03/2026 - 18:15"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("CHEQUE"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("TICKET"))) << t.toStdString();
    // A negative change prints like any other amount.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("TROCOS: +\\(R\\$ 5,00\\)"))))
        << t.toStdString();
    // The count is printed without a currency mark. The line break can follow the 2 directly
    // because linhasRecibo has removed the trailing blanks.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("ITENS CANCELADOS: +2\n")))) << t.toStdString();
    // The cash block's empty line and those of the cheque and ticket blocks.
    qsizetype i = 0;
    // Stops at the end of the list when the line is missing; the check after the loop then fails
    // before any line beyond the end is read.
    while (i < l.size() && !l[i].startsWith(QStringLiteral("(=) FECHADO DINHEIRO:")))
        ++i;
    ASSERT_LT(i + 4, l.size()) << t.toStdString();
    // Exactly three empty lines: the first belongs to the cash block, the other two to blocks
    // whose amounts were skipped. The next printed line must follow at once.
    EXPECT_EQ(l.mid(i + 1, 3), (QStringList{QString(), QString(), QString()})) << t.toStdString();
    EXPECT_TRUE(l[i + 4].startsWith(QStringLiteral("VENDAS PIX:"))) << t.toStdString();

    // A shift still open, on the receipt and on the sheet.
    abrePDV(QStringLiteral("WHERE PDV.PDV_CODIGO = 7"));
    // No new answer is needed for the confirmation, since the last one given for a title stays in
    // force.
    ImprimirFechamentoCupom();
    EXPECT_TRUE(linhasRecibo().contains(semAcento(QStringLiteral("FECHADO EM: O CAIXA ESTÁ ABERTO"))));
    ImprimirFechamentoA4(false);
    // The two receipts above went to the receipt printer, so this is the first sheet.
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_TRUE(textoFolha().contains(QStringLiteral("O CAIXA ESTÁ ABERTO")));
}

TEST_F(ContadorTest, ClosingSheetByFormatAndTheTotalsList)
{
    // Format 2 under GERAL sends the closing to a sheet, which is why the receipt is expected to
    // be empty although a receipt profile exists.
    iniCupom(QStringLiteral("[GERAL]\nFORMATO=2\n"));
    abrePDV(QStringLiteral("WHERE PDV.PDV_CODIGO = 8"));
    respostas->add(QStringLiteral("Imprimir Comprovante"), 1);
    ImprimirFechamentoPDV();
    EXPECT_TRUE(loja->recibo().isEmpty());
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textoFolha().simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("FECHAMENTO DO PDV - JOAO CAIXA"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Trocos: (R$ 5,00)"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Itens Cancelados (Contagem) 2"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Cheque"))) << t.toStdString();
    // The blanks around the slash are optional, as text read back from a sheet may or may not keep
    // them.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Caixa 1 ?/ ?2")))) << t.toStdString();

    abrePDV(QStringLiteral("WHERE PDV.PDV_CODIGO IN (7, 8)"));
    ImprimirTotaisPDV();
    ASSERT_EQ(folhas.size(), 2u);
    const QString lista = textoFolha();
    // Two occurrences mean one for each shift. Unlike the closing receipt, the list keeps entries
    // without an amount: "CHEQUE:" is expected for shift 8 too.
    for (const char *celula : {"DINHEIRO:", "CHEQUE:", "TICKET:", "OUTROS:", "(+) FIADO DINHEIRO =",
                               "TX. SERV. ABERTAS =", "TOTAL DE VENDAS =", "FIADO PARCELADO ="})
        EXPECT_EQ(lista.count(QString::fromUtf8(celula)), 2) << celula << "\n" << lista.toStdString();
}

// Four fixed products that need no sales records, since RDB$DATABASE is Firebird's one-row table.
// The casts in the first part set the types for the whole union, and column O keeps the order so
// that equal sectors stay together. The third product has an empty sector, which must still form a
// group of its own.
const QString kProdutos = QStringLiteral(
    "SELECT SETOR, PRODUTO, CODBARRAS, QTDE, TOTAL FROM ("
    "SELECT 1 AS O, CAST('BEBIDAS' AS VARCHAR(50)) AS SETOR, CAST('AGUA' AS VARCHAR(120)) AS PRODUTO, "
    "CAST('789001' AS VARCHAR(20)) AS CODBARRAS, CAST(2.5 AS NUMERIC(18,6)) AS QTDE, "
    "CAST(7.5 AS NUMERIC(18,2)) AS TOTAL FROM RDB$DATABASE UNION ALL "
    "SELECT 2, 'BEBIDAS', 'SUCO', '789002', 1, 5 FROM RDB$DATABASE UNION ALL "
    "SELECT 3, '', 'PAO', '789003', 3, 4.5 FROM RDB$DATABASE UNION ALL "
    "SELECT 4, 'HARDWARE', 'MOUSE', '789004', 1, 40 FROM RDB$DATABASE) ORDER BY O");

TEST_F(ContadorTest, ProductsSoldOnTheReceiptAndTheList)
{
    iniCupom();
    abreConsulta(DMQuery->QPDVPROD, kProdutos);
    ImprimirProdutosVendidosCupom();
    QString t = linhasRecibo().join(QLatin1Char('\n'));
    // Captures the quantity and the amount of each subtotal line, which the loop joins as
    // "3,5/12,50" so that one comparison covers values, number and order.
    const QRegularExpression subtotal(QStringLiteral("SUBTOTAL +(\\S+) +R\\$ (\\S+)"));
    QStringList subtotais;
    for (auto it = subtotal.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        subtotais << m.captured(1) + QLatin1Char('/') + m.captured(2);
    }
    // BEBIDAS adds 2,5 + 1 = 3,5 items and 7,50 + 5,00 = 12,50; the empty sector and HARDWARE have
    // one product each.
    EXPECT_EQ(subtotais, (QStringList{"3,5/12,50", "3/4,50", "1/40,00"})) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("SETOR:")), 3) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("AGUA +2,5 +R\\$ 7,50")))) << t.toStdString();
    // The line break in front keeps SUBTOTAL from matching. The sums are 3,5 + 3 + 1 = 7,5 items
    // and 12,50 + 4,50 + 40,00 = 57,00.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("\nTOTAL +7,5 +R\\$ 57,00"))))
        << t.toStdString();

    // No products: the header, an empty line, a separator and the zero total.
    abreConsulta(DMQuery->QPDVPROD, kProdutos + QStringLiteral(" ROWS 0"));
    ImprimirProdutosVendidosCupom();
    const QStringList l = linhasRecibo();
    t = l.join(QLatin1Char('\n'));
    EXPECT_FALSE(t.contains(QStringLiteral("SUBTOTAL"))) << t.toStdString();
    qsizetype i = 0;
    while (i < l.size() && !l[i].startsWith(QStringLiteral("PRODUTO")))
        ++i;
    // The lines are counted from the PRODUTO header: the empty one is two below it and the total
    // four below, so both must exist before they are read.
    ASSERT_LT(i + 4, l.size()) << t.toStdString();
    EXPECT_TRUE(l[i + 2].isEmpty()) << t.toStdString();
    EXPECT_TRUE(l[i + 4].contains(QRegularExpression(QStringLiteral("^TOTAL +0 +R\\$ 0,00$"))))
        << t.toStdString();

    // The query was left without rows by the previous part and has to be opened again with the
    // products.
    abreConsulta(DMQuery->QPDVPROD, kProdutos);
    ImprimirProdutosVendidosA4();
    ASSERT_EQ(folhas.size(), 1u);
    const QString a4 = textoFolha().simplified();
    EXPECT_TRUE(a4.contains(QStringLiteral("SETOR: BEBIDAS"))) << a4.toStdString();
    EXPECT_EQ(a4.count(QStringLiteral("SUBTOTAIS:")), 3) << a4.toStdString();
    EXPECT_TRUE(a4.contains(QStringLiteral("12,50"))) << a4.toStdString();
    EXPECT_TRUE(a4.contains(QStringLiteral("TOTAL GERAL:"))) << a4.toStdString();
    EXPECT_TRUE(a4.contains(QStringLiteral("57,00"))) << a4.toStdString();
}

TEST_F(ContadorTest, RegisterExtractDetailedAndSimplified)
{
    // One credit of 80 and one debit of 30 in two categories, enough to give each category a total
    // and a balance and the whole a balance of 50.
    const QString sql = QStringLiteral(
        "SELECT CAST('VENDAS' AS VARCHAR(50)) AS CATEGORIA, CAST('2026-03-04' AS DATE) AS DATA, "
        "CAST('10:00:00' AS TIME) AS HORA, CAST('VENDA 1' AS VARCHAR(100)) AS HISTORICO, "
        "CAST(80 AS NUMERIC(18,2)) AS CREDITO, CAST(0 AS NUMERIC(18,2)) AS DEBITO FROM RDB$DATABASE UNION "
        "ALL "
        "SELECT 'SANGRIAS', '2026-03-04', '12:00:00', 'SANGRIA', 0, 30 FROM RDB$DATABASE");
    // Both queries get the same rows, so the two layouts can be held to the same expectations.
    abreConsulta(DMQuery->QPDVS, sql);
    abreConsulta(DMQuery->QPDVD, sql);
    // True prints the simplified extract and false the detailed one. The detailed one is printed
    // last and is therefore the first to be read back below.
    ImprimirExtratoFechamento(true);
    ImprimirExtratoFechamento(false);
    ASSERT_EQ(folhas.size(), 2u);
    const QString detalhado = textoFolha().simplified();
    folhas.pop_back();
    const QString simplificado = textoFolha().simplified();
    for (const QString &t : {simplificado, detalhado}) {
        EXPECT_TRUE(t.contains(QStringLiteral("EXTRATO DO PDV"))) << t.toStdString();
        EXPECT_EQ(t.count(QStringLiteral("TOTAL DA CATEGORIA:")), 2) << t.toStdString();
        EXPECT_EQ(t.count(QStringLiteral("SALDO DA CATEGORIA:")), 2) << t.toStdString();
    }
    EXPECT_TRUE(simplificado.contains(QStringLiteral("TOTAL GERAL:"))) << simplificado.toStdString();
    EXPECT_TRUE(simplificado.contains(QStringLiteral("SALDO GERAL:"))) << simplificado.toStdString();
    // The general balance, 80 - 30 = 50,00. Only the simplified extract closes with it, as the
    // last check confirms for the detailed one.
    EXPECT_TRUE(simplificado.contains(QStringLiteral("50,00"))) << simplificado.toStdString();
    EXPECT_FALSE(detalhado.contains(QStringLiteral("SALDO GERAL:"))) << detalhado.toStdString();
}

TEST_F(ContadorTest, HistoriesByLevelTitleAndDailyStatement)
{
    vxdb::MemDataSet &his = loja->temp->HIS;
    if (!his.Active())
        his.Open();
    // Clears rows left in the shared memory dataset, which would otherwise be printed among the
    // seven added here.
    his.EmptyDataSet();
    // One row for each level, with the number in its date and history texts, so the printed text
    // tells which levels were let through. The date field takes plain text here.
    for (int nivel = 1; nivel <= 7; ++nivel) {
        his.Append();
        his.FieldByName(QStringLiteral("HIS_DATAHORA"))
            .setAsString(QStringLiteral("DATA NIVEL %1").arg(nivel));
        his.FieldByName(QStringLiteral("HIS_HISTORICO"))
            .setAsString(QStringLiteral("HIST NIVEL %1").arg(nivel));
        his.FieldByName(QStringLiteral("HIS_CREDITO")).setAsCurrency(rtl::Currency(nivel));
        his.FieldByName(QStringLiteral("HIS_DEBITO")).setAsCurrency(rtl::Currency(0));
        his.FieldByName(QStringLiteral("HIS_NIVEL")).setAsInteger(nivel);
        his.Post();
    }
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2"), 0);
    iniCupom();
    // An empty title must leave the heading alone, without the dash that would introduce it.
    ExtratoHistoricoClienteCupom(QString());
    const QString t = linhasRecibo().join(QLatin1Char('\n'));
    EXPECT_TRUE(t.contains(semAcento(QStringLiteral("HISTÓRICO DO CLIENTE\n")))) << t.toStdString();
    EXPECT_FALSE(t.contains(semAcento(QStringLiteral("HISTÓRICO DO CLIENTE -")))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Cliente: MARIA CLIENTE"))) << t.toStdString();
    // The receipt shows levels 2, 5 and 6 and leaves out 1, 3, 4 and 7, as the next loop checks.
    for (int nivel : {2, 5, 6})
        EXPECT_TRUE(t.contains(QStringLiteral("DATA NIVEL %1").arg(nivel))) << nivel << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("HIST NIVEL 5"))) << t.toStdString();
    for (int nivel : {1, 3, 4, 7})
        EXPECT_FALSE(t.contains(QStringLiteral("DATA NIVEL %1").arg(nivel))) << nivel << t.toStdString();

    // The "C" titles the sheet for the client. From the same rows it shows levels 1, 3 and 4,
    // which the receipt left out.
    ExtratoHistoricoClienteA4(QStringLiteral("Até 31/03/2026"), QStringLiteral("C"));
    ASSERT_EQ(folhas.size(), 1u);
    QString a4 = textoFolha().simplified();
    EXPECT_TRUE(a4.contains(QStringLiteral("HISTÓRICO DO CLIENTE MARIA CLIENTE"))) << a4.toStdString();
    for (int nivel : {1, 3, 4})
        EXPECT_TRUE(a4.contains(QStringLiteral("DATA NIVEL %1").arg(nivel))) << nivel << a4.toStdString();
    loja->dm->DataCase.OpenDataSetSQL(QStringLiteral("FUN"), QStringLiteral("WHERE FUN_CODIGO = 1"), 0);
    // With "U" the heading names the employee, taken from the FUN dataset opened just above.
    ExtratoHistoricoClienteA4(QString(), QStringLiteral("U"));
    a4 = textoFolha().simplified();
    EXPECT_TRUE(a4.contains(QStringLiteral("HISTÓRICO DO FUNCIONÁRIO JOAO CAIXA"))) << a4.toStdString();

    // The last day of March reaches the procedure as that day.
    ExtratoHistoricoDiarioA4(QStringLiteral("Período de 01/03/2024 até 31/03/2024"), QDate(2024, 3, 1),
                             QDate(2024, 3, 31));
    // The client's and the employee's sheets come before this one. The client dataset is still on
    // the same record, so the daily statement is that client's.
    ASSERT_EQ(folhas.size(), 3u);
    a4 = textoFolha().simplified();
    EXPECT_TRUE(a4.contains(QStringLiteral("HISTÓRICO DIÁRIO DO CLIENTE MARIA CLIENTE"))) << a4.toStdString();
    EXPECT_TRUE(a4.contains(QStringLiteral("31/03/2024"))) << a4.toStdString();
    // The balances and movements show as money.
    EXPECT_TRUE(a4.contains(QStringLiteral("R$ 60,00"))) << a4.toStdString();
    QLabel pagina;
    vxreport::pageImage(folhas.back().pages.at(0))
        .save(apptest::saveScreen(&pagina, QStringLiteral("historico_diario_cliente")));
    // The other side of the limit: the last day is included, but the day after it must not appear.
    EXPECT_FALSE(a4.contains(QStringLiteral("01/04/2024"))) << a4.toStdString();
    EXPECT_FALSE(a4.contains(QStringLiteral("77,00"))) << a4.toStdString();
}

} // namespace
