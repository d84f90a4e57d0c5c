// The program's start-up on a folder holding the executable's files: the first
// run makes its database, an older database is upgraded, a refused connection
// ends the program, the login applies the user's field permissions, and the
// watchdog brings a lost connection back or restarts the program.
#include "appfixture.h"
#include "bibeventos.h"
#include "bibglobal.h"
#include "dm.h"
#include "dm_margens.h"
#include "dmquery.h"
#include "inicio.h"

#include "platform/os/stopsignals.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_comparedatabase.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_firebird.h"
#include "vx_inifile.h"
#include "vx_log.h"
#include "vx_splashscreen.h"
#include "vx_splashscreen_form.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_formlogin.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// What the opening screen painted, in order: "tela" for the whole screen, "status: " and the text
// for its status line.
class PinturasAbertura : public QObject
{
  public:
    PinturasAbertura() { qApp->installEventFilter(this); }
    ~PinturasAbertura() override { qApp->removeEventFilter(this); }
    QStringList pinturas;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            if (TFrmSplashScreen *f = vxsplash::form()) {
                if (watched == f)
                    pinturas << QStringLiteral("tela");
                else if (watched == f->LblStatus)
                    pinturas << QStringLiteral("status: ") + f->LblStatus->text();
            }
        return false;
    }
};

class InicioTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = testutil::tempDir();
        vxinifile::setProgramPath(dir->filePath(QStringLiteral("tervalo")));
        SistemaCodigo = SistemaIdentificacao = QStringLiteral("TERVALO");
        SistemaCodigoNumerico = 33;
        vxtrataerros::setErrorDialog(
            [this](const QString &t, const QString &m) { erros << t + QLatin1Char('|') + m; });
        vxusercontrol::InstallUserWindows();
        terminar = VXDBManager()->TerminateApplication;
        VXDBManager()->TerminateApplication = [this] { ++terminados; };
        VXDBManager()->CreateConnectDialog = nullptr;
        // What an upgrade run earlier in this process (another test's) left
        // in the lists and flags that aplicado() reads.
        DropActions().Clear();
        ChangeActions().Clear();
        MsgReceiver().Flags = {};
    }
    void TearDown() override
    {
        fechar();
        VXDBManager()->TerminateApplication = terminar;
        VXDBManager()->IniFile.clear();
        setCompareInUseHandler({});
        inicio::setIniciarProcesso({});
        vxinifile::setProgramPath(QString());
        vxtrataerros::setErrorDialog({});
        bibglobal::limparIdentificacao();
        ClearModules();
        CurrentUserCode = 0;
        CurrentUserName.clear();
        LogSettings.LogEnabled = false;
    }
    void fechar()
    {
        if (dm)
            dm->DataModuleDestroy();
        dm.reset();
        query.reset();
    }
    void copiarScript()
    {
        ASSERT_TRUE(QFile::copy(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")),
                                dir->filePath(QStringLiteral("DBEMPRESA.sql"))));
    }
    // One start of the program's data modules, the login answered as user/password.
    int iniciar(const QString &usuario = QStringLiteral("ZUV"), const QString &senha = QStringLiteral("ZUV"),
                const QString &tela = QString())
    {
        fechar();
        query = std::make_unique<TDMQuery>();
        dm = std::make_unique<TDM>();
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Login"), [&](QDialog &d) { return entrar(d, usuario, senha, tela); });
        const int rc = dm->DataModuleCreate();
        for (const ui::OpenedWindow &w : respostas.opened())
            janelas << w.title;
        return rc;
    }
    int entrar(QDialog &d, const QString &usuario, const QString &senha, const QString &tela)
    {
        auto &f = dynamic_cast<TFrmUsuLogin &>(d);
        f.EdtUsuario->setText(usuario);
        f.EdtSenha->setText(senha);
        if (!tela.isEmpty()) {
            if (vxsplash::form())
                aberturaPng = apptest::saveScreen(vxsplash::form(), tela + QStringLiteral("_abertura"));
            loginPng = apptest::saveScreen(&d, tela + QStringLiteral("_login"));
        }
        f.EdtSenha->setFocus();
        return ui::answerKey(Qt::Key_Return)(d);
    }
    bool loginOutro(const QString &usuario, const QString &senha)
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Login"),
                      [&](QDialog &d) { return entrar(d, usuario, senha, QString()); });
        return dm->LoginUsuario(true);
    }
    // What the last upgrade changed in the tables, columns and generators,
    // and the migration flags it raised; empty when nothing.
    static QString aplicado()
    {
        QStringList r;
        for (TDefItems *l : {&DropActions(), &ChangeActions()})
            for (int i = 0; i < l->Count(); ++i)
                switch (l->GetItem(i)->ExecType) {
                case fbeAddTable:
                case fbeDropTable:
                case fbeAddField:
                case fbeDropField:
                case fbeAlterField:
                case fbeAddGenerator:
                case fbeDropGenerator:
                    r << l->GetItem(i)->Descricao;
                    break;
                default:
                    break;
                }
        for (const QString &w : SchemaChangeWatched())
            if (SchemaChangeFlags(w))
                r << QStringLiteral("flag ") + w;
        return r.join(QLatin1Char('\n'));
    }
    QString dados() const { return dir->filePath(QStringLiteral("Dados/DBEMPRESA.FDB")); }
    QString valor(const QString &sql)
    {
        fbtest::Database db(dados());
        const auto r = db.rows(sql);
        return r.isEmpty() ? QStringLiteral("<none>") : r.first().value(0);
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TDMQuery> query;
    std::unique_ptr<TDM> dm;
    QStringList erros, janelas;
    QString aberturaPng, loginPng;
    int terminados = 0;
    std::function<void()> terminar;
};

