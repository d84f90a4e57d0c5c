#pragma once
// The start-up's upkeep of the store's data: the order-pad keys turned into
// UUIDs before an upgrade, the numbered data migrations that fill what an
// upgrade has just created, the housekeeping of every start and the import of
// the RTF templates left in the "Modelos" folder.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class TDM;

// Converts the keys of the three order-pad tables to UUIDs when an upgrade is
// pending (the reference database lies beside the executable). The working
// file is copied before the first table is converted; a failure puts the copy
// back and raises with the reason.
void MigrarChavesComandas();
// Converts one table from its integer key to a UUID key; nothing when the
// table is missing or already has the UUID column.
void ConverterChaveUUID(const QString &Tabela, const QString &CampoUUID, const QString &CampoAntigo,
                        const QString &GeradorAntigo, const QString &ChavePrimaria);
// The trigger that gives every new row of the table a UUID no row holds.
void CriarTriggerUUID(const QString &Tabela, const QString &CampoUUID);
void CriarSPCancelaComanda();

namespace manutencao {

// One numbered migration: its number, the migration flag (1-14) that runs it
// and what it does.
struct TMigracao
{
    int Numero;
    int Flag;
    std::function<void(TDM &)> Executar;
    // Every trigger is made inactive before it runs / active again after it.
    bool DesligaGatilhos = false;
    bool LigaGatilhos = false;
};
// The migrations in the order they run.
const std::vector<TMigracao> &Migracoes();
// Runs the migrations of the flags the upgrade raised (1-14, flag 1 first in
// the array), in order; answers the numbers run.
std::vector<int> ExecutarMigracoes(TDM &dm, const std::array<bool, 14> &flags);
// The housekeeping of every start, after the migrations (steps 1 to 7).
void Limpeza(TDM &dm);
// Whether the upgrade of this start-up created the cash book's trigger that
// writes a missing credit or debit as 0 (set by the upgrade's notices): the
// rows stored before it may still hold NULL.
bool &GatilhoValoresCaixaCriado();
// Once, after the upgrade that brought that trigger: the stored NULL credits
// and debits of the cash book become 0 and the mark is cleared. Answers
// whether it ran; a failure leaves the mark for another try.
bool ZerarValoresNulosCaixa();
// Step 25's upkeep: the migrations of the receiver's flags, the cash book's
// amounts after the upgrade that brought their trigger, then the housekeeping.
void MigracoesELimpeza(TDM &dm);
// Imports the templates of "Modelos" (subfolders too) into DOC; answers the
// names imported.
QStringList ImportarModelos(TDM &dm);
// Name and kind a template file gives: "NOTA[5].rtf" is NOTA.RTF of kind "5".
void NomeETipoModelo(const QString &Arquivo, QString &Nome, QString &Tipo);

// Called with the number of each step of a key conversion before it runs
// (tests force a failure there); empty for none.
void setPassoConversao(std::function<void(int passo)> observador);

// The texts of the statements, as they run.
QString sqlTriggerUUID(const QString &Tabela, const QString &CampoUUID);
QString sqlSPCancelaComanda();
// Migrations 47/48: the six lines joined with blanks.
QString sqlJuntaLinhas(const QString &Tabela, const QString &Destino, const QString &Prefixo);
// The stored NULL amounts of the cash book made 0.
QString sqlZerarValoresCaixa();

} // namespace manutencao
