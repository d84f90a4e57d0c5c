/*
 * Stores single typed values as INI text and reads them back: kindOf picks the storage form from
 * the QVariant's type, readValue and writeValue convert, and the public functions apply them to a
 * TVXIniDocument parsed from a file or a text. A file write changes the parsed document and saves
 * it back whole. LoadConfigFile and SaveConfigFile retry and then show a dialog, while functions
 * that call TVXIniDocument::fromFile directly let its errors out. State shared by the whole
 * process is the path override with the retry pause, the parsed municipality table under its
 * mutex, and the reseller CSRT. Reseller values pass through RevendaRefresh first, which rebuilds
 * REVF.INI from DBRDATA.DAT when that file exists.
 */
#include "vx_inifile.h"

#include "currency.h"
#include "exceptions.h"
#include "formatting.h"
#include "strutils.h"
#include "vx_cripto.h"
#include "vx_inidocument.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <cstdlib>
#include <optional>

namespace {

// Shared by the whole process and not locked, so both values are to be set before other threads
// use the functions here.
struct Paths
{
    // Empty means no override: programPath then asks QCoreApplication.
    QString programOverride;
    int retryDelay = 1000;
};

// A local static is built on the first call, so the settings can be used whatever the
// initialisation order of other globals.
Paths &paths()
{
    static Paths p;
    return p;
}

// How a value of each QVariant kind is stored.
enum class Kind { Integer, Integer64, Float, Date, Boolean, Text, Other };

// A custom type gets its id at run time and cannot be a case label in kindOf, hence this separate
// comparison.
bool isCurrency(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<rtl::Currency>();
}

// Looks at the type held, not at what it could convert to: the text "5" is Text, the int 5 is
// Integer. An invalid QVariant, a QTime or a QDateTime ends as Other, which is neither read nor
// written.
Kind kindOf(const QVariant &v)
{
    // Must come before the switch, which would send money to Other.
    if (isCurrency(v))
        return Kind::Float; // money is stored as any floating-point number
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Integer;
    // long has 32 bits on Windows and 64 on most other platforms, so it is handled as 64 bits to
    // keep the whole value on both.
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Integer64;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Float;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::QString:
        return Kind::Text;
    default:
        return Kind::Other;
    }
}

// The number of a floating-point value (double, float or money).
double floatOf(const QVariant &v)
{
    return isCurrency(v) ? v.value<rtl::Currency>().toDouble() : v.toDouble();
}

// Multi-line texts stay on one INI line.
QString escapeBreaks(const QString &s)
{
    // QString::replace edits in place, hence the copy. "a\r\nb" becomes "a@@13@@10b"; a raw break
    // would end the value and leave "b" as a line of its own.
    QString out = s;
    out.replace(QLatin1Char('\r'), QStringLiteral("@@13")).replace(QLatin1Char('\n'), QStringLiteral("@@10"));
    return out;
}

// The two markers are reserved: wherever they occur in a stored text they become breaks.
QString unescapeBreaks(const QString &s)
{
    QString out = s;
    out.replace(QStringLiteral("@@13"), QStringLiteral("\r"))
        .replace(QStringLiteral("@@10"), QStringLiteral("\n"));
    return out;
}

// Integer text as the INI reader takes it: "0x1F" is hexadecimal as "$1F" is.
qint64 toInteger(const QString &stored, qint64 def)
{
    QString s = stored;
    // The size test leaves a bare "0x" as it is instead of reducing it to "$". With digits, "0x1F"
    // becomes "$1F", which is 31.
    if (s.size() > 2 && s.at(0) == QLatin1Char('0') &&
        (s.at(1) == QLatin1Char('x') || s.at(1) == QLatin1Char('X')))
        s = QLatin1Char('$') + s.mid(2);
    return rtl::StrToInt64Def(s, def);
}

