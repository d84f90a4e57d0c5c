/*
 * Builds the XML of a document as text, one tag at a time, in ArquivoFormatoXML. wGrupo opens and
 * closes groups and keeps the chain of open ones in TagNivel; wCampo turns a variant into text by
 * field type, checks its size and appends it. Problems with size or content go to ListaDeAlertas
 * and do not stop the writing. When LayoutArquivoTXT is loaded, the same calls also fill a TXT
 * rendering: wGrupo copies the layout lines of its ID and wCampoTXT fills their slots.
 * AjustarLayoutTXT must come last, because it removes the group markers by which wCampoTXT finds
 * its lines.
 */
#include "dfegerador.h"

#include "currency.h"
#include "dateutils.h"
#include "dfeauxiliar.h"
#include "dfeutil.h"
#include "exceptions.h"
#include "formatting.h"
#include "strutils.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

const QString kMsgNenhumValor = QStringLiteral("Nenhum valor informado");
const QString kMsgMenor = QStringLiteral("Tamanho menor que o mínimo permitido");
const QString kMsgMaior = QStringLiteral("Tamanho maior que o máximo permitido");
const QString kMsgInvalido = QStringLiteral("Conteúdo inválido");
const QChar kSlot(0x00A8); // "¨", the placeholder sign of the TXT layout

// Looks at the two end characters only. Anything up to the space counts, so tabs and line breaks
// at the ends also call for a trim.
bool precisaAparar(const QString &s)
{
    return !s.isEmpty() && (s.front().unicode() <= ' ' || s.back().unicode() <= ' ');
}

// rtl::Trim, without a copy when there is nothing to trim (the usual case).
QString aparar(const QString &s)
{
    return precisaAparar(s) ? rtl::Trim(s) : s;
}

// The decimal signs a number may be written with that the XML filter keeps as they are.
bool ehSeparadorSimples(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Pads on the left and never cuts: "5" to 3 gives "005", while a text already long enough comes
// back unchanged.
QString preencherZeros(const QString &s, int tamanho)
{
    if (s.size() >= tamanho)
        return s;
    return QString(tamanho - s.size(), QLatin1Char('0')) + s;
}

// The money type is not built into Qt and has no constant for a switch on typeId, so it is
// recognised by comparing metatypes.
bool ehMoeda(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<rtl::Currency>();
}

// The value's text as the runtime writes it (regional numbers and dates).
QString textoDoValor(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString *>(v.constData());
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return rtl::FloatToStr(v.toDouble());
    case QMetaType::QDate:
        return rtl::DateToStr(v.toDate());
    case QMetaType::QTime:
        return rtl::TimeToStr(v.toTime());
    case QMetaType::QDateTime:
        return rtl::DateTimeToStr(v.toDateTime());
    default:
        break;
    }
    if (ehMoeda(v))
        return rtl::CurrToStr(v.value<rtl::Currency>());
    return v.toString();
}

// Integer of the value's text; false when it is no integer of that range.
bool inteiroDoValor(const QVariant &v, bool bits64, qint64 &out)
{
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        out = v.toLongLong(&ok);
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong(&ok);
        // Values above the largest qint64 are refused here, since the cast below would turn them
        // negative.
        ok = ok && u <= static_cast<qulonglong>(std::numeric_limits<qint64>::max());
        out = static_cast<qint64>(u);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole number prints as an integer; any fraction makes it no integer.
        const double d = v.toDouble();
        // The bound lies just under 2^63, about 9.22e18, which keeps the cast to qint64 defined.
        // 3.0 passes as 3; 3.5, NaN and infinity are refused.
        ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
        out = ok ? static_cast<qint64>(d) : 0;
        break;
    }
    default:
        try {
            out = rtl::StrToInt64(textoDoValor(v));
            ok = true;
        } catch (const rtl::EConvertError &) {
            ok = false;
        }
        break;
    }
    // The conversion above is done in 64 bits for both integer types; this narrows it for tcInt,
    // so 3000000000 is refused there and accepted for tcInt64.
    if (ok && !bits64)
        ok = out >= std::numeric_limits<qint32>::min() && out <= std::numeric_limits<qint32>::max();
    return ok;
}

