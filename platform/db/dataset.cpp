/*
 * Keeps a table's rows in memory over a source that derived code supplies through openSource,
 * fetchRow or fetchPacked, writeRecord, deleteRecord and closeSource. Open builds the fields and
 * reads one row; later moves and searches read further rows as they need them. The state decides
 * which record a field reads or writes: the current row, the edit buffer, or the record whose
 * calculated fields are being worked out. Edit and Insert fill the buffer, Post hands it to the
 * source and then to the row list, and moves first settle a pending edit through CheckBrowseMode.
 * Formats, masks and required marks live outside the datasets in one locked table keyed by dataset
 * address.
 */
#include "dataset.h"
#include "fielddisplay.h"

#include "dbvalue.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace vxdb {

namespace {

// fieldValue and oldFieldValue return references, so they need an object that outlives the call
// when there is no record or the index is out of range.
const Value kNull;

// Restores a member on leaving a scope, also when an event handler throws.
template <class T> struct Restore
{
    T &ref;
    T saved;
    explicit Restore(T &r) : ref(r), saved(r) {}
    ~Restore() { ref = saved; }
};

} // namespace

namespace {

// The display and edit formats and the edit masks the datasets give their fields, by
// dataset and case-folded field name. Datasets are made, opened and freed on
// other threads too (the alert counts at the login), hence the lock.
struct CamposDosDataSets
{
    std::mutex trava;
    // The outer key is the dataset's address, so an entry may not outlive its dataset; the
    // destructor removes it from all four maps.
    std::map<const DataSet *, std::map<QString, QString>> formatos;
    std::map<const DataSet *, std::map<QString, QString>> mascaras;
    std::map<const DataSet *, std::map<QString, QString>> edicao;
    std::map<const DataSet *, std::set<QString>> obrigatorios;
};

CamposDosDataSets &camposDosDataSets()
{
    // Built at the first call, which the language makes thread-safe, so datasets created during
    // start-up can already use it.
    static CamposDosDataSets c;
    return c;
}

// The caller holds the lock. An empty value removes the field's entry, so setting an empty format
// or mask is the way to take one back.
void guardar(std::map<const DataSet *, std::map<QString, QString>> &tabela, const DataSet &ds,
             const QString &field, const QString &valor)
{
    std::map<QString, QString> &doDataSet = tabela[&ds];
    if (valor.isEmpty())
        doDataSet.erase(field.toCaseFolded());
    else
        doDataSet[field.toCaseFolded()] = valor;
}

// The text kept for the field in the table; empty when none. The caller holds the lock.
QString guardado(const std::map<const DataSet *, std::map<QString, QString>> &tabela, const Field &field)
{
    const auto doDataSet = tabela.find(field.dataSet());
    if (doDataSet == tabela.end())
        return QString();
    const auto it = doDataSet->second.find(field.FieldName().toCaseFolded());
    return it == doDataSet->second.end() ? QString() : it->second;
}

} // namespace

// Works on a closed dataset as well as an open one: the text is kept for buildFields to apply at
// each rebuild of the fields, and a field that exists now gets it at once. The lock ends with the
// inner block, before the field is touched.
void SetFieldDisplayFormat(DataSet &ds, const QString &field, const QString &format)
{
    {
        CamposDosDataSets &c = camposDosDataSets();
        const std::lock_guard<std::mutex> trava(c.trava);
        guardar(c.formatos, ds, field, format);
    }
    if (Field *f = ds.FindField(field))
        f->setDisplayFormat(format);
}

// Kept in the table and not pushed to the field: FieldEditMask looks it up when asked, so it
// survives the fields being rebuilt.
void SetFieldEditMask(DataSet &ds, const QString &field, const QString &mask)
{
    CamposDosDataSets &c = camposDosDataSets();
    const std::lock_guard<std::mutex> trava(c.trava);
    guardar(c.mascaras, ds, field, mask);
}

void SetFieldEditFormat(DataSet &ds, const QString &field, const QString &format)
{
    CamposDosDataSets &c = camposDosDataSets();
    const std::lock_guard<std::mutex> trava(c.trava);
    guardar(c.edicao, ds, field, format);
}

// Returns a copy of the text, so the result stays valid after the lock is released and another
// thread changes the table.
QString FieldEditFormat(const Field &field)
{
    CamposDosDataSets &c = camposDosDataSets();
    const std::lock_guard<std::mutex> trava(c.trava);
    return guardado(c.edicao, field);
}

// Takes effect at the next Post, where checkRequiredFields refuses a null in a marked field. The
// name is not checked against the dataset, so it may be marked before the columns are known.
void SetFieldRequired(DataSet &ds, const QString &field, bool required)
{
    CamposDosDataSets &c = camposDosDataSets();
    const std::lock_guard<std::mutex> trava(c.trava);
    std::set<QString> &doDataSet = c.obrigatorios[&ds];
    if (required)
        doDataSet.insert(field.toCaseFolded());
    else
        doDataSet.erase(field.toCaseFolded());
}

