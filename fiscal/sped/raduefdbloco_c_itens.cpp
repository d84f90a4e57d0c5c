// The item group of block C's goods notes: C170 with its complements C171 to
// C181, written after a note's C165 list and before its C185 list.
#include "raduefdbloco_0.h"
#include "raduefdbloco_c.h"
#include "raduefdleiaute.h"
#include "raduspedfiscal.h"

#include <QVariant>
#include <array>

namespace {

using namespace efdcampo;

// The percentage rates of PIS and COFINS are written with two decimals for
// periods before 2012 and with four from then on.
constexpr TJanelaEFD kAliquotaAte2011 = antesPeriodo(20120101);
// The two windows meet at 1 January 2012 with neither gap nor overlap, so exactly one of each pair
// of rate entries below applies. A rate of 1.65 has two decimals in a period of December 2011 and
// gains two trailing zeros in one of January 2012.
constexpr TJanelaEFD kAliquotaDesde2012 = desdePeriodo(20120101);
constexpr TJanelaEFD kItemDesdeVersao013 = desdeVersao(vlVersao013);
// The members are the first and last layout version, then the first and last date of the period,
// with 0 for a date that sets no limit. This window ends at 012 where kItemDesdeVersao013 begins
// at 013, so fields exchanged between the two never share a line.
constexpr TJanelaEFD kItemAteVersao012 = {vlVersao001, vlVersao012, 0, 0};
// The last entry's ST details of C176 exist from 2017.
constexpr TJanelaEFD kC176Desde2017 = desdePeriodo(20170101);
// Both conditions must hold: a period of 2016 under any version, or one of 2018 under version 012,
// leaves the field out. desdePeriodo takes a date alone and desdeVersao a version alone, so the
// window is spelled out.
constexpr TJanelaEFD kC176Desde2017Versao013 = {vlVersao013, kUltimaVersaoLeiaute, 20170101, 0};

// A number written with a mask of its own, whatever the writer's mask.
constexpr TCampoEFD mascarado(const char *nome, const char *mascara, bool nulo = false,
                              TJanelaEFD janela = sempre)
{
    // The zeros stand for size and decimals, which the mask makes needless here. With nulo true a
    // zero value gives an empty field instead of a formatted 0.
    return {nome, TTipoCampoEFD::Numero, 0, 0, nulo, mascara, janela};
}
// A code of two characters, a single one filled with "0"; empty stays empty.
constexpr TCampoEFD codigoDoisOuVazio(const char *nome)
{
    return {nome, TTipoCampoEFD::Texto, 2, 0, true, nullptr, sempre};
}
// Entries made here have the type Decimal and are filled with Decimal or DecimalVariant, while
// valor and mascarado entries are filled with Numero. A field changed from one kind to the other
// should have its call in the writer changed too.
constexpr TCampoEFD decimalItem(const char *nome, int casas, bool nulo = false, TJanelaEFD janela = sempre)
{
    return {nome, TTipoCampoEFD::Decimal, 0, casas, nulo, nullptr, janela};
}

// The order is the order in the line, and writeRegistroC170 hands over its values in the same
// sequence. ALIQ_PIS and ALIQ_COFINS each take two entries with opposite windows but get one
// value, so 39 entries face 37 values.
constexpr TCampoEFD kCamposC170[] = {
    texto("NUM_ITEM"),
    texto("COD_ITEM"),
    texto("DESCR_COMPL"),
    mascarado("QTD", "#0.00000"),
    texto("UNID"),
    valor("VL_ITEM"),
    valor("VL_DESC"),
    inteiro("IND_MOV"),
    texto("CST_ICMS", 3),
    texto("CFOP", 4),
    texto("COD_NAT"),
    valor("VL_BC_ICMS"),
    valor("ALIQ_ICMS"),
    valor("VL_ICMS"),
    valor("VL_BC_ICMS_ST"),
    valor("ALIQ_ST"),
    valor("VL_ICMS_ST"),
    texto("IND_APUR"),
    codigoDoisOuVazio("CST_IPI"),
    texto("COD_ENQ"),
    valor("VL_BC_IPI"),
    valor("ALIQ_IPI"),
    valor("VL_IPI"),
    codigoDoisOuVazio("CST_PIS"),
    valorOuVazio("VL_BC_PIS"),
    mascarado("ALIQ_PIS", "#0.00", true, kAliquotaAte2011),
    mascarado("ALIQ_PIS", "#0.0000", true, kAliquotaDesde2012),
    mascarado("QUANT_BC_PIS", "#0.000", true),
    mascarado("ALIQ_PIS_QUANT", "#0.0000", true),
    valorOuVazio("VL_PIS"),
    codigoDoisOuVazio("CST_COFINS"),
    valorOuVazio("VL_BC_COFINS"),
    mascarado("ALIQ_COFINS", "#0.00", true, kAliquotaAte2011),
    mascarado("ALIQ_COFINS", "#0.0000", true, kAliquotaDesde2012),
    mascarado("QUANT_BC_COFINS", "#0.000", true),
    mascarado("ALIQ_COFINS_QUANT", "#0.0000", true),
    valorOuVazio("VL_COFINS"),
    texto("COD_CTA"),
    {"VL_ABAT_NT", TTipoCampoEFD::Numero, 0, 2, true, nullptr, kItemDesdeVersao013}};
constexpr TCampoEFD kCamposC171[] = {texto("NUM_TANQUE", 3), decimalItem("QTDE", 3)};
constexpr TCampoEFD kCamposC172[] = {valor("VL_BC_ISSQN"), valor("ALIQ_ISSQN"), valor("VL_ISSQN")};
constexpr TCampoEFD kCamposC173[] = {texto("LOTE_MED"),  decimalItem("QTD_ITEM", 3), data("DT_FAB"),
                                     data("DT_VAL"),     inteiro("IND_MED"),         inteiro("TP_PROD"),
                                     valor("VL_TAB_MED")};
constexpr TCampoEFD kCamposC174[] = {inteiro("IND_ARM"), texto("NUM_ARM"), texto("DESCR_COMPL")};
constexpr TCampoEFD kCamposC175[] = {inteiro("IND_VEIC_OPER"), texto("CNPJ"), texto("UF"),
                                     texto("CHASSI_VEIC")};
// The number of fields grows with the period and the version: 8 up to 2016, 25 from 2017, and 26
// from 2017 under version 013 or later. The writer still hands over all 26 values each time, and
// the windows decide which ones count.
constexpr TCampoEFD kCamposC176[] = {texto("COD_MOD_ULT_E"),
                                     texto("NUM_DOC_ULT_E"),
                                     texto("SER_ULT_E"),
                                     data("DT_ULT_E"),
                                     texto("COD_PART_ULT_E"),
                                     decimalItem("QUANT_ULT_E", 3),
                                     decimalItem("VL_UNIT_ULT_E", 3),
                                     decimalItem("VL_UNIT_BC_ST", 3),
                                     texto("CHAVE_NFE_ULT_E", 0, kC176Desde2017),
                                     texto("NUM_ITEM_ULT_E", 0, kC176Desde2017),
                                     decimalItem("VL_UNIT_BC_ICMS_ULT_E", 2, true, kC176Desde2017),
                                     decimalItem("ALIQ_ICMS_ULT_E", 2, true, kC176Desde2017),
                                     decimalItem("VL_UNIT_LIMITE_BC_ICMS_ULT_E", 2, true, kC176Desde2017),
                                     decimalItem("VL_UNIT_ICMS_ULT_E", 3, true, kC176Desde2017),
                                     decimalItem("ALIQ_ST_ULT_E", 2, true, kC176Desde2017),
                                     decimalItem("VL_UNIT_RES", 3, true, kC176Desde2017),
                                     texto("COD_RESP_RET", 0, kC176Desde2017),
                                     texto("COD_MOT_RES", 0, kC176Desde2017),
                                     texto("CHAVE_NFE_RET", 0, kC176Desde2017),
                                     texto("COD_PART_NFE_RET", 0, kC176Desde2017),
                                     texto("SER_NFE_RET", 0, kC176Desde2017),
                                     texto("NUM_NFE_RET", 0, kC176Desde2017),
                                     texto("ITEM_NFE_RET", 0, kC176Desde2017),
                                     texto("COD_DA", 0, kC176Desde2017),
                                     texto("NUM_DA", 0, kC176Desde2017),
                                     decimalItem("VL_UNIT_RES_FCP_ST", 3, false, kC176Desde2017Versao013)};
// At no version do the three fields appear together: up to 012 the line has the seal code and
// quantity, from 013 the information code alone.
constexpr TCampoEFD kCamposC177[] = {
    texto("COD_SELO_IPI", 0, kItemAteVersao012),
    {"QT_SELO_IPI", TTipoCampoEFD::Numero, 0, 0, false, nullptr, kItemAteVersao012},
    texto("COD_INF_ITEM", 0, kItemDesdeVersao013)};
constexpr TCampoEFD kCamposC178[] = {texto("CL_ENQ"), valor("VL_UNID"), decimalItem("QUANT_PAD", 3)};
constexpr TCampoEFD kCamposC179[] = {valor("BC_ST_ORIG_DEST"), valor("ICMS_ST_REP"), valor("ICMS_ST_COMPL"),
                                     valor("BC_RET"), valor("ICMS_RET")};
constexpr TCampoEFD kCamposC180[] = {texto("COD_RESP_RET"),
                                     decimalItem("QUANT_CONV", 6),
                                     texto("UNID"),
                                     decimalItem("VL_UNIT_CONV", 6),
                                     decimalItem("VL_UNIT_ICMS_OP_CONV", 6),
                                     decimalItem("VL_UNIT_BC_ICMS_ST_CONV", 6),
                                     decimalItem("VL_UNIT_ICMS_ST_CONV", 6),
                                     decimalItem("VL_UNIT_FCP_ST_CONV", 6),
                                     texto("COD_DA"),
                                     texto("NUM_DA")};
// VL_UNIT_CONV_SAIDA is empty when zero, by its nulo flag. The nine amounts after it lack the flag
// and come from variants, so there it is an unset value, not a zero, that leaves the field empty.
constexpr TCampoEFD kCamposC181[] = {texto("COD_MOT_REST_COMPL"),
                                     decimalItem("QUANT_CONV", 6),
                                     texto("UNID"),
                                     texto("COD_MOD_SAIDA"),
                                     texto("SERIE_SAIDA"),
                                     texto("ECF_FAB_SAIDA"),
                                     texto("NUM_DOC_SAIDA"),
                                     texto("CHV_DFE_SAIDA"),
                                     data("DT_DOC_SAIDA"),
                                     texto("NUM_ITEM_SAIDA"),
                                     decimalItem("VL_UNIT_CONV_SAIDA", 6, true),
                                     decimalItem("VL_UNIT_ICMS_OP_ESTOQUE_CONV_SAIDA", 6),
                                     decimalItem("VL_UNIT_ICMS_ST_ESTOQUE_CONV_SAIDA", 6),
                                     decimalItem("VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV_SAIDA", 6),
                                     decimalItem("VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA", 6),
                                     decimalItem("VL_UNIT_ICMS_OP_CONV_SAIDA", 6),
                                     decimalItem("VL_UNIT_ICMS_ST_CONV_REST", 6),
                                     decimalItem("VL_UNIT_FCP_ST_CONV_REST", 6),
                                     decimalItem("VL_UNIT_ICMS_ST_CONV_COMPL", 6),
                                     decimalItem("VL_UNIT_FCP_ST_CONV_COMPL", 6)};

// The writers below reach these rows by number, not by name: 0 is C170, and C171 to C181 follow as
// 1 to 11. A row inserted or moved here shifts those numbers, and the registroItemC calls after it
// would write under the wrong code.
constexpr std::array<TRegistroEFD, 12> kLeiauteBlocoCItens = {{
    {"C170", kCamposC170},
    {"C171", kCamposC171},
    {"C172", kCamposC172},
    {"C173", kCamposC173},
    {"C174", kCamposC174},
    {"C175", kCamposC175},
    {"C176", kCamposC176},
    {"C177", kCamposC177},
    {"C178", kCamposC178},
    {"C179", kCamposC179},
    {"C180", kCamposC180},
    {"C181", kCamposC181},
}};

// The index is not checked, so it must stay from 0 to 11.
const TRegistroEFD &registroItemC(std::size_t indice)
{
    return kLeiauteBlocoCItens[indice];
}

double moedaItemC(const rtl::Currency &c)
{
    return c.toDouble();
}

// iaNenhum and any value outside the enumeration leave the switch and reach the final return. As
// TRegistroC170 starts with iaMensal, an item whose IND_APUR was never set goes out as "0", not as
// empty.
QString textoApuracaoIPI(TRADuApuracaoIPI valor)
{
    switch (valor) {
    case iaMensal:
        return QStringLiteral("0");
    case iaDecendial:
        return QStringLiteral("1");
    case iaNenhum:
        break;
    }
    // A blank, which the trimmed writer turns into an empty field.
    return QStringLiteral(" ");
}

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoCItens()
{
    return kLeiauteBlocoCItens;
}

// Writes the items of one note in list order, each followed at once by its complements, since a
// C171 to C181 line belongs to the C170 above it. The before and after hooks fire once per note,
// even when the note has no items, while OnWriteRegistroC170 goes with every item.
void TBloco_C::writeRegistroC170(const TRegistroC100 &nota)
{
    // The events object may be null. The outer hooks are then skipped and gravar receives a null
    // hook, but the lines are written all the same.
    const TEventsBloco_C *ev = eventos();
    if (ev)
        gancho(ev->OnBeforeWriteRegistroC170());
    for (const TRegistroC170 &i : nota.RegistroC170) {
        // The lambda supplies the values of the item; the layout row gives the code, the windows
        // and the formats. The values carry no field name, so one left out here would push the
        // rest into the wrong fields.
        gravar(
            registroItemC(0),
            [&](TLinhaEFD &l) {
                l.Texto(i.NUM_ITEM)
                    .Texto(i.COD_ITEM)
                    .Texto(i.DESCR_COMPL)
                    .Numero(i.QTD)
                    .Texto(i.UNID)
                    .Numero(moedaItemC(i.VL_ITEM))
                    .Numero(moedaItemC(i.VL_DESC))
                    .Inteiro(i.IND_MOV)
                    .Texto(i.CST_ICMS)
                    .Texto(i.CFOP)
                    .Texto(i.COD_NAT);
                // Looping over addresses avoids copying the Currency members; the order of the
                // list is the order of the fields, from VL_BC_ICMS to VL_ICMS_ST.
                for (const rtl::Currency *c :
                     {&i.VL_BC_ICMS, &i.ALIQ_ICMS, &i.VL_ICMS, &i.VL_BC_ICMS_ST, &i.ALIQ_ST, &i.VL_ICMS_ST})
                    l.Numero(moedaItemC(*c));
                l.Texto(textoApuracaoIPI(i.IND_APUR)).Texto(i.CST_IPI).Texto(i.COD_ENQ);
                for (const rtl::Currency *c : {&i.VL_BC_IPI, &i.ALIQ_IPI, &i.VL_IPI})
                    l.Numero(moedaItemC(*c));
                // Both forms of the contribution are handed over, the percentage rate with
                // VL_BC_PIS and the per-unit rate with QUANT_BC_PIS. A form left at zero gives
                // empty fields, its entries having nulo true.
                l.Texto(i.CST_PIS)
                    .Numero(moedaItemC(i.VL_BC_PIS))
                    .Numero(moedaItemC(i.ALIQ_PIS_PERC))
                    .Numero(i.QUANT_BC_PIS)
                    .Numero(i.ALIQ_PIS_R)
                    .Numero(moedaItemC(i.VL_PIS))
                    .Texto(i.CST_COFINS)
                    .Numero(moedaItemC(i.VL_BC_COFINS))
                    .Numero(moedaItemC(i.ALIQ_COFINS_PERC))
                    .Numero(i.QUANT_BC_COFINS)
                    .Numero(i.ALIQ_COFINS_R)
                    .Numero(moedaItemC(i.VL_COFINS))
                    .Texto(i.COD_CTA)
                    .Numero(moedaItemC(i.VL_ABAT_NT));
            },
            qtdLin(), ev ? &ev->OnWriteRegistroC170() : nullptr);
        // The note goes along because its IND_OPER decides whether C180 and C181 may appear.
        writeFilhosC170(nota, i);
    }
    if (ev)
        gancho(ev->OnAfterWriteRegistroC170());
}

// Writes the complements of one item in ascending record order, whatever order the caller filled
// the lists in; an empty list gives no line. C177 depends on the state of the informant, C180 and
// C181 on the note's direction and the informant's profile.
void TBloco_C::writeFilhosC170(const TRegistroC100 &nota, const TRegistroC170 &item)
{
    // A reference to the block's counter, so the lines counted here add to the same total as the
    // C170 lines.
    int64_t &qtd = qtdLin();
    for (const TRegistroC171 &t : item.RegistroC171)
        gravar(
            registroItemC(1), [&](TLinhaEFD &l) { l.Texto(t.NUM_TANQUE).Decimal(t.QTDE); }, qtd);
    for (const TRegistroC172 &s : item.RegistroC172)
        gravar(
            registroItemC(2),
            [&](TLinhaEFD &l) {
                l.Numero(moedaItemC(s.VL_BC_ISSQN))
                    .Numero(moedaItemC(s.ALIQ_ISSQN))
                    .Numero(moedaItemC(s.VL_ISSQN));
            },
            qtd);
    for (const TRegistroC173 &m : item.RegistroC173)
        gravar(
            registroItemC(3),
            [&](TLinhaEFD &l) {
                l.Texto(m.LOTE_MED)
                    .Decimal(m.QTD_ITEM)
                    .Data(m.DT_FAB)
                    .Data(m.DT_VAL)
                    .Inteiro(m.IND_MED)
                    .Inteiro(m.TP_PROD)
                    .Numero(moedaItemC(m.VL_TAB_MED));
            },
            qtd);
    for (const TRegistroC174 &a : item.RegistroC174)
        gravar(
            registroItemC(4),
            [&](TLinhaEFD &l) { l.Inteiro(a.IND_ARM).Texto(a.NUM_ARM).Texto(a.DESCR_COMPL); }, qtd);
    for (const TRegistroC175 &v : item.RegistroC175)
        gravar(
            registroItemC(5),
            [&](TLinhaEFD &l) {
                // A value of 2 is written as 2, whereas 4 gives 9.
                l.Inteiro(OrdinalOuNove(v.IND_VEIC_OPER, 3)).Texto(v.CNPJ).Texto(v.UF).Texto(v.CHASSI_VEIC);
            },
            qtd);
    for (const TRegistroC176 &s : item.RegistroC176)
        gravar(
            registroItemC(6),
            [&](TLinhaEFD &l) {
                l.Texto(s.COD_MOD_ULT_E)
                    .Texto(s.NUM_DOC_ULT_E)
                    .Texto(s.SER_ULT_E)
                    .Data(s.DT_ULT_E)
                    .Texto(s.COD_PART_ULT_E)
                    .Decimal(s.QUANT_ULT_E)
                    .Decimal(s.VL_UNIT_ULT_E)
                    .Decimal(s.VL_UNIT_BC_ST)
                    .Texto(s.CHAVE_NFE_ULT_E)
                    .Texto(s.NUM_ITEM_ULT_E);
                for (const rtl::Currency *c :
                     {&s.VL_UNIT_BC_ICMS_ULT_E, &s.ALIQ_ICMS_ULT_E, &s.VL_UNIT_LIMITE_BC_ICMS_ULT_E,
                      &s.VL_UNIT_ICMS_ULT_E, &s.ALIQ_ST_ULT_E, &s.VL_UNIT_RES})
                    l.Decimal(moedaItemC(*c));
                l.Texto(s.COD_RESP_RET).Texto(TextoCodigoC176(s.COD_MOT_RES));
                for (const QString *t : {&s.CHAVE_NFE_RET, &s.COD_PART_NFE_RET, &s.SER_NFE_RET,
                                         &s.NUM_NFE_RET, &s.ITEM_NFE_RET, &s.COD_DA, &s.NUM_DA})
                    l.Texto(*t);
                l.Decimal(moedaItemC(s.VL_UNIT_RES_FCP_ST));
            },
            qtd);
    // The IPI seal, and later the item's further information, belong to
    // informants of Pernambuco only: elsewhere the list is neither written
    // nor counted.
    if (Bloco_0() && Bloco_0()->GetRegistro0000()->UF == QLatin1String("PE"))
        for (const TRegistroC177 &s : item.RegistroC177)
            gravar(
                registroItemC(7),
                [&](TLinhaEFD &l) {
                    // The seal pair and COD_INF_ITEM are handed over together; the layout windows
                    // keep the first two up to version 012 and the last from 013. With UF "SP", or
                    // with no block 0, this point is not reached.
                    l.Texto(s.COD_SELO_IPI).Numero(moedaItemC(s.QT_SELO_IPI)).Texto(s.COD_INF_ITEM);
                },
                qtd);
    for (const TRegistroC178 &c : item.RegistroC178)
        gravar(
            registroItemC(8),
            [&](TLinhaEFD &l) { l.Texto(c.CL_ENQ).Numero(moedaItemC(c.VL_UNID)).Decimal(c.QUANT_PAD); }, qtd);
    for (const TRegistroC179 &c : item.RegistroC179)
        gravar(
            registroItemC(9),
            [&](TLinhaEFD &l) {
                for (const rtl::Currency *v :
                     {&c.BC_ST_ORIG_DEST, &c.ICMS_ST_REP, &c.ICMS_ST_COMPL, &c.BC_RET, &c.ICMS_RET})
                    l.Numero(moedaItemC(*v));
            },
            qtd);

    // Without block 0 the profile is unknown and counts as not C, so only the direction of the
    // note can then bar the two records.
    const bool perfilC = Bloco_0() && Bloco_0()->GetRegistro0000()->IND_PERFIL == pfPerfilC;
    const bool naoCabe = nota.IND_OPER == ioSaida || perfilC;
    // The test runs only for a list with lines, so an exit note without C180 and C181 passes.
    // QString::arg puts the record code in place of %1 first and leaves the %s, which is meant for
    // the "PerfilC" given as argument.
    auto verificarC18x = [&](int quantidade, const char *registro) {
        if (quantidade > 0)
            VerificarFmt(!naoCabe,
                         QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída ou %s, "
                                        "conforme ATO COTEPE 09/08")
                             .arg(QLatin1String(registro)),
                         {QStringLiteral("PerfilC")});
    };
    // Checked before the first C180 line; by then the item's C170 to C179 lines have already gone
    // to gravar.
    verificarC18x(item.RegistroC180.Count(), "C180");
    for (const TRegistroC180 &c : item.RegistroC180)
        gravar(
            registroItemC(10),
            [&](TLinhaEFD &l) {
                l.Texto(c.COD_RESP_RET).Decimal(c.QUANT_CONV).Texto(c.UNID);
                for (const double *v : {&c.VL_UNIT_CONV, &c.VL_UNIT_ICMS_OP_CONV, &c.VL_UNIT_BC_ICMS_ST_CONV,
                                        &c.VL_UNIT_ICMS_ST_CONV, &c.VL_UNIT_FCP_ST_CONV})
                    l.Decimal(*v);
                l.Texto(c.COD_DA).Texto(c.NUM_DA);
            },
            qtd);
    verificarC18x(item.RegistroC181.Count(), "C181");
    for (const TRegistroC181 &c : item.RegistroC181)
        gravar(
            registroItemC(11),
            [&](TLinhaEFD &l) {
                l.Texto(c.COD_MOT_REST_COMPL).Decimal(c.QUANT_CONV);
                for (const QString *t : {&c.UNID, &c.COD_MOD_SAIDA, &c.SERIE_SAIDA, &c.ECF_FAB_SAIDA,
                                         &c.NUM_DOC_SAIDA, &c.CHV_DFE_SAIDA})
                    l.Texto(*t);
                l.Data(c.DT_DOC_SAIDA).Texto(c.NUM_ITEM_SAIDA).Decimal(c.VL_UNIT_CONV_SAIDA);
                // DecimalVariant takes the variant itself and not a double, since converting an
                // unset variant would give 0 and the field would no longer be empty.
                for (const QVariant *v :
                     {&c.VL_UNIT_ICMS_OP_ESTOQUE_CONV_SAIDA, &c.VL_UNIT_ICMS_ST_ESTOQUE_CONV_SAIDA,
                      &c.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV_SAIDA, &c.VL_UNIT_ICMS_NA_OPERACAO_CONV_SAIDA,
                      &c.VL_UNIT_ICMS_OP_CONV_SAIDA, &c.VL_UNIT_ICMS_ST_CONV_REST,
                      &c.VL_UNIT_FCP_ST_CONV_REST, &c.VL_UNIT_ICMS_ST_CONV_COMPL,
                      &c.VL_UNIT_FCP_ST_CONV_COMPL})
                    l.DecimalVariant(*v);
            },
            qtd);
}
