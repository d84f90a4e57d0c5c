#include "radusintegraregistros.h"

#include "dateutils.h"
#include "dfeutil.h"
#include "formatting.h"

namespace sintegra {

namespace {

// The fields are appended to the line being built: a line of a few dozen
// fields is one string, not one string a field.

// The text filled on the left to n characters with c; a longer one whole.
void aEsquerda(QString &linha, QStringView s, int n, QChar c)
{
    if (s.size() < n)
        linha.resize(linha.size() + (n - s.size()), c);
    linha += s;
}

// The text cut or filled on the right with blanks to n characters.
void aDireita(QString &linha, QStringView s, int n)
{
    if (s.size() >= n) {
        linha += s.left(n);
        return;
    }
    linha += s;
    linha.resize(linha.size() + (n - s.size()), QLatin1Char(' '));
}

// Blanks and control characters at both ends removed.
QStringView semBrancos(QStringView s)
{
    qsizetype ini = 0;
    qsizetype fim = s.size();
    while (ini < fim && s.at(ini).unicode() <= ' ')
        ++ini;
    while (fim > ini && s.at(fim - 1).unicode() <= ' ')
        --fim;
    return s.sliced(ini, fim - ini);
}

// The punctuation typed in numbers and registrations.
bool pontuacao(QChar c)
{
    return QStringView(u" ()-,./").contains(c);
}

qsizetype tamanhoSemPontuacao(QStringView s)
{
    qsizetype n = 0;
    for (QChar c : s)
        n += pontuacao(c) ? 0 : 1;
    return n;
}

// At most `maximo` characters of the text without its punctuation.
void acrescentarSemPontuacao(QString &linha, QStringView s, qsizetype maximo)
{
    for (QChar c : s) {
        if (maximo <= 0)
            return;
        if (!pontuacao(c)) {
            linha += c;
            --maximo;
        }
    }
}

} // namespace

void AcrescentarTexto(QString &linha, TFormato formato, int largura, const QString &valor, bool cortar)
{
    switch (formato) {
    case TFormato::T:
        aDireita(linha, valor, largura);
        return;
    case TFormato::TT:
        aDireita(linha, semBrancos(valor), largura);
        return;
    case TFormato::N: {
        const qsizetype n = tamanhoSemPontuacao(valor);
        acrescentarSemPontuacao(linha, valor, largura);
        if (n < largura)
            linha.resize(linha.size() + (largura - n), QLatin1Char(' '));
        return;
    }
    case TFormato::Z:
        aEsquerda(linha, valor, largura, QLatin1Char('0'));
        return;
    case TFormato::NZ: {
        const qsizetype n = tamanhoSemPontuacao(valor);
        if (n < largura)
            linha.resize(linha.size() + (largura - n), QLatin1Char('0'));
        acrescentarSemPontuacao(linha, valor, cortar && n > largura ? largura : n);
        return;
    }
    case TFormato::PL:
        if (valor.size() >= largura)
            linha += QStringView(valor).left(largura);
        else
            aEsquerda(linha, valor, largura, QLatin1Char('0'));
        return;
    case TFormato::R6:
        aEsquerda(linha, QStringView(valor).right(6), 6, QLatin1Char('0'));
        return;
    default:
        linha += valor;
        return;
    }
}

void AcrescentarInteiro(QString &linha, TFormato formato, int largura, int64_t valor, bool semSinal)
{
    // The digits, with the sign unless it is dropped.
    char16_t buf[24];
    char16_t *fim = buf + sizeof buf / sizeof buf[0];
    char16_t *p = fim;
    uint64_t x = valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    do {
        *--p = static_cast<char16_t>(u'0' + static_cast<int>(x % 10));
        x /= 10;
    } while (x > 0);
    if (valor < 0 && !semSinal)
        *--p = u'-';
    const QStringView texto(p, fim - p);
    switch (formato) {
    case TFormato::IC:
        if (texto.size() >= largura)
            linha += texto.left(largura);
        else
            aEsquerda(linha, texto, largura, QLatin1Char('0'));
        return;
    case TFormato::IR6:
        if (texto.size() >= 6)
            linha += texto.right(6);
        else
            aEsquerda(linha, texto, 6, QLatin1Char('0'));
        return;
    case TFormato::I0:
        linha += texto;
        return;
    default:
        aEsquerda(linha, texto, largura, QLatin1Char('0'));
        return;
    }
}

void AcrescentarValor(QString &linha, int largura, int decimais, double valor, const char *tipo)
{
    bool ok = true;
    const QString digitos = dfeutil::FormatarDecimal(valor, decimais, QLatin1Char('.'), &ok);
    if (!ok)
        throw ERADuSintegraErro(QStringLiteral("Valor inválido no registro %1.").arg(QLatin1String(tipo)));
    // The digits alone, filled on the left with zeros: a negative amount
    // loses its sign with its point.
    qsizetype tamanho = 0;
    for (QChar c : digitos)
        tamanho += c.isDigit() ? 1 : 0;
    if (tamanho < largura)
        linha.resize(linha.size() + (largura - tamanho), QLatin1Char('0'));
    for (QChar c : digitos)
        if (c.isDigit())
            linha += c;
}

void AcrescentarData(QString &linha, TFormato formato, const QDateTime &data)
{
    // D0 keeps the layout's empty numeric field for a date not above zero;
    // D writes every date as a date, the zero one (30/12/1899) included.
    if (formato == TFormato::D0 && !(data.isValid() && rtl::DateTimeToSerial(data) > 0)) {
        linha += QLatin1StringView("00000000");
        return;
    }
    const QDate dia = data.isValid() ? data.date() : QDate(1899, 12, 30);
    int ano = 0, mes = 0, d = 0;
    dia.getDate(&ano, &mes, &d);
    if (ano < 1000 || ano > 9999) {
        linha += dia.toString(QStringLiteral("yyyyMMdd"));
        return;
    }
    rtl::AppendNumber(linha, ano, 4);
    rtl::AppendNumber(linha, mes, 2);
    rtl::AppendNumber(linha, d, 2);
}

QString FormatarTexto(TFormato formato, int largura, const QString &valor, bool cortar)
{
    QString campo;
    AcrescentarTexto(campo, formato, largura, valor, cortar);
    return campo;
}

QString FormatarInteiro(TFormato formato, int largura, int64_t valor, bool semSinal)
{
    QString campo;
    AcrescentarInteiro(campo, formato, largura, valor, semSinal);
    return campo;
}

QString FormatarValor(int largura, int decimais, double valor, const char *tipo)
{
    QString campo;
    AcrescentarValor(campo, largura, decimais, valor, tipo);
    return campo;
}

QString FormatarData(TFormato formato, const QDateTime &data)
{
    QString campo;
    AcrescentarData(campo, formato, data);
    return campo;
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
