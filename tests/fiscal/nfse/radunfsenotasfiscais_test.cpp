// The RPS and NFS-e collection: ABRASF 1 and 2 RPS signed and checked by
// xmlsec1 (also in the short signature form), the certificate's CNPJ in
// production, the saved RPS with its credentials masked, the São Paulo
// signature checked by openssl, the splitting of loaded texts and files (with
// the escaped-document rule), and the batch signed, validated against the
// ABRASF 2 schema and against a schema of the tests for the messages.
#include "componente_nfse.h"
#include "cp1252.h"
#include "dfeutil.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "radudfeexception.h"
#include "radunfse.h"
#include "radunfsenotasfiscais.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>

using componentenfse::Componente;
using componentenfse::erroDe;
using componentenfse::TProvedorTeste;
using radunfse::NotaFiscal;

namespace {

// Writes the bytes just as given, since text mode is not set, and replaces what the file held. The
// folder has to exist already, because QFile creates files but not directories. The path comes
// back so the call can be nested where a file name is expected.
QString gravarArquivo(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(dados);
    return caminho;
}

// Decodes as UTF-8, so comparing the result with a text held in memory also checks the encoding
// the file was saved in.
QString lerArquivo(const QString &caminho)
{
    return QString::fromUtf8(testutil::readFile(caminho));
}

// Exit code and messages of "xmlsec1 --verify" with the test CA trusted and
// the Id attribute of those elements (namespace:name) recognised; the
// signature checked is the first one, or the one the XPath names.
std::pair<int, QString> xmlsec1(const QString &pasta, const QString &xml, const QStringList &elementosComId,
                                const QString &assinatura = QString())
{
    // The same file name is used on each call, so a later check overwrites the document of the
    // earlier one in that folder.
    const QString arq = gravarArquivo(QDir(pasta).filePath(u("verificar.xml")), xml.toUtf8());
    return componentenfse::Certificados().fabrica->verificarArquivo(arq, elementosComId, assinatura);
}

// The namespace of the first element of that local name.
QString nameSpaceDe(const QString &xml, const QString &elemento)
{
    // Compares the local name, so a prefix such as ns4 does not matter. The result is empty when
    // the element is missing, and also when the XML breaks before it, because atEnd() turns true
    // on a parse error.
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == elemento)
            return r.namespaceUri().toString();
    return {};
}

