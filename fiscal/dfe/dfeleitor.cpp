#include "dfeleitor.h"

#include "dateutils.h"
#include "dfeauxiliar.h"
#include "dfebusca.h"
#include "dfeutil.h"
#include "exceptions.h"
#include "radudfeexception.h"
#include "strutils.h"
#include "vx_textfile.h"

#include "cp1252.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr int kNiveis = 11;

// From this size on (in characters) a block or an element's text is not
// copied out of the text it was cut from: it shares that text's storage,
// which it keeps alive, as a view would, so that a document with a field of
// many megabytes is not held two or three times over while it is read.
// Writing to either copies as usual; like any view, such a text is bounded
// by its size, not by a closing '\0'. A value shares only when it is at
// least half of what it keeps alive, so that a note keeping one field of a
// large document keeps no more than a copy would.
constexpr qsizetype kTrechoPartilhado = qsizetype(1) << 20;

enum class Partilha { Bloco, Valor };

// The n characters of texto from position de, as a string.
QString trecho(const QString &texto, qsizetype de, qsizetype n, Partilha partilha)
{
    const QString::DataPointer &dados = texto.data_ptr();
    // Raw or literal text owns no storage to share.
    if (n < kTrechoPartilhado || !dados.isMutable() ||
        (partilha == Partilha::Valor && n < dados.constAllocatedCapacity() / 2))
        return texto.mid(de, n);
    QString::DataPointer parte = dados; // one more holder of the storage
    parte.ptr += de;
    parte.size = n;
    return QString(std::move(parte));
}

// Position of needle in text from `from`, the text's ASCII letters taken in
// upper case (the needle is upper case already); -1 when absent; `ate`, when
// not negative, is the last position a match may start at. Searching in
// place spares a block of many megabytes an upper-cased copy per field read.
qsizetype indexOfUpper(QStringView text, QStringView needle, qsizetype from = 0, qsizetype ate = -1)
{
    return dfebusca::indiceDeTag(text, needle, from, true, ate);
}

// Only the digits of the text, every other character (a minus sign too) dropped.
QString somenteDigitos(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

// A plain decimal ("-", digits, "." and digits) read straight from its
// characters; false for anything else, which the locale reader takes.
// Both round correctly, so they give the same number.
bool numeroSimples(QStringView s, double &v)
{
    char buf[64];
    const qsizetype n = s.size();
    if (n == 0 || n >= qsizetype(sizeof buf))
        return false;
    qsizetype i = 0, digitos = 0, ponto = -1;
    if (s[0] == u'-')
        buf[i++] = '-';
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ++digitos;
        } else if (c == u'.' && ponto < 0 && digitos > 0) {
            ponto = i;
        } else {
            return false;
        }
        buf[i] = char(c);
    }
    if (digitos == 0 || ponto == n - 1)
        return false;
    const auto r = std::from_chars(buf, buf + n, v);
    return r.ec == std::errc() && r.ptr == buf + n;
}

// A number written with "." or "," as the separator; 0 when it is none.
double numeroDoTexto(QStringView s)
{
    double v = 0.0;
    if (!numeroSimples(s, v)) {
        bool ok = false;
        v = QLocale::c().toDouble(s, &ok);
        if (!ok)
            return 0.0;
    }
    return std::isfinite(v) ? v : 0.0;
}

double lerDecimal(const QString &texto, int casas, bool floatIsIntString)
{
    if (floatIsIntString) {
        // An integer with implied places: "123456" with two places is 1234.56.
        QString s = texto;
        if (s.size() < casas)
            s = QString(casas - s.size(), QLatin1Char('0')) + s;
        QString inteira = s.left(s.size() - casas);
        if (inteira.isEmpty())
            inteira = QStringLiteral("0");
        return numeroDoTexto(inteira + QLatin1Char('.') + s.right(casas));
    }
    // Both "." and "," count as the separator and only the last one stays,
    // so "1.234,56" and "1,234.56" both read 1234.56.
    if (!texto.contains(QLatin1Char(',')) && texto.indexOf(QLatin1Char('.')) == texto.lastIndexOf(QLatin1Char('.')))
        return numeroDoTexto(texto);
    QString s = texto;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype ultimo = s.lastIndexOf(QLatin1Char('.'));
    if (ultimo >= 0) {
        const QString antes = s.left(ultimo).remove(QLatin1Char('.'));
        s = antes + s.mid(ultimo);
    }
    return numeroDoTexto(s);
}

