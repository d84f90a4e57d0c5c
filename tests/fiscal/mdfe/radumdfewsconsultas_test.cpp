// The manifest's queries against the fake service: the query by key (the
// loaded manifest completed to its mdfeProc, a cancelled or closed manifest,
// the events saved from the answer and the names an answer may not give),
// the query of the manifests not closed and the distribution on the
// manifest's own layout.
#include "autorizador_mdfe_falso.h"
#include "dfeutil.h"
#include "mdfemodelo.h"
#include "mdfews_fixture.h"
#include "radumdfewsconsultas.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using esquemateste::errosDeEsquema;
using namespace mdfewsteste;
using fiscalteste::AutorizadorMDFeFalso;
using fiscalteste::procEventoMDFeFalso;

namespace {

QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A manifest signed for the component and answered as authorised by the
// fake's key query, its digest the manifest's own.
TManifesto &assinado(ComponenteWS &c, AutorizadorMDFeFalso &aut)
{
    TManifesto &m = c.novo();
    m.Assinar();
    aut.digValManifesto[m.NumID()] = m.MDFe().signature.DigestValue;
    return m;
}

// The manifest of the fixtures as the authority keeps it: mdfeProc.
QString mdfeProcDaFixture()
{
    QString mdfe = lerArquivo(testutil::fixture(u("mdfe/mdfe_v300_assinado.xml")));
    mdfe = mdfe.mid(mdfe.indexOf(u("<MDFe")));
    return u("<mdfeProc xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">") + mdfe.trimmed() +
           u("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS20241210</verAplic>"
             "<chMDFe>35241211222333000181580010000000011123456785</chMDFe>"
             "<dhRecbto>2024-12-10T10:05:01-03:00</dhRecbto><nProt>935240000000002</nProt>"
             "<digVal>n3XNbHh0L+3oXcR2Jx4v0d0m8lk=</digVal><cStat>100</cStat>"
             "<xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt></protMDFe></mdfeProc>");
}

const QString kChaveFixture = u("35241211222333000181580010000000011123456785");

} // namespace

// ---------------------------------------------------------------------------
// Query by key

// 100: the request is valid and goes with the key's state in the header;
// the loaded manifest becomes its mdfeProc, valid and saved, and with an
// event in the answer the MDFeDFe file is written beside it. A digest that
// differs only in letter case is accepted, another one refused.
TEST(MDFeConsulta, AutorizadoCompletaOManifesto)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    TManifesto &m = assinado(c, aut);
    aut.eventosConsulta = {procEventoMDFeFalso(m.NumID(), u("110114"), 1, u("941260000000050"))};
    TMDFeConsulta &cons = c.ws().Consulta();
    cons.setMDFeChave(m.NumID());
    c.status.clear();

    ASSERT_TRUE(cons.Executar());
    const QList<fiscalteste::PedidoMDFeFalso> feitos = aut.pedidos(u("MDFeConsulta"));
    ASSERT_EQ(feitos.size(), 1);
    EXPECT_EQ(feitos.first().errosEsquema.toStdString(), "");
    EXPECT_EQ(feitos.first().cUF, u("35"));
    EXPECT_EQ(c.status, (QList<TStatusMDFe>{stConsulta, stIdle}));
    EXPECT_EQ(cons.cStat, 100);
    EXPECT_EQ(cons.Protocolo, aut.nProtConsulta);
    EXPECT_EQ(cons.DhRecbto, QDateTime(QDate(2026, 12, 14), QTime(8, 0, 10), QTimeZone(-3 * 3600)));

    const TProcMDFe &proc = m.MDFe().procMDFe;
    EXPECT_EQ(proc.nProt, aut.nProtConsulta);
    EXPECT_EQ(proc.cStat, 100);
    EXPECT_EQ(proc.chMDFe, m.NumID());
    EXPECT_EQ(errosDeEsquema(m.XMLOriginal(), u("schemas/mdfe/procMDFe_v3.00.xsd")).toStdString(), "");
    const auto [rc, saida] = xmlsec1Verificar(m.XMLOriginal(), "infMDFe");
    EXPECT_EQ(rc, 0) << saida.toStdString();

