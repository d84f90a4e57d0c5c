// The RPS writer of the SP layout: the reference set of both providers
// written byte for byte (and well-formed to xmllint), whole amounts without
// decimals, the rate as each provider takes it, the RPS types, the taker's
// document, the place of service and the file name.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_sp.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

// Lets gtest compare and print the text as plain characters. A null QString and an empty one both
// come out as "", so the tests that need to know whether an element is absent ask isNull() on the
// QString itself.
std::string s(const QString &t)
{
    return t.toStdString();
}

// The value the issuing side would have signed; the writer only copies it.
const QString kAssinaturaFixa = QStringLiteral("QVNTSU5BVFVSQQ==");

// The case is captured by reference and must outlive the returned function, while the adjustment
// is copied into it. The order inside matters: the case fills the RPS, the fixed signature goes
// over it, and the adjustment comes last so that a test can override either of them, even to clear
// the signature.
std::function<void(TNFSe &)> doCaso(const rpsreferencia::TCasoRps &caso,
                                    const std::function<void(TNFSe &)> &ajuste = {})
{
    return [&caso, ajuste](TNFSe &n) {
        caso.preencher(n);
        n.Assinatura = kAssinaturaFixa;
        // An empty std::function throws when called, so the default argument has to be tested
        // first.
        if (ajuste)
            ajuste(n);
    };
}

// Runs one RPS through the SP layout with fixed settings; the element prefix is the one setting a
// test can choose.
Escrita escreverSP(TnfseProvedor provedor, const std::function<void(TNFSe &)> &preencher,
                   const QString &prefixo4 = QString())
{
    return Escrever(loSP, provedor, preencher, [&](TNFSeWClass &c) {
        c.Prefixo4 = prefixo4;
        c.NameSpace = QStringLiteral("http://localhost/sp");
        c.ServicoEnviar = QStringLiteral("PedidoEnvioLoteRPS_v01.xsd");
    });
}

const rpsreferencia::TCasoRps &cpf()
{
    return rpsreferencia::Caso(QStringLiteral("cpf"));
}

TEST(NFSeWSP, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    const struct
    {
        TnfseProvedor provedor;
        const char *nome;
    } provedores[] = {{proSP, "SP"}, {proNotaBlu, "NotaBlu"}};
    for (const auto &p : provedores) {
        for (const auto &caso : rpsreferencia::Casos()) {
            // The provider name and the case name make the file name: proSP with the case "cpf"
            // gives nfse/rps/sp/SP_cpf.xml.
            const QString arquivo =
                QStringLiteral("nfse/rps/sp/%1_%2.xml").arg(QLatin1String(p.nome), caso.nome);
            const Escrita e = escreverSP(p.provedor, doCaso(caso));
            // Both helpers answer with an empty text on success, so a failure prints the reason.
            // The second one gets the file name and not the text just written, and so speaks for
            // the writer's output only together with the byte comparison before it.
            EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
            EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
        }
    }
}

