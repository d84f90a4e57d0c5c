/*
 * Prints label sheets whose page and cell sizes come from a table of label models. A batch runs in
 * order: etiqueta_imprimirstart creates the shared FrmEtiqueta, etiqueta_imprimiraddval adds a
 * label per call, and etiqueta_imprimirend applies a model, shows the preview and frees the form.
 * etiqueta_executarrl can also size another report; it opens EtiquetaDataSet, picks the model and
 * drops the dataset again. The table and field names are globals that must be filled in
 * beforehand.
 */
#include "vx_etiqueta.h"

#include "platform/db/sqldataset.h"
#include "platform/report/report.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/form.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_etiqueta_form.h"
#include "vx_etiqueta_imprimir.h"
#include "vx_lib.h"
#include "vx_previewfr.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

// These globals hold names, not measures: the table, its generator and its fields. The same names
// create the dataset and later look up its fields, so they must not change while it is open.
QString EtiquetaTabela;
QString EtiquetaGerador;
QString EtiquetaCodigo;
QString EtiquetaNome;
QString EtiquetaPagWidth;
QString EtiquetaPagHeight;
QString EtiquetaMargEsq;
QString EtiquetaMargDir;
QString EtiquetaMargSup;
QString EtiquetaMargInf;
QString EtiquetaAltura;
QString EtiquetaEspaco;
QString EtiquetaColunas;

// Exists only while etiqueta_executarrl runs; null otherwise.
std::unique_ptr<vxdb::SqlDataSet> EtiquetaDataSet;
bool EtiquetaBordas = false;
std::unique_ptr<TFrmEtiqueta> FrmEtiqueta;

namespace {

const QString kTraceEtiqueta = QStringLiteral("VXETIQUETA");

// Reads the current record, so EtiquetaDataSet must be open and standing on the chosen model.
double medidaEtiqueta(const QString &campo)
{
    return EtiquetaDataSet->FieldByName(campo).AsFloat();
}

} // namespace

void etiqueta_opendataset()
{
    TraceExec(QStringLiteral("etiqueta_opendataset"), kTraceEtiqueta + QStringLiteral("1"));
    const QString mm = QStringLiteral("0.### mm");
    const struct
    {
        const QString &campo;
        const char *rotulo;
        bool medida;
    } colunas[] = {{EtiquetaCodigo, "Código", false},
                   {EtiquetaNome, "Nome", false},
                   {EtiquetaPagWidth, "Largura da Página", true},
                   {EtiquetaPagHeight, "Altura da Página", true},
                   {EtiquetaMargEsq, "Margem Esquerda", true},
                   {EtiquetaMargDir, "Margem Direita", true},
                   {EtiquetaMargSup, "Margem Superior", true},
                   {EtiquetaMargInf, "Margem Inferior", true},
                   {EtiquetaAltura, "Altura Etiqueta", true},
                   {EtiquetaEspaco, "Espaço entre Colunas", true},
                   {EtiquetaColunas, "Número Colunas", false}};
    TVXDBFieldDefs defs;
    for (const auto &c : colunas) {
        TVXDBFieldDef d;
        d.FieldName = c.campo;
        d.DisplayLabel = QString::fromUtf8(c.rotulo);
        d.TableName = EtiquetaTabela;
        if (c.medida)
            d.DisplayFormat = mm;
        defs.push_back(d);
    }
    // Ordered by name, which makes the first record, the one direct printing takes, the first
    // model by name.
    EtiquetaDataSet = VXDBManager()->CreateDataSet(
        defs, true, EtiquetaCodigo, EtiquetaTabela, QString(), QString(), QString(), QString(),
        QStringLiteral("ORDER BY ") + EtiquetaNome, EtiquetaGerador);
}

