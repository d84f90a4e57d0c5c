#pragma once
// The hand-made answers of tests/fixtures/nfse/respostas: one folder per
// answer reader, files named <family>-<case>.xml, the family being the
// provider's name without "pro" in lower case ("abrasf" is the default
// family, read as proNenhum).
#include "nfsetipos.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace respostas {

// The files of a reader's folder, sorted by name.
QStringList Fixturas(const QString &leitor);
// The text of one of them.
QString TextoDaFixtura(const QString &leitor, const QString &arquivo);
// The provider a file stands for, among the providers the reader tells
// apart; none when its family is not one of them.
std::optional<TnfseProvedor> ProvedorDaFixtura(const QString &arquivo,
                                               const QList<TnfseProvedor> &conhecidos);

} // namespace respostas
