#pragma once
// The sale and quote document: a sheet (A4 or half sheet, grouped by kit,
// optionally with the products' photos) or receipts on the standard or the
// kitchen printer; and the consumption receipts per product, which belong to
// the point-of-sale program only.

// Sale code 0 prints the current record of the main data module's VEN;
// another code positions VEN on that sale (closed again at the end). Copies
// is the number of receipts when the format chosen is the receipt.
void ImprimirVenda(int venda, bool forcarPergunta, bool comFotos, bool cozinha, int vias);
// Prints only in the point-of-sale program: here it returns at once.
void ImprimirVendaCupomProdutos();

namespace imprimirvenda {
// The sale's lines in the order of the document: kits by name, the lines
// without a kit last, each in item order (the receipt numbers follow it).
void OrdenarPorKit();
} // namespace imprimirvenda