// The part of a date or time text at 1-based position inicio; throws
// rtl::EConvertError, in the user's words, when it is no number (a
// truncated text included).
int parte(const QString &s, qsizetype inicio, qsizetype tamanho)
{
    const QString texto = rtl::Copy(s, inicio, tamanho);
    try {
        return rtl::StrToInt(texto);
    } catch (const rtl::EConvertError &) {
        throw rtl::EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    }
}

QDate data(const QString &s, qsizetype ano, qsizetype mes, qsizetype dia)
{
    return rtl::EncodeDate(parte(s, ano, 4), parte(s, mes, 2), parte(s, dia, 2));
}

QTime hora(const QString &s, qsizetype hora, qsizetype minuto, qsizetype segundo)
{
    return rtl::EncodeTime(parte(s, hora, 2), parte(s, minuto, 2), parte(s, segundo, 2));
}

// The UTC offset after "yyyy-mm-ddThh:nn:ss" (and any fraction of a
// second), in seconds: "Z", "+hh:mm", "-hh:mm" or the same without the colon.
// A date-time read keeps it, so that written again it is the same instant
// with the same offset.
bool fusoDaDataHora(const QString &s, int &segundos)
{
    qsizetype p = 19;
    if (p < s.size() && s.at(p) == QLatin1Char('.'))
        for (++p; p < s.size() && s.at(p).isDigit(); ++p) {
        }
    if (p >= s.size())
        return false;
    const QChar sinal = s.at(p);
    if (sinal == QLatin1Char('Z') && p + 1 == s.size()) {
        segundos = 0;
        return true;
    }
    if (sinal != QLatin1Char('+') && sinal != QLatin1Char('-'))
        return false;
    const QString resto = s.mid(p + 1).remove(QLatin1Char(':'));
    if (resto.size() != 4 || !dfeutil::SoDigitos(resto))
        return false;
    const int horas = resto.left(2).toInt();
    const int minutos = resto.mid(2).toInt();
    if (horas > 14 || minutos > 59)
        return false;
    segundos = (horas * 3600 + minutos * 60) * (sinal == QLatin1Char('-') ? -1 : 1);
    return true;
}

QDateTime lerDataHora(const QString &s)
{
    int h, n, seg;
    QDate d;
    if (!s.contains(QLatin1Char('/'))) {
        // yyyy-mm-ddThh:nn:ss, with the document's UTC offset when it has one
        d = data(s, 1, 6, 9);
        h = parte(s, 12, 2);
        n = parte(s, 15, 2);
        seg = rtl::StrToIntDef(rtl::Copy(s, 18, 2), 0);
        int deslocamento = 0;
        if (fusoDaDataHora(s, deslocamento))
            return QDateTime(d, rtl::EncodeTime(h, n, seg), Qt::OffsetFromUTC, deslocamento);
    } else {
        // dd/mm/yyyy, then one separator or none before hh:nn:ss
        d = data(s, 7, 4, 1);
        const qsizetype h0 = (s.size() >= 11 && (s[10] == QLatin1Char('T') || s[10] == QLatin1Char(' '))) ? 12 : 11;
        h = parte(s, h0, 2);
        n = parte(s, h0 + 3, 2);
        seg = rtl::StrToIntDef(rtl::Copy(s, h0 + 6, 2), 0);
    }
    return QDateTime(d, rtl::EncodeTime(h, n, seg));
}

