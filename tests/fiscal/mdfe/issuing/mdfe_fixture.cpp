/*
 * Builds and takes down the surroundings of the MDF-e issuing tests. SetUp loads the manifests
 * into the base store, fixes the clock, installs the component and then points it at a fake tax
 * service and a test certificate; the component must exist before mdf() can configure it. Message
 * dialogs are answered automatically and recorded in dialogos. The service table is not written by
 * SetUp, so a fixture whose tests send must call tabelaServicos itself.
 */
#include "mdfe_fixture.h"

#include "chavesconfig.h"
#include "dm.h"
#include "entrypoints.h"
#include "mdfe_install.h"
#include "mdfew_fixture.h"
#include "mdfews_fixture.h"
#include "radumdfe.h"
#include "testutil.h"
#include "vx_cripto.h"
#include "vx_datacase.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"

#include "platform/net/http.h"
#include "tests/db/fbtestdb.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace mdfeemissao {

void MdfeTest::SetUp()
{
    FiscalTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be checked here
    // before the store is used.
    if (HasFatalFailure())
        return;
    {
        fbtest::Database db(path);
        for (const QString &sql : apptest::statementsOf(testutil::fixture(u("db/mdfe.sql"))))
            db.execute(sql);
    }
    mudar(QString());
    // The manifests' day, at eight in the morning.
    relogio.reset();
    // The old clock is released first because make_unique builds the new one before the assignment
    // would destroy the old, and the two would overlap.
    relogio = std::make_unique<rtl::TestClock>(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    InstallMdfeIssuing();
    net::setLoopbackOnly(true);
    autorizador = std::make_unique<fiscalteste::AutorizadorMDFeFalso>(mdfewsteste::servico());
    // The writer's test certificate (the company's CNPJ) and its authority,
    // trusted for the fake service's own certificate.
    const certteste::CertificadoA1 &cert = mdfeteste::certificado();
    gravarCert(u("CERT1"), cert.a1.arquivoPFX);
    gravarCert(u("CERT2"),
               Encripta(QString::fromLatin1(cert.a1.senha), ChaveConfig(TChaveConfig::Certificado)));
    gravarCert(u("CERT_CRIPTO"), 0);
    gravarCert(u("CERT_ASSINA"), 0);
    QDir(pasta.path()).mkpath(u("confiaveis"));
    QFile::copy(cert.fabrica.arquivoCA(), pasta.filePath(u("confiaveis/ac.pem")));
    mdf().SSL().setPastaCertificadosAC(pasta.filePath(u("confiaveis")));
    // Waits return at once, so retries cost the tests no time.
    mdf().Relogio.Aguardar = [](int) {};
    // The software house of the technical-responsible group.
    for (const auto &[chave, valor] :
         {std::pair{"NOME", "SUPORTE TESTE"}, std::pair{"MAIL", "suporte@teste.com.br"},
          std::pair{"FONE", "4133334444"}})
        SaveConfigFile(GetDirConfig(u("REVF.INI")), u("SOFTHOUSE"), QLatin1String(chave),
                       QLatin1String(valor));
    RevendaRefresh();
    ASSERT_TRUE(QFile::link(testutil::sourcePath(u("schemas/mdfe")), pasta.filePath(u("SCHEMASMDFE"))));

    respostas = std::make_unique<ui::ModalAnswers>();
    respostas->add(u("TFrmDialog"), [this](QDialog &d) {
        auto *f = dynamic_cast<TFrmDialog *>(&d);
        // isHidden tells which icon was explicitly hidden, whether or not the dialog itself is on
        // screen. The error icon is looked at first.
        const QString tipo = !f                        ? u("?")
                             : !f->ImError->isHidden() ? u("ERRO")
                             : !f->ImInfo->isHidden()  ? u("INFO")
                                                       : u("?");
        dialogos << tipo + u(" ") + d.windowTitle() + u(": ") + (f ? f->LblMens->text() : QString());
        return 1;
    });
}

void MdfeTest::TearDown()
{
    // The dialog answer captures this fixture, so it goes before anything it refers to.
    respostas.reset();
    autorizador.reset();
    net::setLoopbackOnly(false);
    for (const QString &nome : MdfeIssuingEntryPoints())
        entrypoints::Unregister(nome);
    dmmdfe::LiberarComponente();
    QFile::remove(GetDirConfig(u("REVF.INI")));
    RevendaRefresh();
    FiscalTest::TearDown();
}

mdfe::TRADuMDFe &MdfeTest::mdf()
{
    return MDFeRADU();
}

void MdfeTest::selecionar(const char *uuid)
{
    // The list is reopened with this one row, so values changed by SQL are seen only after
    // selecting again.
    DM->DataCase.OpenDataSetSQL(u("MDF"), u("WHERE MDF_UUID = :V"), 0, {{u("V"), QString::fromLatin1(uuid)}});
    DM->MDF.First();
}

QString MdfeTest::coluna(const char *uuid, const QString &campo)
{
    return value(u("SELECT ") + campo + u(" FROM MDFE WHERE MDF_UUID = '") + QString::fromLatin1(uuid) +
                 u("'"));
}

void MdfeTest::tabelaServicos(const QString &uf, const QString &ambiente)
{
    QFile tabela(pasta.filePath(u("RADuMDFeServicos.ini")));
    // A failed ASSERT leaves only this helper; the caller goes on. Truncating means the last call
    // decides the whole table.
    ASSERT_TRUE(tabela.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tabela.write(fiscalteste::tabelaServicosMDFe(mdfewsteste::servico(), uf, ambiente).toUtf8());
}

} // namespace mdfeemissao
