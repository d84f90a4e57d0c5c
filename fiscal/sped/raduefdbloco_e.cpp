/*
 * Writes block E of the EFD file, the settlements of ICMS, of ICMS-ST, of the rate difference with
 * the poverty fund, and of IPI. Constant tables describe each register's fields and the layout
 * versions and periods in which a field or a whole register exists. The write methods walk the
 * caller's tree depth first and hand gravar a table row with a lambda that pushes the values.
 * Values carry no field name, so the order of the pushes and the order of the table have to agree.
 * Lines are counted in the block's shared counter, which E990 writes, so WriteRegistroE001 has to
 * run before WriteRegistroE990.
 */
#include "raduefdbloco_e.h"

#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

// Periods from 2017 carry the document key in the adjustments' documents and
// the poverty fund apart from the rate difference in E310 (whose form goes
// by the period's end).
constexpr int kInicio2017 = 20170101;
// A window is first version, last version, period start and period end, where 0 leaves that side
// of the period open. This one takes every version and closes at the date on which kDesde2017
// opens, so a field split between the two has one form for any period, with no gap and no overlap.
constexpr TJanelaEFD kAte2016 = {vlVersao001, kUltimaVersaoLeiaute, 0, kInicio2017};
constexpr TJanelaEFD kDesde2017 = desdePeriodo(kInicio2017);
// Version 003 placed the key before COD_ITEM; the others, from 2017, at the end.
constexpr TJanelaEFD kSoVersao003 = {vlVersao003, vlVersao003, 0, 0};
// A window holds a single run of versions, so "all but 003" takes two of them, this one and the
// next. Stretching either over version 003 would write the key twice in that version.
constexpr TJanelaEFD kAntesDe003Desde2017 = {vlVersao001, vlVersao002, kInicio2017, 0};
constexpr TJanelaEFD kDepoisDe003Desde2017 = {vlVersao004, kUltimaVersaoLeiaute, kInicio2017, 0};
constexpr TJanelaEFD kDesdeVersao003 = desdeVersao(vlVersao003);
constexpr TJanelaEFD kDesdeVersao004 = desdeVersao(vlVersao004);
constexpr TJanelaEFD kDesdeVersao005 = desdeVersao(vlVersao005);
// Opens the whole E300 family; its six rows in the register table share this window.
constexpr TJanelaEFD kDesdeVersao010 = desdeVersao(vlVersao010);

// Each table below lists its fields in the order they are written. A field added, removed or moved
// here needs the same change in the lambda that fills the register, because the two are matched by
// position only.
constexpr TCampoEFD kCamposE001[] = {inteiro("IND_MOV")};
constexpr TCampoEFD kCamposE100[] = {data("DT_INI"), data("DT_FIN")};
constexpr TCampoEFD kCamposE110[] = {valor("VL_TOT_DEBITOS"),
                                     valor("VL_AJ_DEBITOS"),
                                     valor("VL_TOT_AJ_DEBITOS"),
                                     valor("VL_ESTORNOS_CRED"),
                                     valor("VL_TOT_CREDITOS"),
                                     valor("VL_AJ_CREDITOS"),
                                     valor("VL_TOT_AJ_CREDITOS"),
                                     valor("VL_ESTORNOS_DEB"),
                                     valor("VL_SLD_CREDOR_ANT"),
                                     valor("VL_SLD_APURADO"),
                                     valor("VL_TOT_DED"),
                                     valor("VL_ICMS_RECOLHER"),
                                     valor("VL_SLD_CREDOR_TRANSPORTAR"),
                                     valor("DEB_ESP")};
// E112 (origin as text) and E230, E312 (origin as an integer).
constexpr TCampoEFD kCamposE112[] = {texto("NUM_DA"), texto("NUM_PROC"), texto("IND_PROC"), texto("PROC"),
                                     texto("TXT_COMPL")};
// The same five names as E112, but IND_PROC is an integer here. The writers follow suit: E112
// pushes a text for it, E230 and E312 an integer.
constexpr TCampoEFD kCamposE230[] = {texto("NUM_DA"), texto("NUM_PROC"), inteiro("IND_PROC"), texto("PROC"),
                                     texto("TXT_COMPL")};
