#pragma once
// The users of the system: login and second login, the current user, the
// permission codes ("modules") the application checks, each user's allowed
// codes and blocked fields, and the first administrator. The unit knows no
// table by itself: the application hands over the table and column names in
// UserControlSettings before anything else runs. The windows (login, user
// administration) live in the window layer and come in through the hooks below.
#include "platform/db/vxdb.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <memory>
#include <vector>

class TVXDataCase;

// Table and column names of the user table, and the employee lookup.
struct TUserControlSettings
{
    QString Table;
    QString Generator;
    QString CodeField;
    QString NameField;
    QString LoginField;          // scrambled login
    QString PasswordField;       // password hash (older rows: scrambled password)
    QString PermissionsField;    // scrambled permission text
    QString OldPermissionsField; // former "S"/"N" permissions; empty = no conversion
    QString MessageField;        // empty = no messages
    QString BlocksField;         // scrambled field blocks; empty = no field blocks
    QString EmployeeField;       // empty = no employee link
    QString EmployeeNameField;
    QString EmployeeKeyField;
    QString EmployeeTable;
    QString EmployeeWhere;
    QString EmployeeLabel;
};
extern TUserControlSettings UserControlSettings;

// One permission code.
class TModuleList
{
  public:
    QString Name;          // "GROUP - Function", shown in the user administration
    QString ID;            // the code; compared exactly
    bool Allowed = false;  // the current user holds it
    bool Available = true; // offered in the user administration
};
extern std::vector<TModuleList> ModuleList; // in registration order

// One message left for the current user.
class TMessageList
{
  public:
    QDate Date;
    QTime Time;
    QString Title; // its section in the message text
    QString Text;
    QString Sender;
};
extern std::vector<TMessageList> MessageList;

// The application's data-case catalogue; field blocks exist only while it is set.
extern TVXDataCase *UserDataCase;
// The login window shows its on-screen keyboard button while set.
extern bool TouchKeyboard;

// The current user; CurrentUserCode 0 means nobody has logged in.
extern int CurrentUserCode;
extern QString CurrentUserName; // first 20 characters of the name
extern int CurrentEmployeeCode;

// One user's permission and field-block texts (clear INI texts; after a
// store they hold the scrambled form until the next load).
extern QString PermissionText;
extern QString BlocksText;

// The login window as the login loop sees it (built by the window layer).
class TVXUserLoginDialog
{
  public:
    virtual ~TVXUserLoginDialog() = default;
    // Section of the program INI file that keeps the window's choices:
    // "LOGIN" for the login, "LOGIN_MODULO" for the second login.
    QString SettingsSection;
    // Shows the window modally; true when closed with "Entrar". The typed
    // texts stay in the window from one showing to the next.
    virtual bool Execute() = 0;
    virtual QString UserName() const = 0;
    virtual QString Password() const = 0;
};
// Without a login window the loops cannot ask, and behave as if cancelled.
extern std::function<std::unique_ptr<TVXUserLoginDialog>()> CreateUserLoginDialog;
// Called by UserLogin each time its window is confirmed, before the typed
// password is checked (the check takes a while on purpose): the program
// starts there what the user waits for after the login. Empty: nothing.
extern std::function<void()> LoginConfirmed;
// The user administration and the messenger, shown modally on the open user table.
extern std::function<void()> ShowUserAdminWindow;
extern std::function<void()> ShowMessengerWindow;

// ---- permission codes ----
void ClearModules();
// Registers a code; a code already registered is refused with a dialog.
void AddModule(const QString &ID, const QString &Name, bool Available);
int IndexOfModule(const QString &ID); // -1 when absent

// ---- permission questions ----
bool ModuleAllowed(const QString &ID);
// Allowed for the current user, or for another user who identifies in a
// second login; otherwise shows message under "Erro".
bool CheckPermission(const QString &ID, const QString &message);
// Second login for one operation; the current user does not change.
bool ModuleLogin(const QString &ID);
bool FieldAllowed(const QString &screenCode, const QString &field);

// ---- login and users ----
// True when a user logged in. A cancelled start-up login (reLogin false)
// closes the database and asks the application to end.
bool UserLogin(bool reLogin);
// Creates the administrator when the user table is empty.
void CreateDefaultAdmin();
// Fills MessageList with the current user's messages.
void LoadUserMessages();
void ClearMessages();
// The user administration and the messenger on the whole user table.
void UserAdmin();
void ShowMessenger();
// Converts the former "S"/"N" permissions of every row (the user table must be open).
void ConvertOldPermissions();

// ---- permission and block texts (on the current row of the user dataset) ----
void LoadPermissions();
void StorePermissions();
bool ReadPermission(const QString &ID, const QString &text = QString());
void WritePermission(const QString &ID, bool allowed);
void LoadBlocks();
void StoreBlocks();
bool ReadBlock(const QString &screenCode, const QString &field);
void WriteBlock(const QString &screenCode, const QString &field, bool blocked);
// Writes the hash of the password to the current row (in edit or insert state).
void StorePassword(const QString &password);

// ---- the user dataset ----
void OpenUserTable(const QString &where = QString());
void CloseUserTable();
vxdb::SqlDataSet *UserTable(); // null when closed

// Password storage, shared by the login and the user administration.
namespace vxusercontrol {

// Key under which logins, permission texts and field blocks are scrambled.
QString UserControlKey();
// Login and password of the first administrator: section "ADMINISTRADOR" of
// the program INI file, keys "LOGIN" and "SENHA" (scrambled under
// UserControlKey); both "ZUV" when not set. The program never writes them.
QString DefaultAdminLogin();
QString DefaultAdminPassword();

// Salted slow hash of a password: "$pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64 without padding).
QString HashPassword(const QString &password);
QString HashPassword(const QString &password, int iterations);
bool IsPasswordHash(const QString &stored);
// Whether the password matches the stored value: a hash, or the scrambled
// form older databases hold. Throws for a stored value that is neither.
bool PasswordMatches(const QString &stored, const QString &password);

// The working file in which the messages are read and edited: beside the
// executable, "<program>_mensagem.ini".
QString MessageFile();

} // namespace vxusercontrol
