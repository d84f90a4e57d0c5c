#pragma once
// What the start-up of the main data module offers the rest of the program:
// the places where areas built on the core hook their own start-up steps, the
// first-run creation of the working database, the opening screen's status
// line, the workstation's print settings file and the program's restart.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDM;
class TVXDataCase;
struct TUserControlSettings;

// The start-up steps that belong to areas with their own set-up. Each runs the
// hooks registered for it, in registration order, at its place in the
// start-up; a place without hooks does nothing.
enum class TPassoInicio {
    ComponentesFiscais,  // 4: NFS-e, NF-e, SAT, NF-e reading and Sintegra components
    ConfiguracaoNFe,     // 9: "NFEEXT.INI" section "NFE" and its key
    ValidadeCertificado, // 10: warning of an expired or expiring certificate
    Etiquetas,           // 12: the label designer's table
    EditorModelos,       // 16: the template editor's body field
    ConversaoComandas,   // 24.2: order-pad keys to UUIDs, connection still open
    Migracoes,           // 25: numbered migrations and housekeeping, after the upgrade
    ConfiguracaoPadrao,  // 26: missing configuration defaults and the catalogue's system fields
    CorrigeCamposBCD,    // 31: display of the BCD fields
    ImportarModelos,     // 32: templates of the "Modelos" folder
    LiberarComponentes,  // shutdown: frees the fiscal components (DataModuleDestroy)
};
using TGanchoInicio = std::function<void(TDM &)>;
// Registers a hook; the returned id removes it again.
int RegistrarPassoInicio(TPassoInicio passo, TGanchoInicio gancho);
void RemoverPassoInicio(int id);
// Runs the hooks of a place (the start-up calls it).
void ExecutarPassoInicio(TPassoInicio passo, TDM &dm);

// Hands the operations log its table (LOG), generator and columns and turns
// it on, as the start-up does once the user may log in.
void ConfigurarLogOperacoes();

// Shows the text as the opening screen's status line; an empty text clears it.
void UpdateSplash(const QString &Texto);

// Writes a value into the workstation's print settings, "impressao.ini"
// beside the executable.
void SalvarConfigEstacao(const QString &Secao, const QString &Chave, const QVariant &Valor);
// The workstation's print settings file.
QString ArquivoImpressao();
// Carries the legacy print row (IMPOLD's current row) over into
// "impressao.ini", once per workstation.
void CarregarImpressoras();
// The report headers from the company row (REG) and the report logo from the
// configuration row (CFG): the four header texts every report prints, the
// data cases' copies of them and the logo file.
void AtualizarCabecalhos(TDM &dm);
// The receivables and payables cases list only their side of the cash book:
// their stored select (already read from the dataset) gets the credit/debit
// condition, an empty amount counting as 0, and the grid's search conditions
// are added after it.
void CondicoesReceberPagar(TVXDataCase &dc);
// The user's field permissions on the catalogue (run after every login).
void AplicarPermissoesCampos();

// Ends this instance (without the exit question) and has the program started
// anew, with the same arguments, once it has detached its database
// (inicio::ReiniciarSePedido). Nothing happens after a stop request.
void ReiniciarPrograma();

namespace inicio {

// Ends the program as the exit command does, without asking: the watchdog
// stops, the main window closes and every event loop ends.
void EncerrarPrograma();
// How EncerrarPrograma leaves the event loops (tests count it); empty restores
// QCoreApplication::exit(0).
void setSairDosLacos(std::function<void()> sair);
// Whether a restart was asked for and not yet made.
bool ReinicioPendente();
// The end of the program's shutdown: starts the new copy when a restart was
// asked for. Answers whether one was started.
bool ReiniciarSePedido();

// The user and employee tables the user control works on.
void configurarControleUsuarios(TUserControlSettings &u);

// The price columns of the products and of every item get the money format
// (with up to six decimals) as their display.
void formatosDePreco(TDM &dm);

// The database file and the script beside the executable.
QString arquivoBanco();     // "DBEMPRESA.FDB"
QString scriptReferencia(); // <folder>/DBEMPRESA.sql
QString bancoReferencia();  // <folder>/DBEMPRESA.FDB
QString bancoTrabalho();    // <folder>/Dados/DBEMPRESA.FDB

// First run: with no connection settings, no working database under Dados/
// and the script beside the executable, makes the working database from the
// script (under a temporary name moved into place when complete). Answers
// whether it made one; raises with the reason when making it failed.
// Whether the first start must make its database: no connection settings, no
// working file, and the script beside the program.
bool precisaCriarBanco();
bool criarBancoInicial();

// Also hands each status text of the opening screen to the observer (tests);
// empty for none.
void setObservadorAbertura(std::function<void(const QString &texto)> observador);

// How the restart starts the new instance; tests record the call instead.
using TIniciarProcesso = std::function<bool(const QString &programa, const QStringList &argumentos)>;
void setIniciarProcesso(TIniciarProcesso iniciar);

} // namespace inicio
