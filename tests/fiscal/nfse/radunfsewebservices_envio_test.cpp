// The sending operations against the loopback fake provider: the ABRASF 2
// batch signed, valid and received with its protocol; the synchronous send
// that brings the NFS-e back; the batch file that is never posted; the
// checks before anything is sent (counts, size, provider forms).
#include "componente_nfse.h"
#include "formatting.h"
#include "nfsemetodos.h"
#include "nfsenfse.h"
#include "provedor_falso.h"
#include "radudfeexception.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices_envio.h"
#include "respostas_envio.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using componentenfse::Componente;
using componentenfse::erroDe;
using componentenfse::TProvedorTeste;
using nfsefalso::ProvedorFalso;
using nfsefalso::Requisicao;
using respostasenvio::TNfseRetorno;

namespace {

// The template replacement for CompNfse, the node names given to the signature check and the
// expected XMLNFSe share this namespace. A change here moves the three of them together.
const QString kNs2 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");

// The ABRASF 2 template with its schemas where the tests keep them, the
// credentials block in the envelope and the returned NFS-e under a literal
// namespace.
QList<std::pair<QString, QString>> trocasABRASF2(QList<std::pair<QString, QString>> mais = {})
{
    // Each pair holds a text of the provider template and the text that takes its place. The
    // leading equals sign in the schema and message entries ties the match to the start of a key's
    // value, so the same name elsewhere in the template is left alone.
    QList<std::pair<QString, QString>> t = {
        {u("=nfse_v2_02.xsd"), u("=abrasf-2.02/nfse_v2_02.xsd")},
        {u("[DadosSenha]\nTexto1="), u("[DadosSenha]\nTexto1=<login><pass>%Senha%</pass></login>")},
        {u("<nfseCabecMsg>%CabMsg%</nfseCabecMsg>"), u("%SenhaMsg%<nfseCabecMsg>%CabMsg%</nfseCabecMsg>")},
        {u("<CompNfse xmlns=\"%NameSpace%\">"), u("<CompNfse xmlns=\"") + kNs2 + u("\">")},
        // The answers are read from their root, messages and protocol together.
        {u("=ListaMensagemRetorno"), u("=")},
    };
    // The caller's pairs go after the base ones, so a test adds its own changes without repeating
    // the ABRASF 2 set.
    t += mais;
    return t;
}

// Owns the fake provider and the component that talks to it. Members are destroyed in reverse
// order, so comp goes before falso and the component does not outlive the server it posts to; keep
// the two declarations in this order.
struct Cenario
{
    std::unique_ptr<ProvedorFalso> falso;
    std::unique_ptr<Componente> comp;

    TRADuNFSe &nfse() { return comp->nfse; }
    TGeralConfNFSe &geral() { return comp->nfse.Configuracoes().Geral(); }
    radunfse::TNotasFiscais &notas() { return comp->nfse.NotasFiscais(); }
    // What the fake has received so far. An empty list is how the tests below prove that an
    // operation stopped before posting.
    QList<Requisicao> requisicoes() { return falso->servico().requisicoes(); }

