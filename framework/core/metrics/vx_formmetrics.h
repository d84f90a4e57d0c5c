#pragma once
// A form metric describes one data case: the screen family (list window,
// search window, record form, reports, charts, alerts) built for one business
// table or query, with its field metrics and the four smaller collections.
#include "vx_alert_metrics.h"
#include "vx_chart_metrics.h"
#include "vx_deletemetrics.h"
#include "vx_fieldmetrics.h"
#include "vx_reportmetrics.h"

#include <QString>
#include <memory>
#include <vector>

class TVXDataCase;

// Members of TEnabledButtons.
enum TEnabledButton { ebPesquisar, ebAdicionar, ebAlterar, ebExcluir, ebRelatorio, ebAcao, ebGrafico };

class TEnabledButtons
{
  public:
    TEnabledButtons() = default;
    TEnabledButtons(std::initializer_list<TEnabledButton> items)
    {
        for (auto i : items)
            include(i);
    }
    bool has(TEnabledButton i) const { return (m_bits >> i) & 1u; }
    void include(TEnabledButton i) { m_bits |= 1u << i; }
    void exclude(TEnabledButton i) { m_bits &= ~(1u << i); }
    bool operator==(const TEnabledButtons &o) const { return m_bits == o.m_bits; }

  private:
    unsigned m_bits = 0;
};

class TFormMetrics;

class TFormMetric
{
  public:
    explicit TFormMetric(TFormMetrics *collection = nullptr);
    TFormMetric(const TFormMetric &) = delete;
    TFormMetric &operator=(const TFormMetric &) = delete;

    // "ID - FormName", "ID - " without a name, FormName without an ID, or
    // "FormMetric <index>".
    QString GetDisplayName() const;
    int Index() const { return m_index; }

    QString FormName;
    // Stored and read upper-cased.
    QString ID() const { return m_id; }
    void setID(const QString &v) { m_id = v.toUpper(); }
    TFieldMetrics FieldMetrics{this};
    TDeleteMetrics DeleteMetrics{this};
    TReportMetrics ReportMetrics{this};
    TChartMetrics ChartMetrics{this};
    TAlertMetrics AlertMetrics{this};
    vxdb::DataSet *DataSource = nullptr;
    QString DataSourceName;
    QString SqlStored;
    QString VisualSql;
    bool IncludeWhere = true;
    TEnabledButtons EnabledButtons{ebPesquisar, ebRelatorio};
    QString OrderBy;
    bool HideCad = false;
    bool NoRapidSearch = false;
    QString ReportDefTitle;
    QString ReportDefObs;
    QString UserModId;
    bool SearchRequired = false;
    QString FieldFoto;
    QString SubID, SubName, SubMasterField, SubDetailField;
    QString SubID2, SubName2, SubMasterField2, SubDetailField2;
    QString SubID3, SubName3, SubMasterField3, SubDetailField3;
    QString SubID4, SubName4, SubMasterField4, SubDetailField4;
    QString SubNameImg, SubMasterFieldImg, SubDetailFieldImg, SubImgBlob;
    vxdb::DataSet *SubImgDatasource = nullptr;
    QString SubImgDatasourceName;
    QString TableName;

    // ---- run-time state ----
    TVXDataCase *OwnerDataCase = nullptr;
    QString KeyField;

    // Index of the first field metric whose DataField equals the name,
    // compared upper-cased; -1 when none.
    int IndexOfField(const QString &fieldName) const;
    // "GRID" + index as "0000" + "_" + FormName: the name of the grid layout.
    QString GetGridName() const;
    // Applies the field-override file (root FORMULARIO) to this case's field
    // metrics, in memory. Raises on a file that is not well-formed or a value
    // that cannot be converted; rows applied before the fault stay applied.
    void LoadFieldOverrides(const QString &fileName);

  private:
    friend class TFormMetrics;
    QString m_id;
    int m_index = 0;
};

// The catalogue of one data case.
class TFormMetrics
{
  public:
    explicit TFormMetrics(TVXDataCase *dataCase = nullptr) : m_owner(dataCase) {}
    TFormMetrics(const TFormMetrics &) = delete;
    TFormMetrics &operator=(const TFormMetrics &) = delete;

    TFormMetric *Add();
    // Links the item to the data case before returning it.
    TFormMetric *GetItem(int index) const;
    TFormMetric *operator[](int index) const { return GetItem(index); }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }
    TVXDataCase *GetOwner() const { return m_owner; }

  private:
    TVXDataCase *m_owner;
    std::vector<std::unique_ptr<TFormMetric>> m_items;
};
