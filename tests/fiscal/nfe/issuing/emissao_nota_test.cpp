// The issue sequence of a note on the store's database against the fake tax
// service: what each mode writes to the note, the note log, the operations
// log, the archive and the folders; the refusals and the send errors; the
// dialogs of a normal and of a silent run and the follow-up the settings ask
// for; and the model chooser.
#include "emissao_suporte.h"

#include "bibfiscal_config.h"
#include "bibfiscal_estado.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "emissao_nota.h"
#include "entrypoints.h"
#include "formauxselnotamodelo.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "vx_controls.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "tests/db/fbtestdb.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "respostas_nfe.h"
#include "testutil.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using emissaoteste::EmissaoTest;

namespace {

// Failure messages are built with operator<< on a std::ostream, which takes std::string but has no
// overload for QString, so every Qt text streamed by these tests passes through here as UTF-8.
std::string txt(const QString &s)
{
    return s.toStdString();
}

// One entry per row, so a failed check on a log or on the dialogs shows the whole list and not
// just the entry that differed.
std::string txt(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// The lines must start with the expected texts, in order; "~" marks a
// duration line ("NAME: HH:NN:SS:ZZZ").
void conferirLinhas(const QStringList &linhas, const QStringList &esperadas)
{
    // A fatal check leaves only this helper, not the test that called it, so the caller's later
    // checks still run. It has to come before the loop, which indexes both lists with the same i.
    ASSERT_EQ(linhas.size(), esperadas.size()) << txt(linhas);
    // The name may hold only unaccented capitals and spaces, and the colon is required. The
    // heading "TEMPO DO PROCESSO" has no colon, so it has to be expected as plain text and not as
    // "~".
    static const QRegularExpression duracao(QStringLiteral("^[A-Z ]+: \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d$"));
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        // Anything but "~" is compared as a prefix. "RETORNO DO ENVIO: Recepção da Nota Eletrônica
        // - Envio" therefore accepts a line that goes on with the rest of the answer, and
        // "PROTOCOLO ANTERIOR = " accepts whatever value follows, or none.
        if (esperadas[i] == QLatin1String("~"))
            EXPECT_TRUE(duracao.match(linhas[i]).hasMatch()) << i << ": " << txt(linhas[i]);
        else
            EXPECT_TRUE(linhas[i].startsWith(esperadas[i])) << i << ": " << txt(linhas[i]) << " / " << txt(esperadas[i]);
    }
}

// The closing block of a run that reached its end: one heading and six durations, seven lines. A
// step that gains or loses a timing changes this count and fails the size check in conferirLinhas.
const QStringList kTempos{u("TEMPO DO PROCESSO"), u("~"), u("~"), u("~"), u("~"), u("~"), u("~")};

} // namespace

// ---- the texts and classifications of the sequence ------------------------------

TEST(EmissaoNotaTextos, DurationsConnectionFailuresAndDuplicityKeys)
{
    // The argument is in milliseconds. 3723456 is 3600000 + 120000 + 3000 + 456, which gives
    // 01:02:03:456. A negative span, as a clock set back would produce, is shown as zero and not
    // with a minus sign.
    EXPECT_EQ(NFeDuracao(0), u("00:00:00:000"));
    EXPECT_EQ(NFeDuracao(3723456), u("01:02:03:456"));
    EXPECT_EQ(NFeDuracao(-5), u("00:00:00:000"));

    // Each row gives a message, the second argument of NFeErroDeConexao and the expected verdict.
    // An internal error 0 counts as a connection failure with HTTP 0 and with HTTP 500 alike,
    // while a bare HTTP 404 or a rejection by the service does not. Only the last row sets the
    // flag, and there a text with HTTP 404 is a failure.
    struct
    {
        const char *mensagem;
        bool transferencia;
        bool falha;
    } conexoes[] = {
        {"Erro Interno: 12002 tempo esgotado", false, true},
        {"O nome do servidor nao pode ser resolvido", false, true},
        {"A conexao com o servidor nao pode ser estabelecida", false, true},
        {"A operação excedeu o tempo limite da operacao", false, true},
        {"Erro Interno: 0\r\nErro HTTP: 0\r\nURL: https://x", false, true},
        {"Erro Interno: 0\r\nErro HTTP: 500\r\nURL: https://x", false, true},
        {"erro nao catalogado", false, true},
        {"Erro 10060", false, true},
        {"Rejeição: Duplicidade de NF-e", false, false},
        {"Erro HTTP: 404", false, false},
        {"Erro Interno: 28\r\nErro HTTP: 404", true, true},
    };
    for (const auto &c : conexoes)
        EXPECT_EQ(NFeErroDeConexao(u(c.mensagem), c.transferencia), c.falha) << c.mensagem;

    // The usual 44 digits of an access key: state 41, year and month 2612, the 14 digits of the
    // CNPJ, model 55, series 001, number 000000123, emission type 1, an eight-digit code and the
    // check digit.
    const QString chave = u("41261211222333000181550010000001231223344550");
    ASSERT_EQ(chave.size(), 44);
    // The second row differs from the first in letter case, in the space before the digits and in
    // the second bracket after the key, so the search must ignore case, skip the space and stop at
    // the first closing bracket.
    struct
    {
        QString mensagem;
        QString chave;
    } duplicidades[] = {
        {u("Rejeição: Duplicidade de NF-e [chNFe:") + chave + u("]"), chave},
        {u("539 - DUPLICIDADE DE NF-E, COM DIFERENÇA NA CHAVE DE ACESSO [CHNFE: ") + chave + u("][nRec:123]"),
         chave},
        // Whatever digits stand before the first bracket are taken.
        {u("Rejeição: Duplicidade de NF-e [chNFe:4126]"), u("4126")},
        {u("Rejeição: Duplicidade de NF-e [chNFe:") + chave + u("9]"), chave + u("9")},
        // No closing bracket, no digits, no duplicity: nothing.
        {u("Rejeição: Duplicidade de NF-e [chNFe:") + chave, QString()},
        {u("Rejeição: Duplicidade de NF-e [chNFe:]"), QString()},
        {u("Rejeição: [chNFe:") + chave + u("]"), QString()},
    };
    // Qt compares a null and an empty QString as equal, so the rows that expect QString() accept
    // either form of "no key".
    for (const auto &c : duplicidades)
        EXPECT_EQ(NFeChaveDuplicidade(c.mensagem), c.chave) << txt(c.mensagem);
}

