/*
 * Keeps the users of the system and answers what the current one may do. OpenUserTable builds a
 * single shared dataset from the configured column names; findUser walks it and leaves the
 * matching row current, and the load and store routines then work on that row. A login copies the
 * row into the global variables and the Allowed flags of ModuleList, so later permission questions
 * need no table. The permission and block texts are shared buffers holding one user's data at a
 * time. They must be loaded before they are read, and storing scrambles them in place.
 */
#include "vx_usercontrol.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include <QCoreApplication>
#include <QFile>

// The hash below runs the digest's own compression through its low-level
// state (declared deprecated, kept by the library).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

TUserControlSettings UserControlSettings;
// The position of a code matters as well as its ID: ConvertOldPermissions matches the n-th letter
// of a former permission string to the n-th entry here.
std::vector<TModuleList> ModuleList;
std::vector<TMessageList> MessageList;
// This unit only tests it for null, to decide whether field blocks apply, and does not free it.
TVXDataCase *UserDataCase = nullptr;
bool TouchKeyboard = false;
int CurrentUserCode = 0;
QString CurrentUserName;
int CurrentEmployeeCode = 0;
// A working buffer rather than a lasting record of the current user: a second login, the
// conversion of old rows and the creation of the administrator overwrite it too. What the current
// user holds is kept in the Allowed flags of ModuleList.
QString PermissionText;
QString BlocksText;
std::function<std::unique_ptr<TVXUserLoginDialog>()> CreateUserLoginDialog;
std::function<void()> LoginConfirmed;
std::function<void()> ShowUserAdminWindow;
std::function<void()> ShowMessengerWindow;

