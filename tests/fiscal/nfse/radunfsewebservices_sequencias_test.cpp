// The component's batch and cancel operations and the holder's sequences
// against the loopback fake provider, with a clock that only records its
// waits: which calls follow a send for which provider, the EL session
// around the batch, the polling of a batch still being processed, the
// follow-up of a cancellation, the checks before anything is signed, a
// second operation while one runs, and the prepared envelope without a
// template.
#include "cenario_ws.h"
#include "nfsenfse.h"
#include "radunfse.h"
#include "radunfsewebservices_cancelamento.h"
#include "radunfsewebservices_consulta.h"
#include "radunfsewebservices_envio.h"
#include "radunfsewebservices_sequencias.h"

#include <gtest/gtest.h>

using cenariows::Cenario;
using componentenfse::erroDe;

namespace {

// The reception answers with this protocol, and the send without queries checks that it reached
// both notes.
const QString kProtocolo = QStringLiteral("PROT-77");

QString recepcao()
{
    return respostasenvio::RecepcaoABRASF2(u("15"), kProtocolo, u("2026-03-10T14:31:00"));
}

QString excedido(int maximo, int quantidade)
{
    // arg fills the lowest-numbered marker left, so the first call takes the maximum and the
    // second the quantity: excedido(50, 51) ends in "(máximo de 50 RPS) excedido. Quantidade
    // atual: 51".
    return u("ERRO: Conjunto de RPS transmitidos (máximo de %1 RPS) excedido. Quantidade atual: %2")
        .arg(maximo)
        .arg(quantidade);
}

// A provider of the ABRASF 2 template answering every call of a send.
std::unique_ptr<Cenario> envio(const QString &provedor, bool consultar)
{
    // Two RPS are sent and the batch query answers with an NFS-e for both: a keeps the default
    // number, 123 in the checks, and b gets 124. The situation route is there although a provider
    // may skip it, so that the recorded paths, not a missing route, show which queries were made.
    auto c = cenariows::ABRASF2(provedor);
    c->geral().ConsultaLoteAposEnvio = consultar;
    c->rps(2);
    cenariows::TNfseRetorno a;
    a.rpsNumero = u("1");
    cenariows::TNfseRetorno b;
    b.numero = u("124");
    b.rpsNumero = u("2");
    c->respostas("/abrasf2/homologacao/recepcionar", {recepcao()});
    c->respostas("/abrasf2/homologacao/situacao", {cenariows::SituacaoABRASF(u("15"), u("4"))});
    c->respostas("/abrasf2/homologacao/lote", {respostasenvio::ConsultaLoteABRASF2({a, b})});
    return c;
}

} // namespace

TEST(NFSeSequencias, SemConsultaAposEnvioTerminaNoProtocolo)
{
    // Without the query after the send, the operation succeeds with the protocol alone: the notes
    // carry it but have no NFS-e number yet, and the clock recorded no wait.
    auto c = envio(u("WebISSv2"), false);
    EXPECT_TRUE(c->nfse().Enviar(15));
    EXPECT_EQ(c->caminhos(), QStringList{u("recepcionar")});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(c->notas()[i].NFSe().Protocolo, kProtocolo);
        EXPECT_TRUE(c->notas()[i].NFSe().Numero.isEmpty());
    }
    EXPECT_TRUE(c->esperas.isEmpty());
}

TEST(NFSeSequencias, ConsultasAposOEnvioPorProvedor)
{
    struct Caso
    {
        const char *provedor;
        const char *recepcao; // the family's accepted batch; empty: the ABRASF 2 one
        QStringList caminhos;
    };
    const Caso casos[] = {
        // ve100: situation, then the batch.
        {"WebISS", "", {u("recepcionar"), u("situacao"), u("lote")}},
        // ve200: the batch only.
        {"WebISSv2", "", {u("recepcionar"), u("lote")}},
        // ve100 without the situation query.
        {"SMARAPD", "smarapd-aceito.xml", {u("recepcionar"), u("lote")}},
        // No batch query at all.
        {"Governa", "governa-aceito.xml", {u("recepcionar")}},
        {"IPM", "ipm-aceito.xml", {u("recepcionar")}},
        {"Infisc", "infisc-aceito.xml", {u("recepcionar"), u("situacao")}},
    };
    for (const Caso &k : casos) {
        // Nothing signed: only which calls follow the send counts.
        auto c = cenariows::ABRASF2(u(k.provedor), {{u("RPS=1"), u("RPS=0")}, {u("Lote=1"), u("Lote=0")}});
        c->geral().ConsultaLoteAposEnvio = true;
        // A blank RPS is enough, since signing is switched off in the provider file above.
        c->notas().Add();
        // Tests the first character: the empty string marks a provider that takes the ABRASF 2
        // reception.
        if (*k.recepcao)
            c->respostas("/abrasf2/homologacao/recepcionar",
                         {respostasenvio::Fixtura(u("envloterps"), u(k.recepcao))});
        else
            c->respostas("/abrasf2/homologacao/recepcionar", {recepcao()});
        c->respostas("/abrasf2/homologacao/situacao", {cenariows::SituacaoABRASF(u("15"), u("4"))});
        c->respostas("/abrasf2/homologacao/lote", {respostasenvio::ConsultaLoteABRASF2({})});
        // The empty batch answer may end the sequence with an error; a
        // sequence that ends with the reception must end well.
        const QString erro = erroDe([&] { c->nfse().WebServices().EnviarLote(u("15")); });
        if (k.caminhos.size() == 1) {
            EXPECT_EQ(erro, u("(nada levantado)")) << k.provedor;
        }
        EXPECT_EQ(c->caminhos(), k.caminhos)
            << k.provedor << ": " << c->caminhos().join(u(",")).toStdString();
    }
}

