// The fiscal operations' history: the operations-log entries of notes,
// voidings and SAT sales, the note log that keeps only its own rows in the
// dataset, and the SAT messages' text file with its time stamps and cap.
#include "fiscal_fixture.h"

#include "bibfiscal_log.h"
#include "inicio.h"
#include "vx_log.h"
#include "vx_trataerros.h"

#include "platform/rtl/formatting.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using fiscaltest::FiscalTest;

namespace {

// Checks three log writers against a temporary database and folder: AddLog for the operations log,
// NFeRADU_Log for the note log, and WriteLogSATMSG for the SAT text file. Rows are inserted with
// plain SQL, the data module's datasets are reopened to pick them up, and the writer then runs on
// those datasets. Results are read back from the database or the file, apart from what the writer
// leaves in the dataset or shows in a dialog. The fixture swaps the global LogSettings during each
// test, so its set-up and tear-down have to stay paired.
class LogNFeTest : public FiscalTest
{
  protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // Saved before the log is configured, so that TearDown can put back the global settings
        // that other tests share.
        anterior = LogSettings;
        ConfigurarLogOperacoes();
        // This name becomes the first part of each entry expected below, "CAIXA1|...".
        dm->DataCase.UserConected = QStringLiteral("CAIXA1");
        exec(QStringLiteral("DELETE FROM LOG"));
    }
    void TearDown() override
    {
        LogSettings = anterior;
        FiscalTest::TearDown();
    }
    // An open dataset keeps the rows it has already fetched, so SQL run beside it shows only after
    // a close and open.
    static void reabrir(TDMDataSet &ds)
    {
        ds.Close();
        ds.Open();
    }
    // The entries written, "user|operation|details", oldest first.
    QStringList entradas()
    {
        // Reads through a database object of its own, so the check rests on what reached the table
        // and not on the state of the module's datasets.
        fbtest::Database db(path);
        QStringList l;
        for (const auto &r :
             db.rows(QStringLiteral("SELECT LOG_USER, LOG_OPER, LOG_DETA FROM LOG ORDER BY LOG_CODIGO")))
            l << r.value(0) + QLatin1Char('|') + r.value(1) + QLatin1Char('|') + r.value(2);
        return l;
    }

    TLogSettings anterior;
};

