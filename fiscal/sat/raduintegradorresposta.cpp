#include "raduintegradorresposta.h"

#include "radudfeexception.h"

namespace {

// A field of the answer; a text the reader refuses (a forbidden character
// reference) counts as absent, since the answer comes from outside.
QString campoDaRespostaIntegrador(const TLeitor &leitor, const QString &tag)
{
    try {
        return leitor.rCampo(tcStr, tag).toString();
    } catch (const ERADuException &) {
        return QString();
    }
}

} // namespace

void TIntegradorResposta::Clear()
{
    Identificador = 0;
    Codigo.clear();
    Valor.clear();
}

void TIntegradorResposta::LerResposta(const QString &AResposta)
{
    Leitor.Arquivo = AResposta;
    if (Leitor.rExtrai(1, QStringLiteral("Integrador")).isEmpty())
        return;
    if (!Leitor.rExtrai(2, QStringLiteral("Identificador")).isEmpty())
        Identificador = campoDaRespostaIntegrador(Leitor, QStringLiteral("Valor")).trimmed().toInt();
    if (!Leitor.rExtrai(2, QStringLiteral("IntegradorResposta")).isEmpty()) {
        Codigo = campoDaRespostaIntegrador(Leitor, QStringLiteral("Codigo"));
        Valor = campoDaRespostaIntegrador(Leitor, QStringLiteral("Valor"));
    }
}