    // RPS of the reference set numbered from the first number, signed (and saved).
    void rps(int quantos, int primeiro = 1)
    {
        // Adds to the notes already held instead of replacing them. With quantos 3 and the default
        // first number, the items are numbered 1, 2 and 3.
        for (int i = 0; i < quantos; ++i) {
            radunfse::NotaFiscal &n = notas().Add();
            rpsreferencia::Caso(u("empresa")).preencher(n.NFSe());
            // Set after preencher so that the running number is the one that stands; otherwise the
            // items would share the number of the reference case.
            n.NFSe().IdentificacaoRps.Numero = QString::number(primeiro + i);
        }
        // Signing comes once the fields are final, because a later change to an item would not be
        // covered by its signature. The flag comes from the configuration, so a test that replaces
        // RPS=1 with RPS=0 gets unsigned RPS from this same helper.
        notas().Assinar(geral().ConfigAssinar().RPS);
    }
};

// Common base of the two ABRASF helpers and of the EL test: the model names the template, the
// provider names the behaviour under test, and the replacements adapt one to the other.
std::unique_ptr<Cenario> cenario(const QString &provedor, const QString &modelo,
                                 QList<std::pair<QString, QString>> trocas)
{
    auto c = std::make_unique<Cenario>();
    nfsefalso::TComponenteNoFalso base = nfsefalso::ComponenteNoFalso(provedor, modelo, std::move(trocas));
    // Both halves change owner here; base is left empty and the scenario keeps them alive for the
    // whole test.
    c->falso = std::move(base.falso);
    c->comp = std::move(base.comp);
    // The ampersand makes the password need XML escaping, while its first four characters need
    // none, which lets a test search the saved files for them in either form.
    c->geral().Emitente.WebSenha = u("s3gr&do!");
    return c;
}

// The template is ABRASFv2 whatever provider is named, so the same routes and element names serve
// for providers such as SP, Goiania or CONAM.
std::unique_ptr<Cenario> cenarioABRASF2(const QString &provedor = u("WebISSv2"),
                                        QList<std::pair<QString, QString>> mais = {})
{
    return cenario(provedor, u("ABRASFv2"), trocasABRASF2(std::move(mais)));
}

// A provider of the ABRASF 1 layout on its template.
std::unique_ptr<Cenario> cenarioABRASF1(const QString &provedor, QList<std::pair<QString, QString>> mais = {})
{
    // Besides the message path, these pairs add the colon to the fourth prefix, switch URI on and
    // turn validation off, so the batch of this layout is posted without a schema check.
    QList<std::pair<QString, QString>> t = {{u("Prefixo4=ns4"), u("Prefixo4=ns4:")},
                                            {u("URI=0"), u("URI=1")},
                                            {u("Validar=1"), u("Validar=0")},
                                            {u("=ListaMensagemRetorno"), u("=")}};
    t += mais;
    // The Ginfes template serves for any provider given here, as DBSeller and Thema do below.
    return cenario(provedor, u("Ginfes"), t);
}

// Reads to the end without looking at the tokens. The reader also reports its end after an error,
// so malformed text cannot keep the loop running; the error state then decides the result, and
// text that stops halfway counts as malformed.
bool bemFormado(const QString &xml)
{
    QXmlStreamReader l(xml);
    while (!l.atEnd())
        l.readNext();
    return !l.hasError();
}

// Runs a tool without a shell, so paths with spaces need no quoting, and waits at most 60 seconds.
// The error output comes back beside the exit code because the tests print it as the reason of a
// failure.
std::pair<int, QString> rodar(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Writes UTF-8 over any earlier content and returns the full path. The file is closed when f
// leaves scope, so the text is complete on disk before the caller hands the path to another
// program.
QString gravar(const QString &pasta, const QString &nome, const QString &texto)
{
    const QString arq = QDir(pasta).filePath(nome);
    QFile f(arq);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(texto.toUtf8());
    return arq;
}

// Takes the limit first and the current count second: (50, 51) gives a maximum of 50 and a current
// quantity of 51. Swapped arguments would still compile, so mind the order.
QString mensagemExcedido(int maximo, int quantidade)
{
    return u("ERRO: Conjunto de RPS transmitidos (máximo de %1 RPS) excedido. Quantidade atual: %2")
        .arg(maximo)
        .arg(quantidade);
}

} // namespace

// ---------------------------------------------------------------------------
// Asynchronous batch

TEST(NFSeEnvio, LoteABRASF2DeTresRpsAssinadoValidoRecebidoComProtocolo)
{
    auto c = cenarioABRASF2();
    c->rps(3);
    c->nfse().Configuracoes().Geral().Salvar = true;
    c->nfse().Configuracoes().WebServices().Salvar = true;
    // The route has to exist before Executar, since the answer is fetched during that call. Its
    // batch number repeats the one sent, which keeps the request and answer files under the same
    // prefix.
    c->falso->servico().rota("/abrasf2/homologacao/recepcionar",
                             respostasenvio::NoEnvelope(respostasenvio::RecepcaoABRASF2(
                                 u("15"), u("PROT-77"), u("2026-03-10T14:31:00"))));

    TNFSeEnviarLoteRPS op(&c->nfse());
    op.NumeroLote = u("15");
    ASSERT_TRUE(op.Executar()) << op.Msg.toStdString();

    // One request carrying one signed, well-formed batch of three RPS.
    const QList<Requisicao> rs = c->requisicoes();
    // A fatal check, because the next line takes the first request and an empty list has none.
    ASSERT_EQ(rs.size(), 1);
    // The batch is taken out of the SOAP envelope, so the checks that follow see the message as
    // the provider would read it.
    const QString lote = nfsefalso::TextoDoElemento(rs.first().corpo, u("nfseDadosMsg"));
    ASSERT_TRUE(bemFormado(lote)) << lote.toStdString();
    EXPECT_EQ(lote.count(u("<Rps>")), 3);
    EXPECT_EQ(lote.count(u("<SignatureValue>")), 4) << "three RPS and the batch";
    EXPECT_TRUE(lote.contains(u("<NumeroLote>15</NumeroLote>")));

    // The received text goes to a file because both outside checks, the schema and the signature,
    // work on files. The folder belongs to the component's own test area.
    const QString pasta = c->comp->caminho(u("verificar"));
    const QString arq = gravar(pasta, u("lote.xml"), lote);
    const auto [rcEsquema, saidaEsquema] =
        rodar(u("xmllint"), {u("--noout"), u("--schema"),
                             testutil::sourcePath(u("schemas/nfse/abrasf-2.02/nfse_v2_02.xsd")), arq});
    EXPECT_EQ(rcEsquema, 0) << saidaEsquema.toStdString();
    // The two qualified names tell the verifier which elements are the targets of the signature
    // references. The path selects a Signature that is a grandchild of nothing but the root's
    // direct child level, so the batch's signature is checked and not those nested inside the RPS.
    const auto [rcAssinatura, saidaAssinatura] = componentenfse::Certificados().fabrica->verificarArquivo(
        arq, {kNs2 + u(":LoteRps"), kNs2 + u(":InfDeclaracaoPrestacaoServico")},
        u("/*/*[local-name()='Signature']"));
    EXPECT_EQ(rcAssinatura, 0) << saidaAssinatura.toStdString();

    // The answer on every item and in the summary.
    const QDateTime recebido(QDate(2026, 3, 10), QTime(14, 31));
    EXPECT_EQ(op.Protocolo, u("PROT-77"));
    EXPECT_EQ(op.DataRecebimento, recebido);
    // The protocol arrives once for the batch but is copied to the three items, so each note can
    // be followed up without the operation object.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c->notas()[i].NFSe().Protocolo, u("PROT-77"));
        EXPECT_EQ(c->notas()[i].NFSe().dhRecebimento, recebido);
    }
    // The date goes through DateTimeToStr as well, so the expected text follows the date format in
    // force instead of fixing one.
    EXPECT_EQ(op.MsgLog, u("Método........ : Enviar Lote\r\n"
                           "Numero do Lote : 15\r\n"
                           "Recebimento... : ") +
                             rtl::DateTimeToStr(recebido) +
                             u("\r\n"
                               "Protocolo..... : PROT-77\r\n"
                               "Provedor...... : WebISSv2\r\n"));
    EXPECT_TRUE(op.Msg.isEmpty());

    // Request and answer saved under the batch number, credentials masked.
    const QMap<QString, QString> arquivos = componentenfse::Salvos(c->comp->caminho(u("salvar")));
    for (const char *nome : {"15-env-lot.xml", "15-env-lot-soap.xml", "15-rec.xml", "15-rec-soap.xml"})
        EXPECT_TRUE(arquivos.contains(u(nome))) << nome << " " << arquivos.keys().join(u(",")).toStdString();
    // The searched piece of the password has no character that XML escapes, so it would be found
    // in plain or escaped text alike.
    for (auto it = arquivos.begin(); it != arquivos.end(); ++it)
        EXPECT_FALSE(it.value().contains(u("s3gr"))) << it.key().toStdString();
    // The counterpart of the loop above: without it, an envelope that carried no credentials at
    // all would also pass.
    EXPECT_TRUE(arquivos.value(u("15-env-lot-soap.xml")).contains(u("****")));
}

