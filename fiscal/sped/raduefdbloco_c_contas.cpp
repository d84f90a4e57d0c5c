// Block C's supply bills and electronic coupons: utility bills (C500), the
// consolidated bills (C600), the bills in a single copy (C700), the CF-e SAT
// coupons (C800) and the SAT summaries (C860), written after the consumer
// sales.
#include "raduefdbloco_0.h"
#include "raduefdbloco_c.h"
#include "raduefdleiaute.h"
#include "raduspedfiscal.h"

#include <array>

namespace {

using namespace efdcampo;

// Declares the fields of block C's utility bill and SAT registers and turns the lists held under
// C001 into their lines. Each register has a field table, the tables are gathered in one layout
// array, and registroConta finds the entry that gravar needs beside a lambda supplying the values.
// The lambdas pass values without names, so their order must match the table's order. writeContas
// drives the work: it writes the groups from C500 to C860, parents before children, and clears
// each top-level list afterwards. The writers share the block's line counter through the reference
// that qtdLin returns.
constexpr TJanelaEFD kContaDesde014 = desdeVersao(vlVersao014);
constexpr TJanelaEFD kContaDesde016 = desdeVersao(vlVersao016);
constexpr TJanelaEFD kContaDesde017 = desdeVersao(vlVersao017);

// Builds a text field that belongs to the layout only within the given version window. The window
// has no default here, so a caller has to name the version that brought the field in.
constexpr TCampoEFD textoVersaoConta(const char *nome, TJanelaEFD janela)
{
    return {nome, TTipoCampoEFD::Texto, 0, 0, false, nullptr, janela};
}
// Differs from the versioned text helper in type and in the true flag, which makes a zero come out
// as an empty field. That is how TP_LIGACAO and IND_DEST are left blank: the writer hands over 0
// and the table does the rest.
constexpr TCampoEFD inteiroOuVazioConta(const char *nome, TJanelaEFD janela = sempre)
{
    return {nome, TTipoCampoEFD::Inteiro, 0, 0, true, nullptr, janela};
}

// The writer supplies all 39 values in this order and tests no version itself; the windows on the
// fields from CHV_DOCe onwards decide which of them belong to the file. A field added here needs
// its value added at the same position in writeRegistroC500, or the values after it shift by one.
constexpr TCampoEFD kCamposC500[] = {inteiro("IND_OPER"),
                                     inteiro("IND_EMIT"),
                                     texto("COD_PART"),
                                     texto("COD_MOD", 2),
                                     texto("COD_SIT"),
                                     texto("SER"),
                                     texto("SUB"),
                                     texto("COD_CONS"),
                                     texto("NUM_DOC", 9),
                                     data("DT_DOC"),
                                     data("DT_E_S"),
                                     valor("VL_DOC"),
                                     valor("VL_DESC"),
                                     valor("VL_FORN"),
                                     valor("VL_SERV_NT"),
                                     valor("VL_TERC"),
                                     valor("VL_DA"),
                                     valor("VL_BC_ICMS"),
                                     valor("VL_ICMS"),
                                     valor("VL_BC_ICMS_ST"),
                                     valor("VL_ICMS_ST"),
                                     texto("COD_INF"),
                                     valorOuVazio("VL_PIS"),
                                     valorOuVazio("VL_COFINS"),
                                     inteiroOuVazioConta("TP_LIGACAO"),
                                     texto("COD_GRUPO_TENSAO"),
                                     textoVersaoConta("CHV_DOCe", kContaDesde014),
                                     textoVersaoConta("FIN_DOCe", kContaDesde014),
                                     textoVersaoConta("CHV_DOCe_REF", kContaDesde014),
                                     inteiroOuVazioConta("IND_DEST", kContaDesde014),
                                     textoVersaoConta("COD_MUN_DEST", kContaDesde014),
                                     textoVersaoConta("COD_CTA", kContaDesde014),
                                     textoVersaoConta("COD_MOD_DOC_REF", kContaDesde016),
                                     textoVersaoConta("HASH_DOC_REF", kContaDesde016),
                                     textoVersaoConta("SER_DOC_REF", kContaDesde016),
                                     textoVersaoConta("NUM_DOC_REF", kContaDesde016),
                                     textoVersaoConta("MES_DOC_REF", kContaDesde016),
                                     valor("ENER_INJET", kContaDesde016),
                                     valor("OUTRAS_DED", kContaDesde016)};
// The values come from CamposItemFornecimentoEFD rather than from a lambda with its own list, so a
// change of order here has to agree with that shared function.
constexpr TCampoEFD kCamposC510[] = {
    texto("NUM_ITEM", 3), texto("COD_ITEM"), texto("COD_CLASS", 4),  decimal("QTD", 3),  texto("UNID"),
    valor("VL_ITEM"),     valor("VL_DESC"),  texto("CST_ICMS", 3),   texto("CFOP", 4),   valor("VL_BC_ICMS"),
    valor("ALIQ_ICMS"),   valor("VL_ICMS"),  valor("VL_BC_ICMS_ST"), valor("ALIQ_ST"),   valor("VL_ICMS_ST"),
    inteiro("IND_REC"),   texto("COD_PART"), valor("VL_PIS"),        valor("VL_COFINS"), texto("COD_CTA")};
// C590 and C790.
constexpr TCampoEFD kCamposAnaliticoConta[] = {
    texto("CST_ICMS", 3), texto("CFOP", 4), valorTam("ALIQ_ICMS", 6), valor("VL_OPR"),
    valor("VL_BC_ICMS"),  valor("VL_ICMS"), valor("VL_BC_ICMS_ST"),   valor("VL_ICMS_ST"),
    valor("VL_RED_BC"),   texto("COD_OBS")};
constexpr TCampoEFD kCamposC591[] = {valor("VL_FCP_OP"), valor("VL_FCP_ST")};
constexpr TCampoEFD kCamposC600[] = {texto("COD_MOD", 2), texto("COD_MUN", 7),  texto("SER", 4),
                                     texto("SUB", 3),     texto("COD_CONS", 2), valor("QTD_CONS"),
                                     valor("QTD_CANC"),   data("DT_DOC"),       valor("VL_DOC"),
                                     valor("VL_DESC"),    valor("CONS"),        valor("VL_FORN"),
                                     valor("VL_SERV_NT"), valor("VL_TERC"),     valor("VL_DA"),
                                     valor("VL_BC_ICMS"), valor("VL_ICMS"),     valor("VL_BC_ICMS_ST"),
                                     valor("VL_ICMS_ST"), valor("VL_PIS"),      valor("VL_COFINS")};
constexpr TCampoEFD kCamposC601[] = {texto("NUM_DOC_CANC")};
// ALIQ_ICMS uses the quantity descriptor, as QTD does, while the rate of C510 is declared as an
// ordinary amount. The two item tables also differ in order and fields, so they can't be merged.
constexpr TCampoEFD kCamposC610[] = {
    texto("COD_CLASS", 4), texto("COD_ITEM"), quantidadeMascara("QTD", 3),
    texto("UNID"),         valor("VL_ITEM"),  valor("VL_DESC"),
    texto("CST_ICMS", 3),  texto("CFOP", 4),  quantidadeMascara("ALIQ_ICMS", 3),
    valor("VL_BC_ICMS"),   valor("VL_ICMS"),  valor("VL_BC_ICMS_ST"),
    valor("VL_ICMS_ST"),   valor("VL_PIS"),   valor("VL_COFINS"),
    texto("COD_CTA")};
// Not interchangeable with kCamposAnaliticoConta although the field names are the same: VL_RED_BC
// stands before the two ST amounts here and after them in C590 and C790.
constexpr TCampoEFD kCamposC690[] = {texto("CST_ICMS", 3), texto("CFOP", 4),       valorTam("ALIQ_ICMS", 6),
                                     valor("VL_OPR"),      valor("VL_BC_ICMS"),    valor("VL_ICMS"),
                                     valor("VL_RED_BC"),   valor("VL_BC_ICMS_ST"), valor("VL_ICMS_ST"),
                                     texto("COD_OBS")};
constexpr TCampoEFD kCamposC700[] = {
    texto("COD_MOD", 2), texto("SER", 4),    inteiro("NRO_ORD_INI", 9), inteiro("NRO_ORD_FIN", 9),
    data("DT_DOC_INI"),  data("DT_DOC_FIN"), texto("NOM_MEST"),         texto("CHV_COD_DIG")};
constexpr TCampoEFD kCamposC791[] = {texto("UF"), valor("VL_BC_ICMS_ST"), valor("VL_ICMS_ST")};
constexpr TCampoEFD kCamposC800[] = {
    texto("COD_MOD", 2), texto("COD_SIT"), texto("NUM_CFE", 6), data("DT_DOC"),
    valor("VL_CFE"),     valor("VL_PIS"),  valor("VL_COFINS"),  texto("CNPJ_CPF"),
    texto("NR_SAT", 9),  texto("CHV_CFE"), valor("VL_DESC"),    valor("VL_MERC"),
    valor("VL_OUT_DA"),  valor("VL_ICMS"), valor("VL_PIS_ST"),  valor("VL_COFINS_ST")};
// The CF-e items' quantities go through the writer's mask, as the amounts do.
constexpr TCampoEFD kCamposC810[] = {texto("NUM_ITEM"), texto("COD_ITEM"), quantidadeMascara("QTD", 5),
                                     texto("UNID"),     valor("VL_ITEM"),  texto("CST_ICMS"),
                                     texto("CFOP")};
constexpr TCampoEFD kCamposC860[] = {texto("COD_MOD", 2), texto("NR_SAT"), data("DT_DOC"), texto("DOC_INI"),
                                     texto("DOC_FIM")};
// Has no amount field: the item gives quantity, unit and tax codes, unlike C810, which also
// carries VL_ITEM.
constexpr TCampoEFD kCamposC870[] = {texto("COD_ITEM"), quantidadeMascara("QTD", 5), texto("UNID"),
                                     texto("CST_ICMS"), texto("CFOP")};

// The size is written out by hand, so a new row needs a larger number: one row too many does not
// compile, while a number too large would leave blank entries at the end. The third member, where
// present, is the version window of the whole register, as opposed to the windows of single fields
// inside the tables. Several rows share one field table, so an edit to such a table changes every
// register that names it.
constexpr std::array<TRegistroEFD, 25> kLeiauteBlocoCContas = {{
    {"C500", kCamposC500},
    {"C510", kCamposC510},
    {"C590", kCamposAnaliticoConta},
    {"C591", kCamposC591},
    {"C595", kCamposObservacaoEFD},
    {"C597", kCamposAjusteObservacaoEFD},
    {"C600", kCamposC600},
    {"C601", kCamposC601},
    {"C610", kCamposC610},
    {"C690", kCamposC690},
    {"C700", kCamposC700},
    {"C790", kCamposAnaliticoConta},
    {"C791", kCamposC791},
    {"C800", kCamposC800},
    {"C810", kCamposC810},
    {"C815", kCamposRessarcimentoSTEFD},
    {"C850", kCamposAnaliticoICMSEFD},
    {"C855", kCamposObservacaoEFD, kContaDesde017},
    {"C857", kCamposAjusteObservacaoEFD, kContaDesde017},
    {"C860", kCamposC860},
    {"C870", kCamposC870},
    {"C880", kCamposRessarcimentoSTEFD},
    {"C890", kCamposAnaliticoICMSEFD},
    {"C895", kCamposObservacaoEFD, kContaDesde017},
    {"C897", kCamposAjusteObservacaoEFD, kContaDesde017},
}};

// Looks the register up by its code, so the writers don't depend on the position of a row in the
// array. A code used by a writer must therefore have a row in kLeiauteBlocoCContas.
const TRegistroEFD &registroConta(const char *codigo)
{
    return RegistroDoBlocoEFD(kLeiauteBlocoCContas, codigo, 'C');
}

// The line builder's Numero is fed doubles here, so currency amounts are converted at the last
// moment, when the line is built; the registers themselves keep the exact currency type.
double moedaConta(const rtl::Currency &c)
{
    return c.toDouble();
}

// The profile check of a list no movement of that profile gives.
QString naoEmEntradaNemSaida(const char *registro)
{
    // QString::arg replaces just the %1 marker, so C510 yields a text that names C510 and still
    // contains %s. That marker has to survive, because the text goes on to verificarPerfil as a
    // template.
    return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no %s , "
                          "conforme ATO COTEPE 09/08")
        .arg(QLatin1String(registro));
}

