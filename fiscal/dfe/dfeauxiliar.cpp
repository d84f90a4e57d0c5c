#include "dfeauxiliar.h"

#include "cp1252.h"
#include "dfeutil.h"
#include "exceptions.h"
#include "strutils.h"

#include <QDateTime>

namespace {

constexpr const char *kCodigos =
    ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91.";
constexpr const char *kSiglas =
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.DF.DF.";

// True when the filter would give the text back unchanged.
bool jaFiltrado(const QString &s, bool RetirarEspacos, bool RetirarAcentos)
{
    if (s.isEmpty())
        return true;
    if (s.front().unicode() <= ' ' || s.back().unicode() <= ' ')
        return false;
    char16_t anterior = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 32 || u == '&' || u == '<' || u == '>' || u == '"' || u == '\'')
            return false;
        if (u > 126 && RetirarAcentos)
            return false;
        if (u == ' ' && anterior == ' ' && RetirarEspacos)
            return false;
        anterior = u;
    }
    return true;
}

// Signed two-digit hour and minutes of "+hh:mm"; false when a part is no number.
bool lerParte(const QString &s, int &valor)
{
    bool ok = false;
    valor = s.toInt(&ok);
    return ok && dfeutil::SoDigitos(s.right(2));
}

} // namespace

// ---- Time-zone setting ---------------------------------------------------------

void TTimeZoneConf::setModoDeteccao(TTimeZoneModoDeteccao modo)
{
    if (modo == m_modo)
        return;
    m_modo = modo;
    if (m_modo != tzManual)
        m_timeZoneStr.clear();
    else if (m_timeZoneStr.isEmpty())
        m_timeZoneStr = ObterTimeZoneSistema();
}

void TTimeZoneConf::setTimeZoneStr(const QString &valor)
{
    if (valor == m_timeZoneStr)
        return;
    if (m_modo != tzManual) {
        m_timeZoneStr.clear();
        return;
    }
    if (rtl::Trim(valor).isEmpty()) {
        m_timeZoneStr = ObterTimeZoneSistema();
        return;
    }
    if (valor.size() != 6)
        throw rtl::Exception(QStringLiteral("Tamanho de TimeZone deve ser 6. Ex: -03:00"));
    if (valor.at(0) != QLatin1Char('+') && valor.at(0) != QLatin1Char('-'))
        throw rtl::Exception(QStringLiteral("Primeiro caractere deve ser \"+,-\". Ex: -03:00"));
    if (valor.at(3) != QLatin1Char(':'))
        throw rtl::Exception(QStringLiteral("Quarto caractere deve ser \":\". Ex: -03:00"));
    int hora = 0, minuto = 0;
    if (!lerParte(valor.left(3), hora) || hora < -11 || hora > 14)
        throw rtl::Exception(QStringLiteral("Hora deve estar entre -11 a +14. Ex: -03:00"));
    if (!lerParte(valor.mid(4, 2), minuto) || minuto < 0 || minuto > 59)
        throw rtl::Exception(QStringLiteral("Minuto deve estar entre 0 a 59. Ex: -03:00"));
    m_timeZoneStr = valor;
}

void TTimeZoneConf::Assign(const TTimeZoneConf &origem)
{
    m_modo = origem.m_modo;
    m_timeZoneStr = origem.m_timeZoneStr;
}

TTimeZoneConf &TimeZoneConf()
{
    static TTimeZoneConf conf;
    return conf;
}

// ---- Functions -------------------------------------------------------------------

QString CodigoParaUF(int codigo)
{
    if (!ValidarCodigoUF(codigo))
        return QString();
    const QString chave = QLatin1Char('.') + QString::number(codigo) + QLatin1Char('.');
    const qsizetype p = QLatin1String(kCodigos).indexOf(chave);
    if (p < 0)
        return QString();
    return QLatin1String(kSiglas).mid(p + 1, 2).toString();
}

