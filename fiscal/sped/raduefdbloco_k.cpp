/*
 * Checks the block K register tree and turns it into lines of the EFD file. A caller builds the
 * tree through the New methods, where a child goes under the last parent added, then calls
 * WriteRegistroK001 to walk it from the top and finally WriteRegistroK990. Where a record has
 * rules, they are tested just before its own line, so earlier lines have already gone through
 * gravar when an exception comes. The tables at the top decide which fields and registers exist
 * for a version and period; the write methods supply the values in the same order.
 */
#include "raduefdbloco_k.h"

#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

// Quantities of K210 to K302 (but K200 and K280) went from 3 to 6 decimals
// with version 013: two rows of one field.
#define RADU_QTD_K(nome, nulo)                                                                               \
    decimal(nome, 3, nulo, {vlVersao001, vlVersao012}), decimal(nome, 6, nulo, desdeVersao(vlVersao013))

constexpr TCampoEFD kCamposK001[] = {inteiro("IND_MOV")};
constexpr TCampoEFD kCamposK010[] = {inteiro("IND_TIPO_LEIAUTE")};
constexpr TCampoEFD kCamposK100[] = {data("DT_INI"), data("DT_FIN")};
constexpr TCampoEFD kCamposK200[] = {data("DT_EST"), texto("COD_ITEM"), decimal("QTD", 3), inteiro("IND_EST"),
                                     texto("COD_PART")};
// One Decimal call in writeK210 serves both rows of the macro, because their version ranges do not
// overlap: 001 to 012 takes 3 decimals, 013 onwards takes 6.
constexpr TCampoEFD kCamposK210[] = {data("DT_INI_OS"), data("DT_FIN_OS"), texto("COD_DOC_OS"),
                                     texto("COD_ITEM_ORI"), RADU_QTD_K("QTD_ORI", false)};
constexpr TCampoEFD kCamposK215[] = {texto("COD_ITEM_DES"), RADU_QTD_K("QTD_DES", false)};
// writeK100 passes QTD_DEST whatever the period, and the last two rows decide its fate: with a
// period starting on 2018-01-01, version 012 gives 3 decimals and version 013 gives 6; a start in
// 2017 matches neither row.
constexpr TCampoEFD kCamposK220[] = {
    data("DT_MOV"), texto("COD_ITEM_ORI"), texto("COD_ITEM_DEST"), RADU_QTD_K("QTD", false),
    // Both from 2018 on; before, the field is absent.
    decimal("QTD_DEST", 3, false, {vlVersao001, vlVersao012, 20180101, 0}),
    decimal("QTD_DEST", 6, false, {vlVersao013, kUltimaVersaoLeiaute, 20180101, 0})};
constexpr TCampoEFD kCamposK230[] = {data("DT_INI_OP"), data("DT_FIN_OP"), texto("COD_DOC_OP"),
                                     texto("COD_ITEM"), RADU_QTD_K("QTD_ENC", false)};
constexpr TCampoEFD kCamposK235[] = {data("DT_SAIDA"), texto("COD_ITEM"), RADU_QTD_K("QTD", false),
                                     texto("COD_INS_SUBST")};
constexpr TCampoEFD kCamposK250[] = {data("DT_PROD"), texto("COD_ITEM"), RADU_QTD_K("QTD", false)};
constexpr TCampoEFD kCamposK255[] = {data("DT_CONS"), texto("COD_ITEM"), RADU_QTD_K("QTD", false),
                                     texto("COD_INS_SUBST")};
constexpr TCampoEFD kCamposK260[] = {texto("COD_OP_OS"), texto("COD_ITEM"),
                                     data("DT_SAIDA"),   RADU_QTD_K("QTD_SAIDA", false),
                                     data("DT_RET"),     RADU_QTD_K("QTD_RET", false)};
constexpr TCampoEFD kCamposK265[] = {texto("COD_ITEM"), RADU_QTD_K("QTD_CONS", false),
                                     RADU_QTD_K("QTD_RET", false)};
