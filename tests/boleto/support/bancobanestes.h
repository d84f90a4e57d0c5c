#pragma once
// Banestes (021) in the tests: the component with the layout and its
// standard beneficiary, and return lines composed from the layout's own
// reader tables.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>
#include <span>

namespace teste {

// Agency 123, account 00123456789 with no digit, no modality, CNPJ
// 11.222.333/0001-81, "Loja de Informática Ltda".
void PrepararBanestes(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasBanestes();

// CNAB 400: the header of the standard beneficiary (account at 27-37, file
// dated 16/03/26); a CNPJ detail with the nosso número (8 at 63-70), the
// occurrence, the five reason fields (10 characters at 319-328) and the
// document kind (174-175), dated 16/03/26, due 30/04/26, value 123,45, paid
// 100,00 with a fee of 2,50; the trailer.
QString HeaderBanestes400(const QString &conta = QStringLiteral("00123456789"));
QString DetalheBanestes400(const QString &nossoNumero, const QString &ocorrencia,
                           const QString &motivos = QString(), const QString &especie = QStringLiteral("01"));
QString TrailerBanestes400();

// CNAB 240: file header (standard beneficiary, file dated 16/03/2026), batch
// header of a return ("T" at 9), a segment T with its occurrence, reasons (8
// characters at 214-221) and document kind, its U, trailers.
QString HeaderArquivoBanestes240();
QString HeaderLoteBanestes240(const QString &operacao = QStringLiteral("T"));
QString SegmentoTBanestes240(const QString &nossoNumero, const QString &ocorrencia,
                             const QString &motivos = QString(),
                             const QString &especie = QStringLiteral("02"));
QString SegmentoUBanestes240(const QString &dataOcorrencia = QStringLiteral("16032026"));
QStringList TrailersBanestes240();

// Returns of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoBanestes400(int titulos);
QByteArray RetornoBanestes240(int titulos);

} // namespace teste
