#pragma once
// How the fiscal routines reach the main data module: the module itself and
// the current row of one of its datasets, opened first when it is closed.
#include <QString>

class TDM;
class TDMDataSet;
namespace vxdb {
class DataSet;
}

// rtl::Exception before the start-up made the module.
TDM &BibFiscalDM();
vxdb::DataSet &BibFiscalLinha(TDMDataSet &ds);
QString BibFiscalTexto(TDMDataSet &ds, const char *campo);
int BibFiscalInteiro(TDMDataSet &ds, const char *campo);