TEST(NFSeWSP, ValoresInteirosSemDecimaisEAliquotaDeCadaProvedor)
{
    // An amount without cents loses its decimals (1500 gives "1500") and one with cents keeps two
    // (1500.5 gives "1500.50"). For proSP the percentage is divided by 100, so 3.5 becomes "0.035"
    // and 4.25 becomes "0.0425". For proNotaBlu it stays a percentage, with 2.5 as "2.50" and
    // 3.125 keeping its third decimal. A rate of 0 is "0" for both.
    const struct
    {
        TnfseProvedor provedor;
        double servicos, aliquota;
        const char *valor, *textoAliquota;
    } casos[] = {
        {proSP, 1500, 0, "1500", "0"},      {proSP, 1500.5, 3.5, "1500.50", "0.035"},
        {proSP, 1500, 2, "1500", "0.02"},   {proSP, 250, 5, "250", "0.05"},
        {proSP, 10, 4.25, "10", "0.0425"},  {proNotaBlu, 1500.5, 2.5, "1500.50", "2.50"},
        {proNotaBlu, 1500, 0, "1500", "0"}, {proNotaBlu, 1, 3.125, "1", "3.125"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(s(NomeEnumeradoNFSe(c.provedor)) + ' ' + std::to_string(c.aliquota));
        const Escrita e = escreverSP(c.provedor, doCaso(cpf(), [&](TNFSe &n) {
                                         n.Servico.Valores.ValorServicos = rtl::Currency(c.servicos);
                                         n.Servico.Valores.Aliquota = c.aliquota;
                                     }));
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("ValorServicos"))), c.valor);
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("AliquotaServicos"))), c.textoAliquota);
        // Deductions are required and written as 0; PIS 0 is optional and left out.
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("ValorDeducoes"))), "0");
        // A null result means the element is absent; a comparison with "" would also accept an
        // empty element.
        EXPECT_TRUE(Elemento(e.xml, QStringLiteral("ValorPIS")).isNull());
        // The whole-number form holds only while the RPS is written.
        EXPECT_FALSE(e.suprimirDecimais);
        EXPECT_TRUE(e.resultado) << s(e.alertas.join('\n'));
    }

    // Taxes with a value are written and follow the same rule for decimals: 6.5 gives "6.50" and
    // 30 gives "30". The percentage of the tax burden is different: 12.5 is written with four
    // decimals as "12.5000", which raises the size alert checked below but still leaves the full
    // value in the XML.
    const Escrita tributos = escreverSP(proSP, doCaso(cpf(), [](TNFSe &n) {
                                            n.Servico.Valores.ValorPis = rtl::Currency(6.5);
                                            n.Servico.Valores.ValorCofins = rtl::Currency(30);
                                            n.Servico.ValorCargaTributaria = rtl::Currency(31.25);
                                            n.Servico.PercentualCargaTributaria = rtl::Currency(12.5);
                                        }));
    EXPECT_EQ(s(Elemento(tributos.xml, QStringLiteral("ValorPIS"))), "6.50");
    EXPECT_EQ(s(Elemento(tributos.xml, QStringLiteral("ValorCOFINS"))), "30");
    EXPECT_EQ(s(Elemento(tributos.xml, QStringLiteral("ValorCargaTributaria"))), "31.25");
    EXPECT_EQ(s(Elemento(tributos.xml, QStringLiteral("PercentualCargaTributaria"))), "12.5000");
    EXPECT_TRUE(
        TemAlerta(tributos, QStringLiteral("PercentualCargaTributaria"), QStringLiteral("Tamanho maior")));
}

TEST(NFSeWSP, PrefixoTipoDoRpsAssinaturaENomeDoArquivo)
{
    // This layout takes no element prefix: with "ns1:" set, the text has to be the same as the one
    // written without it.
    const Escrita ns1 = escreverSP(proSP, doCaso(cpf()), QStringLiteral("ns1:"));
    EXPECT_TRUE(
        ns1.xml.startsWith(QLatin1String("<RPS><Assinatura>QVNTSU5BVFVSQQ==</Assinatura><ChaveRPS>")));
    EXPECT_FALSE(ns1.xml.contains(QLatin1String("ns1")));
    EXPECT_EQ(s(ns1.xml), s(escreverSP(proSP, doCaso(cpf())).xml));

    const struct
    {
        TipoRPS tipo;
        const char *texto;
    } tipos[] = {{trRPS, "RPS"}, {trNFConjugada, "RPS-M"}, {trCupom, "RPS-C"}, {trNenhum, ""}};
    for (const auto &t : tipos) {
        const Escrita e =
            escreverSP(proSP, doCaso(cpf(), [&](TNFSe &n) { n.IdentificacaoRps.Tipo = t.tipo; }));
        // The text is "" for an empty element as well as for a missing one, so for trNenhum it is
        // the alert that shows the type was noticed as missing.
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("TipoRPS"))), t.texto);
        EXPECT_EQ(TemAlerta(e, QStringLiteral("TipoRPS"), QStringLiteral("Nenhum valor informado")),
                  t.tipo == trNenhum);
    }

    // Clearing works because the adjustment runs after the fixed signature is put in. The element
    // is still written, self-closed and in its place before ChaveRPS, but the missing value makes
    // the generation report failure.
    const Escrita semAssinatura =
        escreverSP(proNotaBlu, doCaso(cpf(), [](TNFSe &n) { n.Assinatura.clear(); }));
    EXPECT_TRUE(semAssinatura.xml.startsWith(QLatin1String("<RPS><Assinatura/><ChaveRPS>")));
    EXPECT_TRUE(
        TemAlerta(semAssinatura, QStringLiteral("Assinatura"), QStringLiteral("Nenhum valor informado")));
    EXPECT_FALSE(semAssinatura.resultado);

    // The file name keeps just the digits of the number, "RPS-77" giving "77.xml", while NumeroRPS
    // carries the number as it was given.
    const Escrita letras = escreverSP(
        proSP, doCaso(cpf(), [](TNFSe &n) { n.IdentificacaoRps.Numero = QStringLiteral("RPS-77"); }));
    EXPECT_EQ(s(letras.arquivo), "77.xml");
    EXPECT_EQ(s(Elemento(letras.xml, QStringLiteral("NumeroRPS"))), "RPS-77");
}

