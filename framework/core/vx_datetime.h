#pragma once
// Brazilian national holidays with the movable feasts derived from Easter, the
// fractional number of months between two moments and elapsed times in words.
#include <QDate>
#include <QDateTime>
#include <QString>

// Easter Sunday of the year (Gauss's rule with the constants of 1900-2099).
QDate CalculaPascoa(int ano);

// Movable feast of the date's year: 1 Carnival, 2 Good Friday, 4 Corpus
// Christi, any other kind Easter Sunday.
QDate FeriadosMoveis(int tipo, const QDate &data);

// True when the moment is a national holiday; the name is the holiday's or
// empty. Fixed holidays match whatever the time of day; movable feasts only
// at midnight.
bool IsFeriado(const QDateTime &data, QString &nome);
inline bool IsFeriado(const QDate &data, QString &nome)
{
    return IsFeriado(QDateTime(data, QTime(0, 0)), nome);
}

// Months between two moments, partial months as the share of their length;
// 0 when the start is not before the end.
double MesesEntre(const QDateTime &inicio, const QDateTime &fim);

// A span in days written as "1 dia(s), 2 hora(s), 3 min., 4 seg.".
QString TempoDecorrido(double intervalo);
