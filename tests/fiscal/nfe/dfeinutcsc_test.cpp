// The number-skipping request and answer and the CSC administration
// messages: the identifier rule (Mato Grosso CPF included), the year cut to
// two digits, the range and justification rules, the answer read back, the
// CSC requests written exactly and their answers read in order.
#include "dfeadmcscnfce.h"
#include "dfeinutnfe.h"
#include "nfew_suporte.h"
#include "respostas_operacoes.h"

#include <gtest/gtest.h>


namespace {

const QString kCNPJInut = u("11222333000181");
const QString kCPFInut = u("11144477735");

void preencherInut(TinutNFe &inut)
{
    inut.tpAmb = taHomologacao;
    inut.cUF = 35;
    inut.ano = 2024;
    inut.CNPJ = u("11.222.333/0001-81");
    inut.mod = 55;
    inut.serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 15;
    inut.xJust = u("Numeracao pulada por falha do sistema");
    inut.Versao = u("4.00");
}

} // namespace

TEST(DfeInutNFe, IdentificadorEAnoDeDoisDigitos)
{
    TinutNFe inut;
    preencherInut(inut);
    EXPECT_TRUE(inut.GerarXML()) << inut.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    EXPECT_EQ(inut.Id, u("ID3524") + kCNPJInut + u("55001000000010000000015"));
    EXPECT_EQ(inut.Id.size(), 43);
    EXPECT_EQ(inut.ano, 24);
    EXPECT_EQ(inut.GerarId(), inut.Id) << "a two-digit year gives the same Id";
    const QString xml = inut.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u("<infInut Id=\"") + inut.Id +
                             u("\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ>"
                               "<cUF>35</cUF><ano>24</ano><CNPJ>") +
                             kCNPJInut +
                             u("</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni>"
                               "<nNFFin>15</nNFFin>")))
        << xml.toStdString();
    // Everything but the signature, which comes from the operation, is valid.
    const QString erros = nfewteste::errosDeEsquema(xml, u("schemas/nfe/inutNFe_v4.00.xsd"));
    EXPECT_TRUE(erros.contains(u("Signature")) && erros.count(u("\n")) <= 1) << erros.toStdString();

    // Mato Grosso: a CPF issuer, "000" in front of it in the Id.
    TinutNFe mt;
    preencherInut(mt);
    mt.cUF = 51;
    mt.CNPJ = kCPFInut;
    EXPECT_TRUE(mt.GerarXML()) << mt.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    EXPECT_EQ(mt.Id, u("ID5124000") + kCPFInut + u("55001000000010000000015"));
    EXPECT_TRUE(mt.Gerador.ArquivoFormatoXML.contains(u("<CPF>") + kCPFInut + u("</CPF>")));
    EXPECT_FALSE(mt.Gerador.ArquivoFormatoXML.contains(u("<CNPJ>")));

    // A CPF elsewhere stays short: Id alert and an invalid CNPJ.
    TinutNFe sp;
    preencherInut(sp);
    sp.CNPJ = kCPFInut;
    EXPECT_FALSE(sp.GerarXML());
    EXPECT_EQ(sp.Id.size(), 40);
    EXPECT_TRUE(sp.Gerador.ListaDeAlertas.join(u("\n")).contains(u("ID de inutilização inválido")));
}

