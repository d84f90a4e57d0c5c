// The signature element: its fixed shape, alerts, indentation, copies and
// reading it back from a signed document.
#include "dfeleitor.h"
#include "dfesignature.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

namespace {

// The output of an empty signature is compared with this text as a whole, so it fixes the order of
// elements and attributes, the absence of line breaks, the URI attribute that is written even when
// empty, and empty values as an opening and a closing tag instead of a self-closing one.
const char *kVazio =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
    "<Reference URI=\"\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
    "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>";

// Well-formed XML, parsed without network, DTD loading or entity expansion.
bool bemFormado(const QString &xml)
{
    const QByteArray b = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(b.constData(), int(b.size()), "assinatura.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Without XML_PARSE_RECOVER libxml2 gives a null document for text that is not well formed, so
    // the pointer alone decides. xmlFreeDoc accepts null, which lets both outcomes share one path.
    const bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

TEST(DfeSignature, VaziaTemOFormatoFixo)
{
    TSignature s;
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, u(kVazio));
    EXPECT_TRUE(s.Gerador.ListaDeAlertas.isEmpty());
    EXPECT_TRUE(bemFormado(s.Gerador.ArquivoFormatoXML));
}

// With x&y left as it is the output is not well-formed XML, so the checks here compare pieces of
// text and do not go through bemFormado.
TEST(DfeSignature, ValoresEscritosSemAlteracao)
{
    TSignature s;
    const QString uri = u("#NFe35240111222333000181550010000000011123456796");
    s.URI = uri;
    s.DigestValue = u("ab+/cd==");
    s.SignatureValue = u("x&y");
    s.X509Certificate = u("MIIC");
    EXPECT_TRUE(s.GerarXML());
    const QString xml = s.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u("<Reference URI=\"") + uri + u("\">")));
    EXPECT_TRUE(xml.contains(u("<DigestValue>ab+/cd==</DigestValue>")));
    EXPECT_TRUE(xml.contains(u("<SignatureValue>x&y</SignatureValue>"))); // no escaping
    EXPECT_TRUE(xml.contains(u("<X509Certificate>MIIC</X509Certificate>")));
    // Written again from scratch, not appended.
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, xml);
}

