/*
 * Lays out the lines of block G as constant field tables and writes the tree under G001 depth
 * first: each G110, then its movements, then the instalments, documents and items of each
 * movement. Every writer hands a table and a function to gravar, and the function pushes the
 * values in the order of the table. The windows in the tables, not the writers, express what
 * depends on the layout version. The lines are counted in the one counter that qtdLin() gives out
 * and G990 reports, so WriteRegistroG001 has to run before WriteRegistroG990.
 */
#include "raduefdbloco_g.h"

#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

// The first CIAP layout (003) has fields that later versions dropped; G126
// exists from 004, and the documents' collection and the items' quantities
// and applied ICMS from 014. Versions 001 and 002, which no period of block G
// claims, have no G110 nor G125 line.
constexpr TJanelaEFD kCIAPDesde003 = desdeVersao(vlVersao003);
// First and last version are the same, so the window covers 003 alone; the zeros leave the period
// unbounded.
constexpr TJanelaEFD kCIAPSo003 = {vlVersao003, vlVersao003, 0, 0};
constexpr TJanelaEFD kCIAPDesde004 = desdeVersao(vlVersao004);
constexpr TJanelaEFD kCIAPDesde014 = desdeVersao(vlVersao014);

// A field of type Numero with two decimals, like the other amounts, but bound to a window. Its
// value must therefore be pushed with Numero(), not Decimal().
constexpr TCampoEFD valorCIAP(const char *nome, TJanelaEFD janela)
{
    return {nome, TTipoCampoEFD::Numero, 0, 2, false, nullptr, janela};
}

constexpr TCampoEFD kCamposG001[] = {inteiro("IND_MOV")};
// Eleven entries, two of them only in 003, which leaves nine from 004 on. The writer still pushes
// eleven values, so an entry added or moved here needs the same change there.
constexpr TCampoEFD kCamposG110[] = {data("DT_INI"),
                                     data("DT_FIN"),
                                     texto("MODO_CIAP", 0, kCIAPSo003),
                                     valor("SALDO_IN_ICMS"),
                                     valorCIAP("SALDO_FN_ICMS", kCIAPSo003),
                                     valor("SOM_PARC"),
                                     valor("VL_TRIB_EXP"),
                                     valor("VL_TOTAL"),
                                     decimal("IND_PER_SAI", 8),
                                     valor("ICMS_APROP"),
                                     valor("SOM_ICMS_OC")};
constexpr TCampoEFD kCamposG125[] = {texto("COD_IND_BEM"),      data("DT_MOV"),
                                     texto("TIPO_MOV"),         valor("VL_IMOB_ICMS_OP"),
                                     valor("VL_IMOB_ICMS_ST"),  valor("VL_IMOB_ICMS_FRT"),
                                     valor("VL_IMOB_ICMS_DIF"), inteiro("NUM_PARC", 3),
                                     valor("VL_PARC_PASS"),     valorCIAP("VL_PARC_APROP", kCIAPSo003)};
constexpr TCampoEFD kCamposG126[] = {
    data("DT_INI"),      data("DT_FIM"),    inteiro("NUM_PARC", 3),    valor("VL_PARC_PASS"),
    valor("VL_TRIB_OC"), valor("VL_TOTAL"), decimal("IND_PER_SAI", 8), valor("VL_PARC_APROP")};
constexpr TCampoEFD kCamposG130[] = {
    inteiro("IND_EMIT"), texto("COD_PART"),    texto("COD_MOD"), texto("SERIE"),
    texto("NUM_DOC"),    texto("CHV_NFE_CTE"), data("DT_DOC"),   texto("NUM_DA", 0, kCIAPDesde014)};
// Before 014 only NUM_ITEM and COD_ITEM remain of these eight.
constexpr TCampoEFD kCamposG140[] = {texto("NUM_ITEM", 3),
                                     texto("COD_ITEM"),
                                     valorCIAP("QTDE", kCIAPDesde014),
                                     texto("UNID", 0, kCIAPDesde014),
                                     valorCIAP("VL_ICMS_OP_APLICADO", kCIAPDesde014),
                                     valorCIAP("VL_ICMS_ST_APLICADO", kCIAPDesde014),
                                     valorCIAP("VL_ICMS_FRT_APLICADO", kCIAPDesde014),
                                     valorCIAP("VL_ICMS_DIF_APLICADO", kCIAPDesde014)};
constexpr TCampoEFD kCamposG990[] = {inteiro("QTD_LIN_G")};

// The writers look these entries up by code, so a code may stand here only once. G130 and G140
// have no window of their own; what varies in them is the fields.
constexpr std::array<TRegistroEFD, 7> kLeiauteBlocoG = {{
    {"G001", kCamposG001},
    {"G110", kCamposG110, kCIAPDesde003},
    {"G125", kCamposG125, kCIAPDesde003},
    {"G126", kCamposG126, kCIAPDesde004},
    {"G130", kCamposG130},
    {"G140", kCamposG140},
    {"G990", kCamposG990},
}};

double moedaG(const rtl::Currency &c)
{
    return c.toDouble();
}

} // namespace

// The span points into a constant array of static storage, so it stays valid for as long as the
// program runs.
std::span<const TRegistroEFD> LeiauteBlocoG()
{
    return kLeiauteBlocoG;
}

