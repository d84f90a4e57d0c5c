// The events of a note against the fake tax service: what each kind sends
// and logs, what a cancellation (plain and by substitution) writes to the
// note, the archive and the sales, and what a consult recovers.
#include "eventos_suporte.h"

#include "bibfiscal_config.h"
#include "bibfiscal_estado.h"
#include "dm.h"
#include "eventos_nota.h"
#include "radunfe.h"
#include "testutil.h"
#include "vx_datacase.h"
#include "vx_inifile.h"

#include "dfeeventonfe.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/exceptionhook.h"
#include "tests/db/fbtestdb.h"

#include <QRegularExpression>

using eventosteste::elemento;
using eventosteste::EventosTest;

namespace {

std::string txt(const QString &s)
{
    return s.toStdString();
}

std::string txt(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// A key of the company's state that no fill made: the cancellations do not
// need the note loaded.
const QString kChave = u("41261210890355000174550010000001231000000018");
// Differs from the numbers the fake service hands out, so a test can tell the authorisation's
// protocol from that of a cancellation.
const QString kProtocolo = u("141260000000321");

// A failure of the service itself, with a body that is no tax answer, as opposed to a refusal that
// arrives with a status.
fiscalteste::Roteiro falha500()
{
    fiscalteste::Roteiro r;
    r.status = 500;
    r.corpo = "falha";
    return r;
}

// Relies on the manifest kinds being consecutive in the enumeration. The answer decides where the
// log is read: manifest lines are found under note 0, those of the other kinds under 901.
bool manifestoTipo(int tipo)
{
    return tipo >= teManifDestConfirmacao && tipo <= teManifDestOperNaoRealizada;
}

} // namespace

// Built around note 901. notaAutorizada brings it to a known state, cancelar runs the cancellation
// with scripted answers, and arquivo and vendas read back what was written. Calling notaAutorizada
// again undoes an earlier cancellation, so one test can go through many cases.
class EventosNotaTest : public EventosTest
{
  protected:
    QString gerador(const char *nome)
    {
        // A step of 0 reads the generator without advancing it, so looking at it does not use up a
        // batch number.
        return value(u("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(nome)));
    }
    QString empresaCNPJ()
    {
        // The registry may hold the number with punctuation, while the event carries digits alone.
        return value(u("SELECT REG_CPF FROM REGISTRO")).remove(QRegularExpression(u("\\D")));
    }
    // The note 901 as authorised: key and protocol, nothing cancelled.
    void notaAutorizada(int regra = 0)
    {
        // Puts back the columns the cancellation checks look at. The reason and date of an earlier
        // cancellation are left in the row, and so is the model.
        mudar(u("UPDATE NOTASFISCAIS SET NTF_CHAVE = '%1', NTF_PROTOCOLO = '%2', NTF_STATUS = 'NOTA "
                "TRANSMITIDA', "
                "NTF_CANCELADA = 'N', NTF_CANCELA_PROTOCOLO = NULL WHERE NTF_CODIGO = 901")
                  .arg(kChave, kProtocolo));
        mudar(u("UPDATE CONFIGURA SET CFG_REGRACANCELANOTA = %1").arg(regra));
        // Comes after the updates, so that the program works with the new values. A test that
        // changes the row further has to position it again.
        posicionarNota(901);
    }
    // A blank reason makes the program open its input box, which is answered from textos; any
    // other reason is used without asking.
    bool cancelar(bool silencioso, const QString &justificativa)
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        return NFeRADU_CancelaNotaFiscal(silencioso, justificativa);
    }
    QStringList arquivo(const char *operacao)
    {
        fbtest::Database db(path);
        QStringList linhas;
        // A NULL protocol is read as empty text, so a refused event shows as its status followed
        // by a bare bar.
        for (const QStringList &r :
             db.rows(u("SELECT XML_STATUS, COALESCE(XML_PROTOCOLO, '') FROM XMLS WHERE XML_OPERA = '%1' AND "
                       "XML_ID = 'NFE_901' ORDER BY XML_DATA, XML_HORA")
                         .arg(u(operacao))))
            linhas << r.join(u("|"));
        return linhas;
    }
    // One sale, order and rental with their items, all on note 901.
    void vendasDaNota()
    {
        // Gives each of the six tables exactly one row on the note, on which the expected counts
        // of the sales test depend. A parent row goes in ahead of the item that refers to it by
        // code 9901.
        for (const char *sql : {
                 "INSERT INTO VENDAS (VEN_CODIGO, CON_CODIGO, NTF_CODIGO) VALUES (9901, 900, 901)",
                 "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, NTF_CODIGO) VALUES (9901, "
                 "9901, 901, "
                 "901)",
                 "INSERT INTO ORDEMSERV (OSE_CODIGO, CON_CODIGO, NTF_CODIGO) VALUES (9901, 900, 901)",
                 "INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, NTF_CODIGO) VALUES (9901, "
                 "9901, "
                 "901, 901)",
                 "INSERT INTO LOCACAO (LOC_CODIGO, CON_CODIGO, NTF_CODIGO) VALUES (9901, 900, 901)",
                 "INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, NTF_CODIGO) VALUES (9901, 9901, 901)",
             })
            mudar(u(sql));
    }
    // "table:rows on the note/rows in all" of the six tables.
    QStringList vendas()
    {
        // With five sales of which one is on the note the entry reads "VENDAS:1/5". Unlinking
        // turns it into 0/5 and deleting into 0/4, so the two outcomes cannot be confused.
        QStringList r;
        for (const char *t :
             {"VENDASITENS", "VENDAS", "ORDEMSERVITENS", "ORDEMSERV", "LOCACAOITENS", "LOCACAO"})
            r << u(t) + u(":") + value(u("SELECT COUNT(*) FROM %1 WHERE NTF_CODIGO = 901").arg(u(t))) +
                     u("/") + value(u("SELECT COUNT(*) FROM %1").arg(u(t)));
        return r;
    }
};

// ---- the event sender -------------------------------------------------------

TEST_F(EventosNotaTest, EachKindSendsItsFieldsAndLogsItsLines)
{
    notaAutorizada();
    // What every caller does first.
    NFeRADU_SetConfig(u("55"), u("4.00"), kProtocolo, true, 1, rtl::Date());
    // Read before the loop as the expected sender of all the events.
    const QString cnpj = empresaCNPJ();
    const QDateTime quando(rtl::Date(), QTime(9, 30, 0));
    // A case holds the kind and the status the service will answer, then what must be found in the
    // request and the log. The generator is the one that has to supply the batch number.
    struct Caso
    {
        int tipo;
        int cStat;
        const char *gerador;
        const char *codigo;
        const char *orgao;
        bool registrado;
        QStringList linhas; // after "INÍCIO DO PROCESSO", before "TRANSMITIR"
        QStringList campos; // "element=value" of the request
    };
    // Statuses 135, 136 and 155 count as registered, 573 does not. The organ is the state's 41 for
    // corrections and cancellations and the national 91 for manifest and EPEC. The cancellations
    // with empty lists check the effect of the status alone.
    const Caso casos[] = {
        {teCCe,
         135,
         "GEN_NOTASFISCAIS_LOTE",
         "110110",
         "41",
         true,
         {u("ENVIO DE CARTA DE CORREÇÃO"), u("SEQUENCIAL = 2"), u("CHAVE = ") + kChave,
          u("CORREÇÃO = Endereco de entrega corrigido")},
         {u("nSeqEvento=2"), u("xCorrecao=Endereco de entrega corrigido")}},
        {teCancelamento,
         135,
         "GEN_NOTASFISCAIS_LOTE",
         "110111",
         "41",
         true,
         {u("ENVIO DE CANCELAMENTO"), u("CHAVE = ") + kChave,
          u("JUSTIFICATIVA = Venda desfeita pelo cliente"), u("PROTOCOLO = ") + kProtocolo},
         {u("xJust=Venda desfeita pelo cliente"), u("nProt=") + kProtocolo}},
        {teCancelamento, 155, "GEN_NOTASFISCAIS_LOTE", "110111", "41", true, {}, {}},
        {teCancelamento, 573, "GEN_NOTASFISCAIS_LOTE", "110111", "41", false, {}, {}},
        {teCancelamentoPorSubstituicao,
         135,
         "GEN_NOTASFISCAIS_LOTE",
         "110112",
         "41",
         true,
         {u("ENVIO DE CANCELAMENTO POR SUBSTITUIÇÃO"), u("CHAVE = ") + kChave,
          u("CHAVE REFERÊNCIA = 41261210890355000174650010000001241000000012"),
          u("JUSTIFICATIVA = Venda desfeita pelo cliente"), u("PROTOCOLO = ") + kProtocolo},
         {u("chNFeRef=41261210890355000174650010000001241000000012")}},
        {teManifDestCiencia,
         135,
         "GEN_NOTASMANIFDEST_LOTE",
         "210210",
         "91",
         true,
         {u("ENVIO DE MANIFESTO DE DESTINATÁRIO"), u("DESCRIÇÃO = Ciencia da Operacao"),
          u("CHAVE = ") + kChave, u("TIPO = CIÊNCIA")},
         {}},
        {teEPECNFe,
         136,
         "GEN_NOTASFISCAIS_LOTE",
         "110140",
         "91",
         true,
         {u("ENVIO DE EPEC"), u("DESCRIÇÃO = EPEC"), u("CHAVE = ") + kChave},
         {u("cOrgaoAutor=41"), u("verAplic=6.x.x.x"), u("tpNF=1"), u("descEvento=EPEC")}},
    };
    for (const Caso &c : casos) {
        // Kind and status together, because the plain cancellation appears three times with
        // different statuses.
        SCOPED_TRACE(c.tipo * 1000 + c.cStat);
        cStatEvento = c.cStat;
        const int antes = int(eventosRecebidos().size());
        // The log grows from case to case, so its length before the send marks where the new lines
        // begin.
        const int logAntes = int(linhasEvento(manifestoTipo(c.tipo) ? 0 : 901).size());
        // Has to be worked out before the send, which advances the generator: if it stands at 7,
        // the request must carry batch 8.
        const QString lote = QString::number(gerador(c.gerador).toLongLong() + 1);
        QString erro;
        // All kinds are called with the same full set of arguments. What ends up in the request
        // depends on the kind, which the field lists of the cases verify.
        const bool r = NFeRADU_EnviaEvento(c.tipo, 2, kChave, erro, quando, u("Venda desfeita pelo cliente"),
                                           u("Endereco de entrega corrigido"),
                                           c.tipo == teEPECNFe ? u("EPEC") : u("Ciencia da Operacao"),
                                           kProtocolo, u("41261210890355000174650010000001241000000012"));
        EXPECT_EQ(r, c.registrado) << txt(erro);
        // Empty for the refused status 573 as well: a refusal is told by the return value, and the
        // text is filled when the send itself fails.
        EXPECT_TRUE(erro.isEmpty()) << txt(erro);
        // The component is shared by all the sends, so an event left in its list would go out
        // again with the next one.
        EXPECT_EQ(nfe().EventoNFe().InfEvento.Count(), 0);
        ASSERT_EQ(eventosRecebidos().size(), antes + 1);
        const QString pedido = eventosRecebidos().last();
        EXPECT_EQ(elemento(pedido, u("idLote")), lote);
        EXPECT_EQ(elemento(pedido, u("tpEvento")), u(c.codigo));
        EXPECT_EQ(elemento(pedido, u("cOrgao")), u(c.orgao));
        EXPECT_EQ(elemento(pedido, u("CNPJ")), cnpj);
        EXPECT_EQ(elemento(pedido, u("chNFe")), kChave);
        EXPECT_EQ(elemento(pedido, u("verEvento")), u("1.00"));
        // Split at the first equals sign: "nSeqEvento=2" asks for the element nSeqEvento with the
        // value 2.
        for (const QString &campo : c.campos)
            EXPECT_EQ(elemento(pedido, campo.section(QLatin1Char('='), 0, 0)),
                      campo.section(QLatin1Char('='), 1))
                << txt(campo);

        const QStringList log = linhasEvento(manifestoTipo(c.tipo) ? 0 : 901).mid(logAntes);
        // The shortest log has three lines, namely start, transmission and result. This also
        // guards the access to the last but one line below.
        ASSERT_GE(log.size(), 3) << txt(log);
        EXPECT_EQ(log.first(), u("INÍCIO DO PROCESSO"));
        // Cases without listed lines skip this comparison but still have their first and last two
        // lines checked.
        if (!c.linhas.isEmpty()) {
            EXPECT_EQ(log.mid(1, c.linhas.size()), c.linhas);
        }
        EXPECT_EQ(log[log.size() - 2], u("TRANSMITIR"));
        EXPECT_TRUE(log.last().startsWith(c.registrado ? u("ENVIADO COM SUCESSO ") : u("ERRO NO ENVIO ")))
            << txt(log.last());
    }
}

TEST_F(EventosNotaTest, AFailingSendComesBackAsTheErrorText)
{
    notaAutorizada();
    // A kind this program does not send gets no fields: the service is never asked.
    QString erro;
    EXPECT_FALSE(NFeRADU_EnviaEvento(teNaoMapeado, 1, kChave, erro, rtl::Now(), QString(), QString(),
                                     QString(), QString()));
    EXPECT_FALSE(erro.isEmpty());
    // Just the first 20 characters of the error are compared here, while the service failure below
    // compares the complete line.
    EXPECT_TRUE(linhasEvento(901).last().startsWith(u("ERRO AO ENVIAR - ") + erro.left(20)))
        << txt(linhasEvento(901));
    EXPECT_EQ(nfe().EventoNFe().InfEvento.Count(), 0);

    // The service failing.
    servico->rota(fiscalteste::caminhoNFe(u("RecepcaoEvento")), falha500());
    erro.clear();
    // The failure comes back as false with its text and no exception, so callers have to look at
    // both.
    EXPECT_FALSE(NFeRADU_EnviaEvento(teCancelamento, 1, kChave, erro, rtl::Now(),
                                     u("Venda desfeita pelo cliente"), QString(), QString(), kProtocolo));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(linhasEvento(901).last(), u("ERRO AO ENVIAR - ") + erro);
}

// ---- cancellation -------------------------------------------------------------

TEST_F(EventosNotaTest, CancellationChecksRefuseBeforeAsking)
{
    // Every case breaks one authorised note in its own way. The last one lacks both key and
    // protocol and gets the protocol's message, so that check comes before the one for the key.
    struct
    {
        const char *set;
        const char *erro;
    } casos[] = {
        {"NTF_CANCELA_PROTOCOLO = '135260000000999'", "Erro: A nota 123 já foi cancelada!"},
        {"NTF_CHAVE = NULL", "Erro: A chave da nota 123 não está preenchida!"},
        // Never authorised, with or without the key: what it can still go through.
        {"NTF_PROTOCOLO = ''", "Erro: A nota 123 ainda não foi autorizada pela Receita, por isso não pode "
                               "ser cancelada!\rUma nota não "
                               "autorizada pode ser transmitida novamente ou ter o seu número inutilizado "
                               "(Controle/Processamento de "
                               "Notas Pendentes)."},
        {"NTF_PROTOCOLO = NULL, NTF_CHAVE = NULL", "Erro: A nota 123 ainda não foi autorizada pela Receita, "
                                                   "por isso não pode ser cancelada!\rUma nota não "
                                                   "autorizada pode ser transmitida novamente ou ter o seu "
                                                   "número inutilizado (Controle/Processamento de "
                                                   "Notas Pendentes)."},
    };
    for (const auto &c : casos) {
        notaAutorizada();
        mudar(u("UPDATE NOTASFISCAIS SET %1 WHERE NTF_CODIGO = 901").arg(u(c.set)));
        // notaAutorizada has already positioned the note, before this case changed it. Without a
        // second call the program would still see a good note.
        posicionarNota(901);
        dialogos.clear();
        EXPECT_FALSE(cancelar(false, QString()));
        // The error is the sole dialog: neither the warning nor the box for the reason came up
        // before it.
        EXPECT_EQ(dialogos, QStringList{u(c.erro)});
    }
    // No note has a negative code, so the dataset is open but empty, which is how a missing
    // selection looks.
    dm->DataCase.OpenDataSetSQL(u("NTF"), u("WHERE NTF_CODIGO = -1"), 0);
    dialogos.clear();
    EXPECT_FALSE(cancelar(false, QString()));
    EXPECT_EQ(dialogos, QStringList{u("Erro: Nenhuma nota selecionada!")});
    // Holds for all the cases above together, as no event was expected from any of them.
    EXPECT_TRUE(eventosRecebidos().isEmpty());
}

TEST_F(EventosNotaTest, ReasonsAreCountedInCharacters)
{
    // The upper limit in letters that take two bytes each, so a check that counted bytes would
    // refuse it.
    const QString acentos = QString(u("ã")).repeated(255);
    struct
    {
        QString justificativa;
        bool aceita;
    } casos[] = {
        {u("Cancelado agora"), true}, // 15
        {u("Cancelado agor"), false}, // 14
        {acentos, true},              // 255 characters, 510 bytes in UTF-8
        {acentos + u("ã"), false},    // 256
        {u("   "), false},            // blank, and the box left empty
        // Blanks around the reason count and the reason is kept as typed;
        // the event carries it without them.
        {u("  Cancelado agora  "), true},
        {u(" ") + acentos, false},
    };
    for (const auto &c : casos) {
        // The length identifies the failing case.
        SCOPED_TRACE(c.justificativa.size());
        notaAutorizada();
        // The dialogs are cleared for each case, so the last one further down belongs to this
        // attempt.
        dialogos.clear();
        const int antes = int(eventosRecebidos().size());
        // An empty answer for the input box, which opens when the given reason is blank. That case
        // then ends with the message about a missing reason.
        textos = {QString()};
        EXPECT_EQ(cancelar(true, c.justificativa), c.aceita) << txt(dialogos);
        EXPECT_EQ(eventosRecebidos().size(), antes + (c.aceita ? 1 : 0));
        if (c.aceita) {
            // "  Cancelado agora  " has 19 characters as typed and 15 in the event. The limits
            // apply to the typed length, which is why one blank before 255 letters is already too
            // long.
            EXPECT_EQ(elemento(eventosRecebidos().last(), u("xJust")).size(), c.justificativa.trimmed().size());
            // The note keeps the reason with its blanks, unlike the event.
            EXPECT_EQ(coluna(901, "NTF_JUSTIFICACANCELA"), c.justificativa);
        } else {
            // A blank reason has a message of its own; the others are told about the limits.
            EXPECT_EQ(dialogos.last(), c.justificativa.trimmed().isEmpty()
                                           ? u("Erro: Não é possível cancelar a nota sem justificativa!")
                                           : u("Erro: A justificativa deve ter entre 15 e 255 caracteres!"));
        }
    }
}

TEST_F(EventosNotaTest, RegisteredCancellationIsPostedArchivedAndShown)
{
    notaAutorizada();
    // Registered under a status other than the usual 135, and it has to cancel the note all the
    // same.
    cStatEvento = 155;
    // No reason is passed in below, so this text is what the input box receives.
    textos = {u("Mercadoria devolvida pelo cliente")};
    respostaVendas = 2; // keeps the sales linked
    EXPECT_TRUE(cancelar(false, QString()));
    EXPECT_EQ(coluna(901, "NTF_CANCELADA"), u("S"));
    EXPECT_EQ(coluna(901, "NTF_JUSTIFICACANCELA"), u("Mercadoria devolvida pelo cliente"));
    EXPECT_EQ(coluna(901, "NTF_DATACANCELA"), rtl::Date().toString(Qt::ISODate));
    // The number comes from the answer to the event. It goes into its own column, and the
    // authorisation's protocol stays beside it.
    EXPECT_EQ(coluna(901, "NTF_CANCELA_PROTOCOLO"), u("135260000000101"));
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA CANCELADA"));
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), kProtocolo);
    // The event is archived under the note's id together with its new protocol.
    const QStringList arq = arquivo("CANCELAR");
    ASSERT_EQ(arq.size(), 1);
    EXPECT_TRUE(arq[0].endsWith(u("|135260000000101"))) << txt(arq[0]);
    // The order is fixed: the warning that it cannot be undone, the reason, the question about the
    // sales, and the result. The sales are asked about only after the note has been cancelled.
    ASSERT_EQ(dialogos.size(), 4) << txt(dialogos);
    EXPECT_TRUE(
        dialogos[0].startsWith(u("Cancelamento de Nota Eletrônica: AVISO! O processo de cancelamento não "
                                 "poderá ser revertido, deseja realmente cancelar a nota eletrônica nº 123, "
                                 "série 1, modelo 55, do cliente ")))
        << txt(dialogos[0]);
    EXPECT_EQ(dialogos[1], u("Justificativa < Mercadoria devolvida pelo cliente"));
    EXPECT_TRUE(dialogos[2].startsWith(u("Nota Cancelada: Esta nota foi cancelada"))) << txt(dialogos[2]);
    EXPECT_TRUE(dialogos[3].startsWith(u("Operação: CANCELAMENTO: "))) << txt(dialogos[3]);

