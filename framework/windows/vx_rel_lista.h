#pragma once
// The list-report builder: prints any list as a simple or a grouped report
// built at run time. A report is built in three phases: start (on a data
// source, with title and options), element calls (columns, labels, memos,
// pictures, bar codes, signature lines, lines), and end, which shows it in
// the preview window and frees it. There is one current report per layout.
#include <QList>
#include <QString>
#include <QStringList>

namespace vxdb {
class DataSet;
class Field;
} // namespace vxdb
namespace vxreport {
class RowSource;
}
class TVXDbGrid;
class TFrmRelListaSimples;
class TFrmRelListaGroup;

// Band codes of the element calls.
enum TRelListaBand : quint8 {
    lbHeader = 0,
    lbSummary = 1,
    lbGroupFooter = 2,
    lbDetail = 3,
    lbGroupHeader = 4
};

// A grid column's alignment passes over unchanged.
int rellista_alinhamento(int alignment);

// ---- simple list ----
void rellista_start(vxdb::DataSet *dataSource, int width, bool rowLines, const QString &title);
void rellista_start(vxreport::RowSource *source, int width, bool rowLines, const QString &title);
void rellista_setinfo(const QString &condition, const QString &observation, const QString &rowStyleField,
                      bool halfSheet);
void rellista_startinfo(vxdb::DataSet *dataSource, int width, bool rowLines, const QString &title,
                        const QString &condition, const QString &observation, const QString &rowStyleField,
                        bool halfSheet);
void rellista_createfield(int width, const QString &fieldName, const QString &caption, const QString &mask,
                          const QString &totalFormula, const QString &totalMask, int alignment,
                          bool lastColumn, bool memo);
void rellista_createlabel(const QString &text, int left, int top, int width, int band, int alignment,
                          const QString &nullField, const QString &fontName, int fontSize, bool bold,
                          bool italic);
void rellista_creatememo(const QString &text, bool autoSize, int left, int top, int width, int band,
                         int alignment, const QString &nullField, const QString &fontName, int fontSize,
                         bool bold, bool italic);
void rellista_createbarcode(const QString &text, int left, int top, const QString &nullField, int height,
                            int band, bool showText);
void rellista_createassina(const QString &caption, int position, int top, int width, int band,
                           const QString &fontName, int fontSize, int explicitLeft);
void rellista_createhorline(int left, int top, int width, int band, bool stretch);
void rellista_end(const QString &emailRecipient);

// The grid as a simple list, the on-screen proportions of its columns carried
// over to paper; with totals under the listed columns (index among all the
// grid's columns, hidden ones counted).
void rellista_grid(TVXDbGrid *grid, const QString &condition, const QString &observation, bool rowLines);
void rellista_gridagreg(TVXDbGrid *grid, const QString &condition, const QString &observation,
                        const QList<int> &columns, const QStringList &masks, const QStringList &aggregates,
                        bool rowLines);

// ---- grouped list ----
void rellistagroup_start(vxdb::DataSet *dataSource, int width, bool rowLines, const QString &title);
void rellistagroup_start(vxreport::RowSource *source, int width, bool rowLines, const QString &title);
void rellistagroup_setinfo(const QString &condition, const QString &observation, const QString &rowStyleField,
                           bool summaryBand, bool halfSheet);
void rellistagroup_setgroup(const QString &groupField, const QString &groupTitle, bool hideGroupValue,
                            bool skipEmptyGroups, bool noGrandTotals, bool pageBreakPerGroup,
                            bool groupFooter);
void rellistagroup_startinfo(vxdb::DataSet *dataSource, int width, bool rowLines, const QString &title,
                             const QString &condition, const QString &observation, const QString &groupField,
                             const QString &groupTitle, bool noGrandTotals, bool halfSheet,
                             bool skipEmptyGroups, bool pageBreakPerGroup, const QString &rowStyleField,
                             bool groupFooter, bool summaryBand);
void rellistagroup_createfield(int width, const QString &fieldName, const QString &caption,
                               const QString &mask, const QString &totalFormula, const QString &totalMask,
                               int alignment, bool lastColumn, bool transparent, bool memo);
void rellistagroup_createlabel(const QString &text, int left, int top, int width, int band, int alignment,
                               const QString &nullField, const QString &fontName, int fontSize, bool bold,
                               bool italic);
void rellistagroup_creatememo(const QString &text, bool autoSize, int left, int top, int width, int band,
                              int alignment, const QString &nullField, const QString &fontName, int fontSize,
                              bool bold, bool italic);
void rellistagroup_createimage(const QString &source, int left, int top, const QString &nullField, int width,
                               int height, int band, bool stretch, bool center, bool scaled);
void rellistagroup_createbarcode(const QString &text, int left, int top, const QString &nullField, int height,
                                 int band, bool showText);
void rellistagroup_createassina(const QString &caption, int position, int top, int width, int band,
                                const QString &fontName, int fontSize, int explicitLeft);
void rellistagroup_createhorline(int left, int top, int width, int band, bool stretch);
void rellistagroup_end(const QString &emailRecipient);

namespace vxrellista {

// The report being built by each layout (null outside a start/end pair).
TFrmRelListaSimples *currentSimple();
TFrmRelListaGroup *currentGroup();

// Type width of a field: how much room its kind of data needs on paper,
// used by the grid routines to choose the page's orientation (at most 250).
int typeWidth(const vxdb::Field &field);

} // namespace vxrellista