TEST_F(InicioTest, PrimeiraExecucaoCriaOBancoEUmaSegundaNaoMudaNada)
{
    copiarScript();
    QFile logimp(dir->filePath(QStringLiteral("LOGIMP.TXT")));
    ASSERT_TRUE(logimp.open(QIODevice::WriteOnly));
    logimp.close();

    PinturasAbertura abertura;
    ASSERT_EQ(iniciar(QStringLiteral("ZUV"), QStringLiteral("ZUV"), QStringLiteral("inicio")), 0)
        << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(janelas, QStringList{QStringLiteral("Login")});
    // The opening screen painted itself first, then painted the line saying that the database
    // was being made.
    const qsizetype criando = abertura.pinturas.indexOf(QStringLiteral("status: Criando o banco de dados..."));
    ASSERT_GE(criando, 0) << abertura.pinturas.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(abertura.pinturas.indexOf(QStringLiteral("tela")), 0);
    EXPECT_EQ(terminados, 0);
    // The database under Dados/, no half-made file, the script and the reference gone.
    EXPECT_TRUE(QFile::exists(dados()));
    EXPECT_FALSE(QFile::exists(dados() + QStringLiteral(".creating")));
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("DBEMPRESA.sql"))));
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("DBEMPRESA.FDB"))));
    EXPECT_EQ(aplicado(), QString()); // the reference matched
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("LOGIMP.TXT"))));
    // The default administrator, logged in.
    EXPECT_GT(CurrentUserCode, 0);
    EXPECT_EQ(CurrentUserName, QStringLiteral("ADMINISTRADOR"));
    EXPECT_EQ(dm->DataCase.UserConected, QStringLiteral("ADMINISTRADOR"));
    // The profit texts of the default rule (markup on cost), each in the place
    // of its use, as the margin recalculation sets them.
    const dmmargens::ExpressoesLucro lucro = dmmargens::expressoesLucro(0);
    EXPECT_EQ(dm->LucroSQLTotal, lucro.Total);
    EXPECT_EQ(dm->LucroSQLAgrupado, lucro.Agrupado);
    EXPECT_EQ(dm->LucroSQLLinha, lucro.Linha);
    EXPECT_EQ(ModuleList.size(), 161u);
    EXPECT_TRUE(dm->BaseDados.Connected());
    EXPECT_TRUE(dm->TmConexao.isActive());
    EXPECT_EQ(vxsplash::form(), nullptr); // the opening screen closed
    EXPECT_FALSE(aberturaPng.isEmpty());
    EXPECT_FALSE(loginPng.isEmpty());
    // The identification file.
    QFile id(dir->filePath(QStringLiteral("IDCFG.DAT")));
    ASSERT_TRUE(id.open(QIODevice::ReadOnly));
    const QString cifrado = QString::fromLatin1(id.readAll()).trimmed();
    EXPECT_EQ(
        Decripta(cifrado, bibglobal::chaveIdentificacao()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
        (QStringList{QStringLiteral("33"), QStringLiteral("TERVALO"),
                     dir->filePath(QStringLiteral("tervalo.INI"))}));
    // The cash book received and the query module attached.
    EXPECT_TRUE(query->QueryByName(QStringLiteral("QCOMIS"))->database() == &dm->BaseDados);
    EXPECT_TRUE(dm->DataCase.GetFormMetric(QStringLiteral("CAIREC"))
                    ->SqlStored.endsWith(
                        QStringLiteral(" WHERE COALESCE(CAI_CREDITO, 0) > COALESCE(CAI_DEBITO, 0)")));
    EXPECT_FALSE(dm->DataCase.GetFormMetric(QStringLiteral("CAIPAG"))->IncludeWhere);
    fechar();

    // A second start (the build put the script back): nothing changes.
    copiarScript();
    const QString usuarios = valor(QStringLiteral("SELECT COUNT(*) FROM USUARIOS"));
    EXPECT_EQ(usuarios, QStringLiteral("1"));
    janelas.clear();
    ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(aplicado(), QString());
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("DBEMPRESA.FDB"))));
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("Dados/DBEMPRESA.old")))); // no safety copy
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("DBEMPRESA.sql"))));
    fechar();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM USUARIOS")), usuarios);
    // Without the mark (a database of an earlier program) the comparison
    // runs: the programmed objects are made again, the tables and the rows
    // stay, and no error is shown.
    fbtest::Database(dados()).execute(QStringLiteral("COMMENT ON DATABASE IS NULL"));
    copiarScript();
    ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(SchemaChanged);
    EXPECT_TRUE(UpgradeErrors.trimmed().isEmpty()) << UpgradeErrors.toStdString();
    for (int i = 0; i < ChangeActions().Count(); ++i)
        EXPECT_NE(ChangeActions().GetItem(i)->ExecType, fbeAddTable) << ChangeActions().GetItem(i)->Descricao.toStdString();
    // The reference was opened beside it: the copy is taken.
    EXPECT_TRUE(QFile::exists(dir->filePath(QStringLiteral("Dados/DBEMPRESA.old"))));
    fechar();
    EXPECT_EQ(valor(QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$DATABASE")),
              vxfirebird::schemaStampOfFile(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql"))));
}

TEST_F(InicioTest, BancoAntigoEAtualizadoComSuasLinhas)
{
    // The working database of an older version: a table, a column and a
    // procedure less, with rows.
    QDir().mkpath(dir->filePath(QStringLiteral("Dados")));
    ASSERT_EQ(fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), dados()),
              QString());
    {
        fbtest::Database db(dados());
        // An older version's database carries no mark of this script.
        db.execute(QStringLiteral("COMMENT ON DATABASE IS NULL"));
        db.execute(QStringLiteral("DROP PROCEDURE SP_SERVERTIME"));
        db.execute(QStringLiteral("ALTER TABLE CAIXA DROP CAI_REMESSAGERADA"));
        db.execute(QStringLiteral("DROP TABLE TABCATEGORIAS"));
        // The fiscal archive before it was searched by operation and id, and
        // the sales, the cash book and the quotes before their lists and
        // alert read along an index; no day of a statistics recount.
        for (const char *indice : {"IX_XML_OPERA_ID", "IX_VEN_DATA_HORA", "IX_CAI_ORDEM", "IX_VEN_VEN_DATAVALIDORCAM",
                                   "IX_PRO_ESTOQUEBAIXO"})
            db.execute(QStringLiteral("DROP INDEX ") + QLatin1String(indice));
        db.execute(QStringLiteral("DROP SEQUENCE GEN_ESTATISTICAS"));
        // The sale lines of the curves read in one join, with the six
        // procedures over them in place.
        db.execute(QStringLiteral(
            "ALTER PROCEDURE SP_VENDAS RETURNS (VEN_CODIGO INTEGER, DATA DATE, PRO_CODIGO INTEGER, PRODUTO "
            "VARCHAR(120), CATEGORIA VARCHAR(50), SETOR VARCHAR(50), FABRICANTE VARCHAR(50), CON_CODIGO "
            "INTEGER, CLIENTE VARCHAR(50), FUN_CODIGO INTEGER, FUNCIONARIO VARCHAR(50), FUN_PROFISSAO "
            "VARCHAR(40), QTDE NUMERIC(18,6), TOTAL NUMERIC(18,2), CUSTO NUMERIC(18,6)) AS BEGIN FOR SELECT "
            "V.VEN_CODIGO, V.VEN_DATA, I.PRO_CODIGO, P.PRO_NOME, V.CON_CODIGO, C.CON_NOME, "
            "COALESCE(I.FUN_CODIGO, V.FUN_CODIGO), F.FUN_NOME, I.VEI_QTDE, I.VEI_QTDE * I.VEI_VALOR FROM "
            "VENDASITENS I JOIN VENDAS V ON V.VEN_CODIGO = I.VEN_CODIGO LEFT JOIN PRODUTOS P ON P.PRO_CODIGO "
            "= I.PRO_CODIGO LEFT JOIN CONTATOS C ON C.CON_CODIGO = V.CON_CODIGO LEFT JOIN FUNCIONARIOS F ON "
            "F.FUN_CODIGO = COALESCE(I.FUN_CODIGO, V.FUN_CODIGO) WHERE V.VEN_PAGO = 0 INTO :VEN_CODIGO, "
            ":DATA, :PRO_CODIGO, :PRODUTO, :CON_CODIGO, :CLIENTE, :FUN_CODIGO, :FUNCIONARIO, :QTDE, :TOTAL "
            "DO SUSPEND; END"));
        db.execute(
            QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) "
                           "VALUES (7, CURRENT_DATE, 'SALDO ANTERIOR', 250, 0)"));
        // No table of the items sold, and a closed sale and a quote.
        for (const char *ddl : {"DROP TRIGGER VENDAS_ITENSVENDIDOS", "DROP TRIGGER VENDASITENS_ITENSVENDIDOS",
                                "DROP PROCEDURE SP_ITENSVENDIDOSREFAZER", "DROP VIEW VW_ITENSVENDIDOS",
                                "DROP TABLE ITENSVENDIDOS", "DROP SEQUENCE GEN_ITENSVENDIDOS"})
            db.execute(QLatin1String(ddl));
        db.execute(QStringLiteral(
            "EXECUTE BLOCK AS BEGIN "
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_PAGO) VALUES (71, CURRENT_DATE, 0); "
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_PAGO) VALUES (72, CURRENT_DATE, 1); "
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, VEI_QTDE, VEI_VALOR) VALUES (711, 71, 3, 2.5); "
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, VEI_QTDE, VEI_VALOR) VALUES (721, 72, 1, 4); END"));
    }
    copiarScript();
    ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(SchemaChanged);
    EXPECT_TRUE(SchemaChangeFlags(QStringLiteral("CAI_REMESSAGERADA")));
    EXPECT_TRUE(SchemaChangeFlags(QStringLiteral("TABCATEGORIAS")));
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("DBEMPRESA.FDB"))));
    fechar();
    EXPECT_EQ(valor(QStringLiteral("SELECT CAI_HISTORICO FROM CAIXA WHERE CAI_CODIGO = 7")),
              QStringLiteral("SALDO ANTERIOR"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = "
                                   "'CAI_REMESSAGERADA'")),
              QStringLiteral("1"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TABCATEGORIAS'")),
        QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'SP_SERVERTIME'")),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM "
                                   "RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = 'IX_XML_OPERA_ID' ORDER BY "
                                   "RDB$FIELD_POSITION)")),
              QStringLiteral("XML_OPERA,XML_ID"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(TRIM(RDB$INDEX_NAME) || ':' || COALESCE(RDB$INDEX_TYPE, 0), ',') "
                                   "FROM (SELECT RDB$INDEX_NAME, RDB$INDEX_TYPE FROM RDB$INDICES WHERE RDB$INDEX_NAME "
                                   "IN ('IX_CAI_ORDEM', 'IX_PRO_ESTOQUEBAIXO', 'IX_VEN_DATA_HORA', 'IX_VEN_VEN_DATAVALIDORCAM') "
                                   "ORDER BY 1)")),
              QStringLiteral("IX_CAI_ORDEM:1,IX_PRO_ESTOQUEBAIXO:0,IX_VEN_DATA_HORA:1,IX_VEN_VEN_DATAVALIDORCAM:0"));
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_ESTATISTICAS'")),
              QStringLiteral("1"));
    // The items sold of the sales it had, written at this first start.
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(ITV_CODIGO || ':' || ITV_TOTAL) FROM ITENSVENDIDOS")),
              QStringLiteral("711:7.50"));
    EXPECT_EQ(valor(QStringLiteral("SELECT GEN_ID(GEN_ITENSVENDIDOS, 0) FROM RDB$DATABASE")), QStringLiteral("1"));
    // The sale lines as this version reads them, and the procedures over them still there.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                   "'SP_VENDAS' AND RDB$PROCEDURE_SOURCE CONTAINING 'FUN_ANTERIOR'")),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(TRIM(RDB$PROCEDURE_NAME), ',') FROM (SELECT "
                                   "RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN "
                                   "('SP_CUSTOPRODUTOCONS', 'SP_CUSTOCLIENTE', 'SP_CUSTOFUNCIONARIO', "
                                   "'SP_MINERA_PROVENDA', 'SP_VENDASMES', 'SP_VENDASPRODMES') ORDER BY 1)")),
              QStringLiteral("SP_CUSTOCLIENTE,SP_CUSTOFUNCIONARIO,SP_CUSTOPRODUTOCONS,SP_MINERA_PROVENDA,"
                             "SP_VENDASMES,SP_VENDASPRODMES"));
}

