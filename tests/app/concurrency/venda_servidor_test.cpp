// The program's own sale completion on a private Firebird server whose
// connection is lost as the sale's commit goes out. The answer lost (the
// server committed): once the connection is back the workstation reads the
// sale as stored and tells the clerk it was saved, once, and its receipt
// prints; the sale is stored once and is not left on screen to be saved
// again. The commit lost (the
// server never got it): the clerk is told so and the sale, still on screen
// as typed, is saved again once.
#include "appfixture.h"
#include "dm.h"
#include "entrypoints.h"
#include "platform/db/fbapi.h"
#include "platform/db/vxdb.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "privateserver.h"
#include "relay.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_usercontrol.h"
#include "workstations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <memory>
#include <vector>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

const char *const kImpressoes[] = {"ImprimirVenda",        "ImprimirVendaProd",   "ImprimirVendaProdEtiq",
                                   "ImprimirVendaFiado",   "ImprimirVendaTicket", "ImprimirParcelamento",
                                   "ImprimirVendaCupomProdutos"};

QStringList linhas(vxdb::Database &db, const QString &sql)
{
    vxdb::Transaction t(&db);
    vxdb::Query q(&db, &t);
    q.setSQL(sql);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next()) {
        QStringList r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r << q.Fields(i).AsString();
        out << r.join(QLatin1Char('|'));
    }
    q.Close();
    t.Commit();
    return out;
}


class VendaNoServidor : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!vxtest::PrivateServer::installed())
            GTEST_SKIP() << "no Firebird server installed (package firebird3.0-server)";
        const QString porQue = servidor.start();
        ASSERT_TRUE(porQue.isEmpty()) << porQue.toStdString();
        const QString erro = concorrencia::criarLoja(servidor, QStringLiteral("LOJA.FDB"), loja);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();

        for (const char *nome : kImpressoes)
            entrypoints::RegisterPrint(QLatin1String(nome),
                                       [this, nome](const QVariantList &) { impressoes << QLatin1String(nome); });
        rede = std::make_unique<vxtest::Relay>(servidor.port);
        dm.BaseDados.setDatabaseName(QStringLiteral("127.0.0.1/%1:%2")
                                         .arg(rede->port)
                                         .arg(servidor.path(QStringLiteral("LOJA.FDB"))));
        dm.BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=") + loja.senha
                              << QStringLiteral("lc_ctype=WIN1252") << QStringLiteral("connect_timeout=10");
        dm.BaseDados.Open();
        dm.AttachManager();
        caixa_configurar(apptest::cashBookConfig());
        esperaAntes = gerente.ServerWait;
        gerente.ServerWait = kLimite;
        gerente.ReportSaved = [this](const QString &t) { avisos << t; };

        // A quote of two products, as the record window leaves it.
        numero = loja.ultimaVenda + 1;
        {
            vxdb::UnitOfWork w(dm.DBTrans);
            vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
            q.setSQL(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, "
                                    "VEN_PAGO, VEN_ENTREGA, VEN_FRETE, VEN_ABATIMENTO, VEN_TROCO) VALUES (%1, "
                                    "CURRENT_DATE, CURRENT_TIME, 1, 1, 1, 0, 0, 0, 0)")
                         .arg(numero));
            q.ExecSQL();
            for (int i = 0; i < 2; ++i) {
                q.setSQL(QStringLiteral("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, "
                                        "VEI_QTDE, VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, "
                                        "NTF_CODIGO) VALUES (GEN_ID(GEN_VENDASITENS_ID, 1), %1, %2, 1, 1, 20, 0, 0, "
                                        "1, 1, 0)")
                             .arg(numero)
                             .arg(loja.produtos[i]));
                q.ExecSQL();
            }
            q.setSQL(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(%1)").arg(numero));
            q.ExecSQL();
            w.CommitRetaining();
        }
        dm.DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), numero}});
        concluir = dm.VEN.AfterPost;
    }
    void TearDown() override
    {
        servidor.resume();
        if (retoma.joinable())
            retoma.join();
        dm.VEN.AfterPost = concluir;
        gerente.ServerWait = esperaAntes;
        gerente.ReportSaved = nullptr;
        for (const char *nome : kImpressoes)
            entrypoints::Unregister(QLatin1String(nome));
        caixa_closedataset();
        dm.BaseDados.CloseDataSets();
        dm.BaseDados.Close();
        rede.reset();
    }
    // The clerk closes the sale: part in PIX, the rest in cash.
    void fechar()
    {
        dm.VEN.Edit();
        dm.VEN.FieldByName(QStringLiteral("VEN_PAGO")).setAsInteger(0);
        dm.VEN.FieldByName(QStringLiteral("VEN_PIX")).setAsCurrency(rtl::Currency(15.0));
        dm.VEN.FieldByName(QStringLiteral("VEN_DINHEIRO")).setAsCurrency(rtl::Currency(25.0));
    }
    // Runs `antesDaConfirmacao` once the completion has sent everything but
    // the commit (not on its own levelling post).
    void aoConfirmar(std::function<void()> antesDaConfirmacao)
    {
        dm.VEN.AfterPost = [this, f = std::move(antesDaConfirmacao)](vxdb::DataSet &d) {
            concluir(d);
            if (dm.Concluindo || parou)
                return;
            parou = true;
            f();
        };
    }
    // The sale as another workstation reads it: head, cash book, ledger rows.
    QStringList guardada()
    {
        vxdb::Database outra;
        outra.setDatabaseName(loja.conexao);
        outra.Params() = dm.BaseDados.Params();
        outra.Open();
        QStringList out =
            linhas(outra, QStringLiteral("SELECT VEN_PAGO, VEN_PIX, VEN_DINHEIRO FROM VENDAS WHERE VEN_CODIGO = %1")
                              .arg(numero));
        out << linhas(outra, QStringLiteral("SELECT CAI_FORMA, CAI_CREDITO FROM CAIXA WHERE CAI_ID = 'VEN%1' "
                                            "ORDER BY CAI_FORMA")
                                 .arg(numero));
        out << linhas(outra, QStringLiteral("SELECT COUNT(*) FROM ESTOQUECONTA WHERE ESC_ID = 'VEN%1'").arg(numero));
        outra.Close();
        return out;
    }
    const QStringList kFechada{QStringLiteral("0|15|25"), QStringLiteral("DINHEIRO|25"), QStringLiteral("PIX|15"),
                               QStringLiteral("2")};

    static constexpr int kLimite = 5;
    vxtest::PrivateServer servidor;
    std::unique_ptr<vxtest::Relay> rede;
    concorrencia::Loja loja;
    QStringList impressoes;
    ui::ModalAnswers janelas;
    TDM dm;
    TVXDBManager &gerente = *VXDBManager();
    int esperaAntes = 0;
    QStringList avisos;
    int numero = 0;
    vxdb::DataSet::Event concluir;
    bool parou = false;
    std::thread retoma;
};

} // namespace

