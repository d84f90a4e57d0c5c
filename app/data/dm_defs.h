#pragma once
// The business tables of the main data module, as data: each dataset's name,
// table, key, generator, data source, select text and whether it reads a
// posted row back. No dependency, so the schema tests can prepare the very
// texts the program opens.
#include <cstddef>

struct TDMDataSetDef
{
    const char *Name;       // "VEN"
    const char *TableName;  // "VENDAS"
    const char *KeyField;   // "VEN_CODIGO"
    const char *Generator;  // empty: the key comes with the row or from a trigger
    const char *DataSource; // "DVEN"; empty: no data source
    const char *SelectSQL;
    bool ForcedRefresh;
};

// In the module's order.
const TDMDataSetDef *DMDataSetDefs();
std::size_t DMDataSetDefCount();