// Number of the value: double or exact money. False when it converts to none.
bool numeroDoValor(const QVariant &v, double &d, bool &moeda, rtl::Currency &c)
{
    moeda = ehMoeda(v);
    // d is filled for money too, because wCampo tests it for zero and for a whole number; the text
    // itself is made from the exact value in c. c is set only when moeda is true.
    if (moeda) {
        c = v.value<rtl::Currency>();
        d = c.toDouble();
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return false;
    case QMetaType::QString: {
        // Regional text first, then a text with "." as the decimal sign.
        const QString s = rtl::Trim(v.toString());
        if (rtl::TryStrToFloat(s, d))
            return true;
        bool ok = false;
        d = s.toDouble(&ok);
        return ok && std::isfinite(d);
    }
    default: {
        bool ok = false;
        d = v.toDouble(&ok);
        return ok && std::isfinite(d);
    }
    }
}

// The value as a date-time; the zero date-time (30/12/1899 00:00) is an
// invalid date with a time. Throws EConvertError when it is none.
void dataHoraDoValor(const QVariant &v, QDate &data, QTime &hora)
{
    // These defaults are the answer for a null variant or an invalid date-time: dataZero reports
    // the invalid date as empty, so no exception is needed for a value that was not given.
    data = QDate();
    hora = QTime(0, 0);
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) {
            data = dt.date();
            hora = dt.time();
        }
        return;
    }
    case QMetaType::QDate:
        data = v.toDate();
        return;
    // A time alone leaves the date invalid, so a date field given only a QTime counts as empty,
    // while a time field uses hora.
    case QMetaType::QTime:
        if (v.toTime().isValid())
            hora = v.toTime();
        return;
    case QMetaType::QString: {
        const QDateTime dt = rtl::StrToDateTime(v.toString());
        data = dt.date();
        hora = dt.time();
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const QDateTime dt = rtl::SerialToDateTime(v.toDouble());
        data = dt.date();
        hora = dt.time();
        return;
    }
    default:
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(textoDoValor(v)));
    }
}

// Both forms of "no date" count: an invalid QDate, and 30/12/1899, the day zero of serial
// date-times.
bool dataZero(const QDate &d)
{
    return !d.isValid() || d == QDate(1899, 12, 30);
}

QString doisDigitos(int v)
{
    QString s = QString::number(v);
    return v < 10 ? QLatin1Char('0') + s : s;
}

// The year is padded to four digits, a width wCampo relies on when it takes the first four
// characters as the year.
QString textoData(const QDate &d)
{
    return QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') +
           doisDigitos(d.month()) + QLatin1Char('-') + doisDigitos(d.day());
}

QString textoHora(const QTime &t)
{
    return doisDigitos(t.hour()) + QLatin1Char(':') + doisDigitos(t.minute()) + QLatin1Char(':') +
           doisDigitos(t.second());
}

QString soDigitosDoTexto(const QString &s)
{
    return dfeutil::SomenteDigitos(s);
}

// Null is false, and text may be true or false in any case or a number: "1" is true, "0" is false.
// Text that is none of these, the empty one included, throws EConvertError, which passes through
// wCampo to the caller.
bool booleanoDoValor(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return false;
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        const QString s = rtl::Trim(v.toString());
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            return d != 0;
        break;
    }
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return d != 0;
        break;
    }
    }
    throw rtl::EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(textoDoValor(v)));
}

// Appends the parts with one size check (the writer's hot path).
void acrescentar(QString &x, std::initializer_list<QStringView> partes)
{
    qsizetype n = 0;
    for (QStringView p : partes)
        n += p.size();
    const qsizetype inicio = x.size();
    // Growing to at least twice the capacity keeps a long run of small appends from copying the
    // whole document each time.
    if (x.capacity() < inicio + n)
        x.reserve(std::max(inicio + n, 2 * x.capacity()));
    x.resize(inicio + n);
    QChar *d = x.data() + inicio;
    for (QStringView p : partes) {
        std::copy(p.begin(), p.end(), d);
        d += p.size();
    }
}

