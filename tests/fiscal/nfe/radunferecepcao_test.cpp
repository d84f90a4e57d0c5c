// The batch authorisation against the fake authoriser over HTTPS: an
// asynchronous NF-e through receipt and result query with the waits read
// from the test clock, the synchronous NFC-e, denial and rejection, a batch
// with one rejected note, the zipped batch, the refusals before anything is
// sent, the digest checks and the faults of the transport and the answer.
#include "autorizacao_suporte.h"
#include "dfeutil.h"
#include "integrador_falso.h"
#include "platform/net/http.h"
#include "radunfeconsulta.h"
#include "radunferecepcao.h"

#include <gtest/gtest.h>

using namespace autorizacaoteste;
using fiscalteste::AutorizadorFalso;
using fiscalteste::LoteFalso;
using fiscalteste::Roteiro;

namespace {

// The loopback switch is a free function of the net layer, so its setting outlives the fixture
// object. TearDown runs even after a failed ASSERT, which keeps the restriction from leaking into
// tests that follow in the same process; it sets false whatever the value was before.
class NFeRecepcao : public ::testing::Test
{
  protected:
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }
};

// A plain text match, not a parse: the version has to come before the namespace and both in
// exactly this spelling. It tells an assembled document from a bare NFe, but not whether it is
// valid, so the callers that care also run the schema check.
bool ehNFeProc(const QString &xml)
{
    return xml.contains(u("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">")) &&
           xml.contains(u("<protNFe"));
}

// A note whose signed text is given: an NFe element of the note's key padded
// to make the batch message exactly `tamanho` characters long.
void notaDeTamanho(ComponenteAutorizacao &c, qsizetype tamanho)
{
    // The note is never signed; its text is written by hand and handed over through
    // setXMLOriginal.
    NotaFiscal &n = c.novaNota();
    // The key has to exist before NumID is read below, and generating the XML is what fills it in.
    n.GerarXML(); // the key
    const QString cabeca = u("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe") +
                           n.NumID() + u("\" versao=\"4.00\"><infAdic>");
    const QString cauda = u("</infAdic></infNFe><Signature><DigestValue>x</DigestValue></Signature></NFe>");
    // This is the batch wrapper the send is expected to write around the note, so the sum only
    // comes out right for batch number 1 and an asynchronous send. A batch number of two digits
    // would make the message one character longer than asked.
    const QString lote =
        u("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote>"
          "<indSinc>0</indSinc></enviNFe>");
    // Whatever the wrapper, the head and the tail leave over is filled with x. The text is plain
    // ASCII, so characters and UTF-8 bytes are the same count here. The target must be larger than
    // the fixed parts together.
    const qsizetype enchimento = tamanho - lote.size() - cabeca.size() - cauda.size();
    n.setXMLOriginal(cabeca + QString(enchimento, QLatin1Char('x')) + cauda);
}

} // namespace

TEST_F(NFeRecepcao, AssincronaComReciboEsperasEProtocolo)
{
    ComponenteAutorizacao c;
    TWebServicesConf &ws = c.nfe.Configuracoes().WebServices();
    // The first wait and the interval are given different values so that the list of waits further
    // down shows which setting produced each entry.
    ws.AguardarConsultaRet = 2500;
    ws.setIntervaloTentativas(1500);
    ws.setTentativas(5);
    NotaFiscal &nota = c.notaAssinada();
    const QString assinado = nota.XMLAssinado();
    AutorizadorFalso fake(*ambAutorizacao().servico);
    // Two result queries are answered with "in processing" before the real result, so the third
    // query is the one that ends the wait.
    fake.vezesEmProcessamento = 2;

    TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
    // The blanks around the number are deliberate: the batch must carry 42 without them.
    envio.setLote(u(" 42 "));
    ASSERT_TRUE(envio.Executar());
    EXPECT_EQ(envio.cStat, 103);
    EXPECT_EQ(envio.Recibo(), u("351000000000001"));
    EXPECT_EQ(envio.Msg, u("Lote recebido com sucesso"));
    // The mean time in the answer is only stored. The waits checked later are those of the
    // settings, and nothing derived from this value appears among them.
    EXPECT_EQ(envio.tMed, 1);
    ASSERT_EQ(fake.lotes().size(), 1);
    const LoteFalso lote = fake.lotes().first();
    EXPECT_EQ(lote.idLote, u("42"));
    EXPECT_EQ(lote.indSinc, u("0"));
    EXPECT_FALSE(lote.zipado);
    EXPECT_EQ(lote.chaves, QStringList{nota.NumID()});
    EXPECT_TRUE(
        lote.enviNFe.startsWith(u("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                  "<idLote>42</idLote><indSinc>0</indSinc><NFe xmlns=")))
        << lote.enviNFe.left(200).toStdString();
    // An empty string means that the schema check found no errors; on failure the text of the
    // errors shows in the test output.
    EXPECT_EQ(nfewteste::errosDeEsquema(lote.enviNFe, u("schemas/nfe/enviNFe_v4.00.xsd")), QString());
    EXPECT_TRUE(c.esperas.isEmpty()) << "the send itself never waits";

    TNFeRetRecepcao retorno(&c.nfe, c.nfe.NotasFiscais());
    retorno.setRecibo(envio.Recibo());
    // The statuses left by the send are dropped, so that the first and last entries examined below
    // belong to the result query alone.
    c.status.clear();
    ASSERT_TRUE(retorno.Executar()) << retorno.Msg.toStdString();
    // One initial query plus two repeats, since two answers said the batch was still in
    // processing.
    EXPECT_EQ(fake.consultasRecibo(), 3);
    // One entry per query, each wait coming before its query: 2500 ahead of the first, then 1500
    // ahead of each of the two repeats.
    EXPECT_EQ(c.esperas, QList<int>({2500, 1500, 1500}));
    // The status ends up as the note's own 100 and not the batch's 104, which the plain receipt
    // query at the end of this test reports for the same batch.
    EXPECT_EQ(retorno.cStat, 100);
    EXPECT_EQ(retorno.Msg, u("Autorizado o uso da NF-e"));
    EXPECT_EQ(retorno.ChaveNFe, nota.NumID());
    EXPECT_EQ(retorno.Protocolo, u("135260000000001"));
    EXPECT_EQ(c.nfe.Status(), stIdle);
    EXPECT_EQ(c.status.first(), stNFeRetRecepcao);
    EXPECT_EQ(c.status.last(), stIdle);
    // The slice leaves out the first and the last entry, so an idle status anywhere between them
    // would mean that the component looked free between two queries.
    EXPECT_FALSE(c.status.mid(1, c.status.size() - 2).contains(stIdle)) << "busy for the whole wait";

    const TProcNFe &proc = nota.NFe().ProcNFe;
    EXPECT_EQ(proc.cStat, 100);
    EXPECT_EQ(proc.nProt, u("135260000000001"));
    EXPECT_EQ(proc.chNFe, nota.NumID());
    // The protocol has to carry the digest of the note as signed. This equality is what the digest
    // check relies on, and the tests with a changed digest break it.
    EXPECT_EQ(proc.digVal, nota.NFe().Signature.DigestValue);
    EXPECT_TRUE(nota.Confirmada());

    // The processed document: valid, its signature intact, saved where the
    // settings say.
    const QString xml = nota.XMLOriginal();
    ASSERT_TRUE(ehNFeProc(xml)) << xml.left(300).toStdString();
    // Cuts the NFe element out of the signed text, from its opening tag through the six characters
    // of its closing tag, and looks for it character for character. Anything before the element,
    // such as an XML declaration, is left out. Reformatting the element while wrapping it would
    // fail here.
    EXPECT_TRUE(xml.contains(assinado.mid(assinado.indexOf(u("<NFe ")))
                                 .left(assinado.mid(assinado.indexOf(u("<NFe "))).indexOf(u("</NFe>")) + 6)));
    EXPECT_EQ(nfewteste::errosDeEsquema(xml, u("schemas/nfe/procNFe_v4.00.xsd")), QString());
    // The signature is checked by the external xmlsec1 tool, independently of the component's own
    // code; exit code 0 means that it verified.
    const auto [rc, saida] = verificarXmlsec1(c.pasta->path(), xml);
    EXPECT_EQ(rc, 0) << saida.toStdString();
    const QString arquivo = c.caminho(u("nfe/") + nota.NumID() + u("-nfe.xml"));
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(arquivo)), xml);
    // The note has to remember the path it was saved under, not just have the file written.
    EXPECT_EQ(nota.NomeArq(), arquivo);

    // The receipt query alone reports and touches nothing.
    TNFeRecibo recibo(&c.nfe, c.nfe.NotasFiscais());
    recibo.setRecibo(envio.Recibo());
    c.esperas.clear();
    ASSERT_TRUE(recibo.Executar());
    // The two "in processing" answers were used up above, so a single query gets the finished
    // batch. The status stays the batch's 104, because this class does not replace it with the
    // note's.
    EXPECT_EQ(recibo.cStat, 104);
    EXPECT_EQ(recibo.NFeRetorno().ProtDFe.Count(), 1);
    EXPECT_TRUE(c.esperas.isEmpty());
    EXPECT_EQ(nota.XMLOriginal(), xml);
}

// Covers the end of the repeat loop: the attempts setting counts the repeats after the first
// query, not the total.
TEST_F(NFeRecepcao, SempreEmProcessamentoPerguntaUmaVezMaisQueAsTentativas)
{
    ComponenteAutorizacao c;
    TWebServicesConf &ws = c.nfe.Configuracoes().WebServices();
    ws.setTentativas(5);
    ws.setIntervaloTentativas(200); // at least a second apart all the same
    c.notaAssinada();
    AutorizadorFalso fake(*ambAutorizacao().servico);
    // A negative count makes the fake answer "in processing" without end, so only the limit of
    // attempts can stop the loop.
    fake.vezesEmProcessamento = -1;

    TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
    envio.setLote(u("1"));
    ASSERT_TRUE(envio.Executar());
    TNFeRetRecepcao retorno(&c.nfe, c.nfe.NotasFiscais());
    retorno.setRecibo(envio.Recibo());
    EXPECT_FALSE(retorno.Executar());
    // 1 first query + 5 attempts = 6.
    EXPECT_EQ(fake.consultasRecibo(), 6);
    // The first entry is 0 because no initial wait was configured; the wait is still requested,
    // with zero. The interval of 200 is raised to 1000 for the five repeats, and no wait follows
    // the sixth query.
    EXPECT_EQ(c.esperas, QList<int>({0, 1000, 1000, 1000, 1000, 1000}));
    EXPECT_EQ(retorno.cStat, 105);
    EXPECT_EQ(retorno.Msg, u("Lote em processamento"));
    // Giving up leaves the note as it was, so the same receipt can be queried again later.
    EXPECT_EQ(c.nfe.NotasFiscais().Items(0).NFe().ProcNFe.cStat, 0);
    EXPECT_EQ(c.nfe.Status(), stIdle);
}

TEST_F(NFeRecepcao, NFCeSincronaAutorizadaDenegadaERejeitada)
{
    // Authorised: the protocol comes in the send's answer; no result query.
    {
        ComponenteAutorizacao c(moNFCe);
        NotaFiscal &nota = c.notaAssinada(65);
        AutorizadorFalso fake(*ambAutorizacao().servico);
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("7"));
        envio.Sincrono = false; // an NFC-e goes synchronously all the same
        ASSERT_TRUE(envio.Executar()) << envio.Msg.toStdString();
        // The send corrects the flag on the object itself, so a caller reading it afterwards sees
        // what was really sent.
        EXPECT_TRUE(envio.Sincrono);
        EXPECT_EQ(fake.lotes().first().indSinc, u("1"));
        EXPECT_EQ(fake.consultasRecibo(), 0);
        EXPECT_EQ(envio.cStat, 100);
        EXPECT_EQ(envio.Protocolo, u("135260000000001"));
        EXPECT_EQ(nota.NFe().ProcNFe.cStat, 100);
        EXPECT_EQ(nota.NFe().ProcNFe.verAplic, u("SP_NFE_PL009_V4"));
        ASSERT_TRUE(ehNFeProc(nota.XMLOriginal()));
        EXPECT_EQ(nfewteste::errosDeEsquema(nota.XMLOriginal(), u("schemas/nfe/procNFe_v4.00.xsd")),
                  QString());
        EXPECT_TRUE(QFile::exists(c.caminho(u("nfe/") + nota.NumID() + u("-nfe.xml"))));
        // The answer files take the batch number when the answer has no receipt.
        c.nfe.Configuracoes().WebServices().Salvar = true;
        // The same object sends the same note a second time, now with saving switched on. With no
        // receipt in a synchronous answer, the batch number 7 becomes the prefix of the file
        // names.
        ASSERT_TRUE(envio.Executar());
        EXPECT_TRUE(c.arquivos().contains(u("salvar/7-pro-lot.xml")))
            << c.arquivos().join(u(", ")).toStdString();
        EXPECT_TRUE(c.arquivos().contains(u("salvar/7-env-lot.xml")));
    }
    // Denied (302): stored and assembled.
    {
        ComponenteAutorizacao c(moNFCe);
        NotaFiscal &nota = c.notaAssinada(65);
        AutorizadorFalso fake(*ambAutorizacao().servico);
        // The fake looks statuses up by the note's key, so the entry can only be made once the
        // note has its key, and before the send.
        fake.cStatNota[nota.NumID()] = 302;
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("8"));
        // A denial counts as a successful run: the authority has decided and given a protocol.
        // Callers must read the status to tell 302 from 100.
        ASSERT_TRUE(envio.Executar());
        EXPECT_EQ(envio.cStat, 302);
        EXPECT_EQ(nota.NFe().ProcNFe.cStat, 302);
        EXPECT_EQ(nota.NFe().ProcNFe.xMotivo, u("Uso Denegado: Irregularidade fiscal do destinatário"));
        EXPECT_TRUE(ehNFeProc(nota.XMLOriginal()));
        EXPECT_EQ(nfewteste::errosDeEsquema(nota.XMLOriginal(), u("schemas/nfe/procNFe_v4.00.xsd")),
                  QString());
    }
    // Rejected (204): false with the reason; a synchronous answer that did
    // not authorise touches no note.
    {
        ComponenteAutorizacao c(moNFCe);
        NotaFiscal &nota = c.notaAssinada(65);
        // The text is kept before the send so that the comparison at the end can show that the
        // rejection changed nothing.
        const QString antes = nota.XMLOriginal();
        AutorizadorFalso fake(*ambAutorizacao().servico);
        fake.cStatNota[nota.NumID()] = 204;
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("9"));
        EXPECT_FALSE(envio.Executar());
        EXPECT_EQ(envio.cStat, 204);
        EXPECT_EQ(envio.Msg, u("Rejeição: Duplicidade de NF-e"));
        EXPECT_TRUE(envio.Protocolo.isEmpty());
        // The status stays at 0 here, unlike in the result query, which does store a rejection in
        // the note. After a synchronous rejection the reason is found only in the send object.
        EXPECT_EQ(nota.NFe().ProcNFe.cStat, 0);
        EXPECT_EQ(nota.XMLOriginal(), antes);
    }
}

