#include "raduspedbase.h"

void TRADuSPED::LimparRegistros()
{
    LiberarRegistros();
    Linhas().clear();
    CriarRegistros();
}
