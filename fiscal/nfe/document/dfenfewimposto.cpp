// The tax groups of an NF-e item: ICMS of every tax situation and regime,
// driven by one table of rows, and the IPI, II, PIS, PIS-ST, COFINS,
// COFINS-ST, ISSQN, ICMSUFDest, impostoDevol and obsItem groups.
#include "dfeconversaonfe.h"
#include "dfenfe.h"
#include "dfenfecomum.h"
#include "dfenfew.h"
#include "radudfeutil.h"
#include "strutils.h"

#include <cstdint>
#include <initializer_list>

namespace {

using dfenfecomum::atributoXML;
using dfenfecomum::escreverValores;
using dfenfecomum::kInvalido;
using dfenfecomum::kNenhumValor;
using dfenfecomum::LinhaValor;
using dfenfecomum::moeda;

// IDs and tags in this file are ASCII, so the Latin-1 conversion loses nothing. Descriptions have
// accents and therefore do not go through here.
QString idImposto(const char *s)
{
    return QString::fromLatin1(s);
}

// ---- the ICMS rows ---------------------------------------------------------

// The ICMS children whose rows the table holds; a row serves every variant
// of its mask.
enum VarianteICMS : uint32_t {
    // One bit for each ICMS child, so that a table row can serve several children by joining their
    // bits and the writing loop can test membership with a single AND. The numbers mean nothing
    // outside this file, but each must remain a distinct bit.
    kV00 = 1u << 0,
    kV10 = 1u << 1,
    kV10Part = 1u << 2,
    kV20 = 1u << 3,
    kV30 = 1u << 4,
    // Serves cst40, cst41 and cst50. They share the tag ICMS40 and one set of rows, and the CST
    // field written before the rows tells them apart.
    kV40 = 1u << 5,
    kV51 = 1u << 6,
    kV60 = 1u << 7,
    kV70 = 1u << 8,
    kV90 = 1u << 9,
    kV90Part = 1u << 10,
    kVST = 1u << 11,
    kV02 = 1u << 12,
    kV15 = 1u << 13,
    kV53 = 1u << 14,
    kV61 = 1u << 15,
    kSN101 = 1u << 16,
    kSN201 = 1u << 17,
    // Serves csosn202 and csosn203. Its ST rows are also those of kSN201, which additionally takes
    // the credit rows pCredSN and vCredICMSSN.
    kSN202 = 1u << 18,
    kSN500 = 1u << 19,
    // Bit 20 is the highest in use, so eleven more variants fit before the 32-bit mask is full.
    kSN900 = 1u << 20,
};

// kPct is the writer's percentage format (TipoPercentual, TamanhoPercentual).
enum class TipoLinhaICMS : uint8_t { kStr, kDe2, kDe4, kPct };
// kF938: written even when zero only when forcing 938 holds.
enum class OcorrenciaICMS : uint8_t { kOpcional, kObrigatoria, kF938 };

// The test a row must pass besides its mask and its layout range. Rows that belong together carry
// the same condition, so they appear or vanish together: when an ICMS10 item has only vFCP filled,
// kTrioFCP also brings in vBCFCP and pFCP, as required fields with zero. The tests themselves
// stand in the condicao lambda of GerarDetImpostoICMS.
enum class CondicaoICMS : uint8_t {
    kSempre,
    kFCP,       // pFCP or vFCP > 0 (ICMS00)
    kTrioFCP,   // vBCFCP, pFCP or vFCP > 0
    kTrioFCPST, // vBCFCPST, pFCPST or vFCPST > 0
    // vBCFCPSTRet, pFCPSTRet or vFCPSTRet > 0
    kTrioFCPSTRet,
    kDeson,      // vICMSDeson > 0
    kSTDeson,    // vICMSSTDeson > 0
    kPartilha,   // UFST filled or pBCOp not zero
    kModBC,      // modBC is not mbcVazio
    kFCPDif,     // pFCPDif, vFCPDif or vFCPEfet > 0
    kRetOuF938,  // vBCSTRet, pST, vICMSSubstituto or vICMSSTRet > 0, or forcing 938
    kEfetOuF906, // pRedBCEfet, vBCEfet, pICMSEfet or vICMSEfet > 0, or forcing 906
    kBaseICMS,   // vBC or vICMS > 0
    kBaseST,     // vBCST or vICMSST > 0
    kCredSN,     // pCredSN > 0
    kRedAdRem,   // pRedAdRem not zero
    kVICMS,      // vICMS > 0
};

// Text fields of TICMS; decimals are read through the row's member.
enum class TextoICMS : uint8_t {
    // Set in the decimal rows, which name their value by the member pointer instead.
    kNenhum,
    kModBC,
    kModBCST,
    kMotDesICMS,
    kMotDesICMSST,
    kIndDeduzDeson,
    kMotRedAdRem,
    kUFST,
    kCBenefRBC,
};

// Layout versions in hundredths.
constexpr int kSemLimite = 10000;

// One field of an ICMS child: for which children and layouts it exists, how it is formatted and
// where its value comes from. The table fills the members by position, so their order here is the
// column order there, and a member inserted in the middle would shift the columns of the rows.
struct LinhaICMS
{
    // Joined VarianteICMS bits. A row with kV20 | kV70 is written for cst20 and for cst70.
    uint32_t variantes;
    // Handed to the writer next to the tag. It does not identify a row: the single-phase rows
    // repeat N15 and N17 for different tags.
    const char *id;
    const char *tag;
    TipoLinhaICMS tipo;
    // Width limits of the field. The kPct rows hold 0 and 0 here, because the writing loop
    // replaces them with the width that goes with the layout.
    uint8_t min;
    uint8_t max;
    OcorrenciaICMS ocorrencia;
    CondicaoICMS condicao;
    int versaoMin; // written from this version
    int versaoMax; // up to, excluding, this one
    // The decimal member of TICMS that the row writes. It is null in the text rows, which name
    // their field in texto; each row of the table sets one of the two.
    rtl::Currency TICMS::*valor;
    TextoICMS texto;
    // Kept as a pointer to a literal so that the table can be constexpr; the QString is made when
    // the row is written.
    const char16_t *descricao;
};

using T = TipoLinhaICMS;
using O = OcorrenciaICMS;
using C = CondicaoICMS;
using X = TextoICMS;
using M = rtl::Currency TICMS::*;

// Rows common to the plain child and its ICMSPart sibling: kV10 is 2 and kV10Part is 4, so the
// mask is 6. A row that only one of them takes, such as pRedBC for kV10Part, names the single bit.
constexpr uint32_t k10s = kV10 | kV10Part;
constexpr uint32_t k90s = kV90 | kV90Part;
// ICMSSN201 and ICMSSN202 have the same ST rows and differ in the credit.
constexpr uint32_t kSNST = kSN201 | kSN202;

// Descriptions quoted by the alerts.
constexpr const char16_t *dModBC = u"Modalidade de determinação da BC do ICMS";
constexpr const char16_t *dVBC = u"Valor da BC do ICMS";
constexpr const char16_t *dPRedBC = u"Percentual da Redução de BC";
constexpr const char16_t *dPICMS = u"Alíquota do imposto";
constexpr const char16_t *dVICMS = u"Valor do ICMS";
constexpr const char16_t *dVBCFCP = u"Valor da Base de Cálculo do FCP";
constexpr const char16_t *dPFCP = u"Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)";
constexpr const char16_t *dVFCP = u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)";
constexpr const char16_t *dModBCST = u"Modalidade de determinação da BC do ICMS ST";
constexpr const char16_t *dPMVAST = u"Percentual da margem de valor Adicionado do ICMS ST";
constexpr const char16_t *dPRedBCST = u"Percentual da Redução de BC do ICMS ST";
constexpr const char16_t *dVBCST = u"Valor da BC do ICMS ST";
constexpr const char16_t *dPICMSST = u"Alíquota do imposto do ICMS ST";
constexpr const char16_t *dVICMSST = u"Valor do ICMS Substituição Tributaria";
constexpr const char16_t *dVBCFCPST = u"Valor da Base de Cálculo do FCP por Substituição Tributária";
constexpr const char16_t *dPFCPST = u"Percentual do FCP retido por Substituição Tributária";
constexpr const char16_t *dVFCPST = u"Valor do FCP retido por Substituição Tributária";
constexpr const char16_t *dPBCOp = u"Percentual da BC operação própria";
constexpr const char16_t *dUFST = u"UF para qual é devido o ICMS ST";
constexpr const char16_t *dVICMSDeson = u"Valor do ICMS Desoneração";
constexpr const char16_t *dMotDesICMS = u"Motivo da desoneração do ICMS";
constexpr const char16_t *dIndDeduzDeson = u"";
constexpr const char16_t *dVICMSSTDeson = u"Valor do ICMS- ST desonerado";
constexpr const char16_t *dMotDesICMSST = u"Motivo da desoneração do ICMS- ST";
constexpr const char16_t *dVBCSTRet = u"Valor da BC do ICMS ST Retido";
constexpr const char16_t *dPST = u"Alíquota suportada pelo Consumidor Final";
constexpr const char16_t *dVICMSSubstituto = u"Valor do ICMS Substituto";
constexpr const char16_t *dVICMSSTRet = u"Valor do ICMS Substituição Tributaria Retido";
constexpr const char16_t *dPFCPSTRet = u"Percentual do FCP retido anteriormente por Substituição Tributária";
constexpr const char16_t *dVBCSTDest = u"BC do ICMS ST da UF de destino";
constexpr const char16_t *dPRedBCEfet = u"Percentual de redução da base de cálculo efetiva";
constexpr const char16_t *dVBCEfet = u"Valor da base de cálculo efetiva";
constexpr const char16_t *dPICMSEfet = u"Alíquota do ICMS efetiva";
constexpr const char16_t *dVICMSEfet = u"Valor do ICMS efetivo";
constexpr const char16_t *dPCredSN = u"Alíquota aplicável de cálculo do crédito (Simples Nacional).";
constexpr const char16_t *dVCredICMSSN =
    u"Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)";
constexpr const char16_t *dQBCMono = u"Quantidade tributada";
// This rate is an amount per unit of quantity and not a percentage, so its rows have the fixed
// format kDe4 and do not follow the layout as kPct does.
constexpr const char16_t *dAdRemICMS = u"Alíquota ad rem do imposto";
constexpr const char16_t *dVICMSMono = u"Valor do ICMS próprio";

// Marks a text row in the value column. The writing loop tests the pointer and, when it is null,
// turns to the text selector of the row.
constexpr M mNenhum = nullptr;