TEST_F(NFeRecepcao, DuasNotasUmaRejeitada)
{
    ComponenteAutorizacao c;
    c.nfe.Configuracoes().Arquivos().SalvarApenasNFeProcessadas = true; // signing saves nothing
    // The reference is still used after the next note is added, so the collection has to keep its
    // notes at fixed addresses as it grows.
    NotaFiscal &boa = c.notaAssinada(55, 1234);
    NotaFiscal &rejeitada = c.notaAssinada(55, 1);
    const QString rejeitadaAntes = rejeitada.XMLOriginal();
    AutorizadorFalso fake(*ambAutorizacao().servico);
    fake.cStatNota[rejeitada.NumID()] = 204;

    TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
    envio.setLote(u("3"));
    ASSERT_TRUE(envio.Executar());
    // The keys have to arrive in the order in which the notes were added.
    EXPECT_EQ(fake.lotes().first().chaves, QStringList({boa.NumID(), rejeitada.NumID()}));
    TNFeRetRecepcao retorno(&c.nfe, c.nfe.NotasFiscais());
    retorno.setRecibo(envio.Recibo());
    // True does not mean that every note was authorised: here one was and one was not. The message
    // lists only the notes not confirmed, and the outcome of each note is in its ProcNFe.
    EXPECT_TRUE(retorno.Executar());
    EXPECT_EQ(retorno.Msg, u("Nota(s) não confirmadas:\r\n1->204-Rejeição: Duplicidade de NF-e\r\n"));
    EXPECT_EQ(boa.NFe().ProcNFe.cStat, 100);
    EXPECT_TRUE(ehNFeProc(boa.XMLOriginal()));
    // The rejection is stored in the note only: no nfeProc, no file.
    EXPECT_EQ(rejeitada.NFe().ProcNFe.cStat, 204);
    EXPECT_EQ(rejeitada.NFe().ProcNFe.xMotivo, u("Rejeição: Duplicidade de NF-e"));
    EXPECT_TRUE(rejeitada.NFe().ProcNFe.nProt.isEmpty());
    EXPECT_EQ(rejeitada.XMLOriginal(), rejeitadaAntes);
    // This says something about the query only because signing was told not to save: otherwise a
    // file left by the signing could have the same name.
    EXPECT_FALSE(QFile::exists(c.caminho(u("nfe/") + rejeitada.NumID() + u("-nfe.xml"))));
    EXPECT_TRUE(QFile::exists(c.caminho(u("nfe/") + boa.NumID() + u("-nfe.xml"))));

    // Clearing the query takes the previous answer's protocols out of the
    // notes; the receipt stays.
    retorno.Clear();
    // Clear reaches beyond the query object into the notes it was working on, so anything needed
    // from ProcNFe has to be read before it is called.
    EXPECT_EQ(boa.NFe().ProcNFe.cStat, 0);
    EXPECT_TRUE(boa.NFe().ProcNFe.nProt.isEmpty());
    EXPECT_EQ(rejeitada.NFe().ProcNFe.cStat, 0);
    EXPECT_EQ(retorno.Recibo(), u("351000000000001"));
    // The key also survives the clearing, next to the receipt, while the protocols in the notes
    // are gone.
    EXPECT_EQ(retorno.ChaveNFe, boa.NumID());
}