bool FieldRequired(const Field &field)
{
    CamposDosDataSets &c = camposDosDataSets();
    const std::lock_guard<std::mutex> trava(c.trava);
    const auto doDataSet = c.obrigatorios.find(field.dataSet());
    return doDataSet != c.obrigatorios.end() && doDataSet->second.count(field.FieldName().toCaseFolded()) > 0;
}

QString FieldEditMask(const Field &field)
{
    CamposDosDataSets &c = camposDosDataSets();
    const std::lock_guard<std::mutex> trava(c.trava);
    return guardado(c.mascaras, field);
}

DataSet::DataSet() = default;

// Without this a later dataset allocated at the same address would inherit the formats, masks and
// required marks of this one.
DataSet::~DataSet()
{
    CamposDosDataSets &c = camposDosDataSets();
    const std::lock_guard<std::mutex> trava(c.trava);
    c.formatos.erase(this);
    c.mascaras.erase(this);
    c.edicao.erase(this);
    c.obrigatorios.erase(this);
}

// ---- fields ---------------------------------------------------------------

Field &DataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Índice fora dos limites da lista (%1)").arg(index));
    return *m_fields[static_cast<size_t>(index)];
}

// Tries the address of a written name, then the exact spelling, then the case-folded one, and
// returns null when none fits. The caches hold positions and not pointers, so they stay right when
// buildFields makes new Field objects under the same names. Although const, it fills two of the
// caches, so two threads may not search one dataset at once.
Field *DataSet::FindField(const QString &name) const
{
    // Screens and rules ask by name thousands of times per save, mostly
    // spelled as the column is, and mostly by a name written in the code:
    // such a text lives at one address for the whole run, and is kept by it.
    const bool escrito = !name.data_ptr().isMutable() && !name.isEmpty();
    if (escrito) {
        // The length is compared as well as the address, since two texts can begin at the same
        // place and differ in length.
        const auto lit = m_byWrittenName.constFind(name.constData());
        if (lit != m_byWrittenName.cend() && lit->tamanho == name.size())
            return lit->indice < 0 ? nullptr : m_fields[static_cast<size_t>(lit->indice)];
    }
    // -1 stands for a name the dataset lacks. It is cached like a real position, so asking again
    // for an absent column costs one lookup.
    int indice = -1;
    if (const auto it = m_byName.constFind(name); it != m_byName.cend()) {
        indice = *it;
    } else {
        // Another spelling, or a name the dataset does not have (rules ask
        // for optional columns at every record): folded once, then kept.
        auto outra = m_otherSpellings.constFind(name);
        if (outra == m_otherSpellings.cend()) {
            const auto f = m_byFoldedName.constFind(name.toCaseFolded());
            outra = m_otherSpellings.insert(name, f == m_byFoldedName.cend() ? -1 : *f);
        }
        indice = *outra;
    }
    if (escrito)
        m_byWrittenName.insert(name.constData(), {name.size(), indice});
    return indice < 0 ? nullptr : m_fields[static_cast<size_t>(indice)];
}

// For columns that must exist; use FindField where a column is optional.
Field &DataSet::FieldByName(const QString &name) const
{
    if (Field *f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(name));
}

QStringList DataSet::FieldNames() const
{
    QStringList names;
    for (const Field *f : m_fields)
        names << f->FieldName();
    return names;
}

// Allowed only while closed, because records are sized by the fields at opening. The 0 passed as
// index is provisional: buildFields gives the real one and adds the field to m_fields, so
// FindField does not see it before then.
Field &DataSet::AddCalcField(const QString &name, FieldType type, int size, int scale)
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Operação não permitida com a tabela aberta"));
    m_calcFields.push_back(std::make_unique<Field>(this, name, type, size, scale, 0, true));
    return *m_calcFields.back();
}

// Data fields are made anew, so pointers to them, and handlers set on them, do not outlive this
// call; calculated fields keep their objects and only change index. With 5 source columns and 2
// calculated fields, the data columns take 0 to 4 and the calculated ones 5 and 6.
void DataSet::buildFields(const std::vector<FieldDef> &defs)
{
    // Calculated fields live on in m_calcFields; m_fields holds every field in
    // record order, data columns first.
    m_fields.clear();
    m_dataFields.clear();
    int index = 0;
    for (const auto &d : defs) {
        m_dataFields.push_back(
            std::make_unique<Field>(this, d.name, d.type, d.size, d.scale, index++, false));
        m_fields.push_back(m_dataFields.back().get());
    }
    for (const auto &c : m_calcFields) {
        c->m_index = index++;
        m_fields.push_back(c.get());
    }
    // Must come before the formats are applied, which look up m_foldedNames by field position.
    indexFieldNames();
    // The formats this dataset gives its fields, before anything reads them.
    CamposDosDataSets &campos = camposDosDataSets();
    const std::lock_guard<std::mutex> trava(campos.trava);
    const auto formatos = campos.formatos.find(this);
    if (formatos != campos.formatos.end())
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (const auto it = formatos->second.find(m_foldedNames[i]); it != formatos->second.end())
                m_fields[i]->setDisplayFormat(it->second);
}

