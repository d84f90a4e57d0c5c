#pragma once
// Bank 341 in the shared tests: the standard beneficiary (agency 0057,
// account 72192-3) and return lines of both formats, put together by their
// positions.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>

namespace teste {

void PrepararItau(TRADuBoleto &boleto);

QString HeaderItau400(const QString &banco = QStringLiteral("341"));
// A title record: nosso número (8), occurrence code (2), then any position.
QString DetalheItau400(const QString &nossoNumero, const QString &ocorrencia,
                       std::initializer_list<TPosicao> posicoes = {});
QString PixItau400(const QString &payload);
QString TrailerItau400();

QString HeaderItau240();
QString SegmentoTItau240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos);
QString SegmentoUItau240();
QString TrailerItau240();

QByteArray ArquivoRetornoItau(const QStringList &linhas);
// A CNAB 400 return with this many liquidated titles (benchmarks).
QByteArray RetornoItau400(int titulos);
// The layout has no record table of its own.
std::span<const cnab::TTabelaCNAB> TabelasItau();

} // namespace teste
