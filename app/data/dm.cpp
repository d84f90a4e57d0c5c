#include "dm.h"

#include "catalogue.h"
#include "dm_defs.h"
#include "entrypoints.h"
#include "platform/db/fielddisplay.h"
#include "vx_fieldtext.h"
#include "vx_database.h"

#include <QMenu>
#include <QRegularExpression>
#include <QWidget>

TDM *DM = nullptr;

namespace {

// The named member of each row of the table, in the table's order.
constexpr TDMDataSet TDM::*kMembers[] = {
    &TDM::CAI, &TDM::CON, &TDM::CFG, &TDM::FUN, &TDM::PRO, &TDM::REG,  &TDM::PDV,    &TDM::CAR, &TDM::COM,
    &TDM::COC, &TDM::CIN, &TDM::COP, &TDM::DOC, &TDM::DOE, &TDM::ENT,  &TDM::ENG,    &TDM::EQU, &TDM::EST,
    &TDM::FIA, &TDM::GAV, &TDM::KIT, &TDM::LIG, &TDM::MAT, &TDM::NFA,  &TDM::NTF,    &TDM::NTI, &TDM::ZNFN,
    &TDM::OSE, &TDM::OSI, &TDM::OSS, &TDM::PRL, &TDM::PRD, &TDM::RMA,  &TDM::VEC,    &TDM::VEN, &TDM::VEI,
    &TDM::RES, &TDM::EMP, &TDM::CBL, &TDM::ACT, &TDM::VCU, &TDM::CST,  &TDM::VAL,    &TDM::CAF, &TDM::CCR,
    &TDM::PON, &TDM::COU, &TDM::ROM, &TDM::COE, &TDM::CRT, &TDM::LOP,  &TDM::LOC,    &TDM::LOI, &TDM::COR,
    &TDM::REL, &TDM::SIN, &TDM::COL, &TDM::VER, &TDM::TAE, &TDM::AGP,  &TDM::IMPOLD, &TDM::VIM, &TDM::NIN,
    &TDM::COI, &TDM::NFS, &TDM::NSI, &TDM::NST, &TDM::NSP, &TDM::NSD,  &TDM::NFP,    &TDM::NTC, &TDM::CFB,
    &TDM::SAT, &TDM::SAP, &TDM::SAG, &TDM::SAR, &TDM::NRE, &TDM::NMD,  &TDM::CCI,    &TDM::OSU, &TDM::NTL,
    &TDM::FUH, &TDM::NIR, &TDM::NFO, &TDM::PRC, &TDM::MDC, &TDM::MDF,  &TDM::MDI,    &TDM::MDP, &TDM::MDR,
    &TDM::MDS, &TDM::MDT, &TDM::MDV, &TDM::MDL, &TDM::XML, &TDM::NTIN, &TDM::IBP,    &TDM::NCO,
};

enum class TDMCalcKind { Money, Float, Text, Integer };

struct TDMCalcDef
{
    const char *dataSet;
    const char *field;
    TDMCalcKind kind;
};

// Calculated fields; the rules of each table compute them in its calc-fields event.
constexpr TDMCalcDef kCalcFields[] = {
    {"CAI", "CSALDO", TDMCalcKind::Money},       {"CAI", "DIASATRASO", TDMCalcKind::Float},
    {"CON", "CENDERECO", TDMCalcKind::Text},     {"CON", "CENDNUMERO", TDMCalcKind::Text},
    {"CON", "CENDETIQ", TDMCalcKind::Text},      {"CON", "CENDNOTA", TDMCalcKind::Text},
    {"PRO", "CCUSTOREP", TDMCalcKind::Money},    {"PRO", "CESTREP", TDMCalcKind::Float},
    {"PRO", "CMARKUP", TDMCalcKind::Money},      {"PRO", "CTOTCUSTO", TDMCalcKind::Money},
    {"PRO", "CTOTVALOR1", TDMCalcKind::Money},   {"PDV", "CCHEQUE", TDMCalcKind::Money},
    {"PDV", "CTICKET", TDMCalcKind::Money},      {"PDV", "CTOTALVENDAS", TDMCalcKind::Money},
    {"COM", "CMINUTOS", TDMCalcKind::Integer},   {"CIN", "CUNITARIO", TDMCalcKind::Money},
    {"CIN", "CTOTAL", TDMCalcKind::Money},       {"CIN", "CUNITARIOSUB", TDMCalcKind::Money},
    {"CIN", "CPNPRODUTO", TDMCalcKind::Text},    {"CIN", "CPNQTDE", TDMCalcKind::Text},
    {"CIN", "CPNVALOR", TDMCalcKind::Text},      {"CIN", "CPNTOTAL", TDMCalcKind::Text},
    {"COP", "CTOTAL", TDMCalcKind::Money},       {"MAT", "CUSTOTOTAL", TDMCalcKind::Float},
    {"MAT", "CUSTOUNIT", TDMCalcKind::Money},    {"MAT", "CQTDE", TDMCalcKind::Float},
    {"MAT", "CQTDEEXT", TDMCalcKind::Text},      {"MAT", "CQTDEEXT2", TDMCalcKind::Text},
    {"OSI", "CTOTAL", TDMCalcKind::Money},       {"OSI", "CUNITARIO", TDMCalcKind::Money},
    {"OSI", "CUNITARIOD", TDMCalcKind::Money},   {"OSI", "CPRODUTO", TDMCalcKind::Text},
    {"VEN", "CRECEBIDO", TDMCalcKind::Money},    {"VEI", "CUNITARIO", TDMCalcKind::Money},
    {"VEI", "CUNITARIOSUB", TDMCalcKind::Money}, {"VEI", "CTOTALITEM", TDMCalcKind::Money},
    {"VEI", "CUNIDADECALC", TDMCalcKind::Text},  {"VEI", "CVALUNIDCALC", TDMCalcKind::Money},
    {"VEI", "CDESUNIDCALC", TDMCalcKind::Money}, {"VAL", "CTOTAL", TDMCalcKind::Money},
    {"CRT", "CATRASO", TDMCalcKind::Money},      {"CRT", "CTOTAL", TDMCalcKind::Money},
    {"LOC", "CTOTAL", TDMCalcKind::Money},       {"LOI", "CTOTALITEM", TDMCalcKind::Money},
    {"LOI", "CPRODUTO", TDMCalcKind::Text},      {"COR", "CETIQUETA", TDMCalcKind::Text},
    {"REL", "CTOTAL", TDMCalcKind::Money},       {"SIN", "CTOTAL", TDMCalcKind::Money},
    {"AGP", "CQUEMAGENDOU", TDMCalcKind::Text},  {"IMPOLD", "CIMPRESSAO", TDMCalcKind::Text},
    {"COI", "CUNITARIO", TDMCalcKind::Money},    {"COI", "CQTDETEXT", TDMCalcKind::Text},
    {"COI", "CTOTALITEM", TDMCalcKind::Money},   {"COI", "CCODIGOCOMPRA", TDMCalcKind::Text},
};

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// The name or alias under which the select shows the edited table.
QString tableQualifier(const QString &select, const QString &table)
{
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\\w+)(?:\\s+(?!(?:NATURAL|INNER|LEFT|"
                                                        "RIGHT|FULL|JOIN|WHERE|ORDER|GROUP)\\b)(\\w+))?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(select);
    if (!m.hasMatch())
        return table;
    return m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
}

// The select reading one row by its key; an ORDER BY has nothing to order there.
QString refreshText(const QString &select, const QString &table, const QString &key)
{
    QString body = select;
    static const QRegularExpression order(QStringLiteral("\\s+ORDER\\s+BY\\s.*$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    body.remove(order);
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString condition =
        tableQualifier(select, table) + QLatin1Char('.') + key + QStringLiteral(" = :") + key;
    return body + (where.match(body).hasMatch() ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
           condition;
}

// A column name as it goes into a statement.
QString columnName(const QString &name)
{
    if (vxdb::isPlainIdentifier(name))
        return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

// ---- TDMDataSet ---------------------------------------------------------------

void TDMDataSet::ensureTexts()
{
    if (m_owner && !m_owner->m_textsLoaded)
        m_owner->LoadWriteTexts();
}

std::vector<vxdb::FieldDef> TDMDataSet::openSource()
{
    ensureTexts();
    return SqlDataSet::openSource();
}

void TDMDataSet::prepareWrite(bool inserting)
{
    ensureTexts();
    SqlDataSet::prepareWrite(inserting);
}

void TDMDataSet::writeRecord(bool inserting, vxdb::Record &values, const vxdb::Record &oldValues)
{
    ensureTexts();
    try {
        SqlDataSet::writeRecord(inserting, values, oldValues);
    } catch (const std::exception &e) {
        if (OnPostError)
            OnPostError(*this, e);
        throw;
    }
}

void TDMDataSet::deleteRecord(const vxdb::Record &values)
{
    ensureTexts();
    if (!OnDeleteRecord) {
        SqlDataSet::deleteRecord(values);
        return;
    }
    // What the hook writes and the delete go together or not at all, also
    // when the caller opened no unit of its own.
    vxdb::UnitOfWork work(*transaction());
    OnDeleteRecord(*this);
    SqlDataSet::deleteRecord(values);
    work.CommitRetaining();
}

void TDMDataSet::Refresh()
{
    ensureTexts();
    SqlDataSet::Refresh();
}

// ---- TDM ------------------------------------------------------------------------

TDM::TDM()
{
    DBTrans.setDefaultDatabase(&BaseDados);
    // A row another workstation holds is waited for a few seconds at most:
    // the save is then tried again instead of waiting for deadlock detection.
    DBTrans.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                     << QStringLiteral("wait");
    VXDBSetLockTimeout(DBTrans, VXDBDefaultLockTimeout);
    BaseDados.setDefaultTransaction(&DBTrans);
    // The sale's completion and the cash book keep their statements prepared
    // on the connection: the structure's version, moved by every change of
    // structure, tells when another connection changed what they hold.
    BaseDados.setStructureVersionSQL(QStringLiteral("SELECT ETR_VERSAO FROM ESTRUTURA WHERE ETR_CODIGO = 1"));

    Temas.setThemeColors(tcOfficeBlue);
    Temas.setGradientType(gtRadialTL);
    Temas.setGradientRotation(0);
    Temas.setGradientShift(0);
    Temas.setBorderWidth(1);
    Temas.setRoundedButtons(false);
    Temas.setUseContrastFont(false);
    DataCase.Theme = &Temas;
    DataCase.OnAfterAction = [this](QObject *sender, const QString &formId) {
        DataCaseAfterAction(sender, formId);
    };

    TmConexao.setInterval(2000);
    TmConexao.stop();

    static_assert(std::size(kMembers) == 98);
    Q_ASSERT(DMDataSetDefCount() == std::size(kMembers));
    const TDMDataSetDef *defs = DMDataSetDefs();
    m_infos.reserve(std::size(kMembers));
    for (size_t i = 0; i < std::size(kMembers); ++i) {
        const TDMDataSetDef &d = defs[i];
        TDMDataSet &ds = this->*kMembers[i];
        ds.setName(text(d.Name));
        ds.setDatabase(&BaseDados);
        ds.setTransaction(&DBTrans);
        ds.setSelectSQL(text(d.SelectSQL));
        ds.m_select = ds.SelectSQL();
        ds.setForcedRefresh(d.ForcedRefresh);
        ds.m_owner = this;
        ds.m_table = text(d.TableName);
        ds.m_key = text(d.KeyField);
        ds.m_keyFromTrigger = ds.m_key.endsWith(QLatin1String("_UUID"));
        if (*d.Generator)
            ds.setGenerator(text(d.Generator), ds.m_key);
        m_infos.push_back({&ds, ds.Name(), ds.m_table, ds.m_key, text(d.Generator), text(d.DataSource)});
    }
    for (const TDMCalcDef &c : kCalcFields) {
        TDMDataSet *ds = DataSetByName(text(c.dataSet));
        Q_ASSERT(ds);
        switch (c.kind) {
        case TDMCalcKind::Money:
            ds->AddCalcField(text(c.field), vxdb::FieldType::BCD, 18, 4).setCurrency(true);
            break;
        case TDMCalcKind::Float:
            ds->AddCalcField(text(c.field), vxdb::FieldType::Float);
            break;
        case TDMCalcKind::Text:
            ds->AddCalcField(text(c.field), vxdb::FieldType::String, 255);
            break;
        case TDMCalcKind::Integer:
            ds->AddCalcField(text(c.field), vxdb::FieldType::Integer);
            break;
        }
    }
    // The display formats of the columns, which every opening gives the
    // fields before anything shows them.
    const TDMFieldFormatDef *formatos = DMFieldFormatDefs();
    for (std::size_t i = 0; i < DMFieldFormatDefCount(); ++i) {
        TDMDataSet *ds = DataSetByName(text(formatos[i].DataSet));
        Q_ASSERT(ds);
        // The quoted prices of purchase items ("$ ...") are in the foreign
        // currency of the quotation: their "$" is not the store's "R$".
        vxdb::SetFieldDisplayFormat(*ds, text(formatos[i].Field), text(formatos[i].Format));
    }
    const TDMFieldRequiredDef *obrigatorios = DMFieldRequiredDefs();
    for (std::size_t i = 0; i < DMFieldRequiredDefCount(); ++i) {
        TDMDataSet *ds = DataSetByName(text(obrigatorios[i].DataSet));
        Q_ASSERT(ds);
        vxdb::SetFieldRequired(*ds, text(obrigatorios[i].Field));
    }
    // Postal codes are typed into their mask and kept with its dots and dash;
    // the manifest's vehicle plate likewise, three letters and four digits.
    for (const auto &[ds, campo] : {std::pair{&CON, "CON_CEP"}, std::pair{&FUN, "FUN_CEP"}, std::pair{&COR, "COR_CEP"}})
        vxdb::SetFieldEditMask(*ds, QLatin1String(campo), QStringLiteral("99.999-999;1;"));
    vxdb::SetFieldEditMask(ROM, QStringLiteral("ROM_PLACA"), QStringLiteral("LLL-9999;1;_"));
    PDVCalcFields = [](vxdb::DataSet &d) { CalculaPDV(d); };
    InstallCaseHandlers();
    InstallVendaHandlers();
    InstallCompraHandlers();
    InstallOrdemServicoHandlers();
    InstallLocacaoHandlers();
    InstallRegrasCadastros();
    InstallRegrasFiscais();
    InstallRegrasCaixa();
    InstallRegrasTabelas();
    InstallRelatorios();
    // The catalogue comes with the module: its cases name the data sources above.
    appcatalogue::Load(*this);
    DM = this;
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
    TVXDBManager *m = VXDBManager();
    if (m->Database == &BaseDados)
        m->Database = nullptr;
    if (m->Transaction == &DBTrans)
        m->Transaction = nullptr;
    TmConexao.stop();
    m_menus.clear();
    // The text handlers and the notes of money columns point at this module's datasets, the
    // logins' design values at its field metrics: a later module may reuse their addresses.
    for (const vxdb::SqlCursor *c : BaseDados.DataSets())
        vxfieldtext::RemoveHandlers(c);
    EsquecerCamposMoeda();
    EsquecerDesenhoCampos();
    BaseDados.Close();
}

vxdb::Query &TDM::ConsultaPreparada(const QString &SQL)
{
    std::unique_ptr<vxdb::Query> &q = m_consultas[SQL];
    if (!q) {
        q = std::make_unique<vxdb::Query>(&BaseDados, &DBTrans);
        q->setSQL(SQL);
    }
    q->Close();
    return *q;
}

TDMDataSet *TDM::DataSetByName(const QString &name) const
{
    for (const TDMDataSetInfo &i : m_infos)
        if (i.Name.compare(name, Qt::CaseInsensitive) == 0)
            return i.DataSet;
    return nullptr;
}

vxdb::DataSet *TDM::DataSource(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const TDMDataSetInfo &i : m_infos)
        if (i.DataSource.compare(name, Qt::CaseInsensitive) == 0)
            return i.DataSet;
    return nullptr;
}

void TDM::AttachManager()
{
    TVXDBManager *m = VXDBManager();
    m->Database = &BaseDados;
    m->Transaction = &DBTrans;
}

void TDM::LoadWriteTexts()
{
    // Set first: the reading below must not come back here.
    m_textsLoaded = true;
    std::map<QString, QStringList> columns; // table -> stored columns in order
    {
        vxdb::Query q(&BaseDados, &DBTrans);
        q.setSQL(
            QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) AS TABELA, TRIM(RF.RDB$FIELD_NAME) AS CAMPO "
                           "FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE) "
                           "JOIN RDB$RELATIONS R ON (R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME) "
                           "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                           "AND F.RDB$COMPUTED_BLR IS NULL "
                           "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"));
        try {
            q.Open();
        } catch (...) {
            m_textsLoaded = false;
            throw;
        }
        // The rows come by table: one lookup per table, not per column.
        QString table;
        QStringList *list = nullptr;
        for (; !q.Eof(); q.Next()) {
            const QString t = q.Fields(0).AsString();
            if (!list || t != table) {
                table = t;
                list = &columns[table];
            }
            *list << q.Fields(1).AsString();
        }
    }
    const QString comma = QStringLiteral(", ");
    for (const TDMDataSetInfo &i : m_infos) {
        TDMDataSet &ds = *i.DataSet;
        const auto found = columns.find(i.TableName);
        if (found == columns.end() || found->second.isEmpty()) {
            // A table the database lacks: the dataset cannot open, so it writes nothing.
            ds.setInsertSQL({});
            ds.setModifySQL({});
            ds.setDeleteSQL({});
            ds.setRefreshSQL({});
            continue;
        }
        QString names, values, sets;
        for (const QString &c : found->second) {
            const QString n = columnName(c);
            if (!names.isEmpty()) {
                names += comma;
                values += comma;
                sets += comma;
            }
            names += n;
            values += QLatin1Char(':') + c;
            sets += n + QStringLiteral(" = :") + c;
        }
        const QString key = columnName(i.KeyField);
        QString insert = QStringLiteral("INSERT INTO ") + i.TableName + QStringLiteral(" (") + names +
                         QStringLiteral(") VALUES (") + values + QLatin1Char(')');
        // A key a trigger draws comes back with the insert, so the row can be read again.
        if (ds.KeyFromTrigger())
            insert += QStringLiteral(" RETURNING ") + key;
        ds.setInsertSQL(insert);
        ds.setModifySQL(QStringLiteral("UPDATE ") + i.TableName + QStringLiteral(" SET ") + sets +
                        QStringLiteral(" WHERE ") + key + QStringLiteral(" = :OLD_") + i.KeyField);
        ds.setDeleteSQL(QStringLiteral("DELETE FROM ") + i.TableName + QStringLiteral(" WHERE ") + key +
                        QStringLiteral(" = :OLD_") + i.KeyField);
        // From the fixed select: the one the dataset shows now may carry the
        // condition it was opened with, which another row (a new one) fails.
        ds.setRefreshSQL(refreshText(ds.m_select, i.TableName, key));
    }
}
