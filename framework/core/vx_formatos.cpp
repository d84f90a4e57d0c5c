/*
 * Fills the process-wide regional settings in two passes: built-in Brazilian values first, then
 * whatever section REGIONAL of an ini file supplies. The second pass hands each setting's current
 * value to the reader as the fallback, so it depends on the first having run. Both write straight
 * into the shared rtl settings, with no local copy in between.
 */
#include "vx_formatos.h"

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/regional.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <QFileInfo>
#include <QVariant>

namespace {

const QString kSecao = QStringLiteral("REGIONAL");

QString lerTexto(const QString &arquivo, const QString &chave, const QString &padrao)
{
    return LoadConfigFile(arquivo, kSecao, chave, QVariant(padrao)).toString();
}

// Text that QVariant cannot convert to a number comes out as 0, not as padrao.
int lerInteiro(const QString &arquivo, const QString &chave, int padrao)
{
    return LoadConfigFile(arquivo, kSecao, chave, QVariant(padrao)).toInt();
}

// A separator is the first character of its value; an empty value keeps the default.
QChar lerSeparador(const QString &arquivo, const QString &chave, QChar padrao)
{
    // With "DateSeparator=-/" the text is "-/" and only "-" is used; the length test also keeps
    // at(0) off an empty string.
    const QString v = lerTexto(arquivo, chave, QString(padrao));
    return v.isEmpty() ? padrao : v.at(0);
}

void padroes(rtl::TFormatSettings &fs)
{
    // The list separator is not a member of TFormatSettings, so it is set through its own accessor
    // and not through fs.
    rtl::ListSeparator() = QLatin1Char(';');
    fs.CurrencyString = QStringLiteral("R$");
    fs.CurrencyFormat = 2;
    fs.NegCurrFormat = 9;
    fs.CurrencyDecimals = 2;
    fs.DateSeparator = QLatin1Char('/');
    fs.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    // The quotes keep " de " literal; without them its d would be read as a day field.
    fs.LongDateFormat = QStringLiteral("dddd, d' de 'MMMM' de 'yyyy");
    fs.TimeSeparator = QLatin1Char(':');
    fs.TimeAMString.clear();
    fs.TimePMString.clear();
    fs.ShortTimeFormat = QStringLiteral("hh:mm");
    fs.LongTimeFormat = QStringLiteral("hh:mm:ss");
}

} // namespace

void formatos_padrao()
{
    TraceExec(QStringLiteral("formatos_padrao"), QStringLiteral("FORMATOS17"));
    vxformatos::aplicar(GetDirConfig(QStringLiteral("personalizado.ini")));
}

namespace vxformatos {

void aplicar(const QString &arquivo)
{
    // The decimal and thousands separators are left as the workstation has them.
    rtl::TFormatSettings &fs = rtl::FormatSettings();
    // Runs before the file check, so a repeated call also drops values taken from an earlier file,
    // even when the new one is missing.
    padroes(fs);
    if (!QFileInfo::exists(arquivo))
        return;
    fs.CurrencyString = lerTexto(arquivo, QStringLiteral("CurrencyString"), fs.CurrencyString);
    fs.CurrencyFormat = lerInteiro(arquivo, QStringLiteral("CurrencyFormat"), fs.CurrencyFormat);
    fs.NegCurrFormat = lerInteiro(arquivo, QStringLiteral("NegCurrFormat"), fs.NegCurrFormat);
    fs.CurrencyDecimals = lerInteiro(arquivo, QStringLiteral("CurrencyDecimals"), fs.CurrencyDecimals);
    rtl::ListSeparator() = lerSeparador(arquivo, QStringLiteral("ListSeparator"), rtl::ListSeparator());
    fs.DateSeparator = lerSeparador(arquivo, QStringLiteral("DateSeparator"), fs.DateSeparator);
    fs.ShortDateFormat = lerTexto(arquivo, QStringLiteral("ShortDateFormat"), fs.ShortDateFormat);
    fs.LongDateFormat = lerTexto(arquivo, QStringLiteral("LongDateFormat"), fs.LongDateFormat);
    fs.TimeSeparator = lerSeparador(arquivo, QStringLiteral("TimeSeparator"), fs.TimeSeparator);
    fs.TimeAMString = lerTexto(arquivo, QStringLiteral("TimeAMString"), fs.TimeAMString);
    fs.TimePMString = lerTexto(arquivo, QStringLiteral("TimePMString"), fs.TimePMString);
    fs.ShortTimeFormat = lerTexto(arquivo, QStringLiteral("ShortTimeFormat"), fs.ShortTimeFormat);
    fs.LongTimeFormat = lerTexto(arquivo, QStringLiteral("LongTimeFormat"), fs.LongTimeFormat);
}

} // namespace vxformatos
