// Block C's sales to consumers: the summaries of consumer sale notes (C300),
// the consumer sale notes (C350), the fiscal printers (C400) and the
// consolidated printer items of Bahia (C495), written after the goods notes.
#include "raduefdbloco_0.h"
#include "raduefdbloco_c.h"
#include "raduefdleiaute.h"
#include "raduspedfiscal.h"

#include <array>

namespace {

using namespace efdcampo;

// Printer coupon numbers (COO) and coupon numbers grew from six to nine
// digits in October 2013.
constexpr TJanelaEFD kConsumidorSeisDigitos = antesPeriodo(20131001);
// The two windows meet at 1 October 2013 and do not overlap: a period beginning 20130901 falls
// under the six digit field, one beginning 20131001 under the nine digit one. A field whose width
// changed is entered twice in its layout, once per window. Both constants must keep the same date,
// or some period would have both fields or neither.
constexpr TJanelaEFD kConsumidorNoveDigitos = desdePeriodo(20131001);
// From 2014 the informants of Bahia give the printers' items in C425.
constexpr int kBahiaC425Desde = 20140101;

// An amount whose zero gives an empty field.
constexpr TCampoEFD valorVazioConsumidor(const char *nome)
{
    // The values are positional: name, type, size 0, two decimals, then the flag that leaves the
    // field empty on zero, no further setting, and a window that holds for every period. The flag
    // is what sets this field apart; NR_TOT of C420 sets it by hand in the same place.
    return {nome, TTipoCampoEFD::Numero, 0, 2, true, nullptr, sempre};
}
constexpr TCampoEFD textoJanelaConsumidor(const char *nome, int tamanho, TJanelaEFD janela)
{
    // Here the zero flag is false and the window comes from the caller, so the same name can
    // appear twice in a layout with different sizes.
    return {nome, TTipoCampoEFD::Texto, tamanho, 0, false, nullptr, janela};
}
constexpr TCampoEFD inteiroJanelaConsumidor(const char *nome, int tamanho, TJanelaEFD janela)
{
    return {nome, TTipoCampoEFD::Inteiro, tamanho, 0, false, nullptr, janela};
}

// The order of the entries is the order of the fields in the line. The write methods push values
// by position and never by name, so an entry added, removed or moved here needs the same change in
// the lambda that fills C300. The same holds for each layout below.
constexpr TCampoEFD kCamposC300[] = {
    texto("COD_MOD", 2), texto("SER"),    texto("SUB"),    texto("NUM_DOC_INI"), texto("NUM_DOC_FIN"),
    data("DT_DOC"),      valor("VL_DOC"), valor("VL_PIS"), valor("VL_COFINS"),   texto("COD_CTA")};
constexpr TCampoEFD kCamposC310[] = {texto("NUM_DOC_CANC")};
// C320 and C390 list the same eight fields in the same order, because camposAnaliticoConsumidor
// fills both. They differ only in how the rate is declared, with a size of 6 here and with none in
// C390.
constexpr TCampoEFD kCamposC320[] = {texto("CST_ICMS", 3), texto("CFOP", 4),    valorTam("ALIQ_ICMS", 6),
                                     valor("VL_OPR"),      valor("VL_BC_ICMS"), valor("VL_ICMS"),
                                     valor("VL_RED_BC"),   texto("COD_OBS")};
constexpr TCampoEFD kCamposC321[] = {texto("COD_ITEM"), decimal("QTD", 3), texto("UNID"),
                                     valor("VL_ITEM"),  valor("VL_DESC"),  valor("VL_BC_ICMS"),
                                     valor("VL_ICMS"),  valor("VL_PIS"),   valor("VL_COFINS")};
// These two fields are joined to the end of the restitution layout, so camposRessarcimentoItem has
// to push them last.
constexpr TCampoEFD kCamposCSTCFOP[] = {texto("CST_ICMS"), texto("CFOP")};
// C380, C430 and C480: the restitution of C330 with the item's CST and CFOP.
constexpr auto kCamposRessarcimentoItem = JuntarCamposEFD(kCamposRessarcimentoSTEFD, kCamposCSTCFOP);
constexpr TCampoEFD kCamposC350[] = {texto("SER"),       texto("SUB_SER"),  texto("NUM_DOC"),
                                     data("DT_DOC"),     texto("CNPJ_CPF"), valor("VL_MERC"),
                                     valor("VL_DOC"),    valor("VL_DESC"),  valor("VL_PIS"),
                                     valor("VL_COFINS"), texto("COD_CTA")};
// VL_ITEM and VL_DESC carry three decimals, which the mask "#" writes.
constexpr TCampoEFD kCamposC370[] = {texto("NUM_ITEM", 3),
                                     texto("COD_ITEM"),
                                     decimal("QTD", 3),
                                     texto("UNID"),
                                     quantidadeMascara("VL_ITEM", 3),
                                     quantidadeMascara("VL_DESC", 3)};
constexpr TCampoEFD kCamposC390[] = {texto("CST_ICMS", 3), texto("CFOP", 4),    valor("ALIQ_ICMS"),
                                     valor("VL_OPR"),      valor("VL_BC_ICMS"), valor("VL_ICMS"),
                                     valor("VL_RED_BC"),   texto("COD_OBS")};
constexpr TCampoEFD kCamposC400[] = {texto("COD_MOD"), texto("ECF_MOD"), texto("ECF_FAB"), texto("ECF_CX")};
// There are seven entries but six values: NUM_COO_FIN stands twice, under windows that exclude
// each other, and the line gets the number once. Dropping either entry would leave the periods of
// its window without the field.
constexpr TCampoEFD kCamposC405[] = {data("DT_DOC"),
                                     inteiro("CRO", 3),
                                     inteiro("CRZ", 6),
                                     inteiroJanelaConsumidor("NUM_COO_FIN", 6, kConsumidorSeisDigitos),
                                     inteiroJanelaConsumidor("NUM_COO_FIN", 9, kConsumidorNoveDigitos),
                                     valor("GT_FIN"),
                                     valor("VL_BRT")};
constexpr TCampoEFD kCamposC410[] = {valor("VL_PIS"), valor("VL_COFINS")};
// NR_TOT is spelled out in full to set the flag that turns zero into an empty field; a total
// without a number keeps NR_TOT at its default of 0 and so shows nothing there.
constexpr TCampoEFD kCamposC420[] = {texto("COD_TOT_PAR"),
                                     valor("VLR_ACUM_TOT"),
                                     {"NR_TOT", TTipoCampoEFD::Inteiro, 2, 0, true, nullptr, sempre},
                                     texto("DESCR_NR_TOT")};
constexpr TCampoEFD kCamposC425[] = {texto("COD_ITEM"), decimal("QTD", 3), texto("UNID"),
                                     valor("VL_ITEM"),  valor("VL_PIS"),   valor("VL_COFINS")};
// Ten entries take nine values, since NUM_DOC is listed once for each window. The three amounts
// are left empty on zero, unlike those of C470.
constexpr TCampoEFD kCamposC460[] = {texto("COD_MOD"),
                                     texto("COD_SIT"),
                                     textoJanelaConsumidor("NUM_DOC", 6, kConsumidorSeisDigitos),
                                     textoJanelaConsumidor("NUM_DOC", 9, kConsumidorNoveDigitos),
                                     data("DT_DOC"),
                                     valorVazioConsumidor("VL_DOC"),
                                     valorVazioConsumidor("VL_PIS"),
                                     valorVazioConsumidor("VL_COFINS"),
                                     texto("CPF_CNPJ"),
                                     texto("NOM_ADQ")};
constexpr TCampoEFD kCamposC465[] = {texto("CHV_CFE"), texto("NUM_CCF")};
constexpr TCampoEFD kCamposC470[] = {
    texto("COD_ITEM"),    decimal("QTD", 3), decimal("QTD_CANC", 3),   texto("UNID"),   valor("VL_ITEM"),
    texto("CST_ICMS", 3), texto("CFOP", 4),  valorTam("ALIQ_ICMS", 6), valor("VL_PIS"), valor("VL_COFINS")};
constexpr TCampoEFD kCamposC495[] = {valorTam("ALIQ_ICMS", 6), texto("COD_ITEM"),  decimal("QTD", 3),
                                     decimal("QTD_CANC", 3),   texto("UNID"),      valor("VL_ITEM"),
                                     valor("VL_DESC"),         valor("VL_CANC"),   valor("VL_ACMO"),
                                     valor("VL_BC_ICMS"),      valor("VL_ICMS"),   valor("VL_ISEN"),
                                     valor("VL_NT"),           valor("VL_ICMS_ST")};

// The size is written out, so a new record needs both its row and a higher number. Too small a
// size does not compile, while too large a one compiles and leaves blank rows at the end. Three
// codes, C380, C430 and C480, share one layout.
constexpr std::array<TRegistroEFD, 21> kLeiauteBlocoCConsumidor = {{
    {"C300", kCamposC300},
    {"C310", kCamposC310},
    {"C320", kCamposC320},
    {"C321", kCamposC321},
    {"C330", kCamposRessarcimentoSTEFD},
    {"C350", kCamposC350},
    {"C370", kCamposC370},
    {"C380", kCamposRessarcimentoItem},
    {"C390", kCamposC390},
    {"C400", kCamposC400},
    {"C405", kCamposC405},
    {"C410", kCamposC410},
    {"C420", kCamposC420},
    {"C425", kCamposC425},
    {"C430", kCamposRessarcimentoItem},
    {"C460", kCamposC460},
    {"C465", kCamposC465},
    {"C470", kCamposC470},
    {"C480", kCamposRessarcimentoItem},
    {"C490", kCamposAnaliticoICMSEFD},
    {"C495", kCamposC495},
}};

const TRegistroEFD &registroConsumidor(const char *codigo)
{
    // The letter names the block the code is looked up in. The result is a reference into the
    // constant table, so nothing is built for each line written.
    return RegistroDoBlocoEFD(kLeiauteBlocoCConsumidor, codigo, 'C');
}

double moedaConsumidor(const rtl::Currency &c)
{
    return c.toDouble();
}

// The profile check of a list meant for exits.
QString naoEmSaidas(const char *registro)
{
    // Only %1 is filled here, with the record code. The %s has to survive, because verificarPerfil
    // puts the profile in its place later; naoEmSaidas("C310") gives a text that begins "O
    // RegistroC310" and still holds its %s.
    return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída, no %s, conforme ATO "
                          "COTEPE 09/08")
        .arg(QLatin1String(registro));
}

