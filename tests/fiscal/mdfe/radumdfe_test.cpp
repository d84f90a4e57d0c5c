// The manifest component and its list: a road manifest generated, signed
// (checked by xmlsec1), validated and saved by the component; the QR code,
// with the contingency signature checked by openssl; the validation
// failures; the schema names, status and status codes; loading from text
// and files, and the file-name rules.
#include "cp1252.h"
#include "dfeutil.h"
#include "mdfeeventomdfe.h"
#include "mdfemodelo.h"
#include "mdfew_fixture.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using esquemateste::errosDeEsquema;
using namespace mdfeteste;

namespace {

const QString kURLQRCode = QStringLiteral("https://mdfe.example.gov.br/qrcode");

void gravarArquivo(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray lerArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList arquivosXml(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, {u("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

// A component set up as the issuing side sets it: the test A1 with the
// xmlsec signer, the official schemas, a service table of its own, the
// files under a temporary folder, homologation in SP.
struct Componente
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    std::unique_ptr<TRADuMDFe> mdfe = std::make_unique<TRADuMDFe>();

    explicit Componente(bool comCertificado = true)
    {
        gravarArquivo(
            caminho(u("servicos.ini")),
            u("[MDFe_SP_H]\r\nURL-QRCode=%1\r\nMDFeRecepcao_3.00=https://mdfe.example.gov.br/recepcao\r\n"
              "[MDFe_MG_H]\r\nURL-QRCode=https://mdfe.example.gov.br/qr?\r\n"
              "[MDFe_RJ_H]\r\nURL-QRCode=https://mdfe.example.gov.br/qr?v=3\r\n")
                .arg(kURLQRCode)
                .toUtf8());
        TConfiguracoesMDFe &c = mdfe->Configuracoes();
        c.Geral().setSSLLib(libOpenSSL);
        c.Geral().setSSLXmlSignLib(xsXmlSec);
        if (comCertificado) {
            c.Certificados().setArquivoPFX(certificado().a1.arquivoPFX);
            c.Certificados().setSenha(certificado().a1.senha);
        }
        c.Arquivos().setPathSchemas(testutil::sourcePath(u("schemas/mdfe")));
        c.Arquivos().setPathSalvar(caminho(u("docs")));
        c.Arquivos().PathMDFe = caminho(u("mdfe"));
        c.Arquivos().setIniServicos(caminho(u("servicos.ini")));
        c.WebServices().setUF(u("SP"));
        c.WebServices().Ambiente = taHomologacao;
        c.WebServices().TimeZoneConf.setModoDeteccao(tzManual);
        c.WebServices().TimeZoneConf.setTimeZoneStr(u("-03:00"));
    }

    QString caminho(const QString &nome) const { return QDir(pasta->path()).filePath(nome); }
    TConfiguracoesMDFe &config() { return mdfe->Configuracoes(); }

    // A new item holding the road manifest of the writer's tests.
    TManifesto &novo()
    {
        TManifesto &m = mdfe->Manifestos().Add();
        preencher(m.MDFe());
        return m;
    }
};

// The modal group of a manifest as the component validates it.
QString documentoModal(const QString &xml, const QString &tag)
{
    const qsizetype a = xml.indexOf(u("<") + tag + u(">"));
    const qsizetype f = xml.indexOf(u("</") + tag + u(">"));
    return u("<%1 xmlns=\"http://www.portalfiscal.inf.br/mdfe\">").arg(tag) +
           xml.mid(a + tag.size() + 2, f - a - tag.size() - 2) + u("</") + tag + u(">");
}

int executar(const QString &programa, const QStringList &args, QString *saida = nullptr)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    return p.exitCode();
}

} // namespace

// The whole road of a manifest through the component: generated, signed,
// verified by xmlsec1, its document and modal in their schemas, the QR
// code in the signed text, saved under the issue date's folder, and a
// re-keyed manifest keeps that folder.
TEST(MDFeComponente, RodoviarioAssinadoValidadoESalvo)
{
    Componente c;
    TArquivosConfMDFe &arq = c.config().Arquivos();
    arq.EmissaoPathMDFe = true;
    arq.setSepararPorMes(true);
    TManifesto &m = c.novo();

    c.mdfe->Manifestos().Assinar();
    EXPECT_NO_THROW(c.mdfe->Manifestos().Validar());
    EXPECT_TRUE(m.ErroValidacao().isEmpty());

    const QString assinado = m.XMLAssinado();
    EXPECT_EQ(m.XMLOriginal(), assinado);
    EXPECT_TRUE(assinado.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_EQ(assinado.count(u("<Signature ")), 1);
    const auto [rc, saida] = xmlsec1Verificar(assinado, "infMDFe");
    EXPECT_EQ(rc, 0) << saida.toStdString();
    EXPECT_EQ(errosDeEsquema(ObterDFeXML(assinado, u("MDFe"), c.mdfe->GetNameSpaceURI()),
                             u("schemas/mdfe/mdfe_v3.00.xsd"))
                  .toStdString(),
              "");
    EXPECT_EQ(
        errosDeEsquema(documentoModal(assinado, u("rodo")), u("schemas/mdfe/mdfeModalRodoviario_v3.00.xsd"))
            .toStdString(),
        "");

    // The signature's texts went into the model, the QR code into the text.
    const TMDFe &modelo = m.MDFe();
    EXPECT_EQ(modelo.signature.URI, u("#") + modelo.infMDFe.Id);
    EXPECT_FALSE(modelo.signature.SignatureValue.isEmpty());
    EXPECT_TRUE(assinado.contains(modelo.signature.DigestValue));
    const QString qr = kURLQRCode + u("?chMDFe=") + m.NumID() + u("&tpAmb=2");
    EXPECT_EQ(modelo.infMDFeSupl.qrCodMDFe, qr);
    EXPECT_TRUE(assinado.contains(u("<qrCodMDFe><![CDATA[") + qr + u("]]></qrCodMDFe>")));

    // Signing again signs anew: one signature, still valid.
    m.Assinar();
    EXPECT_EQ(m.XMLAssinado().count(u("<Signature ")), 1);
    EXPECT_EQ(xmlsec1Verificar(m.XMLAssinado(), "infMDFe").first, 0);

    // A change inside infMDFe breaks the signature.
    QString alterado = m.XMLAssinado();
    alterado.replace(u("<nMDF>123</nMDF>"), u("<nMDF>124</nMDF>"));
    EXPECT_NE(xmlsec1Verificar(alterado, "infMDFe").first, 0);

    // Saved when signing, under the month of issue (December 2024).
    const QString pasta = c.caminho(u("mdfe/202412/"));
    const QString arquivo = pasta + m.NumID() + u("-mdfe.xml");
    EXPECT_EQ(arquivosXml(c.caminho(u("mdfe"))), QStringList{arquivo});
    EXPECT_EQ(QString::fromUtf8(lerArquivo(arquivo)), m.XMLAssinado());

    ASSERT_TRUE(m.GravarXML());
    EXPECT_EQ(m.NomeArq(), arquivo);
    const QString chaveAntiga = m.NumID();
    m.MDFe().Ide.nMDF = 124;
    m.MDFe().Ide.dhEmi = QDateTime(QDate(2025, 1, 5), QTime(9, 0));
    m.GerarXML();
    EXPECT_NE(m.NumID(), chaveAntiga);
    EXPECT_EQ(m.NomeArq(), pasta + m.NumID() + u("-mdfe.xml"));
}

// The QR-code text by the service table's address and the emission type; a
// contingency manifest's "sign" is the RSA-SHA1 of the key's digits, checked
// by openssl with the certificate's public key.
TEST(MDFeComponente, QRCode)
{
    Componente c;
    const QString chaveQR = chave(58, 7);
    struct Caso
    {
        int cUF;
        const char *esperado; // before the query
    };
    for (const Caso &caso :
         {Caso{35, "https://mdfe.example.gov.br/qrcode?"}, Caso{31, "https://mdfe.example.gov.br/qr?"},
          Caso{33, "https://mdfe.example.gov.br/qr?v=3&"}}) {
        SCOPED_TRACE(caso.cUF);
        EXPECT_EQ(c.mdfe->GetURLQRCode(caso.cUF, taHomologacao, u("MDFe") + chaveQR, teNormal),
                  u(caso.esperado) + u("chMDFe=") + chaveQR + u("&tpAmb=2"));
    }

    c.config().Geral().FormaEmissao = teContingencia;
    TManifesto &m = c.novo();
    m.Assinar();
    const QString qr = m.MDFe().infMDFeSupl.qrCodMDFe;
    const QString prefixo = kURLQRCode + u("?chMDFe=") + m.NumID() + u("&tpAmb=2&sign=");
    ASSERT_TRUE(qr.startsWith(prefixo)) << qr.toStdString();
    EXPECT_EQ(xmlsec1Verificar(m.XMLAssinado(), "infMDFe").first, 0);

    gravarArquivo(c.caminho(u("chave.txt")), m.NumID().toLatin1());
    gravarArquivo(c.caminho(u("sign.bin")), QByteArray::fromBase64(qr.mid(prefixo.size()).toLatin1()));
    QString saida;
    ASSERT_EQ(executar(u("openssl"),
                       {u("x509"), u("-pubkey"), u("-noout"), u("-in"), certificado().a1.arquivoCertPEM,
                        u("-out"), c.caminho(u("pub.pem"))},
                       &saida),
              0)
        << saida.toStdString();
    EXPECT_EQ(executar(u("openssl"),
                       {u("dgst"), u("-sha1"), u("-verify"), c.caminho(u("pub.pem")), u("-signature"),
                        c.caminho(u("sign.bin")), c.caminho(u("chave.txt"))},
                       &saida),
              0)
        << saida.toStdString();
}

// Failed validations: the two messages with the number and the writer's
// alerts, libxml2's text only when the settings show it; a missing modal, a
// missing document and an empty schema folder never pass.
TEST(MDFeComponente, FalhasDeValidacao)
{
    const QString grande(80, QLatin1Char('A'));
    for (const bool exibir : {false, true}) {
        SCOPED_TRACE(exibir);
        Componente c;
        c.config().Geral().ExibirErroSchema = exibir;
        TManifesto &m = c.novo();
        m.MDFe().Emit.xNome = grande;
        m.Assinar();
        EXPECT_TRUE(m.Alertas().contains(u("Tamanho maior que o máximo permitido")))
            << m.Alertas().toStdString();
        try {
            m.Validar();
            ADD_FAILURE() << "validou";
        } catch (const ERADuMDFeException &e) {
            EXPECT_EQ(m.ErroValidacao(),
                      u("Falha na validação dos dados do Manifesto: 123\r\n") + m.Alertas());
            EXPECT_TRUE(m.ErroValidacaoCompleto().startsWith(m.ErroValidacao() + u("\r\n")));
            EXPECT_TRUE(m.ErroValidacaoCompleto().contains(u("xNome")));
            EXPECT_EQ(e.message(), exibir ? m.ErroValidacaoCompleto() : m.ErroValidacao());
        }
    }

    Componente c;
    TManifesto &m = c.novo();
    m.Assinar();
    const QString assinado = m.XMLAssinado();
    struct Caso
    {
        const char *nome;
        std::function<void()> preparar;
        const char *inicio; // of ErroValidacao; empty: any exception of the framework
    };
    const Caso casos[] = {
        {"sem modal",
         [&] {
             QString t = assinado;
             const qsizetype a = t.indexOf(u("<rodo>"));
             t.remove(a, t.indexOf(u("</rodo>")) + 7 - a);
             m.SetXMLOriginal(t);
         },
         "Falha na validação do Modal do Manifesto: 123"},
        {"sem MDFe", [&] { m.SetXMLOriginal(u("<outro/>")); },
         "Falha na validação dos dados do Manifesto: 123"},
        {"pasta de esquemas vazia",
         [&] {
             m.SetXMLOriginal(assinado);
             c.config().Arquivos().setPathSchemas(c.caminho(u("vazia")));
             QDir().mkpath(c.caminho(u("vazia")));
         },
         ""},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.preparar();
        EXPECT_THROW(m.Validar(), VOVUrURaZazerurar);
        if (*caso.inicio) {
            EXPECT_TRUE(m.ErroValidacao().startsWith(u(caso.inicio))) << m.ErroValidacao().toStdString();
        }
    }
}

// Names, schema files, status, status codes and the owner of the list.
TEST(MDFeComponente, NomesEsquemasEStatus)
{
    Componente c;
    TRADuMDFe &d = *c.mdfe;
    EXPECT_EQ(d.GetNomeModeloDFe(), u("MDFe"));
    EXPECT_EQ(d.GetNameSpaceURI(), u("http://www.portalfiscal.inf.br/mdfe"));
    EXPECT_EQ(d.Status(), stIdle);
    EXPECT_EQ(d.Manifestos().Count(), 0);
    EXPECT_EQ(d.Manifestos().GetNamePath(), u("Manifesto"));

    for (QObject *dono : {static_cast<QObject *>(nullptr), static_cast<QObject *>(new TRADuDFe(&d))}) {
        try {
            TManifestos lista(dono);
            ADD_FAILURE() << "aceitou o dono";
        } catch (const ERADuMDFeException &e) {
            EXPECT_EQ(e.message(), u("AOwner deve ser do tipo TRADuMDFe"));
        }
    }

    // The service's schema: the layout's, the reception's for a name nobody knows.
    const std::pair<const char *, const char *> servicos[] = {
        {"MDFeRecepcao", "MDFe"},
        {"MDFeRecepcaoSinc", "MDFe"},
        {"MDFeRetRecepcao", "consReciMDFe"},
        {"MDFeConsultaProtocolo", "consSitMDFe"},
        {"MDFeStatusServico", "consStatServMDFe"},
        {"RecepcaoEvento", "EventoMDFe"},
        {"MDFeConsNaoEnc", "consMDFeNaoEnc"},
        {"MDFeDistDFeInt", "distDFeInt"},
        {"OutroServico", "MDFe"},
    };
    for (const auto &[servico, schema] : servicos)
        EXPECT_EQ(d.NomeServicoToNomeSchema(u(servico)), u(schema)) << servico;

    const QString pasta = c.config().Arquivos().PathSchemas();
    EXPECT_EQ(d.GerarNomeArqSchema(LayMDFeRecepcao, 3.0), pasta + u("mdfe_v3.00.xsd"));
    EXPECT_EQ(d.GerarNomeArqSchema(LayMDFeEvento, 3.0), pasta + u("eventoMDFe_v3.00.xsd"));
    EXPECT_EQ(d.GerarNomeArqSchemaEvento(schevCancMDFe, 3.0), pasta + u("evCancMDFe_v3.00.xsd"));
    EXPECT_EQ(d.GerarNomeArqSchemaEvento(schevCancMDFe, 0), QString());
    EXPECT_EQ(d.LerVersaoDeParams(LayMDFeRecepcao), u("3.00"));

    struct Modal
    {
        const char *xml;
        TSchemaMDFe schema;
        const char *arquivo;
    };
    const Modal modais[] = {
        {"<infModal versaoModal=\"3.00\"><rodo><RNTRC>1</RNTRC></rodo></infModal>", schmdfeModalRodoviario,
         "mdfeModalRodoviario_v3.00.xsd"},
        {"<infModal versaoModal=\"3.00\"> <aereo><nac>1</nac></aereo> </infModal>", schmdfeModalAereo,
         "mdfeModalAereo_v3.00.xsd"},
        {"<infModal versaoModal=\"3.00\"><aquav><irin>1</irin></aquav></infModal>", schmdfeModalAquaviario,
         "mdfeModalAquaviario_v3.00.xsd"},
        {"<infModal versaoModal=\"3.00\"><ferrov><trem/></ferrov></infModal>", schmdfeModalFerroviario,
         "mdfeModalFerroviario_v3.00.xsd"},
        {"<infModal versaoModal=\"3.00\"></infModal>", schErro, "Erro_v3.00.xsd"},
        {"<rodo></rodo><infModal versaoModal=\"3.00\"/>", schErro, "Erro_v3.00.xsd"},
    };
    for (const Modal &mo : modais) {
        EXPECT_EQ(TRADuMDFe::IdentificaSchemaModal(u(mo.xml)), mo.schema) << mo.xml;
        EXPECT_EQ(d.GerarNomeArqSchemaModal(u(mo.xml), 3.0), pasta + u(mo.arquivo)) << mo.xml;
    }
    EXPECT_EQ(d.GerarNomeArqSchemaModal(u(modais[0].xml), 0), QString());

    for (int cStat : {100, 101, 110, 135, 150, 151, 155, 204, 301, 302, 303}) {
        SCOPED_TRACE(cStat);
        EXPECT_EQ(TRADuMDFe::CstatConfirmada(cStat), cStat == 100 || cStat == 150);
        EXPECT_EQ(TRADuMDFe::CstatProcessado(cStat),
                  cStat == 100 || cStat == 110 || cStat == 150 || cStat == 301 || cStat == 302);
        EXPECT_EQ(TRADuMDFe::CstatCancelada(cStat), cStat == 101 || cStat == 151 || cStat == 155);
    }

    // The status event fires once per change; e-mail sets and clears its
    // status even when the send fails.
    QList<TStatusMDFe> vistos;
    d.OnStatusChange = [&](TRADuDFe *s) {
        EXPECT_EQ(s, &d);
        vistos << d.Status();
    };
    d.SetStatus(stConsulta);
    d.SetStatus(stConsulta);
    d.SetStatus(stIdle);
    EXPECT_THROW(d.EnviarEmail(u("a@example.com"), u("MDF-e")), VOVUrURaZazerurar);
    EXPECT_EQ(vistos, (QList<TStatusMDFe>{stConsulta, stIdle, stEmail, stIdle}));
}

// Loading from text and files, the signed text of a loaded manifest and the
// file-name rules.
TEST(MDFeComponente, CarregarEGravar)
{
    Componente c;
    TManifesto &origem = c.novo();
    origem.Assinar();
    const QString assinado = origem.XMLAssinado();
    const QString corpo = dfeutil::SemDeclaracaoXml(assinado);
    origem.MDFe().procMDFe.nProt = u("935240000012345");
    origem.MDFe().procMDFe.cStat = 100;
    origem.MDFe().procMDFe.xMotivo = u("Autorizado o uso do MDF-e");
    origem.MDFe().procMDFe.chMDFe = origem.NumID();
    origem.MDFe().procMDFe.dhRecbto = QDateTime(QDate(2024, 12, 10), QTime(10, 1));
    const QString proc = origem.GerarXML();
    ASSERT_TRUE(proc.contains(u("<mdfeProc"))) << proc.toStdString();

    TManifesto &outro = c.novo();
    outro.MDFe().Ide.nMDF = 200;
    outro.GerarXML();
    const QString segundo = dfeutil::SemDeclaracaoXml(outro.XMLOriginal());

    struct Caso
    {
        const char *nome;
        QString texto;
        int jaNaLista;
        QStringList xmls; // XMLOriginal of each item added
        bool resultado;
    };
    const QString decl = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const Caso casos[] = {
        {"mdfeProc inteiro", proc, 0, {proc}, true},
        {"dois MDFe com texto entre eles",
         corpo + u("\r\n lixo <br> \r\n") + segundo,
         0,
         {decl + corpo, decl + segundo},
         true},
        {"MDFe e depois mdfeProc",
         corpo + dfeutil::SemDeclaracaoXml(proc),
         0,
         {decl + corpo, decl + dfeutil::SemDeclaracaoXml(proc)},
         true},
        {"sem </MDFe>, lista vazia", u("<MDFe><infMDFe/>"), 0, {}, false},
        {"sem </MDFe>, lista com um", u("<MDFe><infMDFe/>"), 1, {}, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Componente alvo(false);
        TManifestos &lista = alvo.mdfe->Manifestos();
        for (int i = 0; i < caso.jaNaLista; ++i)
            lista.Add();
        EXPECT_EQ(lista.LoadFromString(caso.texto), caso.resultado);
        ASSERT_EQ(lista.Count(), caso.jaNaLista + int(caso.xmls.size()));
        for (int i = 0; i < int(caso.xmls.size()); ++i)
            EXPECT_EQ(lista.Items(caso.jaNaLista + i).XMLOriginal(), caso.xmls.at(i)) << i;
    }

    // A manifest the reader refuses: its error passes on and the manifest
    // stays in the list with its text, as it was added before reading.
    {
        Componente alvo(false);
        TManifestos &lista = alvo.mdfe->Manifestos();
        const QString semId = u("<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe versao=\"3.00\">"
                                "</infMDFe></MDFe>");
        EXPECT_THROW(lista.LoadFromString(semId), rtl::Exception);
        ASSERT_EQ(lista.Count(), 1);
        EXPECT_EQ(lista.Items(0).XMLOriginal(), decl + semId);
    }

    // The processed manifest read back: protocol and signature; its signed
    // text is given without signing again (this component has no certificate).
    {
        Componente alvo(false);
        TManifestos &lista = alvo.mdfe->Manifestos();
        ASSERT_TRUE(lista.LoadFromString(proc));
        TManifesto &lido = lista.Items(0);
        EXPECT_EQ(lido.NumID(), origem.NumID());
        EXPECT_EQ(lido.cStat(), 100);
        EXPECT_EQ(lido.Msg(), u("Autorizado o uso do MDF-e"));
        EXPECT_TRUE(lido.Confirmado());
        EXPECT_TRUE(lido.Processado());
        EXPECT_EQ(lido.MDFe().signature.SignatureValue, origem.MDFe().signature.SignatureValue);
        EXPECT_EQ(lido.GetXMLAssinado(), proc);
    }

    // From a file: only the items it added take its name; a Windows-1252
    // file is read as it declares.
    {
        Componente alvo(false);
        TManifestos &lista = alvo.mdfe->Manifestos();
        lista.Add();
        QString texto = corpo + segundo;
        texto.replace(u("CARGA DE EQUIPAMENTOS"), u("CARGA DE EQUIPAMENTOS ELÉTRICOS"));
        const QString arquivo = alvo.caminho(u("dois.xml"));
        gravarArquivo(arquivo, rtl::toCp1252(u("<?xml version=\"1.0\" encoding=\"windows-1252\"?>") + texto));
        ASSERT_TRUE(lista.LoadFromFile(arquivo));
        ASSERT_EQ(lista.Count(), 3);
        EXPECT_EQ(lista.Items(0).NomeArq(), QString());
        EXPECT_EQ(lista.Items(1).NomeArq(), arquivo);
        EXPECT_EQ(lista.Items(2).NomeArq(), arquivo);
        EXPECT_EQ(lista.Items(1).MDFe().infAdic.infCpl, u("CARGA DE EQUIPAMENTOS ELÉTRICOS"));
        EXPECT_EQ(lista.Items(2).MDFe().Ide.nMDF, 200);
    }

    // File names: no key, a folder in the name, a folder given.
    TManifesto &vazio = c.mdfe->Manifestos().Add();
    try {
        vazio.CalcularNomeArquivo();
        ADD_FAILURE() << "sem chave";
    } catch (const ERADuMDFeException &e) {
        EXPECT_EQ(e.message(), u("ID Inválido. Impossível Salvar XML"));
    }
    EXPECT_EQ(origem.CalcularNomeArquivoCompleto(u("/tmp/x/a.xml"), u("/outra")), u("/tmp/x/a.xml"));
    EXPECT_EQ(origem.CalcularNomeArquivoCompleto(u("a.xml"), u("/outra")), u("/outra/a.xml"));
    EXPECT_EQ(origem.CalcularNomeArquivoCompleto(QString(), u("/outra/")),
              u("/outra/") + origem.NumID() + u("-mdfe.xml"));

    // The list saves each item under the name and folder given.
    c.mdfe->Manifestos().Clear();
    c.mdfe->Manifestos().LoadFromString(corpo);
    ASSERT_TRUE(c.mdfe->Manifestos().GravarXML(c.caminho(u("salvos/um.xml"))));
    EXPECT_EQ(QString::fromUtf8(lerArquivo(c.caminho(u("salvos/um.xml")))), decl + corpo);
}

// Saving while signing follows the settings: nothing is written when only
// processed manifests are saved, or when saving is off.
TEST(MDFeComponente, SalvarAoAssinar)
{
    for (const auto &[salvar, soProcessados] : {std::pair{true, true}, std::pair{false, false}}) {
        Componente c;
        c.config().Arquivos().Salvar = salvar;
        c.config().Arquivos().SalvarApenasMDFeProcessados = soProcessados;
        c.novo().Assinar();
        EXPECT_EQ(arquivosXml(c.pasta->path()), QStringList{}) << salvar << soProcessados;
    }
}
