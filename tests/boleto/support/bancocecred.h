#pragma once
// Bank 085 (AILOS) in the shared tests: the standard beneficiary (agency
// 0101-5, account 1234567-8, convênio 123456, CNPJ 11.222.333/0001-81) and
// return lines made from the readers' own tables (radubancocecred::Tabela),
// values by source.
#include "fixturas.h"
#include "radubancocecred.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>

namespace teste {

void PrepararCecred(TRADuBoleto &boleto);

// CNAB 400: header of the standard beneficiary (bank as given), a type "7"
// detail (nosso número of 17 digits, occurrence, reason at 87-88, then any
// source of the detail table), trailer.
QString HeaderCecred400(const QString &banco = QStringLiteral("085"),
                        std::initializer_list<std::pair<int, QString>> valores = {});
QString DetalheCecred400(const QString &nossoNumero, const QString &ocorrencia,
                         const QString &motivo = QString(),
                         std::initializer_list<std::pair<int, QString>> valores = {});
QString TrailerCecred400();

// CNAB 240: file header (bank as given), batch header, segments T (nosso
// número, movement, the ten reason characters) and U, batch and file
// trailers; `sequencia` goes to 9-13.
QString HeaderCecred240(const QString &banco = QStringLiteral("085"),
                        std::initializer_list<std::pair<int, QString>> valores = {});
QString LoteCecred240();
QString SegmentoTCecred240(int sequencia, const QString &nossoNumero, const QString &movimento,
                           const QString &motivos = QString(),
                           std::initializer_list<std::pair<int, QString>> valores = {});
QString SegmentoUCecred240(int sequencia, std::initializer_list<std::pair<int, QString>> valores = {});
QString TrailerLoteCecred240();
QString TrailerCecred240();

QByteArray ArquivoRetornoCecred(const QStringList &linhas);
// Returns of `titulos` liquidations (benchmarks).
QByteArray RetornoCecred400(int titulos);
QByteArray RetornoCecred240(int titulos);
std::span<const cnab::TTabelaCNAB> TabelasCecred();

} // namespace teste
