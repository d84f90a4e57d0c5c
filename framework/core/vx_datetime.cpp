#include "vx_datetime.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>

namespace {

struct FixedHoliday
{
    int day;
    int month;
    const char16_t *name;
};
constexpr std::array<FixedHoliday, 8> kFixos = {{{1, 1, u"Confraternização Universal"},
                                                 {21, 4, u"Tiradentes"},
                                                 {1, 5, u"Dia do Trabalho"},
                                                 {7, 9, u"Independência do Brasil"},
                                                 {12, 10, u"Nossa Senhora Aparecida"},
                                                 {2, 11, u"Finados"},
                                                 {15, 11, u"Proclamação da República"},
                                                 {25, 12, u"Natal"}}};

// Movable feasts in the order they are compared, with their kind numbers.
struct MovableFeast
{
    int kind;
    const char16_t *name;
};
constexpr std::array<MovableFeast, 4> kMoveis = {
    {{1, u"Carnaval"}, {2, u"Sexta-Feira Santa"}, {3, u"Páscoa"}, {4, u"Corpus Crist"}}};

constexpr qint64 kDayMs = 86400000;

// A moment as milliseconds on a continuous scale of days, free of time zones
// and daylight saving: the wall-clock date and time are what count here.
qint64 toMs(const QDateTime &dt)
{
    const QDateTime v = dt.isValid() ? dt : QDateTime(QDate(1899, 12, 30), QTime(0, 0)); // date 0
    return v.date().toJulianDay() * kDayMs + v.time().msecsSinceStartOfDay();
}

QDate dateOfMs(qint64 ms)
{
    return QDate::fromJulianDay(ms / kDayMs);
}

} // namespace

QDate CalculaPascoa(int ano)
{
    TraceExec(QStringLiteral("CalculaPascoa"), QStringLiteral("VXDATETIME46"));
    const int a = ano % 19;
    const int b = ano % 4;
    const int c = ano % 7;
    const int d = (19 * a + 24) % 30;
    const int e = (2 * b + 4 * c + 6 * d + 5) % 7;
    const QDate pascoa = QDate(ano, 3, 22).addDays(d + e);
    if (pascoa.month() == 4 && pascoa.day() == 26)
        return QDate(ano, 4, 19);
    if (pascoa.month() == 4 && pascoa.day() == 25 && a > 10)
        return QDate(ano, 4, 18);
    return pascoa;
}

QDate FeriadosMoveis(int tipo, const QDate &data)
{
    TraceExec(QStringLiteral("FeriadosMoveis"), QStringLiteral("VXDATETIME66"));
    const QDate pascoa = CalculaPascoa(data.year());
    switch (tipo) {
    case 1:
        return pascoa.addDays(-47);
    case 2:
        return pascoa.addDays(-2);
    case 4:
        return pascoa.addDays(60);
    default:
        return pascoa;
    }
}

bool IsFeriado(const QDateTime &data, QString &nome)
{
    TraceExec(QStringLiteral("IsFeriado"), QStringLiteral("VXDATETIME78"));
    nome.clear();
    if (!data.isValid())
        return false;
    const QDate dia = data.date();
    for (const FixedHoliday &f : kFixos) {
        if (dia.day() == f.day && dia.month() == f.month) {
            nome = QString::fromUtf16(f.name);
            break;
        }
    }
    // A movable feast matches the whole moment, so only at midnight; the later
    // match wins (Good Friday on 21 April reads "Sexta-Feira Santa").
    for (const MovableFeast &m : kMoveis)
        if (data.time().msecsSinceStartOfDay() == 0 && FeriadosMoveis(m.kind, dia) == dia)
            nome = QString::fromUtf16(m.name);
    return !nome.isEmpty();
}

double MesesEntre(const QDateTime &inicio, const QDateTime &fim)
{
    TraceExec(QStringLiteral("MesesEntre"), QStringLiteral("VXDATETIME117"));
    const qint64 de = toMs(inicio);
    const qint64 ate = toMs(fim);
    if (de >= ate)
        return 0;
    // A cursor walks from the start a day at a time while it is not after the
    // end; every month it enters adds its share. The months entered run from
    // the start's month to the month of the cursor's last step.
    const qint64 ultimoPasso = de + (ate - de) / kDayMs * kDayMs;
    const QDate ultimoMes = dateOfMs(ultimoPasso);
    double meses = 0;
    for (QDate mes = dateOfMs(de); mes.year() < ultimoMes.year() ||
                                   (mes.year() == ultimoMes.year() && mes.month() <= ultimoMes.month());
         mes = mes.addMonths(1)) {
        const QDate primeiro(mes.year(), mes.month(), 1);
        const qint64 inicioMes = primeiro.toJulianDay() * kDayMs;
        const qint64 fimMes = (primeiro.toJulianDay() + primeiro.daysInMonth()) * kDayMs - 1; // 23:59:59.999
        const qint64 parte = std::min(fimMes, ate) - std::max(inicioMes, de);
        meses += static_cast<double>(parte) / static_cast<double>(primeiro.daysInMonth() * kDayMs);
        mes = primeiro;
    }
    return meses;
}

QString TempoDecorrido(double intervalo)
{
    TraceExec(QStringLiteral("TempoDecorrido"), QStringLiteral("VXDATETIME185"));
    // Spans are written by their length; beyond any real span there is nothing to write.
    double resto = std::fabs(intervalo) < 1e15 ? std::fabs(intervalo) : 0;
    qint64 dias = 0;
    if (resto >= 1) {
        dias = static_cast<qint64>(std::trunc(resto));
        resto -= static_cast<double>(dias);
    }
    qint64 ms = std::llround(resto * kDayMs);
    if (ms >= kDayMs) { // a fraction that rounds to a whole day
        ++dias;
        ms -= kDayMs;
    }
    const qint64 horas = ms / 3600000;
    const qint64 minutos = ms / 60000 % 60;
    const qint64 segundos = ms / 1000 % 60;
    QString r = QString::number(segundos) + QStringLiteral(" seg.");
    if (minutos != 0)
        r = QString::number(minutos) + QStringLiteral(" min., ") + r;
    if (horas != 0)
        r = QString::number(horas) + QStringLiteral(" hora(s), ") + r;
    if (dias != 0)
        r = QString::number(dias) + QStringLiteral(" dia(s), ") + r;
    return r;
}