TEST(NFSeEnvio, MensagensDaRecepcaoEVeredictoDoDBSeller)
{
    // Two entries of different kinds: L000 leaves nothing in the expected Msg, while E10 gives its
    // text and its correction, one per line.
    const QList<respostasenvio::TMensagem> mensagens = {
        {u("L000"), u("Lote recebido"), {}}, {u("E10"), u("RPS ja informado"), u("Troque o numero")}};
    for (const char *provedor : {"WebISSv2", "DBSeller"}) {
        SCOPED_TRACE(provedor);
        // DBSeller runs on the ABRASF 1 template, so the scenario and the route must change
        // together; a route of the other layout would not be the one called.
        const bool abrasf1 = u(provedor) == u("DBSeller");
        auto c = abrasf1 ? cenarioABRASF1(u(provedor)) : cenarioABRASF2(u(provedor));
        c->rps(1);
        // Both providers get the same answer body with the same protocol, so the difference in the
        // verdict does not come from the answer.
        c->falso->servico().rota(
            abrasf1 ? "/abrasf1/homologacao/recepcionar" : "/abrasf2/homologacao/recepcionar",
            respostasenvio::NoEnvelope(
                respostasenvio::RecepcaoABRASF2(u("15"), u("PROT-9"), u("2026-03-10T14:31:00"), mensagens)));
        TNFSeEnviarLoteRPS op(&c->nfse());
        op.NumeroLote = u("15");
        // The protocol makes the batch received, except where the provider's
        // message says otherwise.
        EXPECT_EQ(op.Executar(), u(provedor) == u("WebISSv2"));
        EXPECT_EQ(op.Msg, u("RPS ja informado\r\nTroque o numero\r\n"));
        // Compared at the end only, since the log may hold entries for earlier messages before the
        // one for E10.
        EXPECT_TRUE(op.MsgLog.endsWith(u("Método..... : Enviar Lote\r\n"
                                         "Código Erro : E10\r\n"
                                         "Mensagem... : RPS ja informado\r\n"
                                         "Correção... : Troque o numero\r\n"
                                         "Provedor... : ") +
                                       u(provedor) + u("\r\n")))
            << op.MsgLog.toStdString();
    }
}

// ---------------------------------------------------------------------------
// Synchronous send and the batch file

TEST(NFSeEnvio, SincronoComCompNfseJuntaAsNotasESalvaOArquivo)
{
    // Runs twice because the setting changes the file name and nothing else that is checked: the
    // content and the folder are expected to be the same in both rounds.
    for (const bool nomeLongo : {false, true}) {
        SCOPED_TRACE(nomeLongo ? "nome longo" : "número e série");
        auto c = cenarioABRASF2();
        c->rps(1);
        c->nfse().Configuracoes().Arquivos().NomeLongoNFSe = nomeLongo;
        TNfseRetorno n;
        n.numero = u("123");
        n.codigoVerificacao = u("CV-XYZ");
        // Matches the number that rps(1) gave the item, so the returned note is joined to it. A
        // note that matched nothing could not confirm this item, and the Count check below guards
        // against one being added beside it.
        n.rpsNumero = u("1");
        c->falso->servico().rota("/abrasf2/homologacao/sincrono",
                                 respostasenvio::NoEnvelope(respostasenvio::SincronoABRASF2(
                                     u("15"), u("P-1"), u("2026-03-10T14:31:00"), {n})));

        TNFSeEnviarSincrono op(&c->nfse());
        op.NumeroLote = u("15");
        ASSERT_TRUE(op.Executar()) << op.Msg.toStdString();
        EXPECT_TRUE(op.ContemNFSe);
        ASSERT_EQ(c->notas().Count(), 1);
        radunfse::NotaFiscal &item = c->notas()[0];
        EXPECT_TRUE(item.Confirmada);
        EXPECT_EQ(item.NFSe().Numero, u("123"));
        EXPECT_EQ(item.NFSe().CodigoVerificacao, u("CV-XYZ"));
        EXPECT_TRUE(item.NFSe().XML.contains(u("<Numero>123</Numero>")));
        // XMLNFSe is the item's inner XML wrapped once in CompNfse, with the literal namespace
        // that the template replacement put there.
        EXPECT_EQ(item.XMLNFSe,
                  u("<CompNfse xmlns=\"") + kNs2 + u("\">") + item.NFSe().XML + u("</CompNfse>"));

        // The long name is built from the returned note's issue date and number and the issuer's
        // CNPJ, by the same function the component uses. The short one is the number followed by
        // the series: 123 and A give 123A.
        const QString nome = nomeLongo ? GerarNomeNFSe(c->nfse().Configuracoes().WebServices().UFCodigo(),
                                                       QDateTime(QDate(2026, 3, 11), QTime(9, 15)),
                                                       u("11222333000181"), 56, 123) +
                                             u("-nfse.xml")
                                       : u("123A-nfse.xml");
        // The component's own clock is read instead of the system time, so a folder that depends
        // on the date is computed for the same moment as the saved file.
        const QString pasta = c->nfse().Configuracoes().Arquivos().GetPathNFSe(u("11222333000181"), QString(),
                                                                               c->nfse().Relogio.Agora());
        EXPECT_EQ(QDir::cleanPath(item.NomeArq), QDir::cleanPath(pasta + u("/") + nome));
        // The file has the XML declaration in front; the text kept in the item does not, so the
        // two differ by exactly that prefix.
        EXPECT_EQ(componentenfse::LerArquivo(item.NomeArq),
                  u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + item.XMLNFSe);
    }
}

TEST(NFSeEnvio, SincronoSemCompNfseFicaComOProtocolo)
{
    auto c = cenarioABRASF2();
    c->rps(2);
    // The empty list makes an answer with a protocol but no note, which is the case where a
    // synchronous send ends like a batch still to be processed.
    c->falso->servico().rota("/abrasf2/homologacao/sincrono",
                             respostasenvio::NoEnvelope(respostasenvio::SincronoABRASF2(
                                 u("15"), u("P-2"), u("2026-03-10T14:31:00"), {})));
    TNFSeEnviarSincrono op(&c->nfse());
    op.NumeroLote = u("15");
    EXPECT_TRUE(op.Executar()) << op.Msg.toStdString();
    EXPECT_FALSE(op.ContemNFSe);
    EXPECT_EQ(op.Protocolo, u("P-2"));
    // The second item is checked because a protocol stored on the first alone would go unnoticed.
    // It stays unconfirmed: a protocol is a receipt, not an NFS-e.
    EXPECT_EQ(c->notas()[1].NFSe().Protocolo, u("P-2"));
    EXPECT_FALSE(c->notas()[1].Confirmada);
    EXPECT_TRUE(
        op.MsgLog.startsWith(u("Método........ : Enviar Lote - Síncrono\r\nNumero do Lote : 15\r\n")));
    // The root element is what tells this request from the asynchronous one, whose batch content
    // is the same in kind.
    const QString enviado = nfsefalso::TextoDoElemento(c->requisicoes().first().corpo, u("nfseDadosMsg"));
    EXPECT_TRUE(enviado.contains(u("<EnviarLoteRpsSincronoEnvio"))) << enviado.left(300).toStdString();
}

