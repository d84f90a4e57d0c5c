/*
 * Writes block D of the fiscal file, the transport and communication documents, from the tree of
 * records held by the block. Constant tables give the records their fields, formats and windows of
 * validity, and the write methods hand gravar the values in the same sequence. WriteRegistroD001
 * writes the opening, then walks the top-level lists in record order; each write method puts out
 * one parent line followed by its children, depth first. The lines share the counter of qtdLin,
 * which WriteRegistroD990 passes to the closing record, so D990 must be written last.
 */
#include "raduefdbloco_d.h"

#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"

#include <QVariant>
#include <array>

namespace {

using namespace efdcampo;

// Periods from July 2012 write the freight payer with the new codes; periods
// from 2018 end D100 with the municipalities of origin and destination.
constexpr TJanelaEFD kFreteDesdeJulho2012 = desdePeriodo(20120701);
constexpr TJanelaEFD kDesde2018 = desdePeriodo(20180101);
// The electronic communication invoice of model 62.
constexpr TJanelaEFD kDesdeVersao017 = desdeVersao(vlVersao017);

// An integer code whose zero gives an empty field.
constexpr TCampoEFD inteiroOuVazio(const char *nome)
{
    // The true is the nulo flag. It suits codes where 0 stands for not given, as with the 0 that
    // codigoAssinante returns for a subscriber type out of range.
    return {nome, TTipoCampoEFD::Inteiro, 0, 0, true, nullptr, sempre};
}

constexpr TCampoEFD kCamposD001[] = {inteiro("IND_MOV")};
// A D100 line has 22 fields up to 2017 and 24 from 2018. IND_FRT is a text entry, unlike IND_OPER,
// because the freight payer may be absent and then has no number to write.
constexpr TCampoEFD kCamposD100[] = {inteiro("IND_OPER"),
                                     inteiro("IND_EMIT"),
                                     texto("COD_PART"),
                                     texto("COD_MOD"),
                                     texto("COD_SIT"),
                                     texto("SER"),
                                     texto("SUB"),
                                     texto("NUM_DOC"),
                                     texto("CHV_CTE"),
                                     data("DT_DOC"),
                                     data("DT_A_P"),
                                     texto("TP_CT-e"),
                                     texto("CHV_CTE_REF"),
                                     valor("VL_DOC"),
                                     valor("VL_DESC"),
                                     texto("IND_FRT"),
                                     valor("VL_SERV"),
                                     valor("VL_BC_ICMS"),
                                     valor("VL_ICMS"),
                                     valor("VL_NT"),
                                     texto("COD_INF"),
                                     texto("COD_CTA"),
                                     texto("COD_MUN_ORIG", 0, kDesde2018),
                                     texto("COD_MUN_DEST", 0, kDesde2018)};
constexpr TCampoEFD kCamposD110[] = {inteiro("NUM_ITEM", 3), texto("COD_ITEM"), valor("VL_SERV"),
                                     valor("VL_OUT")};
constexpr TCampoEFD kCamposD120[] = {texto("COD_MUN_ORIG"), texto("COD_MUN_DEST"), texto("VEIC_ID"),
                                     texto("UF_ID")};
constexpr TCampoEFD kCamposD130[] = {texto("COD_PART_CONSG"), texto("COD_PART_RED"), texto("IND_FRT_RED"),
                                     texto("COD_MUN_ORIG"),   texto("COD_MUN_DEST"), texto("VEIC_ID"),
                                     valor("VL_LIQ_FRT"),     valor("VL_SEC_CAT"),   valor("VL_DESP"),
                                     valor("VL_PEDG"),        valor("VL_OUT"),       valor("VL_FRT"),
                                     texto("UF_ID")};
constexpr TCampoEFD kCamposD140[] = {texto("COD_PART_CONSG"),   texto("COD_MUN_ORIG"), texto("COD_MUN_DEST"),
                                     inteiro("IND_VEIC"),       texto("VEIC_ID"),      inteiro("IND_NAV"),
                                     texto("VIAGEM"),           valor("VL_FRT_LIQ"),   valor("VL_DESP_PORT"),
                                     valor("VL_DESP_CAR_DESC"), valor("VL_OUT"),       valor("VL_FRT_BRT"),
                                     valor("VL_FRT_MM")};
constexpr TCampoEFD kCamposD150[] = {
    texto("COD_MUN_ORIG"), texto("COD_MUN_DEST"), texto("VEIC_ID"),   texto("VIAGEM"), inteiro("IND_TFA"),
    valor("VL_PESO_TX"),   valor("VL_TX_TERR"),   valor("VL_TX_RED"), valor("VL_OUT"), valor("VL_TX_ADV")};
constexpr TCampoEFD kCamposD160[] = {texto("DESPACHO"),    texto("CNPJ_CPF_REM"),  texto("IE_REM"),
                                     texto("COD_MUN_ORI"), texto("CNPJ_CPF_DEST"), texto("IE_DEST"),
                                     texto("COD_MUN_DEST")};
constexpr TCampoEFD kCamposD161[] = {inteiro("IND_CARGA"), texto("CNPJ_CPF_COL"),  texto("IE_COL"),
                                     texto("COD_MUN_COL"), texto("CNPJ_CPF_ENTG"), texto("IE_ENTG"),
                                     texto("COD_MUN_ENTG")};
constexpr TCampoEFD kCamposD162[] = {texto("COD_MOD"),   texto("SER"),      texto("NUM_DOC"),
                                     data("DT_DOC"),     valor("VL_DOC"),   valor("VL_MERC"),
                                     inteiro("QTD_VOL"), valor("PESO_BRT"), valor("PESO_LIQ")};
constexpr TCampoEFD kCamposD170[] = {texto("COD_PART_CONSG"), texto("COD_PART_RED"), texto("COD_MUN_ORIG"),
                                     texto("COD_MUN_DEST"),   texto("OTM"),          inteiro("IND_NAT_FRT"),
                                     valor("VL_LIQ_FRT"),     valor("VL_GRIS"),      valor("VL_PDG"),
                                     valor("VL_OUT"),         valor("VL_FRT"),       texto("VEIC_ID"),
                                     texto("UF_ID")};
constexpr TCampoEFD kCamposD180[] = {
    texto("NUM_SEQ"), inteiro("IND_EMIT"),   texto("CNPJ_CPF_EMIT"), texto("UF_EMIT"),
    texto("IE_EMIT"), texto("COD_MUN_ORIG"), texto("CNPJ_CPF_TOM"),  texto("UF_TOM"),
    texto("IE_TOM"),  texto("COD_MUN_DEST"), texto("COD_MOD"),       texto("SER"),
    texto("SUB"),     texto("NUM_DOC"),      data("DT_DOC"),         valor("VL_DOC")};
// The same values as D730, filled by the same template, but here CST_ICMS and CFOP have no size
// and the rate is a plain valor, so the two records keep separate tables.
constexpr TCampoEFD kCamposD190[] = {texto("CST_ICMS"),  texto("CFOP"),       valor("ALIQ_ICMS"),
                                     valor("VL_OPR"),    valor("VL_BC_ICMS"), valor("VL_ICMS"),
                                     valor("VL_RED_BC"), texto("COD_OBS")};
constexpr TCampoEFD kCamposD300[] = {
    texto("COD_MOD"),  texto("SER"),       texto("SUB"),       texto("NUM_DOC_INI"), texto("NUM_DOC_FIN"),
    texto("CST_ICMS"), texto("CFOP"),      valor("ALIQ_ICMS"), data("DT_DOC"),       valor("VL_OPR"),
    valor("VL_DESC"),  valor("VL_SERV"),   valor("VL_SEG"),    valor("VL_OUT_DESP"), valor("VL_BC_ICMS"),
    valor("VL_ICMS"),  valor("VL_RED_BC"), texto("COD_OBS"),   texto("COD_CTA")};
// D301 and D411.
constexpr TCampoEFD kCamposDocumentoCancelado[] = {texto("NUM_DOC_CANC")};
// D310 and D420.
constexpr TCampoEFD kCamposMunicipioOrigem[] = {texto("COD_MUN_ORIG"), valor("VL_SERV"), valor("VL_BC_ICMS"),
                                                valor("VL_ICMS")};
constexpr TCampoEFD kCamposD350[] = {texto("COD_MOD"), texto("ECF_MOD"), texto("ECF_FAB"), texto("ECF_CX")};
constexpr TCampoEFD kCamposD355[] = {data("DT_DOC"),    inteiro("CRO", 3),
                                     inteiro("CRZ", 6), inteiro("NUM_COO_FIN", 6),
                                     valor("GT_FIN"),   valor("VL_BRT")};
constexpr TCampoEFD kCamposD360[] = {valor("VL_PIS"), valor("VL_COFINS")};
constexpr TCampoEFD kCamposD365[] = {texto("COD_TOT_PAR"), valor("VLR_ACUM_TOT"), texto("NR_TOT"),
                                     texto("DESCR_NR_TOT")};
constexpr TCampoEFD kCamposD370[] = {texto("COD_MUN_ORIG"), valor("VL_SERV"), inteiro("QTD_BILH"),
                                     valor("VL_BC_ICMS"), valor("VL_ICMS")};
constexpr TCampoEFD kCamposD390[] = {
    texto("CST_ICMS"),   texto("CFOP"),     valor("ALIQ_ICMS"),  valor("VL_OPR"),  valor("VL_BC_ISSQN"),
    valor("ALIQ_ISSQN"), valor("VL_ISSQN"), valor("VL_BC_ICMS"), valor("VL_ICMS"), texto("COD_OBS")};
constexpr TCampoEFD kCamposD400[] = {
    texto("COD_PART"),   texto("COD_MOD"), texto("COD_SIT"), texto("SER"),       texto("SUB"),
    texto("NUM_DOC"),    data("DT_DOC"),   valor("VL_DOC"),  valor("VL_DESC"),   valor("VL_SERV"),
    valor("VL_BC_ICMS"), valor("VL_ICMS"), valor("VL_PIS"),  valor("VL_COFINS"), texto("COD_CTA")};
constexpr TCampoEFD kCamposD410[] = {
    texto("COD_MOD"), texto("SER"),      texto("SUB"),        texto("NUM_DOC_INI"), texto("NUM_DOC_FIN"),
    data("DT_DOC"),   texto("CST_ICMS"), texto("CFOP"),       valor("ALIQ_ICMS"),   valor("VL_OPR"),
    valor("VL_DESC"), valor("VL_SERV"),  valor("VL_BC_ICMS"), valor("VL_ICMS")};
// VL_PIS, VL_COFINS and TP_ASSINANTE come out empty when zero, by their entries here. The amounts
// from VL_DOC to VL_ICMS are treated for cancelled documents in writeD500 instead.
constexpr TCampoEFD kCamposD500[] = {inteiro("IND_OPER"),
                                     inteiro("IND_EMIT"),
                                     texto("COD_PART"),
                                     texto("COD_MOD"),
                                     texto("COD_SIT"),
                                     texto("SER"),
                                     texto("SUB"),
                                     texto("NUM_DOC"),
                                     data("DT_DOC"),
                                     data("DT_A_P"),
                                     valor("VL_DOC"),
                                     valor("VL_DESC"),
                                     valor("VL_SERV"),
                                     valor("VL_SERV_NT"),
                                     valor("VL_TERC"),
                                     valor("VL_DA"),
                                     valor("VL_BC_ICMS"),
                                     valor("VL_ICMS"),
                                     texto("COD_INF"),
                                     valorOuVazio("VL_PIS"),
                                     valorOuVazio("VL_COFINS"),
                                     texto("COD_CTA"),
                                     inteiroOuVazio("TP_ASSINANTE")};
constexpr TCampoEFD kCamposD510[] = {
    texto("NUM_ITEM"),      texto("COD_ITEM"),   texto("COD_CLASS"), quantidadeMascara("QTD", 3),
    texto("UNID"),          valor("VL_ITEM"),    valor("VL_DESC"),   texto("CST_ICMS", 3),
    texto("CFOP", 4),       valor("VL_BC_ICMS"), valor("ALIQ_ICMS"), valor("VL_ICMS"),
    valor("VL_BC_ICMS_UF"), valor("VL_ICMS_UF"), inteiro("IND_REC"), texto("COD_PART"),
    valor("VL_PIS"),        valor("VL_COFINS"),  texto("COD_CTA")};
constexpr TCampoEFD kCamposD530[] = {inteiro("IND_SERV"), data("DT_INI_SERV"), data("DT_FIN_SERV"),
                                     texto("PER_FISCAL"), texto("COD_AREA"),   texto("TERMINAL")};
// D590, D690 and D696.
constexpr TCampoEFD kCamposAnaliticoUF[] = {
    texto("CST_ICMS", 3), texto("CFOP", 4), valorTam("ALIQ_ICMS", 6), valor("VL_OPR"),
    valor("VL_BC_ICMS"),  valor("VL_ICMS"), valor("VL_BC_ICMS_UF"),   valor("VL_ICMS_UF"),
    valor("VL_RED_BC"),   texto("COD_OBS")};
constexpr TCampoEFD kCamposD600[] = {
    texto("COD_MOD"),    texto("COD_MUN"),    texto("SER"),       texto("SUB"),    texto("COD_CONS"),
    inteiro("QTD_CONS"), data("DT_DOC_INI"),  data("DT_DOC_FIN"), valor("VL_DOC"), valor("VL_DESC"),
    valor("VL_SERV"),    valor("VL_SERV_NT"), valor("VL_TERC"),   valor("VL_DA"),  valor("VL_BC_ICMS"),
    valor("VL_ICMS"),    valor("VL_PIS"),     valor("VL_COFINS")};
constexpr TCampoEFD kCamposD610[] = {texto("COD_CLASS"),   texto("COD_ITEM"),  quantidadeMascara("QTD", 3),
                                     texto("UNID"),        valor("VL_ITEM"),   valor("VL_DESC"),
                                     texto("CST_ICMS", 3), texto("CFOP", 4),   valor("ALIQ_ICMS"),
                                     valor("VL_BC_ICMS"),  valor("VL_ICMS"),   valor("VL_BC_ICMS_UF"),
                                     valor("VL_ICMS_UF"),  valor("VL_RED_BC"), valor("VL_PIS"),
                                     valor("VL_COFINS"),   texto("COD_CTA")};
constexpr TCampoEFD kCamposD695[] = {
    texto("COD_MOD"),   texto("SER"),       inteiro("NRO_ORD_INI", 9), inteiro("NRO_ORD_FIN", 9),
    data("DT_DOC_INI"), data("DT_DOC_FIN"), texto("NOM_MEST"),         texto("CHV_COD_DIG")};
constexpr TCampoEFD kCamposD697[] = {texto("UF", 2), valor("VL_BC_ICMS"), valor("VL_ICMS")};
// IND_OPER, IND_EMIT, FIN_DOCe and TIP_FAT are text entries, where D100 and D500 have IND_OPER and
// IND_EMIT as integers, so writeD700 turns these values into text first.
constexpr TCampoEFD kCamposD700[] = {
    texto("IND_OPER"),     texto("IND_EMIT"),     texto("COD_PART"),      texto("COD_MOD", 2),
    texto("COD_SIT"),      texto("SER"),          texto("NUM_DOC", 9),    data("DT_DOC"),
    data("DT_E_S"),        valor("VL_DOC"),       valor("VL_DESC"),       valor("VL_SERV"),
    valor("VL_SERV_NT"),   valor("VL_TERC"),      valor("VL_DA"),         valor("VL_BC_ICMS"),
    valor("VL_ICMS"),      texto("COD_INF"),      valorOuVazio("VL_PIS"), valorOuVazio("VL_COFINS"),
    texto("CHV_DOCe"),     texto("FIN_DOCe"),     texto("TIP_FAT"),       texto("COD_MOD_DOC_REF"),
    texto("CHV_DOCe_REF"), texto("HASH_DOC_REF"), texto("SER_DOC_REF"),   texto("NUM_DOC_REF"),
    texto("MES_DOC_REF"),  texto("COD_MUN_DEST")};
// D730 and D760.
constexpr TCampoEFD kCamposAnalitico62[] = {
    texto("CST_ICMS", 3), texto("CFOP", 4), valorTam("ALIQ_ICMS", 6), valor("VL_OPR"),
    valor("VL_BC_ICMS"),  valor("VL_ICMS"), valor("VL_RED_BC"),       texto("COD_OBS")};
// D731 and D761.
constexpr TCampoEFD kCamposFundoPobreza[] = {valor("VL_FCP_OP")};
// VL_DESC stands after VL_TERC here, not after VL_DOC as in D700; the list in writeD750 follows
// this order and cannot be copied from writeD700.
constexpr TCampoEFD kCamposD750[] = {texto("COD_MOD", 2), texto("SER"),           data("DT_DOC"),
                                     valor("QTD_CONS"),   texto("IND_PREPAGO"),   valor("VL_DOC"),
                                     valor("VL_SERV"),    valor("VL_SERV_NT"),    valor("VL_TERC"),
                                     valor("VL_DESC"),    valor("VL_DA"),         valor("VL_BC_ICMS"),
                                     valor("VL_ICMS"),    valorOuVazio("VL_PIS"), valorOuVazio("VL_COFINS")};
constexpr TCampoEFD kCamposD990[] = {inteiro("QTD_LIN_D")};

// Rows with a third member exist only in the window it gives. The size is fixed at 48 and has to
// be raised with each new row: too small a number does not compile, and too large a one leaves
// blank rows at the end. The write methods ask leiaute for a row by its code, so they do not
// depend on its position.
constexpr std::array<TRegistroEFD, 48> kLeiauteBlocoD = {{
    {"D001", kCamposD001},
    {"D100", kCamposD100},
    {"D101", kCamposPartilhaICMSEFD},
    {"D110", kCamposD110},
    {"D120", kCamposD120},
    {"D130", kCamposD130},
    {"D140", kCamposD140},
    {"D150", kCamposD150},
    {"D160", kCamposD160},
    {"D161", kCamposD161},
    {"D162", kCamposD162},
    {"D170", kCamposD170},
    {"D180", kCamposD180},
    {"D190", kCamposD190},
    {"D195", kCamposObservacaoEFD},
    {"D197", kCamposAjusteObservacaoEFD},
    {"D300", kCamposD300},
    {"D301", kCamposDocumentoCancelado},
    {"D310", kCamposMunicipioOrigem},
    {"D350", kCamposD350},
    {"D355", kCamposD355},
    {"D360", kCamposD360},
    {"D365", kCamposD365},
    {"D370", kCamposD370},
    {"D390", kCamposD390},
    {"D400", kCamposD400},
    {"D410", kCamposD410},
    {"D411", kCamposDocumentoCancelado},
    {"D420", kCamposMunicipioOrigem},
    {"D500", kCamposD500},
    {"D510", kCamposD510},
    {"D530", kCamposD530},
    {"D590", kCamposAnaliticoUF},
    {"D600", kCamposD600},
    {"D610", kCamposD610},
    {"D690", kCamposAnaliticoUF},
    {"D695", kCamposD695},
    {"D696", kCamposAnaliticoUF},
    {"D697", kCamposD697},
    {"D700", kCamposD700, kDesdeVersao017},
    {"D730", kCamposAnalitico62, kDesdeVersao017},
    {"D731", kCamposFundoPobreza, kDesdeVersao017},
    {"D735", kCamposObservacaoEFD, kDesdeVersao017},
    {"D737", kCamposAjusteObservacaoEFD, kDesdeVersao017},
    {"D750", kCamposD750, kDesdeVersao017},
    {"D760", kCamposAnalitico62, kDesdeVersao017},
    {"D761", kCamposFundoPobreza, kDesdeVersao017},
    {"D990", kCamposD990},
}};

// Gives Numero the double it is called with; the decimals written come from the field's entry, not
// from the Currency.
double moedaD(const rtl::Currency &c)
{
    return c.toDouble();
}

// The codes changed meaning in July 2012, so a digit says nothing without the period: third
// parties were "0" and became "2", the issuer or sender went from "1" to "0" and the recipient
// from "2" to "1". The "9" for no freight is the same on both sides. frNenhum, or a value outside
// the enumeration, gives an empty field.
QString textoIndicadorFrete(TRADuIndicadorFrete valor, bool desdeJulho2012)
{
    switch (valor) {
    case frEmitente:
    case frRemetente:
        return desdeJulho2012 ? QStringLiteral("0") : QStringLiteral("1");
    case frDestinatario:
    case frDestinatarioContratante:
        return desdeJulho2012 ? QStringLiteral("1") : QStringLiteral("2");
    case frTerceiros:
        return desdeJulho2012 ? QStringLiteral("2") : QStringLiteral("0");
    case frSemFrete:
        return QStringLiteral("9");
    case frNenhum:
        break;
    }
    return QString();
}

// Unlike textoIndicadorFrete this has one set of codes for all periods. frrNenhum gives an empty
// field, which is not the same as the "0" of frrSemRedespacho.
QString textoFreteRedespacho(TRADuIndicadorFreteRedespacho valor)
{
    switch (valor) {
    case frrSemRedespacho:
        return QStringLiteral("0");
    case frrEmitente:
        return QStringLiteral("1");
    case frrDestinatario:
        return QStringLiteral("2");
    case frrOutros:
        return QStringLiteral("9");
    case frrNenhum:
        break;
    }
    return QString();
}

// Returns the ordinal of the values from irCobrancaDebitos to irTerceiros, and so rests on the
// order of the enumeration. irOutrasTerceiros is mapped to 9 by hand, and what is left gives 0.
// IND_REC is a plain inteiro in D510 and not an inteiroOuVazio, so that 0 is written and not left
// empty.
int codigoReceita(TRADuIndicadorReceita valor)
{
    if (valor >= irCobrancaDebitos && valor <= irTerceiros)
        return valor;
    return valor == irOutrasTerceiros ? 9 : 0;
}

// The ordinal is the code between taComercialIndustrial and taOutros. Anything else becomes 0,
// which inteiroOuVazio turns into an empty TP_ASSINANTE.
int codigoAssinante(TRADuTipoAssinante valor)
{
    return valor >= taComercialIndustrial && valor <= taOutros ? valor : 0;
}

// Fills D190, D730 and D760, whose record classes share these field names. The layout row passed
// to gravar decides sizes and masks; the order here has to fit the tables of all three, so a field
// new to one of them cannot simply be added here.
template <class R> void camposAnalitico(TLinhaEFD &l, const R &a)
{
    l.Texto(a.CST_ICMS)
        .Texto(a.CFOP)
        .Numero(moedaD(a.ALIQ_ICMS))
        .Numero(moedaD(a.VL_OPR))
        .Numero(moedaD(a.VL_BC_ICMS))
        .Numero(moedaD(a.VL_ICMS))
        .Numero(moedaD(a.VL_RED_BC))
        .Texto(a.COD_OBS);
}

// Fills D590, D690 and D696. It differs from camposAnalitico by VL_BC_ICMS_UF and VL_ICMS_UF,
// which sit before VL_RED_BC; the shorter template would put VL_RED_BC in the place of
// VL_BC_ICMS_UF.
template <class R> void camposAnaliticoUF(TLinhaEFD &l, const R &a)
{
    l.Texto(a.CST_ICMS)
        .Texto(a.CFOP)
        .Numero(moedaD(a.ALIQ_ICMS))
        .Numero(moedaD(a.VL_OPR))
        .Numero(moedaD(a.VL_BC_ICMS))
        .Numero(moedaD(a.VL_ICMS))
        .Numero(moedaD(a.VL_BC_ICMS_UF))
        .Numero(moedaD(a.VL_ICMS_UF))
        .Numero(moedaD(a.VL_RED_BC))
        .Texto(a.COD_OBS);
}

void camposMunicipioOrigem(TLinhaEFD &l, const TMunicipioOrigemD &m)
{
    l.Texto(m.COD_MUN_ORIG).Numero(moedaD(m.VL_SERV)).Numero(moedaD(m.VL_BC_ICMS)).Numero(moedaD(m.VL_ICMS));
}

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoD()
{
    return kLeiauteBlocoD;
}

// Passes the base the block letter, the layout and the 46 records that make up the body: the
// table's 48 less D001 and D990, the opening and the closing. A record added to the table belongs
// in this list as well.
TBloco_D::TBloco_D(TBloco_0 *bloco0)
    : TBlocoEFDArvore(bloco0, 'D', LeiauteBlocoD(),
                      {"D100", "D101", "D110", "D120", "D130", "D140", "D150", "D160", "D161", "D162",
                       "D170", "D180", "D190", "D195", "D197", "D300", "D301", "D310", "D350", "D355",
                       "D360", "D365", "D370", "D390", "D400", "D410", "D411", "D420", "D500", "D510",
                       "D530", "D590", "D600", "D610", "D690", "D695", "D696", "D697", "D700", "D730",
                       "D731", "D735", "D737", "D750", "D760", "D761"})
{
}

// Takes the size of the list about to be written and throws when it holds records and the
// informant has profile A. An empty list passes whatever the profile, and without block 0 the
// profile counts as not A. The method undoes nothing already written, so callers check right
// before the list.
void TBloco_D::conferirPerfil(int quantidade, const char *registro)
{
    // Profile A has no consolidation: the file stops before the list.
    const bool perfilA = Bloco_0() && Bloco_0()->GetRegistro0000()->IND_PERFIL == pfPerfilA;
    if (quantidade > 0 && perfilA)
        throw ERADuSPEDFiscalException(
            QStringLiteral(
                "O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no PerfilA")
                .arg(QLatin1String(registro)));
}

// Writes a transport document and its children in ascending record order, D101 to D197. Children
// of children follow their own parent at once: D120 after its D110, D161 and D162 after their
// D160, D197 after its D195.
void TBloco_D::writeD100(const TRegistroD100 &r)
{
    int64_t &qtd = qtdLin();
    // Settled once from COD_SIT and used for each amount of the D100 line; the child records below
    // do not consult it.
    const bool cancelado = DocumentoCanceladoEFD(r.COD_SIT);
    // The start of the period decides, not the date of the document. With the recipient paying, a
    // period that starts on 1 June 2012 gives "2" and one that starts on 1 July 2012 gives "1".
    const bool freteNovo = kFreteDesdeJulho2012.contem(versao(), DataJanelaEFD(DT_INI()));
    gravar(
        leiaute("D100"),
        [&](TLinhaEFD &l) {
            // The key is blanked for an sdInutilizado document even if CHV_CTE was filled in. The
            // amounts go through ValorDoDocumentoEFD and NumeroVariant, because a variant, unlike
            // a plain number, can be without a value when the document is cancelled. The two
            // municipalities at the end are handed over in all periods; their window drops them
            // before 2018.
            l.Inteiro(r.IND_OPER)
                .Inteiro(r.IND_EMIT)
                .Texto(r.COD_PART)
                .Texto(r.COD_MOD)
                .Texto(TextoCodigoDoisDigitos(r.COD_SIT))
                .Texto(r.SER)
                .Texto(r.SUB)
                .Texto(r.NUM_DOC)
                .Texto(r.COD_SIT == sdInutilizado ? QString() : r.CHV_CTE)
                .Data(r.DT_DOC)
                .Data(r.DT_A_P)
                .Texto(r.TP_CTe)
                .Texto(r.CHV_CTE_REF)
                .NumeroVariant(ValorDoDocumentoEFD(r.VL_DOC, cancelado))
                .NumeroVariant(ValorDoDocumentoEFD(r.VL_DESC, cancelado))
                .Texto(textoIndicadorFrete(r.IND_FRT, freteNovo))
                .NumeroVariant(ValorDoDocumentoEFD(r.VL_SERV, cancelado))
                .NumeroVariant(ValorDoDocumentoEFD(r.VL_BC_ICMS, cancelado))
                .NumeroVariant(ValorDoDocumentoEFD(r.VL_ICMS, cancelado))
                .NumeroVariant(ValorDoDocumentoEFD(r.VL_NT, cancelado))
                .Texto(r.COD_INF)
                .Texto(r.COD_CTA)
                .Texto(r.COD_MUN_ORIG)
                .Texto(r.COD_MUN_DEST);
        },
        qtd, &OnWriteRegistroD100);

    for (const TRegistroD101 &d : r.RegistroD101)
        gravar(
            leiaute("D101"), [&](TLinhaEFD &l) { CamposPartilhaICMSEFD(l, d); }, qtd);

    // Fired once for each D100, also when it has no D110 lines, so a handler cannot take the call
    // as a sign that items follow.
    gancho(OnBeforeWriteRegistroD110);
    for (const TRegistroD110 &i : r.RegistroD110) {
        gravar(
            leiaute("D110"),
            [&](TLinhaEFD &l) {
                l.Inteiro(i.NUM_ITEM).Texto(i.COD_ITEM).Numero(moedaD(i.VL_SERV)).Numero(moedaD(i.VL_OUT));
            },
            qtd, &OnWriteRegistroD110);
        // Inside the loop of D110, so that each D120 line stands below the item it belongs to; a
        // second loop after the items would attach them all to the last one.
        for (const TRegistroD120 &c : i.RegistroD120)
            gravar(
                leiaute("D120"),
                [&](TLinhaEFD &l) {
                    l.Texto(c.COD_MUN_ORIG).Texto(c.COD_MUN_DEST).Texto(c.VEIC_ID).Texto(c.UF_ID);
                },
                qtd);
    }
    gancho(OnAfterWriteRegistroD110);

    for (const TRegistroD130 &c : r.RegistroD130)
        gravar(
            leiaute("D130"),
            [&](TLinhaEFD &l) {
                l.Texto(c.COD_PART_CONSG)
                    .Texto(c.COD_PART_RED)
                    .Texto(textoFreteRedespacho(c.IND_FRT_RED))
                    .Texto(c.COD_MUN_ORIG)
                    .Texto(c.COD_MUN_DEST)
                    .Texto(c.VEIC_ID);
                // The same order as the table, from VL_LIQ_FRT to VL_FRT; UF_ID closes the line
                // after the amounts and so cannot join the texts above.
                for (const rtl::Currency *v :
                     {&c.VL_LIQ_FRT, &c.VL_SEC_CAT, &c.VL_DESP, &c.VL_PEDG, &c.VL_OUT, &c.VL_FRT})
                    l.Numero(moedaD(*v));
                l.Texto(c.UF_ID);
            },
            qtd);
    for (const TRegistroD140 &c : r.RegistroD140)
        gravar(
            leiaute("D140"),
            [&](TLinhaEFD &l) {
                l.Texto(c.COD_PART_CONSG)
                    .Texto(c.COD_MUN_ORIG)
                    .Texto(c.COD_MUN_DEST)
                    .Inteiro(c.IND_VEIC)
                    .Texto(c.VEIC_ID)
                    .Inteiro(c.IND_NAV)
                    .Texto(c.VIAGEM);
                for (const rtl::Currency *v : {&c.VL_FRT_LIQ, &c.VL_DESP_PORT, &c.VL_DESP_CAR_DESC, &c.VL_OUT,
                                               &c.VL_FRT_BRT, &c.VL_FRT_MM})
                    l.Numero(moedaD(*v));
            },
            qtd);
    for (const TRegistroD150 &c : r.RegistroD150)
        gravar(
            leiaute("D150"),
            [&](TLinhaEFD &l) {
                // tfCi is the last value written as its ordinal; a later one gives 9.
                l.Texto(c.COD_MUN_ORIG)
                    .Texto(c.COD_MUN_DEST)
                    .Texto(c.VEIC_ID)
                    .Texto(c.VIAGEM)
                    .Inteiro(OrdinalOuNove(c.IND_TFA, tfCi));
                for (const rtl::Currency *v :
                     {&c.VL_PESO_TX, &c.VL_TX_TERR, &c.VL_TX_RED, &c.VL_OUT, &c.VL_TX_ADV})
                    l.Numero(moedaD(*v));
            },
            qtd);
    // Each D160 is completed with its D161 and D162 lines before the next D160 starts; the D161
    // lines come first, even if a D162 was added earlier.
    for (const TRegistroD160 &c : r.RegistroD160) {
        gravar(
            leiaute("D160"),
            [&](TLinhaEFD &l) {
                l.Texto(c.DESPACHO)
                    .Texto(c.CNPJ_CPF_REM)
                    .Texto(c.IE_REM)
                    .Texto(c.COD_MUN_ORI)
                    .Texto(c.CNPJ_CPF_DEST)
                    .Texto(c.IE_DEST)
                    .Texto(c.COD_MUN_DEST);
            },
            qtd);
        for (const TRegistroD161 &g : c.RegistroD161)
            gravar(
                leiaute("D161"),
                [&](TLinhaEFD &l) {
                    // Values up to caAereo keep their ordinal and later ones become 9, as with
                    // IND_TFA of D150.
                    l.Inteiro(OrdinalOuNove(g.IND_CARGA, caAereo))
                        .Texto(g.CNPJ_CPF_COL)
                        .Texto(g.IE_COL)
                        .Texto(g.COD_MUN_COL)
                        .Texto(g.CNPJ_CPF_ENTG)
                        .Texto(g.IE_ENTG)
                        .Texto(g.COD_MUN_ENTG);
                },
                qtd);
        for (const TRegistroD162 &n : c.RegistroD162)
            gravar(
                leiaute("D162"),
                [&](TLinhaEFD &l) {
                    // PESO_BRT and PESO_LIQ are weights, but they pass through moedaD like the
                    // amounts and get the format of a valor field.
                    l.Texto(n.COD_MOD)
                        .Texto(n.SER)
                        .Texto(n.NUM_DOC)
                        .Data(n.DT_DOC)
                        .Numero(moedaD(n.VL_DOC))
                        .Numero(moedaD(n.VL_MERC))
                        .Inteiro(n.QTD_VOL)
                        .Numero(moedaD(n.PESO_BRT))
                        .Numero(moedaD(n.PESO_LIQ));
                },
                qtd);
    }
    for (const TRegistroD170 &c : r.RegistroD170)
        gravar(
            leiaute("D170"),
            [&](TLinhaEFD &l) {
                l.Texto(c.COD_PART_CONSG)
                    .Texto(c.COD_PART_RED)
                    .Texto(c.COD_MUN_ORIG)
                    .Texto(c.COD_MUN_DEST)
                    .Texto(c.OTM)
                    .Inteiro(c.IND_NAT_FRT);
                // VEIC_ID and UF_ID come after the amounts in D170, whereas D130 has VEIC_ID
                // before them and only UF_ID after.
                for (const rtl::Currency *v : {&c.VL_LIQ_FRT, &c.VL_GRIS, &c.VL_PDG, &c.VL_OUT, &c.VL_FRT})
                    l.Numero(moedaD(*v));
                l.Texto(c.VEIC_ID).Texto(c.UF_ID);
            },
            qtd);
    for (const TRegistroD180 &c : r.RegistroD180)
        gravar(
            leiaute("D180"),
            [&](TLinhaEFD &l) {
                l.Texto(c.NUM_SEQ).Inteiro(c.IND_EMIT);
                // Twelve texts in table order: the issuer's with the place of origin, the taker's
                // with the place of destination, then the document's. Swapping two of them would
                // raise no compile error, as all are QStrings.
                for (const QString *t :
                     {&c.CNPJ_CPF_EMIT, &c.UF_EMIT, &c.IE_EMIT, &c.COD_MUN_ORIG, &c.CNPJ_CPF_TOM, &c.UF_TOM,
                      &c.IE_TOM, &c.COD_MUN_DEST, &c.COD_MOD, &c.SER, &c.SUB, &c.NUM_DOC})
                    l.Texto(*t);
                l.Data(c.DT_DOC).Numero(moedaD(c.VL_DOC));
            },
            qtd);
    for (const TRegistroD190 &a : r.RegistroD190)
        gravar(
            leiaute("D190"), [&](TLinhaEFD &l) { camposAnalitico(l, a); }, qtd);
    // The member pointer tells the shared helper which list of a D195 holds its D197 lines, so the
    // same helper serves D735 and D737 in writeD700.
    gravarObservacoes(leiaute("D195"), leiaute("D197"), r.RegistroD195, &TRegistroD195::RegistroD197, qtd);
}

// Writes one D300 line, then the cancelled numbers and the municipalities of origin. NUM_DOC_INI
// and NUM_DOC_FIN give a range, while each D301 names one number on a line of its own.
void TBloco_D::writeD300(const TRegistroD300 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("D300"),
        [&](TLinhaEFD &l) {
            for (const QString *t :
                 {&r.COD_MOD, &r.SER, &r.SUB, &r.NUM_DOC_INI, &r.NUM_DOC_FIN, &r.CST_ICMS, &r.CFOP})
                l.Texto(*t);
            // The date sits between the rate and the amounts, so ALIQ_ICMS cannot go into the loop
            // below.
            l.Numero(moedaD(r.ALIQ_ICMS)).Data(r.DT_DOC);
            for (const rtl::Currency *v : {&r.VL_OPR, &r.VL_DESC, &r.VL_SERV, &r.VL_SEG, &r.VL_OUT_DESP,
                                           &r.VL_BC_ICMS, &r.VL_ICMS, &r.VL_RED_BC})
                l.Numero(moedaD(*v));
            l.Texto(r.COD_OBS).Texto(r.COD_CTA);
        },
        qtd);
    for (const TRegistroD301 &c : r.RegistroD301)
        gravar(
            leiaute("D301"), [&](TLinhaEFD &l) { l.Texto(c.NUM_DOC_CANC); }, qtd);
    for (const TRegistroD310 &m : r.RegistroD310)
        gravar(
            leiaute("D310"), [&](TLinhaEFD &l) { camposMunicipioOrigem(l, m); }, qtd);
}