// ---- sending ------------------------------------------------------------------

TEST_F(EmissaoTest, NFeSentAsynchronouslyIsTransmittedArchivedAndLogged)
{
    // The first receipt query is answered "still processing" and the second brings the result,
    // which is why two queries are expected below: 1 + 1.
    autorizador->vezesEmProcessamento = 1;
    // The operations log is compared by difference, so records already in the table before the run
    // do not matter.
    const int operacoes = registrosOperacoes();
    // The arguments after the note's code are: send, only send what was archived, and silent. Here
    // the full sequence runs with its dialogs.
    emitir(901, true, false, false);

    // Fatal, because first() on an empty list is not allowed. The dialogs are printed since a
    // refused run explains itself there.
    ASSERT_EQ(autorizador->lotes().size(), 1) << txt(dialogos);
    const fiscalteste::LoteFalso lote = autorizador->lotes().first();
    EXPECT_EQ(lote.indSinc, u("0"));
    EXPECT_EQ(autorizador->consultasRecibo(), 2);
    const QString chave = lote.chaves.value(0);
    // value(0) yields an empty string when the batch held no key. Stopping here keeps the
    // contains() checks below from passing trivially, as every text contains the empty one.
    ASSERT_EQ(chave.size(), 44);

    EXPECT_EQ(coluna(901, "NTF_CHAVE"), chave);
    EXPECT_TRUE(coluna(901, "NTF_CHAVESGERADAS").contains(chave));
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), u("135260000000001"));
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    EXPECT_EQ(coluna(901, "NTF_LOTE"), lote.idLote);
    EXPECT_EQ(coluna(901, "NTF_DENEGADA"), u("N"));
    EXPECT_EQ(coluna(901, "NTF_DATAENVIO"), rtl::Date().toString(Qt::ISODate));
    EXPECT_TRUE(NFeEmissaoEstado().UltimoErro.isEmpty());

    // The answer text: the send's, two carriage returns, the receipt's.
    const QString esperado = (NFeRADU_TextoRetorno(nfe().WebServices().Enviar()) + u("\r\r") +
                              NFeRADU_TextoRetorno(nfe().WebServices().Retorno()))
                                 .trimmed();
    // The expected text is rebuilt from the answers the web service objects still hold after the
    // run, so this line tests the joining and trimming. The two literal headings below make sure
    // that neither part was empty.
    EXPECT_EQ(NFeEmissaoExecucao().TextoRetorno, esperado);
    EXPECT_TRUE(esperado.contains(u("Recepção da Nota Eletrônica - Envio")));
    EXPECT_TRUE(esperado.contains(u("\r\rRecepção da Nota Eletrônica - Retorno")));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Concluído: Recepção da Nota Eletrônica - Envio"))) << txt(dialogos[0]);

    // The archive's row holds the processed note: valid and still signed.
    posicionarNota(901);
    // Generating and sending in one run leaves a single GERAR row for the note; the sent version
    // does not add a second one.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS WHERE XML_ID = 'NFE_901' AND XML_OPERA = 'GERAR'")), u("1"));
    const QString proc = XML_BuscarNFe(0);
    ASSERT_TRUE(proc.contains(u("<nfeProc"))) << txt(proc.left(200));
    // The helper returns the schema errors as text, so an empty string means the document is
    // valid.
    EXPECT_EQ(esquemateste::errosDeEsquema(proc, u("schemas/nfe/procNFe_v4.00.xsd")), QString());
    // The signature of an NF-e refers to the infNFe element through its Id, so that element is
    // named to the verifier. A return code of 0 is success, and the output is printed otherwise.
    const auto [rc, saida] = fabrica->verificarXml(proc, pasta.filePath(u("proc.xml")),
                                                   {u("http://www.portalfiscal.inf.br/nfe:infNFe")});
    EXPECT_EQ(rc, 0) << saida.toStdString();

    // The folder comes back with its trailing slash, as the names are appended directly. A sent
    // note lies under TRANSMITIDAS/, a failed one under ERROTRANSMISSAO/, and one that was only
    // generated in the folder itself.
    const QString pastaNota = NFeRADU_PastaDocumento(u("55"), rtl::Date());
    EXPECT_TRUE(QFile::exists(pastaNota + u("TRANSMITIDAS/") + chave + u("-nfe.xml")))
        << txt(QDir(pastaNota).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));

    // One record of the send (a failed send writes two: the answer and the error).
    EXPECT_EQ(registrosOperacoes() - operacoes, 1);
    EXPECT_EQ(value(u("SELECT FIRST 1 LOG_OPER FROM LOG ORDER BY LOG_CODIGO DESC")), u("NF-E - TRANSMITIDA"));

    // The full log of a successful send, line by line. Both order and count are checked, so a new
    // log line anywhere in the sequence has to be added here too. Note that the key is recorded
    // before step 5 touches the protocol and the status.
    conferirLinhas(linhasLog(901),
                   QStringList{u("INÍCIO DO PROCESSO"),
                               u("ETAPA 1: PRÉ VALIDAÇÃO"),
                               u("ETAPA 2: VALIDAR E PREENCHER DADOS"),
                               u("MONTAR DADOS"),
                               u("NOTA NÚMERO 123, MODELO 55, SÉRIE 1"),
                               u("ETAPA 3: ASSINAR XML"),
                               u("GERAR XML"),
                               u("ETAPA 4: TRANSMITIR PARA A RECEITA"),
                               u("TRANSMITIR NOTA NÚMERO 123, MODELO 55, SÉRIE 1"),
                               u("PROCESSANDO RETORNO"),
                               u("SALVAR EM ") + pastaNota,
                               u("RETORNO DO ENVIO: Recepção da Nota Eletrônica - Envio"),
                               u("CHAVE GRAVADA: ") + chave,
                               u("ETAPA 5: ATUALIZAR BANCO DE DADOS"),
                               u("ALTERAR NOTA"),
                               u("PROTOCOLO ANTERIOR = "),
                               u("PROTOCOLO ALTERADO PARA 135260000000001"),
                               u("STATUS ALTERADO PARA NOTA TRANSMITIDA"),
                               u("SALVAR ALTERAÇÕES"),
                               u("SALVANDO XML NO BANCO DE DADOS")} +
                       kTempos + QStringList{u("FIM DO PROCESSO")});
    // The flag must be down after each way out of a run; the tests of a fill failure and of a
    // database error check the same.
    EXPECT_FALSE(NFeEmissaoEstado().EmissaoEmAndamento);
}

