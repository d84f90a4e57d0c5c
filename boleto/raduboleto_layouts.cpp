// The layout object of each kind of collection. Bank layouts add their case here.
#include "radubancobrasil.h"
#include "raduboleto.h"

#include "radubancobradesco.h"
#include "radubancoitau.h"
#include "radubancocaixasicob.h"

std::unique_ptr<TRADuBancoClass> CriarLayoutBanco(TRADuTipoCobranca tipo, TRADuBanco *banco)
{
    switch (tipo) {
    case cobBradesco:
        return std::make_unique<TRADuBancoBradesco>(banco);
    case cobBancoDoBrasil:
    case cobBancoDoBrasilAPI:
    case cobBancoDoBrasilWS:
        return std::make_unique<TRADuBancoBrasil>(banco);
    case cobItau:
        return std::make_unique<TRADuBancoItau>(banco);
    case cobCaixaSicob:
        return std::make_unique<TRADuCaixaEconomicaSICOB>(banco);
    default:
        // Kinds the program never configures, and cobNenhum, use the plain base.
        return std::make_unique<TRADuBancoClass>(banco);
    }
}