TEST_F(NFeRecepcao, LoteZipadoQueOFalsoAbriuIgualAoPlano)
{
    ComponenteAutorizacao c;
    c.notaAssinada();
    AutorizadorFalso fake(*ambAutorizacao().servico);
    TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
    envio.setLote(u("5"));
    ASSERT_TRUE(envio.Executar());
    // The flag is changed on the object already used, so both sends share the batch number and the
    // note. Any difference between the two batches can then come only from the packing.
    envio.Zipado = true;
    ASSERT_TRUE(envio.Executar());
    EXPECT_EQ(envio.Recibo(), u("351000000000001"));
    ASSERT_EQ(fake.lotes().size(), 2);
    EXPECT_FALSE(fake.lotes().at(0).zipado);
    EXPECT_TRUE(fake.lotes().at(1).zipado);
    // The fake stores the batch after unpacking it, which lets the zipped text be compared whole
    // with the plain one.
    EXPECT_EQ(fake.lotes().at(1).enviNFe, fake.lotes().at(0).enviNFe);

    // The raw request is looked at as well, because the unpacked batch no longer shows how it
    // travelled: the zipped form has its own SOAP action and its own body element.
    const fiscalteste::Requisicao zip = ambAutorizacao().servico->requisicoes().last();
    EXPECT_TRUE(zip.acaoSoap.endsWith("/NFeAutorizacao4/nfeAutorizacaoLoteZIP"))
        << zip.acaoSoap.toStdString();
    EXPECT_TRUE(zip.corpo.contains(
        "<nfeDadosMsgZip xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">"));
    EXPECT_EQ(envio.BodyElement, u("nfeDadosMsgZip"));
}

TEST_F(NFeRecepcao, RecusasAntesDoEnvio)
{
    AutorizadorFalso fake(*ambAutorizacao().servico);
    // Requests are counted as a difference from this value, since the fake service is reached
    // through one shared function and may have served other tests before.
    const int antes = requisicoesA(u("NfeAutorizacao"));
    struct Caso
    {
        const char *nome;
        TdfeModeloDF modelo;
        std::function<void(ComponenteAutorizacao &)> preparar;
        QString mensagem;
    };
    // Each message is compared whole. The size case gives 600000 / 1024 = 585.9, reported as 585
    // because the fraction is dropped. The 51 notes get numbers 1000 to 1050, which keeps them
    // distinct, and go one over the limit of 50.
    const Caso casos[] = {
        {"duas NFC-e", moNFCe,
         [](ComponenteAutorizacao &c) {
             c.novaNota(65);
             c.novaNota(65, 1235);
         },
         u("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2")},
        {"51 NF-e", moNFe,
         [](ComponenteAutorizacao &c) {
             for (int i = 0; i < 51; ++i)
                 c.novaNota(55, 1000 + i);
         },
         u("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51")},
        {"600.000 caracteres", moNFe, [](ComponenteAutorizacao &c) { notaDeTamanho(c, 600000); },
         u("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 585 Kbytes")},
        {"ambiente", moNFe, [](ComponenteAutorizacao &c) { c.novaNota().NFe().Ide.tpAmb = taProducao; },
         u("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
           "(Configuracoes.WebServices.Ambiente)")},
    };
    for (const Caso &caso : casos) {
        // A fresh component for each case keeps the notes of one case from counting towards the
        // limits of the next.
        ComponenteAutorizacao c(caso.modelo);
        caso.preparar(c);
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("1"));
        // The text is equal from its first character: these refusals carry no leading line break,
        // unlike the transport faults tested further down.
        EXPECT_EQ(erroDe([&] { envio.Executar(); }), caso.mensagem) << caso.nome;
        // The exception must not leave the component in a busy status.
        EXPECT_EQ(c.nfe.Status(), stIdle) << caso.nome;
    }
    EXPECT_EQ(requisicoesA(u("NfeAutorizacao")), antes) << "nothing was sent";

    // The environment mismatch is the component's own exception.
    ComponenteAutorizacao c;
    c.novaNota().NFe().Ide.tpAmb = taProducao;
    TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
    // The literal is what erroDe gives when nothing was raised, so this line checks only the type
    // of the exception; its text was compared in the table.
    EXPECT_NE(erroDe<ERADuNFeException>([&] { envio.Executar(); }), u("(nada levantado)"));

    // Exactly 500 KB goes.
    ComponenteAutorizacao limite;
    // 500 * 1024 = 512000, so the limit itself is still accepted and only larger messages are
    // refused.
    notaDeTamanho(limite, 512000);
    TNFeRecepcao noLimite(&limite.nfe, limite.nfe.NotasFiscais());
    // It has to be batch 1, the number that notaDeTamanho counted on when it worked out the
    // padding.
    noLimite.setLote(u("1"));
    EXPECT_TRUE(noLimite.Executar());
    // Shows that the padding came out right; without it a shorter message could pass and prove
    // nothing about the limit.
    EXPECT_EQ(noLimite.DadosMsg.size(), 512000);
    EXPECT_EQ(requisicoesA(u("NfeAutorizacao")), antes + 1);
}

TEST_F(NFeRecepcao, DigestDoProtocoloComparadoExatamente)
{
    // A different digest: the key in the message, the note untouched.
    {
        ComponenteAutorizacao c;
        NotaFiscal &nota = c.notaAssinada();
        AutorizadorFalso fake(*ambAutorizacao().servico);
        // The value is well-formed but does not belong to this note, so the refusal comes from the
        // comparison and not from reading the answer.
        fake.digValNota[nota.NumID()] = u("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("1"));
        // The asynchronous send still succeeds, because its answer brings only a receipt. The
        // digest arrives with the protocol in the result query, and that is where the exception is
        // raised.
        ASSERT_TRUE(envio.Executar());
        TNFeRetRecepcao retorno(&c.nfe, c.nfe.NotasFiscais());
        retorno.setRecibo(envio.Recibo());
        EXPECT_EQ(erroDe<ERADuNFeException>([&] { retorno.Executar(); }),
                  u("DigestValue do documento ") + nota.NumID() + u(" não confere."));
        EXPECT_EQ(nota.NFe().ProcNFe.cStat, 0);
        EXPECT_EQ(c.nfe.Status(), stIdle);
        // Without the check the same answer is taken.
        c.nfe.Configuracoes().Geral().ValidarDigest = false;
        // The same query object runs again after the exception, with the receipt it already had.
        // The fake still answers with the wrong digest, so the setting alone makes the difference.
        EXPECT_TRUE(retorno.Executar());
        EXPECT_EQ(nota.NFe().ProcNFe.cStat, 100);
    }
    // Differing only in letter case is another Base64 digest: refused by
    // the result query and by the synchronous send.
    {
        ComponenteAutorizacao c;
        NotaFiscal &nota = c.notaAssinada();
        AutorizadorFalso fake(*ambAutorizacao().servico);
        // Base64 gives upper and lower case different values, A being 0 and a being 26, so a
        // comparison that ignores case would accept a digest of other bytes.
        fake.digValNota[nota.NumID()] = trocarCaixa(nota.NFe().Signature.DigestValue);
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("1"));
        ASSERT_TRUE(envio.Executar());
        TNFeRetRecepcao retorno(&c.nfe, c.nfe.NotasFiscais());
        retorno.setRecibo(envio.Recibo());
        EXPECT_EQ(erroDe<ERADuNFeException>([&] { retorno.Executar(); }),
                  u("DigestValue do documento ") + nota.NumID() + u(" não confere."));
    }
    {
        ComponenteAutorizacao c(moNFCe);
        NotaFiscal &nota = c.notaAssinada(65);
        const QString antes = nota.XMLOriginal();
        AutorizadorFalso fake(*ambAutorizacao().servico);
        fake.digValNota[nota.NumID()] = trocarCaixa(nota.NFe().Signature.DigestValue);
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("1"));
        // In the synchronous send the same text comes after a line break, while the result query
        // raises it without one. Code that matches the message has to allow for both.
        EXPECT_EQ(erroDe([&] { envio.Executar(); }),
                  u("\r\nDigestValue do documento ") + nota.NumID() +
                      u(" não confere."));
        EXPECT_EQ(nota.NFe().ProcNFe.cStat, 0);
        EXPECT_EQ(nota.XMLOriginal(), antes);
    }
}

