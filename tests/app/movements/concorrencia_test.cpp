// A sale closed while another workstation holds one of its products: the
// save is rolled back and run again from what the clerk typed, and ends
// saved once; when the product stays held through every try the clerk gets
// one message, nothing of the sale is stored and the sale stays on screen to
// be saved again. The question about settled entries comes before the post,
// while no product row is held, and once per save.
#include "appfixture.h"

#include "entrypoints.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

const char *const kImpressoesConcorrencia[] = {
    "ImprimirVenda",     "ImprimirVendaFiado",    "ImprimirVendaTicket",       "ImprimirParcelamento",
    "ImprimirVendaProd", "ImprimirVendaProdEtiq", "ImprimirVendaCupomProdutos"};

class VendaConcorrente : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        attachQueryModule();
        ASSERT_TRUE(pasta.isValid());
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        vxcaixa::ExigirFinalizar = false;
        vxcaixa::ExigirValorIgual = false;
        ClearModules();
        AddModule(QStringLiteral("VENDES"), QStringLiteral("VENDES"), true);
        for (const char *nome : kImpressoesConcorrencia)
            entrypoints::RegisterPrint(QLatin1String(nome),
                                       [this, nome](const QVariantList &) { impressoes << QLatin1String(nome); });
        // Each try of the save passes here once (the completion's own
        // levelling post too, which is not counted).
        dm->VEN.BeforePost = [this, antes = dm->VEN.BeforePost](vxdb::DataSet &d) {
            if (!dm->Concluindo)
                ++tentativas;
            antes(d);
        };
        exec(QStringLiteral("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) "
                            "VALUES (900, CURRENT_DATE, 10, 50, 0)"));
        exec(QStringLiteral("INSERT INTO ESTOQUE (EST_CODIGO, EST_DATA, PRO_CODIGO, EST_ENTRADA, EST_SAIDA) "
                            "VALUES (901, CURRENT_DATE, 14, 50, 0)"));
        // A quote of two products, as the record window leaves it before the closing save.
        exec(QStringLiteral(
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
            "VEN_ENTREGA, VEN_FRETE, VEN_ABATIMENTO, VEN_TROCO, PDV_CODIGO) VALUES (300, CURRENT_DATE, "
            "CURRENT_TIME, 2, 1, 1, 0, 0, 0, 0, 1)"));
        exec(QStringLiteral(
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
            "VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, NTF_CODIGO) VALUES "
            "(3001, 300, 14, 1, 1, 20, 0, 0, 1, 1, 0)"));
        exec(QStringLiteral(
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
            "VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, NTF_CODIGO) VALUES "
            "(3002, 300, 10, 1, 2, 40, 0, 0, 1, 1, 0)"));
        exec(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(300)"));
        estoque10 = value(QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10")).toDouble();
    }
    void TearDown() override
    {
        if (outro) {
            if (outraTr.InTransaction())
                outraTr.Rollback();
            outro->Close();
        }
        for (const char *nome : kImpressoesConcorrencia)
            entrypoints::Unregister(QLatin1String(nome));
        caixa_closedataset();
        ClearModules();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }

    // The manager's transaction waits at most `segundos` for a held row.
    void esperaBloqueio(int segundos)
    {
        if (dm->DBTrans.InTransaction())
            dm->DBTrans.Commit();
        VXDBSetLockTimeout(dm->DBTrans, segundos);
    }
    vxdb::DataSet &abrir()
    {
        dm->DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), 300}});
        return dm->VEN;
    }
    vxdb::Field &campo(const char *nome) { return dm->VEN.FieldByName(QLatin1String(nome)); }
    // The clerk closes the sale: part in PIX, the rest levelled in cash.
    void fechar()
    {
        dm->VEN.Edit();
        campo("VEN_PAGO").setAsInteger(0);
        campo("VEN_PIX").setAsCurrency(rtl::Currency(30.0));
    }

    // The other workstation writes a row (by default it moves product 10) and
    // keeps its transaction open.
    void outroSegura(const QString &sql = QStringLiteral(
                         "UPDATE PRODUTOS SET PRO_ESTOQUE = PRO_ESTOQUE + 5 WHERE PRO_CODIGO = 10"))
    {
        outro = std::make_unique<vxdb::Database>();
        outro->setDatabaseName(path);
        outro->Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        outro->Open();
        outraTr.setDefaultDatabase(outro.get());
        outraTr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                         << QStringLiteral("wait");
        outraTr.StartTransaction();
        vxdb::Query q(outro.get(), &outraTr);
        q.setSQL(sql);
        q.ExecSQL();
    }

    // Whether a third workstation could move product 10 at once.
    bool produtoLivre()
    {
        fbtest::Database terceiro(path);
        fbtest::Transaction t(terceiro, false);
        try {
            t.execute(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = PRO_ESTOQUE WHERE PRO_CODIGO = 10"));
        } catch (const fbtest::Error &) {
            return false;
        }
        t.rollback();
        return true;
    }

    QStringList linhas(const QString &sql)
    {
        fbtest::Database db(path);
        QStringList out;
        for (const QStringList &r : db.rows(sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }
    // The cash book, the ledger and the stock of the sale.
    QStringList caixa()
    {
        return linhas(QStringLiteral("SELECT CAI_FORMA, CAI_CREDITO FROM CAIXA WHERE CAI_ID = 'VEN300' "
                                     "ORDER BY CAI_CODIGO"));
    }
    QStringList razao()
    {
        return linhas(QStringLiteral("SELECT PRO_CODIGO, ESC_QTDE FROM ESTOQUECONTA WHERE ESC_ID = 'VEN300' "
                                     "ORDER BY PRO_CODIGO"));
    }

    QTemporaryDir pasta;
    QStringList impressoes;
    int tentativas = 0;
    double estoque10 = 0;
    std::unique_ptr<vxdb::Database> outro;
    vxdb::Transaction outraTr;
};

} // namespace

// The other workstation writes the sale's own row: the head's post waits for
// it and, once it commits, meets an update conflict.
const QString kOutroNaVenda = QStringLiteral("UPDATE VENDAS SET VEN_HORA = VEN_HORA WHERE VEN_CODIGO = 300");

TEST_F(VendaConcorrente, AConflictIsTriedAgainAndTheSaleIsSavedOnce)
{
    abrir();
    outroSegura(kOutroNaVenda);
    // The other workstation commits while the completion waits for the sale.
    std::thread confirma([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        outraTr.Commit();
    });
    fechar();
    try {
        VXDBManager()->PostDataSet(&dm->VEN);
    } catch (...) {
        confirma.join();
        throw;
    }
    confirma.join();

    EXPECT_EQ(tentativas, 2) << "the save was not run again after the conflict";
    EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Browse);
    EXPECT_EQ(campo("VEN_PAGO").AsInteger(), 0);
    EXPECT_EQ(campo("VEN_DINHEIRO").AsCurrency(), rtl::Currency(70.0));
    EXPECT_EQ(caixa(), (QStringList{QStringLiteral("PIX|30.00"), QStringLiteral("DINHEIRO|70.00")}));
    EXPECT_EQ(razao(), (QStringList{QStringLiteral("10|-2.000000"), QStringLiteral("14|-1.000000")}));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10")).toDouble(),
                     estoque10 - 2);
    EXPECT_EQ(impressoes.count(QStringLiteral("ImprimirVenda")), 1) << impressoes.join(',').toStdString();
    EXPECT_EQ(impressoes.count(QStringLiteral("ImprimirVendaCupomProdutos")), 1);
}

