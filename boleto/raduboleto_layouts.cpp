// The layout object of each kind of collection. Bank layouts add their case here.
#include "raduboleto.h"

#include "radubancobradesco.h"

std::unique_ptr<TRADuBancoClass> CriarLayoutBanco(TRADuTipoCobranca tipo, TRADuBanco *banco)
{
    switch (tipo) {
    case cobBradesco:
        return std::make_unique<TRADuBancoBradesco>(banco);
    default:
        // Kinds the program never configures, and cobNenhum, use the plain base.
        return std::make_unique<TRADuBancoClass>(banco);
    }
}
