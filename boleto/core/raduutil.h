#pragma once
// Small helpers of the boleto component's utility units.
#include "platform/rtl/currency.h"

// Rounds an amount to the given decimals (0 to 4) by the ABNT rule: a
// discarded part above half goes up, below half goes down, exactly half goes
// to the even neighbour. Works on the exact fixed-point value, so no binary
// error creeps in.
rtl::Currency RoundABNT(rtl::Currency valor, int casas);

#include <QDate>
#include <QString>

// A date that is set and after the classic day zero (30/12/1899); dates
// before it count as no date, like the empty one.
bool DataPositiva(const QDate &d);

// A number written zero-padded to a field width, keeping its first digits
// when longer; any other text (and zero, and with the flag a negative
// number) comes back as given.
QString NumeroNaLargura(const QString &valor, int largura, bool somentePositivo);

// A file in a folder: the folder, one separator and the name; the name alone
// when no folder is given.
QString JuntarCaminho(const QString &pasta, const QString &nome);

// Today, as rtl::Date() gives it, read from the system clock at most once a
// minute and never kept past midnight: asking the system for every title of
// a large return file costs more than reading the file.
QDate DataAtual();
