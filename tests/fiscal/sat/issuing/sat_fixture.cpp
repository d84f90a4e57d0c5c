/*
 * Prepares a store, a workstation configuration and a scripted fake device for each SAT test, and
 * takes them down again. SetUp loads the SQL fixtures, points the settings at the fake library,
 * writes the device's script and then creates the component; the print routine and the dialogs are
 * replaced by recorders that fill lists in the fixture. Tests change the device's behaviour by
 * rewriting the script and check the outcome through fresh database reads. The signing certificate
 * is shared by the whole run, while the rest is set up per test.
 */
#include "sat_fixture.h"
#include "vx_caminhos.h"

#include "chavesconfig.h"
#include "entrypoints.h"
#include "sat_install.h"
#include "satradu_venda.h"
#include "testutil.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include "certificados_teste.h"
#include "tests/db/fbtestdb.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <dlfcn.h>

namespace sattest {

namespace {

// The order of the members matters: the factory works in the folder and the certificate comes from
// the factory, and members are initialised in the order they are declared.
struct CertificadoSAT
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado a1 = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
};

CertificadoSAT &certificadoSAT()
{
    // Built on first use and kept until the program ends, so the tests share one certificate and
    // one authority.
    static CertificadoSAT c;
    return c;
}

} // namespace

const certteste::Fabrica &Fabrica()
{
    return certificadoSAT().fabrica;
}

void SatTest::SetUp()
{
    FiscalTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // code would go on with a store that is not ready.
    if (HasFatalFailure())
        return;
    {
        fbtest::Database db(path);
        for (const char *f : {"db/validacao.sql", "db/sat.sql"})
            for (const QString &sql : apptest::statementsOf(testutil::fixture(QString::fromLatin1(f))))
                db.execute(sql);
    }
    temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    mudar(QString());
    // The fake library sets up the signing library's globals with its own
    // callbacks once per load; held open here for the whole run, the
    // driver's loads and releases never unload it under those callbacks.
    static void *const satFalsoFixo = dlopen(vx_sat_falso_lib, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(satFalsoFixo, nullptr);
    pastaSat = pasta.filePath(QStringLiteral("dispositivo"));
    // The folder has to exist before roteiro() writes the script into it.
    QDir().mkpath(pastaSat);
    qputenv("VX_SAT_FALSO", pastaSat.toLocal8Bit());
    roteiro();
    config(QStringLiteral("SAT"), QStringLiteral("MODELODLL"), 1);
    config(QStringLiteral("SAT"), QStringLiteral("CAMINHODLL"), QString::fromUtf8(vx_sat_falso_lib));
    config(QStringLiteral("SAT"), QStringLiteral("CODIGOPAGINA"), 1);
    config(QStringLiteral("SAT"), QStringLiteral("VERSAO"), 0.07);
    // The same code goes into the device's script, which is why sales are accepted unless a test
    // changes one of the two.
    config(QStringLiteral("SAT"), QStringLiteral("CODIGOATIVA"),
           Encripta(QString::fromLatin1(kCodigoAtivacao), ChaveConfig(TChaveConfig::Sat)));
    config(QStringLiteral("SAT"), QStringLiteral("VINCULO"), QString::fromLatin1(kSignAC));
    InstallSatIssuing();
    dmsat::CriarComponente();
    // The recorder captures this fixture, so TearDown must unregister it before the object goes
    // away.
    entrypoints::RegisterPrint(QStringLiteral("SATRADU_Imprimir"),
                               [this](const QVariantList &args) { extratos << args; });
    liberarModulos({QStringLiteral("REG")});
    responderDialogos();
}

void SatTest::responderDialogos()
{
    // Ends the old scope before the new one starts; the assignment alone would build the new
    // object while the old one was still alive.
    respostas.reset();
    respostas = std::make_unique<ui::ModalAnswers>();
    respostas->add(QStringLiteral("TFrmDialog"), [this](QDialog &d) {
        // A dialog without this label is still recorded, with its title and an empty message.
        auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
        dialogos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
        return respostaDialogo.value(d.windowTitle(), 1);
    });
}

QStringList SatTest::janelas() const
{
    QStringList r;
    for (const ui::OpenedWindow &w : respostas->opened())
        if (w.className != QLatin1String("TFrmDialog"))
            r << w.className;
    return r;
}

void SatTest::TearDown()
{
    respostas.reset();
    temp.reset();
    entrypoints::Unregister(QStringLiteral("SATRADU_Imprimir"));
    for (const QString &nome : SatIssuingEntryPoints())
        entrypoints::Unregister(nome);
    dmsat::LiberarComponente();
    qunsetenv("VX_SAT_FALSO");
    FiscalTest::TearDown();
}

void SatTest::roteiro(const QStringList &linhas)
{
    // The standing lines come first and the test's lines after them. The file is truncated on
    // opening, so nothing from an earlier script remains.
    QStringList tudo{QStringLiteral("certificado=") + certificadoSAT().a1.arquivoPFX,
                     QStringLiteral("senha=") + QString::fromLatin1(certificadoSAT().a1.senha),
                     QStringLiteral("ativado=1"),
                     QStringLiteral("codigoAtivacao=") + QString::fromLatin1(kCodigoAtivacao),
                     QStringLiteral("serie=900004019"),
                     QStringLiteral("cUF=41"),
                     QStringLiteral("pagina=UTF-8"),
                     QStringLiteral("relogio=20261215143000")};
    tudo << linhas;
    QFile f(QDir(pastaSat).filePath(QStringLiteral("roteiro.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tudo.join(QLatin1Char('\n')).toUtf8());
}

void SatTest::config(const QString &secao, const QString &chave, const QVariant &valor)
{
    SaveConfig(secao, chave, valor);
}

void SatTest::selecionar(int venda)
{
    // Reopens the list with this sale alone, so calling it again also picks up changes made to the
    // row in the database since.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("SAT"), QStringLiteral("WHERE SAT_CODIGO = :V"), 0,
                                {{QStringLiteral("V"), venda}});
    DM->SAT.First();
}

QString SatTest::coluna(int venda, const QString &campo)
{
    // A column name cannot be bound as a parameter, so it is joined into the statement; pass only
    // literal names from the tests.
    return value(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM SAT WHERE SAT_CODIGO = ") +
                 QString::number(venda));
}

QStringList SatTest::linhas(const QString &sql)
{
    fbtest::Database db(path);
    QStringList l;
    for (const QStringList &r : db.rows(sql))
        l << r.join(QLatin1Char('|'));
    return l;
}

TRADuSAT &SatTest::sat()
{
    return SATRADU_Componente();
}

} // namespace sattest
