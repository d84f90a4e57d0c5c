#pragma once
// CrediSIS (097) in the tests: the component with the layout and its
// standard beneficiary, and return lines composed from the readers' own
// tables (Banco do Brasil's record tables, which this bank's files follow).
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>
#include <span>

namespace teste {

// Agency 0101-5, account 000000012345-6, convênio 12345, no modality, CNPJ
// 11.222.333/0001-81, the beneficiary printing its slips.
void PrepararCredisis(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasCredisis();

// CNAB 400: the header of the standard beneficiary (convênio 012345 at 41-46,
// or a 7-digit one at 150-156), a detail of either variant (by the convênio's
// length: nosso número and reason where that variant has them), trailer.
QString HeaderCredisis400(const QString &convenio7 = QString());
QString DetalheCredisis400(bool convenio7, const QString &nossoNumero, const QString &ocorrencia,
                           const QString &motivo = QStringLiteral("00"),
                           std::initializer_list<std::pair<int, QString>> valores = {});
QString TrailerCredisis400();

// CNAB 240: file header (bank as given), segment T (nosso número of 6 at
// 52-57, occurrence, the ten reason characters), its U, trailers.
QString HeaderCredisis240(const QString &banco = QStringLiteral("097"),
                          std::initializer_list<std::pair<int, QString>> valores = {});
QString SegmentoTCredisis240(int sequencia, const QString &nossoNumero, const QString &ocorrencia,
                             const QString &motivos = QString(),
                             std::initializer_list<std::pair<int, QString>> valores = {});
QString SegmentoUCredisis240(int sequencia);
QStringList TrailersCredisis240();

QByteArray ArquivoRetornoCredisis(const QStringList &linhas);
// Returns of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoCredisis400(int titulos);
QByteArray RetornoCredisis240(int titulos);

} // namespace teste