TEST_F(NFeRecepcao, FalhasDoTransporteEDaResposta)
{
    // The operations name no error text of their own: the cause follows a
    // line break.
    const QString kInicio = u("\r\n");
    struct Caso
    {
        const char *nome;
        const char *servico; // the route that fails
        std::function<void(ComponenteAutorizacao &)> preparar;
        const char *causa;
        // Zero leaves the time-out alone. It cannot be set in preparar, which runs before the send
        // and would shorten the send's time-out too.
        int tempoRetornoMs = 0; // the time-out of the answer's query alone, set after the send
    };
    // Puts a fixed answer on the route of one service, in place of what the fake would have
    // answered there. The delay is for the time-out case.
    const auto responder = [](const char *servico, int status, const QByteArray &corpo, int atrasoMs = 0) {
        Roteiro r;
        r.status = status;
        r.corpo = corpo;
        r.atrasoMs = atrasoMs;
        ambAutorizacao().servico->rota(fiscalteste::caminhoNFe(u(servico)), r);
    };
    // The internal error is 0 when an HTTP answer did arrive, and 28 or 60 when the time-out or
    // the certificate check stopped it. The time-out case answers after 2500 ms against a limit of
    // 800. The two malformed answers carry statuses that would pass if read by text search (103
    // and 104), yet must be refused as a whole, with the raw answer quoted in the message.
    const Caso casos[] = {
        {"HTTP 500", "NfeAutorizacao",
         [&](ComponenteAutorizacao &) { responder("NfeAutorizacao", 500, "<erro>interno</erro>"); },
         "Erro Interno: 0\r\nErro HTTP: 500\r\n"},
        {"tempo esgotado", "NfeRetAutorizacao",
         [&](ComponenteAutorizacao &) {
             responder("NfeRetAutorizacao", 200,
                       fiscalteste::envelopeNFe4(u("NFeRetAutorizacao4"), u("<retConsReciNFe/>")), 2500);
         },
         "Erro Interno: 28\r\n", 800},
        {"TLS", "NfeAutorizacao",
         [&](ComponenteAutorizacao &c) { c.nfe.SSL().setPastaCertificadosAC(ambAutorizacao().pastaVazia); },
         "Erro Interno: 60\r\n"},
        {"resposta mal formada", "NfeAutorizacao",
         [&](ComponenteAutorizacao &) {
             responder("NfeAutorizacao", 200,
                       fiscalteste::envelopeNFe4(u("NFeAutorizacao4"),
                                                 u("<retEnviNFe><cStat>103</cStat><xMotivo>x</retEnviNFe>")));
         },
         "Erro ao obter resposta do webservice.\r\n<retEnviNFe><cStat>103"},
        {"resultado mal formado", "NfeRetAutorizacao",
         [&](ComponenteAutorizacao &) {
             responder("NfeRetAutorizacao", 200,
                       fiscalteste::envelopeNFe4(u("NFeRetAutorizacao4"),
                                                 u("<retConsReciNFe><cStat>104</retConsReciNFe>")));
         },
         "Erro ao obter resposta do webservice.\r\n<retConsReciNFe><cStat>104"},
    };
    for (const Caso &caso : casos) {
        ComponenteAutorizacao c;
        NotaFiscal &nota = c.notaAssinada();
        const QString antes = nota.XMLOriginal();
        // A new fake for each case has to bring the normal answers back: the first case makes
        // NfeAutorizacao fail, and the second needs it to succeed.
        AutorizadorFalso fake(*ambAutorizacao().servico);
        // Must come after the fake is built, so that the failing route replaces the normal one and
        // not the other way round.
        caso.preparar(c);
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("1"));
        QString erro;
        // If the failing service is the send, the error is expected there; otherwise the send has
        // to succeed first, since the result query needs its receipt.
        if (u(caso.servico) == u("NfeAutorizacao")) {
            erro = erroDe([&] { envio.Executar(); });
            // Only the start is compared, because what follows the cause, such as the rest of the
            // quoted answer, is not fixed by the table.
            EXPECT_TRUE(erro.startsWith(kInicio + u(caso.causa)))
                << caso.nome << ": " << erro.toStdString();
        } else {
            ASSERT_TRUE(envio.Executar()) << caso.nome;
            if (caso.tempoRetornoMs > 0)
                c.nfe.Configuracoes().WebServices().setTimeOut(caso.tempoRetornoMs);
            TNFeRetRecepcao retorno(&c.nfe, c.nfe.NotasFiscais());
            retorno.setRecibo(envio.Recibo());
            erro = erroDe([&] { retorno.Executar(); });
            EXPECT_TRUE(
                erro.startsWith(kInicio + u(caso.causa)))
                << caso.nome << ": " << erro.toStdString();
        }
        EXPECT_EQ(nota.NFe().ProcNFe.cStat, 0) << caso.nome;
        EXPECT_EQ(nota.XMLOriginal(), antes) << caso.nome;
        EXPECT_EQ(c.nfe.Status(), stIdle) << caso.nome;
    }
}