namespace {

// Part of the stored format. Under another section name the stored codes would not be found, and
// ReadPermission takes a code it does not find as allowed.
const QString kPermissionsSection = QStringLiteral("MODULOS");
const QString kHashPrefix = QStringLiteral("$pbkdf2-sha256$");
// Applies to new hashes only. Each stored hash carries its own count, so changing this number
// leaves existing passwords valid.
constexpr int kHashIterations = 600000;
constexpr int kMaxHashIterations = 10000000; // a stored count above this is not ours
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// The one open user dataset, null while closed. References from users() and userField() die with
// it, so none may be kept past CloseUserTable.
std::unique_ptr<vxdb::SqlDataSet> g_users;

const TUserControlSettings &S()
{
    return UserControlSettings;
}

// Settings made of spaces alone count as not set, like empty ones.
bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// Turns use of a closed table into an exception instead of a null dereference; every field access
// in this unit passes through here.
vxdb::SqlDataSet &users()
{
    if (!g_users)
        throw rtl::Exception(QStringLiteral("Tabela de usuários não está aberta"));
    return *g_users;
}

// Reads or writes the current row. The optional columns are in the dataset only when their setting
// is filled, so callers test the setting with blank() first.
vxdb::Field &userField(const QString &name)
{
    return users().FieldByName(name);
}

// One text for an unknown login and for a wrong password, so the dialog does not tell which of the
// two failed.
void loginFailed()
{
    vxtrataerros::showError(QStringLiteral("Falha no Login"),
                            QStringLiteral("Usuário e/ou senha inválidos!"));
}

// Closes the user table when an operation ends, also when it raises.
struct UserTableScope
{
    // Opens nothing itself, so it can be declared before the table is needed. Scopes do not count:
    // an inner one closes the table for the outer one as well.
    UserTableScope() = default;
    ~UserTableScope() { CloseUserTable(); }
    UserTableScope(const UserTableScope &) = delete;
    UserTableScope &operator=(const UserTableScope &) = delete;
};

// PBKDF2 with HMAC-SHA256 (RFC 8018), kHashBytes long (one block). The
// HMAC's inner and outer keyed states are made once and copied for each
// iteration, so an iteration costs two compressions and no allocation: the
// login waits on this, and the library's general routine keys the HMAC
// again and allocates at every iteration. Same result, same work for a guesser.
QByteArray pbkdf2(const QString &password, const QByteArray &salt, int iterations)
{
    static_assert(kHashBytes == SHA256_DIGEST_LENGTH);
    const QByteArray pass = password.toUtf8();
    unsigned char chave[SHA256_CBLOCK] = {};
    // HMAC wants a key of exactly one 64-byte block. A longer password is replaced by its 32-byte
    // digest, a shorter one is copied, and the zeros from the initialisation fill the rest: 10
    // bytes of password leave 54 zeros.
    if (pass.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char *>(pass.constData()), static_cast<size_t>(pass.size()),
               chave);
    else
        memcpy(chave, pass.constData(), static_cast<size_t>(pass.size()));
    unsigned char bloco[SHA256_CBLOCK];
    SHA256_CTX interno, externo, c;
    // The fixed pads 0x36 and 0x5c are the ones HMAC defines for the inner and the outer hash.
    // Each padded key fills one whole block, so the saved states hold no partial input.
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        bloco[i] = chave[i] ^ 0x36;
    SHA256_Init(&interno);
    SHA256_Update(&interno, bloco, sizeof bloco);
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        bloco[i] = chave[i] ^ 0x5c;
    SHA256_Init(&externo);
    SHA256_Update(&externo, bloco, sizeof bloco);

    unsigned char u[SHA256_DIGEST_LENGTH], t[SHA256_DIGEST_LENGTH];
    const unsigned char indice[4] = {0, 0, 0, 1}; // the one block's number, big-endian
    // First round: the inner hash takes salt and block number, the outer one takes the inner
    // digest. Working on the copy c leaves interno and externo ready for the next round.
    c = interno;
    SHA256_Update(&c, salt.constData(), static_cast<size_t>(salt.size()));
    SHA256_Update(&c, indice, sizeof indice);
    SHA256_Final(u, &c);
    c = externo;
    SHA256_Update(&c, u, sizeof u);
    SHA256_Final(u, &c);
    memcpy(t, u, sizeof t);
    // Starts at 1 because the first round is already in t. With iterations = 3 the body runs
    // twice, and t ends as the XOR of three round results.
    for (int n = 1; n < iterations; ++n) {
        c = interno;
        SHA256_Update(&c, u, sizeof u);
        SHA256_Final(u, &c);
        c = externo;
        SHA256_Update(&c, u, sizeof u);
        SHA256_Final(u, &c);
        for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
            t[i] ^= u[i];
    }
    const QByteArray out(reinterpret_cast<const char *>(t), kHashBytes);
    // The key block, the pads and the keyed states are all derived from the password.
    // OPENSSL_cleanse is used because a plain memset of locals about to die may be optimised away.
    OPENSSL_cleanse(chave, sizeof chave);
    OPENSSL_cleanse(bloco, sizeof bloco);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(&interno, sizeof interno);
    OPENSSL_cleanse(&externo, sizeof externo);
    OPENSSL_cleanse(&c, sizeof c);
    return out;
}

QByteArray fromBase64(const QString &text)
{
    // Strict decoding: a single invalid character gives an empty result instead of a shortened
    // one, and PasswordMatches rejects an empty salt or hash.
    const auto r = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    return r ? *r : QByteArray();
}

QString toBase64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

// The user dataset's row of the typed login and password, made current; false
// when none. Rows that cannot be read are skipped. A password still kept in
// the older scrambled form is replaced by its hash once it has matched.
bool findUser(const QString &login, const QString &password)
{
    vxdb::SqlDataSet &ds = users();
    // Starts from the first row whatever row was current, which matters because
    // ConvertOldPermissions leaves the dataset at its end. A row whose login matches but whose
    // password does not is passed over, so a later row with the same login can still match.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QString stored;
        try {
            if (Decripta(userField(S().LoginField).AsString(), vxusercontrol::UserControlKey()) != login)
                continue;
            stored = userField(S().PasswordField).AsString();
            if (!vxusercontrol::PasswordMatches(stored, password))
                continue;
        } catch (const std::exception &) {
            continue;
        }
        // The typed password is known to be right at this point, which makes it the moment to hash
        // it. If the post fails, the edit is cancelled and the exception ends the login.
        if (!vxusercontrol::IsPasswordHash(stored)) {
            ds.Edit();
            try {
                StorePassword(password);
                VXDBManager()->PostDataSet(&ds);
            } catch (...) {
                ds.Cancel();
                throw;
            }
        }
        // Returns without moving on: the callers read permissions, name and code from this row.
        return true;
    }
    return false;
}

// The login window of the given settings section, or null when the window
// layer gave none.
std::unique_ptr<TVXUserLoginDialog> loginDialog(const QString &section)
{
    std::unique_ptr<TVXUserLoginDialog> d = CreateUserLoginDialog ? CreateUserLoginDialog() : nullptr;
    if (d)
        d->SettingsSection = section;
    return d;
}