constexpr TCampoEFD kCamposK270[] = {data("DT_INI_AP"),
                                     data("DT_FIN_AP"),
                                     texto("COD_OP_OS"),
                                     texto("COD_ITEM"),
                                     RADU_QTD_K("QTD_COR_POS", true),
                                     RADU_QTD_K("QTD_COR_NEG", true),
                                     texto("ORIGEM")};
constexpr TCampoEFD kCamposK275[] = {texto("COD_ITEM"), RADU_QTD_K("QTD_COR_POS", true),
                                     RADU_QTD_K("QTD_COR_NEG", true), texto("COD_INS_SUBST")};
constexpr TCampoEFD kCamposK280[] = {
    data("DT_EST"),     texto("COD_ITEM"), decimal("QTD_COR_POS", 3, true), decimal("QTD_COR_NEG", 3, true),
    inteiro("IND_EST"), texto("COD_PART")};
constexpr TCampoEFD kCamposK290[] = {data("DT_INI_OP"), data("DT_FIN_OP"), texto("COD_DOC_OP")};
// Shared by K291, K292, K301 and K302, so a change here alters four registers. One that has to
// differ needs an array of its own.
constexpr TCampoEFD kCamposKItemQtd[] = {texto("COD_ITEM"), RADU_QTD_K("QTD", false)};
constexpr TCampoEFD kCamposK300[] = {data("DT_PROD")};
constexpr TCampoEFD kCamposK990[] = {inteiro("QTD_LIN_K")};

#undef RADU_QTD_K

// A final true marks a register of the complete layout only, read as soLeiauteCompleto. K292 and
// K302 carry it while K291 and K301, with the same fields, do not. The array size has to follow
// the rows: one row too many does not compile, but a size too large compiles and leaves empty rows
// at the end.
constexpr std::array<TRegistroEFD, 23> kLeiauteBlocoK = {{
    {"K001", kCamposK001},
    {"K010", kCamposK010, desdeVersao(vlVersao017)},
    {"K100", kCamposK100},
    {"K200", kCamposK200},
    {"K210", kCamposK210, sempre, true},
    {"K215", kCamposK215, sempre, true},
    {"K220", kCamposK220},
    {"K230", kCamposK230},
    {"K235", kCamposK235, sempre, true},
    {"K250", kCamposK250},
    {"K255", kCamposK255, sempre, true},
    {"K260", kCamposK260, sempre, true},
    {"K265", kCamposK265, sempre, true},
    {"K270", kCamposK270},
    {"K275", kCamposK275, sempre, true},
    {"K280", kCamposK280},
    {"K290", kCamposK290},
    {"K291", kCamposKItemQtd},
    {"K292", kCamposKItemQtd, sempre, true},
    {"K300", kCamposK300},
    {"K301", kCamposKItemQtd},
    {"K302", kCamposKItemQtd, sempre, true},
    {"K990", kCamposK990},
}};

// Block K's checks end the file.
[[noreturn]] void recusarK(const QString &mensagem)
{
    throw rtl::Exception(mensagem);
}
[[noreturn]] void recusarKFiscal(const QString &mensagem)
{
    // Only writeK210 raises this type; the other checks of the block go through recusarK. A
    // handler that selects by exception type has to know both.
    throw ERADuSPEDFiscalException(mensagem);
}

bool dentroDoPeriodoK(const QDateTime &data, const TRegistroK100 &k100)
{
    // Both ends count, and the time of day is dropped: with DT_FIN on 31 January at 00:00, a
    // movement on 31 January at 15:30 is still inside.
    return data.date() >= k100.DT_INI.date() && data.date() <= k100.DT_FIN.date();
}

// Common to K220, K250 and K300. K210 tests its end date with the same function but has a message
// of its own.
const QString kForaPeriodoK100 = QStringLiteral(
    "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100");

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoK()
{
    // The table has static storage, so the span stays valid for the whole run.
    return kLeiauteBlocoK;
}