void camposRessarcimento(TLinhaEFD &l, const TRessarcimentoConsumidorEFD &r)
{
    // Thirteen values go out in layout order: the reason, the quantity, the unit, six plain
    // amounts and four variants. The amounts go through Decimal rather than Numero since they
    // carry six decimals.
    l.Texto(r.COD_MOT_REST_COMPL).Decimal(r.QUANT_CONV).Texto(r.UNID);
    for (double v :
         {r.VL_UNIT_CONV, r.VL_UNIT_ICMS_NA_OPERACAO_CONV, r.VL_UNIT_ICMS_OP_CONV,
          r.VL_UNIT_ICMS_OP_ESTOQUE_CONV, r.VL_UNIT_ICMS_ST_ESTOQUE_CONV, r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV})
        l.Decimal(v);
    // These four stay variants so that an amount not given can be told from an amount of zero.
    // Turning them into doubles would lose that difference.
    for (const QVariant *v : {&r.VL_UNIT_ICMS_ST_CONV_REST, &r.VL_UNIT_FCP_ST_CONV_REST,
                              &r.VL_UNIT_ICMS_ST_CONV_COMPL, &r.VL_UNIT_FCP_ST_CONV_COMPL})
        l.DecimalVariant(*v);
}

void camposAnaliticoConsumidor(TLinhaEFD &l, const TAnaliticoConsumidorEFD &a)
{
    // Serves both C320 and C390, so a change in the order here has to be made in both layouts. The
    // amounts are walked by pointer, which avoids copying them, and their order in the braces is
    // the order in the line.
    l.Texto(a.CST_ICMS).Texto(a.CFOP);
    for (const rtl::Currency *c : {&a.ALIQ_ICMS, &a.VL_OPR, &a.VL_BC_ICMS, &a.VL_ICMS, &a.VL_RED_BC})
        l.Numero(moedaConsumidor(*c));
    l.Texto(a.COD_OBS);
}

