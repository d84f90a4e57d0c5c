/*
 * Writes the goods notes of block C with the lines below them, and the opening and closing lines
 * that frame the block. Constant tables give each register its fields, and the writers fill a line
 * by handing over values in that same order. WriteRegistroC001 walks the notes, each followed by
 * its children, and then passes control to the consumer sales and the supply bills. The writers
 * share one line count, kept in the closing register, so WriteRegistroC990 has to be called last.
 * The period's start and the layout version decide which codes and fields apply, and the owner's
 * hooks can alter lines or leave notes out.
 */
#include "raduefdbloco_c.h"

#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"
#include "raduspedfiscal.h"

#include <QVariant>
#include <array>

namespace {

using namespace efdcampo;

// Freight payer codes: three eras by the period's start.
constexpr TJanelaEFD kFreteDesde2012 = desdePeriodo(20120101);
// This window and the one from 2012 are both open towards the future, so a period in 2019 falls in
// both. Whoever tests them has to ask for 2018 first.
constexpr TJanelaEFD kFreteDesde2018 = desdePeriodo(20180101);
// Payment codes: "other" and "no payment" swapped their codes in July 2012.
constexpr TJanelaEFD kPagamentoDesdeJulho2012 = desdePeriodo(20120701);

// The writers pass values without naming the field, so the position in these tables is the only
// link between a value and its field. A field inserted, removed or moved here needs the same
// change in the lambda that writes the register.
constexpr TCampoEFD kCamposC001[] = {inteiro("IND_MOV")};
// COD_SIT, IND_PGTO and IND_FRT are text although their codes are digits: the first keeps its
// leading zero, and the other two must be able to stay empty when the period has no code for the
// value.
constexpr TCampoEFD kCamposC100[] = {inteiro("IND_OPER"),
                                     inteiro("IND_EMIT"),
                                     texto("COD_PART"),
                                     texto("COD_MOD"),
                                     texto("COD_SIT"),
                                     texto("SER"),
                                     texto("NUM_DOC"),
                                     texto("CHV_NFE"),
                                     data("DT_DOC"),
                                     data("DT_E_S"),
                                     valor("VL_DOC"),
                                     texto("IND_PGTO"),
                                     valor("VL_DESC"),
                                     valor("VL_ABAT_NT"),
                                     valor("VL_MERC"),
                                     texto("IND_FRT"),
                                     valor("VL_FRT"),
                                     valor("VL_SEG"),
                                     valor("VL_OUT_DA"),
                                     valor("VL_BC_ICMS"),
                                     valor("VL_ICMS"),
                                     valor("VL_BC_ICMS_ST"),
                                     valor("VL_ICMS_ST"),
                                     valor("VL_IPI"),
                                     valorOuVazio("VL_PIS"),
                                     valorOuVazio("VL_COFINS"),
                                     valorOuVazio("VL_PIS_ST"),
                                     valorOuVazio("VL_COFINS_ST")};
constexpr TCampoEFD kCamposC105[] = {texto("OPER"), texto("UF")};
constexpr TCampoEFD kCamposC110[] = {texto("COD_INF"), texto("TXT_COMPL")};
constexpr TCampoEFD kCamposC111[] = {texto("NUM_PROC"), inteiro("IND_PROC")};
constexpr TCampoEFD kCamposC112[] = {inteiro("COD_DA"), texto("UF"),     texto("NUM_DA"), texto("COD_AUT"),
                                     valor("VL_DA"),    data("DT_VCTO"), data("DT_PGTO")};
// CHV_DOCe carries its own version window, while the register itself has none. The window belongs
// to the field, so C113 is still written for older layouts.
constexpr TCampoEFD kCamposC113[] = {
    inteiro("IND_OPER"), inteiro("IND_EMIT"), texto("COD_PART"),
    texto("COD_MOD"),    texto("SER"),        texto("SUB"),
    texto("NUM_DOC"),    data("DT_DOC"),      texto("CHV_DOCe", 0, desdeVersao(vlVersao011))};
constexpr TCampoEFD kCamposC114[] = {texto("COD_MOD"), texto("ECF_FAB"), texto("ECF_CX"), texto("NUM_DOC"),
                                     data("DT_DOC")};
constexpr TCampoEFD kCamposC115[] = {inteiro("IND_CARGA"), texto("CNPJ_COL"),    texto("IE_COL"),
                                     texto("CPF_COL"),     texto("COD_MUN_COL"), texto("CNPJ_ENTG"),
                                     texto("IE_ENTG"),     texto("CPF_ENTG"),    texto("COD_MUN_ENTG")};
constexpr TCampoEFD kCamposC116[] = {texto("COD_MOD"), texto("NR_SAT"), texto("CHV_CFE"), texto("NUM_CFE"),
                                     data("DT_DOC")};
constexpr TCampoEFD kCamposC120[] = {inteiro("COD_DOC_IMP"), texto("NUM_DOC_IMP"), valor("PIS_IMP"),
                                     valor("COFINS_IMP"), texto("NUM_ACDRAW")};
constexpr TCampoEFD kCamposC130[] = {valor("VL_SERV_NT"), valor("VL_BC_ISSQN"), valor("VL_ISSQN"),
                                     valor("VL_BC_IRRF"), valor("VL_IRRF"),     valor("VL_BC_PREV"),
                                     valor("VL_PREV")};
// IND_TIT is text because its codes have two digits, such as "00", and an integer field would not
// hold the leading zero.
constexpr TCampoEFD kCamposC140[] = {inteiro("IND_EMIT"), texto("IND_TIT"),       texto("DESC_TIT"),
                                     texto("NUM_TIT"),    inteiro("QTD_PARC", 2), valor("VL_TIT")};
constexpr TCampoEFD kCamposC141[] = {texto("NUM_PARC"), data("DT_VCTO"), valor("VL_PARC")};
constexpr TCampoEFD kCamposC160[] = {texto("COD_PART"), texto("VEIC_ID"),  inteiro("QTD_VOL"),
                                     valor("PESO_BRT"), valor("PESO_LIQ"), texto("UF_ID")};
constexpr TCampoEFD kCamposC165[] = {texto("COD_PART"),  texto("VEIC_ID"),  texto("COD_AUT"),
                                     texto("NR_PASSE"),  texto("HORA"),     texto("TEMPER"),
                                     inteiro("QTD_VOL"), valor("PESO_BRT"), valor("PESO_LIQ"),
                                     texto("NOM_MOT"),   texto("CPF"),      texto("UF_ID")};
constexpr TCampoEFD kCamposItemC185[] = {texto("NUM_ITEM"), texto("COD_ITEM"), texto("CST_ICMS"),
                                         texto("CFOP")};
// The four item fields come first and the shared ST group after them. The C185 writer follows the
// same split, four texts and then CamposRessarcimentoSTEFD, so a new item field goes at the same
// place in both.
constexpr auto kCamposC185 = JuntarCamposEFD(kCamposItemC185, kCamposRessarcimentoSTEFD);
// The quantity and the unit values are doubles in the register and are declared with decimal, not
// valor. Their writer therefore calls Decimal, where the money fields of the other registers go
// through Numero.
constexpr TCampoEFD kCamposC186[] = {texto("NUM_ITEM"),
                                     texto("COD_ITEM"),
                                     texto("CST_ICMS"),
                                     texto("CFOP"),
                                     texto("COD_MOT_REST_COMPL"),
                                     decimal("QUANT_CONV", 6),
                                     texto("UNID"),
                                     texto("COD_MOD_ENTRADA"),
                                     texto("SERIE_ENTRADA"),
                                     texto("NUM_DOC_ENTRADA"),
                                     texto("CHV_DFE_ENTRADA"),
                                     data("DT_DOC_ENTRADA"),
                                     texto("NUM_ITEM_ENTRADA"),
                                     decimal("VL_UNIT_CONV_ENTRADA", 6),
                                     decimal("VL_UNIT_ICMS_OP_CONV_ENTRADA", 6),
                                     decimal("VL_UNIT_BC_ICMS_ST_CONV_ENTRADA", 6),
                                     decimal("VL_UNIT_ICMS_ST_CONV_ENTRADA", 6),
                                     decimal("VL_UNIT_FCP_ST_CONV_ENTRADA", 6)};
constexpr TCampoEFD kCamposC190[] = {texto("CST_ICMS", 3),   texto("CFOP", 4),    valorTam("ALIQ_ICMS", 6),
                                     valor("VL_OPR"),        valor("VL_BC_ICMS"), valor("VL_ICMS"),
                                     valor("VL_BC_ICMS_ST"), valor("VL_ICMS_ST"), valor("VL_RED_BC"),
                                     valor("VL_IPI"),        texto("COD_OBS")};
constexpr TCampoEFD kCamposC191[] = {valor("VL_FCP_OP"), valor("VL_FCP_ST"), valor("VL_FCP_RET")};
constexpr TCampoEFD kCamposC990[] = {inteiro("QTD_LIN_C")};

// The size is written by hand and has to change together with the rows; one row too many does not
// compile. A window after the fields, as on C191, limits the whole register, whereas a window
// inside a field list limits a single field.
constexpr std::array<TRegistroEFD, 24> kLeiauteBlocoC = {{
    {"C001", kCamposC001},
    {"C100", kCamposC100},
    {"C101", kCamposPartilhaICMSEFD},
    {"C105", kCamposC105},
    {"C110", kCamposC110},
    {"C111", kCamposC111},
    {"C112", kCamposC112},
    {"C113", kCamposC113},
    {"C114", kCamposC114},
    {"C115", kCamposC115},
    {"C116", kCamposC116},
    {"C120", kCamposC120},
    {"C130", kCamposC130},
    {"C140", kCamposC140},
    {"C141", kCamposC141},
    {"C160", kCamposC160},
    {"C165", kCamposC165},
    {"C185", kCamposC185},
    {"C186", kCamposC186},
    {"C190", kCamposC190},
    {"C191", kCamposC191, desdeVersao(vlVersao013)},
    {"C195", kCamposObservacaoEFD},
    {"C197", kCamposAjusteObservacaoEFD},
    {"C990", kCamposC990},
}};

// Plain amounts reach Numero through this one conversion. The amounts of C100 that may have to
// stay empty take another way, ValorDoDocumentoEFD with NumeroVariant.
double moedaC(const rtl::Currency &c)
{
    return c.toDouble();
}

// IND_FRT by the period's era: before 2012, 2012 to 2017, from 2018.
QString textoFreteC100(TRADuIndicadorFrete valor, int era)
{
    // The row is the era and the column is the ordinal of the freight kind. Column 3 gives "1"
    // before 2012, "0" from 2012 to 2017 and "3" from 2018. In the first two rows several kinds
    // share a code, so the kind cannot be recovered from the written file. A new freight kind
    // needs a column in all three rows.
    static constexpr std::array<std::array<const char *, 7>, 3> kCodigos = {{
        {"1", "2", "0", "1", "2", "9", ""},
        {"0", "1", "2", "0", "1", "9", ""},
        {"0", "1", "2", "3", "4", "9", ""},
    }};
    // Keeps an ordinal outside the enumeration from indexing past the table; such a value gives an
    // empty field. The era is not checked, so the caller must pass 0, 1 or 2.
    if (valor < frEmitente || valor > frNenhum)
        return QString();
    return QString::fromLatin1(kCodigos[static_cast<std::size_t>(era)][static_cast<std::size_t>(valor)]);
}

// IND_PGTO: a payment kind without a code in the period is written empty,
// as "not given", rather than as another kind's code.
QString textoPagamentoC100(TRADuIndicadorPagamento valor, bool desdeJulho2012)
{
    // With tpgOutros, a period starting in June 2012 gives an empty field and one starting in July
    // gives "2". With tpgSemPagamento it is the reverse: "9" in June and empty in July. There is
    // no default branch, so a compiler that warns about unhandled enumerators can point out a new
    // payment kind; an invalid value falls through to the empty return.
    switch (valor) {
    case tpgVista:
        return QStringLiteral("0");
    case tpgPrazo:
        return QStringLiteral("1");
    case tpgOutros:
        return desdeJulho2012 ? QStringLiteral("2") : QString();
    case tpgSemPagamento:
        return desdeJulho2012 ? QString() : QStringLiteral("9");
    case tpgNenhum:
        break;
    }
    return QString();
}

// Turns the ordinal of the title kind into its two-digit code: 2 gives "02", 4 jumps to "99", and
// anything else, such as 5 or -1, gives an empty field.
QString textoTituloC140(int ordinal)
{
    if (ordinal >= 0 && ordinal <= 3)
        return TextoCodigoDoisDigitos(ordinal);
    return ordinal == 4 ? QStringLiteral("99") : QString();
}

} // namespace