QVariant converter(TdfeTipoCampo tipo, QStringView tag, const QString &texto, bool floatIsIntString)
{
    switch (tipo) {
    case tcStr:
        return ParseText(texto);
    case tcEsp:
        return texto;
    case tcInt: {
        bool ok = false;
        const qint32 v = somenteDigitos(texto).toInt(&ok);
        return ok ? v : qint32(0);
    }
    case tcInt64: {
        bool ok = false;
        const qint64 v = somenteDigitos(texto).toLongLong(&ok);
        return ok ? v : qint64(0);
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe7:
    case tcDe8:
    case tcDe10:
        return texto.isEmpty() ? 0.0 : lerDecimal(texto, CasasDecimaisDoTipo(tipo), floatIsIntString);
    case tcDat:
        return texto.isEmpty() ? QDate() : data(texto, 1, 6, 9);
    case tcDatCFe:
        return texto.isEmpty() ? QDate() : data(texto, 1, 5, 7);
    case tcDatVcto:
        return texto.isEmpty() ? QDate() : data(texto, 7, 4, 1);
    case tcDatDDMMAAAA:
        return texto.isEmpty() ? QDate() : data(texto, 5, 3, 1);
    case tcDatHor:
        return texto.isEmpty() ? QDateTime() : lerDataHora(texto);
    case tcDatHorCFe:
        return texto.isEmpty() ? QDateTime() : QDateTime(data(texto, 1, 5, 7), hora(texto, 9, 11, 13));
    case tcHor:
        return texto.isEmpty() ? QTime(0, 0) : hora(texto, 1, 4, 7);
    case tcHorCFe:
        return texto.isEmpty() ? QTime(0, 0) : hora(texto, 1, 3, 5);
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
    case tcDe1:
        break;
    }
    throw TLeitor::ConteudoInvalido(tag.toString(), texto);
}

// A text of digits alone, short enough not to overflow T; false for
// anything else, which the general reading takes.
template <typename T> bool soDigitos(QStringView s, T &v)
{
    constexpr qsizetype kMaximo = sizeof(T) == 4 ? 9 : 18;
    if (s.isEmpty() || s.size() > kMaximo)
        return false;
    T r = 0;
    for (const QChar c : s) {
        const char16_t d = c.unicode();
        if (d < u'0' || d > u'9')
            return false;
        r = r * 10 + T(d - u'0');
    }
    v = r;
    return true;
}

// Numbers read in place from the element's trimmed text, without copying
// it: whole numbers of digits alone and plain decimals. False for every
// other type or text, which converter reads from a copy; both give the same.
bool converterNumero(TdfeTipoCampo tipo, QStringView texto, bool floatIsIntString, QVariant &valor)
{
    switch (tipo) {
    case tcInt: {
        qint32 v = 0;
        if (!soDigitos(texto, v))
            return false;
        valor = v;
        return true;
    }
    case tcInt64: {
        qint64 v = 0;
        if (!soDigitos(texto, v))
            return false;
        valor = v;
        return true;
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe7:
    case tcDe8:
    case tcDe10: {
        double v = 0.0;
        if (floatIsIntString || !numeroSimples(texto, v))
            return false;
        valor = std::isfinite(v) ? v : 0.0;
        return true;
    }
    default:
        return false;
    }
}

// Text of a file's bytes: the byte-order mark decides; without one, UTF-8
// unless the bytes are none, then Windows-1252.
QString textoDoArquivo(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return vxtextfile::decode(bytes);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString texto = utf8(bytes);
    return utf8.hasError() ? rtl::fromCp1252(bytes) : texto;
}

} // namespace

// The first start tag "<NAME>" and the first end tag "</NAME>" of every name
// in the block: a name is whatever stands between "<" (or "</") and the
// next ">", so looking a tag up answers exactly what searching the block
// for "<TAG>" and "</TAG>" would.
struct TLeitor::TIndice
{
    struct TEntrada
    {
        QString bloco; // held, so that its storage is not reused while it is known here
        dfebusca::TNomesDasTags nomes;
        bool montado = false;
        int leituras = 0;
        quint64 uso = 0;

        // Indexing a block costs a few searches of it: a block of a few
        // kilobytes is indexed when it is first read, a document of many
        // kilobytes only when many of its fields or groups are read.
        bool valeIndexar(int minimo) const { return leituras >= minimo + bloco.size() / 65536; }
    };
    // The blocks read last: a group, the group it was cut from, and so on.
    // Small blocks and large ones take turns in places of their own, so
    // that the many small blocks of a document's lists (its items, say) do
    // not push the document itself out between two of its reads.
    static constexpr std::size_t kPequenas = 4;
    static constexpr qsizetype kGrande = 8192;
    std::array<TEntrada, kPequenas + 2> entradas;
    quint64 relogio = 0;

    // A block that does not own its text (raw or literal text has no
    // capacity) cannot be recognised by its storage and is not kept.
    TEntrada *achar(const QString &bloco)
    {
        if (bloco.capacity() == 0)
            return nullptr;
        for (TEntrada &e : entradas)
            if (e.bloco.constData() == bloco.constData() && e.bloco.size() == bloco.size())
                return &e;
        return nullptr;
    }

    // Reads of a block before it is indexed (plus one per 4 KB of it): a
    // field read without the index costs two searches of the block, a group
    // cut from it one fast scan up to its end tag, so cuts alone pay for the
    // index only when a block is cut from many times.
    static constexpr int kLeiturasDeCampo = 1;
    static constexpr int kLeiturasDeGrupo = 6;

    // Where a block cut by the reader stands in the text it was cut from,
    // first of all: the document, or an item's text. Its reads count as
    // reads of that text, and once that text is indexed its index answers
    // for the block by its stretch, so that the blocks of one text are not
    // indexed one by one. Kept per level; the block and the text are held,
    // so that their storage identifies them.
    struct TOrigem
    {
        QString bloco;
        QString raiz;
        qsizetype inicio = 0;
        qsizetype valido = 0; // before it the block is no copy, and holds no "<"
    };
    std::array<TOrigem, kNiveis> origens;

    const TOrigem *origemDe(const QString &bloco) const
    {
        if (bloco.capacity() == 0)
            return nullptr;
        for (const TOrigem &o : origens)
            if (o.bloco.constData() == bloco.constData() && o.bloco.size() == bloco.size())
                return &o;
        return nullptr;
    }

    // Notes a block just cut from pai, starting at position inicio of it.
    void cortado(int nivel, const QString &bloco, const QString &pai, qsizetype inicio)
    {
        TOrigem &o = origens[std::size_t(nivel)];
        if (bloco.capacity() == 0 || pai.capacity() == 0) {
            o = TOrigem();
            return;
        }
        if (const TOrigem *p = origemDe(pai)) {
            const QString raiz = p->raiz; // p may be o itself
            const qsizetype valido = std::max<qsizetype>(0, p->valido - inicio);
            o.raiz = raiz;
            o.inicio = p->inicio + inicio;
            o.valido = valido;
        } else {
            o.raiz = pai;
            o.inicio = inicio;
            o.valido = 0;
        }
        o.bloco = bloco;
    }

    // The index that answers for a block about to be read, with where the
    // block stands in the indexed text (base); nullptr when the block is to
    // be searched.
    // be searched. Before position valido of the block no tag starts.
    const dfebusca::TNomesDasTags *paraLer(const QString &bloco, int minimo, qsizetype &base, qsizetype &valido)
    {
        base = 0;
        valido = 0;
        if (const TOrigem *o = origemDe(bloco)) {
            const qsizetype inicio = o->inicio, v = o->valido;
            if (const dfebusca::TNomesDasTags *r = doTexto(o->raiz, minimo)) {
                base = inicio;
                valido = v;
                return r;
            }
        }
        return doTexto(bloco, minimo);
    }

    // The index of a text about to be read, when it has one or it is
    // worth one now; nullptr when the text is to be searched.
    const dfebusca::TNomesDasTags *doTexto(const QString &bloco, int minimo)
    {
        if (bloco.capacity() == 0)
            return nullptr;
        TEntrada *e = achar(bloco);
        if (!e) {
            const bool grande = bloco.size() >= kGrande;
            const auto de = entradas.begin() + (grande ? kPequenas : 0);
            const auto ate = grande ? entradas.end() : entradas.begin() + kPequenas;
            e = &*de;
            for (auto x = de; x != ate; ++x)
                if (x->uso < e->uso)
                    e = &*x;
            e->bloco = bloco;
            e->montado = false;
            e->leituras = 0;
        }
        e->uso = ++relogio;
        ++e->leituras;
        if (!e->montado && e->valeIndexar(minimo)) {
            e->nomes.montar(e->bloco);
            e->montado = true;
        }
        return e->montado && e->nomes.indexado() ? &e->nomes : nullptr;
    }
};

namespace {

// A tag name an index can answer for: not empty, without angle brackets,
// not starting with "/".
bool indexavel(QStringView nome)
{
    if (nome.isEmpty() || nome[0] == u'/')
        return false;
    for (const QChar c : nome)
        if (c == u'<' || c == u'>')
            return false;
    return true;
}

} // namespace

namespace {

using TTag = QVarLengthArray<QChar, 64>;

// antes + nome + depois written into buf, as a view of it.
QStringView tag(TTag &buf, QStringView antes, QStringView nome, QChar depois)
{
    buf.clear();
    buf.append(antes.data(), antes.size());
    buf.append(nome.data(), nome.size());
    buf.append(depois);
    return QStringView(buf.constData(), buf.size());
}

} // namespace

TLeitor::TLeitor()
{
    for (int i = 0; i < kNiveis; ++i)
        Niveis.append(QString());
}

bool TLeitor::CarregarArquivo(const QString &NomeArquivo)
{
    QFile f(NomeArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(NomeArquivo, f.errorString()));
    Arquivo = vxtextfile::joinLines(vxtextfile::splitLines(textoDoArquivo(f.readAll())));
    return true;
}

void TLeitor::Esvaziar()
{
    Arquivo.clear();
    Grupo.clear();
    for (QString &n : Niveis)
        n.clear();
    m_indice.reset();
    m_lidos = {};
}

const QString &TLeitor::lido(const QString &texto, std::size_t entrada) const
{
    TLido &l = m_lidos[entrada];
    if (texto.capacity() > 0 && l.fonte.constData() == texto.constData() && l.fonte.size() == texto.size())
        return l.lido;
    l.fonte = texto;
    l.lido = dfeutil::SemComentarios(texto);
    return l.lido;
}

const QString &TLeitor::grupoLido() const
{
    // A group cut by the reader, or the document itself, is known already.
    for (std::size_t i = 0; i + 1 < m_lidos.size(); ++i) {
        const TLido &l = m_lidos[i];
        if (Grupo.capacity() > 0 && l.fonte.constData() == Grupo.constData() && l.fonte.size() == Grupo.size())
            return l.lido;
    }
    return lido(Grupo, m_lidos.size() - 1);
}

void TLeitor::ArquivoCopiadoDe(qsizetype de, const QString &Texto, qsizetype inicio)
{
    if (de < 0 || inicio < 0 || de > Arquivo.size() || Arquivo.capacity() == 0 || Texto.capacity() == 0 ||
        inicio - de + Arquivo.size() > Texto.size() || dfebusca::indiceDe(QStringView(Arquivo).left(de), u'<') >= 0 ||
        QStringView(Arquivo).mid(de) != QStringView(Texto).mid(inicio, Arquivo.size() - de))
        return;
    if (!m_indice)
        m_indice = std::make_shared<TIndice>();
    TIndice::TOrigem &o = m_indice->origens[0];
    o.bloco = Arquivo;
    o.raiz = Texto;
    o.inicio = inicio - de;
    o.valido = de;
}

QString TLeitor::rExtrai(int nivel, const QString &TagInicio, const QString &TagFim, int item)
{
    return extrair(nivel, TagInicio, TagFim, item, nullptr);
}

QString TLeitor::rExtrai(int nivel, const QString &TagInicio, const QString &TagFim, int item, TMarca &marca)
{
    return extrair(nivel, TagInicio, TagFim, item, &marca);
}

void TLeitor::ParaCada(int nivel, const QString &Tag, const std::function<void()> &cadaUm)
{
    TMarca marca;
    for (int item = 1; !rExtrai(nivel, Tag, QString(), item, marca).isEmpty(); ++item)
        cadaUm();
}

QString TLeitor::extrair(int nivel, const QString &TagInicio, const QString &TagFim, int item, TMarca *marca)
{
    if (nivel < 1 || nivel >= Niveis.size())
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(nivel < 1 ? nivel - 1 : nivel));
    // Comments and processing instructions are no part of the document:
    // nothing in them is found.
    Niveis[0] = lido(Arquivo, 0);
    const QString inicio = rtl::Trim(TagInicio);
    QString fim = rtl::Trim(TagFim);
    if (fim.isEmpty())
        fim = inicio;
    Grupo.clear();
    if (inicio.isEmpty())
        return QString();

    // The tags searched for, written into buffers of their own: most are
    // short, and a block is cut often.
    TTag fechoBuf, fechoPrefixadoBuf, abreBuf;
    const QStringView fecho = tag(fechoBuf, u"</", fim, u'>');
    const QStringView fechoPrefixado = tag(fechoPrefixadoBuf, u"</", fim, u':');
    const QString &pai = nivel == 1 ? Niveis[0] : lido(Niveis[nivel - 1], std::size_t(nivel - 1));

    // Skip the blocks before the wanted one; each ends at its first end tag.
    // A walk resumes where it stood when it is still on the same block and
    // tag and has not passed the wanted one.
    qsizetype desde = 0;
    int pulados = 0;
    if (marca) {
        const bool mesmaLista = marca->pai.constData() == pai.constData() &&
                                marca->pai.size() == pai.size() && QStringView(marca->fecho) == fecho;
        if (mesmaLista && marca->fechos <= item - 1) {
            desde = marca->posicao;
            pulados = marca->fechos;
            if (marca->esgotado && pulados < item - 1)
                return QString(); // fewer blocks than asked for
        } else {
            marca->pai = pai;
            marca->fecho = fecho.toString();
            marca->fechos = 0;
            marca->posicao = 0;
            marca->esgotado = false;
        }
    }
    for (; pulados < item - 1; ++pulados) {
        const qsizetype p = dfebusca::indiceDeTag(pai, fecho, desde);
        if (p < 0) {
            if (marca) {
                marca->fechos = pulados;
                marca->posicao = desde;
                marca->esgotado = true;
            }
            return QString(); // fewer blocks than asked for
        }
        desde = p + fecho.size();
    }
    if (marca) {
        marca->fechos = pulados;
        marca->posicao = desde;
    }
    QStringView texto = QStringView(pai).mid(desde);

    // End of the first end tag, ">" form first, then a prefixed one; -1 when
    // none. `onde` gets where that end tag starts.
    const auto fimDoFecho = [&](QStringView t, qsizetype de, qsizetype &onde) -> qsizetype {
        qsizetype p = dfebusca::indiceDeTag(t, fecho, de);
        onde = p;
        if (p >= 0)
            return p + fecho.size();
        p = dfebusca::indiceDeTag(t, fechoPrefixado, de);
        onde = p;
        if (p < 0)
            return -1;
        const qsizetype gt = dfebusca::indiceDe(t, u'>', p);
        return gt < 0 ? t.size() : gt + 1;
    };

    // A block cut from a group already indexed: the index tells where the
    // first start and end tags of a name stand in what is left of the group,
    // whatever their case; when the one it gives is written as asked, no
    // other stands before it.
    const dfebusca::TNomesDasTags *indice = nullptr;
    qsizetype base = 0, valido = 0; // where texto starts in the indexed text
    if (indexavel(fim) && indexavel(inicio)) {
        if (!m_indice)
            m_indice = std::make_shared<TIndice>();
        indice = m_indice->paraLer(pai, TIndice::kLeiturasDeGrupo, base, valido);
    }
    const qsizetype fimDoPai = base + pai.size();
    base += desde;
    // Where the index is asked from: no tag starts before valido.
    const qsizetype procura = std::max(base, base - desde + valido);
    const auto escritoAssim = [&](qsizetype p, QStringView tag) { return texto.mid(p).startsWith(tag); };
    // A position of the index in texto; -1 stays -1.
    const auto emTexto = [&](qsizetype p) { return p < 0 ? p : p - base; };

    // Only what stands up to the first end tag can hold the block; without
    // any end tag only a stub is kept, in which the block is not found.
    qsizetype inicioDoCorte = -1, corte = -1;
    const dfebusca::TNomesDasTags::TNome *nomeFim = indice ? indice->achar(fim) : nullptr;
    const qsizetype fechoDoIndice = nomeFim ? emTexto(indice->fechaEntre(*nomeFim, procura, fimDoPai)) : -1;
    const bool cortadoPeloIndice = fechoDoIndice >= 0 && escritoAssim(fechoDoIndice, fecho);
    if (cortadoPeloIndice) {
        inicioDoCorte = fechoDoIndice;
        corte = inicioDoCorte + fecho.size();
    } else {
        corte = fimDoFecho(texto, 0, inicioDoCorte);
    }
    texto = texto.left(corte >= 0 ? corte : fim.size() + 3);

    const QStringView abreTag = tag(abreBuf, u"<", inicio, u'>');
    qsizetype abre = -1;
    const dfebusca::TNomesDasTags::TNome *nomeInicio = cortadoPeloIndice ? indice->achar(inicio) : nullptr;
    const qsizetype abreDoIndice = nomeInicio ? emTexto(indice->abreEntre(*nomeInicio, procura, fimDoPai)) : -1;
    if (cortadoPeloIndice && abreDoIndice < 0)
        abre = -1; // no such start tag in any case
    else if (abreDoIndice >= 0 && escritoAssim(abreDoIndice, abreTag))
        abre = abreDoIndice + abreTag.size() <= texto.size() ? abreDoIndice : -1;
    else
        abre = dfebusca::indiceDeTag(texto, abreTag);
    if (abre < 0)
        abre = dfebusca::indiceDeTag(texto, tag(abreBuf, u"<", inicio, u' '));
    if (abre < 0)
        abre = dfebusca::indiceDeTag(texto, tag(abreBuf, u"<", inicio, u':'));
    if (abre < 0)
        return QString();
    // A start tag before the end tag the text was cut at ends there.
    qsizetype onde = -1;
    const qsizetype termino = (corte >= 0 && abre <= inicioDoCorte) ? corte : fimDoFecho(texto, abre, onde);
    if (termino < 0)
        return QString(); // a block without its end tag is not a block

    Grupo = rtl::TrimRight(trecho(pai, desde + abre, termino - abre, Partilha::Bloco));
    Niveis[nivel] = Grupo;
    m_lidos[std::size_t(nivel)] = {Grupo, Grupo}; // cut from what is read
    if (m_indice)
        m_indice->cortado(nivel, Grupo, pai, desde + abre);
    return Grupo;
}

