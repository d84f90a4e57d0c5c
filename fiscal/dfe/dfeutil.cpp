/*
 * Helpers for the texts and bytes of fiscal documents: unaccented text, decimal numbers, Base64,
 * compression, masking, and the decoding and trimming of XML. They are free functions that pass
 * values along. The one setting they change is the pair of regional separators, which
 * SeparadoresBR swaps during a formatting call and puts back. Decompression and the DTD check
 * report failure by exception; most of the others give back an empty or unchanged text.
 */
#include "dfeutil.h"

#include "cp1252.h"
#include "decimal.h"
#include "formatsettings.h"
#include "formatting.h"
#include "radudfeexception.h"

#include <QRegularExpression>
#include <QStringConverter>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <zlib.h>

namespace dfeutil {
namespace {

QChar semAcentoPorDecomposicao(QChar c);

// Unaccented form of one character above the ASCII range, or a blank. The
// accented letters of Portuguese lie below U+0180: those are looked up in a
// table made once, as names and descriptions carry one in every few words.
QChar semAcento(QChar c)
{
    // Filled on the first call and only read afterwards; the language makes that first filling
    // happen once even with several threads. The index is the code less 0x80, so "é" (U+00E9) is
    // at 0x69.
    static const auto tabela = [] {
        std::array<char16_t, 0x180 - 0x80> t{};
        for (char16_t u = 0x80; u < 0x180; ++u)
            t[u - 0x80] = semAcentoPorDecomposicao(QChar(u)).unicode();
        return t;
    }();
    const char16_t u = c.unicode();
    return u >= 0x80 && u < 0x180 ? QChar(tabela[u - 0x80]) : semAcentoPorDecomposicao(c);
}

QChar semAcentoPorDecomposicao(QChar c)
{
    // The barred and stroked letters have no canonical decomposition, and the ordinal indicators
    // only a compatibility one, so the loop below would turn them into blanks.
    switch (c.unicode()) {
    case 0x00D0:
    case 0x0110:
        return QLatin1Char('D');
    case 0x00F0:
    case 0x0111:
        return QLatin1Char('d');
    case 0x00D8:
        return QLatin1Char('O');
    case 0x00F8:
        return QLatin1Char('o');
    case 0x0141:
        return QLatin1Char('L');
    case 0x0142:
        return QLatin1Char('l');
    case 0x00AA: // the ordinal indicators of "1ª" and "nº"
        return QLatin1Char('a');
    case 0x00BA:
        return QLatin1Char('o');
    default:
        break;
    }
    // Follow the accents down to the base letter (ǖ -> ü -> u); a sign that
    // only stands for other characters (½, ², ©) has no letter and is a blank.
    for (int i = 0; i < 4; ++i) {
        const QString d = c.decomposition();
        if (d.isEmpty() || c.decompositionTag() != QChar::Canonical)
            break;
        // A canonical decomposition puts the base first and the mark after it. A base outside
        // ASCII, such as the alpha under an accented Greek letter, has nothing further to follow
        // and ends as a blank.
        c = d.at(0);
        if (c.unicode() >= 32 && c.unicode() <= 126)
            return c;
    }
    return QLatin1Char(' ');
}

// Plain text of a decimal value with exactly `casas` places after rounding
// half away from zero.
QString textoDecimal(rtl::detail::Decimal d, int casas, QChar sep)
{
    casas = std::clamp(casas, 0, 30);
    // Rounding comes before intLen is read, since a carry can add an integer digit: 9.99 at one
    // place becomes 10.0.
    rtl::detail::roundDecimals(d, casas, rtl::detail::Half::AwayFromZero);
    const int n = static_cast<int>(d.digits.size());
    const char *dig = d.digits.data();
    // Positions outside the stored digits read as zero. With digits "5" and intLen -1, two places
    // read positions -1 and 0, giving "05" after the separator, that is 0.05.
    auto digito = [&](int i) { return i >= 0 && i < n ? dig[i] : '0'; };

    char pequeno[64];
    std::string grande; // doubles may have 300 integer digits
    // The 2 is room for the sign and the separator. With two places, up to 60 integer digits fit
    // the small buffer; longer numbers go to the string.
    const int tamanho = std::max(d.intLen, 1) + casas + 2;
    char *out = pequeno;
    if (tamanho > static_cast<int>(sizeof pequeno)) {
        grande.resize(static_cast<size_t>(tamanho));
        out = grande.data();
    }
    int k = 0;
    // Tested after rounding, so -0.004 at two places is "0.00" with no minus sign.
    if (d.negative && !d.isZero())
        out[k++] = '-';
    if (d.intLen <= 0 || d.isZero())
        out[k++] = '0';
    else
        for (int i = 0; i < d.intLen; ++i)
            out[k++] = digito(i);
    if (casas > 0) {
        // The buffer holds single bytes, so a separator outside ASCII is written as a point and
        // replaced once the text is a QString.
        out[k++] = sep.unicode() < 128 ? static_cast<char>(sep.unicode()) : '.';
        for (int j = 0; j < casas; ++j)
            out[k++] = d.isZero() ? '0' : digito(d.intLen + j);
    }
    QString texto = QString::fromLatin1(out, k);
    // Counted from the end: in "1.25" with two places the separator is at 4 - 2 - 1 = 1.
    if (casas > 0 && sep.unicode() >= 128)
        texto[texto.size() - casas - 1] = sep;
    return texto;
}

// Restores the regional separators when it leaves the scope.
class SeparadoresBR
{
  public:
    SeparadoresBR()
        : m_dec(rtl::FormatSettings().DecimalSeparator), m_mil(rtl::FormatSettings().ThousandSeparator)
    {
        // Both old separators were saved by the initializer list before this point; the destructor
        // puts them back also when the formatting throws.
        rtl::FormatSettings().DecimalSeparator = QLatin1Char(',');
        rtl::FormatSettings().ThousandSeparator = QLatin1Char('.');
    }
    ~SeparadoresBR()
    {
        rtl::FormatSettings().DecimalSeparator = m_dec;
        rtl::FormatSettings().ThousandSeparator = m_mil;
    }
    SeparadoresBR(const SeparadoresBR &) = delete;
    SeparadoresBR &operator=(const SeparadoresBR &) = delete;