void camposRessarcimentoItem(TLinhaEFD &l, const TRessarcimentoItemConsumidorEFD &r)
{
    // The common part goes first, then the item's CST and CFOP, which makes fifteen values and
    // matches the joined layout.
    camposRessarcimento(l, r);
    l.Texto(r.CST_ICMS).Texto(r.CFOP);
}

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoCConsumidor()
{
    // The span only points at the constant table, which lives as long as the program, so a caller
    // may keep it.
    return kLeiauteBlocoCConsumidor;
}

void TBloco_C::verificarPerfil(int quantidade, int perfil, const QString &mensagem)
{
    // The profile passed in is the one in which the list should not appear. Nothing is reported
    // for an empty list, for a missing Bloco_0 or for an informant of another profile. With three
    // notes and pfPerfilA, for instance, the message comes up only if IND_PERFIL is pfPerfilA, and
    // once for the list, not once per note.
    if (quantidade == 0 || !Bloco_0() || Bloco_0()->GetRegistro0000()->IND_PERFIL != perfil)
        return;
    VerificarFmt(false, mensagem, {QStringLiteral("Perfil") + TextoPerfil(perfil)});
}

void TBloco_C::writeConsumidor(TRegistroC001 &a)
{
    // Each list is emptied as soon as its lines are written, which frees its children with it and
    // keeps a second call from writing the same records again. Whatever needs these records must
    // therefore read them before this call.
    writeRegistroC300(a.RegistroC300);
    a.RegistroC300.Clear();
    writeRegistroC350(a.RegistroC350);
    a.RegistroC350.Clear();
    for (const TRegistroC400 &r : a.RegistroC400) {
        gravar(
            registroConsumidor("C400"),
            [&](TLinhaEFD &l) { l.Texto(r.COD_MOD).Texto(r.ECF_MOD).Texto(r.ECF_FAB).Texto(r.ECF_CX); },
            qtdLin());
        for (const TRegistroC405 &z : r.RegistroC405)
            writeRegistroC405(z);
    }
    // The list can be emptied only after the loop, since r and z refer to elements inside it.
    a.RegistroC400.Clear();
    writeRegistroC495(a.RegistroC495);
    a.RegistroC495.Clear();
}