TEST_F(LogNFeTest, OperationsLogEntriesOfNotesVoidingsAndSatSales)
{
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO, NTF_NUMERO, NTF_SERIE, NTF_MODELO) "
                        "VALUES (1, 2, 12, '1', '65')"));
    exec(QStringLiteral("INSERT INTO NOTASINUTILIZA (NIN_CODIGO, NIN_MODELO, NIN_SERIE, NIN_INICIO, NIN_FINAL, "
                        "NIN_JUSTIFICA) VALUES (1, 55, 3, 40, 45, 'NUMERACAO PULADA PELO SISTEMA')"));
    exec(QStringLiteral("INSERT INTO SAT (SAT_CODIGO, SAT_INTER_NCFE, VEN_CODIGO) VALUES (1, 321, 7)"));
    // The SAT list shows sales with their customer; a sale without one is
    // read here through an outer join so that its entry can be seen.
    dm->SAT.setSelectSQL(QStringLiteral("SELECT SAT.*, CON_NOME FROM SAT LEFT JOIN CONTATOS USING(CON_CODIGO)"));
    // Has to follow both the inserts and the new SAT select, since opening is what runs the query.
    for (TDMDataSet *ds : {&dm->NTF, &dm->NIN, &dm->SAT})
        reabrir(*ds);

    struct Caso
    {
        const char *nome;
        const char *preparo; // SQL run before, or nullptr
        const char *tipo, *passo, *extra;
        QString entrada; // empty: nothing written
    };
    // The order matters: an UPDATE stays in force for the later cases. The first voiding, for
    // instance, runs while the note still has model 57, yet expects NF-E, because its model comes
    // from the NOTASINUTILIZA row (55). The extra text is joined to the details with no separator,
    // so a case brings its own, as in " - PROTOCOLO 99" or "!".
    const Caso casos[] = {
        {"NFC-e sent", nullptr, "NOTA", "TRANSMITIDA", "",
         QStringLiteral("CAIXA1|NFC-E - TRANSMITIDA|NFC-E Nº: 12, SÉRIE: 1, CLIENTE: MARIA CLIENTE")},
        {"NF-e cancelled", "UPDATE NOTASFISCAIS SET NTF_MODELO = '55'", "NOTA", "CANCELADA", " - PROTOCOLO 99",
         QStringLiteral("CAIXA1|NF-E - CANCELADA|NF-E Nº: 12, SÉRIE: 1, CLIENTE: MARIA CLIENTE - PROTOCOLO 99")},
        {"note of another model", "UPDATE NOTASFISCAIS SET NTF_MODELO = '57'", "NOTA", "TRANSMITIDA", "", {}},
        {"NF-e voiding", nullptr, "NOTA", "INUTILIZA", "",
         QStringLiteral("CAIXA1|NF-E - INUTILIZAÇÃO|SÉRIE: 3, FAIXA DE 40 ATÉ 45, JUSTIFICATIVA: NUMERACAO PULADA "
                        "PELO SISTEMA")},
        {"NFC-e voiding", "UPDATE NOTASINUTILIZA SET NIN_MODELO = 65", "NOTA", "INUTILIZA", "!",
         QStringLiteral("CAIXA1|NFC-E - INUTILIZAÇÃO|SÉRIE: 3, FAIXA DE 40 ATÉ 45, JUSTIFICATIVA: NUMERACAO PULADA "
                        "PELO SISTEMA!")},
        {"voiding of another model", "UPDATE NOTASINUTILIZA SET NIN_MODELO = 59", "NOTA", "INUTILIZA", "", {}},
        {"SAT sale without customer", nullptr, "SAT", "ENVIADO", "",
         QStringLiteral("CAIXA1|SAT - ENVIADO|SAT Nº 321 DA VENDA Nº: 7, CLIENTE: ")},
        {"another kind", nullptr, "MDFE", "TRANSMITIDA", "", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Emptied for each case, so the comparison below proves exactly one entry, or none when
        // the expected text is empty.
        exec(QStringLiteral("DELETE FROM LOG"));
        if (c.preparo) {
            exec(QString::fromLatin1(c.preparo));
            // SAT is left out because no case's SQL changes it.
            for (TDMDataSet *ds : {&dm->NTF, &dm->NIN})
                reabrir(*ds);
        }
        AddLog(QString::fromUtf8(c.tipo), QString::fromUtf8(c.passo), QString::fromUtf8(c.extra));
        EXPECT_EQ(entradas(), c.entrada.isEmpty() ? QStringList() : QStringList{c.entrada});
    }
}

