/*
 * Lays out the lines of block H as constant field tables and writes the inventories under H001,
 * each H005 followed by its items and each item by its H011, H020 and H030 lines. Unlike a lookup
 * by code, the writers here use named references into the table, because H005 has two forms.
 * RegistroH005New and RegistroH010New build the tree in the order of the calls. WriteRegistroH001
 * must come before WriteRegistroH990, which reports the lines counted until then.
 */
#include "raduefdbloco_h.h"

#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"

#include <array>
#include <string_view>

namespace {

using namespace efdcampo;

// Periods are whole numbers in year, month, day order. This window looks at the period alone,
// whatever the layout version.
constexpr TJanelaEFD kJanelaDesdeJulho2012 = desdePeriodo(20120701);
// H020 and the reason of H005 came with version 005 for periods from July
// 2012 (H030 only with version 014).
constexpr TJanelaEFD kJanelaV005Julho2012 = {vlVersao005, kUltimaVersaoLeiaute, 20120701, 0};

constexpr TCampoEFD kCamposH001[] = {inteiro("IND_MOV")};
// Outside the window of MOT_INV the line ends after VL_INV.
constexpr TCampoEFD kCamposH005[] = {data("DT_INV"), valor("VL_INV"), texto("MOT_INV", 0, kJanelaV005Julho2012)};
// Versions 001 to 004 under profile D close H005 with the fixed reason 05.
constexpr TCampoEFD kCamposH005PerfilD[] = {data("DT_INV"), valor("VL_INV"), texto("MOT_INV")};
// VL_ITEM_IR belongs to periods from January 2015 on; earlier ones have the first nine fields.
constexpr TCampoEFD kCamposH010[] = {texto("COD_ITEM"),  texto("UNID"),    decimal("QTD", 3),
                                     decimal("VL_UNIT", 6), valor("VL_ITEM"), inteiro("IND_PROP"),
                                     texto("COD_PART"),  texto("TXT_COMPL"), texto("COD_CTA"),
                                     decimal("VL_ITEM_IR", 2, false, desdePeriodo(20150101))};
constexpr TCampoEFD kCamposH011[] = {texto("TXT")};
constexpr TCampoEFD kCamposH020[] = {texto("CST_ICMS"), valor("BC_ICMS"), valor("VL_ICMS")};
constexpr TCampoEFD kCamposH030[] = {decimal("VL_ICMS_OP", 6), decimal("VL_BC_ICMS_ST", 6),
                                     decimal("VL_ICMS_ST", 6), decimal("VL_FCP", 6)};
constexpr TCampoEFD kCamposH990[] = {inteiro("QTD_LIN_H")};

// The references below pick entries by position, so a new entry goes at the end, or the indexes
// have to be changed with it.
constexpr std::array<TRegistroEFD, 8> kLeiauteBlocoH = {{
    {"H001", kCamposH001},
    {"H005", kCamposH005},
    {"H010", kCamposH010},
    {"H011", kCamposH011, kJanelaDesdeJulho2012},
    {"H020", kCamposH020, kJanelaV005Julho2012},
    {"H030", kCamposH030, kRessarcimentoST},
    {"H990", kCamposH990},
    // The second form of H005, found by the writer, not by code.
    {"H005", kCamposH005PerfilD, {vlVersao001, vlVersao004}},
}};
// H001 and H990, at positions 0 and 6, need no reference, as the base class writes them.
constexpr const TRegistroEFD &kLeiauteH005 = kLeiauteBlocoH[1];
constexpr const TRegistroEFD &kLeiauteH010 = kLeiauteBlocoH[2];
constexpr const TRegistroEFD &kLeiauteH011 = kLeiauteBlocoH[3];
constexpr const TRegistroEFD &kLeiauteH020 = kLeiauteBlocoH[4];
constexpr const TRegistroEFD &kLeiauteH030 = kLeiauteBlocoH[5];
constexpr const TRegistroEFD &kLeiauteH005PerfilD = kLeiauteBlocoH[7];

// The code is the enum value plus one behind a fixed zero, so 4 becomes 05. A value outside the
// two bounds becomes 01.
QString motivoInventario(TRADuMotivoInventario motivo)
{
    const int codigo = motivo >= miFinalPeriodo && motivo <= miControleMercadoriaST ? motivo + 1 : 1;
    return QStringLiteral("0%1").arg(codigo);
}

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoH()
{
    return kLeiauteBlocoH;
}

TBloco_H::TBloco_H(TBloco_0 *bloco0)
    : TBlocoEFDArvore(bloco0, 'H', LeiauteBlocoH(), {"H005", "H010", "H011", "H020", "H030"})
{
}

// The opening register must already exist, here and in RegistroH010New.
TRegistroH005 *TBloco_H::RegistroH005New()
{
    return m_abertura->RegistroH005.New();
}

// Adds the item to the last H005 created, so the items of one inventory must be added before the
// next H005. With three inventories the item goes to index 2.
TRegistroH010 *TBloco_H::RegistroH010New()
{
    TRegistroH005List &inventarios = m_abertura->RegistroH005;
    if (inventarios.Count() == 0)
        throw rtl::Exception(
            QStringLiteral("O registro H010 deve ser filho do registro H005, e não existe nenhum H005 pai!"));
    return inventarios[inventarios.Count() - 1]->RegistroH010.New();
}

// Adds the line counter of the block, so that no writer can leave it out. It hides the method of
// the same name in the base class, hence the qualified call.
bool TBloco_H::gravar(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos)
{
    return TBlocoEFDMoldura::gravar(registro, campos, qtdLin());
}

void TBloco_H::writeH005(const TRegistroH005 &r)
{
    const TRegistro0000 *r0000 = Bloco_0() ? Bloco_0()->GetRegistro0000() : nullptr;
    // Version 004 under profile D takes the second form, version 005 the ordinary one. Without
    // block 0 or its register 0000 the ordinary form is used too.
    const bool perfilD = r0000 && r0000->IND_PERFIL == pfPerfilD && Bloco_0()->VersaoLeiaute() <= vlVersao004;
    if (perfilD)
        gravar(kLeiauteH005PerfilD, [&](TLinhaEFD &l) {
            // The MOT_INV of the record is not looked at in this form.
            l.Data(r.DT_INV).Numero(r.VL_INV.toDouble()).Texto(QStringLiteral("05"));
        });
    else
        gravar(kLeiauteH005, [&](TLinhaEFD &l) {
            l.Data(r.DT_INV).Numero(r.VL_INV.toDouble()).Texto(motivoInventario(r.MOT_INV));
        });
    for (const TRegistroH010 &item : r.RegistroH010)
        writeH010(item);
}

void TBloco_H::writeH010(const TRegistroH010 &r)
{
    // The calls follow kCamposH010 in order and kind: Decimal for fields declared with decimal,
    // Numero for those declared with valor.
    gravar(kLeiauteH010, [&](TLinhaEFD &l) {
        l.Texto(r.COD_ITEM)
            .Texto(r.UNID)
            .Decimal(r.QTD)
            .Decimal(r.VL_UNIT)
            .Numero(r.VL_ITEM.toDouble())
            .Inteiro(r.IND_PROP)
            .Texto(r.COD_PART)
            .Texto(r.TXT_COMPL)
            .Texto(r.COD_CTA)
            .Decimal(r.VL_ITEM_IR);
    });
    // The three kinds of children are written whenever the lists hold them; the windows of their
    // entries decide whether a line comes out.
    for (const TRegistroH011 &f : r.RegistroH011)
        gravar(kLeiauteH011, [&](TLinhaEFD &l) { l.Texto(f.TXT); });
    for (const TRegistroH020 &f : r.RegistroH020)
        gravar(kLeiauteH020, [&](TLinhaEFD &l) {
            l.Texto(f.CST_ICMS).Numero(f.BC_ICMS.toDouble()).Numero(f.VL_ICMS.toDouble());
        });
    for (const TRegistroH030 &f : r.RegistroH030)
        gravar(kLeiauteH030, [&](TLinhaEFD &l) {
            l.Decimal(f.VL_ICMS_OP).Decimal(f.VL_BC_ICMS_ST).Decimal(f.VL_ICMS_ST).Decimal(f.VL_FCP);
        });
}

void TBloco_H::WriteRegistroH001()
{
    // Also stops here when H001 does not exist, so the loop may use m_abertura.
    if (!gravarAberturaComDados())
        return;
    for (const TRegistroH005 &r : m_abertura->RegistroH005)
        writeH005(r);
}

void TBloco_H::WriteRegistroH990()
{
    if (m_fechamento)
        gravarFechamento(qtdLin());
}
