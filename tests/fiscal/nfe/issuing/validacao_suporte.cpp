/*
 * Loads the validation fixture into the test database, replaces the state-registration library and
 * the permission list for the length of one test, and offers helpers that break rows and read the
 * criticism list. Tests change rows through alterar() inside the data module's open transaction,
 * and desfazer() rolls them back. The fake library is reached through a file-level pointer to the
 * running fixture's own record, so it works only between SetUp() and TearDown().
 */
#include "validacao_suporte.h"

#include "bibfiscal_dm.h"
#include "dmtemp.h"
#include "testutil.h"
#include "vx_string.h"
#include "vx_usercontrol.h"

#include "tests/db/fbtestdb.h"

namespace validacaotest {

namespace {

TBibliotecaIEFalsa *g_bibliotecaIE = nullptr;
std::vector<TModuleList> g_modulosAntes;

// A plain function, because the loader hands out a function pointer that can carry no state. The
// question is recorded before the answer is chosen, so refused numbers are logged too: "111" with
// "PR" adds "111/PR" and returns 1.
int consisteFalsa(const char *inscricao, const char *uf)
{
    const QString numero = QString::fromLatin1(inscricao);
    g_bibliotecaIE->consultas << numero + QLatin1Char('/') + QString::fromLatin1(uf);
    if (numero == QLatin1String("111"))
        return 1;
    if (numero == QLatin1String("444"))
        return 7;
    return 0;
}

class TCarregadorIEFalso : public vxstring::TIELibraryLoader
{
  public:
    void *open(const QString &) override
    {
        ++g_bibliotecaIE->aberturas;
        // The record's address serves as a non-null handle. The fixture owns it, which is why
        // close() has nothing to release.
        return g_bibliotecaIE->modo == TBibliotecaIE::Ausente ? nullptr : g_bibliotecaIE;
    }
    vxstring::ConsisteInscricaoEstadualFn entryPoint(void *, const char *) override
    {
        return g_bibliotecaIE->modo == TBibliotecaIE::SemFuncao ? nullptr : consisteFalsa;
    }
    void close(void *) override {}
};

QString atualizar(const char *tabela, const char *chave, const QString &set)
{
    // The three values are filled in together, so a percent sign and digit inside the SET text is
    // not taken for a placeholder.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = 901")
        .arg(QLatin1String(tabela), set, QLatin1String(chave));
}

} // namespace

void ValidacaoTest::SetUp()
{
    FiscalTest::SetUp();
    {
        fbtest::Database db(path);
        for (const QString &sql :
             apptest::statementsOf(testutil::fixture(QStringLiteral("db/validacao.sql"))))
            db.execute(sql);
    }
    temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    // The fake loader dereferences this pointer on its first call, so it is set before the loader
    // is installed.
    g_bibliotecaIE = &ie;
    vxstring::setIELibraryLoader(std::make_unique<TCarregadorIEFalso>());
    m_nomeBiblioteca = vxstring::ieLibraryName();
    // Copied before ClearModules() empties the list; TearDown() puts this copy back, including any
    // permission a test has changed.
    g_modulosAntes = ModuleList;
    ClearModules();
    for (const char *modulo : {"CON", "PRO", "NFA", "REG", "NTF"}) {
        AddModule(QString::fromLatin1(modulo), QString::fromLatin1(modulo), true);
        ModuleList.back().Allowed = true;
    }
    // The fixture's rows come in through another connection.
    if (dm->DBTrans.InTransaction())
        dm->DBTrans.CommitRetaining();
    recarregar();
}

void ValidacaoTest::TearDown()
{
    ModuleList = g_modulosAntes;
    // The fake loader goes before its pointer is cleared, so no call can reach it with a null
    // record.
    vxstring::setIELibraryLoader(nullptr);
    vxstring::setIELibraryName(m_nomeBiblioteca);
    g_bibliotecaIE = nullptr;
    temp.reset();
    FiscalTest::TearDown();
}

// Nothing is committed here: the change stays in the data module's transaction until desfazer() or
// a commit.
void ValidacaoTest::alterar(const QString &sql)
{
    if (!dm->DBTrans.InTransaction())
        dm->DBTrans.StartTransaction();
    vxdb::Query q(&dm->BaseDados, &dm->DBTrans);
    q.setParamCheck(false);
    q.setSQL(sql);
    q.ExecSQL();
}

void ValidacaoTest::desfazer()
{
    if (dm->DBTrans.InTransaction())
        dm->DBTrans.RollbackRetaining();
    recarregar();
}

void ValidacaoTest::recarregar()
{
    for (vxdb::DataSet *ds :
         {static_cast<vxdb::DataSet *>(&dm->REG), static_cast<vxdb::DataSet *>(&dm->CFG)}) {
        ds->Close();
        ds->Open();
    }
}

void ValidacaoTest::carregarFixture(const QString &arquivo)
{
    {
        fbtest::Database db(path);
        for (const QString &sql : apptest::statementsOf(testutil::fixture(arquivo)))
            db.execute(sql);
    }
    // This commit also makes earlier alterar() changes permanent, so desfazer() can no longer undo
    // them. Load extra fixtures before breaking rows.
    if (dm->DBTrans.InTransaction())
        dm->DBTrans.CommitRetaining();
    recarregar();
}

void ValidacaoTest::posicionarNota(int codigo)
{
    BibFiscalAbrirCaso("NTF", "NTF_CODIGO", codigo);
}

void ValidacaoTest::posicionarSAT(int codigo)
{
    BibFiscalAbrirCaso("SAT", "SAT_CODIGO", codigo);
}

void ValidacaoTest::posicionarRPS(int codigo)
{
    BibFiscalAbrirCaso("NFS", "NFS_CODIGO", codigo);
}

// Walks the shared list itself and leaves it on the first line, so a line selected earlier with
// Locate() or Last() is lost.
QStringList ValidacaoTest::linhas() const
{
    QStringList r;
    vxdb::MemDataSet &v = temp->VALNOTA;
    // The free text is inserted last, so percent signs in it are left alone.
    for (v.First(); !v.Eof(); v.Next())
        r << QStringLiteral("%1|%2|%3")
                 .arg(v.FieldByName(QStringLiteral("VAL_CODIGO")).AsInteger())
                 .arg(v.FieldByName(QStringLiteral("VAL_MODULO")).AsInteger())
                 .arg(v.FieldByName(QStringLiteral("VAL_DESC")).AsString());
    v.First();
    return r;
}

QString cli(const QString &set)
{
    return atualizar("CONTATOS", "CON_CODIGO", set);
}

QString pro(const QString &set)
{
    return atualizar("PRODUTOS", "PRO_CODIGO", set);
}

QString prc(const QString &set)
{
    return atualizar("PRODUTOSCOD", "PRO_CODIGO", set);
}

QString nfa(const QString &set)
{
    return atualizar("NOTASALIQUOTAS", "NFA_CODIGO", set);
}

QString nota(const QString &set)
{
    return atualizar("NOTASFISCAIS", "NTF_CODIGO", set);
}

QString item(const QString &set)
{
    return atualizar("NOTASITENS", "NTI_CODIGO", set);
}

// The company row has key 1 instead of 901, so it cannot go through atualizar().
QString reg(const QString &set)
{
    return QStringLiteral("UPDATE REGISTRO SET %1 WHERE REG_CODIGO = 1").arg(set);
}

QString con900(const QString &set)
{
    return QStringLiteral("UPDATE CONTATOS SET %1 WHERE CON_CODIGO = 900").arg(set);
}

} // namespace validacaotest