// The span points at the constant table above, which lives as long as the program, so callers may
// keep it without copying.
std::span<const TRegistroEFD> LeiauteBlocoC()
{
    return kLeiauteBlocoC;
}

// The braces list the register types that get a counter, including those written by the block's
// other units. C001 and C990 are not among them. A new register type needs its name here as well
// as a RADU_CONTADOR_EFD line in the class.
TBloco_C::TBloco_C(TRADuSPEDFiscal *owner, TBloco_0 *bloco0)
    : TBlocoEFDArvore(bloco0, 'C', LeiauteBlocoC(),
                      {"C100", "C101", "C105", "C110", "C111", "C112", "C113", "C114", "C115", "C116",
                       "C120", "C130", "C140", "C141", "C160", "C165", "C170", "C171", "C172", "C173",
                       "C174", "C175", "C176", "C177", "C178", "C179", "C180", "C181", "C185", "C186",
                       "C190", "C191", "C195", "C197", "C300", "C310", "C320", "C321", "C330", "C350",
                       "C370", "C380", "C390", "C400", "C405", "C410", "C420", "C425", "C430", "C460",
                       "C465", "C470", "C480", "C490", "C495", "C500", "C510", "C590", "C591", "C595",
                       "C597", "C600", "C601", "C610", "C690", "C700", "C790", "C791", "C800", "C810",
                       "C850", "C855", "C857", "C860", "C870", "C890", "C895", "C897"}),
      m_owner(owner)
{
}

