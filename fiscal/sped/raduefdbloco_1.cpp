/*
 * Turns the in-memory records of block 1 of the EFD fiscal file into text lines. Constant tables
 * describe the fields of the records and the layout version from which some of them apply; the
 * writers push values in the same order as those tables, since no field name travels with a value.
 * WriteRegistro1001 goes first: it writes the opening, then walks the record tree, parent before
 * child. WriteRegistro1990 comes last, because it closes the block with the line count that the
 * gravar calls share through qtdLin(). A state test on block 0 decides whether the GIAF records go
 * out.
 */
#include "raduefdbloco_1.h"

#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

// Windows that open at a given layout version, used both on single fields and on whole records.
// The writers hand over their values without testing the version, so these limits in the tables
// are the place to change when a field or record starts to apply.
constexpr TJanelaEFD kDesdeVersao013 = desdeVersao(vlVersao013);
constexpr TJanelaEFD kDesdeVersao014 = desdeVersao(vlVersao014);
constexpr TJanelaEFD kDesdeVersao018 = desdeVersao(vlVersao018);
constexpr TJanelaEFD kDesdeVersao020 = desdeVersao(vlVersao020);

// Shorthand for the stock and volume fields, which share the same second argument of decimal. In
// the writers below such fields are filled with Decimal, whereas the ones declared with valor are
// filled with Numero.
constexpr TCampoEFD quantidade3(const char *nome)
{
    return decimal(nome, 3);
}

// 1001 has a table here but no lambda among the writers: the opening goes out through
// gravarAberturaComDados. The same holds for 1990 and gravarFechamento.
constexpr TCampoEFD kCampos1001[] = {inteiro("IND_MOV")};
// Of the 13 fields, the first nine carry no window, three begin with version 013 and the last with
// 014. The 0 fills the second argument of texto so that the window can be given as the third. The
// writer sends all 13 values whatever the version.
constexpr TCampoEFD kCampos1010[] = {texto("IND_EXP"),
                                     texto("IND_CCRF"),
                                     texto("IND_COMB"),
                                     texto("IND_USINA"),
                                     texto("IND_VA"),
                                     texto("IND_EE"),
                                     texto("IND_CART"),
                                     texto("IND_FORM"),
                                     texto("IND_AER"),
                                     texto("IND_GIAF1", 0, kDesdeVersao013),
                                     texto("IND_GIAF3", 0, kDesdeVersao013),
                                     texto("IND_GIAF4", 0, kDesdeVersao013),
                                     texto("IND_REST_RESSARC_COMPL_ICMS", 0, kDesdeVersao014)};
constexpr TCampoEFD kCampos1100[] = {
    inteiro("IND_DOC"), texto("NRO_DE"), data("DT_DE"),  inteiro("NAT_EXP"), texto("NRO_RE"), data("DT_RE"),
    texto("CHC_EMB"),   data("DT_CHC"),  data("DT_AVB"), texto("TP_CHC"),    texto("PAIS")};
constexpr TCampoEFD kCampos1105[] = {texto("COD_MOD"), texto("SERIE"), texto("NUM_DOC"),
                                     texto("CHV_NFE"), data("DT_DOC"), texto("COD_ITEM")};
constexpr TCampoEFD kCampos1110[] = {texto("COD_PART"), texto("COD_MOD"),   texto("SER"),
                                     texto("NUM_DOC"),  data("DT_DOC"),     texto("CHV_NFE"),
                                     texto("NR_MEMO"),  quantidade3("QTD"), texto("UNID")};
constexpr TCampoEFD kCampos1200[] = {texto("COD_AJ_APUR"), valor("SLD_CRED"),  valor("CRED_APR"),
                                     valor("CRED_RECEB"),  valor("CRED_UTIL"), valor("SLD_CRED_FIM")};
constexpr TCampoEFD kCampos1210[] = {texto("TIPO_UTIL"), texto("NR_DOC"), valor("VL_CRED_UTIL"),
                                     texto("CHV_DOCe")};
constexpr TCampoEFD kCampos1250[] = {valor("VL_CREDITO_ICMS_OP"), valor("VL_ICMS_ST_REST"),
                                     valor("VL_FCP_ST_REST"), valor("VL_ICMS_ST_COMPL"),
                                     valor("VL_FCP_ST_COMPL")};
// Repeats the five amounts of 1250 in the same order, behind a leading reason code. The two
// writers keep the same parallel.
constexpr TCampoEFD kCampos1255[] = {texto("COD_MOT_REST_COMPL"),   valor("VL_CREDITO_ICMS_OP_MOT"),
                                     valor("VL_ICMS_ST_REST_MOT"),  valor("VL_FCP_ST_REST_MOT"),
                                     valor("VL_ICMS_ST_COMPL_MOT"), valor("VL_FCP_ST_COMPL_MOT")};
// The eight quantities after DT_FECH must stay in the order in which volumes() emits them, because
// 1300 and 1310 both rely on that helper.
constexpr TCampoEFD kCampos1300[] = {texto("COD_ITEM"),           data("DT_FECH"),
                                     quantidade3("ESTQ_ABERT"),   quantidade3("VOL_ENTR"),
                                     quantidade3("VOL_DISP"),     quantidade3("VOL_SAIDAS"),
                                     quantidade3("ESTQ_ESCR"),    quantidade3("VAL_AJ_PERDA"),
                                     quantidade3("VAL_AJ_GANHO"), quantidade3("FECH_FISICO")};