// The key has three places, and their windows exclude each other, so a line carries it at most
// once. Version 003 gives 9 fields with the key in seventh place; version 010 gives 9 fields with
// the key last for January 2017, but only 8 fields, without a key, for December 2016.
constexpr TCampoEFD kCamposE113[] = {texto("COD_PART"),
                                     texto("COD_MOD"),
                                     texto("SER"),
                                     texto("SUB"),
                                     texto("NUM_DOC"),
                                     data("DT_DOC"),
                                     texto("CHV_DOCe", 0, kSoVersao003),
                                     texto("COD_ITEM"),
                                     valor("VL_AJ_ITEM"),
                                     texto("CHV_DOCe", 0, kAntesDe003Desde2017),
                                     texto("CHV_DOCe", 0, kDepoisDe003Desde2017)};
constexpr TCampoEFD kCamposE115[] = {texto("COD_INF_ADIC"), valor("VL_INF_ADIC"), texto("DESCR_COMPL_AJ")};
// E116 and E250.
constexpr TCampoEFD kCamposE116[] = {
    texto("COD_OR"),  valor("VL_OR"),     data("DT_VCTO"),
    texto("COD_REC"), texto("NUM_PROC"),  texto("IND_PROC"),
    texto("PROC"),    texto("TXT_COMPL"), texto("MES_REF", 0, kDesdeVersao004)};
// E200 and E300.
constexpr TCampoEFD kCamposPorUF[] = {texto("UF"), data("DT_INI"), data("DT_FIN")};
constexpr TCampoEFD kCamposE210[] = {inteiro("IND_MOV_ST"),
                                     valor("VL_SLD_CRED_ANT_ST"),
                                     valor("VL_DEVOL_ST"),
                                     valor("VL_RESSARC_ST"),
                                     valor("VL_OUT_CRED_ST"),
                                     valor("VL_AJ_CREDITOS_ST"),
                                     valor("VL_RETENCAO_ST"),
                                     valor("VL_OUT_DEB_ST"),
                                     valor("VL_AJ_DEBITOS_ST"),
                                     valor("VL_SLD_DEV_ANT_ST"),
                                     valor("VL_DEDUCOES_ST"),
                                     valor("VL_ICMS_RECOL_ST"),
                                     valor("VL_SLD_CRED_ST_TRANSPORTAR"),
                                     valor("DEB_ESP_ST")};
// Here the key depends on the version alone, not on the period as in E113: 8 fields up to version
// 004, 9 from version 005.
constexpr TCampoEFD kCamposE240[] = {
    texto("COD_PART"), texto("COD_MOD"),    texto("SER"),
    texto("SUB"),      texto("NUM_DOC"),    data("DT_DOC"),
    texto("COD_ITEM"), valor("VL_AJ_ITEM"), texto("CHV_DOCe", 0, kDesdeVersao005)};
