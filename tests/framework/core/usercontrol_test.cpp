// Users and permissions on a working database: the first administrator,
// logins and second logins, permission codes, field blocks, the former
// permission format and the older scrambled passwords.
#include "userdb_fixture.h"

#include "exceptions.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include <openssl/evp.h>

namespace {

const QString kErro = QStringLiteral("Erro");
const QString kFalha = QStringLiteral("Falha no Login");
const QString kInvalidos = QStringLiteral("Usuário e/ou senha inválidos!");

} // namespace

// The helpers for stored values read the table by SQL rather than through UserTable, so they see
// what was really saved. The tests rely on five registered codes in the order VEN, PDVCOMABR,
// ESTAT, VENDES, CLI.
class UserControlTest : public UserDbTest
{
  protected:
    QString storedPassword(int code)
    {
        return value(QStringLiteral("SELECT USU_LOGSENHA FROM USUARIOS WHERE USU_CODIGO = %1").arg(code));
    }
    // The column holds a scrambled text with lines such as VENDES=1; the same key that unscrambles
    // logins unscrambles it.
    QString storedPermissions(int code)
    {
        return Decripta(
            value(QStringLiteral("SELECT USU_PERMISSOESNEW FROM USUARIOS WHERE USU_CODIGO = %1").arg(code)),
            vxusercontrol::UserControlKey());
    }
    // The id must be registered: IndexOfModule gives -1 for an unknown one, which as size_t is far
    // past the end of the list. The flag is the one set for the current user by the latest login.
    bool allowed(const char *id)
    {
        return ModuleList[static_cast<size_t>(IndexOfModule(QString::fromLatin1(id)))].Allowed;
    }
};

