#pragma once
// Bank 237 in the tests: the component with the Bradesco layout and its
// standard beneficiary, and return lines made from the generic readers' own
// position tables (CNAB 400 detail, CNAB 240 segments T and U) with the
// bank's places for agency, account, carteira and "nosso número".
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>

namespace teste {

// Agency 1234-5, account 0012345-6, company code 1234567, CNPJ 11.222.333/0001-81.
void PrepararBradesco(TRADuBoleto &boleto);

// A CNAB 400 title of the standard beneficiary: carteira 009, the "nosso
// número" at 71-81, occurrence 109-110 on 16/03/2026, due 30/04/2026,
// 123,45, received 123,45, reasons 319-328 "0000000000"; `posicoes` then
// overwrite what the case needs (reasons, the character at 295...).
QString DetalheBradesco400(const QString &nossoNumero, const QString &ocorrencia,
                           std::initializer_list<TPosicao> posicoes = {});
QString HeaderBradesco400();
// A PIX record: URL at 29-105 and TXID at 106-140, as given (blanks kept).
QString PixBradesco400(const QString &url, const QString &txId);
QString TrailerBradesco400();

// CNAB 240: file header (CNPJ of the beneficiary), a segment T with the
// occurrence and the five reasons 214-223, its segment U, trailers.
QString HeaderBradesco240();
QString SegmentoTBradesco240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos);
QString SegmentoUBradesco240();
QString TrailerBradesco240();

// Lines joined as a return file (Windows-1252, CR LF).
QByteArray ArquivoRetorno(const QStringList &linhas);
// A CNAB 400 return of `titulos` liquidations (benchmarks).
QByteArray RetornoBradesco400(int titulos);

} // namespace teste