TEST_F(VendaConcorrente, ConflictsMetWithinTheLockWaitAreTriedAgainHoweverManyTheyAre)
{
    // Many workstations on the same rows: each try meets another sale that
    // commits the row a moment later, more tries in a row than a fixed
    // count of them would allow, all well inside the lock wait.
    constexpr int kEspera = 3;
    constexpr int kConflitos = 2 * TVXDBManager::SaveAttempts;
    esperaBloqueio(kEspera);
    abrir();
    outroSegura(kOutroNaVenda);
    outraTr.Commit();
    std::thread confirma;
    auto antes = dm->VEN.BeforePost;
    dm->VEN.BeforePost = [&](vxdb::DataSet &d) {
        antes(d);
        if (confirma.joinable())
            confirma.join();
        if (dm->Concluindo || tentativas > kConflitos)
            return;
        outraTr.StartTransaction();
        vxdb::Query q(outro.get(), &outraTr);
        q.setSQL(kOutroNaVenda);
        q.ExecSQL();
        // It commits once this workstation's save waits for the row, so that
        // every try meets it (a fixed pause may end before the save comes).
        confirma = std::thread([this] {
            vxdb::Transaction olhar(outro.get());
            olhar.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version");
            vxdb::Query m(outro.get(), &olhar);
            m.setSQL(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                    "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'VENDAS'"));
            QElapsedTimer espera;
            espera.start();
            while (espera.elapsed() < 2000) {
                olhar.StartTransaction();
                m.Open();
                const int esperando = m.Fields(0).AsInteger();
                m.Close();
                olhar.Commit();
                if (esperando > 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            outraTr.Commit();
        });
    };
    auto fim = qScopeGuard([&] {
        if (confirma.joinable())
            confirma.join();
    });
    fechar();
    QElapsedTimer tempo;
    tempo.start();
    VXDBManager()->PostDataSet(&dm->VEN);
    const qint64 decorrido = tempo.elapsed();
    std::printf("[ figures  ] %d conflicts in a row, lock wait %d s: saved at try %d after %lld ms\n", kConflitos,
                kEspera, tentativas, static_cast<long long>(decorrido));
    // Saved at the try after the last conflict: the tries' budget (the waits
    // for the row and the pauses between tries) was not spent. The time on
    // the clock is only printed: a loaded machine stretches it.
    EXPECT_EQ(tentativas, kConflitos + 1);
    EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Browse);
    EXPECT_EQ(caixa(), (QStringList{QStringLiteral("PIX|30.00"), QStringLiteral("DINHEIRO|70.00")}));
    EXPECT_EQ(razao(), (QStringList{QStringLiteral("10|-2.000000"), QStringLiteral("14|-1.000000")}));
}

