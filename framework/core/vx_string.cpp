/*
 * Builds and checks text: numbers, amounts and dates in words, padded columns, accent-free text,
 * phone numbers and documents, search conditions and values for SQL, HTML fragments and Portuguese
 * ordering. Nearly all of it works from the arguments alone: public functions filter or measure
 * their input with the small helpers in the unnamed namespace, then assemble a new string. The
 * numbers in words come from one recursive function that splits off the largest unit and calls
 * itself for the rest. The state registration check is different: it calls a shared library
 * through a replaceable loader, and the file name and loader it uses are shared by the whole
 * process.
 */
#include "vx_string.h"

#include "platform/rtl/checkdigit.h"
#include "platform/rtl/rtl.h"
#include "vx_trataerros.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaType>
#include <QUuid>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Word tables of the numbers in words.
constexpr std::array<const char16_t *, 19> kUnidades = {
    u"um",     u"dois",      u"três",     u"quatro",  u"cinco",   u"seis",  u"sete",
    u"oito",   u"nove",      u"dez",      u"onze",    u"doze",    u"treze", u"quatorze",
    u"quinze", u"dezesseis", u"dezesete", u"dezoito", u"dezenove"};
// Indexed by tens minus two, since the words for 10 to 19 are in kUnidades: 20 is entry 0 and 90
// is entry 7.
constexpr std::array<const char16_t *, 8> kDezenas = {u"vinte",    u"trinta",  u"quarenta", u"cinquenta",
                                                      u"sessenta", u"setenta", u"oitenta",  u"noventa"};
// Indexed by hundreds minus one. "cento" serves 101 to 199 only; exactly 100 is "cem" and is
// handled before this table is used.
constexpr std::array<const char16_t *, 9> kCentenas = {u"cento",        u"duzentos",   u"trezentos",
                                                       u"quatrocentos", u"quinhentos", u"seiscentos",
                                                       u"setecentos",   u"oitocentos", u"novecentos"};
constexpr std::array<const char16_t *, 12> kMeses = {u"janeiro",  u"fevereiro", u"março",    u"abril",
                                                     u"maio",     u"junho",     u"julho",    u"agosto",
                                                     u"setembro", u"outubro",   u"novembro", u"dezembro"};

// Accented letters and their plain partners, position by position.
constexpr char16_t kAcentos[] = u"àèìòùâêîôûãõáéíóúçäëïöüÀÈÌÒÙÂÊÎÔÛÃÕÁÉÍÓÚÇÄËÏÖÜ&";
constexpr char16_t kSemAcentos[] = u"aeiouaeiouaoaeioucaeiouAEIOUAEIOUAOAEIOUCAEIOUE";
// 47 characters and the terminator in each. A letter added to one table must get its partner at
// the same position in the other, or all later pairs shift.
static_assert(std::size(kAcentos) == 48 && std::size(kSemAcentos) == 48);

// The same table by code for U+00C0 to U+00FF (0: no change there), so a
// letter is looked up at once, not searched for.
constexpr std::array<char16_t, 64> kSemAcentoLatin1 = [] {
    std::array<char16_t, 64> t{};
    for (size_t i = 0; kAcentos[i] != 0; ++i)
        if (kAcentos[i] >= 0xC0 && kAcentos[i] <= 0xFF)
            t[kAcentos[i] - 0xC0] = kSemAcentos[i];
    return t;
}();

// The receipt printers take out fewer accents: only these letters, with the
// partners of the table above; "è", "ñ", "&" and the rest reach the printer
// as they are.
constexpr char16_t kAcentosCupom[] = u"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ";
constexpr std::array<char16_t, 64> kSemAcentoCupomLatin1 = [] {
    std::array<char16_t, 64> t{};
    // A letter added to kAcentosCupom must also be in kAcentos, or its entry stays 0 and it is not
    // replaced. One outside U+00C0 to U+00FF would index past the array, which a constant
    // expression rejects at build time.
    for (size_t i = 0; kAcentosCupom[i] != 0; ++i)
        t[kAcentosCupom[i] - 0xC0] = kSemAcentoLatin1[kAcentosCupom[i] - 0xC0];
    return t;
}();
static_assert(std::size(kAcentosCupom) == 29);