    EXPECT_TRUE(cons.RetMDFeDFe.startsWith(u("<MDFeDFe><procMDFe versao=\"3.00\">")));
    EXPECT_TRUE(cons.RetMDFeDFe.contains(u("</procMDFe><procEventoMDFe versao=\"3.00\"><procEventoMDFe")));
    const QStringList salvos = c.manifestosSalvos();
    ASSERT_EQ(salvos.size(), 2) << salvos.join(u("\n")).toStdString();
    EXPECT_TRUE(salvos.contains(QFileInfo(salvos.first()).path() + u("/") + m.NumID() + u("-MDFeDFe.xml")));
    EXPECT_EQ(lerArquivo(m.NomeArq()), m.XMLOriginal());
    // No event file without ExtrairEventos.
    EXPECT_TRUE(c.arquivos(u("-procEventoMDFe.xml")).isEmpty());

    // The key query compares the digests ignoring letter case; another
    // digest is refused, and the query has no error text of its own.
    for (const bool outroDigest : {false, true}) {
        SCOPED_TRACE(outroDigest ? "outro digest" : "mesmo digest em minúsculas");
        ComponenteWS outro;
        TManifesto &n = assinado(outro, aut);
        aut.digValManifesto[n.NumID()] = outroDigest ? u("AAAAAAAAAAAAAAAAAAAAAAAAAAA=")
                                                     : n.MDFe().signature.DigestValue.toLower();
        outro.ws().Consulta().setMDFeChave(n.NumID());
        if (outroDigest) {
            EXPECT_EQ(erroDe([&] { outro.ws().Consulta().Executar(); }),
                      u("\r\nDigestValue do documento ") + n.NumID() + u(" não confere."));
        } else {
            EXPECT_TRUE(outro.ws().Consulta().Executar());
        }
        EXPECT_EQ(n.XMLOriginal().contains(u("<mdfeProc")), !outroDigest);
    }
}

// A cancelled manifest: true, the protocol and date of the cancellation,
// and the manifest gets only the status. A closed one: true with the
// closure's protocol; the manifest keeps its own authorisation.
TEST(MDFeConsulta, CanceladoEEncerrado)
{
    struct Caso
    {
        int cStat;
        const char *tipo;
        const char *nProt;
    };
    for (const Caso &caso :
         {Caso{101, "110111", "941260000000070"}, Caso{132, "110112", "941260000000080"}}) {
        SCOPED_TRACE(caso.cStat);
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        TManifesto &m = assinado(c, aut);
        aut.cStatConsulta = caso.cStat;
        aut.eventosConsulta = {procEventoMDFeFalso(m.NumID(), u(caso.tipo), 1, u(caso.nProt))};
        TMDFeConsulta &cons = c.ws().Consulta();
        cons.setMDFeChave(m.NumID());
        ASSERT_TRUE(cons.Executar());
        EXPECT_EQ(cons.Protocolo, u(caso.nProt));
        EXPECT_EQ(cons.DhRecbto, QDateTime(QDate(2026, 12, 14), QTime(9, 0, 5), QTimeZone(-3 * 3600)));
        EXPECT_EQ(m.MDFe().procMDFe.cStat, caso.cStat);
        if (caso.cStat == 101) {
            EXPECT_TRUE(m.MDFe().procMDFe.nProt.isEmpty());
            EXPECT_FALSE(m.XMLOriginal().contains(u("<mdfeProc")));
        } else {
            EXPECT_EQ(m.MDFe().procMDFe.nProt, aut.nProtConsulta);
            EXPECT_TRUE(m.XMLOriginal().contains(u("<mdfeProc")));
        }
    }
}

