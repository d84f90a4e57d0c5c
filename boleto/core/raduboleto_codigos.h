#pragma once
// Code tables of the bank layouts, built once: occurrence code to type and
// back, the banks' occurrence descriptions and their reason texts, each by
// the format of the file (CNAB 240, CNAB 400 or both). A bank writes its code
// maps as constexpr arrays in its .cpp file and keeps its text tables (the
// texts exactly as the bank gives them) in its text file (boleto/data/, read
// by raduboleto_textos.cpp); it answers its code-table operations through
// these lookups. A code or type without a row gives the bank's default.
#include "raduboleto_tipos.h"

#include <QString>
#include <concepts>
#include <span>

// The format a row belongs to: the component's LayoutRemessa picks the rows
// of its format first and then the common ones.
enum TFormatoCNAB : uint8_t { fcAmbos, fc240, fc400 };

struct TOcorrenciaCNAB
{
    TFormatoCNAB Formato;
    int Codigo;
    TRADuTipoOcorrencia Tipo;
    // The bank's text for the code (UTF-8); nullptr when it has none.
    const char *Descricao = nullptr;
};

// The reason texts of a group of occurrence types: a reason code means one
// thing after an entry rejection and another after a write-off.
struct TMotivoCNAB
{
    const char *Codigo; // as in the file: "03", "A1", "1313"
    const char *Texto;  // UTF-8, exactly as the bank gives it
};

// A table of a bank's text file (boleto/data/<Banco>.tsv, read by
// cnab::Textos): the file's name and the table's.
struct TTabelaTextos
{
    const char *Banco;
    const char *Tabela;
};

namespace cnab {
// The rows of a table of a bank's text file, in the file's order. The files
// are read once, on first use; a missing file or table, or a malformed line,
// throws std::logic_error naming it (the files are built into the library, so
// that is a fault of the build, and the text-table test loads every one).
std::span<const TMotivoCNAB> Textos(TTabelaTextos tabela);
} // namespace cnab

// The reasons of a group: rows written in code, or a table of the bank's text
// file, looked up each time it is read (so a table of constants may hold it;
// the file itself is read once).
class TListaMotivos
{
  public:
    constexpr TListaMotivos() = default;
    template <typename Linhas>
    requires std::convertible_to<const Linhas &, std::span<const TMotivoCNAB>>
    constexpr TListaMotivos(const Linhas &linhas) : linhas_(linhas) {}
    constexpr TListaMotivos(TTabelaTextos tabela) : tabela_(tabela) {}

    std::span<const TMotivoCNAB> Linhas() const { return tabela_.Banco ? cnab::Textos(tabela_) : linhas_; }
    operator std::span<const TMotivoCNAB>() const { return Linhas(); }
    auto begin() const { return Linhas().begin(); }
    auto end() const { return Linhas().end(); }
    size_t size() const { return Linhas().size(); }
    const TMotivoCNAB &operator[](size_t i) const { return Linhas()[i]; }

  private:
    std::span<const TMotivoCNAB> linhas_;
    TTabelaTextos tabela_{nullptr, nullptr};
};

struct TGrupoMotivosCNAB
{
    std::span<const TRADuTipoOcorrencia> Tipos;
    TListaMotivos Motivos;
    TFormatoCNAB Formato = fcAmbos;
};

namespace cnab {

// ---- occurrences

TRADuTipoOcorrencia TipoDoCodigo(std::span<const TOcorrenciaCNAB> tabela, TRADuLayoutRemessa layout,
                                 int codigo, TRADuTipoOcorrencia padrao = toRetornoOutrasOcorrencias);
// The code of a type as `digitos` digits; `padrao` when no row has the type.
QString CodigoDoTipo(std::span<const TOcorrenciaCNAB> tabela, TRADuLayoutRemessa layout,
                     TRADuTipoOcorrencia tipo, int digitos = 2, const QString &padrao = QString());
// The bank's description of a type, or of a code; `padrao` without a row.
QString DescricaoDoTipo(std::span<const TOcorrenciaCNAB> tabela, TRADuLayoutRemessa layout,
                        TRADuTipoOcorrencia tipo, const QString &padrao = QString());
QString DescricaoDoCodigo(std::span<const TOcorrenciaCNAB> tabela, TRADuLayoutRemessa layout, int codigo,
                          const QString &padrao = QString());

// ---- reasons
//
// `modeloPadrao` is the bank's fallback for a code without a row: a text in
// which "%1" stands for the code as the file has it (a whole-number code
// written with `digitos` digits): "%1 - Outros Motivos", "Sem Motivo", an
// empty text...
QString MotivoDoCodigo(std::span<const TGrupoMotivosCNAB> grupos, TRADuLayoutRemessa layout,
                       TRADuTipoOcorrencia tipo, int codigo, const QString &modeloPadrao, int digitos = 2);
QString MotivoDoCodigo(std::span<const TGrupoMotivosCNAB> grupos, TRADuLayoutRemessa layout,
                       TRADuTipoOcorrencia tipo, const QString &codigo, const QString &modeloPadrao);

// The parts of MotivoDoCodigo, for a bank whose answer tells a type without
// reasons from a code without a row: the group of the type (the file's
// format first, then the common groups; null when none has it) and the row
// of a whole-number code in a list of reasons (null without one; a negative
// number has none).
const TGrupoMotivosCNAB *GrupoDoTipo(std::span<const TGrupoMotivosCNAB> grupos, TRADuLayoutRemessa layout,
                                     TRADuTipoOcorrencia tipo);
const TMotivoCNAB *MotivoDaTabela(std::span<const TMotivoCNAB> motivos, int codigo);

} // namespace cnab

// The description text of an occurrence type ("Retorno Liquidado"); empty
// for an ordinal that belongs to no type.
QString TipoOcorrenciaDescricao(TRADuTipoOcorrencia tipo);
// The type of a description text; false when no type has it.
bool TipoOcorrenciaPorDescricao(const QString &descricao, TRADuTipoOcorrencia &tipo);
// Whether the occurrence reports the title as paid (a liquidation of any
// kind); a confirmation, a rejection, a write-off or a reversal is not.
bool TipoOcorrenciaPagamento(TRADuTipoOcorrencia tipo);
// Every type, in ordinal order (tests walk them).
std::span<const TRADuTipoOcorrencia> TiposOcorrencia();