QStringList linhasDe(const QString &texto)
{
    QString t = texto;
    // CR LF must be folded before the single LF; the other way round, each pair would become two
    // line ends and yield an extra empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QStringList linhas = t.split(QLatin1Char('\r'));
    // A text that ends in a line end splits into one empty item too many. Only that one goes;
    // empty lines in the middle stay.
    if (!linhas.isEmpty() && linhas.back().isEmpty())
        linhas.removeLast();
    return linhas;
}

} // namespace

int CasasDecimaisDoTipo(TdfeTipoCampo tipo)
{
    switch (tipo) {
    case tcDe1:
        return 1;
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

// A tag text "is in" a list when one of its non-empty items begins it.
bool TGerador::ListaDePrefixos::contem(const QString &tag, const QString &lista)
{
    if (lista.isEmpty() || tag.isEmpty())
        return false;
    // The parsed list is reused while the string has the same buffer and length, which avoids
    // comparing its content for each tag. Holding a copy in fonte keeps that buffer alive and
    // shared, so a caller that edits its string gets a new buffer and the list is parsed again.
    if (lista.constData() != fonte.constData() || lista.size() != fonte.size()) {
        fonte = lista;
        itens = lista.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        iniciais[0] = iniciais[1] = 0;
        outrasIniciais = false;
        for (const QString &item : itens) {
            const char16_t c = item.front().unicode();
            // One bit per ASCII first character, in two 64-bit words: "d" is 100, so it sets bit
            // 36 of word 1. Other characters share a single flag.
            if (c < 128)
                iniciais[c / 64] |= quint64(1) << (c % 64);
            else
                outrasIniciais = true;
        }
    }
    const char16_t c = tag.front().unicode();
    // Rejects a tag when no item begins with its first character, before the items are compared
    // one by one.
    if (c < 128 ? !(iniciais[c / 64] & (quint64(1) << (c % 64))) : !outrasIniciais)
        return false;
    for (const QString &item : itens)
        if (tag.startsWith(item))
            return true;
    return false;
}

void TGerador::escreverIdentacao()
{
    // The level can fall below zero through the ignore list in wGrupo; the test below then writes
    // no spaces.
    const int n = Opcoes.TamanhoIdentacao * Opcoes.NivelIdentacao;
    if (n > 0)
        ArquivoFormatoXML += QString(n, QLatin1Char(' '));
}

// TAG is the text between the angle brackets: a name, perhaps with attributes, or a slash and a
// name to close the group. The level and the chain are shared state, so the calls that open and
// close groups have to be balanced.
void TGerador::wGrupo(const QString &TAG, const QString &ID, bool Identar)
{
    const bool fecha = TAG.startsWith(QLatin1Char('/'));
    QString texto;
    if (Prefixo.isEmpty()) {
        texto = TAG;
    } else {
        texto.reserve(TAG.size() + Prefixo.size());
        // The prefix belongs after the slash: "/total" with the prefix "ns:" becomes "/ns:total".
        if (fecha)
            texto.append(QLatin1Char('/')).append(Prefixo).append(QStringView(TAG).mid(1));
        else
            texto.append(Prefixo).append(TAG);
    }

    // Has to come before the attribute is written to the TXT, because wCampoTXT looks for the
    // group's lines by IDNivel, and this call both sets it and copies those lines.
    DefinirIDNivel(ID);

    // The first attribute of the group goes to the TXT rendering.
    if (!LayoutArquivoTXT.isEmpty()) {
        const qsizetype igual = texto.indexOf(QLatin1Char('='));
        if (igual >= 0 && (texto.mid(igual + 1, 1) == QLatin1String("\"") ||
                           texto.mid(igual + 1, 2) == QLatin1String(" \""))) {
            // The name runs from the first space to the next equals sign and the value lies
            // between the first two quotes: det nItem="1" gives nItem and 1. Without a second
            // quote the rest of the text is taken.
            const qsizetype espaco = texto.indexOf(QLatin1Char(' '));
            const qsizetype ig = texto.indexOf(QLatin1Char('='), espaco + 1);
            const QString nome = texto.mid(espaco + 1, ig - espaco - 1);
            const qsizetype aspas = texto.indexOf(QLatin1Char('"'));
            const qsizetype aspas2 = texto.indexOf(QLatin1Char('"'), aspas + 1);
            wCampoTXT(nome, texto.mid(aspas + 1, aspas2 < 0 ? -1 : aspas2 - aspas - 1));
        }
    }

    // The list is matched against the start of the whole text, so a closing tag is ignored only if
    // the list has an item that begins with the slash.
    if (!m_ignorarNivel.contem(texto, IgnorarTagNivel)) {
        if (!fecha) {
            TagNivel.append(QLatin1Char('<')).append(texto).append(QLatin1Char('>'));
        } else {
            const QStringView nome = QStringView(texto).mid(1);
            // An opened det is held in the chain with its attributes, so the exact search below
            // would not find it. The chain is cut at its first occurrence instead, which also
            // drops whatever was nested after it.
            if (nome.startsWith(QLatin1String("det"))) {
                const qsizetype p = TagNivel.indexOf(QLatin1String("<det"));
                if (p >= 0)
                    TagNivel.truncate(p);
            } else {
                // The first "<name>" in the chain.
                const QChar *c = TagNivel.constData();
                const qsizetype n = TagNivel.size(), tam = nome.size();
                // The bound covers the name and both brackets, so the closing bracket read at p +
                // tam + 1 stays inside the text.
                for (qsizetype p = 0; p + tam + 2 <= n; ++p) {
                    if (c[p] == QLatin1Char('<') && c[p + tam + 1] == QLatin1Char('>') &&
                        QStringView(c + p + 1, tam) == nome) {
                        TagNivel.remove(p, tam + 2);
                        break;
                    }
                }
            }
        }
    }

    // The level goes down before a closing tag is written and goes up only after an opening one,
    // so both stand in the same column and the content one level deeper.
    if (Identar && fecha)
        --Opcoes.NivelIdentacao;
    // For an opening tag with Identar, this is undone by the increment at the end: at level 2 the
    // tag is written at level 1 and the level returns to 2.
    if (m_ignorarIdentacao.contem(texto, IgnorarTagIdentacao))
        --Opcoes.NivelIdentacao;

    if (Opcoes.IdentarXML)
        escreverIdentacao();
    acrescentar(ArquivoFormatoXML, {u"<", texto, u">"});
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML.append(QLatin1String("\r\n"));

    if (Identar && !fecha)
        ++Opcoes.NivelIdentacao;
}

// Works in stages: the switch sets the text and vazio, then the size is checked, then the TXT and
// the XML are written. A negative ocorrencias skips the field, 0 leaves it out when empty, and 1
// writes an empty tag for an empty value. The order matters, because the later stages rely on
// vazio and no longer look at the type's own idea of empty.
void TGerador::wCampo(TdfeTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max,
                      int ocorrencias, const QVariant &valor, const QString &Descricao, bool ParseTextoXML,
                      const QString &Atributo)
{
    if (ocorrencias < 0)
        return;

    // Writers pass literal tags: take them as they are unless they need work.
    QString tagPreparada;
    const bool preparar = !Prefixo.isEmpty() || precisaAparar(TAG);
    if (preparar)
        tagPreparada = Prefixo + rtl::Trim(TAG);
    const QString &tag = preparar ? tagPreparada : TAG;
    QString atributo = aparar(Atributo);

    int tamMin = min;
    int tamMax = max;
    QString conteudo;
    bool vazio = false;
    // A text given as a QString with nothing to trim is written from the
    // caller's string itself: no copy, no reference count touched.
    const QString *conteudoDoValor = nullptr;

    switch (Tipo) {
    case tcStr:
        // The pointer refers to the text inside valor, which the caller keeps alive for the whole
        // call. A text that needs trimming goes through conteudo instead.
        if (valor.typeId() == QMetaType::QString &&
            !precisaAparar(*static_cast<const QString *>(valor.constData()))) {
            conteudoDoValor = static_cast<const QString *>(valor.constData());
            vazio = conteudoDoValor->isEmpty();
            break;
        }
        conteudo = aparar(textoDoValor(valor));
        vazio = conteudo.isEmpty();
        break;
    case tcStrOrig:
        conteudo = textoDoValor(valor);
        vazio = conteudo.isEmpty();
        break;
    case tcNumStr:
        conteudo = aparar(textoDoValor(valor));
        // Emptiness is settled before the padding; afterwards an empty text with a minimum of 3
        // would read "000" and pass for a value.
        vazio = conteudo.isEmpty();
        conteudo = preencherZeros(conteudo, tamMin);
        break;
    case tcEsp:
        conteudo = aparar(textoDoValor(valor));
        vazio = conteudo.isEmpty();
        // This alert comes in addition to a size alert further down, and the text is written all
        // the same.
        if (!dfeutil::SoDigitos(conteudo))
            wAlerta(aparar(ID), tag, Descricao, kMsgInvalido);
        break;
    case tcInt:
    case tcInt64: {
        qint64 n = 0;
        // A value that is no integer of the type's range is written as 0.
        conteudo = inteiroDoValor(valor, Tipo == tcInt64, n) ? QString::number(n) : QStringLiteral("0");
        // Zero counts as empty only in an optional field; a mandatory one writes it. The
        // comparison needs the text before padding, while it is still a single "0".
        vazio = conteudo == QLatin1String("0") && ocorrencias == 0;
        conteudo = preencherZeros(conteudo, tamMin);
        break;
    }
    case tcDe1:
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe7:
    case tcDe8:
    case tcDe10: {
        const int casas = CasasDecimaisDoTipo(Tipo);
        // The caller's limits count digits, and the decimal sign takes one more position: a
        // maximum of 15 accepts 16 characters.
        if (!Opcoes.SuprimirDecimais) {
            ++tamMin;
            ++tamMax;
        }
        double numero = 0;
        bool moeda = false;
        rtl::Currency exato;
        const bool convertido = numeroDoValor(valor, numero, moeda, exato);
        if (!convertido) {
            numero = 0;
            // Decimals are dropped only from whole numbers: 10.0 becomes "10", while 10.5 keeps
            // all the places of its type.
            conteudo = QStringLiteral("0.00");
        } else if (Opcoes.SuprimirDecimais && numero == std::trunc(numero)) {
            conteudo = moeda ? dfeutil::FormatarDecimal(exato, 0) : dfeutil::FormatarDecimal(numero, 0);
        } else {
            conteudo = moeda ? dfeutil::FormatarDecimal(exato, casas, Opcoes.DecimalChar)
                             : dfeutil::FormatarDecimal(numero, casas, Opcoes.DecimalChar);
        }
        // The test uses the number before rounding, so an optional 0.001 in a field of two places
        // is not empty and is still written.
        vazio = numero == 0 && ocorrencias == 0;
        // The value is rounded to the field's places above, so the alert "Numero
        // máximo de casas decimais permitidas" for digits beyond them cannot arise.
        conteudo = preencherZeros(conteudo, tamMin);
        break;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatVcto:
    case tcDatDDMMAAAA:
    case tcDatHor:
    case tcDatHorCFe: {
        QDate d;
        QTime t;
        dataHoraDoValor(valor, d, t);
        vazio = dataZero(d);
        // An invalid date has no year, month or day to print, so day zero takes its place. vazio
        // is already set and keeps that date out of the output.
        if (dataZero(d))
            d = QDate(1899, 12, 30);
        const QString data = textoData(d);
        switch (Tipo) {
        case tcDat:
            conteudo = data;
            break;
        case tcDatCFe:
            conteudo = soDigitosDoTexto(data);
            break;
        case tcDatVcto:
            conteudo = doisDigitos(d.day()) + QLatin1Char('/') + doisDigitos(d.month()) + QLatin1Char('/') +
                       data.left(4);
            break;
        case tcDatDDMMAAAA:
            conteudo = doisDigitos(d.day()) + doisDigitos(d.month()) + data.left(4);
            break;
        case tcDatHor:
            conteudo = data + QLatin1Char('T') + textoHora(t);
            break;
        // Only tcDatHorCFe arrives here: 5 March 2024 at 14:30:00 gives 20240305143000.
        default:
            conteudo = soDigitosDoTexto(data + textoHora(t));
            break;
        }
        break;
    }
    case tcHor:
    case tcHorCFe: {
        QDate d;
        QTime t;
        dataHoraDoValor(valor, d, t);
        const QString hora = textoHora(t);
        // Midnight cannot be told from a time that was not given, so it counts as empty: an
        // optional field is left out and a mandatory one gets an empty tag.
        vazio = hora == QLatin1String("00:00:00");
        conteudo = Tipo == tcHor ? hora : soDigitosDoTexto(hora);
        break;
    }
    case tcBoolStr:
        // vazio stays false, so false is written even in an optional field.
        conteudo = booleanoDoValor(valor) ? QStringLiteral("true") : QStringLiteral("false");
        break;
    }

    const QString &texto = conteudoDoValor ? *conteudoDoValor : conteudo;
    // One alert at most; the size alerts quote the value as given.
    const qsizetype tamanho = texto.size();
    QString alerta;
    if (ocorrencias == 1 && vazio && tamMin > 0)
        alerta = kMsgNenhumValor;
    else if (tamanho > 0 && tamanho < tamMin)
        alerta = kMsgMenor;
    // Stands outside the chain above, so a text that is too long replaces an alert already chosen.
    if (tamanho > tamMax)
        alerta = kMsgMaior;
    if (!alerta.isEmpty()) {
        // The value quoted comes from the variant again, since the text may have been padded or
        // rounded meanwhile.
        if (alerta != kMsgNenhumValor && !vazio)
            alerta += QLatin1String(" [") + textoDoValor(valor) + QLatin1Char(']');
        wAlerta(aparar(ID), tag, Descricao, alerta);
    }

    // Validation ends here with the alerts collected; neither the TXT nor the XML receives the
    // field.
    if (Opcoes.SomenteValidar)
        return;

    // The TXT takes the text before the XML filter, because escapes belong to the XML only.
    if (!LayoutArquivoTXT.isEmpty())
        wCampoTXT(tag, vazio ? QString() : texto);

    // Callers give the attribute without a leading space. It is written as given, so it must
    // already be well-formed XML.
    if (!atributo.isEmpty())
        atributo.prepend(QLatin1Char(' '));

    QString &x = ArquivoFormatoXML;
    if (ocorrencias == 1 && vazio) {
        if (Opcoes.IdentarXML)
            escreverIdentacao();
        x.append(QLatin1Char('<')).append(tag).append(atributo);
        if (Opcoes.TagVaziaNoFormatoResumido)
            x.append(QLatin1String("/>"));
        else
            x.append(QLatin1String("></")).append(tag).append(QLatin1Char('>'));
        if (Opcoes.IdentarXML)
            x.append(QLatin1String("\r\n"));
    } else if (!vazio) {
        if (Opcoes.IdentarXML)
            escreverIdentacao();
        // Numbers, dates and times are written by this routine in digits and
        // signs that need no filtering; texts do.
        const bool filtrar = ParseTextoXML && (Tipo == tcStr || Tipo == tcStrOrig || Tipo == tcNumStr ||
                                               Tipo == tcEsp || !ehSeparadorSimples(Opcoes.DecimalChar));
        if (filtrar) {
            const QString filtrado = FiltrarTextoXML(Opcoes.RetirarEspacos, texto, Opcoes.RetirarAcentos, true,
                                                     Opcoes.QuebraLinha);
            acrescentar(x, {u"<", tag, atributo, u">", filtrado, u"</", tag, u">"});
        } else {
            acrescentar(x, {u"<", tag, atributo, u">", texto, u"</", tag, u">"});
        }
        if (Opcoes.IdentarXML)
            x.append(QLatin1String("\r\n"));
    }
}

// The number of digits picks the tag: 1 to 11 make a CPF, anything else a CNPJ, including no
// digits at all. Punctuation is removed first, and PreencheZeros pads to 11 or 14, so nine digits
// become a CPF with two leading zeros.
void TGerador::wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    QString digitos = dfeutil::SomenteDigitos(aparar(CNPJCPF));
    qsizetype L = digitos.size();
    const int ocorrencias = obrigatorio ? 1 : 0;
    if (L >= 1 && L <= 11) {
        if (PreencheZeros && L != 11) {
            digitos = preencherZeros(digitos, 11);
            L = 11;
        }
        // The minimum of 0 keeps wCampo from raising its alerts for missing or short values; the
        // checks here judge the number instead.
        wCampo(tcStr, ID2, QStringLiteral("CPF"), 0, 11, ocorrencias, digitos);
        if (!dfeauxiliar::ValidarCPF(digitos))
            wAlerta(ID2, QStringLiteral("CPF"), QStringLiteral("CPF"), kMsgInvalido);
    } else {
        if (PreencheZeros && (obrigatorio || L > 0) && L != 14) {
            digitos = preencherZeros(digitos, 14);
            L = 14;
        }
        wCampo(tcStr, ID1, QStringLiteral("CNPJ"), 0, 14, ocorrencias, digitos);
        if (L > 0 && !dfeauxiliar::ValidarCNPJ(digitos))
            wAlerta(ID1, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), kMsgInvalido);
    }
    // Without padding, a length such as 9 or 12 fits neither document, so the alert names both
    // IDs.
    if (L != 0 && L != 11 && L != 14)
        wAlerta(ID1 + QLatin1Char('-') + ID2, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
                kMsgInvalido);
}

void TGerador::wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio)
{
    if (cPais == 1058) {
        const QString digitos = dfeutil::SomenteDigitos(aparar(CNPJ));
        wCampo(tcEsp, ID, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, digitos,
               QStringLiteral("CNPJ(MF)"));
        if (!dfeauxiliar::ValidarCNPJ(digitos))
            wAlerta(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), kMsgInvalido);
    } else {
        // For another cPais an empty CNPJ tag is written whatever obrigatorio says; the minimum of
        // 0 means no alert comes with it.
        wCampo(tcStr, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
    }
}

