// The RPS writer of the Giap layout: the reference set written byte for byte
// (well-formed to xmllint), a complete note whose only alerts are those of
// the money elements, the NFS-e's number, code and link only when given, the
// taker's city by code or by name, F and J, and the service code's digits.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace escritarps;

// Each test hands Escrever a function that fills a TNFSe, lets the Giap writer run on it and then
// examines the xml, alertas, resultado and arquivo that come back. Most notes start from completa
// and change a few fields afterwards, so a difference in the output can be traced to those fields.
// Since even a complete note draws alerts for its money elements, the tests on other fields pass
// the alerts through alemDaMoeda before expecting none.
std::string s(const QString &t)
{
    return t.toStdString();
}

// The default token is the same ";" that separates lines in the text, so only a test that passes
// another token can see the replacement happen.
Escrita escreverGiap(const std::function<void(TNFSe &)> &preencher,
                     const QString &quebra = QStringLiteral(";"))
{
    return Escrever(loGiap, proGiap, preencher, [&](TNFSeWClass &c) { c.QuebradeLinha = quebra; });
}

// The issuing side gives the RPS's own date too.
std::function<void(TNFSe &)> doCaso(const rpsreferencia::TCasoRps &caso)
{
    // The case is captured by reference, so the returned function must not outlive it. The date is
    // copied after preencher has run, because it is preencher that fills DataEmissao.
    return [&caso](TNFSe &n) {
        caso.preencher(n);
        n.DataEmissaoRps = n.DataEmissao;
    };
}

// The reference company note with every element the layout asks for.
void completa(TNFSe &n)
{
    // Built and called in one expression on purpose: a temporary case lives only until the end of
    // this statement, so keeping the returned function for later could leave it with a dangling
    // reference.
    doCaso(rpsreferencia::Caso(QStringLiteral("empresa")))(n);
    TEndereco &p = n.PrestadorServico.Endereco;
    p.Endereco = QStringLiteral("Rua Augusta");
    p.Numero = QStringLiteral("500");
    p.Complemento = QStringLiteral("Loja 2");
    p.Bairro = QStringLiteral("Consolação");
    p.CEP = QStringLiteral("01305-000");
    p.xMunicipio = QStringLiteral("São Paulo");
    p.xPais = QStringLiteral("Brasil");
    n.Tomador.Endereco.xPais = QStringLiteral("Brasil");
}

// The eight money elements of the service detail are over the layout's
// bound whatever their value; the alerts beyond theirs.
const QStringList kMoedaGiap = {QStringLiteral("cofins"), QStringLiteral("csll"),
                                QStringLiteral("deducaoMaterial"), QStringLiteral("descontoIncondicional"),
                                QStringLiteral("inss"), QStringLiteral("ir"), QStringLiteral("issRetido"),
                                QStringLiteral("pisPasep")};

// Drops every alert about a money element, whatever its message, and keeps the rest. The tag is
// matched with the "/" before it and the "(" after it, because a bare "ir" would also be found
// inside a word such as "bairro".
QStringList alemDaMoeda(const Escrita &e)
{
    QStringList outros;
    for (const QString &a : e.alertas)
        if (std::none_of(kMoedaGiap.begin(), kMoedaGiap.end(),
                         [&a](const QString &tag) { return a.contains(QLatin1Char('/') + tag + QLatin1Char('(')); }))
            outros.append(a);
    return outros;
}

// The group is cut out first because a tag such as cidade occurs in both dadosTomador and
// dadosServico, with different contents. A search of the whole document could not tell them apart.
QString noGrupo(const QString &xml, const char *grupo, const char *tag)
{
    return Elemento(Elemento(xml, QString::fromLatin1(grupo)), QString::fromLatin1(tag));
}

TEST(NFSeWGiap, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        const QString arquivo = QStringLiteral("nfse/rps/giap/Giap_%1.xml").arg(caso.nome);
        const Escrita e = escreverGiap(doCaso(caso));
        EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
        // This check receives the file's name, not e.xml, so it speaks for the writer's output
        // only together with the byte comparison above.
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
    }
}