TEST_F(UserControlTest, DefaultAdminIsCreatedOnceWithEveryCodeAndAHashedPassword)
{
    CreateDefaultAdmin();
    CreateDefaultAdmin();
    const auto users = rows(QStringLiteral("SELECT USU_CODIGO, USU_NOME, USU_LOGNOME FROM USUARIOS"));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0][0], QStringLiteral("1"));
    EXPECT_EQ(users[0][1], QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(Decripta(users[0][2], vxusercontrol::UserControlKey()), QStringLiteral("ZUV"));
    const QString stored = storedPassword(1);
    // The iteration count is part of the stored text, so a hash made with another count can still
    // be checked.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$pbkdf2-sha256$600000$"))) << stored.toStdString();
    EXPECT_LE(stored.size(), 100); // fits the column
    EXPECT_THROW(Decripta(stored, vxusercontrol::UserControlKey()), std::exception);
    for (const TModuleList &m : ModuleList)
        EXPECT_TRUE(ReadPermission(m.ID, storedPermissions(1))) << m.ID.toStdString();
    // ReadPermission also answers true when a code has no line, so the loop above cannot tell a
    // granted code from a missing one. This looks for a written line itself.
    EXPECT_TRUE(storedPermissions(1).contains(QStringLiteral("VENDES=1")));

    logins = {{QStringLiteral("ZUV"), QStringLiteral("ZUV")}};
    EXPECT_TRUE(UserLogin(false));
    EXPECT_EQ(CurrentUserCode, 1);
    EXPECT_EQ(CurrentUserName, QStringLiteral("ADMINISTRADOR"));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(UserControlTest, DefaultAdminTakesItsLoginAndPasswordFromTheSettings)
{
    // The login is kept in clear in the settings and the password scrambled. Both must be there
    // before CreateDefaultAdmin, which uses them when it makes the row.
    SaveConfig(QStringLiteral("ADMINISTRADOR"), QStringLiteral("LOGIN"), QStringLiteral("CHEFE"));
    SaveConfig(QStringLiteral("ADMINISTRADOR"), QStringLiteral("SENHA"),
               scrambled(QStringLiteral("S3GREDO")));
    CreateDefaultAdmin();
    logins = {{QStringLiteral("ZUV"), QStringLiteral("ZUV")},
              {QStringLiteral("CHEFE"), QStringLiteral("S3GREDO")}};
    EXPECT_TRUE(UserLogin(false));
    EXPECT_EQ(shownSections.size(), 2);
    EXPECT_EQ(CurrentUserCode, 1);
}

TEST_F(UserControlTest, LoginSucceedsFailsAndIsCancelled)
{
    addUser(QStringLiteral("ZÉLIA DE OLIVEIRA SANTOS SOUZA"), QStringLiteral("ZELIA"),
            quickHash(QStringLiteral("123")),
            permissions({{QStringLiteral("VEN"), false}, {QStringLiteral("ESTAT"), true}}));
    exec(QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME) VALUES (7, 'VENDEDOR')"));
    exec(QStringLiteral("UPDATE USUARIOS SET FUN_CODIGO = 7"));

    // A wrong password, then a wrong login, then the right pair.
    logins = {{QStringLiteral("ZELIA"), QStringLiteral("124")},
              {QStringLiteral("zelia"), QStringLiteral("123")},
              {QStringLiteral("ZELIA"), QStringLiteral("123")}};
    // The script answers one prompt per entry. A refusal shows the dialog and prompts again inside
    // the same UserLogin call, so two wrong pairs and one right pair give three prompts and two
    // dialogs. The login in small letters is refused: case counts.
    EXPECT_TRUE(UserLogin(false));
    EXPECT_EQ(shownSections, QStringList(3, QStringLiteral("LOGIN")));
    // The outer parentheses keep the macro from splitting the expression at its commas.
    EXPECT_EQ(dialogs, (std::vector<std::pair<QString, QString>>(2, {kFalha, kInvalidos})));
    EXPECT_EQ(CurrentUserCode, 1);
    EXPECT_EQ(CurrentUserName, QStringLiteral("ZÉLIA DE OLIVEIRA SA")); // first 20 characters
    EXPECT_EQ(CurrentEmployeeCode, 7);
    EXPECT_FALSE(allowed("VEN"));
    EXPECT_TRUE(allowed("ESTAT"));
    EXPECT_TRUE(allowed("CLI")); // no line: allowed
    EXPECT_EQ(UserTable(), nullptr);
    EXPECT_EQ(terminated, 0);

    // A cancelled re-login keeps the user and the flags.
    logins.clear();
    // With no entries left the prompt counts as cancelled. Clearing shownSections restarts the
    // script and the count of prompts.
    shownSections.clear();
    EXPECT_FALSE(UserLogin(true));
    EXPECT_EQ(CurrentUserCode, 1);
    EXPECT_FALSE(allowed("VEN"));
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(terminated, 0);

    // A cancelled start-up login closes the database and ends the program.
    EXPECT_FALSE(UserLogin(false));
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(terminated, 1);
}

TEST_F(UserControlTest, SameLoginTwiceTheFirstByNameWithAMatchingPasswordWins)
{
    addUser(QStringLiteral("BRUNO"), QStringLiteral("CAIXA"), quickHash(QStringLiteral("1")));
    addUser(QStringLiteral("ANA"), QStringLiteral("CAIXA"), quickHash(QStringLiteral("2")));
    const int carla =
        addUser(QStringLiteral("CARLA"), QStringLiteral("CAIXA"), quickHash(QStringLiteral("1")));
    // Rows are tried in order of name. ANA comes first but has the password 2, so that row is
    // passed over; BRUNO and CARLA both match 1, and BRUNO comes first.
    logins = {{QStringLiteral("CAIXA"), QStringLiteral("1")}};
    EXPECT_TRUE(UserLogin(false));
    EXPECT_EQ(CurrentUserName, QStringLiteral("BRUNO"));
    (void)carla;
}

TEST_F(UserControlTest, UnreadableRowsAreSkipped)
{
    // A damaged login and a damaged hash before the good row (by name).
    exec(QStringLiteral("INSERT INTO USUARIOS (USU_CODIGO, USU_NOME, USU_LOGNOME, USU_LOGSENHA) "
                        "VALUES (50, 'A', 'not scrambled', :P1)"),
         {quickHash(QStringLiteral("1"))});
    // This row's login can be read and matches, so its hash is really tried; the iteration count
    // is out of range, and the error must not stop the search before row C. Row 50 fails earlier,
    // at its login.
    exec(QStringLiteral("INSERT INTO USUARIOS (USU_CODIGO, USU_NOME, USU_LOGNOME, USU_LOGSENHA) "
                        "VALUES (51, 'B', :P1, '$pbkdf2-sha256$999999999$AAAA$AAAA')"),
         {scrambled(QStringLiteral("CAIXA"))});
    addUser(QStringLiteral("C"), QStringLiteral("CAIXA"), quickHash(QStringLiteral("1")));
    logins = {{QStringLiteral("CAIXA"), QStringLiteral("1")}};
    EXPECT_TRUE(UserLogin(false));
    EXPECT_EQ(CurrentUserName, QStringLiteral("C"));
}

TEST_F(UserControlTest, QuotesAndSqlInTheTypedTextsLogNobodyInAndChangeNothing)
{
    CreateDefaultAdmin();
    addUser(QStringLiteral("OUTRO"), QStringLiteral("O'BRIEN"), quickHash(QStringLiteral("X")));
    const auto before = rows(QStringLiteral("SELECT * FROM USUARIOS ORDER BY USU_CODIGO"));
    // Texts that would alter a statement if they were pasted into its SQL: quotes, comments, a
    // second statement, a doubled quote and the name of a parameter. They have to be compared as
    // plain text.
    const QStringList attacks = {QStringLiteral("' OR '1'='1"),
                                 QStringLiteral("ZUV' --"),
                                 QStringLiteral("'; DELETE FROM USUARIOS; --"),
                                 QStringLiteral("ZUV\" OR 1=1 --"),
                                 QStringLiteral("O''BRIEN"),
                                 QStringLiteral(":P1"),
                                 QString()};
    for (const QString &user : attacks)
        for (const QString &password : attacks)
            logins.push_back({user, password});
    logins.push_back({QStringLiteral("ZUV"), QStringLiteral("' OR '1'='1")});
    logins.push_back({QStringLiteral("O'BRIEN"), QStringLiteral("' OR ''='")});
    // 7 users times 7 passwords plus the 2 pairs above make 51 attempts, with one dialog for each.
    // When the script runs out the login is cancelled, and true keeps the database open so that
    // the table can be compared.
    EXPECT_FALSE(UserLogin(true));
    EXPECT_EQ(dialogs.size(), logins.size());
    EXPECT_EQ(CurrentUserCode, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM USUARIOS ORDER BY USU_CODIGO")), before);

    // The quote belongs to a real login: it works with its own password.
    logins = {{QStringLiteral("O'BRIEN"), QStringLiteral("X")}};
    shownSections.clear();
    EXPECT_TRUE(UserLogin(true));
    EXPECT_EQ(CurrentUserName, QStringLiteral("OUTRO"));
}

TEST_F(UserControlTest, ScrambledPasswordIsAcceptedOnceAndReplacedByItsHash)
{
    const int code =
        addUser(QStringLiteral("ANTIGO"), QStringLiteral("VELHO"), scrambled(QStringLiteral("ABC")));
    const QString legacy = storedPassword(code);

    // A wrong password leaves the stored value alone.
    logins = {{QStringLiteral("VELHO"), QStringLiteral("ABD")}};
    EXPECT_FALSE(UserLogin(true));
    EXPECT_EQ(storedPassword(code), legacy);

    logins = {{QStringLiteral("VELHO"), QStringLiteral("ABC")}};
    shownSections.clear();
    // A successful login is the moment when the typed password is known to be right, so the
    // scrambled value is replaced by a hash of it then.
    EXPECT_TRUE(UserLogin(true));
    const QString upgraded = storedPassword(code);
    EXPECT_TRUE(vxusercontrol::IsPasswordHash(upgraded)) << upgraded.toStdString();
    EXPECT_FALSE(upgraded.contains(QStringLiteral("ABC")));

    // The hash is what logs in from now on.
    shownSections.clear();
    // Set to 0 so that the check below proves that this login set it. The same entry of logins is
    // used again, since clearing shownSections restarts the script.
    CurrentUserCode = 0;
    EXPECT_TRUE(UserLogin(true));
    EXPECT_EQ(CurrentUserCode, code);
    // Hashes are salted, so an unchanged text shows that the second login did not make a new one.
    EXPECT_EQ(storedPassword(code), upgraded);
}

TEST_F(UserControlTest, PasswordHashesTable)
{
    const QString h = vxusercontrol::HashPassword(QStringLiteral("SENHA"), 1000);
    const QString other = vxusercontrol::HashPassword(QStringLiteral("SENHA"), 1000);
    EXPECT_NE(h, other); // salted
    EXPECT_TRUE(vxusercontrol::PasswordMatches(h, QStringLiteral("SENHA")));
    EXPECT_TRUE(vxusercontrol::PasswordMatches(other, QStringLiteral("SENHA")));
    EXPECT_FALSE(vxusercontrol::PasswordMatches(h, QStringLiteral("senha")));
    EXPECT_FALSE(vxusercontrol::PasswordMatches(h, QString()));
    EXPECT_TRUE(vxusercontrol::PasswordMatches(scrambled(QStringLiteral("ÁÇ1")), QStringLiteral("ÁÇ1")));

    // The text begins with a dollar sign, so the split gives an empty first part, then the scheme,
    // the count, the salt and the hash: five parts, with the salt at index 3.
    const QStringList parts = h.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 5);
    const QString salt = parts[3], hash = parts[4];
    // A malformed value throws rather than returning false, so damage can be told from a wrong
    // password. The values cover missing parts, a count that is zero, not a number or too large,
    // an empty salt, a hash of 3 bytes in place of 32, a salt that is not Base64, and a text in
    // neither form.
    for (const QString &bad :
         {QStringLiteral("$pbkdf2-sha256$"), QStringLiteral("$pbkdf2-sha256$1000$") + salt,
          QStringLiteral("$pbkdf2-sha256$0$") + salt + QLatin1Char('$') + hash,
          QStringLiteral("$pbkdf2-sha256$x$") + salt + QLatin1Char('$') + hash,
          QStringLiteral("$pbkdf2-sha256$99999999$") + salt + QLatin1Char('$') + hash,
          QStringLiteral("$pbkdf2-sha256$1000$$") + hash,
          QStringLiteral("$pbkdf2-sha256$1000$") + salt + QStringLiteral("$AAAA"),
          QStringLiteral("$pbkdf2-sha256$1000$!!$") + hash, QStringLiteral("plain text")})
        EXPECT_THROW(vxusercontrol::PasswordMatches(bad, QStringLiteral("SENHA")), std::exception)
            << bad.toStdString();
}

// The stored hash is PBKDF2-HMAC-SHA256: the published vector, and the
// library's own routine on passwords shorter and longer than the digest's
// block, empty and accented, over several salts and iteration counts.
TEST_F(UserControlTest, PasswordHashIsPbkdf2HmacSha256)
{
    // The stored form leaves out the equals signs at the end of Base64: a 16-byte salt takes 22
    // characters and a 32-byte hash 43.
    const auto b64 = [](const QByteArray &b) {
        return QString::fromLatin1(b.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
    };
    // Builds a stored value from its pieces: count 1 and the salt "salt" give
    // $pbkdf2-sha256$1$c2FsdA$ with the hash after it.
    const auto gravada = [&](int iteracoes, const QByteArray &sal, const QByteArray &hash) {
        return QStringLiteral("$pbkdf2-sha256$") + QString::number(iteracoes) + QLatin1Char('$') + b64(sal) +
               QLatin1Char('$') + b64(hash);
    };
    // RFC 7914, section 11 (the first 32 bytes).
    const QByteArray rfc1 =
        QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    EXPECT_TRUE(vxusercontrol::PasswordMatches(gravada(1, "salt", rfc1), QStringLiteral("passwd")));
    // The same hash under a count of 2 fails, so the count is taken from the stored text and not
    // fixed in the code.
    EXPECT_FALSE(vxusercontrol::PasswordMatches(gravada(2, "salt", rfc1), QStringLiteral("passwd")));
    const QByteArray rfc2 =
        QByteArray::fromHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
    EXPECT_TRUE(vxusercontrol::PasswordMatches(gravada(80000, "NaCl", rfc2), QStringLiteral("Password")));

    // HMAC-SHA256 works on blocks of 64 bytes and first hashes a longer key, so passwords of 63,
    // 64 and 65 bytes lie on both sides of that edge. The last one is 200 characters but 400 bytes
    // in UTF-8. Salts run from 1 to 40 bytes, with zero and FF bytes among them.
    const struct
    {
        QString senha;
        QByteArray sal;
        int iteracoes;
    } casos[] = {
        {QString(), QByteArray(16, 'x'), 1},
        {QStringLiteral("ZUV"), QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"), 2},
        {QStringLiteral("ÁÇÃO ção"), "sal", 1000},
        {QString(63, QLatin1Char('a')), QByteArray(16, '\0'), 3},
        {QString(64, QLatin1Char('b')), QByteArray(1, 's'), 5},
        {QString(65, QLatin1Char('c')), QByteArray(40, 'z'), 7},
        {QString(200, QChar(0x00E9)), QByteArray(16, '\xff'), 11},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.senha.size());
        const QByteArray p = c.senha.toUtf8();
        QByteArray esperado(32, '\0');
        // OpenSSL returns 1 on success; on failure esperado would hold no valid reference, so the
        // test stops here.
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(p.constData(), static_cast<int>(p.size()),
                                    reinterpret_cast<const unsigned char *>(c.sal.constData()),
                                    static_cast<int>(c.sal.size()), c.iteracoes, EVP_sha256(), 32,
                                    reinterpret_cast<unsigned char *>(esperado.data())),
                  1);
        EXPECT_TRUE(vxusercontrol::PasswordMatches(gravada(c.iteracoes, c.sal, esperado), c.senha));
        EXPECT_FALSE(vxusercontrol::PasswordMatches(gravada(c.iteracoes, c.sal, esperado),
                                                    c.senha + QLatin1Char('x')));
    }
}

TEST_F(UserControlTest, ModuleRegistration)
{
    // Twice at the first, a middle and the last position: one dialog each, one entry.
    for (const char *id : {"VEN", "ESTAT", "CLI"})
        AddModule(QString::fromLatin1(id), QStringLiteral("OUTRO NOME"), false);
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0],
              std::make_pair(kErro, QStringLiteral("O ID VEN está sendo adicionado duas vezes!")));
    ASSERT_EQ(ModuleList.size(), 5u);
    // The first registration wins: neither the new name nor the false flag of the repeated call
    // reaches the entry.
    EXPECT_EQ(ModuleList[0].Name, QStringLiteral("GRUPO - VEN"));
    EXPECT_TRUE(ModuleList[0].Available);
    EXPECT_FALSE(ModuleList[0].Allowed);

    EXPECT_EQ(IndexOfModule(QStringLiteral("VEN")), 0);
    EXPECT_EQ(IndexOfModule(QStringLiteral("CLI")), 4);
    EXPECT_EQ(IndexOfModule(QStringLiteral("ven")), -1);
    EXPECT_EQ(IndexOfModule(QStringLiteral("VEN ")), -1);

    // An unknown code: the dialog and a refusal.
    dialogs.clear();
    EXPECT_FALSE(ModuleAllowed(QStringLiteral("ven")));
    EXPECT_EQ(dialogs, (std::vector<std::pair<QString, QString>>{
                           {kErro, QStringLiteral("Módulo ven não encontrado!")}}));

    ClearModules();
    EXPECT_TRUE(ModuleList.empty());
}