// Writes a tree four levels deep: D350, then for each D355 its D360 lines, its D365 lines with the
// D370 lines of each, and last its D390 lines. A D355 is finished before the next begins, since
// the child lines hold no key to their parent and are tied to it by place alone.
void TBloco_D::writeD350(const TRegistroD350 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("D350"),
        [&](TLinhaEFD &l) { l.Texto(r.COD_MOD).Texto(r.ECF_MOD).Texto(r.ECF_FAB).Texto(r.ECF_CX); }, qtd);
    for (const TRegistroD355 &z : r.RegistroD355) {
        gravar(
            leiaute("D355"),
            [&](TLinhaEFD &l) {
                l.Data(z.DT_DOC)
                    .Inteiro(z.CRO)
                    .Inteiro(z.CRZ)
                    .Inteiro(z.NUM_COO_FIN)
                    .Numero(moedaD(z.GT_FIN))
                    .Numero(moedaD(z.VL_BRT));
            },
            qtd);
        for (const TRegistroD360 &p : z.RegistroD360)
            gravar(
                leiaute("D360"),
                [&](TLinhaEFD &l) { l.Numero(moedaD(p.VL_PIS)).Numero(moedaD(p.VL_COFINS)); }, qtd);
        for (const TRegistroD365 &t : z.RegistroD365) {
            gravar(
                leiaute("D365"),
                [&](TLinhaEFD &l) {
                    l.Texto(t.COD_TOT_PAR)
                        .Numero(moedaD(t.VLR_ACUM_TOT))
                        .Texto(t.NR_TOT)
                        .Texto(t.DESCR_NR_TOT);
                },
                qtd);
            for (const TRegistroD370 &m : t.RegistroD370)
                gravar(
                    leiaute("D370"),
                    [&](TLinhaEFD &l) {
                        // QTD_BILH stands between the amounts and is an integer, hence the chain
                        // in place of a loop over Currency members.
                        l.Texto(m.COD_MUN_ORIG)
                            .Numero(moedaD(m.VL_SERV))
                            .Inteiro(m.QTD_BILH)
                            .Numero(moedaD(m.VL_BC_ICMS))
                            .Numero(moedaD(m.VL_ICMS));
                    },
                    qtd);
        }
        for (const TRegistroD390 &a : z.RegistroD390)
            gravar(
                leiaute("D390"),
                [&](TLinhaEFD &l) {
                    l.Texto(a.CST_ICMS).Texto(a.CFOP);
                    for (const rtl::Currency *v : {&a.ALIQ_ICMS, &a.VL_OPR, &a.VL_BC_ISSQN, &a.ALIQ_ISSQN,
                                                   &a.VL_ISSQN, &a.VL_BC_ICMS, &a.VL_ICMS})
                        l.Numero(moedaD(*v));
                    l.Texto(a.COD_OBS);
                },
                qtd);
    }
}