TEST_F(EmissaoTest, NFCeGoesSynchronouslyWithoutAResultQuery)
{
    // No setting is changed here, yet the batch goes out with indSinc 1, where note 901 above went
    // with 0. The synchronous answer already carries the protocol, so no receipt is ever queried.
    emitir(908, true, false, true);
    ASSERT_EQ(autorizador->lotes().size(), 1) << txt(NFeEmissaoEstado().UltimoErro);
    EXPECT_EQ(autorizador->lotes()[0].indSinc, u("1"));
    EXPECT_EQ(autorizador->consultasRecibo(), 0);
    EXPECT_EQ(coluna(908, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    EXPECT_EQ(coluna(908, "NTF_PROTOCOLO"), u("135260000000001"));
    EXPECT_EQ(coluna(908, "NTF_CHAVE"), autorizador->lotes()[0].chaves.value(0));
    EXPECT_TRUE(dialogos.isEmpty()) << txt(dialogos);
}

TEST_F(EmissaoTest, TheStatesMessageShowsEvenWhenSilent)
{
    // The key can be asked for before the note is issued, and the run then builds the same one.
    // This is what lets a test prepare the fake service's answer for one particular note.
    const QString chave = chaveDaNota(908);
    autorizador->mensagemNota[chave] = {201, u("Contribuinte com pendencia cadastral")};
    emitir(908, true, false, true);
    EXPECT_EQ(coluna(908, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    // The whole list is compared: the state's message is the only dialog of the silent run, and
    // the usual closing one stays away. The message does not stop the note from counting as sent.
    EXPECT_EQ(dialogos, QStringList{u("Aviso - Mensagem da Sefaz: MENSAGEM DA SEFAZ\rCódigo: 201\rMensagem: "
                                      "Contribuinte com pendencia cadastral")});
}

TEST_F(EmissaoTest, GenerateOnlyLeavesAKeyAndOneArchiveRow)
{
    // With both the send and the only-send flags off, the sequence builds, signs, validates and
    // archives the XML and then stops.
    emitir(901, false, false, true);
    EXPECT_TRUE(autorizador->lotes().isEmpty());
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("XML GERADO"));
    EXPECT_EQ(coluna(901, "NTF_CHAVE").size(), 44);
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), QString());
    EXPECT_EQ(coluna(901, "NTF_DENEGADA"), u("N"));
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS WHERE XML_ID = 'NFE_901' AND XML_OPERA = 'GERAR'")), u("1"));
    const QString pastaNota = NFeRADU_PastaDocumento(u("55"), rtl::Date());
    EXPECT_TRUE(QFile::exists(pastaNota + coluna(901, "NTF_CHAVE") + u("-nfe.xml")));
    const QStringList linhas = linhasLog(901);
    EXPECT_TRUE(linhas.contains(u("ASSINAR XML")));
    EXPECT_TRUE(linhas.contains(u("VALIDAR XML")));
    EXPECT_TRUE(linhas.contains(u("XML SALVO EM ") + pastaNota));
    EXPECT_TRUE(linhas.contains(u("CHAVE ALTERADA PARA ") + coluna(901, "NTF_CHAVE")));
    // contains() on a list matches whole entries only. Joining the lines first lets the search
    // find the text at the start of a longer line.
    EXPECT_FALSE(linhas.join(u("|")).contains(u("TRANSMITIR NOTA")));

    // Then only the send of the archived XML.
    emitir(901, false, true, true);
    // The row now has its key filled, which would refuse a full send (see the refusals below).
    // Sending only the archived XML is allowed and uses that same key, so no second one is made
    // for the note.
    ASSERT_EQ(autorizador->lotes().size(), 1) << txt(NFeEmissaoEstado().UltimoErro);
    EXPECT_EQ(autorizador->lotes()[0].chaves.value(0), coluna(901, "NTF_CHAVE"));
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    EXPECT_TRUE(linhasLog(901).contains(u("CARREGANDO XML")));
}

TEST_F(EmissaoTest, ContingencyFormsDoNotSend)
{
    // The NFC-e off-line contingency.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_FORMAEMISSAO = 9 WHERE NTF_CODIGO = 908"));
    // Emission form 9 ends as off-line: the note has its key and its own status, but no batch
    // reaches the service.
    emitir(908, false, false, true);
    EXPECT_EQ(coluna(908, "NTF_STATUS"), u("EMITIDA OFF-LINE"));
    EXPECT_EQ(coluna(908, "NTF_CHAVE").size(), 44);
    EXPECT_TRUE(linhasLog(908).contains(u("ALTERAR STATUS PARA EMITIDA OFF-LINE")));
    // Sending an off-line note with the full sequence does not send it either.
    EXPECT_TRUE(autorizador->lotes().isEmpty());
    EXPECT_TRUE(chamadas.isEmpty()) << txt(chamadas);

    // EPEC: the EPEC entry sends it, and its answer ends the step.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_FORMAEMISSAO = 4 WHERE NTF_CODIGO = 901"));
    resultadoEPEC = false;
    emitir(901, false, false, true);
    EXPECT_EQ(chamadas, QStringList{u("NFeRADU_EPECEnvio")});
    // The status is already there although the run stops before step 5, so the off-line mark does
    // not depend on how the EPEC send ends.
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("EMITIDA OFF-LINE"));
    const QStringList linhas = linhasLog(901);
    EXPECT_TRUE(linhas.contains(u("TRANSMITIR EPEC")));
    // A false answer ends the run before the row's update.
    EXPECT_FALSE(linhas.contains(u("ETAPA 5: ATUALIZAR BANCO DE DADOS")));
    EXPECT_EQ(linhas.last(), u("FIM DO PROCESSO"));
    EXPECT_TRUE(autorizador->lotes().isEmpty());
}

