// A store's day in the real windows: a customer and a product with stock,
// the register opened, a counter sale of two items paid in cash and card with
// change, sales whose payments do not match under both settings of the
// unequal-payment block, a purchase and a service order with an item, a
// receivable typed by hand with its customer and its boleto, bills typed by
// hand found again by the next search and counted by the alerts, the register
// closed, and the cash book holding every entry with its sign.
#include "dia_fixture.h"
#include "testutil.h"

#include "dm.h"
#include "formmovcaixa.h"
#include "inicio.h"
#include "printing_install.h"
#include "raduboleto_fc.h"
#include "tests/framework/report_fixture.h"
#include "vx_caixa_formparcelas.h"
#include "vx_controls.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_form_search.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

using namespace diatest;

namespace {

class DiaLoja : public DiaTest
{
  protected:
    void SetUp() override
    {
        DiaTest::SetUp();
        if (HasFatalFailure())
            return;
        // Customers and the supplier as the contact lookups list them.
        exec(QStringLiteral("UPDATE CONTATOS SET CON_TIPO = IIF(CON_CODIGO = 3, 3, 1)"));
        // The card is paid in one entry 30 days on, without the instalment plan.
        exec(QStringLiteral("UPDATE CARTAO SET CAR_APRAZO = 1, CAR_DIAS = 30, CAR_DESCONTO = 0, "
                            "CAR_DESCONTO2 = 0, CAR_PLANO = 'CAIXA' WHERE CAR_CODIGO = 1"));
    }

    // One item typed in the item window: product by name, quantity, F2.
    AcaoCadastro item(const QString &produto, const QString &qtde)
    {
        return [=, this](TFrmCad &f) {
            digitar(f, QStringLiteral("PRO_CODIGO1"), produto);
            digitar(f, QStringLiteral("VEI_QTDE"), qtde);
            apptest::saveScreen(&f, QStringLiteral("dia_item_") + produto.toLower());
            tecla(f, Qt::Key_F2);
            return resultado(f);
        };
    }

    // A sale from the list window: head, items through "Adicionar", payments, F2.
    void vender(const QString &cliente, const QStringList &itens, const std::function<void(TFrmCad &)> &pagar,
                const QString &tela = {})
    {
        noCadastro(QStringLiteral("VEN"), [=, this](TFrmCad &f) {
            digitar(f, QStringLiteral("CON_CODIGO"), cliente);
            digitar(f, QStringLiteral("FUN_CODIGO"), QStringLiteral("CAIXA"));
            clicar(f.BtnT2);
            for (int i = 0; i + 1 < itens.size(); i += 2) {
                noCadastro(QStringLiteral("VEI"), item(itens[i], itens[i + 1]));
                clicar(f.BtnAdicionarSub[0]);
            }
            if (!tela.isEmpty())
                apptest::saveScreen(&f, tela + QStringLiteral("_itens"));
            clicar(f.BtnT1);
            pagar(f);
            if (!tela.isEmpty())
                apptest::saveScreen(&f, tela);
            tecla(f, Qt::Key_F2);
            return resultado(f);
        });
        novoPelaLista(QStringLiteral("VEN"));
    }

    QString ultimaVenda() { return value("SELECT MAX(VEN_CODIGO) FROM VENDAS"); }
};

} // namespace

TEST_F(DiaLoja, SaleItemsAddedInTheRecordWindowAreSaved)
{
    // A customer of the first price table: 2 MOUSE (40) + 1 PENDRIVE (25).
    vender(QStringLiteral("JOAO"), {QStringLiteral("MOUSE"), QStringLiteral("2"), QStringLiteral("PENDRIVE"), QStringLiteral("1")},
           [](TFrmCad &f) { marcar(f, QStringLiteral("VEN_PAGO"), true); });
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    // The head is saved first so that the items have a sale to belong to.
    EXPECT_EQ(mensagens, QStringList{QStringLiteral(
                             "Aviso: É necessário salvar este registro para adicionar itens, deseja salvar?")});
    const QString venda = ultimaVenda();
    EXPECT_EQ(value("SELECT LIST(PRO_CODIGO || 'x' || CAST(VEI_QTDE AS INTEGER)) FROM (SELECT PRO_CODIGO, "
                    "VEI_QTDE FROM VENDASITENS WHERE VEN_CODIGO = " + venda + " ORDER BY PRO_CODIGO)"),
              QStringLiteral("10x2,14x1"));
    EXPECT_EQ(value("SELECT VEN_TOTAL FROM VENDAS WHERE VEN_CODIGO = " + venda), QStringLiteral("105.00"));
}

