#pragma once
// A FEBRABAN barcode and digitable-line checker written apart from the boleto
// library (no TRADuCalcDigito, no layout), so a fault in the library's digit
// routines cannot hide itself in the tests. Each check answers an empty text
// when the code is right, otherwise what is wrong.
#include <QDate>
#include <QString>

namespace febraban {

// The due-date factor: days since 07/10/1997, restarting at 1000 on
// 22/02/2025 (21/02/2025 is 9999). 0 for the empty date.
int FatorVencimento(const QDate &vencimento);

// 44 digits, the general check digit (modulo 11, weights 2-9 from the right;
// 0, 10 and 11 give 1) in position 5, and, when given, the bank, the factor
// of the due date and the amount in cents.
QString ConferirCodigoBarras(const QString &codigo, int banco = -1, const QDate &vencimento = QDate(),
                             qint64 centavos = -1);

// The line's 47 digits (blanks and points left out), its three field digits
// (modulo 10, weights 2 and 1 from the right) and its equivalence with the
// barcode.
QString ConferirLinhaDigitavel(const QString &linha, const QString &codigo);

} // namespace febraban