void becomeCurrentUser()
{
    CurrentUserCode = userField(S().CodeField).AsInteger();
    if (!blank(S().EmployeeField)) {
        const vxdb::Field &e = userField(S().EmployeeField);
        // A user linked to no employee has NULL here and gets code 0.
        CurrentEmployeeCode = e.IsNull() ? 0 : e.AsInteger();
    }
    CurrentUserName = userField(S().NameField).AsString().left(20);
    // The text must be loaded before the loop, since ReadPermission works on PermissionText. The
    // answers are copied into the flags because the table is closed once the login ends.
    LoadPermissions();
    for (TModuleList &m : ModuleList)
        m.Allowed = ReadPermission(m.ID);
    if (!blank(S().BlocksField) && UserDataCase)
        LoadBlocks();
}

} // namespace

// ---- permission codes -----------------------------------------------------------

void ClearModules()
{
    ModuleList.clear();
}

void AddModule(const QString &ID, const QString &Name, bool Available)
{
    if (IndexOfModule(ID) >= 0) {
        vxtrataerros::showError(QStringLiteral("Erro"),
                                QStringLiteral("O ID ") + ID +
                                    QStringLiteral(" está sendo adicionado duas vezes!"));
        return;
    }
    TModuleList m;
    m.Name = Name;
    m.ID = ID;
    m.Available = Available;
    ModuleList.push_back(m);
}

int IndexOfModule(const QString &ID)
{
    // Linear search with an exact, case-sensitive comparison; the first match wins, and AddModule
    // keeps IDs unique.
    for (size_t i = 0; i < ModuleList.size(); ++i)
        if (ModuleList[i].ID == ID)
            return static_cast<int>(i);
    return -1;
}

// ---- permission questions ---------------------------------------------------------

bool ModuleAllowed(const QString &ID)
{
    const int i = IndexOfModule(ID);
    if (i < 0) {
        vxtrataerros::showError(QStringLiteral("Erro"),
                                QStringLiteral("Módulo ") + ID + QStringLiteral(" não encontrado!"));
        return false;
    }
    return ModuleList[static_cast<size_t>(i)].Allowed;
}

bool CheckPermission(const QString &ID, const QString &message)
{
    // The second login is offered only when the current user lacks the code, since || stops at the
    // first true. An unregistered code first shows the error of ModuleAllowed and then still leads
    // to the second login.
    if (ModuleAllowed(ID) || ModuleLogin(ID))
        return true;
    vxtrataerros::showError(QStringLiteral("Erro"), message);
    return false;
}

bool ModuleLogin(const QString &ID)
{
    std::unique_ptr<TVXUserLoginDialog> dialog = loginDialog(QStringLiteral("LOGIN_MODULO"));
    UserTableScope scope;
    // Asks again until a user matches or the window is cancelled. The table stays open between
    // attempts, as OpenUserTable returns at once when it is already open.
    while (dialog && dialog->Execute()) {
        OpenUserTable();
        if (findUser(dialog->UserName(), dialog->Password())) {
            // Puts the second user's text in PermissionText but leaves the flags of ModuleList
            // alone. The grant therefore lasts for this one answer, and the next ModuleAllowed
            // speaks for the current user again. A user who matches but lacks the code ends the
            // loop with false.
            LoadPermissions();
            return ReadPermission(ID);
        }
        loginFailed();
    }
    return false;
}

bool FieldAllowed(const QString &screenCode, const QString &field)
{
    // Without a blocks column or a data-case catalogue nothing can be blocked, so every field is
    // allowed.
    if (blank(S().BlocksField) || !UserDataCase)
        return true;
    return !ReadBlock(screenCode, field);
}

// ---- login and users -----------------------------------------------------------------