// The default plays two parts: its kind chooses the conversion, and its value answers when the key
// is missing or the text does not convert.
QVariant readValue(const TVXIniDocument &doc, const QString &section, const QString &key, const QVariant &def)
{
    const Kind kind = kindOf(def);
    if (kind == Kind::Other)
        return def;
    // The optional tells a missing key from one stored with an empty value, a difference that
    // matters for texts.
    const std::optional<QString> stored = doc.readString(section, key);
    // Handled before the test for empty values, so an empty text saved on purpose wins over a
    // non-empty default. The default passes through unescapeBreaks too.
    if (kind == Kind::Text)
        return unescapeBreaks(stored ? *stored : def.toString());
    // For the other kinds an empty value counts as missing. Floating-point and small integer
    // defaults are turned into double and int here, so the caller gets the same type as from a
    // stored value.
    if (!stored || stored->isEmpty())
        return kind == Kind::Float ? QVariant(floatOf(def))
                                   : (kind == Kind::Integer ? QVariant(def.toInt()) : def);
    switch (kind) {
    case Kind::Integer: {
        // Parsed in 64 bits so that a number too large for int is noticed instead of wrapped:
        // "3000000000" is above 2147483647 and gives the default.
        const qint64 v = toInteger(*stored, def.toInt());
        return (v < INT32_MIN || v > INT32_MAX) ? QVariant(def.toInt()) : QVariant(static_cast<int>(v));
    }
    case Kind::Integer64:
        return QVariant(static_cast<qlonglong>(toInteger(*stored, def.toLongLong())));
    case Kind::Float:
        return QVariant(rtl::StrToFloatDef(*stored, floatOf(def)));
    case Kind::Date:
        return QVariant(rtl::StrToDateDef(*stored, def.toDate()));
    case Kind::Boolean:
        // A number other than 0 counts as true, "-1" included; text that is no integer gives the
        // default.
        return QVariant(toInteger(*stored, def.toBool() ? 1 : 0) != 0);
    default:
        return def;
    }
}

// Writes the value into the document; false when its kind is not stored.
bool writeValue(TVXIniDocument &doc, const QString &section, const QString &key, const QVariant &value)
{
    QString text;
    switch (kindOf(value)) {
    // Unsigned 64-bit types have a branch of their own, because toLongLong would turn values above
    // 9223372036854775807 negative.
    case Kind::Integer:
    case Kind::Integer64:
        // Written in full: a 64-bit value cut to 32 bits would come back as another number.
        text = value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong
                   ? QString::number(value.toULongLong())
                   : QString::number(value.toLongLong());
        break;
    case Kind::Float:
        text = rtl::FloatToStr(floatOf(value));
        break;
    case Kind::Date:
        text = rtl::DateToStr(value.toDate());
        break;
    case Kind::Boolean:
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case Kind::Text:
        text = escapeBreaks(value.toString());
        break;
    // Returns before writeString, so the document stays as it was.
    case Kind::Other:
        return false;
    }
    doc.writeString(section, key, text);
    return true;
}

// Blocks the calling thread for the whole delay; on the GUI thread the windows stand still
// meanwhile.
void pauseBeforeRetry()
{
    QThread::msleep(static_cast<unsigned long>(paths().retryDelay));
}

// The file's document for a read: a second attempt after the pause, then the
// "Erro ao ler arquivo" dialog and nothing.
std::optional<TVXIniDocument> loadForRead(const QString &file)
{
    // The first failure is dropped silently, since a file held for a moment by another process may
    // open on the second attempt.
    try {
        return TVXIniDocument::fromFile(file);
    } catch (const std::exception &) {
    }
    pauseBeforeRetry();
    try {
        return TVXIniDocument::fromFile(file);
    } catch (const std::exception &e) {
        vxtrataerros::showError(QStringLiteral("Erro"), QStringLiteral("Erro ao ler arquivo ") + file +
                                                            QStringLiteral("!\n") +
                                                            vxtrataerros::messageOf(e));
        return std::nullopt;
    }
}

QString dataFile(const char *name)
{
    return GetDirConfig(QString::fromLatin1(name));
}