TEST(NFSeEnvio, GerarLoteEscreveOArquivoSemEnviarNada)
{
    auto c = cenarioABRASF2();
    c->rps(2);
    c->nfse().Configuracoes().Geral().Salvar = true;
    TNFSeGerarLoteRPS op(&c->nfse());
    op.NumeroLoteGerar = u("16");
    op.MaxRpsGerar = 50;
    // Chooses the root element of the file. The synchronous name is expected further down, and the
    // asynchronous one must be absent.
    op.Sincrono = true;
    EXPECT_TRUE(op.Executar());
    EXPECT_TRUE(c->requisicoes().isEmpty());

    const QString arquivo = c->nfse().Configuracoes().Arquivos().PathSalvar() + u("16-lot-rps.xml");
    // The item keeps the path of the batch file it was written into, so the caller can find the
    // file from the notes.
    EXPECT_EQ(c->notas()[0].NomeArq, arquivo);
    const QString texto = componentenfse::LerArquivo(arquivo);
    ASSERT_TRUE(bemFormado(texto)) << texto.toStdString();
    QXmlStreamReader l(texto);
    // Skips the XML declaration and anything else before the root. The second condition ends the
    // loop if no element turns up.
    while (l.readNext() != QXmlStreamReader::StartElement && !l.atEnd()) {
    }
    EXPECT_EQ(l.name(), u("EnviarLoteRpsSincronoEnvio"));
    EXPECT_FALSE(texto.contains(u("<EnviarLoteRpsEnvio")));
    EXPECT_EQ(texto.count(u("<Rps>")), 2);

    // Too many RPS for the file stop it as they stop the send.
    op.MaxRpsGerar = 1;
    // The same operation object runs again with its two notes still in place, so a limit of 1 is
    // exceeded by a count of 2.
    EXPECT_EQ(erroDe([&] { op.Executar(); }), mensagemExcedido(1, 2));
}

TEST(NFSeEnvio, ArquivoDoLoteLevaASenhaComoOProvedorEspera)
{
    // The file is uploaded by hand: its password is the real one, escaped as
    // XML; only the SOAP twin, a stored copy, is masked. (Nothing is signed:
    // only the batch's credentials are looked at.)
    auto c = cenarioABRASF2(
        u("Elotech"),
        {{u("Validar=1"), u("Validar=0")}, {u("\nRPS=1"), u("\nRPS=0")}, {u("\nLote=1"), u("\nLote=0")}});
    c->rps(1);
    // Replaces the password set by cenario. It must be in place before Executar, which writes it
    // into the batch.
    c->geral().Emitente.WebSenha = u("a&b1");
    c->nfse().Configuracoes().Geral().Salvar = true;
    c->nfse().Configuracoes().WebServices().Salvar = true;
    TNFSeGerarLoteRPS op(&c->nfse());
    op.NumeroLoteGerar = u("17");
    EXPECT_TRUE(op.Executar());
    EXPECT_TRUE(c->requisicoes().isEmpty());

    const QString pasta = c->nfse().Configuracoes().Arquivos().PathSalvar();
    const QString lote = componentenfse::LerArquivo(pasta + u("17-lot-rps.xml"));
    ASSERT_TRUE(bemFormado(lote)) << lote.toStdString();
    // One level of escaping and no more: the ampersand of a&b1 becomes an entity once, so a
    // program that parses the file reads the real password back.
    EXPECT_TRUE(lote.contains(u("<Senha>a&amp;b1</Senha>"))) << lote.left(600).toStdString();
    EXPECT_FALSE(lote.contains(u("****")));
    const QString soap = componentenfse::LerArquivo(pasta + u("17-lot-rps-soap.xml"));
    // Comes before the absence checks, which an empty text would satisfy.
    EXPECT_FALSE(soap.isEmpty());
    // Two forms are looked for, because a batch embedded as text in the envelope is escaped a
    // second time and its ampersand entity then has its own ampersand escaped too.
    EXPECT_FALSE(soap.contains(u("a&amp;b1")) || soap.contains(u("a&amp;amp;b1"))) << soap.toStdString();
    EXPECT_TRUE(soap.contains(u("****")));
}

// ---------------------------------------------------------------------------
// Checks before sending

TEST(NFSeEnvio, ContagensDeRpsParamAntesDeEnviar)
{
    auto c = cenarioABRASF2();
    TNFSeEnviarLoteRPS lote(&c->nfse());
    lote.NumeroLote = u("1");
    // The wording depends on the operation: the batch send speaks of the Lote, and the single
    // generation below of the componente.
    EXPECT_EQ(erroDe([&] { lote.Executar(); }), u("ERRO: Nenhum RPS adicionado ao Lote"));
    TNFSeGerarNFSe gerar(&c->nfse());
    EXPECT_EQ(erroDe([&] { gerar.Executar(); }), u("ERRO: Nenhum RPS adicionado ao componente"));

    // The items stay blank on purpose. The count is refused before their content matters, and 51
    // is the first number past a limit of 50.
    for (int i = 0; i < 51; ++i)
        c->notas().Add();
    lote.MaxRps = 50;
    EXPECT_EQ(erroDe([&] { lote.Executar(); }), mensagemExcedido(50, 51));
    // MaxRps is left untouched here, so the expected message also shows that 50 is the limit when
    // the caller sets none.
    TNFSeEnviarSincrono sincrono(&c->nfse());
    EXPECT_EQ(erroDe([&] { sincrono.Executar(); }), mensagemExcedido(50, 51));
    EXPECT_TRUE(c->requisicoes().isEmpty());
    // The refusals leave through exceptions, so this shows that the status goes back to idle on
    // that path too and the component can be used again.
    EXPECT_EQ(c->nfse().Status(), stNFSeIdle);
}