// Takes the common base class, which lets C590 and C790 use the same code; their children, C591
// and C791, are written by the callers.
void camposAnaliticoConta(TLinhaEFD &l, const TAnaliticoContaEFD &a)
{
    l.Texto(a.CST_ICMS).Texto(a.CFOP);
    // The list fixes the order of the seven amounts and must follow the table, with VL_RED_BC
    // last. Pointers are used so that the loop reads the register's own values without copying
    // them.
    for (const rtl::Currency *c :
         {&a.ALIQ_ICMS, &a.VL_OPR, &a.VL_BC_ICMS, &a.VL_ICMS, &a.VL_BC_ICMS_ST, &a.VL_ICMS_ST, &a.VL_RED_BC})
        l.Numero(moedaConta(*c));
    l.Texto(a.COD_OBS);
}

} // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run and
// the caller owns nothing.
std::span<const TRegistroEFD> LeiauteBlocoCContas()
{
    return kLeiauteBlocoCContas;
}

// Consumes the lists it writes: after a group's lines are out, its list is emptied, so a second
// call with the same C001 finds nothing left to write there. The groups go out in ascending
// register order, C500, C600, C700, C800 and C860.
void TBloco_C::writeContas(TRegistroC001 &a)
{
    // Must stay a reference. With a plain int64_t, the lines counted by gravar would be lost when
    // the method returns.
    int64_t &qtd = qtdLin();
    for (TRegistroC500 &r : a.RegistroC500)
        writeRegistroC500(r);
    a.RegistroC500.Clear();
    // The whole list is handed over, not one bill at a time, because the profile check of C600
    // looks at the number of bills before the first is written.
    writeRegistroC600(a.RegistroC600);
    a.RegistroC600.Clear();
    for (const TRegistroC700 &r : a.RegistroC700) {
        gravar(
            registroConta("C700"),
            [&](TLinhaEFD &l) {
                l.Texto(r.COD_MOD).Texto(r.SER).Inteiro(r.NRO_ORD_INI).Inteiro(r.NRO_ORD_FIN);
                l.Data(r.DT_DOC_INI).Data(r.DT_DOC_FIN).Texto(r.NOM_MEST).Texto(r.CHV_COD_DIG);
            },
            qtd);
        // The nesting of the loops gives the file its hierarchy: a C790 is followed at once by its
        // own C791 lines, before the next C790. Two summaries with one state each give C790, C791,
        // C790, C791.
        for (const TRegistroC790 &an : r.RegistroC790) {
            gravar(
                registroConta("C790"), [&](TLinhaEFD &l) { camposAnaliticoConta(l, an); }, qtd);
            for (const TRegistroC791 &st : an.RegistroC791)
                gravar(
                    registroConta("C791"),
                    [&](TLinhaEFD &l) {
                        l.Texto(st.UF).Numero(moedaConta(st.VL_BC_ICMS_ST)).Numero(moedaConta(st.VL_ICMS_ST));
                    },
                    qtd);
        }
    }
    a.RegistroC700.Clear();
    for (TRegistroC800 &r : a.RegistroC800)
        writeRegistroC800(r);
    a.RegistroC800.Clear();
    for (const TRegistroC860 &r : a.RegistroC860)
        writeRegistroC860(r);
    a.RegistroC860.Clear();
}

