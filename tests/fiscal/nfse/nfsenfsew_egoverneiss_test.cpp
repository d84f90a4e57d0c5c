// The RPS writer of the EGoverneISS layout: the reference set written byte
// for byte (well-formed to xmllint inside a wrapper that declares the
// layout's prefixes), the environment flag, the taker's documents, the three
// phone forms, the countries, and the alerts a complete note gives by the
// layout's own bounds.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_egoverneiss.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

std::string s(const QString &t)
{
    return t.toStdString();
}

Escrita escreverEGoverneISS(const std::function<void(TNFSe &)> &preencher,
                            const QString &prefixo4 = QString())
{
    return Escrever(loEGoverneISS, proEgoverneISS, preencher, [&](TNFSeWClass &c) { c.Prefixo4 = prefixo4; });
}

// The reference company note with everything the layout asks for.
void completa(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.Prestador.ChaveAcesso = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    TEndereco &local = n.PrestadorServico.Endereco;
    local.CEP = QStringLiteral("01310-100");
    local.xMunicipio = QStringLiteral("São Paulo");
    local.Endereco = QStringLiteral("Avenida Paulista, 1000");
    TEndereco &e = n.Tomador.Endereco;
    e.TipoLogradouro = QStringLiteral("Rua");
    e.xMunicipio = QStringLiteral("São Paulo");
    e.xPais = QStringLiteral("BRASIL");
    // The document as the store's fill gives it: its digits.
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("04252011000110");
}

// The alerts, each as "tag: message" with the tag as the alerts quote it.
QString Alertas(const Escrita &e)
{
    QStringList r;
    for (const char *tag :
         {"rgm1:NotificarTomadorPorEmail", "rgm1:TomadorEstrangeiro", "rgm2:CNPJ", "rgm2:CPF"})
        for (const char *m : {"Nenhum valor informado", "Tamanho menor que o mínimo permitido"})
            if (TemAlerta(e, QString::fromLatin1(tag), QString::fromUtf8(m)))
                r << QString::fromLatin1(tag) + QStringLiteral(": ") + QString::fromUtf8(m);
    return r.join(QStringLiteral("; "));
}

const QStringList kPrefixos = {QStringLiteral("rgm"), QStringLiteral("rgm1"), QStringLiteral("rgm2")};

TEST(NFSeWEGoverneISS, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        const QString arquivo = QStringLiteral("nfse/rps/egoverneiss/EGoverneISS_%1.xml").arg(caso.nome);
        const Escrita e = escreverEGoverneISS(caso.preencher);
        EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo, kPrefixos)), "") << s(arquivo);
    }
}

// The layout's bounds give their alerts on ordinary data: the empty one of
// CNPJ and CPF, and "true" in the flags of five characters.
TEST(NFSeWEGoverneISS, NotaCompletaComOsAlertasDoLeiauteEPrefixosFixos)
{
    const Escrita e = escreverEGoverneISS(completa);
    EXPECT_EQ(e.alertas.size(), 2) << s(e.alertas.join('\n'));
    EXPECT_EQ(s(Alertas(e)), "rgm1:NotificarTomadorPorEmail: Tamanho menor que o mínimo permitido; "
                             "rgm2:CPF: Nenhum valor informado");
    EXPECT_TRUE(e.xml.startsWith(QLatin1String("<rgm:NotaFiscal><rgm1:Aliquota>5.0000</rgm1:Aliquota>")));
    EXPECT_TRUE(e.xml.endsWith(QLatin1String("</rgm:NotaFiscal>")));
    EXPECT_TRUE(e.xml.contains(QLatin1String(
        "<rgm1:Tomador><rgm2:CNPJ>04252011000110</rgm2:CNPJ><rgm2:CPF/><rgm2:DDD>11</rgm2:DDD>")))
        << s(e.xml);
    EXPECT_TRUE(e.xml.contains(QLatin1String("<rgm2:Telefone>33334444</rgm2:Telefone></rgm1:Tomador>")));
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("rgm1:NotificarTomadorPorEmail"))), "true");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("rgm1:TomadorEstrangeiro"))), "false");

    // Abroad, a CPF taker: "true" too short and the CNPJ empty.
    const Escrita fora = escreverEGoverneISS([](TNFSe &n) {
        completa(n);
        n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("12345678909");
        n.Tomador.Endereco.xPais = QStringLiteral("Portugal");
    });
    EXPECT_EQ(fora.alertas.size(), 3) << s(fora.alertas.join('\n'));
    EXPECT_EQ(s(Alertas(fora)), "rgm1:NotificarTomadorPorEmail: Tamanho menor que o mínimo permitido; "
                                "rgm1:TomadorEstrangeiro: Tamanho menor que o mínimo permitido; "
                                "rgm2:CNPJ: Nenhum valor informado");
    EXPECT_EQ(s(Elemento(fora.xml, QStringLiteral("rgm1:TomadorEstrangeiro"))), "true");
    EXPECT_TRUE(fora.xml.contains(QLatin1String("<rgm2:CNPJ/><rgm2:CPF>12345678909</rgm2:CPF>")));

    // The provider's prefix setting changes nothing.
    EXPECT_EQ(s(escreverEGoverneISS(completa, QStringLiteral("ns1:")).xml), s(e.xml));

    // The file is named after the digits of the number and the series.
    const Escrita nome = escreverEGoverneISS([](TNFSe &n) {
        completa(n);
        n.IdentificacaoRps.Numero = QStringLiteral("12-3");
        n.IdentificacaoRps.Serie = QStringLiteral("B");
    });
    EXPECT_EQ(s(nome.arquivo), "123.xml");
}

