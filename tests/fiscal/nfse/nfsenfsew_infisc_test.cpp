// The RPS writer of the Infisc layout, versions 1.00 and 1.1: the reference
// set written byte for byte with and without a prefix (well-formed to
// xmllint), the values both versions compute, the groups each version
// writes on its conditions, and the layout's short bounds that a complete
// note breaks.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_infisc.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using namespace escritarps;
using namespace nfsenfsew_infisc;

// Notes are built in layers: a reference case, then doProvedor for the provider and the item
// values, then empresaCompleta for the company note alone, and last the test's own adjustment,
// which therefore overrides everything before it. doCaso packs these layers into one function, and
// escreverInfisc runs it through the writer for a given version and prefix. The tests then look at
// the text with Elemento and contar, and at the alerts with TemAlerta and AlertasPorTag. Several
// expected sums depend on the cpf case bringing no items of its own.
std::string s(const QString &t)
{
    return t.toStdString();
}

// Thirty-nine digits, of which the last nine, 000000015, are the part CodigoNFSe returns. Cutting
// the key to thirty characters removes exactly those nine.
const QString kChave = QStringLiteral("431234567890123456789012345678000000015");

// The provider in Campo Bom and the note's own elements the layout carries.
void doProvedor(TNFSe &n)
{
    n.Numero = QStringLiteral("15");
    n.ChaveNFSe = kChave;
    n.SeriePrestacao = QStringLiteral("1");
    n.Prestador.Cnpj = QStringLiteral("11222333000181");
    n.Prestador.InscricaoEstadual = QStringLiteral("1234567890");
    TDadosPrestador &p = n.PrestadorServico;
    p.RazaoSocial = QStringLiteral("Loja Exemplo Ltda");
    p.NomeFantasia = QStringLiteral("Loja Exemplo");
    p.Endereco.Endereco = QStringLiteral("Rua Principal");
    p.Endereco.Numero = QStringLiteral("100");
    p.Endereco.Bairro = QStringLiteral("Centro");
    p.Endereco.CodigoMunicipio = QStringLiteral("4303905");
    p.Endereco.UF = QStringLiteral("RS");
    p.Endereco.CEP = QStringLiteral("93700000");
    p.Endereco.CodigoPais = 1058;
    p.Endereco.xPais = QStringLiteral("Brasil");
    p.Contato.Telefone = QStringLiteral("5135980000");
    p.Contato.Email = QStringLiteral("loja@exemplo.com.br");
    n.Servico.MunicipioIncidencia = 4303905;
    // Only items already in the note are completed here. Items that a test adds afterwards get
    // none of these values and must set what they need themselves.
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        TItemServicoCollectionItem &item = *n.Servico.ItemServico.GetItem(i);
        // The members called with parentheses return references, so these assignments write into
        // the item.
        item.CodigoServicoMunicipal() = QStringLiteral("140101");
        item.CodigoServico116() = QStringLiteral("1401");
        // Service value and base both follow the item's total, which keeps them consistent with
        // the ISS below: a total of 100.00 gives a base of 100.00 and, at 5 per cent, an ISS of
        // 5.00.
        item.ValorServicos = item.ValorTotal;
        item.BaseCalculo = item.ValorTotal;
        item.Aliquota = 5;
        item.ValorIss = rtl::Currency(item.ValorTotal.toDouble() * 0.05);
        item.pISSST() = rtl::Currency(5.0);
        // Copies ValorIss, so it has to come after the line that computes it.
        item.vISSST() = item.ValorIss;
    }
}