// ---- refusals -----------------------------------------------------------------

TEST_F(EmissaoTest, RefusalsLeaveTheNoteAsItWas)
{
    const QString jaEnviada = u("A nota já foi enviada, impossível retransmitir!");
    // Each row holds a fragment for the SET clause, the two mode flags, the log line and the
    // message expected. A filled protocol is tried in all three modes; a filled key only with the
    // full send; a blank XML only with the send of the archived one.
    struct
    {
        const char *nome;
        QString sql;
        bool transmitir, apenas;
        QString linha;
        QString mensagem;
    } casos[] = {
        {"protocolo, transmitir", u("NTF_PROTOCOLO = '141260000000009'"), true, false, u("ERRO: PROTOCOLO PREENCHIDO"),
         jaEnviada},
        {"protocolo, gerar", u("NTF_PROTOCOLO = '141260000000009'"), false, false, u("ERRO: PROTOCOLO PREENCHIDO"),
         jaEnviada},
        {"protocolo, apenas transmitir", u("NTF_PROTOCOLO = '141260000000009'"), false, true,
         u("ERRO: PROTOCOLO PREENCHIDO"), jaEnviada},
        {"chave preenchida", u("NTF_CHAVE = '41261211222333000181550010000001231223344550'"), true, false,
         u("ERRO: CHAVE PREENCHIDA"),
         u("A chave da nota fiscal já foi preenchida. É possível que a nota eletrônica já tenha sido transmitida "
           "mas, devido a um erro de sincronização, o protocolo não tenha sido capturado. Tente consultar pela "
           "chave no site https://www.nfe.fazenda.gov.br/portal para verificar se a nota já foi emitida. Caso "
           "tenha sido, altere-a e preencha com o protocolo que aparece no final da nota exibida no site. Caso "
           "ache a nota no site, apague a chave de acesso e tente emitir novamente.")},
        {"xml em branco", u("NTF_XML = ' '"), false, true, u("ERRO: XML EM BRANCO"),
         u("O xml da nota não foi gravado anteriormente e, por isso, é impossível apenas transmiti-la!\r Você pode "
           "carregar um xml previamente gravado ou fazer o processo de transmissão completo (gerar, assinar e "
           "transmitir).")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // All three columns are emptied first so that each case meets just its own obstacle.
        // Without this, the protocol left by the first rows would go on refusing the rows after
        // them.
        mudar(u("UPDATE NOTASFISCAIS SET NTF_PROTOCOLO = NULL, NTF_CHAVE = NULL, NTF_XML = NULL WHERE NTF_CODIGO = 901"));
        mudar(u("UPDATE NOTASFISCAIS SET ") + c.sql + u(" WHERE NTF_CODIGO = 901"));
        exec(u("DELETE FROM NOTASLOG"));
        dialogos.clear();
        const QString status = coluna(901, "NTF_STATUS");
        emitir(901, c.transmitir, c.apenas, false);
        EXPECT_EQ(NFeEmissaoEstado().UltimoErro, c.mensagem);
        ASSERT_EQ(dialogos.size(), 1);
        EXPECT_EQ(dialogos[0], u("Erro: ") + c.mensagem);
        // Exactly four lines: the refusal comes inside step 1, so step 2 is never logged and the
        // block of durations is missing as well.
        conferirLinhas(linhasLog(901), {u("INÍCIO DO PROCESSO"), u("ETAPA 1: PRÉ VALIDAÇÃO"), c.linha,
                                        u("FIM DO PROCESSO")});
        EXPECT_EQ(coluna(901, "NTF_STATUS"), status);
    }
    // Silent: the same refusal without a dialog.
    dialogos.clear();
    // The row still holds the blank XML of the last case in the table, so the same refusal is met
    // again, now in silence.
    emitir(901, false, true, true);
    EXPECT_TRUE(dialogos.isEmpty()) << txt(dialogos);
    EXPECT_TRUE(autorizador->lotes().isEmpty());

    // A contingency code with a protocol passes the first step.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_XML = NULL, NTF_PROTOCOLO = '141260000000009', NTF_FORMAEMISSAO = 9 "
            "WHERE NTF_CODIGO = 908"));
    // The same kind of protocol that stops note 901 in this mode lets an off-line note go on,
    // which the presence of the step 2 line proves.
    emitir(908, false, false, true);
    EXPECT_FALSE(linhasLog(908).contains(u("ERRO: PROTOCOLO PREENCHIDO")));
    EXPECT_TRUE(linhasLog(908).contains(u("ETAPA 2: VALIDAR E PREENCHER DADOS")));
}