    // A second attempt is refused.
    posicionarNota(901);
    dialogos.clear();
    // Refused because of the protocol written by the first attempt, although a valid reason is
    // given.
    EXPECT_FALSE(cancelar(false, u("Mercadoria devolvida pelo cliente")));
    EXPECT_EQ(dialogos, QStringList{u("Erro: A nota 123 já foi cancelada!")});
}

TEST_F(EventosNotaTest, RejectedCancellationLeavesTheNoteAndArchivesTheAnswer)
{
    notaAutorizada();
    // The service answers but does not register the event, so the note must come out unchanged.
    cStatEvento = 573;
    EXPECT_FALSE(cancelar(false, u("Mercadoria devolvida pelo cliente")));
    EXPECT_EQ(coluna(901, "NTF_CANCELADA"), u("N"));
    EXPECT_EQ(coluna(901, "NTF_CANCELA_PROTOCOLO"), QString());
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    // The answer is kept even for a refusal. Nothing follows the bar because no protocol was
    // given.
    EXPECT_EQ(arquivo("CANCELAR"), QStringList{u("ERRO NA TRANSMISSÃO|")});
    ASSERT_FALSE(dialogos.isEmpty());
    EXPECT_TRUE(
        dialogos.last().startsWith(u("Operação: CANCELAMENTO: ERRO AO CANCELAR A NOTA FISCAL ELETRÔNICA\r")))
        << txt(dialogos.last());
}

