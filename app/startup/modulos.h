#pragma once
// The permission modules: the program's vocabulary of rights. Each is a short
// code the actions, the table rules and the field permissions ask about, and
// a description the user administration shows beside a check box. Whether the
// administration lists a module depends on the edition switches.
#include <cstddef>

// When the user administration lists a module.
enum class TModuloListagem {
    Sempre,        // always
    ForaDaBase,    // unless the edition is "BRELANO BASE"
    VinculoSAT,    // when a SAT device is linked (setting VINCULO of section SAT)
    Nunca,         // never
    TemNotaFiscal, // the value of that edition switch, and so on
    TemServico,
    TemConsuma,
    TemProducao,
    TemProducaoProgramada,
    TemRomaneio,
    TemLocacao,
    TemVendaExterna,
    TemAgendaEncomenda,
    TemReserva,
};

struct TModuloPermissao
{
    const char *Codigo;
    const char *Descricao;
    TModuloListagem Listagem;
};

// The 161 modules in registration order.
const TModuloPermissao *ModulosPermissao();
std::size_t ModulosPermissaoCount();

// Whether a module of that kind is listed in the running edition.
bool ModuloListado(TModuloListagem Listagem);
// Empties the user control's module list and registers the 161 modules in
// order (a repeated code is refused by the user control with its message).
void RegistrarModulos();