// Called by Post while the edit buffer is current, so IsNull looks at the values about to be
// written. Calculated fields are skipped, and the first empty field in record order is the one
// reported.
void DataSet::checkRequiredFields() const
{
    // Gathered under the lock and tested after it is released, so reading values and raising the
    // error do not hold up other threads.
    std::vector<const Field *> vazios;
    {
        CamposDosDataSets &campos = camposDosDataSets();
        const std::lock_guard<std::mutex> trava(campos.trava);
        const auto obrigatorios = campos.obrigatorios.find(this);
        if (obrigatorios == campos.obrigatorios.end() || obrigatorios->second.empty())
            return;
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (!m_fields[i]->Calculated() && obrigatorios->second.count(m_foldedNames[i]) > 0)
                vazios.push_back(m_fields[i]);
    }
    for (const Field *f : vazios)
        if (f->IsNull())
            throw EDatabaseError(QStringLiteral("Campo '%1' deve ter um valor").arg(f->DisplayLabel()));
}

void DataSet::indexFieldNames()
{
    // The same names in the same order leave the maps as they are, so opening the same query again
    // keeps the lookups FindField has already cached.
    bool same = m_indexedNames.size() == static_cast<qsizetype>(m_fields.size());
    for (size_t i = 0; same && i < m_fields.size(); ++i)
        same = m_fields[i]->FieldName() == m_indexedNames[static_cast<qsizetype>(i)];
    if (same)
        return;
    m_indexedNames.clear();
    m_foldedNames.clear();
    m_byName.clear();
    m_byFoldedName.clear();
    m_otherSpellings.clear();
    m_byWrittenName.clear();
    m_byName.reserve(static_cast<qsizetype>(m_fields.size()));
    m_byFoldedName.reserve(static_cast<qsizetype>(m_fields.size()));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QString &name = m_fields[i]->FieldName();
        m_indexedNames << name;
        const QString folded = name.toCaseFolded();
        // Added even for a repeated name, so that this list stays parallel to m_fields.
        m_foldedNames.push_back(folded);
        // The first column of a name wins, whatever its case. With columns ID, NOME and Id, the
        // third is left out of both maps, and asking for "Id" goes through the folded name to
        // column 0.
        if (m_byFoldedName.contains(folded))
            continue;
        m_byFoldedName.insert(folded, static_cast<int>(i));
        m_byName.insert(name, static_cast<int>(i));
    }
}

Record DataSet::blankRecord() const
{
    return Record(m_fields.size());
}

// Runs OnCalcFields with rec as the record that fields read and write, then puts the former state
// and target back even if the handler throws. rec must already have a slot for each field,
// calculated ones included.
void DataSet::calcFields(Record &rec)
{
    if (m_calcFields.empty() || !OnCalcFields)
        return;
    Restore<DataSetState> state(m_state);
    Restore<Record *> target(m_calcTarget);
    m_state = DataSetState::CalcFields;
    m_calcTarget = &rec;
    // Emptied first, so a calculated field the handler does not set this time is left empty and
    // does not keep its former value.
    for (const auto &c : m_calcFields)
        rec[static_cast<size_t>(c->Index())] = Value{};
    OnCalcFields(*this);
}

// The reference points into the row or buffer itself, so do not hold it across a move, a Post or a
// Cancel.
const Value &DataSet::fieldValue(int index) const
{
    const Record *r = nullptr;
    switch (m_state) {
    case DataSetState::CalcFields:
        r = m_calcTarget;
        break;
    case DataSetState::Edit:
    case DataSetState::Insert:
        r = &m_edit;
        break;
    case DataSetState::Browse:
        if (hasCurrentRow())
            r = &currentRow();
        break;
    case DataSetState::Inactive:
        break;
    }
    if (!r || index < 0 || index >= static_cast<int>(r->size()))
        return kNull;
    return (*r)[static_cast<size_t>(index)];
}

// During an edit these are the values from before it began, and during an insert blanks; in other
// states old and current values are the same.
const Value &DataSet::oldFieldValue(int index) const
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (index >= 0 && index < static_cast<int>(m_old.size()))
            return m_old[static_cast<size_t>(index)];
        return kNull;
    }
    return fieldValue(index);
}

// In the calculating state only calculated fields may be set, and in an edit or insert only the
// others. Assigning an equal value still counts as a change: nothing is compared.
void DataSet::setFieldValue(Field &field, Value v)
{
    const auto i = static_cast<size_t>(field.Index());
    if (m_state == DataSetState::CalcFields) {
        if (!field.Calculated())
            throw EDatabaseError(QStringLiteral("O campo '%1' não pode ser alterado").arg(field.FieldName()));
        (*m_calcTarget)[i] = std::move(v);
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw EDatabaseError(QStringLiteral("A tabela não está em edição ou inclusão"));
    if (field.Calculated())
        throw EDatabaseError(QStringLiteral("O campo '%1' não pode ser alterado").arg(field.FieldName()));
    // The value is stored before OnChange runs, so the handler reads the new one and may set other
    // fields, each passing through here in turn. Calculated fields follow, and observers are told
    // last, when the record agrees with itself.
    m_edit[i] = std::move(v);
    m_modified = true;
    if (field.OnChange)
        field.OnChange(field);
    calcFields(m_edit);
    notify(DataEvent::FieldChanged, &field);
}

// ---- life -----------------------------------------------------------------

void DataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Operação não permitida com a tabela fechada"));
}

