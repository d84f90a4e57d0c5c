// The RPS writer of the SMARAPD layout: the reference set written byte for
// byte (well-formed to xmllint), a complete note and the alerts of the
// elements the layout always leaves empty, the taker's
// kind and municipality, the empty invoice and service lists, the two
// construction-deduction pairs, the RPS's date and competence, the
// identifier and file name, and the prefix and decimal separator.
#include "escrita_rps.h"
#include "esperados.h"
#include "formatsettings.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

std::string s(const QString &t)
{
    return t.toStdString();
}

Escrita escreverSMARAPD(const std::function<void(TNFSe &)> &preencher,
                        const std::function<void(TNFSeWClass &)> &configurar = {})
{
    return Escrever(loSMARAPD, proSMARAPD, preencher, configurar);
}

// The reference company note with what the layout asks for: the country, the
// activity codes and rates of the items, the deduction's justification, the
// RPS's date, the competence and the carrier.
void completa(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.DataEmissaoRps = rpsreferencia::Momento();
    n.Competencia = QStringLiteral("03/2026");
    n.Tomador.Endereco.xPais = QStringLiteral("Brasil");
    n.Servico.Valores.ValorInss = rtl::Currency(12.5);
    n.Servico.Valores.JustificativaDeducao = QStringLiteral("Material aplicado");
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        TItemServicoCollectionItem &item = *n.Servico.ItemServico.GetItem(i);
        item.CodigoServico116() = QStringLiteral("1401");
        item.Aliquota = 5;
    }
    n.Transportadora.xNomeTrans = QStringLiteral("Transportes Rapidos Ltda");
    n.Transportadora.xCpfCnpjTrans = QStringLiteral("12.345.678/0001-95");
    n.Transportadora.xEndTrans = QStringLiteral("Rodovia BR-116, km 10");
}

TEST(NFSeWSMARAPD, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        const QString arquivo = QStringLiteral("nfse/rps/smarapd/SMARAPD_%1.xml").arg(caso.nome);
        const Escrita e = escreverSMARAPD(caso.preencher);
        EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
    }
}

// The elements the layout always leaves empty, though required: the taker's
// fax and the carrier's quantity and kind, each with its missing-value alert.
const char *const kVaziosDoLeiaute[] = {"faxtomador", "quantidade", "especie"};

void esperarSoOsVazios(const Escrita &e, qsizetype outros = 0)
{
    EXPECT_FALSE(e.resultado);
    EXPECT_EQ(e.alertas.size(), 3 + outros) << s(e.alertas.join('\n'));
    for (const char *tag : kVaziosDoLeiaute)
        EXPECT_TRUE(TemAlerta(e, QString::fromLatin1(tag), QStringLiteral("Nenhum valor informado"))) << tag;
}

TEST(NFSeWSMARAPD, NotaCompletaComOsVaziosDoLeiaute)
{
    const Escrita e = escreverSMARAPD(completa);
    esperarSoOsVazios(e);
    EXPECT_TRUE(e.xml.endsWith(QLatin1String(
        "<razaotransportadora>Transportes Rapidos Ltda</razaotransportadora>"
        "<cpfcnpjtransportadora>12345678000195</cpfcnpjtransportadora>"
        "<enderecotransportadora>Rodovia BR-116, km 10</enderecotransportadora><tipofrete>2</tipofrete>"
        "<quantidade/><especie/><pesoliquido>0</pesoliquido><pesobruto>0</pesobruto>"
        "<pis>9,75</pis><cofins>45,00</cofins><csll>15,00</csll><irrf>15,00</irrf><inss>12,50</inss>"
        "<descdeducoesconstrucao>Material aplicado</descdeducoesconstrucao>"
        "<totaldeducoesconstrucao>100,00</totaldeducoesconstrucao>"
        "<descdeducoesconstrucao>Material aplicado</descdeducoesconstrucao>"
        "<totaldeducoesconstrucao>100,00</totaldeducoesconstrucao>"
        "<tributadonomunicipio>true</tributadonomunicipio><numerort>00123</numerort>"
        "<codigoseriert>17</codigoseriert><dataemissaort>10/03/2026</dataemissaort>"
        "<fatorgerador>03/2026</fatorgerador></nfd></tbnfd>")))
        << s(e.xml);
    EXPECT_TRUE(e.xml.contains(QLatin1String(
        "<servico><quantidade>2,00</quantidade><descricao>Mao de obra tecnica</descricao>"
        "<codatividade>1401</codatividade><valorunitario>300,00</valorunitario><aliquota>5,00</aliquota>"
        "<impostoretido>true</impostoretido></servico>")));

    // A long RPS number and large amounts still fit.
    const Escrita grande = escreverSMARAPD([](TNFSe &n) {
        completa(n);
        n.IdentificacaoRps.Numero = QStringLiteral("123456789012");
        n.Servico.Valores.ValorPis = rtl::Currency(123456789.12);
        n.Servico.Valores.ValorDeducoes = rtl::Currency(98765432.1);
    });
    esperarSoOsVazios(grande);
}