// Every row of every ICMS child, in writing order after orig and CST (or
// CSOSN): a variant writes the rows of its mask in table order, so the
// children that share a run of rows hold it once.
// clang-format off
constexpr LinhaICMS kLinhasICMS[] = {
    // ICMS00
    {kV00, "N13", "modBC", T::kStr, 1, 1, O::kObrigatoria, C::kSempre, 0, kSemLimite, mNenhum, X::kModBC, dModBC},
    {kV00, "N15", "vBC", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vBC, X::kNenhum, dVBC},
    {kV00, "N16", "pICMS", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pICMS, X::kNenhum, dPICMS},
    {kV00, "N17", "vICMS", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMS, X::kNenhum, dVICMS},
    {kV00, "N17b", "pFCP", T::kPct, 0, 0, O::kObrigatoria, C::kFCP, 400, kSemLimite, &TICMS::pFCP, X::kNenhum, dPFCP},
    {kV00, "N17c", "vFCP", T::kDe2, 1, 15, O::kObrigatoria, C::kFCP, 400, kSemLimite, &TICMS::vFCP, X::kNenhum, dVFCP},

    // ICMS10 and ICMSPart of cst10part
    {k10s, "N13", "modBC", T::kStr, 1, 1, O::kObrigatoria, C::kSempre, 0, kSemLimite, mNenhum, X::kModBC, dModBC},
    {k10s, "N15", "vBC", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vBC, X::kNenhum, dVBC},
    {kV10Part, "N14", "pRedBC", T::kDe2, 1, 5, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::pRedBC, X::kNenhum, dPRedBC},
    {k10s, "N16", "pICMS", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pICMS, X::kNenhum, dPICMS},
    {k10s, "N17", "vICMS", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMS, X::kNenhum, dVICMS},
    {kV10, "N17a", "vBCFCP", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCP, 400, kSemLimite, &TICMS::vBCFCP, X::kNenhum, dVBCFCP},
    {kV10, "N17b", "pFCP", T::kPct, 0, 0, O::kObrigatoria, C::kTrioFCP, 400, kSemLimite, &TICMS::pFCP, X::kNenhum, dPFCP},
    {kV10, "N17c", "vFCP", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCP, 400, kSemLimite, &TICMS::vFCP, X::kNenhum, dVFCP},
    {k10s, "N18", "modBCST", T::kStr, 1, 1, O::kObrigatoria, C::kSempre, 0, kSemLimite, mNenhum, X::kModBCST, dModBCST},
    {k10s, "N19", "pMVAST", T::kPct, 0, 0, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::pMVAST, X::kNenhum, dPMVAST},
    {k10s, "N20", "pRedBCST", T::kPct, 0, 0, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::pRedBCST, X::kNenhum, dPRedBCST},
    {k10s, "N21", "vBCST", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vBCST, X::kNenhum, dVBCST},
    {k10s, "N22", "pICMSST", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pICMSST, X::kNenhum, dPICMSST},
    {k10s, "N23", "vICMSST", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMSST, X::kNenhum, dVICMSST},
    {k10s, "N23a", "vBCFCPST", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCPST, 400, kSemLimite, &TICMS::vBCFCPST, X::kNenhum, dVBCFCPST},
    {k10s, "N23b", "pFCPST", T::kPct, 0, 0, O::kObrigatoria, C::kTrioFCPST, 400, kSemLimite, &TICMS::pFCPST, X::kNenhum, dPFCPST},
    {k10s, "N23d", "vFCPST", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCPST, 400, kSemLimite, &TICMS::vFCPST, X::kNenhum, dVFCPST},
    {kV10Part, "N25", "pBCOp", T::kPct, 0, 0, O::kObrigatoria, C::kPartilha, 0, kSemLimite, &TICMS::pBCOp, X::kNenhum, dPBCOp},
    {kV10Part, "N24", "UFST", T::kStr, 2, 2, O::kObrigatoria, C::kPartilha, 0, kSemLimite, mNenhum, X::kUFST, dUFST},

    // ICMS20 and ICMS70: their own ICMS
    {kV20 | kV70, "N13", "modBC", T::kStr, 1, 1, O::kObrigatoria, C::kSempre, 0, kSemLimite, mNenhum, X::kModBC, dModBC},
    {kV20 | kV70, "N14", "pRedBC", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pRedBC, X::kNenhum, dPRedBC},
    {kV20 | kV70, "N15", "vBC", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vBC, X::kNenhum, dVBC},
    {kV20 | kV70, "N16", "pICMS", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pICMS, X::kNenhum, dPICMS},
    {kV20 | kV70, "N17", "vICMS", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMS, X::kNenhum, dVICMS},
    {kV20 | kV70, "N17a", "vBCFCP", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCP, 400, kSemLimite, &TICMS::vBCFCP, X::kNenhum, dVBCFCP},
    {kV20 | kV70, "N17b", "pFCP", T::kPct, 0, 0, O::kObrigatoria, C::kTrioFCP, 400, kSemLimite, &TICMS::pFCP, X::kNenhum, dPFCP},
    {kV20 | kV70, "N17c", "vFCP", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCP, 400, kSemLimite, &TICMS::vFCP, X::kNenhum, dVFCP},

    // The ST rows of ICMS30, ICMS70, ICMSSN201 and ICMSSN202, the exemption of
    // ICMS20 and ICMS30, the credit of ICMSSN101 and ICMSSN201
    {kV30 | kSNST | kV70, "N18", "modBCST", T::kStr, 1, 1, O::kObrigatoria, C::kSempre, 0, kSemLimite, mNenhum, X::kModBCST, dModBCST},
    {kV30 | kSNST | kV70, "N19", "pMVAST", T::kPct, 0, 0, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::pMVAST, X::kNenhum, dPMVAST},
    {kV30 | kSNST | kV70, "N20", "pRedBCST", T::kPct, 0, 0, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::pRedBCST, X::kNenhum, dPRedBCST},
    {kV30 | kSNST | kV70, "N21", "vBCST", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vBCST, X::kNenhum, dVBCST},
    {kV30 | kSNST | kV70, "N22", "pICMSST", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pICMSST, X::kNenhum, dPICMSST},
    {kV30 | kSNST | kV70, "N23", "vICMSST", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMSST, X::kNenhum, dVICMSST},
    {kV30 | kSNST | kV70, "N23a", "vBCFCPST", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCPST, 400, kSemLimite, &TICMS::vBCFCPST, X::kNenhum, dVBCFCPST},
    {kV30 | kSNST | kV70, "N23b", "pFCPST", T::kPct, 0, 0, O::kObrigatoria, C::kTrioFCPST, 400, kSemLimite, &TICMS::pFCPST, X::kNenhum, dPFCPST},
    {kV30 | kSNST | kV70, "N23d", "vFCPST", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCPST, 400, kSemLimite, &TICMS::vFCPST, X::kNenhum, dVFCPST},
    {kV30 | kV20, "N27a", "vICMSDeson", T::kDe2, 1, 15, O::kObrigatoria, C::kDeson, 310, kSemLimite, &TICMS::vICMSDeson, X::kNenhum, dVICMSDeson},
    {kV30 | kV20, "N28", "motDesICMS", T::kStr, 1, 2, O::kObrigatoria, C::kDeson, 310, kSemLimite, mNenhum, X::kMotDesICMS, dMotDesICMS},
    {kV30 | kV20, "N28b", "indDeduzDeson", T::kStr, 1, 1, O::kOpcional, C::kDeson, 400, kSemLimite, mNenhum, X::kIndDeduzDeson, dIndDeduzDeson},
    {kSN201 | kSN101, "N29", "pCredSN", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pCredSN, X::kNenhum, dPCredSN},
    {kSN201 | kSN101, "N30", "vCredICMSSN", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vCredICMSSN, X::kNenhum, dVCredICMSSN},

    // ICMS40 (cst40, cst41, cst50)
    {kV40, "N17", "vICMS", T::kDe2, 1, 15, O::kOpcional, C::kSempre, 0, 310, &TICMS::vICMS, X::kNenhum, dVICMS},
    {kV40, "N28", "motDesICMS", T::kStr, 1, 1, O::kOpcional, C::kVICMS, 0, 310, mNenhum, X::kMotDesICMS, dMotDesICMS},
    {kV40, "N13a", "vICMSDeson", T::kDe2, 1, 15, O::kObrigatoria, C::kDeson, 310, kSemLimite, &TICMS::vICMSDeson, X::kNenhum, dVICMSDeson},
    {kV40, "N13b", "motDesICMS", T::kStr, 1, 2, O::kObrigatoria, C::kDeson, 310, kSemLimite, mNenhum, X::kMotDesICMS, dMotDesICMS},
    {kV40, "N13c", "indDeduzDeson", T::kStr, 1, 1, O::kOpcional, C::kDeson, 400, kSemLimite, mNenhum, X::kIndDeduzDeson, dIndDeduzDeson},

    // ICMS51
    {kV51, "N13", "modBC", T::kStr, 1, 1, O::kObrigatoria, C::kModBC, 0, kSemLimite, mNenhum, X::kModBC, dModBC},
    {kV51, "N14", "pRedBC", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pRedBC, X::kNenhum, dPRedBC},
    {kV51, "N14a", "cBenefRBC", T::kStr, 8, 10, O::kOpcional, C::kSempre, 0, kSemLimite, mNenhum, X::kCBenefRBC,
     u"Código de Benefício Fiscal na UF aplicado ao item quando houver RBC."},
    {kV51, "N15", "vBC", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vBC, X::kNenhum, dVBC},
    {kV51, "N16", "pICMS", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pICMS, X::kNenhum, dPICMS},
    {kV51, "N16a", "vICMSOp", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMSOp, X::kNenhum, dVICMS},
    {kV51, "N16b", "pDif", T::kPct, 0, 0, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::pDif, X::kNenhum, u"Percentual do diferimento"},
    {kV51, "N16c", "vICMSDif", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMSDif, X::kNenhum, dVICMS},
    {kV51, "N17", "vICMS", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMS, X::kNenhum, dVICMS},
    {kV51, "N17a", "vBCFCP", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCP, 400, kSemLimite, &TICMS::vBCFCP, X::kNenhum, dVBCFCP},
    {kV51, "N17b", "pFCP", T::kPct, 0, 0, O::kObrigatoria, C::kTrioFCP, 400, kSemLimite, &TICMS::pFCP, X::kNenhum, dPFCP},
    {kV51, "N17c", "vFCP", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCP, 400, kSemLimite, &TICMS::vFCP, X::kNenhum, dVFCP},
    {kV51, "N17d", "pFCPDif", T::kPct, 0, 0, O::kObrigatoria, C::kFCPDif, 400, kSemLimite, &TICMS::pFCPDif, X::kNenhum,
     u"Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {kV51, "N17e", "vFCPDif", T::kDe2, 1, 15, O::kObrigatoria, C::kFCPDif, 400, kSemLimite, &TICMS::vFCPDif, X::kNenhum,
     u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"},
    {kV51, "N17f", "vFCPEfet", T::kDe2, 1, 15, O::kOpcional, C::kFCPDif, 400, kSemLimite, &TICMS::vFCPEfet, X::kNenhum,
     u"Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},

    // ICMS60 (its FCP and effective rows stand with ICMSSN500)
    {kV60, "N21", "vBCST", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, 200, &TICMS::vBCST, X::kNenhum, dVBCST},
    {kV60, "N23", "vICMSST", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, 200, &TICMS::vICMSST, X::kNenhum, dVICMSST},
    {kV60, "N26", "vBCSTRet", T::kDe2, 1, 15, O::kObrigatoria, C::kRetOuF938, 200, kSemLimite, &TICMS::vBCSTRet, X::kNenhum, dVBCSTRet},
    {kV60, "N26a", "pST", T::kPct, 0, 0, O::kObrigatoria, C::kRetOuF938, 400, kSemLimite, &TICMS::pST, X::kNenhum, dPST},
    {kV60, "N26b", "vICMSSubstituto", T::kDe2, 1, 15, O::kF938, C::kRetOuF938, 400, kSemLimite, &TICMS::vICMSSubstituto, X::kNenhum, dVICMSSubstituto},
    {kV60, "N27", "vICMSSTRet", T::kDe2, 1, 15, O::kObrigatoria, C::kRetOuF938, 200, kSemLimite, &TICMS::vICMSSTRet, X::kNenhum, dVICMSSTRet},

    // ICMS70: its exemption, which it took in 3.00 already, the others in 3.10
    {kV70, "N27a", "vICMSDeson", T::kDe2, 1, 15, O::kObrigatoria, C::kDeson, 300, kSemLimite, &TICMS::vICMSDeson, X::kNenhum, dVICMSDeson},
    {kV70, "N28", "motDesICMS", T::kStr, 1, 2, O::kObrigatoria, C::kDeson, 300, kSemLimite, mNenhum, X::kMotDesICMS, dMotDesICMS},
    {kV70, "N28b", "indDeduzDeson", T::kStr, 1, 1, O::kOpcional, C::kDeson, 400, kSemLimite, mNenhum, X::kIndDeduzDeson, dIndDeduzDeson},

    // ICMS90, ICMSPart of cst90part and the own ICMS of ICMSSN900
    {k90s | kSN900, "N13", "modBC", T::kStr, 1, 1, O::kObrigatoria, C::kBaseICMS, 0, kSemLimite, mNenhum, X::kModBC, dModBC},
    {k90s | kSN900, "N15", "vBC", T::kDe2, 1, 15, O::kObrigatoria, C::kBaseICMS, 0, kSemLimite, &TICMS::vBC, X::kNenhum, dVBC},
    {k90s | kSN900, "N14", "pRedBC", T::kPct, 0, 0, O::kOpcional, C::kBaseICMS, 0, kSemLimite, &TICMS::pRedBC, X::kNenhum, dPRedBC},
    {k90s | kSN900, "N16", "pICMS", T::kPct, 0, 0, O::kObrigatoria, C::kBaseICMS, 0, kSemLimite, &TICMS::pICMS, X::kNenhum, dPICMS},
    {k90s | kSN900, "N17", "vICMS", T::kDe2, 1, 15, O::kObrigatoria, C::kBaseICMS, 0, kSemLimite, &TICMS::vICMS, X::kNenhum, dVICMS},
    {kV90, "N17a", "vBCFCP", T::kDe2, 1, 15, O::kOpcional, C::kTrioFCP, 400, kSemLimite, &TICMS::vBCFCP, X::kNenhum, dVBCFCP},
    {kV90, "N17b", "pFCP", T::kPct, 0, 0, O::kOpcional, C::kTrioFCP, 400, kSemLimite, &TICMS::pFCP, X::kNenhum, dPFCP},
    {kV90, "N17c", "vFCP", T::kDe2, 1, 15, O::kOpcional, C::kTrioFCP, 400, kSemLimite, &TICMS::vFCP, X::kNenhum, dVFCP},
    {k90s, "N18", "modBCST", T::kStr, 1, 1, O::kObrigatoria, C::kBaseST, 0, kSemLimite, mNenhum, X::kModBCST, dModBCST},
    // Two places in every layout, unlike pMVAST of the other groups.
    {k90s, "N19", "pMVAST", T::kDe2, 1, 5, O::kOpcional, C::kBaseST, 0, kSemLimite, &TICMS::pMVAST, X::kNenhum, dPMVAST},
    {k90s, "N20", "pRedBCST", T::kPct, 0, 0, O::kOpcional, C::kBaseST, 0, kSemLimite, &TICMS::pRedBCST, X::kNenhum, dPRedBCST},
    {k90s, "N21", "vBCST", T::kDe2, 1, 15, O::kObrigatoria, C::kBaseST, 0, kSemLimite, &TICMS::vBCST, X::kNenhum, dVBCST},
    {k90s, "N22", "pICMSST", T::kPct, 0, 0, O::kObrigatoria, C::kBaseST, 0, kSemLimite, &TICMS::pICMSST, X::kNenhum, dPICMSST},
    {k90s, "N23", "vICMSST", T::kDe2, 1, 15, O::kObrigatoria, C::kBaseST, 0, kSemLimite, &TICMS::vICMSST, X::kNenhum, dVICMSST},
    {k90s, "N23a", "vBCFCPST", T::kDe2, 1, 15, O::kOpcional, C::kTrioFCPST, 400, kSemLimite, &TICMS::vBCFCPST, X::kNenhum, dVBCFCPST},
    {k90s, "N23b", "pFCPST", T::kPct, 0, 0, O::kOpcional, C::kTrioFCPST, 400, kSemLimite, &TICMS::pFCPST, X::kNenhum, dPFCPST},
    {k90s, "N23d", "vFCPST", T::kDe2, 1, 15, O::kOpcional, C::kTrioFCPST, 400, kSemLimite, &TICMS::vFCPST, X::kNenhum, dVFCPST},
    {kV90, "N27a", "vICMSDeson", T::kDe2, 1, 15, O::kObrigatoria, C::kDeson, 310, kSemLimite, &TICMS::vICMSDeson, X::kNenhum, dVICMSDeson},
    {kV90, "N28", "motDesICMS", T::kStr, 1, 2, O::kObrigatoria, C::kDeson, 310, kSemLimite, mNenhum, X::kMotDesICMS, dMotDesICMS},
    {kV90, "N28b", "indDeduzDeson", T::kStr, 1, 1, O::kOpcional, C::kDeson, 400, kSemLimite, mNenhum, X::kIndDeduzDeson, dIndDeduzDeson},
    {kV90Part, "N25", "pBCOp", T::kPct, 0, 0, O::kObrigatoria, C::kPartilha, 0, kSemLimite, &TICMS::pBCOp, X::kNenhum, dPBCOp},
    {kV90Part, "N24", "UFST", T::kStr, 2, 2, O::kObrigatoria, C::kPartilha, 0, kSemLimite, mNenhum, X::kUFST, dUFST},
    {kV90 | kV10 | kV70, "N33a", "vICMSSTDeson", T::kDe2, 1, 15, O::kObrigatoria, C::kSTDeson, 400, kSemLimite, &TICMS::vICMSSTDeson, X::kNenhum, dVICMSSTDeson},
    {kV90 | kV10 | kV70, "N33b", "motDesICMSST", T::kStr, 1, 2, O::kObrigatoria, C::kSTDeson, 400, kSemLimite, mNenhum, X::kMotDesICMSST, dMotDesICMSST},

    // ICMSST (cst41rep, cst60rep)
    {kVST, "N26", "vBCSTRet", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vBCSTRet, X::kNenhum, u"BC do ICMS ST retido"},
    {kVST, "N26a", "pST", T::kPct, 0, 0, O::kF938, C::kSempre, 400, kSemLimite, &TICMS::pST, X::kNenhum, dPST},
    {kVST, "N26b", "vICMSSubstituto", T::kDe2, 1, 15, O::kF938, C::kSempre, 400, kSemLimite, &TICMS::vICMSSubstituto, X::kNenhum, dVICMSSubstituto},
    {kVST, "N27", "vICMSSTRet", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMSSTRet, X::kNenhum, dVICMSSTRet},
    {kVST, "N27a", "vBCFCPSTRet", T::kDe2, 1, 15, O::kOpcional, C::kTrioFCPSTRet, 0, kSemLimite, &TICMS::vBCFCPSTRet, X::kNenhum, dVBCFCP},
    {kVST, "N27b", "pFCPSTRet", T::kPct, 0, 0, O::kOpcional, C::kTrioFCPSTRet, 0, kSemLimite, &TICMS::pFCPSTRet, X::kNenhum, dPFCP},
    {kVST, "N27c", "vFCPSTRet", T::kDe2, 1, 15, O::kOpcional, C::kTrioFCPSTRet, 0, kSemLimite, &TICMS::vFCPSTRet, X::kNenhum, dVFCP},
    {kVST, "N31", "vBCSTDest", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vBCSTDest, X::kNenhum, dVBCSTDest},
    {kVST, "N32", "vICMSSTDest", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMSSTDest, X::kNenhum, dVBCSTDest},
    {kVST, "N34", "pRedBCEfet", T::kPct, 0, 0, O::kObrigatoria, C::kEfetOuF906, 0, kSemLimite, &TICMS::pRedBCEfet, X::kNenhum, dPRedBCEfet},
    {kVST, "N35", "vBCEfet", T::kDe2, 1, 15, O::kObrigatoria, C::kEfetOuF906, 0, kSemLimite, &TICMS::vBCEfet, X::kNenhum, dVBCEfet},
    {kVST, "N36", "pICMSEfet", T::kPct, 0, 0, O::kObrigatoria, C::kEfetOuF906, 0, kSemLimite, &TICMS::pICMSEfet, X::kNenhum, dPICMSEfet},
    {kVST, "N37", "vICMSEfet", T::kDe2, 1, 15, O::kObrigatoria, C::kEfetOuF906, 0, kSemLimite, &TICMS::vICMSEfet, X::kNenhum, dVICMSEfet},

    // Single phase: ICMS02, ICMS15
    {kV02 | kV15, "N15", "qBCMono", T::kDe4, 1, 15, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::qBCMono, X::kNenhum, dQBCMono},
    {kV02 | kV15, "N15", "adRemICMS", T::kDe4, 1, 5, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::adRemICMS, X::kNenhum, dAdRemICMS},
    {kV02 | kV15, "N17", "vICMSMono", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMSMono, X::kNenhum, dVICMSMono},
    {kV15, "N15", "qBCMonoReten", T::kDe4, 1, 15, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::qBCMonoReten, X::kNenhum,
     u"Quantidade tributada sujeita a retenção"},
    {kV15, "N15", "adRemICMSReten", T::kDe4, 1, 5, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::adRemICMSReten, X::kNenhum,
     u"Alíquota ad rem do imposto com retenção"},
    {kV15, "N17", "vICMSMonoReten", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMSMonoReten, X::kNenhum,
     u"Valor do ICMS com retenção"},
    {kV15, "N17", "pRedAdRem", T::kDe2, 1, 5, O::kObrigatoria, C::kRedAdRem, 0, kSemLimite, &TICMS::pRedAdRem, X::kNenhum,
     u"Percentual de redução do valor da alíquota adrem do ICMS"},
    {kV15, "N33b", "motRedAdRem", T::kStr, 1, 1, O::kObrigatoria, C::kRedAdRem, 0, kSemLimite, mNenhum, X::kMotRedAdRem,
     u"Motivo da redução do adrem"},

    // ICMS53
    {kV53, "N15", "qBCMono", T::kDe4, 1, 15, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::qBCMono, X::kNenhum, dQBCMono},
    {kV53, "N15", "adRemICMS", T::kDe4, 1, 5, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::adRemICMS, X::kNenhum, dAdRemICMS},
    {kV53, "N17", "vICMSMonoOp", T::kDe2, 1, 15, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::vICMSMonoOp, X::kNenhum,
     u"Valor do ICMS da operação"},
    {kV53, "N17", "pDif", T::kDe4, 1, 15, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::pDif, X::kNenhum, u"Percentual do diferimento"},
    {kV53, "N17", "vICMSMonoDif", T::kDe2, 1, 15, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::vICMSMonoDif, X::kNenhum,
     u"Valor do ICMS diferido"},
    {kV53, "N17", "vICMSMono", T::kDe2, 1, 15, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::vICMSMono, X::kNenhum, dVICMSMono},

    // ICMS61
    {kV61, "N15", "qBCMonoRet", T::kDe4, 1, 15, O::kOpcional, C::kSempre, 0, kSemLimite, &TICMS::qBCMonoRet, X::kNenhum,
     u"Quantidade tributada retida anteriormente"},
    {kV61, "N15", "adRemICMSRet", T::kDe4, 1, 5, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::adRemICMSRet, X::kNenhum,
     u"Alíquota ad rem do imposto retido anteriormente"},
    {kV61, "N17", "vICMSMonoRet", T::kDe2, 1, 15, O::kObrigatoria, C::kSempre, 0, kSemLimite, &TICMS::vICMSMonoRet, X::kNenhum,
     u"Valor do ICMS retido anteriormente"},

    // ICMSSN500, and the last rows of ICMS60
    {kSN500, "N26", "vBCSTRet", T::kDe2, 1, 15, O::kObrigatoria, C::kRetOuF938, 0, kSemLimite, &TICMS::vBCSTRet, X::kNenhum, dVBCSTRet},
    {kSN500, "N26.1", "pST", T::kPct, 0, 0, O::kObrigatoria, C::kRetOuF938, 400, kSemLimite, &TICMS::pST, X::kNenhum, dPST},
    {kSN500, "N26b", "vICMSSubstituto", T::kDe2, 1, 15, O::kF938, C::kRetOuF938, 400, kSemLimite, &TICMS::vICMSSubstituto, X::kNenhum, dVICMSSubstituto},
    {kSN500, "N27", "vICMSSTRet", T::kDe2, 1, 15, O::kObrigatoria, C::kRetOuF938, 0, kSemLimite, &TICMS::vICMSSTRet, X::kNenhum, dVICMSSTRet},
    {kSN500 | kV60, "N27a", "vBCFCPSTRet", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCPSTRet, 400, kSemLimite, &TICMS::vBCFCPSTRet, X::kNenhum, dVBCFCPST},
    {kSN500 | kV60, "N27b", "pFCPSTRet", T::kPct, 0, 0, O::kObrigatoria, C::kTrioFCPSTRet, 400, kSemLimite, &TICMS::pFCPSTRet, X::kNenhum, dPFCPSTRet},
    {kSN500 | kV60, "N27d", "vFCPSTRet", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCPSTRet, 400, kSemLimite, &TICMS::vFCPSTRet, X::kNenhum, dVFCPST},
    {kSN500 | kV60, "N34", "pRedBCEfet", T::kPct, 0, 0, O::kObrigatoria, C::kEfetOuF906, 400, kSemLimite, &TICMS::pRedBCEfet, X::kNenhum, dPRedBCEfet},
    {kSN500 | kV60, "N35", "vBCEfet", T::kDe2, 1, 15, O::kObrigatoria, C::kEfetOuF906, 400, kSemLimite, &TICMS::vBCEfet, X::kNenhum, dVBCEfet},
    {kSN500 | kV60, "N36", "pICMSEfet", T::kPct, 0, 0, O::kObrigatoria, C::kEfetOuF906, 400, kSemLimite, &TICMS::pICMSEfet, X::kNenhum, dPICMSEfet},
    {kSN500 | kV60, "N37", "vICMSEfet", T::kDe2, 1, 15, O::kObrigatoria, C::kEfetOuF906, 400, kSemLimite, &TICMS::vICMSEfet, X::kNenhum, dVICMSEfet},

    // ICMSSN900
    {kSN900, "N18", "modBCST", T::kStr, 1, 1, O::kObrigatoria, C::kBaseST, 0, kSemLimite, mNenhum, X::kModBCST, dModBCST},
    {kSN900, "N19", "pMVAST", T::kPct, 0, 0, O::kOpcional, C::kBaseST, 0, kSemLimite, &TICMS::pMVAST, X::kNenhum, dPMVAST},
    {kSN900, "N20", "pRedBCST", T::kPct, 0, 0, O::kOpcional, C::kBaseST, 0, kSemLimite, &TICMS::pRedBCST, X::kNenhum, dPRedBCST},
    {kSN900, "N21", "vBCST", T::kDe2, 1, 15, O::kObrigatoria, C::kBaseST, 0, kSemLimite, &TICMS::vBCST, X::kNenhum, dVBCST},
    {kSN900, "N22", "pICMSST", T::kPct, 0, 0, O::kObrigatoria, C::kBaseST, 0, kSemLimite, &TICMS::pICMSST, X::kNenhum, dPICMSST},
    {kSN900, "N23", "vICMSST", T::kDe2, 1, 15, O::kObrigatoria, C::kBaseST, 0, kSemLimite, &TICMS::vICMSST, X::kNenhum, dVICMSST},
    {kSN900, "N23a", "vBCFCPST", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCPST, 400, kSemLimite, &TICMS::vBCFCPST, X::kNenhum, dVBCFCPST},
    {kSN900, "N23b", "pFCPST", T::kPct, 0, 0, O::kObrigatoria, C::kTrioFCPST, 400, kSemLimite, &TICMS::pFCPST, X::kNenhum, dPFCPST},
    {kSN900, "N23d", "vFCPST", T::kDe2, 1, 15, O::kObrigatoria, C::kTrioFCPST, 400, kSemLimite, &TICMS::vFCPST, X::kNenhum, dVFCPST},
    {kSN900, "N29", "pCredSN", T::kPct, 0, 0, O::kObrigatoria, C::kCredSN, 0, kSemLimite, &TICMS::pCredSN, X::kNenhum, dPCredSN},
    {kSN900, "N30", "vCredICMSSN", T::kDe2, 1, 15, O::kObrigatoria, C::kCredSN, 0, kSemLimite, &TICMS::vCredICMSSN, X::kNenhum, dVCredICMSSN},
};
// clang-format on

// Variant of the rows for a regime-normal or single-phase item; 0 for the
// situations whose child holds only orig and CST (80, 81, 45, 91, empty, SN).
uint32_t varianteCST(TdfeCSTICMS cst)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // to a situation added to the enum but not here. Without an entry such an item would be
    // written with orig and CST only.
    switch (cst) {
    case cst00:
        return kV00;
    case cst10:
        return kV10;
    case cst10part:
        return kV10Part;
    case cst20:
        return kV20;
    case cst30:
        return kV30;
    case cst40:
    case cst41:
    case cst50:
        return kV40;
    case cst51:
        return kV51;
    case cst60:
        return kV60;
    case cst70:
        return kV70;
    case cst90:
        return kV90;
    case cst90part:
        return kV90Part;
    case cst41rep:
    case cst60rep:
        return kVST;
    case cst02:
        return kV02;
    case cst15:
        return kV15;
    case cst53:
        return kV53;
    case cst61:
        return kV61;
    case cst45:
    case cst80:
    case cst81:
    case cstVazio:
    case cst91:
    case cstSN:
        break;
    }
    return 0;
}

// Row variant of a Simples Nacional item. The result 0 means that its child ends after orig and
// CSOSN, which is the case for 102, 103, 300, 400 and an empty code. The tag does not come from
// here: the caller builds it with CSOSNToGrupo.
uint32_t varianteCSOSN(TdfeCSOSN csosn)
{
    switch (csosn) {
    case csosn101:
        return kSN101;
    case csosn201:
        return kSN201;
    case csosn202:
    // Both codes take the same fields, so one variant serves them and the CSOSN field makes the
    // difference.
    case csosn203:
        return kSN202;
    case csosn500:
        return kSN500;
    case csosn900:
        return kSN900;
    case csosnVazio:
    case csosn102:
    case csosn103:
    case csosn300:
    case csosn400:
        break;
    }
    return 0;
}

// The counterpart of the member pointer for text rows. Enums are turned into their code by the
// conversion functions, while UFST and cBenefRBC are returned as stored. The text goes to wCampo,
// which gets the width limits of the row with it.
QString textoICMS(const TICMS &icms, TextoICMS texto)
{
    switch (texto) {
    case TextoICMS::kModBC:
        return ModBCToStr(icms.modBC);
    case TextoICMS::kModBCST:
        return ModBCSTToStr(icms.modBCST);
    case TextoICMS::kMotDesICMS:
        return MotDesICMSToStr(icms.motDesICMS);
    // The ST exemption has a field of its own but takes its reasons from the same list, hence the
    // same conversion as for motDesICMS.
    case TextoICMS::kMotDesICMSST:
        return MotDesICMSToStr(icms.motDesICMSST);
    case TextoICMS::kIndDeduzDeson:
        return IndicadorExToStr(icms.indDeduzDeson);
    case TextoICMS::kMotRedAdRem:
        return MotRedAdRemToStr(icms.motRedAdRem);
    case TextoICMS::kUFST:
        return icms.UFST;
    case TextoICMS::kCBenefRBC:
        return icms.cBenefRBC;
    // The decimal rows carry this value, and for them the loop reads the member pointer and does
    // not call this function.
    case TextoICMS::kNenhum:
        break;
    }
    return QString();
}

// Tells whether a group has data. The comparison is strict, so zeros and negative values do not
// count: 0, 0 and 1.50 give true, while 0 and -3 give false, as does an empty list.
bool algumPositivo(std::initializer_list<rtl::Currency> valores)
{
    // A default-constructed Currency serves as the zero of the comparison, here and in the methods
    // below.
    const rtl::Currency zero;
    for (const rtl::Currency &v : valores)
        if (v > zero)
            return true;
    return false;
}

// The suffix of the ICMS child's tag ("ICMS" + suffix); cst60rep has its
// own group only from layout 4.00 on. The situations left out have none.
constexpr QStringView kSufixoGrupoICMS[] = {u"00",   u"10", u"20", u"30", u"40", u"40", u"40",
                                            u"51",   u"60", u"70", u"80", u"81", u"90", u"Part",
                                            u"Part", u"ST", u"ST", u"02", u"15", u"53", u"61"};
// Paired with kSufixoGrupoICMS by position, 21 entries each. Indexes 4 to 6 map cst40, cst41 and
// cst50 to "40", indexes 13 and 14 map cst10part and cst90part to "Part". An entry inserted in one
// array alone would shift the pairs after it.
constexpr TdfeCSTICMS kValSufixoGrupoICMS[] = {cst00,     cst10,    cst20,    cst30, cst40, cst41, cst50,
                                               cst51,     cst60,    cst70,    cst80, cst81, cst90, cst10part,
                                               cst90part, cst41rep, cst60rep, cst02, cst15, cst53, cst61};

// ---- the other taxes -------------------------------------------------------

const QString kCST = QStringLiteral("CST");
// Passed with the CST field of ICMS, IPI, PIS and COFINS alike.
const QString kDescCST = QStringLiteral("Código da situação tributária");
const QString kDescVBC = QStringLiteral("Valor da BC do ICMS");

// Brings the version to the unit of the table's version columns: 3.10 becomes 310. Rounding
// matters because 3.10 has no exact binary form, and a truncated product could end one below a
// limit.
int versaoCentesimos(double versao)
{
    return qRound(versao * 100);
}

} // namespace

