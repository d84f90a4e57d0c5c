// The RPS writer of the Governa layout: the reference set written byte for
// byte with and without prefixes (well-formed to xmllint), the version codes
// of municipality 3104007, the elements the collection regime adds or takes
// away, the competence and its fallback, the place of the service from the
// taker, the items' sequence, the comma put back afterwards, and complete
// notes whose one alert is the empty NFS-e date.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_governa.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

std::string s(const QString &t)
{
    return t.toStdString();
}

void comPrefixos(TNFSeWClass &w)
{
    w.Prefixo4 = QStringLiteral("ns1:");
    w.Prefixo3 = QStringLiteral("ns2:");
}

Escrita escreverGoverna(const std::function<void(TNFSe &)> &preencher,
                        const std::function<void(TNFSeWClass &)> &configurar = {})
{
    return Escrever(loGoverna, proGoverna, preencher, configurar);
}

// The reference company note with every element the layout asks for in the
// sizes it takes.
void completa(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.Prestador.ChaveAcesso = QStringLiteral("ABCDEFGHIJ0123456789ABCDEFGHIJ");
    n.CodigoVerificacao = QStringLiteral("AB12CD");
    n.OutrasInformacoes = QStringLiteral("Pedido 77");
    n.TipoRecolhimento = QStringLiteral("A");
    n.Servico.Valores.DesOtrRtn = QStringLiteral("Nenhuma");
    n.Servico.Valores.DescontoCondicionado = rtl::Currency(12.5);
    TDadosTomador &t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = QStringLiteral("04252011000110");
    t.Contato.Telefone = QStringLiteral("1133334444");
    t.Endereco.xMunicipio = QStringLiteral("Sao Paulo");
    t.Endereco.CEP = QStringLiteral("01001000");
}

// The same note under a collection regime, with its competence and place.
void completaComRegime(TNFSe &n)
{
    completa(n);
    n.RegRec = regSimplesNacional;
    n.FrmRec = frmRetidoNaFonte;
    n.Competencia = QStringLiteral("01/02/2026");
    n.Servico.UFPrestacao = QStringLiteral("MG");
    n.Servico.CodigoMunicipio = QStringLiteral("3104007");
    n.Servico.Valores.VlrRep = rtl::Currency(1234.5);
}

TEST(NFSeWGoverna, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        // As the reference set gives it, and with both prefixes for the
        // municipality of version 4.
        const QString simples = QStringLiteral("nfse/rps/governa/Governa_%1.xml").arg(caso.nome);
        const Escrita e = escreverGoverna(caso.preencher);
        EXPECT_EQ(s(teste::ConferirEsperado(simples, e.xml.toUtf8())), "") << s(simples);
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(simples)), "") << s(simples);

        const QString prefixado = QStringLiteral("nfse/rps/governa/Governa_%1_ns_3104007.xml").arg(caso.nome);
        const Escrita p = escreverGoverna(
            [&](TNFSe &n) {
                caso.preencher(n);
                n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3104007");
            },
            comPrefixos);
        EXPECT_EQ(s(teste::ConferirEsperado(prefixado, p.xml.toUtf8())), "") << s(prefixado);
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(prefixado, {QStringLiteral("ns1"), QStringLiteral("ns2")})), "")
            << s(prefixado);
    }
}

