/*
 * Writes the ISS block: the opening B001, then the service documents and the assessment registers
 * in a fixed order, then the closing B990. Static tables describe the fields of each register, and
 * lambdas supply the values in the same order, since the calls carry no field names. One line
 * counter is shared by the whole block: it decides whether B001 still has to be written and is
 * what the closing register reports, so WriteRegistroB001 must run before WriteRegistroB990. The
 * state in register 0000 of block 0 decides whether anything beyond the opening and closing lines
 * goes out.
 */
#include "raduefdbloco_b.h"

#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

constexpr TCampoEFD kCamposB001[] = {inteiro("IND_MOV")};
// The order here is the order in which writeLista must supply the values. Note VL_ISS_RT before
// VL_ISS; B470 has these two the other way round.
constexpr TCampoEFD kCamposB020[] = {
    inteiro("IND_OPER"),   inteiro("IND_EMIT"),   texto("COD_PART"),  texto("COD_MOD"),
    texto("COD_SIT"),      texto("SER"),          texto("NUM_DOC"),   texto("CHV_NFE"),
    data("DT_DOC"),        texto("COD_MUN_SERV"), valor("VL_CONT"),   valor("VL_MAT_TERC"),
    valor("VL_SUB"),       valor("VL_ISNT_ISS"),  valor("VL_DED_BC"), valor("VL_BC_ISS"),
    valor("VL_BC_ISS_RT"), valor("VL_ISS_RT"),    valor("VL_ISS"),    texto("COD_INF_OBS")};
// B025 and B035.
constexpr TCampoEFD kCamposServicoISS[] = {valor("VL_CONT_P"), valor("VL_BC_ISS_P"),   valor("ALIQ_ISS"),
                                           valor("VL_ISS_P"),  valor("VL_ISNT_ISS_P"), texto("COD_SERV")};
// The valorOuVazio fields are filled by the same Numero call as QTD_CANC, so any difference in how
// they are written has to come from this table.
constexpr TCampoEFD kCamposB030[] = {texto("COD_MOD"),
                                     texto("SER"),
                                     texto("NUM_DOC_INI"),
                                     texto("NUM_DOC_FIN"),
                                     data("DT_DOC"),
                                     valor("QTD_CANC"),
                                     valorOuVazio("VL_CONT"),
                                     valorOuVazio("VL_ISNT_ISS"),
                                     valorOuVazio("VL_BC_ISS"),
                                     valorOuVazio("VL_ISS"),
                                     texto("COD_INF_OBS")};
constexpr TCampoEFD kCamposB350[] = {
    texto("COD_CTD"), texto("CTA_ISS"),   texto("CTA_COSIF", 8), valor("QTD_OCOR"), texto("COD_SERV", 4),
    valor("VL_CONT"), valor("VL_BC_ISS"), valor("ALIQ_ISS"),     valor("VL_ISS"),   texto("COD_INF_OBS")};
constexpr TCampoEFD kCamposB420[] = {valor("VL_CONT"),     valor("VL_BC_ISS"), valor("ALIQ_ISS"),
                                     valor("VL_ISNT_ISS"), valor("VL_ISS"),    texto("COD_SERV")};
constexpr TCampoEFD kCamposB440[] = {texto("IND_OPER"), texto("COD_PART"), valor("VL_CONT_RT"),
                                     valor("VL_BC_ISS_RT"), valor("VL_ISS_RT")};
constexpr TCampoEFD kCamposB460[] = {texto("IND_DED"),  valor("VL_DED"), texto("NUM_PROC"),
                                     texto("IND_PROC"), texto("PROC"),   texto("COD_INF_OBS"),
                                     texto("IND_OBR")};
constexpr TCampoEFD kCamposB470[] = {valor("VL_CONT"),   valor("VL_MAT_TERC"),   valor("VL_MAT_PROP"),
                                     valor("VL_SUB"),    valor("VL_ISNT"),       valor("VL_DED_BC"),
                                     valor("VL_BC_ISS"), valor("VL_BC_ISS_RT"),  valor("VL_ISS"),
                                     valor("VL_ISS_RT"), valor("VL_DED"),        valor("VL_ISS_REC"),
                                     valor("VL_ISS_ST"), valor("VL_ISS_REC_UNI")};
constexpr TCampoEFD kCamposB500[] = {valor("VL_REC"), valor("QTD_PROF"), valor("VL_OR")};
constexpr TCampoEFD kCamposB510[] = {texto("IND_PROF"), texto("IND_ESC"), texto("IND_SOC"), texto("CPF"),
                                     texto("NOME")};
constexpr TCampoEFD kCamposB990[] = {inteiro("QTD_LIN_B")};

