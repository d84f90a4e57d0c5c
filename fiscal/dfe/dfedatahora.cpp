/*
 * Writes date-times as text with a UTC offset. DataHoraComFuso keeps the offset of a date-time
 * that carries one and otherwise asks FusoHorarioUF, which follows the shared setting: a fixed
 * offset, a state's standard offset corrected by HorarioDeVerao, or the workstation's zone. The
 * setting is one object returned by reference from TimeZoneConf, so a change to it affects later
 * calls.
 */
#include "dfedatahora.h"

namespace dfedatahora {
namespace {

QDate domingo(int ano, int mes, int ordem)
{
    QDate d(ano, mes, 1);
    while (d.dayOfWeek() != Qt::Sunday)
        d = d.addDays(1);
    return d.addDays(7 * (ordem - 1));
}

// Gregorian Easter by integer arithmetic alone. For 2015, h is 13, l is 1 and m is 0, so the last
// sum is 128: 128 / 31 gives April and 128 % 31 + 1 gives day 5.
QDate pascoa(int ano)
{
    const int a = ano % 19, b = ano / 100, c = ano % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int mes = (h + l - 7 * m + 114) / 31, dia = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(ano, mes, dia);
}

// Summer time that starts in `ano`: [inicio, fim).
bool periodo(int ano, QDate &inicio, QDate &fim)
{
    if (ano >= 2019)
        return false;
    inicio = ano == 2018 ? domingo(2018, 11, 1) : domingo(ano, 10, 3);
    fim = domingo(ano + 1, 2, 3);
    // Carnival Sunday lies 49 days before Easter. Easter 2015 fell on 5 April, which puts it on 15
    // February, also the third Sunday, so that summer ended on 22 February.
    if (fim == pascoa(ano + 1).addDays(-49))
        fim = fim.addDays(7);
    return true;
}

QString textoFuso(int segundos)
{
    const int minutos = std::abs(segundos) / 60;
    return QString::asprintf("%c%02d:%02d", segundos < 0 ? '-' : '+', minutos / 60, minutos % 60);
}

} // namespace

TTimeZoneConf &TimeZoneConf()
{
    static TTimeZoneConf conf;
    return conf;
}

QString FusoPadraoUF(const QString &UF)
{
    const QString uf = UF.trimmed().toUpper();
    if (uf == QLatin1String("AC"))
        return QStringLiteral("-05:00");
    if (uf == QLatin1String("AM") || uf == QLatin1String("MS") || uf == QLatin1String("MT") ||
        uf == QLatin1String("RO") || uf == QLatin1String("RR"))
        return QStringLiteral("-04:00");
    return QStringLiteral("-03:00");
}

bool HorarioDeVerao(const QString &UF, const QDate &data)
{
    static const QStringList estados = {QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("GO"),
                                        QStringLiteral("MG"), QStringLiteral("ES"), QStringLiteral("RJ"),
                                        QStringLiteral("SP"), QStringLiteral("PR"), QStringLiteral("SC"),
                                        QStringLiteral("RS"), QStringLiteral("DF")};
    if (!data.isValid() || !estados.contains(UF.trimmed().toUpper()))
        return false;
    // January to September are tested against the summer that began the year before: 10 January
    // 2018 belongs to the one opened in October 2017.
    const int ano = data.month() < 10 ? data.year() - 1 : data.year();
    QDate inicio, fim;
    return periodo(ano, inicio, fim) && data >= inicio && data < fim;
}

QString FusoHorarioUF(const QString &UF, const QDateTime &dataHora)
{
    const TTimeZoneConf &conf = TimeZoneConf();
    switch (conf.ModoDeteccao()) {
    case tzManual:
        if (!conf.TimeZoneStr().isEmpty())
            return conf.TimeZoneStr();
        break;
    case tzDFE: {
        QString fuso = FusoPadraoUF(UF);
        if (HorarioDeVerao(UF, dataHora.date())) {
            // The table holds only negative offsets, so one hour less with a fixed minus sign
            // moves the clock forward: -03:00 becomes -02:00.
            const int horas = fuso.mid(1, 2).toInt() - 1;
            fuso = QString::asprintf("-%02d:00", horas);
        }
        return fuso;
    }
    case tzSistema:
        break;
    }
    // Also reached by tzManual with an empty text. The clock time is reread as local time, so the
    // offset is the one the workstation's zone has at that moment, not necessarily the current
    // one.
    const QDateTime local(dataHora.date(), dataHora.time(), Qt::LocalTime);
    return textoFuso(local.isValid() ? local.offsetFromUtc() : QDateTime::currentDateTime().offsetFromUtc());
}

QString DataHoraComFuso(const QDateTime &dataHora, const QString &UF)
{
    const QDate d = dataHora.isValid() ? dataHora.date() : QDate(1899, 12, 30);
    const QTime t = dataHora.isValid() ? dataHora.time() : QTime(0, 0);
    // A date-time read from a document carries its own offset and keeps it;
    // the setting applies to the times the program makes (local times).
    const bool fusoProprio =
        dataHora.isValid() && (dataHora.timeSpec() == Qt::OffsetFromUTC || dataHora.timeSpec() == Qt::UTC);
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second()) +
           (fusoProprio ? textoFuso(dataHora.offsetFromUtc()) : FusoHorarioUF(UF, dataHora));
}

} // namespace dfedatahora
