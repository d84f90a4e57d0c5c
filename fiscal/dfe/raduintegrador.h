#pragma once
// What the fiscal documents need of the fiscal integrator: a command is built
// (method, component name, parameter lines), sent, and its answer comes back
// split at "|". The SAT subsystem gives the real integrator; the document
// library only sees this class, so it does not depend on the SAT code. A
// component links to one through a QPointer, so the link is cleared when the
// integrator is destroyed.
#include "radudfeexception.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Errors of the integrator: the message is the text given.
class EIntegradorException : public ERADuException
{
  public:
    using ERADuException::ERADuException;
};

class TRADuIntegrador : public QObject
{
  public:
    using QObject::QObject;
    ~TRADuIntegrador() override = default;

    // Resets the command being built: session number 0, method and component
    // names emptied, parameters cleared.
    virtual void Limpar();

    // The command's parameters, one "name=value" line each.
    QStringList &Parametros() { return m_parametros; }
    const QStringList &Parametros() const { return m_parametros; }
    // The value of a parameter line; empty when there is none.
    QString Parametro(const QString &nome) const;
    // Replaces the parameter's line, or appends one.
    void setParametro(const QString &nome, const QString &valor);

    // The next command's method; "H" in front for the homologation environment.
    virtual void SetNomeMetodo(const QString &AMetodo, bool AHomologacao);
    QString NomeMetodo() const { return m_nomeMetodo; }
    // The component the command is addressed to ("NFE", "NFCE", ...).
    QString NomeComponente() const { return m_nomeComponente; }
    void setNomeComponente(const QString &valor) { m_nomeComponente = valor; }
    int NumeroSessao() const { return m_numeroSessao; }

    // Sends the command and waits for its answer; with AdicionarNumeroSessao
    // the session number goes in front of the parameters. Clears Resposta
    // first and fills it with the answer's fields; returns the answer. Errors
    // are EIntegradorException.
    virtual QString Enviar(bool AdicionarNumeroSessao) = 0;
    // The fields of the last answer.
    QStringList &Resposta() { return m_resposta; }
    const QStringList &Resposta() const { return m_resposta; }

  protected:
    void setNumeroSessao(int valor) { m_numeroSessao = valor; }

  private:
    QStringList m_parametros;
    QStringList m_resposta;
    QString m_nomeMetodo;
    QString m_nomeComponente;
    int m_numeroSessao = 0;
};
