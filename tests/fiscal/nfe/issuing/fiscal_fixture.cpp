/*
 * Prepares and undoes the process-wide state that fiscal tests depend on: program path, retry
 * delay, error dialog, clock, registered entry points and certificate file. SetUp builds on the
 * store fixture and TearDown puts these back before the base is torn down, so that one test does
 * not affect the next. Between the two, mudar changes data and gravarCert changes certificate
 * settings.
 */
#include "fiscal_fixture.h"

#include "bibfiscal_install.h"
#include "chavesconfig.h"
#include "emissao_install.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "formauxnfeimposto.h"
#include "formauxnfereceita.h"
#include "ibpt_install.h"
#include "radudfeopenssl.h"
#include "testutil.h"
#include "vx_inifile.h"
#include "vx_radu.h"
#include "vx_radu_documentos.h"
#include "vx_trataerros.h"

#include "tests/db/fbtestdb.h"

#include <QFile>

namespace fiscaltest {

void FiscalTest::SetUp()
{
    StoreTest::SetUp();
    ASSERT_TRUE(pasta.isValid());
    {
        // The block closes this database object before the rest of the setup goes on.
        fbtest::Database db(path);
        for (const QString &sql : apptest::statementsOf(testutil::fixture(QStringLiteral("db/fiscal.sql"))))
            db.execute(sql);
    }
    // Only the folder matters here: it makes the temporary folder the program's own, where
    // nfeext() also points.
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    vxinifile::setRetryDelay(0);
    ASSERT_TRUE(QFile::copy(testutil::buildPath() + QStringLiteral("/bin/municipios_ibge.ini"),
                            pasta.filePath(QStringLiteral("municipios_ibge.ini"))));
    // The handler captures this, which is why TearDown has to remove it before the fixture goes
    // away.
    vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
        mensagens << title + QStringLiteral(": ") + message;
    });
    relogio = std::make_unique<rtl::TestClock>(QDateTime::currentDateTime());
    InstallFiscalIssuing();
    radu_definirarquivocertificado(QStringLiteral("NFEEXT.INI"), QStringLiteral("NFE"),
                                   ChaveConfig(TChaveConfig::Certificado));
}

// The fiscal components are released first, while the store's base is still up. An entry point
// installed in SetUp but absent from the lists below would stay registered for later tests.
void FiscalTest::TearDown()
{
    dmfiscal::LiberarComponentes();
    DefinirSeletorCertificado(nullptr);
    for (const char *nome :
         {"radu_lerconfigcertificado", "radu_selecionarcertificado", "TFrmFerRegistro", "AcessaRegistro"})
        entrypoints::Unregister(QString::fromLatin1(nome));
    for (const QString &nome : BibFiscalEntryPoints() + ImpostosEntryPoints() + IBPTEntryPoints() +
                                   ValidacaoEntryPoints() + EmissaoEntryPoints() +
                                   ImpressaoDocumentosEntryPoints())
        entrypoints::Unregister(nome);
    radu_definirarquivocertificado(QStringLiteral("CERT.INI"), QStringLiteral("CERTIFICADO"), QString());
    relogio.reset();
    vxtrataerros::setErrorDialog(nullptr);
    vxinifile::setRetryDelay(1000);
    vxinifile::setProgramPath(QString());
    StoreTest::TearDown();
}

QString FiscalTest::nfeext() const
{
    return pasta.filePath(QStringLiteral("NFEEXT.INI"));
}

void FiscalTest::gravarCert(const QString &chave, const QVariant &valor)
{
    SaveConfigFile(nfeext(), QStringLiteral("NFE"), chave, valor);
}

// With an empty statement it still commits and reloads. Only REG and CFG are reopened; another
// dataset a test has open keeps the rows it already fetched.
void FiscalTest::mudar(const QString &sql)
{
    if (!sql.isEmpty())
        exec(sql);
    if (dm->DBTrans.InTransaction())
        dm->DBTrans.CommitRetaining();
    for (vxdb::DataSet *ds :
         {static_cast<vxdb::DataSet *>(&dm->REG), static_cast<vxdb::DataSet *>(&dm->CFG)}) {
        ds->Close();
        ds->Open();
    }
}

QString FiscalTest::lerArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened gives the same empty text as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

} // namespace fiscaltest