// Writes a D400 with its D410 summaries, each followed by its cancelled numbers, and then the D420
// municipalities, which belong to the D400 as a whole and so wait until the last D410 is done.
void TBloco_D::writeD400(const TRegistroD400 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("D400"),
        [&](TLinhaEFD &l) {
            l.Texto(r.COD_PART)
                .Texto(r.COD_MOD)
                .Texto(TextoCodigoDoisDigitos(r.COD_SIT))
                .Texto(r.SER)
                .Texto(r.SUB)
                .Texto(r.NUM_DOC)
                .Data(r.DT_DOC);
            // VL_PIS and VL_COFINS are plain valor fields here, so a zero is written, where D500
            // leaves it empty.
            for (const rtl::Currency *v :
                 {&r.VL_DOC, &r.VL_DESC, &r.VL_SERV, &r.VL_BC_ICMS, &r.VL_ICMS, &r.VL_PIS, &r.VL_COFINS})
                l.Numero(moedaD(*v));
            l.Texto(r.COD_CTA);
        },
        qtd);
    for (const TRegistroD410 &d : r.RegistroD410) {
        gravar(
            leiaute("D410"),
            [&](TLinhaEFD &l) {
                l.Texto(d.COD_MOD)
                    .Texto(d.SER)
                    .Texto(d.SUB)
                    .Texto(d.NUM_DOC_INI)
                    .Texto(d.NUM_DOC_FIN)
                    .Data(d.DT_DOC)
                    .Texto(d.CST_ICMS)
                    .Texto(d.CFOP);
                for (const rtl::Currency *v :
                     {&d.ALIQ_ICMS, &d.VL_OPR, &d.VL_DESC, &d.VL_SERV, &d.VL_BC_ICMS, &d.VL_ICMS})
                    l.Numero(moedaD(*v));
            },
            qtd);
        for (const TRegistroD411 &c : d.RegistroD411)
            gravar(
                leiaute("D411"), [&](TLinhaEFD &l) { l.Texto(c.NUM_DOC_CANC); }, qtd);
    }
    for (const TRegistroD420 &m : r.RegistroD420)
        gravar(
            leiaute("D420"), [&](TLinhaEFD &l) { camposMunicipioOrigem(l, m); }, qtd);
}