// Three events with ExtrairEventos on and no manifest loaded: three files,
// each in its type's folder and valid. An event Id with "../" or letters,
// or an author that is no CNPJ or CPF, writes no file at all.
TEST(MDFeConsulta, ExtrairEventos)
{
    const QString chave = kChaveFixture;
    {
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        c.config().Arquivos().AdicionarLiteral = true;
        aut.eventosConsulta = {procEventoMDFeFalso(chave, u("110114"), 1, u("941260000000050")),
                               procEventoMDFeFalso(chave, u("110114"), 2, u("941260000000051")),
                               procEventoMDFeFalso(chave, u("110112"), 1, u("941260000000052"))};
        aut.cStatConsulta = 132;
        TMDFeConsulta &cons = c.ws().Consulta();
        cons.ExtrairEventos = true;
        cons.setMDFeChave(chave);
        ASSERT_TRUE(cons.Executar());
        const QStringList eventos = c.arquivos(u("-procEventoMDFe.xml"));
        ASSERT_EQ(eventos.size(), 3) << eventos.join(u("\n")).toStdString();
        QStringList nomes;
        QSet<QString> pastas;
        for (const QString &arq : eventos) {
            nomes << QFileInfo(arq).fileName();
            pastas << QFileInfo(arq).path();
            EXPECT_EQ(
                errosDeEsquema(lerArquivo(arq), u("schemas/mdfe/procEventoMDFe_v3.00.xsd")).toStdString(), "")
                << arq.toStdString();
        }
        EXPECT_EQ(pastas.size(), 2);
        EXPECT_TRUE(nomes.contains(u("110112") + chave + u("01-procEventoMDFe.xml")));
        EXPECT_TRUE(nomes.contains(u("110114") + chave + u("02-procEventoMDFe.xml")));
    }

    struct Forjado
    {
        const char *nome;
        QString evento;
        const char *erro;
    };
    const Forjado forjados[] = {
        {"Id com ../",
         procEventoMDFeFalso(chave, u("110114"), 1, u("941260000000050"), u("11222333000181"),
                             u("ID110114../../../../../../fora/") + chave.left(22)),
         "Identificador do evento não serve como nome de arquivo"},
        {"Id com letras",
         procEventoMDFeFalso(chave, u("110114"), 1, u("941260000000050"), u("11222333000181"),
                             u("ID110114") + chave.left(40) + u("ABCD01")),
         "Identificador do evento não serve como nome de arquivo"},
        {"autor que não é CNPJ",
         procEventoMDFeFalso(chave, u("110114"), 1, u("941260000000050"), u("1122233300018")),
         "CNPJ/CPF do evento não serve como nome de arquivo"},
    };
    for (const Forjado &f : forjados) {
        SCOPED_TRACE(f.nome);
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        aut.eventosConsulta = {procEventoMDFeFalso(chave, u("110114"), 2, u("941260000000051")), f.evento};
        TMDFeConsulta &cons = c.ws().Consulta();
        cons.ExtrairEventos = true;
        cons.setMDFeChave(chave);
        const QString erro = erroDe([&] { cons.Executar(); });
        EXPECT_TRUE(erro.contains(u(f.erro))) << erro.toStdString();
        EXPECT_TRUE(c.arquivos(u(".xml")).filter(u("procEvento")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(c.caminho(u("fora"))));
    }

    // With the manifest loaded, a forged event stops the manifest's files
    // too: nothing of the answer is written.
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    TManifesto &m = assinado(c, aut);
    aut.eventosConsulta = {forjados[0].evento};
    TMDFeConsulta &cons = c.ws().Consulta();
    cons.ExtrairEventos = true;
    cons.setMDFeChave(m.NumID());
    EXPECT_TRUE(erroDe([&] { cons.Executar(); }).contains(u(forjados[0].erro)));
    // Signing saved the signed manifest; the mdfeProc never reached a file.
    for (const QString &salvo : c.manifestosSalvos()) {
        EXPECT_FALSE(salvo.endsWith(u("-MDFeDFe.xml"))) << salvo.toStdString();
        EXPECT_FALSE(lerArquivo(salvo).contains(u("<mdfeProc"))) << salvo.toStdString();
    }
    EXPECT_TRUE(c.arquivos(u(".xml")).filter(u("procEvento")).isEmpty());
}

// The setter refuses a key whose check digit is wrong; an answer 217 is
// false with its reason and touches no manifest.
TEST(MDFeConsulta, ChaveInvalidaENaoEncontrado)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    QString errada = kChaveFixture;
    errada[43] = errada[43] == u'5' ? u'6' : u'5';
    EXPECT_EQ(erroDe<ERADuMDFeException>([&] { c.ws().Consulta().setMDFeChave(errada); }),
              u("Chave \"") + errada + u("\" inválida."));
    EXPECT_TRUE(c.ws().Consulta().MDFeChave().isEmpty());

    TManifesto &m = assinado(c, aut);
    aut.cStatConsulta = 217;
    TMDFeConsulta &cons = c.ws().Consulta();
    cons.setMDFeChave(m.NumID());
    EXPECT_FALSE(cons.Executar());
    EXPECT_EQ(cons.Msg, u("Rejeição: MDF-e não consta na base de dados da SEFAZ"));
    EXPECT_EQ(m.MDFe().procMDFe.cStat, 0);
    EXPECT_EQ(c.mdfe.Status(), stIdle);
}

// ---------------------------------------------------------------------------
// Manifests not closed