// Checks the bill first, then writes its C500 line, the C510 items, the C590 summaries with their
// C591 lines, and last the observations. The checks on the model and consumption class come before
// any output for this bill.
void TBloco_C::writeRegistroC500(TRegistroC500 &r)
{
    int64_t &qtd = qtdLin();
    static const QStringList kModelos = {QStringLiteral("06"), QStringLiteral("28"), QStringLiteral("29"),
                                         QStringLiteral("66")};
    // The comparison is on the exact text, so an empty model or "6" without its zero fails. The
    // two values in braces fill the two %s markers in that order: the model found, then the
    // accepted list.
    VerificarFmt(kModelos.contains(r.COD_MOD),
                 QStringLiteral("Registro C500 : O código do modelo \"%s\" não está na lista de valores "
                                "válidos \"%s\" !"),
                 {r.COD_MOD, QStringLiteral("[06, 28, 29, 66]")});
    // The class is judged together with the model, since the same code can be valid for one kind
    // of supply and not for another.
    VerificarFmt(
        ClasseConsumoValida(r.COD_MOD, r.COD_CONS),
        QStringLiteral("Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), "
                       "os valores válidos são \"%s\". Se o modelo for 29 (água canalizada), o valor "
                       "deve constar da Tabela 4.4.2 do Ato COTEPE/ICMS nº 09, de 18 de abril de "
                       "2008. !"),
        {QStringLiteral("[01, 02, 03, 04, 05, 06, 07, 08]")});
    // Both codes are worked out whatever the version writes: a value outside
    // its table ends the file.
    const QString finalidade =
        r.COD_MOD == QLatin1String("66") ? QString() : TextoFinalidadeEmissao(r.FIN_DOCe);
    // An entry gets 0, which the table turns into an empty field. Without this, an entry whose
    // IND_DEST was not touched would carry the register's default, idaContribuinteICMS. The
    // conversion is also skipped for entries, so its table check applies to exits alone.
    const int destinatario = r.IND_OPER == ioEntrada ? 0 : CodigoDestinatarioAcessante(r.IND_DEST);
    gravar(
        registroConta("C500"),
        [&](TLinhaEFD &l) {
            l.Inteiro(r.IND_OPER).Inteiro(r.IND_EMIT).Texto(r.COD_PART).Texto(r.COD_MOD);
            l.Texto(TextoCodigoDoisDigitos(r.COD_SIT)).Texto(r.SER).Texto(r.SUB).Texto(r.COD_CONS);
            l.Texto(r.NUM_DOC).Data(r.DT_DOC).Data(r.DT_E_S);
            // Eleven fields precede these ten amounts, so COD_INF, added next, is the 22nd value,
            // just as in kCamposC500. VL_PIS and VL_COFINS are kept out of the loop because
            // COD_INF stands before them.
            for (const rtl::Currency *c :
                 {&r.VL_DOC, &r.VL_DESC, &r.VL_FORN, &r.VL_SERV_NT, &r.VL_TERC, &r.VL_DA, &r.VL_BC_ICMS,
                  &r.VL_ICMS, &r.VL_BC_ICMS_ST, &r.VL_ICMS_ST})
                l.Numero(moedaConta(*c));
            l.Texto(r.COD_INF).Numero(moedaConta(r.VL_PIS)).Numero(moedaConta(r.VL_COFINS));
            // Both codes can end up empty. A TP_LIGACAO of 2 is written as 2 but a 4 gives an
            // empty field; a COD_GRUPO_TENSAO of 7 becomes "07" and 0 becomes empty.
            l.Inteiro(OrdinalAteTres(r.TP_LIGACAO)).Texto(TextoCodigoDoisDigitosOuVazio(r.COD_GRUPO_TENSAO));
            // For model 66 finalidade is an empty text, yet it is still passed, because leaving
            // the call out would move CHV_DOCe_REF into the position of FIN_DOCe.
            l.Texto(r.CHV_DOCe).Texto(finalidade).Texto(r.CHV_DOCe_REF).Inteiro(destinatario);
            l.Texto(r.COD_MUN_DEST).Texto(r.COD_CTA);
            for (const QString *s :
                 {&r.COD_MOD_DOC_REF, &r.HASH_DOC_REF, &r.SER_DOC_REF, &r.NUM_DOC_REF, &r.MES_DOC_REF})
                l.Texto(*s);
            // These two are variants so that an unset value, written as empty, can be told apart
            // from a real zero.
            l.NumeroVariant(r.ENER_INJET).NumeroVariant(r.OUTRAS_DED);
        },
        qtd);

    // The profile check of the hooked list runs before its Before hook.
    verificarPerfil(r.RegistroC510.Count(), pfPerfilB, naoEmEntradaNemSaida("C510"));
    // The event set may be null. In that case neither hook around the list runs, and gravar
    // receives a null pointer in place of the per-line hook.
    const TEventsBloco_C *ev = eventos();
    // The Before and After hooks stand outside the loop, so with an event set present they are
    // called even for a bill without items.
    if (ev)
        gancho(ev->OnBeforeWriteRegistroC510());
    for (const TRegistroC510 &i : r.RegistroC510)
        gravar(
            registroConta("C510"), [&](TLinhaEFD &l) { CamposItemFornecimentoEFD(l, i); }, qtd,
            ev ? &ev->OnWriteRegistroC510() : nullptr);
    if (ev)
        gancho(ev->OnAfterWriteRegistroC510());

    for (const TRegistroC590 &an : r.RegistroC590) {
        gravar(
            registroConta("C590"), [&](TLinhaEFD &l) { camposAnaliticoConta(l, an); }, qtd);
        // Depends on the list alone: a summary without entries gets no C591, while an entry whose
        // two amounts are zero still gets its line.
        for (const TRegistroC591 &f : an.RegistroC591)
            gravar(
                registroConta("C591"),
                [&](TLinhaEFD &l) { l.Numero(moedaConta(f.VL_FCP_OP)).Numero(moedaConta(f.VL_FCP_ST)); },
                qtd);
    }
    // The pointer to member tells the shared routine which list of the observation holds the
    // adjustments. That lets one routine serve C595 with C597, C855 with C857 and C895 with C897.
    gravarObservacoes(registroConta("C595"), registroConta("C597"), r.RegistroC595,
                      &TRegistroC595::RegistroC597, qtd);
}

