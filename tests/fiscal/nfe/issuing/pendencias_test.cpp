// The pending-notes screen offscreen against the fake tax service: the
// search's condition, a batch send over a mix of NFC-e, the stop button
// between notes, the voiding of single numbers, the cancellation's refusals,
// the log file and the call the cash-register closing makes.
#include "eventos_suporte.h"

#include "appfixture.h"
#include "bibfiscal_config.h"
#include "dm.h"
#include "entrypoints.h"
#include "formauxnfependencias.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_inifile.h"

#include "platform/rtl/dateutils.h"
#include "tests/db/fbtestdb.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

using eventosteste::EventosTest;

namespace {

// Googletest's message stream takes a std::string, so failure texts built from a QString pass
// through here first; the result is UTF-8, which keeps the accented log lines readable.
std::string txt(const QString &s)
{
    return s.toStdString();
}

} // namespace

// Adds three helpers to the shared event fixture. The tests change rows in the database, put the
// screen over them with a search, press a button, and then compare the rows, the requests the fake
// service received, the memo and the dialogs.
class PendenciasTest : public EventosTest
{
  protected:
    // Sets the combos by position, so the numbers in the tests depend on the order of their items.
    // The click handler is called directly and runs before this returns, which leaves dm->NTF open
    // on the rows found.
    void buscar(TFrmAuxNFEPendencias &f, int status, int tipo)
    {
        f.CbStatus->setCurrentIndex(status);
        f.CbTipo->setCurrentIndex(tipo);
        f.BtnPesquisarClick();
    }
    // Splitting an empty memo still gives one empty line, so first() and last() on the result have
    // something to return.
    QStringList memo(TFrmAuxNFEPendencias &f) { return f.MemLog->toPlainText().split(QLatin1Char('\n')); }
    QString logArquivo() { return lerArquivo(GetDirConfig(QLatin1String(kArquivoLogPendencias))); }
};

TEST_F(PendenciasTest, SearchConditionFollowsTheCombos)
{
    TFrmAuxNFEPendencias f;
    // Status 0 adds both the off-line text and the emission form 9, status 2 adds the transmission
    // error, and status 5 adds nothing. Type 0 means model 65, type 1 means model 55, and type 2
    // drops the model. The pair 5 and 2 therefore leaves the missing protocol as the sole
    // condition.
    struct
    {
        int status, tipo;
        const char *condicao;
    } casos[] = {
        {0, 0,
         "WHERE NTF_PROTOCOLO IS NULL AND NTF_MODELO = '65' AND NTF_STATUS = 'EMITIDA OFF-LINE' AND "
         "NTF_FORMAEMISSAO = 9"},
        {2, 1, "WHERE NTF_PROTOCOLO IS NULL AND NTF_MODELO = '55' AND NTF_STATUS = 'ERRO DE TRANSMISSÃO'"},
        {5, 2, "WHERE NTF_PROTOCOLO IS NULL"},
    };
    for (const auto &c : casos) {
        buscar(f, c.status, c.tipo);
        // The whole text is compared, so a change in the order of the conditions fails here even
        // if the same rows would be found.
        EXPECT_EQ(f.Condicao(), u(c.condicao));
    }
    // The table still holds the last case's search, the one without status or type, so its size
    // must match a plain count of notes without protocol. Last() comes before the count so that
    // rows not yet fetched are included, and the outer test avoids moving in an empty table.
    EXPECT_EQ(dm->NTF.RecordCount() > 0 ? (dm->NTF.Last(), dm->NTF.RecordCount()) : 0,
              value(u("SELECT COUNT(*) FROM NOTASFISCAIS WHERE NTF_PROTOCOLO IS NULL")).toInt());

    // What the cash-register closing asks first.
    QVariantMap v{{u("Acao"), u("Pesquisar")}};
    // The map is passed in and out: the call reads Acao and writes its answer under Pendentes. No
    // note is waiting off-line yet, so the answer is false.
    ASSERT_TRUE(entrypoints::RunCall(u("TFrmAuxNFEPendencias"), v));
    EXPECT_FALSE(v.value(u("Pendentes")).toBool());
    // Gives 908 the two values that the first case's condition looks for. The same map is then
    // used again, so the earlier false has to be overwritten.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_FORMAEMISSAO = 9, NTF_STATUS = 'EMITIDA OFF-LINE' WHERE NTF_CODIGO "
            "= 908"));
    ASSERT_TRUE(entrypoints::RunCall(u("TFrmAuxNFEPendencias"), v));
    EXPECT_TRUE(v.value(u("Pendentes")).toBool());
}