// Every file saved below the folder.
QStringList arquivosEm(const QString &pasta)
{
    // A folder that does not exist gives an empty list, which is how the tests read "nothing was
    // saved". The order of the paths is not defined, so callers should not rely on it.
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

// With tagTransform false the last pair replaces TagTransform=0 by itself, which leaves the
// template's value and lets both forms share one list of changes.
TProvedorTeste abrasf1(bool tagTransform = false)
{
    // The ABRASF 1 template with its element prefix written with the colon
    // and the signature referring to the Id of InfRps.
    return {u("Ginfes"),
            u("Ginfes"),
            {{u("Prefixo4=ns4"), u("Prefixo4=ns4:")},
             {u("URI=0"), u("URI=1")},
             {u("TagTransform=0"), tagTransform ? u("TagTransform=1") : u("TagTransform=0")}},
            {}};
}

// The ABRASF 2 template for a provider whose RPS carries its Id on
// InfDeclaracaoPrestacaoServico.
TProvedorTeste abrasf2(bool tagTransform = false, const QString &provedor = u("WebISSv2"))
{
    return {provedor,
            u("ABRASFv2"),
            {{u("TagTransform=0"), tagTransform ? u("TagTransform=1") : u("TagTransform=0")}},
            {}};
}

// Adds an item to the component's collection and fills it from the named reference case. The
// reference belongs to that collection, so it must not outlive the component; tests change fields
// through it before they generate or sign.
NotaFiscal &novoRps(Componente &c, const char *caso = "empresa")
{
    NotaFiscal &n = c.nfse.NotasFiscais().Add();
    rpsreferencia::Caso(u(caso)).preencher(n.NFSe());
    return n;
}

// ---- Generation ----------------------------------------------------------------

TEST(NFSeColecao, GerarXMLPassaAoEscritorOQueOsArquivosDizem)
{
    // Every version whose namespace carries the environment's place gets it.
    const struct
    {
        const char *nome;
        TnfseProvedor provedor;
    } versoes[] = {
        {"Actconv201", proActconv201}, {"Actconv202", proActconv202}, {"Actconv204", proActconv204}};
    for (const auto &v : versoes) {
        SCOPED_TRACE(v.nome);
        // Each pair gives a template line and what replaces it. The two marks in the namespace
        // depend on the environment: homologation yields "homolog.cidade" and "homologacao",
        // production yields "cidade" and "nfseserv". ENTER is a word for the line break and must
        // reach the writer as CR LF.
        const TProvedorTeste provedor{u(v.nome),
                                      u("ABRASFv2"),
                                      {{u("NameSpace=http://www.abrasf.org.br/nfse.xsd"),
                                        u("NameSpace=https://%NomeURL_HP%/%Ambiente%/nfse.xsd")},
                                       {u("Prefixo3="), u("Prefixo3=ns3:")},
                                       {u("DefTipos="), u("DefTipos=tipos.xsd")},
                                       {u("QuebradeLinha=;"), u("QuebradeLinha=ENTER")}},
                                      {{u("NomeURL_H"), u("homolog.cidade")}, {u("NomeURL_P"), u("cidade")}}};
        const struct
        {
            TdfeTipoAmbiente ambiente;
            const char *nameSpace;
        } ambientes[] = {{taHomologacao, "https://homolog.cidade/homologacao/nfse.xsd"},
                         {taProducao, "https://cidade/nfseserv/nfse.xsd"}};
        for (const auto &a : ambientes) {
            Componente c(provedor, false);
            TConfiguracoesNFSe &cfg = c.nfse.Configuracoes();
            cfg.WebServices().Ambiente = a.ambiente;
            // Accents have to survive for the check on "Escritório Ação" further down. The
            // regeneration test leaves this setting alone and expects the name without accents.
            cfg.Geral().RetirarAcentos = false;
            NotaFiscal &n = novoRps(c);
            n.NFSe().Tomador.RazaoSocial = u("Escritório Ação");
            // Nine characters. The excess does not stop the generation: the XML still comes out
            // and the problem is reported in Alertas.
            n.NFSe().IdentificacaoRps.Serie = u("SERIE1234"); // longer than the layout takes
            const QString xml = n.GerarXML();

            // Looked at after GerarXML, the call under test for handing the settings to the
            // writer.
            const TNFSeWClass &w = n.NFSeW().NFSeWClass();
            EXPECT_EQ(n.NFSeW().LayOutXML(), loABRASFv2);
            EXPECT_EQ(w.Provedor, v.provedor);
            EXPECT_EQ(w.NameSpace, u(a.nameSpace));
            EXPECT_EQ(w.Prefixo3, u("ns3:"));
            EXPECT_EQ(w.Identificador, u("Id"));
            EXPECT_EQ(w.QuebradeLinha, u("\r\n"));
            // The version, the schema name and the data version are in none of the replacements
            // above, so these values come from the template itself.
            EXPECT_EQ(w.VersaoNFSe, TVersaoNFSe::ve200);
            EXPECT_EQ(w.DefTipos, u("tipos.xsd"));
            EXPECT_EQ(w.ServicoEnviar, u("nfse_v2_02.xsd"));
            EXPECT_EQ(w.VersaoDados, u("2.02"));
            EXPECT_EQ(w.Ambiente, a.ambiente);
            EXPECT_FALSE(w.Gerador.Opcoes.RetirarAcentos);
            EXPECT_TRUE(xml.contains(u("Escritório Ação"))) << xml.toStdString();
            // GerarXML stores the text it returns, while XMLAssinado stays empty until Assinar
            // runs.
            EXPECT_EQ(n.XMLOriginal(), xml);
            EXPECT_TRUE(n.XMLAssinado().isEmpty());
            EXPECT_TRUE(n.Alertas().contains(u("Serie"))) << n.Alertas().toStdString();
            // The item's alerts are the writer's list joined with a bare LF, not with the CR LF
            // configured for the document.
            EXPECT_EQ(n.Alertas(), w.Gerador.ListaDeAlertas.join(u("\n")));
        }
    }
}

// ---- Signing -------------------------------------------------------------------

TEST(NFSeColecao, RpsABRASF1e2AssinadosVerificamNoXmlsec1)
{
    // The provider column holds a function of one bool. abrasf1 fits as it is; abrasf2 has a
    // second parameter, and default arguments are lost through a function pointer, so it needs the
    // lambda.
    const struct
    {
        const char *nome;
        std::function<TProvedorTeste(bool)> provedor;
        const char *elemento;
    } leiautes[] = {
        {"ABRASF 1", abrasf1, "InfRps"},
        {"ABRASF 2", [](bool t) { return abrasf2(t); }, "InfDeclaracaoPrestacaoServico"},
    };
    const QString c14n = u("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    for (const auto &l : leiautes) {
        for (const bool tagTransform : {false, true}) {
            SCOPED_TRACE(std::string(l.nome) + (tagTransform ? " TagTransform" : ""));
            // A new component for each combination keeps the collection at one item and the saved
            // file apart from that of the previous round.
            Componente c(l.provedor(tagTransform));
            NotaFiscal &n = novoRps(c);
            // No GerarXML comes before this: Assinar itself generates the XML, signs it and saves
            // it, and the checks below look at all three results.
            n.Assinar(true);

            const QString assinado = n.XMLAssinado();
            EXPECT_TRUE(assinado.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
            // The unsigned text is kept beside the signed one, with a single declaration and no
            // signature, so signing must not write back into XMLOriginal.
            EXPECT_EQ(n.XMLOriginal().count(u("<?xml")), 1);
            EXPECT_FALSE(n.XMLOriginal().contains(u("<Signature")));
            const QString elemento = u(l.elemento);
            // The reference has to point at an Id. An empty URI would mean the whole document
            // instead of the element that carries the Id.
            EXPECT_NE(assinado.indexOf(u("URI=\"#")), -1) << assinado.toStdString();
            const auto [rc, saida] =
                xmlsec1(c.pasta->path(), assinado, {nameSpaceDe(assinado, elemento) + u(":") + elemento});
            EXPECT_EQ(rc, 0) << saida.toStdString() << "\n" << assinado.toStdString();

            // The short form turns an empty element's pair of tags into a self-closed one. This
            // does not break the signature, because canonicalization writes an empty element with
            // both tags before the digest is taken, so xmlsec1 computes the same value for either
            // spelling.
            const QString curto = u("<CanonicalizationMethod Algorithm=\"") + c14n + u("\"/>");
            EXPECT_EQ(assinado.contains(curto), tagTransform);
            EXPECT_EQ(assinado.contains(u("</Transform>")) || assinado.contains(u("</DigestMethod>")),
                      !tagTransform);
            if (tagTransform) {
                for (const char *t :
                     {"<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>",
                      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>",
                      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"})
                    EXPECT_TRUE(assinado.contains(u(t))) << t;
                // Applying the adjustment to a text already in the short form changes nothing, so
                // it may run twice.
                EXPECT_EQ(n.AjustarTagsAssinatura(assinado), assinado);
            }

            // Saved under the RPS folder of the provider with the identifier of the RPS.
            const QString pasta = c.nfse.Configuracoes().Arquivos().GetPathRPS(
                u("11.222.333/0001-81"), QString(), rpsreferencia::Momento());
            // Both paths go through cleanPath because the folder is joined with a slash of its
            // own, and a doubled separator would make equal paths differ as text.
            EXPECT_EQ(QDir::cleanPath(n.NomeArqRps), QDir::cleanPath(pasta + u("/00123A-rps.xml")));
            EXPECT_EQ(lerArquivo(n.NomeArqRps), assinado);
        }
    }
}

TEST(NFSeColecao, SemAssinarSalvaOGeradoESemTagTransformNadaMuda)
{
    Componente c(abrasf2());
    NotaFiscal &n = novoRps(c);
    // A name set before Assinar is respected: the file goes there and not to a path built from the
    // RPS.
    n.NomeArqRps = c.caminho(u("escolhida")) + u("/meu-rps.xml");
    n.Assinar(false);
    // Without a signature XMLAssinado still receives the generated text, so code that reads it
    // afterwards finds a document in either case.
    EXPECT_EQ(n.XMLAssinado(), n.XMLOriginal());
    EXPECT_FALSE(n.XMLAssinado().contains(u("Signature")));
    EXPECT_EQ(lerArquivo(n.NomeArqRps), n.XMLOriginal());
    // A tag pair that the short form would collapse. With TagTransform=0 it has to come back
    // untouched.
    const QString qualquer =
        u("<a><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"></DigestMethod></a>");
    EXPECT_EQ(n.AjustarTagsAssinatura(qualquer), qualquer);

    // Nothing saved when the settings say so.
    Componente semSalvar(abrasf2());
    semSalvar.nfse.Configuracoes().Arquivos().Salvar = false;
    novoRps(semSalvar).Assinar(true);
    EXPECT_TRUE(arquivosEm(semSalvar.caminho(u("rps"))).isEmpty());
}

// The refusal must come before anything is stored or written, hence the checks for an empty
// XMLAssinado and an empty folder. The same item is then corrected and signed, which shows that a
// refused call leaves it usable.
TEST(NFSeColecao, CertificadoDeOutroCNPJRecusadoEmProducao)
{
    Componente c(abrasf2());
    c.nfse.Configuracoes().WebServices().Ambiente = taProducao;
    NotaFiscal &n = novoRps(c);
    n.NFSe().Prestador.Cnpj = u("04.252.011/0001-10");
    EXPECT_EQ(erroDe([&] { n.Assinar(true); }),
              u("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
    EXPECT_TRUE(n.XMLAssinado().isEmpty());
    EXPECT_TRUE(arquivosEm(c.caminho(u("rps"))).isEmpty());

    // The certificate's own CNPJ signs in production; homologation does not check.
    n.NFSe().Prestador.Cnpj = u("11.222.333/0001-81");
    n.Assinar(true);
    EXPECT_TRUE(n.XMLAssinado().contains(u("<SignatureValue>")));
    Componente h(abrasf2());
    NotaFiscal &outra = novoRps(h);
    outra.NFSe().Prestador.Cnpj = u("04.252.011/0001-10");
    outra.Assinar(true);
    EXPECT_TRUE(outra.XMLAssinado().contains(u("<SignatureValue>")));
}

// Each credential is given as its XML element name and a pointer to the field that feeds it, so
// one loop can both set the values and look for them in the files.
TEST(NFSeColecao, CredenciaisMascaradasNoArquivoSalvo)
{
    // Adm and Asten write no Id on the signed element: their RPS are saved unsigned.
    const struct
    {
        const char *provedor;
        bool assinar;
        std::vector<std::pair<const char *, QString TIdentificacaoPrestador::*>> credenciais;
    } casos[] = {
        {"ISSDigital",
         true,
         {{"Senha", &TIdentificacaoPrestador::Senha},
          {"FraseSecreta", &TIdentificacaoPrestador::FraseSecreta}}},
        {"Adm",
         false,
         {{"Key", &TIdentificacaoPrestador::Key},
          {"Auth", &TIdentificacaoPrestador::Auth},
          {"RequestId", &TIdentificacaoPrestador::RequestId}}},
        {"Asten", false, {{"Token", &TIdentificacaoPrestador::Token}}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.provedor);
        Componente c(abrasf2(false, u(caso.provedor)));
        NotaFiscal &n = novoRps(c);
        QStringList segredos;
        for (const auto &[elemento, campo] : caso.credenciais) {
            // The element name is part of the secret, so the values differ from one another and a
            // failure message tells which credential leaked.
            const QString segredo = u("segredo-") + u(elemento) + u("-9");
            n.NFSe().Prestador.*campo = segredo;
            segredos << segredo;
        }
        // The masking applies to the files and not to XMLAssinado, which has to keep the real
        // values because it is the text that is sent and whose signature is verified below.
        n.Assinar(caso.assinar);

        // Signed and sent with the credentials...
        const QString assinado = n.XMLAssinado();
        for (const QString &s : segredos)
            EXPECT_TRUE(assinado.contains(s)) << s.toStdString();
        if (caso.assinar) {
            const auto [rc, saida] = xmlsec1(c.pasta->path(), assinado,
                                             {nameSpaceDe(assinado, u("InfDeclaracaoPrestacaoServico")) +
                                              u(":InfDeclaracaoPrestacaoServico")});
            EXPECT_EQ(rc, 0) << saida.toStdString();
        }

        // ...saved without them, by Assinar and by GravarXML.
        n.GravarXML(u("gravado-rps.xml"), c.caminho(u("gravados")));
        EXPECT_EQ(QDir::cleanPath(n.NomeArqRps),
                  QDir::cleanPath(c.caminho(u("gravados")) + u("/gravado-rps.xml")));
        // Two copies are compared: the one Assinar left under the rps folder and the one GravarXML
        // wrote, whose path is now in NomeArqRps. They lie in different folders, so neither is
        // counted twice.
        const QStringList arquivos = arquivosEm(c.caminho(u("rps"))) + QStringList{n.NomeArqRps};
        // Stops the test if a copy is missing. Otherwise the search for secrets would pass simply
        // because there was no file to look into.
        ASSERT_EQ(arquivos.size(), 2);
        for (const QString &arq : arquivos) {
            const QString salvo = lerArquivo(arq);
            for (const QString &s : segredos)
                EXPECT_FALSE(salvo.contains(s)) << arq.toStdString();
            // The element stays in the file and its content becomes four asterisks whatever the
            // length of the secret, so the saved XML still shows that the credential was sent.
            for (const auto &[elemento, campo] : caso.credenciais)
                EXPECT_TRUE(salvo.contains(u("<") + u(elemento) + u(">****</") + u(elemento) + u(">")))
                    << elemento << " " << arq.toStdString();
        }
    }
}

// ---- São Paulo signature ------------------------------------------------------------

QByteArray executar(const QString &programa, const QStringList &args, int *rc = nullptr)
{
    // Returns standard output followed by standard error, so a failed run carries its own
    // explanation. The wait is limited to 60 seconds, and the exit code is handed over only to
    // callers that pass a pointer.
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    if (rc)
        *rc = p.exitCode();
    return p.readAllStandardOutput() + p.readAllStandardError();
}

TEST(NFSeColecao, AssinaturaDoRpsDeSaoPaulo)
{
    Componente c({u("SP"), u("SP"), {}, {}});
    NotaFiscal &n = c.nfse.NotasFiscais().Add();
    TNFSe &rps = n.NFSe();
    rps.Prestador.InscricaoMunicipal = u("3961350");
    rps.IdentificacaoRps.Serie = u("A");
    rps.IdentificacaoRps.Numero = u("1");
    rps.DataEmissao = QDateTime(QDate(2026, 3, 10), QTime(14, 30));
    rps.TipoTributacaoRPS = ttTribnoMun;
    rps.Status = srNormal;
    rps.Servico.Valores.IssRetido = irNormal;
    rps.Servico.Valores.ValorServicos = rtl::Currency(1500.5);
    rps.Servico.Valores.ValorDeducoes = rtl::Currency(0);
    rps.Servico.ItemListaServico = u("7.02");
    rps.Tomador.IdentificacaoTomador.CpfCnpj = u("04.252.011/0001-10");

    const QString texto = n.TextoAssinaturaRPS();
    // The widths in order: registration, series, RPS number, date, three one-letter codes,
    // services, deductions, service code, and the taker with one digit for the kind plus 14 for
    // the document. They add up to 86.
    EXPECT_EQ(texto.size(), 8 + 5 + 12 + 8 + 1 + 1 + 1 + 15 + 15 + 5 + 15);
    // Amounts are written in cents without a separator: 1500.5 becomes 150050, filled to
    // 000000000150050. The series is filled with blanks on the right, while numbers get zeros on
    // the left, so 7.02 loses its point and becomes 00702. The taker starts with 2 for a CNPJ.
    EXPECT_EQ(texto,
              u("03961350A    00000000000120260310TNN00000000015005000000000000000000702204252011000110"));

    // With an intermediary, withholding, a cancelled RPS and a series longer
    // than 5 with an accented letter (its Windows-1252 byte is signed).
    rps.IdentificacaoRps.Serie = u("ÇABCDE");
    rps.Status = srCancelado;
    rps.Servico.Valores.IssRetido = irRetencao;
    rps.Tomador.IdentificacaoTomador.CpfCnpj = u("123.456.789-09");
    rps.IntermediarioServico.CpfCnpj = u("12.345.678/0001-95");
    rps.IntermediarioServico.IssRetido = irRetencao;
    const QString comIntermediario = n.TextoAssinaturaRPS();
    // The series is cut to ÇABCD, the letters become C for cancelled and S for withheld, and the
    // CPF takes kind 1 with zeros up to 14 digits. The intermediary adds 16 characters: kind 2,
    // the CNPJ and its own withholding letter.
    EXPECT_EQ(comIntermediario,
              u("03961350ÇABCD00000000000120260310TCS00000000015005000000000000000000702100012345678909") +
                  u("212345678000195S"));

    // The collection signs the São Paulo text before the item is written,
    // and the writer puts that value into the RPS.
    try {
        // Whether this call raises is not under test. What counts is the state it leaves behind,
        // namely the signature in the RPS and the generated XML that contains it.
        c.nfse.NotasFiscais().Assinar(false);
    } catch (const rtl::Exception &) {
    }
    EXPECT_FALSE(rps.Assinatura.isEmpty());
    EXPECT_TRUE(n.XMLOriginal().contains(u("<RPS><Assinatura>") + rps.Assinatura + u("</Assinatura><ChaveRPS>")))
        << n.XMLOriginal().toStdString();
    // Computes the value again directly from the item. No field has changed since comIntermediario
    // was taken, so that text is what openssl must find signed.
    n.CalcularAssinaturaRPS();
    const QByteArray assinatura = dfeutil::DecodificarBase64(rps.Assinatura);
    // 256 bytes is the size of an RSA signature made with a 2048-bit key.
    ASSERT_EQ(assinatura.size(), 256);

    const QString pasta = c.caminho(u("sp"));
    // The same text is stored in two encodings. The Ç is the single byte C7 in Windows-1252 and
    // the two bytes C3 87 in UTF-8, so the digests differ and only one file can match the
    // signature.
    const QString dados = gravarArquivo(pasta + u("/texto.bin"), rtl::toCp1252(comIntermediario));
    const QString utf8 = gravarArquivo(pasta + u("/texto-utf8.bin"), comIntermediario.toUtf8());
    const QString sig = gravarArquivo(pasta + u("/assinatura.bin"), assinatura);
    // With -noout openssl prints the public key without the certificate, so the output can be used
    // directly as the key file.
    const QString chave = gravarArquivo(
        pasta + u("/publica.pem"),
        executar(u("openssl"), {u("x509"), u("-in"), componentenfse::Certificados().a1.arquivoCertPEM,
                                u("-pubkey"), u("-noout")}));
    // Starts at a value other than zero, so that the success checked below has to come from the
    // run itself.
    int rc = -1;
    const QByteArray saida = executar(
        u("openssl"), {u("dgst"), u("-sha1"), u("-verify"), chave, u("-signature"), sig, dados}, &rc);
    EXPECT_EQ(rc, 0) << saida.toStdString();
    // The counterpart of the check above: the UTF-8 bytes must be refused, which proves that the
    // encoding takes part in what is signed.
    executar(u("openssl"), {u("dgst"), u("-sha1"), u("-verify"), chave, u("-signature"), sig, utf8}, &rc);
    EXPECT_NE(rc, 0);
}

// Each piece of the São Paulo text trimmed, then filled or cut to its width:
// a registration with blanks around it or longer than 8, an RPS number with
// blanks or longer than 12, a service code of more than 5 digits, and an
// intermediary under substitution, whose withholding letter is left out.
TEST(NFSeColecao, AssinaturaDeSaoPauloAparaECorta)
{
    Componente c({u("SP"), u("SP"), {}, {}});
    NotaFiscal &n = c.nfse.NotasFiscais().Add();
    // Puts back the fields the cases change, because one item serves them all. Clearing the
    // intermediary's document is enough to drop its block from the text, so its withholding field
    // needs no reset.
    const auto basica = [](TNFSe &rps) {
        rps.Prestador.InscricaoMunicipal = u("1234567");
        rps.IdentificacaoRps.Serie = u("A");
        rps.IdentificacaoRps.Numero = u("4105");
        rps.DataEmissao = QDateTime(QDate(2021, 7, 9), QTime(10, 0));
        rps.TipoTributacaoRPS = ttTribnoMun;
        rps.Status = srNormal;
        rps.Servico.Valores.IssRetido = irNormal;
        rps.Servico.Valores.ValorServicos = rtl::Currency(20500);
        rps.Servico.Valores.ValorDeducoes = rtl::Currency(5000);
        rps.Servico.ItemListaServico = u("7.01");
        rps.Tomador.IdentificacaoTomador.CpfCnpj = u("123.456.789-09");
        rps.IntermediarioServico.CpfCnpj.clear();
    };
    // 20500 is 2050000 cents and 5000 is 500000 cents, each filled to 15 digits. The pieces are
    // kept apart so that a case can replace the number or the service code and reuse the rest.
    const QString valores = u("20210709TNN") + u("000000002050000") + u("000000000500000");
    const QString tomador = u("1") + u("00012345678909");
    const QString depoisDoNumero = valores + u("00701") + tomador;
    const QString exemplo = u("01234567A    000000004105") + depoisDoNumero;
    ASSERT_EQ(exemplo.size(), 86);

    // Blanks go before the width is applied: " 1234567 " has nine characters, and cutting first
    // would keep the leading blank. Cutting keeps the left part, so 1234567890123 becomes
    // 123456789012, and 1234.56 becomes 123456 and then 12345.
    const struct
    {
        const char *caso;
        std::function<void(TNFSe &)> mudar;
        QString texto;
    } casos[] = {
        {"inscricao com brancos", [](TNFSe &r) { r.Prestador.InscricaoMunicipal = u(" 1234567 "); }, exemplo},
        {"inscricao de 9", [](TNFSe &r) { r.Prestador.InscricaoMunicipal = u("123456789"); },
         u("12345678A    000000004105") + depoisDoNumero},
        {"numero com brancos", [](TNFSe &r) { r.IdentificacaoRps.Numero = u(" 4105 "); }, exemplo},
        {"numero de 13", [](TNFSe &r) { r.IdentificacaoRps.Numero = u("1234567890123"); },
         u("01234567A    123456789012") + depoisDoNumero},
        {"codigo de 6 digitos", [](TNFSe &r) { r.Servico.ItemListaServico = u("1234.56"); },
         u("01234567A    000000004105") + valores + u("12345") + tomador},
        {"intermediario em substituicao",
         [](TNFSe &r) {
             // The block then has 15 characters, the kind and the CNPJ, instead of the 16 it has
             // when the tax is withheld.
             r.IntermediarioServico.CpfCnpj = u("12.345.678/0001-95");
             r.IntermediarioServico.IssRetido = irSubstituicao;
         },
         exemplo + u("212345678000195")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        basica(n.NFSe());
        caso.mudar(n.NFSe());
        EXPECT_EQ(n.TextoAssinaturaRPS(), caso.texto);
    }
}

// ---- Loading and splitting --------------------------------------------------------------

QString compNfse(const QString &numero, const QString &extra = QString())
{
    // A minimal NFS-e whose verification code is derived from its number, so tests can tell which
    // document a value came from. The extra markup goes inside InfNfse, after the code.
    return u("<CompNfse><Nfse><InfNfse><Numero>") + numero + u("</Numero><CodigoVerificacao>CV") + numero +
           u("</CodigoVerificacao>") + extra + u("</InfNfse></Nfse></CompNfse>");
}

TEST(NFSeColecao, DuasCompNfseDaoDoisItens)
{
    Componente c(abrasf2(), false);
    radunfse::TNotasFiscais &notas = c.nfse.NotasFiscais();
    // The second written with a namespace prefix, which the loader takes off.
    const QString prefixada = compNfse(u("202")).replace(u("</"), u("</ns2:")).replace(u("<I"), u("<ns2:I"));
    // The replacements prefix the closing tags but, among the opening ones, just InfNfse. The
    // second document is therefore not well-formed as it stands, and it can be read only after the
    // prefix has been taken out of the text.
    const QString texto = u("<?xml version=\"1.0\"?><ConsultarLoteRpsResposta><ListaNfse>") +
                          compNfse(u("201")) + u("\r\n  ") + prefixada +
                          u("</ListaNfse></ConsultarLoteRpsResposta>");
    ASSERT_TRUE(notas.LoadFromString(texto));
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(notas[0].NFSe().Numero, u("201"));
    EXPECT_EQ(notas[0].NFSe().CodigoVerificacao, u("CV201"));
    EXPECT_EQ(notas[1].NFSe().Numero, u("202"));
    // The item keeps the text without the prefix and without the envelope around it, from its own
    // CompNfse to the matching end.
    EXPECT_EQ(notas[1].XMLOriginal(), compNfse(u("202")));
    EXPECT_FALSE(notas[1].XMLOriginal().contains(u("201")));

    // The text after the last document is left out; a text with no closing
    // tag at all adds nothing.
    Componente d(abrasf2(), false);
    // Finding no document is reported by returning false and not by an exception, and the
    // collection stays as it was.
    EXPECT_FALSE(d.nfse.NotasFiscais().LoadFromString(u("<CompNfse><Nfse><InfNfse><Numero>1</Numero>")));
    EXPECT_FALSE(d.nfse.NotasFiscais().LoadFromString(u("<Resposta><Erro>nada</Erro></Resposta>")));
    EXPECT_EQ(d.nfse.NotasFiscais().Count(), 0);
}

// An ABRASF 2 RPS holds another Rps element inside the outer one. Cutting at the first closing tag
// would leave half a document, so the splitter has to go on to the second.
TEST(NFSeColecao, RpsABRASF2CortadoNoRpsDeFora)
{
    // A provider whose RPS reads back into what it was written from.
    const TProvedorTeste issDigital = abrasf2(false, u("ISSDigital"));
    Componente c(issDigital);
    NotaFiscal &a = novoRps(c);
    // The first reference is still used after this Add, so the test relies on the collection
    // keeping its items in place as it grows.
    NotaFiscal &b = novoRps(c, "cpf");
    const QString texto = a.GerarXML() + u("\n") + b.GerarXML() + u("\n");
    const QString primeiro = a.XMLOriginal();
    ASSERT_EQ(primeiro.count(u("</Rps>")), 2);

    Componente leitura(issDigital, false);
    radunfse::TNotasFiscais &notas = leitura.nfse.NotasFiscais();
    // The ending of the name matters: the checks on NomeArqRps further down depend on it.
    const QString arquivo = gravarArquivo(leitura.caminho(u("lidos")) + u("/lote-rps.xml"), texto.toUtf8());
    ASSERT_TRUE(notas.LoadFromFile(arquivo));
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(notas[0].XMLOriginal(), primeiro);
    EXPECT_EQ(notas[1].XMLOriginal(), b.XMLOriginal());
    EXPECT_EQ(notas[0].NFSe().IdentificacaoRps.Numero, a.NFSe().IdentificacaoRps.Numero);
    EXPECT_EQ(notas[1].NFSe().IdentificacaoRps.Numero, b.NFSe().IdentificacaoRps.Numero);

    // With AGerarNFSe each RPS is written again from what was read.
    Componente regerar(issDigital, false);
    radunfse::TNotasFiscais &regeradas = regerar.nfse.NotasFiscais();
    ASSERT_TRUE(regeradas.LoadFromString(texto, true));
    ASSERT_EQ(regeradas.Count(), 2);
    // A separate item reads the same text and generates it again, giving the expected result under
    // the same settings. Comparing with the original text would also test whether reading and
    // writing are exact inverses, which is not the point here.
    NotaFiscal &avulsa = regeradas.Add();
    avulsa.LerXML(primeiro);
    EXPECT_EQ(regeradas[0].XMLOriginal(), avulsa.GerarXML());
    // The item that was written keeps its accents in memory, but its XML was generated without
    // them, so what is read back matches the name with the accents removed.
    EXPECT_EQ(regeradas[0].NFSe().Tomador.RazaoSocial, dfeutil::RemoverAcentos(a.NFSe().Tomador.RazaoSocial));

    // A "-rps.xml" file names the RPS file of its items; another names the NFS-e file.
    EXPECT_EQ(notas[0].NomeArqRps, arquivo);
    EXPECT_EQ(notas[1].NomeArqRps, arquivo);
    EXPECT_TRUE(notas[0].NomeArq.isEmpty());

    const QString nfse =
        gravarArquivo(leitura.caminho(u("lidos")) + u("/201-nfse.xml"), compNfse(u("201")).toUtf8());
    ASSERT_TRUE(notas.LoadFromFile(nfse));
    // Loading adds to what is already there: two items from the first file and one from this one.
    ASSERT_EQ(notas.Count(), 3);
    EXPECT_EQ(notas[2].NomeArq, nfse);
    EXPECT_TRUE(notas[2].NomeArqRps.isEmpty());

    // An RPS cut short of its outer closing tag is no RPS.
    Componente cortado(issDigital, false);
    // The text left over still contains the inner closing tag, which must not be taken for the end
    // of the document.
    EXPECT_FALSE(
        cortado.nfse.NotasFiscais().LoadFromString(primeiro.left(primeiro.lastIndexOf(u("</Rps>")))));

    // A file that cannot be read raises, unlike a readable text without documents, which returns
    // false. Just the start of the message is compared, because more follows it.
    EXPECT_TRUE(erroDe<ERADuNFSeException>([&] {
                    notas.LoadFromFile(leitura.caminho(u("lidos")) + u("/nada.xml"));
                }).startsWith(u("Não foi possível ler o arquivo: ")));
}

TEST(NFSeColecao, ArquivoDeclaradoEmWindows1252)
{
    Componente c(abrasf2(), false);
    // The byte E7 is ç in Windows-1252 and, followed by "o", is invalid in UTF-8, so the word
    // comes out right only if the declared encoding is used. The hexadecimal escape ends there
    // because "o" is not a hexadecimal digit.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><CompNfse><Nfse><InfNfse>"
                             "<Numero>7</Numero><OutrasInformacoes>Servi\xE7o</OutrasInformacoes>"
                             "</InfNfse></Nfse></CompNfse>";
    const QString arq = gravarArquivo(c.caminho(u("lidos")) + u("/7.xml"), bytes);
    ASSERT_TRUE(c.nfse.NotasFiscais().LoadFromFile(arq));
    EXPECT_EQ(c.nfse.NotasFiscais()[0].NFSe().OutrasInformacoes, u("Serviço"));
}

TEST(NFSeColecao, CancelamentoDoSimplISSJuntoDaSuaNFSe)
{
    Componente c({u("SimplISS"), u("Ginfes"), {}, {}}, false);
    const QString cancelamento =
        u("<NfseCancelamento><Confirmacao><Pedido><InfPedidoCancelamento><CodigoCancelamento>1"
          "</CodigoCancelamento></InfPedidoCancelamento></Pedido><DataHora>2026-03-12T10:00:00</DataHora>"
          "</Confirmacao></NfseCancelamento>");
    // The block stands after the first NFS-e with a blank between them, and directly before the
    // second, so the test shows that it belongs to the document it follows.
    const QString texto = u("<ListaNfse>") + compNfse(u("301")) + u(" ") + cancelamento + compNfse(u("302")) +
                          u("</ListaNfse>");
    radunfse::TNotasFiscais &notas = c.nfse.NotasFiscais();
    ASSERT_TRUE(notas.LoadFromString(texto));
    // The cancellation is joined to an item and does not count as a third one.
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_TRUE(notas[0].XMLOriginal().endsWith(cancelamento));
    EXPECT_EQ(notas[0].NFSe().Cancelada, snSim);
    EXPECT_EQ(notas[1].NFSe().Numero, u("302"));
    EXPECT_EQ(notas[1].NFSe().Cancelada, snNao);

    // Another provider keeps the block out of the NFS-e.
    Componente outro(abrasf2(), false);
    ASSERT_TRUE(outro.nfse.NotasFiscais().LoadFromString(texto));
    EXPECT_EQ(outro.nfse.NotasFiscais()[0].NFSe().Cancelada, snNao);
}

TEST(NFSeColecao, DocumentoEscapadoPorInteiroEMarcacaoEscapadaDentro)
{
    // An answer that carries the NFS-e escaped as a whole loads.
    Componente c(abrasf2(), false);
    QString escapado = compNfse(u("401"), u("<OutrasInformacoes>A &amp; B &lt;ok&gt;</OutrasInformacoes>"));
    // The ampersand has to be replaced first, or those produced for the angle brackets would be
    // escaped again. Here &lt;ok&gt; becomes &amp;lt;ok&amp;gt;: the loader undoes one level and
    // reading the XML undoes the other, giving <ok>.
    escapado.replace(u("&"), u("&amp;")).replace(u("<"), u("&lt;")).replace(u(">"), u("&gt;"));
    ASSERT_TRUE(c.nfse.NotasFiscais().LoadFromString(u("<?xml version=\"1.0\"?>\n") + escapado));
    ASSERT_EQ(c.nfse.NotasFiscais().Count(), 1);
    EXPECT_EQ(c.nfse.NotasFiscais()[0].NFSe().Numero, u("401"));
    EXPECT_EQ(c.nfse.NotasFiscais()[0].NFSe().OutrasInformacoes, u("A & B <ok>"));

    // Escaped markup inside a real document stays text: it neither overrides
    // the number nor makes a document of its own.
    Componente d(abrasf2(), false);
    // Once unescaped, this text would close the document early and open a second one numbered 666.
    // The unescaping must therefore not be applied to a text that already has real tags.
    const QString intruso =
        u("<OutrasInformacoes>&lt;Numero&gt;999&lt;/Numero&gt;&lt;/InfNfse&gt;&lt;/Nfse&gt;"
          "&lt;/CompNfse&gt;&lt;CompNfse&gt;&lt;Nfse&gt;&lt;InfNfse&gt;&lt;Numero&gt;666"
          "&lt;/Numero&gt;</OutrasInformacoes>");
    ASSERT_TRUE(d.nfse.NotasFiscais().LoadFromString(compNfse(u("402"), intruso)));
    ASSERT_EQ(d.nfse.NotasFiscais().Count(), 1);
    const TNFSe &n = d.nfse.NotasFiscais()[0].NFSe();
    EXPECT_EQ(n.Numero, u("402"));
    // The reader still decodes the field's own content, so the markup shows up there as plain
    // characters.
    EXPECT_TRUE(n.OutrasInformacoes.startsWith(u("<Numero>999</Numero>")))
        << n.OutrasInformacoes.toStdString();
}

// ---- Batches -------------------------------------------------------------------------

TEST(NFSeColecao, LoteABRASF2AssinadoValidaNoEsquema)
{
    Componente c(abrasf2());
    radunfse::TNotasFiscais &notas = c.nfse.NotasFiscais();
    novoRps(c);
    notas.Assinar(true);
    // An XML declaration is allowed only at the start of a document, so it has to go before the
    // RPS is placed inside the batch.
    const QString rps = dfeutil::SemDeclaracaoXml(notas[0].XMLAssinado());
    const QString ns = u("http://www.abrasf.org.br/nfse.xsd");
    // The envelope declares the same default namespace as the RPS and no other. The inclusive
    // canonicalization takes in the namespaces in scope, so a further declaration here would
    // change the digest of the RPS and break its signature.
    const QString lote = u("<EnviarLoteRpsEnvio xmlns=\"") + ns +
                         u("\"><LoteRps Id=\"lote15\" versao=\"2.02\"><NumeroLote>15</NumeroLote>"
                           "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345"
                           "</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps><ListaRps>") +
                         rps + u("</ListaRps></LoteRps></EnviarLoteRpsEnvio>");
    notas.NumeroLote = u("15");

    // Even unsigned, the batch receives the UTF-8 declaration, and the result is what LoteOriginal
    // keeps.
    const QString semAssinar = notas.AssinarLote(lote, u("EnviarLoteRpsEnvio"), u("LoteRps"), false);
    EXPECT_EQ(semAssinar, u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + lote);
    EXPECT_EQ(notas.LoteOriginal, semAssinar);

    // The ISO-8859-1 declaration is replaced and not kept or doubled: LoteOriginal ends up equal
    // to that of the call without any declaration.
    const QString assinado = notas.AssinarLote(u("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + lote,
                                               u("EnviarLoteRpsEnvio"), u("LoteRps"), true);
    EXPECT_EQ(notas.LoteOriginal, semAssinar);
    EXPECT_EQ(notas.LoteAssinado, assinado);
    EXPECT_EQ(assinado.count(u("<SignatureValue>")), 2);
    // Both signatures hold: the batch's, and the RPS's inside it.
    const QStringList comId{ns + u(":LoteRps"), ns + u(":InfDeclaracaoPrestacaoServico")};
    // The first path finds the batch's signature as a child of the root, beside LoteRps; the
    // second finds the one inside the Rps. Without a path just the first signature in the document
    // would be checked.
    for (const QString &assinatura :
         {u("/*/*[local-name()='Signature']"), u("//*[local-name()='Rps']/*[local-name()='Signature']")}) {
        const auto [rc, saida] = xmlsec1(c.pasta->path(), assinado, comId, assinatura);
        EXPECT_EQ(rc, 0) << assinatura.toStdString() << "\n" << saida.toStdString();
    }

    // Invalid content would raise and fail the test here, so reaching the next line already means
    // that the schema accepted the signed batch.
    notas.ValidarLote(assinado, testutil::sourcePath(u("schemas/nfse/abrasf-2.02/nfse_v2_02.xsd")));
    EXPECT_TRUE(notas.MsgValidacao.isEmpty());

    // The cancellation request: signed the same way, stored nowhere.
    const QString pedido =
        u("<CancelarNfseEnvio xmlns=\"") + ns +
        u("\"><Pedido><InfPedidoCancelamento Id=\"C1\"><IdentificacaoNfse><Numero>1</Numero>"
          "</IdentificacaoNfse><CodigoCancelamento>1</CodigoCancelamento>"
          "</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>");
    const QString cancelamento =
        notas.AssinarCancelamento(pedido, u("Pedido"), u("InfPedidoCancelamento"), true);
    EXPECT_EQ(xmlsec1(c.pasta->path(), cancelamento, {ns + u(":InfPedidoCancelamento")}).first, 0);
    // The batch signed earlier must still be there after a cancellation is signed.
    EXPECT_EQ(notas.LoteAssinado, assinado);
    // An empty request gives an empty result, without an exception, even when signing is asked
    // for.
    EXPECT_TRUE(
        notas.AssinarCancelamento(QString(), u("Pedido"), u("InfPedidoCancelamento"), true).isEmpty());
}

TEST(NFSeColecao, MensagensDaValidacaoDoLote)
{
    Componente c(abrasf2());
    radunfse::TNotasFiscais &notas = c.nfse.NotasFiscais();
    // A schema with a single integer element keeps the messages apart from the ABRASF rules: 3 is
    // valid and x is not.
    const QString esquema = gravarArquivo(
        c.caminho(u("esquema")) + u("/lote.xsd"),
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"lote\" type=\"xs:int\"/>"
        "</xs:schema>");
    notas.NumeroLote = u("15");
    notas.AlertasLote = u("alerta do lote");

    notas.ValidarLote(u("<lote>3</lote>"), esquema);
    EXPECT_TRUE(notas.MsgValidacao.isEmpty());

    // The short message joins the batch number and the batch alerts, which is why both are set
    // before validating.
    const QString curta = u("Falha na validação dos dados do lote: 15\r\nalerta do lote");
    const QString completa =
        erroDe<ERADuNFSeException>([&] { notas.ValidarLote(u("<lote>x</lote>"), esquema); });
    EXPECT_EQ(notas.MsgValidacao, curta);
    EXPECT_TRUE(completa.startsWith(curta + u("\r\n"))) << completa.toStdString();
    // The 2 stands for the CR LF after the short message, so this asks for at least one character
    // of detail. The wording itself is not fixed, since it comes from the schema validation.
    EXPECT_GT(completa.size(), curta.size() + 2);
    EXPECT_EQ(notas.MsgValidacaoCompleta, completa);

    c.nfse.Configuracoes().Geral().ExibirErroSchema = false;
    notas.AlertasLote.clear();
    // With the details switched off and no alerts, the message ends at the line break that would
    // have come before them.
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { notas.ValidarLote(u("<lote>x</lote>"), esquema); }),
              u("Falha na validação dos dados do lote: 15\r\n"));

    // A missing schema file is the facade's error, not a validation message.
    const QString ausente = erroDe([&] { notas.ValidarLote(u("<lote>3</lote>"), esquema + u(".nada")); });
    // This text is what erroDe gives when nothing was raised, so the check demands an error before
    // the next one looks at how its message begins.
    EXPECT_NE(ausente, u("(nada levantado)"));
    EXPECT_FALSE(ausente.startsWith(u("Falha na validação")));
}

} // namespace