// With a CPF and with a CNPJ the request is valid and keeps its accent;
// 111 lists the manifests, 112 is true and empty, another status raises its
// reason through the component.
TEST(MDFeConsultaNaoEnc, CPFeCNPJ)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    aut.naoEncerrados = {{kChaveFixture, u("935240000000002")},
                         {chave(58, 2), u("935240000000003")},
                         {chave(58, 3), u("935240000000004")}};
    for (const char *numero : {"529.982.247-25", "11.222.333/0001-81"}) {
        SCOPED_TRACE(numero);
        ASSERT_TRUE(c.mdfe.ConsultarMDFeNaoEnc(u(numero)));
        const fiscalteste::PedidoMDFeFalso p = aut.pedidos(u("MDFeConsNaoEnc")).last();
        EXPECT_EQ(p.errosEsquema.toStdString(), "");
        EXPECT_TRUE(p.mensagem.contains(u("<xServ>CONSULTAR NÃO ENCERRADOS</xServ>")));
        EXPECT_TRUE(p.mensagem.contains(dfeutil::SomenteDigitos(u(numero))));
        TMDFeConsultaMDFeNaoEnc &cons = c.ws().ConsultaMDFeNaoEnc();
        EXPECT_EQ(cons.cStat, 111);
        ASSERT_EQ(cons.InfMDFe().Count(), 3);
        EXPECT_EQ(cons.InfMDFe().Items(0)->chMDFe, kChaveFixture);
        EXPECT_EQ(cons.InfMDFe().Items(2)->nProt, u("935240000000004"));
    }

    aut.cStatNaoEnc = 112;
    ASSERT_TRUE(c.mdfe.ConsultarMDFeNaoEnc(u("11222333000181")));
    EXPECT_EQ(c.ws().ConsultaMDFeNaoEnc().InfMDFe().Count(), 0);

    aut.cStatNaoEnc = 217;
    EXPECT_EQ(erroDe([&] { c.mdfe.ConsultarMDFeNaoEnc(u("11222333000181")); }),
              u("Rejeição: CNPJ do emitente inválido"));
}

// ---------------------------------------------------------------------------
// Distribution

// A manifest, an event and a document of another schema, with the lot
// zipped and as it is: the request is valid against its schema, the two
// documents are saved under their names and listed, the third is not.
TEST(MDFeDistribuicao, ManifestoEEvento)
{
    for (const int compactado : {1, 0}) {
        SCOPED_TRACE(compactado);
        ComponenteWS c;
        AutorizadorMDFeFalso aut(servico());
        const QString idEvento = u("110112") + kChaveFixture + u("01");
        aut.documentosDist = {
            {u("000000000000001"), u("procMDFe_v3.00.xsd"), mdfeProcDaFixture()},
            {u("000000000000002"), u("procEventoMDFe_v3.00.xsd"),
             procEventoMDFeFalso(kChaveFixture, u("110112"), 1, u("941260000000052"))},
            {u("000000000000003"), u("resMDFe_v1.00.xsd"),
             u("<resMDFe><chMDFe>") + kChaveFixture + u("</chMDFe></resMDFe>")},
        };
        TDistribuicaoDFe &dist = c.ws().DistribuicaoDFe();
        dist.ultNSU = u("0");
        dist.indCompRet = compactado;
        ASSERT_TRUE(dist.Executar());

        const QList<fiscalteste::PedidoMDFeFalso> feitos = aut.pedidos(u("MDFeDistribuicaoDFe"));
        ASSERT_EQ(feitos.size(), 1);
        EXPECT_EQ(feitos.first().errosEsquema.toStdString(), "");
        EXPECT_TRUE(feitos.first().mensagem.contains(u("<ultNSU>000000000000000</ultNSU>")));
        EXPECT_EQ(dist.RetDistMDFe().ultNSU, aut.ultNSUDist);
        EXPECT_EQ(dist.RetDistMDFe().docs.Count(), 3);

        const QStringList lista = dist.ListaArqs();
        ASSERT_EQ(lista.size(), 2);
        EXPECT_EQ(QFileInfo(lista.at(0)).fileName(), kChaveFixture + u("-mdfe.xml"));
        EXPECT_EQ(QFileInfo(lista.at(1)).fileName(), idEvento + u("-procEventoMDFe.xml"));
        for (const QString &arq : lista)
            EXPECT_TRUE(QFileInfo::exists(arq)) << arq.toStdString();
        EXPECT_TRUE(lerArquivo(lista.at(0)).contains(u("<nProt>935240000000002</nProt>")));
        EXPECT_EQ(
            errosDeEsquema(lerArquivo(lista.at(1)), u("schemas/mdfe/procEventoMDFe_v3.00.xsd")).toStdString(),
            "");
        EXPECT_EQ(c.arquivos(u(".xml")).filter(u("resMDFe")).size(), 0);
    }
}

