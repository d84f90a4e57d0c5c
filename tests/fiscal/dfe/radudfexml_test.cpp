// Enveloped signatures of fiscal documents by both signers (checked with the
// xmlsec1 command line and against each other), their verification, and
// schema validation.
#include "certificados_teste.h"
#include "radudfeexception.h"
#include "radudfeschemaerro.h"
#include "radudfessl.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Member order matters here. The folder must exist before the factory receives its path, and the
// factory must exist before it issues the certificate. Destruction runs in reverse, so the
// temporary folder goes last.
struct Ambiente
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado a1 = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
};

Ambiente &amb()
{
    // Built on the first call and kept until the program ends, so the tests share one folder and
    // one main certificate instead of issuing a new one each time. File names used with gravar are
    // therefore shared between tests too.
    static Ambiente a;
    return a;
}

QString gravar(const QString &nome, const QByteArray &dados)
{
    // Truncate means a second call with the same name replaces the earlier content. The file
    // object closes when the function returns, so the data is flushed before the caller hands the
    // path to a validator or to xmlsec1.
    const QString arquivo = QDir(amb().pasta->path()).filePath(nome);
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(dados);
    return arquivo;
}

std::unique_ptr<TDFeSSL> facade(TSSLXmlSignLib lib, TSSLDgst dgst = dgstSHA1)
{
    // Each call gives a fresh object with no state from an earlier case. The crypto library is
    // OpenSSL for both signers, so a difference between two facades with the same digest comes
    // from the XML signing library alone.
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->setSSLCryptLib(cryOpenSSL);
    ssl->setSSLXmlSignLib(lib);
    ssl->setArquivoPFX(amb().a1.arquivoPFX);
    ssl->setSenha(amb().a1.senha);
    ssl->SSLDgst = dgst;
    return ssl;
}

// The sample holds the details that canonicalization and encoding tend to disturb: an empty
// element, an escaped ampersand and an accented letter. It has no line breaks, so a break found in
// the signed text must come from the signer.
const char *const NFE = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                        "<infNFe versao=\"4.00\" Id=\"NFe35240111222333000181550010000000011000000010\">"
                        "<ide><cUF>35</cUF><natOp>VENDA DE MERCADORIA</natOp><obs></obs></ide>"
                        "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA TESTE &amp; CIA LTDA</xNome></emit>"
                        "<det nItem=\"1\"><prod><xProd>CAFÉ TORRADO</xProd></prod></det>"
                        "</infNFe></NFe>";

// Exit code and output of "xmlsec1 --verify" with the test CA trusted.
std::pair<int, QString> xmlsec1Verify(const QString &xml, bool comId = true)
{
    // The text is written as UTF-8, so a declaration inside it must not name another encoding. The
    // same file name is reused by each call, so two verifications must not overlap.
    const QString arq = gravar(QStringLiteral("verificar.xml"), xml.toUtf8());
    QStringList comIds;
    // Without a DTD, an XML parser does not know that the attribute Id is an identifier, and a
    // reference such as "#NFe3524..." cannot be resolved. Naming the namespace and element
    // supplies that; a document signed with an empty URI does not need it.
    if (comId)
        comIds << QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe");
    return amb().fabrica.verificarArquivo(arq, comIds);
}

bool validarAssinatura(TDFeSSL &ssl, const QString &xml, QString &msg)
{
    // A signature that does not match comes back as false with the reason in msg, but an
    // unreadable certificate may raise instead, so callers have to expect both outcomes.
    return ssl.SSLXmlSignClass().ValidarAssinatura(xml, msg, QStringLiteral("infNFe"), {}, {}, {}, {});
}

QString assinar(TDFeSSL &ssl, const QString &xml)
{
    // The first name is the document element that receives the signature, the second is the
    // element whose content is digested.
    return ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
}

void esperarErro(const std::function<void()> &f, const QString &mensagem)
{
    // An exception of another type is not caught here; it leaves the helper and GoogleTest reports
    // the test as failed. The message is compared in full, so a change of wording in the library
    // breaks these tests.
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << mensagem.toStdString();
    } catch (const VOVUrURaZazerurar &e) {
        EXPECT_EQ(e.message(), mensagem);
    }
}