// An unreadable answer of 2 MB, whichever service it comes from, reaches the
// message by its first kilobyte only; so does a forged name of that size.
TEST_F(NFeRecepcao, RespostaIlegivelDeDoisMegabytesDaUmaMensagemCurta)
{
    // The elements are never closed, so the text cannot be read as XML, although a plausible
    // status stands at its start.
    const QString lixo = u("<retorno><cStat>103") + QString(2 * 1024 * 1024, QLatin1Char('x'));
    const auto curta = [](const QString &erro) {
        // The limit is in UTF-8 bytes and leaves room for the fixed words of the message around
        // the quoted first kilobyte.
        EXPECT_LT(erro.toUtf8().size(), 2048) << erro.left(200).toStdString();
        // The ellipsis character shows that the text was cut, so a reader does not take the
        // excerpt for the whole answer.
        EXPECT_TRUE(erro.contains(QChar(0x2026))) << erro.left(200).toStdString();
    };
    struct Caso
    {
        const char *servico, *acao;
    };
    const Caso casos[] = {
        {"NfeAutorizacao", "NFeAutorizacao4"},
        {"NfeRetAutorizacao", "NFeRetAutorizacao4"},
        {"NfeConsultaProtocolo", "NFeConsultaProtocolo4"},
    };
    for (const Caso &caso : casos) {
        // The checks sit in a shared lambda and would all report the same line; the trace adds the
        // service that was being tested.
        SCOPED_TRACE(caso.servico);
        ComponenteAutorizacao c;
        NotaFiscal &nota = c.notaAssinada();
        AutorizadorFalso fake(*ambAutorizacao().servico);
        ambAutorizacao().servico->rota(fiscalteste::caminhoNFe(u(caso.servico)),
                                       fiscalteste::roteiroNFe4(u(caso.acao), lixo));
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("1"));
        if (u(caso.servico) == u("NfeAutorizacao")) {
            curta(erroDe([&] { envio.Executar(); }));
        } else if (u(caso.servico) == u("NfeRetAutorizacao")) {
            ASSERT_TRUE(envio.Executar());
            TNFeRetRecepcao retorno(&c.nfe, c.nfe.NotasFiscais());
            retorno.setRecibo(envio.Recibo());
            curta(erroDe([&] { retorno.Executar(); }));
        } else {
            // The query by key needs no batch or receipt, so nothing is sent before it.
            TNFeConsulta consulta(&c.nfe, c.nfe.NotasFiscais());
            consulta.setNFeChave(nota.NumID());
            curta(erroDe([&] { consulta.Executar(); }));
        }
    }
    // The check every service calls, and a name taken from an answer.
    curta(erroDe([&] { radunferecepcao::ConferirResposta(lixo, lixo); }));
    // All the characters are digits, so what gets refused is the length, which is not the 44 asked
    // for.
    curta(erroDe<ERADuNFeException>(
        [&] { radunferecepcao::DigitosParaArquivo(QString(2 * 1024 * 1024, QLatin1Char('9')), {44}, u("Chave")); }));
}

