// The item half of the CF-e writer: one det group per item, with the
// product and the tax groups the layout chooses by the issuer's regime, the
// item's situation codes and its ISSQN nature of operation.
#include "dfecfe.h"
#include "dfecfew.h"
#include "dfecfewcomum.h"
#include "dfeconversaotributos.h"
#include "dfeprocdocumento.h"
#include "dfeutil.h"
#include "radudfeutil.h"

namespace dfeCFeW {

using namespace dfeCFe;
using cfew::moeda;

namespace {

// PIS and COFINS share their shape; only the names, the field codes' letter
// and a few sizes differ.
struct ContribuicaoCFe
{
    // The subgroup names are made by adding an ending to this text, as in "PISAliq" or "COFINSNT",
    // so it must match the layout's spelling.
    QString grupo;        // "PIS"
    QChar letra;          // field codes: Q01.. for PIS, S01.. for COFINS
    QString aliquota;     // "pPIS"
    QString valor;        // "vPIS"
    // 1 for PIS and 5 for COFINS. It serves the Qtde group alone; the Outr group asks for 5 with
    // both.
    int minQBCQtde;       // qBCProd of the quantity group
    // 1 for PIS and 3 for COFINS. It serves the Aliq group alone; the Outr group asks for 3 with
    // both.
    int minValorAliq;     // value of the rate group
    QString mensagemOutr; // the conflict of the two forms in the Outr group
};

// The set is built on the first call and shared from then on, so the reference stays valid. Its
// values are given by position and must follow the order of the struct's members.
const ContribuicaoCFe &pisCFe()
{
    static const ContribuicaoCFe c{
        QStringLiteral("PIS"),
        QLatin1Char('Q'),
        QStringLiteral("pPIS"),
        QStringLiteral("vPIS"),
        1,
        1,
        QStringLiteral("As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com "
                       "as TAG <qBCProd> e <vAliqProd>")};
    return c;
}

// The COFINS counterpart of pisCFe, filled by position in the same way; the two numbers are
// minQBCQtde and then minValorAliq.
const ContribuicaoCFe &cofinsCFe()
{
    static const ContribuicaoCFe c{
        QStringLiteral("COFINS"),
        QLatin1Char('S'),
        QStringLiteral("pCOFINS"),
        QStringLiteral("vCOFINS"),
        5,
        3,
        QStringLiteral("As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto "
                       "com as TAG <qBCProd> e <vAliqProd>")};
    return c;
}

// The values of one item's PIS or COFINS.
struct ValoresContribuicaoCFe
{
    // Selects the subgroup by comparison, while codigo is the text written in the CST element. The
    // two must come from the same code.
    int cst; // the two-digit code as a number
    QString codigo;
    // All five have one type and are filled by position, so a swapped pair would compile and write
    // wrong amounts. The order here is base, rate, value, quantity, rate per unit;
    // gerarSubstituicaoCFe takes the value last instead.
    rtl::Currency vBC, aliquota, valor, qBCProd, vAliqProd;
};

// Two places at least: Q and 7 give "Q07", S and 11 give "S11".
QString idCFe(QChar letra, int numero)
{
    return letra + QString::number(numero).rightJustified(2, QLatin1Char('0'));
}

} // namespace

// Writes the items in list order with the numbers they carry; nothing is renumbered or sorted
// here. Within an item the product comes first, then the taxes, then the additional text.
void TCFeW::GerarDet()
{
    // The reference is not const because GerarProd updates the product's calculation rule in the
    // model.
    for (TDetCollectionItem &item : CFe.det) {
        // The number becomes an attribute, so it is part of the group's opening text; the closing
        // tag names det alone.
        Gerador.wGrupo(QStringLiteral("det nItem=\"") +
                           dfeproc::EscaparAtributo(QString::number(item.nItem)) + QLatin1Char('"'),
                       QStringLiteral("H01"));
        GerarProd(item);
        GerarImposto(item);
        Gerador.wCampo(tcStr, QStringLiteral("V01"), QStringLiteral("infAdProd"), 1, 500, 0, item.infAdProd,
                       QStringLiteral("Informações adicionais do produto"));
        Gerador.wGrupo(QStringLiteral("/det"));
    }
    // One alert for the whole list, after all items have been written: 501 items give 501 groups
    // and a false result from GerarXml.
    if (CFe.det.Count() > 500)
        AlertarOcorrencias(QStringLiteral("H02"), QStringLiteral("nItem"), QStringLiteral("Item do CF-e"),
                           500);
}

// Writes the product and, as a side effect, sets its indRegra. The amounts vProd, vItem, vRatDesc
// and vRatAcr appear in the full document only, while quantity, unit price, discount and other
// expenses also go into the sale data.
void TCFeW::GerarProd(TDetCollectionItem &item)
{
    TProd &p = item.prod;
    // RegraTruncamento decides, and whatever indRegra held before is overwritten. The new value is
    // the one written as I11 further down, so this must come first.
    p.indRegra = p.RegraTruncamento ? irgT : irgA;
    // The unit price follows the same choice: three decimal places under truncation, two
    // otherwise.
    const TdfeTipoCampo tipoUnitario = p.RegraTruncamento ? tcDe3 : tcDe2;
    const bool desde010 = Desde(10);

    Gerador.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
    Gerador.wCampo(tcStr, QStringLiteral("I02"), QStringLiteral("cProd"), 1, 60, 1, p.cProd,
                   QStringLiteral("Código do produto"));
    // From layout 0.10 the element is required, so a blank code is replaced by "SEM GTIN", whose
    // eight characters just meet the minimum size. The model keeps its blank. Below 0.10 the code
    // goes out as it is and is optional.
    const QString cEAN = desde010 && p.cEAN.trimmed().isEmpty() ? QStringLiteral("SEM GTIN") : p.cEAN;
    Gerador.wCampo(tcStr, QStringLiteral("I03"), QStringLiteral("cEAN"), 8, 14, desde010 ? 1 : 0, cEAN,
                   QStringLiteral("GTIN do produto"));
    Gerador.wCampo(tcStr, QStringLiteral("I04"), QStringLiteral("xProd"), 1, 120, 1, p.xProd,
                   QStringLiteral("Descrição do produto"));
    // The NCM code also turns from optional to required at 0.10, but it has no substitute text.
    Gerador.wCampo(tcStr, QStringLiteral("I05"), QStringLiteral("NCM"), 2, 8, desde010 ? 1 : 0, p.NCM,
                   QStringLiteral("Código NCM"));
    // The code is kept as typed ("21.053.00"); the field takes its seven digits.
    if (Desde(8))
        Gerador.wCampo(tcStr, QStringLiteral("I05w"), QStringLiteral("CEST"), 7, 7, 0,
                       dfeutil::SomenteDigitos(p.CEST), QStringLiteral("Código CEST"));
    // Punctuation is dropped first, so "5.102" is written as "5102" and fits the exact size of
    // four.
    Gerador.wCampo(tcEsp, QStringLiteral("I06"), QStringLiteral("CFOP"), 4, 4, 1,
                   dfeutil::SomenteDigitos(p.CFOP), QStringLiteral("CFOP"));
    Gerador.wCampo(tcStr, QStringLiteral("I07"), QStringLiteral("uCom"), 1, 6, 1, p.uCom,
                   QStringLiteral("Unidade comercial"));
    Gerador.wCampo(tcDe4, QStringLiteral("I08"), QStringLiteral("qCom"), 5, 15, 1, moeda(p.qCom),
                   QStringLiteral("Quantidade comercial"));
    Gerador.wCampo(tipoUnitario, QStringLiteral("I09"), QStringLiteral("vUnCom"), 3, 15, 1, p.vUnCom,
                   QStringLiteral("Valor unitário de comercialização"));
    // Kept out of the sale data together with vItem and the two shares of the subtotal's discount
    // and surcharge.
    wCampoCompleto(tcDe2, QStringLiteral("I10"), QStringLiteral("vProd"), 3, 15, 1, moeda(p.vProd),
                   QStringLiteral("Valor bruto do produto"));
    Gerador.wCampo(tcStr, QStringLiteral("I11"), QStringLiteral("indRegra"), 1, 1, 1,
                   IndRegraToStr(p.indRegra), QStringLiteral("Regra de cálculo"));
    Gerador.wCampo(tcDe2, QStringLiteral("I12"), QStringLiteral("vDesc"), 3, 15, 0, moeda(p.vDesc),
                   QStringLiteral("Valor do desconto"));
    Gerador.wCampo(tcDe2, QStringLiteral("I13"), QStringLiteral("vOutro"), 3, 15, 0, moeda(p.vOutro),
                   QStringLiteral("Outras despesas acessórias"));
    wCampoCompleto(tcDe2, QStringLiteral("I14"), QStringLiteral("vItem"), 3, 15, 1, moeda(p.vItem),
                   QStringLiteral("Valor líquido do item"));
    wCampoCompleto(tcDe2, QStringLiteral("I15"), QStringLiteral("vRatDesc"), 3, 15, 0, moeda(p.vRatDesc),
                   QStringLiteral("Rateio do desconto sobre o subtotal"));
    wCampoCompleto(tcDe2, QStringLiteral("I16"), QStringLiteral("vRatAcr"), 3, 15, 0, moeda(p.vRatAcr),
                   QStringLiteral("Rateio do acréscimo sobre o subtotal"));
    // Written in both modes and for every layout version, one group per observation. The field
    // name sits in the tag as an attribute and therefore has to be escaped here.
    for (const TobsFiscoDetCollectionItem &obs : p.obsFiscoDet) {
        Gerador.wGrupo(QStringLiteral("obsFiscoDet xCampoDet=\"") + dfeproc::EscaparAtributo(obs.xCampoDet) +
                           QLatin1Char('"'),
                       QStringLiteral("I18"));
        Gerador.wCampo(tcStr, QStringLiteral("I19"), QStringLiteral("xTextoDet"), 1, 60, 1, obs.xTextoDet,
                       QStringLiteral("Conteúdo do campo"));
        Gerador.wGrupo(QStringLiteral("/obsFiscoDet"));
    }
    if (desde010)
        Gerador.wCampo(tcInt64, QStringLiteral("I20"), QStringLiteral("cANP"), 9, 9, 0, p.cANP,
                       QStringLiteral("Código ANP do combustível"));
    Gerador.wGrupo(QStringLiteral("/prod"));
}

// Each item is taxed by ICMS or by ISSQN, never both. PIS and COFINS are written for all items,
// while their ST groups appear only when they hold a value.
void TCFeW::GerarImposto(const TDetCollectionItem &item)
{
    Gerador.wGrupo(QStringLiteral("imposto"), QStringLiteral("M01"));
    Gerador.wCampo(tcDe2, QStringLiteral("M02"), QStringLiteral("vItem12741"), 3, 15, 0,
                   moeda(item.imposto.vItem12741), QStringLiteral("Valor aproximado dos tributos do item"));
    // The nature of operation makes the choice: zero or less means goods, a positive code means a
    // service. A service without ISSQN amounts gets neither group, because GerarISSQN then returns
    // without falling back to ICMS.
    if (item.imposto.ISSQN.cNatOp <= 0)
        GerarICMS(item);
    else
        GerarISSQN(item);
    GerarPIS(item);
    GerarPISST(item);
    GerarCOFINS(item);
    GerarCOFINSST(item);
    Gerador.wGrupo(QStringLiteral("/imposto"));
}

// First picks the subgroup, then writes it. The issuer's regime decides which code of the item
// counts: CSOSN for Simples Nacional, CST for the others; the other code is ignored even if filled
// in.
void TCFeW::GerarICMS(const TDetCollectionItem &item)
{
    const TICMS &icms = item.imposto.ICMS;
    // No subgroup for a code the layout does not take: the group stays empty.
    QString subgrupo;
    // Set for the subgroups that carry a rate and a value; in the rest the origin and the
    // situation code are all there is.
    bool comValores = false;
    const bool simples = CFe.Emit.cRegTrib == RTSimplesNacional;
    if (simples) {
        switch (icms.CSOSN) {
        case csosn102:
        case csosn300:
        case csosn400:
        case csosn500:
            // One subgroup serves four codes. The element name stays ICMSSN102 while the CSOSN
            // field tells them apart, so code 500 is written as 500 inside ICMSSN102.
            subgrupo = QStringLiteral("ICMSSN102");
            break;
        case csosn900:
            subgrupo = QStringLiteral("ICMSSN900");
            comValores = true;
            break;
        default:
            break;
        }
    } else {
        switch (icms.CST) {
        case cst00:
        case cst20:
        case cst90:
            // The group is named after code 00 but also takes 20 and 90, all three with rate and
            // value.
            subgrupo = QStringLiteral("ICMS00");
            comValores = true;
            break;
        case cst30:
        case cst40:
        case cst41:
        case cst50:
        case cst60:
        case cst61:
            // Codes 30, 40, 41, 50, 60 and 61 share this group and have no amounts, so a pICMS in
            // the model is not written for them.
            subgrupo = QStringLiteral("ICMS40");
            break;
        default:
            break;
        }
    }

    Gerador.wGrupo(QStringLiteral("ICMS"), QStringLiteral("N01"));
    if (!subgrupo.isEmpty()) {
        Gerador.wGrupo(subgrupo);
        Gerador.wCampo(tcStr, QStringLiteral("N06"), QStringLiteral("Orig"), 1, 1, 1, OrigToStr(icms.Orig),
                       QStringLiteral("Origem da mercadoria"));
        // Must test the same flag that chose the subgroup, otherwise a Simples Nacional group
        // could receive a CST.
        if (simples)
            Gerador.wCampo(tcStr, QStringLiteral("N10"), QStringLiteral("CSOSN"), 3, 3, 1,
                           CSOSNToStr(icms.CSOSN),
                           QStringLiteral("Código de situação da operação no Simples Nacional"));
        else
            Gerador.wCampo(tcStr, QStringLiteral("N07"), QStringLiteral("CST"), 2, 2, 1,
                           CSTICMSToStr(icms.CST), QStringLiteral("Tributação do ICMS"));
        if (comValores) {
            // The rate goes out in both modes; the value computed from it belongs to the full
            // document.
            Gerador.wCampo(tcDe2, QStringLiteral("N08"), QStringLiteral("pICMS"), 3, 5, 1, moeda(icms.pICMS),
                           QStringLiteral("Alíquota efetiva do ICMS"));
            wCampoCompleto(tcDe2, QStringLiteral("N09"), QStringLiteral("vICMS"), 3, 15, 1, moeda(icms.vICMS),
                           QStringLiteral("Valor do ICMS"));
        }
        // Closed with the text it was opened with, so the two tags match for each of the four
        // subgroups.
        Gerador.wGrupo(QLatin1Char('/') + subgrupo);
    }
    Gerador.wGrupo(QStringLiteral("/ICMS"));
}

namespace {

// The group of PIS or COFINS of one item: chosen by the situation code; in
// the Outr group the quantity form wins over the rate form, with an alert
// when both were given.
void gerarContribuicaoCFe(TGerador &g, const ContribuicaoCFe &c, const ValoresContribuicaoCFe &v,
                          bool completo)
{
    const rtl::Currency zero;
    // Turns the plain number into the code of the tax at hand: 7 is Q07 for PIS and S07 for
    // COFINS. This is what lets one function write both.
    const auto id = [&](int n) { return idCFe(c.letra, n); };
    const auto cst = [&] {
        g.wCampo(tcStr, id(7), QStringLiteral("CST"), 2, 2, 1, v.codigo,
                 QStringLiteral("Código de situação tributária"));
    };
    // In sale mode the value is skipped here, so neither form below has to ask for the mode.
    const auto valor = [&](int minimo) {
        if (completo)
            g.wCampo(tcDe2, id(10), c.valor, minimo, 15, 1, moeda(v.valor),
                     QStringLiteral("Valor do ") + c.grupo);
    };
    // The four fields go out in the order 7, 8, 9, 10 of their codes.
    const auto formaAliquota = [&](int minimoValor) {
        cst();
        g.wCampo(tcDe2, id(8), QStringLiteral("vBC"), 3, 15, 1, moeda(v.vBC),
                 QStringLiteral("Base de cálculo"));
        g.wCampo(tcDe4, id(9), c.aliquota, 5, 5, 1, moeda(v.aliquota),
                 QStringLiteral("Alíquota em percentual"));
        valor(minimoValor);
    };
    // The order here is 7, 11, 12, 10: the value has the same code in both forms and still closes
    // the group.
    const auto formaQuantidade = [&](int minimoQBC) {
        cst();
        g.wCampo(tcDe4, id(11), QStringLiteral("qBCProd"), minimoQBC, 16, 1, moeda(v.qBCProd),
                 QStringLiteral("Quantidade vendida"));
        g.wCampo(tcDe4, id(12), QStringLiteral("vAliqProd"), 5, 15, 1, moeda(v.vAliqProd),
                 QStringLiteral("Alíquota em valor"));
        valor(3);
    };

    QString subgrupo;
    // Does double duty: it is the subgroup's own field code and the selector of the switch below.
    // Changing a number means changing both.
    int n = 0;
    // The order of the tests matters. Codes 1, 2, 3 and 5 are taken out first, so that the test
    // below 49 gets just the remainder, such as 4 and 6 to 9.
    if (v.cst == 1 || v.cst == 2 || v.cst == 5) {
        subgrupo = c.grupo + QStringLiteral("Aliq");
        n = 2;
    } else if (v.cst == 3) {
        subgrupo = c.grupo + QStringLiteral("Qtde");
        n = 3;
    } else if (v.cst < 49) {
        // A code text that is not a number converts to 0 and also ends here.
        subgrupo = c.grupo + QStringLiteral("NT");
        n = 4;
    } else if (v.cst == 49) {
        subgrupo = c.grupo + QStringLiteral("SN");
        n = 5;
    } else {
        // All codes above 49, such as 99, land here; they may use either form.
        subgrupo = c.grupo + QStringLiteral("Outr");
        n = 6;
    }

    g.wGrupo(c.grupo, id(1));
    g.wGrupo(subgrupo, id(n));
    switch (n) {
    case 2:
        formaAliquota(c.minValorAliq);
        break;
    case 3:
        formaQuantidade(c.minQBCQtde);
        break;
    case 4:
    // Both groups, NT and SN, hold the situation code alone; amounts in the model are not written
    // for them.
    case 5:
        cst();
        break;
    default: {
        // Each form counts as given when the sum of its two values is above zero, so a base
        // without a rate is enough.
        const bool aliquota = v.vBC + v.aliquota > zero;
        const bool quantidade = v.qBCProd + v.vAliqProd > zero;
        if (aliquota && quantidade)
            g.wAlerta(id(6), subgrupo, subgrupo, c.mensagemOutr);
        // A base of 100.00 together with a quantity of 2 gives the alert and the quantity form;
        // the base is then not written. With no value at all the rate form is written, so the
        // group is never left without its fields.
        if (quantidade)
            formaQuantidade(5);
        else
            formaAliquota(3);
        break;
    }
    }
    g.wGrupo(QLatin1Char('/') + subgrupo);
    g.wGrupo(QLatin1Char('/') + c.grupo);
}

// PISST or COFINSST: written only with some value; the quantity form when
// it has values, else the rate form.
struct SubstituicaoCFe
{
    QString grupo;    // "PISST"
    QChar letra;      // R for PISST, T for COFINSST
    QString aliquota; // "pPIS"
    QString valor;    // "vPIS"
    // The minimum size of both qBCProd and vAliqProd: 5 for PISST, 4 for COFINSST.
    int minQuantidade;
    // The minimum size of the tax value: 3 for PISST, 1 for COFINSST.
    int minValor;
    // 1 makes the value required in PISST, 0 leaves it optional in COFINSST.
    int ocorrenciasValor;
};

// Five amounts of one type in a row: base, rate, quantity, rate per unit, value. The compiler
// cannot notice a swapped pair, and the order differs from that of ValoresContribuicaoCFe.
void gerarSubstituicaoCFe(TGerador &g, const SubstituicaoCFe &s, rtl::Currency vBC, rtl::Currency aliquota,
                          rtl::Currency qBCProd, rtl::Currency vAliqProd, rtl::Currency valor, bool completo)
{
    const rtl::Currency zero;
    // Any one of the five above zero opens the group, the tax value included; zeros and negative
    // amounts do not.
    if (!(vBC > zero || aliquota > zero || qBCProd > zero || vAliqProd > zero || valor > zero))
        return;
    const auto id = [&](int n) { return idCFe(s.letra, n); };
    g.wGrupo(s.grupo, id(1));
    // The quantity form silently replaces the rate form; unlike the Outr group, there is no alert
    // when both are filled in.
    if (qBCProd + vAliqProd > zero) {
        g.wCampo(tcDe4, id(4), QStringLiteral("qBCProd"), s.minQuantidade, 16, 0, moeda(qBCProd),
                 QStringLiteral("Quantidade vendida"));
        g.wCampo(tcDe4, id(5), QStringLiteral("vAliqProd"), s.minQuantidade, 15, 0, moeda(vAliqProd),
                 QStringLiteral("Alíquota em valor"));
    } else {
        g.wCampo(tcDe2, id(2), QStringLiteral("vBC"), 3, 15, 0, moeda(vBC),
                 QStringLiteral("Base de cálculo"));
        g.wCampo(tcDe4, id(3), s.aliquota, 5, 5, 0, moeda(aliquota),
                 QStringLiteral("Alíquota em percentual"));
    }
    // Closes either form with the same code, 6, and is left to the full document.
    if (completo)
        g.wCampo(tcDe2, id(6), s.valor, s.minValor, 15, s.ocorrenciasValor, moeda(valor),
                 QStringLiteral("Valor do ") + s.grupo);
    g.wGrupo(QLatin1Char('/') + s.grupo);
}

} // namespace

// Converts the situation code once and passes it twice, as a number for the choice of the group
// and as text for the CST field: "01" gives 1 and selects PISAliq.
void TCFeW::GerarPIS(const TDetCollectionItem &item)
{
    const TPIS &p = item.imposto.PIS;
    const QString codigo = CSTPISToStr(p.CST);
    gerarContribuicaoCFe(Gerador, pisCFe(),
                         {codigo.toInt(), codigo, p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd}, Completo());
}

// The same path as GerarPIS with the COFINS names: code 3 selects COFINSQtde, code 49 COFINSSN.
void TCFeW::GerarCOFINS(const TDetCollectionItem &item)
{
    const TCOFINS &c = item.imposto.COFINS;
    const QString codigo = CSTCOFINSToStr(c.CST);
    gerarContribuicaoCFe(Gerador, cofinsCFe(),
                         {codigo.toInt(), codigo, c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd},
                         Completo());
}

void TCFeW::GerarPISST(const TDetCollectionItem &item)
{
    // Built once on the first item. The last three numbers are, in order, minQuantidade, minValor
    // and ocorrenciasValor.
    static const SubstituicaoCFe pisst{
        QStringLiteral("PISST"), QLatin1Char('R'), QStringLiteral("pPIS"), QStringLiteral("vPIS"), 5, 3, 1};
    const TPISST &p = item.imposto.PISST;
    // The tax value goes last here, after the quantity pair, whereas GerarPIS passes it third.
    gerarSubstituicaoCFe(Gerador, pisst, p.vBC, p.pPIS, p.qBCProd, p.vAliqProd, p.vPIS, Completo());
}

void TCFeW::GerarCOFINSST(const TDetCollectionItem &item)
{
    // The names inside the group are pCOFINS and vCOFINS, without "ST", the same as in the
    // ordinary COFINS group.
    static const SubstituicaoCFe cofinsst{QStringLiteral("COFINSST"),
                                          QLatin1Char('T'),
                                          QStringLiteral("pCOFINS"),
                                          QStringLiteral("vCOFINS"),
                                          4,
                                          1,
                                          0};
    const TCOFINSST &c = item.imposto.COFINSST;
    gerarSubstituicaoCFe(Gerador, cofinsst, c.vBC, c.pCOFINS, c.qBCProd, c.vAliqProd, c.vCOFINS, Completo());
}

// The ISSQN group is written only with some value.
bool TCFeW::TemISSQN(const TISSQN &iss)
{
    // Only the four amounts count. A municipality, a service code or a nature of operation without
    // any amount does not make a group.
    const rtl::Currency zero;
    return iss.vDeducISSQN > zero || iss.vBC > zero || iss.vAliq > zero || iss.vISSQN > zero;
}

// Reached only for an item whose cNatOp is above zero. The deductions and the rate go into both
// modes; the base and the tax value are for the full document.
void TCFeW::GerarISSQN(const TDetCollectionItem &item)
{
    const TISSQN &iss = item.imposto.ISSQN;
    if (!TemISSQN(iss))
        return;
    Gerador.wGrupo(QStringLiteral("ISSQN"), QStringLiteral("U01"));
    Gerador.wCampo(tcDe2, QStringLiteral("U02"), QStringLiteral("vDeducISSQN"), 3, 15, 1,
                   moeda(iss.vDeducISSQN), QStringLiteral("Valor das deduções para o ISSQN"));
    wCampoCompleto(tcDe2, QStringLiteral("U03"), QStringLiteral("vBC"), 3, 15, 1, moeda(iss.vBC),
                   QStringLiteral("Base de cálculo do ISSQN"));
    Gerador.wCampo(tcDe2, QStringLiteral("U04"), QStringLiteral("vAliq"), 5, 5, 1, moeda(iss.vAliq),
                   QStringLiteral("Alíquota do ISSQN"));
    wCampoCompleto(tcDe2, QStringLiteral("U05"), QStringLiteral("vISSQN"), 3, 15, 1, moeda(iss.vISSQN),
                   QStringLiteral("Valor do ISSQN"));
    Gerador.wCampo(tcInt, QStringLiteral("U06"), QStringLiteral("cMunFG"), 7, 7, 0, iss.cMunFG,
                   QStringLiteral("Município do fato gerador"));
    // Zero means that no municipality was given, which the optional field allows, so it draws no
    // alert. Any other code is checked, but has already been written.
    if (iss.cMunFG != 0 && !ValidarMunicipio(iss.cMunFG))
        Gerador.wAlerta(QStringLiteral("U06"), QStringLiteral("cMunFG"),
                        QStringLiteral("Município do fato gerador"), cfew::kConteudoInvalidoCFe);
    Gerador.wCampo(tcStr, QStringLiteral("U07"), QStringLiteral("cListServ"), 5, 5, 0, iss.cListServ,
                   QStringLiteral("Item da lista de serviços"));
    // The option is off by default, and a blank service code is not checked, since the field is
    // optional.
    if (Opcoes.ValidarListaServicos && !iss.cListServ.trimmed().isEmpty()) {
        bool ok = false;
        int codigo = iss.cListServ.trimmed().toInt(&ok);
        if (!ok)
            codigo = 0;
        if (!ValidarListaServicos(codigo))
            Gerador.wAlerta(QStringLiteral("U07"), QStringLiteral("cListServ"),
                            QStringLiteral("Item da lista de serviços"), cfew::kConteudoInvalidoCFe);
    }
    Gerador.wCampo(tcStr, QStringLiteral("U08"), QStringLiteral("cServTribMun"), 20, 20, 0, iss.cServTribMun,
                   QStringLiteral("Código de tributação pelo ISSQN do município"));
    // Required, and positive at this point because GerarImposto chose the ISSQN group by this very
    // field.
    Gerador.wCampo(tcInt, QStringLiteral("U09"), QStringLiteral("cNatOp"), 2, 2, 1, iss.cNatOp,
                   QStringLiteral("Natureza da operação de ISSQN"));
    Gerador.wCampo(tcStr, QStringLiteral("U10"), QStringLiteral("indIncFisc"), 1, 1, 1,
                   IndIncentivoToStr(iss.indIncFisc),
                   QStringLiteral("Indicador de incentivo fiscal do ISSQN"));
    Gerador.wGrupo(QStringLiteral("/ISSQN"));
}

} // namespace dfeCFeW