// The municipality table is large and read for every address of every note:
// its parsed form is kept while the file stays the same (path, size, times).
QString municipioIBGE(const QString &section)
{
    const QString file = dataFile("municipios_ibge.ini");
    const QFileInfo info(file);
    if (!info.exists()) // read as any other setting, without keeping anything
        return LoadConfigFile(file, section, QStringLiteral("COD_IBGE"), QStringLiteral(" ")).toString().trimmed();
    // The stamps describe the file that doc was parsed from; doc stays empty until a load
    // succeeds.
    struct Tabela
    {
        QString file;
        qint64 size = -1;
        QDateTime modified, changed;
        std::optional<TVXIniDocument> doc;
    };
    static QMutex mutex;
    static Tabela tabela;
    // Held while the file is parsed, and also through the retry pause and the error dialog, so
    // simultaneous lookups wait for one load instead of each parsing the table.
    QMutexLocker lock(&mutex);
    // Taken before the file is read: if it changes during the load, the kept times are older than
    // the file's and the next call parses it again.
    const QDateTime modified = info.lastModified(), changed = info.metadataChangeTime();
    // The metadata time also catches a file replaced by one of equal size whose modification time
    // was preserved by the copy.
    if (!tabela.doc || tabela.file != file || tabela.size != info.size() || tabela.modified != modified ||
        tabela.changed != changed) {
        // Cleared before loading, so that after a failure the next call tries again instead of
        // answering from the old table.
        tabela = Tabela{};
        tabela.doc = loadForRead(file);
        if (!tabela.doc)
            return QString();
        tabela.file = file;
        tabela.size = info.size();
        tabela.modified = modified;
        tabela.changed = changed;
    }
    // The text default makes readValue return the code as text, with any leading zeros. Its single
    // blank is trimmed away, so a missing code comes back empty.
    return readValue(*tabela.doc, section, QStringLiteral("COD_IBGE"), QStringLiteral(" ")).toString().trimmed();
}

} // namespace

namespace vxinifile {

QString programPath()
{
    const QString &o = paths().programOverride;
    return o.isEmpty() ? QCoreApplication::applicationFilePath() : o;
}

void setProgramPath(const QString &path)
{
    paths().programOverride = path;
}

QString programFileWithExtension(const QString &ext)
{
    const QString path = programPath();
    // Only a dot after the last "/" starts an extension. "/opt/prog.exe" gives "/opt/prog.ini",
    // but in "/opt/app.v2/prog" the dot belongs to the folder, so ".ini" is appended to the whole
    // path.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? path.left(dot) : path) + ext;
}

// Zero removes the pause. The value must not be negative: it is cast to unsigned long, where -1
// becomes an enormous wait.
void setRetryDelay(int milliseconds)
{
    paths().retryDelay = milliseconds;
}

} // namespace vxinifile

QString ini_defaultfilename()
{
    TraceExec(QStringLiteral("ini_defaultfilename"), QStringLiteral("INIFILE40"));
    return vxinifile::programFileWithExtension(QStringLiteral(".ini"));
}

QString GetDirConfig(const QString &fileName)
{
    TraceExec(QStringLiteral("GetDirConfig"), QStringLiteral("INIFILE47"));
    const QString path = vxinifile::programPath();
    // A path without "/" gives -1 + 1 = 0, so fileName comes back alone and is relative to the
    // current folder.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + fileName;
}

QVariant LoadConfig(const QString &section, const QString &key, const QVariant &def)
{
    TraceExec(QStringLiteral("LoadConfig"), QStringLiteral("INIFILE82"));
    return LoadConfigFile(ini_defaultfilename(), section, key, def);
}

void SaveConfig(const QString &section, const QString &key, const QVariant &value)
{
    TraceExec(QStringLiteral("SaveConfig"), QStringLiteral("INIFILE89"));
    SaveConfigFile(ini_defaultfilename(), section, key, value, true);
}

