// The RPS writer of the EL layout: the reference set written byte for byte
// (well-formed to xmllint), the identifier and file name, the codes the
// writer derives, the municipality's name, the optional groups, the item
// rate, a complete note that writes without alerts, and the values over the
// layout's short bounds.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_el.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

// Each test hands a function that fills a TNFSe to escreverEL and reads the returned Escrita: its
// xml, its alerts, its resultado and its file name. Most start from completa, a note that raises
// no alert, and then change one or two fields, so a difference in the output can be traced to that
// change. The reference cases are used directly where a group has to be absent or a replaced RPS
// present. IdentificadorEL and MunicipioEL are also called on their own with small tables, then
// checked once more through a whole written note.
std::string s(const QString &t)
{
    return t.toStdString();
}

Escrita escreverEL(const std::function<void(TNFSe &)> &preencher)
{
    return Escrever(loEL, proEL, preencher);
}

// The reference company note with everything the layout asks for, within
// the layout's own bounds.
void completa(TNFSe &n)
{
    // Runs first because the lines below overwrite parts of this note and the loop walks the items
    // it adds.
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    // A one-digit code: NaturezaOperacao and RegimeEspecialTributacao both alert as too long once
    // they are written with two digits, as no50 and retImune are.
    n.NaturezaOperacao = no1;
    n.RegimeEspecialTributacao = retMicroempresaMunicipal;
    // Written as 999.99, six characters, the longest that passes; 1000.00 has seven and alerts.
    n.Servico.Valores.OutrasRetencoes = rtl::Currency(999.99);
    n.Servico.CodigoCnae = QStringLiteral("9511800");
    TDadosPrestador &p = n.PrestadorServico;
    p.RazaoSocial = QStringLiteral("Loja de Informática Exemplo Ltda");
    p.NomeFantasia = QStringLiteral("Loja Exemplo");
    p.Endereco.TipoLogradouro = QStringLiteral("Rua");
    p.Endereco.Endereco = QStringLiteral("do Comércio");
    p.Endereco.Numero = QStringLiteral("10");
    p.Endereco.CEP = QStringLiteral("01001-000");
    p.Contato.Telefone = QStringLiteral("(11) 3222-1000");
    p.Contato.Email = QStringLiteral("fiscal@lojaexemplo.com.br");
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        TItemServicoCollectionItem &item = *n.Servico.ItemServico.GetItem(i);
        item.CodigoServico116() = QStringLiteral("14.01");
        item.CodigoServicoMunicipal() = QStringLiteral("140101");
        item.Discriminacao = item.Descricao;
        // A percentage, which the writer divides by 100: 5 stands for 0.0500 in the XML. ValorIss
        // below applies the same rate as 0.05, so an item of 300.00 carries 15.00.
        item.Aliquota = 5;
        item.ValorServicos = item.ValorTotal;
        item.ValorIss = item.ValorTotal * rtl::Currency(0.05);
    }
    // Needs at least three items in the reference note. 9.9999 takes six characters, the most
    // Quantidade accepts without an alert.
    n.Servico.ItemServico.GetItem(2)->Quantidade = rtl::Currency(9.9999);
}

TEST(NFSeWEL, ReferenciaIgualAoEsperado)
{
    // Nothing refers to this object again; it acts through its lifetime, so it must be declared
    // before the notes are written and stay in scope until the last one.
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        const QString arquivo = QStringLiteral("nfse/rps/el/EL_%1.xml").arg(caso.nome);
        const Escrita e = escreverEL(caso.preencher);
        // The helper returns text that is empty on a match, so comparing with an empty string
        // prints the reason when it fails.
        EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
        // This checks the expected file, not e.xml; it speaks for the written text only because
        // the comparison above requires the two to be equal.
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
    }
}