TEST(DFeXmlAssinatura, AmbosAssinantesDaoOsMesmosBytesEVerificam)
{
    for (TSSLDgst dgst : {dgstSHA1, dgstSHA256, dgstSHA512}) {
        SCOPED_TRACE(int(dgst));
        auto sec = facade(xsXmlSec, dgst);
        auto lib = facade(xsLibXml2, dgst);
        // The signatures can be compared byte by byte because RSA signing with PKCS#1 v1.5
        // padding, which these XML signature algorithms use, is deterministic: same key and same
        // SignedInfo give the same value.
        const QString porSec = assinar(*sec, u(NFE));
        const QString porLib = assinar(*lib, u(NFE));
        EXPECT_EQ(porSec.toStdString(), porLib.toStdString());

        EXPECT_TRUE(porLib.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe")));
        EXPECT_TRUE(
            porLib.contains(u("<Reference URI=\"#NFe35240111222333000181550010000000011000000010\">")));
        EXPECT_TRUE(porLib.contains(u("</infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
        EXPECT_TRUE(porLib.contains(u("<obs></obs>"))) << "empty elements keep start and end tags";
        EXPECT_TRUE(porLib.contains(u("CAFÉ TORRADO")));
        // This also covers the base64 text of the signature and the certificate, which signing
        // libraries commonly wrap into lines.
        EXPECT_FALSE(porLib.contains(QLatin1Char('\n')));
        // The expected text runs up to the closing NFe tag, so it also fixes the position of the
        // signature: last child of NFe, outside the signed infNFe.
        EXPECT_TRUE(porLib.contains(u("<X509Certificate>") + sec->GetDadosCertificado().DERBase64 +
                                    u("</X509Certificate></X509Data></KeyInfo></Signature></NFe>")));
        // One certificate means the signer's own; the issuing chain is not embedded.
        EXPECT_EQ(porLib.count(u("<X509Certificate>")), 1);

        // Verifying one of the two texts is enough, since they were compared as equal above.
        const auto [rc, saida] = xmlsec1Verify(porSec);
        EXPECT_EQ(rc, 0) << saida.toStdString();

        // The facade that did not produce porSec validates it as well, so an error shared by
        // signing and validating inside one library would not go unnoticed.
        for (TDFeSSL *ssl : {sec.get(), lib.get()}) {
            QString msg;
            EXPECT_TRUE(validarAssinatura(*ssl, porSec, msg)) << msg.toStdString();
        }
    }
}

TEST(DFeXmlAssinatura, FormasDoDocumento)
{
    struct Caso
    {
        const char *nome;
        QString entrada;
        bool comId;
    };
    // The empty obs element changes as well: "<obs></obs>" becomes a pair of tags with a CRLF and
    // four spaces between them. The line breaks therefore fall both between elements and inside
    // one that was empty.
    QString indentado = u(NFE);
    indentado.replace(u("><"), u(">\r\n    <"));
    // With no Id to point at, the signer must refer to the whole document, which shows up below as
    // an empty URI.
    QString semId = u(NFE);
    semId.replace(u(" Id=\"NFe35240111222333000181550010000000011000000010\""), QString());
    // Only the declaration changes. The text is already decoded in the QString, so the accented
    // letter is the same character as in the UTF-8 case.
    QString iso = u(NFE);
    iso.replace(u("encoding=\"UTF-8\""), u("encoding=\"ISO-8859-1\""));
    const Caso casos[] = {
        {"indentado", indentado, true},
        {"sem Id", semId, false},
        {"ISO-8859-1", iso, true},
    };
    for (const Caso &caso : casos) {
        for (TSSLXmlSignLib lib : {xsXmlSec, xsLibXml2}) {
            SCOPED_TRACE(std::string(caso.nome) + (lib == xsXmlSec ? " xmlsec" : " libxml2"));
            auto ssl = facade(lib);
            const QString assinado = assinar(*ssl, caso.entrada);
            EXPECT_FALSE(assinado.contains(QLatin1Char('\n')));
            EXPECT_FALSE(assinado.contains(QLatin1Char('\r')));
            if (!caso.comId) {
                EXPECT_TRUE(assinado.contains(u("<Reference URI=\"\">")));
            }
            if (QLatin1String(caso.nome) == QLatin1String("ISO-8859-1")) {
                // A declaration of another encoding does not come back: the
                // signed text is UTF-8 (saving it puts that declaration in front).
                EXPECT_TRUE(assinado.startsWith(u("<NFe"))) << assinado.left(80).toStdString();
            }
            // The file for xmlsec1 is written in UTF-8. If it still declared ISO-8859-1, the two
            // bytes of "É" would be read as two characters and the digest would no longer match.
            // Where the name does not occur, the replacement changes nothing.
            QString paraVerificar = assinado;
            paraVerificar.replace(u("ISO-8859-1"), u("UTF-8"));
            const auto [rc, saida] = xmlsec1Verify(paraVerificar, caso.comId);
            EXPECT_EQ(rc, 0) << saida.toStdString();
            QString msg;
            EXPECT_TRUE(validarAssinatura(*ssl, assinado, msg)) << msg.toStdString();

            // Signing again replaces the signature.
            const QString denovo = assinar(*ssl, assinado);
            // The space after the name matters: without it, SignatureMethod and SignatureValue
            // would be counted too.
            EXPECT_EQ(denovo.count(u("<Signature ")), 1);
            // Equality holds only if the old signature is left out of the new digest and the new
            // one lands in the same place.
            EXPECT_EQ(denovo, assinado);
        }
    }
}

TEST(DFeXmlAssinatura, ConteudoAlteradoFalhaECertificadoDaEmpresaFica)
{
    for (TSSLXmlSignLib lib : {xsXmlSec, xsLibXml2}) {
        SCOPED_TRACE(lib == xsXmlSec ? "xmlsec" : "libxml2");
        auto ssl = facade(lib);
        const QString assinado = assinar(*ssl, u(NFE));
        const QString serie = ssl->GetDadosCertificado().NumeroSerie;
        ASSERT_FALSE(serie.isEmpty());

        QString alterado = assinado;
        // One extra letter inside infNFe changes its digest, while SignedInfo and SignatureValue
        // still agree with each other. This isolates the digest check.
        alterado.replace(u("VENDA DE MERCADORIA"), u("VENDA DE MERCADORIAS"));
        QString msg;
        EXPECT_FALSE(validarAssinatura(*ssl, alterado, msg));
        // The libxml2 signer tells a digest mismatch apart and names the element; the xmlsec one
        // gives the same general message as for a bad signature value.
        EXPECT_EQ(msg, lib == xsLibXml2 ? u("DigestValue não confere. Conteúdo de \"infNFe\" foi alterado")
                                        : u("Erro: Assinatura é inválida"));

        // A changed signature value, digest intact.
        QString sv = assinado;
        // 16 is the length of "<SignatureValue>", so p is the first base64 character of the value.
        const qsizetype p = sv.indexOf(u("<SignatureValue>")) + 16;
        // Swapping between A and B guarantees a different character that is still valid base64, so
        // the failure comes from the signature check and not from decoding.
        sv[p] = sv[p] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        EXPECT_FALSE(validarAssinatura(*ssl, sv, msg));
        EXPECT_EQ(msg, u("Erro: Assinatura é inválida"));

        if (lib == xsLibXml2) {
            // A certificate text the provider cannot read raises as the provider does.
            QString cert = assinado;
            // 17 is the length of "<X509Certificate>". The replacement stops at the closing tag,
            // so the XML stays well formed and only the certificate text is wrong.
            const qsizetype i = cert.indexOf(u("<X509Certificate>")) + 17;
            cert.replace(i, cert.indexOf(u("</X509Certificate>")) - i, u("QUJD"));
            EXPECT_ANY_THROW(validarAssinatura(*ssl, cert, msg));
        }

        // Validation reads the certificate carried by the document. After the failures above, the
        // facade must still hold the company's own certificate, or the next document would be
        // signed with wrong data.
        EXPECT_TRUE(ssl->GetCertificadoLido());
        EXPECT_EQ(ssl->GetDadosCertificado().NumeroSerie, serie);
        EXPECT_FALSE(ssl->GetDadosCertificado().RazaoSocial.isEmpty());
    }
}

// The signer keeps the certificate's key between documents; new
// certificate settings bring the new key, and a wrong password is refused.
TEST(DFeXmlAssinatura, ChaveGuardadaAteOCertificadoMudar)
{
    auto ssl = facade(xsXmlSec);
    const QString primeiro = assinar(*ssl, u(NFE));
    EXPECT_EQ(assinar(*ssl, u(NFE)), primeiro);

    // The request is the same as for the first certificate, so a difference in the signed text
    // comes from the newly issued certificate and key, not from other settings.
    const certteste::Certificado outro = amb().fabrica.emitir(QStringLiteral("a1-outro"), certteste::pedidoA1());
    ssl->setArquivoPFX(outro.arquivoPFX);
    ssl->setSenha(outro.senha);
    const QString segundo = assinar(*ssl, u(NFE));
    EXPECT_NE(segundo, primeiro);
    // Finding the new certificate in the text does not prove which key signed. The xmlsec1 check
    // that follows does, because it would fail if the old key had been kept beside the new
    // certificate.
    EXPECT_TRUE(segundo.contains(u("<X509Certificate>") + ssl->GetDadosCertificado().DERBase64));
    const auto [rc, saida] = xmlsec1Verify(segundo);
    EXPECT_EQ(rc, 0) << "signed with the new certificate's key: " << saida.toStdString();

    // Changing the password alone must also drop the key kept from the last signing. If it did
    // not, this call would succeed with the old key and nothing would be thrown.
    ssl->setSenha("errada");
    EXPECT_THROW(assinar(*ssl, u(NFE)), VOVUrURaZazerurar);
}

TEST(DFeXmlAssinatura, CadeiaConferidaComPastaDeConfianca)
{
    const QString confiavel = QDir(amb().pasta->path()).filePath(u("confiaveis"));
    const QString vazia = QDir(amb().pasta->path()).filePath(u("outras"));
    QDir().mkpath(confiavel);
    // The second folder exists but stays empty, so the refusal below is about a missing trusted
    // issuer and not about a missing path.
    QDir().mkpath(vazia);
    // QFile::copy does not overwrite an existing target, so the authority is copied once, before
    // the loop over the signers.
    QFile::copy(amb().fabrica.arquivoCA(), QDir(confiavel).filePath(u("ac.pem")));
    for (TSSLXmlSignLib lib : {xsXmlSec, xsLibXml2}) {
        SCOPED_TRACE(lib == xsXmlSec ? "xmlsec" : "libxml2");
        auto ssl = facade(lib);
        const QString assinado = assinar(*ssl, u(NFE));
        QString msg;
        ssl->PastaCertificadosConfiaveis = confiavel;
        EXPECT_TRUE(validarAssinatura(*ssl, assinado, msg)) << msg.toStdString();
        // Same facade and same document as the accepted case: only the folder changes, so the
        // setting must be consulted again at each validation and not remembered from the first
        // one.
        ssl->PastaCertificadosConfiaveis = vazia;
        EXPECT_FALSE(validarAssinatura(*ssl, assinado, msg));
        EXPECT_TRUE(msg.startsWith(u("Erro: Certificado da Assinatura não é confiável: ")))
            << msg.toStdString();
    }
}

TEST(DFeXmlAssinatura, DigestSemModeloERecusado)
{
    for (TSSLXmlSignLib lib : {xsXmlSec, xsLibXml2}) {
        // Setting the digest raises nothing here, since the facade is built outside the checked
        // call; the refusal is expected when signing, with the same message from both signers.
        auto ssl = facade(lib, dgstMD5);
        esperarErro([&] { assinar(*ssl, u(NFE)); }, u("Digest Algorithm, \"md5\" não suportado"));
    }
}

TEST(DFeXmlAssinatura, AntesDeAssinar)
{
    auto ssl = facade(xsLibXml2);
    // The callback gets the XML by reference. When it replaces the text, that text is expected
    // back as the result with no signature added, even though it has no NFe element.
    ssl->AntesDeAssinar = [](QString &xml, const QString &, const QString &, const QString &, const QString &,
                             const QString &) { xml = u("<feito/>"); };
    EXPECT_EQ(assinar(*ssl, u(NFE)), u("<feito/>"));
    int chamadas = 0;
    // This callback leaves the XML untouched, so normal signing must follow. The counter shows
    // that it runs once per document.
    ssl->AntesDeAssinar = [&](QString &, const QString &doc, const QString &inf, const QString &,
                              const QString &, const QString &) {
        ++chamadas;
        EXPECT_EQ(doc, u("NFe"));
        EXPECT_EQ(inf, u("infNFe"));
    };
    EXPECT_TRUE(assinar(*ssl, u(NFE)).contains(u("<SignatureValue>")));
    EXPECT_EQ(chamadas, 1);
}

// The base services, reached through a descendant.
struct Servicos : TDFeSSLXmlSignClass
{
    using TDFeSSLXmlSignClass::AjustarXMLAssinado;
    using TDFeSSLXmlSignClass::InserirTemplateAssinatura;
    using TDFeSSLXmlSignClass::LerDigestAssinatura;
    using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;
};

TEST(DFeXmlAssinatura, ServicosDoAssinante)
{
    TDFeSSL ssl;
    // The facade has no certificate and no library chosen: the services tested here work on text
    // alone. The using declarations in Servicos make them callable from the test.
    Servicos s(&ssl);
    const struct
    {
        const char *algoritmo;
        int digest; // -1: error
        const char *erro;
    } casos[] = {
        {"http://www.w3.org/2000/09/xmldsig#rsa-sha1", dgstSHA1, ""},
        {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", dgstSHA256, ""},
        {"http://www.w3.org/2001/04/xmldsig-more#RSA-SHA512", dgstSHA512, ""},
        {"http://www.w3.org/2001/04/xmldsig-more#rsa-md5", -1, "Digest Algorithm, \"rsa-md5\" não suportado"},
        {"urn:outro", -1, "Não foi possivel recuperar o \"Digest Algorithm\" do XML"},
    };
    // The table shows the rules: the algorithm name is matched without regard to case
    // ("RSA-SHA512" is accepted), an unsupported name such as "rsa-md5" is quoted in the error,
    // and an address with no recognizable algorithm part gets a different message.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.algoritmo);
        const QString xml = u("<Signature><SignedInfo><SignatureMethod Algorithm=\"") + u(c.algoritmo) +
                            u("\" /></SignedInfo></Signature>");
        if (c.digest >= 0)
            EXPECT_EQ(s.LerDigestAssinatura(xml), c.digest);
        else
            esperarErro([&] { s.LerDigestAssinatura(xml); }, u(c.erro));
    }

    const QString comTemplate =
        s.InserirTemplateAssinatura(u(NFE), true, u("NFe"), QString(), QString(), QString());
    // The template goes right before the closing tag of the named document element, which here
    // places it after infNFe. That is why asking for "CTe", whose closing tag is absent, raises an
    // error.
    EXPECT_TRUE(comTemplate.contains(u("</infNFe><Signature ")));
    EXPECT_TRUE(comTemplate.contains(u("URI=\"#NFe35240111222333000181550010000000011000000010\"")));
    esperarErro([&] { s.InserirTemplateAssinatura(u(NFE), true, u("CTe"), {}, {}, {}); },
                u("Não encontrei final do elemento: </CTe>"));

    // The signing library's breaks and extra certificates leave KeyInfo;
    // SignedInfo stays as it was.
    const QString bruto = u("<a><SignedInfo>x\n y</SignedInfo><SignatureValue>AB\nCD</SignatureValue>"
                            "<KeyInfo>\n<X509Data>\n<X509Certificate>C1</X509Certificate>\n"
                            "<X509Certificate>C2</X509Certificate></X509Data></KeyInfo></a>\n");
    // With a certificate given, "MEU" takes the place of both C1 and C2. The break inside
    // SignedInfo has to survive, since that element is what was signed and altering its whitespace
    // would invalidate the signature.
    EXPECT_EQ(s.AjustarXMLAssinado(bruto, u("MEU")),
              u("<a><SignedInfo>x\n y</SignedInfo><SignatureValue>ABCD</SignatureValue>"
                "<KeyInfo><X509Data><X509Certificate>MEU</X509Certificate></X509Data></KeyInfo></a>"));
    // With no certificate given, the last of those present is kept, so C2 remains and C1 goes.
    EXPECT_EQ(s.AjustarXMLAssinado(bruto),
              u("<a><SignedInfo>x\n y</SignedInfo><SignatureValue>ABCD</SignatureValue>"
                "<KeyInfo><X509Data><X509Certificate>C2</X509Certificate></X509Data></KeyInfo></a>"));
}

// ---- Schema validation ------------------------------------------------------

QString statusServ(const char *tpAmb, const QString &doctype = QString(), const char *xServ = "STATUS")
{
    // The doctype sits between the declaration and the root, the place XML requires. Values are
    // inserted without escaping, which lets a caller pass "&e;" as a real entity reference.
    return u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + doctype +
           u("<consStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>") +
           u(tpAmb) + u("</tpAmb><cUF>35</cUF><xServ>") + u(xServ) + u("</xServ></consStatServ>");
}

TEST(DFeXmlSchema, ValidarComSchemasDaNFe)
{
    const QString xsd = testutil::sourcePath(u("schemas/nfe/consStatServ_v4.00.xsd"));
    // This one is well-formed XML that is not a schema, while the next is not XML at all. They
    // fail at different stages and may give different messages.
    const QString naoSchema = gravar(u("naoschema.xsd"), "<qualquer><coisa/></qualquer>");
    const QString corrompido = gravar(u("corrompido.xsd"), "isto nao e xml");
    const QString segredo = gravar(u("segredo.txt"), "SEGREDO");
    for (TSSLXmlSignLib lib : {xsXmlSec, xsLibXml2}) {
        SCOPED_TRACE(lib == xsXmlSec ? "xmlsec" : "libxml2");
        auto ssl = facade(lib);
        // The old text is there to show that a successful validation clears msg instead of leaving
        // an earlier error in it.
        QString msg = u("antigo");
        EXPECT_TRUE(ssl->Validar(statusServ("2"), xsd, msg));
        EXPECT_EQ(msg, QString());

        EXPECT_FALSE(ssl->Validar(statusServ("9"), xsd, msg));
        EXPECT_TRUE(msg.contains(u("tpAmb"))) << msg.toStdString();

        // A schema that is not named or not found raises an exception, unlike a schema that exists
        // but cannot be used, which returns false with a message.
        esperarErro([&] { ssl->Validar(statusServ("2"), QString(), msg); },
                    u("Arquivo de Schema não especificado"));
        const QString faltando = QDir(amb().pasta->path()).filePath(u("faltando.xsd"));
        esperarErro([&] { ssl->Validar(statusServ("2"), faltando, msg); },
                    u("Arquivo \r\n") + faltando + u("\r\nNão encontrado"));

        EXPECT_FALSE(ssl->Validar(statusServ("2"), naoSchema, msg));
        if (lib == xsLibXml2) {
            EXPECT_TRUE(msg.startsWith(u("Erro: Schema inválido --> "))) << msg.toStdString();
        } else {
            EXPECT_EQ(msg, u("Error: the schema itself is not valid"));
        }
        EXPECT_FALSE(ssl->Validar(statusServ("2"), corrompido, msg));
        if (lib == xsXmlSec) {
            EXPECT_EQ(msg, u("Erro: Schema não pode ser carregado ou está corrompido"));
        }

        // An external entity of the document is never read.
        const QString doctype =
            u("<!DOCTYPE consStatServ [<!ENTITY e SYSTEM \"file://") + segredo + u("\">]>");
        // False alone proves little, since "SEGREDO" is not an allowed xServ value either. The
        // check on msg is what matters: the validator quotes a refused value, so an expanded
        // entity would appear there.
        EXPECT_FALSE(ssl->Validar(statusServ("2", doctype, "&e;"), xsd, msg));
        EXPECT_FALSE(msg.contains(u("SEGREDO"))) << msg.toStdString();
    }
}

TEST(DFeXmlSchema, EntidadeExternaEmSchemaNaoELida)
{
    // Read, the entity would add the secret value to the allowed ones.
    const QString segredo = gravar(u("segredo2.xml"), "<xs:enumeration value=\"SEGREDO\"/>");
    const QByteArray dtd = "<!DOCTYPE xs:schema [<!ENTITY e SYSTEM \"file://" + segredo.toUtf8() + "\">]>";
    const QByteArray corpo =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"v\">"
        "<xs:simpleType><xs:restriction base=\"xs:string\"><xs:enumeration value=\"A\"/>&e;"
        "</xs:restriction></xs:simpleType></xs:element></xs:schema>";
    gravar(u("incluido.xsd"), dtd + corpo);
    // The entity is placed once behind an xs:include and once in the schema passed directly,
    // because an included file is loaded separately from the main one and needs the same
    // restriction.
    const QString principal =
        gravar(u("principal.xsd"), "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:include "
                                   "schemaLocation=\"incluido.xsd\"/></xs:schema>");
    const QString direto = gravar(u("direto.xsd"), dtd + corpo);
    for (const QString &xsd : {principal, direto}) {
        SCOPED_TRACE(xsd.toStdString());
        for (TSSLXmlSignLib lib : {xsXmlSec, xsLibXml2}) {
            auto ssl = facade(lib);
            QString msg;
            // If the entity were read, the enumeration would hold both "A" and "SEGREDO", and this
            // document would be valid. False is the proof that it was not.
            EXPECT_FALSE(ssl->Validar(u("<v>SEGREDO</v>"), xsd, msg));
        }
    }
}

// A value too large for the validator is reported by name and size before the
// validator sees it; a large value it can take still gets the schema's answer.
TEST(DFeXmlSchema, TextoGrandeDemaisRecusadoComNomeETamanho)
{
    const QString xsd = testutil::sourcePath(u("schemas/nfe/consStatServ_v4.00.xsd"));
    // One character above the limit of 10000000 quoted in the expected message, so the boundary
    // itself is exercised.
    const QString grande(10'000'001, QLatin1Char('x'));
    const QString cabe(200'000, QLatin1Char('x'));
    for (TSSLXmlSignLib lib : {xsXmlSec, xsLibXml2}) {
        SCOPED_TRACE(lib == xsXmlSec ? "xmlsec" : "libxml2");
        auto ssl = facade(lib);
        QString msg;
        // An empty xServ is requested first so that the exact text "<xServ></xServ>" exists to be
        // replaced by the large one.
        EXPECT_FALSE(ssl->Validar(statusServ("2", QString(), "").replace(u("<xServ></xServ>"),
                                                                           u("<xServ>") + grande + u("</xServ>")),
                                  xsd, msg));
        EXPECT_TRUE(msg.endsWith(u("Elemento 'xServ': o conteúdo tem 10000001 caracteres, acima dos 10000000 "
                                   "que a validação aceita")))
            << msg.left(300).toStdString();
        EXPECT_FALSE(ssl->Validar(statusServ("2").replace(u("versao=\"4.00\""),
                                                          u("versao=\"") + grande + u("\"")),
                                  xsd, msg));
        // An oversized attribute is reported under the element that carries it. Only the leading
        // digits of the size are compared, so a total somewhat above 10000001 would also match.
        EXPECT_TRUE(msg.contains(u("Elemento 'consStatServ': o conteúdo tem 100000")))
            << msg.left(300).toStdString();
        // 200000 characters are below the limit, so the value reaches the validator and is refused
        // as not being an allowed xServ. The size message must then be absent.
        EXPECT_FALSE(ssl->Validar(statusServ("2", QString(), "").replace(u("<xServ></xServ>"),
                                                                          u("<xServ>") + cabe + u("</xServ>")),
                                  xsd, msg));
        EXPECT_TRUE(msg.contains(u("xServ"))) << msg.left(300).toStdString();
        EXPECT_FALSE(msg.contains(u("que a validação aceita")));
    }
}

TEST(DFeXmlSchema, SchemaAlteradoELidoDeNovo)
{
    const QByteArray antes =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"v\" "
        "type=\"xs:int\"/></xs:schema>";
    const QByteArray depois =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"v\" "
        "type=\"xs:boolean\"/></xs:schema>";
    const QString xsd = gravar(u("mutavel.xsd"), antes);
    auto ssl = facade(xsLibXml2);
    QString msg;
    EXPECT_TRUE(ssl->Validar(u("<v>12</v>"), xsd, msg));
    // A second validation with an unchanged file, so that a schema already loaded can be reused
    // before the file is replaced.
    EXPECT_TRUE(ssl->Validar(u("<v>13</v>"), xsd, msg));
    gravar(u("mutavel.xsd"), depois);
    QFile f(xsd);
    f.open(QIODevice::ReadWrite);
    // The rewrite may fall within the same time step of the file system as the first write. Moving
    // the modification time 60 seconds ahead makes the change visible to a check based on it. The
    // file is opened without truncation, so the new schema stays intact.
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    // "12" is a valid xs:int but not a valid xs:boolean, which accepts true, false, 1 and 0. The
    // answer flips only if the new schema was loaded.
    EXPECT_FALSE(ssl->Validar(u("<v>12</v>"), xsd, msg));
    EXPECT_TRUE(ssl->Validar(u("<v>true</v>"), xsd, msg));
}

} // namespace

// The schema validator's English messages, each with the Portuguese line naming the field that
// goes before it.
TEST(DFeXmlSchema, LinhaEmPortuguesNomeiaOCampo)
{
    // libxml2 writes qualified names as "{namespace}name". The Portuguese line must drop the
    // namespace and keep the bare name.
    const char *const ns = "{http://www.portalfiscal.inf.br/nfe}";
    // Each row pairs a message with its line. A known field gets its description in parentheses,
    // an unknown one such as zzz appears by name alone, and a message without a specific wording
    // falls back to "conteúdo em desacordo com o schema". For tPag, the set {'01', '02', '99'}
    // becomes "(01, 02, 99)".
    const struct
    {
        const char *mensagem; // %1: the NF-e namespace
        const char *linha;
    } casos[] = {
        {"Element '%1pag': Missing child element(s). Expected is ( %1detPag ).",
         "Campo pag (grupo de pagamento): falta o elemento detPag"},
        {"Element '%1dest': Missing child element(s). Expected is one of ( %1CNPJ, %1CPF, %1idEstrangeiro ).",
         "Campo dest (destinatário): falta um dos elementos CNPJ, CPF, idEstrangeiro"},
        {"Element '%1xPag': This element is not expected. Expected is ( %1vPag ).",
         "Campo xPag (descrição da forma de pagamento): elemento fora do lugar ou não permitido aqui "
         "(esperado vPag)"},
        {"Element '%1vTroco': This element is not expected. Expected is one of ( %1detPag, %1card ).",
         "Campo vTroco (valor do troco): elemento fora do lugar ou não permitido aqui (esperado um de "
         "detPag, card)"},
        {"Element '%1zzz': This element is not expected.",
         "Campo zzz: elemento fora do lugar ou não permitido aqui"},
        {"Element '%1NCM': [facet 'pattern'] The value '123' is not accepted by the pattern "
         "'[0-9]{2}|[0-9]{8}'.",
         "Campo NCM (código NCM do produto): o valor '123' não está no formato exigido"},
        {"Element '%1tPag': [facet 'enumeration'] The value '77' is not an element of the set {'01', '02', "
         "'99'}.",
         "Campo tPag (forma de pagamento): o valor '77' não está entre os permitidos (01, 02, 99)"},
        {"Element '%1xProd': [facet 'maxLength'] The value has a length of '130'; this exceeds the allowed "
         "maximum length of '120'.",
         "Campo xProd (descrição do produto): o valor tem tamanho 130, acima do máximo de 120"},
        {"Element '%1xNome': [facet 'minLength'] The value has a length of '1'; this underruns the allowed "
         "minimum length of '2'.",
         "Campo xNome (nome ou razão social): o valor tem tamanho 1, abaixo do mínimo de 2"},
        {"Element '%1vPag': '12,50' is not a valid value of the atomic type '%1TDec_1302'.",
         "Campo vPag (valor do pagamento): o valor '12,50' não é válido para o tipo do campo"},
        {"Element '%1CFOP': '' is not a valid value of the local atomic type.",
         "Campo CFOP (código fiscal de operação): o valor '' não é válido para o tipo do campo"},
        {"Element '%1infNFe', attribute 'versao': [facet 'pattern'] The value '3.10' is not accepted by the "
         "pattern '4\\.00'.",
         "Campo infNFe (informações da nota), atributo versao: o valor '3.10' não está no formato exigido"},
        {"Element '%1tpAmb': Character content other than whitespace is not allowed because the content type "
         "is 'element-only'.",
         "Campo tpAmb (tipo de ambiente): conteúdo em desacordo com o schema"},
        {"Element '%1infNFe': The attribute 'Id' is required but missing.",
         "Campo infNFe (informações da nota): falta o atributo Id"},
        {"Element '%1outroDoc': No matching global declaration available for the validation root.",
         "Campo outroDoc: não é o documento que o schema descreve"},
        // No element named: no line.
        {"Start tag expected, '<' not found", ""},
    };
    for (const auto &c : casos) {
        QString mensagem = QString::fromUtf8(c.mensagem);
        // Every "%1" in the row is replaced, including those in lists of expected elements and in
        // type names, so the namespace must be stripped there too.
        mensagem.replace(u("%1"), QString::fromLatin1(ns));
        SCOPED_TRACE(mensagem.toStdString());
        EXPECT_EQ(dfexml::CampoErroSchema(mensagem), QString::fromUtf8(c.linha));
    }
}

// A failed validation's message starts with the Portuguese line, whichever signer validates; the
// validator's own text follows it unchanged.
TEST(DFeXmlSchema, ValidacaoComFalhaComecaPeloCampo)
{
    const QString xsd = testutil::sourcePath(u("schemas/nfe/consStatServ_v4.00.xsd"));
    // Everything but xServ is present and valid, so the missing element is the one error that can
    // produce the first line.
    const QString semServico = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><consStatServ versao=\"4.00\" "
                                 "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><cUF>35</cUF>"
                                 "</consStatServ>");
    // Each expected line ends with a line break, so the prefix comparison also proves that nothing
    // is appended to the Portuguese line.
    const struct
    {
        const char *nome;
        QString xml;
        const char *linha;
    } casos[] = {
        {"ambiente", statusServ("9"),
         "Campo tpAmb (tipo de ambiente): o valor '9' não está entre os permitidos (1, 2)\n"},
        {"falta xServ", semServico, "Campo consStatServ: falta o elemento xServ\n"},
        {"servico", statusServ("2", QString(), "CONSULTAR"),
         "Campo xServ: o valor 'CONSULTAR' não está entre os permitidos (STATUS)\n"},
    };
    for (TSSLXmlSignLib lib : {xsXmlSec, xsLibXml2}) {
        SCOPED_TRACE(lib == xsXmlSec ? "xmlsec" : "libxml2");
        auto ssl = facade(lib);
        for (const auto &c : casos) {
            SCOPED_TRACE(c.nome);
            QString msg;
            EXPECT_FALSE(ssl->Validar(c.xml, xsd, msg));
            EXPECT_TRUE(msg.startsWith(QString::fromUtf8(c.linha))) << msg.toStdString();
            EXPECT_TRUE(msg.contains(u("\n")) && msg.section(u("\n"), 1).contains(u("Element '{http://")))
                << msg.toStdString();
        }
    }
}
