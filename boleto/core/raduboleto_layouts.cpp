// The layout object of each kind of collection. Bank layouts add their case here.
#include "radubancobrasil.h"
#include "raduboleto.h"

#include "radubancobradesco.h"
#include "radubancocaixa.h"
#include "radubancoitau.h"
#include "radubancosicredi.h"
#include "radubancosantander.h"
#include "radubancocaixasicob.h"
#include "radubancobancoob.h"
#include "radubancobanrisul.h"
#include "radubancobanestes.h"
#include "radubancocecred.h"
#include "radubancosafra.h"
#include "radubancomercantil.h"
#include "radubancobrb.h"
#include "radubancocredisis.h"
#include "radubancobic.h"
#include "radubanconordeste.h"
#include "radubancohsbc.h"

// Each call builds a new object and hands its ownership to the caller, who sees it only as a
// TRADuBancoClass. A layout class must therefore derive publicly from that base, and the base
// needs a virtual destructor, since the returned pointer deletes through it. The banco pointer is
// passed on to the constructor as it comes, without a null test here. A new layout needs its
// header included above as well as its case.
std::unique_ptr<TRADuBancoClass> CriarLayoutBanco(TRADuTipoCobranca tipo, TRADuBanco *banco)
{
    switch (tipo) {
    case cobBradesco:
        return std::make_unique<TRADuBancoBradesco>(banco);
    // These three kinds share one layout class. Its constructor receives only banco, so the kind
    // chosen here is not passed to it.
    case cobBancoDoBrasil:
    case cobBancoDoBrasilAPI:
    case cobBancoDoBrasilWS:
        return std::make_unique<TRADuBancoBrasil>(banco);
    case cobItau:
        return std::make_unique<TRADuBancoItau>(banco);
    case cobCaixaEconomica:
        return std::make_unique<TRADuCaixaEconomica>(banco);
    case cobSicred:
        return std::make_unique<TRADuBancoSicredi>(banco);
    case cobSantander:
        return std::make_unique<TRADuBancoSantander>(banco);
    case cobCaixaSicob:
        return std::make_unique<TRADuCaixaEconomicaSICOB>(banco);
    case cobBancoob:
        return std::make_unique<TRADuBancoob>(banco);
    case cobBanrisul:
        return std::make_unique<TRADuBanrisul>(banco);
    case cobBanestes:
        return std::make_unique<TRADuBancoBanestes>(banco);
    case cobBancoCECRED:
        return std::make_unique<TRADuBancoCecred>(banco);
    case cobBancoSafra:
        return std::make_unique<TRADuBancoSafra>(banco);
    case cobBancoMercantil:
        return std::make_unique<TRADuBancoMercantil>(banco);
    case cobCrediSIS:
        return std::make_unique<TRADuBancoCredisis>(banco);
    case cobBRB:
        return std::make_unique<TRADuBancoBRB>(banco);
    case cobBicBanco:
        return std::make_unique<TRADuBancoBic>(banco);
    case cobBancoDoNordeste:
        return std::make_unique<TRADuBancoNordeste>(banco);
    case cobHSBC:
        return std::make_unique<TRADuBancoHSBC>(banco);
    // Because of this branch the compiler does not warn about an enum value without a case: a kind
    // added to the enum gets the base object until it is listed above.
    default:
        // Kinds the program never configures, and cobNenhum, use the plain base.
        return std::make_unique<TRADuBancoClass>(banco);
    }
}