TEST(NFSeEnvio, GerarNFSeAceitaUmRpsOuTresNosProvedoresQueOsTomam)
{
    // An expected error is written as limit, colon, count: "3:4" stands for at most 3 with 4
    // present. WebISS and Tiplanv2 appear on both sides of the limit, so an off-by-one in either
    // direction shows.
    const struct
    {
        const char *provedor;
        int quantos;
        const char *erro; // empty: the count passes
    } casos[] = {
        {"ABRASFv2", 2, "1:2"}, {"WebISS", 3, ""},      {"WebISS", 4, "3:4"},
        {"BHISS", 4, "3:4"},    {"Tiplanv2", 4, "3:4"}, {"Tiplanv2", 3, ""},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.provedor) + " " + std::to_string(k.quantos));
        auto c = cenarioABRASF2(u(k.provedor));
        for (int i = 0; i < k.quantos; ++i)
            c->notas().Add();
        TNFSeGerarNFSe op(&c->nfse());
        // Blank notes that pass the count may still fail later for other reasons, so the error
        // text is kept and judged by its subject, not by being empty.
        const QString erro = erroDe([&] { op.Executar(); });
        // Splitting an empty text gives one empty part, not none, so a row without an error has
        // size 1 and takes the second branch.
        const QStringList partes = u(k.erro).split(u(":"));
        if (partes.size() == 2) {
            EXPECT_EQ(erro, mensagemExcedido(partes[0].toInt(), partes[1].toInt()));
        } else {
            EXPECT_FALSE(erro.contains(u("Conjunto de RPS"))) << erro.toStdString();
        }
    }
}

TEST(NFSeEnvio, LimiteDeTamanhoDosDados)
{
    using radunfsewebservices::ErroTamanhoDadosMsg;
    // The limit is 500 times 1024, or 512000, and that size itself is still accepted.
    EXPECT_TRUE(ErroTamanhoDadosMsg(512000).isEmpty());
    // One past the limit is refused, yet the message says 500 for the current size as well,
    // because 512001 / 1024 is cut to a whole number.
    EXPECT_EQ(ErroTamanhoDadosMsg(512001),
              u("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 500 Kbytes"));
    EXPECT_EQ(ErroTamanhoDadosMsg(1024 * 700),
              u("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 700 Kbytes"));

    // A batch past the limit is refused before it is posted.
    auto c = cenarioABRASF2(u("WebISSv2"), {{u("Validar=1"), u("Validar=0")}});
    c->rps(1);
    // A single field of 600000 characters passes 512000 by itself, so the result does not depend
    // on how much the rest of the batch adds.
    c->notas()[0].NFSe().Servico.Discriminacao = QString(600000, QLatin1Char('x'));
    // rps(1) had signed the item before its description changed, so it is signed again to cover
    // the new text.
    c->notas().Assinar(true);
    TNFSeEnviarLoteRPS op(&c->nfse());
    op.NumeroLote = u("1");
    const QString erro = erroDe([&] { op.Executar(); });
    // The message stays in the operation after the refusal, which lets the test derive the
    // expected kilobytes from the real size. Fatal because a smaller message would mean the case
    // was not set up as intended.
    ASSERT_GT(op.DadosMsg.size(), 600000);
    EXPECT_EQ(erro, u("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: %1 Kbytes")
                        .arg(op.DadosMsg.size() / 1024));
    EXPECT_TRUE(c->requisicoes().isEmpty());
}

TEST(NFSeEnvio, ThemaUsaOMetodoLimitadoAbaixoDeQuatroRps)
{
    // The template's method name and request element are turned into the lower-case ones that the
    // provider's limited method is derived from; the opening and the closing tag are replaced
    // separately and must agree.
    const QList<std::pair<QString, QString>> trocas = {
        {u("Recepcionar=http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd/RecepcionarLoteRps"),
         u("Recepcionar=http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd/recepcionarLoteRps")},
        {u("<RecepcionarLoteRpsRequest xmlns"), u("<recepcionarLoteRps xmlns")},
        {u("</RecepcionarLoteRpsRequest>"), u("</recepcionarLoteRps>")}};
    // The two counts on either side of the change: 3 still goes to the limited method, 4 to the
    // ordinary one.
    for (const int quantos : {3, 4}) {
        SCOPED_TRACE(quantos);
        auto c = cenarioABRASF1(u("Thema"), trocas);
        c->rps(quantos);
        c->falso->servico().rota("/abrasf1/homologacao/recepcionar",
                                 respostasenvio::NoEnvelope(respostasenvio::RecepcaoABRASF1(
                                     u("15"), u("P"), u("2026-03-10T14:31:00"))));
        TNFSeEnviarLoteRPS op(&c->nfse());
        op.NumeroLote = u("15");
        EXPECT_TRUE(op.Executar());
        ASSERT_EQ(c->requisicoes().size(), 1);
        const Requisicao r = c->requisicoes().first();
        // The method shows both in the SOAP action and in the body element, and a request where
        // they disagree would be wrong, so the two are checked against the same condition.
        EXPECT_EQ(r.acaoSoap.contains("recepcionarLoteRpsLimitado"), quantos < 4) << r.acaoSoap.toStdString();
        EXPECT_EQ(r.corpo.contains("<recepcionarLoteRpsLimitado"), quantos < 4);
        // True in both rounds, since this is also the beginning of the limited name. The line
        // above is what tells them apart.
        EXPECT_TRUE(r.corpo.contains("<recepcionarLoteRps"));
    }
}