bool UserLogin(bool reLogin)
{
    std::unique_ptr<TVXUserLoginDialog> dialog = loginDialog(QStringLiteral("LOGIN"));
    bool result = false;
    bool entered = false;
    {
        // The inner block makes the scope close the user table before the database itself is
        // closed further down.
        UserTableScope scope;
        while (dialog) {
            entered = dialog->Execute();
            if (entered && LoginConfirmed)
                LoginConfirmed();
            OpenUserTable();
            // Must come before findUser: becomeCurrentUser reads only the new permissions column.
            // It also runs when the window was cancelled, and it uses the Allowed flags as scratch
            // space, which becomeCurrentUser fills again after a match.
            ConvertOldPermissions();
            if (!entered)
                break;
            if (findUser(dialog->UserName(), dialog->Password())) {
                becomeCurrentUser();
                result = true;
                break;
            }
            loginFailed();
        }
    }
    // Also reached when there was no window at all, because entered is then still false. A
    // cancelled repeat login just returns false and leaves the database open.
    if (!entered && !reLogin) {
        TVXDBManager *m = VXDBManager();
        m->CloseDatabase();
        if (m->TerminateApplication)
            m->TerminateApplication();
    }
    return result;
}

void CreateDefaultAdmin()
{
    UserTableScope scope;
    OpenUserTable();
    vxdb::SqlDataSet &ds = users();
    ds.First();
    // On an empty table there is no current row and the code reads as NULL; any real user has a
    // code, and then nothing is created.
    if (!userField(S().CodeField).IsNull())
        return;
    // The text is built from nothing, with every registered code granted. The modules must
    // therefore be registered before this call.
    PermissionText.clear();
    for (TModuleList &m : ModuleList) {
        m.Allowed = true;
        WritePermission(m.ID, true);
    }
    ds.Append();
    userField(S().NameField).setAsString(QStringLiteral("ADMINISTRADOR"));
    userField(S().LoginField)
        .setAsString(Encripta(vxusercontrol::DefaultAdminLogin(), vxusercontrol::UserControlKey()));
    StorePassword(vxusercontrol::DefaultAdminPassword());
    // Goes after the last WritePermission, because it leaves PermissionText scrambled and nothing
    // could be added to it then.
    StorePermissions();
    VXDBManager()->PostDataSet(&ds);
}

void ClearMessages()
{
    MessageList.clear();
}

void LoadUserMessages()
{
    UserTableScope scope;
    const QString file = vxusercontrol::MessageFile();
    // The INI routines read files, so the message text passes through a working file. This guard
    // deletes it on return and on exceptions alike.
    struct FileScope
    {
        QString name;
        ~FileScope() { QFile::remove(name); }
    } transient{file};
    OpenUserTable(QStringLiteral("WHERE ") + S().CodeField + QStringLiteral(" = ") +
                  QString::number(CurrentUserCode));
    QFile::remove(file);
    WriteFile(file, blank(S().MessageField) ? QString() : userField(S().MessageField).AsString());
    ClearMessages();
    // Each section of the text is one message and its name becomes the title. A message without
    // date or time gets the present ones.
    for (const QString &section : vxtextfile::splitLines(SessionList(file))) {
        TMessageList m;
        m.Date = LoadConfigFile(file, section, QStringLiteral("DATA"), QDate::currentDate()).toDate();
        m.Time = ReadConfigTimeFile(file, section, QStringLiteral("HORA"), QTime::currentTime());
        m.Sender = LoadConfigFile(file, section, QStringLiteral("USUARIONOME"), QString()).toString();
        m.Text = LoadConfigFile(file, section, QStringLiteral("MENSAGEM"), QString()).toString();
        m.Title = section;
        MessageList.push_back(m);
    }
}

namespace {

// Shows a window of the window layer on the whole user table.
void showOnUserTable(const std::function<void()> &window)
{
    // The table stays open as long as the window call runs and is closed after it, so the window
    // must not keep the dataset.
    UserTableScope scope;
    OpenUserTable();
    if (window)
        window();
}

} // namespace

void UserAdmin()
{
    showOnUserTable(ShowUserAdminWindow);
}

void ShowMessenger()
{
    showOnUserTable(ShowMessengerWindow);
}

