#pragma once
// The rows of the FEBRABAN CNAB 240 return that the banks share: a bank's
// table takes them and gives only the positions where its layout differs.
#include "raduboleto_registro.h"

#include <array>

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

} // namespace cnab