// The list names the registers of the table except K001, K010 and K990. A register added to the
// table under K100 belongs here too.
TBloco_K::TBloco_K(TBloco_0 *bloco0)
    : TBlocoEFDArvore(bloco0, 'K', LeiauteBlocoK(),
                      {"K100", "K200", "K210", "K215", "K220", "K230", "K235", "K250", "K255", "K260",
                       "K265", "K270", "K275", "K280", "K290", "K291", "K292", "K300", "K301", "K302"})
{
}

// The new K100 is still without dates. The caller fills them in afterwards, and they are tested
// against the period of the file only in writeK100.
TRegistroK100 *TBloco_K::RegistroK100New()
{
    return m_abertura->RegistroK100.New();
}

TRegistroK200 *TBloco_K::RegistroK200New()
{
    // m_abertura has to be set before this call. The parent is the last K100 in the list, so the
    // children of one period must be added before the next K100 is created.
    TRegistroK100List &periodos = m_abertura->RegistroK100;
    if (periodos.Count() == 0)
        recusarK(
            QStringLiteral("O registro K200 deve ser filho do registro K100, e não existe nenhum K100 pai!"));
    return periodos[periodos.Count() - 1]->RegistroK200.New();
}

TRegistroK230 *TBloco_K::RegistroK230New()
{
    TRegistroK100List &periodos = m_abertura->RegistroK100;
    if (periodos.Count() == 0)
        recusarK(
            QStringLiteral("O registro K230 deve ser filho do registro K100, e não existe nenhum K100 pai!"));
    return periodos[periodos.Count() - 1]->RegistroK230.New();
}

TRegistroK235 *TBloco_K::RegistroK235New()
{
    TRegistroK100List &periodos = m_abertura->RegistroK100;
    const int n = periodos.Count();
    // The count is tested first, so that periodos[n - 1] is not reached with n at 0. Only the last
    // K100 is searched: if January has a K230 and a February K100 is then added, this raises until
    // February has a K230 as well.
    if (n == 0 || periodos[n - 1]->RegistroK230.Count() == 0)
        recusarK(
            QStringLiteral("O registro K235 deve ser filho do registro K230, e não existe nenhum K230 pai!"));
    TRegistroK230List &producoes = periodos[n - 1]->RegistroK230;
    return producoes[producoes.Count() - 1]->RegistroK235.New();
}

bool TBloco_K::FormaReduzida() const
{
    // IND_TIPO_LEIAUTE starts as tlSimplificado, so from version 018 a caller who leaves K010
    // untouched gets the short form. tlRestritoSaldos gives it too. Before version 018 the field
    // has no influence here, and without a K001 the answer is false.
    return versao() >= vlVersao018 && m_abertura && m_abertura->RegistroK010.IND_TIPO_LEIAUTE != tlCompleto;
}

bool TBloco_K::GravaRegistroK010() const
{
    // Asks the layout table rather than comparing versions, so the starting version of K010 is
    // kept in one place, its row in kLeiauteBlocoK.
    return ExisteRegistroEFD(leiaute("K010"), versao(), DT_INI());
}

bool TBloco_K::gravar(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos)
{
    // Returns before campos is called, so a skipped register neither builds a line nor reaches the
    // counter. This covers K215, K255, K265 and K275, whose loops have no test of their own for
    // the short form.
    if (registro.soLeiauteCompleto && FormaReduzida())
        return false;
    return TBlocoEFDMoldura::gravar(registro, campos, qtdLin());
}

void TBloco_K::WriteRegistroK001()
{
    // The opening line comes first and its result decides whether K010 and the periods follow at
    // all.
    if (!gravarAberturaComDados())
        return;
    const TRegistroK001 &r = *m_abertura;
    // Called for any version; the K010 row of the table, which begins at version 017, is what
    // limits it.
    gravar(leiaute("K010"), [&](TLinhaEFD &l) { l.Inteiro(r.RegistroK010.IND_TIPO_LEIAUTE); });
    for (const TRegistroK100 &k100 : r.RegistroK100)
        writeK100(k100);
}

