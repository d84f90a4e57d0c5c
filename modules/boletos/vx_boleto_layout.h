#pragma once
// The record tables of each bank's remittance layouts are data: one text per
// bank, "layouts/<bank>.cnab", compiled into the program as the resource
// ":/boletos/layouts/<bank>.cnab" and read once, on first use. A bank's unit
// asks for a record by name and hands the fields to MontarRegistro as it
// would a table written in code; records built from the shared FEBRABAN rows
// (vx_boleto_febraban240.h) stay in code.
//
// The text, one field a line, in the order of the record:
//
//     # a comment
//     [HeaderArquivoBanestes021 240] header de arquivo de remessa 240
//                                         record name, length (240 or 400)
//                                         and what the record is, in words
//     Fixo 1 8 "02100000"                 kind, start, width, constant
//     Brancos 9 9                         kind, start, width (Zeros alike)
//     Num 19 14 CNPJ                      kind, start, width, source
//
// Kinds: Num (digits, right-aligned with zeros), NumBrancos (right-aligned
// with blanks), Txt (left-aligned with blanks), Exato (written as given),
// Fixo, Zeros, Brancos. A source is a name of vxremessa::TFonte without its
// "cp" (Sequencia for cpSequencia) or an index. A third number in the record
// line is the count of sources the record takes ([Trailer 400 1]); the
// default is cpFontes.
//
// A line "Comum <rows> [bank] [value]" puts in the rows every bank writes
// alike (vx_boleto_febraban240.h), with their own sources: SegmentoQ,
// PagadorQ and SemAvalistaQ (segment Q), MultaR and SemDebitoAutomaticoR
// (segment R), TrailerLote, TrailerArquivo, TrailerArquivoSemContas and
// Trailer400. A record whose count is not given takes the count of its
// shared rows' sources. Every record is checked as the compiled tables are
// (cnab::RegistroValido): fields from 1, with no gap or overlap, to the
// length; a text that breaks a rule is refused naming its line.
#include "raduboleto_registro.h"

#include <QString>

#include <deque>
#include <span>
#include <vector>

namespace vxremessa {

struct TRegistroLayout
{
    QString Nome;
    // What the record is, for the tests that walk every table (UTF-8); the
    // name when the text gives none.
    QByteArray Descricao;
    int Tamanho = 0;
    int Fontes = 0;
    std::vector<TCampoCNAB> Campos;
};

// The records of one layout text. Constants point into the layout's own
// storage, so the fields live as long as it does.
class TLayoutCNAB
{
  public:
    // Reads `texto`; `origem` names it in the messages. Raises rtl::Exception
    // at the first line that breaks a rule.
    TLayoutCNAB(const QString &texto, const QString &origem);
    TLayoutCNAB(const TLayoutCNAB &) = delete;
    TLayoutCNAB &operator=(const TLayoutCNAB &) = delete;

    const std::vector<TRegistroLayout> &Registros() const { return m_registros; }
    // The record's fields; raises when the layout has no record of that name.
    std::span<const TCampoCNAB> Campos(QStringView nome) const;
    const TRegistroLayout *Registro(QStringView nome) const;
    // The records as named tables, in the text's order.
    const std::vector<cnab::TTabelaCNAB> &Tabelas() const { return m_tabelas; }

  private:
    QString m_origem;
    std::vector<TRegistroLayout> m_registros;
    std::deque<QByteArray> m_constantes;
    std::vector<cnab::TTabelaCNAB> m_tabelas;
};

// The layout of `banco` ("banestes_021"), read from its resource on first use
// and kept for the life of the program.
const TLayoutCNAB &LayoutDoBanco(const char *banco);
// One record of it: what a bank's unit hands to MontarRegistro.
std::span<const TCampoCNAB> RegistroDoBanco(const char *banco, const char *registro);

// A bank's unit names its layout once and asks for records by name:
//     constexpr vxremessa::TLayoutDoBanco tabela{"banestes_021"};
//     MontarRegistro(tabela("HeaderArquivoBanestes021"), valores);
struct TLayoutDoBanco
{
    const char *Banco;
    std::span<const TCampoCNAB> operator()(const char *registro) const
    {
        return RegistroDoBanco(Banco, registro);
    }
};

// Every record table of a bank's layout text, in the text's order (kept with
// the layout), for the tests that walk them.
std::span<const cnab::TTabelaCNAB> TabelasDoBanco(TLayoutDoBanco layout);

} // namespace vxremessa