void DataSet::Open()
{
    if (Active())
        return;
    fire(BeforeOpen);
    // If the source fails to open, the state has not changed yet, so the dataset simply stays
    // closed.
    const std::vector<FieldDef> defs = openSource();
    buildFields(defs);
    m_sourceColumns = static_cast<int>(defs.size());
    m_rows.clear();
    // Depends on m_calcFields and must be decided before the first row is fetched.
    usePackedRows();
    m_fetchedAll = false;
    // Set before the first fetch because Close does nothing on a closed dataset, and the failure
    // path below relies on it to release the source.
    m_state = DataSetState::Browse;
    m_modified = false;
    try {
        // One row is enough to tell whether the result is empty; the rest is read as the cursor or
        // a search gets there.
        fetchOne();
    } catch (...) {
        Close();
        throw;
    }
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notify(DataEvent::DataSetChanged);
    fire(AfterOpen);
    fire(AfterScroll);
}

// Drops an edit in progress without posting it. The bookmark counter is not reset, so a bookmark
// taken before closing does not match a row read after a new Open.
void DataSet::Close()
{
    if (!Active())
        return;
    fire(BeforeClose);
    m_state = DataSetState::Inactive;
    // Tells RestoreEditState that the rows a snapshot knew are gone.
    ++m_generation;
    closeSource();
    // The rows go before m_packedRows, which is needed to decode those still packed.
    m_rows.clear();
    m_packedRows.reset();
    m_edit.clear();
    m_old.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    // Makes a later fetchOne return at once instead of asking a closed source.
    m_fetchedAll = true;
    m_modified = false;
    notify(DataEvent::DataSetChanged);
    fire(AfterClose);
}

