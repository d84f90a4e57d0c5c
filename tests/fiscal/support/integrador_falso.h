#pragma once
// A fiscal integrator for the tests: it keeps every command it was asked to
// send (method, component, parameters) and answers with scripted fields, or
// raises when told to.
#include "raduintegrador.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace fiscalteste {

class IntegradorFalso : public TRADuIntegrador
{
  public:
    struct Comando
    {
        QString metodo;
        QString componente;
        QStringList parametros;
        bool comSessao = false;
    };

    // The answer's fields; by default built from the command by responder.
    QStringList campos;
    std::function<QStringList(const Comando &)> responder;
    QList<Comando> comandos;
    int limpezas = 0;

    void Limpar() override
    {
        ++limpezas;
        TRADuIntegrador::Limpar();
    }

    QString Enviar(bool AdicionarNumeroSessao) override
    {
        Resposta().clear();
        if (NomeMetodo().isEmpty())
            throw EIntegradorException(QStringLiteral("NomeMetodo não definido"));
        const Comando c{NomeMetodo(), NomeComponente(), Parametros(), AdicionarNumeroSessao};
        comandos << c;
        Resposta() = responder ? responder(c) : campos;
        return Resposta().join(QLatin1Char('|'));
    }
};

} // namespace fiscalteste