// A request the writer or the schema refuses is not sent; a broken document
// or a forged key keeps the documents around it, named in the message; a
// zipped lot that is no gzip raises.
TEST(MDFeDistribuicao, RecusasEPacotesQuebrados)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    TDistribuicaoDFe &dist = c.ws().DistribuicaoDFe();
    const auto padrao = [&] {
        dist.ultNSU = u("0");
        dist.indDFe = 9;
        dist.verAplic = u("RADuMDFe");
    };
    const auto recusado = [&](const std::function<void()> &ajustar) {
        padrao();
        ajustar();
        return erroDe([&] { dist.Executar(); });
    };
    EXPECT_TRUE(
        recusado([&] { dist.ultNSU = u("12a"); }).startsWith(u("Pedido de distribuição de DFe inválido")));
    EXPECT_TRUE(recusado([&] { dist.indDFe = 5; }).startsWith(u("Pedido de distribuição de DFe inválido")));
    EXPECT_TRUE(recusado([&] {
                    dist.verAplic = QString(21, u'x');
                }).startsWith(u("Pedido de distribuição de DFe inválido")));
    EXPECT_TRUE(aut.pedidos(u("MDFeDistribuicaoDFe")).isEmpty());

    QString forjado = mdfeProcDaFixture();
    forjado.replace(u("Id=\"MDFe") + kChaveFixture, u("Id=\"MDFe../../../../fora/") + kChaveFixture.left(30));
    aut.documentosDist = {
        {u("000000000000001"), u("procMDFe_v3.00.xsd"), mdfeProcDaFixture()},
        {u("000000000000002"), u("procMDFe_v3.00.xsd"), u("<mdfeProc versao=\"3.00\"><MDFe>")},
        {u("000000000000003"), u("procMDFe_v3.00.xsd"), forjado},
        {u("000000000000004"), u("procEventoMDFe_v3.00.xsd"),
         procEventoMDFeFalso(kChaveFixture, u("110112"), 1, u("941260000000052"))},
    };
    padrao();
    ASSERT_TRUE(dist.Executar());
    EXPECT_EQ(dist.ListaArqs().size(), 2);
    EXPECT_TRUE(dist.Msg.startsWith(u("Documento localizado\r\n")));
    EXPECT_TRUE(dist.Msg.contains(u("proc do NSU 000000000000002: documento ilegível")));
    EXPECT_TRUE(
        dist.Msg.contains(u("proc do NSU 000000000000003: Chave do MDF-e não serve como nome de arquivo")))
        << dist.Msg.toStdString();
    EXPECT_EQ(c.arquivos(u(".xml")).filter(u("-mdfe.xml")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(c.caminho(u("fora"))));

    aut.loteCompForjado = u("SGVsbG8gd29ybGQ=");
    EXPECT_TRUE(erroDe([&] {
                    dist.Executar();
                }).contains(u("loteDistMDFeComp: conteúdo não está compactado (gzip)")));
    EXPECT_EQ(c.mdfe.Status(), stIdle);
}

// ---------------------------------------------------------------------------
// Free-form send

// A message the caller made goes unchanged to the address and action given,
// with the versao of its root in the header; the answer's SOAP body comes
// back and no file is saved.
TEST(MDFeEnvioWebService, EnviaOQueOChamadorDeu)
{
    ComponenteWS c;
    AutorizadorMDFeFalso aut(servico());
    c.config().Geral().Salvar = true;
    c.config().WebServices().Salvar = true;
    const qsizetype antes = servico().requisicoes().size();
    TMDFeEnvioWebService &envio = c.ws().EnvioWebService();
    envio.URLEnvio = servico().url(QString::fromLatin1(fiscalteste::caminhoMDFe(u("MDFeStatusServico"))));
    envio.SoapAction = u("http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico/mdfeStatusServicoMDF");
    envio.XMLEnvio = u("<consStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                       "<tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServMDFe>");
    c.status.clear();

    ASSERT_TRUE(envio.Executar());
    EXPECT_EQ(c.status, (QList<TStatusMDFe>{stEnvioWebService, stIdle}));
    EXPECT_TRUE(envio.RetWS.contains(u("<retConsStatServMDFe"))) << envio.RetWS.toStdString();
    const auto enviados = pedidos("MDFeStatusServico", antes);
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(conteudo(enviados.first().corpo, u("mdfeDadosMsg")), envio.XMLEnvio);
    EXPECT_EQ(conteudo(enviados.first().corpo, u("versaoDados")), u("3.00"));
    EXPECT_EQ(enviados.first().acaoSoap, envio.SoapAction.toUtf8());
    EXPECT_TRUE(c.arquivos(u(".xml")).filter(u("salvar")).isEmpty());
}