// PIS and COFINS (and their ST groups) share their steps; this holds what
// differs: the values of one item and the tags and field IDs of the tax.
struct TNFeW::TContribuicao
{
    // The callers fill this struct by position. Long runs of members have the same type, so two
    // swapped values would compile and show up only as wrong tags or IDs in the document.
    const char *grupo;                                             // "PIS", "COFINS", "PISST", "COFINSST"
    const char *idGrupo, *idAliq, *idQtde, *idNT, *idOutr, *idCST; // the ST groups use idGrupo only
    // The IDs belong to the fields and need not rise in the order of the members: for PIS the
    // amount has Q09, although it is listed after Q10 and Q11.
    const char *idVBC, *idP, *idQBCProd, *idVAliqProd, *idV, *idIndSoma;
    // The ST groups reuse the tags of the plain tax, such as pPIS and vPIS; only the group around
    // them differs. tagIndSoma is null for the plain taxes, which have no such field.
    const char *tagP, *tagV, *tagIndSoma;
    // descConflito is the description for the alert raised when an item fills the rate form and
    // the quantity form together.
    const char16_t *descP, *descV, *descIndSoma, *descConflito;
    // An int lets one routine serve two enum types. The ST groups pass 0, since their routine does
    // not read it.
    int cst; // ordinal of CST (same layout for both)
    QString cstTexto;
    // vBC with p is the rate form, qBCProd with vAliqProd the quantity form, and the amount v
    // closes both.
    rtl::Currency vBC, p, v, qBCProd, vAliqProd;
    QString indSoma; // empty: not set
};