void TGerador::wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta)
{
    if (aparar(Alerta).isEmpty())
        return;
    QString linha = Opcoes.FormatoAlerta;
    // TagNivel is read at the moment of the call, so an alert shows the right path only while its
    // group is still open.
    linha.replace(QLatin1String("%TAGNIVEL%"), TagNivel);
    linha.replace(QLatin1String("%TAG%"), TAG);
    linha.replace(QLatin1String("%ID%"), ID);
    linha.replace(QLatin1String("%MSG%"), Alerta);
    linha.replace(QLatin1String("%DESCRICAO%"), aparar(Descricao));
    ListaDeAlertas.append(linha);
}

// Nothing is escaped or indented here: the caller supplies finished XML.
void TGerador::wTexto(const QString &Texto)
{
    ArquivoFormatoXML += Texto;
}

void TGerador::DefinirIDNivel(const QString &ID)
{
    if (ID.isEmpty())
        IDNivel.clear();
    else
        IDNivel = ID.isUpper() ? ID : ID.toUpper();
    if (LayoutArquivoTXT.isEmpty() || ID.isEmpty())
        return;
    const QString marca = QLatin1Char('<') + IDNivel + QLatin1Char('>');
    // Each call copies the group's layout lines once more, so a group that repeats has a fresh set
    // of slots for each occurrence. These lines end in a bare CR until AjustarLayoutTXT writes the
    // final line ends.
    for (const QString &linha : LayoutArquivoTXT)
        if (linha.toUpper().contains(marca))
            ArquivoFormatoTXT += linha + QLatin1Char('\r');
}

