/*
 * Keeps the integrator's next command as name=value lines in one list, searched by prefix; Limpar
 * empties the command but leaves the fields of the last answer.
 */
#include "raduintegrador.h"

void TRADuIntegrador::Limpar()
{
    m_numeroSessao = 0;
    m_nomeMetodo.clear();
    m_nomeComponente.clear();
    m_parametros.clear();
}

QString TRADuIntegrador::Parametro(const QString &nome) const
{
    // The equals sign is part of the prefix, so a search for "cUF" does not match a line "cUFx=1".
    // Case is ignored, here and in setParametro.
    const QString prefixo = nome + QLatin1Char('=');
    for (const QString &linha : m_parametros)
        if (linha.startsWith(prefixo, Qt::CaseInsensitive))
            return linha.mid(prefixo.size());
    return {};
}

void TRADuIntegrador::setParametro(const QString &nome, const QString &valor)
{
    const QString prefixo = nome + QLatin1Char('=');
    for (QString &linha : m_parametros) {
        if (linha.startsWith(prefixo, Qt::CaseInsensitive)) {
            linha = prefixo + valor;
            return;
        }
    }
    m_parametros << prefixo + valor;
}

void TRADuIntegrador::SetNomeMetodo(const QString &AMetodo, bool AHomologacao)
{
    m_nomeMetodo = AHomologacao ? QStringLiteral("H") + AMetodo : AMetodo;
}