QVariant TLeitor::rCampo(TdfeTipoCampo Tipo, const QString &TAG, const QString &TAGparada) const
{
    // Trimmed as rtl::Trim trims: every character up to the blank.
    const auto aparar = [](QStringView v) {
        qsizetype b = 0, e = v.size();
        while (b < e && v[b].unicode() <= ' ')
            ++b;
        while (e > b && v[e - 1].unicode() <= ' ')
            --e;
        return v.mid(b, e - b);
    };
    const QStringView tag = aparar(TAG);
    const QStringView parada = aparar(TAGparada);
    const QString &grupo = grupoLido();

    // A block that does not own its text (raw or literal text) is searched.
    // An index answers for the block's stretch [base, fimDoGrupo) of the
    // text it indexes.
    const dfebusca::TNomesDasTags *indice = nullptr;
    qsizetype base = 0, valido = 0;
    if (indexavel(tag) && (parada.isEmpty() || indexavel(parada))) {
        if (!m_indice)
            m_indice = std::make_shared<TIndice>();
        indice = m_indice->paraLer(grupo, TIndice::kLeiturasDeCampo, base, valido);
    }
    const qsizetype procura = base + valido; // no tag starts before it
    const qsizetype fimDoGrupo = base + grupo.size();
    const auto noGrupo = [base](qsizetype p) { return p < 0 ? p : p - base; };

    const qsizetype tamAbre = tag.size() + 2;
    QString abre, fecha; // the tags, upper case, when searched
    if (!indice) {
        const QString t = rtl::UpperCase(tag.toString());
        abre = QLatin1Char('<') + t + QLatin1Char('>');
        fecha = QLatin1String("</") + t + QLatin1Char('>');
    }
    const dfebusca::TNomesDasTags::TNome *nome = indice ? indice->achar(tag) : nullptr;
    const auto primeiroAbre = [&]() -> qsizetype {
        if (!indice)
            return indexOfUpper(grupo, abre);
        return nome ? noGrupo(indice->abreEntre(*nome, procura, fimDoGrupo)) : -1;
    };
    const auto primeiroFecha = [&]() -> qsizetype {
        if (!indice)
            return indexOfUpper(grupo, fecha);
        return nome ? noGrupo(indice->fechaEntre(*nome, procura, fimDoGrupo)) : -1;
    };
    // The first end tag from position de on.
    const auto fechaDesde = [&](qsizetype de) -> qsizetype {
        if (indice)
            return nome ? noGrupo(indice->fechaEntre(*nome, std::max(procura, base + de), fimDoGrupo)) : -1;
        return indexOfUpper(grupo, fecha, de);
    };

    // Without a stop tag the first end tag bounds the search: no end tag, or
    // one before the first start tag, reads empty; a start tag after the end
    // tag reads empty too.
    qsizetype a, b;
    if (!parada.isEmpty()) {
        a = primeiroAbre();
        if (indice) {
            const dfebusca::TNomesDasTags::TNome *p = indice->achar(parada);
            b = p ? noGrupo(indice->abreEntre(*p, procura, fimDoGrupo)) : -1;
        } else {
            b = indexOfUpper(grupo, QString(QLatin1Char('<') + rtl::UpperCase(parada.toString()) + QLatin1Char('>')));
        }
        if (b < 0)
            b = a;
    } else {
        b = primeiroFecha();
        a = b < 0 ? -1 : primeiroAbre();
    }

    qsizetype inicio = -1, termino = -1;
    if (b >= a) {
        if (a >= 0) {
            inicio = a + tamAbre;
            termino = (parada.isEmpty() && b >= inicio) ? b : fechaDesde(inicio);
        } else {
            // Only a start tag with attributes: the text after the last ">"
            // before the end tag, provided that end tag comes before the stop tag.
            termino = primeiroFecha();
            if (termino >= 0 && !parada.isEmpty() && b >= 0 && termino > b)
                termino = -1;
            if (termino > 0)
                inicio = grupo.lastIndexOf(QLatin1Char('>'), termino - 1) + 1;
        }
    }
    QString conteudo;
    if (inicio >= 0 && termino >= inicio) {
        QVariant numero;
        const QStringView texto = aparar(QStringView(grupo).mid(inicio, termino - inicio));
        if (converterNumero(Tipo, texto, FloatIsIntString, numero))
            return numero;
        conteudo = trecho(grupo, texto.data() - grupo.constData(), texto.size(), Partilha::Valor);
    }
    return converter(Tipo, tag, conteudo, FloatIsIntString);
}