TEST_F(EventosNotaTest, SalesRuleRunsAllSixStatementsOrNone)
{
    // The counts are taken right after linking, as the state to which a failed run has to return.
    vendasDaNota();
    const QStringList antes = vendas();
    // The order's row refuses to change: the fourth statement of either rule fails.
    mudar(u("CREATE EXCEPTION E_FALHA_TESTE 'falha forcada'"));
    // Fires on a delete or on an update that moves the row to another note, so both rules run into
    // it. A NULL note would not count as different from 901 in SQL, so the trigger depends on
    // unlinking writing a real value.
    mudar(u("CREATE TRIGGER T_FALHA_TESTE FOR ORDEMSERV ACTIVE BEFORE UPDATE OR DELETE POSITION 99 AS BEGIN "
            "IF (OLD.NTF_CODIGO = 901 AND (DELETING OR NEW.NTF_CODIGO <> 901)) THEN EXCEPTION E_FALHA_TESTE; "
            "END"));
    // Both rules are tried with their question, and rule 1 also silently, where no question is
    // expected.
    struct
    {
        int regra;
        bool silencioso;
        const char *pergunta;
    } casos[] = {
        {0, false, "Nota Cancelada: Esta nota foi cancelada, deseja cancelar o vínculo"},
        {1, false, "Nota Cancelada: Deseja excluir a venda que gerou esta nota do sistema?"},
        {1, true, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.regra * 10 + c.silencioso);
        // Sets the rule for this case and takes back the cancellation of the previous one, which
        // would otherwise be refused as already done.
        notaAutorizada(c.regra);
        dialogos.clear();
        // True in spite of the failing sales statements: the tax service has registered the
        // cancellation, and the note stays cancelled.
        EXPECT_TRUE(cancelar(c.silencioso, u("Mercadoria devolvida pelo cliente")));
        EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA CANCELADA"));
        // Three tables had already been handled when the fourth failed. Equal counts show that
        // those changes were taken back too.
        EXPECT_EQ(vendas(), antes);
        if (c.pergunta) {
            EXPECT_EQ(dialogos.filter(u(c.pergunta)).size(), 1) << txt(dialogos);
        }
        // The database error is shown once, in the silent case as well.
        EXPECT_EQ(dialogos.filter(u("falha forcada")).size(), 1) << txt(dialogos);
    }
    // Without this the two runs below would fail on the same row.
    mudar(u("DROP TRIGGER T_FALHA_TESTE"));

    // Rule 0 unlinks everything; rule 1, silent, deletes everything without asking.
    notaAutorizada(0);
    EXPECT_TRUE(cancelar(false, u("Mercadoria devolvida pelo cliente")));
    QStringList desvinculadas;
    // Takes "VENDAS:1/5" to "VENDAS:0/5": no row on the note, and the total as before.
    for (const QString &t : antes)
        desvinculadas << t.section(QLatin1Char(':'), 0, 0) + u(":0/") + t.section(QLatin1Char('/'), 1);
    EXPECT_EQ(vendas(), desvinculadas);

    // Unlinking kept the rows, so they can be put back on the note for the deleting rule. The loop
    // below does the same for the other four tables, picking the key column by table name.
    mudar(u("UPDATE VENDAS SET NTF_CODIGO = 901 WHERE VEN_CODIGO = 9901"));
    mudar(u("UPDATE ORDEMSERV SET NTF_CODIGO = 901 WHERE OSE_CODIGO = 9901"));
    for (const char *t : {"VENDASITENS", "ORDEMSERVITENS", "LOCACAOITENS", "LOCACAO"})
        mudar(u("UPDATE %1 SET NTF_CODIGO = 901 WHERE %2 = 9901")
                  .arg(u(t), u(t) == QLatin1String("VENDASITENS")      ? u("VEI_CODIGO")
                             : u(t) == QLatin1String("ORDEMSERVITENS") ? u("OSI_CODIGO")
                             : u(t) == QLatin1String("LOCACAOITENS")   ? u("LOI_CODIGO")
                                                                       : u("LOC_CODIGO")));
    notaAutorizada(1);
    dialogos.clear();
    EXPECT_TRUE(cancelar(true, u("Mercadoria devolvida pelo cliente")));
    QStringList apagadas;
    // Takes "VENDAS:1/5" to "VENDAS:0/4". One row less is right because vendasDaNota linked a
    // single row in each table.
    for (const QString &t : antes)
        apagadas << t.section(QLatin1Char(':'), 0, 0) + u(":0/") +
                        QString::number(t.section(QLatin1Char('/'), 1).toInt() - 1);
    EXPECT_EQ(vendas(), apagadas);
    // Silent: only the warning question.
    ASSERT_EQ(dialogos.size(), 1) << txt(dialogos);
    // The question before the cancellation is asked even in a silent run; what falls away are the
    // reason box, the sales question and the result.
    EXPECT_TRUE(dialogos[0].startsWith(u("Cancelamento de Nota Eletrônica: AVISO!")));
}