TEST(NFSeWSP, DocumentoDoTomadorEMunicipioDaPrestacao)
{
    // Punctuation is dropped and the length decides the element: 14 digits give CNPJ and 11 give
    // CPF. Ten digits are taken as a CPF that lost its leading zero, so "1234567890" becomes
    // "01234567890". A null group marks the row where the whole CPFCNPJTomador has to be left out.
    const struct
    {
        const char *documento, *grupo;
    } tomadores[] = {
        {"", nullptr},
        {"04.252.011/0001-10", "<CPFCNPJTomador><CNPJ>04252011000110</CNPJ></CPFCNPJTomador>"},
        {"123.456.789-09", "<CPFCNPJTomador><CPF>12345678909</CPF></CPFCNPJTomador>"},
        {"1234567890", "<CPFCNPJTomador><CPF>01234567890</CPF></CPFCNPJTomador>"},
    };
    for (const auto &t : tomadores) {
        SCOPED_TRACE(t.documento);
        const Escrita e = escreverSP(proSP, doCaso(cpf(), [&](TNFSe &n) {
                                         n.Tomador.IdentificacaoTomador.CpfCnpj =
                                             QString::fromLatin1(t.documento);
                                     }));
        if (t.grupo) {
            EXPECT_TRUE(e.xml.contains(QLatin1String(t.grupo))) << s(e.xml);
        } else {
            EXPECT_FALSE(e.xml.contains(QLatin1String("CPFCNPJTomador")));
        }
        // The address group is there even when it holds nothing.
        EXPECT_TRUE(e.xml.contains(QLatin1String("<EnderecoTomador></EnderecoTomador>")));
    }

    // The place of service depends on provider and taxation together: proSP writes it for service
    // taxed elsewhere and for exports, but not for the two kinds taxed in the municipality, and
    // proNotaBlu leaves it out even for ttTribforaMun. A code of 0 does not suppress it, as the
    // last row expects "0".
    const struct
    {
        TnfseProvedor provedor;
        TnfseTTributacaoRPS tributacao;
        int municipio;
        const char *escrito;
    } locais[] = {
        {proSP, ttTribforaMun, 3509502, "3509502"},    {proSP, ttExpServicos, 3509502, "3509502"},
        {proSP, ttTribnoMun, 3509502, nullptr},        {proSP, ttTribnoMunIsento, 3509502, nullptr},
        {proNotaBlu, ttTribforaMun, 3509502, nullptr}, {proSP, ttTribforaMun, 0, "0"},
    };
    for (const auto &l : locais) {
        SCOPED_TRACE(s(NomeEnumeradoNFSe(l.provedor) + ' ' + NomeEnumeradoNFSe(l.tributacao)));
        const Escrita e = escreverSP(l.provedor, doCaso(cpf(), [&](TNFSe &n) {
                                         n.TipoTributacaoRPS = l.tributacao;
                                         n.Servico.MunicipioIncidencia = l.municipio;
                                     }));
        const QString escrito = Elemento(e.xml, QStringLiteral("MunicipioPrestacao"));
        // When written, it must be the last element before the RPS closes; when not, it must be
        // absent and not just empty.
        if (l.escrito) {
            EXPECT_EQ(s(escrito), l.escrito);
            EXPECT_TRUE(e.xml.endsWith(QLatin1String("</MunicipioPrestacao></RPS>")));
        } else {
            EXPECT_TRUE(escrito.isNull());
        }
        // Checked for each row, since the taxation code is written whether or not the municipality
        // is.
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("TributacaoRPS"))), s(TTributacaoRPSToStr(l.tributacao)));
    }
}

} // namespace