// Writes a D500 with its D510 items and its D530 and D590 lines, in that order. The two hooks
// around the D510 loop are fired per document, whether or not it has items.
void TBloco_D::writeD500(const TRegistroD500 &r)
{
    int64_t &qtd = qtdLin();
    const bool cancelado = DocumentoCanceladoEFD(r.COD_SIT);
    gravar(
        leiaute("D500"),
        [&](TLinhaEFD &l) {
            l.Inteiro(r.IND_OPER)
                .Inteiro(r.IND_EMIT)
                .Texto(r.COD_PART)
                .Texto(r.COD_MOD)
                .Texto(TextoCodigoDoisDigitos(r.COD_SIT))
                .Texto(r.SER)
                .Texto(r.SUB)
                .Texto(r.NUM_DOC)
                .Data(r.DT_DOC)
                .Data(r.DT_A_P);
            // These eight amounts depend on cancelado. VL_PIS and VL_COFINS stay outside the loop,
            // as they go straight to Numero and are left empty by a zero value instead.
            for (const rtl::Currency *v : {&r.VL_DOC, &r.VL_DESC, &r.VL_SERV, &r.VL_SERV_NT, &r.VL_TERC,
                                           &r.VL_DA, &r.VL_BC_ICMS, &r.VL_ICMS})
                l.NumeroVariant(ValorDoDocumentoEFD(*v, cancelado));
            l.Texto(r.COD_INF)
                .Numero(moedaD(r.VL_PIS))
                .Numero(moedaD(r.VL_COFINS))
                .Texto(r.COD_CTA)
                .Inteiro(codigoAssinante(r.TP_ASSINANTE));
        },
        qtd);

    gancho(OnBeforeWriteRegistroD510);
    for (const TRegistroD510 &i : r.RegistroD510)
        gravar(
            leiaute("D510"),
            [&](TLinhaEFD &l) {
                l.Texto(i.NUM_ITEM)
                    .Texto(i.COD_ITEM)
                    .Texto(i.COD_CLASS)
                    .Numero(moedaD(i.QTD))
                    .Texto(i.UNID)
                    .Numero(moedaD(i.VL_ITEM))
                    .Numero(moedaD(i.VL_DESC))
                    .Texto(i.CST_ICMS)
                    .Texto(i.CFOP);
                for (const rtl::Currency *v :
                     {&i.VL_BC_ICMS, &i.ALIQ_ICMS, &i.VL_ICMS, &i.VL_BC_ICMS_UF, &i.VL_ICMS_UF})
                    l.Numero(moedaD(*v));
                // IND_REC passes through codigoReceita first, so a value that function does not
                // know goes out as 0 and not as its ordinal.
                l.Inteiro(codigoReceita(i.IND_REC))
                    .Texto(i.COD_PART)
                    .Numero(moedaD(i.VL_PIS))
                    .Numero(moedaD(i.VL_COFINS))
                    .Texto(i.COD_CTA);
            },
            qtd, &OnWriteRegistroD510);
    gancho(OnAfterWriteRegistroD510);

    for (const TRegistroD530 &s : r.RegistroD530)
        gravar(
            leiaute("D530"),
            [&](TLinhaEFD &l) {
                // isMultimidia is the last service written as its ordinal; later ones give 9.
                l.Inteiro(OrdinalOuNove(s.IND_SERV, isMultimidia))
                    .Data(s.DT_INI_SERV)
                    .Data(s.DT_FIN_SERV)
                    .Texto(s.PER_FISCAL)
                    .Texto(s.COD_AREA)
                    .Texto(s.TERMINAL);
            },
            qtd);
    for (const TRegistroD590 &a : r.RegistroD590)
        gravar(
            leiaute("D590"), [&](TLinhaEFD &l) { camposAnaliticoUF(l, a); }, qtd);
}