// Both forms of E310 in one walk: up to 2016 the poverty fund's totals sit
// among the rate difference's, from 2017 it has its own settlement.
constexpr TCampoEFD kCamposE310[] = {
    inteiro("IND_MOV_FCP_DIFAL"),
    valor("VL_SLD_CRED_ANT_DIFAL"),
    valor("VL_TOT_DEBITOS_DIFAL"),
    valor("VL_OUT_DEB_DIFAL"),
    valor("VL_TOT_DEB_FCP", kAte2016),
    valor("VL_TOT_CREDITOS_DIFAL"),
    valor("VL_TOT_CRED_FCP", kAte2016),
    valor("VL_OUT_CRED_DIFAL"),
    valor("VL_SLD_DEV_ANT_DIFAL"),
    valor("VL_DEDUCOES_DIFAL"),
    valor("VL_RECOL", kAte2016),
    valor("VL_SLD_CRED_TRANSPORTAR", kAte2016),
    valor("VL_RECOL_DIFAL", kDesde2017),
    valor("VL_SLD_CRED_TRANSPORTAR_DIFAL", kDesde2017),
    valor("DEB_ESP_DIFAL"),
    valor("VL_SLD_CRED_ANT_FCP", kDesde2017),
    valor("VL_TOT_DEB_FCP", kDesde2017),
    valor("VL_OUT_DEB_FCP", kDesde2017),
    valor("VL_TOT_CRED_FCP", kDesde2017),
    valor("VL_OUT_CRED_FCP", kDesde2017),
    valor("VL_SLD_DEV_ANT_FCP", kDesde2017),
    valor("VL_DEDUCOES_FCP", kDesde2017),
    valor("VL_RECOL_FCP", kDesde2017),
    valor("VL_SLD_CRED_TRANSPORTAR_FCP", kDesde2017),
    valor("DEB_ESP_FCP", kDesde2017),
};
// The key comes before DT_DOC, unlike in E113, E240 and E531, and has no window, since the
// register itself starts at version 010. This order is why writeE300 pushes the fields one by one.
constexpr TCampoEFD kCamposE313[] = {texto("COD_PART"), texto("COD_MOD"),  texto("SER"),
                                     texto("SUB"),      texto("NUM_DOC"),  texto("CHV_DOCe"),
                                     data("DT_DOC"),    texto("COD_ITEM"), valor("VL_AJ_ITEM")};
constexpr TCampoEFD kCamposE500[] = {inteiro("IND_APUR"), data("DT_INI"), data("DT_FIN")};
constexpr TCampoEFD kCamposE510[] = {texto("CFOP", 4), texto("CST_IPI"), valor("VL_CONT_IPI"),
                                     valor("VL_BC_IPI"), valor("VL_IPI")};
constexpr TCampoEFD kCamposE520[] = {valor("VL_SD_ANT_IPI"), valor("VL_DEB_IPI"), valor("VL_CRED_IPI"),
                                     valor("VL_OD_IPI"),     valor("VL_OC_IPI"),  valor("VL_SC_IPI"),
                                     valor("VL_SD_IPI")};
constexpr TCampoEFD kCamposE530[] = {inteiro("IND_AJ"),  valor("VL_AJ"),   texto("COD_AJ"),
                                     inteiro("IND_DOC"), texto("NUM_DOC"), texto("DESCR_AJ")};
// Same order as E240, with the key under another name and present in every version.
constexpr TCampoEFD kCamposE531[] = {texto("COD_PART"), texto("COD_MOD"),    texto("SER"),
                                     texto("SUB"),      texto("NUM_DOC"),    data("DT_DOC"),
                                     texto("COD_ITEM"), valor("VL_AJ_ITEM"), texto("CHV_NFE")};
constexpr TCampoEFD kCamposE990[] = {inteiro("QTD_LIN_E")};

// The third member of a row is the window of the whole register; rows without one are not limited
// by version or period. The size is fixed at 26, so a new register means raising it: too small
// does not compile, too large leaves empty rows at the end.
constexpr std::array<TRegistroEFD, 26> kLeiauteBlocoE = {{
    {"E001", kCamposE001},
    {"E100", kCamposE100},
    {"E110", kCamposE110},
    {"E111", kCamposAjusteApuracaoEFD},
    {"E112", kCamposE112},
    {"E113", kCamposE113},
    {"E115", kCamposE115},
    {"E116", kCamposE116, kDesdeVersao003},
    {"E200", kCamposPorUF},
    {"E210", kCamposE210},
    {"E220", kCamposAjusteApuracaoEFD},
    {"E230", kCamposE230},
    {"E240", kCamposE240},
    {"E250", kCamposE116, kDesdeVersao003},
    {"E300", kCamposPorUF, kDesdeVersao010},
    {"E310", kCamposE310, kDesdeVersao010},
    {"E311", kCamposAjusteApuracaoEFD, kDesdeVersao010},
    {"E312", kCamposE230, kDesdeVersao010},
    {"E313", kCamposE313, kDesdeVersao010},
    {"E316", kCamposE116, kDesdeVersao010},
    {"E500", kCamposE500},
    {"E510", kCamposE510},
    {"E520", kCamposE520},
    {"E530", kCamposE530},
    {"E531", kCamposE531},
    {"E990", kCamposE990},
}};

