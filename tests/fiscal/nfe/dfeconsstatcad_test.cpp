// The service-status and registry messages: the requests as written (and
// valid against their official schemas), the answers read through the DOM
// reader, with the padding of CNPJ and CPF, entries without address, missing
// groups and texts that are no XML. The fake tax service's answers are
// checked against the answer schemas here too.
#include "dfeconscad.h"
#include "dfeconsstatserv.h"
#include "nfew_suporte.h"
#include "respostas_nfe.h"

#include <gtest/gtest.h>

using nfewteste::errosDeEsquema;

namespace {
// Checks that request objects write exact text and that answer objects read it back, with no
// service contacted. A request is filled field by field and the result of GerarXML compared whole;
// an answer goes into XmlRetorno first, then LerXml fills the fields that the test compares. Full
// answers come from the fake service's builders and pass errosDeEsquema, whose empty result means
// valid, before they are read, so a wrong field points to the reader and not to the builder. Short
// hand-written texts cover missing, broken and misplaced elements. The constant is a ready-made
// attribute, name and quotes included.
const QString kXmlnsNFe = u("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
}

TEST(DfeConsStatServ, PedidoEscritoNumaPeca)
{
    // The arguments are the version, the namespace attribute, the suffix added to the root tag and
    // whether cUF is written. With an empty suffix the root is consStatServ; with MDFe, as further
    // down, consStatServMDFe.
    TConsStatServ cons(u("4.00"), kXmlnsNFe, QString(), true);
    cons.tpAmb = taProducao;
    cons.cUF = 35;
    const QString xml = cons.GerarXML();
    EXPECT_EQ(xml,
              u("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb>"
                "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"));
    // The literal above fixes the order of elements and attributes; this shows that the literal
    // itself satisfies the schema.
    EXPECT_EQ(errosDeEsquema(xml, u("schemas/nfe/consStatServ_v4.00.xsd")), QString());

    // The MDF-e form: suffix on both tags, no cUF; an unset cUF is written as 0.
    TConsStatServ mdfe(u("3.00"), u("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""), u("MDFe"), false);
    mdfe.tpAmb = taHomologacao;
    EXPECT_EQ(mdfe.GerarXML(),
              u("<consStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                "<tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServMDFe>"));
    // tpAmb is left unset here, so the check looks for the cUF element alone instead of comparing
    // the whole message.
    TConsStatServ semUF(u("4.00"), kXmlnsNFe, QString(), true);
    EXPECT_TRUE(semUF.GerarXML().contains(u("<cUF>0</cUF>")));
}

TEST(DfeConsStatServ, RespostaLidaPeloLeitorDOM)
{
    // Set here are the fields the test chooses; the rest of the expectations, such as cUF 35 and
    // the receipt time 08:00:05, come from the builder.
    fiscalteste::RespostaStatus r;
    r.cStat = 107;
    r.tMed = 3;
    r.dhRetorno = u("2026-12-14T09:30:00-03:00");
    // The ampersand has to be escaped in the XML and come back as a plain character in ret.xObs.
    r.xObs = u("Manutenção & testes");
    const QString texto = fiscalteste::retConsStatServ(r);
    EXPECT_EQ(errosDeEsquema(texto, u("schemas/nfe/retConsStatServ_v4.00.xsd")), QString());

    TRetConsStatServ ret{QString()};
    ret.XmlRetorno = texto;
    ASSERT_TRUE(ret.LerXml());
    EXPECT_EQ(ret.versao, u("4.00"));
    EXPECT_EQ(ret.tpAmb, taHomologacao);
    EXPECT_EQ(ret.verAplic, u("SP_NFE_PL009_V4"));
    EXPECT_EQ(ret.cStat, 107);
    EXPECT_EQ(ret.xMotivo, u("Serviço em Operação"));
    EXPECT_EQ(ret.cUF, 35);
    EXPECT_EQ(ret.dhRecbto, QDateTime(QDate(2026, 12, 14), QTime(8, 0, 5)));
    EXPECT_EQ(ret.tMed, 3);
    // The text says 09:30 with offset -03:00; the value expected is 09:30 as a local date and
    // time, without an offset.
    EXPECT_EQ(ret.dhRetorno, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    EXPECT_EQ(ret.xObs, u("Manutenção & testes"));

    // Any root; missing elements give empty values; an unknown tpAmb is
    // production, a cStat without digits 0.
    TRetConsStatServ outro{u("MDFe")};
    // Numbers are taken leniently: the spaces and the letter in " 3 s" are dropped and tMed is 3,
    // while "abc" leaves nothing to convert. Neither makes LerXml fail.
    outro.XmlRetorno = u("<qualquer><tpAmb>9</tpAmb><cStat>abc</cStat><tMed> 3 s</tMed></qualquer>");
    ASSERT_TRUE(outro.LerXml());
    EXPECT_EQ(outro.versao, QString());
    EXPECT_EQ(outro.tpAmb, taProducao);
    EXPECT_EQ(outro.cStat, 0);
    EXPECT_EQ(outro.tMed, 3);
    EXPECT_FALSE(outro.dhRetorno.isValid());
    EXPECT_FALSE(outro.dhRecbto.isValid());

    // Not XML: false. A conversion error: false, with what was read before kept.
    TRetConsStatServ ruim{QString()};
    ruim.XmlRetorno = u("Service Unavailable");
    EXPECT_FALSE(ruim.LerXml());
    // "ontem" is no date, so reading stops at dhRecbto: cStat was already 108, and xObs, which
    // comes later, stays empty. After a false result the fields may therefore be partly filled.
    ruim.XmlRetorno = u("<retConsStatServ versao=\"4.00\"><cStat>108</cStat><dhRecbto>ontem</dhRecbto>"
                        "<xObs>fim</xObs></retConsStatServ>");
    EXPECT_FALSE(ruim.LerXml());
    EXPECT_EQ(ruim.cStat, 108);
    EXPECT_EQ(ruim.xObs, QString());
}

TEST(DfeConsCad, PedidoComUmaIdentificacao)
{
    struct Caso
    {
        const char *IE, *CNPJ, *CPF, *identificacao;
    };
    // IE wins over CNPJ, and CNPJ over CPF. The first row has both IE and CNPJ and yields the IE
    // alone; the last has nothing and still yields an empty CPF element.
    for (const Caso &c :
         {Caso{"110042490114", "11222333000181", "", "<IE>110042490114</IE>"},
          Caso{"", "11222333000181", "12345678909", "<CNPJ>11222333000181</CNPJ>"},
          Caso{"", "", "12345678909", "<CPF>12345678909</CPF>"}, Caso{"", "", "", "<CPF></CPF>"}}) {
        TConsCad cons;
        cons.UF = u("SP");
        cons.IE = u(c.IE);
        cons.CNPJ = u(c.CNPJ);
        cons.CPF = u(c.CPF);
        cons.Versao = u("2.00");
        const QString xml = cons.GerarXML();
        EXPECT_EQ(xml, u("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                         "<xServ>CONS-CAD</xServ><UF>SP</UF>") +
                           u(c.identificacao) + u("</infCons></ConsCad>"));
        // The row without identification is compared as text but not held to the schema.
        if (*c.IE || *c.CNPJ || *c.CPF) {
            EXPECT_EQ(errosDeEsquema(xml, u("schemas/nfe/consCad_v2.00.xsd")), QString()) << c.identificacao;
        }
    }

    // The caller's texts cannot change the message's structure.
    TConsCad cons;
    cons.UF = u("SP</UF><x>");
    cons.IE = u("1&2<3>");
    // The quote goes into an attribute value, where it would end the attribute if it were not
    // written as an entity.
    cons.Versao = u("2.00\"");
    EXPECT_EQ(cons.GerarXML(),
              u("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00&quot;\">"
                "<infCons><xServ>CONS-CAD</xServ><UF>SP&lt;/UF&gt;&lt;x&gt;</UF>"
                "<IE>1&amp;2&lt;3&gt;</IE></infCons></ConsCad>"));
}

TEST(DfeConsCad, RespostaComEntradasEmOrdem)
{
    fiscalteste::RespostaCadastro r;
    r.cStat = 112;
    r.xMotivo = u("Consulta cadastro com mais de uma ocorrência");
    r.IE = u("110042490114");
    fiscalteste::EntradaCadastro a;
    a.IE = u("110042490114");
    a.CNPJ = u("1222333000181"); // 13 digits: one zero comes back
    a.xNome = u("EMPRESA TESTE LTDA");
    a.xFant = u("TESTE");
    a.xRegApur = u("NORMAL - REGIME PERIÓDICO DE APURAÇÃO");
    a.CNAE = u("4751201");
    a.dIniAtiv = u("2001-05-10");
    a.dUltSit = u("2020-01-02");
    a.xLgr = u("RUA DAS FLORES");
    a.nro = u("100");
    a.xBairro = u("CENTRO");
    a.cMun = u("3550308");
    a.xMun = u("SAO PAULO");
    a.CEP = u("01001000");
    fiscalteste::EntradaCadastro b;
    b.IE = u("110042490115");
    b.CPF = u("123456789"); // 9 characters: two zeros
    b.xNome = u("FULANO DE TAL");
    b.cSit = 0;
    // Leaves the address out of the second entry, which is why its xLgr is expected empty and its
    // cMun and CEP 0.
    b.comEndereco = false;
    r.infCad = {a, b};
    const QString texto = fiscalteste::retConsCad(r);
    // The short CNPJ and CPF are there to exercise the padding, so the schema check runs on a copy
    // holding the full 14 and 11 digits. replace changes the string in place; without the copy the
    // reader below would get numbers already padded.
    EXPECT_EQ(errosDeEsquema(QString(texto)
                                 .replace(u("1222333000181"), u("01222333000181"))
                                 .replace(u("<CPF>123456789</CPF>"), u("<CPF>00123456789</CPF>")),
                             u("schemas/nfe/retConsCad_v2.00.xsd")),
              QString());

    TRetConsCad ret;
    ret.XmlRetorno = texto;
    ASSERT_TRUE(ret.LerXml());
    EXPECT_EQ(ret.versao, u("2.00"));
    EXPECT_EQ(ret.verAplic, u("SP-CAD_V2"));
    EXPECT_EQ(ret.cStat, 112);
    EXPECT_EQ(ret.xMotivo, u("Consulta cadastro com mais de uma ocorrência"));
    EXPECT_EQ(ret.UF, u("SP"));
    EXPECT_EQ(ret.IE, u("110042490114"));
    EXPECT_EQ(ret.dhCons, QDateTime(QDate(2026, 12, 14), QTime(8, 0, 5)));
    EXPECT_EQ(ret.cUF, 35);
    ASSERT_EQ(ret.InfCad.Count(), 2);
    // x and y refer to items inside ret.InfCad, so they are used before the second LerXml rebuilds
    // that list.
    const TInfCadCollectionItem &x = *ret.InfCad.GetItem(0);
    EXPECT_EQ(x.CNPJ, u("01222333000181"));
    EXPECT_EQ(x.CPF, QString());
    EXPECT_EQ(x.cSit, 1);
    EXPECT_EQ(x.indCredNFe, 1);
    EXPECT_EQ(x.indCredCTe, 4);
    EXPECT_EQ(x.xRegApur, u("NORMAL - REGIME PERIÓDICO DE APURAÇÃO"));
    EXPECT_EQ(x.CNAE, 4751201);
    EXPECT_EQ(x.dIniAtiv, QDate(2001, 5, 10));
    EXPECT_EQ(x.dUltSit, QDate(2020, 1, 2));
    EXPECT_FALSE(x.dBaixa.isValid());
    EXPECT_EQ(x.xLgr, u("RUA DAS FLORES"));
    EXPECT_EQ(x.nro, u("100"));
    EXPECT_EQ(x.xCpl, QString());
    EXPECT_EQ(x.cMun, 3550308);
    EXPECT_EQ(x.xMun, u("SAO PAULO"));
    // The postal code is kept as a number: "01001000" becomes 1001000 and loses its leading zero,
    // which whoever prints it has to put back.
    EXPECT_EQ(x.CEP, 1001000);
    const TInfCadCollectionItem &y = *ret.InfCad.GetItem(1);
    EXPECT_EQ(y.IE, u("110042490115"));
    EXPECT_EQ(y.CPF, u("00123456789"));
    EXPECT_EQ(y.cSit, 0);
    EXPECT_EQ(y.xLgr, QString());
    EXPECT_EQ(y.cMun, 0);
    EXPECT_EQ(y.CEP, 0);

    // Reading again rebuilds the list.
    r.cStat = 111;
    r.infCad = {b};
    ret.XmlRetorno = fiscalteste::retConsCad(r);
    ASSERT_TRUE(ret.LerXml());
    // Two entries were read before and one now; appending without clearing would give 3.
    EXPECT_EQ(ret.InfCad.Count(), 1);
    EXPECT_EQ(ret.cStat, 111);
    EXPECT_EQ(ret.InfCad.GetItem(0)->IE, u("110042490115"));
}

TEST(DfeConsCad, CabecalhoEFaltas)
{
    // CNPJ and CPF of the header: a CPF of 11 stays, 10 gets one zero.
    struct Caso
    {
        const char *cnpj, *cpf, *cnpjLido, *cpfLido;
    };
    // Padding goes up to 14 digits for the CNPJ and 11 for the CPF, but an empty element stays
    // empty and does not turn into a row of zeros.
    for (const Caso &c :
         {Caso{"11222333000181", "12345678909", "11222333000181", "12345678909"},
          Caso{"1222333000181", "1234567890", "01222333000181", "01234567890"}, Caso{"", "", "", ""}}) {
        TRetConsCad ret;
        ret.XmlRetorno = u("<retConsCad versao=\"2.00\"><infCons><CNPJ>") + u(c.cnpj) + u("</CNPJ><CPF>") +
                         u(c.cpf) + u("</CPF></infCons></retConsCad>");
        ASSERT_TRUE(ret.LerXml());
        EXPECT_EQ(ret.CNPJ, u(c.cnpjLido));
        EXPECT_EQ(ret.CPF, u(c.cpfLido));
    }

    // No infCons: true, only the version read.
    TRetConsCad ret;
    // cStat stands directly under the root here. The reader takes it from infCons, so 259 is not
    // picked up and the field remains 0.
    ret.XmlRetorno = u("<retConsCad versao=\"2.00\"><cStat>259</cStat></retConsCad>");
    ASSERT_TRUE(ret.LerXml());
    EXPECT_EQ(ret.versao, u("2.00"));
    EXPECT_EQ(ret.cStat, 0);
    EXPECT_EQ(ret.InfCad.Count(), 0);

    // Not XML: false.
    for (const char *texto : {"", "Erro 500", "<retConsCad><infCons>", "<a>&nbsp;</a>"}) {
        // The texts are an empty one, plain words, a document cut before its closing tags, and an
        // entity that XML does not predefine and the text does not declare.
        TRetConsCad r;
        r.XmlRetorno = u(texto);
        EXPECT_FALSE(r.LerXml()) << texto;
    }
}

// The tree reader reads no element or text of a comment or an instruction.
TEST(DfeConsStatServ, ComentariosEInstrucoesNaoSaoLidos)
{
    fiscalteste::RespostaStatus r;
    r.cStat = 108;
    QString texto = fiscalteste::retConsStatServ(r);
    // The decoys stand before the real cStat, so a search for the first such tag in the text would
    // return 107. The xObs decoy would likewise show up as FALSO, since the answer has no xObs of
    // its own.
    texto.replace(u("<cStat>"), u("<!-- <cStat>107</cStat><xObs>FALSO</xObs> --><?x <cStat>107</cStat>?><cStat>"));
    TRetConsStatServ ret{QString()};
    ret.XmlRetorno = texto;
    ASSERT_TRUE(ret.LerXml());
    EXPECT_EQ(ret.cStat, 108);
    EXPECT_EQ(ret.xObs, QString());
}