// The text with the table's letters replaced; a text without a letter at or
// above U+00C0 (nearly every text) is given back as it is, uncopied.
QString trocaAcentos(const QString &texto, const std::array<char16_t, 64> &tabela, bool eComercial)
{
    // With eComercial unset, "&" counts as unaccented, so a text whose only special character is
    // "&" also takes the quick way out.
    const auto semAcento = [eComercial](QChar c) { return c.unicode() < 0xC0 && (!eComercial || c != u'&'); };
    if (std::all_of(texto.cbegin(), texto.cend(), semAcento))
        return texto;
    QString r = texto;
    for (QChar &c : r) {
        const char16_t u = c.unicode();
        if (eComercial && u == u'&')
            c = QLatin1Char('E');
        else if (u >= 0xC0 && u <= 0xFF && tabela[u - 0xC0] != 0)
            c = QChar(tabela[u - 0xC0]);
    }
    return r;
}

constexpr char kEntryPoint[] = "ConsisteInscricaoEstadual";

QString word(const char16_t *w)
{
    return QString::fromUtf16(w);
}

// The character classes of this unit hold only characters below code 256.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
// The comma and hyphen pass but the point does not, so "1.234,50" is filtered to "1234,50".
bool isNumberChar(QChar c)
{
    return isDigit(c) || c == QLatin1Char(',') || c == QLatin1Char('-');
}
bool isFiscalChar(QChar c)
{
    static const QString letras = QStringLiteral("EINOSTeinost");
    return isDigit(c) || letras.contains(c);
}
bool isCityChar(QChar c)
{
    return isLetter(c) || isDigit(c) || c == QLatin1Char(' ') || c == QLatin1Char('-');
}

template <typename Pred> QString keepOnly(const QString &s, Pred pred)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (pred(c))
            out += c;
    return out;
}

// Text up to the character count, as the classic Copy(s, 1, n) does.
QString cut(const QString &s, int width)
{
    // The test for zero or less is needed because QString::left gives back the whole string for a
    // negative count.
    return width <= 0 ? QString() : s.left(width);
}

QString numberInWords(int64_t n, const QString &code);

// Words for n split at the unit, with the rest joined by " e ". The singular is chosen by
// comparing the whole n, not the quotient, with oneLimit: 1500000 is still within 1999999 and
// gives "um milhão e quinhentos mil", while 2000000 gives "dois milhões". The unit must not exceed
// n, or the leading number would be empty.
QString scaled(int64_t n, int64_t unit, const QString &one, const QString &many, int64_t oneLimit,
               const QString &code)
{
    QString r = numberInWords(n / unit, code) + (n <= oneLimit ? one : many);
    if (n % unit != 0)
        r += QStringLiteral(" e ") + numberInWords(n % unit, code);
    return r;
}