// Numero is given a double, so the amounts of this block pass through here. A double holds about
// 15 significant decimal digits, which keeps the cents of amounts up to 9,999,999,999,999.99.
double moedaE(const rtl::Currency &c)
{
    return c.toDouble();
}

// The process of E230 and E312, its origin as an integer.
template <class R> void camposProcessoInteiro(TLinhaEFD &l, const R &r)
{
    // E230 and E312 are separate types, so this is a template that asks only for these five member
    // names. The origin is turned into a number because kCamposE230 declares it as an integer.
    l.Texto(r.NUM_DA)
        .Texto(r.NUM_PROC)
        .Inteiro(CodigoOrigemOuNove(r.IND_PROC))
        .Texto(r.PROC)
        .Texto(r.TXT_COMPL);
}

// The obligation of E116, E250 and E316.
void camposObrigacao(TLinhaEFD &l, const TRegistroE116 &r)
{
    // Pushes nine values in the order of kCamposE116, whatever the version. MES_REF is handed over
    // even for version 003, where its window leaves it out and the line has eight fields.
    l.Texto(r.COD_OR)
        .Numero(moedaE(r.VL_OR))
        .Data(r.DT_VCTO)
        .Texto(r.COD_REC)
        .Texto(r.NUM_PROC)
        .Texto(TextoOrigemProcesso(r.IND_PROC))
        .Texto(r.PROC)
        .Texto(r.TXT_COMPL)
        .Texto(r.MES_REF);
}

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoE()
{
    // The span points into a constant with static storage, so it stays valid for the whole run and
    // the caller owns nothing.
    return kLeiauteBlocoE;
}

// The list names the 24 registers of the table other than the opening E001 and the closing E990,
// in the table's order.
TBloco_E::TBloco_E(TBloco_0 *bloco0)
    : TBlocoEFDArvore(bloco0, 'E', LeiauteBlocoE(),
                      {"E100", "E110", "E111", "E112", "E113", "E115", "E116", "E200",
                       "E210", "E220", "E230", "E240", "E250", "E300", "E310", "E311",
                       "E312", "E313", "E316", "E500", "E510", "E520", "E530", "E531"})
{
}

