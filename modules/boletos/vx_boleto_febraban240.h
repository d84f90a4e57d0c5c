#pragma once
// The records of the CNAB 240 layout that the banks write field for field
// alike, as tables the bank's unit takes whole or joins with its own fields
// (cnab::Juntar): the payer's part of segment Q, the fine and messages of
// segment R, the batch and file trailers; and the CNAB 400 trailer most banks
// share. A bank passes its three-digit code; the value sources are the
// enumerations below, so the bank fills the same slots by the same names.
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <array>

namespace vxremessa::febraban240 {

// ---- segment Q -----------------------------------------------------------------------

enum SegmentoQ {
    sqSequencia,
    sqTipoInsc,
    sqDocumento,
    sqNome,
    sqEndereco,
    sqBairro,
    sqCEP,
    sqCidade,
    sqUF,
    sqFontes
};

// Positions 1-153: control, movement "01" and the payer (inscription type,
// CPF/CNPJ, name 40, address 40, district 15, CEP, city 15, UF).
constexpr std::array<TCampoCNAB, 15> PagadorQ(const char *banco)
{
    return {cnab::Fixo(1, 3, banco),      cnab::Fixo(4, 4, "0001"),       cnab::Fixo(8, 1, "3"),
            cnab::Num(9, 5, sqSequencia), cnab::Fixo(14, 1, "Q"),         cnab::Brancos(15, 1),
            cnab::Fixo(16, 2, "01"),      cnab::Exato(18, 1, sqTipoInsc), cnab::Num(19, 15, sqDocumento),
            cnab::Txt(34, 40, sqNome),    cnab::Txt(74, 40, sqEndereco),  cnab::Txt(114, 15, sqBairro),
            cnab::Num(129, 8, sqCEP),     cnab::Txt(137, 15, sqCidade),   cnab::Txt(152, 2, sqUF)};
}

// Positions 154-240 with no guarantor: inscription type `tipoAvalista`,
// zeros, blanks, correspondent bank "000" and blanks.
constexpr std::array<TCampoCNAB, 5> SemAvalistaQ(const char *tipoAvalista = "0")
{
    return {cnab::Fixo(154, 1, tipoAvalista), cnab::Zeros(155, 15), cnab::Brancos(170, 40),
            cnab::Fixo(210, 3, "000"), cnab::Brancos(213, 28)};
}

constexpr std::array<TCampoCNAB, 20> SegmentoQ(const char *banco, const char *tipoAvalista = "0")
{
    return cnab::Juntar(PagadorQ(banco), SemAvalistaQ(tipoAvalista));
}

// The payer's values of segment Q for the record numbered `sequencia`; the
// inscription type comes from the bank (its own routine, traced).
std::array<QString, sqFontes> ValoresQ(int sequencia, const QString &tipoInsc, const TVXBolPessoa &pagador);

// ---- segment R -----------------------------------------------------------------------

enum SegmentoR { srSequencia, srCodigoMulta, srDataMulta, srMulta, srLinha1, srLinha2, srFontes };

// Positions 1-179: control, movement "01", no second and third discount,
// the fine (code, date, value 15) and the two message lines of 40.
constexpr std::array<TCampoCNAB, 19> MultaR(const char *banco)
{
    return {cnab::Fixo(1, 3, banco),
            cnab::Fixo(4, 4, "0001"),
            cnab::Fixo(8, 1, "3"),
            cnab::Num(9, 5, srSequencia),
            cnab::Fixo(14, 1, "R"),
            cnab::Brancos(15, 1),
            cnab::Fixo(16, 2, "01"),
            cnab::Fixo(18, 1, "0"),
            cnab::Zeros(19, 8),
            cnab::Zeros(27, 15),
            cnab::Fixo(42, 1, "0"),
            cnab::Zeros(43, 8),
            cnab::Zeros(51, 15),
            cnab::Exato(66, 1, srCodigoMulta),
            cnab::Exato(67, 8, srDataMulta),
            cnab::Num(75, 15, srMulta),
            cnab::Brancos(90, 10),
            cnab::Txt(100, 40, srLinha1),
            cnab::Txt(140, 40, srLinha2)};
}

// Positions 180-240 with no automatic debit: the payer's occurrence, the
// debit bank, agency and account all zero, the notice flag "0".
constexpr std::array<TCampoCNAB, 9> SemDebitoAutomaticoR()
{
    return {cnab::Brancos(180, 20), cnab::Zeros(200, 8),     cnab::Zeros(208, 3),
            cnab::Zeros(211, 5),    cnab::Brancos(216, 1),   cnab::Zeros(217, 12),
            cnab::Brancos(229, 2),  cnab::Fixo(231, 1, "0"), cnab::Brancos(232, 9)};
}

// ---- trailers ------------------------------------------------------------------------

enum TrailerLote { tlRegistros, tlTitulos, tlFontes };

// Batch trailer: the batch's record count, the title count, zeros, blanks.
constexpr std::array<TCampoCNAB, 8> TrailerLote(const char *banco)
{
    return {cnab::Fixo(1, 3, banco), cnab::Fixo(4, 4, "0001"),      cnab::Fixo(8, 1, "5"),
            cnab::Brancos(9, 9),     cnab::Num(18, 6, tlRegistros), cnab::Num(24, 6, tlTitulos),
            cnab::Zeros(30, 86),     cnab::Brancos(116, 125)};
}

// File trailer: one batch, the file's record count (source 0), then either
// zero accounts to reconcile (six zeros) or blanks to the end.
constexpr std::array<TCampoCNAB, 8> TrailerArquivo(const char *banco)
{
    return {cnab::Fixo(1, 3, banco), cnab::Fixo(4, 4, "9999"),    cnab::Fixo(8, 1, "9"),
            cnab::Brancos(9, 9),     cnab::Fixo(18, 6, "000001"), cnab::Num(24, 6, 0),
            cnab::Zeros(30, 6),      cnab::Brancos(36, 205)};
}
constexpr std::array<TCampoCNAB, 7> TrailerArquivoSemContas(const char *banco)
{
    return {cnab::Fixo(1, 3, banco),     cnab::Fixo(4, 4, "9999"), cnab::Fixo(8, 1, "9"), cnab::Brancos(9, 9),
            cnab::Fixo(18, 6, "000001"), cnab::Num(24, 6, 0),      cnab::Brancos(30, 211)};
}

// The values of segment R: sequence, fine (code, date, value) and the two
// message lines. Given as a braced list, they are computed in this order.
struct TValoresR
{
    int Sequencia;
    QString CodigoMulta;
    QString DataMulta;
    QString Multa;
    QString Linha1;
    QString Linha2;
};
std::array<QString, srFontes> ValoresR(const TValoresR &r);
// The values of the batch trailer (records, titles) and of the file trailer.
std::array<QString, tlFontes> ValoresTrailerLote(const TTotais240 &totais);
std::array<QString, 1> ValoresTrailerArquivo(const TTotais240 &totais);

// The trailer parts of a CNAB 240 file whose batch and file trailers (`lote`,
// `arquivo`) take those values, traced as the bank's
// "GeraRemessa240.TrailerLote" and "GeraRemessa240.TrailerArquivo" under
// `codigoLote` and `codigoArquivo`.
void Trailers(TRemessa240 &partes, std::span<const TCampoCNAB> lote, std::span<const TCampoCNAB> arquivo,
              const QString &codigoLote, const QString &codigoArquivo);

} // namespace vxremessa::febraban240

namespace vxremessa {

// The CNAB 400 trailer of most banks: "9", blanks and the record's sequence
// (source 0).
constexpr std::array<TCampoCNAB, 3> kTrailer400 = {cnab::Fixo(1, 1, "9"), cnab::Brancos(2, 393),
                                                   cnab::Num(395, 6, 0)};
// The trailer part of a CNAB 400 file whose trailer record `campos` takes the
// record's sequence as its one source (0), traced as the bank's
// "GeraRemessa400.Trailer" under `codigo`.
std::function<QString(int Sequencia)> Trailer400(std::span<const TCampoCNAB> campos, const QString &codigo);

} // namespace vxremessa