TEST(NFSeWGoverna, NotasCompletasSoComOAlertaDaDataDaNFSe)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &preencher : {completa, completaComRegime}) {
        const Escrita e = escreverGoverna(preencher);
        // The NFS-e date, always empty within its eight-character bound, is
        // the one alert of a complete note; the element is written all the same.
        EXPECT_FALSE(e.resultado);
        ASSERT_EQ(e.alertas.size(), 1) << s(e.alertas.join('\n'));
        EXPECT_TRUE(TemAlerta(e, QStringLiteral("DatEmsNFSe"), QStringLiteral("Nenhum valor informado")))
            << s(e.alertas.join('\n'));
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("DatEmsNFSe"))), "");
    }
    const Escrita e = escreverGoverna(completaComRegime);
    EXPECT_TRUE(e.xml.contains(QLatin1String(
        "<RegRec>11</RegRec><FrmRec>01</FrmRec><AnoCpt>2026</AnoCpt><MesCpt>02</MesCpt><DatEmsRps>20260310"
        "</DatEmsRps><DatEmsNFSe/><VlrDed>100,00</VlrDed><VlrDsc>12,50</VlrDsc>")))
        << s(e.xml);
    EXPECT_TRUE(e.xml.contains(QLatin1String(
        "<EstServ>MG</EstServ><MunSvc>3104007</MunSvc><VlrRep>1234,50</VlrRep><Obs>Pedido 77</Obs>")))
        << s(e.xml);

    // What the layout's own sizes still catch.
    const Escrita longa = escreverGoverna([](TNFSe &n) {
        completa(n);
        n.OutrasInformacoes = QStringLiteral("Pedido 77 - entrega na obra");
    });
    EXPECT_FALSE(longa.resultado);
    EXPECT_TRUE(TemAlerta(longa, QStringLiteral("Obs"), QStringLiteral("Tamanho maior")))
        << s(longa.alertas.join('\n'));
}

TEST(NFSeWGoverna, VersoesDoMunicipio)
{
    const struct
    {
        const char *municipio, *arquivo, *impressao;
    } casos[] = {
        {"3104007", "4", "5"},
        {"3550308", "1", "3"},
        {"", "1", "3"},
        // Only the exact code counts.
        {" 3104007", "1", "3"},
        {"31040070", "1", "3"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.municipio);
        const Escrita e = escreverGoverna([&](TNFSe &n) {
            completa(n);
            n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(c.municipio);
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("VrsArq"))), c.arquivo);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("VrsImp"))), c.impressao);
    }
}

TEST(NFSeWGoverna, RegimeDeRecolhimentoNosDoisSentidos)
{
    const QStringList doRegime = {QStringLiteral("RegRec"),  QStringLiteral("FrmRec"),
                                  QStringLiteral("AnoCpt"),  QStringLiteral("MesCpt"),
                                  QStringLiteral("EstServ"), QStringLiteral("MunSvc"),
                                  QStringLiteral("VlrRep")};
    const QStringList semRegime = {QStringLiteral("FrmTrb"), QStringLiteral("TipRec")};

    const Escrita sem = escreverGoverna(completa);
    for (const QString &tag : doRegime)
        EXPECT_TRUE(Elemento(sem.xml, tag).isNull()) << s(tag);
    EXPECT_EQ(s(Elemento(sem.xml, QStringLiteral("FrmTrb"))), "11");
    EXPECT_EQ(s(Elemento(sem.xml, QStringLiteral("TipRec"))), "A");

    const Escrita com = escreverGoverna(completaComRegime);
    for (const QString &tag : doRegime)
        EXPECT_FALSE(Elemento(com.xml, tag).isNull()) << s(tag);
    for (const QString &tag : semRegime)
        EXPECT_TRUE(Elemento(com.xml, tag).isNull()) << s(tag);
    // RegRec comes right after the rate, FrmTrb's place.
    EXPECT_TRUE(com.xml.contains(QLatin1String("<PerAlq>5,00</PerAlq><RegRec>11</RegRec>"))) << s(com.xml);
}