void ConvertOldPermissions()
{
    if (blank(S().OldPermissionsField))
        return;
    vxdb::SqlDataSet &ds = users();
    // A row without a former string keeps the permissions it has: converting
    // it would grant every code.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QString old = rtl::Trim(userField(S().OldPermissionsField).AsString());
        if (old.isEmpty())
            continue;
        // Cut to the number of codes so the index below stays inside ModuleList, even when the old
        // string is longer.
        const QString s =
            Decripta(old, vxusercontrol::UserControlKey()).left(static_cast<qsizetype>(ModuleList.size()));
        // Codes past the end of the old string stay allowed. With four codes and "SNS" the flags
        // become true, false, true, true.
        for (TModuleList &m : ModuleList)
            m.Allowed = true;
        for (qsizetype i = 0; i < s.size(); ++i)
            ModuleList[static_cast<size_t>(i)].Allowed = s[i] == QLatin1Char('S');
        PermissionText.clear();
        for (const TModuleList &m : ModuleList)
            WritePermission(m.ID, m.Allowed);
        ds.Edit();
        try {
            userField(S().PermissionsField)
                .setAsString(Encripta(PermissionText, vxusercontrol::UserControlKey()));
            // An empty old column marks the row as converted, so the next run skips it. Both
            // columns go out in one post: a row is either converted or left as it was.
            userField(S().OldPermissionsField).Clear();
            VXDBManager()->PostDataSet(&ds);
        } catch (...) {
            ds.Cancel();
            throw;
        }
    }
}

// ---- permission and block texts ------------------------------------------------------

void LoadPermissions()
{
    PermissionText = Decripta(userField(S().PermissionsField).AsString(), vxusercontrol::UserControlKey());
}

void StorePermissions()
{
    // The buffer itself becomes scrambled. A second call without loading or rebuilding the text
    // would scramble it twice.
    PermissionText = Encripta(PermissionText, vxusercontrol::UserControlKey());
    userField(S().PermissionsField).setAsString(PermissionText);
}

bool ReadPermission(const QString &ID, const QString &text)
{
    // A code missing from the text counts as allowed, so a code registered later is open to
    // existing users until it is written as false. A blank text argument means PermissionText, not
    // "no permissions".
    return LoadConfigText(blank(text) ? PermissionText : text, kPermissionsSection, ID, true).toBool();
}

void WritePermission(const QString &ID, bool allowed)
{
    PermissionText = SaveConfigText(PermissionText, kPermissionsSection, ID, allowed);
}

void LoadBlocks()
{
    if (blank(S().BlocksField))
        return;
    BlocksText = Decripta(userField(S().BlocksField).AsString(), vxusercontrol::UserControlKey());
}

void StoreBlocks()
{
    if (blank(S().BlocksField))
        return;
    BlocksText = Encripta(BlocksText, vxusercontrol::UserControlKey());
    userField(S().BlocksField).setAsString(BlocksText);
}

bool ReadBlock(const QString &screenCode, const QString &field)
{
    // The default is the reverse of ReadPermission: a field that is not listed is not blocked.
    return LoadConfigText(BlocksText, screenCode, field, false).toBool();
}

void WriteBlock(const QString &screenCode, const QString &field, bool blocked)
{
    BlocksText = SaveConfigText(BlocksText, screenCode, field, blocked);
}

void StorePassword(const QString &password)
{
    // Only sets the field; the caller puts the row in edit or insert state before and posts it
    // after.
    userField(S().PasswordField).setAsString(vxusercontrol::HashPassword(password));
}

// ---- the user dataset ------------------------------------------------------------------

void OpenUserTable(const QString &where)
{
    // A table already open is kept as it is and the new condition is ignored. To change the
    // filter, call CloseUserTable first.
    if (g_users)
        return;
    const TUserControlSettings &s = S();
    TVXDBFieldDefs defs;
    auto add = [&defs](const QString &field, const QString &label, const QString &table) {
        TVXDBFieldDef d;
        d.FieldName = field;
        d.DisplayLabel = label;
        d.TableName = table;
        defs.push_back(d);
    };
    add(s.CodeField, QStringLiteral("Código"), s.Table);
    add(s.NameField, QStringLiteral("Nome"), s.Table);
    add(s.LoginField, QStringLiteral("Login"), s.Table);
    add(s.PasswordField, QStringLiteral("Senha"), s.Table);
    add(s.PermissionsField, QStringLiteral("Permissões"), s.Table);
    if (!blank(s.OldPermissionsField))
        add(s.OldPermissionsField, QStringLiteral("Permissões"), s.Table);
    if (!blank(s.MessageField))
        add(s.MessageField, QStringLiteral("Mensagem"), s.Table);
    QString joins;
    // LEFT JOIN keeps users without an employee in the result. With table USERS, employee table
    // STAFF, key ID and link STAFF_ID it reads: LEFT JOIN STAFF ON (STAFF.ID=USERS.STAFF_ID). The
    // employee table, key and name must be set whenever the link is.
    if (!blank(s.EmployeeField)) {
        add(s.EmployeeField, s.EmployeeLabel, s.Table);
        add(s.EmployeeKeyField, s.EmployeeLabel, s.EmployeeTable);
        add(s.EmployeeNameField, s.EmployeeLabel, s.EmployeeTable);
        joins = QStringLiteral(" LEFT JOIN ") + s.EmployeeTable + QStringLiteral(" ON (") + s.EmployeeTable +
                QLatin1Char('.') + s.EmployeeKeyField + QLatin1Char('=') + s.Table + QLatin1Char('.') +
                s.EmployeeField + QLatin1Char(')');
    }
    if (!blank(s.BlocksField))
        add(s.BlocksField, QStringLiteral("Bloqueios"), s.Table);
    g_users = VXDBManager()->CreateDataSet(defs, true, s.CodeField, s.Table, joins, where, QString(),
                                           QString(), QStringLiteral("ORDER BY ") + s.NameField, s.Generator);
}

