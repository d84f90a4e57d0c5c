#include "app_install.h"

#include "dm.h"
#include "frmprincipal.h"

void InstallAppEntryPoints()
{
    frmprincipal::InstalarEntradas();
    // The general commands of the case grids' action menus.
    TDM::RegistrarComandosGerais();
    // Purchases and goods receipt, item discounts, sale duplication.
    TDM::RegistrarComandosCompras();
    // The rental commands of the pending-returns and reservations grids.
    TDM::RegistrarComandosLocacao();
    // The cash-book commands of the case grids' action menus.
    TDM::RegistrarComandosCaixa();
    // The delivery commands of the pending-deliveries grid.
    TDM::RegistrarComandosEntregas();
}