// When the file cannot be read the default comes back untouched, so money stays rtl::Currency;
// with a missing key readValue returns it as double. Callers should accept both.
QVariant LoadConfigFile(const QString &file, const QString &section, const QString &key, const QVariant &def)
{
    TraceExec(QStringLiteral("LoadConfigFile"), QStringLiteral("INIFILE96"));
    if (kindOf(def) == Kind::Other)
        return def; // nothing of the file is read for such a default
    const std::optional<TVXIniDocument> doc = loadForRead(file);
    if (!doc)
        return def;
    return readValue(*doc, section, key, def);
}

void SaveConfigFile(const QString &file, const QString &section, const QString &key, const QVariant &value,
                    bool retry)
{
    TraceExec(QStringLiteral("SaveConfigFile"), QStringLiteral("INIFILE141"));
    // Tested before the file is opened, so an unsupported value causes neither a read nor a
    // dialog. It is also why the result of writeValue can be ignored below.
    if (kindOf(value) == Kind::Other)
        return;
    try {
        TVXIniDocument doc = TVXIniDocument::fromFile(file);
        // The comparison is between the document's own texts before and after the change, so what
        // matters is the text the value would be stored as, not its type.
        const QString antes = doc.text();
        writeValue(doc, section, key, value);
        // A value the file already holds is not written again: settings saved
        // before every receipt cost no disk write while they stay the same.
        if (doc.text() == antes)
            return;
        doc.saveToFile(file);
    } catch (const std::exception &e) {
        if (retry) {
            pauseBeforeRetry();
            // Passing false ends the recursion after the second attempt. That attempt parses the
            // file again, so it includes what another program saved during the pause.
            SaveConfigFile(file, section, key, value, false);
        } else {
            vxtrataerros::showError(QStringLiteral("Erro"), QStringLiteral("Erro ao gravar arquivo ") + file +
                                                                QStringLiteral("!\n") +
                                                                vxtrataerros::messageOf(e));
        }
    }
}

void DropSessao(const QString &section)
{
    TraceExec(QStringLiteral("DropSessao"), QStringLiteral("INIFILE180"));
    DropSessaoFile(ini_defaultfilename(), section);
}

void DropChave(const QString &section, const QString &key)
{
    TraceExec(QStringLiteral("DropChave"), QStringLiteral("INIFILE187"));
    DropChaveFile(ini_defaultfilename(), section, key);
}

void DropSessaoFile(const QString &file, const QString &section)
{
    TraceExec(QStringLiteral("DropSessaoFile"), QStringLiteral("INIFILE194"));
    TVXIniDocument doc = TVXIniDocument::fromFile(file);
    // Once the file holds some section it is saved, whether or not the one to erase is among them.
    if (doc.sections().isEmpty())
        return; // nothing to erase: no file is created for it
    doc.eraseSection(section);
    doc.saveToFile(file);
}

void DropChaveFile(const QString &file, const QString &section, const QString &key)
{
    TraceExec(QStringLiteral("DropChaveFile"), QStringLiteral("INIFILE205"));
    TVXIniDocument doc = TVXIniDocument::fromFile(file);
    // Returning here leaves the file untouched, its modification time included.
    if (!doc.readString(section, key))
        return;
    doc.deleteKey(section, key);
    doc.saveToFile(file);
}

// The double default sends readValue down its floating-point path, so a missing, empty or
// unreadable number gives def.
double ReadConfigNumber(const QString &section, const QString &key, double def)
{
    TraceExec(QStringLiteral("ReadConfigNumber"), QStringLiteral("INIFILE216"));
    return readValue(TVXIniDocument::fromFile(ini_defaultfilename()), section, key, QVariant(def)).toDouble();
}

// QTime is of kind Other, for which LoadConfigFile would hand back the default, so times have this
// pair of functions with their own conversion.
QTime ReadConfigTimeFile(const QString &file, const QString &section, const QString &key, const QTime &def)
{
    TraceExec(QStringLiteral("ReadConfigTimeFile"), QStringLiteral("INIFILE223"));
    const std::optional<QString> stored = TVXIniDocument::fromFile(file).readString(section, key);
    QTime t;
    if (!stored || stored->isEmpty() || !rtl::TryStrToTime(*stored, t))
        return def;
    return t;
}

