#pragma once
// The fiscal commands of the list windows' action menus that hand the current
// row to one routine with fixed inputs. Each is a row of data: the menu
// item's command, the routine it reaches through the program's entry points
// and the inputs it passes, so the menu reaches each routine by name and a
// routine can be swapped for another (a recorder in the tests) without
// touching the menu.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <span>

enum class TDestinoComando {
    Chamada,   // entrypoints::RunCall(rotina, inputs by name)
    Impressao, // entrypoints::RunPrint(rotina, inputs in order)
    Lista,     // the data module's list window of the case rotina
};

struct TComandoLista
{
    const char *comando; // the menu item's command
    TDestinoComando destino;
    const char *rotina;   // routine name, or the case ID of a list
    const char *entradas; // "Nome=valor;..." (a call) or "valor;..." (a print);
                          // "true" and "false" are booleans, any other value text
};

// The inputs of the row: a call's named values or a print's values in order.
QVariantMap EntradasChamada(const TComandoLista &c);
QVariantList EntradasImpressao(const TComandoLista &c);

// Registers a command per row (registering again replaces it). A routine that
// is not registered shows the placeholder under the menu item's caption.
void RegistrarComandosLista(std::span<const TComandoLista> comandos);
QStringList NomesComandosLista(std::span<const TComandoLista> comandos);

// The rows of the invoice, recipient-manifest, voiding, correction-letter,
// interested-actor, archive, product, IBPT, cash-book and contract lists
// whose routine belongs to the fiscal issuing or to the boletos (reached
// through "TDM.BoletoCentral"). The status commands reach the call
// "NFeRADU_StatusServico" of the settings (bibfiscal_install.h).
std::span<const TComandoLista> ComandosListasFiscais();

// Registers the rows above.
void InstallComandosListasEntryPoints();
QStringList ComandosListasEntryPoints();
