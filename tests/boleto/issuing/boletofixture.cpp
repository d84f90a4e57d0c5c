/*
 * Builds a Firebird database for each test, points the process-wide database manager at it and
 * takes that down again afterwards. SetUp has to succeed first, because inserirConfig, exec and
 * valor work through the fixture's own db and tr. configPadrao fills a map of columns and passes
 * it to inserirConfig, which draws the key through valor and commits the row. The two functions at
 * the end need no database: they run the Poppler command-line tools on a finished PDF to get its
 * text or a picture of one page.
 */
#include "boletofixture.h"

#include "testutil.h"

#include <QFile>

namespace boletoteste {

void BoletoDbTest::SetUp()
{
    dir = testutil::tempDir();
    path = dir->filePath(QStringLiteral("DBEMPRESA.FDB"));
    const QString erro =
        fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), path);
    // The fatal assertion leaves SetUp at once, so nothing is opened on a database that could not
    // be built. googletest then skips the test body but still runs TearDown.
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    db.setDatabaseName(path);
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    db.Open();
    tr.setDefaultDatabase(&db);
    // Read committed lets this transaction see what the code under test commits elsewhere. With
    // rec_version a read takes the last committed version of a row that another transaction is
    // changing.
    tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                << QStringLiteral("wait");
    db.setDefaultTransaction(&tr);
    VXDBManager()->Database = &db;
    VXDBManager()->Transaction = &tr;
}

void BoletoDbTest::TearDown()
{
    // These objects live outside the fixture, so titles or settings left in them would reach the
    // next test.
    BolConfig = TVXBolConfig();
    BolTitulos.Clear();
    BolComponente().ListadeBoletos().Clear();
    // The manager holds plain pointers to members of this object, so they are cleared before those
    // members are destroyed.
    VXDBManager()->Database = nullptr;
    VXDBManager()->Transaction = nullptr;
    if (tr.InTransaction())
        tr.Commit();
    db.Close();
}

int BoletoDbTest::inserirConfig(const QMap<QString, QVariant> &colunas)
{
    const int codigo =
        valor(QStringLiteral("SELECT GEN_ID(GEN_CONFIGBOLETO_ID, 1) FROM RDB$DATABASE")).toInt();
    QStringList nomes{QStringLiteral("CFB_CODIGO")};
    QStringList marcas{QString::number(codigo)};
    // The map gives names and markers in the same key order, so column and parameter stay paired:
    // CFB_TITULO_CARTEIRA gets ":CFB_TITULO_CARTEIRA". CFB_CODIGO must not be among the columns,
    // as it is already in the list.
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        nomes << it.key();
        marcas << QLatin1Char(':') + it.key();
    }
    vxdb::Query q(&db, &tr);
    q.setSQL(QStringLiteral("INSERT INTO CONFIGBOLETO (%1) VALUES (%2)")
                 .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        vxdb::Param &p = q.ParamByName(it.key());
        if (it.value().isNull())
            p.Clear();
        else if (it.value().typeId() == QMetaType::QByteArray)
            p.setAsBytes(it.value().toByteArray());
        else
            p.setValue(it.value());
    }
    vxdb::UnitOfWork unidade(tr);
    q.ExecSQL();
    unidade.CommitRetaining();
    return codigo;
}

int BoletoDbTest::configPadrao(const QString &descricao, const QMap<QString, QVariant> &outras)
{
    QMap<QString, QVariant> c{
        {QStringLiteral("CFB_DESCRICAO"), descricao},
        {QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("001")},
        {QStringLiteral("CFB_CONTA_AGENCIA"), QStringLiteral("1234")},
        {QStringLiteral("CFB_CONTA_AGENCIADV"), QStringLiteral("5")},
        {QStringLiteral("CFB_CONTA_CONTA"), QStringLiteral("98765")},
        {QStringLiteral("CFB_CONTA_CONTADV"), QStringLiteral("0")},
        {QStringLiteral("CFB_CONTA_CODIGO"), QStringLiteral("123456")},
        {QStringLiteral("CFB_CONTA_CODIGODV"), QStringLiteral("7")},
        {QStringLiteral("CFB_CONTA_CONVENIO"), QStringLiteral("123456")},
        {QStringLiteral("CFB_CEDENTE_NOME"), QStringLiteral("LOJA DE INFORMATICA LTDA")},
        {QStringLiteral("CFB_CEDENTE_CPFCNPJ"), QStringLiteral("11.222.333/0001-81")},
        {QStringLiteral("CFB_CEDENTE_ENDRUA"), QStringLiteral("AV. BRASIL")},
        {QStringLiteral("CFB_CEDENTE_ENDNUMERO"), QStringLiteral("1500")},
        {QStringLiteral("CFB_CEDENTE_ENDBAIRRO"), QStringLiteral("CENTRO")},
        {QStringLiteral("CFB_CEDENTE_ENDCIDADE"), QStringLiteral("CAMPINAS")},
        {QStringLiteral("CFB_CEDENTE_ENDUF"), QStringLiteral("SP")},
        {QStringLiteral("CFB_CEDENTE_ENDCEP"), QStringLiteral("13010-000")},
        {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("17")},
        {QStringLiteral("CFB_TITULO_ESPECIEDOC"), QStringLiteral("DM")},
        {QStringLiteral("CFB_TITULO_ACEITE"), QStringLiteral("1")},
        {QStringLiteral("CFB_TITULO_MENSAGEM"), QStringLiteral("Não receber após 30 dias do vencimento")},
        {QStringLiteral("CFB_COMPONENTEBOL"), QStringLiteral("RADU")},
    };
    // Assignment by key replaces a default or adds a column, so a test names just what differs
    // from the standard account.
    for (auto it = outras.begin(); it != outras.end(); ++it)
        c[it.key()] = it.value();
    return inserirConfig(c);
}

void BoletoDbTest::exec(const QString &sql)
{
    vxdb::UnitOfWork unidade(tr);
    vxdb::Query q(&db, &tr);
    q.setSQL(sql);
    q.ExecSQL();
    unidade.CommitRetaining();
}

QString BoletoDbTest::valor(const QString &sql)
{
    vxdb::Query q(&db, &tr);
    q.setSQL(sql);
    q.Open();
    // No row and a NULL column give the same null QString, which toInt turns into 0.
    if (q.IsEmpty() || q.Fields(0).IsNull())
        return QString();
    return q.Fields(0).AsString();
}

namespace {

} // namespace

QStringList textoPorPagina(const QString &pdf)
{
    QString texto = testutil::runOutput(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    texto.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    QStringList paginas = texto.split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages split into three parts. One blank
    // part is dropped, and a last page that is itself blank still counts.
    if (!paginas.isEmpty() && paginas.back().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

QString paginaPng(const QString &pdf, int pagina, const QString &saida, int dpi)
{
    // pdftoppm adds ".png" itself, so "x.png" is passed as "x"; with -singlefile it adds no page
    // number, and the returned path is exact.
    const QString base = saida.endsWith(QLatin1String(".png")) ? saida.chopped(4) : saida;
    testutil::runOutput(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                         QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                         QString::number(pagina), QStringLiteral("-singlefile"), pdf, base});
    return base + QStringLiteral(".png");
}

} // namespace boletoteste