// The version is compared without rounding, because 4 is exact in a double. cst60rep thus gives
// ICMS60 at 3.10 and ICMSST at 4.00. The other situations are looked up in the paired arrays and
// do not depend on the layout.
QString TNFeW::SufixoGrupoICMS(TdfeCSTICMS CST) const
{
    if (CST == cst60rep && NFe.InfNFe.GetVersao() < 4)
        return QStringLiteral("60");
    return EnumeradoToStr(CST, kSufixoGrupoICMS, kValSufixoGrupoICMS);
}

// Writes orig and the situation code itself and leaves the other fields to the row table: regime
// and CST choose the tag and the variant; variant, layout and conditions then choose the rows.
// There is no early return, so an item gets its ICMS group even when the values are all zero.
void TNFeW::GerarDetImpostoICMS(TDetCollectionItem &det)
{
    const TICMS &icms = det.Imposto.ICMS;
    TGerador &g = Gerador;
    const int versao = versaoCentesimos(NFe.InfNFe.GetVersao());
    // The two forcing rules are asked once for the item. They reach the rows through the
    // conditions kRetOuF938 and kEfetOuF906 and through the occurrence kF938.
    const bool f938 = ForcarTag938();
    const bool f906 = ForcarTag906();
    const rtl::Currency zero;

    g.wGrupo(QStringLiteral("ICMS"), idImposto("N01"));
    // Single-phase taxation is decided by the CST and takes precedence over the regime. An item
    // with cst61 becomes ICMS61 with a CST field even when the issuer's CRT is crt1, and its CSOSN
    // is then not read.
    const bool monofasico = icms.CST == cst02 || icms.CST == cst15 || icms.CST == cst53 || icms.CST == cst61;
    // Only crt1 takes the CSOSN branch; an issuer with another CRT is written by CST.
    const bool simples = !monofasico && NFe.Emit.CRT == crt1;
    const QString origem = OrigToStr(icms.orig);
    const QString descOrig = QStringLiteral("Origem da mercadoria");
    QString filho;
    uint32_t variante = 0;
    if (simples) {
        // Kept in a variable because the closing tag after the row loop needs the same name.
        filho = QStringLiteral("ICMSSN") + CSOSNToGrupo(icms.CSOSN);
        g.wGrupo(filho, QStringLiteral("N") + CSOSNToIDGrupo(icms.CSOSN));
        g.wCampo(tcStr, idImposto("N11"), idImposto("orig"), 1, 1, 1, origem, descOrig);
        g.wCampo(tcStr, idImposto("N12a"), idImposto("CSOSN"), 3, 3, 1, CSOSNToStr(icms.CSOSN),
                 QStringLiteral("Código de Situação da Operação – Simples Nacional"));
        variante = varianteCSOSN(icms.CSOSN);
    } else {
        // The tag may be shared by several situations: cst41 gives ICMS40 and cst10part gives
        // ICMSPart. The CST field below keeps the distinction where the codes differ.
        filho = QStringLiteral("ICMS") + SufixoGrupoICMS(icms.CST);
        g.wGrupo(filho, QStringLiteral("N") + CSTICMSToIDGrupo(icms.CST));
        g.wCampo(tcStr, idImposto("N11"), idImposto("orig"), 1, 1, 1, origem, descOrig);
        g.wCampo(tcStr, idImposto("N12"), kCST, 2, 2, 1, CSTICMSToStr(icms.CST), kDescCST);
        variante = varianteCST(icms.CST);
    }

    // Tests a row's condition against the values of this item. It captures by reference and is
    // used only inside this call, so the referenced locals outlive it.
    const auto condicao = [&](CondicaoICMS c) {
        switch (c) {
        case CondicaoICMS::kSempre:
            return true;
        case CondicaoICMS::kFCP:
            return algumPositivo({icms.pFCP, icms.vFCP});
        case CondicaoICMS::kTrioFCP:
            return algumPositivo({icms.vBCFCP, icms.pFCP, icms.vFCP});
        case CondicaoICMS::kTrioFCPST:
            return algumPositivo({icms.vBCFCPST, icms.pFCPST, icms.vFCPST});
        case CondicaoICMS::kTrioFCPSTRet:
            return algumPositivo({icms.vBCFCPSTRet, icms.pFCPSTRet, icms.vFCPSTRet});
        case CondicaoICMS::kDeson:
            return icms.vICMSDeson > zero;
        case CondicaoICMS::kSTDeson:
            return icms.vICMSSTDeson > zero;
        // Either field of the pair brings in both. pBCOp is compared with "not zero", so a
        // negative value counts here, unlike in the tests through algumPositivo.
        case CondicaoICMS::kPartilha:
            return !icms.UFST.isEmpty() || icms.pBCOp != zero;
        case CondicaoICMS::kModBC:
            return icms.modBC != mbcVazio;
        case CondicaoICMS::kFCPDif:
            return algumPositivo({icms.pFCPDif, icms.vFCPDif, icms.vFCPEfet});
        // Under forcing 938 the rows are chosen although the four values are zero, so the required
        // ones appear with zero in the document.
        case CondicaoICMS::kRetOuF938:
            return f938 || algumPositivo({icms.vBCSTRet, icms.pST, icms.vICMSSubstituto, icms.vICMSSTRet});
        // Works like the 938 case for the four effective values: one positive value or the forcing
        // rule 906 brings in the whole run of rows.
        case CondicaoICMS::kEfetOuF906:
            return f906 || algumPositivo({icms.pRedBCEfet, icms.vBCEfet, icms.pICMSEfet, icms.vICMSEfet});
        case CondicaoICMS::kBaseICMS:
            return algumPositivo({icms.vBC, icms.vICMS});
        case CondicaoICMS::kBaseST:
            return algumPositivo({icms.vBCST, icms.vICMSST});
        case CondicaoICMS::kCredSN:
            return icms.pCredSN > zero;
        case CondicaoICMS::kRedAdRem:
            return icms.pRedAdRem != zero;
        case CondicaoICMS::kVICMS:
            return icms.vICMS > zero;
        }
        // The enumerators all return above; this line covers a value outside the enum and gives
        // the lambda a result on that path.
        return false;
    };

    // No mask matches 0, so the test changes no result; it saves the walk through the table.
    if (variante != 0) {
        // The table order is the document order, so moving a row moves its element. An item with
        // cst00 at 4.00, vBC 100, pICMS 18, vICMS 18 and no FCP gets modBC, vBC, pICMS and vICMS.
        // The rows pFCP and vFCP match the mask and the version too, but fail kFCP.
        for (const LinhaICMS &l : kLinhasICMS) {
            // The version range is half open: the vICMS row of kV40, with the range 0 to 310, is
            // written at 300 and left out at 310, where the row vICMSDeson begins. The condition
            // stands last, so it is evaluated only for rows that match the variant and the layout.
            if (!(l.variantes & variante) || versao < l.versaoMin || versao >= l.versaoMax ||
                !condicao(l.condicao))
                continue;
            // With 0 the writer may leave out a zero or empty value, with 1 the field is required.
            int ocorrencia = 0;
            switch (l.ocorrencia) {
            case OcorrenciaICMS::kOpcional:
                break;
            case OcorrenciaICMS::kObrigatoria:
                ocorrencia = 1;
                break;
            // These rows become required only under forcing 938. In ICMS60 without forcing, a zero
            // vICMSSubstituto is optional while vBCSTRet beside it, marked kObrigatoria, stays
            // required.
            case OcorrenciaICMS::kF938:
                ocorrencia = f938 ? 1 : 0;
                break;
            }
            TdfeTipoCampo tipo = tcStr;
            int min = l.min;
            int max = l.max;
            switch (l.tipo) {
            // Nothing to change: the type starts as tcStr and the widths are those of the row.
            case TipoLinhaICMS::kStr:
                break;
            case TipoLinhaICMS::kDe2:
                tipo = tcDe2;
                break;
            case TipoLinhaICMS::kDe4:
                tipo = tcDe4;
                break;
            // A percentage follows the layout: 18 is "18.0000" with seven characters from 3.10 and
            // "18.00" with five before. The row cannot know this, so its two zeros are replaced
            // here.
            case TipoLinhaICMS::kPct:
                tipo = TipoPercentual();
                min = 1;
                max = TamanhoPercentual();
                break;
            }
            // The member pointer is applied to the ICMS of this item: a row with &TICMS::vBC reads
            // icms.vBC. Without a pointer the text selector is used. The explicit QVariant gives
            // both branches one type.
            const QVariant valor = l.valor ? moeda(icms.*l.valor) : QVariant(textoICMS(icms, l.texto));
            g.wCampo(tipo, QString::fromLatin1(l.id), QString::fromLatin1(l.tag), min, max, ocorrencia, valor,
                     QString::fromUtf16(l.descricao));
        }
    }
    // The child is closed before the group around it, with the name kept since its opening. This
    // also holds for variant 0, whose child contains just orig and the situation code.
    g.wGrupo(QLatin1Char('/') + filho);
    g.wGrupo(QStringLiteral("/ICMS"));
}