TEST(NFSeWGoverna, CompetenciaELocalDoServico)
{
    rpsreferencia::RelogioReferencia relogio; // emitted 10/03/2026
    const struct
    {
        const char *competencia, *ano, *mes;
    } casos[] = {
        {"01/02/2026", "2026", "02"},
        {"15/07/2025 10:20:30", "2025", "07"},
        {"15/07/25", "2025", "07"}, // the program's two-digit year
        // A month and year alone, an ISO date, nothing: the emission's.
        {"07/2025", "2026", "03"},
        {"2025-07-15", "2026", "03"},
        {"", "2026", "03"},
        {"31/02/2025", "2026", "03"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.competencia);
        const Escrita e = escreverGoverna([&](TNFSe &n) {
            completaComRegime(n);
            n.Competencia = QString::fromLatin1(c.competencia);
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("AnoCpt"))), c.ano);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("MesCpt"))), c.mes);
    }

    // No competence and no emission date: the zero date's year and month.
    const Escrita semDatas = escreverGoverna([](TNFSe &n) {
        completaComRegime(n);
        n.Competencia.clear();
        n.DataEmissao = QDateTime();
    });
    EXPECT_EQ(s(Elemento(semDatas.xml, QStringLiteral("AnoCpt"))), "1899");
    EXPECT_EQ(s(Elemento(semDatas.xml, QStringLiteral("MesCpt"))), "12");

    // The place of the service: the note's own, else the taker's.
    const Escrita doTomador = escreverGoverna([](TNFSe &n) {
        completaComRegime(n);
        n.Servico.UFPrestacao.clear();
        n.Servico.CodigoMunicipio.clear();
    });
    EXPECT_EQ(s(Elemento(doTomador.xml, QStringLiteral("EstServ"))), "SP");
    EXPECT_EQ(s(Elemento(doTomador.xml, QStringLiteral("MunSvc"))), "3550308");
    const Escrita proprio = escreverGoverna(completaComRegime);
    EXPECT_EQ(s(Elemento(proprio.xml, QStringLiteral("EstServ"))), "MG");
    EXPECT_EQ(s(Elemento(proprio.xml, QStringLiteral("MunSvc"))), "3104007");
}

TEST(NFSeWGoverna, ItensPrefixosEVirgula)
{
    TNFSe n;
    completa(n);
    n.InfID.ID = QStringLiteral("RPS-00123");
    TNFSeW w(n);
    w.TrocarLayout(loGoverna);
    TNFSeWClass &c = w.NFSeWClass();
    comPrefixos(c);
    EXPECT_FALSE(w.GerarXml()); // the empty NFS-e date's alert alone
    EXPECT_EQ(c.Gerador.ListaDeAlertas.size(), 1) << s(c.Gerador.ListaDeAlertas.join('\n'));
    const QString &xml = c.Gerador.ArquivoFormatoXML;

    // Groups and the batch elements with Prefixo4, every value inside
    // InfRps with Prefixo3, the items' values included.
    EXPECT_TRUE(xml.startsWith(QLatin1String(
        "<ns1:LoteRps><ns1:CodCadBic>12345</ns1:CodCadBic><ns1:VrsArq>1</ns1:VrsArq><ns1:ChvAcs>"
        "ABCDEFGHIJ0123456789ABCDEFGHIJ</ns1:ChvAcs><ns1:Rps><ns1:InfRps><ns2:NumRps>00123</ns2:NumRps>")))
        << s(xml);
    EXPECT_TRUE(xml.contains(QLatin1String(
        "<ns1:ItensRps><ns1:ItemRps><ns2:SeqItem>1</ns2:SeqItem><ns2:QdeSvc>2,00</ns2:QdeSvc>"
        "<ns2:VlrUnt>300,00</ns2:VlrUnt><ns2:DesSvc>Mao de obra tecnica</ns2:DesSvc></ns1:ItemRps>")))
        << s(xml);
    EXPECT_TRUE(
        xml.endsWith(QLatin1String("</ns1:ItemRps></ns1:ItensRps></ns1:InfRps></ns1:Rps></ns1:LoteRps>")))
        << s(xml);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(xml.contains(QStringLiteral("<ns2:SeqItem>%1</ns2:SeqItem>").arg(i))) << i;
    EXPECT_FALSE(xml.contains(QLatin1String("<ns2:SeqItem>4<")));

    // The comma is the writer's only while it writes; the name is the id's digits.
    EXPECT_EQ(c.Gerador.Opcoes.DecimalChar, QLatin1Char('.'));
    EXPECT_EQ(s(c.ObterNomeArquivo()), "00123.xml");

    // No items: the list is written empty.
    const Escrita semItens = escreverGoverna([](TNFSe &m) {
        completa(m);
        m.Servico.ItemServico.Clear();
    });
    EXPECT_TRUE(semItens.xml.contains(QLatin1String("<ItensRps></ItensRps>"))) << s(semItens.xml);
}

} // namespace
