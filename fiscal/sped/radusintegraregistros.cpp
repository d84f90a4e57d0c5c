#include "radusintegraregistros.h"

#include "dateutils.h"
#include "dfeutil.h"

namespace sintegra {

namespace {

QString aEsquerda(const QString &s, int n, QChar c)
{
    return s.size() >= n ? s : QString(n - s.size(), c) + s;
}

QString aDireita(const QString &s, int n)
{
    return s.size() >= n ? s.left(n) : s + QString(n - s.size(), QLatin1Char(' '));
}

// Blanks and control characters at both ends removed.
QString semBrancos(const QString &s)
{
    qsizetype ini = 0;
    qsizetype fim = s.size();
    while (ini < fim && s.at(ini).unicode() <= ' ')
        ++ini;
    while (fim > ini && s.at(fim - 1).unicode() <= ' ')
        --fim;
    return s.mid(ini, fim - ini);
}

// The punctuation typed in numbers and registrations.
QString semPontuacao(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (!QStringView(u" ()-,./").contains(c))
            r += c;
    return r;
}

} // namespace

QString FormatarTexto(TFormato formato, int largura, const QString &valor, bool cortar)
{
    switch (formato) {
    case TFormato::T:
        return aDireita(valor, largura);
    case TFormato::TT:
        return aDireita(semBrancos(valor), largura);
    case TFormato::N:
        return aDireita(semPontuacao(valor), largura);
    case TFormato::Z:
        return aEsquerda(valor, largura, QLatin1Char('0'));
    case TFormato::NZ: {
        const QString z = aEsquerda(semPontuacao(valor), largura, QLatin1Char('0'));
        return cortar ? z.left(largura) : z;
    }
    case TFormato::PL:
        return aEsquerda(valor, largura, QLatin1Char('0')).left(largura);
    case TFormato::R6:
        return aEsquerda(valor.right(6), 6, QLatin1Char('0'));
    default:
        return valor;
    }
}

QString FormatarInteiro(TFormato formato, int largura, int64_t valor, bool semSinal)
{
    QString texto = QString::number(valor);
    if (semSinal)
        texto.remove(QLatin1Char('-'));
    switch (formato) {
    case TFormato::IC:
        return FormatarTexto(TFormato::PL, largura, texto, false);
    case TFormato::IR6:
        return aEsquerda(texto, 6, QLatin1Char('0')).right(6);
    case TFormato::I0:
        return texto;
    default:
        return aEsquerda(texto, largura, QLatin1Char('0'));
    }
}

QString FormatarValor(int largura, int decimais, double valor, const char *tipo)
{
    bool ok = true;
    QString digitos = dfeutil::FormatarDecimal(valor, decimais, QLatin1Char('.'), &ok);
    if (!ok)
        throw ERADuSintegraErro(QStringLiteral("Valor inválido no registro %1.").arg(QLatin1String(tipo)));
    if (digitos.startsWith(QLatin1Char('-')))
        throw ERADuSintegraErro(
            QStringLiteral("Valor negativo não permitido no registro %1: %2")
                .arg(QLatin1String(tipo), dfeutil::FormatarDecimal(valor, decimais, QLatin1Char(','))));
    digitos.remove(QLatin1Char('.'));
    return aEsquerda(digitos, largura, QLatin1Char('0'));
}

QString FormatarData(TFormato formato, const QDateTime &data)
{
    if (formato == TFormato::D0 && !(data.isValid() && rtl::DateTimeToSerial(data) > 0))
        return QStringLiteral("00000000");
    // A date never set (or the zero date 30/12/1899) is the layout's empty
    // numeric field, never a date of its own.
    if (!data.isValid() || data.date() == QDate(1899, 12, 30))
        return QStringLiteral("00000000");
    return data.date().toString(QStringLiteral("yyyyMMdd"));
}

QString VersaoEAN(const TRegistro88Ean &r)
{
    switch (r.Versao) {
    case TVersaoEAN::veEAN8:
        return QStringLiteral("08");
    case TVersaoEAN::veUPC12:
        return QStringLiteral("12");
    case TVersaoEAN::veEAN13:
        return QStringLiteral("13");
    case TVersaoEAN::veEAN14:
        return QStringLiteral("14");
    case TVersaoEAN::veAutomatica:
        break;
    }
    switch (r.BarCode.size()) {
    case 8:
        return QStringLiteral("08");
    case 12:
        return QStringLiteral("12");
    case 14:
        return QStringLiteral("14");
    default:
        return QStringLiteral("13");
    }
}

} // namespace sintegra