QString FiltrarTextoXML(bool RetirarEspacos, const QString &texto, bool RetirarAcentos,
                        bool SubstituirQuebrasLinha, const QString &QuebraLinha)
{
    if (jaFiltrado(texto, RetirarEspacos, RetirarAcentos))
        return texto;
    // One pass doing, in effect and in this order: accents, escapes, runs of
    // blanks, line breaks (a break written as QuebraLinha is not collapsed
    // with the blanks around it), trim.
    const bool quebraLF = QuebraLinha == QLatin1String("\n");
    QString out;
    out.reserve(texto.size() + 16);
    bool espacoAnterior = false;
    bool soBrancos = true;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = RetirarAcentos ? dfeutil::CaractereSemAcento(texto.at(i)) : texto.at(i);
        const char16_t u = c.unicode();
        if (u > ' ')
            soBrancos = false;
        if (SubstituirQuebrasLinha && (u == '\r' || u == '\n')) {
            if (u == '\r' && i + 1 < n && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (quebraLF)
                out += QLatin1Char('\n');
            else
                out += QuebraLinha;
            espacoAnterior = false;
            continue;
        }
        const bool espaco = u == ' ';
        if (espaco && espacoAnterior && RetirarEspacos)
            continue;
        espacoAnterior = espaco;
        switch (u) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
            break;
        }
    }
    // A text of blanks only gets no line-break text and trims to nothing.
    if (soBrancos)
        return QString();
    return rtl::Trim(out);
}

QString ParseText(const QString &texto)
{
    const qsizetype cdata = texto.indexOf(QLatin1String("<![CDATA["));
    if (cdata >= 0) {
        QString s = texto;
        s.remove(cdata, 9);
        const qsizetype fim = s.indexOf(QLatin1String("]]>"));
        if (fim >= 0)
            s.remove(fim, 3);
        return rtl::Trim(s);
    }
    if (!texto.contains(QLatin1Char('&')))
        return rtl::Trim(texto);

    static const struct
    {
        const char *ref;
        char16_t ch;
    } kEntidades[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};

    QString out;
    out.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        if (texto.at(i) != QLatin1Char('&')) {
            out += texto.at(i++);
            continue;
        }
        bool feito = false;
        for (const auto &e : kEntidades) {
            const QLatin1String ref(e.ref);
            if (QStringView(texto).mid(i).startsWith(ref)) {
                out += QChar(e.ch);
                i += ref.size();
                feito = true;
                break;
            }
        }
        if (feito)
            continue;
        if (QStringView(texto).mid(i).startsWith(QLatin1String("&#x"))) {
            // Up to the next ";" (or the end): two hex digits per byte of the code page.
            qsizetype fim = texto.indexOf(QLatin1Char(';'), i + 3);
            const qsizetype fimDigitos = fim < 0 ? texto.size() : fim;
            const QString digitos = texto.mid(i + 3, fimDigitos - i - 3);
            const QByteArray bytes = QByteArray::fromHex(digitos.toLatin1());
            const bool valido =
                !digitos.isEmpty() && digitos.size() % 2 == 0 && bytes.size() == digitos.size() / 2 &&
                std::all_of(digitos.begin(), digitos.end(), [](QChar c) {
                    return c.isDigit() ||
                           (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
                });
            out += valido ? rtl::fromCp1252(bytes) : digitos;
            i = fim < 0 ? texto.size() : fim + 1;
            continue;
        }
        out += texto.at(i++);
    }
    return rtl::Trim(out);
}

QVariant IIf(bool condicao, const QVariant &a, const QVariant &b)
{
    return condicao ? a : b;
}

QString IntToStrZero(qint64 valor, int n)
{
    if (n <= 0)
        return QString();
    return (QString(n, QLatin1Char('0')) + QString::number(valor)).right(n);
}

qsizetype PosAPartirDe(const QString &sub, const QString &texto, qsizetype inicio)
{
    if (sub.isEmpty())
        return 0;
    const qsizetype p = texto.indexOf(sub, std::max<qsizetype>(inicio, 1) - 1);
    return p < 0 ? 0 : p + 1;
}

bool ValidarChaveAcesso(const QString &chave)
{
    return ValidarChave(chave);
}

bool ValidarNumerico(const QString &texto)
{
    return dfeutil::SoDigitos(texto);
}

QString ObterTimeZoneSistema()
{
    const int segundos = QDateTime::currentDateTime().offsetFromUtc();
    const int minutos = std::abs(segundos) / 60;
    return QString::asprintf("%c%02d:%02d", segundos < 0 ? '-' : '+', minutos / 60, minutos % 60);
}
