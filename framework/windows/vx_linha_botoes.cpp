/*
 * Builds a button row whose stretch takes the spare width, pushing the two groups to opposite
 * edges.
 */
#include "vx_linha_botoes.h"

#include "vx_controls.h"

#include <QHBoxLayout>

QHBoxLayout *VXLinhaBotoes(QBoxLayout *coluna, const QMargins &margens, const QList<TVXButton *> &esquerda,
                           const QList<TVXButton *> &direita)
{
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(margens);
    for (TVXButton *b : esquerda)
        linha->addWidget(b);
    linha->addStretch();
    for (TVXButton *b : direita)
        linha->addWidget(b);
    // The column takes ownership, so callers must not delete the row.
    coluna->addLayout(linha);
    return linha;
}