TEST_F(VendaConcorrente, AProductAnotherWorkstationMovesIsWaitedForAndTheSaleSavedAtTheFirstTry)
{
    abrir();
    outroSegura();
    // The other workstation commits while the completion waits for product 10:
    // the completion locks the products before it books them, so it goes on
    // from the committed stock instead of failing with an update conflict.
    std::thread confirma([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        outraTr.Commit();
    });
    fechar();
    try {
        VXDBManager()->PostDataSet(&dm->VEN);
    } catch (...) {
        confirma.join();
        throw;
    }
    confirma.join();

    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(razao(), (QStringList{QStringLiteral("10|-2.000000"), QStringLiteral("14|-1.000000")}));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10")).toDouble(),
                     estoque10 + 5 - 2);
}

TEST_F(VendaConcorrente, AConflictOnEveryTryEndsInOneMessageWithTheSaleStillOnScreen)
{
    // The tries share the lock wait: the clerk waits the wait and the short
    // pauses between tries, not the wait once a try.
    constexpr int kEspera = 2;
    esperaBloqueio(kEspera);
    abrir();
    const QStringList caixaAntes = caixa();
    outroSegura();
    fechar();
    QElapsedTimer tempo;
    tempo.start();
    try {
        VXDBManager()->PostDataSet(&dm->VEN);
        FAIL() << "the sale was saved over a product held throughout";
    } catch (const vxdb::EDatabaseError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Outro terminal está alterando os mesmos registros. Tente salvar novamente."));
        // What the clerk reads says first what happened, and nothing else.
        EXPECT_EQ(VXDBErrorText(e),
                  QStringLiteral("Outro terminal está alterando os mesmos registros. Tente salvar novamente."));
    }
    const qint64 decorrido = tempo.elapsed();
    // The pauses of SaveAttempts tries take 300 ms at most.
    EXPECT_LT(decorrido, kEspera * 1000 + 300 + 400) << "the tries waited past the lock wait";
    EXPECT_GE(decorrido, kEspera * 1000 - 100) << "the save gave up before the lock wait";
    EXPECT_GE(tentativas, 1);
    EXPECT_LE(tentativas, TVXDBManager::SaveAttempts);
    std::printf("[ figures  ] lock held throughout, lock wait %d s: message after %lld ms, %d tries\n", kEspera,
                static_cast<long long>(decorrido), tentativas);
    // Nothing of the sale was stored; the clerk's values are on screen.
    EXPECT_EQ(value(QStringLiteral("SELECT VEN_PAGO FROM VENDAS WHERE VEN_CODIGO = 300")), QStringLiteral("1"));
    EXPECT_EQ(caixa(), caixaAntes);
    EXPECT_TRUE(razao().isEmpty()) << razao().join(',').toStdString();
    EXPECT_TRUE(impressoes.isEmpty()) << impressoes.join(',').toStdString();
    EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Edit);
    EXPECT_EQ(campo("VEN_PAGO").AsInteger(), 0);
    EXPECT_EQ(campo("VEN_PIX").AsCurrency(), rtl::Currency(30.0));

    // Once the other workstation is done the same save goes through, once.
    outraTr.Rollback();
    VXDBManager()->PostDataSet(&dm->VEN);
    EXPECT_EQ(caixa(), (QStringList{QStringLiteral("PIX|30.00"), QStringLiteral("DINHEIRO|70.00")}));
    EXPECT_EQ(razao(), (QStringList{QStringLiteral("10|-2.000000"), QStringLiteral("14|-1.000000")}));
    EXPECT_EQ(impressoes.count(QStringLiteral("ImprimirVenda")), 1);
}

