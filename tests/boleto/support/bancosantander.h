#pragma once
// Bank 033 in the shared tests: the standard beneficiary (agency 0001-2,
// account 12345678-9, code 1234567, transmission code 123456789012345,
// modality 101) and return lines made from the readers' own tables
// (radubancosantander::Tabela), values by source.
#include "fixturas.h"
#include "radubancosantander.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>

namespace teste {

void PrepararSantander(TRADuBoleto &boleto);

// CNAB 400: header (bank number as given), a title of the standard
// beneficiary (nosso número 7 digits at 63-69, occurrence, then any source
// of the detail table), trailer.
QString HeaderSantander400(const QString &banco = QStringLiteral("033"));
QString DetalheSantander400(const QString &nossoNumero, const QString &ocorrencia,
                            std::initializer_list<std::pair<int, QString>> valores = {});
QString TrailerSantander400();

// CNAB 240: file header, segment T (nosso número of 13 characters at 41-53,
// movement, the five reasons 209-218), U, Y with its identification, URL
// and TXID, trailers; `sequencia` goes to 9-13.
QString HeaderSantander240(const QString &banco = QStringLiteral("033"));
QString SegmentoTSantander240(int sequencia, const QString &nossoNumero, const QString &movimento,
                              const QString &motivos = QString());
QString SegmentoUSantander240(int sequencia);
QString SegmentoYSantander240(int sequencia, const QString &identificacao, const QString &url,
                              const QString &txId);
QString TrailerSantander240();

QByteArray ArquivoRetornoSantander(const QStringList &linhas);
// A CNAB 400 return of `titulos` liquidations (benchmarks).
QByteArray RetornoSantander400(int titulos);
std::span<const cnab::TTabelaCNAB> TabelasSantander();

} // namespace teste