// Has the same eight quantities as 1300, after the tank number. CAP_TANQUE comes after them and
// has its own window, so write1300 adds it separately once volumes() is done.
constexpr TCampoEFD kCampos1310[] = {
    texto("NUM_TANQUE"),         quantidade3("ESTQ_ABERT"),
    quantidade3("VOL_ENTR"),     quantidade3("VOL_DISP"),
    quantidade3("VOL_SAIDAS"),   quantidade3("ESTQ_ESCR"),
    quantidade3("VAL_AJ_PERDA"), quantidade3("VAL_AJ_GANHO"),
    quantidade3("FECH_FISICO"),  decimal("CAP_TANQUE", 3, false, kDesdeVersao020)};
constexpr TCampoEFD kCampos1320[] = {
    texto("NUM_BICO"),        texto("NR_INTERV"),       texto("MOT_INTERV"),      texto("NOM_INTERV"),
    texto("CNPJ_INTERV"),     texto("CPF_INTERV"),      quantidade3("VAL_FECHA"), quantidade3("VAL_ABERT"),
    quantidade3("VOL_AFERI"), quantidade3("VOL_VENDAS")};
constexpr TCampoEFD kCampos1350[] = {texto("SERIE"), texto("FABRICANTE"), texto("MODELO"),
                                     inteiro("TIPO_MEDICAO")};
constexpr TCampoEFD kCampos1360[] = {texto("NUM_LACRE"), data("DT_APLICACAO")};
constexpr TCampoEFD kCampos1370[] = {texto("NUM_BICO"), texto("COD_ITEM"), texto("NUM_TANQUE")};
constexpr TCampoEFD kCampos1390[] = {texto("COD_PROD")};
// Sixteen fields, up to OBS, carry no window; COD_ITEM, TP_RESIDUO and QTD_RESIDUO begin with
// version 014 and the last three with 018, which makes 22. TP_RESIDUO is a raw aggregate instead
// of a helper call, so its values depend on the member order of TCampoEFD: a member added there
// ahead of the window would shift them.
constexpr TCampoEFD kCampos1391[] = {
    data("DT_REGISTRO"),
    valor("QTD_MOID"),
    valor("ESTQ_INI"),
    valor("QTD_PRODUZ"),
    valor("ENT_ANID_HID"),
    valor("OUTR_ENTR"),
    valor("PERDA"),
    valor("CONS"),
    valor("SAI_ANI_HID"),
    valor("SAIDAS"),
    valor("ESTQ_FIN"),
    valor("ESTQ_INI_MEL"),
    valor("PROD_DIA_MEL"),
    valor("UTIL_MEL"),
    valor("PROD_ALC_MEL"),
    texto("OBS"),
    texto("COD_ITEM", 0, kDesdeVersao014),
    {"TP_RESIDUO", TTipoCampoEFD::Inteiro, 2, 0, true, nullptr, kDesdeVersao014},
    valor("QTD_RESIDUO", kDesdeVersao014),
    valor("QTD_RESIDUO_DDG", kDesdeVersao018),
    valor("QTD_RESIDUO_WDG", kDesdeVersao018),
    valor("QTD_RESIDUO_CANA", kDesdeVersao018),
};
constexpr TCampoEFD kCampos1400[] = {texto("COD_ITEM_IPM"), texto("MUN"), valor("VALOR")};
constexpr TCampoEFD kCampos1500[] = {texto("IND_OPER"),     texto("IND_EMIT"),        texto("COD_PART"),
                                     texto("COD_MOD"),      texto("COD_SIT"),         texto("SER"),
                                     texto("SUB"),          texto("COD_CONS"),        texto("NUM_DOC"),
                                     data("DT_DOC"),        data("DT_E_S"),           valor("VL_DOC"),
                                     valor("VL_DESC"),      valor("VL_FORN"),         valor("VL_SERV_NT"),
                                     valor("VL_TERC"),      valor("VL_DA"),           valor("VL_BC_ICMS"),
                                     valor("VL_ICMS"),      valor("VL_BC_ICMS_ST"),   valor("VL_ICMS_ST"),
                                     texto("COD_INF"),      valor("VL_PIS"),          valor("VL_COFINS"),
                                     inteiro("TP_LIGACAO"), texto("COD_GRUPO_TENSAO")};
// No lambda here lists these fields. CamposItemFornecimentoEFD fills them, so its order and this
// one have to change together.
constexpr TCampoEFD kCampos1510[] = {
    texto("NUM_ITEM"),  texto("COD_ITEM"), texto("COD_CLASS"),     quantidade3("QTD"), texto("UNID"),
    valor("VL_ITEM"),   valor("VL_DESC"),  texto("CST_ICMS", 3),   texto("CFOP", 4),   valor("VL_BC_ICMS"),
    valor("ALIQ_ICMS"), valor("VL_ICMS"),  valor("VL_BC_ICMS_ST"), valor("ALIQ_ST"),   valor("VL_ICMS_ST"),
    inteiro("IND_REC"), texto("COD_PART"), valor("VL_PIS"),        valor("VL_COFINS"), texto("COD_CTA")};
constexpr TCampoEFD kCampos1600[] = {texto("COD_PART"), valor("TOT_CREDITO"), valor("TOT_DEBITO")};
constexpr TCampoEFD kCampos1601[] = {texto("COD_PART_IP"), texto("COD_PART_IT"), valor("TOT_VS"),
                                     valor("TOT_ISS"), valor("TOT_OUTROS")};