TEST(NFSeSequencias, LoteDeUmProvedorVe200RepeteEnquantoProcessa)
{
    auto c = envio(u("WebISSv2"), true);
    // The first wait lasts AguardarConsultaRet, 3000, and the ones between queries 1000. Answers
    // with situation 2 keep the loop going and 4 ends it, so there are three queries, within the
    // five attempts allowed, and two waits after the first.
    c->ws().AguardarConsultaRet = 3000;
    c->ws().setTentativas(5);
    cenariows::TNfseRetorno a;
    a.rpsNumero = u("1");
    // The answer still being processed already carries the NFS-e, so the loop has to go by the
    // situation and not by the presence of a note.
    const QString processando = respostasenvio::ConsultaLoteABRASF2({a}, {}, u("2"));
    c->respostas("/abrasf2/homologacao/lote",
                 {processando, processando, respostasenvio::ConsultaLoteABRASF2({a}, {}, u("4"))});
    EXPECT_TRUE(c->nfse().Enviar(u("15")));
    EXPECT_EQ(c->caminhos(), (QStringList{u("recepcionar"), u("lote"), u("lote"), u("lote")}));
    EXPECT_EQ(c->esperas, (QList<int>{3000, 1000, 1000}));
    EXPECT_EQ(c->pedidosNaEspera.first(), 1) << "the wait comes after the send, before the query";
    EXPECT_EQ(c->notas()[0].NFSe().Numero, u("123"));
    EXPECT_EQ(c->notas()[0].NFSe().Situacao, u("4"));
    EXPECT_EQ(c->nfse().Status(), stNFSeIdle);
}

TEST(NFSeSequencias, ELAbreASessaoEnviaComOHashEFechaAntesDeConsultar)
{
    auto c = cenariows::NoFalso(u("EL"), u("EL"));
    c->geral().ConsultaLoteAposEnvio = true;
    c->notas().Add();
    c->respostas("/el/homologacao/abrir-sessao",
                 {respostasenvio::Fixtura(u("abrirsessao"), u("el-aceito.xml"))});
    // The reception without a message, which the provider's message group would cut out.
    QString recebido = respostasenvio::Fixtura(u("envloterps"), u("el-aceito.xml"));
    recebido.remove(u("<mensagens>L001 - Lote recebido</mensagens>"));
    c->respostas("/el/homologacao/recepcionar", {recebido});
    c->respostas("/el/homologacao/fechar-sessao", {u("<return>true</return>")});
    c->respostas("/el/homologacao/situacao",
                 {u("<return><numeroLote>88</numeroLote><situacaoLoteRps>4</situacaoLoteRps></return>")});
    c->respostas("/el/homologacao/lote", {u("<return/>")});
    try {
        c->nfse().WebServices().EnviarLote(u("88"));
    } catch (const std::exception &) {
        // The empty batch answer ends the sequence; the order is what counts.
    }
    const QList<nfsefalso::Requisicao> rs = c->requisicoes();
    // The later checks index the second request, so the test stops here when too few requests
    // came.
    ASSERT_GE(rs.size(), 3) << c->caminhos().join(u(",")).toStdString();
    // Just the first five paths count: session opened, batch sent, session closed, and then the
    // queries. What follows the empty batch answer is left open.
    EXPECT_EQ(c->caminhos().mid(0, 5), (QStringList{u("abrir-sessao"), u("recepcionar"), u("fechar-sessao"),
                                                    u("situacao"), u("lote")}));
    // The second request is the reception. It has to carry the hash that opening the session
    // returned, and the closing message the same one, which is why opening must come first and its
    // hash be kept.
    EXPECT_TRUE(rs.at(1).corpo.contains("9F8E7D6C5B4A")) << rs.at(1).corpo.toStdString();
    EXPECT_TRUE(c->nfse().WebServices().FecharSessao->DadosMsg.contains(u("9F8E7D6C5B4A")))
        << c->nfse().WebServices().FecharSessao->DadosMsg.toStdString();
    EXPECT_EQ(c->nfse().WebServices().FecharSessao->HashIdentificador, u("9F8E7D6C5B4A"));
}