  private:
    QChar m_dec;
    QChar m_mil;
};

// The window bits choose the wrapping: 15 gives a zlib header, 15 + 16 a gzip one. The whole input
// goes through in a single deflate call.
QByteArray comprimir(const QByteArray &dados, int windowBits)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao compactar dados"));
    QByteArray out;
    // deflateBound is the largest size the result can take, so one call with Z_FINISH is enough
    // and anything but Z_STREAM_END is an error.
    out.resize(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(dados.size())) + 32));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    zs.avail_in = static_cast<uInt>(dados.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    // Read before deflateEnd releases the stream, which in turn comes before the check so that the
    // throw does not leak it.
    const auto total = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao compactar dados"));
    out.resize(static_cast<qsizetype>(total));
    return out;
}

// windowBits: 15 + 32 detects gzip or zlib headers, -15 is a raw deflate stream.
void conferirLimite(qsizetype tamanho, qsizetype limite)
{
    // A limit of zero or less means no limit; a size equal to the limit passes.
    if (limite > 0 && tamanho > limite)
        throw VOVUrURaZazerurar(
            QStringLiteral("Erro ao descompactar dados: tamanho maior que o limite de %1 bytes").arg(limite));
}

// Decompresses piece by piece, as the final size is not known beforehand. Every way out, errors
// included, calls inflateEnd first, because z_stream has no destructor to free its memory.
QByteArray inflar(const char *dados, qsizetype tamanho, int windowBits, qsizetype limite)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, windowBits) != Z_OK)
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao descompactar dados"));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados));
    zs.avail_in = static_cast<uInt>(tamanho);
    QByteArray out;
    char buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef *>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw VOVUrURaZazerurar(QStringLiteral("Erro ao descompactar dados"));
        }
        out.append(buf, static_cast<qsizetype>(sizeof buf - zs.avail_out));
        // Checked after each piece, so the output passes the limit by no more than one 16384-byte
        // buffer before the work stops. conferirLimite then throws, its condition being the same.
        if (limite > 0 && out.size() > limite) {
            inflateEnd(&zs);
            conferirLimite(out.size(), limite);
        }
        // The input is used up, the buffer still has room and the end mark never came: the stream
        // was cut short. A full buffer is no such sign, since more output may be waiting, so the
        // loop goes on.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw VOVUrURaZazerurar(QStringLiteral("Erro ao descompactar dados"));
        }
    }
    inflateEnd(&zs);
    return out;
}