TEST_F(UserControlTest, SecondLoginByAnotherUserWhoHoldsTheCode)
{
    // The cashier lacks both codes, the manager holds VENDES and lacks ESTAT. Neither has a line
    // for NOVO or CLI, which counts as allowed.
    addUser(QStringLiteral("CAIXA"), QStringLiteral("CX"), quickHash(QStringLiteral("1")),
            permissions({{QStringLiteral("VENDES"), false}, {QStringLiteral("ESTAT"), false}}));
    addUser(QStringLiteral("GERENTE"), QStringLiteral("GER"), quickHash(QStringLiteral("2")),
            permissions({{QStringLiteral("VENDES"), true}, {QStringLiteral("ESTAT"), false}}));
    logins = {{QStringLiteral("CX"), QStringLiteral("1")}};
    ASSERT_TRUE(UserLogin(false));
    const int cashier = CurrentUserCode;
    const QString refused = QStringLiteral("Você não tem permissão para esta operação!");

    struct Case
    {
        const char *id;
        std::vector<ScriptedLogin::Entry> second;
        bool result;
        std::vector<std::pair<QString, QString>> dialogs;
    };
    const Case cases[] = {
        // The manager holds the code: allowed once.
        {"VENDES", {{QStringLiteral("GER"), QStringLiteral("2")}}, true, {}},
        // A wrong password first, then the manager.
        {"VENDES",
         {{QStringLiteral("GER"), QStringLiteral("3")}, {QStringLiteral("GER"), QStringLiteral("2")}},
         true,
         {{kFalha, kInvalidos}}},
        // The manager does not hold this one.
        {"ESTAT", {{QStringLiteral("GER"), QStringLiteral("2")}}, false, {{kErro, refused}}},
        // Cancelled.
        {"VENDES", {}, false, {{kErro, refused}}},
        // An unknown code still offers the second login; no line means allowed.
        {"NOVO",
         {{QStringLiteral("GER"), QStringLiteral("2")}},
         true,
         {{kErro, QStringLiteral("Módulo NOVO não encontrado!")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        logins = c.second;
        shownSections.clear();
        dialogs.clear();
        // CheckPermission looks at the current user's flag first. When that refuses, it asks for a
        // second login and tests the code against that user's permissions; the given message is
        // shown if this fails too.
        EXPECT_EQ(CheckPermission(QString::fromLatin1(c.id), refused), c.result);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_TRUE(shownSections.isEmpty() || shownSections[0] == QStringLiteral("LOGIN_MODULO"));
        // The second login lends its permission to this one call: the current user and the flags
        // stay the cashier's.
        EXPECT_EQ(CurrentUserCode, cashier);
        EXPECT_FALSE(allowed("VENDES"));
        EXPECT_EQ(UserTable(), nullptr);
    }

    // The current user's own code needs no second login.
    logins.clear();
    shownSections.clear();
    dialogs.clear();
    EXPECT_TRUE(CheckPermission(QStringLiteral("CLI"), refused));
    EXPECT_TRUE(shownSections.isEmpty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(UserControlTest, FieldBlocksPerScreen)
{
    addUser(QStringLiteral("CAIXA"), QStringLiteral("CX"), quickHash(QStringLiteral("1")));
    QString blocks;
    // SaveConfigText returns the changed text, so the calls are chained. The screen is the
    // section, the field is the key and true means blocked.
    blocks = SaveConfigText(blocks, QStringLiteral("CLI"), QStringLiteral("CON_LIMITE"), true);
    blocks = SaveConfigText(blocks, QStringLiteral("CLI"), QStringLiteral("CON_NOME"), false);
    blocks = SaveConfigText(blocks, QStringLiteral("VEN"), QStringLiteral("VEN_DESCONTO"), true);
    exec(QStringLiteral("UPDATE USUARIOS SET USU_BLOQUEIOS = :P1"), {scrambled(blocks)});

    // Without a catalogue nothing is blocked, and the blocks are not loaded.
    logins = {{QStringLiteral("CX"), QStringLiteral("1")}};
    ASSERT_TRUE(UserLogin(false));
    EXPECT_TRUE(FieldAllowed(QStringLiteral("CLI"), QStringLiteral("CON_LIMITE")));
    EXPECT_TRUE(BlocksText.isEmpty());

    UserDataCase = reinterpret_cast<TVXDataCase *>(this); // only its presence counts here
    shownSections.clear();
    // The blocks are loaded during login, so a new one is needed after the catalogue is set.
    ASSERT_TRUE(UserLogin(true));
    // Blocking needs a true line under the same screen: CON_NOME has a false one, CON_CPF has
    // none, CON_LIMITE is blocked under CLI but not under VEN, and EST has no section.
    const struct
    {
        const char *screen, *field;
        bool allowed;
    } cases[] = {
        {"CLI", "CON_LIMITE", false},   {"CLI", "CON_NOME", true},   {"CLI", "CON_CPF", true},
        {"VEN", "VEN_DESCONTO", false}, {"VEN", "CON_LIMITE", true}, {"EST", "VEN_DESCONTO", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FieldAllowed(QString::fromLatin1(c.screen), QString::fromLatin1(c.field)), c.allowed)
            << c.screen << "/" << c.field;

    // A user table without a blocks column blocks nothing.
    UserControlSettings.BlocksField.clear();
    // The loaded text still blocks this field, so the answer comes from the empty column name.
    EXPECT_TRUE(FieldAllowed(QStringLiteral("CLI"), QStringLiteral("CON_LIMITE")));
}

TEST_F(UserControlTest, PermissionAndBlockTextsOnTheCurrentRow)
{
    CreateDefaultAdmin();
    OpenUserTable();
    LoadPermissions();
    EXPECT_TRUE(ReadPermission(QStringLiteral("VEN")));
    // This changes the loaded text and not the row; the two-argument form reads the text it is
    // given, so it still sees VEN=1.
    WritePermission(QStringLiteral("VEN"), false);
    EXPECT_FALSE(ReadPermission(QStringLiteral("VEN")));
    EXPECT_TRUE(ReadPermission(QStringLiteral("VEN"), QStringLiteral("[MODULOS]\r\nVEN=1\r\n")));
    WriteBlock(QStringLiteral("CLI"), QStringLiteral("CON_NOME"), true);
    EXPECT_TRUE(ReadBlock(QStringLiteral("CLI"), QStringLiteral("CON_NOME")));
    EXPECT_FALSE(ReadBlock(QStringLiteral("cli2"), QStringLiteral("CON_NOME")));

    vxdb::SqlDataSet *ds = UserTable();
    // The Store calls write into fields of the current row, so the row must be in edit mode before
    // them and posted after them. Without the post nothing would reach the table that is read back
    // below.
    ds->Edit();
    StorePermissions();
    StoreBlocks();
    StorePassword(QStringLiteral("NOVA"));
    VXDBManager()->PostDataSet(ds);
    CloseUserTable();

    EXPECT_FALSE(ReadPermission(QStringLiteral("VEN"), storedPermissions(1)));
    EXPECT_TRUE(ReadPermission(QStringLiteral("ESTAT"), storedPermissions(1)));
    EXPECT_EQ(LoadConfigText(Decripta(value(QStringLiteral("SELECT USU_BLOQUEIOS FROM USUARIOS")),
                                      vxusercontrol::UserControlKey()),
                             QStringLiteral("CLI"), QStringLiteral("CON_NOME"), false),
              QVariant(true));
    logins = {{QStringLiteral("ZUV"), QStringLiteral("ZUV")},
              {QStringLiteral("ZUV"), QStringLiteral("NOVA")}};
    EXPECT_TRUE(UserLogin(false));
    EXPECT_EQ(shownSections.size(), 2);
}

TEST_F(UserControlTest, FormerPermissionFormatIsReadOnceAndReplaced)
{
    // Five codes registered: a short string leaves the rest allowed, a long one is cut.
    const int shortOld = addUser(QStringLiteral("A"), QStringLiteral("A"), quickHash(QStringLiteral("1")),
                                 QString(), QStringLiteral("NS"));
    // The former format has one letter per registered code, in order: S allows, N refuses. NS
    // refuses VEN, allows PDVCOMABR and says nothing of the other three. SNSNNNNN has 8 letters,
    // so SNSNN is used and the last three are ignored.
    const int longOld = addUser(QStringLiteral("B"), QStringLiteral("B"), quickHash(QStringLiteral("1")),
                                QString(), QStringLiteral("SNSNNNNN"));
    // Already in the new format, without a former string: left as it is.
    const int converted = addUser(QStringLiteral("C"), QStringLiteral("C"), quickHash(QStringLiteral("1")),
                                  permissions({{QStringLiteral("VEN"), false}}), QString());

    logins = {{QStringLiteral("A"), QStringLiteral("1")}};
    // One login converts the other users' rows as well: B is checked below although B did not log
    // in.
    ASSERT_TRUE(UserLogin(false));
    EXPECT_FALSE(allowed("VEN"));
    EXPECT_TRUE(allowed("PDVCOMABR"));
    EXPECT_TRUE(allowed("ESTAT"));
    EXPECT_TRUE(allowed("CLI"));

    const struct
    {
        int code;
        std::vector<bool> expected; // VEN, PDVCOMABR, ESTAT, VENDES, CLI
    } cases[] = {{shortOld, {false, true, true, true, true}},
                 {longOld, {true, false, true, false, false}},
                 {converted, {false, true, true, true, true}}};
    for (const auto &c : cases) {
        const QString text = storedPermissions(c.code);
        for (size_t i = 0; i < ModuleList.size(); ++i)
            EXPECT_EQ(ReadPermission(ModuleList[i].ID, text), c.expected[i])
                << c.code << " " << ModuleList[i].ID.toStdString();
        // The former string is empty once converted. If it stayed, the next login would read NS
        // again and undo the later change to VEN.
        EXPECT_EQ(
            value(QStringLiteral("SELECT USU_PERMISSOES FROM USUARIOS WHERE USU_CODIGO = %1").arg(c.code)),
            QString());
    }
    EXPECT_FALSE(storedPermissions(converted).contains(QStringLiteral("ESTAT"))); // not rewritten

    // Read once: a permission changed afterwards survives the next login.
    exec(QStringLiteral("UPDATE USUARIOS SET USU_PERMISSOESNEW = :P1 WHERE USU_CODIGO = %1").arg(shortOld),
         {scrambled(permissions({{QStringLiteral("VEN"), true}, {QStringLiteral("CLI"), false}}))});
    shownSections.clear();
    ASSERT_TRUE(UserLogin(true));
    EXPECT_TRUE(allowed("VEN"));
    EXPECT_FALSE(allowed("CLI"));
}

TEST_F(UserControlTest, MessagesOfTheCurrentUser)
{
    QString text;
    text = SaveConfigText(text, QStringLiteral("Reunião"), QStringLiteral("DATA"), QDate(2026, 3, 5));
    // Appended as plain text, this lands in the section Reunião because that is the last section
    // so far; it has to come before the next title is added.
    text += QStringLiteral("HORA=14:30:15\r\n");
    text = SaveConfigText(text, QStringLiteral("Reunião"), QStringLiteral("MENSAGEM"),
                          QStringLiteral("Às 15h, sala 2"));
    text = SaveConfigText(text, QStringLiteral("Reunião"), QStringLiteral("USUARIONOME"),
                          QStringLiteral("GERENTE"));
    text =
        SaveConfigText(text, QStringLiteral("Sem data"), QStringLiteral("MENSAGEM"), QStringLiteral("olá"));
    const int code = addUser(QStringLiteral("CAIXA"), QStringLiteral("CX"), quickHash(QStringLiteral("1")));
    addUser(QStringLiteral("OUTRO"), QStringLiteral("OU"), quickHash(QStringLiteral("1")));
    exec(QStringLiteral("UPDATE USUARIOS SET USU_MENSAGEM = :P1 WHERE USU_CODIGO = %1").arg(code), {text});
    CurrentUserCode = code;

    // Taken before the load: a message without a date gets the current one, and if midnight passes
    // in between it is a day later, hence the comparison with GE.
    const QDate today = QDate::currentDate();
    LoadUserMessages();
    ASSERT_EQ(MessageList.size(), 2u);
    EXPECT_EQ(MessageList[0].Title, QStringLiteral("Reunião"));
    EXPECT_EQ(MessageList[0].Date, QDate(2026, 3, 5));
    EXPECT_EQ(MessageList[0].Time, QTime(14, 30, 15));
    EXPECT_EQ(MessageList[0].Text, QStringLiteral("Às 15h, sala 2"));
    EXPECT_EQ(MessageList[0].Sender, QStringLiteral("GERENTE"));
    EXPECT_EQ(MessageList[1].Title, QStringLiteral("Sem data"));
    EXPECT_GE(MessageList[1].Date, today);
    EXPECT_TRUE(MessageList[1].Time.isValid());
    EXPECT_TRUE(MessageList[1].Sender.isEmpty());
    // The working file lies beside the program and is gone afterwards.
    EXPECT_EQ(vxusercontrol::MessageFile(), path(QStringLiteral("tervalo_mensagem.ini")));
    EXPECT_TRUE(QDir(path(QString())).entryList({QStringLiteral("*_mensagem*")}, QDir::Files).isEmpty());
    EXPECT_EQ(UserTable(), nullptr);

    // Another user without messages: the list is emptied.
    CurrentUserCode = code + 1;
    LoadUserMessages();
    EXPECT_TRUE(MessageList.empty());
}

TEST_F(UserControlTest, WindowsOnTheUserTableCloseItAlsoWhenTheyRaise)
{
    CreateDefaultAdmin();
    int rowsSeen = -1;
    // The hook takes the place of the window, so what it sees is the state that UserAdmin
    // prepares: the table open on the user rows.
    ShowUserAdminWindow = [&] {
        UserTable()->FetchAll();
        rowsSeen = UserTable()->RecordCount();
        throw rtl::Exception(QStringLiteral("falhou"));
    };
    EXPECT_THROW(UserAdmin(), rtl::Exception);
    EXPECT_EQ(rowsSeen, 1);
    EXPECT_EQ(UserTable(), nullptr);
    // The hook holds references to locals of this test, so it must be cleared before they go out
    // of scope.
    ShowUserAdminWindow = nullptr;

    bool shown = false;
    // ShowMessenger has closed the table by the time it returns, so its being open can be seen
    // only from inside the window.
    ShowMessengerWindow = [&] { shown = UserTable() != nullptr; };
    ShowMessenger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(UserTable(), nullptr);
    ShowMessengerWindow = nullptr;
}
