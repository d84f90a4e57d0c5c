#pragma once
// The dataset every database and in-memory table of the program is seen
// through: fields of the current record, a buffered two-way cursor (rows are
// fetched from the source only when the cursor moves past the last fetched
// one), the browse/edit/insert states and the events the application's rules
// hang on. Subclasses give the source of the rows and what posting means.
#include "dbtypes.h"
#include "field.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vxdb {

// What the observers of a dataset (grids, data links) are told.
enum class DataEvent { DataSetChanged, RecordChanged, Scrolled, StateChanged, FieldChanged };

enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2 };

// Rows a source keeps as their fetched bytes, packed, until something reads
// them: a row is decoded into its record the first time it is read and kept
// decoded. The store keeps the bytes, and what describes them, while the
// dataset holds rows of it.
class PackedRows
{
  public:
    virtual ~PackedRows() = default;
    // Appends the values of the row packed at bytes to rec (empty), one per
    // source column.
    virtual void unpack(const unsigned char *bytes, Record &rec) const = 0;
};

class DataSet
{
  public:
    using Event = std::function<void(DataSet &)>;
    using Bookmark = uint64_t;
    using Observer = std::function<void(DataEvent, Field *)>;

    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    // The component's name (the program looks datasets up by it).
    const QString &Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Life.
    void Open();
    void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool v) { v ? Open() : Close(); }
    DataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }

    // Fields (rebuilt on each Open; calculated fields are declared once and kept).
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    Field &Fields(int index) const;
    Field &FieldByName(const QString &name) const; // throws "Field 'X' not found"
    Field *FindField(const QString &name) const;   // names compared without case
    QStringList FieldNames() const;
    Field &AddCalcField(const QString &name, FieldType type, int size = 0, int scale = 0);

    // Cursor.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const;
    // Rows fetched so far (Last or FetchAll make it the total).
    int RecordCount() const;
    // Whether every row of the source is fetched (RecordCount is the total).
    bool AllFetched() const { return m_fetchedAll; }
    int RecNo() const; // 1-based, 0 when there is no current row
    void setRecNo(int recNo);
    void FetchAll();
    Bookmark GetBookmark() const; // 0 when there is no current row
    bool BookmarkValid(Bookmark b) const;
    void GotoBookmark(Bookmark b); // throws when the row is gone
    // Fields separated by ';', one value per field; false leaves the cursor where it was.
    bool Locate(const QString &fieldNames, const QVariantList &values, int options = 0);
    bool Locate(const QString &fieldName, const QVariant &value, int options = 0);

    // Editing.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending change that modified something, cancels one that did not.
    void CheckBrowseMode();
    virtual void Refresh();
    virtual bool CanModify() const { return true; }
    // Whether an empty text given to a string field stores NULL (database
    // datasets do, as the program's screens expect; in-memory ones keep it).
    virtual bool EmptyStringIsNull() const { return false; }

    // Observers; while controls are disabled they get one DataSetChanged at the end.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    int addObserver(Observer o);
    void removeObserver(int id);

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, OnNewRecord;
    Event BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete;
    Event BeforeScroll, AfterScroll;
    Event BeforeRefresh, AfterRefresh;
    Event OnCalcFields;
    // When AfterPost raises, the dataset goes back to the edit or insert
    // state it posted from, with the values posted (for rules that finish a
    // post inside the same unit of work, which then rolls it back).
    bool KeepEditOnAfterPostError = false;

    // What a post or a delete can change in the dataset: its state, the
    // record being edited with its old values and the buffered row it writes.
    // Taken before a save that may be tried again and given back before the
    // next try, so the try starts from the record as the user left it.
    struct EditSnapshot
    {
        bool active = false;
        DataSetState state = DataSetState::Inactive;
        Record edit, old;
        bool modified = false;
        int cur = -1, insertAt = 0;
        bool bof = true, eof = true;
        Bookmark row = 0; // the current row's bookmark, 0 without one
        Record rowValues;
        Bookmark nextBookmark = 0;
        uint64_t generation = 0;
    };
    EditSnapshot SaveEditState() const;
    void RestoreEditState(const EditSnapshot &s);

    // For Field.
    const Value &fieldValue(int index) const;
    const Value &oldFieldValue(int index) const;
    void setFieldValue(Field &field, Value v);

  protected:
    // Up to `rows` more rows of the source into the buffer, as scrolling
    // would fetch them; the cursor stays where it is.
    void fetchAhead(int rows);
    // Describes the columns and opens the source of rows.
    virtual std::vector<FieldDef> openSource() = 0;
    // Next row of the source appended to rec (empty, with room for every
    // field), one value per source column; false at the end.
    virtual bool fetchRow(Record &rec) = 0;
    // The store of the rows the source keeps packed (see fetchPacked); null
    // when it gives records only. Asked after each openSource.
    virtual std::shared_ptr<PackedRows> packedRows() const { return nullptr; }
    // Next row of the source, kept packed by packedRows(); null at the end.
    // Called instead of fetchRow when the dataset has no calculated fields
    // (they are worked out as each row is fetched).
    virtual const unsigned char *fetchPacked() { return nullptr; }
    virtual void closeSource() = 0;
    // Writes a new or changed record; may update values (a refresh after the write).
    // Throwing leaves the dataset in its edit or insert state.
    virtual void writeRecord(bool inserting, Record &values, const Record &oldValues) = 0;
    virtual void deleteRecord(const Record &values) = 0;
    // Between BeforePost and the write (a generator draws the key here).
    virtual void prepareWrite(bool /*inserting*/) {}

    void checkActive() const;
    bool hasCurrentRow() const { return m_cur >= 0 && m_cur < static_cast<int>(m_rows.size()); }
    const Record &currentRow() const { return rowValues(static_cast<size_t>(m_cur)); }
    void replaceCurrentRow(const Record &values); // refresh of the current row
    // Closes and reopens keeping fields and the cursor position as far as possible.
    void reopen();
    void notify(DataEvent e, Field *f = nullptr);
    void clearRows();

  private:
    struct Row
    {
        Bookmark id;
        // Empty while the row is still packed (see PackedRows).
        mutable Record values;
        mutable const unsigned char *packed = nullptr;
    };
    // The values of buffered row i, decoded first when still packed.
    const Record &rowValues(size_t i) const;
    Record &rowValues(size_t i);

    void buildFields(const std::vector<FieldDef> &defs);
    void usePackedRows();
    bool fetchOne();
    bool fetchUpTo(int index);
    void calcFields(Record &rec);
    void moveTo(int index, bool bof, bool eof);
    int findRow(Bookmark b) const;
    void fire(const Event &e)
    {
        if (e)
            e(*this);
    }
    Record blankRecord() const;
    void indexFieldNames();
    // Refuses the post of a record that leaves a required field empty.
    void checkRequiredFields() const;

    QString m_name;
    std::vector<Field *> m_fields;                    // record order: data columns, then calculated
    // Field lookup by name: as written, then case-folded; the first of equal
    // names wins. Kept over a reopen that gives the same columns.
    QHash<QString, int> m_byName;
    QHash<QString, int> m_byFoldedName;
    // Names asked for in another spelling than the field's, or not there
    // (-1); cleared with the index.
    mutable QHash<QString, int> m_otherSpellings;
    // Names written in the code (text of static storage), by their address.
    struct NomeEscrito
    {
        qsizetype tamanho;
        int indice;
    };
    mutable QHash<const QChar *, NomeEscrito> m_byWrittenName;
    QStringList m_indexedNames;
    // Each field's name case-folded, in record order (as m_indexedNames).
    std::vector<QString> m_foldedNames;
    std::vector<std::unique_ptr<Field>> m_dataFields; // rebuilt on each open
    std::vector<std::unique_ptr<Field>> m_calcFields; // declared by AddCalcField, kept over Close
    int m_sourceColumns = 0;
    std::vector<Row> m_rows;
    std::shared_ptr<PackedRows> m_packedRows; // of the rows fetched packed, null when fetched as records
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_fetchedAll = true;
    Bookmark m_nextBookmark = 1;
    Bookmark m_lastInserted = 0; // the row the last post of an insert added
    uint64_t m_generation = 0;   // counts the closes and re-reads of the rows
    DataSetState m_state = DataSetState::Inactive;
    Record m_edit;
    Record m_old;
    Record *m_calcTarget = nullptr;
    int m_insertAt = 0;
    bool m_modified = false;
    int m_disableCount = 0;
    bool m_pendingNotify = false;
    int m_nextObserver = 1;
    std::vector<std::pair<int, Observer>> m_observers;
    bool m_keepFields = false;
};

// Keeps a dataset's controls quiet for a scope (a long walk over its rows),
// re-enabled however the scope ends.
class ControlsDisabled
{
  public:
    explicit ControlsDisabled(DataSet &ds) : m_ds(ds) { m_ds.DisableControls(); }
    ~ControlsDisabled() { m_ds.EnableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

  private:
    DataSet &m_ds;
};

} // namespace vxdb
