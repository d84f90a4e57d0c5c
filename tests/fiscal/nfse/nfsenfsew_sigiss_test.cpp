// The RPS writer of the SigIss layout: the reference set written byte for
// byte for an ordinary municipality and for 3127701 (provider data inside
// DescricaoRps, CR LF), the fifteen-character Id and its file name, the four
// kinds of taker, comma decimals with four places and id_sis_legado only
// when not 0.
#include "dfenfecomum.h"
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

Escrita escreverSigISS(const std::function<void(TNFSe &)> &preencher)
{
    return Escrever(loSigIss, proSigIss, preencher);
}

// The provider's credentials, the RPS's own date, the provider's
// municipality, and the taker's document in digits, as the issuing fill
// hands it over (the kind of taker is told by its length).
std::function<void(TNFSe &)> doCaso(const QString &nome, const QString &municipio)
{
    return [nome, municipio](TNFSe &n) {
        rpsreferencia::Caso(nome).preencher(n);
        QString &documento = n.Tomador.IdentificacaoTomador.CpfCnpj;
        documento = dfenfecomum::digitos(documento);
        n.DataEmissaoRps = n.DataEmissao;
        n.Situacao = QStringLiteral("tp");
        n.Prestador.Usuario() = 778899;
        n.Prestador.Senha = QStringLiteral("s3nha");
        n.Prestador.crc() = QStringLiteral("SP123456");
        n.Prestador.crc_estado() = QStringLiteral("SP");
        n.Prestador.Endereco.CodigoMunicipio = municipio;
    };
}

const QString kOutroMunicipio = QStringLiteral("3550308");
const QString kDadosNaDescricao = QStringLiteral("3127701");

TEST(NFSeWSigISS, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const QString &municipio : {kOutroMunicipio, kDadosNaDescricao}) {
        for (const auto &caso : rpsreferencia::Casos()) {
            const QString arquivo =
                QStringLiteral("nfse/rps/sigiss/SigISS_%1_%2.xml").arg(municipio, caso.nome);
            const Escrita e = escreverSigISS(doCaso(caso.nome, municipio));
            EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
            EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
        }
    }
}

TEST(NFSeWSigISS, PrestadorIdEValores)
{
    const Escrita e = escreverSigISS(doCaso(QStringLiteral("empresa"), kOutroMunicipio));
    EXPECT_TRUE(e.resultado) << s(e.alertas.join('\n'));
    EXPECT_TRUE(e.xml.startsWith(QLatin1String(
        "<GerarNota><DadosPrestador><ccm>778899</ccm><cnpj>11222333000181</cnpj><senha>s3nha</senha>"
        "<crc>SP123456</crc><crc_estado>SP</crc_estado></DadosPrestador><DescricaoRps><servico>140101</"
        "servico>"
        "<situacao>tp</situacao><valor>1500,0000</valor><base>1400,0000</base>")))
        << s(e.xml);
    EXPECT_FALSE(e.xml.contains(QLatin1String("id_sis_legado")));
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("valor_pis"))), "9,7500");
    EXPECT_EQ(s(e.arquivo), "00000000000123.xml");

    // The municipality that takes the provider's data in the description.
    const Escrita d = escreverSigISS([](TNFSe &n) {
        doCaso(QStringLiteral("empresa"), kDadosNaDescricao)(n);
        n.id_sis_legado = 42;
        n.Servico.Valores.AliquotaSN() = rtl::Currency(4.5);
    });
    EXPECT_TRUE(d.xml.startsWith(QLatin1String(
        "<GerarNota><DescricaoRps><ccm>778899</ccm><cnpj>11222333000181</cnpj><senha>s3nha</senha>"
        "<crc>SP123456</crc><crc_estado>SP</crc_estado><aliquota_simples>4,50</aliquota_simples>"
        "<id_sis_legado>42</id_sis_legado><servico>")))
        << s(d.xml);
    EXPECT_FALSE(d.xml.contains(QLatin1String("DadosPrestador")));

    // A line break of the description: CR LF there, the provider's token elsewhere.
    for (const auto &[municipio, descricao] :
         {std::pair{kDadosNaDescricao, "Fonte\r\nLimpeza"}, std::pair{kOutroMunicipio, "Fonte;Limpeza"}}) {
        const Escrita q = escreverSigISS([m = municipio](TNFSe &n) {
            doCaso(QStringLiteral("empresa"), m)(n);
            n.Servico.Discriminacao = QStringLiteral("Fonte\nLimpeza");
        });
        EXPECT_EQ(s(Elemento(q.xml, QStringLiteral("descricaoNF"))), descricao) << s(municipio);
    }

    // The Id: fifteen characters of the number's digits and the series.
    const Escrita id = escreverSigISS([](TNFSe &n) {
        doCaso(QStringLiteral("empresa"), kOutroMunicipio)(n);
        n.IdentificacaoRps.Numero = QStringLiteral("RPS-123");
        n.IdentificacaoRps.Serie = QStringLiteral("A");
    });
    EXPECT_EQ(s(id.arquivo), "00000000000123.xml");
    EXPECT_EQ(s(Elemento(id.xml, QStringLiteral("rps_num"))), "123");
}

TEST(NFSeWSigISS, TipoDoTomador)
{
    const struct
    {
        const char *documento, *municipio, *tipo, *informado;
    } casos[] = {
        {"", "3550308", "1", ""},
        {"12345678909", "3550308", "2", ""},
        {"04252011000110", "3550308", "3", ""},
        {"04252011000110", "3304557", "4", ""},
        {"04252011000110", "3304557", "5", "5"}, // the model's own code wins
        // Told by the characters as held: a punctuated CPF counts 14, a
        // punctuated CNPJ (18) is of neither length.
        {"123.456.789-09", "3550308", "3", ""},
        {"04.252.011/0001-10", "3550308", "", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.documento);
        const Escrita e = escreverSigISS([&](TNFSe &n) {
            doCaso(QStringLiteral("empresa"), kOutroMunicipio)(n);
            n.Tomador.IdentificacaoTomador.CpfCnpj = QString::fromLatin1(c.documento);
            n.Tomador.Endereco.CodigoMunicipio = QString::fromLatin1(c.municipio);
            n.Tomador.IdentificacaoTomador.Tipo() = QString::fromLatin1(c.informado);
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("tomador_tipo"))), c.tipo);
    }

    // A document of neither length: an empty element and its alert.
    const Escrita e = escreverSigISS([](TNFSe &n) {
        doCaso(QStringLiteral("empresa"), kOutroMunicipio)(n);
        n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("12345");
    });
    EXPECT_TRUE(e.xml.contains(QLatin1String("<tomador_tipo/>")));
    EXPECT_TRUE(TemAlerta(e, QStringLiteral("tomador_tipo"), QStringLiteral("Nenhum valor informado")));
}

} // namespace