constexpr TCampoEFD kCampos1700[] = {texto("COD_DISP"),   texto("COD_MOD", 2),      texto("SER", 4),
                                     texto("SUB", 3),     texto("NUM_DOC_INI", 12), texto("NUM_DOC_FIN", 12),
                                     texto("NUM_AUT", 60)};
constexpr TCampoEFD kCampos1710[] = {texto("NUM_DOC_INI", 12), texto("NUM_DOC_FIN", 12)};
// These descriptors use valorOuVazio where the other records use valor. The writer sends the
// amounts through the same valores() helper as elsewhere, so any difference in the output comes
// from this table alone.
constexpr TCampoEFD kCampos1800[] = {
    valorOuVazio("VL_CARGA"),     valorOuVazio("VL_PASS"),         valorOuVazio("VL_FAT"),
    valorOuVazio("IND_RAT", 6),   valorOuVazio("VL_ICMS_ANT"),     valorOuVazio("VL_BC_ICMS"),
    valorOuVazio("VL_ICMS_APUR"), valorOuVazio("VL_BC_ICMS_APUR"), valorOuVazio("VL_DIF")};
constexpr TCampoEFD kCampos1900[] = {texto("IND_APUR_ICMS", 1), texto("DESCR_COMPL_OUT_APUR")};
constexpr TCampoEFD kCampos1910[] = {data("DT_INI"), data("DT_FIN")};
constexpr TCampoEFD kCampos1920[] = {
    valor("VL_TOT_TRANSF_DEBITOS_OA"),  valor("VL_TOT_AJ_DEBITOS_OA"),    valor("VL_ESTORNOS_CRED_OA"),
    valor("VL_TOT_TRANSF_CREDITOS_OA"), valor("VL_TOT_AJ_CREDITOS_OA"),   valor("VL_ESTORNOS_DEB_OA"),
    valor("VL_SLD_CREDOR_ANT_OA"),      valor("VL_SLD_APURADO_OA"),       valor("VL_TOT_DED"),
    valor("VL_ICMS_RECOLHER_OA"),       valor("VL_SLD_CREDOR_TRANSP_OA"), valor("DEB_ESP_OA")};
constexpr TCampoEFD kCampos1922[] = {texto("NUM_DA"), texto("NUM_PROC"), texto("IND_PROC"), texto("PROC"),
                                     texto("TXT_COMPL")};
// Filled by CamposDocumentoAjusteEFD, which receives CHV_DOCe as a separate argument; the key is
// the last field here.
constexpr TCampoEFD kCampos1923[] = {texto("COD_PART"), texto("COD_MOD"),    texto("SER"),
                                     texto("SUB"),      texto("NUM_DOC"),    data("DT_DOC"),
                                     texto("COD_ITEM"), valor("VL_AJ_ITEM"), texto("CHV_DOCe")};
constexpr TCampoEFD kCampos1925[] = {texto("COD_INF_ADIC"), valor("VL_INF_ADIC"), texto("DESC_COMPL_AJ")};
constexpr TCampoEFD kCampos1926[] = {texto("COD_OR"),  valor("VL_OR"),     data("DT_VCTO"),
                                     texto("COD_REC"), texto("NUM_PROC"),  texto("IND_PROC"),
                                     texto("PROC"),    texto("TXT_COMPL"), texto("MES_REF")};
constexpr TCampoEFD kCampos1960[] = {texto("IND_AP"), valor("G1_01"), valor("G1_02"), valor("G1_03"),
                                     valor("G1_04"),  valor("G1_05"), valor("G1_06"), valor("G1_07"),
                                     valor("G1_08"),  valor("G1_09"), valor("G1_10"), valor("G1_11")};
constexpr TCampoEFD kCampos1970[] = {texto("IND_AP"), valor("G3_01"), valor("G3_02"), valor("G3_03"),
                                     valor("G3_04"),  valor("G3_05"), valor("G3_06"), valor("G3_07"),
                                     valor("G3_08"),  valor("G3_09"), valor("G3_10")};
// G3_10 appears both here and at the end of 1970. The two are separate values: one is read from
// the child record, the other from its parent.
constexpr TCampoEFD kCampos1975[] = {valor("ALIQ_IMP_BASE"), valor("G3_10"), valor("G3_11"), valor("G3_12")};
constexpr TCampoEFD kCampos1980[] = {texto("IND_AP"), valor("G4_01"), valor("G4_02"), valor("G4_03"),
                                     valor("G4_04"),  valor("G4_05"), valor("G4_06"), valor("G4_07"),
                                     valor("G4_08"),  valor("G4_09"), valor("G4_10"), valor("G4_11"),
                                     valor("G4_12")};
constexpr TCampoEFD kCampos1990[] = {inteiro("QTD_LIN_1")};