// The company note also builds, carries goods and has an expense.
void empresaCompleta(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    // Has to follow the reference case, because doProvedor loops over the items that the case
    // created.
    doProvedor(n);
    // This value is what makes the writer add the construction site; the fields of ConstrucaoCivil
    // below only fill it.
    n.EmpreitadaGlobal = EgConstrucaoCivil;
    TDadosConstrucaoCivil &c = n.ConstrucaoCivil;
    c.xLogObra() = QStringLiteral("Rua da Obra");
    c.xComplObra() = QStringLiteral("Lote 4");
    c.vNumeroObra() = QStringLiteral("55");
    c.xBairroObra() = QStringLiteral("Industrial");
    c.xCepObra() = QStringLiteral("93700100");
    c.cCidadeObra() = QStringLiteral("4303905");
    c.xUfObra() = QStringLiteral("RS");
    c.cPaisObra() = 1058;
    c.xPaisObra = QStringLiteral("Brasil");
    TDadosTransportadora &t = n.Transportadora;
    t.xNomeTrans = QStringLiteral("Transportes Rapido");
    t.xCpfCnpjTrans = QStringLiteral("04252011000110");
    t.xInscEstTrans = QStringLiteral("0960012345");
    t.xPlacaTrans = QStringLiteral("ABC1D23");
    t.xEndTrans = QStringLiteral("Rodovia 239");
    t.cMunTrans = 4303905;
    t.xMunTrans = QStringLiteral("Campo Bom");
    t.xUfTrans() = QStringLiteral("RS");
    t.cPaisTrans = 1058;
    t.xPaisTrans = QStringLiteral("Brasil");
    t.vTipoFreteTrans = tfCodigo1;
    TDespesaCollectionItem &d = *n.Despesa->New();
    d.nItemDesp = QStringLiteral("1");
    d.xDesp = QStringLiteral("Frete");
    d.dDesp = rpsreferencia::Momento();
    d.vDesp = rtl::Currency(35.0);
    // Set by hand to the sum of the expense list, here the single 35.00. Another expense added
    // above means changing this total too.
    n.Servico.Valores.ValorDespesasNaoTributaveis = rtl::Currency(35.0);
}

// Returns a function that builds the whole note each time it is called. Name and adjustment are
// captured by value, so the result stays valid after the arguments are gone, including the empty
// default adjustment.
std::function<void(TNFSe &)> doCaso(const QString &nome, const std::function<void(TNFSe &)> &ajuste = {})
{
    return [nome, ajuste](TNFSe &n) {
        if (nome == QLatin1String("empresa")) {
            empresaCompleta(n);
        } else {
            rpsreferencia::Caso(nome).preencher(n);
            doProvedor(n);
        }
        // Calling an empty std::function throws, hence the test. The adjustment runs last so that
        // it can replace anything set by the case or by doProvedor.
        if (ajuste)
            ajuste(n);
    };
}

// Version and prefix are set on the writer object itself; they are not part of the note.
Escrita escreverInfisc(TVersaoNFSe versao, const std::function<void(TNFSe &)> &preencher,
                       const QString &prefixo4 = QString())
{
    return Escrever(loInfisc, proInfisc, preencher, [&](TNFSeWClass &c) {
        c.VersaoNFSe = versao;
        c.Prefixo4 = prefixo4;
    });
}

// Counts start tags with exactly this name, whether they open content or are written empty. End
// tags, tags with attributes and prefixed tags are not counted, and neither are longer names:
// infAdicLT does not add to infAdic.
int contar(const QString &xml, const QString &tag)
{
    return int(xml.count(QLatin1Char('<') + tag + QLatin1Char('>')) +
               xml.count(QLatin1Char('<') + tag + QStringLiteral("/>")));
}