// The result may be null and has to be tested before use. It is fetched again for each hooked list
// and not stored, so a change of the owner's hooks takes effect from the next list on.
const TEventsBloco_C *TBloco_C::eventos() const
{
    return m_owner ? m_owner->EventsBloco_C() : nullptr;
}

// Compares enumerators by their order, which holds only while the versions are declared from the
// oldest to the newest.
bool TBloco_C::versaoDesde(TRADuVersaoLeiaute minima) const
{
    return versao() >= minima;
}

// The condition is true when the movement is the wrong one, hence the negation, as VerificarFmt
// takes what must hold. An empty list reports nothing, and an entry note with three C165 gives one
// report, not three. The text is filled in two passes: arg replaces %1 and %2 here, and the %s
// marks stay for the profile names.
void TBloco_C::verificarDirecao(int quantidade, bool condicao, const char *registro, const char *movimento)
{
    if (quantidade == 0)
        return;
    VerificarFmt(!condicao,
                 QStringLiteral("O Registro%1, não deve ser gerado em movimentações de %2, no %s e no %s, "
                                "conforme ATO COTEPE 09/08")
                     .arg(QLatin1String(registro), QString::fromUtf8(movimento)),
                 {QStringLiteral("PerfilA"), QStringLiteral("PerfilB")});
}