// Writes each consolidated bill followed by its cancelled numbers, items and summaries. Profile
// checks are made per list, the one for C600 once and those of the children again for every bill,
// each just before the lines it concerns.
void TBloco_C::writeRegistroC600(const TRegistroC600List &lista)
{
    int64_t &qtd = qtdLin();
    verificarPerfil(lista.Count(), pfPerfilA, naoEmEntradaNemSaida("C600"));
    for (const TRegistroC600 &r : lista) {
        gravar(
            registroConta("C600"),
            [&](TLinhaEFD &l) {
                l.Texto(r.COD_MOD).Texto(r.COD_MUN).Texto(r.SER).Texto(r.SUB).Texto(r.COD_CONS);
                // QTD_CONS and QTD_CANC are counts held as currency, so they go through moedaConta
                // like the amounts, in keeping with their valor entries in the table.
                l.Numero(moedaConta(r.QTD_CONS)).Numero(moedaConta(r.QTD_CANC)).Data(r.DT_DOC);
                for (const rtl::Currency *c :
                     {&r.VL_DOC, &r.VL_DESC, &r.CONS, &r.VL_FORN, &r.VL_SERV_NT, &r.VL_TERC, &r.VL_DA,
                      &r.VL_BC_ICMS, &r.VL_ICMS, &r.VL_BC_ICMS_ST, &r.VL_ICMS_ST, &r.VL_PIS, &r.VL_COFINS})
                    l.Numero(moedaConta(*c));
            },
            qtd);
        verificarPerfil(r.RegistroC601.Count(), pfPerfilA, naoEmEntradaNemSaida("C601"));
        for (const TRegistroC601 &c : r.RegistroC601)
            gravar(
                registroConta("C601"), [&](TLinhaEFD &l) { l.Texto(c.NUM_DOC_CANC); }, qtd);
        verificarPerfil(r.RegistroC610.Count(), pfPerfilA, naoEmEntradaNemSaida("C610"));
        for (const TRegistroC610 &i : r.RegistroC610)
            gravar(
                registroConta("C610"),
                [&](TLinhaEFD &l) {
                    // QTD is already a double and needs no conversion, unlike the currency fields
                    // around it.
                    l.Texto(i.COD_CLASS).Texto(i.COD_ITEM).Numero(i.QTD).Texto(i.UNID);
                    l.Numero(moedaConta(i.VL_ITEM))
                        .Numero(moedaConta(i.VL_DESC))
                        .Texto(i.CST_ICMS)
                        .Texto(i.CFOP);
                    for (const rtl::Currency *c : {&i.ALIQ_ICMS, &i.VL_BC_ICMS, &i.VL_ICMS, &i.VL_BC_ICMS_ST,
                                                   &i.VL_ICMS_ST, &i.VL_PIS, &i.VL_COFINS})
                        l.Numero(moedaConta(*c));
                    l.Texto(i.COD_CTA);
                },
                qtd);
        verificarPerfil(r.RegistroC690.Count(), pfPerfilA, naoEmEntradaNemSaida("C690"));
        for (const TRegistroC690 &an : r.RegistroC690)
            gravar(
                registroConta("C690"),
                [&](TLinhaEFD &l) {
                    l.Texto(an.CST_ICMS).Texto(an.CFOP);
                    // VL_RED_BC comes fifth, ahead of the ST pair. Calling camposAnaliticoConta
                    // here would put the ST base in its place.
                    for (const rtl::Currency *c : {&an.ALIQ_ICMS, &an.VL_OPR, &an.VL_BC_ICMS, &an.VL_ICMS,
                                                   &an.VL_RED_BC, &an.VL_BC_ICMS_ST, &an.VL_ICMS_ST})
                        l.Numero(moedaConta(*c));
                    l.Texto(an.COD_OBS);
                },
                qtd);
    }
}