// The GIAF returns exist from version 013; the state is the writer's test.
constexpr std::array<TRegistroEFD, 38> kLeiauteBloco1 = {{
    {"1001", kCampos1001},
    {"1010", kCampos1010},
    {"1100", kCampos1100},
    {"1105", kCampos1105},
    {"1110", kCampos1110},
    {"1200", kCampos1200},
    {"1210", kCampos1210},
    {"1250", kCampos1250},
    {"1255", kCampos1255},
    {"1300", kCampos1300},
    {"1310", kCampos1310},
    {"1320", kCampos1320},
    {"1350", kCampos1350},
    {"1360", kCampos1360},
    {"1370", kCampos1370},
    {"1390", kCampos1390},
    {"1391", kCampos1391},
    {"1400", kCampos1400},
    {"1500", kCampos1500},
    {"1510", kCampos1510},
    {"1600", kCampos1600},
    {"1601", kCampos1601},
    {"1700", kCampos1700},
    {"1710", kCampos1710},
    {"1800", kCampos1800},
    {"1900", kCampos1900},
    {"1910", kCampos1910},
    {"1920", kCampos1920},
    {"1921", kCamposAjusteApuracaoEFD},
    {"1922", kCampos1922},
    {"1923", kCampos1923},
    {"1925", kCampos1925},
    {"1926", kCampos1926},
    {"1960", kCampos1960, kDesdeVersao013},
    {"1970", kCampos1970, kDesdeVersao013},
    {"1975", kCampos1975, kDesdeVersao013},
    {"1980", kCampos1980, kDesdeVersao013},
    {"1990", kCampos1990},
}};

// The one place where the writers below turn a Currency into the double that Numero takes.
double moeda1(const rtl::Currency &c)
{
    return c.toDouble();
}

// Appends a run of amounts in list order, which has to be the order of the fields in the record's
// table: two swapped entries still compile and put each amount in the other's column. The list
// holds pointers so that the amounts are not copied into it. They are dereferenced without a
// check, so pass addresses of existing members.
void valores(TLinhaEFD &l, std::initializer_list<const rtl::Currency *> lista)
{
    for (const rtl::Currency *c : lista)
        l.Numero(moeda1(*c));
}

// Takes the part that 1300 and 1310 have in common, so write1300 can pass either record. It adds
// eight fields and nothing else; what comes before and after them is left to the caller.
void volumes(TLinhaEFD &l, const TVolumesCombustivel &r)
{
    for (double q : {r.ESTQ_ABERT, r.VOL_ENTR, r.VOL_DISP, r.VOL_SAIDAS, r.ESTQ_ESCR, r.VAL_AJ_PERDA,
                     r.VAL_AJ_GANHO, r.FECH_FISICO})
        l.Decimal(q);
}

// A document number as 1700 and 1710 take it: digits only, once trimmed.
bool numeracaoCorreta(const QString &numero)
{
    // Trimming affects this local copy alone. " 15 " passes the test, and the caller's string
    // stays as it was.
    const QString n = numero.trimmed();
    // Without this test an empty or blank number would skip the loop below and count as correct.
    if (n.isEmpty())
        return false;
    // Compares with the plain characters 0 to 9, so digits of other scripts are refused too, as is
    // "12-3". Nothing is converted to an integer, which means that a long number cannot overflow.
    for (QChar c : n)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Lets 2 and 3 through and turns everything else into 1, so an unset 0 or an unexpected 4 both
// give 1. The field therefore goes out with one of three codes.
int codigoTipoLigacao(int ordinal)
{
    return ordinal == 2 || ordinal == 3 ? ordinal : 1;
}

// Unlike codigoTipoLigacao, this has no default code: 1 to 14 become text, while 0 or 15 give an
// empty string and so an empty field.
QString textoGrupoTensao(int ordinal)
{
    return ordinal >= 1 && ordinal <= 14 ? TextoCodigoDoisDigitos(ordinal) : QString();
}

} // namespace

// The span points to an array with static storage, so it stays valid for the whole run and the
// caller owns nothing. The array is built at compile time, which makes it usable before any block
// object exists. Its size of 38 is written out: one more record needs a larger number to compile,
// and a larger number without a record leaves a blank entry at the end.
std::span<const TRegistroEFD> LeiauteBloco1()
{
    return kLeiauteBloco1;
}

// The list names the 36 records that lie between the opening and the closing, so it is the layout
// table without 1001 and 1990. When a record is added to or removed from kLeiauteBloco1, this list
// has to follow.
TBloco_1::TBloco_1(TBloco_0 *bloco0)
    : TBlocoEFDArvore(bloco0, '1', LeiauteBloco1(),
                      {"1010", "1100", "1105", "1110", "1200", "1210", "1250", "1255", "1300",
                       "1310", "1320", "1350", "1360", "1370", "1390", "1391", "1400", "1500",
                       "1510", "1600", "1601", "1700", "1710", "1800", "1900", "1910", "1920",
                       "1921", "1922", "1923", "1925", "1926", "1960", "1970", "1975", "1980"})
{
}

// Answers whether the GIAF records may be written, by looking at the state in record 0000 of block
// 0. The version is not considered here.
bool TBloco_1::gravaGIAF() const
{
    // Both block 0 and its record 0000 may be absent. Either case counts as "no", so the GIAF
    // records are left out and nothing fails. The comparison below is case sensitive: "pe" would
    // not match.
    const TRegistro0000 *r0000 = Bloco_0() ? Bloco_0()->GetRegistro0000() : nullptr;
    return r0000 && r0000->UF == QLatin1String("PE");
}

