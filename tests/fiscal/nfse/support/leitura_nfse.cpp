/*
 * Loads a fixture document as text, runs the reader over it with a chosen provider, and formats
 * money so that tests can compare values as strings.
 */
#include "leitura_nfse.h"

#include "dfeutil.h"
#include "nfsenfser.h"
#include "testutil.h"

namespace leituranfse {

QString Documento(const QString &leiaute, const QString &nome)
{
    return QString::fromUtf8(
        testutil::readFile(testutil::fixture(QStringLiteral("nfse/nfse/%1/%2").arg(leiaute, nome))));
}

bool Ler(TNFSe &n, TnfseProvedor provedor, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = provedor;
    r.Leitor.Arquivo = xml;
    return r.InterpretarDocumento();
}

QString Dinheiro(rtl::Currency c)
{
    return dfeutil::FormatarDecimal(c, 2);
}

} // namespace leituranfse
