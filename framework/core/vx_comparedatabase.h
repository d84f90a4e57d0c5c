#pragma once
// Schema upgrade from a reference database: both schemas are read from the
// system tables, compared, and the working database is made to match the
// reference through two ordered lists of actions (drops first, then
// creations and alterations) that hold only what differs, applied with a log
// beside the executable and a safety copy of the working file taken when the
// two are opened.
#include "platform/db/vxdb.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

enum TFBExecType {
    fbeAddTable,
    fbeDropTable,
    fbeAddField,
    fbeDropField,
    fbeAlterField,
    fbeAddIndex,
    fbeDropIndex,
    fbeAddGenerator,
    fbeDropGenerator,
    fbeAddTrigger,
    fbeDropTrigger,
    fbeAddProcedure,
    fbeDropProcedure,
    fbeAddView,
    fbeDropView,
    fbeAddException,
    fbeDropException
};

class TDefItems;

class TDefItem
{
  public:
    QString Descricao;
    QString SQL;
    QString SQLAlternativo;
    QString ObjectName;
    TFBExecType ExecType = fbeAddTable;
    QString Dependencies; // each name followed by "^"

    int Index = 0;
    QString GetDisplayName() const;
};

class TDefItems
{
  public:
    explicit TDefItems(void *owner = nullptr) : m_owner(owner) {}
    TDefItem *Add();
    TDefItem *GetItem(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    void *GetOwner() const { return m_owner; }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

  private:
    void *m_owner;
    std::vector<std::unique_ptr<TDefItem>> m_items;
};

// The two lists of the last analysis.
TDefItems &DropActions();
TDefItems &ChangeActions();

// The connections of the comparison (created on first use).
vxdb::Database &ReferenceDatabase();
vxdb::Database &WorkingDatabase();
vxdb::Transaction &ReferenceTransaction();
vxdb::Transaction &WorkingTransaction();

// ---- reading and comparing ----
void compare_analisar();
QString DecodeFieldType(int type, int subType, int length, int nullFlag, int scale, int precision,
                        int segmentLength);
QString DecodeFieldTypeForCast(int type, int subType, int length, int scale, int precision,
                               int segmentLength);
bool FieldEIgual(int typeA, int typeB, int subTypeA, int subTypeB, int lengthA, int lengthB, int segA,
                 int segB, int precisionA, int precisionB, int scaleA, int scaleB);
QString MountIndex(const QString &name, const QString &table, const QString &columns, bool descending,
                   bool unique, const QString &expression);
QString MountTrigger(const QString &name, const QString &table, const QString &source, bool inactive,
                     int position, qint64 type);
QString Mount(const QString &name, const QString &source, const QString &inputs, const QString &outputs);
int FindObject(const QString &name, const TDefItems &list);
void ReorderList(int a, int b, TDefItems &list);
// Orders a list so that a drop comes before the drops of what it depends on
// and a creation after the creations of what it depends on. Objects that
// depend on each other raise an error naming them.
void RemoveDependencies(TDefItems &list, bool forDrops);

// ---- applying ----
extern QStringList UpgradeLog;
extern QString UpgradeErrors;
extern bool SchemaChanged;

// Notices of the second list: phase 0 before an action, 1 after it, with the
// action's position in ChangeActions. Listeners are called in order of
// registration; the id removes one again.
using CompareNotice = std::function<void(int phase, int index)>;
int AddCompareNoticeListener(CompareNotice listener);
void RemoveCompareNoticeListener(int id);

// The progress display while the lists run (the window layer installs one).
class TCompareProgress
{
  public:
    virtual ~TCompareProgress() = default;
    virtual void Start(int total) = 0;
    virtual void Step(const QString &descricao) = 0; // before each action
    virtual void Advance() = 0;                       // after each action
};
void setCompareProgressFactory(std::function<std::unique_ptr<TCompareProgress>()> factory);

// Called when the working database is in use: shows the message and asks the
// program to end. Tests replace it.
void setCompareInUseHandler(std::function<void(const QString &message)> handler);

// Opens both files (false, with the in-use message, when the working file is
// in use), first copying the working file to "<name>.old".
bool compare_openconnection(const QString &referenceFile, const QString &workingConnection);
bool compare_databaseinuse(const QString &file);
// Applies the lists, compacting and trying once more after a failed pass
// when allowed; true when the last pass had no failure. What was applied
// stays, also when an action failed.
bool compare_corrigir(bool allowRetry);
void compare_flushconnection();
void compare_closeconnection();
QString GetDatabaseParam(const vxdb::Database &db, const QString &key);
// The log file beside the executable ("<program>.bd.log").
QString CompareLogFile();

// The start-up's upgrade from the reference file beside the executable:
// open, analyse, apply (with one retry) and close; the failures are shown
// under "Erro de Atualização". Answers whether the schema was changed. The
// caller deletes the reference file when no failure is left (otherwise the
// next start compares again) and reopens its own connection.
// Nothing is changed when the schemas are equal. A clean
// run marks the working database with `stamp` (see vxfirebird::schemaStamp);
// without one, with the reference's own mark (a reference made from a script
// carries it), when it has one.
bool compare_atualizar(const QString &referenceFile, const QString &workingConnection,
                       const QString &stamp = QString());
// The mark of a database (its description), or empty.
QString compare_readstamp(vxdb::Database &db);
