// The queries against the loopback fake provider with a clock that only
// records its waits: the batch situation's polling and its summary, the
// descriptions of the situation codes, the bare data messages of one
// provider and the file names of the batch query.
#include "cenario_ws.h"
#include "radunfse.h"
#include "radunfsewebservices_consulta.h"
#include "radunfsewebservices_passos.h"

#include <gtest/gtest.h>

using cenariows::Cenario;
using componentenfse::erroDe;

namespace {

// Path of the batch situation query in the ABRASF 2 scenarios; the EL scenarios register a path of
// their own.
const QByteArray kSituacao = "/abrasf2/homologacao/situacao";

} // namespace

// ---------------------------------------------------------------------------
// Batch situation

TEST(NFSeConsultaSituacao, AguardandoPergunteDeNovoAteAsTentativasEAUltimaRespostaDecide)
{
    auto c = cenariows::ABRASF2();
    c->rps(2);
    // These 2500 ms are the wait before the first question and are independent of the interval
    // between questions. That interval, set to 0 below, is raised to 1000 ms, hence one wait of
    // 2500 followed by five of 1000.
    c->ws().AguardarConsultaRet = 2500;
    c->ws().setTentativas(5);
    c->ws().setIntervaloTentativas(0);
    QList<TStatusNFSe> estados;
    // Records the status at each change, so the test can check the state the run enters and not
    // just the idle state it ends in.
    c->nfse().OnStatusChange = [&](TRADuDFe *) { estados << c->nfse().Status(); };
    const QString aguardando = cenariows::SituacaoABRASF(u("15"), u("2"));
    // The answers are served in order: five with situation 2, still waiting, and a sixth with 3.
    // The configured 5 attempts are added to the first question, so the last question allowed is
    // the one that receives the final answer.
    c->respostas(kSituacao, {aguardando, aguardando, aguardando, aguardando, aguardando,
                             cenariows::SituacaoABRASF(u("15"), u("3"))});

    TNFSeConsultarSituacaoLoteRPS op(&c->nfse());
    op.Protocolo = u("PROT-1");
    op.NumeroLote = u("15");
    // True although situation 3 means processed with error, because this answer carries no
    // message. The same code with a message makes Executar return false, as
    // MensagemComSituacaoQuatroNaoEErro shows.
    EXPECT_TRUE(op.Executar()) << op.Msg.toStdString();

    // One question, five more after one interval each; the wait before the
    // first one comes before any request.
    EXPECT_EQ(c->requisicoes().size(), 6);
    EXPECT_EQ(c->esperas, (QList<int>{2500, 1000, 1000, 1000, 1000, 1000}));
    // Holds how many requests had already arrived at each wait. The leading 0 shows that the
    // initial wait comes before the first question.
    EXPECT_EQ(c->pedidosNaEspera, (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(op.Situacao, u("3"));
    EXPECT_EQ(op.MsgLog, u("Método........ : Consultar Situação do Lote\r\n"
                           "Numero do Lote : 15\r\n"
                           "Situação...... : 3-Lote Processado com Erro.\r\n"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(c->notas()[i].NFSe().Situacao, u("3"));
    // Stops the test here if no status was recorded, since first() must not be called on an empty
    // list.
    ASSERT_FALSE(estados.isEmpty());
    EXPECT_EQ(estados.first(), stNFSeConsultaSituacao);
    EXPECT_EQ(c->nfse().Status(), stNFSeIdle);
}

TEST(NFSeConsultaSituacao, SempreAguardandoFazTentativasMaisUmaChamada)
{
    auto c = cenariows::ABRASF2();
    c->ws().setTentativas(5);
    // A single registered answer is repeated for the later requests, so the batch never leaves
    // situation 2 and the count alone ends the polling: 1 + 5 = 6 requests. Running out of
    // attempts is not an error; Executar returns true and the log keeps the last situation.
    c->respostas(kSituacao, {cenariows::SituacaoABRASF(u("15"), u("2"))});
    TNFSeConsultarSituacaoLoteRPS op(&c->nfse());
    op.Protocolo = u("PROT-1");
    EXPECT_TRUE(op.Executar());
    EXPECT_EQ(c->requisicoes().size(), 6);
    EXPECT_TRUE(op.MsgLog.endsWith(u("Situação...... : 2-Lote não Processado.\r\n")))
        << op.MsgLog.toStdString();
}

TEST(NFSeConsultaSituacao, ProcessadoParaDeUmaVez)
{
    auto c = cenariows::ABRASF2();
    c->ws().setTentativas(5);
    // Situation 4 is final, so none of the five further attempts is used.
    c->respostas(kSituacao, {cenariows::SituacaoABRASF(u("15"), u("4"))});
    TNFSeConsultarSituacaoLoteRPS op(&c->nfse());
    op.Protocolo = u("PROT-1");
    EXPECT_TRUE(op.Executar());
    EXPECT_EQ(c->requisicoes().size(), 1);
    EXPECT_EQ(c->esperas.size(), 1) << "only the wait before the first question";
    EXPECT_TRUE(op.MsgLog.contains(u("Situação...... : 4-Lote Processado com Sucesso.\r\n")))
        << op.MsgLog.toStdString();
}

TEST(NFSeConsultaSituacao, IntervaloDeUmSegundoNoMinimo)
{
    using radunfsewebservices::IntervaloEntreTentativas;
    // Settings below 1000 ms are raised to 1000 and larger ones pass unchanged; 1001 is the first
    // value beyond that floor.
    EXPECT_EQ(IntervaloEntreTentativas(0), 1000);
    EXPECT_EQ(IntervaloEntreTentativas(1000), 1000);
    EXPECT_EQ(IntervaloEntreTentativas(1001), 1001);

    // And through the polling, with a setting above one second.
    auto c = cenariows::ABRASF2();
    c->ws().setTentativas(1);
    // One millisecond above the floor, so a setting that was ignored or clamped would show up as
    // 1000. With one attempt there are two questions and two waits: 0 before the first, as
    // AguardarConsultaRet is not set here, and 1001 between them.
    c->ws().setIntervaloTentativas(1001);
    c->respostas(kSituacao, {cenariows::SituacaoABRASF(u("15"), u("2"))});
    TNFSeConsultarSituacaoLoteRPS op(&c->nfse());
    op.Protocolo = u("P");
    op.Executar();
    EXPECT_EQ(c->esperas, (QList<int>{0, 1001}));
}

TEST(NFSeConsultaSituacao, MensagemComSituacaoQuatroNaoEErro)
{
    auto c = cenariows::NoFalso(u("EL"), u("EL"), {{u("=mensagens"), u("=")}});
    // Code and text arrive in one string, "A001 - Lote com aviso", and are expected apart in the
    // log. As situation 4 is a success, the message goes to MsgLog while Msg stays empty.
    c->respostas("/el/homologacao/situacao",
                 {u("<return><numeroLote>88</numeroLote><situacaoLoteRps>4"
                    "</situacaoLoteRps><mensagens>A001 - Lote com aviso</mensagens>"
                    "</return>")});
    TNFSeConsultarSituacaoLoteRPS op(&c->nfse());
    op.Protocolo = u("P");
    EXPECT_TRUE(op.Executar());
    EXPECT_TRUE(op.Msg.isEmpty()) << op.Msg.toStdString();
    EXPECT_TRUE(op.MsgLog.contains(u("Mensagem... : Lote com aviso\r\n"))) << op.MsgLog.toStdString();
    EXPECT_TRUE(op.MsgLog.contains(u("Código Erro : A001\r\n")));

    // The same message with the batch refused is the call's error.
    auto r = cenariows::ABRASF2();
    r->respostas(kSituacao,
                 {cenariows::SituacaoABRASF(u("15"), u("3"), {{u("E1"), u("Lote recusado"), u("Corrija")}})});
    TNFSeConsultarSituacaoLoteRPS recusa(&r->nfse());
    recusa.Protocolo = u("P");
    EXPECT_FALSE(recusa.Executar());
    // The text and its correction follow each other, each ended by CR LF.
    EXPECT_EQ(recusa.Msg, u("Lote recusado\r\nCorrija\r\n"));
}

TEST(NFSeConsultaSituacao, ErroDeTransporteDeixaOComponenteLivre)
{
    auto c = cenariows::ABRASF2();
    // The HTTP 500 makes Executar raise instead of returning false. The status must return to idle
    // on that path too, or the component would still look busy after the failure.
    c->falso->servico().rota(kSituacao, nfsefalso::ErroHttp(500));
    TNFSeConsultarSituacaoLoteRPS op(&c->nfse());
    op.Protocolo = u("P");
    EXPECT_NE(erroDe([&] { op.Executar(); }), u("(nada levantado)"));
    EXPECT_EQ(c->nfse().Status(), stNFSeIdle);
}

TEST(NFSeConsultaSituacao, DescricoesDeELEEquiplano)
{
    // EL waits on "1" and reads "3" as processed with warnings.
    auto el = cenariows::NoFalso(u("EL"), u("EL"));
    // Three further attempts are allowed, but two requests are enough: 1 keeps the polling going
    // and 3 ends it.
    el->ws().setTentativas(3);
    el->respostas("/el/homologacao/situacao",
                  {u("<return><numeroLote>88</numeroLote><situacaoLoteRps>1</situacaoLoteRps></return>"),
                   u("<return><numeroLote>88</numeroLote><situacaoLoteRps>3</situacaoLoteRps></return>")});
    TNFSeConsultarSituacaoLoteRPS opEL(&el->nfse());
    opEL.Protocolo = u("P");
    opEL.NumeroLote = u("88");
    EXPECT_TRUE(opEL.Executar()) << opEL.Msg.toStdString();
    EXPECT_EQ(el->requisicoes().size(), 2);
    EXPECT_TRUE(opEL.MsgLog.contains(u("Situação...... : 3-Lote Processado com avisos\r\n")))
        << opEL.MsgLog.toStdString();

    // Equiplano reads the same code as processed successfully.
    auto eq = cenariows::ABRASF2(u("Equiplano"));
    // Equiplano answers with its own element names, nrLoteRps and stLote. The description of a
    // code depends on the provider: 3 is an error in the ABRASF test above, a warning for EL and a
    // success here.
    eq->respostas(kSituacao, {u("<esConsultarSituacaoLoteRpsResposta><nrLoteRps>15</nrLoteRps>"
                                "<stLote>3</stLote></esConsultarSituacaoLoteRpsResposta>")});
    TNFSeConsultarSituacaoLoteRPS opEq(&eq->nfse());
    opEq.Protocolo = u("P");
    opEq.NumeroLote = u("15");
    EXPECT_TRUE(opEq.Executar()) << opEq.Msg.toStdString();
    EXPECT_TRUE(opEq.MsgLog.contains(u("Situação...... : 3-Lote Processado com sucesso\r\n")))
        << opEq.MsgLog.toStdString();
}

// ---------------------------------------------------------------------------
// Batch, NFS-e by RPS, NFS-e, view address

TEST(NFSeConsulta, LoteTrazAsNFSeParaOsRpsESalvaSemBarrasPontosEHifens)
{
    auto c = cenariows::ABRASF2();
    c->rps(1);
    c->geral().Salvar = true;
    cenariows::TNfseRetorno n;
    n.numero = u("31");
    c->respostas("/abrasf2/homologacao/lote", {respostasenvio::ConsultaLoteABRASF2({n})});
    TNFSeConsultarLoteRPS op(&c->nfse());
    // The protocol has to reach the provider unchanged, but the file names drop its slash, dot,
    // hyphen, space and parentheses: "2026/03.10-77 (A)" becomes "2026031077A". Both saved files,
    // the answer and the list of notes, start with that stem.
    op.Protocolo = u("2026/03.10-77 (A)");
    op.NumeroLote = u("15");
    EXPECT_TRUE(op.Executar()) << op.Msg.toStdString();
    EXPECT_EQ(op.SituacaoLote, u("4"));
    // The number from the answer is written into the RPS already loaded, which is also marked as
    // confirmed.
    EXPECT_EQ(c->notas()[0].NFSe().Numero, u("31"));
    EXPECT_TRUE(c->notas()[0].Confirmada);
    EXPECT_TRUE(c->dados(0).contains(u("<Protocolo>2026/03.10-77 (A)</Protocolo>")))
        << c->dados(0).toStdString();
    const QMap<QString, QString> salvos = componentenfse::Salvos(c->comp->caminho(u("salvar")));
    EXPECT_TRUE(salvos.contains(u("2026031077A-con-lot.xml"))) << salvos.keys().join(u(",")).toStdString();
    EXPECT_TRUE(salvos.contains(u("2026031077A-lista-nfse.xml")));
}

TEST(NFSeConsulta, LoteSemNFSeNaoHerdaOProcessamentoAnterior)
{
    // The batch query is reused by every send: an answer without NFS-e (an
    // error) must not keep the previous batch's "still processing".
    auto c = cenariows::ABRASF2();
    c->respostas("/abrasf2/homologacao/lote", {respostasenvio::ConsultaLoteABRASF2(
                                                  {}, {{u("E4"), u("Lote inexistente"), u("")}}, u("2"))});
    TNFSeConsultarLoteRPS op(&c->nfse());
    op.Protocolo = u("P");
    // Set by hand to stand for what an earlier batch left behind. The answer has an error and no
    // NFS-e, so the flag must be cleared even though there is no note to read it from.
    op.Processando = true;
    EXPECT_FALSE(op.Executar());
    EXPECT_FALSE(op.Processando);
}

TEST(NFSeConsulta, PorRpsENFSeLevamOsDadosDoChamador)
{
    auto c = cenariows::ABRASF2();
    // The loaded RPS and the answer both carry number 7, which lets the returned note number 44 be
    // stored in the right item.
    c->rps(1, 7);
    cenariows::TNfseRetorno n;
    n.numero = u("44");
    n.rpsNumero = u("7");
    c->respostas("/abrasf2/homologacao/nfse-rps", {cenariows::ConsultaRpsABRASF2(n)});
    TNFSeConsultarNFSeRPS rps(&c->nfse());
    rps.NumeroRps = u("7");
    rps.SerieRps = u("A");
    rps.TipoRps = u("1");
    EXPECT_TRUE(rps.Executar()) << rps.Msg.toStdString();
    EXPECT_TRUE(c->dados(0).contains(u("<Numero>7</Numero><Serie>A</Serie><Tipo>1</Tipo>")))
        << c->dados(0).toStdString();
    EXPECT_EQ(c->notas()[0].NFSe().Numero, u("44"));

    c->respostas("/abrasf2/homologacao/nfse", {cenariows::ConsultaNfseABRASF2({n})});
    TNFSeConsultarNFSe nfse(&c->nfse());
    nfse.NumeroNFSe = u("44");
    nfse.Pagina = 1;
    EXPECT_TRUE(nfse.Executar()) << nfse.Msg.toStdString();
    // The index counts the requests of the whole scenario: 0 was the query by RPS, so 1 is this
    // one.
    EXPECT_TRUE(c->dados(1).contains(u("44"))) << c->dados(1).toStdString();
}

TEST(NFSeConsulta, NFSeBrasilMandaSoOProtocoloORpsOuONumero)
{
    auto c = cenariows::ABRASF2(u("NFSeBrasil"));
    c->respostas("/abrasf2/homologacao/lote", {respostasenvio::ConsultaLoteABRASF2({})});
    c->respostas("/abrasf2/homologacao/nfse-rps", {respostasenvio::ConsultaLoteABRASF2({})});
    c->respostas("/abrasf2/homologacao/nfse", {respostasenvio::ConsultaLoteABRASF2({})});

    TNFSeConsultarLoteRPS lote(&c->nfse());
    lote.Protocolo = u("PROT-9");
    TNFSeConsultarNFSeRPS rps(&c->nfse());
    rps.NumeroRps = u("12");
    TNFSeConsultarNFSe nfse(&c->nfse());
    nfse.NumeroNFSe = u("345");
    // The order of this list fixes the indexes used below: batch, RPS, then NFS-e. The answers
    // hold no note, so a query may fail after sending without affecting the check.
    for (TNFSeWebService *op : std::initializer_list<TNFSeWebService *>{&lote, &rps, &nfse}) {
        try {
            op->Executar();
        } catch (const std::exception &) {
            // Only the message sent counts here.
        }
    }
    // Ends the test if a query sent nothing, since the indexes 0 to 2 below would then not match
    // the three operations.
    ASSERT_EQ(c->requisicoes().size(), 3);
    EXPECT_EQ(c->dados(0), u("PROT-9"));
    EXPECT_EQ(c->dados(1), u("12"));
    EXPECT_EQ(c->dados(2), u("345"));
}

TEST(NFSeConsulta, EnderecoDeVisualizacao)
{
    // Each pair is a text to find in the provider's template and its replacement. The first
    // inserts a ConsURL section ahead of GrupoMsgRet, which is written back after it, and the
    // second adds the matching SOAP action.
    auto c = cenariows::ABRASF2(
        u("WebISSv2"),
        {{u("[GrupoMsgRet]"), u("[ConsURL]\nTexto1=<x>%DadosMsg%</x>\nTexto2=FIM\n\n[GrupoMsgRet]")},
         {u("[SoapAction]\n"), u("[SoapAction]\nConsURL=urn:url\n")}});
    c->respostas(
        "/abrasf2/homologacao/url",
        {u("<ConsultarUrlVisualizacaoNfseResposta><UrlVisualizacao>https://nfse.exemplo.test/ver?n=31"
           "</UrlVisualizacao></ConsultarUrlVisualizacaoNfseResposta>")});
    TNFSeConsultarURL op(&c->nfse());
    op.NumeroNFSe = u("31");
    // The slashes and dots must not reach the file name: "ID/../x" becomes "IDx", then an
    // underscore and the note number 31 follow.
    op.IdentificadorArquivo = u("ID/../x");
    c->geral().Salvar = true;
    try {
        EXPECT_TRUE(op.Executar()) << op.Msg.toStdString();
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    // RetURL is dereferenced on the next line, so the test has to stop here when the run left it
    // null.
    ASSERT_TRUE(op.RetURL);
    EXPECT_EQ(op.RetURL->InfURL.UrlVisualizacao, u("https://nfse.exemplo.test/ver?n=31"));
    const QMap<QString, QString> salvos = componentenfse::Salvos(c->comp->caminho(u("salvar")));
    EXPECT_TRUE(salvos.contains(u("IDx_31-cons-url-nfse.xml"))) << salvos.keys().join(u(",")).toStdString();
}