// ---- cancellation by substitution -----------------------------------------------

TEST_F(EventosNotaTest, SubstitutionIsForNFCeAndTakesTheSubstituteKey)
{
    notaAutorizada();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // The note is still of model 55, and the refusal comes before anything else is asked.
        EXPECT_FALSE(NFeRADU_CancelaSubstituicao());
    }
    EXPECT_EQ(dialogos, QStringList{u("Erro: Este evento só é aplicável para NFC-e!")});

    vendasDaNota();
    const QString substituta = u("41261210890355000174650010000001241000000012");
    mudar(u("UPDATE NOTASFISCAIS SET NTF_MODELO = '65', NTF_CHAVE = '%1' WHERE NTF_CODIGO = 908")
              .arg(substituta));
    // Note 908 becomes the substitute of 901. Its key can then be taken from its own row, without
    // a question.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_MODELO = '65', NTF_CODIGO_SUBST = 908 WHERE NTF_CODIGO = 901"));
    // Rule 1 is set on purpose: in a plain cancellation it would offer to delete the sale.
    notaAutorizada(1);
    mudar(u("UPDATE NOTASFISCAIS SET NTF_MODELO = '65' WHERE NTF_CODIGO = 901"));
    // Repeated because the model was changed after the last positioning.
    posicionarNota(901);
    dialogos.clear();
    // One text is enough here, as only the reason is asked for.
    textos = {u("Cliente desistiu da compra")};
    respostaPergunta = 1;
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        EXPECT_TRUE(NFeRADU_CancelaSubstituicao()) << txt(dialogos);
    }
    // The reference is the key stored in row 908, which proves that the link was followed.
    EXPECT_EQ(elemento(eventosRecebidos().last(), u("chNFeRef")), substituta);
    EXPECT_EQ(elemento(eventosRecebidos().last(), u("tpEvento")), u("110112"));
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA CANCELADA"));
    fbtest::Database db(path);
    // Searched by the beginning of the operation's name and without a note id, so it also proves
    // that this is the single such row in the archive.
    EXPECT_EQ(db.rows(u("SELECT COUNT(*) FROM XMLS WHERE XML_OPERA LIKE 'CANCELAR POR SUBSTITUI%'"))
                  .value(0)
                  .value(0),
              u("1"));
    // Rule 1 of the store never deletes here: the question is the unlinking one.
    EXPECT_EQ(dialogos.filter(u("Nota Cancelada: Esta nota foi cancelada, deseja cancelar o vínculo")).size(),
              1)
        << txt(dialogos);
    // The sale is still there; at most its link to the note is gone.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM VENDAS WHERE VEN_CODIGO = 9901")), u("1"));
    EXPECT_TRUE(dialogos.last().startsWith(u("Operação: CANCELAMENTO NFC-E SUBSTITUÍDA: ")))
        << txt(dialogos.last());

    // Without a substitute code the key is asked; none given refuses.
    notaAutorizada();
    // Code 0 stands for no substitute. The note had been cancelled just before, and notaAutorizada
    // made it cancellable again.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_MODELO = '65', NTF_CODIGO_SUBST = 0 WHERE NTF_CODIGO = 901"));
    posicionarNota(901);
    dialogos.clear();
    textos = {QString()};
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        EXPECT_FALSE(NFeRADU_CancelaSubstituicao());
    }
    // The run ends after the empty key: the reason is not asked for, and the refusal is the last
    // thing shown.
    EXPECT_EQ(dialogos,
              (QStringList{u("Chave Referenciada < "),
                           u("Erro: A chave da nota fiscal substituta não está preenchida, impossível usar "
                             "este tipo de cancelamento!")}));
    // The texts are used in the order of the boxes, first the key of the substitute and then the
    // reason.
    textos = {substituta, u("Cliente desistiu da compra")};
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        EXPECT_TRUE(NFeRADU_CancelaSubstituicao()) << txt(dialogos);
    }
    // The typed key reaches the event just as the one read from row 908 did.
    EXPECT_EQ(elemento(eventosRecebidos().last(), u("chNFeRef")), substituta);
}