TEST_F(VendaNoServidor, UmaVendaCujaConfirmacaoSePerdeEAchadaGravadaEAvisadaUmaVez)
{
    // The network is cut as the commit goes out: the server gets it and
    // commits, its answer never reaches the workstation.
    aoConfirmar([this] { rede->cut(); });
    fechar();
    QElapsedTimer tempo;
    tempo.start();
    try {
        gerente.PostDataSet(&dm.VEN);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "the saved sale was reported as failed: " << e.what();
    }
    const qint64 decorrido = tempo.elapsed();
    ASSERT_TRUE(parou) << "the completion did not run";
    std::printf("[ figures  ] sale's commit answer lost (network cut), bound %d s: clerk told it was saved "
                "after %lld ms\n",
                kLimite, static_cast<long long>(decorrido));
    ASSERT_EQ(avisos.size(), 1) << avisos.join('\n').toStdString();
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("FOI concluída"))) << avisos[0].toStdString();
    EXPECT_EQ(dm.VEN.State(), vxdb::DataSetState::Browse);
    // Stored once: closed, its two cash-book entries, one ledger row an item.
    EXPECT_EQ(guardada(), kFechada);
    // And its receipt printed, once, after the notice.
    EXPECT_EQ(impressoes.count(QStringLiteral("ImprimirVenda")), 1) << impressoes.join(',').toStdString();
}