// DecodSub: a whole number in words. Traces every call, as it recurses.
QString numberInWords(int64_t n, const QString &code)
{
    TraceExec(QStringLiteral("DecodSub"), code);
    // Zero and negative numbers have no words. Callers therefore test the remainder before they
    // add " e ", so that no joining word is left hanging.
    if (n <= 0)
        return QString();
    if (n < 20)
        return word(kUnidades[n - 1]);
    if (n < 100) {
        QString r = word(kDezenas[n / 10 - 2]);
        if (n % 10 != 0)
            r += QStringLiteral(" e ") + numberInWords(n % 10, code);
        return r;
    }
    if (n == 100)
        return QStringLiteral("cem");
    if (n < 1000) {
        QString r = word(kCentenas[n / 100 - 1]);
        if (n % 100 != 0)
            r += QStringLiteral(" e ") + numberInWords(n % 100, code);
        return r;
    }
    // The thousands go through the same function: 1234 splits into 1 and 234 and gives "um mil e
    // duzentos e trinta e quatro".
    if (n < 1000000) {
        QString r = numberInWords(n / 1000, code) + QStringLiteral(" mil");
        if (n % 1000 != 0)
            r += QStringLiteral(" e ") + numberInWords(n % 1000, code);
        return r;
    }
    if (n < 1000000000LL)
        return scaled(n, 1000000LL, QStringLiteral(" milhão"), QStringLiteral(" milhões"), 1999999LL, code);
    if (n < 1000000000000LL)
        return scaled(n, 1000000000LL, QStringLiteral(" bilhão"), QStringLiteral(" bilhões"), 1999999999LL,
                      code);
    if (n < 1000000000000000LL)
        return scaled(n, 1000000000000LL, QStringLiteral(" trilhão"), QStringLiteral(" trilhões"),
                      1999999999999LL, code);
    return QString();
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// GetValues: first and last position (1-based, 0 when absent) of a mask character.
void maskRange(const QString &mascara, QChar c, int &primeiro, int &ultimo)
{
    TraceExec(QStringLiteral("GetValues"), QStringLiteral("STRING888"));
    primeiro = static_cast<int>(mascara.indexOf(c)) + 1;
    ultimo = static_cast<int>(mascara.lastIndexOf(c)) + 1;
}

// One LIKE test of the search terms; "--" in front makes it a NOT LIKE joined with AND.
void sqlLike(const QString &campo, const QString &termo, QString &condicao)
{
    const bool negativo = termo.startsWith(QStringLiteral("--"));
    const QString t = negativo ? termo.mid(2) : termo;
    // A bare "(" means that no test has been added yet, so the first term gets no joining word.
    // The caller must start condicao with exactly that text.
    if (condicao != QStringLiteral("("))
        condicao += negativo ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    condicao += QStringLiteral("(") + campo +
                (negativo ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
                rtl::QuotedStr(QStringLiteral("%") + t + QStringLiteral("%")) + QStringLiteral(")");
}

// Number in the shortest general form with "." as decimal separator.
QString sqlNumber(const QString &regional)
{
    QString s = regional;
    return s.replace(rtl::FormatSettings().DecimalSeparator, QLatin1Char('.'));
}

class DlLibraryLoader : public vxstring::TIELibraryLoader
{
  public:
    void *open(const QString &fileName) override
    {
        QString path = fileName;
        // A bare file name is looked for beside the program first. If it is not there, or no
        // application object exists yet, the name goes to dlopen unchanged and the system's own
        // search path applies.
        if (!fileName.contains(QLatin1Char('/')) && QCoreApplication::instance()) {
            const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
            if (QFileInfo::exists(beside))
                path = beside;
        }
        // RTLD_NOW makes a library with unresolved symbols fail here, where the null handle is
        // tested, and not later in the middle of a call. RTLD_LOCAL keeps its symbols from being
        // used to resolve those of libraries loaded later.
        return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    }
    vxstring::ConsisteInscricaoEstadualFn entryPoint(void *library, const char *name) override
    {
        return reinterpret_cast<vxstring::ConsisteInscricaoEstadualFn>(dlsym(library, name));
    }
    void close(void *library) override { dlclose(library); }
};

struct IELibrarySetup
{
    QString name = QStringLiteral("DllInscE32.so");
    std::unique_ptr<vxstring::TIELibraryLoader> loader = std::make_unique<DlLibraryLoader>();
};

// Built on first use, so it is ready even when another unit's static initialisation asks for it.
// ValidaIE and the setters in vxstring all work on this one object.
IELibrarySetup &ieSetup()
{
    static IELibrarySetup s;
    return s;
}

} // namespace

// The limit counts UTF-16 units and leaves out the ellipsis, so a shortened text can be limite + 1
// long. With a limit of zero or less, a text that is not empty becomes the ellipsis alone.
QString TrechoParaMensagem(const QString &texto, qsizetype limite)
{
    if (texto.size() <= limite)
        return texto;
    qsizetype corte = std::max<qsizetype>(limite, 0);
    // A cut right after a high surrogate would leave half a character, so the whole pair is
    // dropped.
    if (corte > 0 && texto.at(corte - 1).isHighSurrogate())
        --corte;
    return texto.left(corte) + QChar(0x2026);
}

QString CopyRight(const QString &texto, int count)
{
    TraceExec(QStringLiteral("CopyRight"), QStringLiteral("STRING93"));
    // QString::right returns the whole text for a negative count, so that case is answered first.
    if (count <= 0)
        return QString();
    return texto.right(count);
}

// The layout depends only on the number of digits: 8 splits as 4-4, 9 as 5-4, and 10 or 11 put the
// first two in parentheses as the area code. Typed punctuation is discarded before counting. Up to
// seven digits come back bare.
QString NormalizaTelefone(const QString &texto, bool traco, bool /*reservado*/)
{
    TraceExec(QStringLiteral("NormalizaTelefone"), QStringLiteral("STRING335"));
    const QString d = keepOnly(texto, isDigit);
    const QString dash = QStringLiteral("-");
    switch (d.size()) {
    case 8:
        return traco ? d.left(4) + dash + d.mid(4) : d;
    case 9:
        return traco ? d.left(5) + dash + d.mid(5) : d;
    case 10:
        return QStringLiteral("(") + d.left(2) + QStringLiteral(")") +
               (traco ? d.mid(2, 4) + dash + d.mid(6) : d.mid(2));
    case 11:
        return QStringLiteral("(") + d.left(2) + QStringLiteral(")") +
               (traco ? d.mid(2, 5) + dash + d.mid(7) : d.mid(2));
    default:
        break;
    }
    if (d.size() < 12)
        return d;
    // Several numbers typed together: the first with its area code, the rest in pieces of eight.
    QString r = NormalizaTelefone(d.left(10), traco);
    // Eighteen digits, 113333444455556666, give "(11)3333-4444 / 5555-6666" with traco set. A last
    // piece shorter than eight digits is added without a dash.
    for (qsizetype i = 10; i < d.size(); i += 8)
        r += QStringLiteral(" / ") + NormalizaTelefone(d.mid(i, 8), traco);
    return r;
}

// Returns the library's own 0 or 1, or a code for why there is no verdict: 2 when the library
// cannot be loaded, 3 when it has no such entry point, 4 when it answers with another value. The
// library is loaded and released again on each call.
int ValidaIE(const QString &ie, const QString &uf)
{
    TraceExec(QStringLiteral("ValidaIE"), QStringLiteral("STRING389"));
    vxstring::TIELibraryLoader &loader = *ieSetup().loader;
    void *lib = loader.open(ieSetup().name);
    if (!lib)
        return 2;
    // Releases the library on every way out, also when the entry point is missing. It must be
    // declared before the function pointer is used, as that pointer is valid only while the
    // library stays loaded.
    struct Unload
    {
        vxstring::TIELibraryLoader &l;
        void *h;
        ~Unload() { l.close(h); }
    } unload{loader, lib};

    const auto consiste = loader.entryPoint(lib, kEntryPoint);
    if (!consiste)
        return 3;
    // Both byte arrays are named variables because the library receives bare pointers into them,
    // which must stay valid until the call returns.
    const QByteArray numero = rtl::toCp1252(ExtractNumbers(ie, true));
    const QByteArray estado = rtl::toCp1252(uf);
    const int r = consiste(numero.constData(), estado.constData());
    return (r == 0 || r == 1) ? r : 4;
}

QString GetTextBetween(const QString &texto, const QString &inicio, const QString &fim)
{
    TraceExec(QStringLiteral("GetTextBetween"), QStringLiteral("STRING420"));
    // Without the start marker the text is taken from the marker's length on.
    QString resto = rtl::Copy(texto, rtl::Pos(inicio, texto) + inicio.size(), texto.size() + 1);
    // Pos counts from 1, so one is taken off to stop just before the end marker. A rest that is
    // blank is returned as it is, without looking for the marker.
    if (!rtl::Trim(resto).isEmpty())
        resto = rtl::Copy(resto, 1, rtl::Pos(fim, resto) - 1);
    return resto;
}

QString EnderecoCompleto(const QString &endereco, const QString &numero, const QString &complemento,
                         const QString &bairro, const QString &cidade, const QString &uf, const QString &cep)
{
    TraceExec(QStringLiteral("EnderecoCompleto"), QStringLiteral("STRING444"));
    auto filled = [](const QString &s) { return !rtl::Trim(s).isEmpty(); };
    const QString cidadeUf = uf.isEmpty() ? cidade : cidade + QStringLiteral("/") + uf;
    // Without a street the number, complement, district and postal code are left out too, and only
    // the city and state remain.
    if (!filled(endereco))
        return cidadeUf;
    QString r = endereco;
    for (const QString *parte : {&numero, &complemento, &bairro})
        if (filled(*parte))
            r += QStringLiteral(", ") + *parte;
    // The state is written only together with a city; with a blank city it does not appear after
    // the street.
    if (filled(cidade))
        r += QStringLiteral(" - ") + cidadeUf;
    if (filled(cep))
        r += QStringLiteral(" - CEP: ") + cep;
    return r;
}

QString VariantToStr(const QVariant &valor)
{
    TraceExec(QStringLiteral("VariantToStr"), QStringLiteral("STRING508"));
    const QMetaType tipo = valor.metaType();
    // Currency is tested apart from the switch because its type id is assigned at run time and
    // cannot be a case label.
    if (tipo == QMetaType::fromType<rtl::Currency>())
        return sqlNumber(rtl::CurrToStr(valor.value<rtl::Currency>()));
    switch (tipo.id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        return QString::number(valor.toLongLong());
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(valor.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return sqlNumber(rtl::FloatToStr(valor.toDouble()));
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // Always month, day, year, whatever the regional order, though the separator is the
        // regional one. With "/" the fifth of March 2024 becomes '03/05/2024'. The time of a
        // QDateTime is dropped.
        const QDate d = valor.toDate();
        const QChar sep = rtl::FormatSettings().DateSeparator;
        return QStringLiteral("'") + twoDigits(d.month()) + sep + twoDigits(d.day()) + sep +
               QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + QStringLiteral("'");
    }
    case QMetaType::QString:
        return rtl::QuotedStr(valor.toString());
    case QMetaType::QByteArray:
        return rtl::QuotedStr(rtl::fromCp1252(valor.toByteArray()));
    // Types not listed above, among them bool and an invalid variant, give an empty text without
    // quotes, which the caller has to expect when it builds a statement.
    default:
        return QString();
    }
}

QString AlinhaDireita(const QString &texto, int largura, const QString &preenche)
{
    TraceExec(QStringLiteral("AlinhaDireita"), QStringLiteral("STRING549"));
    QString r = cut(texto, largura);
    // An empty fill never makes the text longer, so the loop below would not end. The other two
    // alignment functions return early for the same reason.
    if (preenche.isEmpty())
        return r;
    // A one-character fill (nearly always) in one step, not one per position.
    if (preenche.size() == 1)
        return r.size() < largura ? QString(largura - r.size(), preenche[0]) + r : r;
    while (r.size() < largura)
        r.prepend(preenche);
    return r;
}

QString AlinhaEsquerda(const QString &texto, int largura, const QString &preenche)
{
    TraceExec(QStringLiteral("AlinhaEsquerda"), QStringLiteral("STRING557"));
    QString r = cut(texto, largura);
    if (preenche.isEmpty())
        return r;
    if (preenche.size() == 1) {
        if (r.size() < largura)
            r.resize(largura, preenche[0]);
        return r;
    }
    r.reserve(largura + preenche.size());
    while (r.size() < largura)
        r.append(preenche);
    // A fill of several characters can overshoot the width: "7" at width 4 with "ab" grows to
    // "7abab" and is cut to "7aba".
    return cut(r, largura);
}

QString AlinhaCentro(const QString &texto, int largura, const QString &preenche)
{
    TraceExec(QStringLiteral("AlinhaCentro"), QStringLiteral("STRING566"));
    QString r = cut(texto, largura);
    if (preenche.isEmpty())
        return r;
    // Each round adds the fill on both sides, and the final cut takes any excess from the right.
    // "abc" at width 6 with spaces grows to 5, then 7, and ends with two spaces before it and one
    // after.
    while (r.size() < largura)
        r = preenche + r + preenche;
    return cut(r, largura);
}

QString RemoveAcento(const QString &texto)
{
    TraceExec(QStringLiteral("RemoveAcento"), QStringLiteral("STRING580"));
    return trocaAcentos(texto, kSemAcentoLatin1, true);
}

QString RemoveAcentoCupom(const QString &texto)
{
    return trocaAcentos(texto, kSemAcentoCupomLatin1, false);
}

QString RemoveEspeciaisCidades(const QString &texto)
{
    TraceExec(QStringLiteral("RemoveEspeciaisCidades"), QStringLiteral("STRING605"));
    // The accents must go first, as isCityChar accepts plain letters only: "São" would otherwise
    // lose its "ã" instead of becoming "Sao". "&" has become "E" by then and is kept.
    return keepOnly(RemoveAcento(texto), isCityChar);
}

// Returns the code with its last character replaced by the computed check digit; the caller
// compares the result with its input to validate it. An empty code gives "0".
QString ValidaEAN(const QString &codigo)
{
    TraceExec(QStringLiteral("ValidaEAN"), QStringLiteral("STRING620"));
    const QString dados = codigo.left(std::max<qsizetype>(0, codigo.size() - 1));
    // Padding to 13 puts the last data digit on an odd position, so it has weight 3 in short and
    // long codes alike.
    const QString preenchido = dados.rightJustified(13, QLatin1Char('0'));
    int soma = 0;
    for (qsizetype i = 0; i < preenchido.size(); ++i) {
        const int digito = rtl::StrToInt(QString(preenchido[i])); // a non-digit raises here
        soma += digito * ((i + 1) % 2 == 1 ? 3 : 1);
    }
    // For 12345670 the data digits 1234567 sum to 3+2+9+4+15+6+21 = 60, so the digit is 0. The
    // outer remainder turns the 10 of that case into 0.
    return dados + QString::number((10 - soma % 10) % 10);
}

// Recomputes the check digits of a CPF (11 digits) or CNPJ (14). The last two characters must be
// present, even as placeholders, because they are dropped unread. The mask in front of them is
// kept: "123.456.789-00" keeps "123.456.789-" and gets the digits computed from 123456789.
QString CalculaCnpjCpf(const QString &documento)
{
    TraceExec(QStringLiteral("CalculaCnpjCpf"), QStringLiteral("STRING642"));
    QString resultado = documento.left(std::max<qsizetype>(0, documento.size() - 2));
    QString numeros;
    for (QChar c : documento)
        if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char('\\'))
            numeros += c;
    // The length is tested with the two check positions still included. Any other length returns
    // the text without its last two characters and without new digits.
    if (numeros.size() != 11 && numeros.size() != 14)
        return resultado;
    numeros.chop(2);
    return resultado + rtl::DigitosCnpjCpf(numeros);
}