TEST(NFSeWInfisc, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    const struct
    {
        TVersaoNFSe versao;
        const char *nome;
    } versoes[] = {{TVersaoNFSe::ve100, "Infisc100"}, {TVersaoNFSe::ve110, "Infisc11"}};
    for (const auto &v : versoes) {
        for (const auto &caso : rpsreferencia::Casos()) {
            const QString arquivo =
                QStringLiteral("nfse/rps/infisc/%1_%2.xml").arg(QLatin1String(v.nome), caso.nome);
            const Escrita e = escreverInfisc(v.versao, doCaso(caso.nome));
            EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
            EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
        }
        const QString ns1 = QStringLiteral("nfse/rps/infisc/%1_empresa_ns1.xml").arg(QLatin1String(v.nome));
        const Escrita e = escreverInfisc(v.versao, doCaso(QStringLiteral("empresa")), QStringLiteral("ns1:"));
        EXPECT_EQ(s(teste::ConferirEsperado(ns1, e.xml.toUtf8())), "") << s(ns1);
        // The start tag of the root does not declare ns1, as the next check shows, and xmllint
        // reports an undeclared prefix as a namespace error. The prefix is therefore passed along
        // with the file.
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(ns1, {QStringLiteral("ns1")})), "") << s(ns1);
        EXPECT_TRUE(e.xml.startsWith(QLatin1String("<ns1:NFS-e><ns1:infNFSe versao=")));
        EXPECT_TRUE(e.xml.endsWith(QLatin1String("</ns1:infNFSe></ns1:NFS-e>")));
    }
    // Any version but 1.00 writes the 1.1 document.
    EXPECT_EQ(s(escreverInfisc(TVersaoNFSe::ve200, doCaso(QStringLiteral("cpf"))).xml),
              s(escreverInfisc(TVersaoNFSe::ve110, doCaso(QStringLiteral("cpf"))).xml));
}