TEST_F(EmissaoTest, ALockAheadRefusesEvenSilentlyAndChangesNothingElse)
{
    // One minute ahead leaves room for the lock to be still in force when the run looks at it. The
    // same value is used again below to build the date expected in the dialog.
    const QDateTime trava = rtl::Now().addSecs(60);
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CONSULTA_APOS = '%1' WHERE NTF_CODIGO = 901")
              .arg(trava.toString(u("yyyy-MM-dd HH:mm:ss"))));
    // In SQL a NULL operand makes the whole concatenation NULL, so the key, which is empty on a
    // note not yet issued, goes through COALESCE.
    const QString antes = value(u("SELECT NTF_STATUS || '|' || COALESCE(NTF_CHAVE, '') || '|' || NTF_CONSULTA_APOS "
                                  "FROM NOTASFISCAIS WHERE NTF_CODIGO = 901"));
    emitir(901, true, false, true);
    // The lock is looked at even before step 1, so its line stands alone between the first and the
    // last.
    EXPECT_EQ(linhasLog(901), (QStringList{u("INÍCIO DO PROCESSO"),
                                           u("OPERAÇÃO ABORTADA, NECESSÁRIO FAZER CONSULTA PARA CONFIRMAR STATUS DA NOTA"),
                                           u("FIM DO PROCESSO")}));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(
        u("Erro: Na última tentativa de envio ocorreu um erro de conexão, por segurança o sistema bloqueou esta "
          "nota. Para desbloquear faça uma consulta de entrega após ") +
        rtl::DateTimeToStr(trava) + u("!")))
        << txt(dialogos[0]);
    EXPECT_TRUE(dialogos[0].endsWith(u("Para consultar a entrega clique em ação, nota fiscal eletrônica, consultar entrega!")));
    EXPECT_EQ(value(u("SELECT NTF_STATUS || '|' || COALESCE(NTF_CHAVE, '') || '|' || NTF_CONSULTA_APOS "
                      "FROM NOTASFISCAIS WHERE NTF_CODIGO = 901")),
              antes);
    EXPECT_TRUE(autorizador->lotes().isEmpty());
    // The refusal comes before any XML is built, so the archive stays empty.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS")), u("0"));

    // A lock that has passed is cleared by the send.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CONSULTA_APOS = '%1' WHERE NTF_CODIGO = 901")
              .arg(rtl::Now().addSecs(-60).toString(u("yyyy-MM-dd HH:mm:ss"))));
    // With the lock a minute in the past the run goes through, and a successful send empties the
    // column so that the next run does not meet it.
    emitir(901, true, false, true);
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    EXPECT_EQ(coluna(901, "NTF_CONSULTA_APOS"), QString());
}

TEST_F(EmissaoTest, AFillFailureIsLoggedAndKeepsTheStatus)
{
    // A recognisable value, so that the check at the end can tell a status left alone from one
    // written anew.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_STATUS = 'PENDENTE' WHERE NTF_CODIGO = 901"));
    mudar(u("UPDATE CONTATOS SET CON_CIDADE = 'GOTHAM' WHERE CON_CODIGO = 901"));
    emitir(901, true, false, false);
    const QString erro = u("A cidade/uf informada no cadastro do cliente é inválida!");
    EXPECT_TRUE(NFeEmissaoEstado().UltimoErro.startsWith(erro)) << txt(NFeEmissaoEstado().UltimoErro);
    // The failure ends the run inside step 2: nothing is signed, no duration is logged, and the
    // error line carries the same text that the dialog shows.
    conferirLinhas(linhasLog(901), {u("INÍCIO DO PROCESSO"), u("ETAPA 1: PRÉ VALIDAÇÃO"),
                                    u("ETAPA 2: VALIDAR E PREENCHER DADOS"), u("MONTAR DADOS"),
                                    u("ERRO AO MONTAR - ") + erro, u("FIM DO PROCESSO")});
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("PENDENTE"));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Erro: ") + erro));
    EXPECT_TRUE(autorizador->lotes().isEmpty());
    EXPECT_FALSE(NFeEmissaoEstado().EmissaoEmAndamento);
}

TEST_F(EmissaoTest, ADatabaseErrorOutsideTheStepsStillEndsTheRun)
{
    // The key list is posted outside the steps' handlers: its error reaches
    // the caller, after the end of the run.
    exec(u("CREATE EXCEPTION E_EMISSAO_TESTE 'lista de chaves recusada'"));
    // The trigger fires only when the key list changes, so the other updates of the row still
    // pass. IS DISTINCT FROM treats NULL as a value: going from NULL to a first key counts as a
    // change, where a plain <> would yield unknown and let it through.
    exec(u("CREATE TRIGGER NOTASFISCAIS_TESTE FOR NOTASFISCAIS BEFORE UPDATE AS BEGIN "
           "IF (NEW.NTF_CHAVESGERADAS IS DISTINCT FROM OLD.NTF_CHAVESGERADAS) THEN EXCEPTION E_EMISSAO_TESTE; END"));
    mudar(u("UPDATE NOTASFISCAIS SET NTF_STATUS = NULL WHERE NTF_CODIGO = 901"));
    QString erro;
    // The exception is expected to come out of the call. If none does, erro stays empty and the
    // check below fails.
    try {
        emitir(901, true, false, true);
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(erro.contains(u("lista de chaves recusada"))) << txt(erro);
    EXPECT_EQ(linhasLog(901).last(), u("FIM DO PROCESSO"));
    EXPECT_FALSE(NFeEmissaoEstado().EmissaoEmAndamento);
    // The cleanup has to happen while the exception passes through: the data set's controls are
    // enabled again here, and the last check makes sure that it is not left in edit mode with the
    // refused change pending.
    EXPECT_FALSE(dm->NTF.ControlsDisabled());
    // The failed post left the row as it was; nothing was sent.
    EXPECT_EQ(coluna(901, "NTF_CHAVESGERADAS"), QString());
    // The status was set to NULL above, so this value was written by this run, in a post that came
    // before the refused one.
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("XML GERADO"));
    EXPECT_TRUE(autorizador->lotes().isEmpty());
    EXPECT_NE(dm->NTF.State(), vxdb::DataSetState::Edit);
}

// ---- send errors ----------------------------------------------------------------