void TBloco_C::WriteRegistroC001()
{
    // Both registers are needed even to open the block, because the line count that qtdLin gives
    // is a field of the closing register.
    if (!m_abertura || !m_fechamento)
        return;
    // A block left open keeps its C001 line; later calls add only new registers.
    if (qtdLin() == 0)
        gravarAbertura(*m_abertura, qtdLin());
    TRegistroC001 &a = *m_abertura;
    // Without the data indicator the method stops here, and the lists are neither written nor
    // emptied: notes filled under another indicator stay in the tree.
    if (a.IND_MOV != imComDados)
        return;
    // The list is emptied after the whole of it has been walked, so that the next slice does not
    // write the same notes again. Notes that the check handler left out are dropped too and have
    // to be added anew if they are still wanted. The three groups follow the ascending order of
    // the register codes.
    writeRegistroC100(a.RegistroC100);
    a.RegistroC100.Clear();
    writeConsumidor(a);
    writeContas(a);
}

// Takes the count as it stands at this moment, so lines written to the block afterwards would be
// absent from the total.
void TBloco_C::WriteRegistroC990()
{
    if (m_fechamento)
        gravarFechamento(qtdLin());
}

// Writes each note and, right after it, its children. What depends on the period and the version
// is the same for the whole list and is settled once before the loop. The list is not const
// because cancelled notes are changed in place.
void TBloco_C::writeRegistroC100(TRegistroC100List &lista)
{
    const int dtIni = DataJanelaEFD(DT_INI());
    const TRADuVersaoLeiaute v = versao();
    // The later window is asked first because a date from 2018 on also satisfies the one from
    // 2012. A period starting on 1 March 2015 fails the first test, passes the second and gets era
    // 1, the middle row of the freight table.
    const int eraFrete = kFreteDesde2018.contem(v, dtIni) ? 2 : kFreteDesde2012.contem(v, dtIni) ? 1 : 0;
    const bool pagamentoNovo = kPagamentoDesdeJulho2012.contem(v, dtIni);
    const TRegistroEFD &leiauteC100 = leiaute("C100");

    // One flag for the whole list: a handler that sets it leaves out this
    // note and every later one until it clears it again.
    bool abortar = false;
    for (TRegistroC100 &r : lista) {
        // The last test asks whether a handler is set at all; calling an empty std::function would
        // throw.
        if (m_owner && m_owner->ChecksBloco_C() && m_owner->ChecksBloco_C()->OnCheckRegistroC100()) {
            // The handler sees the note as the caller filled it, before the key check and before a
            // cancelled note loses its dates. A note left out here skips the key check as well, so
            // it causes no report.
            m_owner->ChecksBloco_C()->OnCheckRegistroC100()(r, abortar);
            if (abortar)
                continue;
        }
        // Only model 55 is held to have an access key, and a voided number is exempt; a cancelled
        // note still needs its key. A key made of blanks counts as missing because it is trimmed
        // first. The check has to stay above the block that clears cancelled notes, since the
        // message prints DT_DOC.
        VerificarFmt(
            !(r.COD_MOD == QLatin1String("55") && r.COD_SIT != sdInutilizado &&
              r.CHV_NFE.trimmed().isEmpty()),
            QStringLiteral("(C-C100) Nota: %s\r\n         Série: %s\r\n         Emitida no dia: %s\r\n"
                           "         Modelo: %s\r\n         ChaveNF: %s\r\n"),
            {r.NUM_DOC, r.SER, r.DT_DOC.toString(QStringLiteral("dd/MM/yyyy")), r.COD_MOD, r.CHV_NFE});

        const bool cancelado = DocumentoCanceladoEFD(r.COD_SIT);
        if (cancelado) {
            // The register itself changes: a cancelled, denied or voided
            // number keeps only its identity.
            r.DT_DOC = QDate();
            r.DT_E_S = QDate();
            r.IND_FRT = frNenhum;
            r.IND_PGTO = tpgNenhum;
        }
        // Must not be merged with the cancelled flag: it affects only the ST and IPI amounts,
        // while an NFC-e keeps its dates, payment, freight and other amounts.
        const bool nfce = r.COD_MOD == QLatin1String("65");
        gravar(
            leiauteC100,
            [&](TLinhaEFD &l) {
                l.Inteiro(r.IND_OPER)
                    .Inteiro(r.IND_EMIT)
                    .Texto(r.COD_PART)
                    .Texto(r.COD_MOD)
                    .Texto(TextoCodigoDoisDigitos(r.COD_SIT))
                    .Texto(r.SER)
                    .Texto(r.NUM_DOC)
                    .Texto(r.CHV_NFE)
                    .Data(r.DT_DOC)
                    .Data(r.DT_E_S)
                    .NumeroVariant(ValorDoDocumentoEFD(r.VL_DOC, cancelado))
                    .Texto(textoPagamentoC100(r.IND_PGTO, pagamentoNovo));
                // Amounts go as variants because an empty field and a zero are different things in
                // the file, and a plain number could not stay empty.
                for (const rtl::Currency *c : {&r.VL_DESC, &r.VL_ABAT_NT, &r.VL_MERC})
                    l.NumeroVariant(ValorDoDocumentoEFD(*c, cancelado));
                l.Texto(textoFreteC100(r.IND_FRT, eraFrete));
                for (const rtl::Currency *c : {&r.VL_FRT, &r.VL_SEG, &r.VL_OUT_DA, &r.VL_BC_ICMS, &r.VL_ICMS})
                    l.NumeroVariant(ValorDoDocumentoEFD(*c, cancelado));
                // An NFC-e carries no ST nor IPI: its zeros are left empty.
                for (const rtl::Currency *c : {&r.VL_BC_ICMS_ST, &r.VL_ICMS_ST, &r.VL_IPI})
                    l.NumeroVariant(ValorDoDocumentoEFD(*c, cancelado || nfce));
                // These four do not take the cancelled flag; their fields are declared with
                // valorOuVazio in the C100 table, unlike the amounts before them.
                for (const rtl::Currency *c : {&r.VL_PIS, &r.VL_COFINS, &r.VL_PIS_ST, &r.VL_COFINS_ST})
                    l.Numero(moedaC(*c));
            },
            qtdLin());
        // Has to follow the note's own line directly: the file has no reference from child to
        // parent, and a line belongs to the last parent register written above it.
        writeFilhosC100(r);
    }
}

