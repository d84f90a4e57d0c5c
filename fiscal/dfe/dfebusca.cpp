#include "dfebusca.h"

#include <algorithm>
#include <limits>
#include <string>

namespace dfebusca {

namespace {

// ASCII letters folded to one case for the hash; the comparison below tells
// letters from the few other characters that fold alike.
inline quint32 hashDoNome(QStringView nome)
{
    quint32 h = 2166136261u;
    for (const QChar c : nome)
        h = (h ^ (c.unicode() | 0x20u)) * 16777619u;
    return h;
}

inline bool mesmoNome(const char16_t *a, const char16_t *b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i], y = b[i];
        if (x == y)
            continue;
        const char16_t lx = x | 0x20;
        if (lx != (y | 0x20) || lx < u'a' || lx > u'z')
            return false;
    }
    return true;
}

} // namespace

const TNomesDasTags::TNome *TNomesDasTags::achar(QStringView nome) const
{
    if (m_tabela.empty() || nome.isEmpty())
        return nullptr;
    const quint32 h = hashDoNome(nome);
    const std::size_t mascara = m_tabela.size() - 1;
    const char16_t *const t = reinterpret_cast<const char16_t *>(m_texto.constData());
    for (std::size_t i = h & mascara;; i = (i + 1) & mascara) {
        const TNome &e = m_tabela[i];
        if (e.tamanho == 0)
            return nullptr;
        if (e.hash == h && e.tamanho == nome.size() && mesmoNome(t + e.inicio, nome.utf16(), e.tamanho))
            return &e;
    }
}

void TNomesDasTags::crescer()
{
    std::vector<TNome> antiga;
    antiga.swap(m_tabela);
    m_tabela.assign(antiga.size() * 2, TNome());
    const std::size_t mascara = m_tabela.size() - 1;
    for (const TNome &e : antiga) {
        if (e.tamanho == 0)
            continue;
        std::size_t i = e.hash & mascara;
        while (m_tabela[i].tamanho != 0)
            i = (i + 1) & mascara;
        m_tabela[i] = e;
    }
}

std::size_t TNomesDasTags::lugar(qint32 inicio, qint32 tamanho)
{
    if ((m_quantos + 1) * 2 > m_tabela.size())
        crescer();
    const char16_t *const t = reinterpret_cast<const char16_t *>(m_texto.constData());
    const quint32 h = hashDoNome(QStringView(t + inicio, tamanho));
    const std::size_t mascara = m_tabela.size() - 1;
    for (std::size_t i = h & mascara;; i = (i + 1) & mascara) {
        TNome &e = m_tabela[i];
        if (e.tamanho == 0) {
            e.inicio = inicio;
            e.tamanho = tamanho;
            e.hash = h;
            e.id = qint32(m_quantos);
            ++m_quantos;
            return i;
        }
        if (e.hash == h && e.tamanho == tamanho && mesmoNome(t + e.inicio, t + inicio, tamanho))
            return i;
    }
}

bool TNomesDasTags::montar(const QString &texto)
{
    m_quantos = 0;
    m_ocorrencias.clear();
    m_texto = texto;
    m_indexado = texto.size() < std::numeric_limits<qint32>::max();
    if (!m_indexado) {
        m_tabela.clear();
        return false;
    }
    // Tags repeat their names (a list's blocks are alike), so the table
    // starts small and grows with the names found; it stays at most half
    // full. A large table would cost more to clear and to fault in than
    // the scan that fills it.
    std::size_t tamanho = 64;
    while (tamanho < std::size_t(texto.size() / 64) && tamanho < 1024)
        tamanho *= 2;
    m_tabela.assign(tamanho, TNome());

    const QStringView t(m_texto);
    const char16_t *const c = reinterpret_cast<const char16_t *>(m_texto.constData());
    const qsizetype n = t.size();
    // The element opened last: its end tag, written the same, needs no lookup.
    qsizetype ultimo = -1;
    qint32 ultimoInicio = 0, ultimoTamanho = 0;
    for (qsizetype i = indiceDe(t, u'<'); i >= 0; i = indiceDe(t, u'<', i + 1)) {
        const bool fim = i + 1 < n && c[i + 1] == u'/';
        const qsizetype inicio = i + (fim ? 2 : 1);
        const qsizetype termino = indiceDe(t, u'>', inicio);
        if (termino < 0)
            break; // no tag can be complete from here on
        if (termino == inicio)
            continue;
        const qint32 tam = qint32(termino - inicio);
        std::size_t k;
        if (fim && ultimo >= 0 && tam == ultimoTamanho &&
            std::char_traits<char16_t>::compare(c + ultimoInicio, c + inicio, tam) == 0)
            k = std::size_t(ultimo);
        else
            k = lugar(qint32(inicio), tam);
        TNome &e = m_tabela[k];
        qint32 &primeiro = fim ? e.fecha : e.abre;
        if (primeiro < 0)
            primeiro = qint32(i);
        m_ocorrencias.push_back(TOcorrencia{qint32(i), e.id * 2 + (fim ? 1 : 0)});
        if (!fim) {
            ultimo = qsizetype(k);
            ultimoInicio = qint32(inicio);
            ultimoTamanho = tam;
        } else {
            ultimo = -1;
        }
    }

    // Each name's start tags, then its end tags, in text order.
    m_faixas.assign(m_quantos, TFaixa());
    for (const TOcorrencia &o : m_ocorrencias) {
        TFaixa &f = m_faixas[std::size_t(o.nome / 2)];
        ++((o.nome & 1) ? f.quantasFechas : f.quantasAbres);
    }
    qint32 total = 0;
    for (TFaixa &f : m_faixas) {
        f.abres = total;
        total += f.quantasAbres;
        f.fechas = total;
        total += f.quantasFechas;
        f.quantasAbres = f.quantasFechas = 0;
    }
    m_posicoes.resize(std::size_t(total));
    for (const TOcorrencia &o : m_ocorrencias) {
        TFaixa &f = m_faixas[std::size_t(o.nome / 2)];
        if (o.nome & 1)
            m_posicoes[std::size_t(f.fechas + f.quantasFechas++)] = o.posicao;
        else
            m_posicoes[std::size_t(f.abres + f.quantasAbres++)] = o.posicao;
    }
    return true;
}

qsizetype TNomesDasTags::primeiraEntre(const qint32 *p, const qint32 *fim, qint32 primeira, qsizetype de,
                                       qsizetype ate, qsizetype tamanhoDaTag)
{
    if (primeira < 0)
        return -1;
    // Most blocks are read from their start, where the first tag stands.
    if (primeira < de)
        p = std::lower_bound(p, fim, de, [](qint32 x, qsizetype v) { return qsizetype(x) < v; });
    if (p == fim || *p + tamanhoDaTag > ate)
        return -1; // the first one is too late, so is every other
    return *p;
}

qsizetype TNomesDasTags::abreEntre(const TNome &nome, qsizetype de, qsizetype ate) const
{
    const TFaixa &f = m_faixas[std::size_t(nome.id)];
    const qint32 *p = m_posicoes.data() + f.abres;
    return primeiraEntre(p, p + f.quantasAbres, nome.abre, de, ate, nome.tamanho + 2);
}

qsizetype TNomesDasTags::fechaEntre(const TNome &nome, qsizetype de, qsizetype ate) const
{
    const TFaixa &f = m_faixas[std::size_t(nome.id)];
    const qint32 *p = m_posicoes.data() + f.fechas;
    return primeiraEntre(p, p + f.quantasFechas, nome.fecha, de, ate, nome.tamanho + 3);
}

} // namespace dfebusca
