// The configuration row of a new database after the start-up filled its
// defaults: every column of the settings' table shows its default in its
// control, and a column the start-up leaves empty shows an empty control.
#include "configpaginas.h"

#include "bibglobal.h"
#include "dm.h"

#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_comboradiobox.h"
#include "vx_dbcontrols.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using vxconfig::TConfiguracao;
using vxconfig::TControle;
using vxconfig::TLoja;
using vxconfig::TRegra;

// Each test gets its own database file, TDM and program directory under a temporary directory.
// SetUp() replaces process-wide settings, so TearDown() has to put them back for the tests that
// follow.
class ConfigPadroes : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = testutil::tempDir();
        QDir().mkpath(dir->filePath(QStringLiteral("prog")));
        vxinifile::setProgramPath(dir->filePath(QStringLiteral("prog/tervalo")));
        // Kept before both globals are overwritten below; TearDown() restores them from here.
        edicao = SistemaIdentificacao;
        codigo = SistemaCodigo;
        // The equipment list is filled by the system code.
        SistemaCodigo = SistemaIdentificacao = QStringLiteral("TERVALO");
        const QString path = dir->filePath(QStringLiteral("DBEMPRESA.FDB"));
        // workingDatabase() returns an error text, empty on success. A fatal failure in SetUp()
        // keeps googletest from running the test body.
        ASSERT_EQ(fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), path),
                  QString());
        {
            // The inner block ends this connection before TDM opens the same file.
            fbtest::Database db(path);
            db.execute(
                QStringLiteral("INSERT INTO USUARIOS (USU_CODIGO, USU_NOME) VALUES (1, 'ADMINISTRADOR')"));
        }
        dm = std::make_unique<TDM>();
        dm->BaseDados.setDatabaseName(path);
        dm->BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        dm->BaseDados.Open();
        dm->AttachManager();
        dm->CFG.Open();
    }
    void TearDown() override
    {
        // The pages hold pointers to the dataset, database and transaction of dm, so they go
        // first.
        pc.reset();
        dm.reset();
        SistemaIdentificacao = edicao;
        SistemaCodigo = codigo;
        vxinifile::setProgramPath(QString());
    }

    // The text of a number as typed or shown ("R$ 3,00", "3.00"), or the text.
    static QString normal(QString t)
    {
        // Brings both notations to one form: "R$ 3,00" and "3.00" both give "3". With a comma
        // present the dots are thousands marks, so "1.234,50" gives "1234.5"; without one a dot is
        // the decimal mark. Text such as "10:30:00" fails the pattern and comes back with just its
        // line ends unified.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        static const QRegularExpression numero(QStringLiteral("^[R$\\s]*-?[0-9.,]+$"));
        if (!numero.match(t).hasMatch())
            return t;
        t.remove(QRegularExpression(QStringLiteral("[^0-9,.-]")));
        if (t.contains(QLatin1Char(',')))
            t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        return QString::number(t.toDouble());
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<QTabWidget> pc;
    QString edicao, codigo;
};

TEST_F(ConfigPadroes, CadaColunaMostraOPadraoQueOInicioPreenche)
{
    dm->SetDefaultConfig();
    // CFG was opened in SetUp(), before the defaults were written, so it is reopened to fetch
    // them.
    dm->CFG.Close();
    dm->CFG.Open();
    pc = std::make_unique<QTabWidget>();
    auto *paginas = new TConfigPaginas(pc.get(), &dm->CFG, &dm->BaseDados, &dm->DBTrans);
    int comPadrao = 0;
    for (const TConfiguracao &c : vxconfig::Configuracoes()) {
        if (c.loja() != TLoja::Configura || c.regra() == TRegra::Embaralhado)
            continue;
        SCOPED_TRACE(c.chave.toStdString());
        QWidget *w = paginas->Controle(c.controle);
        QString mostrado;
        // An unticked box looks the same for its "off" value and for an empty column. It counts as
        // ValueUnchecked when the setting has a default, and as empty otherwise.
        if (auto *lk = qobject_cast<TVXLookup *>(w))
            mostrado = lk->DisplayText();
        else if (auto *ck = qobject_cast<TDBCheckBox *>(w))
            mostrado =
                ck->isChecked() ? ck->ValueChecked() : (c.temPadrao() ? ck->ValueUnchecked() : QString());
        else if (auto *cb = qobject_cast<TVXComboRadioBox *>(w))
            mostrado = cb->Choice().value_or(QVariant()).toString();
        else
            mostrado = paginas->ValorDoControle(c).toString();
        if (c.temPadrao()) {
            ++comPadrao;
            EXPECT_EQ(normal(mostrado), normal(c.padrao()));
        } else {
            EXPECT_EQ(mostrado, QString());
        }
    }
    // Of the 125 columns that the same filter yields in linha_test.cpp, 89 have a default. The
    // count keeps the loop from passing without having checked them.
    EXPECT_EQ(comPadrao, 89);
}

} // namespace