// Writes the child lists in the order the layout asks for, each list complete before the next.
// Registers with children of their own descend at once, so C141 follows its C140 and C191 its
// C190. The C110, C170 and C195 groups are left to other methods.
void TBloco_C::writeFilhosC100(TRegistroC100 &r)
{
    // Has to remain a reference: a copy would leave the lines of the children out of the block's
    // total.
    int64_t &qtd = qtdLin();
    for (const TRegistroC101 &d : r.RegistroC101)
        gravar(
            leiaute("C101"), [&](TLinhaEFD &l) { CamposPartilhaICMSEFD(l, d); }, qtd);
    // The state is checked for each C105, and the line is written whatever the result, so a bad
    // code is reported and still appears in the file.
    for (const TRegistroC105 &d : r.RegistroC105) {
        VerificarFmt(UFValida(d.UF), QStringLiteral("(C-C105) UF DESTINO: A UF \"%s\" informada é inválida!"),
                     {d.UF});
        gravar(
            leiaute("C105"), [&](TLinhaEFD &l) { l.Texto(TextoIndicadorTresValores(d.OPER)).Texto(d.UF); },
            qtd);
    }
    for (const TRegistroC110 &c : r.RegistroC110)
        writeRegistroC110(c);

    // C120 is the one list here that is reported on outgoing notes; C130, C160 and C165 are
    // reported on incoming ones.
    verificarDirecao(r.RegistroC120.Count(), r.IND_OPER == ioSaida, "C120", "saída");
    {
        const TEventsBloco_C *ev = eventos();
        if (ev)
            gancho(ev->OnBeforeWriteRegistroC120());
        for (const TRegistroC120 &i : r.RegistroC120) {
            // The accepted codes depend on the layout version. The same version goes to the check
            // and to the list of codes in the message, so the report shows the codes that were
            // really applied.
            VerificarFmt(CodigoDocumentoImportacaoValido(i.COD_DOC_IMP, versao()),
                         QStringLiteral("(C-C120) DOCUMENTO DE IMPORTAÇÃO: O código \"%s\" de COD_DOC_IMP "
                                        "não existe na versão %s do leiaute; os válidos são %s."),
                         {QString::number(i.COD_DOC_IMP), TextoVersaoLeiaute(versao()),
                          CodigosDocumentoImportacao(versao())});
            gravar(
                leiaute("C120"),
                [&](TLinhaEFD &l) {
                    l.Inteiro(i.COD_DOC_IMP)
                        .Texto(i.NUM_DOC_IMP)
                        .Numero(moedaC(i.PIS_IMP))
                        .Numero(moedaC(i.COFINS_IMP))
                        .Texto(i.NUM_ACDRAW);
                },
                qtd, ev ? &ev->OnWriteRegistroC120() : nullptr);
        }
        if (ev)
            gancho(ev->OnAfterWriteRegistroC120());
    }

    verificarDirecao(r.RegistroC130.Count(), r.IND_OPER == ioEntrada, "C130", "entrada");
    for (const TRegistroC130 &s : r.RegistroC130)
        gravar(
            leiaute("C130"),
            [&](TLinhaEFD &l) {
                for (const rtl::Currency *c : {&s.VL_SERV_NT, &s.VL_BC_ISSQN, &s.VL_ISSQN, &s.VL_BC_IRRF,
                                               &s.VL_IRRF, &s.VL_BC_PREV, &s.VL_PREV})
                    l.Numero(moedaC(*c));
            },
            qtd);
    for (const TRegistroC140 &f : r.RegistroC140) {
        gravar(
            leiaute("C140"),
            [&](TLinhaEFD &l) {
                l.Inteiro(f.IND_EMIT)
                    .Texto(textoTituloC140(f.IND_TIT))
                    .Texto(f.DESC_TIT)
                    .Texto(f.NUM_TIT)
                    .Inteiro(f.QTD_PARC)
                    .Numero(moedaC(f.VL_TIT));
            },
            qtd);
        // The instalments are written inside the loop over the titles. Written after it, all of
        // them would fall under the last C140.
        for (const TRegistroC141 &p : f.RegistroC141)
            gravar(
                leiaute("C141"),
                [&](TLinhaEFD &l) { l.Texto(p.NUM_PARC).Data(p.DT_VCTO).Numero(moedaC(p.VL_PARC)); }, qtd);
    }
    verificarDirecao(r.RegistroC160.Count(), r.IND_OPER == ioEntrada, "C160", "entrada");
    for (const TRegistroC160 &t : r.RegistroC160)
        gravar(
            leiaute("C160"),
            [&](TLinhaEFD &l) {
                l.Texto(t.COD_PART)
                    .Texto(t.VEIC_ID)
                    .Inteiro(t.QTD_VOL)
                    .Numero(moedaC(t.PESO_BRT))
                    .Numero(moedaC(t.PESO_LIQ))
                    .Texto(t.UF_ID);
            },
            qtd);
    verificarDirecao(r.RegistroC165.Count(), r.IND_OPER == ioEntrada, "C165", "entrada");
    for (const TRegistroC165 &t : r.RegistroC165)
        gravar(
            leiaute("C165"),
            [&](TLinhaEFD &l) {
                for (const QString *s :
                     {&t.COD_PART, &t.VEIC_ID, &t.COD_AUT, &t.NR_PASSE, &t.HORA, &t.TEMPER})
                    l.Texto(*s);
                l.Inteiro(t.QTD_VOL).Numero(moedaC(t.PESO_BRT)).Numero(moedaC(t.PESO_LIQ));
                l.Texto(t.NOM_MOT).Texto(t.CPF).Texto(t.UF_ID);
            },
            qtd);

    // The items receive the whole note and not just their list, so that their writer can consult
    // the header. Their place between C165 and C185 follows the layout order.
    writeRegistroC170(r);

    for (const TRegistroC185 &c : r.RegistroC185)
        gravar(
            leiaute("C185"),
            [&](TLinhaEFD &l) {
                l.Texto(c.NUM_ITEM).Texto(c.COD_ITEM).Texto(c.CST_ICMS).Texto(c.CFOP);
                CamposRessarcimentoSTEFD(l, c);
            },
            qtd);
    for (const TRegistroC186 &c : r.RegistroC186)
        gravar(
            leiaute("C186"),
            [&](TLinhaEFD &l) {
                for (const QString *s :
                     {&c.NUM_ITEM, &c.COD_ITEM, &c.CST_ICMS, &c.CFOP, &c.COD_MOT_REST_COMPL})
                    l.Texto(*s);
                // The quantity stands between two runs of text fields, so the loop over the texts
                // is split here; joining the runs would shift the fields after it.
                l.Decimal(c.QUANT_CONV);
                for (const QString *s :
                     {&c.UNID, &c.COD_MOD_ENTRADA, &c.SERIE_ENTRADA, &c.NUM_DOC_ENTRADA, &c.CHV_DFE_ENTRADA})
                    l.Texto(*s);
                l.Data(c.DT_DOC_ENTRADA).Texto(c.NUM_ITEM_ENTRADA);
                for (const double *v : {&c.VL_UNIT_CONV_ENTRADA, &c.VL_UNIT_ICMS_OP_CONV_ENTRADA,
                                        &c.VL_UNIT_BC_ICMS_ST_CONV_ENTRADA, &c.VL_UNIT_ICMS_ST_CONV_ENTRADA,
                                        &c.VL_UNIT_FCP_ST_CONV_ENTRADA})
                    l.Decimal(*v);
            },
            qtd);
    for (const TRegistroC190 &a : r.RegistroC190) {
        gravar(
            leiaute("C190"),
            [&](TLinhaEFD &l) {
                l.Texto(a.CST_ICMS).Texto(a.CFOP);
                for (const rtl::Currency *c : {&a.ALIQ_ICMS, &a.VL_OPR, &a.VL_BC_ICMS, &a.VL_ICMS,
                                               &a.VL_BC_ICMS_ST, &a.VL_ICMS_ST, &a.VL_RED_BC, &a.VL_IPI})
                    l.Numero(moedaC(*c));
                l.Texto(a.COD_OBS);
            },
            qtd);
        // Before version 013 the layout has no C191: nothing written, nothing counted.
        for (const TRegistroC191 &f : a.RegistroC191)
            gravar(
                leiaute("C191"),
                [&](TLinhaEFD &l) {
                    l.Numero(moedaC(f.VL_FCP_OP)).Numero(moedaC(f.VL_FCP_ST)).Numero(moedaC(f.VL_FCP_RET));
                },
                qtd);
    }
    // The member pointer tells the shared routine where each C195 keeps its C197 adjustments, so
    // that they come out below their own observation.
    gravarObservacoes(leiaute("C195"), leiaute("C197"), r.RegistroC195, &TRegistroC195::RegistroC197, qtd);
}

