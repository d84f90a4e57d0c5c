// The table from configured bank code to the bank's remittance writer.
//
// Each bank has its own block below, one line under its name for the include
// of its unit and one row in the table; a bank's unit fills only its own
// lines (the name lines between them stay), so the banks' changes never touch
// each other's lines.
#include "vx_boleto_banco.h"

#include <QHash>

// ---- units of the banks -----------------------------------------------------------------
// 001 Banco do Brasil
#include "vx_boleto_banco_brasil_001.h"
// 004 Banco do Nordeste
#include "vx_boleto_banco_nordeste_004.h"
// 021 Banestes
#include "vx_boleto_banco_banestes_021.h"
// 033 Santander
#include "vx_boleto_banco_santander_033.h"
// 041 Banrisul
#include "vx_boleto_banco_banrisul_041.h"
// 085 Cecred
#include "vx_boleto_banco_cecred_085.h"
// 104 Caixa Econômica Federal
#include "vx_boleto_banco_caixa_104.h"
// 105 Caixa Econômica Federal, SICOB
#include "vx_boleto_banco_caixa_105.h"
// 237 Bradesco
#include "vx_boleto_banco_bradesco_237.h"
// 320 BICBANCO / CCB Banco
#include "vx_boleto_banco_bicbanco_320.h"
// 341 Itaú
#include "vx_boleto_banco_itau_341.h"
// 389 Mercantil do Brasil
#include "vx_boleto_banco_mercantil_389.h"
// 399 HSBC
#include "vx_boleto_banco_hsbc_399.h"

// 422 Safra
#include "vx_boleto_banco_safra_422.h"
// 748 Sicredi
#include "vx_boleto_banco_sicredi_748.h"
// 756 Sicoob
#include "vx_boleto_banco_sicoob_756.h"
// -----------------------------------------------------------------------------------------

namespace {

// A row: {code, &unit::CamposObrigatorios, &unit::GeraRemessa400, &unit::GeraRemessa240},
// null for a layout the bank has not. Banrisul's CNAB 400 writer takes the file
// name alone: its row adapts it with a lambda that drops the number.
constexpr TVXBolEscritorRemessa kEscritoresRemessa[] = {
    // 001 Banco do Brasil
    {"001", &vx_boleto_banco_brasil_001::CamposObrigatorios, &vx_boleto_banco_brasil_001::GeraRemessa400,
     &vx_boleto_banco_brasil_001::GeraRemessa240},
    // 004 Banco do Nordeste
    {"004", &vx_boleto_banco_nordeste_004::CamposObrigatorios, &vx_boleto_banco_nordeste_004::GeraRemessa400,
     nullptr},
    // 021 Banestes
    {"021", &vx_boleto_banco_banestes_021::CamposObrigatorios, &vx_boleto_banco_banestes_021::GeraRemessa400,
     &vx_boleto_banco_banestes_021::GeraRemessa240},
    // 033 Santander
    {"033", &vx_boleto_banco_santander_033::CamposObrigatorios,
     &vx_boleto_banco_santander_033::GeraRemessa400, &vx_boleto_banco_santander_033::GeraRemessa240},
    // 041 Banrisul
    {"041", &vx_boleto_banco_banrisul_041::CamposObrigatorios,
     [](const QString &Arquivo, int) { vx_boleto_banco_banrisul_041::GeraRemessa400(Arquivo); },
     &vx_boleto_banco_banrisul_041::GeraRemessa240},
    // 085 Cecred
    {"085", &vx_boleto_banco_cecred_085::CamposObrigatorios, &vx_boleto_banco_cecred_085::GeraRemessa400,
     &vx_boleto_banco_cecred_085::GeraRemessa240},
    // 104 Caixa Econômica Federal
    {"104", &vx_boleto_banco_caixa_104::CamposObrigatorios, nullptr,
     &vx_boleto_banco_caixa_104::GeraRemessa240},
    // 105 Caixa Econômica Federal, SICOB
    {"105", &vx_boleto_banco_caixa_105::CamposObrigatorios, &vx_boleto_banco_caixa_105::GeraRemessa400,
     &vx_boleto_banco_caixa_105::GeraRemessa240},
    // 237 Bradesco
    {"237", &vx_boleto_banco_bradesco_237::CamposObrigatorios, &vx_boleto_banco_bradesco_237::GeraRemessa400,
     nullptr},
    // 320 BICBANCO / CCB Banco
    {"320", &vx_boleto_banco_bicbanco_320::CamposObrigatorios, &vx_boleto_banco_bicbanco_320::GeraRemessa400,
     nullptr},
    // 341 Itaú
    {"341", &vx_boleto_banco_itau_341::CamposObrigatorios, &vx_boleto_banco_itau_341::GeraRemessa400,
     &vx_boleto_banco_itau_341::GeraRemessa240},
    // 389 Mercantil do Brasil
    {"389", &vx_boleto_banco_mercantil_389::CamposObrigatorios,
     &vx_boleto_banco_mercantil_389::GeraRemessa400, nullptr},
    // 399 HSBC
    {"399", &vx_boleto_banco_hsbc_399::CamposObrigatorios, &vx_boleto_banco_hsbc_399::GeraRemessa400,
     nullptr},
    // 422 Safra
    {"422", &vx_boleto_banco_safra_422::CamposObrigatorios, &vx_boleto_banco_safra_422::GeraRemessa400,
     nullptr},
    // 748 Sicredi
    {"748", &vx_boleto_banco_sicredi_748::CamposObrigatorios, &vx_boleto_banco_sicredi_748::GeraRemessa400,
     &vx_boleto_banco_sicredi_748::GeraRemessa240},
    // 756 Sicoob
    {"756", &vx_boleto_banco_sicoob_756::CamposObrigatorios, &vx_boleto_banco_sicoob_756::GeraRemessa400,
     &vx_boleto_banco_sicoob_756::GeraRemessa240},
    // (end of the banks)
};

QHash<QString, const TVXBolEscritorRemessa *> &escritoresDeTeste()
{
    static QHash<QString, const TVXBolEscritorRemessa *> escritores;
    return escritores;
}

} // namespace

const TVXBolEscritorRemessa *EscritorRemessa(const QString &Banco)
{
    if (const auto it = escritoresDeTeste().constFind(Banco); it != escritoresDeTeste().cend())
        return it.value();
    for (const TVXBolEscritorRemessa &e : kEscritoresRemessa)
        if (Banco == QLatin1String(e.Banco))
            return e.CamposObrigatorios ? &e : nullptr;
    return nullptr;
}

namespace vxboleto {

void setEscritorRemessa(const QString &Banco, const TVXBolEscritorRemessa *Escritor)
{
    if (Escritor)
        escritoresDeTeste().insert(Banco, Escritor);
    else
        escritoresDeTeste().remove(Banco);
}

} // namespace vxboleto
