#pragma once
// The SPED area's place in the program: the windows it gives the main
// window's actions.
//   window "TFrmAuxSped": the SPED Fiscal file of a month, shown modally and
//       freed when it closes.
// Calling it again replaces what it registered.
void InstallSpedIssuing();