// Writes one complementary information line and then its six child lists, C111 to C116, each
// complete before the next. It runs once per C110 of the note.
void TBloco_C::writeRegistroC110(const TRegistroC110 &r)
{
    int64_t &qtd = qtdLin();
    gravar(
        leiaute("C110"), [&](TLinhaEFD &l) { l.Texto(r.COD_INF).Texto(r.TXT_COMPL); }, qtd);
    {
        // These hooks belong to the C111 list of a single C110, so a note with two C110 fires
        // Before and After twice.
        const TEventsBloco_C *ev = eventos();
        if (ev)
            gancho(ev->OnBeforeWriteRegistroC111());
        // IND_PROC passes unchanged up to 2 and any other value becomes 9: 1 stays 1, 3 gives 9.
        for (const TRegistroC111 &p : r.RegistroC111)
            gravar(
                leiaute("C111"),
                [&](TLinhaEFD &l) { l.Texto(p.NUM_PROC).Inteiro(OrdinalOuNove(p.IND_PROC, 2)); }, qtd,
                ev ? &ev->OnWriteRegistroC111() : nullptr);
        if (ev)
            gancho(ev->OnAfterWriteRegistroC111());
    }
    for (const TRegistroC112 &d : r.RegistroC112)
        gravar(
            leiaute("C112"),
            [&](TLinhaEFD &l) {
                l.Inteiro(d.COD_DA)
                    .Texto(d.UF)
                    .Texto(d.NUM_DA)
                    .Texto(d.COD_AUT)
                    .Numero(moedaC(d.VL_DA))
                    .Data(d.DT_VCTO)
                    .Data(d.DT_PGTO);
            },
            qtd);
    for (const TRegistroC113 &d : r.RegistroC113)
        gravar(
            leiaute("C113"),
            [&](TLinhaEFD &l) {
                l.Inteiro(d.IND_OPER).Inteiro(d.IND_EMIT);
                for (const QString *s : {&d.COD_PART, &d.COD_MOD, &d.SER, &d.SUB, &d.NUM_DOC})
                    l.Texto(*s);
                // The key is handed over in every version without a test here; the window on the
                // CHV_DOCe field in the C113 table decides whether it belongs to the line.
                l.Data(d.DT_DOC).Texto(d.CHV_DOCe);
            },
            qtd);
    for (const TRegistroC114 &d : r.RegistroC114)
        gravar(
            leiaute("C114"),
            [&](TLinhaEFD &l) {
                l.Texto(d.COD_MOD).Texto(d.ECF_FAB).Texto(d.ECF_CX).Texto(d.NUM_DOC).Data(d.DT_DOC);
            },
            qtd);
    for (const TRegistroC115 &d : r.RegistroC115)
        gravar(
            leiaute("C115"),
            [&](TLinhaEFD &l) {
                // The limit is an enumerator, not a number: kinds declared after caAereo are
                // written as 9. Changing the order of the enumeration would change the codes in
                // the file.
                l.Inteiro(OrdinalOuNove(d.IND_CARGA, caAereo));
                for (const QString *s : {&d.CNPJ_COL, &d.IE_COL, &d.CPF_COL, &d.COD_MUN_COL, &d.CNPJ_ENTG,
                                         &d.IE_ENTG, &d.CPF_ENTG, &d.COD_MUN_ENTG})
                    l.Texto(*s);
            },
            qtd);
    for (const TRegistroC116 &d : r.RegistroC116)
        gravar(
            leiaute("C116"),
            [&](TLinhaEFD &l) {
                l.Texto(d.COD_MOD).Texto(d.NR_SAT).Texto(d.CHV_CFE).Texto(d.NUM_CFE).Data(d.DT_DOC);
            },
            qtd);
}