QString FormataCnpjCpf(const QString &documento)
{
    QString numeros;
    for (QChar c : documento) {
        if (c.isDigit())
            numeros += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && !c.isSpace())
            return documento; // not a bare or masked number: left alone
    }
    // 12345678909 becomes 123.456.789-09. A number already masked comes out in the same form,
    // since the mask was stripped above.
    if (numeros.size() == 11)
        return numeros.left(3) + QLatin1Char('.') + numeros.mid(3, 3) + QLatin1Char('.') + numeros.mid(6, 3) +
               QLatin1Char('-') + numeros.mid(9);
    if (numeros.size() == 14)
        return numeros.left(2) + QLatin1Char('.') + numeros.mid(2, 3) + QLatin1Char('.') + numeros.mid(5, 3) +
               QLatin1Char('/') + numeros.mid(8, 4) + QLatin1Char('-') + numeros.mid(12);
    return documento;
}

QString DataExtenso(const QDate &data, int tipo)
{
    TraceExec(QStringLiteral("DataExtenso"), QStringLiteral("STRING752"));
    // An invalid date has month 0, which would index before the start of kMeses.
    if (!data.isValid())
        return QString();
    const QString code = QStringLiteral("STRING684");
    switch (tipo) {
    case 1:
        return QStringLiteral("dia ") + numberInWords(data.day(), code) + QStringLiteral(" (") +
               twoDigits(data.day()) + QStringLiteral("). do mês de ") + word(kMeses[data.month() - 1]) +
               QStringLiteral(" (") + twoDigits(data.month()) + QStringLiteral("), de ") +
               numberInWords(data.year(), code) + QStringLiteral(" (") +
               QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0')) + QStringLiteral(")");
    case 2:
        return rtl::FormatDateTime(rtl::FormatSettings().LongDateFormat, data);
    default:
        return QString();
    }
}