// Reads the rows again without the open and close events, keeping the record number and not the
// record itself: rows added or removed meanwhile can put another record under the cursor.
void DataSet::reopen()
{
    // Taken first, since it depends on the rows cleared below.
    const int recNo = RecNo();
    closeSource();
    ++m_generation;
    m_rows.clear();
    m_packedRows.reset();
    m_state = DataSetState::Browse;
    m_modified = false;
    std::vector<FieldDef> defs;
    try {
        defs = openSource();
    } catch (...) {
        // The source is already closed here, so the dataset ends inactive; observers learn of it,
        // but BeforeClose and AfterClose do not fire.
        m_state = DataSetState::Inactive;
        m_fetchedAll = true;
        m_cur = -1;
        notify(DataEvent::DataSetChanged);
        throw;
    }
    // With an unchanged column count the Field objects are kept, so pointers that screens and
    // rules hold stay valid across a Refresh.
    if (static_cast<int>(defs.size()) != m_sourceColumns) {
        buildFields(defs);
        m_sourceColumns = static_cast<int>(defs.size());
    }
    usePackedRows();
    m_fetchedAll = false;
    fetchUpTo(std::max(recNo - 1, 0));
    // From record 5 with only 3 rows left, the index becomes min(4, 2) = 2, the last row. Record
    // number 0 leads to the first row, and no rows give -1.
    m_cur = m_rows.empty() ? -1 : std::min(std::max(recNo - 1, 0), static_cast<int>(m_rows.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_rows.empty();
    notify(DataEvent::DataSetChanged);
}

void DataSet::Refresh()
{
    checkActive();
    // Posts a changed record before the rows are read again; if that Post fails, the refresh does
    // not happen.
    CheckBrowseMode();
    fire(BeforeRefresh);
    reopen();
    fire(AfterRefresh);
}

// Needs a current row. Changes only the row in memory, writing nothing to the source; the resize
// makes room for calculated fields that values may lack.
void DataSet::replaceCurrentRow(const Record &values)
{
    Record rec = values;
    rec.resize(m_fields.size());
    calcFields(rec);
    rowValues(static_cast<size_t>(m_cur)) = std::move(rec);
    notify(DataEvent::RecordChanged);
}

void DataSet::clearRows()
{
    checkActive();
    // Discards a pending edit instead of posting it, since the row it belongs to is about to go.
    Cancel();
    m_rows.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    notify(DataEvent::DataSetChanged);
}

// ---- cursor ---------------------------------------------------------------

void DataSet::usePackedRows()
{
    // Calculated fields are worked out as a row is fetched, from its values.
    m_packedRows = m_calcFields.empty() ? packedRows() : nullptr;
}

// Decodes a packed row at its first reading and keeps the result, so a row nobody looks at is
// never decoded. The reference must not be used after rows are added or removed, and a fetch adds
// them.
const Record &DataSet::rowValues(size_t i) const
{
    const Row &row = m_rows[i];
    if (row.packed) {
        Record rec;
        rec.reserve(m_fields.size());
        m_packedRows->unpack(row.packed, rec);
        rec.resize(m_fields.size());
        // The packed pointer is cleared only after the values are in place, so a decoding error
        // leaves the row still packed and readable again.
        row.values = std::move(rec);
        row.packed = nullptr;
    }
    return row.values;
}

Record &DataSet::rowValues(size_t i)
{
    // as_const picks the const overload, which decodes; without it this function would call
    // itself. Once decoded, what the caller writes to the values is what later readings return.
    std::as_const(*this).rowValues(i);
    return m_rows[i].values;
}

// Adds one row at the end and returns false when there are no more. The end is remembered in
// m_fetchedAll, so the source is not asked again after it.
bool DataSet::fetchOne()
{
    if (m_fetchedAll)
        return false;
    if (m_packedRows) {
        // Kept as the source's bytes, decoded when something reads the row.
        const unsigned char *bytes = fetchPacked();
        if (!bytes) {
            m_fetchedAll = true;
            return false;
        }
        // Only the pointer is kept, so the source's bytes must stay in place until the row is
        // decoded or dropped.
        m_rows.push_back({m_nextBookmark++, Record{}, bytes});
        return true;
    }
    // The values are made in place: a row of default values assigned over
    // costs a second pass over every column of every row.
    Record rec;
    rec.reserve(m_fields.size());
    if (!fetchRow(rec)) {
        m_fetchedAll = true;
        return false;
    }
    // The source fills the data columns; the resize adds empty slots for the calculated ones,
    // which calcFields then writes.
    rec.resize(m_fields.size());
    calcFields(rec);
    m_rows.push_back({m_nextBookmark++, std::move(rec)});
    return true;
}

// index counts from 0. With one row in memory, fetchUpTo(2) reads two more and returns true, or
// false if the source ends sooner. A negative index reads nothing and returns false.
bool DataSet::fetchUpTo(int index)
{
    while (static_cast<int>(m_rows.size()) <= index && fetchOne()) {
    }
    return index >= 0 && index < static_cast<int>(m_rows.size());
}

// Reads up to this many rows beyond those in memory, leaving the cursor where it is.
void DataSet::fetchAhead(int rows)
{
    for (int i = 0; i < rows && fetchOne(); ++i) {
    }
}

void DataSet::FetchAll()
{
    checkActive();
    while (fetchOne()) {
    }
}

// Scroll events and notices come only when the index changes, while the two flags are set in
// either case. An exception from BeforeScroll leaves the cursor where it was.
void DataSet::moveTo(int index, bool bof, bool eof)
{
    if (index != m_cur) {
        fire(BeforeScroll);
        m_cur = index;
        // Set before the notice and AfterScroll, so those who react to the move already see the
        // flags of the new position.
        m_bof = bof;
        m_eof = eof;
        notify(DataEvent::Scrolled);
        fire(AfterScroll);
    }
    m_bof = bof;
    m_eof = eof;
}

void DataSet::First()
{
    checkActive();
    CheckBrowseMode();
    if (!fetchUpTo(0)) {
        m_cur = -1;
        m_bof = m_eof = true;
        return;
    }
    moveTo(0, true, false);
}

void DataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    // The last row is known only when the source has run out, so this can be slow on a large
    // result.
    FetchAll();
    if (m_rows.empty()) {
        m_cur = -1;
        m_bof = m_eof = true;
        return;
    }
    moveTo(static_cast<int>(m_rows.size()) - 1, false, true);
}

void DataSet::Next()
{
    checkActive();
    CheckBrowseMode();
    if (!hasCurrentRow()) {
        m_bof = m_eof = true;
        return;
    }
    // Reaching the last row does not set Eof; trying to pass it does, with the cursor staying
    // there. With 3 rows, two calls from the first reach the last and the third sets Eof, so a
    // loop until Eof visits each row.
    if (fetchUpTo(m_cur + 1))
        moveTo(m_cur + 1, false, false);
    else {
        m_bof = false;
        m_eof = true;
    }
}

void DataSet::Prior()
{
    checkActive();
    CheckBrowseMode();
    if (m_cur > 0)
        moveTo(m_cur - 1, false, false);
    else {
        m_bof = true;
        m_eof = m_rows.empty();
    }
}

// Returns the rows actually moved, negative when going back. From the second of 4 rows, MoveBy(5)
// passes to the third and fourth, then meets Eof and returns 2; the step that only sets the flag
// is not counted.
int DataSet::MoveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && !Eof()) {
        Next();
        if (!Eof()) {
            ++moved;
            --distance;
        }
    }
    while (distance < 0 && !Bof()) {
        Prior();
        if (!Bof()) {
            --moved;
            ++distance;
        }
    }
    return moved;
}