TEST_F(EmissaoTest, ADuplicityRejectionTakesTheNamedKey)
{
    const QString chave = chaveDaNota(901);
    ASSERT_EQ(chave.size(), 44);
    // The key the service already holds differs from ours in its numeric code.
    QString outra = chave;
    // The numeric code starts at index 35: state 2, year and month 4, CNPJ 14, model 2, series 3,
    // number 9 and emission type 1 add up to 35. The check digit stays as it was, since the
    // sequence takes the key as the service names it.
    outra.replace(35, 8, u("99999999"));
    // 204 is the service's code for a duplicate note. The real key is found only in the text of
    // the reason, which NFeChaveDuplicidade reads.
    autorizador->cStatNota[chave] = 204;
    autorizador->xMotivoNota[chave] = u("Rejeição: Duplicidade de NF-e [chNFe:") + outra + u("]");
    // An older archive row of the real key, which the rejection brings to the front.
    posicionarNota(901);
    XML_Gravar(0, u("NFE"), u("ANTIGA"), u("<NFe/>"), QString(), outra, QString(), u("NFE_901"));
    const int operacoes = registrosOperacoes();

    emitir(901, true, false, false);
    EXPECT_EQ(coluna(901, "NTF_CHAVE"), outra);
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("ERRO DE DUPLICIDADE"));
    // The note takes over the service's key, but the one generated here stays in the list, so both
    // can still be consulted.
    EXPECT_TRUE(coluna(901, "NTF_CHAVESGERADAS").contains(chave));
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), QString());
    ASSERT_EQ(dialogos.size(), 1) << txt(dialogos);
    EXPECT_TRUE(dialogos[0].startsWith(u("Erro: ")));
    EXPECT_TRUE(dialogos[0].endsWith(u("Observação: o campo chave da nota foi alterado automaticamente para ") +
                                     outra + u(". Use a função consultar nota eletrônica para obter o protocolo!")))
        << txt(dialogos[0]);
    // The rejection ended the run: the user consults as the text says.
    EXPECT_TRUE(chamadas.isEmpty()) << txt(chamadas);
    // The moved row is the newest of its key; the failed send is archived too.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS WHERE XML_ID = 'NFE_901' AND XML_STATUS = 'ERRO DE DUPLICIDADE'")),
              u("1"));
    EXPECT_EQ(registrosOperacoes() - operacoes, 2);
    const QStringList linhas = linhasLog(901);
    // A rejection is a proper answer: the connection and the processing of the return are both
    // logged as normal, unlike the time-out below.
    EXPECT_TRUE(linhas.contains(u("CONEXÃO NORMAL")));
    EXPECT_TRUE(linhas.contains(u("PROCESSAMENTO DE RETORNO NORMAL")));
    EXPECT_EQ(linhas.last(), u("FIM DO PROCESSO"));

    // Only the digits named are taken, however many they are.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CHAVE = NULL, NTF_STATUS = NULL WHERE NTF_CODIGO = 901"));
    // The key and status were cleared just above because a filled key would refuse the full send.
    // The code 204 set for this key earlier still holds.
    autorizador->xMotivoNota[chave] = u("Rejeição: Duplicidade de NF-e [chNFe:123' OR 1=1]");
    chamadas.clear();
    emitir(901, true, false, true);
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("ERRO DE DUPLICIDADE"));
    // Only digits survive from the text between the colon and the bracket: 123, then the two 1s of
    // "1=1", joined as 12311. The quote, the letters and the signs are dropped, and the length is
    // not checked.
    EXPECT_EQ(coluna(901, "NTF_CHAVE"), u("12311"));
    EXPECT_TRUE(chamadas.isEmpty()) << txt(chamadas);
}

TEST_F(EmissaoTest, ATimeOutIsAConnectionFailureAndLeavesTheXMLInTheErrorFolder)
{
    // The fake service answers after 2500 ms, later than this setting allows, so the client gives
    // up while the batch is still unanswered.
    SaveConfig(u("NFE_CONEXAO"), u("TIMEOUT"), u("1"));
    fiscalteste::Roteiro lento;
    lento.atrasoMs = 2500;
    lento.corpo = "<x/>";
    servico->rota(fiscalteste::caminhoNFe(u("NfeAutorizacao")), lento);
    const int operacoes = registrosOperacoes();
    emitir(901, true, false, true);

    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("ERRO DE TRANSMISSÃO"));
    EXPECT_TRUE(NFeEmissaoEstado().FalhaConexao);
    // The two flags tell apart a service that did not answer from an answer that could not be
    // processed. Only the first applies here.
    EXPECT_FALSE(NFeEmissaoEstado().ErroProcessamentoRetorno);
    const QStringList linhas = linhasLog(901);
    EXPECT_TRUE(linhas.contains(u("FALHA NA CONEXÃO"))) << txt(linhas);
    EXPECT_TRUE(linhas.contains(u("PROCESSAMENTO DE RETORNO NORMAL")));
    EXPECT_FALSE(linhas.contains(u("ETAPA 5: ATUALIZAR BANCO DE DADOS")));
    // A length of 44 after trimming also shows that the list holds a single key. It is read from
    // the list because that is where a failed send leaves the key it used.
    const QString chave = coluna(901, "NTF_CHAVESGERADAS").trimmed();
    ASSERT_EQ(chave.size(), 44);
    const QString pastaNota = NFeRADU_PastaDocumento(u("55"), rtl::Date());
    EXPECT_TRUE(QFile::exists(pastaNota + u("ERROTRANSMISSAO/") + chave + u("-nfe.xml")));
    // The pattern stops before the accented letters of the status, so the count does not depend on
    // how they are encoded.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS WHERE XML_ID = 'NFE_901' AND XML_STATUS LIKE 'ERRO DE TRANSMISS%'")),
              u("1"));
    EXPECT_EQ(registrosOperacoes() - operacoes, 2);
    // Silent: no dialog at all.
    EXPECT_TRUE(dialogos.isEmpty()) << txt(dialogos);
}