// The codes in braces are the registers with a counter of their own, the same five that the Count
// methods of the class ask for. G001 and G990 are left to the base class.
TBloco_G::TBloco_G(TBloco_0 *bloco0)
    : TBlocoEFDArvore(bloco0, 'G', LeiauteBlocoG(), {"G110", "G125", "G126", "G130", "G140"})
{
}

void TBloco_G::WriteRegistroG001()
{
    // A false result ends the call before m_abertura is dereferenced, which covers a G001 that
    // does not exist.
    if (!gravarAberturaComDados())
        return;
    // A reference and not a copy: the lines written below must be added to the number that G990
    // will show.
    int64_t &qtd = qtdLin();
    // A register without a line for the version counts nowhere, so block 9
    // matches the file; its children are written all the same.
    for (const TRegistroG110 &r : m_abertura->RegistroG110) {
        gravar(
            leiaute("G110"),
            [&](TLinhaEFD &l) {
                // MODO_CIAP and SALDO_FN_ICMS are pushed whatever the version, to keep the values
                // in step with the table.
                l.Data(r.DT_INI).Data(r.DT_FIN).Texto(r.MODO_CIAP).Numero(moedaG(r.SALDO_IN_ICMS));
                l.Numero(moedaG(r.SALDO_FN_ICMS)).Numero(moedaG(r.SOM_PARC)).Numero(moedaG(r.VL_TRIB_EXP));
                l.Numero(moedaG(r.VL_TOTAL)).Decimal(r.IND_PER_SAI);
                l.Numero(moedaG(r.ICMS_APROP)).Numero(moedaG(r.SOM_ICMS_OC));
            },
            qtd);
        for (const TRegistroG125 &m : r.RegistroG125)
            writeRegistroG125(m);
    }
}

// Writes one movement with its subtree: G125, its G126 lines, then each G130 followed at once by
// its own G140 lines. A movement with one instalment and two documents of one and three items
// gives 1 + 1 + 2 + 4 = 8 lines from version 004 on, and 7 in 003, where G126 has no line.
void TBloco_G::writeRegistroG125(const TRegistroG125 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("G125"),
        [&](TLinhaEFD &l) {
            l.Texto(r.COD_IND_BEM).Data(r.DT_MOV).Texto(TextoTipoMovimentoCIAP(r.TIPO_MOV));
            // The order of this list is the order of the columns in the table; the pointers only
            // spare copies of the amounts.
            for (const rtl::Currency *c :
                 {&r.VL_IMOB_ICMS_OP, &r.VL_IMOB_ICMS_ST, &r.VL_IMOB_ICMS_FRT, &r.VL_IMOB_ICMS_DIF})
                l.Numero(moedaG(*c));
            l.Inteiro(r.NUM_PARC).Numero(moedaG(r.VL_PARC_PASS)).Numero(moedaG(r.VL_PARC_APROP));
        },
        qtd);
    // Before version 004 the layout has no G126: nothing written, nothing counted.
    for (const TRegistroG126 &p : r.RegistroG126)
        gravar(
            leiaute("G126"),
            [&](TLinhaEFD &l) {
                l.Data(p.DT_INI).Data(p.DT_FIM).Inteiro(p.NUM_PARC);
                for (const rtl::Currency *c : {&p.VL_PARC_PASS, &p.VL_TRIB_OC, &p.VL_TOTAL})
                    l.Numero(moedaG(*c));
                l.Decimal(p.IND_PER_SAI).Numero(moedaG(p.VL_PARC_APROP));
            },
            qtd);
    // A line carries no key of its parent, only its position tells it, so the items have to follow
    // their own document before the next one starts.
    for (const TRegistroG130 &d : r.RegistroG130) {
        gravar(
            leiaute("G130"),
            [&](TLinhaEFD &l) {
                l.Inteiro(d.IND_EMIT).Texto(d.COD_PART).Texto(d.COD_MOD).Texto(d.SERIE).Texto(d.NUM_DOC);
                l.Texto(d.CHV_NFE_CTE).Data(d.DT_DOC).Texto(d.NUM_DA);
            },
            qtd);
        for (const TRegistroG140 &i : d.RegistroG140) {
            // Checked for each item before its line is written. Without a block 0 the condition is
            // already false, so every item counts as not found, and the pointer is not followed.
            VerificarFmt(
                Bloco_0() && Bloco_0()->ExisteCodigoItem(i.COD_ITEM),
                QStringLiteral("(G-G140) ITENS: O código do item \"%s\" não existe no registro 0200!"),
                {i.COD_ITEM});
            gravar(
                leiaute("G140"),
                [&](TLinhaEFD &l) {
                    // QTDE and the applied amounts are plain doubles, so they go to Numero()
                    // without moedaG.
                    l.Texto(i.NUM_ITEM).Texto(i.COD_ITEM).Numero(i.QTDE).Texto(i.UNID);
                    for (const double *v : {&i.VL_ICMS_OP_APLICADO, &i.VL_ICMS_ST_APLICADO,
                                            &i.VL_ICMS_FRT_APLICADO, &i.VL_ICMS_DIF_APLICADO})
                        l.Numero(*v);
                },
                qtd);
        }
    }
}

void TBloco_G::WriteRegistroG990()
{
    // The count is complete only once the tree has been written.
    if (m_fechamento)
        gravarFechamento(qtdLin());
}
