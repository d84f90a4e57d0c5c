#pragma once
// The main data module's two device services at the counter, reached through
// the registry as "TDM.AbrirGaveta" and "TDM.LerPesoBalanca" (see
// devices_install.cpp for the values they take and give).
namespace vxdevices {

// Opens the cash drawer through its companion program: automatic (a sale)
// only when GERAL/ABREGAVETA is set, starting it with "GAVETA" without
// waiting; not automatic (the configuration) starting it with no argument and
// waiting, so it offers its own set-up.
void AbrirGaveta(bool automatico);

// The weight read from the scale, rounded to 3 decimals, or -1 after the
// reading's error (shown when there is one). configurar shows the scale's
// settings window first, where the user reads the weight.
double LerPesoBalanca(bool configurar);

} // namespace vxdevices
