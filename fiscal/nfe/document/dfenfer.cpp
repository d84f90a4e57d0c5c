#include "dfenfer.h"

#include "dfebusca.h"
#include "dfeconversao.h"
#include "dfeconversaonfe.h"
#include "dfeconversaopagamento.h"
#include "dfeconversaotributos.h"
#include "dfenfe.h"
#include "exceptions.h"
#include "strutils.h"
#include "vx_string.h"

#include <QLocale>
#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {
namespace nfer {

const QString kAbreItem = QStringLiteral("<det nItem=");
const QString kFechaItem = QStringLiteral("</det>");
const QString kInicioTotal = QStringLiteral("<total");
const QString kNItem = QStringLiteral("nItem=");
constexpr int kBrasil = 1058;

// The versao attribute as a number: blanks trimmed, "." or "," as the
// decimal separator; -1 when it is empty or no number.
double versaoDoTexto(const QString &texto)
{
    QString s = rtl::Trim(texto);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    return ok ? v : -1;
}

bool temDigito(const QString &s)
{
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// Every CR LF pair out of the text, in one pass; false when it had none.
bool removerQuebras(QString &texto)
{
    qsizetype de = dfebusca::indiceDe(texto, u'\r');
    while (de >= 0 && !(de + 1 < texto.size() && texto.at(de + 1) == u'\n'))
        de = dfebusca::indiceDe(texto, u'\r', de + 1);
    if (de < 0)
        return false;
    QChar *c = texto.data();
    const qsizetype n = texto.size();
    qsizetype para = de;
    for (qsizetype i = de; i < n; ++i) {
        if (c[i] == u'\r' && i + 1 < n && c[i + 1] == u'\n') {
            ++i;
            continue;
        }
        c[para++] = c[i];
    }
    texto.truncate(para);
    return true;
}

// The element names that stand in a block after "<" or "</", kept as bits
// of their hash with letters folded to one case, as the field reader
// compares them. A field whose bit is clear has neither a start nor an end
// tag in the block, so the field reader would give the empty value: it need
// not search the block for it. Most of the fields an item's groups list are
// absent from any one item (an ICMS element holds a handful of its seventy
// names). A set bit only says the name may be there; the reader decides.
class TNomesDoBloco
{
  public:
    // False only when the name does not stand in the block as a tag.
    bool contem(const QString &bloco, const QString &nome)
    {
        if (bloco.capacity() == 0 || bloco.constData() != m_texto.constData() ||
            bloco.size() != m_texto.size())
            montar(bloco);
        // A name of literal text (no capacity: static storage, never freed)
        // is asked for once per item: its answer is kept by its address.
        TLembrado *lembrado = nullptr;
        if (nome.capacity() == 0 && !nome.isEmpty()) {
            const std::size_t mascara = m_lembrados.size() - 1;
            for (std::size_t i = (reinterpret_cast<std::uintptr_t>(nome.constData()) >> 1) & mascara;;
                 i = (i + 1) & mascara) {
                TLembrado &l = m_lembrados[i];
                if (l.nome == nome.constData() && l.tamanho == nome.size())
                    return l.contem;
                if (l.nome == nullptr) {
                    if (m_quantosLembrados * 2 < m_lembrados.size())
                        lembrado = &l;
                    break;
                }
            }
        }
        const char16_t *const c = reinterpret_cast<const char16_t *>(nome.constData());
        const std::uint64_t h = hash(c, c + nome.size());
        const bool contem = tem(h) && tem(h >> kBitsPorMarca);
        if (lembrado) {
            *lembrado = TLembrado{nome.constData(), nome.size(), contem};
            ++m_quantosLembrados;
        }
        return contem;
    }

  private:
    struct TLembrado
    {
        const QChar *nome = nullptr;
        qsizetype tamanho = 0;
        bool contem = false;
    };

    // Two marks per name in 8,192 bits: a few hundred names leave almost
    // every absent one with a clear mark.
    static constexpr int kBitsPorMarca = 13;
    static constexpr std::size_t kPalavras = (std::size_t(1) << kBitsPorMarca) / 64;

    static std::uint64_t hash(const char16_t *c, const char16_t *fim)
    {
        std::uint64_t h = 14695981039346656037ull;
        for (; c < fim; ++c)
            h = (h ^ (*c | 0x20u)) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    bool tem(std::uint64_t h) const
    {
        const std::size_t b = h & ((std::size_t(1) << kBitsPorMarca) - 1);
        return (m_bits[b / 64] >> (b % 64)) & 1u;
    }
    void marcar(std::uint64_t h)
    {
        const std::size_t b = h & ((std::size_t(1) << kBitsPorMarca) - 1);
        m_bits[b / 64] |= std::uint64_t(1) << (b % 64);
    }
    static bool fimDoNome(char16_t c)
    {
        return c == u'>' || c == u'/' || c == u'<' || c == u':' || QChar(c).isSpace();
    }

    // The block is held, so its storage cannot be freed and reused unnoticed.
    void montar(const QString &bloco)
    {
        m_texto = bloco;
        m_bits.fill(0);
        m_lembrados.assign(1024, TLembrado());
        m_quantosLembrados = 0;
        const QStringView t(m_texto);
        const char16_t *const c = t.utf16();
        const qsizetype n = t.size();
        for (qsizetype i = dfebusca::indiceDe(t, u'<'); i >= 0; i = dfebusca::indiceDe(t, u'<', i + 1)) {
            qsizetype j = i + 1;
            if (j < n && c[j] == u'/')
                ++j;
            const qsizetype inicio = j;
            while (j < n && !fimDoNome(c[j]))
                ++j;
            if (j > inicio) {
                const std::uint64_t h = hash(c + inicio, c + j);
                marcar(h);
                marcar(h >> kBitsPorMarca);
            }
        }
    }

    QString m_texto;
    std::array<std::uint64_t, kPalavras> m_bits{};
    std::vector<TLembrado> m_lembrados; // open addressing, at most half full
    std::size_t m_quantosLembrados = 0;
};

// One reading: the reader, the document, the alert list and the layout.
// Every element is read from the block cut last (TLeitor's Grupo).
class TLeitura
{
  public:
    TLeitura(TLeitor &leitor, TNFe &nfe, QStringList &alertas, QChar aspasDocumento)
        : L(leitor), N(nfe), m_alertas(alertas), v3(nfe.InfNFe.GetVersao() >= 3),
          v4(nfe.InfNFe.GetVersao() >= 4), aspas(aspasDocumento)
    {
    }

    TLeitor &L;
    TNFe &N;

  private:
    QStringList &m_alertas;
    // The names of the whole document. An item is read from a text of its
    // own, but every one of its names stands in the document, so the
    // document's names answer for the item too: gathering each item's names
    // again would cost as much as reading the whole document once more.
    // The second is for the items' text when it differs from the document.
    mutable std::array<TNomesDoBloco, 2> m_nomes;
    mutable QString m_itens; // while the items are read: the text they are cut from
    mutable int m_nomesDosItens = 0;

  public:
    const bool v3;
    const bool v4;
    const QChar aspas; // the quote sign of versao="..." in the document

    // A block of the level; false when it is not there.
    // A block of the level; false when it is not there. A block whose name
    // does not stand in the reader's text cannot be found in any block cut
    // from it: the cut is answered as the block reader answers it (the text
    // as level 0, no current block, the level keeps its block) without the
    // search.
    bool cortar(int nivel, const QString &tag, int item = 1) const
    {
        if (nivel >= 1 && nivel < L.Niveis.size() && !presente(tag)) {
            L.Niveis[0] = L.Arquivo;
            L.Grupo.clear();
            return false;
        }
        return !L.rExtrai(nivel, tag, QString(), item).isEmpty();
    }

    // Whether the field reader can find anything of the element in the block.
    // Every block is cut from the reader's text, or from an item cut from the
    // items' text, so a name that is in neither is in no block.
    bool presente(const QString &tag) const
    {
        if (m_itens.isNull())
            return m_nomes[0].contem(L.Arquivo, tag);
        return m_nomes[m_nomesDosItens].contem(m_itens, tag);
    }

    QString str(const QString &tag) const
    {
        return presente(tag) ? L.rCampo(tcStr, tag).toString() : QString();
    }
    QString esp(const QString &tag) const
    {
        return presente(tag) ? L.rCampo(tcEsp, tag).toString() : QString();
    }
    int inteiro(const QString &tag) const { return presente(tag) ? L.rCampo(tcInt, tag).toInt() : 0; }
    QString cnpjcpf() const
    {
        return presente(QStringLiteral("CNPJ")) || presente(QStringLiteral("CPF")) ? L.rCampoCNPJCPF()
                                                                                   : QString();
    }
    // The places of the decimal type make no difference: FloatIsIntString
    // is never set here.
    double dbl(const QString &tag) const { return presente(tag) ? L.rCampo(tcDe10, tag).toDouble() : 0.0; }
    rtl::Currency moeda(const QString &tag) const { return rtl::Currency(dbl(tag)); }
    // The plain elements of a group whose members bear the elements' names:
    // money, text and whole numbers.
    template <typename T, typename V> struct TCampo
    {
        V T::*membro;
        const char16_t *tag;
    };
    template <typename T> using TMoeda = TCampo<T, rtl::Currency>;
    template <typename T> using TTexto = TCampo<T, QString>;
    template <typename T> using TInteiro = TCampo<T, int>;
    template <typename T, typename V, std::size_t N>
    void campos(T &alvo, const TCampo<T, V> (&lista)[N]) const
    {
        for (const TCampo<T, V> &c : lista) {
            const QString tag = QString::fromUtf16(c.tag);
            if constexpr (std::is_same_v<V, rtl::Currency>)
                alvo.*c.membro = moeda(tag);
            else if constexpr (std::is_same_v<V, QString>)
                alvo.*c.membro = str(tag);
            else
                alvo.*c.membro = inteiro(tag);
        }
    }
    // PIS, PIS-ST, COFINS and COFINS-ST differ only by the names of the rate
    // and of the value.
    template <typename T>
    void contribuicao(T &t, rtl::Currency T::*p, rtl::Currency T::*v, const QString &tagP,
                      const QString &tagV) const
    {
        t.vBC = moeda(QStringLiteral("vBC"));
        t.*p = moeda(tagP);
        t.*v = moeda(tagV);
        t.qBCProd = moeda(QStringLiteral("qBCProd"));
        t.vAliqProd = moeda(QStringLiteral("vAliqProd"));
    }
    QDateTime data(const QString &tag) const
    {
        if (!presente(tag))
            return QDateTime();
        const QDate d = L.rCampo(tcDat, tag).toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    // The time-zone suffix is dropped by the field reader.
    QDateTime dataHora(const QString &tag) const
    {
        return presente(tag) ? L.rCampo(tcDatHor, tag).toDateTime() : QDateTime();
    }
    // A time alone stands on the zero date, as the model keeps it.
    QDateTime hora(const QString &tag) const
    {
        if (!presente(tag))
            return QDateTime();
        const QTime t = L.rCampo(tcHor, tag).toTime();
        if (esp(tag).isEmpty())
            return QDateTime();
        return QDateTime(QDate(1899, 12, 30), t);
    }

    // A coded element through its "from text" conversion. A code the
    // conversion does not know still gives its first value, and is noted as
    // "tag: value"; a missing element is not unknown.
    template <typename E>
    E codigo(E (*converter)(bool &, const QString &), const QString &tag, bool conferir = true) const
    {
        return converterTexto(converter, tag, str(tag), conferir);
    }
    template <typename E>
    E converterTexto(E (*converter)(bool &, const QString &), const QString &tag, const QString &texto,
                     bool conferir = true) const
    {
        bool ok = false;
        const E valor = converter(ok, texto);
        if (!ok && conferir && !texto.isEmpty())
            m_alertas.append(tag + QStringLiteral(": ") + texto);
        return valor;
    }
    // A code read as a whole number, whose decimal text is converted ("01"
    // reads as "1").
    template <typename E> E codigoInteiro(E (*converter)(bool &, const QString &), const QString &tag) const
    {
        bool ok = false;
        const E valor = converter(ok, QString::number(inteiro(tag)));
        if (!ok) {
            const QString texto = str(tag); // the text as written, for the alert
            if (!texto.isEmpty())
                m_alertas.append(tag + QStringLiteral(": ") + texto);
        }
        return valor;
    }
    void alertar(const QString &tag, const QString &texto) const
    {
        m_alertas.append(tag + QStringLiteral(": ") + texto);
    }

    // The address of emit or dest; a country left out is Brazil.
    void endereco(TenderEmit &e) const
    {
        e.xLgr = str(QStringLiteral("xLgr"));
        e.nro = str(QStringLiteral("nro"));
        e.xCpl = str(QStringLiteral("xCpl"));
        e.xBairro = str(QStringLiteral("xBairro"));
        e.cMun = inteiro(QStringLiteral("cMun"));
        e.xMun = str(QStringLiteral("xMun"));
        e.UF = str(QStringLiteral("UF"));
        e.CEP = inteiro(QStringLiteral("CEP"));
        e.cPais = inteiro(QStringLiteral("cPais"));
        e.xPais = str(QStringLiteral("xPais"));
        e.fone = str(QStringLiteral("fone"));
        if (e.cPais == 0)
            e.cPais = kBrasil;
        if (e.xPais.isEmpty())
            e.xPais = QStringLiteral("BRASIL");
    }

    void local(TRetirada &r) const
    {
        r.CNPJCPF = cnpjcpf();
        r.xNome = str(QStringLiteral("xNome"));
        r.xLgr = str(QStringLiteral("xLgr"));
        r.nro = str(QStringLiteral("nro"));
        r.xCpl = str(QStringLiteral("xCpl"));
        r.xBairro = str(QStringLiteral("xBairro"));
        r.cMun = inteiro(QStringLiteral("cMun"));
        r.xMun = str(QStringLiteral("xMun"));
        r.UF = str(QStringLiteral("UF"));
        r.CEP = inteiro(QStringLiteral("CEP"));
        r.cPais = inteiro(QStringLiteral("cPais"));
        r.xPais = str(QStringLiteral("xPais"));
        r.fone = str(QStringLiteral("fone"));
        r.email = str(QStringLiteral("email"));
        r.IE = str(QStringLiteral("IE"));
    }

    void ide() const;
    void nfref() const;
    void emitente() const;
    void avulsa() const;
    void dest() const;
    void autXML() const;
    void itens() const;
    void item(const QString &textoItem, qsizetype noDocumento) const;
    void prod(TProd &p) const;
    void prodListas(TProd &p) const;
    void comb(TComb &c) const;
    void imposto(TDetCollectionItem &det) const;
    void icms(TICMS &icms) const;
    void ipi(TIPI &ipi) const;
    void outrosTributos(TImposto &imp) const;
    void total() const;
    void transp() const;
    void cobr() const;
    void pag() const;
    void fechamento() const;
    void assinaturaSuplProtocolo() const;
};

// The blocks of a list one after another: the k-th call cuts what
// rExtrai(nivel, tag, "", k) cuts, through the reader's continuing form, so
// that a long list is read once and not once per block.
class TLista
{
  public:
    TLista(const TLeitura &leitura, int nivel, const QString &tag)
        : m_l(leitura), m_nivel(nivel), m_tag(tag), m_fim(!leitura.presente(tag))
    {
    }

    // The next block into Grupo and the level; false when there is none.
    bool proximo()
    {
        TLeitor &L = m_l.L;
        if (m_fim) {
            // What the block reader answers when the blocks ran out.
            L.Niveis[0] = L.Arquivo;
            L.Grupo.clear();
            return false;
        }
        const bool achou = !L.rExtrai(m_nivel, m_tag, QString(), ++m_item, m_marca).isEmpty();
        m_cortou = m_cortou || achou;
        return achou;
    }
    // Whether any block was cut, which changed the level's block.
    bool cortou() const { return m_cortou; }

  private:
    const TLeitura &m_l;
    const int m_nivel;
    const QString m_tag;
    const bool m_fim;
    int m_item = 0;
    bool m_cortou = false;
    TLeitor::TMarca m_marca;
};

void TLeitura::ide() const
{
    if (!cortar(1, QStringLiteral("ide")))
        return;
    TIde &i = N.Ide;
    i.cUF = inteiro(QStringLiteral("cUF"));
    i.cNF = inteiro(QStringLiteral("cNF"));
    // A code of zero is kept as zero when the key is built again, where 0
    // would make the key builder draw a new one.
    if (i.cNF == 0)
        i.cNF = -2;
    i.natOp = str(QStringLiteral("natOp"));
    i.indPag = codigo(StrToIndPag, QStringLiteral("indPag"));
    i.mod = inteiro(QStringLiteral("mod"));
    i.serie = inteiro(QStringLiteral("serie"));
    i.nNF = inteiro(QStringLiteral("nNF"));
    if (v3) {
        i.dEmi = dataHora(QStringLiteral("dhEmi"));
        i.dSaiEnt = dataHora(QStringLiteral("dhSaiEnt"));
    } else {
        i.dEmi = data(QStringLiteral("dEmi"));
        i.dSaiEnt = data(QStringLiteral("dSaiEnt"));
        i.hSaiEnt = hora(QStringLiteral("hSaiEnt"));
    }
    i.tpNF = codigo(StrToTpNF, QStringLiteral("tpNF"));
    if (v3)
        i.idDest = codigo(StrToIdDest, QStringLiteral("idDest"));
    i.cMunFG = inteiro(QStringLiteral("cMunFG"));
    i.tpImp = codigo(StrToTpImp, QStringLiteral("tpImp"));
    i.tpEmis = codigo(StrToTpEmis, QStringLiteral("tpEmis"));
    i.cDV = inteiro(QStringLiteral("cDV"));
    i.tpAmb = codigo(StrToTpAmb, QStringLiteral("tpAmb"));
    i.finNFe = codigo(StrToFinNFe, QStringLiteral("finNFe"));
    if (v3) {
        i.indFinal = codigo(StrToIndFinal, QStringLiteral("indFinal"));
        i.indPres = codigo(StrToIndPres, QStringLiteral("indPres"));
    }
    if (v4)
        i.indIntermed = codigo(StrToIndIntermed, QStringLiteral("indIntermed"));
    i.procEmi = codigo(StrToProcEmi, QStringLiteral("procEmi"));
    i.verProc = str(QStringLiteral("verProc"));
    i.dhCont = dataHora(QStringLiteral("dhCont"));
    i.xJust = str(QStringLiteral("xJust"));
}

// Every element is read from the NFref block itself: an NFref holds one
// kind of reference, and refNF and refNFP share their element names.
void TLeitura::nfref() const
{
    TNFrefCollection &lista = N.Ide.NFref;
    lista.Clear();
    if (!cortar(1, QStringLiteral("ide")))
        return;
    for (TLista blocos(*this, 2, QStringLiteral("NFref")); blocos.proximo();) {
        TNFrefCollectionItem &r = *lista.New();
        r.refNFe = esp(QStringLiteral("refNFe"));
        r.refNFeSig = esp(QStringLiteral("refNFeSig"));
        if (!rtl::Trim(esp(QStringLiteral("refNF"))).isEmpty()) {
            r.RefNF.cUF = inteiro(QStringLiteral("cUF"));
            r.RefNF.AAMM = esp(QStringLiteral("AAMM"));
            r.RefNF.CNPJ = esp(QStringLiteral("CNPJ"));
            r.RefNF.mod = inteiro(QStringLiteral("mod"));
            r.RefNF.serie = inteiro(QStringLiteral("serie"));
            r.RefNF.nNF = inteiro(QStringLiteral("nNF"));
        }
        if (!rtl::Trim(esp(QStringLiteral("refNFP"))).isEmpty()) {
            r.RefNFP.cUF = inteiro(QStringLiteral("cUF"));
            r.RefNFP.AAMM = esp(QStringLiteral("AAMM"));
            r.RefNFP.CNPJCPF = cnpjcpf();
            r.RefNFP.IE = esp(QStringLiteral("IE"));
            r.RefNFP.mod = QString::number(inteiro(QStringLiteral("mod")));
            r.RefNFP.serie = inteiro(QStringLiteral("serie"));
            r.RefNFP.nNF = inteiro(QStringLiteral("nNF"));
        }
        r.refCTe = esp(QStringLiteral("refCTe"));
        // In a refNF or refNFP the mod found is theirs, not a coupon model:
        // it is not an unknown code of the coupon.
        const bool cupom = !rtl::Trim(esp(QStringLiteral("refECF"))).isEmpty();
        r.RefECF.mod = codigo(StrToRefECFMod, QStringLiteral("mod"), cupom);
        r.RefECF.nECF = str(QStringLiteral("nECF"));
        r.RefECF.nCOO = str(QStringLiteral("nCOO"));
    }
}

void TLeitura::emitente() const
{
    if (!cortar(1, QStringLiteral("emit")))
        return;
    TEmit &e = N.Emit;
    e.CNPJCPF = cnpjcpf();
    e.xNome = str(QStringLiteral("xNome"));
    e.xFant = str(QStringLiteral("xFant"));
    e.IE = str(QStringLiteral("IE"));
    e.IEST = str(QStringLiteral("IEST"));
    e.IM = str(QStringLiteral("IM"));
    e.CNAE = str(QStringLiteral("CNAE"));
    e.CRT = codigo(StrToCRT, QStringLiteral("CRT"));
    if (cortar(1, QStringLiteral("emit")) && cortar(2, QStringLiteral("enderEmit")))
        endereco(e.enderEmit);
}

void TLeitura::avulsa() const
{
    if (!cortar(1, QStringLiteral("avulsa")))
        return;
    TAvulsa &a = N.Avulsa;
    a.CNPJ = str(QStringLiteral("CNPJ"));
    a.xOrgao = str(QStringLiteral("xOrgao"));
    a.matr = str(QStringLiteral("matr"));
    a.xAgente = str(QStringLiteral("xAgente"));
    a.fone = str(QStringLiteral("fone"));
    a.UF = str(QStringLiteral("UF"));
    a.nDAR = str(QStringLiteral("nDAR"));
    a.dEmi = data(QStringLiteral("dEmi"));
    a.vDAR = moeda(QStringLiteral("vDAR"));
    a.repEmi = str(QStringLiteral("repEmi"));
    a.dPag = data(QStringLiteral("dPag"));
}

void TLeitura::dest() const
{
    TDest &d = N.Dest;
    if (!cortar(1, QStringLiteral("dest"))) {
        d.indIEDest = iie9; // no recipient: not a taxpayer
        return;
    }
    d.CNPJCPF = cnpjcpf();
    if (v3)
        d.idEstrangeiro = str(QStringLiteral("idEstrangeiro"));
    d.xNome = str(QStringLiteral("xNome"));
    if (v3)
        d.indIEDest = codigo(StrToIndIEDest, QStringLiteral("indIEDest"));
    d.IE = str(QStringLiteral("IE"));
    d.ISUF = str(QStringLiteral("ISUF"));
    if (v3)
        d.IM = str(QStringLiteral("IM"));
    d.email = str(QStringLiteral("email"));
    if (cortar(1, QStringLiteral("dest")) && cortar(2, QStringLiteral("enderDest")))
        endereco(d.enderDest);
}

void TLeitura::autXML() const
{
    N.autXML.Clear();
    for (TLista blocos(*this, 1, QStringLiteral("autXML")); blocos.proximo();)
        N.autXML.New()->CNPJCPF = cnpjcpf();
}

// The items come from the text between the first "<det nItem=" and the
// first "<total", without its CR LF pairs. Each item runs from its
// "<det nItem=" to the end of the first "</det>" after it; it is read from
// Leitor.Arquivo = "Item " + its text, so that level-1 cuts search it alone.
// The boundaries are found in one pass over that text.
void TLeitura::itens() const
{
    N.Det.Clear();
    const QString documento = L.Arquivo;
    const qsizetype fim = dfebusca::indiceDeTag(documento, kInicioTotal);
    const qsizetype inicio = fim < 0 ? -1 : dfebusca::indiceDeTag(documento, kAbreItem);
    if (inicio >= 0 && inicio < fim) {
        QString texto = documento.mid(inicio, fim - inicio);
        // A line break taken out of a tag's name joins a name the document
        // does not have: then the names are those of the items' own text.
        const bool quebras = removerQuebras(texto);
        m_itens = quebras ? texto : documento;
        m_nomesDosItens = quebras ? 1 : 0;
        qsizetype p = dfebusca::indiceDeTag(texto, kAbreItem);
        while (p >= 0) {
            const qsizetype fecha = dfebusca::indiceDeTag(texto, kFechaItem, p);
            const qsizetype termino = fecha < 0 ? texto.size() : fecha + kFechaItem.size();
            // Without line breaks taken out, the item is a copy of the
            // document's text, whose index answers for it.
            item(texto.mid(p, termino - p), quebras ? -1 : inicio + p);
            p = dfebusca::indiceDeTag(texto, kAbreItem, termino);
        }
        m_itens = QString();
    }
    L.Arquivo = documento;
}

void TLeitura::item(const QString &textoItem, qsizetype noDocumento) const
{
    const QString prefixo = QStringLiteral("Item ");
    L.Arquivo = prefixo + textoItem;
    if (noDocumento >= 0)
        L.ArquivoCopiadoDe(prefixo.size(), m_itens, noDocumento);

    // The number stands between the quotes that follow nItem=, whichever
    // quote sign they are; a number that is no whole number stops the
    // reading with the conversion error.
    const qsizetype n = textoItem.indexOf(kNItem);
    const qsizetype abre = n + kNItem.size();
    QChar aspas = abre < textoItem.size() ? textoItem.at(abre) : QChar();
    if (aspas != QLatin1Char('"') && aspas != QLatin1Char('\''))
        aspas = this->aspas;
    const qsizetype fecha = textoItem.indexOf(aspas, abre + 1);
    const QString numeroTexto =
        fecha < 0 ? textoItem.mid(abre + 1) : textoItem.mid(abre + 1, fecha - abre - 1);
    const int numero = rtl::StrToInt(numeroTexto);

    TDetCollectionItem &det = *N.Det.New();
    det.Prod.nItem = numero;
    // The block is cut by its start tag as it stands in the text, so "01"
    // or the other quote sign find it too.
    const QString tagInicio = QStringLiteral("det nItem=") + aspas + numeroTexto + aspas;
    if (L.rExtrai(1, tagInicio, QStringLiteral("det")).isEmpty())
        return; // no complete block: the item stays empty
    det.infAdProd = str(QStringLiteral("infAdProd"));
    if (cortar(2, QStringLiteral("prod")))
        prod(det.Prod);
    imposto(det);
}

void TLeitura::prod(TProd &p) const
{
    p.cProd = str(QStringLiteral("cProd"));
    p.cEAN = str(QStringLiteral("cEAN"));
    p.cBarra = str(QStringLiteral("cBarra"));
    p.xProd = str(QStringLiteral("xProd"));
    p.NCM = str(QStringLiteral("NCM"));
    p.CEST = str(QStringLiteral("CEST"));
    if (v4) {
        p.indEscala = codigo(StrToIndEscala, QStringLiteral("indEscala"));
        p.CNPJFab = str(QStringLiteral("CNPJFab"));
        p.cBenef = str(QStringLiteral("cBenef"));
        // Each rate and value is the k-th element of its name in the item.
        p.CredPresumido.Clear();
        TLista taxas(*this, 2, QStringLiteral("pCredPresumido"));
        TLista valores(*this, 2, QStringLiteral("vCredPresumido"));
        TLista blocos(*this, 2, QStringLiteral("gCred"));
        while (blocos.proximo()) {
            TCredPresumidoCollectionItem &g = *p.CredPresumido.New();
            g.cCredPresumido = str(QStringLiteral("cCredPresumido"));
            if (taxas.proximo())
                g.pCredPresumido = dbl(QStringLiteral("pCredPresumido"));
            if (valores.proximo())
                g.vCredPresumido = dbl(QStringLiteral("vCredPresumido"));
        }
        // The prod block again; when no list cut a block, level 2 still holds it.
        if (blocos.cortou() || taxas.cortou() || valores.cortou()) {
            if (!cortar(2, QStringLiteral("prod")))
                return;
        } else {
            L.Niveis[0] = L.Arquivo;
            L.Grupo = L.Niveis[2];
        }
    }
    p.EXTIPI = str(QStringLiteral("EXTIPI"));
    p.SetCFOP(esp(QStringLiteral("CFOP")));
    p.uCom = str(QStringLiteral("uCom"));
    p.qCom = moeda(QStringLiteral("qCom"));
    p.vUnCom = dbl(QStringLiteral("vUnCom"));
    p.vProd = moeda(QStringLiteral("vProd"));
    p.cEANTrib = str(QStringLiteral("cEANTrib"));
    p.cBarraTrib = str(QStringLiteral("cBarraTrib"));
    p.uTrib = str(QStringLiteral("uTrib"));
    p.qTrib = moeda(QStringLiteral("qTrib"));
    p.vUnTrib = dbl(QStringLiteral("vUnTrib"));
    p.vFrete = moeda(QStringLiteral("vFrete"));
    p.vSeg = moeda(QStringLiteral("vSeg"));
    p.vDesc = moeda(QStringLiteral("vDesc"));
    p.vOutro = moeda(QStringLiteral("vOutro"));
    p.indTot = codigoInteiro(StrToIndTot, QStringLiteral("indTot"));
    p.xPed = str(QStringLiteral("xPed"));
    p.nItemPed = str(QStringLiteral("nItemPed"));
    p.nRECOPI = str(QStringLiteral("nRECOPI"));
    p.nFCI = str(QStringLiteral("nFCI"));
    prodListas(p);
}

// The lists and sub-groups of prod, cut at level 3 from the prod block.
void TLeitura::prodListas(TProd &p) const
{
    p.NVE.Clear();
    for (TLista blocos(*this, 3, QStringLiteral("NVE")); blocos.proximo();)
        p.NVE.New()->NVE = str(QStringLiteral("NVE"));

    p.DI.Clear();
    for (TLista blocos(*this, 3, QStringLiteral("DI")); blocos.proximo();) {
        TDICollectionItem &di = *p.DI.New();
        di.nDI = str(QStringLiteral("nDI"));
        di.dDI = data(QStringLiteral("dDI"));
        di.xLocDesemb = str(QStringLiteral("xLocDesemb"));
        di.UFDesemb = str(QStringLiteral("UFDesemb"));
        di.dDesemb = data(QStringLiteral("dDesemb"));
        di.tpViaTransp = codigoInteiro(StrToTpViaTransp, QStringLiteral("tpViaTransp"));
        di.vAFRMM = moeda(QStringLiteral("vAFRMM"));
        di.tpIntermedio = codigoInteiro(StrToTpIntermedio, QStringLiteral("tpIntermedio"));
        di.CNPJ = cnpjcpf();
        di.UFTerceiro = str(QStringLiteral("UFTerceiro"));
        di.cExportador = str(QStringLiteral("cExportador"));
        di.Adi.Clear();
        for (TLista blocos(*this, 4, QStringLiteral("adi")); blocos.proximo();) {
            TAdiCollectionItem &adi = *di.Adi.New();
            adi.nAdicao = inteiro(QStringLiteral("nAdicao"));
            adi.nSeqAdic = inteiro(QStringLiteral("nSeqAdic"));
            adi.cFabricante = str(QStringLiteral("cFabricante"));
            adi.vDescDI = moeda(QStringLiteral("vDescDI"));
            adi.nDraw = str(QStringLiteral("nDraw"));
        }
    }

    p.detExport.Clear();
    for (TLista blocos(*this, 3, QStringLiteral("detExport")); blocos.proximo();) {
        TdetExportCollectionItem &e = *p.detExport.New();
        e.nDraw = str(QStringLiteral("nDraw"));
        if (cortar(4, QStringLiteral("exportInd"))) {
            e.nRE = str(QStringLiteral("nRE"));
            e.chNFe = str(QStringLiteral("chNFe"));
            e.qExport = moeda(QStringLiteral("qExport"));
        }
    }

    p.Rastro.Clear();
    for (TLista blocos(*this, 3, QStringLiteral("rastro")); blocos.proximo();) {
        TRastroCollectionItem &r = *p.Rastro.New();
        r.nLote = str(QStringLiteral("nLote"));
        r.qLote = moeda(QStringLiteral("qLote"));
        r.dFab = data(QStringLiteral("dFab"));
        r.dVal = data(QStringLiteral("dVal"));
        r.cAgreg = str(QStringLiteral("cAgreg"));
    }

    if (cortar(3, QStringLiteral("veicProd"))) {
        // clang-format off
        static constexpr TTexto<TveicProd> kTextos[] = {
            {&TveicProd::chassi, u"chassi"}, {&TveicProd::cCor, u"cCor"}, {&TveicProd::xCor, u"xCor"},
            {&TveicProd::pot, u"pot"}, {&TveicProd::cilin, u"cilin"}, {&TveicProd::pesoL, u"pesoL"},
            {&TveicProd::pesoB, u"pesoB"}, {&TveicProd::nSerie, u"nSerie"}, {&TveicProd::tpComb, u"tpComb"},
            {&TveicProd::nMotor, u"nMotor"}, {&TveicProd::CMT, u"CMT"}, {&TveicProd::dist, u"dist"},
            {&TveicProd::tpPint, u"tpPint"}, {&TveicProd::VIN, u"VIN"}, {&TveicProd::cMod, u"cMod"},
            {&TveicProd::cCorDENATRAN, u"cCorDENATRAN"},
        };
        static constexpr TInteiro<TveicProd> kInteiros[] = {
            {&TveicProd::anoMod, u"anoMod"}, {&TveicProd::anoFab, u"anoFab"}, {&TveicProd::tpVeic, u"tpVeic"},
            {&TveicProd::espVeic, u"espVeic"}, {&TveicProd::lota, u"lota"}, {&TveicProd::tpRest, u"tpRest"},
        };
        // clang-format on
        TveicProd &v = p.veicProd;
        v.tpOp = codigo(StrToTpOp, QStringLiteral("tpOp"));
        campos(v, kTextos);
        campos(v, kInteiros);
        v.condVeic = codigo(StrToCondVeic, QStringLiteral("condVeic"));
    }

    p.med.Clear();
    for (TLista blocos(*this, 3, QStringLiteral("med")); blocos.proximo();) {
        TmedCollectionItem &m = *p.med.New();
        m.cProdANVISA = str(QStringLiteral("cProdANVISA"));
        m.xMotivoIsencao = str(QStringLiteral("xMotivoIsencao"));
        m.nLote = str(QStringLiteral("nLote"));
        m.qLote = moeda(QStringLiteral("qLote"));
        m.dFab = data(QStringLiteral("dFab"));
        m.dVal = data(QStringLiteral("dVal"));
        m.vPMC = moeda(QStringLiteral("vPMC"));
    }

    p.arma.Clear();
    for (TLista blocos(*this, 3, QStringLiteral("arma")); blocos.proximo();) {
        TarmaCollectionItem &a = *p.arma.New();
        a.tpArma = codigo(StrToTpArma, QStringLiteral("tpArma"));
        a.nSerie = str(QStringLiteral("nSerie"));
        a.nCano = str(QStringLiteral("nCano"));
        a.descr = str(QStringLiteral("descr"));
    }

    p.Comb.origComb.Clear();
    if (cortar(3, QStringLiteral("comb")))
        comb(p.Comb);
}

void TLeitura::comb(TComb &c) const
{
    c.cProdANP = inteiro(QStringLiteral("cProdANP"));
    c.pMixGN = moeda(QStringLiteral("pMixGN"));
    c.descANP = str(QStringLiteral("descANP"));
    c.pGLP = moeda(QStringLiteral("pGLP"));
    c.pGNn = moeda(QStringLiteral("pGNn"));
    c.pGNi = moeda(QStringLiteral("pGNi"));
    c.vPart = moeda(QStringLiteral("vPart"));
    c.CODIF = esp(QStringLiteral("CODIF"));
    c.qTemp = moeda(QStringLiteral("qTemp"));
    c.UFCons = str(QStringLiteral("UFCons"));
    // The same first UFCons element of the block (names match without
    // case); an ICMSCons block, when there is one, overwrites it below.
    c.ICMSCons.UFCons = str(QStringLiteral("UFcons"));
    c.pBio = moeda(QStringLiteral("pBio"));
    for (TLista blocos(*this, 4, QStringLiteral("origComb")); blocos.proximo();) {
        TorigCombCollectionItem &o = *c.origComb.New();
        o.indImport = codigo(StrToIndImport, QStringLiteral("indImport"));
        o.cUFOrig = inteiro(QStringLiteral("cUFOrig"));
        o.pOrig = moeda(QStringLiteral("pOrig"));
    }
    if (cortar(4, QStringLiteral("CIDE"))) {
        c.CIDE.qBCProd = moeda(QStringLiteral("qBCProd"));
        c.CIDE.vAliqProd = moeda(QStringLiteral("vAliqProd"));
        c.CIDE.vCIDE = moeda(QStringLiteral("vCIDE"));
    }
    if (cortar(4, QStringLiteral("encerrante"))) {
        Tencerrante &e = c.encerrante;
        e.nBico = inteiro(QStringLiteral("nBico"));
        e.nBomba = inteiro(QStringLiteral("nBomba"));
        e.nTanque = inteiro(QStringLiteral("nTanque"));
        e.vEncIni = moeda(QStringLiteral("vEncIni"));
        e.vEncFin = moeda(QStringLiteral("vEncFin"));
    }
    if (cortar(4, QStringLiteral("ICMSComb"))) {
        c.ICMSComb.vBCICMS = moeda(QStringLiteral("vBCICMS"));
        c.ICMSComb.vICMS = moeda(QStringLiteral("vICMS"));
        c.ICMSComb.vBCICMSST = moeda(QStringLiteral("vBCICMSST"));
        c.ICMSComb.vICMSST = moeda(QStringLiteral("vICMSST"));
    }
    if (cortar(4, QStringLiteral("ICMSInter"))) {
        c.ICMSInter.vBCICMSSTDest = moeda(QStringLiteral("vBCICMSSTDest"));
        c.ICMSInter.vICMSSTDest = moeda(QStringLiteral("vICMSSTDest"));
    }
    if (cortar(4, QStringLiteral("ICMSCons"))) {
        c.ICMSCons.vBCICMSSTCons = moeda(QStringLiteral("vBCICMSSTCons"));
        c.ICMSCons.vICMSSTCons = moeda(QStringLiteral("vICMSSTCons"));
        c.ICMSCons.UFCons = str(QStringLiteral("UFCons"));
    }
}

void TLeitura::imposto(TDetCollectionItem &det) const
{
    if (cortar(2, QStringLiteral("imposto"))) {
        TImposto &imp = det.Imposto;
        imp.vTotTrib = moeda(QStringLiteral("vTotTrib"));
        if (cortar(3, QStringLiteral("ICMS")))
            icms(imp.ICMS);
        if (cortar(3, QStringLiteral("ICMSUFDest"))) {
            // clang-format off
            static constexpr TMoeda<TICMSUFDest> kUFDest[] = {
                {&TICMSUFDest::vBCUFDest, u"vBCUFDest"}, {&TICMSUFDest::vBCFCPUFDest, u"vBCFCPUFDest"},
                {&TICMSUFDest::pFCPUFDest, u"pFCPUFDest"}, {&TICMSUFDest::pICMSUFDest, u"pICMSUFDest"},
                {&TICMSUFDest::pICMSInter, u"pICMSInter"}, {&TICMSUFDest::pICMSInterPart, u"pICMSInterPart"},
                {&TICMSUFDest::vFCPUFDest, u"vFCPUFDest"}, {&TICMSUFDest::vICMSUFDest, u"vICMSUFDest"},
                {&TICMSUFDest::vICMSUFRemet, u"vICMSUFRemet"},
            };
            // clang-format on
            campos(imp.ICMSUFDest, kUFDest);
        }
        if (cortar(3, QStringLiteral("IPI")))
            ipi(imp.IPI);
        outrosTributos(imp);
    }

    if (cortar(2, QStringLiteral("impostoDevol"))) {
        det.pDevol = moeda(QStringLiteral("pDevol"));
        if (cortar(3, QStringLiteral("IPI")))
            det.vIPIDevol = moeda(QStringLiteral("vIPIDevol"));
    }

    if (cortar(2, QStringLiteral("obsItem"))) {
        if (cortar(3, QStringLiteral("obsCont"))) {
            det.obsCont.xCampo = L.rAtributo(QStringLiteral("xCampo")).toString();
            det.obsCont.xTexto = str(QStringLiteral("xTexto"));
        }
        if (cortar(3, QStringLiteral("obsFisco"))) {
            det.obsFisco.xCampo = L.rAtributo(QStringLiteral("xCampo")).toString();
            det.obsFisco.xTexto = str(QStringLiteral("xTexto"));
        }
    }
}

// Every element is looked for in the whole ICMS element, whatever child it
// holds; those the child does not hold read as empty or zero.
void TLeitura::icms(TICMS &i) const
{
    // clang-format off
    static constexpr TMoeda<TICMS> kMoedas[] = {
        {&TICMS::pRedBC, u"pRedBC"}, {&TICMS::vBC, u"vBC"}, {&TICMS::pICMS, u"pICMS"},
        {&TICMS::vICMSOp, u"vICMSOp"}, {&TICMS::pDif, u"pDif"}, {&TICMS::vICMSDif, u"vICMSDif"},
        {&TICMS::vICMS, u"vICMS"}, {&TICMS::vBCFCP, u"vBCFCP"}, {&TICMS::pFCP, u"pFCP"},
        {&TICMS::vFCP, u"vFCP"}, {&TICMS::pMVAST, u"pMVAST"}, {&TICMS::pRedBCST, u"pRedBCST"},
        {&TICMS::vBCST, u"vBCST"}, {&TICMS::pICMSST, u"pICMSST"}, {&TICMS::vICMSST, u"vICMSST"},
        {&TICMS::vBCFCPST, u"vBCFCPST"}, {&TICMS::pFCPST, u"pFCPST"}, {&TICMS::vFCPST, u"vFCPST"},
        {&TICMS::pBCOp, u"pBCOp"}, {&TICMS::vBCSTRet, u"vBCSTRet"}, {&TICMS::vICMSSTRet, u"vICMSSTRet"},
        {&TICMS::vICMSDeson, u"vICMSDeson"}, {&TICMS::vBCFCPSTRet, u"vBCFCPSTRet"},
        {&TICMS::pFCPSTRet, u"pFCPSTRet"}, {&TICMS::vFCPSTRet, u"vFCPSTRet"}, {&TICMS::pST, u"pST"},
        {&TICMS::pCredSN, u"pCredSN"}, {&TICMS::vCredICMSSN, u"vCredICMSSN"},
        {&TICMS::vBCSTDest, u"vBCSTDest"}, {&TICMS::vICMSSTDest, u"vICMSSTDest"},
        {&TICMS::pRedBCEfet, u"pRedBCEfet"}, {&TICMS::vBCEfet, u"vBCEfet"}, {&TICMS::pICMSEfet, u"pICMSEfet"},
        {&TICMS::vICMSEfet, u"vICMSEfet"}, {&TICMS::vICMSSTDeson, u"vICMSSTDeson"},
        {&TICMS::pFCPDif, u"pFCPDif"}, {&TICMS::vFCPDif, u"vFCPDif"}, {&TICMS::vFCPEfet, u"vFCPEfet"},
        {&TICMS::adRemICMS, u"adRemICMS"}, {&TICMS::vICMSMono, u"vICMSMono"},
        {&TICMS::adRemICMSReten, u"adRemICMSReten"}, {&TICMS::vICMSMonoReten, u"vICMSMonoReten"},
        {&TICMS::vICMSMonoDif, u"vICMSMonoDif"}, {&TICMS::adRemICMSRet, u"adRemICMSRet"},
        {&TICMS::vICMSMonoRet, u"vICMSMonoRet"}, {&TICMS::qBCMono, u"qBCMono"},
        {&TICMS::qBCMonoReten, u"qBCMonoReten"}, {&TICMS::pRedAdRem, u"pRedAdRem"},
        {&TICMS::qBCMonoRet, u"qBCMonoRet"}, {&TICMS::vICMSMonoOp, u"vICMSMonoOp"},
        {&TICMS::vICMSSubstituto, u"vICMSSubstituto"},
    };
    // clang-format on
    i.orig = codigo(StrToOrig, QStringLiteral("orig"));
    i.CST = codigo(StrToCSTICMS, QStringLiteral("CST"));
    i.CSOSN = codigoInteiro(StrToCSOSN, QStringLiteral("CSOSN"));
    i.modBC = codigo(StrToModBC, QStringLiteral("modBC"));
    i.modBCST = codigo(StrToModBCST, QStringLiteral("modBCST"));
    i.UFST = str(QStringLiteral("UFST"));
    i.motDesICMS = codigo(StrToMotDesICMS, QStringLiteral("motDesICMS"));
    i.motDesICMSST = codigo(StrToMotDesICMS, QStringLiteral("motDesICMSST"));
    campos(i, kMoedas);
    if (i.pRedAdRem != rtl::Currency(0))
        i.motRedAdRem = codigo(StrToMotRedAdRem, QStringLiteral("motRedAdRem"));
    const QString deduz = str(QStringLiteral("indDeduzDeson"));
    if (deduz == QLatin1String("1")) {
        i.indDeduzDeson = iexSim;
    } else if (deduz == QLatin1String("0")) {
        i.indDeduzDeson = iexNao;
    } else {
        i.indDeduzDeson = iexNenhum;
        if (!deduz.isEmpty())
            alertar(QStringLiteral("indDeduzDeson"), deduz);
    }
    i.cBenefRBC = str(QStringLiteral("cBenefRBC"));

    // The child tells the sharing and the retained-ST forms apart, which
    // their CST alone does not.
    if (cortar(4, QStringLiteral("ICMSPart"))) {
        if (i.CST == cst10)
            i.CST = cst10part;
        else if (i.CST == cst90)
            i.CST = cst90part;
    } else if (cortar(4, QStringLiteral("ICMSST"))) {
        if (i.CST == cst41)
            i.CST = cst41rep;
        else if (i.CST == cst60)
            i.CST = cst60rep;
    }
}

void TLeitura::ipi(TIPI &i) const
{
    i.clEnq = str(QStringLiteral("clEnq"));
    i.CNPJProd = str(QStringLiteral("CNPJProd"));
    i.cSelo = str(QStringLiteral("cSelo"));
    i.qSelo = inteiro(QStringLiteral("qSelo"));
    i.cEnq = str(QStringLiteral("cEnq"));
    // A group without IPITrib or IPINT keeps the situation its operation implies.
    i.CST = N.Ide.tpNF == tnEntrada ? ipi53 : ipi03;
    if (cortar(3, QStringLiteral("IPITrib"))) {
        i.CST = codigo(StrToCSTIPI, QStringLiteral("CST"));
        i.vBC = moeda(QStringLiteral("vBC"));
        i.qUnid = moeda(QStringLiteral("qUnid"));
        i.vUnid = moeda(QStringLiteral("vUnid"));
        i.pIPI = moeda(QStringLiteral("pIPI"));
        i.vIPI = moeda(QStringLiteral("vIPI"));
    }
    if (cortar(3, QStringLiteral("IPINT")))
        i.CST = codigo(StrToCSTIPI, QStringLiteral("CST"));
}

void TLeitura::outrosTributos(TImposto &imp) const
{
    if (cortar(3, QStringLiteral("II"))) {
        imp.II.vBC = moeda(QStringLiteral("vBC"));
        imp.II.vDespAdu = moeda(QStringLiteral("vDespAdu"));
        imp.II.vII = moeda(QStringLiteral("vII"));
        imp.II.vIOF = moeda(QStringLiteral("vIOF"));
    }
    if (cortar(3, QStringLiteral("PIS"))) {
        imp.PIS.CST = codigo(StrToCSTPIS, QStringLiteral("CST"));
        contribuicao(imp.PIS, &TPIS::pPIS, &TPIS::vPIS, QStringLiteral("pPIS"), QStringLiteral("vPIS"));
    }
    if (cortar(3, QStringLiteral("PISST"))) {
        contribuicao(imp.PISST, &TPISST::pPIS, &TPISST::vPIS, QStringLiteral("pPIS"), QStringLiteral("vPIS"));
        imp.PISST.indSomaPISST = codigo(StrToIndSomaPISST, QStringLiteral("indSomaPISST"));
    }
    if (cortar(3, QStringLiteral("COFINS"))) {
        imp.COFINS.CST = codigo(StrToCSTCOFINS, QStringLiteral("CST"));
        contribuicao(imp.COFINS, &TCOFINS::pCOFINS, &TCOFINS::vCOFINS, QStringLiteral("pCOFINS"),
                     QStringLiteral("vCOFINS"));
    }
    if (cortar(3, QStringLiteral("COFINSST"))) {
        contribuicao(imp.COFINSST, &TCOFINSST::pCOFINS, &TCOFINSST::vCOFINS, QStringLiteral("pCOFINS"),
                     QStringLiteral("vCOFINS"));
        imp.COFINSST.indSomaCOFINSST = codigo(StrToIndSomaCOFINSST, QStringLiteral("indSomaCOFINSST"));
    }
    if (cortar(3, QStringLiteral("ISSQN"))) {
        TISSQN &s = imp.ISSQN;
        s.vBC = moeda(QStringLiteral("vBC"));
        s.vAliq = moeda(QStringLiteral("vAliq"));
        s.vISSQN = moeda(QStringLiteral("vISSQN"));
        s.cMunFG = inteiro(QStringLiteral("cMunFG"));
        s.cListServ = str(QStringLiteral("cListServ"));
        s.cSitTrib = codigo(StrToCSitTribISSQN, QStringLiteral("cSitTrib"));
        s.vDeducao = moeda(QStringLiteral("vDeducao"));
        s.vOutro = moeda(QStringLiteral("vOutro"));
        s.vDescIncond = moeda(QStringLiteral("vDescIncond"));
        s.vDescCond = moeda(QStringLiteral("vDescCond"));
        s.vISSRet = moeda(QStringLiteral("vISSRet"));
        s.indISS = codigo(StrToIndISS, QStringLiteral("indISS"));
        s.cServico = str(QStringLiteral("cServico"));
        s.cMun = inteiro(QStringLiteral("cMun"));
        s.cPais = inteiro(QStringLiteral("cPais"));
        s.nProcesso = str(QStringLiteral("nProcesso"));
        s.indIncentivo = codigo(StrToIndIncentivo, QStringLiteral("indIncentivo"));
    }
}

void TLeitura::total() const
{
    if (!cortar(1, QStringLiteral("total")))
        return;
    if (cortar(2, QStringLiteral("ICMSTot"))) {
        // clang-format off
        static constexpr TMoeda<TICMSTot> kICMSTot[] = {
            {&TICMSTot::vBC, u"vBC"}, {&TICMSTot::vICMS, u"vICMS"}, {&TICMSTot::vICMSDeson, u"vICMSDeson"},
            {&TICMSTot::vFCPUFDest, u"vFCPUFDest"}, {&TICMSTot::vICMSUFDest, u"vICMSUFDest"},
            {&TICMSTot::vICMSUFRemet, u"vICMSUFRemet"}, {&TICMSTot::vFCP, u"vFCP"},
            {&TICMSTot::vBCST, u"vBCST"}, {&TICMSTot::vST, u"vST"}, {&TICMSTot::vFCPST, u"vFCPST"},
            {&TICMSTot::vFCPSTRet, u"vFCPSTRet"}, {&TICMSTot::qBCMono, u"qBCMono"},
            {&TICMSTot::vICMSMono, u"vICMSMono"}, {&TICMSTot::qBCMonoReten, u"qBCMonoReten"},
            {&TICMSTot::vICMSMonoReten, u"vICMSMonoReten"}, {&TICMSTot::qBCMonoRet, u"qBCMonoRet"},
            {&TICMSTot::vICMSMonoRet, u"vICMSMonoRet"}, {&TICMSTot::vProd, u"vProd"},
            {&TICMSTot::vFrete, u"vFrete"}, {&TICMSTot::vSeg, u"vSeg"}, {&TICMSTot::vDesc, u"vDesc"},
            {&TICMSTot::vII, u"vII"}, {&TICMSTot::vIPI, u"vIPI"}, {&TICMSTot::vIPIDevol, u"vIPIDevol"},
            {&TICMSTot::vPIS, u"vPIS"}, {&TICMSTot::vCOFINS, u"vCOFINS"}, {&TICMSTot::vOutro, u"vOutro"},
            {&TICMSTot::vNF, u"vNF"}, {&TICMSTot::vTotTrib, u"vTotTrib"},
        };
        // clang-format on
        campos(N.Total.ICMSTot, kICMSTot);
    }
    if (cortar(2, QStringLiteral("ISSQNtot"))) {
        TISSQNtot &t = N.Total.ISSQNtot;
        t.vServ = moeda(QStringLiteral("vServ"));
        t.vBC = moeda(QStringLiteral("vBC"));
        t.vISS = moeda(QStringLiteral("vISS"));
        t.vPIS = moeda(QStringLiteral("vPIS"));
        t.vCOFINS = moeda(QStringLiteral("vCOFINS"));
        if (v3) {
            t.dCompet = data(QStringLiteral("dCompet"));
            t.vDeducao = moeda(QStringLiteral("vDeducao"));
            t.vOutro = moeda(QStringLiteral("vOutro"));
            t.vDescIncond = moeda(QStringLiteral("vDescIncond"));
            t.vDescCond = moeda(QStringLiteral("vDescCond"));
            t.vISSRet = moeda(QStringLiteral("vISSRet"));
            const QString regime = str(QStringLiteral("cRegTrib"));
            t.cRegTrib = regime.isEmpty()
                             ? RTISSNenhum
                             : converterTexto(StrToRegTribISSQN, QStringLiteral("cRegTrib"), regime);
        }
    }
    if (cortar(2, QStringLiteral("retTrib"))) {
        // clang-format off
        static constexpr TMoeda<TretTrib> kRetTrib[] = {
            {&TretTrib::vRetPIS, u"vRetPIS"}, {&TretTrib::vRetCOFINS, u"vRetCOFINS"},
            {&TretTrib::vRetCSLL, u"vRetCSLL"}, {&TretTrib::vBCIRRF, u"vBCIRRF"},
            {&TretTrib::vIRRF, u"vIRRF"}, {&TretTrib::vBCRetPrev, u"vBCRetPrev"},
            {&TretTrib::vRetPrev, u"vRetPrev"},
        };
        // clang-format on
        campos(N.Total.retTrib, kRetTrib);
    }
}

void TLeitura::transp() const
{
    if (!cortar(1, QStringLiteral("transp")))
        return;
    TTransp &t = N.Transp;
    t.modFrete = codigo(StrToModFrete, QStringLiteral("modFrete"));
    t.vagao = str(QStringLiteral("vagao"));
    t.balsa = str(QStringLiteral("balsa"));
    if (cortar(2, QStringLiteral("transporta"))) {
        TTransporta &r = t.Transporta;
        r.CNPJCPF = cnpjcpf();
        r.xNome = str(QStringLiteral("xNome"));
        r.IE = str(QStringLiteral("IE"));
        r.xEnder = str(QStringLiteral("xEnder"));
        r.xMun = str(QStringLiteral("xMun"));
        r.UF = str(QStringLiteral("UF"));
    }
    if (cortar(2, QStringLiteral("retTransp"))) {
        TretTransp &r = t.retTransp;
        r.vServ = moeda(QStringLiteral("vServ"));
        r.vBCRet = moeda(QStringLiteral("vBCRet"));
        r.pICMSRet = moeda(QStringLiteral("pICMSRet"));
        r.vICMSRet = moeda(QStringLiteral("vICMSRet"));
        r.CFOP = esp(QStringLiteral("CFOP"));
        r.cMunFG = rtl::StrToInt(str(QStringLiteral("cMunFG")));
    }
    if (cortar(2, QStringLiteral("veicTransp"))) {
        t.veicTransp.placa = str(QStringLiteral("placa"));
        t.veicTransp.UF = str(QStringLiteral("UF"));
        t.veicTransp.RNTC = str(QStringLiteral("RNTC"));
    }
    t.reboque.Clear();
    for (TLista blocos(*this, 2, QStringLiteral("reboque")); blocos.proximo();) {
        TreboqueCollectionItem &r = *t.reboque.New();
        r.placa = str(QStringLiteral("placa"));
        r.UF = str(QStringLiteral("UF"));
        r.RNTC = str(QStringLiteral("RNTC"));
    }
    t.Vol.Clear();
    for (TLista blocos(*this, 2, QStringLiteral("vol")); blocos.proximo();) {
        TVolCollectionItem &v = *t.Vol.New();
        v.qVol = inteiro(QStringLiteral("qVol"));
        v.esp = str(QStringLiteral("esp"));
        v.marca = str(QStringLiteral("marca"));
        v.nVol = str(QStringLiteral("nVol"));
        v.pesoL = moeda(QStringLiteral("pesoL"));
        v.pesoB = moeda(QStringLiteral("pesoB"));
        for (TLista blocos(*this, 3, QStringLiteral("lacres")); blocos.proximo();)
            v.Lacres.New()->nLacre = str(QStringLiteral("nLacre"));
    }
}

void TLeitura::cobr() const
{
    if (!cortar(1, QStringLiteral("cobr")))
        return;
    // fat and dup are looked for in the whole document.
    if (cortar(1, QStringLiteral("fat"))) {
        TFat &f = N.Cobr.Fat;
        f.nFat = str(QStringLiteral("nFat"));
        f.vOrig = moeda(QStringLiteral("vOrig"));
        f.vDesc = moeda(QStringLiteral("vDesc"));
        f.vLiq = moeda(QStringLiteral("vLiq"));
    }
    N.Cobr.Dup.Clear();
    for (TLista blocos(*this, 1, QStringLiteral("dup")); blocos.proximo();) {
        TDupCollectionItem &d = *N.Cobr.Dup.New();
        d.nDup = str(QStringLiteral("nDup"));
        d.dVenc = data(QStringLiteral("dVenc"));
        d.vDup = moeda(QStringLiteral("vDup"));
    }
}

void TLeitura::pag() const
{
    // Below 3.00 a document has no payment group and the list is left alone.
    if (!v3)
        return;
    N.pag.Clear();
    if (v4 && cortar(1, QStringLiteral("pag")))
        N.pag.vTroco = moeda(QStringLiteral("vTroco"));
    const QString grupo = v4 ? QStringLiteral("detPag") : QStringLiteral("pag");
    for (TLista blocos(*this, 1, grupo); blocos.proximo();) {
        TpagCollectionItem &p = *N.pag.New();
        p.indPag = codigo(StrToIndPag, QStringLiteral("indPag"));
        p.tPag = codigo(StrToTPag, QStringLiteral("tPag"));
        p.xPag = str(QStringLiteral("xPag"));
        p.vPag = moeda(QStringLiteral("vPag"));
        p.dPag = data(QStringLiteral("dPag"));
        p.CNPJPag = str(QStringLiteral("CNPJPag"));
        p.UFPag = str(QStringLiteral("UFPag"));
        if (cortar(2, QStringLiteral("card"))) {
            p.tpIntegra = codigo(StrToTpIntegra, QStringLiteral("tpIntegra"));
            p.CNPJ = str(QStringLiteral("CNPJ"));
            p.tBand = codigo(StrToTBand, QStringLiteral("tBand"));
            p.cAut = str(QStringLiteral("cAut"));
            p.CNPJReceb = str(QStringLiteral("CNPJReceb"));
            p.idTermPag = str(QStringLiteral("idTermPag"));
        }
    }
}

void TLeitura::fechamento() const
{
    if (cortar(1, QStringLiteral("infIntermed"))) {
        N.infIntermed.CNPJ = str(QStringLiteral("CNPJ"));
        N.infIntermed.idCadIntTran = str(QStringLiteral("idCadIntTran"));
    }

    if (cortar(1, QStringLiteral("infAdic"))) {
        TInfAdic &a = N.InfAdic;
        a.infAdFisco = str(QStringLiteral("infAdFisco"));
        a.infCpl = str(QStringLiteral("infCpl"));
        a.obsCont.Clear();
        for (TLista blocos(*this, 2, QStringLiteral("obsCont")); blocos.proximo();) {
            TobsContCollectionItem &o = *a.obsCont.New();
            o.xCampo = L.rAtributo(QStringLiteral("xCampo")).toString();
            o.xTexto = str(QStringLiteral("xTexto"));
        }
        a.obsFisco.Clear();
        for (TLista blocos(*this, 2, QStringLiteral("obsFisco")); blocos.proximo();) {
            TobsFiscoCollectionItem &o = *a.obsFisco.New();
            o.xCampo = L.rAtributo(QStringLiteral("xCampo")).toString();
            o.xTexto = str(QStringLiteral("xTexto"));
        }
        a.procRef.Clear();
        for (TLista blocos(*this, 2, QStringLiteral("procRef")); blocos.proximo();) {
            TprocRefCollectionItem &p = *a.procRef.New();
            p.nProc = str(QStringLiteral("nProc"));
            p.indProc = codigo(StrToIndProc, QStringLiteral("indProc"));
            p.tpAto = codigo(StrToTpAto, QStringLiteral("tpAto"));
        }
    }

    // The names of every layout are read at every version.
    if (cortar(1, QStringLiteral("exporta"))) {
        TExporta &e = N.Exporta;
        e.UFEmbarq = str(QStringLiteral("UFEmbarq"));
        e.xLocEmbarq = str(QStringLiteral("xLocEmbarq"));
        e.UFSaidaPais = str(QStringLiteral("UFSaidaPais"));
        e.xLocExporta = str(QStringLiteral("xLocExporta"));
        e.xLocDespacho = str(QStringLiteral("xLocDespacho"));
    }

    if (cortar(1, QStringLiteral("compra"))) {
        N.Compra.xNEmp = str(QStringLiteral("xNEmp"));
        N.Compra.xPed = str(QStringLiteral("xPed"));
        N.Compra.xCont = str(QStringLiteral("xCont"));
    }

    if (cortar(1, QStringLiteral("cana"))) {
        TCana &c = N.Cana;
        c.safra = str(QStringLiteral("safra"));
        c.ref = str(QStringLiteral("ref"));
        c.qTotMes = dbl(QStringLiteral("qTotMes"));
        c.qTotAnt = dbl(QStringLiteral("qTotAnt"));
        c.qTotGer = dbl(QStringLiteral("qTotGer"));
        c.vFor = moeda(QStringLiteral("vFor"));
        c.vTotDed = moeda(QStringLiteral("vTotDed"));
        c.vLiqFor = moeda(QStringLiteral("vLiqFor"));
        c.ForDia.Clear();
        for (TLista blocos(*this, 2, QStringLiteral("forDia")); blocos.proximo();) {
            TForDiaCollectionItem &f = *c.ForDia.New();
            f.dia = rtl::StrToInt(L.rAtributo(QStringLiteral("dia")).toString());
            f.qtde = moeda(QStringLiteral("qtde"));
        }
        c.Deduc.Clear();
        for (TLista blocos(*this, 2, QStringLiteral("deduc")); blocos.proximo();) {
            TDeducCollectionItem &d = *c.Deduc.New();
            d.xDed = str(QStringLiteral("xDed"));
            d.vDed = moeda(QStringLiteral("vDed"));
        }
    }

    if (cortar(1, QStringLiteral("infRespTec"))) {
        TinfRespTec &r = N.infRespTec;
        r.CNPJ = str(QStringLiteral("CNPJ"));
        r.xContato = str(QStringLiteral("xContato"));
        r.email = str(QStringLiteral("email"));
        r.fone = str(QStringLiteral("fone"));
        r.idCSRT = inteiro(QStringLiteral("idCSRT"));
        r.hashCSRT = str(QStringLiteral("hashCSRT"));
    }
}

void TLeitura::assinaturaSuplProtocolo() const
{
    // The first Reference URI and signature values of the whole text.
    L.Grupo = L.Arquivo;
    N.Signature.LerXML(L);

    if (cortar(1, QStringLiteral("infNFeSupl"))) {
        QString qrCode = str(QStringLiteral("qrCode"));
        const qsizetype abre = qrCode.indexOf(QLatin1String("<![CDATA["));
        if (abre >= 0)
            qrCode.remove(abre, 9);
        const qsizetype fecha = qrCode.indexOf(QLatin1String("]]>"));
        if (fecha >= 0)
            qrCode.remove(fecha, 3);
        N.infNFeSupl.qrCode = qrCode;
        N.infNFeSupl.urlChave = str(QStringLiteral("urlChave"));
    }

    if (cortar(1, QStringLiteral("protNFe"))) {
        TProcNFe &p = N.ProcNFe;
        p.tpAmb = codigo(StrToTpAmb, QStringLiteral("tpAmb"));
        p.verAplic = str(QStringLiteral("verAplic"));
        p.chNFe = str(QStringLiteral("chNFe"));
        p.dhRecbto = dataHora(QStringLiteral("dhRecbto"));
        p.nProt = str(QStringLiteral("nProt"));
        p.digVal = str(QStringLiteral("digVal"));
        p.cStat = inteiro(QStringLiteral("cStat"));
        p.xMotivo = TrechoParaMensagem(str(QStringLiteral("xMotivo")));
        p.cMsg = inteiro(QStringLiteral("cMsg"));
        p.xMsg = TrechoParaMensagem(str(QStringLiteral("xMsg")));
    }
}

} // namespace nfer
} // namespace

TNFeR::TNFeR(TNFe &ANFe) : NFe(ANFe) {}

TNFeR::~TNFeR() = default;

bool TNFeR::LerXml()
{
    ListaDeAlertas.clear();

    // Locating the document: the attributes are those of the first infNFe,
    // so the versao of an enclosing nfeProc is passed over.
    Leitor.Grupo = Leitor.Arquivo;
    const QChar aspas =
        Leitor.Arquivo.contains(QStringLiteral("versao=\"")) ? QLatin1Char('"') : QLatin1Char('\'');
    NFe.InfNFe.Id = Leitor.rAtributo(QStringLiteral("Id="), QStringLiteral("infNFe")).toString();
    if (!nfer::temDigito(NFe.InfNFe.Id))
        throw rtl::Exception(QStringLiteral("Não encontrei o atributo: Id"));
    const double versao =
        nfer::versaoDoTexto(Leitor.rAtributo(QStringLiteral("versao="), QStringLiteral("infNFe")).toString());
    if (versao == -1)
        throw rtl::Exception(QStringLiteral("Não encontrei o atributo: versao"));
    NFe.InfNFe.versao = versao;

    const nfer::TLeitura l(Leitor, NFe, ListaDeAlertas, aspas);
    l.ide();
    l.nfref();
    l.emitente();
    l.avulsa();
    l.dest();
    if (l.cortar(1, QStringLiteral("retirada")))
        l.local(NFe.Retirada);
    if (l.cortar(1, QStringLiteral("entrega")))
        l.local(NFe.Entrega);
    l.autXML();
    l.itens();
    l.total();
    l.transp();
    l.cobr();
    l.pag();
    l.fechamento();
    l.assinaturaSuplProtocolo();
    return true;
}
