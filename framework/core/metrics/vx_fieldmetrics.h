#pragma once
// A field metric describes one field of a data case: the dataset field it
// shows, its caption, the kind of control, where it appears (list grid, search
// window, record form), how it is searched, totalled and printed. The screens
// are built from these descriptions at run time. This unit holds the data;
// the controls are made by the window layer.
#include "vx_alignment.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace vxdb {
class DataSet;
class Database;
class Transaction;
} // namespace vxdb

class TFormMetric;
class QObject;

enum TFieldControl {
    fcEdit,
    fcDate,
    fcTime,
    fcNumeric,
    fcPercent,
    fcCurrency,
    fcInteger,
    fcMemo,
    fcBoolean,
    fcCombo,
    fcLookup,
    fcLine,
    fcAutoLookup,
    fcOptionSearch,
};

enum TEditSearch { esLikeFull, esLikeFirst, esExact };

// Members of TDataVisible.
enum TDataVisibleItem { dtGrid, dtSearch, dtCad, dtHideGrid, dtNoGrid };

// A set of TDataVisibleItem.
class TDataVisible
{
  public:
    TDataVisible() = default;
    TDataVisible(std::initializer_list<TDataVisibleItem> items)
    {
        for (auto i : items)
            include(i);
    }
    bool has(TDataVisibleItem i) const { return (m_bits >> i) & 1u; }
    void include(TDataVisibleItem i) { m_bits |= 1u << i; }
    void exclude(TDataVisibleItem i) { m_bits &= ~(1u << i); }
    bool operator==(const TDataVisible &o) const { return m_bits == o.m_bits; }
    unsigned bits() const { return m_bits; }

  private:
    unsigned m_bits = 0;
};

enum TDataAgreg { daNada, daSoma, daMedia, daMaximo, daMinimo, daConta };
enum TBoolSearchStyle { bssNone, bssChecked, bssUnchecked };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TFieldMetrics;

class TFieldMetric
{
  public:
    // A new field metric takes the data source of the form metric that owns
    // the collection, when there is one.
    explicit TFieldMetric(TFieldMetrics *collection = nullptr);

    // "ID - DataField", the one that is set, or "FieldMetric <index>".
    QString GetDisplayName() const;
    int Index() const { return m_index; }

    QString DataField;
    QString DataDisplay;
    int DataWidth = 0;
    int DataHeight = 0;
    bool DataReadOnly = false;
    TFieldControl DataControl() const { return m_dataControl; }
    // Stores the kind. The design-time defaults of width and alignment have no
    // run-time counterpart, so nothing else changes.
    void setDataControl(TFieldControl v) { m_dataControl = v; }
    bool DataRequired = false;
    vxdb::DataSet *DataSource = nullptr;
    QString DataReportMask;
    QString DataReportExpression;
    QString DataReportExpressionMask;
    QString DataMaskDisplay;
    QString DataMaskFormat;
    QString DataMaskEdit;
    TDataVisible DataVisible;
    TAlignment DataAlignment = taLeftJustify;
    int DataCadPercent = 0;
    QString DataHint;
    TDataAgreg DataAgreg = daNada;
    QString DataAgregExpr;
    QString DataParamReplace;
    QString DataDefaultValue;
    QString DataIsNullValue;
    QString DataGenerator;
    bool DataButtonCad = false;
    int DataMinValue = 0;
    int DataMaxValue = 0;
    TEditCharCase DataCharCase = ecNormal;
    // The stored identifier, or DataField when none is stored.
    QString ID() const { return m_id.isEmpty() ? DataField : m_id; }
    const QString &StoredID() const { return m_id; }
    void setID(const QString &v) { m_id = v; }
    QString ListTableName;
    TEditSearch DataEditSearch = esLikeFull;
    bool DataEditPassword = false;
    QString DataBoolCheckedValue;
    QString DataBoolUncheckedValue;
    TBoolSearchStyle DataBoolSearchStyle = bssNone;
    const QStringList &ListItems() const { return m_listItems; }
    void setListItems(const QStringList &v) { m_listItems = v; }
    const QStringList &ListValues() const { return m_listValues; }
    void setListValues(const QStringList &v) { m_listValues = v; }
    vxdb::Database *ListDataBase = nullptr;
    vxdb::Transaction *ListTransaction = nullptr;
    QString ListViewField;
    bool ListEditar = false;
    QString ListKeyField;
    QString ListLookupWhere;
    QString ListFormID;
    QString ListIDField;
    QString ListIDValue;

    // Names under which the catalogue bound the components above; kept so the
    // application can tell which component a metric wanted.
    QString DataSourceName;
    QString ListDataBaseName;
    QString ListTransactionName;

    // ---- run-time state, never part of the catalogue ----
    TFormMetric *OwnerFormMetric = nullptr;
    int ReadOnlyLocks = 0;
    QString ParamValue;
    QObject *Control1 = nullptr; // main control
    QObject *Control2 = nullptr; // lower bound edit, or the "SIM" radio button
    QObject *Control3 = nullptr; // upper bound edit, or the "NÃO" radio button
    QVariant SearchValue1;
    QVariant SearchValue2;
    QVariant SearchComboValue;

    void ClearControls() { Control1 = Control2 = Control3 = nullptr; }

  private:
    friend class TFieldMetrics;
    TFieldControl m_dataControl = fcEdit;
    QString m_id;
    QStringList m_listItems;
    QStringList m_listValues;
    int m_index = 0;
};

// The field metrics of one form metric.
class TFieldMetrics
{
  public:
    explicit TFieldMetrics(TFormMetric *formMetric = nullptr) : m_owner(formMetric) {}
    TFieldMetrics(const TFieldMetrics &) = delete;
    TFieldMetrics &operator=(const TFieldMetrics &) = delete;

    TFieldMetric *Add();
    // Links the item to the owning form metric before returning it.
    TFieldMetric *GetItem(int index) const;
    TFieldMetric *operator[](int index) const { return GetItem(index); }
    int Count() const { return static_cast<int>(m_items.size()); }
    TFormMetric *GetOwner() const { return m_owner; }
    void Clear() { m_items.clear(); }

  private:
    TFormMetric *m_owner;
    std::vector<std::unique_ptr<TFieldMetric>> m_items;
};
