#pragma once
#include <QString>
// The card-terminal integrator: an outside program that keeps its own
// configuration and screens. The program only knows where it lives and starts
// its set-up screen. Providers: 0 none, 1 the integrator (the positions of
// the workstation's GERAL/TEF setting).

// The integrator's full path when the stored setting or the given provider is
// 1, else empty; a path with no file behind it (an empty one too) is reported
// ("O integrador ... não foi encontrado!") and returned all the same.
QString TEF_Executavel(int provedor);

// Starts the integrator's set-up screen with the one argument "CONFIGURA" and
// waits until it is closed; nothing when the path is empty.
void TEF_Configurar(int provedor);
