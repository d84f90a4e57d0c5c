#pragma once
// The rules of a tax table (NOTASALIQUOTAS) that need no window: the tax
// situations each table mode offers, which fields of the ICMS page a
// situation turns on, the PIS/COFINS and IPI rules, the defaults of a new
// table, the CFOP a SAT table may carry and the DIFAL text the editor offers
// for the note's additional information.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace vxdb {
class DataSet;
}

namespace nfeimposto {

// One entry of a list: the value stored in the column and the caption shown.
struct TItemLista
{
    const char *valor;
    const char *texto; // UTF-8
};

struct TLista
{
    QStringList valores;
    QStringList textos;
};

// The ICMS situations: every one for an NF-e/NFC-e table; for a SAT table only
// those the SAT accepts, 400 among them from 2016-06-01 on (hoje is the
// workstation's date).
TLista SituacoesICMS(bool sat, const QDate &hoje);
// The PIS and COFINS situations (both lists are the same).
TLista SituacoesPISCOFINS(bool sat);
TLista SituacoesIPI();
// A fixed list of the editor by its column ("NFA_NFE_ICMS_MODALIDADE", ...);
// empty for a column without one.
TLista ListaDaColuna(const QString &coluna);
// The service-list items offered for NFA_NFE_ISS_CODIGOSERV: "01.01" to "26.01".
QStringList ItensListaServico();

// ---- the ICMS page -----------------------------------------------------------

// The fields of the ICMS page that a situation may turn on.
enum TCampoICMS : std::uint32_t {
    icOrigem = 1u << 0,         // NFA_NFE_ICMS_ORIGEM
    icModalidade = 1u << 1,     // NFA_NFE_ICMS_MODALIDADE
    icModalidadeST = 1u << 2,   // NFA_NFE_ICMS_MODALIDADEST
    icAliquota = 1u << 3,       // NFA_ICMS
    icAliquotaST = 1u << 4,     // NFA_ICMSUB
    icRedBase = 1u << 5,        // NFA_ICMSREDBASE
    icMVA = 1u << 6,            // NFA_MVA
    icRedBaseST = 1u << 7,      // NFA_ICMSSTREDBASE
    icDesonerado = 1u << 8,     // NFA_ICMSDESON
    icMotivoDeson = 1u << 9,    // NFA_ICMSDESONMOT
    icMotivoDesonST = 1u << 10, // NFA_ICMSMOTDESICMSST
    icDiferimento = 1u << 11,   // NFA_ICMSDIFERIMENTO
    icCredSimples = 1u << 12,   // NFA_NFE_CREDSIMPLESALIQMES
    icRedBCEfet = 1u << 13,     // NFA_NFE_PREDBCEFET
    icAliqEfet = 1u << 14,      // NFA_NFE_PICMSEFET
    icAdRem = 1u << 15,         // NFA_ICMS_ADREMICMS
    icRedAdRem = 1u << 16,      // NFA_ICMS_PREDADREM
    icMotRedAdRem = 1u << 17,   // NFA_ICMS_MOTREDADREM
    icAdRemRet = 1u << 18,      // NFA_ICMS_ADREMICMSRET
    icAdRemReten = 1u << 19,    // NFA_ICMS_ADREMICMSRETEN
};

// The column of each field of the ICMS page, in the order of the bits.
struct TColunaICMS
{
    TCampoICMS campo;
    const char *coluna;
};
std::span<const TColunaICMS> ColunasICMS();

// One row of the enable matrix: the situations it covers ("|"-separated)
// and the fields they turn on; stDestino gives the ST rate the caption of
// the destination's rate.
struct TRegraICMS
{
    const char *situacoes;
    std::uint32_t campos;
    bool stDestino;
};
std::span<const TRegraICMS> RegrasICMS();

// What a SAT table cannot use, turned off again after the situation's fields.
std::uint32_t CamposForaDoSAT();

// The fields the situation turns on (none for 30, an empty or an unknown one).
std::uint32_t CamposICMS(const QString &situacao, bool sat);
bool RotuloSTDestino(const QString &situacao);

// ---- PIS/COFINS and IPI ------------------------------------------------------

struct TCamposPISCOFINS
{
    bool aliquota = false;
    bool unitario = false;
};
TCamposPISCOFINS CamposPISCOFINS(const QString &situacao);
bool AliquotaIPIHabilitada(const QString &situacao);

// ---- defaults, checks and texts ------------------------------------------------

// Writes the defaults of a new table into the dataset's current row (in
// edit or insert): with somenteVazios only into columns that are null. The
// ICMS situation is "400" for a company of regime "1", else "40".
void GravarPadroes(vxdb::DataSet &nfa, bool somenteVazios, const QString &regime);

// Why a SAT table cannot be saved with this CFOP; empty when it can.
QString ErroCFOPSAT(const QString &cfop);

// The DIFAL text the government suggests, appended to the text there is.
QString ComTextoDIFAL(const QString &texto);

// The marker help, line by line.
QStringList LinhasMarcadores();

} // namespace nfeimposto
