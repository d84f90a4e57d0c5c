/*
 * Builds the database and data module an application test runs on, and gives tests ways to act on
 * them. SetUp makes a fresh directory, points the INI settings at it, puts the store database
 * there and opens dm on that file, which path names from then on. Database work takes two routes:
 * the query module shares dm's connection, while exec and value open their own on the same file
 * and so meet dm's work only through committed data. The other helpers drive widgets with key
 * events or capture their image.
 */
#include "appfixture.h"

#include "cashbook_install.h"
#include "catalogue.h"

#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_usercontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace apptest {

// Gathers lines until one ends in ";": "INSERT INTO A" and "VALUES (1);" come out as one statement
// with the line break kept. A ";" in mid-line does not split, and text after the last closing ";"
// is not returned.
QStringList statementsOf(const QString &fixturePath)
{
    QStringList out;
    QString current;
    for (const QString &line : QString::fromUtf8(testutil::readFile(fixturePath)).split(QLatin1Char('\n'))) {
        // Skipped even while a statement is open, so a comment or blank line in the middle does
        // not cut it in two.
        if (line.trimmed().startsWith(QLatin1String("--")) || line.trimmed().isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            // The line was tested trimmed but appended with its newline; trimming first makes ";"
            // the last character, the one chop removes.
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    return out;
}

QString makeStoreDatabase(const QString &path, bool forcedWrites)
{
    // The store's rows go in once; every test takes a copy.
    const QString script = testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql"));
    // Run in this order after the schema, so rows of the second file can rely on those of the
    // first.
    const QStringList fixtures = {testutil::fixture(QStringLiteral("db/store.sql")),
                                  testutil::fixture(QStringLiteral("app/store.sql"))};
    const QString errors = fbtest::cachedDatabase(
        QStringLiteral("store"), QStringList{script} + fixtures,
        [&](const QString &made) {
            const QString schema = fbtest::workingDatabase(script, made);
            if (!schema.isEmpty())
                return schema;
            // The builder reports failure as text, so an exception becomes its message here; the
            // first failing statement ends the run.
            try {
                fbtest::Database db(made);
                for (const QString &fixture : fixtures)
                    for (const QString &sql : statementsOf(fixture))
                        db.execute(sql);
            } catch (const std::exception &e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        },
        path);
    // Forced writes are set on the file at path, and only once it has been made without errors.
    if (!errors.isEmpty() || !forcedWrites)
        return errors;
    return fbtest::setForcedWrites(path, true);
}

// The value is captured by copy because the answer runs later, when the dialog is up. A dialog
// that is not a TFormValue makes the reference cast throw std::bad_cast.
ui::ModalAnswer answerInput(const QString &value)
{
    return [value](QDialog &d) {
        auto &f = dynamic_cast<TFormValue &>(d);
        // A compound field passes focus to an inner widget, and the keys must go to that one.
        QWidget *w = f.Input->focusProxy() ? f.Input->focusProxy() : f.Input;
        w->setFocus();
        // Selecting the text makes typing replace it: a field showing "10" given "25" ends as
        // "25", not a mix of both.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        QTest::keyClicks(w, value);
        QTest::keyClick(w, Qt::Key_Return);
        return f.result();
    };
}

QString saveScreen(QWidget *widget, const QString &name)
{
    const QString folder = testutil::buildPath() + QStringLiteral("/screens");
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(file);
    return file;
}

// The split is at code 128: "a" (97) goes as a plain key click, "ã" (227) as an unknown key
// carrying its text.
void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TVXCaiConfig cashBookConfig()
{
    TVXCaiConfig c;
    c.Codigo = QStringLiteral("CAI_CODIGO");
    c.Data = QStringLiteral("CAI_DATA");
    c.Vencimento = QStringLiteral("CAI_VENCIMENTO");
    c.Pagamento = QStringLiteral("CAI_PAGAMENTO");
    c.Historico = QStringLiteral("CAI_HISTORICO");
    c.Documento = QStringLiteral("CAI_DOCUMENTO");
    c.Plano = QStringLiteral("CAI_PLANO");
    c.ID = QStringLiteral("CAI_ID");
    c.Categoria = QStringLiteral("CAI_CATEGORIA");
    c.Cliente = QStringLiteral("CON_CODIGO");
    c.Credito = QStringLiteral("CAI_CREDITO");
    c.Debito = QStringLiteral("CAI_DEBITO");
    c.Forma = QStringLiteral("CAI_FORMA");
    c.Transf = QStringLiteral("CAI_TRANSF");
    c.Obs = QStringLiteral("CAI_OBS");
    c.Remessa = QStringLiteral("CAI_REMESSAGERADA");
    c.Tabela = QStringLiteral("CAIXA");
    c.TabCategorias = QStringLiteral("TABCATEGORIAS");
    c.TabCatDescricao = QStringLiteral("TCA_DESCRICAO");
    c.TabCatID = QStringLiteral("TCA_ID");
    // CAI_FORMA and CAI_PLANO also appear above in Forma and Plano; each field is set on its own,
    // so a rename must be made field by field.
    c.TabCatCategoria = QStringLiteral("CAI_CATEG");
    c.TabCatForma = QStringLiteral("CAI_FORMA");
    c.TabCatPlano = QStringLiteral("CAI_PLANO");
    c.Gerador = QStringLiteral("GEN_CAIXA_ID");
    c.Contatos = QStringLiteral("CONTATOS");
    c.ContatosCodigo = QStringLiteral("CON_CODIGO");
    c.ContatosNome = QStringLiteral("CON_NOME");
    c.PlanoPadrao = QStringLiteral("CAIXA");
    return c;
}

void StoreTest::SetUp()
{
    dir = testutil::tempDir();
    // Settings the windows keep in the program's INI file go to a file of
    // each test's own, so tests running side by side never share them.
    vxinifile::setProgramPath(dir->filePath(QStringLiteral("tervalo")));
    // The public tables the program reads beside itself stay within reach.
    const QDir programa(QCoreApplication::applicationDirPath());
    for (const char *tabela : {"municipios_ibge.ini", "paises_bacen.ini", "CEST.INI", "Cidades.ini"})
        if (programa.exists(QLatin1String(tabela)))
            QFile::link(programa.filePath(QLatin1String(tabela)), dir->filePath(QLatin1String(tabela)));
    path = dir->filePath(QStringLiteral("DBEMPRESA.FDB"));
    const QString errors = makeStoreDatabase(path);
    // A failure leaves SetUp here with dm still null; the test body is skipped, but TearDown runs
    // and its resets accept null.
    ASSERT_TRUE(errors.isEmpty()) << errors.toStdString();
    dm = std::make_unique<TDM>();
    dm->BaseDados.setDatabaseName(path);
    dm->BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm->BaseDados.Open();
    dm->AttachManager();
    // Every completion posts through the cash book, configured at start-up
    // with its windows.
    caixa_configurar(cashBookConfig());
    InstallCashBookWindows();
}

void StoreTest::TearDown()
{
    dm.reset();
    query.reset();
    // The program path is set outside this object, so it would otherwise outlast the directory
    // that goes with dir.
    vxinifile::setProgramPath(QString());
}

void StoreTest::liberarModulos(const QStringList &extras)
{
    ClearModules();
    TVXDataCase &dc = dm->DataCase;
    // Module names are read from the cases as they stand at the call; extras adds those no case
    // names.
    QStringList modulos = extras;
    for (int i = 0; i < dc.FormMetrics.Count(); ++i)
        modulos << dc.FormMetrics[i]->UserModId;
    // Several cases may share a module, so a name already listed is not added again.
    for (const QString &mod : modulos)
        if (!mod.isEmpty() && IndexOfModule(mod) < 0)
            AddModule(mod, mod, true);
    for (TModuleList &m : ModuleList)
        m.Allowed = true;
}

// Needs dm open, so call it after SetUp.
void StoreTest::attachQueryModule()
{
    query = std::make_unique<TDMQuery>();
    query->Attach(&dm->BaseDados, &dm->DBTrans);
    appcatalogue::BindQueryCases(dm->DataCase, *query);
}

void StoreTest::exec(const QString &sql)
{
    fbtest::Database db(path);
    db.execute(sql);
}

// Opens a new connection per call, so changes dm has not yet committed do not show.
QString StoreTest::value(const QString &sql)
{
    fbtest::Database db(path);
    const auto rows = db.rows(sql);
    return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first().value(0);
}

int StoreTest::contaBoleto(const QString &descricao, const QString &outras)
{
    // A generator's step is not undone by a rollback, so each call gets a new code.
    const int codigo =
        value(QStringLiteral("SELECT GEN_ID(GEN_CONFIGBOLETO_ID, 1) FROM RDB$DATABASE")).toInt();
    QString colunas = QStringLiteral(
        "CFB_CODIGO, CFB_DESCRICAO, CFB_CONTA_BANCO, CFB_CONTA_AGENCIA, CFB_CONTA_AGENCIADV, "
        "CFB_CONTA_CONTA, "
        "CFB_CONTA_CONTADV, CFB_CONTA_CODIGO, CFB_CONTA_CODIGODV, CFB_CONTA_CONVENIO, CFB_CONTA_MODALIDADE, "
        "CFB_CONTA_TIPODOC, CFB_CONTA_TIPOCARTEIRA, CFB_CONTA_CARACTITULO, CFB_CEDENTE_NOME, "
        "CFB_CEDENTE_CPFCNPJ, "
        "CFB_CEDENTE_ENDRUA, CFB_CEDENTE_ENDNUMERO, CFB_CEDENTE_ENDBAIRRO, CFB_CEDENTE_ENDCIDADE, "
        "CFB_CEDENTE_ENDUF, CFB_CEDENTE_ENDCEP, CFB_TITULO_CARTEIRA, CFB_TITULO_ESPECIEDOC, "
        "CFB_TITULO_ESPECIEMOD, "
        "CFB_TITULO_ACEITE, CFB_TITULO_TIPODIASPROTESTO, CFB_TITULO_DATAJUROS, CFB_TITULO_VALORJUROS, "
        "CFB_TITULO_VALORMULTA, CFB_COMPONENTEBOL, CFB_OPT_LAYOUT, CFB_FORMATONOMEREMESSA, CFB_OPT_PLANO");
    QString valores =
        QStringLiteral(
            "%1, '%2', '001', '1234', '5', '12345', '6', '1234567', '8', '1234567', '019', '0', '1', '1', "
            "'LOJA DE INFORMATICA LTDA', '11.222.333/0001-81', 'AV. BRASIL', '1500', 'CENTRO', 'CAMPINAS', "
            "'SP', "
            "'13010-000', '17', 'DM', 'R$', '1', '0', 1, 2, 2, 'RADU', 'CNAB400', 'NNNNNN.REM', 'BANCO DO "
            "BRASIL'")
            .arg(codigo)
            .arg(descricao);
    // "COL_A|5" adds ", COL_A" to the columns and ", 5" to the values. The value goes in as SQL,
    // so text needs its own quotes.
    if (!outras.isEmpty()) {
        const QStringList partes = outras.split(QLatin1Char('|'));
        colunas += QStringLiteral(", ") + partes.value(0);
        valores += QStringLiteral(", ") + partes.value(1);
    }
    // Both lists go into one arg call, so a "%1" or "%2" inside them is not replaced in turn.
    exec(QStringLiteral("INSERT INTO CONFIGBOLETO (%1) VALUES (%2)").arg(colunas, valores));
    return codigo;
}

} // namespace apptest