TEST(NFSeSequencias, SincronoComNFSeTerminaSemConsultas)
{
    // The queries after the send are switched on and their routes would answer, yet the NFS-e in
    // the synchronous answer makes them needless: there is one request and note 0 already has its
    // number.
    auto c = envio(u("WebISSv2"), true);
    cenariows::TNfseRetorno a;
    a.rpsNumero = u("1");
    c->respostas("/abrasf2/homologacao/sincrono",
                 {respostasenvio::SincronoABRASF2(u("15"), kProtocolo, u("2026-03-10T14:31:00"), {a})});
    EXPECT_TRUE(c->nfse().EnviarSincrono(15));
    EXPECT_EQ(c->caminhos(), QStringList{u("sincrono")});
    EXPECT_EQ(c->notas()[0].NFSe().Numero, u("123"));
}

TEST(NFSeSequencias, CancelamentoEConsultaSeguinte)
{
    struct Caso
    {
        const char *provedor;
        QStringList caminhos;
    };
    // Which query follows a cancellation depends on the provider: by NFS-e for SystemPro, by RPS
    // for Ginfes, none for the other two.
    const Caso casos[] = {
        {"SystemPro", {u("cancelar"), u("nfse")}},
        {"Ginfes", {u("cancelar"), u("nfse-rps")}},
        {"ABase", {u("cancelar")}},
        {"WebISSv2", {u("cancelar")}},
    };
    for (const Caso &k : casos) {
        // Unsigned cancellations: the follow-up is what counts.
        auto c = cenariows::ABRASF2(u(k.provedor), {{u("Cancelar=1"), u("Cancelar=0")}});
        // The one RPS is number 8 and holds NFS-e 987. The caller passes 987, and the query by RPS
        // is expected to ask for 8, the RPS number that this item ties to it.
        c->rps(1, 8);
        c->notas()[0].NFSe().Numero = u("987");
        // Ginfes confirms a cancellation in its own layout, the other rows in that of ABRASF 2.
        // The name is wrapped in QByteArray so that the text is compared and not the pointers.
        c->respostas("/abrasf2/homologacao/cancelar",
                     {QByteArray(k.provedor) == "Ginfes"
                          ? respostasenvio::Fixtura(u("cancnfse"), u("ginfes-sucesso.xml"))
                          : cenariows::CancelamentoABRASF2(u("987"), u("2026-03-11T10:00:00"))});
        cenariows::TNfseRetorno n;
        n.numero = u("987");
        n.rpsNumero = u("8");
        c->respostas("/abrasf2/homologacao/nfse", {cenariows::ConsultaNfseABRASF2({n})});
        c->respostas("/abrasf2/homologacao/nfse-rps", {cenariows::ConsultaRpsABRASF2(n)});
        // An exception is reported with the provider's name and the loop goes on, so one failing
        // row does not hide the rest.
        try {
            c->nfse().CancelarNFSe(u("2"), u("987"), u("Erro"));
        } catch (const std::exception &e) {
            ADD_FAILURE() << k.provedor << ": " << e.what();
        }
        EXPECT_EQ(c->caminhos(), k.caminhos)
            << k.provedor << ": " << c->caminhos().join(u(",")).toStdString();
        radunfsewebservices::TWebServices &ws = c->nfse().WebServices();
        // contains compares whole entries of the list, so "nfse" does not take in "nfse-rps".
        if (k.caminhos.contains(u("nfse"))) {
            EXPECT_TRUE(c->dados(1).contains(u("<Pagina>1</Pagina>"))) << c->dados(1).toStdString();
        }
        if (k.caminhos.contains(u("nfse-rps"))) {
            EXPECT_EQ(ws.ConsNFSeRps->NumeroRps, u("8"));
            EXPECT_EQ(ws.ConsNFSeRps->TipoRps, u("1"));
        }
    }

    // IPM: nothing after the cancellation.
    auto ipm = cenariows::ABRASF2(u("IPM"), {{u("Cancelar=1"), u("Cancelar=0")}});
    ipm->rps(1, 8);
    ipm->respostas("/abrasf2/homologacao/cancelar",
                   {respostasenvio::Fixtura(u("cancnfse"), u("ipm-cancelado.xml"))});
    try {
        ipm->nfse().CancelarNFSe(u("2"), u("987"), u("Erro"));
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(ipm->caminhos(), QStringList{u("cancelar")});
}

// ---------------------------------------------------------------------------
// The component's checks

TEST(NFSeComponente, LotesForaDoTamanhoFalhamAntesDeAssinar)
{
    // The limit is checked before signing, which the empty XMLAssinado of the first RPS shows.
    // Enviar and EnviarSincrono stop at 51 with a maximum of 50; GerarLote takes its maximum as
    // the second argument, so 11 fails against 10.
    auto c = cenariows::ABRASF2();
    c->rps(51);
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { c->nfse().Enviar(1); }), excedido(50, 51));
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { c->nfse().EnviarSincrono(1); }), excedido(50, 51));
    EXPECT_TRUE(c->notas()[0].XMLAssinado().isEmpty());

    auto g = cenariows::ABRASF2();
    g->rps(11);
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { g->nfse().GerarLote(1, 10); }), excedido(10, 11));
    EXPECT_TRUE(g->notas()[0].XMLAssinado().isEmpty());
    EXPECT_TRUE(c->requisicoes().isEmpty());
    EXPECT_TRUE(g->requisicoes().isEmpty());

    // Exactly the maximum passes: the file is written and named in the first RPS.
    auto d = cenariows::ABRASF2();
    d->rps(10);
    EXPECT_TRUE(d->nfse().GerarLote(u("16"), 10));
    EXPECT_TRUE(d->notas()[0].NomeArq.endsWith(u("16-lot-rps.xml"))) << d->notas()[0].NomeArq.toStdString();
    EXPECT_TRUE(d->requisicoes().isEmpty());
}