// Unlike SaveConfigFile, this saves even when the text stays the same, and makes a single attempt.
void SaveConfigTimeFile(const QString &file, const QString &section, const QString &key, const QTime &value)
{
    TraceExec(QStringLiteral("SaveConfigTimeFile"), QStringLiteral("INIFILE236"));
    TVXIniDocument doc = TVXIniDocument::fromFile(file);
    doc.writeString(section, key, rtl::TimeToStr(value));
    doc.saveToFile(file);
}

QString SessionList(const QString &file)
{
    TraceExec(QStringLiteral("SessionList"), QStringLiteral("INIFILE240"));
    return vxtextfile::joinLines(TVXIniDocument::fromFile(file).sections());
}

// Counts the same list that ValueList joins, so the two agree as long as the file does not change
// between the calls.
int ValueCount(const QString &file, const QString &section)
{
    TraceExec(QStringLiteral("ValueCount"), QStringLiteral("INIFILE250"));
    return static_cast<int>(TVXIniDocument::fromFile(file).sectionValues(section).size());
}

QString ValueList(const QString &file, const QString &section)
{
    TraceExec(QStringLiteral("ValueList"), QStringLiteral("INIFILE260"));
    return vxtextfile::joinLines(TVXIniDocument::fromFile(file).sectionValues(section));
}

QVariant LoadConfigText(const QString &iniText, const QString &section, const QString &key,
                        const QVariant &def)
{
    TraceExec(QStringLiteral("LoadConfigText"), QStringLiteral("INIFILE270"));
    return readValue(TVXIniDocument(iniText), section, key, def);
}

QString SaveConfigText(const QString &iniText, const QString &section, const QString &key,
                       const QVariant &value)
{
    TraceExec(QStringLiteral("SaveConfigText"), QStringLiteral("INIFILE282"));
    TVXIniDocument doc(iniText);
    // A value of kind Other changes nothing; the document's text is returned all the same.
    writeValue(doc, section, key, value);
    return doc.text();
}

// States sit in the same table as the municipalities, under sections with an underscore: " sp " is
// looked up as "UF_SP".
QString GetEstadoIBGE(const QString &uf)
{
    TraceExec(QStringLiteral("GetEstadoIBGE"), QStringLiteral("INIFILE300"));
    return municipioIBGE(QStringLiteral("UF_") + uf.trimmed().toUpper());
}

QString GetMunicipioIBGE(const QString &nome, const QString &uf)
{
    TraceExec(QStringLiteral("GetMunicipioIBGE"), QStringLiteral("INIFILE310"));
    // Decided before the table is touched. The match is exact, so uf must arrive as "EX" in
    // capitals and without blanks.
    if (uf == QLatin1String("EX"))
        return QStringLiteral("9999999"); // abroad, in every fiscal document
    // Two lookups in one table: the state's code first, then the municipality under it. With state
    // code 35 and the name CAMPINAS the section is "UF35-CAMPINAS". The name has to be cleaned
    // exactly as the section names were.
    return municipioIBGE(QStringLiteral("UF") + GetEstadoIBGE(uf) + QLatin1Char('-') +
                         RemoveEspeciaisCidades(nome).trimmed().toUpper().trimmed());
}

// Each country is a section of the file and the section name is the country's name, so listing the
// sections is enough.
QString GetPaisesBACEN()
{
    TraceExec(QStringLiteral("GetPaisesBACEN"), QStringLiteral("INIFILE322"));
    QStringList names = TVXIniDocument::fromFile(dataFile("paises_bacen.ini")).sections();
    vxstring::sortPortuguese(names);
    return vxtextfile::joinLines(names);
}

QString GetCodigosPaisesBACEN()
{
    TraceExec(QStringLiteral("GetCodigosPaisesBACEN"), QStringLiteral("INIFILE330"));
    // Walks the sorted names of GetPaisesBACEN, not the file's order, so that line n of the codes
    // belongs to line n of the names.
    const QStringList names = vxtextfile::splitLines(GetPaisesBACEN());
    const std::optional<TVXIniDocument> doc = loadForRead(dataFile("paises_bacen.ini"));
    QStringList codes;
    // A country without a code, or a document that could not be loaded, still adds an empty line,
    // which keeps both lists aligned.
    for (const QString &name : names)
        codes << (doc ? readValue(*doc, name, QStringLiteral("CODIGO"), QString()).toString() : QString());
    return vxtextfile::joinLines(codes);
}

