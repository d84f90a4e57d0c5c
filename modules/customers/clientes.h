#pragma once
// What the customer centre's report and exchange windows share: opening a
// case of the main data module on a condition whose values travel as bound
// parameters, exact money sums, the edition switch they ask, and the install
// function that puts the windows in the program's registry.
#include "platform/rtl/currency.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>

class QVBoxLayout;
class TVXTheme;
namespace ui {
class Form;
}

namespace vxclientes {

// Named values of a statement (":CLIENTE", ":DATAINI" ...).
using Parametros = QList<QPair<QString, QVariant>>;

// Opens the case's dataset on the condition (TVXDataCase::OpenDataSetSQL) with
// the values bound to the condition's parameters.
void abrirCaso(const QString &formId, const QString &condicao, const Parametros &parametros);

// The column of the statement's first row as exact money; 0 when there is no
// row or the value is null.
rtl::Currency somaMoeda(const QString &sql, const Parametros &parametros,
                        const QString &campo = QStringLiteral("TOTAL"));
// The column of the statement's first row; null when there is no row.
QVariant valorDe(const QString &sql, const Parametros &parametros, const QString &campo);

// "DD/MM/YYYY - HH:NN".
QString dataHora(const QDate &data, const QTime &hora);
// "DD/MM/YYYY"; empty for the empty date.
QString dataTexto(const QDate &data);
// The amount as currency with two decimals ("R$ 1.234,50").
QString moeda(rtl::Currency valor);

// The windows' Arial at a size in pixels.
QFont fonte(int pixels, bool negrito);
// The frame of a window titled by a plain caption: named and titled, of that
// size, with key preview and its theme loaded (in tema); the column its parts
// stand in, the caption (bold, 19 px) first.
QVBoxLayout *molduraRotulo(ui::Form *janela, TVXTheme *&tema, const QString &nome, const QString &titulo,
                           int largura, int altura);

// The edition switch of service orders. This edition has them; the switch is
// asked at every use, and tests may replace it.
std::function<bool()> &temServico();

} // namespace vxclientes

// Registers the history, statistics and points-exchange windows of the
// customer centre. Called once from the program's entry.
void InstallCustomerEntryPoints();