// Writes a D600 line, then its D610 items and D690 totals. Each child list is checked against the
// profile just before it is written, with its own record code for the message.
void TBloco_D::writeD600(const TRegistroD600 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("D600"),
        [&](TLinhaEFD &l) {
            // QTD_CONS is an integer field here; in D750 the field of the same name is a valor.
            l.Texto(r.COD_MOD)
                .Texto(r.COD_MUN)
                .Texto(r.SER)
                .Texto(r.SUB)
                .Texto(r.COD_CONS)
                .Inteiro(r.QTD_CONS)
                .Data(r.DT_DOC_INI)
                .Data(r.DT_DOC_FIN);
            for (const rtl::Currency *v : {&r.VL_DOC, &r.VL_DESC, &r.VL_SERV, &r.VL_SERV_NT, &r.VL_TERC,
                                           &r.VL_DA, &r.VL_BC_ICMS, &r.VL_ICMS, &r.VL_PIS, &r.VL_COFINS})
                l.Numero(moedaD(*v));
        },
        qtd);
    // The D600 line has already gone out at this point; WriteRegistroD001 makes the same check for
    // D600 before the first of them.
    conferirPerfil(r.RegistroD610.Count(), "D610");
    for (const TRegistroD610 &i : r.RegistroD610)
        gravar(
            leiaute("D610"),
            [&](TLinhaEFD &l) {
                l.Texto(i.COD_CLASS)
                    .Texto(i.COD_ITEM)
                    .Numero(moedaD(i.QTD))
                    .Texto(i.UNID)
                    .Numero(moedaD(i.VL_ITEM))
                    .Numero(moedaD(i.VL_DESC))
                    .Texto(i.CST_ICMS)
                    .Texto(i.CFOP);
                for (const rtl::Currency *v : {&i.ALIQ_ICMS, &i.VL_BC_ICMS, &i.VL_ICMS, &i.VL_BC_ICMS_UF,
                                               &i.VL_ICMS_UF, &i.VL_RED_BC, &i.VL_PIS, &i.VL_COFINS})
                    l.Numero(moedaD(*v));
                l.Texto(i.COD_CTA);
            },
            qtd);
    conferirPerfil(r.RegistroD690.Count(), "D690");
    for (const TRegistroD690 &a : r.RegistroD690)
        gravar(
            leiaute("D690"), [&](TLinhaEFD &l) { camposAnaliticoUF(l, a); }, qtd);
}