// Writes IPINT for an untaxed item and IPITrib for a taxed one, inside a common head of seal and
// framing fields. The tests that leave the group out stand before the first tag, so an early
// return leaves no group open. The item is taken without const because an empty cEnq is filled in.
void TNFeW::GerarDetImpostoIPI(TDetCollectionItem &det)
{
    // IPI is written for model 55 only; in an NFC-e, model 65, the group is left out whatever the
    // item holds.
    if (NFe.Ide.mod != 55)
        return;
    TIPI &ipi = det.Imposto.IPI;
    TGerador &g = Gerador;
    const rtl::Currency zero;
    // These four situations take the taxed form with its values. The other ones count as untaxed
    // and are written with the CST alone.
    const bool tributado = ipi.CST == ipi00 || ipi.CST == ipi49 || ipi.CST == ipi50 || ipi.CST == ipi99;
    // The option is true by default, so untaxed situations are normally written; switching it off
    // limits the group to the four taxed ones.
    if (!tributado && !Opcoes.GerarTagIPIparaNaoTributado())
        return;
    // ipi00 with no framing code and five zeros is treated as an item without IPI data. One value
    // or a cEnq is enough to keep the group. With another CST the zeros do not matter: ipi49
    // without values is still written.
    if (ipi.cEnq.isEmpty() && ipi.CST == ipi00 && ipi.vBC == zero && ipi.qUnid == zero && ipi.vUnid == zero &&
        ipi.pIPI == zero && ipi.vIPI == zero)
        return;

    g.wGrupo(QStringLiteral("IPI"), idImposto("O01"));
    // The class of framing is offered only below 4.00; from 4.00 a filled clEnq is ignored.
    if (NFe.InfNFe.GetVersao() < 4)
        g.wCampo(tcStr, idImposto("O02"), idImposto("clEnq"), 1, 5, 0, ipi.clEnq,
                 QStringLiteral("Classe de enquadramento do IPI para Cigarros e Bebidas"));
    g.wCampo(tcStr, idImposto("O03"), idImposto("CNPJProd"), 14, 14, 0, ipi.CNPJProd,
             QStringLiteral("CNPJ do produtor da mercadoria, quando diferente do emitente"));
    g.wCampo(tcStr, idImposto("O04"), idImposto("cSelo"), 1, 60, 0, ipi.cSelo,
             QStringLiteral("Código do selo"));
    g.wCampo(tcInt, idImposto("O05"), idImposto("qSelo"), 1, 12, 0, ipi.qSelo,
             QStringLiteral("Quantidade de selo de controle"));
    // The default is stored in the model only after the early returns, so an item that gets no IPI
    // group keeps its empty code. This matters for the test above, which reads an empty cEnq as
    // missing data.
    if (ipi.cEnq.isEmpty())
        ipi.cEnq = QStringLiteral("999");
    g.wCampo(tcStr, idImposto("O06"), idImposto("cEnq"), 3, 3, 1, ipi.cEnq,
             QStringLiteral("Código de Enquadramento Legal do IPI"));

    // The untaxed form ends with the CST; base, rate and amount are not written even if the item
    // has them.
    if (!tributado) {
        g.wGrupo(QStringLiteral("IPINT"), idImposto("O08"));
        g.wCampo(tcStr, idImposto("O09"), kCST, 2, 2, 1, CSTIPIToStr(ipi.CST), kDescCST);
        g.wGrupo(QStringLiteral("/IPINT"));
    } else {
        // The sum merely asks whether one of the two is filled. It selects the form: per unit if
        // so, by rate otherwise.
        const bool unidade = ipi.qUnid + ipi.vUnid > zero;
        // Both forms filled raise an alert, but the group is still written, and the form per unit
        // wins. With vBC 100, pIPI 5 and qUnid 2 the document gets qUnid and vUnid and neither vBC
        // nor pIPI.
        if (ipi.vBC + ipi.pIPI > zero && unidade)
            g.wAlerta(idImposto("O07"), idImposto("IPITrib"), QStringLiteral("IPI Tributável"),
                      QStringLiteral("As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG "
                                     "<qUnid> e <vUnid>"));
        g.wGrupo(QStringLiteral("IPITrib"), idImposto("O07"));
        g.wCampo(tcStr, idImposto("O09"), kCST, 2, 2, 1, CSTIPIToStr(ipi.CST), kDescCST);
        if (unidade) {
            g.wCampo(tcDe4, idImposto("O11"), idImposto("qUnid"), 1, 16, 1, moeda(ipi.qUnid),
                     QStringLiteral("Quantidade total na unidade padrão para tributação (somente para os "
                                    "produtos tributados por unidade)"));
            g.wCampo(tcDe4, idImposto("O12"), idImposto("vUnid"), 1, 15, 1, moeda(ipi.vUnid),
                     QStringLiteral("Valor por Unidade Tributável"));
        } else {
            // Also reached when none of the four values is filled; base and rate then go out as
            // required fields with zero.
            g.wCampo(tcDe2, idImposto("O10"), idImposto("vBC"), 1, 15, 1, moeda(ipi.vBC), kDescVBC);
            g.wCampo(TipoPercentual(), idImposto("O13"), idImposto("pIPI"), 1, TamanhoPercentual(), 1,
                     moeda(ipi.pIPI), QStringLiteral("Alíquota do IPI"));
        }
        // The amount is taken from the item as it is in both forms; nothing here recomputes it
        // from base and rate.
        g.wCampo(tcDe2, idImposto("O14"), idImposto("vIPI"), 1, 15, 1, moeda(ipi.vIPI),
                 QStringLiteral("Valor do Imposto sobre Produtos Industrializados"));
        g.wGrupo(QStringLiteral("/IPITrib"));
    }
    g.wGrupo(QStringLiteral("/IPI"));
}

