#pragma once
// What the product and contact file writers of this folder share: the price a
// product sells for today and the whole-file writer of their text files.
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vxdb {
class DataSet;
}

namespace exportacao {

// A promotion lasts while today is not after its end date; no end date, no
// promotion.
bool EmPromocao(const QDate &fimPromocao, const QDate &hoje = QDate::currentDate());

// The product's price today: PRO_VALORPROMO during its promotion, else PRO_VALOR1.
rtl::Currency PrecoVigente(const vxdb::DataSet &pro, const QDate &hoje = QDate::currentDate());

// Replaces the file with the lines, each ended by CR LF, in Windows-1252.
// Throws rtl::Exception naming the file when it cannot be written.
void GravarLinhas(const QString &arquivo, const QStringList &linhas);

// The text of a field of the dataset; empty when null.
QString Texto(const vxdb::DataSet &ds, const char *campo);

} // namespace exportacao