QString Extenso(double valor, bool moeda)
{
    TraceExec(QStringLiteral("Extenso"), QStringLiteral("STRING848"));
    const QString code = QStringLiteral("STRING776");
    // Beyond the words of the scale (trillions) there is nothing to write.
    if (!(std::fabs(valor) < 1e15))
        return QString();
    if (!moeda)
        return numberInWords(static_cast<int64_t>(std::trunc(valor)), code);

    // Whole cents, halves away from zero. The words follow the rounded amount,
    // so 9.999999 (a sum of parcels) reads "dez reais".
    const double c = valor / 0.01;
    // 9.999999 gives c = 999.9999, and adding 0.5 and truncating makes 1000 cents: 10 whole and 0
    // cents.
    const int64_t centavosTotal = static_cast<int64_t>(std::trunc(c < 0 ? c - 0.5 : c + 0.5));
    const int64_t inteiro = centavosTotal / 100;
    const int64_t centavos = centavosTotal % 100;

    QString r = numberInWords(inteiro, code);
    // The " e " is added here before the cents are known. With no cents the last branch chops
    // these three characters off again; for a zero amount the text is already empty and chopping
    // does nothing.
    if (!r.isEmpty())
        r += inteiro > 1 ? QStringLiteral(" reais e ") : QStringLiteral(" real e ");
    r += numberInWords(centavos, code);
    if (centavos > 1)
        r += QStringLiteral(" centavos");
    else if (centavos == 1)
        r += QStringLiteral(" centavo");
    else
        r.chop(3);
    return r;
}