// Writes the import tax group. An import item needs it even without amounts, so the CFOP is asked
// as well as the values.
void TNFeW::GerarDetImpostoII(TDetCollectionItem &det)
{
    const TII &ii = det.Imposto.II;
    // CFOPs that begin with 3 are entries from abroad: with 3102 the group is written even if its
    // four values are zero. With 5102 at least one of them has to be positive.
    const bool importacao = dfenfecomum::digitos(det.Prod.CFOP).startsWith(QLatin1Char('3'));
    if (!importacao && !algumPositivo({ii.vBC, ii.vDespAdu, ii.vII, ii.vIOF}))
        return;
    // clang-format off
    static constexpr LinhaValor<TII> kLinhas[] = {
        {"P02", "vBC", false, 15, 0, 1, &TII::vBC, u"Valor da BC do ICMS"},
        {"P03", "vDespAdu", false, 15, 0, 1, &TII::vDespAdu, u"Valor das despesas aduaneiras"},
        {"P04", "vII", false, 15, 0, 1, &TII::vII, u"Valor do Imposto de Importação"},
        {"P05", "vIOF", false, 15, 0, 1, &TII::vIOF, u"Valor do Imposto sobre operações Financeiras"},
    };
    // clang-format on
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("II"), idImposto("P01"));
    // The helper writes the rows in table order. It gets the version in hundredths, the unit of
    // the version column in the row tables, and the percentage format of the layout.
    escreverValores(g, ii, kLinhas, versaoCentesimos(NFe.InfNFe.GetVersao()), TipoPercentual(),
                    TamanhoPercentual());
    g.wGrupo(QStringLiteral("/II"));
}

namespace {

// Ordinals of the CST ranges, the same in TdfeCSTPIS and TdfeCSTCOFINS.
static_assert(int(pis03) == int(cof03) && int(pis04) == int(cof04) && int(pis09) == int(cof09) &&
              int(pis49) == int(cof49) && int(pis99) == int(cof99));

} // namespace

// Writes PIS or COFINS: the CST ordinal chooses one of the four children Aliq, Qtde, NT and Outr,
// and the child determines the fields. The routine knows nothing of the tax beyond the tags, IDs
// and values in c, so a change here affects both taxes.
void TNFeW::GerarDetImpostoContribuicao(const TContribuicao &c)
{
    TGerador &g = Gerador;
    const rtl::Currency zero;
    const QString grupo = QString::fromLatin1(c.grupo);
    // Outside model 55 the group may be left out. It is dropped when the five values are zero and
    // the CST is neither 04 to 09 nor 49 or 99: an item with pis01 and no values gets no PIS, one
    // with pis06 gets its PISNT. In model 55 the group is written in any case.
    if (NFe.Ide.mod != 55) {
        // Compared with exact zero, so a negative value counts as a value and keeps the group.
        const bool semValor =
            c.vBC == zero && c.p == zero && c.v == zero && c.qBCProd == zero && c.vAliqProd == zero;
        const bool naoTributado =
            (c.cst >= int(pis04) && c.cst <= int(pis09)) || c.cst == int(pis49) || c.cst == int(pis99);
        if (semValor && !naoTributado)
            return;
    }

    const QString descP = QString::fromUtf16(c.descP);
    const QString descV = QString::fromUtf16(c.descV);
    const QString tagP = QString::fromLatin1(c.tagP);
    const QString tagV = QString::fromLatin1(c.tagV);
    // Writes the situation code; filho calls it first in each child, before the fields of the
    // form.
    const auto cst = [&] { g.wCampo(tcStr, idImposto(c.idCST), kCST, 2, 2, 1, c.cstTexto, kDescCST); };
    // Rate form: base, percentage, amount. The percentage takes its type and width from the
    // layout, the two money fields keep two decimals.
    const auto formaAliquota = [&] {
        g.wCampo(tcDe2, idImposto(c.idVBC), idImposto("vBC"), 1, 15, 1, moeda(c.vBC), kDescVBC);
        g.wCampo(TipoPercentual(), idImposto(c.idP), tagP, 1, TamanhoPercentual(), 1, moeda(c.p), descP);
        g.wCampo(tcDe2, idImposto(c.idV), tagV, 1, 15, 1, moeda(c.v), descV);
    };
    // Quantity form: quantity, value per unit, amount. The first two take four decimals, and the
    // last is the same field as in the rate form.
    const auto formaQuantidade = [&] {
        g.wCampo(tcDe4, idImposto(c.idQBCProd), idImposto("qBCProd"), 1, 16, 1, moeda(c.qBCProd),
                 QStringLiteral("BC da CIDE"));
        g.wCampo(tcDe4, idImposto(c.idVAliqProd), idImposto("vAliqProd"), 1, 15, 1, moeda(c.vAliqProd),
                 QStringLiteral("Valor da alíquota (em reais)"));
        g.wCampo(tcDe2, idImposto(c.idV), tagV, 1, 15, 1, moeda(c.v), descV);
    };
    // Puts a child together: opening tag, CST, the fields of corpo, closing tag. "PIS" with "Aliq"
    // gives PISAliq. corpo is a generic parameter, so each of the lambdas can be passed as it is,
    // also the empty one for NT.
    const auto filho = [&](const char *sufixo, const char *idFilho, const auto &corpo) {
        const QString tag = grupo + QString::fromLatin1(sufixo);
        g.wGrupo(tag, idImposto(idFilho));
        cst();
        corpo();
        g.wGrupo(QLatin1Char('/') + tag);
    };

    g.wGrupo(grupo, idImposto(c.idGrupo));
    // The ranges rely on the ordinals rising with the CST: up to 02 the rate form, 03 the quantity
    // form, up to 09 the CST alone, and above that Outr. Inserting an enumerator between them in
    // one of the enums would move the limits.
    if (c.cst <= int(pis02)) {
        filho("Aliq", c.idAliq, formaAliquota);
    } else if (c.cst == int(pis03)) {
        filho("Qtde", c.idQtde, formaQuantidade);
    } else if (c.cst <= int(pis09)) {
        // An untaxed child has no fields after the CST, hence the empty body.
        filho("NT", c.idNT, [] {});
    } else {
        // Under Outr the CST does not tell which form applies, so the filled values decide: one of
        // the two quantity fields is enough for the quantity form.
        const bool quantidade = c.qBCProd + c.vAliqProd > zero;
        // Both forms filled raise an alert and the quantity form is written. With vBC 100, pPIS
        // 1.65 and qBCProd 10 the child holds qBCProd and vAliqProd, and the base and the
        // percentage do not appear.
        if (c.vBC + c.p > zero && quantidade)
            g.wAlerta(idImposto(c.idOutr), grupo + QLatin1String("Outr"), QString::fromUtf16(c.descConflito),
                      QStringLiteral("As TAG <vBC> e <%1> não podem ser informadas em conjunto com as TAG "
                                     "<qBCProd> e <vAliqProd>")
                          .arg(tagP));
        // Without a value in either form the else branch writes the rate form with zeros, so the
        // child is never left with the CST alone.
        if (quantidade)
            filho("Outr", c.idOutr, formaQuantidade);
        else
            filho("Outr", c.idOutr, formaAliquota);
    }
    g.wGrupo(QLatin1Char('/') + grupo);
}