// Writes one ICMS period: E100, then its single settlement E110 with the adjustments, additional
// information and obligations below it.
void TBloco_E::writeE100(const TRegistroE100 &r)
{
    // Held by reference, so that lines counted while writing reach the block's own counter. A
    // plain int64_t would count in a local copy and E990 would miss these lines.
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("E100"), [&](TLinhaEFD &l) { l.Data(r.DT_INI).Data(r.DT_FIN); }, qtd);
    // E110 is optional and at most one per period. Without it the period is just its E100 line,
    // since everything else hangs from E110.
    if (!r.RegistroE110)
        return;
    const TRegistroE110 &a = *r.RegistroE110;
    gravar(
        leiaute("E110"),
        [&](TLinhaEFD &l) {
            // Fourteen amounts for the fourteen fields of kCamposE110, in the same order. Swapping
            // two pointers would still compile and would put each amount in the other's field.
            for (const rtl::Currency *c :
                 {&a.VL_TOT_DEBITOS, &a.VL_AJ_DEBITOS, &a.VL_TOT_AJ_DEBITOS, &a.VL_ESTORNOS_CRED,
                  &a.VL_TOT_CREDITOS, &a.VL_AJ_CREDITOS, &a.VL_TOT_AJ_CREDITOS, &a.VL_ESTORNOS_DEB,
                  &a.VL_SLD_CREDOR_ANT, &a.VL_SLD_APURADO, &a.VL_TOT_DED, &a.VL_ICMS_RECOLHER,
                  &a.VL_SLD_CREDOR_TRANSPORTAR, &a.DEB_ESP})
                l.Numero(moedaE(*c));
        },
        qtd);
    // Each adjustment is followed by its own processes and then its own documents before the next
    // one starts. An adjustment with two processes and one document, followed by a bare one, gives
    // E111, E112, E112, E113, E111. The order is what ties a child to its parent, as the child
    // lines do not repeat the adjustment's code.
    for (const TRegistroE111 &aj : a.RegistroE111) {
        gravar(
            leiaute("E111"), [&](TLinhaEFD &l) { CamposAjusteApuracaoEFD(l, aj); }, qtd);
        for (const TRegistroE112 &p : aj.RegistroE112)
            gravar(
                leiaute("E112"),
                [&](TLinhaEFD &l) {
                    // The origin goes out as text, as kCamposE112 declares it;
                    // camposProcessoInteiro would push an integer here.
                    l.Texto(p.NUM_DA)
                        .Texto(p.NUM_PROC)
                        .Texto(TextoOrigemProcesso(p.IND_PROC))
                        .Texto(p.PROC)
                        .Texto(p.TXT_COMPL);
                },
                qtd);
        // E113 is the one document register whose table has a key slot before COD_ITEM as well as
        // at the end, and the one call that passes true. E240 and E531 have a single slot at the
        // end and leave the argument out.
        for (const TRegistroE113 &d : aj.RegistroE113)
            gravar(
                leiaute("E113"), [&](TLinhaEFD &l) { CamposDocumentoAjusteEFD(l, d, d.CHV_DOCe, true); },
                qtd);
    }
    for (const TRegistroE115 &i : a.RegistroE115)
        gravar(
            leiaute("E115"),
            [&](TLinhaEFD &l) {
                l.Texto(i.COD_INF_ADIC).Numero(moedaE(i.VL_INF_ADIC)).Texto(i.DESCR_COMPL_AJ);
            },
            qtd);
    // The table keeps E116 out of versions 001 and 002. The result of gravar can be ignored
    // because E116 has no children that would be left without a parent.
    for (const TRegistroE116 &o : a.RegistroE116)
        gravar(
            leiaute("E116"), [&](TLinhaEFD &l) { camposObrigacao(l, o); }, qtd);
}

// Writes the ICMS-ST settlement of one state and period. Unlike E110, the settlement E210 is a
// list, so an empty one leaves only the E200 line.
void TBloco_E::writeE200(const TRegistroE200 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("E200"), [&](TLinhaEFD &l) { l.Texto(r.UF).Data(r.DT_INI).Data(r.DT_FIN); }, qtd);
    for (const TRegistroE210 &a : r.RegistroE210) {
        gravar(
            leiaute("E210"),
            [&](TLinhaEFD &l) {
                // The indicator is an integer and leads the line, so it is pushed apart from the
                // loop; the thirteen amounts after it complete the fourteen fields of kCamposE210.
                l.Inteiro(a.IND_MOV_ST);
                for (const rtl::Currency *c :
                     {&a.VL_SLD_CRED_ANT_ST, &a.VL_DEVOL_ST, &a.VL_RESSARC_ST, &a.VL_OUT_CRED_ST,
                      &a.VL_AJ_CREDITOS_ST, &a.VL_RETENCAO_ST, &a.VL_OUT_DEB_ST, &a.VL_AJ_DEBITOS_ST,
                      &a.VL_SLD_DEV_ANT_ST, &a.VL_DEDUCOES_ST, &a.VL_ICMS_RECOL_ST,
                      &a.VL_SLD_CRED_ST_TRANSPORTAR, &a.DEB_ESP_ST})
                    l.Numero(moedaE(*c));
            },
            qtd);
        // All adjustments, each with its processes and documents, come before the obligations
        // E250, which belong to the settlement and not to an adjustment.
        for (const TRegistroE220 &aj : a.RegistroE220) {
            gravar(
                leiaute("E220"), [&](TLinhaEFD &l) { CamposAjusteApuracaoEFD(l, aj); }, qtd);
            for (const TRegistroE230 &p : aj.RegistroE230)
                gravar(
                    leiaute("E230"), [&](TLinhaEFD &l) { camposProcessoInteiro(l, p); }, qtd);
            for (const TRegistroE240 &d : aj.RegistroE240)
                gravar(
                    leiaute("E240"), [&](TLinhaEFD &l) { CamposDocumentoAjusteEFD(l, d, d.CHV_DOCe); }, qtd);
        }
        for (const TRegistroE250 &o : a.RegistroE250)
            gravar(
                leiaute("E250"), [&](TLinhaEFD &l) { camposObrigacao(l, o); }, qtd);
    }
}

