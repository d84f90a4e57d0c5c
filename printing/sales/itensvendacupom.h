#pragma once
// The blocks the sale documents share on a receipt: the sale's printable
// lines (in the temporary data module's VEN), the item block with its kit
// subtotals and totals, the customer block and the fiscal note block. They
// read the main data module's VEN, VEI, CON, CFG and NTF as the caller left
// them and print between the caller's receipt start and cupom_end.
#include "platform/rtl/currency.h"

#include <QString>

// An item's line text: bar code and name on a receipt wide enough for both,
// else the name alone (standard receipt profile); a product without a bar
// code prints its name alone.
QString GetProduto();
// Fills the temporary sale lines with the current sale's items; the caller
// empties them first.
void MontaItensVendaCupom();
// Prints the sale lines and the totals block: total (the fee included),
// delivery fee, prepaid amount, service fee.
void ImprimirItensVendaCupom(rtl::Currency total, rtl::Currency entrega, rtl::Currency prePago,
                             rtl::Currency servico);
void ImprimirDadosClienteCupom(bool comNome);
// Nothing for code 0 or a note without access key.
void ImprimirDadosNotaCupom(int nota);
// The access key, centred and whole: after "CHAVE: " when the line holds
// both, else under it on a line of its own, in groups of four digits on a
// receipt narrower than the key.
void ImprimirChaveCupom(const QString &chave);

namespace vendacupom {
// A left and a right text as two columns of the open receipt: percentages
// (pct, 100 - pct) on the Windows models, characters (chars, width - chars)
// on the text models. The right column is right-aligned.
void colunas(const QString &esquerda, const QString &direita, int alinhaEsquerda, int pct, int chars);
// A label and a currency value (",0.00"), as colunas.
void valor(const QString &rotulo, rtl::Currency v, int pct, int chars);
} // namespace vendacupom