// The NCM is the section; each entry has the CEST code as key and the description as value.
QString GetCESTToNCM(const QString &ncm, int &count, bool withDescription)
{
    TraceExec(QStringLiteral("GetCESTToNCM"), QStringLiteral("INIFILE340"));
    const QString file = dataFile("CEST.INI");
    count = ValueCount(file, ncm);
    QStringList lines = vxtextfile::splitLines(ValueList(file, ncm));
    for (QString &line : lines) {
        // An entry "code=text" becomes "code - text" or just "code". A line without "=" becomes
        // empty: indexOf gives -1, and left(-1) would return the whole line, hence the lower bound
        // of 0.
        if (withDescription)
            line.replace(QLatin1Char('='), QStringLiteral(" - "));
        else
            line = line.left(std::max<qsizetype>(line.indexOf(QLatin1Char('=')), 0));
    }
    // Trimming removes blank lines at both ends; unlike ValueList, the result has no final CR LF.
    return lines.join(QStringLiteral("\r\n")).trimmed();
}

// ---------------------------------------------------------------------------
// Reseller branding

namespace {

// The key the reseller data file is scrambled under. A setting (section
// REVENDA, key CHAVE of the program INI file) so that it is not fixed in the
// program; this is its default.
const QString kChaveRevendaPadrao = QStringLiteral("VX-REVENDA-DBRDATA-7341");

// The CSRT of the data file is a secret: it is kept here, in memory, and never
// written to the plain "REVF.INI" beside the program.
std::optional<QString> &csrtRevenda()
{
    // Empty until a refresh finds the key, and again once the data file is gone.
    static std::optional<QString> csrt;
    return csrt;
}

// The key comes from the caller of RevendaSoftHouse, and INI keys match without case, so "csrt" or
// " CSRT " must be recognised as well.
bool isCsrt(const QString &section, const QString &key)
{
    return section == QLatin1String("SOFTHOUSE") &&
           key.trimmed().compare(QLatin1String("CSRT"), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void arquivoCorrompido()
{
    vxtrataerros::showError(QStringLiteral("Erro"),
                            QStringLiteral("Arquivo de configurações corrompido, interrompendo programa!"));
    // Ends the process at once, without destructors, exit handlers or flushing of open streams.
    // Because the function never returns, revendaValue needs no return after its catch.
    std::_Exit(EXIT_FAILURE);
}

// Refreshes before every value, so a replaced DBRDATA.DAT takes effect without a restart.
// LoadConfigFile deals with read errors itself; failures of the refresh, such as REVF.INI not
// being writable, end the program through the catch.
QString revendaValue(const QString &section, const QString &key, const QString &def)
{
    try {
        RevendaRefresh();
        // REVF.INI does not hold this key after a refresh from the data file, so it is answered
        // from memory; with nothing in memory the lookup goes on to the file.
        if (isCsrt(section, key) && csrtRevenda())
            return *csrtRevenda();
        return LoadConfigFile(GetDirConfig(QStringLiteral("REVF.INI")), section, key, def).toString();
    } catch (const std::exception &) {
        arquivoCorrompido();
    }
}

} // namespace

void RevendaRefresh()
{
    TraceExec(QStringLiteral("RevendaRefresh"), QStringLiteral("INIFILE352"));
    const QString dados = GetDirConfig(QStringLiteral("DBRDATA.DAT"));
    // Without the data file the secret is forgotten, but an existing REVF.INI stays in place and
    // goes on supplying values.
    if (!QFileInfo::exists(dados)) {
        csrtRevenda().reset();
        return;
    }
    QString clear;
    try {
        const QString scrambled = ReadStrFile(dados).trimmed();
        // A file that is empty or holds only blanks counts as damaged, not as missing branding.
        if (scrambled.isEmpty())
            arquivoCorrompido();
        clear = Decripta(
            scrambled,
            LoadConfig(QStringLiteral("REVENDA"), QStringLiteral("CHAVE"), kChaveRevendaPadrao).toString());
    } catch (const std::exception &) {
        arquivoCorrompido();
    }
    TVXIniDocument doc(clear);
    // The order matters: the CSRT is copied before its key is deleted, or it would be lost, and
    // deleted before the save, or it would reach the disk in plain text.
    csrtRevenda() = doc.readString(QStringLiteral("SOFTHOUSE"), QStringLiteral("CSRT"));
    doc.deleteKey(QStringLiteral("SOFTHOUSE"), QStringLiteral("CSRT"));
    // Rebuilt at every refresh, so changes made by hand to REVF.INI last only until the next one
    // while DBRDATA.DAT exists.
    doc.saveToFile(GetDirConfig(QStringLiteral("REVF.INI")));
}

// Refreshes first so the caller opens current content. The returned path may name a file that does
// not exist, and an error while saving reaches the caller here.
QString RevendaFile()
{
    TraceExec(QStringLiteral("RevendaFile"), QStringLiteral("INIFILE360"));
    RevendaRefresh();
    return GetDirConfig(QStringLiteral("REVF.INI"));
}

// A REVF.INI without a data file counts as active too.
bool RevendaAtiva()
{
    TraceExec(QStringLiteral("RevendaAtiva"), QStringLiteral("INIFILE364"));
    return QFileInfo::exists(RevendaFile());
}

// The title is set only once an application object exists, so a call made before that returns the
// caption without applying it.
QString RevendaCaption(const QString &def)
{
    TraceExec(QStringLiteral("RevendaCaption"), QStringLiteral("INIFILE369"));
    const QString caption = revendaValue(QStringLiteral("REVENDA"), QStringLiteral("CAPTION"), def);
    // The window-free core sets the GUI application's title through its property.
    if (caption != def && QCoreApplication::instance())
        QCoreApplication::instance()->setProperty("applicationDisplayName", caption);
    return caption;
}

QString RevendaCaptionPanel(const QString &def)
{
    TraceExec(QStringLiteral("RevendaCaptionPanel"), QStringLiteral("INIFILE378"));
    return revendaValue(QStringLiteral("REVENDA"), QStringLiteral("CAPTIONPANEL"), def);
}

QString RevendaSplash()
{
    TraceExec(QStringLiteral("RevendaSplash"), QStringLiteral("INIFILE386"));
    return revendaValue(QStringLiteral("REVENDA"), QStringLiteral("SPLASHLOGO"), QStringLiteral(""));
}

QString RevendaSplashSoft(const QString &def)
{
    TraceExec(QStringLiteral("RevendaSplashSoft"), QStringLiteral("INIFILE393"));
    return revendaValue(QStringLiteral("REVENDA"), QStringLiteral("SPLASHSOFT"), def);
}

QString RevendaSplashSoft2(const QString &def)
{
    TraceExec(QStringLiteral("RevendaSplashSoft2"), QStringLiteral("INIFILE400"));
    return revendaValue(QStringLiteral("REVENDA"), QStringLiteral("SPLASHSOFT2"), def);
}

QString RevendaSplashSite(const QString &def)
{
    TraceExec(QStringLiteral("RevendaSplashSite"), QStringLiteral("INIFILE407"));
    return revendaValue(QStringLiteral("REVENDA"), QStringLiteral("SPLASHSITE"), def);
}

QString RevendaSoftHouse(const QString &def, const QString &key)
{
    TraceExec(QStringLiteral("RevendaSoftHouse"), QStringLiteral("INIFILE414"));
    const QString value = revendaValue(QStringLiteral("SOFTHOUSE"), key, def);
    // A key present but blank is returned by readValue as stored, not replaced by the default, so
    // that case is caught here.
    return value.trimmed().isEmpty() ? def : value;
}