TEST(NFSeWEL, NotaCompletaSemAlertas)
{
    rpsreferencia::RelogioReferencia relogio;
    const Escrita e = escreverEL(completa);
    EXPECT_TRUE(e.resultado) << s(e.alertas.join('\n'));
    // The number 123 and the series A make four characters, filled with zeros on the left to
    // fifteen.
    EXPECT_TRUE(e.xml.startsWith(QLatin1String("<Rps><Id>00000000000123A</Id>"))) << s(e.xml);
    EXPECT_TRUE(e.xml.endsWith(QLatin1String(
        "<Status>1</Status><CodigoMunicipioPrestacao>3550308</CodigoMunicipioPrestacao></Rps>")));
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("NaturezaOperacao"))), "1");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("RegimeEspecialTributacao"))), "1");
    // Elemento gives the first match, here the first item's quantity; the 9.9999 of the third item
    // therefore has to be searched for with its tags.
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Quantidade"))), "2.0000");
    EXPECT_TRUE(e.xml.contains(QLatin1String("<Quantidade>9.9999</Quantidade>")));
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("ValorOutrasRetencoes"))), "999.99");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("DataEmissao"))), "2026-03-10T14:30:05");
    EXPECT_EQ(e.xml.count(QLatin1String("<Servico>")), 3);
    // The CNAE of the note is repeated in every item.
    EXPECT_EQ(e.xml.count(QLatin1String("<CodigoCnae>9511800</CodigoCnae>")), 3);
    // The taker's trade name is its name.
    EXPECT_TRUE(
        e.xml.contains(QLatin1String("<RazaoSocial>Escritorio Contabil Silva &amp; Filhos Ltda</RazaoSocial>"
                                     "<NomeFantasia>Escritorio Contabil Silva &amp; Filhos Ltda"
                                     "</NomeFantasia>")));

    // What the layout still refuses: a taker without a document, and a
    // person as intermediary.
    const Escrita semDocumento = escreverEL([](TNFSe &n) {
        completa(n);
        n.Tomador.IdentificacaoTomador.CpfCnpj.clear();
        n.IntermediarioServico.CpfCnpj = QStringLiteral("123.456.789-09");
    });
    EXPECT_FALSE(semDocumento.resultado);
    EXPECT_TRUE(semDocumento.xml.contains(QLatin1String("<CpfCnpj/><IndicacaoCpfCnpj>1</IndicacaoCpfCnpj>")));
    // The taker and the intermediary both alert under the tag CpfCnpj, so only the message tells
    // the empty document from the short one.
    EXPECT_TRUE(TemAlerta(semDocumento, QStringLiteral("CpfCnpj"), QStringLiteral("Nenhum valor informado")));
    EXPECT_TRUE(TemAlerta(semDocumento, QStringLiteral("CpfCnpj"),
                          QStringLiteral("Tamanho menor que o mínimo permitido")));
}

// Ordinary values over the layout's short bounds: each gives its size alert
// and is written in full.
TEST(NFSeWEL, ValoresAlemDosLimitesDoLeiaute)
{
    struct Caso
    {
        const char *tag;
        std::function<void(TNFSe &)> mudar;
        const char *escrito;
    };
    // Each value is one character longer than the one completa sets for the same field: 50 against
    // 1, 10.0000 against 9.9999, 1000.00 against 999.99.
    const Caso casos[] = {
        {"NaturezaOperacao", [](TNFSe &n) { n.NaturezaOperacao = no50; }, "50"},
        {"RegimeEspecialTributacao", [](TNFSe &n) { n.RegimeEspecialTributacao = retImune; }, "10"},
        {"Quantidade", [](TNFSe &n) { n.Servico.ItemServico.GetItem(2)->Quantidade = rtl::Currency(10.0); },
         "10.0000"},
        {"ValorOutrasRetencoes", [](TNFSe &n) { n.Servico.Valores.OutrasRetencoes = rtl::Currency(1000.0); },
         "1000.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tag);
        const Escrita e = escreverEL([&c](TNFSe &n) {
            // Must come before mudar, since completa sets these same fields and would undo the
            // change.
            completa(n);
            c.mudar(n);
        });
        EXPECT_FALSE(e.resultado);
        // completa alone gives no alert, so exactly one means the changed field caused it. The
        // assertion also stops the test before first() could be called on an empty list.
        ASSERT_EQ(e.alertas.size(), 1) << s(e.alertas.join('\n'));
        EXPECT_TRUE(TemAlerta(e, QString::fromLatin1(c.tag), QStringLiteral("Tamanho maior que o máximo permitido")))
            << s(e.alertas.first());
        // Searches for the whole element because Elemento would return the first item's
        // Quantidade, while the changed one is in the third.
        EXPECT_TRUE(e.xml.contains(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(c.tag), QLatin1String(c.escrito))))
            << s(e.xml);
    }
}

