#pragma once
// Remittance commands and species as tables, read by one routine. A bank
// writes its rows as constexpr arrays of (code, meaning) and answers its
// command and species operations through these lookups; the same table
// serves both ways (type to the command a detail writes, command read back
// to its type). Where banks share a list it stands here once.
#include "raduboleto_registro.h"
#include "raduboleto_tipos.h"

#include <QString>
#include <array>
#include <span>

// A species sigla ("DM") and the code a remittance detail writes for it.
struct TEspecieCNAB
{
    const char *Sigla;
    const char *Codigo;
};

namespace cnab {

// The command a remittance detail writes for an occurrence type: the first
// row with the type, as `digitos` digits; `padrao` (register, "01") without
// one. With two tables the bank's own rows come before the shared ones.
QString ComandoDoTipo(std::span<const TCodigoOcorrenciaCNAB> tabela, TRADuTipoOcorrencia tipo,
                      int digitos = 2, const QString &padrao = QStringLiteral("01"));
QString ComandoDoTipo(std::span<const TCodigoOcorrenciaCNAB> proprias,
                      std::span<const TCodigoOcorrenciaCNAB> comuns, TRADuTipoOcorrencia tipo,
                      int digitos = 2, const QString &padrao = QStringLiteral("01"));
// A command code read back as its type: the first row with the code;
// `padrao` (register) without one.
TRADuTipoOcorrencia TipoDoComando(std::span<const TCodigoOcorrenciaCNAB> tabela, int codigo,
                                  TRADuTipoOcorrencia padrao = toRemessaRegistrar);
TRADuTipoOcorrencia TipoDoComando(std::span<const TCodigoOcorrenciaCNAB> proprias,
                                  std::span<const TCodigoOcorrenciaCNAB> comuns, int codigo,
                                  TRADuTipoOcorrencia padrao = toRemessaRegistrar);

// The code of a species sigla, compared as given; `padrao` without a row.
QString CodigoDaEspecie(std::span<const TEspecieCNAB> tabela, const QString &especie, const QString &padrao);
// The other way: the sigla of the first row whose code is the number `codigo`
// ("1" and "01" alike); `padrao` without one.
QString EspecieDoCodigo(std::span<const TEspecieCNAB> tabela, qint64 codigo, const QString &padrao);

// A table made of shared rows and a bank's own, of any kind of row:
// Juntar(kComandosComuns, std::array{...}). Record fields of two or three
// pieces take the overloads of raduboleto_registro.h, which say the same.
template <typename Linha, size_t N, size_t... M>
requires(sizeof...(M) >=
         1) constexpr std::array<Linha, (N + ... + M)> Juntar(const std::array<Linha, N> &a,
                                                              const std::array<Linha, M> &...resto)
{
    std::array<Linha, (N + ... + M)> r{};
    size_t i = 0;
    for (const Linha &l : a)
        r[i++] = l;
    (
        [&] {
            for (const Linha &l : resto)
                r[i++] = l;
        }(),
        ...);
    return r;
}

// ---- lists several banks share

// The commands most layouts write alike: 02 write-off, 04 and 05 rebate, 06
// due date, 09 protest, 18 and 19 protest cancellations, 31 other data.
inline constexpr std::array<TCodigoOcorrenciaCNAB, 8> kComandosComuns = {{
    {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento},
    {5, toRemessaCancelarAbatimento},
    {6, toRemessaAlterarVencimento},
    {9, toRemessaProtestar},
    {18, toRemessaCancelarInstrucaoProtestoBaixa},
    {19, toRemessaCancelarInstrucaoProtesto},
    {31, toRemessaOutrasOcorrencias},
}};

// The commands of the CNAB 400 model of bank 237 (Bic, Banco do Nordeste,
// HSBC, Mercantil): the common ones and 08 control number.
inline constexpr auto kComandosModelo400 =
    Juntar(kComandosComuns, std::array<TCodigoOcorrenciaCNAB, 1>{{{8, toRemessaAlterarNumeroControle}}});

// The FEBRABAN CNAB 240 movement codes most banks keep: 02 write-off, 04
// and 05 rebate, 06 due date, 07 and 08 discount, 09 protest, 10 and 11
// protest cancellations, 12 interest, 13 waive interest. A bank adds its own
// rows (31 and above, say) in a table of its own.
inline constexpr TCodigoOcorrenciaCNAB kMovimentos240Febraban[] = {
    {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento},
    {5, toRemessaCancelarAbatimento},
    {6, toRemessaAlterarVencimento},
    {7, toRemessaConcederDesconto},
    {8, toRemessaCancelarDesconto},
    {9, toRemessaProtestar},
    {10, toRemessaCancelarInstrucaoProtestoBaixa},
    {11, toRemessaCancelarInstrucaoProtesto},
    {12, toRemessaAlterarJurosMora},
    {13, toRemessaDispensarJuros},
};

// The CNAB 400 commands of the cooperative layouts (SICOB, CrediSIS): 02,
// 04, 05, 32 cancel rebate, 06, 09, 10 cancel protest (both kinds), 11, 12,
// 08, 31 and 07.
inline constexpr TCodigoOcorrenciaCNAB kComandos400Cooperativas[] = {
    {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento},
    {5, toRemessaCancelarAbatimento},
    {32, toRemessaCancelarDesconto},
    {6, toRemessaAlterarVencimento},
    {9, toRemessaProtestar},
    {10, toRemessaCancelarInstrucaoProtestoBaixa},
    {10, toRemessaCancelarInstrucaoProtesto},
    {11, toRemessaDispensarJuros},
    {12, toRemessaAlterarNomeEnderecoSacado},
    {8, toRemessaAlterarNumeroControle},
    {31, toRemessaOutrasOcorrencias},
    {7, toRemessaAlterarControleParticipante},
};

// The FEBRABAN CNAB 240 species, CH "01" to DD "24" in the order of the
// layout; a bank that knows fewer takes the first ones.
inline constexpr TEspecieCNAB kEspeciesFebraban240[] = {
    {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"},
    {"LC", "07"},  {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},
    {"NPR", "13"}, {"TM", "14"},  {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"},
    {"ND", "19"},  {"AP", "20"},  {"ME", "21"},  {"PC", "22"},  {"NF", "23"},  {"DD", "24"},
};

// The species of the CNAB 400 model of bank 237: DM 01, NP 02, NS 03, CS 04,
// ND 11, DS 12.
inline constexpr TEspecieCNAB kEspeciesModelo400[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},
                                                      {"CS", "04"}, {"ND", "11"}, {"DS", "12"}};

} // namespace cnab
