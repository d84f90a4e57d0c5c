#pragma once
// The statistics definitions held in memory: the "TOTALIZAR" groups with
// their "CALCULAR" statistics (the ABC curve), the monthly series (the
// month-by-month evolution) and the yearly rows (kept in the model, read by
// no screen). A caller clears a list, fills it and opens the matching screen.
#include <QString>

#include <memory>
#include <vector>

class QDate;

// The aggregate of a statistic: SUM, AVG, MIN, MAX, COUNT, or none (the
// value expression already holds its aggregate).
enum TFieldStatStyle { fssSum, fssAvg, fssMin, fssMax, fssCount, fssNone };
enum TYearListType { yltLine, yltTotal, yltTotalSum };

// Items in order; fetching one records the collection's owner in it.
template <class Item, class Owner> class TEstatCollection
{
  public:
    explicit TEstatCollection(Owner *owner = nullptr) : m_owner(owner) {}
    TEstatCollection(const TEstatCollection &) = delete;
    TEstatCollection &operator=(const TEstatCollection &) = delete;

    Item *Add()
    {
        m_items.push_back(std::make_unique<Item>());
        Item *item = m_items.back().get();
        item->Index = Count() - 1;
        item->Collection = m_owner;
        return item;
    }
    Item *GetItem(int index) const
    {
        Item *item = m_items.at(static_cast<size_t>(index)).get();
        item->Collection = m_owner;
        return item;
    }
    Item *operator[](int index) const { return GetItem(index); }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }
    Owner *GetOwner() const { return m_owner; }

  private:
    Owner *m_owner;
    std::vector<std::unique_ptr<Item>> m_items;
};

class TFieldGroup;

// One "CALCULAR" choice of a group.
class TFieldStat
{
  public:
    QString FieldName;  // the value expression
    QString FieldTable; // the FROM source
    QString FieldDesc;
    TFieldStatStyle FieldStyle = fssSum;
    QString JoinType;  // written after the FROM source (a WHERE clause too when NoWhere)
    QString FieldData; // the date column of the period; empty: no period
    QString Formato;   // display format of the values
    bool Currency = false;
    bool NoWhere = false; // no "IS NOT NULL" line opening the WHERE clause
    // The SELECT built by estatistica_montarabc.
    QString SelectSQL;
    // For a source that reads the whole history, the same columns read over
    // the period only: %1 and %2 its first and last day (DATE literals).
    // Empty: the period filters the source's rows.
    QString FieldTablePeriodo;
    // The same over the items sold (ITENSVENDIDOS), read once that table
    // holds the sales made before it (GEN_ITENSVENDIDOS not 0).
    QString FieldTableItens;

    int Index = 0;
    TFieldGroup *Collection = nullptr;
    // FieldName, else "FieldStat <index>".
    QString GetDisplayName() const;
};
using TFieldStats = TEstatCollection<TFieldStat, TFieldGroup>;

// One "TOTALIZAR" choice: the grouping column (read back as NOME).
class TFieldGroup
{
  public:
    TFieldGroup();
    QString FieldName;
    QString FieldDesc;
    const std::unique_ptr<TFieldStats> FieldStats;

    int Index = 0;
    void *Collection = nullptr;
    // FieldName, else "Group <index>".
    QString GetDisplayName() const;
};
using TFieldGroups = TEstatCollection<TFieldGroup, void>;

// One monthly series.
class TAnaliticMonth
{
  public:
    QString DateField;
    QString TotField; // the aggregate, written as is ("SUM(CAI_CREDITO-CAI_DEBITO)")
    QString Name;
    bool AsCurrency = false;
    QString Formato;
    QString Table;
    QString Where; // empty, or a whole condition clause beginning with WHERE

    int Index = 0;
    void *Collection = nullptr;
    // Name, else "AnaliticMonth <index>".
    QString GetDisplayName() const;
};
using TAnaliticMonths = TEstatCollection<TAnaliticMonth, void>;

// One row of a yearly table.
class TAnaliticYear
{
  public:
    QString FieldDesc;
    QString FieldValor;
    QString FieldDate;
    TFieldStatStyle Operation = fssSum;
    QString Condition;
    QString Table;
    TYearListType YearListType = yltLine;
    bool IgnoreAvgCalc = false;

    int Index = 0;
    // FieldDesc, else "AnaliticYear <index>".
    QString GetDisplayName() const;
};

// The yearly rows: no screen fills or reads them.
class TAnaliticYears
{
  public:
    explicit TAnaliticYears(void *owner = nullptr) : m_owner(owner) {}
    TAnaliticYears(const TAnaliticYears &) = delete;
    TAnaliticYears &operator=(const TAnaliticYears &) = delete;
    void *GetOwner() const { return m_owner; }
    int Count() const { return static_cast<int>(m_items.size()); }

  private:
    void *m_owner;
    std::vector<std::unique_ptr<TAnaliticYear>> m_items;
};

// The lists for the whole run; callers clear and refill them before each use.
extern TFieldGroups FieldGroups;
extern TAnaliticMonths AnaliticMonths;
extern TAnaliticYears AnaliticYears;

// Builds SelectSQL of every statistic of every group of FieldGroups.
void estatistica_montarabc();
// Opens the ABC curve and the month-by-month evolution (modal).
void estatistica_curvaabc();
void estatistica_mensal();

namespace vxestatisticas {

// "SUM", "AVG", "MIN", "MAX", "COUNT"; empty for fssNone.
QString Agregado(TFieldStatStyle style);
// A date as the statements of the statistics write it: 'MM/DD/YYYY'.
QString DataSQL(const QDate &date);

} // namespace vxestatisticas