// Finds the lines that have both the marker of the current group and the field's slot, and puts
// the value after the bar: |vProd¨ with 10.00 becomes |10.00. A filled slot is gone, so when the
// group repeats, the value goes to lines where the slot is still open.
void TGerador::wCampoTXT(const QString &TAG, const QString &valor)
{
    if (LayoutArquivoTXT.isEmpty())
        return;
    const QString marca = QLatin1Char('<') + IDNivel + QLatin1Char('>');
    const QString slot = QLatin1Char('|') + aparar(TAG) + kSlot;
    QStringList linhas = linhasDe(ArquivoFormatoTXT);
    bool mudou = false;
    for (QString &linha : linhas) {
        if (!linha.contains(marca, Qt::CaseInsensitive) || !linha.contains(slot, Qt::CaseInsensitive))
            continue;
        const qsizetype p = linha.indexOf(slot, 0, Qt::CaseInsensitive);
        linha.replace(p, slot.size(), QLatin1Char('|') + valor);
        mudou = true;
    }
    if (mudou) {
        ArquivoFormatoTXT.clear();
        for (const QString &linha : linhas)
            ArquivoFormatoTXT += linha + QLatin1Char('\r');
    }
}

// The steps depend on their order. The first one recognises an untouched line because it equals
// its layout line in full, marker and slots included, and each later step changes the lines.
void TGerador::AjustarLayoutTXT(const QString &Id)
{
    if (LayoutArquivoTXT.isEmpty())
        return;

    // a. lines no slot of which was filled go.
    QStringList mantidas;
    // A line without slots is kept even when it equals the layout, since it had nothing to fill.
    // One filled slot, even with an empty value, is enough to keep a line.
    for (const QString &linha : linhasDe(ArquivoFormatoTXT))
        if (!(linha.contains(kSlot) && LayoutArquivoTXT.contains(linha)))
            mantidas.append(linha);

    // b. the document identifier.
    for (QString &linha : mantidas) {
        const qsizetype p = linha.indexOf(QLatin1String("^ID^"));
        if (p > 0)
            linha.replace(p, 4, Id);
    }

    // c. unfilled slots become empty fields.
    QStringList vagas;
    for (const QString &linha : LayoutArquivoTXT) {
        QStringList daLinha;
        qsizetype fim = linha.indexOf(kSlot);
        while (fim >= 0) {
            // A slot runs from the last bar before the sign up to the sign itself. In
            // A|vBC¨|vICMS¨ the two slots are |vBC¨ and |vICMS¨; signs with no bar before them are
            // passed over.
            const qsizetype barra = linha.lastIndexOf(QLatin1Char('|'), fim);
            if (barra >= 0) {
                const QString slot = linha.mid(barra, fim - barra + 1);
                if (!daLinha.contains(slot))
                    daLinha.append(slot);
            }
            fim = linha.indexOf(kSlot, fim + 1);
        }
        vagas += daLinha;
    }
    for (const QString &slot : vagas)
        for (QString &linha : mantidas) {
            const qsizetype p = linha.indexOf(slot);
            // The bar stays, so the number of fields and the position of those that follow do not
            // change.
            if (p >= 0)
                linha.replace(p, slot.size(), QLatin1String("|"));
        }

    // d. the group marker goes; record names like C02A are written C02a.
    for (QString &linha : mantidas) {
        const qsizetype gt = linha.indexOf(QLatin1Char('>'));
        if (gt < 0)
            continue;
        linha = rtl::Trim(linha.mid(gt + 1));
        const qsizetype barra = linha.indexOf(QLatin1Char('|'));
        const QString registro = barra < 0 ? linha : linha.left(barra);
        // The length test leaves short names such as A alone, and NOTA FISCAL is exempt because it
        // ends in a letter as well.
        if (registro.size() >= 3 && registro != QLatin1String("NOTA FISCAL") && registro.back().isLetter())
            linha[registro.size() - 1] = linha.at(registro.size() - 1).toLower();
    }

    // e.
    ArquivoFormatoTXT.clear();
    for (const QString &linha : mantidas)
        ArquivoFormatoTXT += linha + QLatin1String("\r\n");
}
