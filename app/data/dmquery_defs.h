#pragma once
// The statements of the query data module, as data: each query's name, the
// case bound to its data source at start-up, its design text and the result
// columns the screens and reports read. No dependency, so the schema tests
// can prepare the very texts the program runs.
#include <cstddef>

struct TDMQueryDef
{
    const char *Name;    // "QCOMIS"
    const char *CaseID;  // "COMISS"; empty when no case shows it
    const char *SQL;     // empty for QSQL, whose text is set at run time
    const char *Columns; // "DATA, CLIENTE, ..." (calculated fields left out)
};

const TDMQueryDef *DMQueryDefs();
std::size_t DMQueryDefCount();