// The size must follow the number of entries: with too few initialisers the array would still
// compile and end in blank entries. B025 and B035 share one field table, so a change to it affects
// both.
constexpr std::array<TRegistroEFD, 13> kLeiauteBlocoB = {{
    {"B001", kCamposB001},
    {"B020", kCamposB020},
    {"B025", kCamposServicoISS},
    {"B030", kCamposB030},
    {"B035", kCamposServicoISS},
    {"B350", kCamposB350},
    {"B420", kCamposB420},
    {"B440", kCamposB440},
    {"B460", kCamposB460},
    {"B470", kCamposB470},
    {"B500", kCamposB500},
    {"B510", kCamposB510},
    {"B990", kCamposB990},
}};

// Quantities and rates such as QTD_OCOR and ALIQ_ISS are Currency as well and pass through here
// like the amounts.
double moedaB(const rtl::Currency &c)
{
    return c.toDouble();
}

// Supplies the values only; the gravar call around it chooses B025 or B035. The pointers must stay
// in the order of kCamposServicoISS, where the exempt amount comes after the tax, unlike in B420.
void camposServicoISS(TLinhaEFD &l, const TServicoISSEFD &s)
{
    for (const rtl::Currency *c : {&s.VL_CONT_P, &s.VL_BC_ISS_P, &s.ALIQ_ISS, &s.VL_ISS_P, &s.VL_ISNT_ISS_P})
        l.Numero(moedaB(*c));
    l.Texto(s.COD_SERV);
}

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoB()
{
    return kLeiauteBlocoB;
}

// The list holds every code of the layout except B001 and B990, which are written through
// gravarAbertura and gravarFechamento instead of gravar.
TBloco_B::TBloco_B(TBloco_0 *bloco0)
    : TBlocoEFDArvore(
          bloco0, 'B', LeiauteBlocoB(),
          {"B020", "B025", "B030", "B035", "B350", "B420", "B440", "B460", "B470", "B500", "B510"})
{
}

void TBloco_B::WriteRegistroB001()
{
    if (!m_abertura || !m_fechamento)
        return;
    // Only the Federal District keeps its ISS here: elsewhere the block has
    // no data whatever the caller filled.
    if (!Bloco_0() || Bloco_0()->GetRegistro0000()->UF != QLatin1String("DF"))
        m_abertura->IND_MOV = imSemDados;
    // A count of zero means the block has not been started, so a further call adds lines without a
    // second B001.
    if (qtdLin() == 0)
        gravarAbertura(*m_abertura, qtdLin());
    if (m_abertura->IND_MOV == imComDados)
        writeLista();
}

