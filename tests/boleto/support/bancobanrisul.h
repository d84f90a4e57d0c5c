#pragma once
// Banrisul (041) in the tests: the component with the layout and its
// standard beneficiary, and return lines composed from the layout's own
// reader tables.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>
#include <span>

namespace teste {

// Agency 0100, beneficiary code 123456789, account 000012345678-9, convênio
// 1234567, CNPJ 11.222.333/0001-81.
void PrepararBanrisul(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasBanrisul();

// CNAB 400: the header of the standard beneficiary (agency and code as
// given, 4 + 9 characters at 27-39); a detail with the nosso número (10
// characters at 63-72), the occurrence and the five reason fields (10
// characters at 383-392), dated 16/03/26, due 30/04/26, 123,45 received.
QString HeaderBanrisul400(const QString &agenciaECodigo = QStringLiteral("0100123456789"));
QString DetalheBanrisul400(const QString &nossoNumero, const QString &ocorrencia,
                           const QString &motivos = QString(), const QString &tipo = QStringLiteral("1"));
QString TrailerBanrisul400();

// CNAB 240: file header, batch header (standard beneficiary), a segment T
// with its occurrence and reasons (10 characters at 214-223), its U, trailers.
QString HeaderArquivoBanrisul240();
QString HeaderLoteBanrisul240();
QString SegmentoTBanrisul240(const QString &nossoNumero, const QString &ocorrencia,
                             const QString &motivos = QString(),
                             const QString &valor = QStringLiteral("12345"));
QString SegmentoUBanrisul240(const QString &juros = QStringLiteral("100"));
QStringList TrailersBanrisul240();

// Returns of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoBanrisul400(int titulos);
QByteArray RetornoBanrisul240(int titulos);

} // namespace teste