// Takes the coupon by non-const reference because a cancelled one is changed in place before its
// line is built. The items, the summaries and the observations follow the C800 line.
void TBloco_C::writeRegistroC800(TRegistroC800 &r)
{
    int64_t &qtd = qtdLin();
    // Worked out once and used in three places: to unset the PIS and COFINS values, to choose the
    // date and to pass on to ValorDoDocumentoEFD.
    const bool cancelado = DocumentoCanceladoEFD(r.COD_SIT);
    if (cancelado) {
        // The register itself changes: a cancelled, denied or voided coupon
        // keeps no PIS or COFINS.
        r.VL_PIS = QVariant();
        r.VL_COFINS = QVariant();
        r.VL_PIS_ST = QVariant();
        r.VL_COFINS_ST = QVariant();
    }
    gravar(
        registroConta("C800"),
        [&](TLinhaEFD &l) {
            // Only a cancelled coupon leaves an empty date empty; a regular
            // one writes it as the zero date, 30/12/1899.
            const QDate data = cancelado || r.DT_DOC.isValid() ? r.DT_DOC : QDate(1899, 12, 30);
            l.Texto(r.COD_MOD).Texto(TextoCodigoDoisDigitos(r.COD_SIT)).Texto(r.NUM_CFE).Data(data);
            // Goes through a variant and not Numero, because the result depends on the cancelled
            // flag and a plain number has no way to be empty.
            l.NumeroVariant(ValorDoDocumentoEFD(r.VL_CFE, cancelado));
            l.NumeroVariant(r.VL_PIS).NumeroVariant(r.VL_COFINS);
            l.Texto(r.CNPJ_CPF).Texto(r.NR_SAT).Texto(r.CHV_CFE);
            for (const rtl::Currency *c : {&r.VL_DESC, &r.VL_MERC, &r.VL_OUT_DA, &r.VL_ICMS})
                l.NumeroVariant(ValorDoDocumentoEFD(*c, cancelado));
            l.NumeroVariant(r.VL_PIS_ST).NumeroVariant(r.VL_COFINS_ST);
        },
        qtd);
    // The cancelled flag is not consulted from here on: whatever items and summaries the coupon
    // holds are written, whether it is regular or cancelled.
    for (const TRegistroC810 &i : r.RegistroC810) {
        gravar(
            registroConta("C810"),
            [&](TLinhaEFD &l) {
                l.Texto(i.NUM_ITEM)
                    .Texto(i.COD_ITEM)
                    .Numero(i.QTD)
                    .Texto(i.UNID)
                    .Numero(moedaConta(i.VL_ITEM));
                l.Texto(i.CST_ICMS).Texto(i.CFOP);
            },
            qtd);
        // Counted in the block's lines only: block 9 gives C815 the count of C810.
        gravar(
            registroConta("C815"), [&](TLinhaEFD &l) { CamposRessarcimentoSTEFD(l, i.RegistroC815); }, qtd);
    }
    for (const TRegistroC850 &an : r.RegistroC850)
        gravar(
            registroConta("C850"), [&](TLinhaEFD &l) { CamposAnaliticoICMSEFD(l, an); }, qtd);
    // Before version 017 the layout has no C855: nothing written, nothing counted.
    gravarObservacoes(registroConta("C855"), registroConta("C857"), r.RegistroC855,
                      &TRegistroC855::RegistroC857, qtd);
}