TEST_F(VendaConcorrente, ATryAfterAConflictWaitsOnlyWhatIsLeftOfTheLockWait)
{
    constexpr int kEspera = 2;
    esperaBloqueio(kEspera);
    abrir();
    // The other workstation holds the sale's row for 1.5 s; as it commits a
    // third one takes product 10 and keeps it: the second try must not wait
    // a whole lock wait again.
    outroSegura(kOutroNaVenda);
    vxdb::Database terceiro;
    terceiro.setDatabaseName(path);
    terceiro.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    terceiro.Open();
    vxdb::Transaction terceiraTr(&terceiro);
    terceiraTr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                        << QStringLiteral("wait");
    std::thread confirma([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        terceiraTr.StartTransaction();
        vxdb::Query q(&terceiro, &terceiraTr);
        q.setSQL(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = PRO_ESTOQUE + 1 WHERE PRO_CODIGO = 10"));
        q.ExecSQL();
        outraTr.Commit();
    });
    auto junta = qScopeGuard([&] {
        confirma.join();
        if (terceiraTr.InTransaction())
            terceiraTr.Rollback();
        terceiro.Close();
    });
    fechar();
    QElapsedTimer tempo;
    tempo.start();
    EXPECT_THROW(VXDBManager()->PostDataSet(&dm->VEN), vxdb::EDatabaseError);
    const qint64 decorrido = tempo.elapsed();
    EXPECT_GE(tentativas, 2) << "the conflict was not tried again";
    EXPECT_LT(decorrido, kEspera * 1000 + 300 + 400) << "the second try waited a whole lock wait again";
    std::printf("[ figures  ] conflict at 1.5 s, then a held product, lock wait %d s: message after %lld ms\n",
                kEspera, static_cast<long long>(decorrido));
    EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Edit);
    EXPECT_TRUE(razao().isEmpty()) << razao().join(',').toStdString();
}

TEST_F(VendaConcorrente, SettledEntriesAreAskedAboutBeforeTheLocksAndOncePerSave)
{
    abrir();
    fechar();
    VXDBManager()->PostDataSet(&dm->VEN);
    exec(QStringLiteral("UPDATE CAIXA SET CAI_PAGAMENTO = CAI_VENCIMENTO WHERE CAI_ID = 'VEN300'"));
    tentativas = 0;

    // The other workstation holds the sale's row and commits while the sale
    // waits for it: the save is tried again.
    outroSegura(kOutroNaVenda);
    std::thread confirma;
    ui::ModalAnswers respostas;
    QStringList perguntas;
    bool livreAoPerguntar = false;
    respostas.add(QStringLiteral("Aviso"), [&](QDialog &d) {
        auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
        perguntas << (l ? l->text() : QString());
        livreAoPerguntar = produtoLivre();
        if (!confirma.joinable())
            confirma = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                outraTr.Commit();
            });
        return 1;
    });
    // Back to a quote: the items come back to the stock, the entries go.
    dm->VEN.Edit();
    campo("VEN_PAGO").setAsInteger(1);
    auto junta = qScopeGuard([&] {
        if (confirma.joinable())
            confirma.join();
    });
    VXDBManager()->PostDataSet(&dm->VEN);
    junta.dismiss();
    ASSERT_TRUE(confirma.joinable()) << "no question was asked";
    confirma.join();
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Esta venda possui parcelas já pagas no financeiro, que "
                                                    "serão excluídas e lançadas novamente. Deseja continuar?")});
    EXPECT_TRUE(livreAoPerguntar) << "the question was asked while the sale held its products";
    EXPECT_TRUE(caixa().isEmpty()) << caixa().join(',').toStdString();
    EXPECT_TRUE(razao().isEmpty()) << razao().join(',').toStdString();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10")).toDouble(),
                     estoque10);
}
