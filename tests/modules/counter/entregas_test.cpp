// Pending deliveries and the delivery manifest on the store database: the
// checks and the two statements of the pending window, the manifest's
// period and customer search, the quantity proposed for one item, adding
// all, removing one or all, and the lists' statements put back on close.
#include "counter_fixture.h"

#include "dm.h"
#include "dmquery.h"
#include "entrypoints.h"
#include "formmoventregas.h"
#include "formpdventregas.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_controls.h"

#include <QComboBox>
#include <QDialog>

using countertest::CounterTest;
using countertest::mensagemContador;

namespace {

class EntregasTest : public CounterTest
{
  protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (HasFatalFailure())
            return;
        // Sales of kind 3: item 50 of 5 with 2 gone (yesterday, MARIA), item 51
        // of 1 (today, MARIA), item 52 of 4 (yesterday, JOAO), item 53 done
        // (sale 21 with item 51).
        exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
                            "VALUES (20, CURRENT_DATE-1, '09:00', 2, 1, 0)"));
        exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
                            "VALUES (21, CURRENT_DATE, '10:00', 2, 1, 0)"));
        exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
                            "VALUES (22, CURRENT_DATE-1, '11:00', 4, 1, 0)"));
        entregar(50, 20, 2, 10, "CURRENT_DATE-1", "09:00", 5, 2);
        entregar(51, 21, 2, 14, "CURRENT_DATE", "10:00", 1, 0);
        entregar(52, 22, 4, 10, "CURRENT_DATE-1", "11:00", 4, 0);
        entregar(53, 21, 2, 12, "CURRENT_DATE", "10:01", 2, 2);
        exec(QStringLiteral("INSERT INTO ROMANEIO (ROM_CODIGO, ROM_DATA) VALUES (7, CURRENT_DATE)"));
    }

    void entregar(int item, int venda, int cliente, int produto, const char *data, const char *hora, double qtde,
                  double entregue)
    {
        exec(QStringLiteral("INSERT INTO ENTREGAR (VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, ENT_DATA, "
                            "ENT_HORA, ENT_TIPO, ENT_QTDE, ENT_ENTREGUE) VALUES (%1, %2, %3, %4, %5, '%6', 3, %7, %8)")
                 .arg(item)
                 .arg(venda)
                 .arg(cliente)
                 .arg(produto)
                 .arg(QLatin1String(data), QLatin1String(hora))
                 .arg(qtde)
                 .arg(entregue));
    }

    // "ITEM|ENTREGUE|FUNCIONARIO|SAIU" of every pending row.
    QStringList pendentes()
    {
        fbtest::Database db(path);
        QStringList out;
        for (const QStringList &r : db.rows(QStringLiteral(
                 "SELECT VEI_CODIGO, CAST(ENT_ENTREGUE AS INTEGER), COALESCE(FUN_CODIGO, 0), "
                 "TRIM(IIF(ENT_DATASAIDA = CURRENT_DATE, 'HOJE', '-')) FROM ENTREGAR ORDER BY VEI_CODIGO")))
            out << r.join(QLatin1Char('|'));
        return out;
    }

    // "ITEM|QTDE" of the manifest's rows.
    QStringList romaneio()
    {
        fbtest::Database db(path);
        QStringList out;
        for (const QStringList &r : db.rows(QStringLiteral(
                 "SELECT VEI_CODIGO, CAST(ENG_QTDE AS INTEGER) FROM ENTREGUE WHERE ROM_CODIGO = 7 ORDER BY ENG_CODIGO")))
            out << r.join(QLatin1Char('|'));
        return out;
    }

    static QList<int> itens(vxdb::DataSet &ds, const char *campo = "VEI_CODIGO")
    {
        QList<int> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName(QLatin1String(campo)).AsInteger();
        return out;
    }
};

} // namespace