void TBloco_E::writeE300(const TRegistroE300 &r)
{
    int64_t &qtd = qtdLin();
    // The table keeps the whole family out of versions before 010.
    if (!gravar(
            leiaute("E300"), [&](TLinhaEFD &l) { l.Texto(r.UF).Data(r.DT_INI).Data(r.DT_FIN); }, qtd))
        return;
    // Reached only when E300 was written. The registers below share its version window, so their
    // own results need no check.
    for (const TRegistroE310 &a : r.RegistroE310) {
        // The date given at the end is the member function DT_FIN(), not the field r.DT_FIN of
        // E300, and it decides the form of the line. A period ending on 31/12/2016 gives 13
        // fields, one ending on 31/01/2017 gives 21.
        gravar(
            leiaute("E310"),
            [&](TLinhaEFD &l) {
                l.Inteiro(a.IND_MOV_FCP_DIFAL);
                // Both forms are pushed at once, 25 values with the indicator, and the windows of
                // kCamposE310 pick those that are written. VL_TOT_DEB_FCP and VL_TOT_CRED_FCP
                // appear twice on purpose, once for each form. Removing a repeat would shift every
                // later value into the wrong field.
                for (const rtl::Currency *c : {&a.VL_SLD_CRED_ANT_DIFAL,
                                               &a.VL_TOT_DEBITOS_DIFAL,
                                               &a.VL_OUT_DEB_DIFAL,
                                               &a.VL_TOT_DEB_FCP,
                                               &a.VL_TOT_CREDITOS_DIFAL,
                                               &a.VL_TOT_CRED_FCP,
                                               &a.VL_OUT_CRED_DIFAL,
                                               &a.VL_SLD_DEV_ANT_DIFAL,
                                               &a.VL_DEDUCOES_DIFAL,
                                               &a.VL_RECOL,
                                               &a.VL_SLD_CRED_TRANSPORTAR,
                                               &a.VL_RECOL_DIFAL,
                                               &a.VL_SLD_CRED_TRANSPORTAR_DIFAL,
                                               &a.DEB_ESP_DIFAL,
                                               &a.VL_SLD_CRED_ANT_FCP,
                                               &a.VL_TOT_DEB_FCP,
                                               &a.VL_OUT_DEB_FCP,
                                               &a.VL_TOT_CRED_FCP,
                                               &a.VL_OUT_CRED_FCP,
                                               &a.VL_SLD_DEV_ANT_FCP,
                                               &a.VL_DEDUCOES_FCP,
                                               &a.VL_RECOL_FCP,
                                               &a.VL_SLD_CRED_TRANSPORTAR_FCP,
                                               &a.DEB_ESP_FCP})
                    l.Numero(moedaE(*c));
            },
            qtd, nullptr, DT_FIN());
        for (const TRegistroE311 &aj : a.RegistroE311) {
            gravar(
                leiaute("E311"), [&](TLinhaEFD &l) { CamposAjusteApuracaoEFD(l, aj); }, qtd);
            for (const TRegistroE312 &p : aj.RegistroE312)
                gravar(
                    leiaute("E312"), [&](TLinhaEFD &l) { camposProcessoInteiro(l, p); }, qtd);
            for (const TRegistroE313 &d : aj.RegistroE313)
                gravar(
                    leiaute("E313"),
                    [&](TLinhaEFD &l) {
                        // Written out by hand because the key stands between NUM_DOC and DT_DOC,
                        // where the other document registers of this block have the date straight
                        // after the number.
                        l.Texto(d.COD_PART)
                            .Texto(d.COD_MOD)
                            .Texto(d.SER)
                            .Texto(d.SUB)
                            .Texto(d.NUM_DOC)
                            .Texto(d.CHV_DOCe)
                            .Data(d.DT_DOC)
                            .Texto(d.COD_ITEM)
                            .Numero(moedaE(d.VL_AJ_ITEM));
                    },
                    qtd);
        }
        for (const TRegistroE316 &o : a.RegistroE316)
            gravar(
                leiaute("E316"), [&](TLinhaEFD &l) { camposObrigacao(l, o); }, qtd);
    }
}