// Writes one 1100 with its whole subtree, depth first. With two 1105 records holding two 1110
// each, the order is 1100, 1105, 1110, 1110, 1105, 1110, 1110.
void TBloco_1::write1100(const TRegistro1100 &r)
{
    // Taken by reference on purpose. Every gravar call in the block gets the same counter, and
    // with a local copy the closing record would not see what was counted here.
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("1100"),
        [&](TLinhaEFD &l) {
            l.Inteiro(r.IND_DOC)
                .Texto(r.NRO_DE)
                .Data(r.DT_DE)
                .Inteiro(r.NAT_EXP)
                .Texto(r.NRO_RE)
                .Data(r.DT_RE)
                .Texto(r.CHC_EMB)
                .Data(r.DT_CHC)
                .Data(r.DT_AVB)
                .Texto(TextoTipoConhecimentoEmbarque(r.TP_CHC))
                .Texto(r.PAIS);
        },
        qtd);
    // The fields of 1105 do not name the 1100 they belong to; the link is the position right after
    // the parent. Its 1110 records must therefore be finished before the next 1105 starts.
    for (const TRegistro1105 &d : r.Registro1105) {
        gravar(
            leiaute("1105"),
            [&](TLinhaEFD &l) {
                l.Texto(d.COD_MOD).Texto(d.SERIE).Texto(d.NUM_DOC).Texto(d.CHV_NFE).Data(d.DT_DOC).Texto(
                    d.COD_ITEM);
            },
            qtd);
        for (const TRegistro1110 &i : d.Registro1110)
            gravar(
                leiaute("1110"),
                [&](TLinhaEFD &l) {
                    l.Texto(i.COD_PART)
                        .Texto(i.COD_MOD)
                        .Texto(i.SER)
                        .Texto(i.NUM_DOC)
                        .Data(i.DT_DOC)
                        .Texto(i.CHV_NFE)
                        .Texto(i.NR_MEMO)
                        .Decimal(i.QTD)
                        .Texto(i.UNID);
                },
                qtd);
    }
}

// Writes the fuel movement of one item: the 1300 line, then for each 1310 its own line and its
// 1320 records.
void TBloco_1::write1300(const TRegistro1300 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("1300"),
        [&](TLinhaEFD &l) {
            l.Texto(r.COD_ITEM).Data(r.DT_FECH);
            volumes(l, r);
        },
        qtd);
    for (const TRegistro1310 &t : r.Registro1310) {
        gravar(
            leiaute("1310"),
            [&](TLinhaEFD &l) {
                l.Texto(t.NUM_TANQUE);
                volumes(l, t);
                // Handed over for any version. The window that starts at version 020 sits on the
                // field in kCampos1310, not here.
                l.Decimal(t.CAP_TANQUE);
            },
            qtd);
        // 1320 holds the nozzle number but no tank number, so these lines must directly follow the
        // 1310 of their tank. Collecting them after the tank loop would lose that link.
        for (const TRegistro1320 &b : t.Registro1320)
            gravar(
                leiaute("1320"),
                [&](TLinhaEFD &l) {
                    l.Texto(b.NUM_BICO)
                        .Texto(b.NR_INTERV)
                        .Texto(b.MOT_INTERV)
                        .Texto(b.NOM_INTERV)
                        .Texto(b.CNPJ_INTERV)
                        .Texto(b.CPF_INTERV)
                        .Decimal(b.VAL_FECHA)
                        .Decimal(b.VAL_ABERT)
                        .Decimal(b.VOL_AFERI)
                        .Decimal(b.VOL_VENDAS);
                },
                qtd);
    }
}

// Writes one 1500 and then its 1510 items. Several fields are stored as ordinals and become codes
// on the way out, each by its own rule.
void TBloco_1::write1500(const TRegistro1500 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("1500"),
        [&](TLinhaEFD &l) {
            // COD_SIT goes to the two-digit formatter as it is, but COD_CONS is shifted by one, so
            // a stored 0 is written as code 1 and a stored 4 as code 5. Using the same expression
            // for both would change one of the codes.
            l.Texto(r.IND_OPER)
                .Texto(r.IND_EMIT)
                .Texto(r.COD_PART)
                .Texto(r.COD_MOD)
                .Texto(TextoCodigoDoisDigitos(r.COD_SIT))
                .Texto(r.SER)
                .Texto(r.SUB)
                .Texto(TextoCodigoDoisDigitos(r.COD_CONS + 1))
                .Texto(r.NUM_DOC)
                .Data(r.DT_DOC)
                .Data(r.DT_E_S);
            // Ten amounts, VL_DOC to VL_ICMS_ST. VL_PIS and VL_COFINS are not in the list because
            // COD_INF stands between them and these in the layout.
            valores(l, {&r.VL_DOC, &r.VL_DESC, &r.VL_FORN, &r.VL_SERV_NT, &r.VL_TERC, &r.VL_DA, &r.VL_BC_ICMS,
                        &r.VL_ICMS, &r.VL_BC_ICMS_ST, &r.VL_ICMS_ST});
            // The last two fields treat an unset ordinal differently: TP_LIGACAO falls back to 1,
            // while COD_GRUPO_TENSAO is left empty.
            l.Texto(r.COD_INF)
                .Numero(moeda1(r.VL_PIS))
                .Numero(moeda1(r.VL_COFINS))
                .Inteiro(codigoTipoLigacao(r.TP_LIGACAO))
                .Texto(textoGrupoTensao(r.COD_GRUPO_TENSAO));
        },
        qtd);
    for (const TRegistro1510 &i : r.Registro1510)
        gravar(
            leiaute("1510"), [&](TLinhaEFD &l) { CamposItemFornecimentoEFD(l, i); }, qtd);
}