void TBloco_C::writeRegistroC300(const TRegistroC300List &lista)
{
    // The counter is held by reference, so what gravar does to it reaches the block's own count; a
    // plain copy would keep the change to itself.
    int64_t &qtd = qtdLin();
    verificarPerfil(lista.Count(), pfPerfilA, naoEmSaidas("C300"));
    for (const TRegistroC300 &r : lista) {
        gravar(
            registroConsumidor("C300"),
            [&](TLinhaEFD &l) {
                l.Texto(r.COD_MOD).Texto(r.SER).Texto(r.SUB).Texto(r.NUM_DOC_INI).Texto(r.NUM_DOC_FIN);
                l.Data(r.DT_DOC)
                    .Numero(moedaConsumidor(r.VL_DOC))
                    .Numero(moedaConsumidor(r.VL_PIS))
                    .Numero(moedaConsumidor(r.VL_COFINS));
                l.Texto(r.COD_CTA);
            },
            qtd);
        // The lists of children are checked once for each parent, so two summaries with cancelled
        // numbers in the wrong profile give two reports.
        verificarPerfil(r.RegistroC310.Count(), pfPerfilA, naoEmSaidas("C310"));
        for (const TRegistroC310 &c : r.RegistroC310)
            gravar(
                registroConsumidor("C310"), [&](TLinhaEFD &l) { l.Texto(c.NUM_DOC_CANC); }, qtd);
        verificarPerfil(r.RegistroC320.Count(), pfPerfilA, naoEmSaidas("C320"));
        // Lines go out depth first, because in the SPED file a child belongs to the nearest parent
        // line above it. One C320 with two items, the first with a restitution, gives C320, C321,
        // C330, C321. Writing all the items and then all the restitutions would tie the C330 to
        // the wrong item.
        for (const TRegistroC320 &an : r.RegistroC320) {
            gravar(
                registroConsumidor("C320"), [&](TLinhaEFD &l) { camposAnaliticoConsumidor(l, an); }, qtd);
            verificarPerfil(an.RegistroC321.Count(), pfPerfilA, naoEmSaidas("C321"));
            for (const TRegistroC321 &i : an.RegistroC321) {
                gravar(
                    registroConsumidor("C321"),
                    [&](TLinhaEFD &l) {
                        l.Texto(i.COD_ITEM).Decimal(i.QTD).Texto(i.UNID);
                        for (const rtl::Currency *c :
                             {&i.VL_ITEM, &i.VL_DESC, &i.VL_BC_ICMS, &i.VL_ICMS, &i.VL_PIS, &i.VL_COFINS})
                            l.Numero(moedaConsumidor(*c));
                    },
                    qtd);
                for (const TRegistroC330 &s : i.RegistroC330)
                    gravar(
                        registroConsumidor("C330"), [&](TLinhaEFD &l) { camposRessarcimento(l, s); }, qtd);
            }
        }
    }
}

