/*
 * Pins the text cleanings applied to a provider's XML reply before it is read: tag prefixes,
 * provider quirks, CDATA markers, namespace declarations, language attributes and blanks between
 * tags. They work on plain text and not on a parsed document, so the cases concentrate on what
 * must stay untouched and on input that is cut short or empty. One test passes a cleaned reply on
 * to TLeitor to show that its elements can then be found.
 */
#include "dfeleitor.h"
#include "nfselimpeza.h"

#include <gtest/gtest.h>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

TEST(NFSeLimpeza, PrefixosDasTags)
{
    // A prefix goes only right after "<" or "</", so "a:b" in text and "ns2:" on an attribute
    // stay. Case matters: "NS2:" is not "ns2:". In "<ns1:tc:Valor>" removing the first prefix
    // brings the second to the front, and it goes too.
    struct
    {
        const char *entrada, *saida;
    } casos[] = {
        {"<ns2:CompNfse>x</ns2:CompNfse>", "<CompNfse>x</CompNfse>"},
        {"<NS2:CompNfse>", "<NS2:CompNfse>"},
        {"<soap12:Body></soap12:Body>", "<Body></Body>"},
        {"<SOAP-ENV:Envelope>", "<Envelope>"},
        {"<soapenv:Envelope><soap:Body/>", "<Envelope><Body/>"},
        {"<x>a:b</x>", "<x>a:b</x>"},
        {"<r xmlns:ns2=\"u\" ns2:atr=\"1\"/>", "<r xmlns:ns2=\"u\" ns2:atr=\"1\"/>"},
        {"<tipos:Numero>1</tipos:Numero>", "<Numero>1</Numero>"},
        {"<ns1:tc:Valor>", "<Valor>"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(RetirarPrefixosNFSe(s(c.entrada), proGINFES), s(c.saida)) << c.entrada;
    EXPECT_EQ(RetirarPrefixo(s("<a:x></a:x><b:y/>"), s("a:")), s("<x></x><b:y/>"));
}

TEST(NFSeLimpeza, PrefixosNumaPassagemComoUmPorVez)
{
    // The one pass gives what removing each prefix in turn gives, also
    // where removals meet: prefixes in and out of their order, a "/" that a
    // removal brings forward, tags cut short.
    const QStringList pedacos = {u"<"_qs, u"</"_qs, u"/"_qs, u"ns1:"_qs, u"ns2:"_qs, u"tc:"_qs, u"a:"_qs,
                                 u"p:"_qs, u"tipos:"_qs, u"soap:"_qs, u"soapenv:"_qs, u"x"_qs, u">"_qs, u"s"_qs};
    // The order is part of the expected result. "<ns1:tc:x>" loses both prefixes, but "<tc:ns1:x>"
    // keeps "ns1:", because that one's turn has passed when "tc:" goes. A prefix added to
    // RetirarPrefixosNFSe has to be added here at the same place.
    const QStringList prefixos = {u"ns1:"_qs, u"ns2:"_qs, u"ns3:"_qs, u"ns4:"_qs, u"ns5:"_qs, u"tc:"_qs,
                                  u"ii:"_qs,  u"p1:"_qs,  u"env:"_qs, u"nfse:"_qs, u"soap:"_qs, u"soap12:"_qs,
                                  u"soapenv:"_qs, u"SOAP-ENV:"_qs, u"tin:"_qs, u"a:"_qs, u"b:"_qs, u"s:"_qs,
                                  u"p:"_qs, u"tipos:"_qs};
    // A fixed seed yields the same 20000 texts on every run, so a failure can be repeated.
    quint32 semente = 12345;
    const auto sorteio = [&semente](int n) {
        semente = semente * 1103515245u + 12345u;
        // Uses the high bits because the low bits of such a generator repeat after short cycles.
        return int((semente >> 16) % quint32(n));
    };
    for (int caso = 0; caso < 20000; ++caso) {
        QString texto;
        // The bound is inclusive: a draw of 0 to 11 gives 1 to 12 pieces, so the text is never
        // empty.
        for (int i = sorteio(12); i >= 0; --i)
            texto += pedacos[sorteio(int(pedacos.size()))];
        QString umPorVez = texto;
        for (const QString &prefixo : prefixos)
            umPorVez = RetirarPrefixo(umPorVez, prefixo);
        // Stops at the first difference and prints the text that caused it, instead of reporting
        // up to 20000 of them.
        ASSERT_EQ(RetirarPrefixosNFSe(texto, proGINFES), umPorVez) << qPrintable(texto);
    }
}

TEST(NFSeLimpeza, LimpezasDoProvedor)
{
    // Provider cleanings are blunt replacements over the whole text. For proGoverna "tc" and "ts"
    // go from content as well as from tags, so "Watts actc" becomes "Wat ac". Removing "R$" leaves
    // the blank after it. The proGINFES rows show that the same input stays whole for a provider
    // without that cleaning.
    struct
    {
        TnfseProvedor provedor;
        const char *entrada, *saida;
    } casos[] = {
        {proGoverna, "<tcInfRps><tsNumero>1</tsNumero></tcInfRps>", "<InfRps><Numero>1</Numero></InfRps>"},
        {proGoverna, "<a>Watts actc</a>", "<a>Wat ac</a>"},
        {proGINFES, "<tcInfRps/>", "<tcInfRps/>"},
        {proSigCorp, "<v><![CDATA[R$ 10,00]]></v>", "<v> 10,00</v>"},
        {proNFSeBrasil, "<v><![CDATA[R$ 10,00]]></v>", "<v> 10,00</v>"},
        {proMegaSoft, "<v>R$5]]></v>", "<v>5</v>"},
        {proGINFES, "<v><![CDATA[R$ 10,00]]></v>", "<v><![CDATA[R$ 10,00]]></v>"},
        {proEgoverneISS, "<u>http//x/y</u>", "<u>https://x/y</u>"},
        {proGINFES, "<u>http//x/y</u>", "<u>http//x/y</u>"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(RetirarPrefixosNFSe(s(c.entrada), c.provedor), s(c.saida)) << c.entrada;
}

// The CDATA markers go and their content becomes part of the document, so
// the readers find the elements a provider sends inside a CDATA section.
TEST(NFSeLimpeza, CDataLiberaOsElementos)
{
    // Opening and closing markers go independently of each other: two adjacent sections join to
    // "ab", and a section that is never closed loses just its opening marker.
    struct
    {
        const char *entrada, *saida;
    } casos[] = {
        {"<return><![CDATA[<Resposta><Numero>12</Numero></Resposta>]]></return>",
         "<return><Resposta><Numero>12</Numero></Resposta></return>"},
        {"<d><![CDATA[a]]><![CDATA[b]]></d>", "<d>ab</d>"},
        {"<d><![CDATA[sem fim</d>", "<d>sem fim</d>"},
        {"<d><![CDATA[]]></d>", "<d></d>"},
    };
    for (TnfseProvedor provedor : {proNFSeBrasil, proSigCorp, proMegaSoft})
        for (const auto &c : casos)
            EXPECT_EQ(RetirarPrefixosNFSe(s(c.entrada), provedor), s(c.saida)) << c.entrada;
    TLeitor leitor;
    // The cleaned text must be in place before rExtrai looks for Resposta, and Numero is read
    // after that.
    leitor.Arquivo = RetirarPrefixosNFSe(s(casos[0].entrada), proSigCorp);
    leitor.rExtrai(1, s("Resposta"));
    EXPECT_EQ(leitor.rCampo(tcStr, s("Numero")).toString(), s("12"));
}

TEST(NFSeLimpeza, NameSpacesEIdioma)
{
    const QString entrada =
        s("<a xmlns=\"\"><b xmlns=\"http://www.abrasf.org.br/nfse.xsd\"/>"
          "<c xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"/>"
          "<d xmlns=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd\"/>"
          "<e xmlns=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/"
          "servico_enviar_lote_rps_resposta.xsd\"/><f xmlns=\"FISS-LEX\"/><g xmlns=\"outro\"/></a>");
    EXPECT_EQ(RetirarNameSpacesNFSe(entrada), s("<a><b/><c/><d/><e/><f/><g xmlns=\"outro\"/></a>"));
    // Only the declaration inside the tag goes; the same characters as an element's text, with no
    // blank before them, stay.
    EXPECT_EQ(RetirarNameSpacesNFSe(s("<a xmlns=\"FISS-LEX\">xmlns=\"\"</a>")), s("<a>xmlns=\"\"</a>"));
    EXPECT_EQ(RetirarXmlLang(s("<a xml:lang=\"pt-BR\"><b xml:lang=\"pt-BR\"/></a>")), s("<a><b/></a>"));
    // Only the pt-BR value is removed; another language keeps its attribute.
    EXPECT_EQ(RetirarXmlLang(s("<a xml:lang=\"en\"/>")), s("<a xml:lang=\"en\"/>"));
    EXPECT_EQ(RetirarNameSpacesNFSe(QString()), QString());
}

TEST(NFSeLimpeza, EspacosEntreTags)
{
    // Blanks and carriage returns next to a tag go, but a line feed stays, so "\r\n" becomes "\n".
    // Blanks inside a text survive, while those at its two ends are dropped.
    struct
    {
        const char *entrada, *saida;
    } casos[] = {
        {"<a>   <b>", "<a><b>"},
        {"<a>\n<b>", "<a>\n<b>"},
        {"<a>\r\n<b>", "<a>\n<b>"},
        {"<a> \r \r<b>", "<a><b>"},
        {"<a> texto com espacos </a>", "<a>texto com espacos</a>"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(RemoverEspacosEntreTags(s(c.entrada)), s(c.saida)) << c.entrada;
}

TEST(NFSeLimpeza, TagCidade)
{
    // The answer tells whether the exact tag "<Cidade>" occurs, not what it holds: the lower-case
    // tag and the one with an attribute also contain 1, yet give "2", as does empty input.
    EXPECT_EQ(IdentificarTagCidade(s("<x><Cidade>1</Cidade></x>")), s("1"));
    EXPECT_EQ(IdentificarTagCidade(s("<cidade>1</cidade>")), s("2"));
    EXPECT_EQ(IdentificarTagCidade(s("<Cidade id=\"1\">1</Cidade>")), s("2"));
    EXPECT_EQ(IdentificarTagCidade(QString()), s("2"));
}

} // namespace