// Writes one IPI period: all the E510 totals per CFOP and tax situation first, then each
// settlement E520 with its adjustments E530 and their documents E531.
void TBloco_E::writeE500(const TRegistroE500 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("E500"), [&](TLinhaEFD &l) { l.Inteiro(r.IND_APUR).Data(r.DT_INI).Data(r.DT_FIN); }, qtd);
    for (const TRegistroE510 &c : r.RegistroE510)
        gravar(
            leiaute("E510"),
            [&](TLinhaEFD &l) {
                l.Texto(c.CFOP)
                    .Texto(c.CST_IPI)
                    .Numero(moedaE(c.VL_CONT_IPI))
                    .Numero(moedaE(c.VL_BC_IPI))
                    .Numero(moedaE(c.VL_IPI));
            },
            qtd);
    for (const TRegistroE520 &a : r.RegistroE520) {
        gravar(
            leiaute("E520"),
            [&](TLinhaEFD &l) {
                // Seven amounts in the order of kCamposE520, matched by position as in E110.
                for (const rtl::Currency *c : {&a.VL_SD_ANT_IPI, &a.VL_DEB_IPI, &a.VL_CRED_IPI, &a.VL_OD_IPI,
                                               &a.VL_OC_IPI, &a.VL_SC_IPI, &a.VL_SD_IPI})
                    l.Numero(moedaE(*c));
            },
            qtd);
        for (const TRegistroE530 &aj : a.RegistroE530) {
            gravar(
                leiaute("E530"),
                [&](TLinhaEFD &l) {
                    // IND_AJ goes out as it stands, while IND_DOC is an origin and is converted to
                    // its number first. Both fields are integers in kCamposE530.
                    l.Inteiro(aj.IND_AJ)
                        .Numero(moedaE(aj.VL_AJ))
                        .Texto(aj.COD_AJ)
                        .Inteiro(CodigoOrigemOuNove(aj.IND_DOC))
                        .Texto(aj.NUM_DOC)
                        .Texto(aj.DESCR_AJ);
                },
                qtd);
            for (const TRegistroE531 &d : aj.RegistroE531)
                gravar(
                    leiaute("E531"), [&](TLinhaEFD &l) { CamposDocumentoAjusteEFD(l, d, d.CHV_NFE); }, qtd);
        }
    }
}

// Writes the opening register and then the four families in the order of the register table: ICMS,
// ICMS-ST, rate difference and IPI. Entries of one family are all written before the next family
// starts.
void TBloco_E::WriteRegistroE001()
{
    // When this returns false nothing more is written. The loops below dereference m_abertura
    // without a check, so a true result has to mean that it exists.
    if (!gravarAberturaComDados())
        return;
    for (const TRegistroE100 &r : m_abertura->RegistroE100)
        writeE100(r);
    for (const TRegistroE200 &r : m_abertura->RegistroE200)
        writeE200(r);
    for (const TRegistroE300 &r : m_abertura->RegistroE300)
        writeE300(r);
    for (const TRegistroE500 &r : m_abertura->RegistroE500)
        writeE500(r);
}

// Closes the block with the count gathered by the write methods, so it has to come last. Without a
// closing register it writes nothing, and its three hooks are not handed on either.
void TBloco_E::WriteRegistroE990()
{
    if (m_fechamento)
        gravarFechamento(qtdLin(), &OnBeforeWriteRegistroE990, &OnWriteRegistroE990,
                         &OnAfterWriteRegistroE990);
}
