/*
 * Supplies the regional settings that the formatting code reads. One function fills in the
 * Brazilian month and day names on top of the defaults declared in the struct; the other holds a
 * single object built from it and hands out a reference, so a change made through that reference
 * is seen by every later reader.
 */
#include "formatsettings.h"

namespace rtl {

TFormatSettings TFormatSettings::ptBR()
{
    // Separators, masks and currency fields come from the initialisers in the struct; only the
    // name arrays start empty and need filling here.
    TFormatSettings fs;
    fs.ShortMonthNames = {QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"),
                          QStringLiteral("abr"), QStringLiteral("mai"), QStringLiteral("jun"),
                          QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("set"),
                          QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
    fs.LongMonthNames = {QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
                         QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
                         QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
                         QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
    // QDate::dayOfWeek() counts Monday as 1 and Sunday as 7, so dayOfWeek() % 7 gives the index
    // here.
    fs.ShortDayNames = {QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"),
                        QStringLiteral("qua"), QStringLiteral("qui"), QStringLiteral("sex"),
                        QStringLiteral("sáb")};
    fs.LongDayNames = {QStringLiteral("domingo"),      QStringLiteral("segunda-feira"),
                       QStringLiteral("terça-feira"),  QStringLiteral("quarta-feira"),
                       QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
                       QStringLiteral("sábado")};
    return fs;
}

TFormatSettings &FormatSettings()
{
    // Built on the first call, so code running during static initialisation can already use it.
    static TFormatSettings settings = TFormatSettings::ptBR();
    return settings;
}

} // namespace rtl