// Splits a scale barcode by a mask in which P marks the code's positions and Q those of the value.
// With mask "#PPPPQQQQ" and barcode "12345678", P stands at 2 to 5 and Q at 6 to 9; the one flag
// shifts them to 1 to 4 and 5 to 8. The code is "1234", and 5678 is divided by 100 and then by 10
// to give 5.678. peso is true because "$" is absent.
void GetBarcodeBalanca(const QString &barcode, const QString &mascara, QString &codigo, bool &peso,
                       double &valor)
{
    TraceExec(QStringLiteral("GetBarcodeBalanca"), QStringLiteral("STRING906"));
    int pIni, pFim, qIni, qFim;
    maskRange(mascara, QLatin1Char('P'), pIni, pFim);
    maskRange(mascara, QLatin1Char('Q'), qIni, qFim);
    // The flags stand at the start of the mask and take no position in the barcode.
    for (QChar flag : {QLatin1Char('$'), QLatin1Char('#'), QLatin1Char('D'), QLatin1Char('E')}) {
        // The shift is one per kind of flag, so each flag may stand in the mask only once.
        if (mascara.contains(flag)) {
            --pIni;
            --pFim;
            --qIni;
            --qFim;
        }
    }
    const bool temP = mascara.contains(QLatin1Char('P'));
    const bool temQ = mascara.contains(QLatin1Char('Q'));

    codigo = temP ? rtl::Copy(barcode, pIni, pFim - pIni + 1) : QString();
    valor = 0;
    if (temQ) {
        valor = rtl::StrToFloat(rtl::Copy(barcode, qIni, qFim - qIni + 1)) / 100;
        if (mascara.contains(QLatin1Char('#')))
            valor /= 10;
    }
    // E keeps leading zeros and D keeps trailing ones. Without either, "00120" becomes "12".
    if (!mascara.contains(QLatin1Char('E'))) {
        qsizetype i = 0;
        while (i < codigo.size() && codigo[i] == QLatin1Char('0'))
            ++i;
        codigo.remove(0, i);
    }
    if (!mascara.contains(QLatin1Char('D'))) {
        qsizetype n = codigo.size();
        while (n > 0 && codigo[n - 1] == QLatin1Char('0'))
            --n;
        codigo.truncate(n);
    }
    // A code of nothing but zeros is stripped bare above, and a mask without P gives no code at
    // all; both end up as "0".
    if (codigo.isEmpty())
        codigo = QStringLiteral("0");
    peso = !mascara.contains(QLatin1Char('$'));
}

