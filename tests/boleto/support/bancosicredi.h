#pragma once
// Bank 748 in the shared tests: the standard beneficiary (cooperative 0165,
// post 02, beneficiary code 00623) and return lines of both formats, put
// together by the positions the readers cut.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>

namespace teste {

void PrepararSicredi(TRADuBoleto &boleto);

// CNAB 400: header with the beneficiary code and CNPJ/CPF field (14).
QString HeaderSicredi400(const QString &codigo = QStringLiteral("00623"),
                         const QString &cnpjCpf = QStringLiteral("11222333000181"),
                         const QString &banco = QStringLiteral("748"));
// A detail: carteira, nosso número (9), occurrence code (2), then any position.
QString DetalheSicredi400(const QString &carteira, const QString &nossoNumero, const QString &ocorrencia,
                          std::initializer_list<TPosicao> posicoes = {});
QString PixSicredi400(const QString &txId, const QString &url, const QString &emv);
QString TrailerSicredi400();

QString HeaderSicredi240(const QString &cnpj = QStringLiteral("11222333000181"),
                         const QString &codigo = QStringLiteral("00623"),
                         const QString &agencia = QStringLiteral("0165"));
QString LoteSicredi240(const QString &dataCredito = QString());
QString SegmentoTSicredi240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos,
                            std::initializer_list<TPosicao> posicoes = {});
QString SegmentoUSicredi240(const QString &ocorrencia, const QString &credito);
QString SegmentoYSicredi240(const QString &url, const QString &txId);
QString TrailerSicredi240();

QByteArray ArquivoRetornoSicredi(const QStringList &linhas);
// A CNAB 400 return with this many liquidated titles (benchmarks).
QByteArray RetornoSicredi400(int titulos);
std::span<const cnab::TTabelaCNAB> TabelasSicredi();

} // namespace teste