// Writes a summary line, then its item pairs, its analytic lines and its observations. With two
// C870 and one C890 and no observations that makes six lines: one C860, two C870 each with a C880,
// and one C890.
void TBloco_C::writeRegistroC860(const TRegistroC860 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        registroConta("C860"),
        [&](TLinhaEFD &l) {
            // The date is passed as it stands; the replacement by the zero date is particular to
            // C800.
            l.Texto(r.COD_MOD).Texto(r.NR_SAT).Data(r.DT_DOC).Texto(r.DOC_INI).Texto(r.DOC_FIM);
        },
        qtd);
    // The C880 is written inside this loop so that it directly follows the item it belongs to; it
    // is a single member of the item, not a list, so there is no empty case.
    for (const TRegistroC870 &i : r.RegistroC870) {
        gravar(
            registroConta("C870"),
            [&](TLinhaEFD &l) {
                l.Texto(i.COD_ITEM).Numero(i.QTD).Texto(i.UNID).Texto(i.CST_ICMS).Texto(i.CFOP);
            },
            qtd);
        // Counted in the block's lines only: block 9 gives C880 the count of C870.
        gravar(
            registroConta("C880"), [&](TLinhaEFD &l) { CamposRessarcimentoSTEFD(l, i.RegistroC880); }, qtd);
    }
    for (const TRegistroC890 &an : r.RegistroC890)
        gravar(
            registroConta("C890"), [&](TLinhaEFD &l) { CamposAnaliticoICMSEFD(l, an); }, qtd);
    // Before version 017 the layout has no C895: nothing written, nothing counted.
    gravarObservacoes(registroConta("C895"), registroConta("C897"), r.RegistroC895,
                      &TRegistroC895::RegistroC897, qtd);
}
