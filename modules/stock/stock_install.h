#pragma once
// The stock area's entry points:
//   call "TFrmAuxImportaNFECompra": "NFe" in (the TRADuNFe * whose first note
//       is imported, as quintptr; nothing opens without a note), "ModalResult"
//       out (1 when the import was written).
//   calls "TFrmProdEstoque", "TFrmAuxReajuste", "TFrmAuxCompraPrevisao" and
//       "TFrmAux_Producao" ("Dia" in, the weekday searched): "ModalResult" out.
//   calls "TFrmAux_Composicao", "TFrmAuxCalculoPrecoProjeto" and
//       "TFrmAuxCalculoCustoMedio": their inputs and results are listed where
//       they are registered.
void InstallStock();