TEST(NFSeWGiap, NotaCompletaSoComOsAlertasDaMoeda)
{
    const Escrita e = escreverGiap(completa);
    EXPECT_FALSE(e.resultado);
    // Eight alerts in total, and the loop below finds one for each of the eight tags, which leaves
    // no room for a ninth about something else.
    EXPECT_EQ(e.alertas.size(), kMoedaGiap.size()) << s(e.alertas.join('\n'));
    for (const QString &tag : kMoedaGiap)
        EXPECT_TRUE(TemAlerta(e, tag, QStringLiteral("Tamanho maior que o máximo permitido"))) << s(tag);
    EXPECT_TRUE(e.xml.startsWith(
        QLatin1String("<notaFiscal><dadosPrestador><dataEmissao>10/03/2026</dataEmissao><im>12345</im>"
                      "<numeroRps>00123</numeroRps></dadosPrestador><dadosServico>")))
        << s(e.xml);
    // The money elements, 0.00 included, are written in full.
    EXPECT_TRUE(e.xml.contains(QLatin1String(
        "<detalheServico><cofins>45.00</cofins><csll>15.00</csll><deducaoMaterial>100.00</deducaoMaterial>"
        "<descontoIncondicional>0.00</descontoIncondicional><inss>0.00</inss><ir>15.00</ir>"
        "<issRetido>70.00</issRetido><item><aliquota>5.00</aliquota><cnae>9511800</cnae><codigo>1401</"
        "codigo>")))
        << s(e.xml);
    EXPECT_TRUE(e.xml.endsWith(QLatin1String("<pisPasep>9.75</pisPasep></detalheServico></notaFiscal>")));
    // The same city in two forms: the taker's carries the state after a slash, the service's does
    // not.
    EXPECT_EQ(s(noGrupo(e.xml, "dadosTomador", "cidade")), "Sao Paulo/SP");
    EXPECT_EQ(s(noGrupo(e.xml, "dadosServico", "cidade")), "Sao Paulo");
    // The file name keeps the leading zeros of the RPS number.
    EXPECT_EQ(s(e.arquivo), "00123.xml");
}

TEST(NFSeWGiap, NumeroCodigoELinkSoQuandoInformados)
{
    // Number and code are set to blanks rather than cleared, so text made only of spaces has to
    // count as not given.
    const Escrita sem = escreverGiap([](TNFSe &n) {
        completa(n);
        n.Numero = QStringLiteral("  ");
        n.CodigoVerificacao = QStringLiteral(" ");
    });
    // isNull is what tells a missing element from an empty one; after s() both would compare equal
    // to "".
    for (const char *tag : {"numeroNota", "codigoVerificacao", "link"})
        EXPECT_TRUE(Elemento(sem.xml, QString::fromLatin1(tag)).isNull()) << tag;
    // Leaving the three elements out must not raise alerts either.
    EXPECT_TRUE(alemDaMoeda(sem).isEmpty()) << s(sem.alertas.join('\n'));

    const Escrita com = escreverGiap([](TNFSe &n) {
        completa(n);
        n.Numero = QStringLiteral("2045");
        n.CodigoVerificacao = QStringLiteral("AB12CD");
        n.Link = QStringLiteral("nfse/2045");
    });
    EXPECT_TRUE(com.xml.contains(QLatin1String("<numeroRps>00123</numeroRps><numeroNota>2045</numeroNota>"
                                               "<codigoVerificacao>AB12CD</codigoVerificacao>"
                                               "<link>nfse/2045</link></dadosPrestador>")))
        << s(com.xml);
}

TEST(NFSeWGiap, CidadeETipoDoTomador)
{
    // Every row also gets the name "Nova York", so the second row shows that a known code wins
    // over the name, and the third that an unknown code does not fall back on it.
    const struct
    {
        const char *codigo, *cidade;
        bool alerta;
    } cidades[] = {
        {"9999999", "Nova York", false}, // abroad: the name as held
        {"3550308", "Sao Paulo/SP", false},
        {"1234567", "", true}, // no such municipality
        {"", "", true},
    };
    for (const auto &c : cidades) {
        SCOPED_TRACE(c.codigo);
        const Escrita e = escreverGiap([&](TNFSe &n) {
            completa(n);
            n.Tomador.Endereco.CodigoMunicipio = QString::fromLatin1(c.codigo);
            n.Tomador.Endereco.xMunicipio = QStringLiteral("Nova York");
        });
        EXPECT_EQ(s(noGrupo(e.xml, "dadosTomador", "cidade")), c.cidade);
        EXPECT_EQ(TemAlerta(e, QStringLiteral("cidade"), QStringLiteral("Nenhum valor informado")), c.alerta);
        // Works in both directions: the rows with a city may have no alert beyond the money ones,
        // and the others must have one.
        EXPECT_EQ(alemDaMoeda(e).isEmpty(), !c.alerta);
    }

    const struct
    {
        // Only the document with eleven digits once the punctuation is ignored gives F. Fourteen
        // digits, ten digits and an empty document all give J.
        const char *documento, *tipo;
    } documentos[] = {{"123.456.789-09", "F"}, {"04.252.011/0001-10", "J"}, {"", "J"}, {"1234567890", "J"}};
    for (const auto &d : documentos) {
        const Escrita e = escreverGiap([&](TNFSe &n) {
            completa(n);
            n.Tomador.IdentificacaoTomador.CpfCnpj = QString::fromLatin1(d.documento);
        });
        EXPECT_EQ(s(noGrupo(e.xml, "dadosTomador", "tipoDoc")), d.tipo) << d.documento;
    }

    // The service code keeps only its digits; ";" in the text becomes the
    // provider's line-break token.
    const Escrita e = escreverGiap(
        [](TNFSe &n) {
            // completa goes first, since it would overwrite the two fields set after it.
            completa(n);
            n.Servico.ItemListaServico = QStringLiteral("14.01");
            n.Servico.Discriminacao = QStringLiteral("Fonte;Limpeza;Cabo");
        },
        QStringLiteral("|"));
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("codigo"))), "1401");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("descricao"))), "Fonte|Limpeza|Cabo");
}

} // namespace