void TBloco_K::writeK100(const TRegistroK100 &r)
{
    // The members DT_INI and DT_FIN of r are the dates of this K100, while the calls DT_INI() and
    // DT_FIN() give the period of the file. Each date of the K100 must fall inside that period,
    // ends included.
    if (r.DT_INI.date() < DT_INI() || r.DT_INI.date() > DT_FIN())
        recusarK(QStringLiteral("A data inicial está fora do periodo do EFD!"));
    if (r.DT_FIN.date() < DT_INI() || r.DT_FIN.date() > DT_FIN())
        recusarK(QStringLiteral("A data final está fora do periodo do EFD!"));
    gravar(leiaute("K100"), [&](TLinhaEFD &l) { l.Data(r.DT_INI).Data(r.DT_FIN); });

    for (const TRegistroK200 &f : r.RegistroK200) {
        // The full date and time are compared here, not just the day, so the caller should fill
        // DT_EST and the DT_FIN of the K100 with the same time.
        if (f.DT_EST != r.DT_FIN)
            recusarK(
                QStringLiteral("A data do estoque deve ser igual à data final do período de apuração – campo "
                               "DT_FIN do Registro K100"));
        // Stock held by third parties, or belonging to them, needs the participant. A code made of
        // blanks counts as empty.
        if (f.IND_EST != estProprioEmPoderInformante && f.COD_PART.trimmed().isEmpty())
            recusarK(
                QStringLiteral("O campo COD_PART será obrigatório conforme informação do campo IND_EST"));
        // The calls follow the order of kCamposK200, since a value is matched to its field by
        // position. Moving one without the other puts values in the wrong fields.
        gravar(leiaute("K200"), [&](TLinhaEFD &l) {
            l.Data(f.DT_EST).Texto(f.COD_ITEM).Decimal(f.QTD).Inteiro(f.IND_EST).Texto(f.COD_PART);
        });
    }
    for (const TRegistroK210 &f : r.RegistroK210)
        writeK210(r, f);
    for (const TRegistroK220 &f : r.RegistroK220) {
        if (!dentroDoPeriodoK(f.DT_MOV, r))
            recusarK(kForaPeriodoK100);
        gravar(leiaute("K220"), [&](TLinhaEFD &l) {
            l.Data(f.DT_MOV).Texto(f.COD_ITEM_ORI).Texto(f.COD_ITEM_DEST).Decimal(f.QTD).Decimal(f.QTD_DEST);
        });
    }
    for (const TRegistroK230 &f : r.RegistroK230)
        writeK230(f);
    for (const TRegistroK250 &f : r.RegistroK250) {
        if (!dentroDoPeriodoK(f.DT_PROD, r))
            recusarK(kForaPeriodoK100);
        gravar(leiaute("K250"), [&](TLinhaEFD &l) { l.Data(f.DT_PROD).Texto(f.COD_ITEM).Decimal(f.QTD); });
        for (const TRegistroK255 &g : f.RegistroK255)
            gravar(leiaute("K255"), [&](TLinhaEFD &l) {
                l.Data(g.DT_CONS).Texto(g.COD_ITEM).Decimal(g.QTD).Texto(g.COD_INS_SUBST);
            });
    }
    // gravar alone would drop these lines in the short form, but the date check would still run
    // and could raise over a record that is not written. The test around the loop prevents that.
    if (!FormaReduzida())
        for (const TRegistroK260 &f : r.RegistroK260) {
            if (f.DT_SAIDA.date() > r.DT_FIN.date())
                recusarK(QStringLiteral("A data de saída deve ser menor ou igual a DT_FIN do Registro K100"));
            gravar(leiaute("K260"), [&](TLinhaEFD &l) {
                l.Texto(f.COD_OP_OS)
                    .Texto(f.COD_ITEM)
                    .Data(f.DT_SAIDA)
                    .Decimal(f.QTD_SAIDA)
                    .Data(f.DT_RET)
                    .Decimal(f.QTD_RET);
            });
            for (const TRegistroK265 &g : f.RegistroK265)
                gravar(leiaute("K265"),
                       [&](TLinhaEFD &l) { l.Texto(g.COD_ITEM).Decimal(g.QTD_CONS).Decimal(g.QTD_RET); });
        }
    for (const TRegistroK270 &f : r.RegistroK270) {
        gravar(leiaute("K270"), [&](TLinhaEFD &l) {
            l.Data(f.DT_INI_AP)
                .Data(f.DT_FIN_AP)
                .Texto(f.COD_OP_OS)
                .Texto(f.COD_ITEM)
                .Decimal(f.QTD_COR_POS)
                .Decimal(f.QTD_COR_NEG)
                .Texto(f.ORIGEM);
        });
        for (const TRegistroK275 &g : f.RegistroK275)
            gravar(leiaute("K275"), [&](TLinhaEFD &l) {
                l.Texto(g.COD_ITEM).Decimal(g.QTD_COR_POS).Decimal(g.QTD_COR_NEG).Texto(g.COD_INS_SUBST);
            });
    }
    for (const TRegistroK280 &f : r.RegistroK280) {
        // A correction concerns an earlier period, so the limit is strict: for a K100 starting on
        // 1 March, 28 February is accepted and 1 March raises.
        if (f.DT_EST.date() >= r.DT_INI.date())
            recusarK(QStringLiteral(
                "A data do estoque que está sendo corrigido deve ser anterior à data informada no "
                "campo DT_INI do Registro K100"));
        gravar(leiaute("K280"), [&](TLinhaEFD &l) {
            l.Data(f.DT_EST)
                .Texto(f.COD_ITEM)
                .Decimal(f.QTD_COR_POS)
                .Decimal(f.QTD_COR_NEG)
                .Inteiro(f.IND_EST)
                .Texto(f.COD_PART);
        });
    }
    for (const TRegistroK290 &f : r.RegistroK290) {
        // These two checks make the start date and the document depend on each other, and an end
        // date requires both. An order still open, with start and document but no end date,
        // passes, and so does a record with none of the three.
        if ((!f.COD_DOC_OP.isEmpty() || f.DT_FIN_OP.isValid()) && !f.DT_INI_OP.isValid())
            recusarK(QStringLiteral(
                "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"));
        if ((f.DT_INI_OP.isValid() || f.DT_FIN_OP.isValid()) && f.COD_DOC_OP.isEmpty())
            recusarK(QStringLiteral(
                "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OP ou DT_FIN_OP"));
        gravar(leiaute("K290"),
               [&](TLinhaEFD &l) { l.Data(f.DT_INI_OP).Data(f.DT_FIN_OP).Texto(f.COD_DOC_OP); });
        // Items follow their own K290 directly, K291 before K292, because a child line belongs to
        // the parent line above it.
        writeItens(leiaute("K291"), f.RegistroK291);
        writeItens(leiaute("K292"), f.RegistroK292);
    }
    for (const TRegistroK300 &f : r.RegistroK300) {
        if (!dentroDoPeriodoK(f.DT_PROD, r))
            recusarK(kForaPeriodoK100);
        gravar(leiaute("K300"), [&](TLinhaEFD &l) { l.Data(f.DT_PROD); });
        writeItens(leiaute("K301"), f.RegistroK301);
        writeItens(leiaute("K302"), f.RegistroK302);
    }
}