TEST(NFSeEnvio, ELEnviaOLoteEscapadoComOHashDaSessao)
{
    // The layout has no RPS writer yet: the batch goes with what the item holds.
    auto c = cenario(u("EL"), u("EL"), {{u("Validar=1"), u("Validar=0")}, {u("RPS=1"), u("RPS=0")}});
    c->notas().Add();
    TNFSeEnviarLoteRPS op(&c->nfse());
    op.NumeroLote = u("15");
    // Given directly by the test in place of one obtained from a session, so its exact place in
    // the message can be compared.
    op.HashIdentificador = u("HASH-SESSAO-1");
    // The message is built before the send fails, so DadosMsg can be examined whatever the
    // exception was.
    try {
        op.Executar();
    } catch (const std::exception &) {
        // The fake has no answer for EL here: only the message counts.
    }
    const QString arquivo = u("<arquivo>");
    const qsizetype ini = op.DadosMsg.indexOf(arquivo);
    const qsizetype fim = op.DadosMsg.indexOf(u("</arquivo>"));
    ASSERT_GE(ini, 0) << op.DadosMsg.toStdString();
    ASSERT_GT(fim, ini);
    EXPECT_TRUE(op.DadosMsg.contains(u("<identificacaoPrestador>11222333000181</identificacaoPrestador>"
                                       "<hashIdentificador>HASH-SESSAO-1</hashIdentificador><arquivo>")));
    // Takes what lies between the tags: it starts after the 9 characters of the opening tag and
    // its length is the distance to the closing one. The two fatal checks above keep the positions
    // valid.
    const QString escapado = op.DadosMsg.mid(ini + arquivo.size(), fim - ini - arquivo.size());
    // With no raw angle bracket left, the whole batch is text to an XML parser and not a part of
    // the outer message's structure.
    EXPECT_FALSE(escapado.contains(QLatin1Char('<')));
    EXPECT_TRUE(escapado.startsWith(u("&lt;"))) << escapado.left(200).toStdString();
    // The nested document must start at its root element; a declaration escaped along with it
    // would show up as this text.
    EXPECT_FALSE(escapado.contains(u("&lt;?xml")));
}

TEST(NFSeEnvio, GoianiaLevaAAssinaturaParaDepoisDaDeclaracao)
{
    // With RPS and RpsGerar switched off, a single signature is expected in the message, which
    // makes its position easy to pin down.
    auto c = cenarioABRASF2(u("Goiania"), {{u("Validar=1"), u("Validar=0")},
                                           {u("RPS=1"), u("RPS=0")},
                                           {u("RpsGerar=1"), u("RpsGerar=0")},
                                           {u("URI=1"), u("URI=0")}});
    c->rps(1);
    TNfseRetorno n;
    n.rpsNumero = u("14");
    n.rpsSerie = u("UNICA");
    c->falso->servico().rota("/abrasf2/homologacao/gerar",
                             respostasenvio::NoEnvelope(respostasenvio::GerarABRASF2({n})));
    TNFSeGerarNFSe op(&c->nfse());
    op.NumeroRps = u("1");
    op.NumeroLote = u("1");
    EXPECT_TRUE(op.Executar()) << op.Msg.toStdString();
    ASSERT_EQ(c->requisicoes().size(), 1);
    const QString enviado = nfsefalso::TextoDoElemento(c->requisicoes().first().corpo, u("nfseDadosMsg"));
    EXPECT_EQ(enviado.count(u("</Signature>")), 1);
    // The signature must follow the declaration directly. Together with the next check this places
    // it inside Rps, after the content it signs and before Rps closes.
    EXPECT_TRUE(enviado.contains(u("</InfDeclaracaoPrestacaoServico><Signature"))) << enviado.toStdString();
    EXPECT_TRUE(enviado.endsWith(u("</Signature></Rps></GerarNfseEnvio>")))
        << enviado.right(200).toStdString();
    // In homologation the provider answers for RPS 14 of series UNICA, which
    // the merge takes as the RPS sent.
    EXPECT_EQ(c->notas().Count(), 1);
    EXPECT_TRUE(c->notas()[0].Confirmada);
    // The test sets no number on the returned note, so 123 is the one the answer helpers supply by
    // default.
    EXPECT_EQ(c->notas()[0].NFSe().Numero, u("123"));
}

// ---------------------------------------------------------------------------
// Reception answers of each family

namespace {

// The batch send reading an answer as if the provider had sent it.
class TRecepcaoTeste : public TNFSeEnviarLoteRPS
{
  public:
    using TNFSeEnviarLoteRPS::TNFSeEnviarLoteRPS;

    bool Ler(const QString &documento)
    {
        // Clearing comes first, otherwise it could wipe the fields set below. The provider is
        // copied from the configuration because Executar, which does not run here, is not there to
        // set it, and it decides how the answer is read.
        Clear();
        Provedor = Configuracoes().Geral().Provedor();
        RetornoWS = QString::fromUtf8(respostasenvio::NoEnvelope(documento).corpo);
        return TratarResposta();
    }
};

} // namespace

TEST(NFSeEnvio, RecepcaoDeCadaFamiliaNosItensDoLote)
{
    // The expected items are as many as the rps of the row. In the CTA row the third is blank: the
    // answer brings two notes for three RPS, and the item left over gets the protocol but no
    // number.
    const struct
    {
        const char *provedor;
        const char *arquivo;
        int rps;
        bool veredicto;
        const char *protocolo;
        // Numero, CodigoVerificacao and Link of each item, in order.
        QList<QStringList> itens;
    } casos[] = {
        {"ABRASFv2",
         "abrasf-aceito.xml",
         2,
         true,
         "8F3A2B1C9D",
         {{u(""), u(""), u("")}, {u(""), u(""), u("")}}},
        {"SP",
         "sp-aceito.xml",
         2,
         true,
         "5512",
         {{u("101"), u("AB12CD34"), u("")}, {u("102"), u("EF56GH78"), u("")}}},
        {"CTA",
         "cta-aceito.xml",
         3,
         true,
         "77",
         {{u("501"), u("K9L8"), u("")}, {u("502"), u("M7N6"), u("")}, {u(""), u(""), u("")}}},
        {"IPM",
         "ipm-aceito.xml",
         1,
         true,
         "A1B2C3D4E5",
         {{u("310"), u("A1B2C3D4E5"), u("https://nfse.exemplo.test/ver?n=310&c=A1B2")}}},
        {"Governa", "governa-aceito.xml", 1, true, "0", {{u("1201"), u(""), u("")}}},
        {"EL", "el-aceito.xml", 1, true, "20190305102030", {{u(""), u(""), u("")}}},
        {"IssDSF", "issdsf-aceito.xml", 1, true, "2711", {{u(""), u(""), u("")}}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.provedor);
        // The template is the same for the whole table, since nothing is sent; the provider's name
        // is what changes the reading.
        auto c = cenarioABRASF2(u(k.provedor));
        for (int i = 0; i < k.rps; ++i) {
            // Filled but neither numbered nor signed as Cenario::rps does, because these items
            // only receive values.
            radunfse::NotaFiscal &n = c->notas().Add();
            rpsreferencia::Caso(u("empresa")).preencher(n.NFSe());
        }
        TRecepcaoTeste op(&c->nfse());
        op.NumeroLote = u("1");
        EXPECT_EQ(op.Ler(respostasenvio::Fixtura(u("envloterps"), u(k.arquivo))), k.veredicto)
            << op.Msg.toStdString();
        EXPECT_EQ(op.Protocolo, u(k.protocolo));
        for (int i = 0; i < k.rps; ++i) {
            const TNFSe &n = c->notas()[i].NFSe();
            // The three fields are compared as one list, so a failure prints them together.
            // value(i) gives an empty list past the end, which fails the comparison instead of
            // reading out of range.
            EXPECT_EQ((QStringList{n.Numero, n.CodigoVerificacao, n.Link}), k.itens.value(i)) << i;
            EXPECT_EQ(n.Protocolo, op.Protocolo);
        }
    }
}