TEST_F(VendaNoServidor, UmaVendaCujaConfirmacaoNaoChegaEAchadaNaoGravadaEPodeSerSalvaDeNovo)
{
    // The connection drops as the commit is about to go out: the server never
    // gets it and rolls the sale back.
    aoConfirmar([this] {
        vxdb::fb::call([this](Firebird::ThrowStatusWrapper *st) {
            dm.BaseDados.handle()->cancelOperation(st, fb_cancel_abort);
        });
    });
    fechar();
    try {
        gerente.PostDataSet(&dm.VEN);
        FAIL() << "a sale the server never got was reported as saved";
    } catch (const vxdb::EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NÃO foi concluída"))) << e.message().toStdString();
    }
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_TRUE(impressoes.isEmpty()) << impressoes.join(',').toStdString();
    EXPECT_EQ(dm.VEN.State(), vxdb::DataSetState::Edit);
    EXPECT_EQ(dm.VEN.FieldByName(QStringLiteral("VEN_PIX")).AsCurrency(), rtl::Currency(15.0));
    EXPECT_EQ(guardada(), (QStringList{QStringLiteral("1||"), QStringLiteral("0")}));
    // Saved again, once.
    dm.VEN.AfterPost = concluir;
    gerente.PostDataSet(&dm.VEN);
    EXPECT_EQ(dm.VEN.State(), vxdb::DataSetState::Browse);
    EXPECT_EQ(guardada(), kFechada);
    EXPECT_EQ(impressoes.count(QStringLiteral("ImprimirVenda")), 1) << impressoes.join(',').toStdString();
}

// A record window's save with no check of its own (a customer's): the
// network is cut as its commit goes out, the server commits and its answer
// never arrives. The clerk is told once that it was saved, as for a sale, the
// customer is stored as typed and the window closes as after any save.
TEST_F(VendaNoServidor, UmClienteCujaConfirmacaoSePerdeNaJanelaDeCadastroEAchadoGravadoEAvisadoUmaVez)
{
    ClearModules();
    for (int i = 0; i < dm.DataCase.FormMetrics.Count(); ++i)
        if (const QString mod = dm.DataCase.FormMetrics[i]->UserModId; !mod.isEmpty() && IndexOfModule(mod) < 0)
            AddModule(mod, mod, true);
    for (TModuleList &m : ModuleList)
        m.Allowed = true;
    dm.DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 1"), 0);
    const vxdb::DataSet::Event depoisDeGravar = dm.CON.AfterPost;
    bool cortou = false;
    dm.CON.AfterPost = [&](vxdb::DataSet &d) {
        if (depoisDeGravar)
            depoisDeGravar(d);
        if (!cortou) {
            cortou = true;
            rede->cut();
        }
    };
    qint64 decorrido = -1;
    janelas.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        QApplication::processEvents();
        auto *fone = d.findChild<QWidget *>(QStringLiteral("Cad_CON_FONE1"));
        if (!fone) {
            ADD_FAILURE() << "no phone field on the customer's record window";
            return ui::mrCancel;
        }
        fone->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(fone, QStringLiteral("3232-1000"));
        QElapsedTimer tempo;
        tempo.start();
        QTest::keyClick(d.focusWidget(), Qt::Key_F2);
        decorrido = tempo.elapsed();
        return d.result() == ui::mrOk ? ui::mrOk : ui::mrCancel;
    });
    dm.CON.Edit();
    // The store's first contact has no kind yet, which the window requires.
    dm.CON.FieldByName(QStringLiteral("CON_TIPO")).setAsInteger(0);
    QVariant chave;
    dm.DataCase.ExecuteCad(QStringLiteral("CON"), chave);
    dm.CON.AfterPost = depoisDeGravar;
    QStringList abertas; // the windows the clerk saw, for a failure
    for (const auto &w : janelas.opened())
        abertas << w.className + QLatin1Char(':') + w.title;
    ASSERT_TRUE(cortou) << "the customer was not saved: " << abertas.join('|').toStdString();
    std::printf("[ figures  ] customer's commit answer lost in the record window (network cut), bound %d s: "
                "clerk told after %lld ms: %s\n",
                kLimite, static_cast<long long>(decorrido), qPrintable(avisos.join(' ')));
    ASSERT_EQ(avisos.size(), 1) << avisos.join('\n').toStdString();
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("FOI concluída"))) << avisos[0].toStdString();
    EXPECT_TRUE(dm.DataCase.CadSaved);
    EXPECT_EQ(dm.CON.State(), vxdb::DataSetState::Browse);
    vxdb::Database outra;
    outra.setDatabaseName(loja.conexao);
    outra.Params() = dm.BaseDados.Params();
    outra.Open();
    EXPECT_EQ(linhas(outra, QStringLiteral("SELECT CON_FONE1 FROM CONTATOS WHERE CON_CODIGO = 1")),
              QStringList{QStringLiteral("3232-1000")});
    outra.Close();
}
