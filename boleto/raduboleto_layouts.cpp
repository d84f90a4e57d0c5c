// The layout object of each kind of collection. Bank layouts add their case here.
#include "raduboleto.h"

#include "radubancoitau.h"

std::unique_ptr<TRADuBancoClass> CriarLayoutBanco(TRADuTipoCobranca tipo, TRADuBanco *banco)
{
    switch (tipo) {
    case cobItau:
        return std::make_unique<TRADuBancoItau>(banco);
    default:
        // Kinds the program never configures, and cobNenhum, use the plain base.
        return std::make_unique<TRADuBancoClass>(banco);
    }
}
