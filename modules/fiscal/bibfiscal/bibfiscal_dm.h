#pragma once
// How the fiscal routines reach the main data module: the module itself,
// the current row of one of its datasets, opened first when it is closed,
// and a data case opened on the rows of one value.
#include <QString>
#include <QVariant>

#include <functional>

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

// The access key of the current note (digits only): NTF_CHAVE once the
// service answered; before that, for a note whose send failed, the key its
// XML was last signed with (the last line of NTF_CHAVESGERADAS). Empty for a
// note never generated.
QString BibFiscalChaveDaNota();

// Opens the data case on the rows whose column equals the value (bound as a
// parameter, never written into the statement) and leaves it on its first row.
void BibFiscalAbrirCaso(const char *caso, const char *campo, const QVariant &valor);

// The customer of the current note: the customer dataset (CON) on the row of
// the note's CON_CODIGO, reopened on it unless it is already there.
vxdb::DataSet &BibFiscalClienteDaNota();

// The current row of the dataset edited, changed and posted in one unit of
// work of the data module's transaction, together with what depois writes
// after the post (an archive row); the edit is cancelled and the error passed
// on when any of it fails, so the database and the row stay as they were.
void BibFiscalGravarLinha(TDMDataSet &ds, const std::function<void(vxdb::DataSet &)> &alterar,
                          const std::function<void()> &depois = {});
// The same on the current row of the note dataset (NTF).
void BibFiscalGravarNota(const std::function<void(vxdb::DataSet &)> &alterar);
