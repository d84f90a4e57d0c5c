#include "respostas_fixturas.h"

#include "testutil.h"

#include <QDir>

namespace respostas {

QStringList Fixturas(const QString &leitor)
{
    return QDir(testutil::fixture(QStringLiteral("nfse/respostas/") + leitor))
        .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

QString TextoDaFixtura(const QString &leitor, const QString &arquivo)
{
    return QString::fromUtf8(
        testutil::readFile(testutil::fixture(QStringLiteral("nfse/respostas/%1/%2").arg(leitor, arquivo))));
}

std::optional<TnfseProvedor> ProvedorDaFixtura(const QString &arquivo, const QList<TnfseProvedor> &conhecidos)
{
    const QString familia = arquivo.section(QLatin1Char('-'), 0, 0);
    if (familia == QLatin1String("abrasf"))
        return proNenhum;
    for (TnfseProvedor p : conhecidos)
        if (NomeEnumeradoNFSe(p).mid(3).compare(familia, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

} // namespace respostas