// Checks the numbering of one 1700, writes it, then does the same for each cancelled range in
// 1710.
void TBloco_1::write1700(const TRegistro1700 &r)
{
    int64_t &qtd = qtdLin();
    // The condition states what is correct and the message describes its failure. The number is
    // passed along to fill the %s, so that the user can find the document in question.
    VerificarFmt(
        numeracaoCorreta(r.NUM_DOC_INI),
        QStringLiteral("(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Inicial"),
        {r.NUM_DOC_INI});
    VerificarFmt(numeracaoCorreta(r.NUM_DOC_FIN),
                 QStringLiteral("(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Final"),
                 {r.NUM_DOC_FIN});
    // The authorisation number follows the same digits-only rule as the document numbers, so an
    // empty one fails as well.
    VerificarFmt(
        numeracaoCorreta(r.NUM_AUT),
        QStringLiteral("(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Número Autorização"),
        {r.NUM_AUT});
    gravar(
        leiaute("1700"),
        [&](TLinhaEFD &l) {
            l.Texto(TextoCodigoDoisDigitos(r.COD_DISP))
                .Texto(r.COD_MOD)
                .Texto(r.SER)
                .Texto(r.SUB)
                .Texto(r.NUM_DOC_INI)
                .Texto(r.NUM_DOC_FIN)
                .Texto(r.NUM_AUT);
        },
        qtd);
    // Each cancelled range is checked when its turn comes, after the 1700 line and any earlier
    // 1710 were already handed to gravar. The prefix in the message tells the two records apart.
    for (const TRegistro1710 &c : r.Registro1710) {
        VerificarFmt(numeracaoCorreta(c.NUM_DOC_INI),
                     QStringLiteral("(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"%s\" para "
                                    "Documento Inicial"),
                     {c.NUM_DOC_INI});
        VerificarFmt(numeracaoCorreta(c.NUM_DOC_FIN),
                     QStringLiteral("(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"%s\" para "
                                    "Documento Final"),
                     {c.NUM_DOC_FIN});
        gravar(
            leiaute("1710"), [&](TLinhaEFD &l) { l.Texto(c.NUM_DOC_INI).Texto(c.NUM_DOC_FIN); }, qtd);
    }
}

// Writes one 1920 and everything below it. It is called from write1900 for each period, and adds
// to the same line counter because qtdLin() is asked again here.
void TBloco_1::write1920(const TRegistro1920 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("1920"),
        [&](TLinhaEFD &l) {
            // Twelve amounts and no other field, so the order of this list is the whole record. It
            // must match kCampos1920 entry by entry.
            valores(l, {&r.VL_TOT_TRANSF_DEBITOS_OA, &r.VL_TOT_AJ_DEBITOS_OA, &r.VL_ESTORNOS_CRED_OA,
                        &r.VL_TOT_TRANSF_CREDITOS_OA, &r.VL_TOT_AJ_CREDITOS_OA, &r.VL_ESTORNOS_DEB_OA,
                        &r.VL_SLD_CREDOR_ANT_OA, &r.VL_SLD_APURADO_OA, &r.VL_TOT_DED, &r.VL_ICMS_RECOLHER_OA,
                        &r.VL_SLD_CREDOR_TRANSP_OA, &r.DEB_ESP_OA});
        },
        qtd);
    // Each adjustment is followed by its 1922 records and then its 1923 records before the next
    // adjustment begins. Neither child names its adjustment, so the nesting is what ties them
    // together.
    for (const TRegistro1921 &aj : r.Registro1921) {
        // The table for 1921 is the shared kCamposAjusteApuracaoEFD, and the values come from the
        // matching shared helper. A change to either affects this record without any edit in this
        // block.
        gravar(
            leiaute("1921"), [&](TLinhaEFD &l) { CamposAjusteApuracaoEFD(l, aj); }, qtd);
        for (const TRegistro1922 &p : aj.Registro1922)
            gravar(
                leiaute("1922"),
                [&](TLinhaEFD &l) {
                    l.Texto(p.NUM_DA).Texto(p.NUM_PROC).Texto(p.IND_PROC).Texto(p.PROC).Texto(p.TXT_COMPL);
                },
                qtd);
        for (const TRegistro1923 &d : aj.Registro1923)
            gravar(
                leiaute("1923"), [&](TLinhaEFD &l) { CamposDocumentoAjusteEFD(l, d, d.CHV_DOCe); }, qtd);
    }
    // 1925 and 1926 belong to the 1920 itself, not to an adjustment, hence their place after the
    // loop over 1921.
    for (const TRegistro1925 &i : r.Registro1925)
        gravar(
            leiaute("1925"),
            [&](TLinhaEFD &l) {
                l.Texto(i.COD_INF_ADIC).Numero(moeda1(i.VL_INF_ADIC)).Texto(i.DESC_COMPL_AJ);
            },
            qtd);
    for (const TRegistro1926 &o : r.Registro1926)
        gravar(
            leiaute("1926"),
            [&](TLinhaEFD &l) {
                l.Texto(o.COD_OR)
                    .Numero(moeda1(o.VL_OR))
                    .Data(o.DT_VCTO)
                    .Texto(o.COD_REC)
                    .Texto(o.NUM_PROC)
                    .Texto(o.IND_PROC)
                    .Texto(o.PROC)
                    .Texto(o.TXT_COMPL)
                    .Texto(o.MES_REF);
            },
            qtd);
}

// Writes a 1900 with its periods and, under each period, the 1920 subtrees. The dates stand in
// 1910 alone, so a 1920 gets its period from the line above it.
void TBloco_1::write1900(const TRegistro1900 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("1900"), [&](TLinhaEFD &l) { l.Texto(r.IND_APUR_ICMS).Texto(r.DESCR_COMPL_OUT_APUR); }, qtd);
    for (const TRegistro1910 &p : r.Registro1910) {
        gravar(
            leiaute("1910"), [&](TLinhaEFD &l) { l.Data(p.DT_INI).Data(p.DT_FIN); }, qtd);
        for (const TRegistro1920 &a : p.Registro1920)
            write1920(a);
    }
}

