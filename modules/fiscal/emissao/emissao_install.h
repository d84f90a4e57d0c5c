#pragma once
// The names by which the rest of the program reaches the issue sequence of a
// note and the model chooser.
#include <QStringList>

// Registers (again, replacing):
//   call "NFeRADU_NotasFiscais": "Transmitir", "ApenasTransmitir",
//       "Silencioso" in (false when absent); "UltimoErro" out, the message
//       of the step that failed, empty when none did;
//   call "TFrmAuxSelNotaModelo": "OrdemServico" in (the items group shows
//       only when true); "ModalResult" (1 confirmed, 2 cancelled), "Modelo"
//       (0 NF-e, 1 NFC-e, 2 NFC-e to the final consumer) and "Itens" (0 all,
//       1 products only, 2 services only) out.
void InstallEmissaoEntryPoints();
QStringList EmissaoEntryPoints();