TEST_F(NFeRecepcao, NFCePeloIntegrador)
{
    ComponenteAutorizacao c(moNFCe);
    NotaFiscal &nota = c.notaAssinada(65);
    // The key ties the protocol to the note and the digest has to equal the signed one; with any
    // other digest the check would raise instead of storing the authorisation.
    fiscalteste::ProtocoloFalso p;
    p.chNFe = nota.NumID();
    p.digVal = nota.NFe().Signature.DigestValue;
    const QString resposta =
        u("<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
          "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>104</cStat><xMotivo>Lote "
          "processado</xMotivo><cUF>35</cUF>"
          "<dhRecbto>2026-12-14T08:00:05-03:00</dhRecbto>") +
        fiscalteste::protNFe(p) + u("</retEnviNFe>");
    fiscalteste::IntegradorFalso integrador;
    // The SOAP envelope goes in the seventh field, in Base64. The first six are fillers with
    // distinct values, so reading the wrong position would not give a usable answer.
    integrador.campos = {u("1"),
                         u("2"),
                         u("3"),
                         u("4"),
                         u("5"),
                         u("6"),
                         dfeutil::CodificarBase64(fiscalteste::envelopeNFe4(u("NFeAutorizacao4"), resposta))};
    // The component is handed a pointer to a local object, which has to stay alive for as long as
    // it is set.
    c.nfe.setIntegrador(&integrador);
    const int antes = requisicoesA(u("NfeAutorizacao"));

    TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
    envio.setLote(u("1"));
    ASSERT_TRUE(envio.Executar()) << envio.Msg.toStdString();
    // No fake authoriser is set up in this test; the unchanged count shows that the integrator
    // took the place of the HTTP transport and was not merely called beside it.
    EXPECT_EQ(requisicoesA(u("NfeAutorizacao")), antes) << "no HTTP request";
    EXPECT_EQ(nota.NFe().ProcNFe.cStat, 100);
    ASSERT_EQ(integrador.comandos.size(), 1);
    const fiscalteste::IntegradorFalso::Comando &cmd = integrador.comandos.first();
    EXPECT_EQ(cmd.metodo, u("HNfeAutorizacaoLote12"));
    EXPECT_EQ(cmd.componente, u("NFCE"));
    EXPECT_TRUE(cmd.parametros.contains(u("versaoDados=4.00")));
    EXPECT_TRUE(cmd.parametros.contains(u("NumeroNFCe=") + nota.NumID()));
    // Date and time go as fourteen digits without separators, and the value below with a decimal
    // point, whatever the locale.
    EXPECT_TRUE(cmd.parametros.contains(u("DataHoraNFCeGerado=20240315102030")));
    EXPECT_TRUE(cmd.parametros.contains(u("ValorNFCe=50.25")));

    // The result query names its own method.
    fiscalteste::IntegradorFalso outro;
    outro.campos = {
        u("1"),
        u("2"),
        u("3"),
        u("4"),
        u("5"),
        u("6"),
        dfeutil::CodificarBase64(fiscalteste::envelopeNFe4(
            u("NFeRetAutorizacao4"),
            u("<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
              "<verAplic>SP</verAplic><nRec>351000000000001</nRec><cStat>105</cStat>"
              "<xMotivo>Lote em processamento</xMotivo><cUF>35</cUF></retConsReciNFe>")))};
    c.nfe.setIntegrador(&outro);
    TNFeRecibo recibo(&c.nfe, c.nfe.NotasFiscais());
    recibo.setRecibo(u("351000000000001"));
    // The query reached its answer but returns false, because 105 means that the batch has no
    // result yet.
    EXPECT_FALSE(recibo.Executar());
    EXPECT_EQ(recibo.cStat, 105);
    ASSERT_EQ(outro.comandos.size(), 1);
    EXPECT_EQ(outro.comandos.first().metodo, u("HNfeRetAutorizacaoLote12"));
    EXPECT_TRUE(outro.comandos.first().parametros.contains(u("versaoDados=4.00")));
    // The integrators were declared after the component and are destroyed before it, so the
    // pointer is taken back while it is still valid.
    c.nfe.setIntegrador(nullptr);
}