TEST_F(DiaLoja, AStoresDayInTheRealWindows)
{
    // ---- a customer and a product, and the product's stock ----
    noCadastro(QStringLiteral("CON"), [](TFrmCad &f) {
        digitar(f, QStringLiteral("CON_NOME"), QStringLiteral("ana compradora"));
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("CON"));
    ASSERT_EQ(value("SELECT COUNT(*) FROM CONTATOS WHERE CON_NOME = 'ANA COMPRADORA'"), QStringLiteral("1"))
        << mensagens.join('\n').toStdString() << janelasSemResposta.join('\n').toStdString();

    noCadastro(QStringLiteral("PRO"), [](TFrmCad &f) {
        digitar(f, QStringLiteral("PRO_NOME"), QStringLiteral("TECLADO"));
        digitar(f, QStringLiteral("PRO_VALOR1"), QStringLiteral("60"));
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("PRO"));
    const QString teclado = value("SELECT PRO_CODIGO FROM PRODUTOS WHERE PRO_NOME = 'TECLADO'");
    ASSERT_NE(teclado, QStringLiteral("<no row>")) << mensagens.join('\n').toStdString();

    noCadastro(QStringLiteral("EST"), [](TFrmCad &f) {
        digitar(f, QStringLiteral("PRO_CODIGO"), QStringLiteral("TECLADO"));
        digitar(f, QStringLiteral("EST_MOTIVO"), QStringLiteral("ESTOQUE INICIAL"));
        digitar(f, QStringLiteral("EST_ENTRADA"), QStringLiteral("10"));
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("EST"));
    EXPECT_EQ(value("SELECT CAST(PRO_ESTOQUE AS INTEGER) FROM PRODUTOS WHERE PRO_CODIGO = " + teclado),
              QStringLiteral("10"));

    // ---- the register opened with 100,00 of change ----
    {
        TFrmMovCaixa caixa;
        caixa.show();
        QApplication::processEvents();
        tecla(caixa, Qt::Key_F4);
        ASSERT_TRUE(caixa.Abrindo());
        caixa.EdtValor->setFocus();
        caixa.EdtValor->selectAll();
        QTest::keyClicks(caixa.EdtValor, QStringLiteral("100"));
        clicar(caixa.BtnConfirmar);
        EXPECT_FALSE(caixa.Abrindo());
    }
    const QString registro = value("SELECT MAX(PDV_CODIGO) FROM PDV WHERE PDV_DATAFECHA IS NULL");
    EXPECT_EQ(linhaRegistro(registro.toInt()), QStringLiteral("1|1|100.00|0|HOJE|-"));

    // ---- a counter sale of two items, cash and card, paid over the total ----
    // 1 TECLADO (60) + 2 MOUSE (40) = 140; the clerk types 100 in cash and 50
    // on the card: unequal payments are allowed, so the cash is levelled to 90.
    vender(QStringLiteral("ANA"), {QStringLiteral("TECLADO"), QStringLiteral("1"), QStringLiteral("MOUSE"), QStringLiteral("2")},
           [](TFrmCad &f) {
               digitar(f, QStringLiteral("VEN_DINHEIRO"), QStringLiteral("100"));
               digitar(f, QStringLiteral("CAR_CODIGO"), QStringLiteral("CARTAO X"));
               digitar(f, QStringLiteral("VEN_CARTAO"), QStringLiteral("50"));
               marcar(f, QStringLiteral("VEN_PAGO"), true);
           },
           QStringLiteral("dia_venda"));
    const QString venda1 = ultimaVenda();
    // The cash levelled to the total; no change is kept.
    EXPECT_EQ(value("SELECT VEN_TOTAL || '|' || VEN_DINHEIRO || '|' || VEN_CARTAO || '|' || VEN_TROCO FROM VENDAS "
                    "WHERE VEN_CODIGO = " + venda1),
              QStringLiteral("140.00|90.00|50.00|0.00"));
    EXPECT_EQ(caixaDe(QStringLiteral("VEN") + venda1),
              (QStringList{QStringLiteral("VENDA Nº %1|DINHEIRO|90.00|0.00|PAGO").arg(venda1.rightJustified(6, '0')),
                           QStringLiteral("VENDA Nº %1 - VALOR ORIGINAL: R$ 140,00 - VALOR CARTÃO: R$ 50,00|CARTAO X|"
                                          "50.00|0.00|PAGO")
                               .arg(venda1.rightJustified(6, '0'))}));
    EXPECT_EQ(value("SELECT CAST(PRO_ESTOQUE AS INTEGER) FROM PRODUTOS WHERE PRO_CODIGO = " + teclado),
              QStringLiteral("9"));

    // ---- payments short of the total: taken in cash while the block is off ----
    vender(QStringLiteral("ANA"), {QStringLiteral("MOUSE"), QStringLiteral("1")}, [](TFrmCad &f) {
        digitar(f, QStringLiteral("VEN_DINHEIRO"), QStringLiteral("30"));
        marcar(f, QStringLiteral("VEN_PAGO"), true);
    });
    const QString venda2 = ultimaVenda();
    EXPECT_EQ(caixaDe(QStringLiteral("VEN") + venda2),
              QStringList{QStringLiteral("VENDA Nº %1|DINHEIRO|40.00|0.00|PAGO").arg(venda2.rightJustified(6, '0'))});

    // ---- and refused while it is on, until the clerk puts them right ----
    configurar(QStringLiteral("CFG_FORMASVENDABLOQ"), 1);
    mensagens.clear();
    QString recusa;
    vender(QStringLiteral("ANA"), {QStringLiteral("MOUSE"), QStringLiteral("1")}, [&](TFrmCad &f) {
        digitar(f, QStringLiteral("VEN_DINHEIRO"), QStringLiteral("30"));
        marcar(f, QStringLiteral("VEN_PAGO"), true);
        tecla(f, Qt::Key_F2);
        EXPECT_EQ(f.ModalResult(), ui::mrNone) << "the window stays for the correction";
        recusa = mensagens.value(mensagens.size() - 1);
        digitar(f, QStringLiteral("VEN_DINHEIRO"), QStringLiteral("40"));
    });
    EXPECT_EQ(recusa, QStringLiteral("Aviso: O valor total das formas de pagamento não é igual ao total da venda, "
                                     "corrija para salvar!\rO valor total pago é menor que o da venda em R$ 10,00"));
    const QString venda3 = ultimaVenda();
    EXPECT_EQ(caixaDe(QStringLiteral("VEN") + venda3),
              QStringList{QStringLiteral("VENDA Nº %1|DINHEIRO|40.00|0.00|PAGO").arg(venda3.rightJustified(6, '0'))});
    configurar(QStringLiteral("CFG_FORMASVENDABLOQ"), 0);

    // ---- a purchase of five keyboards from the supplier, concluded ----
    // The debit goes through the instalment plan: one instalment, today.
    respostas().add(QStringLiteral("TFrmCaixaParcelas"), [](QDialog &d) {
        auto &plano = static_cast<TFrmCaixaParcelas &>(d);
        clicar(plano.BtnDividir);
        plano.EdtParcelas->setValue(1);
        plano.EdtPrimeira->setValue(0);
        clicar(plano.BtnDividirOK);
        apptest::saveScreen(&plano, QStringLiteral("dia_compra_plano"));
        clicar(plano.BtnFinalizar);
        return d.result();
    });
    noCadastro(QStringLiteral("COP"), [this](TFrmCad &f) {
        digitar(f, QStringLiteral("CON_CODIGO"), QStringLiteral("FORNECEDOR"));
        digitar(f, QStringLiteral("FUN_CODIGO"), QStringLiteral("CAIXA"));
        noCadastro(QStringLiteral("COI"), [](TFrmCad &i) {
            digitar(i, QStringLiteral("PRO_CODIGO1"), QStringLiteral("TECLADO"));
            digitar(i, QStringLiteral("COI_QTDE"), QStringLiteral("5"));
            digitar(i, QStringLiteral("COI_VALOR"), QStringLiteral("30"));
            apptest::saveScreen(&i, QStringLiteral("dia_compra_item"));
            tecla(i, Qt::Key_F2);
            return resultado(i);
        });
        clicar(f.BtnAdicionarSub[0]);
        marcar(f, QStringLiteral("COP_PAGO"), true);
        apptest::saveScreen(&f, QStringLiteral("dia_compra"));
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("COP"));
    const QString compra = value("SELECT MAX(COP_CODIGO) FROM COMPRAS");
    EXPECT_EQ(value("SELECT LIST(PRO_CODIGO || 'x' || CAST(COI_QTDE AS INTEGER) || '@' || COI_VALOR) FROM "
                    "COMPRASITENS WHERE COP_CODIGO = " + compra),
              teclado + QStringLiteral("x5@30.000000"));
    EXPECT_EQ(value("SELECT COP_TOTAL FROM COMPRAS WHERE COP_CODIGO = " + compra), QStringLiteral("150.00"));
    EXPECT_EQ(caixaDe(QStringLiteral("COP") + compra),
              QStringList{QStringLiteral("COMPRA Nº %1|DINHEIRO|0.00|150.00|PAGO").arg(compra.rightJustified(6, '0'))})
        << mensagens.join('\n').toStdString();
    // The goods come into stock when they are received, not when bought.
    EXPECT_EQ(value("SELECT CAST(PRO_ESTOQUE AS INTEGER) FROM PRODUTOS WHERE PRO_CODIGO = " + teclado),
              QStringLiteral("9"));

    // ---- the register closed ----
    {
        TFrmMovCaixa caixa;
        caixa.show();
        QApplication::processEvents();
        respostas().add(QStringLiteral("Fechar Caixa"), 1);
        dm->PDV.Locate(QStringLiteral("PDV_CODIGO"), registro.toInt());
        EXPECT_TRUE(caixa.FechaCaixa(true));
    }
    EXPECT_EQ(linhaRegistro(registro.toInt()).section('|', 5), QStringLiteral("HOJE"));
    // The register's cash from sales is the sales' cash; no change was kept.
    // (The sales of the record window name no
    // register: they are put in this one.)
    exec(QStringLiteral("UPDATE VENDAS SET PDV_CODIGO = %1 WHERE VEN_PAGO = 0").arg(registro));
    exec(QStringLiteral("EXECUTE PROCEDURE SP_ATUALIZAPDV(%1)").arg(registro));
    EXPECT_EQ(value("SELECT PDV_VENDASDINHEIRO || '|' || PDV_VENDATROCO FROM PDV WHERE PDV_CODIGO = " + registro),
              QStringLiteral("170.00|0.00"));

    // ---- the cash book: every entry of the day with its sign ----
    QString telaCaixa;
    naLista(QStringLiteral("CAI"), [&](TFrmGrid &g) {
        telaCaixa = apptest::saveScreen(&g, QStringLiteral("dia_caixa"));
        return int(ui::mrCancel);
    });
    abrirLista(QStringLiteral("CAI"));
    EXPECT_FALSE(telaCaixa.isEmpty());
    EXPECT_EQ(saldo(QStringLiteral("WHERE CAI_ID STARTING WITH 'VEN' AND CAI_DATA = CURRENT_DATE")),
              QStringLiteral("220.00"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
}

TEST_F(DiaLoja, AReceivableTypedByHandKeepsItsCustomer)
{
    exec(QStringLiteral("INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_ID, TCA_DESCRICAO) VALUES (900, 'CAI_PLANO', 'CAIXA')"));
    for (const QString &caso : {QStringLiteral("CAIREC"), QStringLiteral("CAI")}) {
        SCOPED_TRACE(caso.toStdString());
        QString tela;
        noCadastro(caso, [&](TFrmCad &f) {
            // The customer has a field of its own, wide enough to read and pick.
            QWidget *cliente = controle(f, QStringLiteral("CON_CODIGO"));
            EXPECT_TRUE(cliente && cliente->isVisible() && cliente->width() >= 150)
                << (cliente ? cliente->width() : -1);
            digitar(f, QStringLiteral("CON_CODIGO"), QStringLiteral("JOAO"));
            // The account from its list, with the arrow key.
            if (QWidget *conta = controle(f, QStringLiteral("CAI_PLANO"))) {
                conta->setFocus();
                QTest::keyClick(conta, Qt::Key_Down);
            }
            digitar(f, QStringLiteral("CAI_HISTORICO"), QStringLiteral("conserto avulso"));
            digitar(f, QStringLiteral("CAI_CREDITO"), QStringLiteral("120"));
            tela = apptest::saveScreen(&f, QStringLiteral("dia_receber_") + caso.toLower());
            tecla(f, Qt::Key_F2);
            return resultado(f);
        });
        novoPelaLista(caso);
        EXPECT_FALSE(tela.isEmpty());
        EXPECT_EQ(value("SELECT FIRST 1 CON_CODIGO || '|' || CAI_CREDITO || '|' || IIF(CAI_PAGAMENTO IS NULL, 'ABERTO', "
                        "'PAGO') FROM CAIXA WHERE CAI_HISTORICO = 'CONSERTO AVULSO' ORDER BY CAI_CODIGO DESC"),
                  QStringLiteral("4|120.00|ABERTO"))
            << mensagens.join('\n').toStdString();
        exec(QStringLiteral("DELETE FROM CAIXA WHERE CAI_HISTORICO = 'CONSERTO AVULSO'"));
    }
}

// A bill typed by hand carries its value only, the other amount left to the
// database: the next search of its list still finds it, and the cash book's
// alerts count it.
TEST_F(DiaLoja, BillsTypedByHandAreFoundByTheNextSearchAndCountedByTheAlerts)
{
    // Only the bills of this test are open.
    exec(QStringLiteral("DELETE FROM CAIXA"));
    exec(QStringLiteral(
        "INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_ID, TCA_DESCRICAO) VALUES (900, 'CAI_PLANO', 'CAIXA')"));
    // The two lists show their own side of the cash book, as the start-up sets them.
    dm->DataCase.GetSQL(QStringLiteral("CAIREC"));
    dm->DataCase.GetSQL(QStringLiteral("CAIPAG"));
    CondicoesReceberPagar(dm->DataCase);
    // The search window as the clerk leaves it (every filter on its first
    // choice, "TUDO"): Pesquisar F2.
    respostas().add(QStringLiteral("TFrmSearch"), [](QDialog &d) {
        auto &s = static_cast<TFrmSearch &>(d);
        tecla(s, Qt::Key_F2);
        return s.ModalResult();
    });
    const struct
    {
        const char *caso, *valor, *contato, *historico, *quantia;
    } contas[] = {
        {"CAIREC", "CAI_CREDITO", "JOAO", "conserto avulso", "120"},
        {"CAIPAG", "CAI_DEBITO", "FORNECEDOR", "conta de luz", "200"},
    };
    for (const auto &c : contas) {
        const QString caso = QLatin1String(c.caso);
        SCOPED_TRACE(c.caso);
        noCadastro(caso, [&](TFrmCad &f) {
            digitar(f, QStringLiteral("CON_CODIGO"), QLatin1String(c.contato));
            if (QWidget *conta = controle(f, QStringLiteral("CAI_PLANO"))) {
                conta->setFocus();
                QTest::keyClick(conta, Qt::Key_Down);
            }
            digitar(f, QStringLiteral("CAI_HISTORICO"), QLatin1String(c.historico));
            digitar(f, QLatin1String(c.valor), QLatin1String(c.quantia));
            tecla(f, Qt::Key_F2);
            return resultado(f);
        });
        QStringList listadas;
        naLista(caso, [&](TFrmGrid &g) {
            tecla(g, Qt::Key_F3); // Adicionar
            tecla(g, Qt::Key_F2); // Pesquisar again
            if (caso == QLatin1String("CAIREC"))
                guardarTela(&g, QStringLiteral("contas_receber"));
            vxdb::DataSet &ds = *g.FFormMetric->DataSource;
            for (ds.First(); !ds.Eof(); ds.Next())
                listadas << ds.FieldByName(QStringLiteral("CAI_HISTORICO")).AsString() + QLatin1Char('|') +
                                ds.FieldByName(QLatin1String(c.valor)).AsString();
            return int(ui::mrCancel);
        });
        abrirLista(caso);
        EXPECT_EQ(listadas, QStringList{QString::fromLatin1(c.historico).toUpper() + QLatin1Char('|') +
                                        QLatin1String(c.quantia)})
            << mensagens.join('\n').toStdString();
    }
    EXPECT_EQ(
        value(QStringLiteral("SELECT LIST(CAI_CREDITO || '|' || CAI_DEBITO, ' ') FROM (SELECT * FROM CAIXA "
                             "ORDER BY CAI_CODIGO)")),
        QStringLiteral("120.00|0.00 0.00|200.00"));

    // Both are due today: the cash book's alerts count one of each.
    QStringList alertas;
    naLista(QStringLiteral("CAI"), [&](TFrmGrid &g) {
        for (const TVXButton *b : g.PnAlertas->findChildren<TVXButton *>())
            alertas << b->Caption();
        return int(ui::mrCancel);
    });
    abrirLista(QStringLiteral("CAI"));
    EXPECT_EQ(alertas,
              (QStringList{QStringLiteral("RECEBER - HOJE (1)"), QStringLiteral("RECEBER - 5 DIAS (1)"),
                           QStringLiteral("PAGAR HOJE (1)"), QStringLiteral("PAGAR - 5 DIAS (1)")}));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
}

TEST_F(DiaLoja, AReceivableTypedByHandGetsItsBoletoAsAPdfFromTheReportMenu)
{
    contaBoleto(QStringLiteral("BANCO DO BRASIL"));
    exec(QStringLiteral("UPDATE CONTATOS SET CON_RAZAO = 'JOAO DE FORA', CON_CPF = '123.456.789-09', "
                        "CON_ENDERECO = 'RUA DAS FLORES', CON_ENDNUMERO = '10', CON_BAIRRO = 'CENTRO', "
                        "CON_CIDADE = 'CAMPINAS', CON_UF = 'SP', CON_CEP = '13010-000' WHERE CON_CODIGO = 4"));
    // Only the receivable of this test is open; beside it in the list, one
    // the customer already paid at the counter.
    exec(QStringLiteral("DELETE FROM CAIXA"));
    exec(QStringLiteral(
        "INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, "
        "CAI_HISTORICO, CAI_PLANO, CAI_FORMA, CAI_CREDITO, CAI_DEBITO) VALUES (GEN_ID(GEN_CAIXA_ID, "
        "1), 4, CURRENT_DATE, CURRENT_DATE, CURRENT_DATE, 'PAGO NO BALCAO', 'CAIXA', 'DINHEIRO', 80, "
        "0)"));
    const QString pdf = TRADuBoletoFCClass::PastaAplicacao() + QStringLiteral("boletos/JOAO DE FORA_1.pdf");
    const QString outro = TRADuBoletoFCClass::PastaAplicacao() + QStringLiteral("boletos/JOAO DE FORA_2.pdf");
    QFile::remove(pdf);
    QFile::remove(outro);

    exec(QStringLiteral("INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_ID, TCA_DESCRICAO) VALUES (900, 'CAI_PLANO', 'CAIXA')"));
    noCadastro(QStringLiteral("CAIREC"), [](TFrmCad &f) {
        digitar(f, QStringLiteral("CON_CODIGO"), QStringLiteral("JOAO"));
        if (QWidget *conta = controle(f, QStringLiteral("CAI_PLANO"))) {
            conta->setFocus();
            QTest::keyClick(conta, Qt::Key_Down);
        }
        digitar(f, QStringLiteral("CAI_HISTORICO"), QStringLiteral("conserto avulso"));
        digitar(f, QStringLiteral("CAI_CREDITO"), QStringLiteral("120"));
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    QStringList relatorios;
    naLista(QStringLiteral("CAIREC"), [&](TFrmGrid &g) {
        tecla(g, Qt::Key_F3);
        // The report menu under "Relatório F6": the clerk picks the PDF.
        escolherNoMenu(QStringLiteral("Emitir Boletos em PDF Para Todos os Lançamentos Acima"), &relatorios);
        tecla(g, Qt::Key_F6);
        return int(ui::mrCancel);
    });
    abrirLista(QStringLiteral("CAIREC"));
    EXPECT_TRUE(relatorios.contains(QStringLiteral("Emitir Boletos em PDF Para Todos os Lançamentos Acima"))) << relatorios.join('|').toStdString();
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Salvar boletos: Os boletos serão salvos em arquivos PDF na "
                                                    "pasta %1.\nDeseja salvar os boletos agora?")
                                         .arg(QFileInfo(pdf).path() + QLatin1Char('/'))});
    EXPECT_EQ(value("SELECT CON_CODIGO || '|' || CAI_FORMA || '|' || CAI_DOCUMENTO FROM CAIXA WHERE "
                    "CAI_HISTORICO = 'CONSERTO AVULSO'"),
              QStringLiteral("4|BOLETO|1"));
    // The paid entry got no boleto and is as it was.
    EXPECT_EQ(value("SELECT CAI_FORMA || '|' || CAI_PLANO || '|' || COALESCE(CAI_DOCUMENTO, '-') || '|' || "
                    "COALESCE(CFB_CODIGO, 0) || '|' || COALESCE(CAI_IMPRESSAO, '-') FROM CAIXA WHERE "
                    "CAI_HISTORICO = 'PAGO NO BALCAO'"),
              QStringLiteral("DINHEIRO|CAIXA|-|0|-"));
    EXPECT_FALSE(QFileInfo::exists(outro));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString pagina = reporttest::pdfText(pdf);
    EXPECT_TRUE(pagina.contains(QStringLiteral("JOAO DE FORA"))) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(QStringLiteral("120,00"))) << pagina.toStdString();
    QFile::remove(pdf);
}

TEST_F(DiaLoja, BoletosOfTwoAccountsWithTheSameNumberAreWrittenToTwoFiles)
{
    // Two boleto accounts, each numbering from 1: Banco do Brasil and Itaú.
    const int bb = contaBoleto(QStringLiteral("BANCO DO BRASIL"));
    const int itau = contaBoleto(QStringLiteral("ITAU"));
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_CONTA_BANCO = '341', CFB_CONTA_AGENCIA = '0057', "
                        "CFB_CONTA_AGENCIADV = NULL, CFB_CONTA_CONTA = '72192', CFB_CONTA_CONTADV = '0', "
                        "CFB_TITULO_CARTEIRA = '109', CFB_OPT_PLANO = 'ITAU' WHERE CFB_CODIGO = %1")
             .arg(itau));
    // A customer of its own: the boleto folder beside the program is shared by
    // the tests that run at the same time.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_NOME = 'ANA DE FORA', CON_RAZAO = 'ANA DE FORA' "
                        "WHERE CON_CODIGO = 4"));
    exec(QStringLiteral("DELETE FROM CAIXA"));
    // Three open receivables of one customer, each in its account, none numbered yet.
    const int contas[] = {bb, itau, bb};
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, "
                            "CAI_HISTORICO, CAI_PLANO, CAI_CREDITO, CAI_DEBITO, CFB_CODIGO) VALUES "
                            "(GEN_ID(GEN_CAIXA_ID, 1), 4, CURRENT_DATE, CURRENT_DATE + %1, 'PARCELA %2', "
                            "'CAIXA', %3, 0, %4)")
                 .arg(10 * (i + 1))
                 .arg(i + 1)
                 .arg(100 + i)
                 .arg(contas[i]));
    QDir pasta(TRADuBoletoFCClass::PastaAplicacao() + QStringLiteral("boletos"));
    const QStringList filtro{QStringLiteral("ANA DE FORA_*.pdf")};
    auto apagar = [&] {
        if (pasta.exists())
            for (const QString &f : pasta.entryList(filtro, QDir::Files))
                pasta.remove(f);
    };
    apagar();

    naLista(QStringLiteral("CAIREC"), [&](TFrmGrid &g) {
        escolherNoMenu(QStringLiteral("Emitir Boletos em PDF Para Todos os Lançamentos Acima"));
        tecla(g, Qt::Key_F6);
        return int(ui::mrCancel);
    });
    abrirLista(QStringLiteral("CAIREC"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    EXPECT_EQ(value("SELECT LIST(CFB_CODIGO || ':' || CAI_DOCUMENTO, ' ') FROM (SELECT * FROM CAIXA ORDER BY "
                    "CFB_CODIGO, CAI_DOCUMENTO)"),
              QStringLiteral("%1:1 %1:2 %2:1").arg(bb).arg(itau))
        << "each account numbers from 1";

    // Three boletos, three files: the second number 1 keeps its account in its name.
    pasta.refresh();
    QStringList listagem;
    for (const QFileInfo &f : pasta.entryInfoList(filtro, QDir::Files, QDir::Name))
        listagem << f.fileName() + QLatin1Char(' ') + QString::number(f.size());
    RecordProperty("pasta_boletos", listagem.join(QStringLiteral("; ")).toStdString());
    EXPECT_EQ(pasta.entryList(filtro, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("ANA DE FORA_1.pdf"), QStringLiteral("ANA DE FORA_1_ITAU.pdf"),
                           QStringLiteral("ANA DE FORA_2.pdf")}))
        << listagem.join('\n').toStdString();
    // Each file is the boleto of its own entry.
    const struct
    {
        const char *arquivo, *banco;
        int conta;
        const char *numero;
    } boletos[] = {
        {"ANA DE FORA_1.pdf", "001-9", bb, "1"},
        {"ANA DE FORA_1_ITAU.pdf", "341-7", itau, "1"},
        {"ANA DE FORA_2.pdf", "001-9", bb, "2"},
    };
    for (const auto &b : boletos) {
        SCOPED_TRACE(b.arquivo);
        const QString valor =
            value(QStringLiteral("SELECT REPLACE(CAI_CREDITO, '.', ',') FROM CAIXA WHERE CFB_CODIGO = %1 AND "
                                 "CAI_DOCUMENTO = '%2'")
                      .arg(b.conta)
                      .arg(QLatin1String(b.numero)));
        const QString pagina = reporttest::pdfText(pasta.filePath(QLatin1String(b.arquivo)));
        EXPECT_TRUE(pagina.contains(QLatin1String(b.banco))) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains(valor)) << valor.toStdString() << '\n' << pagina.toStdString();
    }
    apagar();
}

