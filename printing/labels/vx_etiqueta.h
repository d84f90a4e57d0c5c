#pragma once
// Label sheets: the models of the physical sheet (table of models, the model
// dialog, applying a model to a sheet) and the three routines every label
// printout goes through: start (layout and cells to skip), one add per label
// (its NAME=VALUE lines) and end (choose a model, preview, free the sheet).
// The unit does not know its table: the start-up hands it the names below.
#include <QString>
#include <QStringList>

#include <memory>

namespace vxdb {
class SqlDataSet;
}
namespace vxreport {
class Report;
class Band;
} // namespace vxreport
class TFrmEtiqueta;

// Names of the models' table, generator and columns.
extern QString EtiquetaTabela;
extern QString EtiquetaGerador;
extern QString EtiquetaCodigo;
extern QString EtiquetaNome;
extern QString EtiquetaPagWidth;
extern QString EtiquetaPagHeight;
extern QString EtiquetaMargEsq;
extern QString EtiquetaMargDir;
extern QString EtiquetaMargSup;
extern QString EtiquetaMargInf;
extern QString EtiquetaAltura;
extern QString EtiquetaEspaco;
extern QString EtiquetaColunas;

// The models, alive from etiqueta_opendataset to the end of etiqueta_executarrl.
extern std::unique_ptr<vxdb::SqlDataSet> EtiquetaDataSet;
// Frame every cell; the dialog's last choice, kept for the rest of the run.
extern bool EtiquetaBordas;
// The sheet between start and end (one at a time).
extern std::unique_ptr<TFrmEtiqueta> FrmEtiqueta;

void etiqueta_opendataset();
// Lets a model be chosen (the first by name in the direct mode) and applies
// it; false when none was. The models are closed in every case.
bool etiqueta_executarrl(vxreport::Report &report, vxreport::Band &band, bool direto);
// Applies the current model of EtiquetaDataSet.
void etiqueta_setmetricsrl(vxreport::Report &report, vxreport::Band &band);

void etiqueta_imprimirstart(const QString &modelo, int pular, bool perguntar);
void etiqueta_imprimiraddval(const QStringList &valores);
void etiqueta_imprimirend(bool direto);