namespace {

// The same way in as the reader above, over the test-send operation, so that both can be given the
// same answer and their results compared.
class TTesteEnvioLeitura : public TNFSeTesteEnvioLoteRPS
{
  public:
    using TNFSeTesteEnvioLoteRPS::TNFSeTesteEnvioLoteRPS;

    bool Ler(const QString &documento)
    {
        Clear();
        Provedor = Configuracoes().Geral().Provedor();
        RetornoWS = QString::fromUtf8(respostasenvio::NoEnvelope(documento).corpo);
        return TratarResposta();
    }
};

} // namespace

TEST(NFSeEnvio, TesteDeEnvioLimitaA50ENaoGuardaNadaNosItens)
{
    auto c = cenarioABRASF2(u("SP"));
    // One past the fixed limit of 50 and well below the 100 asked for next, so the message shows
    // which of the two limits was applied.
    for (int i = 0; i < 51; ++i)
        c->notas().Add();
    TNFSeTesteEnvioLoteRPS op(&c->nfse());
    op.MaxRps = 100; // the test method takes 50 whatever the batch send takes
    EXPECT_EQ(erroDe([&] { op.Executar(); }), mensagemExcedido(50, 51));

    // Works on the same component, whose 51 notes are still there, so there are items that could
    // have received the data and must be found untouched.
    TTesteEnvioLeitura leitura(&c->nfse());
    EXPECT_TRUE(leitura.Ler(respostasenvio::Fixtura(u("envloterps"), u("sp-aceito.xml"))));
    EXPECT_EQ(leitura.Protocolo, u("5512"));
    // The test sets no batch number, and the protocol 5512 appears in its place in the log.
    EXPECT_TRUE(leitura.MsgLog.startsWith(u("Método........ : Enviar Lote\r\nNumero do Lote : 5512\r\n")));
    EXPECT_TRUE(c->notas()[0].NFSe().Numero.isEmpty());
    EXPECT_TRUE(c->notas()[0].NFSe().Protocolo.isEmpty());

    // A protocol without the success text is no success for the test method.
    auto a = cenarioABRASF2();
    TTesteEnvioLeitura abrasf(&a->nfse());
    // The reception test accepts this same answer for the batch send, so the refusal belongs to
    // the test method. The protocol is still read, as the next check shows.
    EXPECT_FALSE(abrasf.Ler(respostasenvio::Fixtura(u("envloterps"), u("abrasf-aceito.xml"))));
    EXPECT_EQ(abrasf.Protocolo, u("8F3A2B1C9D"));
}

TEST(NFSeEnvio, NumeroDeLoteForjadoNaoLevaAsCopiasParaForaDaPasta)
{
    auto c = cenarioABRASF2();
    c->rps(1);
    c->nfse().Configuracoes().Geral().Salvar = true;
    // The answer brings a batch number different from the 15 that is sent, made of steps to parent
    // folders, and it replaces the operation's own number.
    c->falso->servico().rota("/abrasf2/homologacao/recepcionar",
                             respostasenvio::NoEnvelope(respostasenvio::RecepcaoABRASF2(
                                 u("../../fora"), u("P-3"), u("2026-03-10T14:31:00"))));
    TNFSeEnviarLoteRPS op(&c->nfse());
    op.NumeroLote = u("15");
    ASSERT_TRUE(op.Executar()) << op.Msg.toStdString();
    // The number is kept as the provider gave it; only the file names are cleaned.
    EXPECT_EQ(op.NumeroLote, u("../../fora"));
    const QString salvar = c->comp->caminho(u("salvar"));
    const QMap<QString, QString> arquivos = componentenfse::Salvos(salvar);
    // The request was saved before the answer arrived, so it has the number 15. The answer is
    // saved after the number changed and takes the new one, cleaned down to fora.
    EXPECT_TRUE(arquivos.contains(u("15-env-lot.xml")));
    EXPECT_TRUE(arquivos.contains(u("fora-rec.xml"))) << arquivos.keys().join(u(",")).toStdString();
    // Checked from the save folder and then from the working directory, the two places a relative
    // path could have been resolved against.
    EXPECT_FALSE(QFile::exists(QDir(salvar).filePath(u("../../fora-rec.xml"))));
    EXPECT_FALSE(QFile::exists(u("../../fora-rec.xml")));
}