bool etiqueta_executarrl(vxreport::Report &report, vxreport::Band &band, bool direto)
{
    TraceExec(QStringLiteral("etiqueta_executarrl"), kTraceEtiqueta + QStringLiteral("2"));
    // Set up before the opening so every way out, an exception included, drops the dataset; the
    // null test covers an opening that failed before the assignment. The form below is declared
    // later and so is destroyed first, while the dataset still exists.
    auto fechar = qScopeGuard([] {
        if (EtiquetaDataSet)
            EtiquetaDataSet->Close();
        EtiquetaDataSet.reset();
    });
    etiqueta_opendataset();
    if (direto) {
        EtiquetaDataSet->First();
        if (EtiquetaDataSet->IsEmpty()) {
            MsgAviso(QStringLiteral("Aviso"), QStringLiteral("Nenhum modelo de etiqueta cadastrado!"));
            return false;
        }
        etiqueta_setmetricsrl(report, band);
        return true;
    }
    TFrmEtiquetaForm form;
    // Cancelling, an empty table or a model without a name all return false, leaving the report's
    // metrics untouched.
    if (form.ShowModal() != ui::mrOk || EtiquetaDataSet->IsEmpty() ||
        EtiquetaDataSet->FieldByName(EtiquetaNome).AsString().isEmpty())
        return false;
    etiqueta_setmetricsrl(report, band);
    return true;
}

void etiqueta_setmetricsrl(vxreport::Report &report, vxreport::Band &band)
{
    TraceExec(QStringLiteral("etiqueta_setmetricsrl"), kTraceEtiqueta + QStringLiteral("3"));
    vxreport::PageSetup &p = report.page;
    p.paper = vxreport::PaperSize::Custom;
    p.orientation = vxreport::Orientation::Portrait;
    // Must be set before the band's height, which divides pageHeight by this height to get units
    // per millimetre. If a 297 mm page measured 1188 units, that would be 4 per millimetre, and a
    // 25.4 mm label 101.6, rounded to 102. The page height must be above zero.
    p.customMm = QSizeF(medidaEtiqueta(EtiquetaPagWidth), medidaEtiqueta(EtiquetaPagHeight));
    p.marginTopMm = medidaEtiqueta(EtiquetaMargSup);
    p.marginBottomMm = medidaEtiqueta(EtiquetaMargInf);
    p.marginLeftMm = medidaEtiqueta(EtiquetaMargEsq);
    p.marginRightMm = medidaEtiqueta(EtiquetaMargDir);
    band.columns = EtiquetaDataSet->FieldByName(EtiquetaColunas).AsInteger();
    band.columnSpacingMm = medidaEtiqueta(EtiquetaEspaco);
    band.borderLeft = band.borderRight = band.borderTop = band.borderBottom = EtiquetaBordas;
    // The cell's millimetres in report units.
    band.height = double(rtl::Round(p.pageHeight() / p.customMm.height() * medidaEtiqueta(EtiquetaAltura)));
}

// Starts a batch, discarding one left unfinished. Skipped positions are empty labels added first,
// so real ones begin further down a partly used sheet.
void etiqueta_imprimirstart(const QString &modelo, int pular, bool perguntar)
{
    TraceExec(QStringLiteral("etiqueta_imprimirstart"), kTraceEtiqueta + QStringLiteral("4"));
    FrmEtiqueta = std::make_unique<TFrmEtiqueta>();
    FrmEtiqueta->EtiquetaModelo(modelo);
    if (perguntar) {
        QVariant valor;
        bool lido = false;
        if (GetValueForm(6, QStringLiteral("Pular Etiquetas"), QStringLiteral("Digite a quantidade"), pular,
                         valor))
            pular = valor.toString().trimmed().toInt(&lido);
        // Cancelling or typing something that is not a whole number skips none, even when pular
        // proposed 3.
        if (!lido)
            pular = 0;
    }
    for (int i = 0; i < pular; ++i)
        FrmEtiqueta->EtiquetaAddValor(QString());
}

void etiqueta_imprimiraddval(const QStringList &valores)
{
    // Without a started batch the call does nothing. The values become the lines of one label.
    if (FrmEtiqueta)
        FrmEtiqueta->EtiquetaAddValor(valores.join(QStringLiteral("\r\n")));
}

void etiqueta_imprimirend(bool direto)
{
    TraceExec(QStringLiteral("etiqueta_imprimirend"), kTraceEtiqueta + QStringLiteral("5"));
    // Frees the batch even when no model is chosen, so printing again means starting and adding
    // the labels anew.
    auto liberar = qScopeGuard([] { FrmEtiqueta.reset(); });
    if (!FrmEtiqueta)
        return;
    if (etiqueta_executarrl(FrmEtiqueta->RlEtiqueta, *FrmEtiqueta->RlEtiquetaBand1, direto))
        preview_visualizar(FrmEtiqueta->RlEtiqueta);
}
