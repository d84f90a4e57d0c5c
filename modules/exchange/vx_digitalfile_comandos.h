#pragma once
// The grids' commands "Importar de arquivo .vxa" and "Exportar para arquivo
// .vxa" of contacts (1), cash book (2), products (3) and employees (4): the
// column each tag of the data file belongs to, the file dialogs, the
// datasets they work on and what follows an import (margins, combo lists).
#include "vx_digitalfile.h"

// The column mappings, the same for import and export.
TContatoRecord RegistroVXAContatos();
TCaixaRecord RegistroVXACaixa();
TFuncionarioRecord RegistroVXAFuncionarios();
TProdutoRecord RegistroVXAProdutos();

// Registers the eight commands under the names of their menu items.
void InstallDigitalFileCommands();