quint32 le16(const char *p)
{
    // The cast to quint8 keeps a byte of 0x80 or more from being extended as a negative number.
    // The low byte comes first: 34 12 reads as 0x1234.
    return static_cast<quint8>(p[0]) | (static_cast<quint32>(static_cast<quint8>(p[1])) << 8);
}

quint32 le32(const char *p)
{
    return le16(p) | (le16(p + 2) << 16);
}

// First entry of a zip archive (stored or deflated).
QByteArray primeiraEntradaZip(const QByteArray &zip, qsizetype limite)
{
    const char *p = zip.constData();
    // The fixed part of a zip local header takes 30 bytes, and the offsets read below all lie
    // inside it.
    if (zip.size() < 30)
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao descompactar dados"));
    const quint32 flags = le16(p + 6);
    const quint32 metodo = le16(p + 8);
    qsizetype tamanho = le32(p + 18);
    // The name and the extra field, with their lengths at 26 and 28, stand between the fixed part
    // and the data: a name of 8 bytes and no extra field put the data at 38.
    const qsizetype inicio = 30 + le16(p + 26) + le16(p + 28);
    if (inicio > zip.size())
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao descompactar dados"));
    // Sizes written after the data: inflate reads until the stream ends.
    if ((flags & 0x08) || tamanho > zip.size() - inicio)
        tamanho = zip.size() - inicio;
    // Method 0 is stored data, copied as it stands, so the limit is checked against the header's
    // size before the copy.
    if (metodo == 0) {
        conferirLimite(le32(p + 22), limite);
        return zip.mid(inicio, le32(p + 22));
    }
    // Method 8 is a bare deflate stream without a zlib header, hence the negative window bits. Any
    // other method is refused below.
    if (metodo == 8)
        return inflar(p + inicio, tamanho, -15, limite);
    throw VOVUrURaZazerurar(QStringLiteral("Erro ao descompactar dados"));
}

} // namespace

