#pragma once
// The list commands' tests: routines replaced by a recorder, and the inputs
// a routine received as text, so a wrong value or type reads plainly in a
// failure ("name=value:type;...").
#include "entrypoints.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <string>

namespace comandosteste {

inline QString valor(const QVariant &v)
{
    return v.toString() + QStringLiteral(":") + QString::fromLatin1(v.typeName());
}

inline std::string texto(const QVariantMap &m)
{
    QStringList partes;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        partes << it.key() + QStringLiteral("=") + valor(it.value());
    return partes.join(QStringLiteral(";")).toStdString();
}

inline std::string texto(const QVariantList &l)
{
    QStringList partes;
    for (const QVariant &v : l)
        partes << valor(v);
    return partes.join(QStringLiteral(";")).toStdString();
}

// While alive, the named routines record what they receive instead of
// running; it takes them away again at the end (the area's install puts the
// real ones back).
class Gravador
{
  public:
    Gravador() = default;
    Gravador(const Gravador &) = delete;
    Gravador &operator=(const Gravador &) = delete;
    ~Gravador()
    {
        for (const QString &r : substituidas)
            entrypoints::Unregister(r);
    }

    void chamada(const QString &nome)
    {
        substituidas << nome;
        entrypoints::RegisterCall(nome, [this, nome](QVariantMap &v) {
            rotina = nome;
            entradas = v;
            ++vezes;
        });
    }
    void impressao(const QString &nome)
    {
        substituidas << nome;
        entrypoints::RegisterPrint(nome, [this, nome](const QVariantList &a) {
            rotina = nome;
            valores = a;
            ++vezes;
        });
    }
    void limpar()
    {
        rotina.clear();
        entradas.clear();
        valores.clear();
        vezes = 0;
    }

    QString rotina;       // the last routine that ran
    QVariantMap entradas; // a call's inputs
    QVariantList valores; // a print's inputs
    int vezes = 0;

  private:
    QStringList substituidas;
};

} // namespace comandosteste
