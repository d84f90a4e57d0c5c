#pragma once
// Bank 104 (Caixa) in the tests: the component with the Caixa layout and its
// standard beneficiary, and return lines written with the readers' own
// position tables (radubancocaixa::HeaderRetorno240, SegmentoTRetorno240...)
// and values by source.
#include "fixturas.h"
#include "raduboleto.h"
#include "raduboleto_registro.h"

#include <QByteArray>
#include <QStringList>
#include <span>

namespace teste {

// Agency 01234-5, beneficiary code 123456, CNPJ 11.222.333/0001-81.
void PrepararCaixa(TRADuBoleto &boleto);

// CNAB 240: file header of the standard beneficiary (version at 164-166,
// the account part at 59-65), batch header (file date 16/03/2026, credit
// 17/03/2026), the three segments and the trailers.
QString HeaderCaixa240(const QString &versao = QStringLiteral("050"),
                       const QString &conta = QStringLiteral("1234560"));
QString LoteCaixa240();
// A segment T: modality 14, due 30/04/2026, 150,00, cost 2,50, collecting
// bank 001 agency 01234, payer kind 1; `posicoes` then overwrite what the
// case needs.
QString SegmentoTCaixa240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivo,
                          const QString &forma = QStringLiteral("00"),
                          std::initializer_list<TPosicao> posicoes = {});
// A segment U: interest 1,00, received 151,00, occurred 16/03/2026, credit 17/03/2026.
QString SegmentoUCaixa240();
QString SegmentoWCaixa240(const QString &ocorrencia, const QString &motivo);
// The trailers with the count of records of their batch and of the file.
QString TrailerLoteCaixa240(int registros);
QString TrailerArquivoCaixa240(int registros);

// CNAB 400: header of the standard beneficiary, a detail ("1" or "7") with
// modality 14, due 30/04/2026, 150,00, received 150,00, and the trailer.
QString HeaderCaixa400();
QString DetalheCaixa400(const QString &tipo, const QString &nossoNumero, const QString &ocorrencia,
                        const QString &motivo = QStringLiteral("00"),
                        std::initializer_list<TPosicao> posicoes = {});
QString TrailerCaixa400();

// A CNAB 400 return of `titulos` liquidations (benchmarks, the harness row).
QByteArray RetornoCaixa400(int titulos);
// A CNAB 240 return of `titulos` liquidations with segments T and U.
QByteArray RetornoCaixa240(int titulos);
// The layout's record tables.
std::span<const cnab::TTabelaCNAB> TabelasCaixa();

} // namespace teste
