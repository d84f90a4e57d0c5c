#pragma once
// The NFS-e parameter files of the tests, written into a folder: the
// municipality table Cidades.ini and provider files copied from the templates
// in tests/fixtures/nfse/provedores. Every municipality's NomeURL_H and
// NomeURL_P is "127.0.0.1:<port>", so the loader's own substitution points
// every address of a template at the loopback fake provider on that port.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace nfseparametros {

struct TMunicipioTeste
{
    int Codigo = 0;
    // As written in Cidades.ini; also the provider file's base name.
    QString Provedor;
    QString Nome;
    QString UF;
    // Further keys of the municipality's section, written as given.
    QList<QPair<QString, QString>> Chaves;
};

// Names of the templates ("ABRASFv2", "Ginfes", ...), each the base name of
// its file.
QStringList Modelos();
// The template's text.
QString TextoModelo(const QString &modelo);

// One municipality per template, with its own code.
QList<TMunicipioTeste> MunicipiosPadrao();
// The municipality of MunicipiosPadrao() served by that template.
TMunicipioTeste MunicipioDoModelo(const QString &modelo);

// The "NomeURL_H"/"NomeURL_P" value of the tests: "127.0.0.1:<porta>".
QString NomeURL(quint16 porta);

// Writes Cidades.ini (Windows-1252, CR LF) into pasta: one section per
// municipality with Provedor, Nome, UF, NomeURL_H and NomeURL_P pointing at
// the port (unless its own keys give them), then its own keys.
void GravarCidades(const QString &pasta, const QList<TMunicipioTeste> &municipios, quint16 porta,
                   const QString &nomeArquivo = QStringLiteral("Cidades.ini"));
// Writes a template as pasta/<arquivo> (default: the template's own name + ".ini").
void GravarProvedor(const QString &pasta, const QString &modelo, const QString &arquivo = QString());
// Writes a provider file from a text (for files made for one test).
void GravarTexto(const QString &arquivo, const QString &texto);
// Cidades.ini with MunicipiosPadrao() and every template.
void GravarTodos(const QString &pasta, quint16 porta);

} // namespace nfseparametros