TEST_F(DiaLoja, AServiceOrderWithAnItemIsPrintedToAPdf)
{
    InstallPrinting();
    const QString pdf = QDir(dir->path()).filePath(QStringLiteral("ordem.pdf"));
    QStringList paginas;
    // The preview of the document: the clerk saves it (F4) and closes it.
    respostas().add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
        auto &f = static_cast<TFrmPreviewFR &>(d);
        paginas << QString::number(f.PnPrev->PageCount());
        apptest::saveScreen(&f, QStringLiteral("dia_os_previa"));
        tecla(f, Qt::Key_F4);
        tecla(f, Qt::Key_Escape);
        return d.result();
    });
    respostas().add(QStringLiteral("Salvar"), reporttest::typeFileName(pdf));
    noCadastro(QStringLiteral("OSE"), [this](TFrmCad &f) {
        digitar(f, QStringLiteral("CON_CODIGO"), QStringLiteral("JOAO"));
        digitar(f, QStringLiteral("FUN_CODIGO"), QStringLiteral("CAIXA"));
        digitar(f, QStringLiteral("OSE_ABERTURA"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        noCadastro(QStringLiteral("OSI"), [](TFrmCad &i) {
            digitar(i, QStringLiteral("PRO_CODIGO1"), QStringLiteral("FORMATACAO"));
            digitar(i, QStringLiteral("OSI_QTDE"), QStringLiteral("1"));
            digitar(i, QStringLiteral("OSI_EQUIPAMENTO"), QStringLiteral("notebook preto"));
            digitar(i, QStringLiteral("OSI_PROBLEMAS"), QStringLiteral("nao liga"));
            apptest::saveScreen(&i, QStringLiteral("dia_os_item"));
            tecla(i, Qt::Key_F2);
            return resultado(i);
        });
        clicar(f.BtnAdicionarSub[0]);
        apptest::saveScreen(&f, QStringLiteral("dia_os"));
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("OSE"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    const QString ordem = value("SELECT MAX(OSE_CODIGO) FROM ORDEMSERV");
    EXPECT_EQ(value("SELECT LIST(PRO_CODIGO || 'x' || CAST(OSI_QTDE AS INTEGER) || '|' || OSI_EQUIPAMENTO) FROM "
                    "ORDEMSERVITENS WHERE OSE_CODIGO = " + ordem),
              QStringLiteral("11x1|notebook preto"));
    EXPECT_EQ(value("SELECT OSE_TOTAL FROM ORDEMSERV WHERE OSE_CODIGO = " + ordem), QStringLiteral("80.00"));
    EXPECT_EQ(paginas, QStringList{QStringLiteral("1")}) << mensagens.join('\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << mensagens.join('\n').toStdString();
    const QString pagina = reporttest::pdfText(pdf);
    for (const char *esperado : {"COMPROVANTE DE ENTRADA - O.S", "JOAO DE FORA", "notebook preto", "nao liga"})
        EXPECT_TRUE(pagina.contains(QLatin1String(esperado))) << esperado << "\n" << pagina.toStdString();
    QFile::remove(testutil::buildPath(QStringLiteral("screens/dia_os.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/dia_os.pdf")));
}

// Payments over the total: with unequal payments allowed the cash is
// levelled down to what makes the total; with them blocked the save is
// refused, saying by how much, and the window stays for the correction. No
// change is worked out of it (VEN_TROCO stays 0) and no change is told.
TEST_F(DiaLoja, PaymentsOverTheTotalAreLevelledInCashOrRefused)
{
    struct Caso
    {
        const char *nome;
        QStringList itens; // product, quantity, ...
        const char *dinheiro, *cartao;
        int bloqueio;
        const char *recusa;    // the refusal, empty when the save goes through
        const char *corrigido; // the cash typed after the refusal
        const char *venda;     // VEN_TOTAL|VEN_DINHEIRO|VEN_CARTAO|VEN_TROCO|CRECEBIDO
        const char *livro;     // the cash-book entries' credits, in key order
    };
    const Caso casos[] = {
        // 50,00 in cash on 1 MOUSE of 40,00, unequal payments allowed.
        {"dinheiro", {QStringLiteral("MOUSE"), QStringLiteral("1")}, "50", "", 0, "", "",
         "40.00|40.00|0.00|0.00|40.00", "40.00"},
        // 100,00 in cash and 10,00 on the card on 2 MOUSE + 1 PENDRIVE
        // (105,00) with unequal payments blocked: refused until the cash is 95,00.
        {"dinheiro e cartão", {QStringLiteral("MOUSE"), QStringLiteral("2"), QStringLiteral("PENDRIVE"), QStringLiteral("1")},
         "100", "10", 1,
         "Aviso: O valor total das formas de pagamento não é igual ao total da venda, corrija para salvar!\r"
         "O valor total pago é maior que o da venda em R$ 5,00",
         "95", "105.00|95.00|10.00|0.00|105.00", "95.00,10.00"},
        // The exact amount, blocked or not.
        {"exato", {QStringLiteral("PENDRIVE"), QStringLiteral("1")}, "25", "", 1, "", "", "25.00|25.00|0.00|0.00|25.00",
         "25.00"},
    };
    QString telaRecusa;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        configurar(QStringLiteral("CFG_FORMASVENDABLOQ"), c.bloqueio);
        mensagens.clear();
        QString recusa;
        vender(QStringLiteral("JOAO"), c.itens, [&](TFrmCad &f) {
            digitar(f, QStringLiteral("VEN_DINHEIRO"), QString::fromUtf8(c.dinheiro));
            if (*c.cartao) {
                digitar(f, QStringLiteral("CAR_CODIGO"), QStringLiteral("CARTAO X"));
                digitar(f, QStringLiteral("VEN_CARTAO"), QString::fromUtf8(c.cartao));
            }
            marcar(f, QStringLiteral("VEN_PAGO"), true);
            if (*c.corrigido) {
                tecla(f, Qt::Key_F2);
                EXPECT_EQ(f.ModalResult(), ui::mrNone) << "the window stays for the correction";
                recusa = mensagens.value(mensagens.size() - 1);
                telaRecusa = apptest::saveScreen(&f, QStringLiteral("dia_venda_pago_maior"));
                digitar(f, QStringLiteral("VEN_DINHEIRO"), QString::fromUtf8(c.corrigido));
            }
        });
        EXPECT_EQ(recusa, QString::fromUtf8(c.recusa));
        const QString venda = ultimaVenda();
        EXPECT_EQ(value("SELECT VEN_TOTAL || '|' || VEN_DINHEIRO || '|' || COALESCE(VEN_CARTAO, 0) || '|' || "
                        "VEN_TROCO FROM VENDAS WHERE VEN_CODIGO = " + venda) +
                      QStringLiteral("|") + [&] {
                          dm->VEN.Close();
                          dm->DataCase.OpenDataSetSQL(QStringLiteral("VEN"),
                                                      QStringLiteral("WHERE VEN_CODIGO = ") + venda, 0);
                          return QString::number(dm->VEN.FieldByName(QStringLiteral("CRECEBIDO")).AsFloat(),
                                                 'f', 2);
                      }(),
                  QString::fromUtf8(c.venda));
        QStringList creditos;
        for (const QString &l : caixaDe(QStringLiteral("VEN") + venda))
            creditos << l.section('|', 2, 2);
        EXPECT_EQ(creditos.join(','), QString::fromUtf8(c.livro));
        EXPECT_TRUE(mensagens.filter(QStringLiteral("Troco")).isEmpty()) << mensagens.join('\n').toStdString();
    }
    configurar(QStringLiteral("CFG_FORMASVENDABLOQ"), 0);
    EXPECT_FALSE(telaRecusa.isEmpty());
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
}

// A deleted sale takes its cash-book entries with it, in the delete's own
// transaction, and puts its stock back: the book of the sales then holds what
// the remaining sales left in the drawer. Its cash entries are settled at
// once, so the clerk is asked first; a "no" leaves the sale and its entries.
TEST_F(DiaLoja, ADeletedSaleTakesItsCashBookEntriesWithIt)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 10 WHERE PRO_CODIGO = 10"));
    // Kept: 1 MOUSE paid with 50,00 (the cash levelled to 40,00).
    vender(QStringLiteral("JOAO"), {QStringLiteral("MOUSE"), QStringLiteral("1")}, [](TFrmCad &f) {
        digitar(f, QStringLiteral("VEN_DINHEIRO"), QStringLiteral("50"));
        marcar(f, QStringLiteral("VEN_PAGO"), true);
    });
    // Deleted: 2 MOUSE + 1 PENDRIVE (105,00), 100,00 in cash and 5,00 on the card.
    vender(QStringLiteral("JOAO"), {QStringLiteral("MOUSE"), QStringLiteral("2"), QStringLiteral("PENDRIVE"), QStringLiteral("1")},
           [](TFrmCad &f) {
               digitar(f, QStringLiteral("VEN_DINHEIRO"), QStringLiteral("100"));
               digitar(f, QStringLiteral("CAR_CODIGO"), QStringLiteral("CARTAO X"));
               digitar(f, QStringLiteral("VEN_CARTAO"), QStringLiteral("5"));
               marcar(f, QStringLiteral("VEN_PAGO"), true);
           });
    const QString venda = ultimaVenda();
    const QString origem = QStringLiteral("VEN") + venda;
    ASSERT_EQ(caixaDe(origem).size(), 2) << mensagens.join('\n').toStdString();
    ASSERT_EQ(value("SELECT CAST(PRO_ESTOQUE AS INTEGER) FROM PRODUTOS WHERE PRO_CODIGO = 10"), QStringLiteral("7"));
    const QString gaveta = QStringLiteral(
        "SELECT COALESCE(SUM(COALESCE(VEN_DINHEIRO, 0) + COALESCE(VEN_CARTAO, 0)), 0) "
        "FROM VENDAS WHERE VEN_PAGO = 0");

    struct Caso
    {
        const char *nome;
        int resposta;       // to "settled entries go with it?"
        bool excluida;
    };
    for (const Caso &c : {Caso{"não", 0, false}, Caso{"sim", 1, true}}) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        respostas().add(QStringLiteral("Aviso"), [&](QDialog &d) {
            auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            mensagens << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
            return c.resposta;
        });
        QString tela;
        naLista(QStringLiteral("VEN"), [&](TFrmGrid &g) {
            EXPECT_TRUE(dm->VEN.Locate(QStringLiteral("VEN_CODIGO"), venda.toInt()));
            QApplication::processEvents();
            tecla(g, Qt::Key_F5);
            return int(ui::mrCancel);
        });
        abrirLista(QStringLiteral("VEN"));
        EXPECT_EQ(mensagens,
                  (QStringList{QStringLiteral("Exclusão: Deseja excluir este registro ?"),
                               QStringLiteral("Aviso: Esta venda possui parcelas já pagas no financeiro, que serão "
                                              "excluídas com ela. Deseja continuar?")}));
        EXPECT_EQ(value("SELECT COUNT(*) FROM VENDAS WHERE VEN_CODIGO = " + venda),
                  QString::fromLatin1(c.excluida ? "0" : "1"));
        EXPECT_EQ(caixaDe(origem).size(), c.excluida ? 0 : 2);
        // Its items go with it: none is left behind a deleted sale.
        EXPECT_EQ(value("SELECT COUNT(*) FROM VENDASITENS WHERE VEN_CODIGO = " + venda),
                  QString::fromLatin1(c.excluida ? "0" : "2"));
        EXPECT_EQ(value("SELECT CAST(PRO_ESTOQUE AS INTEGER) FROM PRODUTOS WHERE PRO_CODIGO = 10"),
                  QString::fromLatin1(c.excluida ? "9" : "7"));
        // The book of the sales equals what the sales left in the drawer (and on the card).
        EXPECT_EQ(saldo(QStringLiteral("WHERE CAI_ID STARTING WITH 'VEN'")), value(gaveta));
    }
    EXPECT_EQ(value(gaveta), QStringLiteral("40.00"));

    QString telaCaixa;
    naLista(QStringLiteral("CAI"), [&](TFrmGrid &g) {
        telaCaixa = apptest::saveScreen(&g, QStringLiteral("dia_caixa_venda_excluida"));
        return int(ui::mrCancel);
    });
    abrirLista(QStringLiteral("CAI"));
    EXPECT_FALSE(telaCaixa.isEmpty());
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
}