// Writes a D695, then each D696 with its D697 lines by state. NRO_ORD_INI and NRO_ORD_FIN have a
// size of 9 in the table, so their width is the layout's affair and is not prepared here.
void TBloco_D::writeD695(const TRegistroD695 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("D695"),
        [&](TLinhaEFD &l) {
            l.Texto(r.COD_MOD)
                .Texto(r.SER)
                .Inteiro(r.NRO_ORD_INI)
                .Inteiro(r.NRO_ORD_FIN)
                .Data(r.DT_DOC_INI)
                .Data(r.DT_DOC_FIN)
                .Texto(r.NOM_MEST)
                .Texto(r.CHV_COD_DIG);
        },
        qtd);
    for (const TRegistroD696 &a : r.RegistroD696) {
        gravar(
            leiaute("D696"), [&](TLinhaEFD &l) { camposAnaliticoUF(l, a); }, qtd);
        for (const TRegistroD697 &u : a.RegistroD697)
            gravar(
                leiaute("D697"),
                [&](TLinhaEFD &l) { l.Texto(u.UF).Numero(moedaD(u.VL_BC_ICMS)).Numero(moedaD(u.VL_ICMS)); },
                qtd);
    }
}

// Writes an invoice of model 62. The two checks come before the line, so that a wrong model or
// situation is met before gravar gets anything of this record. Their messages hold two %s each,
// for the value found and the list accepted, in that order. Whether the record exists for the
// version is not asked here: WriteRegistroD001 does that first.
void TBloco_D::writeD700(const TRegistroD700 &r)
{
    int64_t &qtd = qtdLin();
    // The comparison is exact: "62" passes, while "062" or an empty text does not.
    VerificarFmt(r.COD_MOD == QLatin1String("62"),
                 QStringLiteral(
                     "Registro D700: O código do modelo \"%s\" não está na lista de valores válidos \"%s\"!"),
                 {r.COD_MOD, QStringLiteral("[62]")});
    // Kept in a variable so that the text tested is the text written.
    const QString situacao = TextoCodigoDoisDigitos(r.COD_SIT);
    // Only 00 and 08 are on the list, and the amounts below go to Numero without the treatment for
    // cancelled documents that D100 and D500 have.
    VerificarFmt(
        situacao == QLatin1String("00") || situacao == QLatin1String("08"),
        QStringLiteral("Registro D700: O código da situação do documento fiscal \"%s\" não está na lista "
                       "de valores válidos \"%s\"!"),
        {situacao, QStringLiteral("[00, 08]")});
    gravar(
        leiaute("D700"),
        [&](TLinhaEFD &l) {
            l.Texto(TextoOrdinal(r.IND_OPER))
                .Texto(TextoIndicadorBinario(r.IND_EMIT))
                .Texto(r.COD_PART)
                .Texto(r.COD_MOD)
                .Texto(situacao)
                .Texto(r.SER)
                .Texto(r.NUM_DOC)
                .Data(r.DT_DOC)
                .Data(r.DT_E_S);
            for (const rtl::Currency *v : {&r.VL_DOC, &r.VL_DESC, &r.VL_SERV, &r.VL_SERV_NT, &r.VL_TERC,
                                           &r.VL_DA, &r.VL_BC_ICMS, &r.VL_ICMS})
                l.Numero(moedaD(*v));
            // A zero VL_PIS or VL_COFINS gives an empty field here, through valorOuVazio; the
            // eight amounts above have plain valor entries.
            l.Texto(r.COD_INF)
                .Numero(moedaD(r.VL_PIS))
                .Numero(moedaD(r.VL_COFINS))
                .Texto(r.CHV_DOCe)
                .Texto(TextoFinEmissaoFatura(r.FIN_DOCe))
                .Texto(TextoOrdinal(r.TIP_FAT));
            for (const QString *t : {&r.COD_MOD_DOC_REF, &r.CHV_DOCe_REF, &r.HASH_DOC_REF, &r.SER_DOC_REF,
                                     &r.NUM_DOC_REF, &r.MES_DOC_REF, &r.COD_MUN_DEST})
                l.Texto(*t);
        },
        qtd);
    // Each D730 is followed by its D731 lines. A D731 holds only VL_FCP_OP, with no CST, CFOP or
    // rate of its own, so it has meaning only below the D730 it details.
    for (const TRegistroD730 &a : r.RegistroD730) {
        gravar(
            leiaute("D730"), [&](TLinhaEFD &l) { camposAnalitico(l, a); }, qtd);
        for (const TRegistroD731 &f : a.RegistroD731)
            gravar(
                leiaute("D731"), [&](TLinhaEFD &l) { l.Numero(moedaD(f.VL_FCP_OP)); }, qtd);
    }
    // Observations close the invoice, after the last D731. D735 and D737 share their layouts with
    // D195 and D197 and differ from them by code and window.
    gravarObservacoes(leiaute("D735"), leiaute("D737"), r.RegistroD735, &TRegistroD735::RegistroD737, qtd);
}

