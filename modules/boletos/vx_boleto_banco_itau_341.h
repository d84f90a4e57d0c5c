#pragma once
// The remittance of bank 341 (Itaú) in both layouts. CNAB 240: file and batch
// headers, segments P, Q and R per title, batch and file trailers, case kept.
// CNAB 400: header, per title a type 1 record (with a type 2 fine record when
// a fine is configured) or, for the carteiras the bank registers that way,
// a type 6 record with its instruction record; trailer; upper-cased. The
// title's number is its "nosso número" (at most 8 digits) with the DAC.
#include "vx_boleto.h"
#include "vx_boleto_banco.h"

#include "raduboleto_registro.h"

#include <QString>

#include <span>

namespace vx_boleto_banco_itau_341 {

// The required settings, in order; false after the first failed one's message.
bool CamposObrigatorios();
void GeraRemessa240(const QString &Arquivo, int NumeroRemessa);
void GeraRemessa400(const QString &Arquivo, int NumeroRemessa);

// The parts of the files, for the golden-file tests and the benchmark.
vxremessa::TRemessa240 Partes240();
vxremessa::TRemessa400 Partes400();
// The DAC of a number (modulo 10 over agency, account, carteira and the
// number of 8, or carteira and number for the listed carteiras).
QString calcula_dv_nossonumero(const QString &Numero);
// The "nosso número" field: "240" carteira, 8 digits, DAC, 8 blanks; "400"
// the 8 digits with the DAC, or without it when `SemDigito`.
QString GetNossoNumero(int Slot, const QString &Layout, bool SemDigito = false);

} // namespace vx_boleto_banco_itau_341