// Three notes go through one batch and each must end differently: 908 is sent with a new date, 909
// is sent as it was issued, and 910 is refused before it reaches the service.
TEST_F(PendenciasTest, SendAllOverAMixOfNFCe)
{
    // 908 ordinary and dated yesterday; 909 issued off-line; 910 locked by a
    // connection error and so refused by the sequence.
    copiarNFCe(909);
    copiarNFCe(910);
    mudar(u("UPDATE NOTASFISCAIS SET NTF_FORMAEMISSAO = 9 WHERE NTF_CODIGO = 909"));
    // Issued after its emission form was set to 9, which leaves it with a key, a date and the
    // off-line status before the batch starts.
    emitir(909, false, false, true);
    ASSERT_EQ(coluna(909, "NTF_STATUS"), u("EMITIDA OFF-LINE"));
    // Key and date are read before the run, because a note already issued in contingency must be
    // transmitted with exactly these.
    const QString chaveOffline = coluna(909, "NTF_CHAVE");
    const QString dataOffline = coluna(909, "NTF_DATAEMITE");
    // Yesterday at eight is a value the batch cannot produce by itself, so today's date and the
    // present time found later prove that 908 was dated again.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_DATAEMITE = CURRENT_DATE - 1, NTF_HORAEMITE = '08:00:00' "
            "WHERE NTF_CODIGO = 908"));
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CONSULTA_APOS = '2099-01-01 00:00:00' WHERE NTF_CODIGO = 910"));

    autorizador->protocolosUnicos = true;
    TFrmAuxNFEPendencias f;
    buscar(f, 5, 0);
    ui::ModalAnswers respostas;
    responder(respostas);
    f.BtnTransmiteTodas->Click();

    EXPECT_EQ(coluna(908, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    EXPECT_EQ(coluna(908, "NTF_DATAEMITE"), rtl::Date().toString(Qt::ISODate));
    EXPECT_TRUE(coluna(908, "NTF_HORAEMITE").startsWith(rtl::Time().toString(u("HH:mm:ss"))))
        << txt(coluna(908, "NTF_HORAEMITE"));
    EXPECT_EQ(coluna(909, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    EXPECT_EQ(coluna(909, "NTF_CHAVE"), chaveOffline);
    EXPECT_EQ(coluna(909, "NTF_DATAEMITE"), dataOffline);
    EXPECT_TRUE(coluna(910, "NTF_PROTOCOLO").isEmpty());
    // Two lots for three notes: 910 never got as far as the service. The assertion stops the test
    // because the next line reads the second entry.
    ASSERT_EQ(autorizador->lotes().size(), 2);
    // The second lot carries 909's stored key, which shows both the order of sending and that no
    // new key was made.
    EXPECT_EQ(autorizador->lotes()[1].chaves.value(0), chaveOffline);
    EXPECT_EQ(f.Erros(), 1) << txt(f.MemLog->toPlainText());
    EXPECT_EQ(f.LblErros->text(), u("1 erro(s) encontrado(s)"));
    // The progress panel is gone and the buttons work again although one note failed.
    EXPECT_FALSE(f.PnOperacao->isVisible());
    EXPECT_TRUE(f.PnBotoes->isEnabled());

    const QStringList linhas = memo(f);
    EXPECT_EQ(linhas.first(), u("EVENTO: == PROCESSO DE TRANSMISSÃO INICIADO =="));
    // The three headings count each note taken up, including the refused one; of these one is a
    // contingency note and two succeed, which leaves the single error reported above.
    EXPECT_EQ(linhas.filter(u("== PROCESSANDO NOTA ==")).size(), 3);
    EXPECT_EQ(linhas.filter(u("EVENTO: TENTANDO TRANSMITIR NOTA EMITIDA EM CONTINGÊNCIA")).size(), 1);
    EXPECT_EQ(linhas.filter(u("EVENTO: TRANSMITIDO COM SUCESSO!")).size(), 2);
    EXPECT_EQ(linhas.mid(linhas.size() - 2),
              (QStringList{u("EVENTO: FErros NO PROCESSO: 1"),
                           u("EVENTO: == PROCESSO DE TRANSMISSÃO FINALIZADO ==")}));
    // The lock's message is shown even in a silent run.
    EXPECT_EQ(dialogos.filter(u("Na última tentativa de envio ocorreu um erro de conexão")).size(), 1);

    // The file: headers without stamp, per-note events stamped, start and end lines without.
    const QString arquivo = logArquivo();
    EXPECT_TRUE(arquivo.contains(u("\r\n== PROCESSANDO NOTA == \r\nNÚMERO: "))) << txt(arquivo.left(400));
    EXPECT_TRUE(arquivo.startsWith(u("EVENTO: == PROCESSO DE TRANSMISSÃO INICIADO ==\r\n")));
    EXPECT_TRUE(arquivo.contains(QRegularExpression(
        u("\r\n\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d - EVENTO: TENTANDO TRANSMITIR NOTA\r\n"))));
    EXPECT_TRUE(arquivo.endsWith(u("EVENTO: == PROCESSO DE TRANSMISSÃO FINALIZADO ==\r\n")));
}

// The stop request has to take effect between notes: the first is finished properly and the second
// is not begun.
TEST_F(PendenciasTest, StopButtonEndsTheBatchBetweenNotes)
{
    copiarNFCe(909);
    copiarNFCe(910);
    TFrmAuxNFEPendencias f;
    // The form must really be shown here, since the test depends on visible panels and on a key
    // press reaching the focused control.
    f.show();
    buscar(f, 5, 0);
    ui::ModalAnswers respostas;
    responder(respostas);
    int notas = 0;
    // The hook runs before each note, so its second call is the moment when the first note is
    // complete and the second has not started.
    f.OnAntesDaNota = [&] {
        // Pressed while the first note is done and the panel is up: Esc is the stop button's.
        if (++notas == 2) {
            EXPECT_TRUE(f.PnOperacao->isVisible());
            // The key goes to the focused control as it would from a keyboard, or to the form
            // itself if nothing has the focus.
            QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
        }
    };
    f.BtnTransmiteTodas->Click();
    EXPECT_TRUE(f.Parar());
    // Three notes were waiting and one lot arrived. The single heading checked next shows that the
    // request is noticed before the second note is written to the log.
    EXPECT_EQ(autorizador->lotes().size(), 1);
    EXPECT_EQ(memo(f).filter(u("== PROCESSANDO NOTA ==")).size(), 1);
    EXPECT_EQ(memo(f).last(), u("EVENTO: == PROCESSO DE TRANSMISSÃO FINALIZADO =="));
    EXPECT_TRUE(f.isVisible()); // Esc stopped the run, it did not close the screen
    const QString png = apptest::saveScreen(&f, u("pendencias"));
    EXPECT_TRUE(QFile::exists(png)) << txt(png);
}

TEST_F(PendenciasTest, VoidingSingleNumbers)
{
    copiarNFCe(909);
    // 909 receives a number and a key so that it can be voided, while 908 stays without a number
    // for the first refusal.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_NUMERO = 500, NTF_CHAVE = "
            "'41261210890355000174650010000005001000000015' "
            "WHERE NTF_CODIGO = 909"));
    TFrmAuxNFEPendencias f;
    buscar(f, 5, 0);
    ui::ModalAnswers respostas;
    responder(respostas);

    // 908 has no number: one error, nothing sent; the answers are kept.
    ASSERT_TRUE(dm->NTF.Locate(u("NTF_CODIGO"), 908));
    // The answers are given in the order of the questions: the reason, then whether to delete the
    // note. They are set again before each click.
    textos = {u("Numeracao nao utilizada pela loja"), u("N")};
    f.BtnInutilizaAtual->Click();
    EXPECT_EQ(f.Erros(), 1);
    EXPECT_EQ(inutilizacoesRecebidas(), 0);
    EXPECT_EQ(LoadConfig(u("TRCANNFCE"), u("JUSTINUT"), QString()).toString(),
              u("Numeracao nao utilizada pela loja"));
    EXPECT_TRUE(
        memo(f).contains(u("EVENTO: NÃO FOI POSSÍVEL INUTILIZAR PORQUE A NOTA ESTÁ SEM NÚMERO, O SISTEMA "
                           "PRECISA DO NÚMERO PARA INUTILIZAR!")));

    // Refused by the service: the row stays as appended, to be sent again.
    inutilizacao.cStat = 241;
    inutilizacao.xMotivo = u("Rejeicao: Um numero da faixa ja foi utilizado");
    ASSERT_TRUE(dm->NTF.Locate(u("NTF_CODIGO"), 909));
    textos = {u("Numeracao nao utilizada pela loja"), u("N")};
    f.BtnInutilizaAtual->Click();
    // Still one, not two: the count starts afresh with each click and does not add 908's earlier
    // error.
    EXPECT_EQ(f.Erros(), 1);
    EXPECT_EQ(inutilizacoesRecebidas(), 1);
    fbtest::Database db(path);
    QList<QStringList> nin =
        db.rows(u("SELECT NIN_ANO, NIN_MODELO, NIN_SERIE, NIN_INICIO, NIN_FINAL, NIN_JUSTIFICA, "
                  "NIN_EXECUTADO, COALESCE(NIN_PROTOCOLO, ''), COALESCE(NIN_XML, ''), "
                  "COALESCE(CAST(NIN_DATA AS VARCHAR(10)), '') FROM NOTASINUTILIZA"));
    ASSERT_EQ(nin.size(), 1);
    // The year is written without its leading zero, so 2026 gives 26 and 2009 would give 9. First
    // and last number are both 500 because one number is voided, and the 1 marks a request not yet
    // carried out.
    EXPECT_EQ(nin[0].mid(0, 8),
              (QStringList{rtl::Date().toString(u("yy")).remove(QRegularExpression(u("^0"))), u("65"), u("1"),
                           u("500"), u("500"), u("Numeracao nao utilizada pela loja"), u("1"), QString()}));
    EXPECT_EQ(nin[0].mid(8), (QStringList{QString(), QString()}));
    EXPECT_EQ(memo(f).filter(u("EVENTO: ERRO AO INUTILIZAR!")).size(), 1);
    // The refusal leaves the note's own status as it was, equal to the untouched copy's.
    EXPECT_EQ(coluna(909, "NTF_STATUS"), coluna(908, "NTF_STATUS"));

    // Sent again and voided, with the note deleted as asked.
    inutilizacao.cStat = 102;
    inutilizacao.xMotivo = u("Inutilizacao de numero homologado");
    textos = {u("Numeracao nao utilizada pela loja"), u("S")};
    f.BtnInutilizaAtual->Click();
    EXPECT_EQ(f.Erros(), 0);
    EXPECT_EQ(f.LblErros->text(), u("Nenhum erro encontrado"));
    nin = db.rows(u("SELECT NIN_EXECUTADO, NIN_PROTOCOLO FROM NOTASINUTILIZA ORDER BY NIN_CODIGO"));
    // A second attempt appends its own row instead of changing the refused one; the new row has 0
    // as its mark and carries the protocol.
    ASSERT_EQ(nin.size(), 2);
    EXPECT_EQ(nin[1], (QStringList{u("0"), inutilizacao.nProt}));
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM NOTASFISCAIS WHERE NTF_CODIGO = 909")), u("0"));
    // The processed voiding is in its row; this route writes no archive row.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS WHERE XML_OPERA = 'INUTILIZAR'")), u("0"));
    EXPECT_TRUE(LoadConfig(u("TRCANNFCE"), u("EXCLUIINUT"), false).toBool());

    // Without the delete option the note is marked voided.
    copiarNFCe(911);
    mudar(u("UPDATE NOTASFISCAIS SET NTF_NUMERO = 501 WHERE NTF_CODIGO = 911"));
    // The search is repeated because 911 was inserted after the table was opened, and Locate looks
    // through the rows already found.
    buscar(f, 5, 0);
    ASSERT_TRUE(dm->NTF.Locate(u("NTF_CODIGO"), 911));
    textos = {u("Numeracao nao utilizada pela loja"), u("N")};
    f.BtnInutilizaAtual->Click();
    EXPECT_EQ(f.Erros(), 0);
    // The word in the protocol column also takes the note out of later searches, which look for
    // notes without a protocol.
    EXPECT_EQ(coluna(911, "NTF_PROTOCOLO"), u("INUTILIZADA"));
    EXPECT_EQ(coluna(911, "NTF_STATUS"), u("NOTA INUTILIZADA"));
    EXPECT_EQ(coluna(911, "NTF_CANCELADA"), u("S"));
    EXPECT_EQ(coluna(911, "NTF_CHAVE"), QString());

    // A short reason is refused before anything runs.
    dialogos.clear();
    // Twelve characters, under the minimum of fifteen. One answer is enough because the question
    // about deleting is not reached.
    textos = {u("Curta demais")};
    f.BtnInutilizaAtual->Click();
    EXPECT_EQ(dialogos.last(),
              u("Erro: A justificativa escolhida para inutilização das notas deve ter entre 15 e "
                "255 caracteres, incluindo espaços!"));
    // Three requests in the whole test: the refused one, the accepted one and 911's. Neither the
    // missing number nor the short reason sent anything.
    EXPECT_EQ(inutilizacoesRecebidas(), 3);
}

TEST_F(PendenciasTest, CancellingANoteWithoutKeyStopsThere)
{
    TFrmAuxNFEPendencias f;
    buscar(f, 5, 0);
    ui::ModalAnswers respostas;
    responder(respostas);
    ASSERT_TRUE(dm->NTF.Locate(u("NTF_CODIGO"), 908));
    textos = {u("Venda desfeita pelo cliente")};
    // The reason is asked and stored before the key is checked, so it is kept for next time even
    // though no event is sent.
    f.BtnCancelaAtual->Click();
    EXPECT_EQ(f.Erros(), 1);
    EXPECT_TRUE(eventosRecebidos().isEmpty());
    EXPECT_EQ(LoadConfig(u("TRCANNFCE"), u("JUSTCANC"), QString()).toString(),
              u("Venda desfeita pelo cliente"));
    const QStringList linhas = memo(f);
    EXPECT_TRUE(linhas.contains(u("EVENTO: NÃO FOI POSSÍVEL CANCELAR UMA NOTA SEM CHAVE!")));
    // The general failure line must be absent, because the missing key has a message of its own
    // and ends the cancellation there.
    EXPECT_TRUE(linhas.filter(u("NÃO FOI POSSÍVEL CANCELAR!")).isEmpty());
    // Only the reason was asked: the cancellation's own dialogs never came.
    EXPECT_EQ(dialogos, QStringList{u("Inutilização < Venda desfeita pelo cliente")});
}