// Turns terms separated by semicolons into one parenthesised condition: "a;--b" on X gives ((X
// LIKE '%a%') AND (X NOT LIKE '%b%')). With maiusculas both the field and the terms are put in
// upper case, so that case makes no difference. The terms are quoted but campo is inserted as it
// stands, so it must be a valid column or expression.
QString Desmembra(const QString &campo, const QString &termos, bool maiusculas)
{
    TraceExec(QStringLiteral("Desmembra"), QStringLiteral("STRING1002"));
    const QString expressao = maiusculas ? QStringLiteral("UPPER(") + campo + QStringLiteral(")") : campo;
    QString resto = rtl::Trim(maiusculas ? rtl::AnsiUpperCase(termos) : termos);
    QString condicao = QStringLiteral("(");
    qsizetype p;
    while ((p = resto.indexOf(QLatin1Char(';'))) >= 0) {
        sqlLike(expressao, resto.left(p), condicao);
        resto = resto.mid(p + 1);
    }
    if (!rtl::Trim(resto).isEmpty())
        sqlLike(expressao, resto, condicao);
    condicao += QStringLiteral(")");
    // With no terms the caller still gets a complete condition to place after WHERE or AND, not an
    // empty pair of parentheses.
    if (condicao == QStringLiteral("()"))
        return expressao + QStringLiteral(" LIKE ") + rtl::QuotedStr(QStringLiteral("%%"));
    return condicao;
}