QString TLeitor::rCampoCNPJCPF(const QString &TAGparada) const
{
    QString r = rCampo(tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
    if (rtl::Trim(r).isEmpty())
        r = rCampo(tcStr, QStringLiteral("CPF"), TAGparada).toString();
    return r;
}

QVariant TLeitor::rAtributo(const QString &Atributo, const QString &Tag) const
{
    const QString atributo = rtl::Trim(Atributo);
    if (atributo.isEmpty())
        return QString();
    const QString tag = rtl::Trim(Tag);
    const QString &grupo = grupoLido();
    const qsizetype t = tag.isEmpty() ? 0 : rtl::Pos(tag, grupo);
    qsizetype p = PosAtributo(atributo, grupo, 1);
    if (t > 0 && p < t)
        p = PosAtributo(atributo, grupo, t);
    if (p <= 0)
        return QString();

    // A view of what follows the name: the value is searched in place rather
    // than in a copy of the rest of the group, which may be a whole document.
    const QStringView resto = QStringView(grupo).mid(p - 1 + atributo.size());
    const qsizetype aspas = resto.indexOf(QLatin1Char('"'));
    const qsizetype apostrofo = resto.indexOf(QLatin1Char('\''));
    const QChar sinal =
        (apostrofo >= 0 && (aspas < 0 || apostrofo < aspas)) ? QLatin1Char('\'') : QLatin1Char('"');
    const qsizetype abre = resto.indexOf(sinal);
    if (abre < 0)
        return QString();
    const qsizetype fecha = resto.indexOf(sinal, abre + 1);
    if (fecha < 0)
        return QString(); // the value's closing quote is missing
    const QString valor = rtl::TrimLeft(resto.mid(abre + 1, fecha - abre - 1).toString());
    return valor.isEmpty() ? QString() : ParseText(valor);
}

ERADuException TLeitor::ConteudoInvalido(const QString &TAG, const QString &Texto)
{
    return ERADuException(QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(rtl::UpperCase(TAG), Texto));
}

qsizetype TLeitor::PosAtributo(const QString &Atributo, const QString &Texto, qsizetype Inicio)
{
    if (Atributo.endsWith(QLatin1Char('=')))
        return rtl::PosEx(Atributo, Texto, Inicio);
    const qsizetype p = rtl::PosEx(Atributo + QLatin1Char('='), Texto, Inicio);
    return p > 0 ? p : rtl::PosEx(Atributo + QLatin1Char(' '), Texto, Inicio);
}

qsizetype TLeitor::PosLast(const QString &SubTexto, const QString &Texto)
{
    if (SubTexto.isEmpty())
        return 0;
    return Texto.lastIndexOf(SubTexto) + 1;
}