TEST_F(EntregasTest, PendingWindowChecksAndMarksItemOrSale)
{
    TFrmPDVEntregas f;
    f.show();
    vxdb::Query &q = query->QENT;
    ASSERT_TRUE(q.Active());
    EXPECT_EQ(itens(q), (QList<int>{50, 52, 51}));
    apptest::saveScreen(&f, QStringLiteral("entregas_pendentes"));

    // A row already delivered in full (only reachable when the opener's rows hold it).
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM VW_ENTREGAR WHERE VEI_CODIGO = 53"));
    q.Open();
    QString erro;
    {
        ui::ModalAnswers r;
        r.add(QStringLiteral("Erro"), [&](QDialog &d) {
            erro = mensagemContador(d);
            return 1;
        });
        f.BaixarProduto();
    }
    EXPECT_EQ(erro, QStringLiteral("A entrega do item selecionado já foi realizada!"));
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM VW_ENTREGAR WHERE FALTA <> 0 ORDER BY DATA, HORA"));
    q.Open();

    // One item, no deliverer; declining asks and writes nothing.
    ASSERT_TRUE(q.Locate(QStringLiteral("VEI_CODIGO"), 52));
    {
        ui::ModalAnswers r;
        r.add(QStringLiteral("Baixar Entrega"), 2);
        f.BaixarProduto();
    }
    EXPECT_EQ(pendentes()[2], QStringLiteral("52|0|0|-"));
    QString info;
    {
        ui::ModalAnswers r;
        r.add(QStringLiteral("Baixar Entrega"), 1);
        r.add(QStringLiteral("Concluído"), [&](QDialog &d) {
            info = mensagemContador(d);
            return 1;
        });
        f.BaixarProduto();
    }
    EXPECT_EQ(info, QStringLiteral("Entrega realizada com sucesso!"));
    EXPECT_EQ(pendentes()[2], QStringLiteral("52|4|0|HOJE"));
    EXPECT_EQ(itens(q), (QList<int>{50, 51}));

    // The whole sale 21 with the deliverer: the row done before is stamped too.
    ASSERT_TRUE(q.Locate(QStringLiteral("VEI_CODIGO"), 51));
    temp->FUN.Edit();
    temp->FUN.FieldByName(QStringLiteral("FUN_CODIGO")).setAsInteger(1);
    {
        ui::ModalAnswers r;
        r.add(QStringLiteral("Baixar Entrega"), 1);
        r.add(QStringLiteral("Concluído"), 1);
        f.BaixarVenda();
    }
    EXPECT_EQ(pendentes(), (QStringList{QStringLiteral("50|2|0|-"), QStringLiteral("51|1|1|HOJE"),
                                        QStringLiteral("52|4|0|HOJE"), QStringLiteral("53|2|1|HOJE")}));
    EXPECT_EQ(itens(q), (QList<int>{50}));
}