void TBloco_C::writeRegistroC350(const TRegistroC350List &lista)
{
    int64_t &qtd = qtdLin();
    // The notes one by one are reported under profile B, whereas the summaries of C300 are
    // reported under profile A.
    verificarPerfil(lista.Count(), pfPerfilB, naoEmSaidas("C350"));
    for (const TRegistroC350 &r : lista) {
        gravar(
            registroConsumidor("C350"),
            [&](TLinhaEFD &l) {
                l.Texto(r.SER).Texto(r.SUB_SER).Texto(r.NUM_DOC).Data(r.DT_DOC).Texto(r.CNPJ_CPF);
                for (const rtl::Currency *c : {&r.VL_MERC, &r.VL_DOC, &r.VL_DESC, &r.VL_PIS, &r.VL_COFINS})
                    l.Numero(moedaConsumidor(*c));
                l.Texto(r.COD_CTA);
            },
            qtd);
        // All the items, each followed by its restitutions, come before the analytics of the note,
        // and the two lists are checked apart.
        verificarPerfil(r.RegistroC370.Count(), pfPerfilB, naoEmSaidas("C370"));
        for (const TRegistroC370 &i : r.RegistroC370) {
            gravar(
                registroConsumidor("C370"),
                [&](TLinhaEFD &l) {
                    l.Texto(i.NUM_ITEM).Texto(i.COD_ITEM).Decimal(i.QTD).Texto(i.UNID);
                    // The mask in the layout gives these two amounts three decimals, though they
                    // are pushed with the same Numero as amounts of two.
                    l.Numero(moedaConsumidor(i.VL_ITEM)).Numero(moedaConsumidor(i.VL_DESC));
                },
                qtd);
            for (const TRegistroC380 &s : i.RegistroC380)
                gravar(
                    registroConsumidor("C380"), [&](TLinhaEFD &l) { camposRessarcimentoItem(l, s); }, qtd);
        }
        verificarPerfil(r.RegistroC390.Count(), pfPerfilB, naoEmSaidas("C390"));
        for (const TRegistroC390 &an : r.RegistroC390)
            gravar(
                registroConsumidor("C390"), [&](TLinhaEFD &l) { camposAnaliticoConsumidor(l, an); }, qtd);
    }
}