TEST(NFSeWEGoverneISS, AmbienteETomador)
{
    for (const auto &[producao, texto] : {std::pair{snSim, "false"}, std::pair{snNao, "true"}}) {
        const Escrita e = escreverEGoverneISS([p = producao](TNFSe &n) {
            completa(n);
            n.Producao = p;
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("rgm1:Homologacao"))), texto);
    }

    const struct
    {
        const char *documento, *cnpj, *cpf;
    } documentos[] = {
        {"12345678909", "", "12345678909"},
        {"04252011000110", "04252011000110", ""},
        // Told by its length and written as stored: a punctuated CPF has
        // fourteen characters.
        {"123.456.789-09", "123.456.789-09", ""},
        {"", nullptr, nullptr},
    };
    for (const auto &d : documentos) {
        SCOPED_TRACE(d.documento);
        const Escrita e = escreverEGoverneISS([&](TNFSe &n) {
            completa(n);
            n.Tomador.IdentificacaoTomador.CpfCnpj = QString::fromLatin1(d.documento);
        });
        const QString cnpj = Elemento(e.xml, QStringLiteral("rgm2:CNPJ"));
        const QString cpf = Elemento(e.xml, QStringLiteral("rgm2:CPF"));
        if (d.cnpj) {
            EXPECT_EQ(s(cnpj), d.cnpj);
            EXPECT_EQ(s(cpf), d.cpf);
        } else {
            EXPECT_TRUE(cnpj.isNull());
            EXPECT_FALSE(e.xml.contains(QLatin1String("Tomador>")));
        }
        EXPECT_FALSE(Elemento(e.xml, QStringLiteral("rgm1:TomadorEstrangeiro")).isNull());
    }

    const struct
    {
        const char *telefone, *ddd;
    } telefones[] = {{"051 3333-4444", "051"}, {"(51) 3333-4444", "51"}, {"3333-4444", ""}};
    for (const auto &t : telefones) {
        const Escrita e = escreverEGoverneISS([&](TNFSe &n) {
            completa(n);
            n.Tomador.Contato.Telefone = QString::fromLatin1(t.telefone);
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("rgm2:DDD"))), t.ddd) << t.telefone;
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("rgm2:Telefone"))), "33334444") << t.telefone;
        for (const char *tag : {"rgm2:DDD", "rgm2:Telefone"})
            EXPECT_FALSE(TemAlerta(e, QString::fromLatin1(tag), QString())) << t.telefone << tag;
    }

    const struct
    {
        const char *pais, *estrangeiro;
    } paises[] = {{"BRASIL", "false"}, {"", "false"},      {"  ", "false"},      {"Brasil", "true"},
                  {"brasil ", "true"}, {"BRASÍL", "true"}, {"Portugal", "true"}, {"Estados Unidos", "true"}};
    for (const auto &p : paises) {
        const Escrita e = escreverEGoverneISS([&](TNFSe &n) {
            completa(n);
            n.Tomador.Endereco.xPais = QString::fromUtf8(p.pais);
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("rgm1:TomadorEstrangeiro"))), p.estrangeiro) << p.pais;
    }
}

} // namespace