TEST_F(EntregasTest, ManifestSearchAddsAndRemoves)
{
    const QString sqlENT = dm->ENT.SelectSQL();
    const QString sqlENG = dm->ENG.SelectSQL();
    {
        TFrmMovEntregas f(7);
        f.show();
        EXPECT_EQ(itens(dm->ENT), (QList<int>{50, 52, 51}));
        EXPECT_TRUE(dm->ENG.IsEmpty());

        // Yesterday's rows of customers named like "maria".
        f.EdtCliente->setText(QStringLiteral("maria"));
        f.CbPeriodo->setCurrentIndex(2);
        f.Pesquisar();
        EXPECT_EQ(itens(dm->ENT), (QList<int>{50}));
        // A quote in the text stays inside the literal.
        f.EdtCliente->setText(QStringLiteral("D'AVILA"));
        f.Pesquisar();
        EXPECT_TRUE(dm->ENT.IsEmpty());
        f.EdtCliente->setText(QString());
        f.CbPeriodo->setCurrentIndex(0);
        f.Pesquisar();

        // Item 50 (5 with 2 gone) proposes 3, and a cancelled dialog still adds them.
        ASSERT_TRUE(dm->ENT.Locate(QStringLiteral("VEI_CODIGO"), 50));
        double proposto = -1;
        {
            ui::ModalAnswers r;
            r.add(QStringLiteral("Adicionar ao romaneio"), 1);
            r.add(QStringLiteral("Quantidade"), [&](QDialog &d) {
                if (auto *e = d.findChild<TVXEdit *>())
                    proposto = e->GetValueFloat();
                return 2;
            });
            f.AdicionarItem();
        }
        EXPECT_DOUBLE_EQ(proposto, 3.0);
        EXPECT_EQ(romaneio(), (QStringList{QStringLiteral("50|3")}));
        EXPECT_EQ(itens(dm->ENT), (QList<int>{52, 51}));
        // A typed quantity takes part of item 52.
        ASSERT_TRUE(dm->ENT.Locate(QStringLiteral("VEI_CODIGO"), 52));
        {
            ui::ModalAnswers r;
            r.add(QStringLiteral("Adicionar ao romaneio"), 1);
            r.add(QStringLiteral("Quantidade"), [&](QDialog &d) {
                d.findChild<TVXEdit *>()->setValue(2.0);
                return 1;
            });
            f.AdicionarItem();
        }
        EXPECT_EQ(romaneio(), (QStringList{QStringLiteral("50|3"), QStringLiteral("52|2")}));
        EXPECT_EQ(itens(dm->ENT), (QList<int>{52, 51})); // 2 of 52 still to go

        // All: each pending row with what is left of it.
        {
            ui::ModalAnswers r;
            r.add(QStringLiteral("Adicionar ao romaneio"), 1);
            f.AdicionarItens();
        }
        EXPECT_EQ(romaneio(), (QStringList{QStringLiteral("50|3"), QStringLiteral("52|2"), QStringLiteral("52|2"),
                                           QStringLiteral("51|1")}));
        EXPECT_TRUE(dm->ENT.IsEmpty());
        EXPECT_EQ(dm->ENG.RecordCount(), 4);
        apptest::saveScreen(&f, QStringLiteral("entregas_romaneio"));

        // One row out: its item is pending again.
        ASSERT_TRUE(dm->ENG.Locate(QStringLiteral("VEI_CODIGO"), 52));
        {
            ui::ModalAnswers r;
            r.add(QStringLiteral("Remover do romaneio"), 1);
            f.RemoverItem();
        }
        EXPECT_EQ(itens(dm->ENT), (QList<int>{52}));

        // All out: both lists reopened, the manifest empty.
        {
            ui::ModalAnswers r;
            r.add(QStringLiteral("Remover do romaneio"), 1);
            f.RemoverItens();
        }
        EXPECT_TRUE(romaneio().isEmpty());
        EXPECT_TRUE(dm->ENG.IsEmpty());
        EXPECT_EQ(itens(dm->ENT), (QList<int>{50, 52, 51}));
        QString erro;
        {
            ui::ModalAnswers r;
            r.add(QStringLiteral("Erro"), [&](QDialog &d) {
                erro = mensagemContador(d);
                return 1;
            });
            f.RemoverItens();
        }
        EXPECT_EQ(erro, QStringLiteral("Nenhum produto selecionado!"));
        f.reject();
        EXPECT_FALSE(dm->ENT.Active());
        EXPECT_EQ(dm->ENT.SelectSQL(), sqlENT);
    }
    // Destroyed without closing (an error on the way out) puts them back too.
    {
        TFrmMovEntregas f(7);
        f.show();
    }
    EXPECT_EQ(dm->ENT.SelectSQL(), sqlENT);
    EXPECT_EQ(dm->ENG.SelectSQL(), sqlENG);
}

TEST_F(EntregasTest, RegisteredOpeners)
{
    EXPECT_TRUE(entrypoints::HasCommand(QStringLiteral("Baixarentrega1Click")));
    EXPECT_TRUE(entrypoints::HasCall(QStringLiteral("TFrmMovEntregas")));
}