TEST(NFSeEnvio, TotaisDoLoteSomadosSemPerdaNaMoeda)
{
    // A provider whose batch message carries the totals; its RPS go as the
    // items hold them, so nothing needs its layout's writer.
    auto c = cenarioABRASF2(
        u("CONAM"), {{u("Validar=1"), u("Validar=0")}, {u("RPS=1"), u("RPS=0")}, {u("Lote=1"), u("Lote=0")}});
    // The amounts are raw currency units of a ten-thousandth: 1000 is 0.10. Small and very large
    // values stand side by side so that a sum losing precision would change the last digits, and
    // the dates are out of order.
    const struct
    {
        QDate emissao;
        int64_t servicos, deducoes, iss, issRetido, pis, ir;
        bool aliquotaPis, aliquotaCofins;
    } itens[] = {
        {QDate(2026, 3, 9), 1000, 0, 500, 0, 100, 0, true, false},                  // 0.10
        {QDate(2026, 3, 2), 2000, 500, 1000, 100, 0, 300, true, true},              // 0.20
        {QDate(2026, 3, 20), 12345678900, 10000, 617283900, 0, 0, 0, false, false}, // 1234567.89
    };
    for (const auto &k : itens) {
        radunfse::NotaFiscal &n = c->notas().Add();
        TNFSe &f = n.NFSe();
        f.IdentificacaoRps.Numero = u("1");
        f.DataEmissao = QDateTime(k.emissao, QTime(10, 0));
        f.OptanteSimplesNacional = snNao;
        TValores &v = f.Servico.Valores;
        // fromRaw takes the units as integers, so no floating-point step touches the values before
        // the batch adds them up.
        v.ValorServicos = rtl::Currency::fromRaw(k.servicos);
        v.ValorDeducoes = rtl::Currency::fromRaw(k.deducoes);
        v.ValorIss = rtl::Currency::fromRaw(k.iss);
        v.ValorIssRetido = rtl::Currency::fromRaw(k.issRetido);
        v.ValorPis = rtl::Currency::fromRaw(k.pis);
        v.ValorIr = rtl::Currency::fromRaw(k.ir);
        // In raw units 6500 is a rate of 0.65 and 30000 is 3.00. The rates matter here for being
        // positive or zero, not for their size.
        v.AliquotaPis = rtl::Currency::fromRaw(k.aliquotaPis ? 6500 : 0);
        v.AliquotaCofins = rtl::Currency::fromRaw(k.aliquotaCofins ? 30000 : 0);
    }
    TNFSeEnviarLoteRPS op(&c->nfse());
    op.NumeroLote = u("3");
    erroDe([&] { op.Executar(); }); // no answer for this provider: only the message counts
    // The services add 1000, 2000 and 12345678900 to 12345681900 raw units, which is 1234568,19.
    // ValorTributos joins different taxes: PIS 100 and IR 300 make 400, or 0,04. QtdReg30 counts
    // one positive rate in the first item and two in the second, which gives 3.
    for (const char *campo : {"<QtdRegNormal>3</QtdRegNormal>", "<ValorNFS>1234568,19</ValorNFS>",
                              "<ValorISS>61728,54</ValorISS>", "<ValorDed>1,05</ValorDed>",
                              "<ValorIssRetTom>0,01</ValorIssRetTom>", "<ValorTributos>0,04</ValorTributos>",
                              "<QtdReg30>3</QtdReg30>", "<Ano>2026</Ano>"})
        EXPECT_TRUE(op.DadosMsg.contains(u(campo))) << campo << "\n" << op.DadosMsg.toStdString();
}

// The batch counts one tax record per positive rate, the records its RPS
// carry: a rate below zero writes none and is not counted.
TEST(NFSeEnvio, TributosDoLoteSoComAliquotaPositiva)
{
    auto c = cenarioABRASF2(
        u("CONAM"), {{u("Validar=1"), u("Validar=0")}, {u("RPS=1"), u("RPS=0")}, {u("Lote=1"), u("Lote=0")}});
    radunfse::NotaFiscal &n = c->notas().Add();
    TNFSe &f = n.NFSe();
    f.IdentificacaoRps.Numero = u("1");
    f.DataEmissao = QDateTime(QDate(2026, 3, 9), QTime(10, 0));
    TValores &v = f.Servico.Valores;
    // The constructor takes whole currency units, unlike fromRaw in the test above: this is
    // 1000.00.
    v.ValorServicos = rtl::Currency(1000);
    // The negative PIS rate and the positive COFINS rate are both different from zero, so a count
    // that tested for zero would give 2 instead of the expected 1.
    v.AliquotaPis = rtl::Currency(-0.65);
    v.AliquotaCofins = rtl::Currency(3);
    v.ValorCofins = rtl::Currency(30);
    TNFSeEnviarLoteRPS op(&c->nfse());
    op.NumeroLote = u("4");
    erroDe([&] { op.Executar(); });
    EXPECT_TRUE(op.DadosMsg.contains(u("<QtdReg30>1</QtdReg30>"))) << op.DadosMsg.toStdString();
}

// A protocol written inside a comment or a processing instruction of the
// provider's answer is none, whether the answer comes as markup or inside
// CDATA (read as the document it carries); the answer's own is read.
TEST(NFSeEnvio, ProtocoloDeComentarioOuInstrucaoNaoELido)
{
    const QString resposta = respostasenvio::RecepcaoABRASF2(u("15"), u("PROT-77"), u("2026-03-10T14:31:00"));
    const QString falso = u("<Protocolo>FALSO-123</Protocolo>");
    // Two payload forms, two kinds of marker and the real protocol present or absent give eight
    // cases, each with a new component so that no protocol is left over from the one before.
    for (const nfsefalso::TFormaCarga forma : {nfsefalso::TFormaCarga::Elementos, nfsefalso::TFormaCarga::CData}) {
        for (const QString &marca : {u("<!-- %1 -->"), u("<?falso %1?>")}) {
            for (const bool comProtocolo : {true, false}) {
                SCOPED_TRACE(marca.toStdString() + (forma == nfsefalso::TFormaCarga::CData ? " em CDATA" : "") +
                             (comProtocolo ? "" : " sem protocolo"));
                auto c = cenarioABRASF2();
                c->rps(1);
                QString doc = resposta;
                // The false protocol goes in front of the real one, so a search that took the
                // first match would return it. Without the real one, the false text is the single
                // candidate and the result must be empty.
                doc.replace(u("<Protocolo>PROT-77</Protocolo>"),
                            marca.arg(falso) + (comProtocolo ? u("<Protocolo>PROT-77</Protocolo>") : QString()));
                // If the text to be replaced were written differently in the answer, the
                // replacement would do nothing and the test would prove nothing; this catches
                // that.
                ASSERT_TRUE(doc.contains(u("FALSO-123")));
                c->falso->servico().rota("/abrasf2/homologacao/recepcionar", respostasenvio::NoEnvelope(doc, forma));
                TNFSeEnviarLoteRPS op(&c->nfse());
                op.NumeroLote = u("15");
                // An answer without a protocol may end in an exception, which is no matter here:
                // what counts is the value left in the operation and in its item.
                try {
                    op.Executar();
                } catch (const std::exception &) {
                }
                EXPECT_EQ(op.Protocolo, comProtocolo ? u("PROT-77") : QString());
                // The item is checked as well, because the protocol is copied there and a false
                // one would outlive the operation.
                EXPECT_EQ(c->notas()[0].NFSe().Protocolo, comProtocolo ? u("PROT-77") : QString());
            }
        }
    }
}
