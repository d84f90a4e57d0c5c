#pragma once
// Banco Mercantil (389) in the tests: the component with the layout and its
// standard beneficiary, and return lines at the positions of the base
// readers, which read this bank's files.
#include "fixturas.h"
#include "raduboleto.h"

#include <QByteArray>
#include <QStringList>
#include <span>

namespace teste {

// Agency 1234-5, account 0000012345-6, beneficiary code 12345, modality
// "01", CNPJ 11.222.333/0001-81.
void PrepararMercantil(TRADuBoleto &boleto);
std::span<const cnab::TTabelaCNAB> TabelasMercantil();

// CNAB 400: the header (bank and company code as given, dated 16/03/26,
// file 15); a detail of the standard beneficiary with the nosso número
// (71-76), the occurrence, the character at 295 and the reasons (319-328).
QString HeaderMercantil400(const QString &banco = QStringLiteral("389"),
                           const QString &codigo = QStringLiteral("00000000000000012345"));
QString DetalheMercantil400(const QString &nossoNumero, const QString &ocorrencia,
                            const QString &motivos = QString(),
                            const QString &posicao295 = QStringLiteral(" "));
QString TrailerMercantil400();

// CNAB 240: the file header of the standard beneficiary, a segment T with
// the nosso número (46-51) and occurrence, its U, the trailers.
QString HeaderMercantil240();
QString SegmentoTMercantil240(const QString &nossoNumero, const QString &ocorrencia);
QString SegmentoUMercantil240();
QStringList TrailersMercantil240();

// Returns of `titulos` liquidations (benchmarks, fuzz seeds).
QByteArray RetornoMercantil400(int titulos);
QByteArray RetornoMercantil240(int titulos);

} // namespace teste
