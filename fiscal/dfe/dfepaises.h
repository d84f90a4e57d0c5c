#pragma once
// The country codes of the fiscal documents (4-digit BACEN/Siscomex codes),
// held once for every document family, SPED and the checks of the access-key
// unit. The table is generated from the public country table
// (scripts/gen-paises.py).
#include <span>

// The code is in the country table (1058 for Brazil).
bool CodigoPaisListado(int codigo);

// Every listed code, ascending.
std::span<const int> CodigosPaisesListados();