TEST_F(NFeRecepcao, VersoesAnterioresNomeiamOsServicosAntigos)
{
    // Below 4.00 the header stays; 3.10 uses the authorisation services,
    // 2.00 the old reception.
    struct Caso
    {
        double versao;
        const char *sufixo;
        const char *envio, *retorno;
    };
    const QString w = u("http://www.portalfiscal.inf.br/nfe/wsdl/");
    for (const Caso &caso : {Caso{3.10, "_3.10=", "NfeAutorizacao", "NfeRetAutorizacao"},
                             Caso{2.00, "_2.00=", "NfeRecepcao2", "NfeRetRecepcao2"}}) {
        ComponenteAutorizacao c;
        QStringList tabela = fiscalteste::tabelaServicosNFe(u("https://127.0.0.1:9"), u("SP"), u("H"), false);
        // The table is generated for 4.00 and its entries are renamed to the version under test.
        for (QString &linha : tabela)
            linha.replace(u("_4.00="), u(caso.sufixo));
        // Inserted at index 1 so that the first line keeps its place. Both versions get the old
        // reception entries, so the service named in the 3.10 case shows a choice by version and
        // not by what the table holds.
        tabela.insert(1, u("NfeRecepcao") + u(caso.sufixo) + u("https://127.0.0.1:9/ws/NfeRecepcao.asmx"));
        tabela.insert(1,
                      u("NfeRetRecepcao") + u(caso.sufixo) + u("https://127.0.0.1:9/ws/NfeRetRecepcao.asmx"));
        c.nfe.Configuracoes().WebServices().setParams(tabela);
        NotaFiscal &nota = c.nfe.NotasFiscais().Add();
        // The version comes in through the note that is filled here; the send has to derive its
        // own VersaoDF from it, as checked below.
        nfewteste::preencher(nota.NFe(), caso.versao);
        nota.NFe().Ide.tpAmb = taHomologacao;
        nota.Assinar();

        QStringList enviados, acoes;
        // The handler takes the place of the transport, so the addresses of the table are never
        // contacted. It records the message and the action, and tells the send from the result
        // query by looking for the batch element in the message.
        c.nfe.OnTransmit = [&](const QString &dados, const QString &, const QString &acao, const QString &,
                               QString &resposta, int32_t &, int32_t &) {
            enviados << dados;
            acoes << acao;
            resposta = QString::fromUtf8(fiscalteste::envelopeNFe4(
                u("X"),
                dados.contains(u("<enviNFe"))
                    ? u("<retEnviNFe "
                        "versao=\"3.10\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>103</cStat>"
                        "<xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF><infRec><nRec>"
                        "351000000000002</nRec><tMed>1</tMed></infRec></retEnviNFe>")
                    : u("<retConsReciNFe versao=\"3.10\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><nRec>"
                        "351000000000002</nRec><cStat>105</cStat><xMotivo>Lote em processamento</xMotivo>"
                        "<cUF>35</cUF></retConsReciNFe>")));
        };
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("1"));
        ASSERT_TRUE(envio.Executar()) << caso.versao;
        EXPECT_EQ(envio.Recibo(), u("351000000000002"));
        // The version is a double, and 3.10 has no exact binary form, so it is compared with 3 and
        // not tested for equality.
        EXPECT_EQ(envio.VersaoDF, caso.versao > 3 ? ve310 : ve200);
        EXPECT_EQ(acoes.last(), w + u(caso.envio)) << caso.versao;
        EXPECT_TRUE(
            enviados.last().contains(u("<nfeCabecMsg xmlns=\"") + w + u(caso.envio) + u("\"><cUF>35</cUF>")))
            << enviados.last().left(600).toStdString();
        // Works in both directions: the synchronous indicator must be present in 3.10 and absent
        // in 2.00, whose layout does not have it.
        EXPECT_EQ(enviados.last().contains(u("<indSinc>0</indSinc>")), caso.versao > 3) << caso.versao;

        // The plain receipt query is used because it asks once; the class that waits for the
        // result would repeat on every 105.
        TNFeRecibo recibo(&c.nfe, c.nfe.NotasFiscais());
        recibo.setRecibo(envio.Recibo());
        EXPECT_FALSE(recibo.Executar());
        EXPECT_EQ(recibo.cStat, 105);
        EXPECT_EQ(acoes.last(), w + u(caso.retorno)) << caso.versao;
        EXPECT_TRUE(enviados.last().contains(u("<nRec>351000000000002</nRec>")));
        EXPECT_EQ(envio.HeaderElement, u("nfeCabecMsg"));
    }
}

