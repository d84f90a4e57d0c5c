#pragma once
// The row of a tool window's buttons in its column.
#include <QList>
#include <QMargins>

class QBoxLayout;
class QHBoxLayout;
class TVXButton;

// Puts on the column a row, inside the margins, of the left buttons, a stretch
// and the right buttons, in that order; returns the row.
QHBoxLayout *VXLinhaBotoes(QBoxLayout *coluna, const QMargins &margens, const QList<TVXButton *> &esquerda,
                           const QList<TVXButton *> &direita);