// Unlike the plain tax, an ST group has neither a CST nor a child per situation: the fields stand
// directly in the group. Each branch below opens the group itself and fim closes it.
void TNFeW::GerarDetImpostoContribuicaoST(const TContribuicao &c)
{
    TGerador &g = Gerador;
    const rtl::Currency zero;
    // An item without ST values writes nothing, in each model and layout.
    if (!algumPositivo({c.vBC, c.p, c.qBCProd, c.vAliqProd, c.v}))
        return;
    const QString grupo = QString::fromLatin1(c.grupo);
    const QString tagP = QString::fromLatin1(c.tagP);
    const QString tagV = QString::fromLatin1(c.tagV);
    const QString descV = QString::fromUtf16(c.descV);
    // Sums are used to ask whether one of the two fields of a form is filled; the sum itself has
    // no meaning.
    const bool aliquota = c.p + c.vBC > zero;
    const bool quantidade = c.vAliqProd + c.qBCProd > zero;
    // The conflict only raises the alert here; it does not choose between the forms as in the Outr
    // child of the plain tax.
    if (aliquota && quantidade)
        g.wAlerta(
            idImposto(c.idGrupo), grupo, QString::fromUtf16(c.descConflito),
            QStringLiteral("As TAG <vBC> e <%1> não podem ser informadas em conjunto com as TAG <qBCProd> "
                           "e <vAliqProd>")
                .arg(tagP));
    // The indicator goes out from 4.00 on and only when the item sets it; an empty text means that
    // it was not set.
    const bool indicador = NFe.InfNFe.GetVersao() >= 4 && !c.indSoma.isEmpty();
    // The common end of both forms: amount, indicator, closing tag. It closes the group opened by
    // the branch that calls it, so it has to be the last call of that branch.
    const auto fim = [&] {
        g.wCampo(tcDe2, idImposto(c.idV), tagV, 1, 15, 1, moeda(c.v), descV);
        if (indicador)
            g.wCampo(tcStr, idImposto(c.idIndSoma), QString::fromLatin1(c.tagIndSoma), 1, 1, 1, c.indSoma,
                     QString::fromUtf16(c.descIndSoma));
        g.wGrupo(QLatin1Char('/') + grupo);
    };
    // Both forms filled: the alert above and one group of each form.
    if (aliquota) {
        g.wGrupo(grupo, idImposto(c.idGrupo));
        g.wCampo(tcDe2, idImposto(c.idVBC), idImposto("vBC"), 1, 15, 1, moeda(c.vBC), kDescVBC);
        g.wCampo(TipoPercentual(), idImposto(c.idP), tagP, 1, TamanhoPercentual(), 1, moeda(c.p),
                 QString::fromUtf16(c.descP));
        fim();
    }
    if (quantidade) {
        g.wGrupo(grupo, idImposto(c.idGrupo));
        g.wCampo(tcDe4, idImposto(c.idQBCProd), idImposto("qBCProd"), 1, 16, 1, moeda(c.qBCProd),
                 QStringLiteral("BC da CIDE"));
        g.wCampo(tcDe4, idImposto(c.idVAliqProd), idImposto("vAliqProd"), 1, 15, 1, moeda(c.vAliqProd),
                 QStringLiteral("Valor da alíquota (em reais)"));
        fim();
    }
}

namespace {

// Used by the plain group and the ST group of the same tax. Literals live for the whole run, so
// TContribuicao can hold bare pointers to them.
constexpr const char16_t *kDescPPIS = u"Alíquota do PIS (em percentual)";
constexpr const char16_t *kDescVPIS = u"Valor do PIS";
constexpr const char16_t *kDescPCOFINS = u"Alíquota da COFINS (em percentual)";
constexpr const char16_t *kDescVCOFINS = u"Valor do COFINS";
constexpr const char16_t *kDescOutrasPIS = u"Grupo PIS outras operações";

} // namespace

void TNFeW::GerarDetImpostoPIS(TDetCollectionItem &det)
{
    const TPIS &pis = det.Imposto.PIS;
    // The values follow the member order of TContribuicao: the group, the IDs of its children and
    // fields, the tags, the descriptions, the CST and the amounts. The three null pointers belong
    // to the sum indicator, which the plain groups do not have and their routine does not read.
    // The ordinal selects the child, the text next to it is what the CST field shows.
    const TContribuicao c{"PIS",         "Q01",
                          "Q02",         "Q03",
                          "Q04",         "Q05",
                          "Q06",         "Q07",
                          "Q08",         "Q10",
                          "Q11",         "Q09",
                          nullptr,       "pPIS",
                          "vPIS",        nullptr,
                          kDescPPIS,     kDescVPIS,
                          nullptr,       kDescOutrasPIS,
                          int(pis.CST),  CSTPISToStr(pis.CST),
                          pis.vBC,       pis.pPIS,
                          pis.vPIS,      pis.qBCProd,
                          pis.vAliqProd, QString()};
    // The struct holds copies of the amounts and is needed only during this call.
    GerarDetImpostoContribuicao(c);
}

void TNFeW::GerarDetImpostoPISST(TDetCollectionItem &det)
{
    const TPISST &st = det.Imposto.PISST;
    // The five null pointers are the IDs of the children and of the CST, which an ST group does
    // not have. For the same reason the ordinal is 0 and the CST text is empty. The rest differs
    // from the PIS values in the R IDs and the sum indicator.
    const TContribuicao c{"PISST",
                          "R01",
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          "R02",
                          "R03",
                          "R04",
                          "R05",
                          "R06",
                          "R07",
                          "pPIS",
                          "vPIS",
                          "indSomaPISST",
                          kDescPPIS,
                          kDescVPIS,
                          u"Indica se o valor do PIS ST compõe o valor total da NF-e",
                          kDescOutrasPIS,
                          0,
                          QString(),
                          st.vBC,
                          st.pPIS,
                          st.vPIS,
                          st.qBCProd,
                          st.vAliqProd,
                          st.indSomaPISST == isstVazio ? QString() : IndSomaPISSTToStr(st.indSomaPISST)};
    // The ST routine and not the plain one has to be called: the plain one would use the null
    // child IDs.
    GerarDetImpostoContribuicaoST(c);
}

void TNFeW::GerarDetImpostoCOFINS(TDetCollectionItem &det)
{
    // COFINS is laid out like PIS, so only names, IDs and values change. Here the amount has the
    // last ID, S11, after the quantity fields S09 and S10, whereas in PIS it comes before them.
    const TCOFINS &cof = det.Imposto.COFINS;
    // The COFINSOutr alert keeps the PIS group's description.
    const TContribuicao c{"COFINS",      "S01",
                          "S02",         "S03",
                          "S04",         "S05",
                          "S06",         "S07",
                          "S08",         "S09",
                          "S10",         "S11",
                          nullptr,       "pCOFINS",
                          "vCOFINS",     nullptr,
                          kDescPCOFINS,  kDescVCOFINS,
                          nullptr,       kDescOutrasPIS,
                          int(cof.CST),  CSTCOFINSToStr(cof.CST),
                          cof.vBC,       cof.pCOFINS,
                          cof.vCOFINS,   cof.qBCProd,
                          cof.vAliqProd, QString()};
    // Takes the same path as PIS, so the choice of child and the rule for the other models are the
    // same for both taxes.
    GerarDetImpostoContribuicao(c);
}

void TNFeW::GerarDetImpostoCOFINSST(TDetCollectionItem &det)
{
    const TCOFINSST &st = det.Imposto.COFINSST;
    // Same order as in PISST, with the T IDs. An indicator left at isstVazio becomes an empty
    // text, which the ST routine reads as not set; a conversion of the empty value would not be
    // needed at all.
    const TContribuicao c{"COFINSST",
                          "T01",
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          "T02",
                          "T03",
                          "T04",
                          "T05",
                          "T06",
                          "T07",
                          "pCOFINS",
                          "vCOFINS",
                          "indSomaCOFINSST",
                          kDescPCOFINS,
                          kDescVCOFINS,
                          u"Indica se o valor da COFINS ST compõe o valor total da NF-e",
                          u"Grupo de COFINS Substituição Tributária",
                          0,
                          QString(),
                          st.vBC,
                          st.pCOFINS,
                          st.vCOFINS,
                          st.qBCProd,
                          st.vAliqProd,
                          st.indSomaCOFINSST == isstVazio ? QString()
                                                          : IndSomaCOFINSSTToStr(st.indSomaCOFINSST)};
    GerarDetImpostoContribuicaoST(c);
}