// A denied note (302, no protocol number) whose result answer carries a
// forged authorisation inside a comment or a processing instruction: the
// one protocol read is the denial, without number, and nothing of the
// forgery reaches the note or its processed document.
TEST_F(NFeRecepcao, ProtocoloDeComentarioOuInstrucaoNaoELido)
{
    // Both forms are legal XML that a parser passes over but a text search would find. The text
    // put in for %1 must contain neither two hyphens in a row nor the closing mark of an
    // instruction, or the answer itself would be malformed.
    for (const QString &marca : {u("<!-- %1 -->"), u("<?falso %1?>")}) {
        SCOPED_TRACE(marca.toStdString());
        ComponenteAutorizacao c;
        NotaFiscal &nota = c.notaAssinada();
        AutorizadorFalso fake(*ambAutorizacao().servico);
        TNFeRecepcao envio(&c.nfe, c.nfe.NotasFiscais());
        envio.setLote(u("1"));
        ASSERT_TRUE(envio.Executar());

        // The genuine key and, below, the genuine digest go into both protocols. The forgery would
        // therefore pass the key and digest checks if it were read, and only skipping it can make
        // the test succeed.
        const QString infProt = u("<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>") + nota.NumID() +
                                u("</chNFe><dhRecbto>2026-12-14T08:00:05-03:00</dhRecbto>");
        const QString digVal = u("<digVal>") + nota.NFe().Signature.DigestValue + u("</digVal>");
        const QString falso = u("<protNFe versao=\"4.00\"><infProt>") + infProt +
                              u("<nProt>FALSO-123</nProt>") + digVal +
                              u("<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>");
        // The number is hidden a second time inside the real protocol, which has none of its own.
        // Reading it there would give a denied note a protocol number.
        const QString negada = u("<protNFe versao=\"4.00\"><infProt>") + infProt + digVal +
                               marca.arg(u("<nProt>FALSO-123</nProt>")) +
                               u("<cStat>302</cStat><xMotivo>Uso Denegado: Irregularidade fiscal do "
                                 "destinatário</xMotivo></infProt></protNFe>");
        // The forged protocol stands before the real one, so a reader that took the first match in
        // the text would find the authorisation.
        const QString resposta =
            u("<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
              "<verAplic>SP_NFE_PL009_V4</verAplic><nRec>") +
            envio.Recibo() +
            u("</nRec><cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>") + marca.arg(falso) +
            negada + u("</retConsReciNFe>");
        Roteiro r;
        r.status = 200;
        r.corpo = fiscalteste::envelopeNFe4(u("NFeRetAutorizacao4"), resposta);
        // Set after the send, which still needed the fake's normal answers to obtain its receipt.
        ambAutorizacao().servico->rota(fiscalteste::caminhoNFe(u("NfeRetAutorizacao")), r);

        TNFeRetRecepcao retorno(&c.nfe, c.nfe.NotasFiscais());
        retorno.setRecibo(envio.Recibo());
        retorno.Executar();
        // A count of 2 would mean that the hidden protocol was taken for an element.
        ASSERT_EQ(retorno.NFeRetorno().ProtDFe.Count(), 1);
        const TProtDFeCollectionItem &p = *retorno.NFeRetorno().ProtDFe.Items(0);
        // Number and status are joined so that one comparison shows both: an empty number and 302
        // give "/302", while the forgery would give "FALSO-123/100".
        EXPECT_EQ(p.nProt + u("/") + QString::number(p.cStat), u("/302"));
        EXPECT_TRUE(retorno.Protocolo.isEmpty());
        EXPECT_EQ(nota.NFe().ProcNFe.cStat, 302);
        EXPECT_TRUE(nota.NFe().ProcNFe.nProt.isEmpty());
        // The forged text must not be copied along either: a processed document that kept the
        // comment or instruction would pass it on to later readers.
        EXPECT_FALSE(nota.XMLOriginal().contains(u("FALSO"))) << nota.XMLOriginal().right(600).toStdString();
    }
}