void TBloco_K::writeK210(const TRegistroK100 &pai, const TRegistroK210 &r)
{
    // Leaves before the checks, so incomplete order data does not stop a file in the short form.
    if (FormaReduzida())
        return;
    // Together with the next two checks this leaves two accepted states: document, start and end
    // all present, or none of them.
    if ((!r.COD_DOC_OS.isEmpty() || r.DT_FIN_OS.isValid()) && !r.DT_INI_OS.isValid())
        recusarKFiscal(QStringLiteral(
            "O campo DT_INI_OS será obrigatório quando informado o campo COD_DOC_OS ou DT_FIN_OS"));
    if (r.DT_INI_OS.isValid() && r.COD_DOC_OS.isEmpty())
        recusarKFiscal(
            QStringLiteral("O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS."));
    if (!r.COD_DOC_OS.isEmpty()) {
        // The start may lie before the K100, as an order can begin in an earlier period; only the
        // end has to fall within this one.
        if (r.DT_INI_OS.date() > pai.DT_FIN.date())
            recusarKFiscal(
                QStringLiteral("O campo DT_INI_OS deve ser menor ou igual a DT_FIN do registro K100."));
        // An order without an end date lies outside every period.
        if (!r.DT_FIN_OS.isValid() || !dentroDoPeriodoK(r.DT_FIN_OS, pai))
            recusarKFiscal(QStringLiteral(
                "O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100"));
    }
    // Without an order both dates are invalid here, which Qt compares as equal, so the record
    // passes. With one, both are valid and a reversed pair raises.
    if (r.DT_FIN_OS < r.DT_INI_OS)
        recusarKFiscal(QStringLiteral("O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS"));
    gravar(leiaute("K210"), [&](TLinhaEFD &l) {
        l.Data(r.DT_INI_OS).Data(r.DT_FIN_OS).Texto(r.COD_DOC_OS).Texto(r.COD_ITEM_ORI).Decimal(r.QTD_ORI);
    });
    for (const TRegistroK215 &g : r.RegistroK215)
        gravar(leiaute("K215"), [&](TLinhaEFD &l) { l.Texto(g.COD_ITEM_DES).Decimal(g.QTD_DES); });
}