TEST_F(LogNFeTest, NoteLogKeepsOnlyItsOwnRowInTheDataset)
{
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO, NTF_MODELO) VALUES (5, 2, '55')"));
    exec(QStringLiteral("INSERT INTO NOTASLOG (NTL_CODIGO, NTL_OPERA, NTF_CODIGO) VALUES (1, 'ANTIGA', 5)"));
    // Moves the generator past the row inserted by hand with code 1, so the new rows get later
    // codes and sort after it.
    exec(QStringLiteral("SET GENERATOR GEN_NOTASLOG_ID TO 1"));
    // An empty nfelog.txt left in the folder; the first note log call is expected to remove it.
    QFile antigo(pasta.filePath(QStringLiteral("nfelog.txt")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.close();
    dm->NTL.Open(); // every stored row, as a list screen would leave it

    NFeRADU_Log(0, QStringLiteral("MONTA E/OU ENVIA NOTA"), QStringLiteral("INICIO DO PROCESSO"));
    EXPECT_FALSE(antigo.exists());
    // The table now holds two rows, but the dataset opened with every row is narrowed to the one
    // just written.
    EXPECT_EQ(dm->NTL.RecordCount(), 1);
    // An answer's security codes never land in the log.
    NFeRADU_Log(5, QStringLiteral("ADMINISTRAR CSC"),
                QStringLiteral("Administrar CSC da NFC-e\r Identificador: 2\r CSC: A1B2C3D4E5F6G7H8\r Fim"));
    EXPECT_EQ(dm->NTL.RecordCount(), 1);
    EXPECT_EQ(dm->NTL.FieldByName(QStringLiteral("NTL_OPERA")).AsString(), QStringLiteral("ADMINISTRAR CSC"));

    fbtest::Database db(path);
    const auto linhas = db.rows(QStringLiteral(
        "SELECT NTL_CODIGO, NTL_OPERA, COALESCE(NTF_CODIGO, -1), NTL_DATA, NTL_LOG FROM NOTASLOG ORDER BY NTL_CODIGO"));
    // The old row plus the two logged: narrowing the dataset deletes nothing from the table.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[1].value(1), QStringLiteral("MONTA E/OU ENVIA NOTA"));
    // Note code 0 is stored as null, which the query's COALESCE turns into -1.
    EXPECT_EQ(linhas[1].value(2), QStringLiteral("-1"));
    EXPECT_EQ(linhas[1].value(3), rtl::Date().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(linhas[1].value(4), QStringLiteral("INICIO DO PROCESSO"));
    EXPECT_EQ(linhas[2].value(2), QStringLiteral("5"));
    // The 16 characters of the code become 16 asterisks, while the identifier and the line breaks
    // stay as they were.
    EXPECT_EQ(linhas[2].value(4),
              QStringLiteral("Administrar CSC da NFC-e\r Identificador: 2\r CSC: ****************\r Fim"));
}

TEST_F(LogNFeTest, SatMessagesAreStampedCappedAndNeverRaise)
{
    const QString arquivo = pasta.filePath(QStringLiteral("satlogmsg.txt"));
    WriteLogSATMSG(QStringLiteral("SAT EM OPERAÇÃO"));
    WriteLogSATMSG(QStringLiteral("ENVIO OK"));
    // Each line ends in a break, so the empty part after the last one is skipped.
    const QStringList escritas = lerArquivo(arquivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(escritas.size(), 2);
    const QRegularExpression carimbo(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d - "));
    EXPECT_TRUE(carimbo.match(escritas[0]).hasMatch()) << escritas[0].toStdString();
    EXPECT_TRUE(escritas[0].endsWith(QStringLiteral(" - SAT EM OPERAÇÃO")));
    EXPECT_TRUE(carimbo.match(escritas[1]).hasMatch());
    EXPECT_TRUE(escritas[1].endsWith(QStringLiteral(" - ENVIO OK")));

    // Past the cap the oldest third goes before the new line is written.
    {
        // WriteOnly truncates, so the two earlier lines are gone. The file gets 10001 lines of 101
        // bytes, 1010101 in all, just past the 1000000 checked below. The block closes the file
        // before the next log call reads it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray linha = QByteArray(99, 'x') + "\r\n";
        for (int i = 0; i < 10001; ++i)
            f.write(linha);
    }
    WriteLogSATMSG(QStringLiteral("ULTIMA"));
    const QStringList linhas = lerArquivo(arquivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_LT(QFileInfo(arquivo).size(), 1000000);
    // A third of 10001 rounds to 3334, and one more line goes: 3335 removed, 6666 kept, plus the
    // new one makes 6667.
    EXPECT_EQ(linhas.size(), 10001 - (qRound(10001 / 3.0) + 1) + 1);
    EXPECT_TRUE(linhas.last().endsWith(QStringLiteral(" - ULTIMA")));

    // A log that cannot be read: the error dialog, and the caller goes on.
    QFile::remove(arquivo);
    // A folder with the log's name makes opening it as a file fail. The file has to be removed
    // first, or mkdir would fail.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("satlogmsg.txt")));
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro ao gravar log"), 1);
    // Cleared so that only messages from the failing call can satisfy the check.
    mensagens.clear();
    EXPECT_NO_THROW(WriteLogSATMSG(QStringLiteral("PERDIDA")));
    // The error may arrive as a recorded message or as a window title, so both are gathered and
    // either one passes.
    QStringList vistos = mensagens;
    for (const ui::OpenedWindow &w : respostas.opened())
        vistos << w.title;
    EXPECT_TRUE(vistos.join(QLatin1Char('\n')).contains(QStringLiteral("Erro ao gravar log")))
        << vistos.join(QLatin1Char('\n')).toStdString();
}

} // namespace