TEST(NFSeComponente, ColecaoVaziaFalhaEmTodasAsOperacoesDeLote)
{
    auto c = cenariows::ABRASF2();
    const QString vazio = u("ERRO: Nenhum RPS adicionado ao Lote");
    // Generating, sending and sending synchronously share one message for an empty collection, and
    // nothing is posted.
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { c->nfse().GerarLote(1); }), vazio);
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { c->nfse().Enviar(1); }), vazio);
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { c->nfse().EnviarSincrono(1); }), vazio);
    EXPECT_TRUE(c->requisicoes().isEmpty());
}

TEST(NFSeComponente, SegundaOperacaoDuranteUmaEsperaERecusada)
{
    auto c = envio(u("WebISSv2"), true);
    c->ws().AguardarConsultaRet = 500;
    QStringList recusas;
    int pedidosNaEspera = -1;
    // Runs inside the first Enviar, while its operation is open. The three attempts go through the
    // component's send, its cancellation and the holder directly, so the refusal has to cover the
    // holder as well. The requests are counted after them: still 1 means that nothing was posted.
    c->nfse().Relogio.Aguardar = [&](int) {
        // The window repaints during a wait; a click may start another send.
        recusas << erroDe<ERADuNFSeException>([&] { c->nfse().Enviar(16); });
        recusas << erroDe<ERADuNFSeException>([&] { c->nfse().CancelarNFSe(u("2"), u("1")); });
        recusas << erroDe<ERADuNFSeException>([&] { c->nfse().WebServices().GerarLote(u("16")); });
        pedidosNaEspera = int(c->requisicoes().size());
    };
    EXPECT_TRUE(c->nfse().Enviar(15));
    // Three refusals also mean that the clock waited once, since a further wait would add three
    // more.
    EXPECT_EQ(recusas, (QStringList{u("Operação em andamento"), u("Operação em andamento"),
                                    u("Operação em andamento")}));
    EXPECT_EQ(pedidosNaEspera, 1);
    // The refused calls leave the running one intact: it goes on to its query, the collection
    // keeps its two items and the holder is released at the end.
    EXPECT_EQ(c->caminhos(), (QStringList{u("recepcionar"), u("lote")}));
    EXPECT_EQ(c->notas().Count(), 2);
    EXPECT_FALSE(c->nfse().WebServices().EmAndamento());
}

TEST(NFSeComponente, EnvelopePreparadoSemModeloERecusado)
{
    auto c = cenariows::ABRASF2();
    // The operation posts an envelope already prepared by the caller, with the address and the
    // action given in its fields.
    TNFSeEnvioWebService &op = *c->nfse().WebServices().EnvioWebService;
    op.XMLEnvio = u("<EnviarLoteRpsEnvio versao=\"2.02\"><LoteRps/></EnviarLoteRpsEnvio>");
    op.URLEnvio = c->falso->servico().url(u("/abrasf2/homologacao/recepcionar"));
    op.SoapAction = u("urn:enviar");
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { op.Executar(); }),
              u("Envelope não definido para: TNFSeEnvioWebService"));
    // The version was read from the versao attribute of the message before the missing template
    // stopped the call.
    EXPECT_EQ(op.VersaoDados, u("2.02"));
    EXPECT_TRUE(c->requisicoes().isEmpty());
    EXPECT_EQ(c->nfse().Status(), stNFSeIdle);
}
