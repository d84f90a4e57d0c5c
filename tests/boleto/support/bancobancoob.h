#pragma once
// Bank 756 (SICOOB) in the shared tests: the standard beneficiary (agency
// 0001-9, code 123456, modality 01, account 12345-6, CNPJ 11.222.333/0001-81)
// and return lines made from the readers' own tables
// (radubancobancoob::Tabela), values by source.
#include "fixturas.h"
#include "radubancobancoob.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>

namespace teste {

void PrepararBancoob(TRADuBoleto &boleto);

// CNAB 400: header ("02RETORNO" unless told), a detail of the standard
// beneficiary (nosso número of 7 digits, occurrence, then any source of the
// detail table), trailer.
QString HeaderBancoob400(const QString &identificacao = QStringLiteral("02RETORNO"));
QString DetalheBancoob400(const QString &nossoNumero, const QString &ocorrencia,
                          std::initializer_list<std::pair<int, QString>> valores = {});
QString TrailerBancoob400();

// CNAB 240: file header (bank as given), batch header (the credit date at
// 200-207), segments T (nosso número, movement, the ten reason digits), U
// and W, trailers; `sequencia` goes to 9-13.
QString HeaderBancoob240(const QString &banco = QStringLiteral("756"),
                         std::initializer_list<std::pair<int, QString>> valores = {});
QString LoteBancoob240(std::initializer_list<std::pair<int, QString>> valores = {});
QString SegmentoTBancoob240(int sequencia, const QString &nossoNumero, const QString &movimento,
                            const QString &motivos = QString(),
                            std::initializer_list<std::pair<int, QString>> valores = {});
QString SegmentoUBancoob240(int sequencia);
QString SegmentoWBancoob240(int sequencia, const QString &movimento, const QString &motivo);
QString TrailerBancoob240();

QByteArray ArquivoRetornoBancoob(const QStringList &linhas);
// Returns of `titulos` liquidations (benchmarks).
QByteArray RetornoBancoob400(int titulos);
QByteArray RetornoBancoob240(int titulos);
std::span<const cnab::TTabelaCNAB> TabelasBancoob();

} // namespace teste