void CloseUserTable()
{
    g_users.reset();
}

vxdb::SqlDataSet *UserTable()
{
    return g_users.get();
}

// ---- password storage ----------------------------------------------------------------------

namespace vxusercontrol {

QString UserControlKey()
{
    // Part of the stored data: under a different key, the logins, permissions and blocks already
    // saved could no longer be read.
    return QStringLiteral("VXUSER");
}

QString DefaultAdminLogin()
{
    const QString login =
        LoadConfig(QStringLiteral("ADMINISTRADOR"), QStringLiteral("LOGIN"), QString()).toString();
    return blank(login) ? QStringLiteral("ZUV") : login;
}

QString DefaultAdminPassword()
{
    const QString stored =
        LoadConfig(QStringLiteral("ADMINISTRADOR"), QStringLiteral("SENHA"), QString()).toString();
    return blank(stored) ? QStringLiteral("ZUV") : Decripta(stored, UserControlKey());
}

QString HashPassword(const QString &password)
{
    return HashPassword(password, kHashIterations);
}

QString HashPassword(const QString &password, int iterations)
{
    // A fresh random salt gives two users with the same password different hashes. RAND_bytes
    // reports success with 1 only; on failure no hash is made.
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw rtl::Exception(QStringLiteral("Erro ao gerar o sal da senha"));
    // At the default count the text is 88 characters long: 15 of prefix, 6 of count, 22 of salt,
    // 43 of hash and two separators. The password column has to hold it all. The count must lie
    // from 1 to kMaxHashIterations, or PasswordMatches refuses the result.
    return kHashPrefix + QString::number(iterations) + QLatin1Char('$') + toBase64(salt) + QLatin1Char('$') +
           toBase64(pbkdf2(password, salt, iterations));
}

QString MessageFile()
{
    return vxinifile::programFileWithExtension(QStringLiteral("_mensagem.ini"));
}

bool IsPasswordHash(const QString &stored)
{
    return stored.startsWith(kHashPrefix);
}

bool PasswordMatches(const QString &stored, const QString &password)
{
    if (!IsPasswordHash(stored))
        return Decripta(stored, UserControlKey()) == password;
    // After the prefix exactly three parts must remain: count, salt and hash. Base64 has no "$",
    // so the split is unambiguous, and the size test guards every index into parts.
    const QStringList parts = stored.mid(kHashPrefix.size()).split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.size() == 3 ? parts[0].toInt(&ok) : 0;
    const QByteArray salt = parts.size() == 3 ? fromBase64(parts[1]) : QByteArray();
    const QByteArray hash = parts.size() == 3 ? fromBase64(parts[2]) : QByteArray();
    // The upper limit keeps a damaged count from holding the login for a very long time, and the
    // size test keeps the comparison below inside the hash. findUser catches the exception and
    // skips such a row.
    if (!ok || iterations < 1 || iterations > kMaxHashIterations || salt.isEmpty() ||
        hash.size() != kHashBytes)
        throw rtl::EConvertError(QStringLiteral("Senha gravada em formato inválido"));
    const QByteArray typed = pbkdf2(password, salt, iterations);
    // Compares all bytes whatever the first difference is, so the time taken does not depend on
    // how many match.
    return CRYPTO_memcmp(typed.constData(), hash.constData(), kHashBytes) == 0;
}

} // namespace vxusercontrol