// ---- consult ----------------------------------------------------------------------

TEST_F(EventosNotaTest, ConsultRecoversALostProtocolOnlyOnce)
{
    const QString chave = autorizar(901);
    // The last send leaves its protocol in the shared state. The final part of this test depends
    // on this exact number.
    ASSERT_EQ(NFeEmissaoEstado().ProtocoloAnterior, u("135260000000001"));
    fiscalteste::ProtocoloFalso prot;
    prot.chNFe = chave;
    // Different from the number of the last send, so the consult is free to write it to the note.
    prot.nProt = u("135260000000042");
    autorizador->situacao.chNFe = chave;
    autorizador->situacao.prot = prot;

    // The answer was lost: no protocol, a lock in the past.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_PROTOCOLO = NULL, NTF_STATUS = 'ERRO DE TRANSMISSÃO', "
            "NTF_CONSULTA_APOS = '2020-01-01 10:00:00' WHERE NTF_CODIGO = 901"));
    // Loads the row with its empty protocol and the lock that has already run out.
    posicionarNota(901);
    NFeRADU_ConsultNotaFiscal(true, false);
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), u("135260000000042"));
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA"));
    // Recovering the protocol also removes the lock.
    EXPECT_EQ(coluna(901, "NTF_CONSULTA_APOS"), QString());
    // The row holds a protocol now, which the archive describes as sent.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS WHERE XML_ID = 'NFE_901' AND XML_OPERA = 'GERAR'")), u("2"));

    // A filled protocol stays; the answer is archived again; shown when not silent.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_PROTOCOLO = '135260000000777', NTF_STATUS = 'X' WHERE NTF_CODIGO = "
            "901"));
    // The status X serves as a mark: if the consult rewrote the status of a note that has its
    // protocol, it would disappear.
    posicionarNota(901);
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_ConsultNotaFiscal(false, false);
    }
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), u("135260000000777"));
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("X"));
    // One row from the authorisation and one from each of the two consults.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS WHERE XML_ID = 'NFE_901' AND XML_OPERA = 'GERAR'")), u("3"));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Informação: "))) << txt(dialogos[0]);

    // The protocol the last send captured is never written to a note.
    prot.nProt = u("135260000000001");
    // The service now reports the same number that ProtocoloAnterior holds, which the consult has
    // to pass over.
    autorizador->situacao.prot = prot;
    mudar(u("UPDATE NOTASFISCAIS SET NTF_PROTOCOLO = NULL, NTF_STATUS = 'ERRO DE TRANSMISSÃO' WHERE "
            "NTF_CODIGO = 901"));
    posicionarNota(901);
    NFeRADU_ConsultNotaFiscal(true, false);
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), QString());
    // The status changes only together with the protocol, so the note goes on showing its
    // transmission error.
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("ERRO DE TRANSMISSÃO"));
}