TEST(NFSeWSMARAPD, TipoDePessoaEMunicipioDoTomador)
{
    const struct
    {
        const char *documento, *municipio, *tppessoa, *cidade;
        bool alerta;
    } casos[] = {
        {"123.456.789-09", "3550308", "<tppessoa>F</tppessoa><nomefantasiatomador>", "Sao Paulo/SP", false},
        {"04.252.011/0001-10", "4106902", "<tppessoa>J</tppessoa><nomefantasiatomador>", "Curitiba/PR",
         false},
        // Abroad: a second kind "O" and the taker's own municipality.
        {"", "9999999", "<tppessoa>J</tppessoa><tppessoa>O</tppessoa><nomefantasiatomador>", "New York",
         false},
        // A code that is no number, or none, stands for the layout's own
        // municipality.
        {"123.456.789-09", "ABC", "<tppessoa>F</tppessoa><nomefantasiatomador>", "Guarapari/ES", false},
        {"123.456.789-09", "", "<tppessoa>F</tppessoa><nomefantasiatomador>", "Guarapari/ES", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.municipio);
        const Escrita e = escreverSMARAPD([&](TNFSe &n) {
            completa(n);
            n.Tomador.IdentificacaoTomador.CpfCnpj = QString::fromLatin1(c.documento);
            n.Tomador.Endereco.CodigoMunicipio = QString::fromLatin1(c.municipio);
            n.Tomador.Endereco.xMunicipio = QStringLiteral("New York");
        });
        EXPECT_TRUE(e.xml.contains(QLatin1String(c.tppessoa))) << s(e.xml);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("cidadetomador"))), c.cidade);
        EXPECT_EQ(TemAlerta(e, QStringLiteral("cidadetomador"), QStringLiteral("Conteúdo inválido")),
                  c.alerta)
            << s(e.alertas.join('\n'));
    }
    // The code that is no number adds no alert to a complete note.
    const Escrita invalido = escreverSMARAPD([](TNFSe &n) {
        completa(n);
        n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("ABC");
    });
    esperarSoOsVazios(invalido);
}

TEST(NFSeWSMARAPD, ListasVaziasEDeducoesZeradas)
{
    const Escrita e = escreverSMARAPD([](TNFSe &n) {
        completa(n);
        n.CondicaoPagamento.Parcelas.Clear();
        n.Servico.ItemServico.Clear();
        n.Servico.Valores.ValorDeducoes = rtl::Currency();
        n.Competencia.clear();
    });
    EXPECT_TRUE(e.xml.contains(QLatin1String("<tbfatura></tbfatura><tbservico></tbservico>"))) << s(e.xml);
    // The first pair from the values, the second empty without a deduction,
    // with its missing-value alerts.
    EXPECT_TRUE(e.xml.contains(
        QLatin1String("<descdeducoesconstrucao>Material aplicado</descdeducoesconstrucao>"
                      "<totaldeducoesconstrucao>0,00</totaldeducoesconstrucao>"
                      "<descdeducoesconstrucao/><totaldeducoesconstrucao/><tributadonomunicipio>")))
        << s(e.xml);
    EXPECT_FALSE(e.xml.contains(QLatin1String("fatorgerador")));
    esperarSoOsVazios(e, 2);
    for (const char *tag : {"descdeducoesconstrucao", "totaldeducoesconstrucao"})
        EXPECT_TRUE(TemAlerta(e, QString::fromLatin1(tag), QStringLiteral("Nenhum valor informado"))) << tag;

    // A deduction without its justification is asked for.
    const Escrita semJustificativa = escreverSMARAPD([](TNFSe &n) {
        completa(n);
        n.Servico.Valores.JustificativaDeducao.clear();
    });
    EXPECT_TRUE(TemAlerta(semJustificativa, QStringLiteral("descdeducoesconstrucao"),
                          QStringLiteral("Nenhum valor informado")));
}

TEST(NFSeWSMARAPD, DecimaisEDatasQualquerQueSejaARegiao)
{
    const rtl::TFormatSettings antes = rtl::FormatSettings();
    rtl::FormatSettings().DecimalSeparator = QLatin1Char('.');
    rtl::FormatSettings().DateSeparator = QLatin1Char('-');
    const Escrita e = escreverSMARAPD(completa);
    rtl::FormatSettings() = antes;
    EXPECT_TRUE(
        e.xml.contains(QLatin1String("<descdeducoesconstrucao>Material aplicado</descdeducoesconstrucao>"
                                     "<totaldeducoesconstrucao>100,00</totaldeducoesconstrucao>"
                                     "<tributadonomunicipio>")))
        << s(e.xml);
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("dataemissaort"))), "10/03/2026");
}

TEST(NFSeWSMARAPD, IdentificadorENomeDoArquivo)
{
    TNFSe n;
    completa(n);
    n.IdentificacaoRps.Numero = QStringLiteral("12-3");
    n.IdentificacaoRps.Serie = QStringLiteral("B");
    TNFSeW w(n);
    w.TrocarLayout(loSMARAPD);
    w.GerarXml();
    EXPECT_EQ(s(n.InfID.ID), "123B");
    EXPECT_EQ(s(w.NFSeWClass().ObterNomeArquivo()), "123.xml");
    // The number goes as given; the separator comes back to the generator.
    EXPECT_EQ(s(Elemento(w.NFSeWClass().Gerador.ArquivoFormatoXML, QStringLiteral("numerort"))), "12-3");
    EXPECT_EQ(w.NFSeWClass().Gerador.Opcoes.DecimalChar, QLatin1Char('.'));
}

TEST(NFSeWSMARAPD, PrefixoSoNoDocumento)
{
    const Escrita e = escreverSMARAPD(completa, [](TNFSeWClass &w) { w.Prefixo4 = QStringLiteral("ns4:"); });
    EXPECT_TRUE(e.xml.startsWith(QLatin1String("<ns4:tbnfd><nfd><numeronfd>0</numeronfd>"))) << s(e.xml);
    EXPECT_TRUE(e.xml.endsWith(QLatin1String("</nfd></ns4:tbnfd>"))) << s(e.xml);
}

} // namespace
