/*
 * Turns the provider templates and a list of municipalities into the parameter files a component
 * loads. GravarTodos combines the rest: it writes the table for the standard municipalities, then
 * copies each template beside it. All writing ends in GravarTexto, which fixes the encoding and
 * line ends, so the other functions can build their text with plain LF. The target folder must
 * exist beforehand.
 */
#include "parametros_nfse.h"

#include "cp1252.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace nfseparametros {

namespace {

const QString kPastaModelos = QStringLiteral("nfse/provedores");

} // namespace

QStringList Modelos()
{
    QStringList nomes;
    const QStringList arquivos =
        QDir(testutil::fixture(kPastaModelos)).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString &a : arquivos)
        nomes << a.chopped(4);
    return nomes;
}

QString TextoModelo(const QString &modelo)
{
    const QByteArray bytes = testutil::readFile(testutil::fixture(kPastaModelos + QLatin1Char('/') + modelo + ".ini"));
    // An empty file counts as missing, so a wrong template name stops the test here instead of
    // producing an empty provider file.
    if (bytes.isEmpty())
        throw std::runtime_error("modelo de provedor ausente: " + modelo.toStdString());
    return rtl::fromCp1252(bytes);
}

QList<TMunicipioTeste> MunicipiosPadrao()
{
    return {
        {9900001, QStringLiteral("ABRASFv2"), QStringLiteral("Municipio Abrasf Dois"), QStringLiteral("SP"), {}},
        {9900002, QStringLiteral("Ginfes"), QStringLiteral("Municipio Abrasf Um"), QStringLiteral("SP"), {}},
        {9900003, QStringLiteral("IPM"), QStringLiteral("Municipio Formulario"), QStringLiteral("SC"), {}},
        {9900004, QStringLiteral("EL"), QStringLiteral("Municipio Sessao"), QStringLiteral("ES"), {}},
        {9900005, QStringLiteral("SP"), QStringLiteral("Municipio Teste de Envio"), QStringLiteral("SP"), {}},
        {9900006, QStringLiteral("Centi"), QStringLiteral("Municipio Chave"), QStringLiteral("GO"), {}},
        {9900007, QStringLiteral("ISSFortaleza"), QStringLiteral("Municipio Arquivo Proprio"), QStringLiteral("CE"),
         {}},
    };
}

TMunicipioTeste MunicipioDoModelo(const QString &modelo)
{
    // Works because each standard municipality has a template's name as its Provedor; the
    // comparison is exact, case included.
    for (const TMunicipioTeste &m : MunicipiosPadrao())
        if (m.Provedor == modelo)
            return m;
    throw std::runtime_error("nenhum municipio de teste para o modelo " + modelo.toStdString());
}

QString NomeURL(quint16 porta)
{
    return QStringLiteral("127.0.0.1:") + QString::number(porta);
}

void GravarTexto(const QString &arquivo, const QString &texto)
{
    QFile f(arquivo);
    // Opened without QIODevice::Text, which on Windows would add a second CR to the line ends made
    // below.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("nao foi possivel gravar " + arquivo.toStdString());
    QString t = texto;
    // Goes down to LF first, so that an existing CR LF doesn't become CR CR LF; mixed line ends
    // come out uniform.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    f.write(rtl::toCp1252(t));
}

void GravarCidades(const QString &pasta, const QList<TMunicipioTeste> &municipios, quint16 porta,
                   const QString &nomeArquivo)
{
    QString t;
    for (const TMunicipioTeste &m : municipios) {
        t += QLatin1Char('[') + QString::number(m.Codigo) + QStringLiteral("]\n");
        t += QStringLiteral("Provedor=") + m.Provedor + QLatin1Char('\n');
        t += QStringLiteral("Nome=") + m.Nome + QLatin1Char('\n');
        t += QStringLiteral("UF=") + m.UF + QLatin1Char('\n');
        // The two addresses are checked separately, so that neither key appears twice in a
        // section. A municipality that brings only its own NomeURL_H still gets the default
        // NomeURL_P, and its own value is written with the other keys below.
        bool temH = false, temP = false;
        for (const auto &[chave, valor] : m.Chaves) {
            temH = temH || chave == QLatin1String("NomeURL_H");
            temP = temP || chave == QLatin1String("NomeURL_P");
        }
        if (!temH)
            t += QStringLiteral("NomeURL_H=") + NomeURL(porta) + QLatin1Char('\n');
        if (!temP)
            t += QStringLiteral("NomeURL_P=") + NomeURL(porta) + QLatin1Char('\n');
        for (const auto &[chave, valor] : m.Chaves)
            t += chave + QLatin1Char('=') + valor + QLatin1Char('\n');
        t += QLatin1Char('\n');
    }
    GravarTexto(pasta + QLatin1Char('/') + nomeArquivo, t);
}

void GravarProvedor(const QString &pasta, const QString &modelo, const QString &arquivo)
{
    // The template's own name is the default; another name lets one template serve under a
    // different provider.
    GravarTexto(pasta + QLatin1Char('/') + (arquivo.isEmpty() ? modelo + QStringLiteral(".ini") : arquivo),
                TextoModelo(modelo));
}

void GravarTodos(const QString &pasta, quint16 porta)
{
    GravarCidades(pasta, MunicipiosPadrao(), porta);
    for (const QString &modelo : Modelos())
        GravarProvedor(pasta, modelo);
}

} // namespace nfseparametros
