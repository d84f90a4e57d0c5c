#pragma once
// The main window's 64 actions as one table: how each is named, listed,
// described, guarded and opened. The window builds its action manager from
// it and the gate and the handlers read it, so an action is one row here.
#include <QString>

#include <span>

// What running the action opens.
enum class TAbreAcao {
    Grade,    // the case's list window (TVXDataCase::ExecuteGrid)
    Sistema,  // a window of the framework the main window opens itself
    Registro, // a window of a later area, reached by name through the registry
    Relogin,  // the login of another user
    Sair,     // closes the main window
};

struct TAcaoPrincipal
{
    const char *Nome;      // component name: "act_cad_clientes"
    const char *Categoria; // "1 - Cadastros"
    const char *Caption;
    const char *Hint;   // the description shown on the favourite button
    const char *Codigo; // permission code; "" when none
    char Tecla;         // Ctrl shortcut letter; 0 when none
    TAbreAcao Abre;
    const char *Alvo; // case ID, framework window or registry name
    bool Alertas;     // the alert panel is rebuilt when it returns
};

namespace acoesprincipal {

// The 64 rows, in declaration order.
std::span<const TAcaoPrincipal> acoes();
// The row of an action's name, or null.
const TAcaoPrincipal *acao(const QString &nome);

} // namespace acoesprincipal