void TBloco_C::writeRegistroC405(const TRegistroC405 &z)
{
    // Writes one daily reduction and all that hangs from it, in the order C410, C420 with its
    // items, C460 with its coupons' details, and C490. The caller must already have written the
    // C400 line of the printer.
    int64_t &qtd = qtdLin();
    gravar(
        registroConsumidor("C405"),
        [&](TLinhaEFD &l) {
            l.Data(z.DT_DOC).Inteiro(z.CRO).Inteiro(z.CRZ).Inteiro(z.NUM_COO_FIN);
            l.Numero(moedaConsumidor(z.GT_FIN)).Numero(moedaConsumidor(z.VL_BRT));
        },
        qtd);
    for (const TRegistroC410 &p : z.RegistroC410)
        gravar(
            registroConsumidor("C410"),
            [&](TLinhaEFD &l) { l.Numero(moedaConsumidor(p.VL_PIS)).Numero(moedaConsumidor(p.VL_COFINS)); },
            qtd);
    for (const TRegistroC420 &t : z.RegistroC420) {
        gravar(
            registroConsumidor("C420"),
            [&](TLinhaEFD &l) {
                l.Texto(t.COD_TOT_PAR)
                    .Numero(moedaConsumidor(t.VLR_ACUM_TOT))
                    .Inteiro(t.NR_TOT)
                    .Texto(t.DESCR_NR_TOT);
            },
            qtd);
        // This message has its own wording, since under profile A the record is described as not
        // mandatory rather than as one that must not be generated. It still needs the %s for the
        // profile.
        verificarPerfil(t.RegistroC425.Count(), pfPerfilA,
                        QStringLiteral("O RegistroC425, não é obrigatório no %s."));
        for (const TRegistroC425 &i : t.RegistroC425) {
            // The item must be known to record 0200 before its line is written. Without a Bloco_0
            // the condition is false as well, so the check then fails for every item, whereas the
            // profile checks stay silent in that case.
            VerificarFmt(
                Bloco_0() && Bloco_0()->ExisteCodigoItem(i.COD_ITEM),
                QStringLiteral("(C-C425) ITENS: O código do item \"%s\" não existe no registro 0200!"),
                {i.COD_ITEM});
            gravar(
                registroConsumidor("C425"),
                [&](TLinhaEFD &l) {
                    l.Texto(i.COD_ITEM).Decimal(i.QTD).Texto(i.UNID);
                    l.Numero(moedaConsumidor(i.VL_ITEM))
                        .Numero(moedaConsumidor(i.VL_PIS))
                        .Numero(moedaConsumidor(i.VL_COFINS));
                },
                qtd);
            for (const TRegistroC430 &s : i.RegistroC430)
                gravar(
                    registroConsumidor("C430"), [&](TLinhaEFD &l) { camposRessarcimentoItem(l, s); }, qtd);
        }
    }
    verificarPerfil(z.RegistroC460.Count(), pfPerfilB, naoEmSaidas("C460"));
    for (const TRegistroC460 &c : z.RegistroC460)
        writeRegistroC460(c);
    // The analytics close the reduction, after its last coupon. Layout and values both come from
    // the shared ICMS analytic, so neither can be changed for C490 alone.
    for (const TRegistroC490 &an : z.RegistroC490)
        gravar(
            registroConsumidor("C490"), [&](TLinhaEFD &l) { CamposAnaliticoICMSEFD(l, an); }, qtd);
}