// Writes the service tax group. Its first fields exist in each layout, cSitTrib belongs to the
// 2.00 range, and the deductions, the retention and the indicators follow from 3.10.
void TNFeW::GerarDetImpostoISSQN(TDetCollectionItem &det)
{
    const TISSQN &iss = det.Imposto.ISSQN;
    // One positive amount, a municipality code above zero or a service code is enough to open the
    // group. It then writes vBC, vAliq and vISSQN as required fields, at zero if need be.
    if (!algumPositivo({iss.vBC, iss.vAliq, iss.vISSQN}) && iss.cMunFG <= 0 && iss.cListServ.isEmpty())
        return;
    TGerador &g = Gerador;
    const int versao = versaoCentesimos(NFe.InfNFe.GetVersao());
    const bool v310 = versao >= 310;

    g.wGrupo(QStringLiteral("ISSQN"), idImposto("U01"));
    g.wCampo(tcDe2, idImposto("U02"), idImposto("vBC"), 1, 15, 1, moeda(iss.vBC),
             QStringLiteral("Valor da Base de Cálculo do ISSQN"));
    g.wCampo(TipoPercentual(), idImposto("U03"), idImposto("vAliq"), 1, TamanhoPercentual(), 1,
             moeda(iss.vAliq), QStringLiteral("Alíquota"));
    g.wCampo(tcDe2, idImposto("U04"), idImposto("vISSQN"), 1, 15, 1, moeda(iss.vISSQN),
             QStringLiteral("Valor do Imposto sobre Serviço de Qualquer Natureza"));
    const QString descMunFG = QStringLiteral("Código do Município FG");
    g.wCampo(tcInt, idImposto("U05"), idImposto("cMunFG"), 7, 7, 1, iss.cMunFG, descMunFG);
    // The field call is given only the width of seven digits; whether the code is a valid
    // municipality is asked here. The field has been written by then.
    if (!ValidarMunicipio(iss.cMunFG))
        g.wAlerta(idImposto("U05"), idImposto("cMunFG"), descMunFG, kInvalido);
    const QString descLista = QStringLiteral("Lista Prestação de Serviços");
    // The width follows the notation of the code: five characters for "14.01" from 3.10, three or
    // four for "701" or "1401" before.
    g.wCampo(tcStr, idImposto("U06"), idImposto("cListServ"), v310 ? 5 : 3, v310 ? 5 : 4, 1, iss.cListServ,
             descLista);
    // The check is off by default. An empty code is not looked up, since the required field above
    // already deals with it.
    if (Opcoes.ValidarListaServicos() && !iss.cListServ.isEmpty()) {
        // From 3.10 the code is written "14.01"; the check takes 1401.
        const QString codigo = v310 ? iss.cListServ.mid(0, 2) + iss.cListServ.mid(3, 2) : iss.cListServ;
        bool ok = false;
        // Leading zeros disappear in the number: "07.02" becomes "0702" and is looked up as 702. A
        // text that is no number is looked up as 0.
        int numero = codigo.toInt(&ok);
        if (!ok)
            numero = 0;
        if (!ValidarListaServicos(numero))
            g.wAlerta(idImposto("U06"), idImposto("cListServ"), descLista, kInvalido);
    }
    // The range takes in 2.00 and ends before 3.00. It does not overlap with the block from 3.10,
    // so the ID U07, used in both, appears once in a document.
    if (versao >= 200 && versao < 300)
        g.wCampo(tcStr, idImposto("U07"), idImposto("cSitTrib"), 1, 1, 1, CSitTribISSQNToStr(iss.cSitTrib),
                 QStringLiteral("Código de Tributação do ISSQN"));
    // Most fields of this block are optional and vanish at zero or empty; indISS and indIncentivo
    // are required from 3.10 on.
    if (v310) {
        g.wCampo(tcDe2, idImposto("U07"), idImposto("vDeducao"), 1, 15, 0, moeda(iss.vDeducao),
                 QStringLiteral("Valor da Dedução"));
        g.wCampo(tcDe2, idImposto("U08"), idImposto("vOutro"), 1, 15, 0, moeda(iss.vOutro),
                 QStringLiteral("Valor Outras Deduções"));
        g.wCampo(tcDe2, idImposto("U09"), idImposto("vDescIncond"), 1, 15, 0, moeda(iss.vDescIncond),
                 QStringLiteral("Valor Desconto Incondicionado"));
        g.wCampo(tcDe2, idImposto("U10"), idImposto("vDescCond"), 1, 15, 0, moeda(iss.vDescCond),
                 QStringLiteral("Valor Desconto Condicionado"));
        g.wCampo(tcDe2, idImposto("U12"), idImposto("vISSRet"), 1, 15, 0, moeda(iss.vISSRet),
                 QStringLiteral("Valor Retenção ISS"));
        g.wCampo(tcStr, idImposto("U13"), idImposto("indISS"), 1, 1, 1, IndISSToStr(iss.indISS),
                 QStringLiteral("Indicador da Exigibilidade do ISS"));
        g.wCampo(tcStr, idImposto("U14"), idImposto("cServico"), 1, 20, 0, iss.cServico,
                 QStringLiteral("Código do Serviço"));
        g.wCampo(tcInt, idImposto("U15"), idImposto("cMun"), 1, 7, 0, iss.cMun,
                 QStringLiteral("Código IBGE do município"));
        g.wCampo(tcInt, idImposto("U16"), idImposto("cPais"), 1, 4, 0, iss.cPais,
                 QStringLiteral("Código do País"));
        g.wCampo(tcStr, idImposto("U17"), idImposto("nProcesso"), 1, 30, 0, iss.nProcesso,
                 QStringLiteral("Número do Processo"));
        g.wCampo(tcStr, idImposto("U18"), idImposto("indIncentivo"), 1, 1, 1,
                 IndIncentivoToStr(iss.indIncentivo), QStringLiteral("Indicador de Incentivo Fiscal"));
    }
    g.wGrupo(QStringLiteral("/ISSQN"));
}

void TNFeW::GerarDetImpostoICMSUFDest(TDetCollectionItem &det)
{
    // clang-format off
    static constexpr LinhaValor<TICMSUFDest> kLinhas[] = {
        {"NA03", "vBCUFDest", false, 15, 0, 1, &TICMSUFDest::vBCUFDest, u"Valor da BC do ICMS na UF do destinatário"},
        {"NA04", "vBCFCPUFDest", false, 15, 400, 1, &TICMSUFDest::vBCFCPUFDest, u"Valor da BC do ICMS na UF do destinatário"},
        {"NA05", "pFCPUFDest", true, 0, 0, 1, &TICMSUFDest::pFCPUFDest, u"Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza"},
        {"NA07", "pICMSUFDest", true, 0, 0, 1, &TICMSUFDest::pICMSUFDest, u"Alíquota interna da UF do destinatário"},
        {"NA09", "pICMSInter", false, 5, 0, 1, &TICMSUFDest::pICMSInter, u"Alíquota interestadual das UF envolvidas"},
        {"NA11", "pICMSInterPart", true, 0, 0, 1, &TICMSUFDest::pICMSInterPart, u"Percentual provisório de partilha entre os Estados"},
        {"NA13", "vFCPUFDest", false, 15, 0, 1, &TICMSUFDest::vFCPUFDest, u"Valor do ICMS realtivo ao Fundo de Combate à Pobreza"},
        {"NA15", "vICMSUFDest", false, 15, 0, 1, &TICMSUFDest::vICMSUFDest, u"Valor do ICMS de partilha para a UF do destinatário"},
        {"NA17", "vICMSUFRemet", false, 15, 0, 1, &TICMSUFDest::vICMSUFRemet, u"Valor do ICMS de partilha para a UF do remetente"},
    };
    // clang-format on
    TGerador &g = Gerador;
    // There is no test for data here: a call always writes the group, so the decision whether an
    // item needs it lies with the caller.
    g.wGrupo(QStringLiteral("ICMSUFDest"), idImposto("NA01"));
    // Uses the same helper as the II group. The row of vBCFCPUFDest carries 400 as its first
    // version, so the version has to be passed in hundredths: at 3.10 the 310 passed stays below
    // that limit.
    escreverValores(g, det.Imposto.ICMSUFDest, kLinhas, versaoCentesimos(NFe.InfNFe.GetVersao()),
                    TipoPercentual(), TamanhoPercentual());
    g.wGrupo(QStringLiteral("/ICMSUFDest"));
}

// Writes the returned share and the returned IPI without asking whether there are any, so the
// caller decides. Both values are read from the item itself and not from its Imposto.
void TNFeW::GerarDetImpostoDevol(TDetCollectionItem &det)
{
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("impostoDevol"), idImposto("U50"));
    g.wCampo(tcDe2, idImposto("U51"), idImposto("pDevol"), 1, 5, 1, moeda(det.pDevol),
             QStringLiteral("Percentual da Mercadoria Devolvida"));
    // This IPI group is nested in impostoDevol and holds the returned amount only. It is separate
    // from the IPI group of GerarDetImpostoIPI and depends on neither its CST nor its option.
    g.wGrupo(QStringLiteral("IPI"), idImposto("U60"));
    g.wCampo(tcDe2, idImposto("U61"), idImposto("vIPIDevol"), 1, 15, 1, moeda(det.vIPIDevol),
             QStringLiteral("Valor do IPI Devolvido"));
    g.wGrupo(QStringLiteral("/IPI"));
    g.wGrupo(QStringLiteral("/impostoDevol"));
}

// An item has at most one observation of each kind. The text decides: a field name without text is
// ignored, and without any text the obsItem frame is left out as well.
void TNFeW::GerarDetObsItem(TDetCollectionItem &det)
{
    if (det.obsCont.xTexto.isEmpty() && det.obsFisco.xTexto.isEmpty())
        return;
    Gerador.wGrupo(QStringLiteral("obsItem"), idImposto("VA01"));
    // The taxpayer's observation comes before that of the tax authority. Each has its own three
    // IDs, for the group, the name and the text.
    if (!det.obsCont.xTexto.isEmpty())
        GerarDetObsItemGrupo(QStringLiteral("obsCont"), det.obsCont.xCampo, det.obsCont.xTexto, "VA02",
                             "VA03", "VA04");
    if (!det.obsFisco.xTexto.isEmpty())
        GerarDetObsItemGrupo(QStringLiteral("obsFisco"), det.obsFisco.xCampo, det.obsFisco.xTexto, "VA05",
                             "VA06", "VA07");
    Gerador.wGrupo(QStringLiteral("/obsItem"));
}

// The attribute keeps the value as stored, with the quote, "&" and "<"
// escaped: a bare quote would end the attribute and break the document.
void TNFeW::GerarDetObsItemGrupo(const QString &grupo, const QString &xCampo, const QString &xTexto,
                                 const char *idGrupo, const char *idCampo, const char *idTexto)
{
    TGerador &g = Gerador;
    // The attribute belongs to the opening tag only; the closing call at the end uses the bare
    // group name.
    g.wGrupo(grupo + QLatin1String(" xCampo=\"") + atributoXML(xCampo) + QLatin1Char('"'),
             idImposto(idGrupo));
    // The attribute bypasses wCampo, so its length and emptiness are checked here. Trimming serves
    // the check alone and does not change what was written: a name of 20 characters with a blank
    // on each side passes, 21 without blanks raise the alert.
    const QString campo = rtl::Trim(xCampo);
    const QString descCampo = QStringLiteral("Identificação do Campo");
    if (campo.size() > 20)
        g.wAlerta(idImposto(idCampo), idImposto("xCampo"), descCampo,
                  QStringLiteral("Tamanho maior que o máximo permitido"));
    else if (campo.isEmpty())
        g.wAlerta(idImposto(idCampo), idImposto("xCampo"), descCampo, kNenhumValor);
    // The text is a normal field, so wCampo gets its limits, 1 to 60 characters, and it is
    // required. The callers come here only with a text that is not empty.
    g.wCampo(tcStr, idImposto(idTexto), idImposto("xTexto"), 1, 60, 1, xTexto,
             QStringLiteral("Conteúdo do Campo"));
    g.wGrupo(QLatin1Char('/') + grupo);
}