// A record being inserted counts, so a table without rows is not empty while its first record is
// typed in.
bool DataSet::IsEmpty() const
{
    return m_rows.empty() && m_state != DataSetState::Insert;
}

// Counts the rows read so far, not those the query would return; call FetchAll first for the
// total.
int DataSet::RecordCount() const
{
    return static_cast<int>(m_rows.size());
}

// Counts from 1; 0 means no current row or a record still being inserted.
int DataSet::RecNo() const
{
    return hasCurrentRow() && m_state != DataSetState::Insert ? m_cur + 1 : 0;
}

void DataSet::setRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    // A number outside the rows, such as 0 or one past the end, leaves the cursor where it is
    // without an error.
    if (fetchUpTo(recNo - 1))
        moveTo(recNo - 1, false, false);
}

// The bookmark is the row's own number and not its position, so inserting or deleting other rows
// does not disturb it. 0 means no row.
DataSet::Bookmark DataSet::GetBookmark() const
{
    return hasCurrentRow() ? m_rows[static_cast<size_t>(m_cur)].id : 0;
}

// Searches only the rows in memory, one by one, and returns -1 when the row is not there.
int DataSet::findRow(Bookmark b) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == b)
            return static_cast<int>(i);
    return -1;
}

bool DataSet::BookmarkValid(Bookmark b) const
{
    return b != 0 && findRow(b) >= 0;
}

void DataSet::GotoBookmark(Bookmark b)
{
    checkActive();
    CheckBrowseMode();
    // Looked up after CheckBrowseMode, because a Post there may insert a row and shift the
    // positions.
    const int i = findRow(b);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("Registro não encontrado"));
    moveTo(i, false, false);
}

bool DataSet::Locate(const QString &fieldName, const QVariant &value, int options)
{
    return Locate(fieldName, QVariantList{value}, options);
}

// Field names are separated by semicolons, with one value for each, and all must match. The search
// starts at the first row whatever the current one is. When nothing matches, the cursor stays, but
// a pending edit has been settled and all rows have been read.
bool DataSet::Locate(const QString &fieldNames, const QVariantList &values, int options)
{
    checkActive();
    CheckBrowseMode();
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw EDatabaseError(QStringLiteral("A busca precisa de um valor para cada campo"));
    const auto cs = (options & LocateCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options & LocatePartialKey;
    struct Key
    {
        int index;
        bool text;
        QString str;
        Value val;
    };
    // Values are converted once here and not for each row. Non-text values are brought to the
    // field's own type so that they compare with what the rows hold.
    std::vector<Key> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Field &f = FieldByName(names[i].trimmed());
        const Value v = variantToValue(values[i]);
        // A null sought in a text field is not a text key: it takes the null comparison, so it
        // finds null columns and not empty texts.
        if (f.IsText())
            keys.push_back({f.Index(), !isNull(v), valueToString(v), Value{}});
        else
            keys.push_back({f.Index(), false, QString(), f.normalize(v)});
    }
    auto matches = [&](const Record &r) {
        for (const Key &k : keys) {
            const Value &v = r[static_cast<size_t>(k.index)];
            // A null column does not match a text key, even an empty one with LocatePartialKey,
            // which any other text would satisfy.
            if (k.text) {
                if (isNull(v))
                    return false;
                const QString s = valueToString(v);
                if (partial ? !s.startsWith(k.str, cs) : s.compare(k.str, cs) != 0)
                    return false;
            } else if (compareValues(v, k.val) != 0 || isNull(v) != isNull(k.val))
                return false;
        }
        return true;
    };
    // Reads rows only as far as the first match, so a value near the top does not load the whole
    // result.
    for (int i = 0; fetchUpTo(i); ++i) {
        if (matches(rowValues(static_cast<size_t>(i)))) {
            moveTo(i, false, false);
            return true;
        }
    }
    return false;
}

// ---- editing --------------------------------------------------------------