// Writes a D750 with its D760 totals, each followed by its D761 lines. This is the pattern of D730
// and D731 in writeD700, without observation records at the end.
void TBloco_D::writeD750(const TRegistroD750 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("D750"),
        [&](TLinhaEFD &l) {
            l.Texto(r.COD_MOD)
                .Texto(r.SER)
                .Data(r.DT_DOC)
                .Numero(moedaD(r.QTD_CONS))
                .Texto(TextoOrdinal(r.IND_PREPAGO));
            // VL_PIS and VL_COFINS share the loop with the other amounts because the emptying of a
            // zero is set in their entries, not in the call.
            for (const rtl::Currency *v : {&r.VL_DOC, &r.VL_SERV, &r.VL_SERV_NT, &r.VL_TERC, &r.VL_DESC,
                                           &r.VL_DA, &r.VL_BC_ICMS, &r.VL_ICMS, &r.VL_PIS, &r.VL_COFINS})
                l.Numero(moedaD(*v));
        },
        qtd);
    for (const TRegistroD760 &a : r.RegistroD760) {
        gravar(
            leiaute("D760"), [&](TLinhaEFD &l) { camposAnalitico(l, a); }, qtd);
        for (const TRegistroD761 &f : a.RegistroD761)
            gravar(
                leiaute("D761"), [&](TLinhaEFD &l) { l.Numero(moedaD(f.VL_FCP_OP)); }, qtd);
    }
}

