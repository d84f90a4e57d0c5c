#pragma once
// Caixa SICOB (the program's code 105, bank 104 in the files) in the tests:
// the component with the SICOB layout and its standard beneficiary, and
// return lines composed from the layout's own reader tables.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>
#include <span>

namespace teste {

// Agency 1234, beneficiary code 87000012345, account 00012345-6, convênio
// 123456, CNPJ 11.222.333/0001-81.
void PrepararCaixaSicob(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasCaixaSicob();

// CNAB 400: the header of the standard beneficiary; a detail of type `tipo`
// ("1" or "7") with carteira SR, the nosso número at 64-73, the occurrence and
// the reason at 87-88, dated 16/03/2026, due 30/04/2026, 123,45, received
// 123,45; `posicoes` then overwrite what the case needs.
QString HeaderCaixaSicob400();
QString DetalheCaixaSicob400(const QString &tipo, const QString &nossoNumero, const QString &ocorrencia,
                             const QString &motivo, std::initializer_list<TPosicao> posicoes = {});
QString TrailerCaixaSicob400();

// CNAB 240: file header (agency, account), batch header (CNPJ, credit date),
// a segment T with the occurrence and reason 214-215, its segment U, trailers.
QString HeaderArquivoCaixaSicob240();
QString HeaderLoteCaixaSicob240();
QString SegmentoTCaixaSicob240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivo);
QString SegmentoUCaixaSicob240();
QStringList TrailersCaixaSicob240();

// Returns of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoCaixaSicob400(int titulos);
QByteArray RetornoCaixaSicob240(int titulos);

} // namespace teste