QString StrToHtml(const QString &texto, const THtmlFont *fonte)
{
    TraceExec(QStringLiteral("StrToHtml"), QStringLiteral("STRING1071"));
    QString r = texto;
    // "&" has to be replaced first, or the ampersands of the entities written for "<" and ">"
    // would be replaced again.
    r.replace(QLatin1Char('&'), QStringLiteral("&AMP;"));
    r.replace(QLatin1Char('<'), QStringLiteral("&LT;"));
    r.replace(QLatin1Char('>'), QStringLiteral("&GT;"));
    if (!fonte)
        return r;
    QString abre =
        QStringLiteral("<FONT FACE=\"%1\" COLOR=\"%2\">").arg(fonte->Name, ColorToHtml(fonte->Color));
    QString fecha = QStringLiteral("</FONT>");
    const std::array<std::pair<bool, QString>, 4> estilos = {{{fonte->Bold, QStringLiteral("B")},
                                                              {fonte->Italic, QStringLiteral("I")},
                                                              {fonte->Underline, QStringLiteral("U")},
                                                              {fonte->StrikeOut, QStringLiteral("S")}}};
    for (const auto &[ativo, tag] : estilos) {
        if (ativo) {
            abre += QStringLiteral("<") + tag + QStringLiteral(">");
            // Closing tags are put in front, so they mirror the opening order: bold and italic
            // open as <B><I> and close as </I></B>.
            fecha.prepend(QStringLiteral("</") + tag + QStringLiteral(">"));
        }
    }
    return abre + r + fecha;
}

QString ColorToHtml(uint32_t rgb)
{
    TraceExec(QStringLiteral("ColorToHtml"), QStringLiteral("STRING1105"));
    // The mask drops the top byte, so there are never more than six digits; the zero fill makes
    // 255 "#0000FF".
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// True for an empty text, as no character fails the test, and false for a sign or a space. The
// size of the number is not looked at.
bool CheckInteger(const QString &texto)
{
    TraceExec(QStringLiteral("CheckInteger"), QStringLiteral("STRING1114"));
    return std::all_of(texto.begin(), texto.end(), isDigit);
}

// Unlike GetTextBetween, this keeps the start marker: "a[b]c" with "[" and "]" gives "[b]".
// Without the start marker the result is empty; without the end marker it runs to the end of the
// text.
QString GetTextInterval(const QString &texto, const QString &inicio, const QString &fim)
{
    TraceExec(QStringLiteral("GetTextInterval"), QStringLiteral("STRING1128"));
    const qsizetype p = rtl::Pos(inicio, texto);
    if (p == 0)
        return QString();
    const QString pedaco = rtl::Copy(texto, p, texto.size());
    const qsizetype f = rtl::Pos(fim, pedaco);
    return f == 0 ? pedaco : rtl::Copy(pedaco, 1, f);
}

QString ExtractNumbers(const QString &texto, bool separadores)
{
    TraceExec(QStringLiteral("ExtractNumbers"), QStringLiteral("STRING1142"));
    return separadores ? keepOnly(texto, isNumberChar) : keepOnly(texto, isDigit);
}

QString ExtractNumbersFiscal(const QString &texto)
{
    TraceExec(QStringLiteral("ExtractNumbersFiscal"), QStringLiteral("STRING1163"));
    return keepOnly(texto, isFiscalChar);
}

bool TextInArray(const QString &texto, const QStringList &lista)
{
    TraceExec(QStringLiteral("TextInArray"), QStringLiteral("STRING1239"));
    return lista.contains(texto, Qt::CaseSensitive);
}

QString GetGUID(bool semChaves)
{
    return QUuid::createUuid().toString(semChaves ? QUuid::WithoutBraces : QUuid::WithBraces).toUpper();
}

namespace vxstring {

namespace {

const QCollator &portugueseCollator()
{
    // One collator per thread, since a QCollator may not be used by several threads at once, and
    // kept because building one for each comparison would be slow.
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

void sortPortuguese(QStringList &names)
{
    // Names that differ only in case compare as equal, and the stable sort leaves them in the
    // order they came in.
    std::stable_sort(names.begin(), names.end(), portugueseCollator());
}

int comparePortuguese(const QString &a, const QString &b)
{
    return portugueseCollator().compare(a, b);
}

QString ieLibraryName()
{
    return ieSetup().name;
}

void setIELibraryName(const QString &fileName)
{
    ieSetup().name = fileName;
}

// Installs the loader for later ValidaIE calls and hands the previous one to the caller, who can
// put it back afterwards. Null installs the standard loader, so ValidaIE can use the pointer
// without a test.
std::unique_ptr<TIELibraryLoader> setIELibraryLoader(std::unique_ptr<TIELibraryLoader> loader)
{
    if (!loader)
        loader = std::make_unique<DlLibraryLoader>();
    std::swap(loader, ieSetup().loader);
    return loader;
}

} // namespace vxstring