void TBloco_C::writeRegistroC460(const TRegistroC460 &c)
{
    int64_t &qtd = qtdLin();
    // The events may be absent, hence the test before each use. When they are present, gravar
    // receives the address of the record's own hook, otherwise a null pointer.
    const TEventsBloco_C *ev = eventos();
    gravar(
        registroConsumidor("C460"),
        [&](TLinhaEFD &l) {
            // The situation is an enumeration and goes out as its two digit code. Zero amounts are
            // pushed like the others; it is the layout that leaves them empty.
            l.Texto(c.COD_MOD).Texto(TextoCodigoDoisDigitos(c.COD_SIT)).Texto(c.NUM_DOC).Data(c.DT_DOC);
            l.Numero(moedaConsumidor(c.VL_DOC))
                .Numero(moedaConsumidor(c.VL_PIS))
                .Numero(moedaConsumidor(c.VL_COFINS));
            l.Texto(c.CPF_CNPJ).Texto(c.NOM_ADQ);
        },
        qtd, ev ? &ev->OnWriteRegistroC460() : nullptr);

    // The profile check of a hooked list runs before its Before hook.
    verificarPerfil(c.RegistroC465.Count(), pfPerfilB, naoEmSaidas("C465"));
    // The Before and After hooks stand outside the loop, so they are called once for each coupon
    // even when its list is empty.
    if (ev)
        gancho(ev->OnBeforeWriteRegistroC465());
    for (const TRegistroC465 &k : c.RegistroC465)
        gravar(
            registroConsumidor("C465"), [&](TLinhaEFD &l) { l.Texto(k.CHV_CFE).Texto(k.NUM_CCF); }, qtd,
            ev ? &ev->OnWriteRegistroC465() : nullptr);
    if (ev)
        gancho(ev->OnAfterWriteRegistroC465());

    verificarPerfil(c.RegistroC470.Count(), pfPerfilB, naoEmSaidas("C470"));
    if (ev)
        gancho(ev->OnBeforeWriteRegistroC470());
    for (const TRegistroC470 &i : c.RegistroC470) {
        gravar(
            registroConsumidor("C470"),
            [&](TLinhaEFD &l) {
                l.Texto(i.COD_ITEM)
                    .Decimal(i.QTD)
                    .Decimal(i.QTD_CANC)
                    .Texto(i.UNID)
                    .Numero(moedaConsumidor(i.VL_ITEM));
                l.Texto(i.CST_ICMS).Texto(i.CFOP);
                l.Numero(moedaConsumidor(i.ALIQ_ICMS))
                    .Numero(moedaConsumidor(i.VL_PIS))
                    .Numero(moedaConsumidor(i.VL_COFINS));
            },
            qtd, ev ? &ev->OnWriteRegistroC470() : nullptr);
        // The restitutions follow their item at once and are written without a hook. The After
        // hook of C470 comes only when the last item and its C480 lines have been written.
        for (const TRegistroC480 &s : i.RegistroC480)
            gravar(
                registroConsumidor("C480"), [&](TLinhaEFD &l) { camposRessarcimentoItem(l, s); }, qtd);
    }
    if (ev)
        gancho(ev->OnAfterWriteRegistroC470());
}

void TBloco_C::writeRegistroC495(const TRegistroC495List &lista)
{
    const TRegistro0000 *r0000 = Bloco_0() ? Bloco_0()->GetRegistro0000() : nullptr;
    // The check fails only when all four conditions hold: there are items, the period begins on
    // 20140101 or later, record 0000 exists and its UF is BA. A period beginning 20131231 passes,
    // as does any period of another state. A missing record 0000 lets the list through, since the
    // state is then unknown.
    Verificar(!(lista.Count() > 0 && DataJanelaEFD(DT_INI()) >= kBahiaC425Desde && r0000 &&
                r0000->UF == QLatin1String("BA")),
              QStringLiteral("A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a este "
                             "registro devem apresentar o registro C425."));
    for (const TRegistroC495 &r : lista)
        gravar(
            registroConsumidor("C495"),
            [&](TLinhaEFD &l) {
                l.Numero(moedaConsumidor(r.ALIQ_ICMS))
                    .Texto(r.COD_ITEM)
                    .Decimal(r.QTD)
                    .Decimal(r.QTD_CANC)
                    .Texto(r.UNID);
                // Nine amounts after the five values above make the fourteen fields of the layout,
                // in the same order.
                for (const rtl::Currency *c : {&r.VL_ITEM, &r.VL_DESC, &r.VL_CANC, &r.VL_ACMO, &r.VL_BC_ICMS,
                                               &r.VL_ICMS, &r.VL_ISEN, &r.VL_NT, &r.VL_ICMS_ST})
                    l.Numero(moedaConsumidor(*c));
            },
            qtdLin());
}
