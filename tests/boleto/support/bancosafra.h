#pragma once
// Banco Safra (422) in the tests: the component with the layout and its
// standard beneficiary, and return lines composed from the layout's own
// reader tables.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>
#include <span>

namespace teste {

// Agency 01234, account 00056789 digit 0, company code 12345, CNPJ
// 11.222.333/0001-81.
void PrepararSafra(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasSafra();

// CNAB 400: the header of the standard beneficiary (company code at 27-40,
// dated 16/03/26, file 15); a detail with the nosso número, the occurrence
// and the reason (105-107), dated 16/03/26, due 30/04/26, 123,45, credited
// 17/03/26; the trailer.
QString HeaderSafra400(const QString &codigo = QStringLiteral("00000000012345"),
                       const QString &banco = QStringLiteral("422"));
QString DetalheSafra400(const QString &nossoNumero, const QString &ocorrencia,
                        const QString &motivo = QStringLiteral("   "));
QString TrailerSafra400();

// CNAB 240: the file header of the standard beneficiary (convênio as
// given), a segment T with its occurrence and reasons (10 characters at
// 214-223), its U, the trailers.
QString HeaderSafra240(const QString &convenio = QStringLiteral("000012345"));
QString SegmentoTSafra240(const QString &nossoNumero, const QString &ocorrencia,
                          const QString &motivos = QString());
QString SegmentoUSafra240();
QStringList TrailersSafra240();

// Returns of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoSafra400(int titulos);
QByteArray RetornoSafra240(int titulos);

} // namespace teste
