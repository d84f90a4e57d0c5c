#include "cp1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtl {
namespace {

// Characters of codes 0x80-0x9F; zero where the code page leaves a hole.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QChar cp1252Char(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(kHigh[code - 0x80]);
    return QChar(static_cast<char16_t>(code));
}

int cp1252Code(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

QString fromCp1252(const QByteArray &bytes)
{
    // Every text read from the database passes here: ASCII runs are widened
    // sixteen bytes at a time, the rest through the table of the high codes.
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        if (_mm_movemask_epi8(v) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = s[i];
        d[i] = c >= 0x80 && c <= 0x9F ? kHigh[c - 0x80] : char16_t(c);
    }
    return out;
}

void appendCp1252(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *d = out.data() + at;
    const char16_t *s = text.utf16();
    const char16_t *const fim = s + text.size();
    while (s < fim) {
#if defined(__SSE2__)
        // Files are mostly plain ASCII: eight characters at a time when none
        // of them has a bit above 0x7F, narrowed with one pack.
        if (fim - s >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
            const __m128i alto = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(alto, _mm_setzero_si128())) == 0xFFFF) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(v, v));
                s += 8;
                d += 8;
                continue;
            }
        }
#endif
        for (const char16_t *bloco = fim - s > 8 ? s + 8 : fim; s < bloco; ++s) {
            const char16_t u = *s;
            // Most text is ASCII or Latin-1 and maps to itself.
            const int code = u < 0x80 || (u >= 0xA0 && u <= 0xFF) ? u : cp1252Code(QChar(u));
            *d++ = static_cast<char>(code < 0 ? '?' : code);
        }
    }
}

QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    appendCp1252(out, text);
    return out;
}

} // namespace rtl
