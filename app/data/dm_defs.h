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

// The display formats the datasets give their columns at every opening (the
// grid, the record screen out of focus and the list reports show them). A
// format starting with "$ " takes the regional currency symbol in its place.
struct TDMFieldFormatDef
{
    const char *DataSet; // "VEN"
    const char *Field;   // "VEN_CODIGO"
    const char *Format;  // "000000"
};

const TDMFieldFormatDef *DMFieldFormatDefs();
std::size_t DMFieldFormatDefCount();

// The columns a dataset refuses to post empty.
struct TDMFieldRequiredDef
{
    const char *DataSet; // "MAT"
    const char *Field;   // "MAT_PRODUTO"
};

const TDMFieldRequiredDef *DMFieldRequiredDefs();
std::size_t DMFieldRequiredDefCount();