// Writes the opening and then the whole body of the block, leaving D990 for WriteRegistroD990. The
// lists go in ascending record order, but nothing is sorted within a list: its records come out in
// the order in which the list holds them. An exception from a check ends the walk with the lines
// before it already passed on.
void TBloco_D::WriteRegistroD001()
{
    // m_abertura is dereferenced only after a true return; a false one ends the body here, with no
    // D100 hook fired.
    if (!gravarAberturaComDados())
        return;
    TRegistroD001 &a = *m_abertura;

    // These hooks enclose the whole list of D100 and fire once per call, even for an empty list,
    // unlike the D110 hooks, which fire for every D100.
    gancho(OnBeforeWriteRegistroD100);
    for (const TRegistroD100 &r : a.RegistroD100)
        writeD100(r);
    gancho(OnAfterWriteRegistroD100);

    for (const TRegistroD300 &r : a.RegistroD300)
        writeD300(r);
    for (const TRegistroD350 &r : a.RegistroD350)
        writeD350(r);
    for (const TRegistroD400 &r : a.RegistroD400)
        writeD400(r);
    for (const TRegistroD500 &r : a.RegistroD500)
        writeD500(r);
    // The check stands before the loop, so with profile A no D600 line is written at all; the
    // lines of D100 to D500 have been written by then.
    conferirPerfil(a.RegistroD600.Count(), "D600");
    for (const TRegistroD600 &r : a.RegistroD600)
        writeD600(r);
    for (const TRegistroD695 &r : a.RegistroD695)
        writeD695(r);

    // The model 62 invoices exist from version 017; once written they leave
    // the tree, so the same tree written again carries them no more.
    if (ExisteRegistroEFD(leiaute("D700"), versao(), DT_INI())) {
        // In a version before 017 this part is skipped whole: the records are neither written nor
        // checked nor removed, and stay in the tree.
        for (const TRegistroD700 &r : a.RegistroD700)
            writeD700(r);
        // Reached only when the loop has run to its end; an exception in writeD700 leaves the full
        // list in place. Clearing inside the loop would destroy the records still being walked.
        a.RegistroD700.Clear();
    }
    if (ExisteRegistroEFD(leiaute("D750"), versao(), DT_INI())) {
        for (const TRegistroD750 &r : a.RegistroD750)
            writeD750(r);
        // As with D700, the list is emptied after the last line, so a caller that needs these
        // records after writing must keep a copy.
        a.RegistroD750.Clear();
    }
}

void TBloco_D::WriteRegistroD990()
{
    // Without a closing record nothing is written. qtdLin is read at this moment, so any line
    // written later would be missing from the total of D990.
    if (m_fechamento)
        gravarFechamento(qtdLin());
}