// Each parent is followed at once by its own children, before the next parent: two B020 with two
// B025 each give B020, B025, B025, B020, B025, B025.
void TBloco_B::writeLista()
{
    TRegistroB001 &a = *m_abertura;
    // A reference, not a copy: the lines written below must show in the count that B990 reports.
    int64_t &qtd = qtdLin();
    for (const TRegistroB020 &r : a.RegistroB020) {
        gravar(
            leiaute("B020"),
            [&](TLinhaEFD &l) {
                l.Inteiro(r.IND_OPER).Inteiro(r.IND_EMIT).Texto(r.COD_PART).Texto(r.COD_MOD);
                l.Texto(TextoCodigoDoisDigitos(r.COD_SIT)).Texto(r.SER).Texto(r.NUM_DOC).Texto(r.CHV_NFE);
                l.Data(r.DT_DOC).Texto(r.COD_MUN_SERV);
                for (const rtl::Currency *c :
                     {&r.VL_CONT, &r.VL_MAT_TERC, &r.VL_SUB, &r.VL_ISNT_ISS, &r.VL_DED_BC, &r.VL_BC_ISS,
                      &r.VL_BC_ISS_RT, &r.VL_ISS_RT, &r.VL_ISS})
                    l.Numero(moedaB(*c));
                l.Texto(r.COD_INF_OBS);
            },
            qtd);
        for (const TRegistroB025 &s : r.RegistroB025)
            gravar(
                leiaute("B025"), [&](TLinhaEFD &l) { camposServicoISS(l, s); }, qtd);
    }
    // Emptied only after the loop, which still reads the entries and their B025 children. A
    // further call then writes just the documents added since.
    a.RegistroB020.Clear();
    for (const TRegistroB030 &r : a.RegistroB030) {
        gravar(
            leiaute("B030"),
            [&](TLinhaEFD &l) {
                l.Texto(r.COD_MOD).Texto(r.SER).Texto(r.NUM_DOC_INI).Texto(r.NUM_DOC_FIN).Data(r.DT_DOC);
                for (const rtl::Currency *c :
                     {&r.QTD_CANC, &r.VL_CONT, &r.VL_ISNT_ISS, &r.VL_BC_ISS, &r.VL_ISS})
                    l.Numero(moedaB(*c));
                l.Texto(r.COD_INF_OBS);
            },
            qtd);
        for (const TRegistroB035 &s : r.RegistroB035)
            gravar(
                leiaute("B035"), [&](TLinhaEFD &l) { camposServicoISS(l, s); }, qtd);
    }
    // Cleared for the same reason as B020, with the B035 children already written.
    a.RegistroB030.Clear();
    for (const TRegistroB350 &r : a.RegistroB350)
        gravar(
            leiaute("B350"),
            [&](TLinhaEFD &l) {
                l.Texto(r.COD_CTD)
                    .Texto(r.CTA_ISS)
                    .Texto(r.CTA_COSIF)
                    .Numero(moedaB(r.QTD_OCOR))
                    .Texto(r.COD_SERV);
                for (const rtl::Currency *c : {&r.VL_CONT, &r.VL_BC_ISS, &r.ALIQ_ISS, &r.VL_ISS})
                    l.Numero(moedaB(*c));
                l.Texto(r.COD_INF_OBS);
            },
            qtd);
    for (const TRegistroB420 &r : a.RegistroB420)
        gravar(
            leiaute("B420"),
            [&](TLinhaEFD &l) {
                for (const rtl::Currency *c :
                     {&r.VL_CONT, &r.VL_BC_ISS, &r.ALIQ_ISS, &r.VL_ISNT_ISS, &r.VL_ISS})
                    l.Numero(moedaB(*c));
                l.Texto(r.COD_SERV);
            },
            qtd);
    for (const TRegistroB440 &r : a.RegistroB440)
        gravar(
            leiaute("B440"),
            [&](TLinhaEFD &l) {
                // IND_OPER is a text field in this register, so the ordinal is converted first;
                // B020 declares it as an integer and passes it directly.
                l.Texto(TextoOrdinal(r.IND_OPER)).Texto(r.COD_PART);
                l.Numero(moedaB(r.VL_CONT_RT)).Numero(moedaB(r.VL_BC_ISS_RT)).Numero(moedaB(r.VL_ISS_RT));
            },
            qtd);
    for (const TRegistroB460 &r : a.RegistroB460)
        gravar(
            leiaute("B460"),
            [&](TLinhaEFD &l) {
                l.Texto(TextoCodigoZeroUmDoisNove(r.IND_DED)).Numero(moedaB(r.VL_DED)).Texto(r.NUM_PROC);
                l.Texto(TextoCodigoZeroUmDoisNove(r.IND_PROC)).Texto(r.PROC).Texto(r.COD_INF_OBS);
                l.Texto(TextoCodigoZeroUmDois(r.IND_OBR));
            },
            qtd);
    for (const TRegistroB470 &r : a.RegistroB470)
        gravar(
            leiaute("B470"),
            [&](TLinhaEFD &l) {
                // Fourteen amounts in the order of kCamposB470. Swapping two would still compile
                // and put each under the other's field.
                for (const rtl::Currency *c :
                     {&r.VL_CONT, &r.VL_MAT_TERC, &r.VL_MAT_PROP, &r.VL_SUB, &r.VL_ISNT, &r.VL_DED_BC,
                      &r.VL_BC_ISS, &r.VL_BC_ISS_RT, &r.VL_ISS, &r.VL_ISS_RT, &r.VL_DED, &r.VL_ISS_REC,
                      &r.VL_ISS_ST, &r.VL_ISS_REC_UNI})
                    l.Numero(moedaB(*c));
            },
            qtd);
    for (const TRegistroB500 &r : a.RegistroB500) {
        gravar(
            leiaute("B500"),
            [&](TLinhaEFD &l) {
                l.Numero(moedaB(r.VL_REC)).Numero(moedaB(r.QTD_PROF)).Numero(moedaB(r.VL_OR));
            },
            qtd);
        for (const TRegistroB510 &p : r.RegistroB510)
            gravar(
                leiaute("B510"),
                [&](TLinhaEFD &l) {
                    l.Texto(p.IND_PROF).Texto(p.IND_ESC).Texto(p.IND_SOC).Texto(p.CPF).Texto(p.NOME);
                },
                qtd);
    }
}

// Comes last, when the count has taken in the other lines. It does not look at IND_MOV, so a block
// without data is closed too.
void TBloco_B::WriteRegistroB990()
{
    if (m_fechamento)
        gravarFechamento(qtdLin());
}