void DataSet::CheckBrowseMode()
{
    checkActive();
    // An edit with changes is posted and an untouched one dropped. An error from Post passes to
    // the caller, so a First, Next or Locate does not move away from a record that could not be
    // saved.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void DataSet::Insert()
{
    checkActive();
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Não é possível alterar uma tabela somente para leitura"));
    CheckBrowseMode();
    fire(BeforeInsert);
    fire(BeforeScroll);
    // The new record goes in front of the current row, or at the end when there is none. m_cur
    // does not change until Post, so a Cancel returns to the same row.
    m_insertAt = hasCurrentRow() ? m_cur : static_cast<int>(m_rows.size());
    m_edit = blankRecord();
    m_old = blankRecord();
    // Set before OnNewRecord, whose handler fills in defaults through setFieldValue, which refuses
    // values outside an edit or insert.
    m_state = DataSetState::Insert;
    try {
        calcFields(m_edit);
        fire(OnNewRecord);
    } catch (...) {
        m_state = DataSetState::Browse;
        m_edit.clear();
        throw;
    }
    // Defaults set by OnNewRecord do not count as changes: moving away from a new record nobody
    // typed in cancels it instead of saving it.
    m_modified = false;
    notify(DataEvent::StateChanged);
    fire(AfterInsert);
    fire(AfterScroll);
}

void DataSet::Append()
{
    checkActive();
    CheckBrowseMode();
    // All rows are read first, so that none fetched later lands after the appended one.
    FetchAll();
    if (!m_rows.empty())
        m_cur = static_cast<int>(m_rows.size()) - 1;
    Insert();
    // Insert aims in front of the current row, so the position is corrected afterwards. With 4
    // rows the cursor is at 3 and Insert chooses 3; this makes it 4, past the last.
    m_insertAt = static_cast<int>(m_rows.size());
}

void DataSet::Edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Não é possível alterar uma tabela somente para leitura"));
    // With no row to edit, an edit becomes an insert, so typing into an empty table starts its
    // first record.
    if (!hasCurrentRow()) {
        Insert();
        return;
    }
    fire(BeforeEdit);
    // Work goes on in a copy, so the row keeps its values until Post. m_old keeps the starting
    // values for oldFieldValue and for writeRecord.
    m_edit = currentRow();
    m_old = m_edit;
    m_state = DataSetState::Edit;
    m_modified = false;
    notify(DataEvent::StateChanged);
    fire(AfterEdit);
}

// Saves the buffer to the source first and to the row list only on success. An error from
// BeforePost, the required check or writeRecord leaves the edit open; does nothing when no edit or
// insert is in progress.
void DataSet::Post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    fire(BeforePost);
    const bool inserting = m_state == DataSetState::Insert;
    // BeforePost and prepareWrite come before the required check, so a value they put in the
    // record satisfies it.
    prepareWrite(inserting);
    checkRequiredFields();
    Record values = m_edit;
    struct Desfazer
    {
        Record edit, old, row;
        int cur, insertAt;
    };
    // Filled only when KeepEditOnAfterPostError asks for it, which spares the other posts three
    // record copies. It must be taken before the write, while buffer, row and cursor are still as
    // the user left them.
    std::optional<Desfazer> desfazer;
    if (KeepEditOnAfterPostError)
        desfazer = Desfazer{m_edit, m_old, inserting || !hasCurrentRow() ? Record{} : currentRow(), m_cur,
                            m_insertAt};
    writeRecord(inserting, values, m_old);
    // Written: the buffer takes the record only now, so a failed write leaves
    // the dataset in its edit or insert state with the user's values.
    m_state = DataSetState::Browse;
    values.resize(m_fields.size());
    calcFields(values);
    if (inserting) {
        // The rows may have become fewer since the insert began, so the chosen position is held
        // within the list.
        const int at = std::clamp(m_insertAt, 0, static_cast<int>(m_rows.size()));
        m_lastInserted = m_nextBookmark++;
        m_rows.insert(m_rows.begin() + at, Row{m_lastInserted, std::move(values), nullptr});
        m_cur = at;
    } else {
        rowValues(static_cast<size_t>(m_cur)) = std::move(values);
    }
    m_edit.clear();
    m_old.clear();
    m_modified = false;
    m_bof = m_eof = false;
    notify(DataEvent::DataSetChanged);
    if (!desfazer) {
        fire(AfterPost);
        return;
    }
    // AfterPost may move the cursor or change the list, so the posted row is remembered by
    // bookmark and not by position.
    const Bookmark posted = m_rows[static_cast<size_t>(m_cur)].id;
    try {
        fire(AfterPost);
    } catch (...) {
        // Takes the inserted row out, or gives the edited one its former values, and reopens the
        // edit as it was. Only the dataset's memory is put back: what writeRecord sent is left to
        // whoever holds the transaction.
        if (inserting) {
            const int at = findRow(posted);
            if (at >= 0)
                m_rows.erase(m_rows.begin() + at);
        } else if (desfazer->cur >= 0 && desfazer->cur < static_cast<int>(m_rows.size())) {
            rowValues(static_cast<size_t>(desfazer->cur)) = desfazer->row;
        }
        m_cur = std::min(desfazer->cur, static_cast<int>(m_rows.size()) - 1);
        m_insertAt = desfazer->insertAt;
        m_edit = std::move(desfazer->edit);
        m_old = std::move(desfazer->old);
        m_state = inserting ? DataSetState::Insert : DataSetState::Edit;
        // Marked as changed, so that the next move posts the record again instead of silently
        // cancelling it.
        m_modified = true;
        notify(DataEvent::StateChanged);
        throw;
    }
}

void DataSet::Cancel()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    fire(BeforeCancel);
    m_state = DataSetState::Browse;
    m_edit.clear();
    m_old.clear();
    m_modified = false;
    notify(DataEvent::DataSetChanged);
    fire(AfterCancel);
}

