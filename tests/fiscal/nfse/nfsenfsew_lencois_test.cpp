// The RPS writer of the Lencois layout: the reference set written byte for
// byte (well-formed to xmllint), the namespace from the settings, Particular
// by the provider's document, the foreign taker, the empty taker, the ISS
// collected elsewhere, the six-place rate without alerts and the NFS-e
// number as an integer.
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

Escrita escreverLencois(const std::function<void(TNFSe &)> &preencher, const QString &prefixo4 = QString())
{
    return Escrever(loLencois, proLencois, preencher, [&](TNFSeWClass &c) {
        c.NameSpace = QStringLiteral("http://nfse.exemplo.gov.br");
        c.ServicoEnviar = QStringLiteral("nota.xsd");
        c.Prefixo4 = prefixo4;
    });
}

// The reference company note with what the layout asks for besides.
void completa(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.Numero = QStringLiteral("2045");
    n.Servico.Descricao = QStringLiteral("Manutenção de computadores");
}

TEST(NFSeWLencois, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        const QString arquivo = QStringLiteral("nfse/rps/lencois/Lencois_%1.xml").arg(caso.nome);
        const Escrita e = escreverLencois(caso.preencher);
        EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
    }
}

TEST(NFSeWLencois, NotaCompletaSemAlertas)
{
    const Escrita e = escreverLencois(completa);
    EXPECT_TRUE(e.resultado) << s(e.alertas.join('\n'));
    EXPECT_TRUE(e.xml.startsWith(
        QLatin1String("<Nota xmlns=\"http://nfse.exemplo.gov.br/nota.xsd\"><Versao>1.1</Versao>"
                      "<InscricaoMunicipal>12345</InscricaoMunicipal><PASNF><Numero>2045</"
                      "Numero><Data>2026-03-10</Data></PASNF>"
                      "<Tomador><CPF_CNPJ>04252011000110</CPF_CNPJ>")))
        << s(e.xml);
    EXPECT_TRUE(e.xml.contains(QLatin1String(
        "<ValorTotal>1500.00</ValorTotal><ValorDeducao>100.00</ValorDeducao><Aliquota>5.000000</Aliquota>"
        "<ValorPIS>9.75</ValorPIS><ValorCOFINS>45.00</ValorCOFINS>")));
    EXPECT_TRUE(
        e.xml.endsWith(QLatin1String("<EnviarEmail>1</EnviarEmail><TributacaoISS>0</TributacaoISS></Nota>")));
    EXPECT_EQ(s(e.arquivo), "00123.xml");

    const Escrita p = escreverLencois(completa, QStringLiteral("ns2:"));
    EXPECT_TRUE(
        p.xml.startsWith(QLatin1String("<ns2:Nota xmlns:ns2=\"http://nfse.exemplo.gov.br/nota.xsd\">")));
}

TEST(NFSeWLencois, TomadorEValores)
{
    // Particular follows the provider's document, whatever the taker is.
    for (const auto &[documento, particular] :
         {std::pair{"11.222.333/0001-81", "0"}, std::pair{"123.456.789-09", "1"}}) {
        const Escrita e = escreverLencois([d = documento](TNFSe &n) {
            completa(n);
            n.Prestador.Cnpj = QString::fromLatin1(d);
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Particular"))), particular) << documento;
    }

    const Escrita fora = escreverLencois([](TNFSe &n) {
        completa(n);
        n.Tomador.Endereco.UF = QStringLiteral("EX");
    });
    EXPECT_TRUE(fora.xml.contains(QLatin1String("<Tomador><Nome>")));
    EXPECT_TRUE(Elemento(fora.xml, QStringLiteral("CPF_CNPJ")).isNull());

    const Escrita vazio = escreverLencois([](TNFSe &n) {
        completa(n);
        TDadosTomador &t = n.Tomador;
        t.IdentificacaoTomador.CpfCnpj.clear();
        t.RazaoSocial.clear();
        t.Endereco.Endereco.clear();
        t.Contato.Telefone.clear();
        t.Contato.Email.clear();
    });
    EXPECT_TRUE(vazio.xml.contains(QLatin1String("</PASNF><Tomador/><CidadeExecucao>")));

    // The ISS collected elsewhere only with a municipality of incidence.
    EXPECT_FALSE(escreverLencois(completa).xml.contains(QLatin1String("RecolhimentoFora")));
    for (const auto &[responsavel, obrigacao] : {std::pair{rrTomador, "1"}, std::pair{rrPrestador, "0"}}) {
        const Escrita e = escreverLencois([r = responsavel](TNFSe &n) {
            completa(n);
            n.Servico.Valores.Aliquota = 12.5;
            n.Servico.MunicipioIncidencia = 3304557;
            n.Servico.ResponsavelRetencao = r;
        });
        // Over the seven characters of the first rate only; written all the same.
        EXPECT_FALSE(e.resultado);
        ASSERT_EQ(e.alertas.size(), 1) << s(e.alertas.join('\n'));
        EXPECT_TRUE(TemAlerta(e, QStringLiteral("Aliquota"), QStringLiteral("Tamanho maior que o máximo permitido")))
            << s(e.alertas.first());
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Aliquota"))), "12.500000");
        EXPECT_TRUE(e.xml.endsWith(QStringLiteral("<RecolhimentoFora><Aliquota>12.500000</Aliquota>"
                                                  "<Obrigacao>%1</Obrigacao></RecolhimentoFora></Nota>")
                                       .arg(QLatin1String(obrigacao))))
            << s(e.xml);
    }

    // The NFS-e number is an integer; the Simples optant has no PIS and COFINS of its own.
    const Escrita letras = escreverLencois([](TNFSe &n) {
        completa(n);
        n.Numero = QStringLiteral("A-15");
        n.OptanteSimplesNacional = snSim;
    });
    EXPECT_TRUE(letras.xml.contains(QLatin1String("<PASNF><Numero>0</Numero>")));
    EXPECT_TRUE(Elemento(letras.xml, QStringLiteral("ValorPIS")).isNull());
    EXPECT_EQ(s(Elemento(letras.xml, QStringLiteral("RetencaoPIS"))), "9.75");
}

} // namespace