// Not silent, the connection failure's text (error codes, the service's address, the library's
// detail) is shown whole in an error dialog that fits the screen.
TEST_F(EmissaoTest, AConnectionFailureShowsItsWholeTextInADialogThatFits)
{
    SaveConfig(u("NFE_CONEXAO"), u("TIMEOUT"), u("1"));
    fiscalteste::Roteiro lento;
    lento.atrasoMs = 2500;
    lento.corpo = "<x/>";
    servico->rota(fiscalteste::caminhoNFe(u("NfeAutorizacao")), lento);
    bool cabeNaTela = false;
    QString naCaixa;
    QImage figura;
    // The hook runs while the dialog is open, so whatever is checked afterwards has to be copied
    // out of it here. The pending events are processed first, so that size and position are final
    // when they are read.
    aoMostrarDialogo = [&](TFrmDialog &d) {
        QApplication::processEvents();
        cabeNaTela = QGuiApplication::primaryScreen()->availableGeometry().contains(d.frameGeometry());
        naCaixa = d.LblMens->text();
        figura = d.grab().toImage();
    };
    emitir(901, true, false, false);

    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("ERRO DE TRANSMISSÃO"));
    ASSERT_EQ(dialogos.size(), 1) << txt(dialogos);
    const QString mensagem = dialogos[0].mid(u("Erro: ").size());
    EXPECT_TRUE(dialogos[0].startsWith(u("Erro: "))) << txt(dialogos[0]);
    EXPECT_TRUE(mensagem.contains(u("/ws/NfeAutorizacao"))) << txt(mensagem);
    EXPECT_TRUE(cabeNaTela);
    QString esperado = mensagem;
    // The pair has to be replaced before the single carriage return. In the other order "a\r\nb"
    // would turn into two line breaks and no longer match.
    esperado.replace(u("\r\n"), u("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_EQ(naCaixa.replace(u("\r\n"), u("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')), esperado);
    // Saving an image does not create missing folders.
    QDir().mkpath(testutil::buildPath(u("screens")));
    EXPECT_TRUE(figura.save(testutil::buildPath(u("screens/nfe_erro_transmissao.png"))));
}

TEST_F(EmissaoTest, ADenialIsAWarningAndKeepsItsProtocol)
{
    mudar(u("UPDATE CONFIGURA SET CFG_NFE_SINCRONO = 1"));
    const QString chave = chaveDaNota(901);
    // 302 is one of the service's denial codes. The note was received and has a protocol, so its
    // status is that of a sent note, and only NTF_DENEGADA tells the difference.
    autorizador->cStatNota[chave] = 302;
    emitir(901, true, false, false);
    EXPECT_EQ(coluna(901, "NTF_DENEGADA"), u("S"));
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), u("135260000000001"));
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    ASSERT_FALSE(dialogos.isEmpty());
    EXPECT_TRUE(dialogos.last().startsWith(u("Concluído, Nota Denegada: "))) << txt(dialogos);
}

TEST_F(EmissaoTest, ASecondNoteWithoutANewProtocolDoesNotTakeTheFirstOnes)
{
    emitir(901, true, false, true);
    ASSERT_EQ(coluna(901, "NTF_PROTOCOLO"), u("135260000000001"));
    // The last protocol is kept in state that outlives the run. The next run compares its own
    // answer with it and takes a protocol only if it differs, so a leftover answer is not credited
    // to another note.
    EXPECT_EQ(NFeEmissaoEstado().ProtocoloAnterior, u("135260000000001"));
    // The fake numbers every batch's first protocol alike: the second note's
    // answer carries the first one's number.
    emitir(902, true, false, true);
    EXPECT_EQ(coluna(902, "NTF_PROTOCOLO"), QString());
    EXPECT_NE(coluna(902, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    EXPECT_TRUE(linhasLog(902).contains(u("PROTOCOLO ANTERIOR = 135260000000001")));
    EXPECT_FALSE(linhasLog(902).join(u("|")).contains(u("PROTOCOLO ALTERADO PARA")));
}

// ---- dialogs and the follow-up ----------------------------------------------------

TEST_F(EmissaoTest, FollowUpOfEachSetting)
{
    // opcao is the value of CFG_NFE_IMPRMAIL. The calls are recorded as name and arguments joined
    // by "|". In NFeRADU_SendMail the first flag stands for the XML and the second for the DANFE,
    // as options 2, 4 and 5 show. Option 6 names a file after the note's key, so its call is added
    // inside the loop.
    struct
    {
        int opcao;
        QStringList dialogos; // after "Concluído"
        QStringList chamadas;
    } casos[] = {
        {0, {u("Enviar XML")}, {u("ConfirmaImpressao|Deseja imprimir o DANFE?|DAN"), u("NFeRADU_Danfe|901|false||false"),
                                u("NFeRADU_SendMail|true|false")}},
        {1, {}, {u("ConfirmaImpressao|Deseja imprimir o DANFE?|DAN"), u("NFeRADU_Danfe|901|false||false")}},
        {2, {u("Enviar XML")}, {u("NFeRADU_SendMail|true|false")}},
        {3, {}, {}},
        {4, {u("Enviar DANFE/XML")}, {u("NFeRADU_SendMail|true|true")}},
        {5, {u("Enviar DANFE")}, {u("NFeRADU_SendMail|false|true")}},
        {6, {u("Salvar DANFE/XML")}, {}},
    };
    const QString saida = pasta.filePath(u("saida"));
    SaveConfig(u("NFE"), u("CAMINHODANFEXML"), saida);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.opcao);
        mudar(u("UPDATE CONFIGURA SET CFG_NFE_DANFE_E_EMAIL = 0, CFG_NFE_IMPRMAIL = %1").arg(c.opcao));
        // Each option starts from the same row, without the key and status that the previous one
        // left.
        mudar(u("UPDATE NOTASFISCAIS SET NTF_CHAVE = NULL, NTF_STATUS = NULL WHERE NTF_CODIGO = 901"));
        dialogos.clear();
        chamadas.clear();
        emitir(901, false, false, false);
        QStringList titulos;
        // Only the title before the first ": " is kept, so "Concluído: Processo concluído!" counts
        // as "Concluído" and the wording of the questions is not tested here.
        for (const QString &d : dialogos)
            titulos << d.section(u(": "), 0, 0);
        EXPECT_EQ(titulos, QStringList{u("Concluído")} + c.dialogos);
        EXPECT_EQ(dialogos.value(0), u("Concluído: Processo concluído!"));
        QStringList esperadas = c.chamadas;
        if (c.opcao == 6) {
            const QString chave = coluna(901, "NTF_CHAVE");
            // The folder was configured without a final slash, and the sequence adds it. The PDF
            // is left to the DANFE entry, which is only recorded here, while the XML beside it is
            // really written.
            esperadas << u("NFeRADU_Danfe|901|true|") + saida + u("/") + chave + u("-nfe.pdf|false");
            EXPECT_TRUE(QFile::exists(saida + u("/") + chave + u("-nfe.xml")));
        }
        EXPECT_EQ(chamadas, esperadas) << txt(chamadas);
    }

    // Declined questions send nothing; a declined print prints nothing.
    respostaPergunta = 2;
    confirmaImpressao = false;
    mudar(u("UPDATE CONFIGURA SET CFG_NFE_IMPRMAIL = 0"));
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CHAVE = NULL, NTF_STATUS = NULL WHERE NTF_CODIGO = 901"));
    chamadas.clear();
    emitir(901, false, false, false);
    // The question about printing is itself a recorded call, so it is the only one left: neither
    // the DANFE entry nor the mail follows.
    EXPECT_EQ(chamadas, QStringList{u("ConfirmaImpressao|Deseja imprimir o DANFE?|DAN")});

    // A save folder that cannot be made falls back on the program's own.
    respostaPergunta = 1;
    // /proc is the kernel's own file system, where no folder can be created, not even by root.
    SaveConfig(u("NFE"), u("CAMINHODANFEXML"), u("/proc/nao/existe"));
    mudar(u("UPDATE CONFIGURA SET CFG_NFE_IMPRMAIL = 6"));
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CHAVE = NULL, NTF_STATUS = NULL WHERE NTF_CODIGO = 901"));
    chamadas.clear();
    emitir(901, false, false, false);
    const QString chave = coluna(901, "NTF_CHAVE");
    EXPECT_TRUE(QFile::exists(GetDirConfig(u("DANFE/")) + chave + u("-nfe.xml")));
    EXPECT_EQ(chamadas, QStringList{u("NFeRADU_Danfe|901|true|") + GetDirConfig(u("DANFE/")) + chave +
                                    u("-nfe.pdf|false")});

    // With the follow-up switched off, or silent, nothing follows.
    for (const auto &[danfeEmail, silencioso] : {std::pair{1, false}, std::pair{0, true}}) {
        // One pass switches the follow-up off and the other keeps it on but runs silently. Option
        // 0 would otherwise print and mail, so an empty list of calls means something in both.
        mudar(u("UPDATE CONFIGURA SET CFG_NFE_DANFE_E_EMAIL = %1, CFG_NFE_IMPRMAIL = 0").arg(danfeEmail));
        mudar(u("UPDATE NOTASFISCAIS SET NTF_CHAVE = NULL, NTF_STATUS = NULL WHERE NTF_CODIGO = 901"));
        dialogos.clear();
        chamadas.clear();
        emitir(901, false, false, silencioso);
        EXPECT_EQ(dialogos, silencioso ? QStringList{} : QStringList{u("Concluído: Processo concluído!")});
        EXPECT_TRUE(chamadas.isEmpty()) << txt(chamadas);
    }
}