TEST_F(EventosNotaTest, ConsultErrorsWriteNothingButTheArchive)
{
    const QString chave = autorizar(901);
    mudar(u("UPDATE NOTASFISCAIS SET NTF_PROTOCOLO = NULL, NTF_STATUS = 'ERRO DE TRANSMISSÃO', "
            "NTF_CONSULTA_APOS = '2020-01-01 10:00:00' WHERE NTF_CODIGO = 901"));
    // Counts the whole archive, so that a row written under any id would be noticed below.
    const int arquivados = value(u("SELECT COUNT(*) FROM XMLS")).toInt();

    // An error status: no protocol, the lock cleared, the answer archived.
    autorizador->situacao = fiscalteste::SituacaoFalsa{};
    // Starts from a fresh answer without a protocol, so that no trace of a recovered one can reach
    // the note.
    autorizador->situacao.cStat = 217;
    autorizador->situacao.xMotivo = u("Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    autorizador->situacao.chNFe = chave;
    posicionarNota(901);
    NFeRADU_ConsultNotaFiscal(true, false);
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), QString());
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("ERRO DE TRANSMISSÃO"));
    // Exactly one more row, the answer with the error status.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS")).toInt(), arquivados + 1);

    // The service failing: the error reaches the caller before any write.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CONSULTA_APOS = '2020-01-01 10:00:00' WHERE NTF_CODIGO = 901"));
    // The lock was set again just before. It must survive this failure, which shows that the error
    // came before the note was touched.
    servico->rota(fiscalteste::caminhoNFe(u("NfeConsultaProtocolo")), falha500());
    posicionarNota(901);
    // Unlike the sending of events, which returns its error as text, the consult lets the
    // exception through.
    EXPECT_ANY_THROW(NFeRADU_ConsultNotaFiscal(true, false));
    EXPECT_FALSE(coluna(901, "NTF_CONSULTA_APOS").isEmpty());
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS")).toInt(), arquivados + 1);

    // Without archived XML nothing is asked, silent or not.
    mudar(u("DELETE FROM XMLS WHERE XML_ID = 'NFE_901'"));
    // The XML can be in the archive or in the note itself, so both places are emptied.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_XML = NULL WHERE NTF_CODIGO = 901"));
    posicionarNota(901);
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // Called as silent, and yet the missing XML is reported in a dialog.
        NFeRADU_ConsultNotaFiscal(true, false);
    }
    EXPECT_EQ(dialogos, QStringList{u("Erro: O xml da NF-e não foi gerado, impossível consultar!")});
}