TEST(DfeInutNFe, FaixaEJustificativa)
{
    TinutNFe inut;
    preencherInut(inut);
    inut.nNFIni = 20;
    inut.nNFFin = 15;
    EXPECT_FALSE(inut.GerarXML());
    ASSERT_EQ(inut.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(
        inut.Gerador.ListaDeAlertas[0].contains(u("O numero final não pode ser menor que o inicial")));
    EXPECT_TRUE(inut.Gerador.ArquivoFormatoXML.contains(u("<nNFIni>20</nNFIni><nNFFin>15</nNFFin>")))
        << "the request is written all the same";

    struct Caso
    {
        const char *xJust;
        const char *escrito;
    } casos[] = {
        {"Falha no\r\nsistema  de\nemissao", "<xJust>Falha no;sistema de;emissao</xJust>"},
        {"Erro de numeração & série <A>", "<xJust>Erro de numeracao &amp; serie &lt;A&gt;</xJust>"},
        {"  Justificativa longa  ", "<xJust>Justificativa longa</xJust>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.xJust);
        TinutNFe j;
        preencherInut(j);
        j.xJust = u(c.xJust);
        j.GerarXML();
        EXPECT_TRUE(j.Gerador.ArquivoFormatoXML.contains(u(c.escrito)))
            << j.Gerador.ArquivoFormatoXML.toStdString();
    }
}

TEST(DfeInutNFe, RespostaLida)
{
    operacoesteste::RespostaInutilizacao r;
    r.CNPJ = kCNPJInut;
    TRetInutNFe ret;
    ret.Leitor.Arquivo = operacoesteste::retInutNFe(r);
    EXPECT_EQ(
        nfewteste::errosDeEsquema(ret.Leitor.Arquivo, u("schemas/nfe/retInutNFe_v4.00.xsd")).toStdString(),
        "");
    ASSERT_TRUE(ret.LerXml());
    EXPECT_EQ(ret.versao, u("4.00"));
    EXPECT_EQ(ret.tpAmb, taHomologacao);
    EXPECT_EQ(ret.cStat, 102);
    EXPECT_EQ(ret.cUF, 35);
    EXPECT_EQ(ret.ano, 24);
    EXPECT_EQ(ret.CNPJ, kCNPJInut);
    EXPECT_EQ(ret.nNFIni, 10);
    EXPECT_EQ(ret.nNFFin, 15);
    EXPECT_EQ(ret.nProt, u("135260000000202"));
    EXPECT_EQ(ret.dhRecbto, QDateTime(QDate(2026, 12, 14), QTime(8, 0, 5), Qt::OffsetFromUTC, -3 * 3600));

    // A Mato Grosso answer carries the CPF.
    r.cUF = 51;
    r.CNPJ = kCPFInut;
    TRetInutNFe mt;
    mt.Leitor.Arquivo = operacoesteste::retInutNFe(r);
    ASSERT_TRUE(mt.LerXml());
    EXPECT_EQ(mt.CNPJ, kCPFInut);

    TRetInutNFe nada;
    nada.Leitor.Arquivo = u("<retConsStatServ><cStat>107</cStat></retConsStatServ>");
    EXPECT_FALSE(nada.LerXml());
    EXPECT_EQ(nada.cStat, 0);
}

TEST(DfeAdmCSCNFCe, PedidosDourados)
{
    struct Caso
    {
        TdfeIndOp indOp;
        int idCsc;
        const char *codigo;
        const char *esperado;
    } casos[] = {
        {iop1, 2, "0123456789ABCDEF",
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb>"
         "<indOp>1</indOp><raizCNPJ>11222333</raizCNPJ></admCscNFCe>"},
        {iop2, 0, "",
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb>"
         "<indOp>2</indOp><raizCNPJ>11222333</raizCNPJ></admCscNFCe>"},
        {iop3, 2, "0123456789ABCDEF",
         "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb>"
         "<indOp>3</indOp><raizCNPJ>11222333</raizCNPJ><dadosCsc><idCsc>000002</idCsc>"
         "<codigoCsc>0123456789ABCDEF</codigoCsc></dadosCsc></admCscNFCe>"},
    };
    for (const Caso &c : casos) {
        TAdmCSCNFCe adm;
        adm.Versao = u("1.00");
        adm.tpAmb = taHomologacao;
        adm.raizCNPJ = u("11222333");
        adm.indOp = c.indOp;
        adm.idCsc = c.idCsc;
        adm.codigoCsc = u(c.codigo);
        EXPECT_TRUE(adm.GerarXML()) << adm.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
        EXPECT_EQ(adm.Gerador.ArquivoFormatoXML.toStdString(), c.esperado);
    }

    // Sizes: a short CNPJ root, a short code, an identifier of seven digits.
    TAdmCSCNFCe ruim;
    ruim.raizCNPJ = u("1122233");
    ruim.indOp = iop3;
    ruim.idCsc = 1000000;
    ruim.codigoCsc = u("123");
    EXPECT_FALSE(ruim.GerarXML());
    EXPECT_EQ(ruim.Gerador.ListaDeAlertas.size(), 3)
        << ruim.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
}

TEST(DfeAdmCSCNFCe, RespostasLidasEmOrdem)
{
    TRetAdmCSCNFCe dois;
    dois.Leitor.Arquivo =
        operacoesteste::retAdmCscNFCe(150, u("1"), {{1, u("AAAABBBBCCCCDDDD")}, {2, u("EEEEFFFFGGGGHHHH")}});
    ASSERT_TRUE(dois.LerXml());
    EXPECT_EQ(dois.versao, u("1.00"));
    EXPECT_EQ(dois.tpAmb, taHomologacao);
    EXPECT_EQ(dois.indOp, iop1);
    EXPECT_EQ(dois.cStat, 150);
    ASSERT_EQ(dois.dadosCsc.Count(), 2);
    EXPECT_EQ(dois.dadosCsc.Items(0)->idCsc, 1);
    EXPECT_EQ(dois.dadosCsc.Items(0)->codigoCsc, u("AAAABBBBCCCCDDDD"));
    EXPECT_EQ(dois.dadosCsc.Items(1)->idCsc, 2);
    EXPECT_EQ(dois.dadosCsc.Items(1)->codigoCsc, u("EEEEFFFFGGGGHHHH"));

    TRetAdmCSCNFCe nenhum;
    nenhum.Leitor.Arquivo = operacoesteste::retAdmCscNFCe(153, u("3"), {}, u("CSC revogado"));
    ASSERT_TRUE(nenhum.LerXml());
    EXPECT_EQ(nenhum.indOp, iop3);
    ASSERT_EQ(nenhum.dadosCsc.Count(), 1);
    EXPECT_EQ(nenhum.dadosCsc.Items(0)->idCsc, 0);
    EXPECT_TRUE(nenhum.dadosCsc.Items(0)->codigoCsc.isEmpty());

    TRetAdmCSCNFCe outro;
    outro.Leitor.Arquivo = u("<retConsStatServ><cStat>107</cStat></retConsStatServ>");
    EXPECT_FALSE(outro.LerXml());
    EXPECT_EQ(outro.dadosCsc.Count(), 0);
}
