#pragma once
// The products a register shift sold, by sector (the query module's
// QPDVPROD, opened by the caller), on a receipt or an A4 list, and the
// shift's movement extract by category (QPDVS simplified, QPDVD detailed).
// UI thread only.

void ImprimirProdutosVendidosCupom();
void ImprimirProdutosVendidosA4();
void ImprimirExtratoFechamento(bool simplificado);
