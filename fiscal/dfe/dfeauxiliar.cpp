/*
 * Turns text into what goes between XML tags and back again, and holds the small conversions that
 * surround that work. Writing makes a cheap test first and returns unchanged text at once;
 * otherwise one pass cleans and escapes it character by character. Reading copies the stretches
 * between references and replaces each reference once, refusing characters that XML forbids. The
 * UTC offset setting is one object shared by the whole process, and its mode has to be set to
 * manual before a fixed offset is given, since the other modes keep none.
 */
#include "dfeauxiliar.h"

#include "dfeutil.h"
#include "exceptions.h"
#include "radudfeexception.h"
#include "strutils.h"

#include <QDateTime>
#include <algorithm>

namespace {

// The two strings run in parallel, three characters per entry, so an offset found in the first is
// valid in the second. An entry added to one needs its partner at the same place in the other.
constexpr const char *kCodigos =
    ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91.";
constexpr const char *kSiglas =
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.DF.DF.";

// True when the filter would give the text back unchanged.
bool jaFiltrado(const QString &s, bool RetirarEspacos, bool RetirarAcentos)
{
    // Has to come first, because front() and back() may not be called on an empty string.
    if (s.isEmpty())
        return true;
    if (s.front().unicode() <= ' ' || s.back().unicode() <= ' ')
        return false;
    char16_t anterior = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // Control characters, tabs and line breaks included, send the text to the full pass, which
        // decides what becomes of them.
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

// Length of the character or entity reference at texto[inicio] ("&"),
// with its character; 0 when none is there. Numeric references take any
// number of digits (leading zeros included).
// The value of one digit of a numeric reference; -1 when it is none.
int digitoReferencia(char16_t c, bool hexa)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hexa && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hexa && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The returned length runs from the "&" through the ";", so the caller can step over the whole
// reference: "&lt;" gives 4 with '<', and "&#65;" gives 5 with 'A'. When the result is 0,
// caractere is left untouched.
qsizetype referenciaXml(const QString &texto, qsizetype inicio, char32_t &caractere)
{
    static const struct
    {
        const char *nome;
        char16_t ch;
    } kEntidadesXml[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    const QStringView resto = QStringView(texto).mid(inicio);
    // Guards the reads of positions 1 and 2 below.
    if (resto.size() < 3)
        return 0;
    if (resto.at(1) != QLatin1Char('#')) {
        for (const auto &e : kEntidadesXml) {
            const QLatin1String ref(e.nome);
            if (resto.startsWith(ref)) {
                caractere = e.ch;
                return ref.size();
            }
        }
        return 0;
    }
    const bool hexa = resto.at(2) == QLatin1Char('x');
    qsizetype p = hexa ? 3 : 2;
    const qsizetype primeiro = p;
    // The value sticks at 0x110000, one past the last code point, so a very long run of digits
    // cannot wrap around to a permitted character.
    quint64 valor = 0;
    for (; p < resto.size(); ++p) {
        const int digito = digitoReferencia(resto.at(p).unicode(), hexa);
        if (digito < 0)
            break;
        // Past the last code point the value only has to stay out of range.
        valor = std::min<quint64>(valor * (hexa ? 16 : 10) + digito, 0x110000);
    }
    // "&#;" has no digits and "&#65" has no closing ";": neither counts as a reference.
    if (p == primeiro || p >= resto.size() || resto.at(p) != QLatin1Char(';'))
        return 0;
    caractere = static_cast<char32_t>(valor);
    return p + 1;
}

// The characters an XML document may hold (the Char production of XML 1.0).
bool caractereXmlPermitido(char32_t c)
{
    // Leaves out NUL and most other control characters, the surrogates D800 to DFFF, FFFE and
    // FFFF, and also the 0x110000 that stands for a number out of range.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Signed two-digit hour and minutes of "+hh:mm"; false when a part is no number.
bool lerParte(const QString &s, int &valor)
{
    // toInt alone would take "+5" as a number, hence the second check on the last two characters.
    bool ok = false;
    valor = s.toInt(&ok);
    return ok && dfeutil::SoDigitos(s.right(2));
}

} // namespace

// ---- Time-zone setting ---------------------------------------------------------

void TTimeZoneConf::setModoDeteccao(TTimeZoneModoDeteccao modo)
{
    // Setting tzManual again must not disturb an offset already chosen.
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
    // An offset given in another mode is dropped without an error, so the mode has to be set
    // first.
    if (m_modo != tzManual) {
        m_timeZoneStr.clear();
        return;
    }
    if (rtl::Trim(valor).isEmpty()) {
        m_timeZoneStr = ObterTimeZoneSistema();
        return;
    }
    // The length check protects the fixed positions read below.
    if (valor.size() != 6)
        throw rtl::Exception(QStringLiteral("Tamanho de TimeZone deve ser 6. Ex: -03:00"));
    if (valor.at(0) != QLatin1Char('+') && valor.at(0) != QLatin1Char('-'))
        throw rtl::Exception(QStringLiteral("Primeiro caractere deve ser \"+,-\". Ex: -03:00"));
    if (valor.at(3) != QLatin1Char(':'))
        throw rtl::Exception(QStringLiteral("Quarto caractere deve ser \":\". Ex: -03:00"));
    // The hour is read with its sign and the minutes without: "-03:30" gives -3 and 30. Nothing is
    // stored until both have passed, which is what keeps the old value after an exception.
    int hora = 0, minuto = 0;
    if (!lerParte(valor.left(3), hora) || hora < -11 || hora > 14)
        throw rtl::Exception(QStringLiteral("Hora deve estar entre -11 a +14. Ex: -03:00"));
    if (!lerParte(valor.mid(4, 2), minuto) || minuto < 0 || minuto > 59)
        throw rtl::Exception(QStringLiteral("Minuto deve estar entre 0 a 59. Ex: -03:00"));
    m_timeZoneStr = valor;
}

void TTimeZoneConf::Assign(const TTimeZoneConf &origem)
{
    // Copied field by field, since the setters would clear or recompute the offset depending on
    // the current mode.
    m_modo = origem.m_modo;
    m_timeZoneStr = origem.m_timeZoneStr;
}

TTimeZoneConf &TimeZoneConf()
{
    // Built on the first call and kept until the program ends; a change made through the reference
    // is seen by every later caller.
    static TTimeZoneConf conf;
    return conf;
}

// ---- Functions -------------------------------------------------------------------

QString CodigoParaUF(int codigo)
{
    if (!ValidarCodigoUF(codigo))
        return QString();
    // The dots on both sides make only whole entries match. For 27, ".27." is found at 3, and the
    // two letters at 4 in the other string are "AL".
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
    // One plain character: blanks collapsed, the XML's own characters escaped.
    const auto escrever = [&](QChar c) {
        const char16_t u = c.unicode();
        // Line breaks never reach this lambda when they are being replaced, so they do not count
        // as content.
        if (u > ' ')
            soBrancos = false;
        const bool espaco = u == ' ';
        if (espaco && espacoAnterior && RetirarEspacos)
            return;
        espacoAnterior = espaco;
        switch (u) {
        // Every "&" is escaped, even one that already begins an entity: "&lt;" comes out as
        // "&amp;lt;". Callers therefore pass raw text.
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
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = texto.at(i).unicode();
        if (SubstituirQuebrasLinha && (u == '\r' || u == '\n')) {
            // "\r\n" counts as one break: with ";" as QuebraLinha, "a\r\nb" becomes "a;b".
            if (u == '\r' && i + 1 < n && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // The replacement goes straight to the output, neither escaped nor stripped of
            // accents.
            if (quebraLF)
                out += QLatin1Char('\n');
            else
                out += QuebraLinha;
            espacoAnterior = false;
            continue;
        }
        if (!RetirarAcentos) {
            escrever(texto.at(i));
            continue;
        }
        // The accent goes first, so the resulting character still passes through escaping and the
        // collapsing of blanks.
        escrever(dfeutil::CaractereSemAcento(texto.at(i)));
    }
    // A text of blanks only gets no line-break text and trims to nothing.
    if (soBrancos)
        return QString();
    return rtl::Trim(out);
}

QString ParseText(const QString &texto)
{
    // Most texts have no "<" at all: that one scan spares them the search.
    const qsizetype cdata =
        texto.contains(QLatin1Char('<')) ? texto.indexOf(QLatin1String("<![CDATA[")) : qsizetype(-1);
    if (cdata >= 0) {
        QString s = texto;
        s.remove(cdata, 9);
        const qsizetype fim = s.indexOf(QLatin1String("]]>"));
        if (fim >= 0)
            s.remove(fim, 3);
        return rtl::Trim(s);
    }
    // Without an "&" there is nothing to decode, and the copying loop is skipped.
    if (!texto.contains(QLatin1Char('&')))
        return rtl::Trim(texto);

    QString out;
    out.reserve(texto.size());
    qsizetype i = 0;
    // Each round copies the text up to the next "&" and then moves i past the reference. Decoded
    // output is not scanned again, so "&amp;lt;" yields "&lt;" and not "<".
    while (i < texto.size()) {
        const qsizetype e = texto.indexOf(QLatin1Char('&'), i);
        if (e < 0) {
            out += QStringView(texto).mid(i);
            break;
        }
        out += QStringView(texto).mid(i, e - i);
        char32_t caractere = 0;
        qsizetype tamanho = 0;
        if (QStringView(texto).mid(e, 3) == QLatin1String("&#x")) {
            // A hexadecimal reference runs to the next ";" (or to the end of
            // the text); digits that are no number stand for themselves.
            const qsizetype fim = texto.indexOf(QLatin1Char(';'), e + 3);
            const QStringView digitos =
                fim < 0 ? QStringView(texto).mid(e + 3) : QStringView(texto).mid(e + 3, fim - e - 3);
            // Counts "&#x", the digits and, if present, the ";": 6 for "&#x41;".
            tamanho = 3 + digitos.size() + (fim < 0 ? 0 : 1);
            quint64 valor = 0;
            bool hexa = !digitos.isEmpty();
            for (const QChar c : digitos) {
                const int d = digitoReferencia(c.unicode(), true);
                if (d < 0) {
                    hexa = false;
                    break;
                }
                valor = std::min<quint64>(valor * 16 + quint64(d), 0x110000);
            }
            if (!hexa) {
                out += digitos;
                i = e + tamanho;
                continue;
            }
            caractere = static_cast<char32_t>(valor);
        } else {
            tamanho = referenciaXml(texto, e, caractere);
        }
        if (tamanho == 0) {
            // Not a reference (a bare "&" or an unknown name): kept as it is.
            out += QLatin1Char('&');
            i = e + 1;
            continue;
        }
        // The position in the message is 1-based and refers to the undecoded text.
        if (!caractereXmlPermitido(caractere))
            throw ERADuException(QStringLiteral("Referência a caractere não permitido em XML \"%1\" na posição %2 do texto.")
                                     .arg(texto.mid(e, tamanho))
                                     .arg(e + 1));
        // Characters above 0xFFFF need two UTF-16 units, which fromUcs4 produces.
        const char32_t cp[1] = {caractere};
        out += QString::fromUcs4(cp, 1);
        i = e + tamanho;
    }
    // Trimming follows decoding, so a blank written as a reference at either end is removed too.
    return rtl::Trim(out);
}

QVariant IIf(bool condicao, const QVariant &a, const QVariant &b)
{
    // Both values are evaluated before the call, unlike with a plain conditional expression.
    return condicao ? a : b;
}

QString IntToStrZero(qint64 valor, int n)
{
    if (n <= 0)
        return QString();
    // Puts n zeros in front and keeps the last n characters: 7 with n = 3 goes through "0007" to
    // "007". A longer number loses its leading digits, so 1234 gives "234".
    return (QString(n, QLatin1Char('0')) + QString::number(valor)).right(n);
}

qsizetype PosAPartirDe(const QString &sub, const QString &texto, qsizetype inicio)
{
    if (sub.isEmpty())
        return 0;
    // Converts between 1-based and 0-based positions; a start below 1 counts as 1. Searching "b"
    // in "abab" from 3 looks from index 2, finds 3 and returns 4.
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
    // The offset is the one in force now, daylight saving included, so the result can differ
    // between calls.
    const int segundos = QDateTime::currentDateTime().offsetFromUtc();
    // The sign is written separately, so hours and minutes are split from a positive number:
    // -12600 seconds are 210 minutes, giving "-03:30".
    const int minutos = std::abs(segundos) / 60;
    return QString::asprintf("%c%02d:%02d", segundos < 0 ? '-' : '+', minutos / 60, minutos % 60);
}