TEST(NFSeWInfisc, ValoresCalculadosEGruposDa100)
{
    // The full key yields its last nine digits with their zeros; a key cut to thirty characters
    // yields an empty code instead of other digits taken from it.
    EXPECT_EQ(s(CodigoNFSe(kChave)), "000000015");
    EXPECT_EQ(s(CodigoNFSe(kChave.left(30))), "");
    const struct
    {
        TnfseRegimeEspecialTributacao regime;
        const char *codigo;
    } regimes[] = {{retMicroempresarioEmpresaPP, "2"},
                   {retLucroReal, "3"},
                   {retLucroPresumido, "3"},
                   {retSimplesNacional, "1"},
                   {retNenhum, "1"}};
    for (const auto &r : regimes)
        EXPECT_EQ(s(RegimeTributacao(r.regime)), r.codigo) << s(NomeEnumeradoNFSe(r.regime));

    // Every note of this test starts from the cpf case in version 1.00, so each lambda below only
    // states its differences.
    const auto v100 = [](const std::function<void(TNFSe &)> &ajuste) {
        return escreverInfisc(TVersaoNFSe::ve100, doCaso(QStringLiteral("cpf"), ajuste));
    };
    // One note gathers several independent conditions: a short key, a tax regime, an eleven-digit
    // taker document, a municipality other than the provider's and remarks longer than the limit.
    const Escrita curta = v100([](TNFSe &n) {
        n.ChaveNFSe = kChave.left(30);
        n.RegimeEspecialTributacao = retLucroReal;
        n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("12345678909");
        n.Servico.MunicipioIncidencia = 4314902;
        n.OutrasInformacoes = QString(150, QLatin1Char('x'));
    });
    EXPECT_EQ(s(Elemento(curta.xml, QStringLiteral("cNFS-e"))), "");
    // The empty text above would also come out if cNFS-e were missing altogether; the alert shows
    // that the writer reached the element and found no value.
    EXPECT_TRUE(TemAlerta(curta, QStringLiteral("cNFS-e"), QStringLiteral("Nenhum valor informado")));
    EXPECT_EQ(s(Elemento(curta.xml, QStringLiteral("regimeTrib"))), "3");
    EXPECT_EQ(s(Elemento(curta.xml, QStringLiteral("CPF"))), "12345678909");
    EXPECT_EQ(s(Elemento(curta.xml, QStringLiteral("Praca"))), s(NomeMunicipioPorIbge(4314902)));
    // The expected name comes from the same lookup function, so two empty names would pass as
    // equal. Asking for the slash makes sure that a real name and state were found.
    EXPECT_TRUE(Elemento(curta.xml, QStringLiteral("Praca")).contains(QLatin1Char('/')));
    // Of the 150 characters given, the first 100 are written.
    EXPECT_EQ(s(Elemento(curta.xml, QStringLiteral("xinf"))), std::string(100, 'x'));

    // The opposite conditions: no municipality, no taker document and remarks made only of spaces,
    // which count as none.
    const Escrita semPraca = v100([](TNFSe &n) {
        n.Servico.MunicipioIncidencia = 0;
        n.Tomador.IdentificacaoTomador.CpfCnpj.clear();
        n.OutrasInformacoes = QStringLiteral("   ");
    });
    EXPECT_TRUE(Elemento(semPraca.xml, QStringLiteral("Praca")).isNull());
    // Only shows that some CNPJ element exists, which may be the provider's. The check that
    // follows ties the empty one to the taker.
    EXPECT_EQ(s(Elemento(semPraca.xml, QStringLiteral("CNPJ")).isNull() ? QString() : QStringLiteral("ok")),
              "ok");
    EXPECT_TRUE(semPraca.xml.contains(QLatin1String("<TomS><CNPJ/>")));
    EXPECT_FALSE(semPraca.xml.contains(QLatin1String("Observacoes")));
    EXPECT_FALSE(semPraca.xml.contains(QLatin1String("<cobr>")));
    EXPECT_FALSE(semPraca.xml.contains(QLatin1String("dadosDaObra")));

    // Two items with bases 100.00 and 50.50 and ISS 5.00 and 2.53.
    const Escrita somas = v100([](TNFSe &n) {
        n.OptanteSimplesNacional = snSim;
        // The totals must be the sums of the items: 100.00 + 50.50 = 150.50 for the base and 5.00
        // + 2.53 = 7.53 for the ISS.
        for (const auto &[base, iss] : {std::pair{100.0, 5.0}, std::pair{50.5, 2.53}}) {
            TItemServicoCollectionItem &i = *n.Servico.ItemServico.New();
            i.BaseCalculo = rtl::Currency(base);
            i.ValorIss = rtl::Currency(iss);
        }
    });
    EXPECT_TRUE(somas.xml.contains(QLatin1String("<ISS><vBCISS>150.50</vBCISS><vISS>7.53</vISS></ISS>")))
        << s(somas.xml);
    // Exactly the two items added above, so the cpf case contributes none. If it ever gained
    // items, the sums in this file would change as well.
    EXPECT_EQ(contar(somas.xml, QStringLiteral("det")), 2);

    // The construction site of an empty site: the group with its alerts.
    const Escrita obra = v100([](TNFSe &n) { n.EmpreitadaGlobal = EgConstrucaoCivil; });
    EXPECT_TRUE(obra.xml.contains(QLatin1String("<dadosDaObra><xLogObra/>")));
    EXPECT_TRUE(TemAlerta(obra, QStringLiteral("xLogObra"), QStringLiteral("Nenhum valor informado")));
    // Unlike the street, which is written empty with an alert, an absent numeroArt leaves no trace
    // in the document.
    EXPECT_FALSE(obra.xml.contains(QLatin1String("numeroArt")));

    const Escrita nome = v100([](TNFSe &n) { n.Numero = QStringLiteral("2024/15"); });
    // The slash of the number is dropped from the file name, since it would otherwise act as a
    // directory separator.
    EXPECT_EQ(s(nome.arquivo), "202415.xml");
}

// The size alerts of a complete note, by tag, in the given message.
std::map<std::string, int> AlertasPorTag(const Escrita &e, const QString &mensagem)
{
    // Takes the tag from between "/" and "(" in the alert. The hyphen is in the character class
    // because names such as xRetLei10833-PIS-PASEP contain it. An alert without this pattern would
    // be counted under an empty name and so show up in a comparison of tags.
    static const QRegularExpression tag(QStringLiteral("/([\\w-]+)\\("));
    std::map<std::string, int> contagem;
    for (const QString &a : e.alertas)
        if (a.contains(mensagem))
            ++contagem[s(tag.match(a).captured(1))];
    return contagem;
}

