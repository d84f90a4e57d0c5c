#include "vx_database.h"

#include "platform/rtl/strutils.h"
#include "platform/ui/exceptionhook.h"
#include "vx_cripto.h"
#include "vx_inidocument.h"
#include "vx_inifile.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <optional>
#include <thread>

namespace {

const QString kSection = QStringLiteral("IBCONFIG");

// The server's codes of a wait for rows that ran out: deadlock, lock time-out.
const std::vector<int> kPrazoDoBloqueio{335544336, 335544510};

// The server's SYSDBA password when nothing else is configured.
const QString kDefaultPassword = QStringLiteral("quillbern");

bool underDebugger()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    return false;
}

bool eq(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The field's value as an SQL literal: texts quoted, dates and numbers in the
// forms the server reads whatever the regional settings are.
QString sqlLiteral(const vxdb::Field &f)
{
    if (f.IsNull())
        return QStringLiteral("NULL");
    switch (f.DataType()) {
    case vxdb::FieldType::Date:
        return rtl::QuotedStr(f.AsDate().toString(QStringLiteral("yyyy-MM-dd")));
    case vxdb::FieldType::Time:
        return rtl::QuotedStr(f.AsTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case vxdb::FieldType::DateTime:
        return rtl::QuotedStr(f.AsDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    case vxdb::FieldType::BCD:
        return vxdb::scaledToString(std::get<vxdb::ScaledInt>(f.value()), QLatin1Char('.'));
    case vxdb::FieldType::Float:
        return QString::number(f.AsFloat(), 'g', 17);
    case vxdb::FieldType::SmallInt:
    case vxdb::FieldType::Integer:
    case vxdb::FieldType::LargeInt:
        return QString::number(f.AsLargeInt());
    case vxdb::FieldType::Boolean:
        return f.AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return rtl::QuotedStr(f.AsString());
    }
}

} // namespace

QString VXDBSettingsKey()
{
    return QStringLiteral("VXDBCONEXAO");
}

QString VXDBDefaultPassword(const QString &settingsFile)
{
    const TVXIniDocument doc = TVXIniDocument::fromFile(settingsFile);
    const auto stored = doc.readString(kSection, QStringLiteral("SENHAPADRAO"));
    if (stored && !stored->isEmpty())
        return Decripta(*stored, VXDBSettingsKey());
    return kDefaultPassword;
}

namespace {

// The Portuguese line for a database error; empty when the library's text
// is all there is to say.
QString linhaDoErro(vxdb::Failure falha, bool conectando)
{
    switch (falha) {
    case vxdb::Failure::Unreachable:
        return QStringLiteral("Não foi possível comunicar com o servidor do banco de dados. Confira o número IP "
                              "ou nome do servidor e a porta, se o servidor está ligado e se o FIREWALL libera "
                              "a porta.");
    case vxdb::Failure::Lost:
        if (conectando)
            return linhaDoErro(vxdb::Failure::Unreachable, true);
        return QStringLiteral("A conexão com o servidor do banco de dados foi perdida. Confira a rede e se o "
                              "servidor está ligado; o programa conecta de novo quando o servidor responder.");
    case vxdb::Failure::File:
        return QStringLiteral("O banco de dados não foi encontrado ou não pôde ser aberto. Confira o local do "
                              "banco de dados no servidor.");
    case vxdb::Failure::Login:
        return QStringLiteral("Usuário ou senha do banco de dados não aceitos pelo servidor. Confira o usuário "
                              "e a senha nas configurações avançadas.");
    case vxdb::Failure::InUse:
        return QStringLiteral("O banco de dados está em uso ou bloqueado por outro programa. Feche o outro "
                              "programa ou aguarde e tente novamente.");
    case vxdb::Failure::Conflict:
        if (conectando)
            return linhaDoErro(vxdb::Failure::InUse, true);
        return QStringLiteral("Outro terminal está alterando os mesmos registros. Tente salvar novamente.");
    case vxdb::Failure::Cancelled:
        if (conectando)
            break;
        return QStringLiteral("A operação no banco de dados foi interrompida antes de terminar.");
    case vxdb::Failure::TooLong:
        return QStringLiteral("Um texto é maior do que o campo do banco de dados comporta. Encurte o que foi "
                              "digitado e tente novamente.");
    case vxdb::Failure::DiskFull:
        return QStringLiteral("O banco de dados não conseguiu gravar no disco: o disco do servidor pode estar "
                              "cheio. Libere espaço no disco e tente novamente.");
    case vxdb::Failure::Refused:
        if (conectando)
            break;
        return QStringLiteral("O banco de dados recusou a operação.");
    case vxdb::Failure::Other:
        break;
    }
    return conectando ? QStringLiteral("Não foi possível conectar ao banco de dados.") : QString();
}

QString textoDoErro(const std::exception &e, bool conectando)
{
    const QString biblioteca = ui::errorMessage(e);
    const auto *erro = dynamic_cast<const vxdb::EDatabaseError *>(&e);
    // Errors the program raised itself (no server code) say it already.
    if (!conectando && (!erro || erro->gdsCodes().empty()))
        return biblioteca;
    const QString linha = linhaDoErro(erro ? vxdb::FailureOf(*erro) : vxdb::Failure::Other, conectando);
    if (linha.isEmpty() || biblioteca.startsWith(linha))
        return biblioteca;
    if (biblioteca.trimmed().isEmpty())
        return linha;
    return linha + QStringLiteral("\r\r") + biblioteca;
}

} // namespace

QString VXDBConnectErrorText(const std::exception &e)
{
    return textoDoErro(e, true);
}

QString VXDBErrorText(const std::exception &e)
{
    return textoDoErro(e, false);
}

int VXDBLockTimeout(const vxdb::Transaction &transaction)
{
    for (const QString &p : transaction.Params()) {
        const QString t = p.trimmed();
        if (!t.startsWith(QLatin1String("lock_timeout"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int s = t.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
        if (ok && s >= 1)
            return s;
    }
    return VXDBDefaultLockTimeout;
}

void VXDBSetLockTimeout(vxdb::Transaction &transaction, int seconds)
{
    QStringList &params = transaction.Params();
    params.removeIf([](const QString &p) {
        return p.trimmed().startsWith(QLatin1String("lock_timeout"), Qt::CaseInsensitive);
    });
    // Without "wait" the transaction does not wait at all.
    if (params.contains(QStringLiteral("wait"), Qt::CaseInsensitive))
        params << QStringLiteral("lock_timeout=") + QString::number(seconds);
}

TVXDBManager::TVXDBManager() : ConnectionInfo(new TVXDBConnectionInfo)
{
    TerminateApplication = [] {
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
    };
}

TVXDBManager::~TVXDBManager()
{
    m_pending.reset();
    delete ConnectionInfo;
}

TVXDBManager *VXDBManager()
{
    static TVXDBManager manager;
    return &manager;
}

void TVXDBManager::checkComponents() const
{
    if (!Database || !Transaction)
        throw vxdb::EDatabaseError(QStringLiteral("Database manager without database or transaction"));
}

// ---- connection ---------------------------------------------------------------

QString TVXDBManager::SettingsFile() const
{
    return SettingsFileOf(IniFile,
                          QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList());
}

QString TVXDBManager::SettingsFileOf(const QString &iniFile, const QStringList &arguments)
{
    if (arguments.size() > 1 && arguments[1].toUpper().startsWith(QLatin1String("CFG=")))
        return arguments[1].mid(4);
    return iniFile.isEmpty() ? ini_defaultfilename() : iniFile;
}

QString TVXDBManager::ConnectionString(const QString &server, const QString &port, const QString &path)
{
    // No server: the embedded engine opens the file itself.
    if (server.trimmed().isEmpty())
        return path;
    if (!port.trimmed().isEmpty())
        return server + QLatin1Char('/') + port + QLatin1Char(':') + path;
    return server + QLatin1Char(':') + path;
}

QString TVXDBManager::GetDatabasePath() const
{
    const QString s = Database ? Database->DatabaseName() : QString();
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon >= 2)
        return s.mid(colon + 1);
    return s;
}

bool TVXDBManager::HasConnectionSettings(const QString &settingsFile) const
{
    if (QFile::exists(GetDirConfig(QStringLiteral("Dados/") + DatabaseFile)))
        return true;
    if (!QFile::exists(settingsFile))
        return false;
    const TVXIniDocument doc = TVXIniDocument::fromFile(settingsFile);
    return doc.readString(kSection, QStringLiteral("IP")).has_value() &&
           doc.readString(kSection, QStringLiteral("LOCAL")).has_value();
}

void TVXDBManager::SaveConnectionSettings(const QString &server, const QString &path, const QString &port,
                                          const QString &user, const QString &password, bool useConfig,
                                          const QString &settingsFile)
{
    // A write that fails raises: the caller must not connect with settings
    // that were not stored.
    TVXIniDocument doc = TVXIniDocument::fromFile(settingsFile);
    doc.writeString(kSection, QStringLiteral("IP"), server);
    doc.writeString(kSection, QStringLiteral("LOCAL"), path);
    doc.writeString(kSection, QStringLiteral("PORTA"), port);
    doc.writeString(kSection, QStringLiteral("USUARIO"), user);
    doc.writeString(kSection, QStringLiteral("SENHA"), password);
    doc.writeString(kSection, QStringLiteral("USACONFIG"),
                    useConfig ? QStringLiteral("1") : QStringLiteral("0"));
    doc.saveToFile(settingsFile);
}

bool TVXDBManager::OpenFromSettings(const QString &settingsFile)
{
    checkComponents();
    QString file = settingsFile;
    const QString dev = GetDirConfig(QStringLiteral("conexaodev.ini"));
    if (underDebugger() && QFile::exists(dev))
        file = dev;

    TVXIniDocument doc = TVXIniDocument::fromFile(file);
    bool changed = false;
    auto read = [&](const QString &key, const QString &def) {
        const auto v = doc.readString(kSection, key);
        if (v)
            return *v;
        doc.writeString(kSection, key, def);
        changed = true;
        return def;
    };
    // An empty IP is this computer through the embedded engine: no server.
    const QString ip = read(QStringLiteral("IP"), QString());
    const QString local =
        read(QStringLiteral("LOCAL"), GetDirConfig(QStringLiteral("Dados/") + DatabaseFile));
    const QString usuarioRaw = read(QStringLiteral("USUARIO"), QString());
    const QString senhaRaw = read(QStringLiteral("SENHA"), QString());
    const QString porta = read(QStringLiteral("PORTA"), QString());
    bool ok = false;
    const int usa = read(QStringLiteral("USACONFIG"), QStringLiteral("0")).trimmed().toInt(&ok);
    const bool useConfig = ok && usa != 0;
    if (changed)
        doc.saveToFile(file);
    // Not written when missing: the default serves.
    int espera = VXDBDefaultLockTimeout;
    if (const auto v = doc.readString(kSection, QStringLiteral("ESPERABLOQUEIO"))) {
        const int lida = v->trimmed().toInt(&ok);
        if (ok && lida >= 1 && lida <= 3600)
            espera = lida;
    }
    ServerWait = VXDBDefaultServerWait;
    if (const auto v = doc.readString(kSection, QStringLiteral("ESPERASERVIDOR"))) {
        const int lida = v->trimmed().toInt(&ok);
        if (ok && lida >= 5 && lida <= 3600)
            ServerWait = lida;
    }
    const QString usuario = Decripta(usuarioRaw, VXDBSettingsKey());
    const QString senha = Decripta(senhaRaw, VXDBSettingsKey());

    Database->CloseDataSets();
    Database->Close();
    VXDBSetLockTimeout(*Transaction, espera);

    QString user = usuario, password = senha;
    if (!useConfig || usuario.isEmpty()) {
        user = QStringLiteral("SYSDBA");
        password = VXDBDefaultPassword(file);
    }
    Database->setDatabaseName(ConnectionString(ip, porta, local));
    QStringList &params = Database->Params();
    while (params.size() < 2)
        params << QString();
    params[0] = QStringLiteral("user_name=") + user;
    params[1] = QStringLiteral("password=") + password;
    if (!std::any_of(params.begin(), params.end(), [](const QString &l) {
            return l.contains(QLatin1String("lc_ctype"), Qt::CaseInsensitive);
        }))
        params << QStringLiteral("lc_ctype=win1252");
    // A server that takes the connection but never answers (stopped, or the
    // network cut halfway) must not hold the attach for ever.
    params.removeIf([](const QString &l) {
        return l.trimmed().startsWith(QLatin1String("connect_timeout"), Qt::CaseInsensitive);
    });
    if (!ip.trimmed().isEmpty())
        params << QStringLiteral("connect_timeout=") + QString::number(ServerWait);

    ConnectionInfo->Server = ip;
    ConnectionInfo->DatabasePath = local;
    ConnectionInfo->User = user;
    ConnectionInfo->Password = password;
    ConnectionInfo->Port = porta;

    try {
        Database->Open();
    } catch (const std::exception &e) {
        vxtrataerros::showError(QStringLiteral("Erro ao conectar"), VXDBConnectErrorText(e));
        return false;
    }
    return true;
}

bool TVXDBManager::ConnectDatabase(bool ShowDialog)
{
    checkComponents();
    const QString file = SettingsFile();
    std::unique_ptr<TVXDBConnectDialog> dialog = CreateConnectDialog ? CreateConnectDialog() : nullptr;
    if (!ShowDialog && HasConnectionSettings(file) && OpenFromSettings(file))
        return true;
    auto giveUp = [this] {
        if (!Database->Connected() && TerminateApplication)
            TerminateApplication();
        return false;
    };
    if (!dialog)
        return giveUp();
    dialog->IniFile = file;
    dialog->DatabaseFile = DatabaseFile;
    dialog->Database = Database;
    for (;;) {
        if (!dialog->Execute())
            return giveUp();
        SaveConnectionSettings(dialog->Server(), dialog->Path(), dialog->Port(),
                               Encripta(dialog->User(), VXDBSettingsKey()),
                               Encripta(dialog->Password(), VXDBSettingsKey()), dialog->UseConfig(), file);
        if (OpenFromSettings(file))
            return true;
    }
}

void TVXDBManager::CloseDatabase()
{
    checkComponents();
    // A check still waiting goes with the connection.
    m_pending.reset();
    if (m_checkTimer)
        m_checkTimer->stop();
    Database->CloseDataSets();
    Database->Close();
}

// ---- datasets and values --------------------------------------------------------

std::unique_ptr<vxdb::SqlDataSet> TVXDBManager::CreateDataSet(const TVXDBFieldDefs &FieldDefs, bool Open,
                                                              const QString &KeyField,
                                                              const QString &TableName, const QString &Joins,
                                                              const QString &Where, const QString &Having,
                                                              const QString &GroupBy, const QString &OrderBy,
                                                              const QString &Generator)
{
    checkComponents();
    auto ds = std::make_unique<vxdb::SqlDataSet>(Database, Transaction);
    ds->setForcedRefresh(true);
    QString key, columns, values, assignments, select;
    auto add = [](QString &list, const QString &item) {
        if (!list.isEmpty())
            list += QStringLiteral(", ");
        list += item;
    };
    for (const TVXDBFieldDef &d : FieldDefs) {
        if (d.FieldName.isEmpty())
            continue;
        const QString &f = d.FieldName;
        if (eq(d.TableName, TableName)) {
            if (eq(f, KeyField))
                key = f + QStringLiteral(" = :OLD_") + f;
            add(columns, f);
            add(values, QLatin1Char(':') + f);
            add(assignments, f + QStringLiteral(" = :") + f);
        }
        add(select, d.Kind == 2 ? f : d.TableName + QLatin1Char('.') + f);
    }
    const QString tail = QLatin1Char(' ') + GroupBy + QLatin1Char(' ') + Having + QLatin1Char(' ') + OrderBy;
    ds->setInsertSQL(QStringLiteral("INSERT INTO ") + TableName + QStringLiteral(" (") + columns +
                     QStringLiteral(") VALUES (") + values + QLatin1Char(')'));
    ds->setModifySQL(QStringLiteral("UPDATE ") + TableName + QStringLiteral(" SET ") + assignments +
                     QStringLiteral(" WHERE ") + key);
    ds->setDeleteSQL(QStringLiteral("DELETE FROM ") + TableName + QStringLiteral(" WHERE ") + key);
    const QString from = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + TableName + Joins;
    ds->setSelectSQL(from + QLatin1Char(' ') + Where + tail);
    if (Where.trimmed().isEmpty())
        ds->setRefreshSQL(from + QStringLiteral(" WHERE ") + key + tail);
    else
        ds->setRefreshSQL(from + QLatin1Char(' ') + Where + QStringLiteral(" AND ") + key + tail);
    if (!Generator.trimmed().isEmpty())
        ds->setGenerator(Generator.trimmed(), KeyField, 1);

    if (Open) {
        ds->Open();
        for (const TVXDBFieldDef &d : FieldDefs) {
            if (d.FieldName.isEmpty())
                continue;
            vxdb::Field &f = ds->FieldByName(d.FieldName);
            if (!d.DisplayLabel.isEmpty())
                f.setDisplayLabel(d.DisplayLabel);
            if (d.Currency || !d.DisplayFormat.isEmpty()) {
                switch (f.DataType()) {
                case vxdb::FieldType::BCD:
                    f.setCurrency(d.Currency);
                    f.setDisplayFormat(d.DisplayFormat);
                    break;
                case vxdb::FieldType::SmallInt:
                case vxdb::FieldType::Integer:
                case vxdb::FieldType::LargeInt:
                case vxdb::FieldType::Date:
                case vxdb::FieldType::Time:
                    f.setDisplayFormat(d.DisplayFormat);
                    break;
                default:
                    break;
                }
            }
        }
    }
    return ds;
}

std::unique_ptr<vxdb::Query> TVXDBManager::OpenQuery(const QString &SQL, bool Open)
{
    checkComponents();
    auto q = std::make_unique<vxdb::Query>(Database, Transaction);
    q->setSQL(SQL);
    if (Open)
        q->Open();
    return q;
}

// What a save whose commit got no answer leaves for its check, and the
// connection tried from a thread of its own until the server answers (a
// connection to a stopped server waits there, not on the clerk's thread).
struct TVXDBManager::PendingSave
{
    vxdb::Database *db = nullptr;
    vxdb::DataSet *dataSet = nullptr;
    SaveCheck check;
    Posted posted;
    vxdb::Value keyValue;
    vxdb::DataSet::EditSnapshot record;
    std::vector<std::function<void()>> afterCommit;

    QString name;
    QStringList params;
    std::atomic<bool> stop{false};
    std::atomic<bool> answered{false};
    std::thread probe;

    ~PendingSave() { endProbe(); }
    void endProbe()
    {
        stop = true;
        if (probe.joinable())
            probe.join();
    }
    void startProbe()
    {
        endProbe();
        stop = false;
        answered = false;
        probe = std::thread([this] {
            while (!stop) {
                try {
                    vxdb::Database db;
                    db.setDatabaseName(name);
                    db.Params() = params;
                    db.Open();
                    db.Close();
                    answered = true;
                    return;
                } catch (const std::exception &) {
                    // Not answering yet (the attach waits its time-out), or refused.
                }
                for (int i = 0; i < 5 && !stop; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
};

void TVXDBManager::writeDataSet(vxdb::DataSet *dataSet, bool deleting)
{
    if (!dynamic_cast<vxdb::SqlDataSet *>(dataSet))
        return; // in-memory datasets have nothing to write
    checkComponents();
    // A check left on a connection that is gone has nothing to read.
    if (m_pending && m_pending->db != Database)
        m_pending.reset();
    // A save whose outcome is not known yet is checked first: none is made twice.
    if (m_pending && !CheckLostSave())
        throw vxdb::EDatabaseError(PendingCheckText());
    // Rolls back (retaining) when the post or delete raises; the error goes on
    // to the caller and the dataset keeps its edit or insert state.
    bool confirmando = false;
    // What the save leaves for after its commit (the prints), kept apart in
    // case the commit's answer is lost and the save is then found stored.
    std::vector<std::function<void()>> aposConfirmar;
    auto escrever = [&](vxdb::CallWatch *vigia) {
        vxdb::UnitOfWork work(*Transaction);
        confirmando = false;
        if (deleting)
            dataSet->Delete();
        else
            dataSet->Post();
        // The commit waits for no row: it is never cut for the lock wait.
        if (vigia)
            vigia->setBudgetActive(false);
        confirmando = true;
        aposConfirmar = Transaction->PendingAfterCommit();
        work.CommitRetaining();
    };
    // Inside an outer unit only the outer unit can undo the whole change and
    // run it again: a conflict goes on to it.
    if (Transaction->UnitDepth() > 0) {
        escrever(nullptr);
        return;
    }
    // A save on a connection lost before: opened again, the records kept
    // (unless the connection watchdog has opened it again meanwhile).
    if (m_connectionLost) {
        if (!Database->Connected() || Database->handle() == m_lostConnection)
            Database->Reattach();
        m_connectionLost = false;
    }

    // What the events of the post change outside the database, given back
    // before each new try so it starts from the record as the user left it.
    const vxdb::DataSet::EditSnapshot registro = dataSet->SaveEditState();
    const auto estados = m_recordStates;
    const QString estado = RecordState;
    const int anterior = m_saveAttempt;
    auto fim = qScopeGuard([&] { m_saveAttempt = anterior; });
    auto voltar = [&] {
        dataSet->RestoreEditState(registro);
        m_recordStates = estados;
        RecordState = estado;
    };
    // The tries share the lock wait (the waits for rows and the pauses
    // between tries): a conflict met within it is tried again inside what
    // is left of it, however many tries that takes.
    const std::chrono::milliseconds espera(1000LL * VXDBLockTimeout(*Transaction));
    std::chrono::milliseconds gasto{0};
    // A new record or a change: what the check of a lost commit reads, made
    // from the record's statements only when a commit gets no answer.
    const bool inserindo = dataSet->State() == vxdb::DataSetState::Insert;
    auto conferencia = [&] { return deleting ? std::nullopt : saveCheckOf(dataSet, inserindo); };
    // The clerk is told the time the save really waited for the server.
    QElapsedTimer relogio;
    relogio.start();
    auto esperado = [&relogio] { return std::max(1, static_cast<int>((relogio.elapsed() + 500) / 1000)); };
    for (int tentativa = 1;; ++tentativa) {
        m_saveAttempt = tentativa;
        std::optional<vxdb::CallWatch> vigia;
        vigia.emplace(*Database, std::max(espera - gasto, std::chrono::milliseconds(1)),
                      std::chrono::seconds(ServerWait));
        try {
            escrever(&*vigia);
            return;
        } catch (const vxdb::EDatabaseError &e) {
            const bool semResposta = vigia->NoAnswer();
            const int segundos = esperado();
            if (semResposta || vxdb::FailureOf(e) == vxdb::Failure::Lost) {
                vigia.reset();
                m_connectionLost = true;
                m_lostConnection = Database->handle();
                if (!confirmando || deleting) {
                    voltar();
                    if (semResposta)
                        throw vxdb::EDatabaseError(NoAnswerText(segundos));
                    // Lost before this save reached its commit (the server
                    // was restarted, the network came back): nothing of it
                    // is on the server; opened again, it runs once more.
                    if (tentativa >= SaveAttempts || deleting)
                        throw;
                    Database->Reattach();
                    m_connectionLost = false;
                    continue;
                }
                // The server took the commit and gave no answer: whether
                // it went through is found out once the server answers
                // again; the clerk is told so now, not when it answers.
                const std::optional<SaveCheck> check = conferencia();
                if (semResposta && check) {
                    waitForAnswer(dataSet, *check, registro, aposConfirmar);
                    // A server that answers at once (the connection alone
                    // was lost) is asked now: the save ends with its
                    // outcome, as a lost connection's does.
                    QElapsedTimer pronto;
                    pronto.start();
                    while (!m_pending->answered && pronto.elapsed() < kCheckAtOnce)
                        QThread::msleep(20);
                    if (checkPending(true))
                        return;
                    throw vxdb::EDatabaseError(AnswerLostText(esperado()));
                }
                lostCommit(dataSet, check, voltar, aposConfirmar);
                return;
            }
            const bool cortada = vigia->BudgetSpent() && vxdb::FailureOf(e) == vxdb::Failure::Cancelled;
            if (!vxdb::IsLockConflict(e) && !cortada)
                throw;
            voltar();
            gasto += vigia->Spent();
            // A short pause, longer at each try (up to a fifth of a second)
            // and never the same on two workstations, so the two do not meet
            // again at once; none that would end past the lock wait.
            const int base = 20 * std::min(tentativa, 10);
            const auto pausa =
                std::chrono::milliseconds(base / 2 + QRandomGenerator::global()->bounded(base));
            // The lock wait is over: whether the server refused the rows or
            // the wait for them was cut, what the clerk reads first is that
            // another workstation holds them (the codes of a lock time-out).
            if (vigia->BudgetSpent() || gasto + pausa >= espera)
                throw vxdb::EDatabaseError(
                    QStringLiteral("Outro terminal está alterando os mesmos registros. Tente salvar novamente."),
                    cortada ? kPrazoDoBloqueio : e.gdsCodes());
            gasto += pausa;
            vigia.reset();
            QThread::msleep(static_cast<unsigned long>(pausa.count()));
        }
    }
}

void TVXDBManager::SetSaveCheck(const vxdb::DataSet *DataSet, const QString &Table, const QString &KeyField,
                                const QString &Fields)
{
    const QStringList campos = Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_saveChecks[DataSet] = SaveCheck{Table, KeyField, campos, KeyField, campos};
}

std::optional<TVXDBManager::SaveCheck> TVXDBManager::saveCheckOf(vxdb::DataSet *dataSet, bool inserting) const
{
    if (const auto c = m_saveChecks.find(dataSet); c != m_saveChecks.end())
        return c->second;
    const auto *ds = dynamic_cast<const vxdb::SqlDataSet *>(dataSet);
    if (!ds)
        return std::nullopt;
    const auto opcoes = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // "UPDATE T SET A = :A, B = :B WHERE K = :OLD_K": the table and the key.
    static const QRegularExpression alteracao(
        QStringLiteral(R"(^\s*UPDATE\s+(\S+)\s+SET\s+(.+?)\s+WHERE\s+(\S+)\s*=\s*:OLD_(\w+)\s*$)"), opcoes);
    const QRegularExpressionMatch m = alteracao.match(ds->ModifySQL());
    if (!m.hasMatch())
        return std::nullopt;
    SaveCheck check;
    check.table = m.captured(1);
    check.keyColumn = m.captured(3);
    check.key = m.captured(4);
    if (!dataSet->FindField(check.key))
        return std::nullopt;
    // A column written from a field of the record (":FIELD"); an expression is
    // not compared.
    auto juntar = [&](const QString &coluna, const QString &valor) {
        const QString v = valor.trimmed();
        if (!v.startsWith(QLatin1Char(':')) || !dataSet->FindField(v.mid(1)))
            return;
        check.columns << coluna.trimmed();
        check.fields << v.mid(1);
    };
    if (inserting) {
        static const QRegularExpression insercao(
            QStringLiteral(R"(^\s*INSERT\s+INTO\s+(\S+)\s*\((.*?)\)\s*VALUES\s*\((.*?)\)(\s+RETURNING\s.*)?\s*$)"),
            opcoes);
        const QRegularExpressionMatch i = insercao.match(ds->InsertSQL());
        if (!i.hasMatch() || i.captured(1).compare(check.table, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        const QStringList colunas = i.captured(2).split(QLatin1Char(','));
        const QStringList valores = i.captured(3).split(QLatin1Char(','));
        if (colunas.size() != valores.size())
            return std::nullopt;
        for (qsizetype k = 0; k < colunas.size(); ++k)
            juntar(colunas[k], valores[k]);
    } else {
        static const QRegularExpression atribuicao(QStringLiteral(R"(^\s*(\S+)\s*=\s*(:\w+)\s*$)"));
        for (const QString &a : m.captured(2).split(QLatin1Char(','))) {
            const QRegularExpressionMatch t = atribuicao.match(a);
            if (t.hasMatch())
                juntar(t.captured(1), t.captured(2));
        }
    }
    return check;
}

TVXDBManager::Posted TVXDBManager::postedOf(vxdb::DataSet *dataSet, const SaveCheck &check)
{
    Posted p;
    p.key = sqlLiteral(dataSet->FieldByName(check.key));
    for (const QString &f : check.fields)
        p.values.push_back(dataSet->FieldByName(f).value());
    return p;
}

bool TVXDBManager::storedAsPosted(const SaveCheck &check, const Posted &posted)
{
    // A record that writes no column of its own is found by its key alone.
    const QString colunas =
        check.columns.isEmpty() ? check.keyColumn : check.columns.join(QStringLiteral(", "));
    const QString sql = QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM ") + check.table +
                        QStringLiteral(" WHERE ") + check.keyColumn + QStringLiteral(" = ") + posted.key;
    // An empty text the record holds as null is the same value.
    auto vazio = [](const vxdb::Value &v) {
        const auto *t = std::get_if<QString>(&v);
        return vxdb::isNull(v) || (t && t->isEmpty());
    };
    auto igual = [&](vxdb::Query &q) {
        if (q.IsEmpty())
            return false;
        for (qsizetype i = 0; i < check.columns.size(); ++i) {
            const vxdb::Value &guardado = q.Fields(static_cast<int>(i)).value();
            const vxdb::Value &enviado = posted.values[static_cast<size_t>(i)];
            if (guardado != enviado && !(vazio(guardado) && vazio(enviado)))
                return false;
        }
        return true;
    };
    // The lost commit may still be on its way in the server: the row lock
    // waits for its transaction to end. Rolled back, the lock is had and the
    // row read is the one of before; committed, the lock meets the new
    // version (an update conflict) and a plain read gives it.
    vxdb::UnitOfWork work(*Transaction);
    try {
        auto q = OpenQuery(sql + QStringLiteral(" WITH LOCK"), true);
        return igual(*q);
    } catch (const vxdb::EDatabaseError &e) {
        if (!vxdb::IsLockConflict(e) || vxdb::IsLockTimeout(e))
            throw;
    }
    auto q = OpenQuery(sql, true);
    return igual(*q);
}

void TVXDBManager::lostCommit(vxdb::DataSet *dataSet, const std::optional<SaveCheck> &check,
                              const std::function<void()> &restore,
                              const std::vector<std::function<void()>> &afterCommit)
{
    const QString inicio =
        QStringLiteral("A conexão com o servidor do banco de dados caiu enquanto a gravação era confirmada.");
    bool gravado = false;
    try {
        if (!check)
            throw vxdb::EDatabaseError(QString());
        Database->Reattach();
        m_connectionLost = false;
        gravado = storedAsPosted(*check, postedOf(dataSet, *check));
    } catch (const std::exception &) {
        // The record stays as posted: what the server holds is read again
        // when the connection is back.
        throw vxdb::EDatabaseError(
            inicio + QStringLiteral(" Não foi possível saber se ela foi concluída: não salve outra vez antes de "
                                    "conferir o registro quando a conexão voltar."));
    }
    if (!gravado) {
        restore();
        throw vxdb::EDatabaseError(
            inicio + QStringLiteral(" Conferido depois de conectar de novo: a gravação NÃO foi concluída. "
                                    "Salve novamente."));
    }
    const QString aviso =
        inicio + QStringLiteral(" Conferido depois de conectar de novo: a gravação FOI concluída. Não é "
                                "preciso salvar outra vez.");
    if (ReportSaved)
        ReportSaved(aviso);
    else
        vxtrataerros::showError(QStringLiteral("Aviso"), aviso);
    // Stored: what follows a commit follows this one too.
    for (const auto &w : afterCommit)
        w();
}

// ---- a commit without answer ----------------------------------------------------

void TVXDBManager::waitForAnswer(vxdb::DataSet *dataSet, const SaveCheck &check,
                                 const vxdb::DataSet::EditSnapshot &record,
                                 const std::vector<std::function<void()>> &afterCommit)
{
    auto p = std::make_unique<PendingSave>();
    p->db = Database;
    p->dataSet = dataSet;
    p->check = check;
    p->posted = postedOf(dataSet, check);
    p->keyValue = dataSet->FieldByName(check.key).value();
    p->record = record;
    p->afterCommit = afterCommit;
    p->name = Database->DatabaseName();
    p->params = Database->Params();
    p->startProbe();
    m_pending = std::move(p);
    if (!m_checkTimer) {
        m_checkTimer = std::make_unique<QTimer>();
        m_checkTimer->setInterval(100);
        QObject::connect(m_checkTimer.get(), &QTimer::timeout, [this] {
            if (m_pending && m_pending->answered)
                CheckLostSave();
        });
    }
    m_checkTimer->start();
}

bool TVXDBManager::CheckLostSave()
{
    return checkPending(false);
}

bool TVXDBManager::checkPending(bool duringSave)
{
    if (!m_pending)
        return true;
    if (!m_pending->answered)
        return false;
    PendingSave &p = *m_pending;
    bool gravado = false;
    try {
        if (m_connectionLost) {
            if (!Database->Connected() || Database->handle() == m_lostConnection)
                Database->Reattach();
            m_connectionLost = false;
        }
        gravado = storedAsPosted(p.check, p.posted);
    } catch (const std::exception &) {
        // It stopped answering again: asked again until it answers.
        p.startProbe();
        return false;
    }
    const std::unique_ptr<PendingSave> feito = std::move(m_pending);
    m_checkTimer->stop();
    const QString inicio = QStringLiteral(
        "O servidor do banco de dados não respondeu enquanto a gravação era confirmada e voltou a responder.");
    if (gravado) {
        tell(inicio + QStringLiteral(" Conferido: a gravação FOI concluída. Não é preciso salvar outra vez."));
        // Stored: what follows a commit follows this one too, once.
        for (const auto &w : feito->afterCommit)
            w();
        return true;
    }
    // Not stored: the record back in edit as typed, when it is still open
    // as it was posted.
    vxdb::DataSet *ds = feito->dataSet;
    const auto &abertos = Database->DataSets();
    const bool aberto = std::any_of(abertos.begin(), abertos.end(), [ds](const vxdb::SqlCursor *c) {
        return dynamic_cast<const vxdb::DataSet *>(c) == ds;
    });
    if (aberto && ds->Active() && ds->State() == vxdb::DataSetState::Browse &&
        ds->FieldByName(feito->check.key).value() == feito->keyValue)
        ds->RestoreEditState(feito->record);
    const QString nao = inicio + QStringLiteral(" Conferido: a gravação NÃO foi concluída. Salve novamente.");
    if (duringSave)
        throw vxdb::EDatabaseError(nao);
    tell(nao);
    return true;
}

void TVXDBManager::tell(const QString &text)
{
    if (ReportSaved)
        ReportSaved(text);
    else
        vxtrataerros::showError(QStringLiteral("Aviso"), text);
}

QString TVXDBManager::AnswerLostText(int seconds)
{
    return QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos enquanto a gravação era "
                          "confirmada. O programa vai conferir se ela foi concluída assim que o servidor voltar a "
                          "responder e avisará o resultado: não salve outra vez antes do aviso.")
        .arg(seconds);
}

QString TVXDBManager::PendingCheckText()
{
    return QStringLiteral("A gravação anterior ainda não foi conferida: o servidor do banco de dados não voltou a "
                          "responder. Aguarde o aviso do resultado antes de salvar de novo.");
}

QString TVXDBManager::NoAnswerText(int seconds)
{
    return QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos e a espera foi "
                          "interrompida. Nada desta gravação foi confirmado: confira a rede e o servidor e "
                          "tente salvar novamente, ou cancele a alteração.")
        .arg(seconds);
}

void TVXDBManager::PostDataSet(vxdb::DataSet *DataSet)
{
    writeDataSet(DataSet, false);
}

void TVXDBManager::DeleteRecord(vxdb::DataSet *DataSet)
{
    writeDataSet(DataSet, true);
}

QVariant TVXDBManager::GetValueVariant(const QString &FieldName, const QString &SQL)
{
    auto q = OpenQuery(SQL, true);
    vxdb::Field &f = q->FieldByName(FieldName);
    return q->IsEmpty() ? QVariant() : f.Value();
}

double TVXDBManager::GetValueFloat(const QString &FieldName, const QString &SQL)
{
    auto q = OpenQuery(SQL, true);
    vxdb::Field &f = q->FieldByName(FieldName);
    return q->IsEmpty() || f.IsNull() ? 0.0 : f.AsFloat();
}

int TVXDBManager::GetValueInteger(const QString &FieldName, const QString &SQL)
{
    auto q = OpenQuery(SQL, true);
    vxdb::Field &f = q->FieldByName(FieldName);
    if (q->IsEmpty() || f.IsNull())
        return 0;
    try {
        return f.AsInteger();
    } catch (const rtl::EConvertError &) {
        return 0;
    }
}

int TVXDBManager::GetRecordCount(const QString &From)
{
    return GetValueInteger(QStringLiteral("TOTAL"), QStringLiteral("SELECT COUNT(*) TOTAL FROM ") + From);
}

QString TVXDBManager::GetValueList(const QString &FieldName, const QString &TableName,
                                   const QString &Condition)
{
    QString sql = QStringLiteral("SELECT ") + FieldName + QStringLiteral(" FROM ") + TableName;
    if (!Condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + Condition;
    sql += QStringLiteral(" GROUP BY 1 ORDER BY 1");
    return GetValueListSQL(FieldName, sql);
}

QString TVXDBManager::GetValueListSQL(const QString & /*FieldName*/, const QString &SQL)
{
    auto q = OpenQuery(SQL, true);
    QStringList lines;
    for (; !q->Eof(); q->Next())
        if (!q->Fields(0).IsNull())
            lines << q->Fields(0).AsString();
    return vxtextfile::joinLines(lines);
}

int TVXDBManager::CountDetailRecords(const QString &CountExpression, const QString &DetailTable,
                                     const QString &DetailField, const QString &MasterField,
                                     vxdb::DataSet *MasterDataSet)
{
    const QString v = sqlLiteral(MasterDataSet->FieldByName(MasterField));
    return GetValueInteger(QStringLiteral("TOTAL"),
                           QStringLiteral("SELECT COUNT( ") + CountExpression +
                               QStringLiteral(") AS TOTAL FROM ") + DetailTable + QStringLiteral(" WHERE ") +
                               DetailTable + QLatin1Char('.') + DetailField + QStringLiteral(" = ") + v);
}