QString SomenteDigitos(const QString &s)
{
    QString out;
    out.reserve(s.size());
    // Only ASCII digits are kept, unlike QChar::isDigit, which also takes those of other scripts:
    // "12.345-6" gives "123456".
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

bool SoDigitos(const QString &s)
{
    // An empty text would pass the loop untested, so it is refused here.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QChar CaractereSemAcento(QChar c)
{
    const char16_t u = c.unicode();
    // Backspace, line feed and carriage return stay; a tab and the other control characters become
    // blanks.
    if ((u >= 32 && u <= 126) || u == 8 || u == 10 || u == 13)
        return c;
    return u < 128 ? QLatin1Char(' ') : semAcento(c);
}

QString RemoverAcentos(const QString &s)
{
    QString out = s;
    // data() detaches the copy, so s keeps its text. Each character gives exactly one, so the
    // length holds; a character outside the basic plane is two units and becomes two blanks.
    QChar *d = out.data();
    for (qsizetype i = 0; i < out.size(); ++i)
        d[i] = CaractereSemAcento(d[i]);
    return out;
}

QString FormatarDecimal(double v, int casas, QChar separador, bool *ok)
{
    // ok tells an infinity or a NaN, which give an empty text, from a number.
    if (ok)
        *ok = std::isfinite(v);
    if (!std::isfinite(v))
        return QString();
    // The writer's decimal fields: the value's 15 digits rounded to the places
    // as one integer, written once.
    uint64_t q = 0;
    int potencia = 0;
    if (casas >= 0 && casas <= 10 && separador.unicode() < 128 &&
        rtl::detail::fifteenDigits(std::fabs(v), q, potencia)) {
        // v = q x 10^(potencia - 14); n = v x 10^casas, half away from zero.
        const int escala = potencia - 14 + casas;
        // 1.005 at two places has q = 100500000000000 and potencia 0, so escala is -12. Dividing
        // by 10^12 gives 100 with a remainder of exactly half, which rounds up to 101, written
        // "1.01".
        unsigned __int128 n = q;
        if (escala >= 0) {
            for (int i = 0; i < escala; ++i)
                n *= 10;
        } else if (escala < -15) {
            // q is below 10^15, so from 10^16 on it is less than half the divisor and rounds to
            // zero. At -15 it can still round up to 1, which is why that case goes through the
            // division.
            n = 0;
        } else {
            uint64_t divisor = 1;
            for (int i = 0; i < -escala; ++i)
                divisor *= 10;
            n = q / divisor + (2 * (q % divisor) >= divisor ? 1 : 0);
        }
        const bool nulo = n == 0;
        // Filled from the end towards the start, as division yields the last digit first; p marks
        // the first character written.
        char16_t buf[48];
        char16_t *fim = buf + sizeof buf / sizeof buf[0];
        char16_t *p = fim;
        // Digits by 64-bit division where the number fits, as it nearly always does.
        auto digitos = [&p](auto x, int casas, QChar separador) {
            for (int i = 0; i < casas; ++i, x /= 10)
                *--p = static_cast<char16_t>(u'0' + static_cast<int>(x % 10));
            if (casas > 0)
                *--p = separador.unicode();
            // Runs at least once, so a value below 1 keeps its zero: n = 5 at two places gives
            // "0.05".
            do {
                *--p = static_cast<char16_t>(u'0' + static_cast<int>(x % 10));
                x /= 10;
            } while (x > 0);
        };
        if (n <= std::numeric_limits<uint64_t>::max())
            digitos(static_cast<uint64_t>(n), casas, separador);
        else
            digitos(n, casas, separador);
        // A negative value that rounded to zero carries no sign, as in textoDecimal.
        if (v < 0 && !nulo)
            *--p = u'-';
        return QString(reinterpret_cast<const QChar *>(p), fim - p);
    }
    // Takes what the short way does not: more than 10 places or a negative count, a separator
    // outside ASCII, or a value fifteenDigits declines.
    return textoDecimal(rtl::detail::fromDouble(v), casas, separador);
}

QString FormatarDecimal(rtl::Currency v, int casas, QChar separador)
{
    // Works from the Currency's raw integer, so no binary fraction enters the rounding.
    return textoDecimal(rtl::detail::fromRaw(v.raw()), casas, separador);
}

QString MascaraDecimaisBR(int casas)
{
    if (casas <= 0)
        return QStringLiteral("0");
    // Three places give ",0.000", written with the mask's own signs whatever separators are in
    // force.
    return QStringLiteral(",0.") + QString(casas, QLatin1Char('0'));
}

QString FormatarFloatBR(double v, const QString &mascara)
{
    // Has to live until the text is formatted: the return value is built first and the separators
    // are restored after it.
    SeparadoresBR br;
    return rtl::FormatFloat(mascara.isEmpty() ? QStringLiteral(",0.00") : mascara, v);
}

QString FormatarCurrBR(rtl::Currency v, const QString &mascara)
{
    SeparadoresBR br;
    return rtl::FormatCurr(mascara.isEmpty() ? QStringLiteral(",0.00") : mascara, v);
}

QString CodificarBase64(const QByteArray &dados)
{
    return QString::fromLatin1(dados.toBase64());
}

QByteArray DecodificarBase64(const QString &texto, bool *ok)
{
    QByteArray limpo;
    limpo.reserve(texto.size());
    // Blanks and line breaks are dropped, so wrapped Base64 reads too. A character outside ASCII
    // becomes "?", which is not in the alphabet and makes the decoding fail.
    for (QChar c : texto)
        if (c.unicode() > ' ')
            limpo += static_cast<char>(c.unicode() < 128 ? c.unicode() : '?');
    const auto r = QByteArray::fromBase64Encoding(limpo, QByteArray::AbortOnBase64DecodingErrors);
    // ok also asks for complete groups of four, padding included, counted without the blanks. An
    // empty text is valid and decodes to nothing.
    if (ok)
        *ok = static_cast<bool>(r) && limpo.size() % 4 == 0;
    return r ? r.decoded : QByteArray();
}

QByteArray CompactarGZip(const QByteArray &dados)
{
    return comprimir(dados, 15 + 16);
}

QByteArray CompactarZLib(const QByteArray &dados)
{
    return comprimir(dados, 15);
}

QByteArray Descompactar(const QByteArray &dados, qsizetype limite)
{
    // The first bytes decide the format. For zlib's usual 78 9C the low half of 78 is 8, the high
    // half 7, and 0x789C = 30876 = 31 x 996. Data with no known start is returned as it came.
    if (dados.size() >= 2) {
        const auto b0 = static_cast<quint8>(dados[0]);
        const auto b1 = static_cast<quint8>(dados[1]);
        if (b0 == 0x1F && b1 == 0x8B)
            return inflar(dados.constData(), dados.size(), 15 + 32, limite);
        // zlib: deflate method, a window of at most 32K and a valid header check.
        if ((b0 & 0x0F) == 8 && (b0 >> 4) <= 7 && ((b0 << 8) | b1) % 31 == 0)
            return inflar(dados.constData(), dados.size(), 15 + 32, limite);
        if (dados.startsWith(QByteArrayLiteral("PK\x03\x04")))
            return primeiraEntradaZip(dados, limite);
    }
    return dados;
}

QString OcultarSegredos(const QString &texto, const QStringList &segredos)
{
    QString r = texto;
    for (const QString &s : segredos) {
        // Replacing an empty text would put the asterisks between all characters, and a blank
        // secret would strike out every blank.
        if (s.trimmed().isEmpty())
            continue;
        // A secret may appear as typed or percent-encoded from either character set: "é" is also
        // searched as "%C3%A9" and "%E9". The replacement ignores case, so "%c3%a9" is found too.
        QStringList formas{s, QString::fromLatin1(s.toUtf8().toPercentEncoding()),
                           QString::fromLatin1(rtl::toCp1252(s).toPercentEncoding())};
        // The longest form first, so a shorter one never leaves a piece of it behind.
        std::sort(formas.begin(), formas.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &f : formas)
            r.replace(f, QStringLiteral("***"), Qt::CaseInsensitive);
    }
    return r;
}

QString MascararElementos(const QString &texto, const QStringList &elementos, const QString &mascara)
{
    QStringList nomes;
    for (const QString &e : elementos)
        if (!e.trimmed().isEmpty())
            nomes << QRegularExpression::escape(e.trimmed());
    if (nomes.isEmpty() || texto.isEmpty())
        return texto;
    // These parentheses are group 2 in both expressions, and "\2" asks for the same name in the
    // closing tag. Group 1 is the opening tag, 3 the content and 4 the closing tag; the loop below
    // relies on these numbers.
    const QString alternativas = QStringLiteral("(") + nomes.join(QLatin1Char('|')) + QStringLiteral(")");
    const QString prefixo = QStringLiteral("(?:[A-Za-z_][\\w.-]*:)?");
    const auto opcoes =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // Markup: the opening tag (not an empty-element one), the content up to
    // the closing tag of the same name, CDATA sections taken whole.
    const QRegularExpression marcacao(
        QStringLiteral("(<") + prefixo + alternativas +
            QStringLiteral("(?:\\s[^>]*)?(?<!/)>)((?:<!\\[CDATA\\[.*?\\]\\]>|[^<])*)(</") + prefixo +
            QStringLiteral("\\2\\s*>)"),
        opcoes);
    // Escaped inside another text.
    const QRegularExpression escapado(QStringLiteral("(&lt;") + prefixo + alternativas +
                                          QStringLiteral("(?:\\s(?:(?!&gt;).)*?)?(?<!/)&gt;)(.*?)(&lt;/") +
                                          prefixo + QStringLiteral("\\2\\s*&gt;)"),
                                      opcoes);
    QString r = texto;
    // The escaped form is searched in the result of the markup pass, so both kinds are masked in
    // one text.
    for (const QRegularExpression *re : {&marcacao, &escapado}) {
        QString saida;
        qsizetype pos = 0;
        auto it = re->globalMatch(r);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            saida += QStringView(r).sliced(pos, m.capturedStart() - pos);
            saida += m.captured(1);
            // Empty content stays empty: with "***" as the mask, "<a>x</a>" becomes "<a>***</a>"
            // while "<a></a>" is left alone.
            if (!m.capturedView(3).isEmpty())
                saida += mascara;
            saida += m.captured(4);
            pos = m.capturedEnd();
        }
        // A match always ends beyond 0, so 0 means there was none and r stays as it is.
        if (pos == 0)
            continue;
        saida += QStringView(r).sliced(pos);
        r = saida;
    }
    return r;
}

QString SemDeclaracaoXml(const QString &xml)
{
    qsizetype ini = 0;
    // Blanks and a byte-order mark before the declaration are skipped, and go with it when it is
    // cut. Without a declaration the text is returned with them.
    while (ini < xml.size() && (xml.at(ini).isSpace() || xml.at(ini) == QChar::ByteOrderMark))
        ++ini;
    if (!QStringView(xml).sliced(ini).startsWith(QLatin1String("<?xml")))
        return xml;
    const qsizetype fim = xml.indexOf(QLatin1String("?>"), ini);
    // A declaration that never closes leaves no place to cut, so the text stays whole.
    return fim < 0 ? xml : xml.mid(fim + 2);
}

QString ComDeclaracaoUTF8(const QString &xml)
{
    // The old declaration goes first, since XML allows only one. Only the text changes here; the
    // caller still has to encode it as UTF-8.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + SemDeclaracaoXml(xml);
}

QString DecodificarArquivoXml(const QByteArray &bytes)
{
    static const QRegularExpression declaracao(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 gives one character for each byte, so the declaration can be read before the
    // encoding is known. UTF-16 text has zero bytes in between and a UTF-8 mark stands before "<",
    // so neither matches and both go on to the tests below.
    const QRegularExpressionMatch m = declaracao.match(QString::fromLatin1(bytes.left(200)));
    if (m.hasMatch()) {
        const QString enc = m.captured(1).toLower();
        // Latin-1 is read as Windows-1252 too: the two differ only from 0x80 to 0x9F, where
        // Latin-1 has control characters.
        if (enc == QLatin1String("windows-1252") || enc == QLatin1String("cp1252") ||
            enc == QLatin1String("iso-8859-1") || enc == QLatin1String("latin1"))
            return rtl::fromCp1252(bytes);
    }
    // UTF-16 (and UTF-32), with a byte-order mark or starting with "<".
    const std::optional<QStringConverter::Encoding> codificacao =
        QStringConverter::encodingForData(bytes, u'<');
    if (codificacao && *codificacao != QStringConverter::Utf8) {
        QStringDecoder decodificar(*codificacao);
        QString texto = decodificar(bytes);
        if (texto.startsWith(QChar::ByteOrderMark))
            texto.remove(0, 1);
        return texto;
    }
    // The byte-order mark is skipped, not cut from a copy of the bytes.
    const QByteArrayView b(bytes);
    return QString::fromUtf8(b.startsWith("\xEF\xBB\xBF") ? b.sliced(3) : b);
}

int CompararVersoes(const QString &a, const QString &b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Parts compare as numbers, so "4.10" is above "4.9". A missing part counts as 0, making
        // "4" equal to "4.0", and so does one that is not a number.
        const qlonglong x = i < pa.size() ? pa[i].trimmed().toLongLong() : 0;
        const qlonglong y = i < pb.size() ? pb[i].trimmed().toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool DeclaraUTF8(const QString &xml)
{
    // The usual declaration with version and encoding takes 38 characters, so the first 50 hold
    // it; an encoding named further on is not seen.
    const QString inicio = xml.left(50).toLower();
    const qsizetype enc = inicio.indexOf(QLatin1String("encoding"));
    return enc >= 0 && inicio.indexOf(QLatin1String("utf-8"), enc) > enc;
}

const QString RespostaComDTD =
    QStringLiteral("A resposta do webservice foi recusada: ela traz uma declaração de tipo de documento "
                   "(<!DOCTYPE> ou <!ENTITY>), que as respostas dos webservices não trazem. Nada dela foi lido.");

bool TemDTD(const QString &xml)
{
    // The whole text is searched, CDATA sections and comments included, so either mark anywhere
    // counts.
    return xml.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) ||
           xml.contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive);
}

void RecusarRespostaComDTD(const QString &resposta)
{
    // To be called before the answer is parsed, as the message says that nothing of it was read.
    if (TemDTD(resposta))
        throw ERADuException(RespostaComDTD);
}

namespace {

bool brancoXml(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar::ByteOrderMark;
}

// Where the comment or processing instruction starting at p (a "<") ends,
// just after its closing mark; -1 when what starts there is neither, or
// is a declaration kept.
qsizetype fimDoComentario(QStringView t, qsizetype p)
{
    if (p + 1 >= t.size())
        return -1;
    if (t[p + 1] == u'!') {
        // CDATA sections and DOCTYPE also start with "<!" but are no comments, so they are kept.
        if (!t.mid(p).startsWith(u"<!--"))
            return -1;
        // The search starts after the opening mark, so the dashes of "<!-->" do not close it. A
        // comment that never closes runs to the end of the text.
        const qsizetype f = t.indexOf(u"-->", p + 4);
        return f < 0 ? t.size() : f + 3;
    }
    if (t[p + 1] != u'?')
        return -1;
    const qsizetype f = t.indexOf(u"?>", p + 2);
    const qsizetype fim = f < 0 ? t.size() : f + 2;
    // A declaration: "<?xml" and a blank (or its end), at the start of the
    // text or of a CDATA section, with no markup inside.
    const QStringView alvo = t.mid(p + 2, 3);
    const bool declaracao = alvo.compare(u"xml", Qt::CaseInsensitive) == 0 && p + 5 < t.size() &&
                            (brancoXml(t[p + 5]) || t[p + 5] == u'?') && f >= 0 &&
                            t.mid(p + 2, f - p - 2).indexOf(u'<') < 0;
    if (declaracao) {
        // Steps back over blanks to see what comes before. A declaration is kept at the start of
        // the text or of a CDATA section; anywhere else it is removed like any other instruction.
        qsizetype a = p;
        while (a > 0 && brancoXml(t[a - 1]))
            --a;
        if (a == 0 || t.left(a).endsWith(u"<![CDATA["))
            return -1;
    }
    return fim;
}

// Whether what was written last leaves a tag's name or an entity reference
// open, so that joining it with what follows would make another name.
bool juntariaNomes(QStringView escrito)
{
    // Walks back to the nearest mark that decides: ">" or ";" closes what came before, "<" or "&"
    // leaves it open. Text with none of them is plain content and may be joined.
    for (qsizetype i = escrito.size() - 1; i >= 0; --i) {
        const QChar c = escrito[i];
        if (c == u'>')
            return false;
        if (c == u'<')
            return true;
        if (c == u'&')
            return true;
        if (c == u';')
            return false;
    }
    return false;
}

} // namespace

QString SemComentarios(const QString &xml)
{
    // A view of xml, so searching copies nothing. r is started only at the first removal, and a
    // text without comments is returned as it came.
    const QStringView t = xml;
    QString r;
    bool mudou = false;
    qsizetype copiado = 0;
    // Goes from one "<" to the next without skipping CDATA sections, so a comment inside one is
    // removed as well.
    for (qsizetype p = t.indexOf(u'<'); p >= 0; p = t.indexOf(u'<', p + 1)) {
        const qsizetype fim = fimDoComentario(t, p);
        if (fim < 0)
            continue;
        if (!mudou) {
            r.reserve(t.size());
            mudou = true;
        }
        r += t.mid(copiado, p - copiado);
        // "<a<!-- x -->b>" would otherwise become "<ab>", another name; the blank makes it "<a
        // b>". At the end of the text nothing follows to be joined.
        if (juntariaNomes(r) && fim < t.size())
            r += u' ';
        copiado = fim;
        // The loop searches from p + 1, which is fim, so a comment right after this one is found
        // too.
        p = fim - 1;
    }
    if (!mudou)
        return xml;
    // Adds what follows the last removal; nothing when that one ran to the end.
    r += t.mid(copiado);
    return r;
}

} // namespace dfeutil