void TBloco_K::writeK230(const TRegistroK230 &r)
{
    if ((!r.COD_DOC_OP.isEmpty() || r.DT_FIN_OP.isValid()) && !r.DT_INI_OP.isValid())
        recusarK(QStringLiteral(
            "O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"));
    if ((r.DT_INI_OP.isValid() || r.DT_FIN_OP.isValid()) && r.COD_DOC_OP.isEmpty())
        recusarK(QStringLiteral(
            "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OS ou DT_FIN_OS"));
    gravar(leiaute("K230"), [&](TLinhaEFD &l) {
        l.Data(r.DT_INI_OP).Data(r.DT_FIN_OP).Texto(r.COD_DOC_OP).Texto(r.COD_ITEM).Decimal(r.QTD_ENC);
    });
    // Placed after the K230 line, which the short form keeps, and before the K235 checks, which it
    // does not need.
    if (FormaReduzida())
        return;
    for (const TRegistroK235 &g : r.RegistroK235) {
        // With no start date in the K230 the comparison is false for any DT_SAIDA, since an
        // invalid QDateTime is not later than another.
        if (g.DT_SAIDA < r.DT_INI_OP)
            recusarK(QStringLiteral(
                "A data de saída deve ser igual ou posterior ao início da produção, informado em "
                "DT_INI_OP do Registro K230"));
        gravar(leiaute("K235"), [&](TLinhaEFD &l) {
            l.Data(g.DT_SAIDA).Texto(g.COD_ITEM).Decimal(g.QTD).Texto(g.COD_INS_SUBST);
        });
    }
}

void TBloco_K::writeItens(const TRegistroEFD &registro, const TRegistroKItemQtdList &itens)
{
    // Repeats the test of gravar because the quantity check below comes first: in the short form a
    // zero in K292 or K302 must not raise.
    if (registro.soLeiauteCompleto && FormaReduzida())
        return;
    for (const TRegistroKItemQtd &g : itens) {
        // Zero is refused as well as a negative quantity. The message takes the register code from
        // the table row, so one text serves the four registers.
        if (g.QTD <= 0)
            recusarK(QStringLiteral(
                         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em "
                         "QTD do Registro %1")
                         .arg(QLatin1String(registro.codigo)));
        gravar(registro, [&](TLinhaEFD &l) { l.Texto(g.COD_ITEM).Decimal(g.QTD); });
    }
}

void TBloco_K::WriteRegistroK990()
{
    // Has to run after WriteRegistroK001, as qtdLin() holds the count reached by the lines written
    // so far.
    if (m_fechamento)
        gravarFechamento(qtdLin());
}