// An upgrade that cannot finish (a barcode longer than the new schema's
// column) keeps what it applied, tells the clerk and keeps its
// reference: the next start tries again and finishes once the rows allow it.
TEST_F(InicioTest, AtualizacaoComFalhaETentadaDeNovoNoProximoInicio)
{
    QDir().mkpath(dir->filePath(QStringLiteral("Dados")));
    ASSERT_EQ(fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), dados()),
              QString());
    {
        fbtest::Database db(dados());
        db.execute(QStringLiteral("COMMENT ON DATABASE IS NULL"));
        db.execute(QStringLiteral("DROP PROCEDURE SP_SERVERTIME"));
        db.execute(QStringLiteral("ALTER TABLE PRODUTOS ALTER PRO_GARANTIA TYPE VARCHAR(80)"));
        db.execute(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_GARANTIA) VALUES (1, 'A', '") +
                   QString(70, QLatin1Char('G')) + QStringLiteral("')"));
    }
    const QString referencia = dir->filePath(QStringLiteral("DBEMPRESA.FDB"));
    const auto largura = [this] {
        return valor(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                                    "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'PRODUTOS' "
                                    "AND RF.RDB$FIELD_NAME = 'PRO_GARANTIA'"));
    };
    copiarScript();
    ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(erros.size(), 1) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral("Erro de Atualização|"))) << erros.first().toStdString();
    EXPECT_TRUE(QFile::exists(referencia));
    fechar();
    // What succeeded stays; the column keeps its width; no mark yet.
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'SP_SERVERTIME'")),
              QStringLiteral("1"));
    EXPECT_EQ(largura(), QStringLiteral("80"));
    EXPECT_NE(valor(QStringLiteral("SELECT COALESCE(RDB$DESCRIPTION, '') FROM RDB$DATABASE")),
              vxfirebird::schemaStampOfFile(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql"))));

    // The barcode corrected, the next start (no script now) finishes.
    fbtest::Database(dados()).execute(QStringLiteral("UPDATE PRODUTOS SET PRO_GARANTIA = '1 ANO' WHERE PRO_CODIGO = 1"));
    erros.clear();
    ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(SchemaChanged);
    EXPECT_FALSE(QFile::exists(referencia));
    fechar();
    EXPECT_EQ(largura(), QStringLiteral("50"));
    EXPECT_EQ(valor(QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$DATABASE")),
              vxfirebird::schemaStampOfFile(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql"))));
}

TEST_F(InicioTest, BancoEmUsoNaoEAtualizado)
{
    QDir().mkpath(dir->filePath(QStringLiteral("Dados")));
    ASSERT_EQ(fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), dados()),
              QString());
    {
        fbtest::Database db(dados());
        db.execute(QStringLiteral("COMMENT ON DATABASE IS NULL"));
        db.execute(QStringLiteral("DROP PROCEDURE SP_SERVERTIME"));
    }
    copiarScript();
    QStringList avisos;
    setCompareInUseHandler([&avisos](const QString &m) { avisos << m; });
    {
        fbtest::Database outro(dados()); // another program holds the database
        ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(QStringLiteral("ele está em uso")));
    EXPECT_FALSE(SchemaChanged);
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("DBEMPRESA.FDB"))));
    fechar();
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'SP_SERVERTIME'")),
              QStringLiteral("0"));
}