TEST(NFSeWEL, IdentificadorENomeDoArquivo)
{
    const struct
    {
        const char *numero, *serie, *id;
    } casos[] = {
        {"12-34", "1", "000000000012341"},
        {"123", "A", "00000000000123A"},
        {"45", "", "000000000000045"},
        // Twenty digits: only the last fifteen characters of number and series.
        {"12345678901234567890", "AB", "8901234567890AB"},
        {"12345678901234567890", "", "678901234567890"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        // Only the number loses its punctuation before the series is appended: 12-34 with series 1
        // becomes 12341, then ten zeros go in front.
        EXPECT_EQ(
            s(nfsenfsew_el::IdentificadorEL(QString::fromLatin1(c.numero), QString::fromLatin1(c.serie))),
            c.id);
    }
    const Escrita e = escreverEL([](TNFSe &n) {
        completa(n);
        n.IdentificacaoRps.Numero = QStringLiteral("12-34");
        n.IdentificacaoRps.Serie = QStringLiteral("1");
    });
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Id"))), "000000000012341");
    EXPECT_EQ(s(e.arquivo), "000000000012341.xml");
    // Numero keeps just the digits, without the padding or the series that Id carries.
    EXPECT_TRUE(e.xml.contains(QLatin1String("<IdentificacaoRps><Numero>1234</Numero><Serie>1</Serie>")));
}

TEST(NFSeWEL, CodigosDerivados)
{
    // Only irRetencao gives 2 in IssRetido; irSubstituicao is written like irNormal.
    // LocalPrestacao is 1 for no2 and 2 for the other natures listed.
    const struct
    {
        SituacaoIssRetido iss;
        TnfseNaturezaOperacao natureza;
        const char *issRetido, *local;
    } casos[] = {
        {irRetencao, no2, "2", "1"},
        {irNormal, no1, "1", "2"},
        {irSubstituicao, no50, "1", "2"},
        {irNormal, no3, "1", "2"},
    };
    for (const auto &c : casos) {
        const Escrita e = escreverEL([&](TNFSe &n) {
            completa(n);
            n.Servico.Valores.IssRetido = c.iss;
            n.NaturezaOperacao = c.natureza;
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("IssRetido"))), c.issRetido) << c.iss;
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("LocalPrestacao"))), c.local) << c.natureza;
    }

    // The item's rate in percent is written as a fraction.
    const Escrita e = escreverEL([](TNFSe &n) {
        completa(n);
        // Item 0 is changed because Elemento reads the first Aliquota; 2.5 divided by 100 is
        // written with four decimals.
        n.Servico.ItemServico.GetItem(0)->Aliquota = 2.5;
    });
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Aliquota"))), "0.0250");
}

TEST(NFSeWEL, NomeDoMunicipio)
{
    const QString portoAlegre = NomeMunicipioPorIbge(4314902);
    // Guards the next line, which cuts exactly three characters: a name ending in /RS loses the
    // slash and the state, then goes to upper case.
    ASSERT_TRUE(portoAlegre.endsWith(QLatin1String("/RS")));
    const QString esperado = portoAlegre.left(portoAlegre.size() - 3).toUpper();
    // A name already filled in wins and keeps its case; one made of spaces counts as empty. The
    // code is not reduced to digits, so 43-14902 finds no municipality and gives an empty name.
    const struct
    {
        const char *xMunicipio, *codigo;
        QString nome;
    } casos[] = {
        {"", "4314902", esperado},
        {"   ", "4314902", esperado},
        {"Porto Alegre", "4314902", QStringLiteral("Porto Alegre")},
        {"", "43-14902", QString()},
        {"", "", QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(
            s(nfsenfsew_el::MunicipioEL(QString::fromLatin1(c.xMunicipio), QString::fromLatin1(c.codigo))),
            s(c.nome));
    }

    const Escrita e = escreverEL([](TNFSe &n) {
        completa(n);
        n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("4314902");
    });
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("Municipio"))), s(esperado));
    // The place of service follows the provider's municipality code, which is the only field
    // changed here.
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("CodigoMunicipioPrestacao"))), "4314902");
}

TEST(NFSeWEL, GruposOpcionais)
{
    // The person taker: no intermediary, no replaced RPS, a CPF indication.
    const Escrita cpf = escreverEL(rpsreferencia::Caso(QStringLiteral("cpf")).preencher);
    // The search is for the bare name, so an empty group would fail the check as well.
    EXPECT_FALSE(cpf.xml.contains(QLatin1String("IntermediarioServico")));
    EXPECT_FALSE(cpf.xml.contains(QLatin1String("RpsSubstituido")));
    EXPECT_TRUE(cpf.xml.contains(QLatin1String(
        "<IdentificacaoTomador><CpfCnpj>12345678909</CpfCnpj><IndicacaoCpfCnpj>1</IndicacaoCpfCnpj>")));
    // No items: the Servicos group stays, empty.
    EXPECT_TRUE(cpf.xml.contains(QLatin1String("<Servicos></Servicos>")) ||
                cpf.xml.contains(QLatin1String("<Servicos/>")))
        << s(cpf.xml);

    const Escrita substituto = escreverEL(rpsreferencia::Caso(QStringLiteral("substituto")).preencher);
    EXPECT_TRUE(substituto.xml.contains(QLatin1String(
        "<RpsSubstituido><Numero>120</Numero><Serie>A</Serie><Tipo>1</Tipo></RpsSubstituido>")));
    EXPECT_EQ(s(Elemento(substituto.xml, QStringLiteral("Status"))), "2");

    // Only a name makes the intermediary group too.
    const Escrita nome = escreverEL([](TNFSe &n) {
        completa(n);
        // Clearing the document leaves the reference note's intermediary name, and the group then
        // opens directly with RazaoSocial.
        n.IntermediarioServico.CpfCnpj.clear();
    });
    EXPECT_TRUE(
        nome.xml.contains(QLatin1String("<IntermediarioServico><RazaoSocial>Agencia Intermediadora ME")));
}

} // namespace