// Drives the whole block after the opening check, in rising record order. A record with children
// is completed before its next sibling; larger subtrees are left to the write methods and smaller
// ones are written in place. An empty list adds no line.
void TBloco_1::WriteRegistro1001()
{
    // Nothing below runs when this returns false. m_abertura is dereferenced right after it, so a
    // true result has to imply that the opening record exists.
    if (!gravarAberturaComDados())
        return;
    int64_t &qtd = qtdLin();
    const TRegistro1001 &a = *m_abertura;

    for (const TRegistro1010 &r : a.Registro1010)
        gravar(
            leiaute("1010"),
            [&](TLinhaEFD &l) {
                // The pointer list follows the order of kCampos1010, and its last four entries are
                // the ones with a version window. A new indicator needs the same position in both
                // places.
                for (const QString *s : {&r.IND_EXP, &r.IND_CCRF, &r.IND_COMB, &r.IND_USINA, &r.IND_VA,
                                         &r.IND_EE, &r.IND_CART, &r.IND_FORM, &r.IND_AER, &r.IND_GIAF1,
                                         &r.IND_GIAF3, &r.IND_GIAF4, &r.IND_REST_RESSARC_COMPL_ICMS})
                    l.Texto(*s);
            },
            qtd);
    for (const TRegistro1100 &r : a.Registro1100)
        write1100(r);
    // The five balances go out as stored; none of them is recalculated from the 1210 records that
    // follow.
    for (const TRegistro1200 &r : a.Registro1200) {
        gravar(
            leiaute("1200"),
            [&](TLinhaEFD &l) {
                l.Texto(r.COD_AJ_APUR);
                valores(l, {&r.SLD_CRED, &r.CRED_APR, &r.CRED_RECEB, &r.CRED_UTIL, &r.SLD_CRED_FIM});
            },
            qtd);
        for (const TRegistro1210 &u : r.Registro1210)
            gravar(
                leiaute("1210"),
                [&](TLinhaEFD &l) {
                    l.Texto(u.TIPO_UTIL).Texto(u.NR_DOC).Numero(moeda1(u.VL_CRED_UTIL)).Texto(u.CHV_DOCe);
                },
                qtd);
    }
    for (const TRegistro1250 &r : a.Registro1250) {
        gravar(
            leiaute("1250"),
            [&](TLinhaEFD &l) {
                valores(l, {&r.VL_CREDITO_ICMS_OP, &r.VL_ICMS_ST_REST, &r.VL_FCP_ST_REST, &r.VL_ICMS_ST_COMPL,
                            &r.VL_FCP_ST_COMPL});
            },
            qtd);
        for (const TRegistro1255 &m : r.Registro1255)
            gravar(
                leiaute("1255"),
                [&](TLinhaEFD &l) {
                    l.Texto(m.COD_MOT_REST_COMPL);
                    valores(l, {&m.VL_CREDITO_ICMS_OP_MOT, &m.VL_ICMS_ST_REST_MOT, &m.VL_FCP_ST_REST_MOT,
                                &m.VL_ICMS_ST_COMPL_MOT, &m.VL_FCP_ST_COMPL_MOT});
                },
                qtd);
    }
    for (const TRegistro1300 &r : a.Registro1300)
        write1300(r);
    // Two kinds of children hang from a 1350. All its 1360 seals are written first, then all its
    // 1370 nozzles, not interleaved.
    for (const TRegistro1350 &r : a.Registro1350) {
        gravar(
            leiaute("1350"),
            [&](TLinhaEFD &l) {
                l.Texto(r.SERIE).Texto(r.FABRICANTE).Texto(r.MODELO).Inteiro(r.TIPO_MEDICAO);
            },
            qtd);
        for (const TRegistro1360 &s : r.Registro1360)
            gravar(
                leiaute("1360"), [&](TLinhaEFD &l) { l.Texto(s.NUM_LACRE).Data(s.DT_APLICACAO); }, qtd);
        for (const TRegistro1370 &b : r.Registro1370)
            gravar(
                leiaute("1370"),
                [&](TLinhaEFD &l) { l.Texto(b.NUM_BICO).Texto(b.COD_ITEM).Texto(b.NUM_TANQUE); }, qtd);
    }
    // COD_PROD is written once in 1390, and the 1391 lines below it carry the date and the
    // quantities.
    for (const TRegistro1390 &r : a.Registro1390) {
        gravar(
            leiaute("1390"), [&](TLinhaEFD &l) { l.Texto(r.COD_PROD); }, qtd);
        for (const TRegistro1391 &p : r.Registro1391)
            gravar(
                leiaute("1391"),
                [&](TLinhaEFD &l) {
                    l.Data(p.DT_REGISTRO);
                    valores(l, {&p.QTD_MOID, &p.ESTQ_INI, &p.QTD_PRODUZ, &p.ENT_ANID_HID, &p.OUTR_ENTR,
                                &p.PERDA, &p.CONS, &p.SAI_ANI_HID, &p.SAIDAS, &p.ESTQ_FIN, &p.ESTQ_INI_MEL,
                                &p.PROD_DIA_MEL, &p.UTIL_MEL, &p.PROD_ALC_MEL});
                    // OBS is the last field without a window; the six after it depend on the
                    // version but are handed over regardless. The residue quantities go to Numero
                    // directly, without the Currency conversion used for the fourteen amounts
                    // above.
                    l.Texto(p.OBS)
                        .Texto(p.COD_ITEM)
                        .Inteiro(p.TP_RESIDUO)
                        .Numero(p.QTD_RESIDUO)
                        .Numero(p.QTD_RESIDUO_DDG)
                        .Numero(p.QTD_RESIDUO_WDG)
                        .Numero(p.QTD_RESIDUO_CANA);
                },
                qtd);
    }
    for (const TRegistro1400 &r : a.Registro1400)
        gravar(
            leiaute("1400"),
            [&](TLinhaEFD &l) {
                // The specific code wins and the general one is the fallback. With COD_ITEM_IPM
                // holding only blanks and COD_ITEM " A1 ", the line gets "A1". The trim has to
                // come before the emptiness test, or a blank code would hide the fallback.
                const QString item = r.COD_ITEM_IPM.trimmed();
                l.Texto(item.isEmpty() ? r.COD_ITEM.trimmed() : item)
                    .Texto(r.MUN.trimmed())
                    .Numero(moeda1(r.VALOR));
            },
            qtd);
    for (const TRegistro1500 &r : a.Registro1500)
        write1500(r);
    for (const TRegistro1600 &r : a.Registro1600)
        gravar(
            leiaute("1600"),
            [&](TLinhaEFD &l) {
                l.Texto(r.COD_PART).Numero(moeda1(r.TOT_CREDITO)).Numero(moeda1(r.TOT_DEBITO));
            },
            qtd);
    // Neither 1600 nor 1601 has a version window in the table, so which of them is written here
    // depends on the lists that were filled.
    for (const TRegistro1601 &r : a.Registro1601)
        gravar(
            leiaute("1601"),
            [&](TLinhaEFD &l) {
                l.Texto(r.COD_PART_IP).Texto(r.COD_PART_IT);
                valores(l, {&r.TOT_VS, &r.TOT_ISS, &r.TOT_OUTROS});
            },
            qtd);
    for (const TRegistro1700 &r : a.Registro1700)
        write1700(r);
    for (const TRegistro1800 &r : a.Registro1800)
        gravar(
            leiaute("1800"),
            [&](TLinhaEFD &l) {
                // IND_RAT is the one entry that is not an amount, yet it is stored as Currency too
                // and so fits in the same list. Its different precision argument is set in
                // kCampos1800.
                valores(l, {&r.VL_CARGA, &r.VL_PASS, &r.VL_FAT, &r.IND_RAT, &r.VL_ICMS_ANT, &r.VL_BC_ICMS,
                            &r.VL_ICMS_APUR, &r.VL_BC_ICMS_APUR, &r.VL_DIF});
            },
            qtd);
    for (const TRegistro1900 &r : a.Registro1900)
        write1900(r);

    // The GIAF returns belong to Pernambuco; the table holds them back before
    // version 013.
    if (!gravaGIAF())
        return;
    // From here on everything is limited to the state test above. A record that applies to other
    // states must be written before that return, or it would be dropped for them.
    for (const TRegistro1960 &r : a.Registro1960)
        gravar(
            leiaute("1960"),
            [&](TLinhaEFD &l) {
                l.Texto(r.IND_AP);
                valores(l, {&r.G1_01, &r.G1_02, &r.G1_03, &r.G1_04, &r.G1_05, &r.G1_06, &r.G1_07, &r.G1_08,
                            &r.G1_09, &r.G1_10, &r.G1_11});
            },
            qtd);
    for (const TRegistro1970 &r : a.Registro1970) {
        // The result of gravar matters here because 1970 has children. If the parent line was not
        // written, its 1975 records are skipped as well and cannot end up under some other record.
        // 1960 and 1980 have no children, so their result is ignored.
        if (!gravar(
                leiaute("1970"),
                [&](TLinhaEFD &l) {
                    l.Texto(r.IND_AP);
                    valores(l, {&r.G3_01, &r.G3_02, &r.G3_03, &r.G3_04, &r.G3_05, &r.G3_06, &r.G3_07,
                                &r.G3_08, &r.G3_09, &r.G3_10});
                },
                qtd))
            continue;
        // Four amounts without an IND_AP of their own; that indicator stands in the 1970 line
        // above.
        for (const TRegistro1975 &b : r.Registro1975)
            gravar(
                leiaute("1975"),
                [&](TLinhaEFD &l) {
                    valores(l, {&b.ALIQ_IMP_BASE, &b.G3_10, &b.G3_11, &b.G3_12});
                },
                qtd);
    }
    for (const TRegistro1980 &r : a.Registro1980)
        gravar(
            leiaute("1980"),
            [&](TLinhaEFD &l) {
                l.Texto(r.IND_AP);
                valores(l, {&r.G4_01, &r.G4_02, &r.G4_03, &r.G4_04, &r.G4_05, &r.G4_06, &r.G4_07, &r.G4_08,
                            &r.G4_09, &r.G4_10, &r.G4_11, &r.G4_12});
            },
            qtd);
}

// Must run after WriteRegistro1001, since it passes on the count as it stands at that moment;
// lines written later would be missing from QTD_LIN_1.
void TBloco_1::WriteRegistro1990()
{
    // Without a closing record nothing is written, and no default one is created.
    if (m_fechamento)
        gravarFechamento(qtdLin());
}