TEST_F(InicioTest, ErroNoInicioParaARotinaEOProgramaSegue)
{
    // A failing cleaning statement before the login, and a template that
    // cannot be stored after it: each is told, the start-up stops there
    // (no watchdog, the opening screen stays) and the program goes on.
    struct Caso
    {
        const char *nome;
        const char *gatilho;
        bool login;
    };
    for (const Caso &c :
         {Caso{"limpeza",
               "CREATE TRIGGER T_TESTE FOR COMANDASLOG BEFORE DELETE AS BEGIN EXCEPTION E_TESTE; END", false},
          Caso{"modelo",
               "CREATE TRIGGER T_TESTE FOR DOCUMENTOS BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END",
               true}}) {
        SCOPED_TRACE(c.nome);
        fechar();
        QFile::remove(dados());
        QDir().mkpath(dir->filePath(QStringLiteral("Dados")));
        ASSERT_EQ(fbtest::workingDatabase(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql")), dados()),
                  QString());
        {
            fbtest::Database db(dados());
            db.execute(QStringLiteral("CREATE EXCEPTION E_TESTE 'inicio parado'"));
            db.execute(QString::fromLatin1(c.gatilho));
            db.execute(QStringLiteral(
                "INSERT INTO COMANDASLOG (COL_CODIGO, COL_DATA) VALUES (1, CURRENT_DATE - 91)"));
        }
        const QString modelo = dir->filePath(QStringLiteral("Modelos/RECIBO.rtf"));
        QDir().mkpath(QFileInfo(modelo).absolutePath());
        QFile f(modelo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 recibo}");
        f.close();
        erros.clear();
        janelas.clear();
        EXPECT_EQ(iniciar(), 0);
        ASSERT_EQ(erros.size(), 1);
        EXPECT_TRUE(erros.first().contains(QStringLiteral("inicio parado"))) << erros.first().toStdString();
        EXPECT_EQ(janelas.contains(QStringLiteral("Login")), c.login);
        EXPECT_FALSE(dm->TmConexao.isActive());
        ASSERT_NE(vxsplash::form(), nullptr);
        apptest::saveScreen(vxsplash::form(), QStringLiteral("inicio_erro_") + QLatin1String(c.nome));
        EXPECT_TRUE(QFile::exists(modelo)); // not imported, kept for the next start
        splash_encerra();
        QFile::remove(modelo);
    }
}

TEST_F(InicioTest, ConexaoCanceladaEncerraOPrograma)
{
    // No database, no script, no settings: the connection dialog is shown and cancelled.
    int dialogos = 0;
    struct Cancela : TVXDBConnectDialog
    {
        int *n;
        bool Execute() override { return ++*n, false; }
        QString Server() const override { return {}; }
        QString Path() const override { return {}; }
        QString Port() const override { return {}; }
        QString User() const override { return {}; }
        QString Password() const override { return {}; }
        bool UseConfig() const override { return false; }
    };
    VXDBManager()->CreateConnectDialog = [&dialogos] {
        auto d = std::make_unique<Cancela>();
        d->n = &dialogos;
        return d;
    };
    EXPECT_EQ(iniciar(), 1);
    VXDBManager()->CreateConnectDialog = nullptr;
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(erros, QStringList{QStringLiteral("Erro|Não foi possível conectar ao banco de dados !")});
    EXPECT_TRUE(janelas.isEmpty()); // no login
    EXPECT_FALSE(dm->TmConexao.isActive());
    EXPECT_EQ(vxsplash::form(), nullptr);
    EXPECT_FALSE(QFile::exists(dados()));
}

TEST_F(InicioTest, PermissoesDeCamposAcompanhamCadaLogin)
{
    copiarScript();
    ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    // A seller without the date, returns-value and payment rights.
    OpenUserTable();
    vxdb::SqlDataSet &u = *UserTable();
    u.Append();
    u.FieldByName(QStringLiteral("USU_NOME")).setAsString(QStringLiteral("VENDEDOR"));
    u.FieldByName(QStringLiteral("USU_LOGNOME"))
        .setAsString(Encripta(QStringLiteral("VENDEDOR"), vxusercontrol::UserControlKey()));
    u.FieldByName(QStringLiteral("USU_LOGSENHA"))
        .setAsString(vxusercontrol::HashPassword(QStringLiteral("123"), 1000));
    PermissionText.clear();
    for (const TModuleList &m : ModuleList)
        WritePermission(m.ID, m.ID == QLatin1String("VEN"));
    StorePermissions();
    VXDBManager()->PostDataSet(&u);
    CloseUserTable();

    TVXDataCase &dc = dm->DataCase;
    // A date default in any letter case counts.
    TFieldMetric *obs = dc.FindFieldMetric(QStringLiteral("VEN"), QStringLiteral("VEN_OBS"));
    ASSERT_NE(obs, nullptr);
    obs->DataDefaultValue = QStringLiteral("Today");
    TFieldMetric *valor = dc.FindFieldMetric(QStringLiteral("DEVOL"), QStringLiteral("VALOR"));
    TFieldMetric *total = dc.FindFieldMetric(QStringLiteral("DEVOL"), QStringLiteral("TOTAL"));
    TFieldMetric *pagamento = dc.FindFieldMetric(QStringLiteral("CAI"), QStringLiteral("CAI_PAGAMENTO"));
    TFieldMetric *fiado = dc.FindFieldMetric(QStringLiteral("VEN"), QStringLiteral("VEN_FIADO"));
    // A date field the catalogue shows closed follows the date right too.
    TFieldMetric *gtin = dc.FindFieldMetric(QStringLiteral("PRC"), QStringLiteral("PRC_DATA"));
    ASSERT_TRUE(valor && total && pagamento && fiado && gtin);
    EXPECT_FALSE(gtin->DataReadOnly); // the administrator who started holds it
    const TDataVisible desenho = valor->DataVisible;
    EXPECT_TRUE(desenho.has(dtGrid));

    ASSERT_TRUE(loginOutro(QStringLiteral("VENDEDOR"), QStringLiteral("123")));
    EXPECT_EQ(dc.UserConected, QStringLiteral("VENDEDOR"));
    EXPECT_TRUE(obs->DataReadOnly);
    EXPECT_EQ(obs->DataIsNullValue, QStringLiteral("Today"));
    EXPECT_TRUE(pagamento->DataReadOnly);
    EXPECT_TRUE(fiado->DataReadOnly);
    EXPECT_TRUE(gtin->DataReadOnly);
    EXPECT_EQ(valor->DataVisible, TDataVisible());
    EXPECT_EQ(total->DataVisible, TDataVisible());
    EXPECT_TRUE(dc.HideDetails);
    EXPECT_TRUE(dc.WorkDate.isValid());

    // The administrator afterwards: every mark undone, the values shown again.
    ASSERT_TRUE(loginOutro(QStringLiteral("ZUV"), QStringLiteral("ZUV")));
    EXPECT_FALSE(obs->DataReadOnly);
    EXPECT_FALSE(pagamento->DataReadOnly);
    EXPECT_FALSE(fiado->DataReadOnly);
    EXPECT_FALSE(gtin->DataReadOnly);
    EXPECT_EQ(valor->DataVisible, desenho);
    EXPECT_FALSE(dc.HideDetails);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(InicioTest, ImpressorasDoBancoPassamUmaVezParaAEstacao)
{
    copiarScript();
    ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    const QString ini = dir->filePath(QStringLiteral("impressao.ini"));
    EXPECT_EQ(ArquivoImpressao(), ini);
    struct Caso
    {
        int etiqueta;
        int esperado;
    };
    for (const Caso c : {Caso{1, 2}, Caso{0, 0}, Caso{5, 0}}) {
        QFile::remove(ini);
        fbtest::Database(dados()).execute(QStringLiteral("DELETE FROM IMPRESSAO"));
        fbtest::Database(dados()).execute(
            QStringLiteral(
                "INSERT INTO IMPRESSAO (IMP_CODIGO, IMP_FORMATOVENDA, IMP_PRINTERNAME, IMP_ETIQUETAPROD, "
                "IMP_PRINTERNAMECOZ3) VALUES (1, 4, 'BALCAO', %1, 'COZINHA 3')")
                .arg(c.etiqueta));
        dm->IMPOLD.Close();
        dm->IMPOLD.Open();
        CarregarImpressoras();
        EXPECT_EQ(LoadConfigFile(ini, QStringLiteral("RELATORIOS"), QStringLiteral("ETIQUETA_PRODUCAO"), -1)
                      .toInt(),
                  c.esperado);
        EXPECT_EQ(LoadConfigFile(ini, QStringLiteral("GERAL"), QStringLiteral("FORMATO"), -1).toInt(), 4);
        EXPECT_EQ(LoadConfigFile(ini, QStringLiteral("CUPOM_PADRAO"), QStringLiteral("IMPRESSORA"), QString())
                      .toString(),
                  QStringLiteral("BALCAO"));
        EXPECT_EQ(
            LoadConfigFile(ini, QStringLiteral("CUPOM_COZINHA3"), QStringLiteral("IMPRESSORA"), QString())
                .toString(),
            QStringLiteral("COZINHA 3"));
    }
    // The carry-over happens once: a changed legacy row leaves the workstation alone.
    fbtest::Database(dados()).execute(
        QStringLiteral("UPDATE IMPRESSAO SET IMP_FORMATOVENDA = 9, IMP_PRINTERNAME = 'OUTRA'"));
    dm->IMPOLD.Close();
    dm->IMPOLD.Open();
    CarregarImpressoras();
    EXPECT_EQ(LoadConfigFile(ini, QStringLiteral("GERAL"), QStringLiteral("FORMATO"), -1).toInt(), 4);
    EXPECT_EQ(LoadConfigFile(ini, QStringLiteral("CUPOM_PADRAO"), QStringLiteral("IMPRESSORA"), QString())
                  .toString(),
              QStringLiteral("BALCAO"));
    // Keys written by the workstation's settings go to the same file.
    SalvarConfigEstacao(QStringLiteral("GERAL"), QStringLiteral("GAVETAVIAS"), 3);
    EXPECT_EQ(LoadConfigFile(ini, QStringLiteral("GERAL"), QStringLiteral("GAVETAVIAS"), 0).toInt(), 3);
}

TEST_F(InicioTest, VigiaReconectaOuReiniciaOPrograma)
{
    copiarScript();
    ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    QStringList reinicios;
    inicio::setIniciarProcesso([&reinicios](const QString &programa, const QStringList &argumentos) {
        reinicios << programa + QLatin1Char('|') + argumentos.join(QLatin1Char(' '));
        return true;
    });
    auto derrubar = [this] {
        vxdb::Query q(&dm->BaseDados, &dm->DBTrans);
        q.setSQL(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
        q.Open();
        const QString id = q.Fields(0).AsString();
        q.Close();
        fbtest::Database(dados()).execute(
            QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ") + id);
    };

    // With datasets open, a lost connection comes back with them.
    dm->CFG.Open();
    dm->PRO.Open();
    derrubar();
    dm->TmConexaoTimer();
    EXPECT_TRUE(reinicios.isEmpty());
    EXPECT_TRUE(dm->BaseDados.Connected());
    EXPECT_TRUE(dm->CFG.Active());
    EXPECT_TRUE(dm->PRO.Active());
    EXPECT_FALSE(dm->VEN.Active());
    EXPECT_TRUE(dm->TmConexao.isActive());
    EXPECT_NO_THROW(dm->CFG.Refresh());

    // An edit in progress is kept: nothing happens until the next tick.
    derrubar();
    dm->PRO.Insert();
    dm->TmConexaoTimer();
    EXPECT_TRUE(reinicios.isEmpty());
    EXPECT_EQ(dm->PRO.State(), vxdb::DataSetState::Insert);
    dm->PRO.Cancel();

    // With no dataset open the program is restarted with its arguments,
    // by the running timer, within 2 s: this copy ends without asking and
    // the new one starts only once its database is detached.
    int saidas = 0;
    inicio::setSairDosLacos([&saidas] { ++saidas; });
    dm->BaseDados.CloseDataSets();
    QElapsedTimer relogio;
    relogio.start();
    while (!inicio::ReinicioPendente() && relogio.elapsed() < 2500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(inicio::ReinicioPendente());
    EXPECT_LE(relogio.elapsed(), 2100);
    EXPECT_EQ(saidas, 1);
    EXPECT_TRUE(reinicios.isEmpty());
    fechar();
    EXPECT_TRUE(inicio::ReiniciarSePedido());
    EXPECT_FALSE(inicio::ReiniciarSePedido()); // one copy only
    inicio::setSairDosLacos({});
    ASSERT_EQ(reinicios.size(), 1);
    EXPECT_EQ(reinicios.first(), vxinifile::programPath() + QLatin1Char('|') +
                                     QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')));
}

TEST_F(InicioTest, SairNoLoginEncerraSemJanelaPrincipal)
{
    copiarScript();
    fechar();
    query = std::make_unique<TDMQuery>();
    dm = std::make_unique<TDM>();
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Login"), [](QDialog &d) {
        dynamic_cast<TFrmUsuLogin &>(d).BtnSair->Click();
        return d.result();
    });
    EXPECT_EQ(dm->DataModuleCreate(), TDM::InicioEncerrado);
    ASSERT_EQ(respostas.opened().size(), 1);
    EXPECT_EQ(respostas.opened().first().title, QStringLiteral("Login"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(dm->BaseDados.Connected());
    EXPECT_FALSE(dm->TmConexao.isActive());
}

TEST_F(InicioTest, PedidoDeParadaEncerraSemOutraCopia)
{
    copiarScript();
    QStringList reinicios;
    inicio::setIniciarProcesso([&reinicios](const QString &programa, const QStringList &) {
        reinicios << programa;
        return true;
    });
    int saidas = 0;
    inicio::setSairDosLacos([&saidas] { ++saidas; });
    os::installStopSignals([] { inicio::EncerrarPrograma(); });
    ASSERT_EQ(iniciar(), 0) << erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(dm->TmConexao.isActive());
    // The engine is up and attached: the signal reaches the program, not it.
    ::raise(SIGTERM);
    QElapsedTimer relogio;
    relogio.start();
    while (saidas == 0 && relogio.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(saidas, 1);
    EXPECT_TRUE(os::stopRequested());
    EXPECT_FALSE(dm->TmConexao.isActive());
    EXPECT_TRUE(dm->BaseDados.Connected()); // detached by the normal shutdown, not by the engine
    // The watchdog never answers a stop with a new copy.
    ReiniciarPrograma();
    EXPECT_FALSE(inicio::ReinicioPendente());
    fechar();
    EXPECT_FALSE(inicio::ReiniciarSePedido());
    EXPECT_TRUE(reinicios.isEmpty());
    // A start while a stop is pending ends before the login.
    ::raise(SIGINT);
    QCoreApplication::processEvents();
    janelas.clear();
    EXPECT_EQ(iniciar(), TDM::InicioEncerrado);
    EXPECT_TRUE(janelas.isEmpty());
    os::resetStopSignals();
    inicio::setSairDosLacos({});
}

} // namespace
