#pragma once
// The rows of the CNAB 240 (FEBRABAN) and CNAB 400 returns that the banks
// share: a bank's table takes them and gives only the positions where its
// layout differs.
#include "raduboleto_registro.h"

#include <QString>
#include <QStringList>
#include <array>
#include <span>

class TRADuBoleto;
class TRADuTitulo;

namespace cnab {

// Where each value of the segment U goes among the bank's values; a value
// the bank leaves out is -1 and its positions are blank. The fields are
// named by the FEBRABAN positions: a bank that writes the amount received
// at 78 gives its index as Pago.
struct TValoresSegmentoU240
{
    int Juros = -1;          // 18-32
    int Desconto = -1;       // 33-47
    int Abatimento = -1;     // 48-62
    int IOF = -1;            // 63-77
    int Pago = -1;           // 78-92
    int Recebido = -1;       // 93-107
    int OutrasDespesas = -1; // 108-122
    int OutrosCreditos = -1; // 123-137
    int DataOcorrencia = -1; // 138-145
    int DataCredito = -1;    // 146-153
};

// Positions 18-240 of the segment U of a return: the amounts, the dates of
// the occurrence and of the credit, and the blanks up to the end.
constexpr std::array<TCampoCNAB, 11> ValoresSegmentoU240(const TValoresSegmentoU240 &v)
{
    constexpr auto campo = [](int inicio, int tamanho, int fonte) {
        return fonte < 0 ? Brancos(inicio, tamanho) : Num(inicio, tamanho, fonte);
    };
    return {campo(18, 15, v.Juros),
            campo(33, 15, v.Desconto),
            campo(48, 15, v.Abatimento),
            campo(63, 15, v.IOF),
            campo(78, 15, v.Pago),
            campo(93, 15, v.Recebido),
            campo(108, 15, v.OutrasDespesas),
            campo(123, 15, v.OutrosCreditos),
            campo(138, 8, v.DataOcorrencia),
            campo(146, 8, v.DataCredito),
            Brancos(154, 87)};
}

// Positions 144-163 of a CNAB 240 file header: the file's date, the time
// left blank and the file's sequence number.
constexpr std::array<TCampoCNAB, 3> DataNumeroHeader240(int data, int numero)
{
    return {Num(144, 8, data), Brancos(152, 6), Num(158, 6, numero)};
}

// Positions 73-240 of a CNAB 240 file header that names the beneficiary and
// leaves the bank's name, the codes and the rest blank.
constexpr std::array<TCampoCNAB, 6> NomeDataNumeroHeader240(int nome, int data, int numero)
{
    const auto dataNumero = DataNumeroHeader240(data, numero);
    return {Txt(73, 30, nome), Brancos(103, 41), dataNumero[0],
            dataNumero[1],     dataNumero[2],    Brancos(164, 77)};
}

// Which of the file header's date and sequence number a layout reads first:
// a header with both bad is refused naming that one.
enum class TOrdemDataNumero { DataPrimeiro, NumeroPrimeiro };

// Reads the file header's date and sequence number (fields of the first line
// of `retorno`) into the boleto's DataArquivo and NumeroArquivo, in the
// layout's order; either with letters is refused as DataDoCampo and
// InteiroDoCampo refuse it, and what was read before it stays read.
void LerDataNumeroArquivo(TRADuBoleto &boleto, const QStringList &retorno, const QString &data,
                          const QString &numero, TOrdemDataNumero ordem);

// Where a CNAB 240 return's segment T keeps the title: the carteira (58),
// the document number (59-73), the due date (74-81) and the amount (82-96).
struct TTituloSegmentoT240
{
    int Carteira;
    int NumeroDocumento;
    int Vencimento;
    int Valor;
};

// Positions 58-96 of the segment T of a return.
constexpr std::array<TCampoCNAB, 4> TituloSegmentoT240(const TTituloSegmentoT240 &v)
{
    return {Txt(58, 1, v.Carteira), Txt(59, 15, v.NumeroDocumento), Num(74, 8, v.Vencimento),
            Num(82, 15, v.Valor)};
}

// Positions 131-198 of the segment T of a return, the payer: blanks, kind
// of registration (1), CNPJ/CPF (15) and name (40), and blanks.
constexpr std::array<TCampoCNAB, 5> PagadorSegmentoT240(int tipo, int documento, int nome)
{
    return {Brancos(131, 2), Txt(133, 1, tipo), Txt(134, 15, documento), Txt(149, 40, nome),
            Brancos(189, 10)};
}

// Positions 199-240 of the segment T of a return: the fee charged (199-213),
// the reasons of the occurrence (214-223) and the blanks up to the end.
constexpr std::array<TCampoCNAB, 3> TarifaSegmentoT240(int despesa, int motivos)
{
    return {Num(199, 15, despesa), Txt(214, 10, motivos), Brancos(224, 17)};
}

// Where a CNAB 400 return detail keeps the title: its occurrence (109-110)
// and the occurrence's date (111-116), the document number (117-126), the
// due date (147-152) and the amount (153-165), each the index among the
// bank's values.
struct TTituloDetalhe400
{
    int Ocorrencia;
    int DataOcorrencia;
    int NumeroDocumento;
    int Vencimento;
    int Valor;
};

// Positions 109-165 of a CNAB 400 return detail.
constexpr std::array<TCampoCNAB, 6> TituloDetalhe400(const TTituloDetalhe400 &v)
{
    return {Num(109, 2, v.Ocorrencia), Num(111, 6, v.DataOcorrencia), Txt(117, 10, v.NumeroDocumento),
            Brancos(127, 20),          Num(147, 6, v.Vencimento),     Num(153, 13, v.Valor)};
}

// The amounts of a CNAB 400 return detail at 215-292; a value the bank
// leaves out is -1 and its positions are blank.
struct TValoresDetalhe400
{
    int IOF = -1;            // 215-227
    int Abatimento = -1;     // 228-240
    int Desconto = -1;       // 241-253
    int Recebido = -1;       // 254-266
    int Juros = -1;          // 267-279
    int OutrosCreditos = -1; // 280-292
};

// Positions 215-292 of a CNAB 400 return detail.
constexpr std::array<TCampoCNAB, 6> ValoresDetalhe400(const TValoresDetalhe400 &v)
{
    constexpr auto campo = [](int inicio, int fonte) {
        return fonte < 0 ? Brancos(inicio, 13) : Num(inicio, 13, fonte);
    };
    return {campo(215, v.IOF),      campo(228, v.Abatimento), campo(241, v.Desconto),
            campo(254, v.Recebido), campo(267, v.Juros),      campo(280, v.OutrosCreditos)};
}

// Where a CNAB 400 return detail keeps what several layouts read alike into
// the title, each the index among the bank's values.
struct TLeituraTitulo400
{
    int DataOcorrencia;
    int Vencimento;
    int Valor;
    int IOF;
    int Abatimento;
    int Desconto;
    int Recebido;
    int Juros;
    int OutrosCreditos;
    int NossoNumero;
    int Carteira;
    int Despesa;
    int OutrasDespesas;
};

// Sets the title's occurrence and due dates, amount, IOF, rebate, discount,
// amount received, interest, other credits, nosso número, carteira, fee and
// other expenses from the values of a return detail, in this order: a field
// that is no number is refused as Data and Valor refuse it.
void LerTitulo400(TRADuTitulo &t, std::span<const QString> valores, const TLeituraTitulo400 &i);

// The record tables a bank cuts its return files with, by kind; a kind its
// layout does not have stays empty. The bank's readers and the tests that
// write return lines reach them through the bank's RegistrosRetorno().
struct TTabelasRetorno
{
    std::span<const TCampoCNAB> Header400 = {};
    std::span<const TCampoCNAB> Detalhe400 = {};
    std::span<const TCampoCNAB> HeaderArquivo240 = {};
    std::span<const TCampoCNAB> HeaderLote240 = {};
    std::span<const TCampoCNAB> SegmentoT240 = {};
    std::span<const TCampoCNAB> SegmentoU240 = {};
};

} // namespace cnab
