#pragma once
// Character search for the text readers. Tags stand a few characters apart
// in a document, so a search for "<" is short: the library's search pays
// more to start than to scan. This one is inline and scans eight
// characters at a time.
#include <QStringView>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dfebusca {

// Position of c in text from `de`; -1 when it is not there.
inline qsizetype indiceDe(QStringView text, char16_t c, qsizetype de = 0)
{
    if (de < 0)
        de = 0;
    const char16_t *inicio = text.utf16();
    const char16_t *p = inicio + de;
    const char16_t *const fim = inicio + text.size();
#if defined(__SSE2__)
    const __m128i alvo = _mm_set1_epi16(short(c));
    while (fim - p >= 8) {
        const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int mascara = _mm_movemask_epi8(_mm_cmpeq_epi16(bloco, alvo));
        if (mascara != 0)
            return (p - inicio) + (__builtin_ctz(unsigned(mascara)) >> 1);
        p += 8;
    }
#endif
    for (; p < fim; ++p)
        if (*p == c)
            return p - inicio;
    return -1;
}

// Position of needle in text from `de`; -1 when absent. With semCaixa the
// needle is in upper case and the text's ASCII letters are taken in upper
// case. `ate`, when not negative, is the last position a match may start at.
// Meant for tags: the places where the first three characters stand are
// found eight at a time and only they are compared further.
inline qsizetype indiceDeTag(QStringView text, QStringView needle, qsizetype de = 0, bool semCaixa = false,
                             qsizetype ate = -1)
{
    const qsizetype n = needle.size();
    if (de < 0)
        de = 0;
    if (n == 0)
        return de <= text.size() ? de : -1;
    qsizetype ultimo = text.size() - n;
    if (ate >= 0 && ate < ultimo)
        ultimo = ate;
    if (de > ultimo)
        return -1;
    const char16_t *const t = text.utf16();
    const char16_t *const a = needle.utf16();
    // The fold that makes a letter of the needle match both of its cases.
    const auto dobra = [semCaixa](char16_t c) -> char16_t {
        return semCaixa && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) ? 0x20 : 0;
    };
    const auto confere = [&](qsizetype i) {
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t c = t[i + k];
            if (c != a[k] && !(semCaixa && c >= u'a' && c <= u'z' && char16_t(c - 32) == a[k]))
                return false;
        }
        return true;
    };
    qsizetype i = de;
#if defined(__SSE2__)
    if (n >= 3) {
        const char16_t d0 = dobra(a[0]), d1 = dobra(a[1]), d2 = dobra(a[2]);
        const __m128i f0 = _mm_set1_epi16(short(d0)), f1 = _mm_set1_epi16(short(d1)), f2 = _mm_set1_epi16(short(d2));
        const __m128i c0 = _mm_set1_epi16(short(a[0] | d0)), c1 = _mm_set1_epi16(short(a[1] | d1)),
                      c2 = _mm_set1_epi16(short(a[2] | d2));
        // Eight starting places at a time while the three loads stay in the text.
        for (; i + 7 <= ultimo; i += 8) {
            const __m128i x0 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i)), f0);
            const __m128i x1 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i + 1)), f1);
            const __m128i x2 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i + 2)), f2);
            unsigned mascara = unsigned(_mm_movemask_epi8(_mm_and_si128(
                _mm_cmpeq_epi16(x0, c0), _mm_and_si128(_mm_cmpeq_epi16(x1, c1), _mm_cmpeq_epi16(x2, c2)))));
            while (mascara != 0) {
                const qsizetype j = i + (__builtin_ctz(mascara) >> 1);
                if (confere(j))
                    return j;
                mascara &= mascara - 1;
                mascara &= mascara - 1; // two bits per character
            }
        }
    }
#endif
    for (; i <= ultimo; ++i)
        if (confere(i))
            return i;
    return -1;
}

} // namespace dfebusca

#include <QString>
#include <vector>

namespace dfebusca {

// The tag names of a text, each once, with where its first start tag and
// its first end tag stand. A name is all that stands between "<" (or "</")
// and the next ">", so "<det nItem="1">" has the name `det nItem="1"`;
// names are compared in ASCII upper case, as the readers compare field tags.
class TNomesDasTags
{
  public:
    // Positions in 32 bits: the table of a text beyond 2 GB characters is
    // left empty (see montar), so that one is searched instead.
    struct TNome
    {
        qint32 inicio = 0;
        qint32 tamanho = 0; // 0: free slot
        quint32 hash = 0;
        qint32 abre = -1;  // where the first start tag of the name stands
        qint32 fecha = -1; // where the first end tag "</name" stands
        qint32 id = 0;     // the name's number, in the order the names were found
    };

    // False when the text is too long to be indexed (2 G characters): achar
    // then finds nothing, and the text is to be searched instead.
    bool montar(const QString &texto);
    bool indexado() const { return m_indexado; }
    const TNome *achar(QStringView nome) const;

    // Where the first start tag "<name>" of the name stands that lies
    // wholly in the text's stretch [de, ate); -1 when none does. With the
    // end tag "</name>", fechaEntre. A block copied out of the indexed text
    // is answered by its stretch, as searching the block would answer.
    qsizetype abreEntre(const TNome &nome, qsizetype de, qsizetype ate) const;
    qsizetype fechaEntre(const TNome &nome, qsizetype de, qsizetype ate) const;

  private:
    std::size_t lugar(qint32 inicio, qint32 tamanho);
    void crescer();
    // The first of the sorted positions [p, fim) at or after de that leaves
    // room for a tag of the size before ate; -1 when none.
    static qsizetype primeiraEntre(const qint32 *p, const qint32 *fim, qint32 primeira, qsizetype de,
                                   qsizetype ate, qsizetype tamanhoDaTag);

    // Where the start and the end tags of each name stand, in order: the
    // name's stretch of m_posicoes.
    struct TFaixa
    {
        qint32 abres = 0, quantasAbres = 0;
        qint32 fechas = 0, quantasFechas = 0;
    };

    QString m_texto;
    std::vector<TNome> m_tabela;
    std::size_t m_quantos = 0;
    bool m_indexado = false;
    struct TOcorrencia
    {
        qint32 posicao;
        qint32 nome; // the name's number times two, plus one for an end tag
    };
    std::vector<TOcorrencia> m_ocorrencias; // every tag, in text order
    std::vector<TFaixa> m_faixas;           // per name number
    std::vector<qint32> m_posicoes;
};

} // namespace dfebusca
