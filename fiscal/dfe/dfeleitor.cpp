#include "dfeleitor.h"

#include "dateutils.h"
#include "dfeauxiliar.h"
#include "exceptions.h"
#include "radudfeexception.h"
#include "strutils.h"
#include "vx_textfile.h"

#include "cp1252.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kNiveis = 11;

// Position of needle in text from `from`, the text's ASCII letters taken in
// upper case (the needle is upper case already); -1 when absent; `ate`, when
// not negative, is the last position a match may start at. Searching in place
// spares a block of many megabytes an upper-cased copy per field read. Every
// needle of the reader is a tag and starts with "<", which has no case: the
// candidates are found with the library's vectorised character search and
// only they are compared letter by letter.
qsizetype indexOfUpper(QStringView text, QStringView needle, qsizetype from = 0, qsizetype ate = -1)
{
    const auto upper = [](QChar c) {
        return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
    };
    const qsizetype n = needle.size();
    if (n == 0)
        return from <= text.size() ? from : -1;
    qsizetype ultimo = text.size() - n;
    if (ate >= 0 && ate < ultimo)
        ultimo = ate;
    const QChar primeiro = needle[0];
    const bool semCaixa = !(primeiro >= u'A' && primeiro <= u'Z') && !(primeiro >= u'a' && primeiro <= u'z');
    for (qsizetype i = std::max<qsizetype>(from, 0); i <= ultimo; ++i) {
        if (semCaixa) {
            i = text.indexOf(primeiro, i);
            if (i < 0 || i > ultimo)
                return -1;
        } else if (upper(text[i]) != primeiro) {
            continue;
        }
        qsizetype k = 1;
        while (k < n && upper(text[i + k]) == needle[k])
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

// Decimal places of the readable decimal types; 0 for every other type.
int casasDecimais(TdfeTipoCampo tipo)
{
    switch (tipo) {
    case tcDe2:
        return 2;
    case tcDe3:
        return 3;
    case tcDe4:
        return 4;
    case tcDe5:
        return 5;
    case tcDe6:
        return 6;
    case tcDe7:
        return 7;
    case tcDe8:
        return 8;
    case tcDe10:
        return 10;
    default:
        return 0;
    }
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

// A number written with "." or "," as the separator; 0 when it is none.
double numeroDoTexto(const QString &s)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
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
// rtl::EConvertError when it is no number (a truncated text included).
int parte(const QString &s, qsizetype inicio, qsizetype tamanho)
{
    return rtl::StrToInt(rtl::Copy(s, inicio, tamanho));
}

QDate data(const QString &s, qsizetype ano, qsizetype mes, qsizetype dia)
{
    return rtl::EncodeDate(parte(s, ano, 4), parte(s, mes, 2), parte(s, dia, 2));
}

QTime hora(const QString &s, qsizetype hora, qsizetype minuto, qsizetype segundo)
{
    return rtl::EncodeTime(parte(s, hora, 2), parte(s, minuto, 2), parte(s, segundo, 2));
}

QDateTime lerDataHora(const QString &s)
{
    int h, n, seg;
    QDate d;
    if (!s.contains(QLatin1Char('/'))) {
        // yyyy-mm-ddThh:nn:ss, any time-zone suffix ignored
        d = data(s, 1, 6, 9);
        h = parte(s, 12, 2);
        n = parte(s, 15, 2);
        seg = rtl::StrToIntDef(rtl::Copy(s, 18, 2), 0);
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

QVariant converter(TdfeTipoCampo tipo, const QString &tag, const QString &texto, bool floatIsIntString)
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
        return texto.isEmpty() ? 0.0 : lerDecimal(texto, casasDecimais(tipo), floatIsIntString);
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
    throw ERADuException(QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(tag, texto));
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

QString TLeitor::rExtrai(int nivel, const QString &TagInicio, const QString &TagFim, int item)
{
    if (nivel < 1 || nivel >= Niveis.size())
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(nivel < 1 ? nivel - 1 : nivel));
    Niveis[0] = Arquivo;
    const QString inicio = rtl::Trim(TagInicio);
    QString fim = rtl::Trim(TagFim);
    if (fim.isEmpty())
        fim = inicio;
    Grupo.clear();
    if (inicio.isEmpty())
        return QString();

    const QString fecho = QLatin1String("</") + fim + QLatin1Char('>');
    const QString fechoPrefixado = QLatin1String("</") + fim + QLatin1Char(':');
    QStringView texto = Niveis[nivel - 1];

    // Skip the blocks before the wanted one; each ends at its first end tag.
    for (int i = 1; i < item; ++i) {
        const qsizetype p = texto.indexOf(fecho);
        if (p < 0)
            return QString(); // fewer blocks than asked for
        texto = texto.mid(p + fecho.size());
    }

    // End of the first end tag, ">" form first, then a prefixed one; -1 when none.
    const auto fimDoFecho = [&](QStringView t, qsizetype de) -> qsizetype {
        qsizetype p = t.indexOf(fecho, de);
        if (p >= 0)
            return p + fecho.size();
        p = t.indexOf(fechoPrefixado, de);
        if (p < 0)
            return -1;
        const qsizetype gt = t.indexOf(QLatin1Char('>'), p);
        return gt < 0 ? t.size() : gt + 1;
    };

    // Only what stands up to the first end tag can hold the block; without
    // any end tag only a stub is kept, in which the block is not found.
    const qsizetype corte = fimDoFecho(texto, 0);
    texto = texto.left(corte >= 0 ? corte : fim.size() + 3);

    qsizetype abre = texto.indexOf(QLatin1Char('<') + inicio + QLatin1Char('>'));
    if (abre < 0)
        abre = texto.indexOf(QLatin1Char('<') + inicio + QLatin1Char(' '));
    if (abre < 0)
        abre = texto.indexOf(QLatin1Char('<') + inicio + QLatin1Char(':'));
    if (abre < 0)
        return QString();
    const qsizetype termino = fimDoFecho(texto, abre);
    if (termino < 0)
        return QString(); // a block without its end tag is not a block

    Grupo = rtl::TrimRight(texto.mid(abre, termino - abre).toString());
    Niveis[nivel] = Grupo;
    return Grupo;
}

QVariant TLeitor::rCampo(TdfeTipoCampo Tipo, const QString &TAG, const QString &TAGparada) const
{
    const QString tag = rtl::UpperCase(rtl::Trim(TAG));
    // Tags are compared in ASCII upper case, which keeps every position; the
    // block is searched in place.
    const QString &grupo = Grupo;
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString fecha = QLatin1String("</") + tag + QLatin1Char('>');
    const QString parada = rtl::UpperCase(rtl::Trim(TAGparada));

    // Without a stop tag the first end tag bounds the search: no end tag, or
    // one before the first start tag, reads empty, so the start tag is looked
    // for up to it first, and it is usually the content's end as well.
    qsizetype a, b;
    if (!parada.isEmpty()) {
        a = indexOfUpper(grupo, abre);
        b = indexOfUpper(grupo, QString(QLatin1Char('<') + parada + QLatin1Char('>')));
        if (b < 0)
            b = a;
    } else {
        b = indexOfUpper(grupo, fecha);
        a = b < 0 ? -1 : indexOfUpper(grupo, abre, 0, b);
        if (b >= 0 && a < 0)
            a = indexOfUpper(grupo, abre, b); // a start tag after the end tag reads empty
    }

    QString conteudo;
    if (b >= a) {
        qsizetype inicio = -1, termino = -1;
        if (a >= 0) {
            inicio = a + abre.size();
            termino = (parada.isEmpty() && b >= inicio) ? b : indexOfUpper(grupo, fecha, inicio);
        } else {
            // Only a start tag with attributes: the text after the last ">"
            // before the end tag, provided that end tag comes before the stop tag.
            termino = indexOfUpper(grupo, fecha);
            if (termino >= 0 && !parada.isEmpty() && b >= 0 && termino > b)
                termino = -1;
            if (termino > 0)
                inicio = grupo.lastIndexOf(QLatin1Char('>'), termino - 1) + 1;
        }
        if (inicio >= 0 && termino >= inicio)
            conteudo = rtl::Trim(Grupo.mid(inicio, termino - inicio));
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
    const qsizetype t = tag.isEmpty() ? 0 : rtl::Pos(tag, Grupo);
    qsizetype p = PosAtributo(atributo, Grupo, 1);
    if (t > 0 && p < t)
        p = PosAtributo(atributo, Grupo, t);
    if (p <= 0)
        return QString();

    const QString resto = rtl::Trim(Grupo.mid(p - 1 + atributo.size()));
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
    const QString valor = rtl::TrimLeft(resto.mid(abre + 1, fecha - abre - 1));
    return valor.isEmpty() ? QString() : ParseText(valor);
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
