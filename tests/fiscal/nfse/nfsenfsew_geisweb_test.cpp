// The RPS writer of the GeisWeb layout: the reference set written byte for
// byte without prefixes and with Prefixo4 (well-formed to xmllint), where
// each prefix goes, the RPS number as an integer, the fixed "P" and 6, the
// taker's data as held, and the other taxes as decimals.
#include "escrita_rps.h"
#include "esperados.h"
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

// The provider file's namespace, as the component hands it to the writer.
const QString kNameSpace = QStringLiteral("http://nfse.exemplo.gov.br/xsd/envio_lote_rps.xsd");

Escrita escreverGeisWeb(const std::function<void(TNFSe &)> &preencher, const QString &prefixo4 = QString(),
                        const QString &prefixo3 = QString())
{
    return Escrever(loGeisWeb, proGeisWeb, preencher, [&](TNFSeWClass &c) {
        c.NameSpace = kNameSpace;
        c.Prefixo4 = prefixo4;
        c.Prefixo3 = prefixo3;
    });
}

void empresa(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.PrestadorServico.IdentificacaoPrestador.Cnpj = QStringLiteral("11222333000181");
    n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal = QStringLiteral("12345");
    n.Servico.UFPrestacao = QStringLiteral("SP");
    n.Servico.ItemListaServico = QStringLiteral("1401");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("04252011000110");
}

TEST(NFSeWGeisWeb, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const QString &prefixo : {QString(), QStringLiteral("ns4:")}) {
        for (const auto &caso : rpsreferencia::Casos()) {
            const QString arquivo =
                QStringLiteral("nfse/rps/geisweb/GeisWeb_%1%2.xml")
                    .arg(prefixo.isEmpty() ? QString() : QStringLiteral("prefixo_"), caso.nome);
            const Escrita e = escreverGeisWeb(caso.preencher, prefixo);
            EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
            // Prefixo4 without Prefixo3 leaves the end tags of Servico and Rps
            // unprefixed, as the layout asks: only the unprefixed form parses.
            if (prefixo.isEmpty()) {
                EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
            }
        }
    }
}

TEST(NFSeWGeisWeb, Prefixos)
{
    const Escrita sem = escreverGeisWeb(empresa);
    EXPECT_TRUE(sem.resultado) << s(sem.alertas.join('\n'));
    EXPECT_FALSE(sem.xml.contains(QLatin1Char(':') + QStringLiteral("Rps")));
    EXPECT_TRUE(
        sem.xml.startsWith(QStringLiteral("<Rps xmlns=\"%1\"><IdentificacaoRps><NumeroRps>123</NumeroRps>"
                                          "</IdentificacaoRps><DataEmissao>10/03/2026</DataEmissao>"
                                          "<Servico><Valores><ValorServicos>1500.00</ValorServicos>")
                               .arg(kNameSpace)))
        << s(sem.xml);

    // Prefixo4 on the first elements and the start of Servico only.
    const Escrita p4 = escreverGeisWeb(empresa, QStringLiteral("ns4:"));
    EXPECT_TRUE(p4.xml.startsWith(
        QStringLiteral("<ns4:Rps xmlns=\"%1\"><ns4:IdentificacaoRps><ns4:NumeroRps>123</ns4:NumeroRps>"
                       "</ns4:IdentificacaoRps><ns4:DataEmissao>10/03/2026</ns4:DataEmissao>"
                       "<ns4:Servico><Valores><ValorServicos>")
            .arg(kNameSpace)))
        << s(p4.xml);
    EXPECT_TRUE(p4.xml.contains(QLatin1String("</MunicipioPrestacaoServico></Servico><PrestadorServico>")));
    EXPECT_TRUE(p4.xml.endsWith(QLatin1String("</OutrosImpostos></Rps>")));

    // With both set, the later tags carry Prefixo3.
    const Escrita p3 = escreverGeisWeb(empresa, QStringLiteral("ns4:"), QStringLiteral("ns3:"));
    EXPECT_TRUE(p3.xml.contains(QLatin1String("<ns4:Servico><ns3:Valores><ns3:ValorServicos>")));
    EXPECT_TRUE(p3.xml.endsWith(QLatin1String("</ns3:OutrosImpostos></ns3:Rps>")));
}

TEST(NFSeWGeisWeb, ValoresComoEscritos)
{
    const struct
    {
        const char *numero, *escrito;
    } numeros[] = {{"000123", "123"}, {"12A", "0"}, {"RPS", "0"}};
    for (const auto &c : numeros) {
        const Escrita e = escreverGeisWeb([&](TNFSe &n) {
            empresa(n);
            n.IdentificacaoRps.Numero = QString::fromLatin1(c.numero);
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("NumeroRps"))), c.escrito) << c.numero;
    }

    const Escrita e = escreverGeisWeb([](TNFSe &n) {
        empresa(n);
        n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123.456.789-09");
        TValores &v = n.Servico.Valores;
        v.ValorInss = rtl::Currency(16.5);
        v.ValorIr = rtl::Currency(22.5);
    });
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("TipoLancamento"))), "P");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Regime"))), "6");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Cidade"))), "3550308");
    EXPECT_EQ(s(Elemento(Elemento(e.xml, QStringLiteral("TomadorServico")), QStringLiteral("CnpjCpf"))),
              "123.456.789-09");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Cep"))), "01001-000");
    // Taxes with cents keep them.
    EXPECT_TRUE(e.xml.contains(QLatin1String("<OutrosImpostos><Pis>9.75</Pis><Cofins>45.00</Cofins>"
                                             "<Csll>15.00</Csll><Irrf>22.50</Irrf><Inss>16.50</Inss>"
                                             "</OutrosImpostos>")))
        << s(e.xml);
}

} // namespace
