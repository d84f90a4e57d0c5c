// The NF-e rule set over a note of 200 items on the app tests' store with the
// fiscal tests' company and checked documents: 200 products, each with its
// bar-code row, spread over three tax tables; every tenth product has a GTIN
// of the wrong length, so the run also writes lines. Timed from the empty
// criticism list to the last line written, on the embedded database (goal:
// at most 1 s on one core).
//
// Build and run: cmake --build build --target bench_nfe_validacao &&
//                QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_nfe_validacao
#include "appfixture.h"
#include "bibfiscal_dm.h"
#include "dm.h"
#include "dmtemp.h"
#include "formauxnfereceita.h"
#include "validacao_regras.h"
#include "vx_caixa.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kItens = 200;
// Codes run from 2000 to 2199, and one number serves as product code, bar code and note item code.
constexpr int kPrimeiro = 2000;

// For statements without parameters: the text is run exactly as given, on the query the caller
// passes.
void executarValidacaoBench(vxdb::Query &q, const QString &sql)
{
    q.setSQL(sql);
    q.ExecSQL();
}

// The fixtures of the fiscal tests, then the note's 200 items.
void prepararNota()
{
    TDM &dm = *DM;
    vxdb::UnitOfWork work(dm.DBTrans);
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    // With parameter checking off, a colon inside a script's text is not taken for a named
    // parameter. The three insert queries further down leave it on, since they bind by name.
    q.setParamCheck(false);
    for (const char *arquivo : {"/tests/fixtures/db/fiscal.sql", "/tests/fixtures/db/validacao.sql"})
        for (const QString &sql :
             apptest::statementsOf(QStringLiteral(VX_SOURCE_DIR) + QLatin1String(arquivo)))
            executarValidacaoBench(q, sql);
    // Adds tax tables 902 and 903. The items also use 901, which therefore has to come from the
    // scripts run above.
    for (int t = 1; t <= 2; ++t)
        executarValidacaoBench(
            q, QStringLiteral(
                   "INSERT INTO NOTASALIQUOTAS (NFA_CODIGO, NFA_NOME, NFA_CFOP, NFA_NFE_ICMS_SITUACAOTRIB, "
                   "NFA_NFE_IPI_SITUACAOTRIB, NFA_NFE_PIS_SITUACAOTRIB, NFA_NFE_COFINS_SITUACAOTRIB) "
                   "VALUES (%1, 'TABELA %1', '5.102', '102', '99', '49', '49')")
                   .arg(901 + t));
    // Drops the items the scripts gave note 901, so that it ends with exactly kItens of them.
    executarValidacaoBench(q, QStringLiteral("DELETE FROM NOTASITENS WHERE NTF_CODIGO = 901"));

    vxdb::Query pro(&dm.BaseDados, &dm.DBTrans);
    pro.setSQL(
        QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_UNIDADE, "
                       "PRO_NCM, PRO_NCMVALIDO, PRO_ATIVO) VALUES (:CODIGO, :NOME, :CODIGO, 1, 'UN', "
                       "'8471.60.52', 0, 0)"));
    vxdb::Query prc(&dm.BaseDados, &dm.DBTrans);
    prc.setSQL(
        QStringLiteral("INSERT INTO PRODUTOSCOD (PRC_UUID, PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB, PRC_UN) "
                       "VALUES (:UUID, :CODIGO, :GTIN, :GTIN, 'UN')"));
    vxdb::Query nti(&dm.BaseDados, &dm.DBTrans);
    nti.setSQL(
        QStringLiteral("INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO, PRO_CODIGO, NFA_CODIGO, PRC_UUID, "
                       "NTI_QTDE, NTI_VALOR) VALUES (:CODIGO, 901, :CODIGO, :TABELA, :UUID, 1, 10)"));
    for (int i = 0; i < kItens; ++i) {
        const int codigo = kPrimeiro + i;
        // The code fills the last group, padded to twelve digits: 2000 gives
        // 00000000-0000-0000-0000-000000002000. The bar-code row and the note item share this
        // value, which ties them together.
        const QString uuid =
            QStringLiteral("00000000-0000-0000-0000-%1").arg(codigo, 12, 10, QLatin1Char('0'));
        // The name appears twice in the statement, so this one value fills both the product code
        // and its bar code.
        pro.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        pro.ParamByName(QStringLiteral("NOME")).setAsString(QStringLiteral("PRODUTO %1").arg(i));
        pro.ExecSQL();
        prc.ParamByName(QStringLiteral("UUID")).setAsString(uuid);
        prc.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        // Items 0, 10, 20 and so on, 20 in all, get a five-digit GTIN. The rest get 789 plus ten
        // digits, 13 in total: code 2001 gives 7890000002001.
        prc.ParamByName(QStringLiteral("GTIN"))
            .setAsString(i % 10 == 0 ? QStringLiteral("12345")
                                     : QStringLiteral("789%1").arg(codigo, 10, 10, QLatin1Char('0')));
        prc.ExecSQL();
        nti.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        // Items take tables 901, 902 and 903 in turn, which gives 67, 67 and 66 items.
        nti.ParamByName(QStringLiteral("TABELA")).setAsInteger(901 + i % 3);
        nti.ParamByName(QStringLiteral("UUID")).setAsString(uuid);
        nti.ExecSQL();
    }
    // One commit covers the scripts and all the rows, before main opens the note for validation.
    work.CommitRetaining();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Holds the database and the copied file, and is deleted with its contents when main returns.
    // Being declared before the data modules, it outlives them.
    QTemporaryDir pasta;
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/municipios_ibge.ini"),
                pasta.filePath(QStringLiteral("municipios_ibge.ini")));
    caixa_configurar(apptest::cashBookConfig());

    const QString caminho = pasta.filePath(QStringLiteral("DB.FDB"));
    // Returns the error text, empty on success; on failure the run ends with exit code 1 before a
    // data module exists.
    const QString erros = apptest::makeStoreDatabase(caminho, /*forcedWrites=*/true);
    if (!erros.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(erros));
        return 1;
    }
    auto dm = std::make_unique<TDM>();
    dm->BaseDados.setDatabaseName(caminho);
    // Connection parameters are read when the database is opened, so they have to be in place
    // before Open.
    dm->BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm->BaseDados.Open();
    dm->AttachManager();
    auto temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    // Works through the global DM, so the data module must be created and connected by now.
    prepararNota();
    BibFiscalAbrirCaso("NTF", "NTF_CODIGO", 901);

    constexpr int kRodadas = 5;
    std::vector<double> tempos;
    int linhas = 0;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        QElapsedTimer relogio;
        relogio.start();
        // Emptied inside the timed span, so every round starts from no lines and linhas counts one
        // round, not the sum of the rounds.
        temp->VALNOTA.EmptyDataSet();
        // Each criticism is written as it is found, so the time covers both the rules and the
        // writing of their lines.
        ValidaNota(TTipoValidacao::NFe, [](const TCritica &c) { AddCritica(c.Codigo, c.Alvo, c.Texto); });
        const double ms = double(relogio.nsecsElapsed()) / 1e6;
        linhas = temp->VALNOTA.RecordCount();
        std::printf("rodada %d: %.1f ms, %d linhas\n", rodada + 1, ms, linhas);
        tempos.push_back(ms);
    }
    // Once sorted, index 5 / 2 = 2 is the third of the five times, the median, and the front is
    // the best. One slow round, such as a cold first one, does not move the median much.
    std::sort(tempos.begin(), tempos.end());
    std::printf("%d itens, regras da NF-e: mediana %.1f ms, melhor %.1f ms, %d linhas (meta: 1000 ms)\n",
                kItens, tempos[tempos.size() / 2], tempos.front(), linhas);
    // The temporary module goes first, then the one holding the connection, both while the
    // application object and the folder still exist.
    temp.reset();
    dm.reset();
    return 0;
}
