#pragma once
// Banco do Nordeste (004) in the tests: the component with the layout and
// its standard beneficiary, and CNAB 400 return lines composed from the
// reader's own tables (radubanconordeste::HeaderRetorno400, DetalheRetorno400).
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <span>

namespace teste {

// Agency 0123-0, account 1234567-8, CNPJ 11.222.333/0001-81, simple titles.
void PrepararNordeste(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasNordeste();

// The header of the standard beneficiary, file 42 of 16/03/26, credit on
// 17/03/26; `data` replaces the file date.
QString HeaderNordeste400(const QString &data = QStringLiteral("160326"));
// A detail of the standard beneficiary (kind 02 and its CNPJ unless given):
// carteira "1", dated 16/03/26, due 30/04/26, 123,45, received 123,45, the
// 77 reason flags (280-356) as given, zeros otherwise.
QString DetalheNordeste400(const QString &nossoNumero, const QString &ocorrencia,
                           const QString &flags = QString(),
                           const QString &tipoInscricao = QStringLiteral("02"),
                           const QString &documento = QStringLiteral("11222333000181"));
QString TrailerNordeste400();

// A CNAB 400 return of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoNordeste400(int titulos);

} // namespace teste
