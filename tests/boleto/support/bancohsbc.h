#pragma once
// HSBC (bank 399) in the tests: the component with the layout and its
// standard beneficiary, and return lines of both file kinds, written by
// position.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <span>

namespace teste {

// Agency 0123, account 45678-9, beneficiary code 1234567, agreement 12345,
// CNPJ 11.222.333/0001-81.
void PrepararHSBC(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasHSBC();

// CNAB 400 header of the standard beneficiary: service `servico` ("COBRANCA"
// or "COBRANCA CNR"), dated 16/03/26, file 42, credit 17/03/26.
QString HeaderHSBC400(const QString &servico = QStringLiteral("COBRANCA"));
// A CNAB 400 detail of a CSB service: nosso número (11) at 127-137, the
// occurrence at 109-110, CNPJ of the beneficiary at 4-17, carteira "1".
QString DetalheHSBC400(const QString &nossoNumero, const QString &ocorrencia);
QString TrailerHSBC400();
// A CNAB 400 return of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoHSBC400(int titulos);

} // namespace teste
