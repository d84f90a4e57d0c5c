#pragma once
// Rounding of money and quantities, quantities written with units of mass and
// volume, compound interest and rounding up to multiples of five cents.
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>

// The value rounded to the decimals, halves away from zero (2.675 gives 2.68,
// -2.5 gives -3 at no decimals); negative decimals round to tens, hundreds...
// The scaled value is first brought to 15 significant digits, which drops the
// binary representation error (2.675 x 100 is 267.4999999999999822...).
double Arredondar(double valor, int decimais);

// The quantity of a text such as "500 MG", "1,5 kg" or "2 L" multiplied by the
// factor, written in the most readable unit of its kind ("1,500 KG"). Throws
// rtl::EConvertError when the number cannot be read.
QString ConverteQtde(const QString &texto, const QString &produto, bool arredondar, double fator);

// Compound interest on the amount for the months from the due date to the
// payment date at a monthly rate (a fraction: 2 % is 0.02); 0 when the due
// date lies after the payment date.
rtl::Currency JurosComposto(rtl::Currency valor, double taxa, const QDate &vencimento,
                            const QDate &pagamento);

// The value with its fraction raised to the next multiple of 0.05.
double Mult5(double valor);