TEST(DfeSignature, CertificadoLongoAlertaEContinua)
{
    TSignature s;
    s.X509Certificate = QString(1000, QLatin1Char('A'));
    EXPECT_FALSE(s.GerarXML());
    // Has to stop the test when the list is empty, because the next lines index element 0.
    ASSERT_EQ(s.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(s.Gerador.ListaDeAlertas[0].contains(u("Tamanho maior que o máximo permitido")));
    EXPECT_TRUE(s.Gerador.ListaDeAlertas[0].contains(u("XS21")));
    EXPECT_TRUE(s.Gerador.ArquivoFormatoXML.contains(s.X509Certificate));
    // The alert list is the caller's to clear.
    s.X509Certificate = u("MIIC");
    // The certificate fits now, but the alert of the first call is still in the list, and the
    // result follows the list rather than this one run.
    EXPECT_FALSE(s.GerarXML());
    s.Gerador.ListaDeAlertas.clear();
    EXPECT_TRUE(s.GerarXML());
}

TEST(DfeSignature, IndentacaoEquilibrada)
{
    TSignature s;
    s.URI = u("#NFe1");
    s.Gerador.Opcoes.IdentarXML = true;
    ASSERT_TRUE(s.GerarXML());
    const QStringList linhas = s.Gerador.ArquivoFormatoXML.split(u("\r\n"), Qt::SkipEmptyParts);
    // Indentation of the first line that begins with one of the texts; -1 when none does.
    auto recuo = [&](std::initializer_list<QString> inicios) -> qsizetype {
        // The difference in length counts blanks at both ends, so it equals the indentation only
        // for lines without trailing blanks.
        for (const QString &l : linhas)
            for (const QString &i : inicios)
                if (l.trimmed().startsWith(i))
                    return l.size() - l.trimmed().size();
        return -1;
    };
    for (const char *grupo : {"Signature", "SignedInfo", "Reference", "Transforms", "KeyInfo", "X509Data"}) {
        // The character after the name matters: a search for Signature without it would also match
        // SignatureMethod and SignatureValue. Groups with attributes are found through the form
        // that ends in a blank.
        const qsizetype abre = recuo({u("<") + u(grupo) + u(">"), u("<") + u(grupo) + u(" ")});
        // Needed before the comparison below: a group missing altogether would give -1 for both
        // tags and pass as balanced.
        ASSERT_GE(abre, 0) << grupo;
        EXPECT_EQ(abre, recuo({u("</") + u(grupo) + u(">")})) << grupo;
    }
    EXPECT_EQ(recuo({u("<Signature ")}), 0);
    EXPECT_EQ(recuo({u("<SignedInfo>")}), 3);
    EXPECT_EQ(s.Gerador.Opcoes.NivelIdentacao, 0);
    EXPECT_TRUE(bemFormado(s.Gerador.ArquivoFormatoXML));
}

TEST(DfeSignature, CopiaLevaSoOsTextos)
{
    TSignature a;
    a.URI = u("#1");
    a.DigestValue = u("d");
    a.SignatureValue = u("s");
    a.X509Certificate = u("c");
    // Planted so that a copy which also took over Gerador's alerts would show up in b as a list
    // that is not empty.
    a.Gerador.ListaDeAlertas << u("alerta");
    TSignature b(a);
    EXPECT_EQ(b.URI, a.URI);
    EXPECT_EQ(b.DigestValue, a.DigestValue);
    EXPECT_EQ(b.SignatureValue, a.SignatureValue);
    EXPECT_EQ(b.X509Certificate, a.X509Certificate);
    EXPECT_TRUE(b.Gerador.ListaDeAlertas.isEmpty());
    // Declared first and assigned afterwards so that operator= runs; TSignature c = a would run
    // the copy constructor again.
    TSignature c;
    c = a;
    EXPECT_EQ(c.X509Certificate, u("c"));
    c.Clear();
    EXPECT_TRUE(c.URI.isEmpty() && c.DigestValue.isEmpty() && c.SignatureValue.isEmpty() &&
                c.X509Certificate.isEmpty());
}

TEST(DfeSignature, LeDeVoltaDeUmDocumentoAssinado)
{
    TSignature s;
    s.URI = u("#NFe35240111222333000181550010000000011123456796");
    s.DigestValue = u("ab+/cd==");
    s.SignatureValue = u("c2lnbmF0dXJl");
    s.X509Certificate = u("MIIC");
    s.GerarXML();

    TLeitor l;
    l.Arquivo = u("<NFe><infNFe Id=\"NFe35\"><ide/></infNFe>") + s.Gerador.ArquivoFormatoXML + u("</NFe>");
    // LerXML searches Grupo: further down only Grupo is replaced while Arquivo keeps the signed
    // text, and the values come back empty.
    l.Grupo = l.Arquivo;
    TSignature lida;
    lida.LerXML(l);
    EXPECT_EQ(lida.URI, s.URI);
    EXPECT_EQ(lida.DigestValue, s.DigestValue);
    EXPECT_EQ(lida.SignatureValue, s.SignatureValue);
    EXPECT_EQ(lida.X509Certificate, s.X509Certificate);

    // A document without a signature leaves the four texts empty.
    l.Grupo = u("<NFe><infNFe Id=\"NFe35\"/></NFe>");
    // lida still holds the four values of the first read, so LerXML has to empty what it does not
    // find.
    lida.LerXML(l);
    EXPECT_TRUE(lida.URI.isEmpty() && lida.DigestValue.isEmpty() && lida.SignatureValue.isEmpty() &&
                lida.X509Certificate.isEmpty());
}

} // namespace
