#pragma once
// BRB (070) in the tests: the component with the layout and its standard
// beneficiary, and return lines composed from the reader's own tables.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>
#include <span>

namespace teste {

// Agency 123, account 456789-0, modality 1, CNPJ 11.222.333/0001-81.
void PrepararBRB(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasBRB();

// The header (bank and file date as given), a detail (nosso número,
// occurrence, then any source of the detail table), the trailer.
QString HeaderBRB(const QString &banco = QStringLiteral("070"),
                  const QString &data = QStringLiteral("16032026"));
QString DetalheBRB(const QString &nossoNumero, const QString &ocorrencia,
                   std::initializer_list<std::pair<int, QString>> valores = {});
QString TrailerBRB();

QByteArray ArquivoRetornoBRB(const QStringList &linhas);
// A return of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoBRB400(int titulos);

} // namespace teste