TEST_F(EmissaoTest, RegisteredCallRunsTheSequence)
{
    // The map works both ways: the arguments go in by name, and the call writes UltimoErro back
    // into it. The note itself is not among them; the sequence works on the row positioned
    // beforehand.
    QVariantMap v{{u("Transmitir"), false}, {u("ApenasTransmitir"), true}, {u("Silencioso"), true}};
    posicionarNota(901);
    ASSERT_TRUE(entrypoints::RunCall(u("NFeRADU_NotasFiscais"), v));
    // This note has no archived XML, so the refusal proves that ApenasTransmitir reached the
    // sequence by its name.
    EXPECT_TRUE(v.value(u("UltimoErro")).toString().startsWith(u("O xml da nota não foi gravado anteriormente")));
    EXPECT_TRUE(entrypoints::HasCall(u("TFrmAuxSelNotaModelo")));
}

// ---- the model chooser ----------------------------------------------------------

TEST_F(EmissaoTest, ModelChooserKeysAndLook)
{
    // Two runs cover both layouts and both ways of closing: with the items group and confirmed,
    // and without it and cancelled.
    struct
    {
        bool ordemServico;
        int tecla;
        int resultado;
    } casos[] = {{true, Qt::Key_F2, ui::mrOk}, {false, Qt::Key_Escape, ui::mrCancel}};
    for (const auto &c : casos) {
        QVariantMap v{{u("OrdemServico"), c.ordemServico}};
        // Answers the modal dialog in place of a user. The object has to stay alive until RunCall
        // returns, as the handler runs inside that call.
        ui::ModalAnswers respostas;
        respostas.add(u("TFrmAuxSelNotaModelo"), [&c](QDialog &d) {
            auto &f = static_cast<TFrmAuxSelNotaModelo &>(d);
            EXPECT_EQ(f.windowTitle(), u("Emissão de Nota Eletrônica"));
            EXPECT_EQ(f.RGModelo->title(), u("Modelo de Nota"));
            EXPECT_EQ(f.RGItens->title(), u("Ordem de Serviço - Itens a Incluir na Nota"));
            EXPECT_EQ(f.RGItens->isHidden(), !c.ordemServico);
            EXPECT_EQ(f.ModeloIndex(), 0);
            EXPECT_EQ(f.ItensIndex(), 0);
            EXPECT_EQ(f.BtnConfirmar->Caption(), u("Confirmar F2"));
            EXPECT_EQ(f.BtnCancelar->Caption(), u("Cancelar ESC"));
            f.setModeloIndex(2);
            f.setItensIndex(1);
            // The picture is taken before the key press, because the key closes the dialog.
            apptest::saveScreen(&f, c.ordemServico ? u("nfe_selnotamodelo_os") : u("nfe_selnotamodelo"));
            // The key goes to the widget that has the focus, as it would from a keyboard, so the
            // shortcut must also work from inside a child control. The dialog itself is the target
            // when nothing has the focus.
            QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, static_cast<Qt::Key>(c.tecla));
            return f.ModalResult();
        });
        ASSERT_TRUE(entrypoints::RunCall(u("TFrmAuxSelNotaModelo"), v));
        EXPECT_EQ(v.value(u("ModalResult")).toInt(), c.resultado);
        // The choices come back after a cancel as well, and even for the hidden items group, so a
        // caller has to look at ModalResult before using them.
        EXPECT_EQ(v.value(u("Modelo")).toInt(), 2);
        EXPECT_EQ(v.value(u("Itens")).toInt(), 1);
    }
    // Without the items group the window is shorter by its height.
    TFrmAuxSelNotaModelo com;
    // Neither form is shown, so hiding the group has to shrink the window by itself, without
    // waiting for a layout pass on display.
    TFrmAuxSelNotaModelo sem;
    sem.OcultarItens();
    EXPECT_LT(sem.height(), com.height());
}