// A complete note of a hundred items: the layout's short bounds give their
// size alerts, each value written in full; nothing else is over its bound.
// 1.00: the municipal service code of every item, the hundredth item number
// and the retention texts (of every item with IR and of the totals' IR, PIS,
// COFINS and CSLL); 1.1:
// the code and the place of taxation of every item, the hundredth item
// number, and two pieces of 250 of the 600 characters of information.
TEST(NFSeWInfisc, ValoresAlemDosLimitesDoLeiaute)
{
    const struct
    {
        TVersaoNFSe versao;
        std::map<std::string, int> alertas; // a count of -1: at least one
    } casos[] = {
        {TVersaoNFSe::ve100,
         {{"cServ", 100},
          {"nItem", 1},
          {"xRetIRF", -1},
          {"xRetLei10833-PIS-PASEP", -1},
          {"xRetLei10833-COFINS", -1},
          {"xRetLei10833-CSLL", -1}}},
        {TVersaoNFSe::ve110, {{"cServ", 100}, {"nItem", 1}, {"localTributacao", 100}, {"infAdic", 2}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.versao == TVersaoNFSe::ve100 ? "1.00" : "1.1");
        const Escrita e = escreverInfisc(c.versao, doCaso(QStringLiteral("empresa"), [](TNFSe &n) {
                                             // The layout takes them as digits.
                                             n.Tomador.IdentificacaoTomador.CpfCnpj =
                                                 QStringLiteral("04252011000110");
                                             // Document and postal code are replaced by plain
                                             // digits so that punctuation does not add size alerts
                                             // that the table does not list.
                                             n.Tomador.Endereco.CEP = QStringLiteral("01001000");
                                             n.OutrasInformacoes = QString(600, QLatin1Char('y'));
                                             // Fills up to a hundred items however many the case
                                             // brings. The new ones come after doProvedor, so they
                                             // carry only the service code and an IR of 1.00,
                                             // enough for the alerts counted here.
                                             while (n.Servico.ItemServico.Count() < 100) {
                                                 TItemServicoCollectionItem &i = *n.Servico.ItemServico.New();
                                                 i.CodigoServicoMunicipal() = QStringLiteral("140101");
                                                 i.ValorIr = rtl::Currency(1.0);
                                             }
                                         }));
        // Only size alerts are collected; an alert about an empty value in the sparse items does
        // not enter the comparison.
        const auto alertas = AlertasPorTag(e, QStringLiteral("Tamanho maior que o máximo permitido"));
        std::set<std::string> tags, esperadas;
        for (const auto &[tag, n] : alertas)
            tags.insert(tag);
        // A tag with a count is compared exactly, and one that raised no alert counts as 0. A tag
        // with -1 is only added to the expected set, so the comparison of sets after the loop is
        // what demands at least one alert for it.
        for (const auto &[tag, n] : c.alertas) {
            esperadas.insert(tag);
            if (n >= 0) {
                EXPECT_EQ(alertas.count(tag) ? alertas.at(tag) : 0, n) << tag;
            }
        }
        // Equality of the sets works both ways: every listed tag must alert, and no other tag may.
        EXPECT_EQ(tags, esperadas);
        // Being over the bound does not shorten the values; all three digits and all six digits
        // are still written.
        EXPECT_TRUE(e.xml.contains(QLatin1String("<nItem>100</nItem>")));
        EXPECT_TRUE(e.xml.contains(QLatin1String("<cServ>140101</cServ>")));
    }
    const Escrita e = escreverInfisc(TVersaoNFSe::ve100, doCaso(QStringLiteral("empresa")));
    // The retention text whole, thirteen characters against two.
    EXPECT_EQ(Elemento(e.xml, QStringLiteral("xRetIRF")).size(), 13) << s(e.xml);
}

TEST(NFSeWInfisc, GruposDa11)
{
    const auto v11 = [](const QString &caso, const std::function<void(TNFSe &)> &ajuste) {
        return escreverInfisc(TVersaoNFSe::ve110, doCaso(caso, ajuste));
    };
    // The three elements depend on the provider's municipality: with 4308607 they are left out,
    // with 4303905 they are written.
    for (const auto &[municipio, flags] : {std::pair{"4308607", false}, std::pair{"4303905", true}}) {
        // The copy named m is needed because C++17 does not let a lambda capture a structured
        // binding directly; the remarks loop further down does the same with t.
        const Escrita e = v11(QStringLiteral("cpf"), [m = municipio](TNFSe &n) {
            n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(m);
        });
        for (const char *tag : {"ambienteEmi", "formaEmi", "empreitadaGlobal"})
            EXPECT_EQ(!Elemento(e.xml, QString::fromLatin1(tag)).isNull(), flags) << municipio << tag;
    }

    // The three ISS situations, with two items of bases 100.00 and 50.50.
    const auto doisItens = [](SituacaoIssRetido iss, TnfseRegimeEspecialTributacao regime) {
        // Captured by value because this inner function is used after the outer call has returned.
        return [iss, regime](TNFSe &n) {
            n.Servico.Valores.IssRetido = iss;
            n.RegimeEspecialTributacao = regime;
            // Equal to the ISS of the two items together, 5.00 + 2.53, so the retained total
            // agrees with them.
            n.Servico.Valores.ValorIssRetido = rtl::Currency(7.53);
            for (const auto &[base, valor] : {std::pair{100.0, 5.0}, std::pair{50.5, 2.53}}) {
                TItemServicoCollectionItem &i = *n.Servico.ItemServico.New();
                i.ValorServicos = i.BaseCalculo = rtl::Currency(base);
                i.ValorIss = i.vISSST() = rtl::Currency(valor);
                i.Aliquota = 5;
            }
        };
    };
    const Escrita normal = v11(QStringLiteral("cpf"), doisItens(irNormal, retNenhum));
    // One base for each of the two items and one in the totals.
    EXPECT_EQ(contar(normal.xml, QStringLiteral("vBCISS")), 3);
    EXPECT_TRUE(normal.xml.contains(QLatin1String("<ISS><vBCISS>150.50</vBCISS><vISS>7.53</vISS></ISS>")));
    EXPECT_FALSE(normal.xml.contains(QLatin1String("ISSST")));
    const Escrita retido = v11(QStringLiteral("cpf"), doisItens(irRetencao, retNenhum));
    // With retention each item carries ISSST instead of the normal ISS values. The totals use
    // vBCSTISS and vSTISS, which contar does not mix up with it.
    EXPECT_EQ(contar(retido.xml, QStringLiteral("ISSST")), 2);
    EXPECT_EQ(contar(retido.xml, QStringLiteral("vBCISS")), 0);
    // The retained base of 250.00 is not the items' 150.50, so it is not the sum of the two bases
    // set here. The 7.53 matches the ValorIssRetido given to the note.
    EXPECT_TRUE(
        retido.xml.contains(QLatin1String("<ISS><vBCSTISS>250.00</vBCSTISS><vSTISS>7.53</vSTISS></ISS>")));
    const Escrita substituicao = v11(QStringLiteral("cpf"), doisItens(irSubstituicao, retNenhum));
    // The text "ISS>" ends the start or end tag of any element whose name finishes in ISS, so this
    // rules out the totals group as well as the items' values. ISSST does not match it.
    EXPECT_FALSE(substituicao.xml.contains(QLatin1String("ISS>")));
    EXPECT_FALSE(substituicao.xml.contains(QLatin1String("vBCISS")));
    // Simples Nacional: the item's zeros are left out, its values written.
    const Escrita simples = v11(QStringLiteral("cpf"), [&](TNFSe &n) {
        doisItens(irNormal, retSimplesNacional)(n);
        // Index 1 is the second item; its rate and ISS are zeroed after doisItens has filled them,
        // while the first item keeps 5 and 5.00.
        n.Servico.ItemServico.GetItem(1)->Aliquota = 0;
        n.Servico.ItemServico.GetItem(1)->ValorIss = rtl::Currency();
    });
    EXPECT_EQ(contar(simples.xml, QStringLiteral("pISS")), 1);
    // The empty message leaves the kind of alert open: the zero rate must be skipped silently, not
    // merely without one particular complaint.
    EXPECT_FALSE(TemAlerta(simples, QStringLiteral("pISS"), QString()));

    // IR only where there is IR; the place of taxation of every item.
    const Escrita ir = v11(QStringLiteral("cpf"), [&](TNFSe &n) {
        doisItens(irNormal, retNenhum)(n);
        // Only one of the two items has IR, so a count of one shows that the group is decided item
        // by item.
        n.Servico.ItemServico.GetItem(1)->ValorIr = rtl::Currency(15.0);
        n.Servico.MunicipioIncidencia = 4314902;
    });
    EXPECT_EQ(contar(ir.xml, QStringLiteral("vRetIR")), 1);
    EXPECT_EQ(contar(ir.xml, QStringLiteral("vBCRetIR")), 1);
    EXPECT_EQ(contar(ir.xml, QStringLiteral("pRetIR")), 1);
    // The note's municipality is repeated in each of the two items, although it is set only once.
    EXPECT_EQ(int(ir.xml.count(QLatin1String("<localTributacao>4314902</localTributacao>"))), 2);
    EXPECT_EQ(s(Elemento(ir.xml, QStringLiteral("infAdicLT"))), "4314902");
    // Seven digits against the layout's four: an alert for every item.
    EXPECT_EQ(AlertasPorTag(ir, QStringLiteral("Tamanho maior que o máximo permitido"))["localTributacao"],
              2);

    // Remarks in pieces of 250, each over 100 with its size alert; nothing
    // for instalments and expenses absent.
    const struct
    {
        int tamanho, pecas, longas;
    } remarks[] = {{600, 3, 2}, {500, 2, 2}, {100, 1, 0}, {0, 0, 0}};
    // 600 characters split into 250 + 250 + 100, three pieces with two over the bound; 500 into
    // two full pieces with no empty third; 100 fits exactly and raises no alert; empty remarks
    // write no element.
    for (const auto &[tamanho, pecas, longas] : remarks) {
        const Escrita e = v11(QStringLiteral("cpf"), [t = tamanho](TNFSe &n) {
            n.OutrasInformacoes = QString(t, QLatin1Char('z'));
        });
        EXPECT_EQ(contar(e.xml, QStringLiteral("infAdic")), pecas) << tamanho;
        // Indexing the returned map adds a missing tag with the value 0, so the rows without
        // alerts need no special case.
        EXPECT_EQ(AlertasPorTag(e, QStringLiteral("Tamanho maior que o máximo permitido"))["infAdic"], longas)
            << tamanho;
        if (tamanho == 600) {
            // The remainder of 100 is the last piece and the last thing inside infNFSe.
            EXPECT_TRUE(e.xml.contains(QStringLiteral("<infAdic>") + QString(100, QLatin1Char('z')) +
                                       QStringLiteral("</infAdic></infNFSe>")));
        }
        // The names are searched without angle brackets, so an empty or closing tag would be
        // caught as well.
        EXPECT_FALSE(e.xml.contains(QLatin1String("faturas")));
        EXPECT_FALSE(e.xml.contains(QLatin1String("vtLiqFaturas")));
        EXPECT_FALSE(e.xml.contains(QLatin1String("despesas")));
        EXPECT_FALSE(e.xml.contains(QLatin1String("vtDespesas")));
    }
}

} // namespace
