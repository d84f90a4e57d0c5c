#pragma once
// The counter's devices in the program's registry of entry points: the
// main data module's "TDM.AbrirGaveta" and "TDM.LerPesoBalanca", the scale
// and label windows and the card-terminal set-up (values in devices_install.cpp).
void InstallDevices();