void DataSet::Delete()
{
    checkActive();
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Não é possível alterar uma tabela somente para leitura"));
    // A record still being inserted was never written, so deleting it is just a cancel, without
    // the delete events.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        Cancel();
    if (!hasCurrentRow())
        throw EDatabaseError(QStringLiteral("Operação não permitida com a tabela vazia"));
    fire(BeforeDelete);
    fire(BeforeScroll);
    // Comes before the row leaves the list, so a refused delete keeps it on the screen.
    deleteRecord(currentRow());
    m_rows.erase(m_rows.begin() + m_cur);
    // The following row slides into the same index, fetched if need be. When there is none the
    // cursor steps back: deleting the last of 3 rows leaves 2 and index 1, and deleting the only
    // row gives -1.
    if (!fetchUpTo(m_cur))
        m_cur = static_cast<int>(m_rows.size()) - 1;
    m_bof = m_cur <= 0;
    m_eof = m_rows.empty();
    notify(DataEvent::DataSetChanged);
    fire(AfterDelete);
    fire(AfterScroll);
}

// Copies the edit state and current row for RestoreEditState, so that a caller whose work is
// undone can put the dataset back. It does not copy the other rows.
DataSet::EditSnapshot DataSet::SaveEditState() const
{
    EditSnapshot s;
    s.active = Active();
    s.state = m_state;
    s.edit = m_edit;
    s.old = m_old;
    s.modified = m_modified;
    s.cur = m_cur;
    s.insertAt = m_insertAt;
    s.bof = m_bof;
    s.eof = m_eof;
    if (hasCurrentRow()) {
        s.row = m_rows[static_cast<size_t>(m_cur)].id;
        s.rowValues = currentRow();
    }
    // Rows added after this moment get this number or a higher one, which is how the restore
    // recognises them.
    s.nextBookmark = m_nextBookmark;
    s.generation = m_generation;
    return s;
}

// Puts back memory only, writing nothing to the source and firing no events, just a notice to
// observers. Does nothing if the dataset was closed when the snapshot was taken or is closed now.
void DataSet::RestoreEditState(const EditSnapshot &s)
{
    if (!s.active || !Active())
        return;
    if (s.generation != m_generation) {
        // Read again meanwhile: the rows are the server's, the cursor on the
        // same record number; only the record being edited comes back.
        if (s.state == DataSetState::Edit && !hasCurrentRow())
            return;
        m_state = s.state;
        m_edit = s.edit;
        m_old = s.old;
        m_modified = s.modified;
        m_insertAt = s.insertAt;
        notify(DataEvent::DataSetChanged);
        return;
    }
    // The row a post of the insert added goes away again.
    if (m_lastInserted >= s.nextBookmark) {
        // If the snapshot's next number was 12 and a post then added row 12, that row is removed,
        // while one inserted earlier as 9 stays.
        const int at = findRow(m_lastInserted);
        if (at >= 0)
            m_rows.erase(m_rows.begin() + at);
        m_lastInserted = 0;
    }
    // The current row gets its values back, or comes back when a delete took it.
    if (s.row != 0) {
        // Searched after the removal above, which may have shifted the positions.
        int at = findRow(s.row);
        if (at < 0) {
            at = std::clamp(s.cur, 0, static_cast<int>(m_rows.size()));
            m_rows.insert(m_rows.begin() + at, Row{s.row, s.rowValues, nullptr});
        } else {
            rowValues(static_cast<size_t>(at)) = s.rowValues;
        }
        m_cur = at;
    } else {
        m_cur = std::min(s.cur, static_cast<int>(m_rows.size()) - 1);
    }
    m_state = s.state;
    m_edit = s.edit;
    m_old = s.old;
    m_modified = s.modified;
    m_insertAt = s.insertAt;
    m_bof = s.bof;
    m_eof = s.eof;
    notify(DataEvent::DataSetChanged);
}

// ---- observers ------------------------------------------------------------

void DataSet::DisableControls()
{
    // Calls nest: notices stay held until EnableControls has been called as many times.
    ++m_disableCount;
}

void DataSet::EnableControls()
{
    // Whatever was held back goes out as a single DataSetChanged. A call without a matching
    // DisableControls does nothing.
    if (m_disableCount > 0 && --m_disableCount == 0 && m_pendingNotify) {
        m_pendingNotify = false;
        notify(DataEvent::DataSetChanged);
    }
}

// The number returned is what removeObserver takes; numbers are not reused, so an old one cannot
// remove a newer observer.
int DataSet::addObserver(Observer o)
{
    m_observers.emplace_back(m_nextObserver, std::move(o));
    return m_nextObserver++;
}

void DataSet::removeObserver(int id)
{
    std::erase_if(m_observers, [id](const auto &p) { return p.first == id; });
}

void DataSet::notify(DataEvent e, Field *f)
{
    if (m_disableCount > 0) {
        // Only the fact that something happened is kept, not which event or field.
        m_pendingNotify = true;
        return;
    }
    // Goes through a copy, since an observer may add or remove observers while being called. One
    // removed during the round can still be called in that round.
    const auto observers = m_observers;
    for (const auto &o : observers)
        o.second(e, f);
}

} // namespace vxdb
