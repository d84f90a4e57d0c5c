/*
 * Shows what one customer has bought, cost and still owes, as a page of totals and a grid of
 * products. The caller sets Cliente before showing the window; showing it sets which labels are
 * visible and runs the first search, and the button or F2 repeats it. A search builds each
 * statement with ExtractData and binds the list from Parametros, so those two have to agree on
 * which dates are filled. The sums are kept in members, combined into the results and written to
 * the labels. The grid reads from QProdutos, which has to stay alive while it is attached.
 */
#include "formauxestatcliente.h"

#include "historico_janela.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTraceEstatCliente = QStringLiteral("FORMAUXESTATCLIENTE");

// "(" share ") " before an amount: its part of the total, in percent.
QString participacaoEstat(rtl::Currency parte, rtl::Currency total)
{
    // The share is part over total: 50,00 of 200,00 gives 25 percent. The division needs a total
    // other than zero, which Pesquisar checks before calling.
    return QStringLiteral("(") +
           rtl::FormatFloat(QStringLiteral(",0.00%"), parte.toDouble() / total.toDouble() * 100) +
           QStringLiteral(") ");
}

// "(lucro: " profit ") " and the difference.
QString lucroEstat(rtl::Currency receita, rtl::Currency custos)
{
    // The percentage is measured on the costs, not on the income: 150,00 received against 100,00
    // of costs gives a difference of 50,00 and a profit of 50 percent. It turns negative when the
    // costs are higher.
    const rtl::Currency diferenca = receita - custos;
    // With no costs there is nothing to divide by, so the text is a fixed 100 percent, even when
    // the income is zero as well.
    if (custos == rtl::Currency())
        return QStringLiteral("(lucro: 100%) ") + vxclientes::moeda(diferenca);
    return QStringLiteral("(lucro: ") +
           rtl::FormatFloat(QStringLiteral(",0.00%"), diferenca.toDouble() / custos.toDouble() * 100) +
           QStringLiteral(") ") + vxclientes::moeda(diferenca);
}

} // namespace

TFrmAuxEstatCliente::TFrmAuxEstatCliente(QWidget *owner) : TFrmJanelaHistorico(owner)
{
    TraceExec(QStringLiteral("TFrmAuxEstatCliente.Create"), kTraceEstatCliente + QStringLiteral("1"));
    QVBoxLayout *layout = MolduraHistorico(QStringLiteral("FrmAuxEstatCliente"),
                                           QStringLiteral("Estatísticas do Cliente"), 760, 620);

    auto botao = [this](const QString &nome, const QString &texto) {
        return vxhistorico::botao(this, Tema, nome, texto, 120);
    };
    EdtDataIni = vxhistorico::campoData(this, Tema, QStringLiteral("EdtDataIni"));
    EdtDataFim = vxhistorico::campoData(this, Tema, QStringLiteral("EdtDataFim"));
    BtnPesquisar = botao(QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnPesquisar->OnClick = [this] { Pesquisar(); };
    BtnFechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxhistorico::linhaFiltro(layout, this, EdtDataIni, EdtDataFim, {BtnPesquisar}, BtnFechar);

    PgPaginas = new QTabWidget(this);
    PgPaginas->setObjectName(QStringLiteral("PgPaginas"));
    layout->addWidget(PgPaginas, 1);

    auto *totais = new QWidget(PgPaginas);
    auto *grade = new QGridLayout(totais);
    grade->setContentsMargins(20, 14, 20, 14);
    grade->setHorizontalSpacing(20);
    grade->setVerticalSpacing(8);
    vxhistorico::Resumo resumo(totais, grade, 14);
    // The optional third argument keeps the caption's label in a member. It is passed for the rows
    // that showEvent shows or hides, where caption and value have to go together.
    auto valor = [&resumo](const QString &nome, const QString &rotulo, QLabel **rot = nullptr) {
        return resumo.valor(nome, rotulo, rot);
    };
    LblVendas = valor(QStringLiteral("LblVendas"), QStringLiteral("Vendas"));
    LblServicos = valor(QStringLiteral("LblServicos"), QStringLiteral("Serviços"), &RotServicos);
    LblEmprestimos = valor(QStringLiteral("LblEmprestimos"), QStringLiteral("Empréstimos"), &RotEmprestimos);
    LblMensalidades =
        valor(QStringLiteral("LblMensalidades"), QStringLiteral("Mensalidades"), &RotMensalidades);
    LblTotal = valor(QStringLiteral("LblTotal"), QStringLiteral("Total"), &RotTotal);
    LblCustos = valor(QStringLiteral("LblCustos"), QStringLiteral("Custos"));
    LblResultado = valor(QStringLiteral("LblResultado"), QStringLiteral("Resultado"));
    LblParcelasPendentes =
        valor(QStringLiteral("LblParcelasPendentes"), QStringLiteral("Parcelas Pendentes"));
    LblFiadoPendente = valor(QStringLiteral("LblFiadoPendente"), QStringLiteral("Fiado Pendente"));
    LblResultadoRealizado =
        valor(QStringLiteral("LblResultadoRealizado"), QStringLiteral("Resultado Realizado"));
    LblTicketMedio = valor(QStringLiteral("LblTicketMedio"), QStringLiteral("Ticket Médio"));
    LblProdutoValor =
        valor(QStringLiteral("LblProdutoValor"), QStringLiteral("Produto mais Comprado em Valor"));
    LblProdutoQtde = valor(QStringLiteral("LblProdutoQtde"), QStringLiteral("Produto mais Comprado em Qtde"));
    LblObs =
        new QLabel(QStringLiteral("Obs.: o preenchimento da data no topo da tela pode gerar resultados "
                                  "diferentes nos cálculos de parcelas pendentes, fiado pendente e resultado "
                                  "realizado. Para saber o resultado total destes campos faça a pesquisa sem "
                                  "preencher as datas."),
                   totais);
    LblObs->setObjectName(QStringLiteral("LblObs"));
    LblObs->setWordWrap(true);
    LblObs->setFont(vxclientes::fonte(11, false));
    grade->addWidget(LblObs, resumo.linha(), 0, 1, 2);
    // The row below the note takes the spare height, so the totals stay together at the top when
    // the window grows.
    grade->setRowStretch(resumo.linha() + 1, 1);
    PgPaginas->addTab(totais, QStringLiteral("TOTAIS"));

    DBGProdutos = new TVXDbGrid(PgPaginas);
    DBGProdutos->setObjectName(QStringLiteral("DBGProdutos"));
    DBGProdutos->setTheme(Tema);
    PgPaginas->addTab(DBGProdutos, QStringLiteral("PRODUTOS COMPRADOS"));
    PgPaginas->setCurrentIndex(0);
}

TFrmAuxEstatCliente::~TFrmAuxEstatCliente()
{
    // The members, QProdutos among them, are destroyed right after this body, while the grid is a
    // child widget and goes later with the window. Detaching it here keeps it from holding a
    // dataset that no longer exists.
    DBGProdutos->setDataSet(nullptr);
}

void TFrmAuxEstatCliente::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; the search is not repeated for it.
    if (event->spontaneous())
        return;
    TraceExec(QStringLiteral("TFrmAuxEstatCliente.FormShow"), kTraceEstatCliente + QStringLiteral("2"));
    const bool servico = vxclientes::temServico()();
    for (QLabel *l : {RotServicos, LblServicos, RotEmprestimos, LblEmprestimos, RotMensalidades,
                      LblMensalidades, RotTotal, LblTotal})
        l->setVisible(servico);
    // Runs after the labels' visibility is set, because Pesquisar asks whether LblServicos is
    // hidden before adding the percentages.
    Pesquisar();
}

QString TFrmAuxEstatCliente::ExtractData(const QString &coluna) const
{
    // Builds the date part of a WHERE that already has a condition, hence the leading AND. With
    // just the first date filled, VEN_DATA gives " AND VEN_DATA >= :DATAINI"; with neither filled
    // the text is empty and the search covers all dates. Both limits are inclusive.
    const bool inicio = EdtDataIni->HasValue();
    const bool fim = EdtDataFim->HasValue();
    QString filtro;
    if (inicio)
        filtro += QStringLiteral(" AND ") + coluna + QStringLiteral(" >= :DATAINI");
    if (fim)
        filtro += QStringLiteral(" AND ") + coluna + QStringLiteral(" <= :DATAFIM");
    return filtro;
}

vxclientes::Parametros TFrmAuxEstatCliente::Parametros() const
{
    // Has to test the same two fields as ExtractData, so that a value is added just when its
    // placeholder is in the text. CLIENTE is in the list in any case, so a statement that uses the
    // list needs :CLIENTE too.
    vxclientes::Parametros p{{QStringLiteral("CLIENTE"), Cliente}};
    if (EdtDataIni->HasValue())
        p.append({QStringLiteral("DATAINI"), EdtDataIni->GetValueDate().date()});
    if (EdtDataFim->HasValue())
        p.append({QStringLiteral("DATAFIM"), EdtDataFim->GetValueDate().date()});
    return p;
}

void TFrmAuxEstatCliente::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmAuxEstatCliente.Pesquisar"), kTraceEstatCliente + QStringLiteral("3"));
    // The list is taken once and bound to each statement below, while ExtractData reads the date
    // fields again for each one. A new query that binds p also has to append ExtractData, or the
    // date names would be missing from its text.
    const vxclientes::Parametros p = Parametros();
    // One sum of the customer's rows of a table, filtered on one date column.
    auto soma = [&](const QString &expressao, const QString &de, const QString &cliente,
                    const QString &coluna, const QString &extra = QString()) {
        // For the VENDAS sum with a first date, this gives SELECT SUM(VEN_TOTAL) AS TOTAL FROM
        // VENDAS WHERE CON_CODIGO = :CLIENTE AND VEN_DATA >= :DATAINI. The alias TOTAL is the
        // column somaMoeda reads by default, and extra has to bring its own leading AND.
        return vxclientes::somaMoeda(QStringLiteral("SELECT SUM(") + expressao +
                                         QStringLiteral(") AS TOTAL FROM ") + de + QStringLiteral(" WHERE ") +
                                         cliente + QStringLiteral(" = :CLIENTE") + extra +
                                         ExtractData(coluna),
                                     p);
    };
    const QString con = QStringLiteral("CON_CODIGO");
    // Items and costs are joined to their head by its key alone: the tables
    // share other columns (employee, invoice) that a natural join would also
    // compare, losing the rows where those differ or are empty.
    const QString itensVenda = QStringLiteral("VENDASITENS I JOIN VENDAS V ON V.VEN_CODIGO = I.VEN_CODIGO");
    const QString custosVenda = QStringLiteral("VENDASCUSTOS C JOIN VENDAS V ON V.VEN_CODIGO = C.VEN_CODIGO");
    const QString itensOS =
        QStringLiteral("ORDEMSERVITENS I JOIN ORDEMSERV O ON O.OSE_CODIGO = I.OSE_CODIGO");

    // Products sold on service orders count as sales too. Those orders are filtered on
    // OSE_PAGAMENTO, so one without a payment date is counted when no dates are filled and drops
    // out as soon as one is, because a comparison with null is not true.
    Vendas = soma(QStringLiteral("VEN_TOTAL"), QStringLiteral("VENDAS"), con, QStringLiteral("VEN_DATA")) +
             soma(QStringLiteral("OSE_VALPRODUTOS"), QStringLiteral("ORDEMSERV"), con,
                  QStringLiteral("OSE_PAGAMENTO"));
    Servicos = soma(QStringLiteral("OSE_VALSERVICOS"), QStringLiteral("ORDEMSERV"), con,
                    QStringLiteral("OSE_PAGAMENTO"));
    // Adds item costs, commissions and the extra costs of sales, then item costs and commissions
    // of service orders. Commission is multiplied by the quantity, so the column is taken as an
    // amount per unit: 3 units at 2,00 add 6,00. The V. and O. prefixes are needed because the
    // joined tables share column names.
    Custos = soma(QStringLiteral("I.VEI_QTDE*I.VEI_CUSTO"), itensVenda, QStringLiteral("V.CON_CODIGO"),
                  QStringLiteral("V.VEN_DATA")) +
             soma(QStringLiteral("I.VEI_QTDE*I.VEI_COMISSAO"), itensVenda, QStringLiteral("V.CON_CODIGO"),
                  QStringLiteral("V.VEN_DATA")) +
             soma(QStringLiteral("C.VCU_VALOR"), custosVenda, QStringLiteral("V.CON_CODIGO"),
                  QStringLiteral("V.VEN_DATA")) +
             soma(QStringLiteral("I.OSI_QTDE*I.OSI_CUSTO"), itensOS, QStringLiteral("O.CON_CODIGO"),
                  QStringLiteral("O.OSE_PAGAMENTO")) +
             soma(QStringLiteral("I.OSI_QTDE*I.OSI_COMISSAO"), itensOS, QStringLiteral("O.CON_CODIGO"),
                  QStringLiteral("O.OSE_PAGAMENTO"));
    Emprestimos =
        soma(QStringLiteral("EMP_VALOR"), QStringLiteral("EMPRESTIMOS"), con, QStringLiteral("EMP_DATA"));
    Mensalidades =
        soma(QStringLiteral("CAI_CREDITO"), QStringLiteral("CAIXA"), con, QStringLiteral("CAI_PAGAMENTO"),
             QStringLiteral(" AND CAI_CATEGORIA = 'MENSALIDADE'"));
    ParcelasPendentes = soma(QStringLiteral("CAI_CREDITO"), QStringLiteral("CAIXA"), con,
                             QStringLiteral("CAI_PAGAMENTO"), QStringLiteral(" AND CAI_PAGAMENTO IS NULL"));
    // Each row adds its debit and takes away its credit: a purchase of 80,00 and a payment of
    // 50,00 leave 30,00. With dates filled, just the movement inside the period is summed, not the
    // whole balance.
    FiadoPendente = soma(QStringLiteral("FIA_DEBITO-FIA_CREDITO"), QStringLiteral("FIADO"), con,
                         QStringLiteral("FIA_DATA"));
    NumeroVendas = vxclientes::valorDe(QStringLiteral("SELECT COUNT(VEN_CODIGO) AS TOTAL FROM VENDAS WHERE "
                                                      "CON_CODIGO = :CLIENTE") +
                                           ExtractData(QStringLiteral("VEN_DATA")),
                                       p, QStringLiteral("TOTAL"))
                       .toInt();

    // The results follow from these two lines: sales of 500,00, services of 200,00 and nothing
    // else give a Total of 700,00; with 100,00 in pending instalments and 50,00 on the tab,
    // Realizado is 550,00.
    Total = Vendas + Servicos + Emprestimos + Mensalidades;
    Realizado = Total - ParcelasPendentes - FiadoPendente;

    LblVendas->setText(vxclientes::moeda(Vendas));
    LblServicos->setText(vxclientes::moeda(Servicos));
    LblEmprestimos->setText(vxclientes::moeda(Emprestimos));
    LblMensalidades->setText(vxclientes::moeda(Mensalidades));
    LblCustos->setText(vxclientes::moeda(Custos));
    LblTotal->setText(vxclientes::moeda(Total));
    LblParcelasPendentes->setText(vxclientes::moeda(ParcelasPendentes));
    LblFiadoPendente->setText(vxclientes::moeda(FiadoPendente));
    LblResultado->setText(lucroEstat(Total, Custos));
    LblResultadoRealizado->setText(lucroEstat(Realizado, Custos));
    // isHidden tells whether the label itself was hidden, whereas isVisible would also be false
    // while its window or tab page is not showing. The test on Total keeps participacaoEstat from
    // dividing by zero.
    if (!LblServicos->isHidden() && Total != rtl::Currency()) {
        // The share is put before the amount already in the label. The plain amounts are written
        // again at each search, so the prefixes do not pile up.
        LblVendas->setText(participacaoEstat(Vendas, Total) + LblVendas->text());
        LblServicos->setText(participacaoEstat(Servicos, Total) + LblServicos->text());
        LblEmprestimos->setText(participacaoEstat(Emprestimos, Total) + LblEmprestimos->text());
        LblMensalidades->setText(participacaoEstat(Mensalidades, Total) + LblMensalidades->text());
    }
    // The average is sales over their number: 300,00 in 4 sales gives 75,00. Without sales the
    // label shows zero and the division is skipped.
    if (NumeroVendas != 0)
        LblTicketMedio->setText(QStringLiteral("(vendas: ") + QString::number(NumeroVendas) +
                                QStringLiteral(") ") + vxclientes::moeda(Vendas / double(NumeroVendas)));
    else
        LblTicketMedio->setText(vxclientes::moeda(rtl::Currency()));

    // The most bought products, by value and by quantity.
    const QString produtos = QStringLiteral(" FROM SP_PRODUTOCON WHERE CON_CODIGO = :CLIENTE") +
                             ExtractData(QStringLiteral("DATA")) +
                             QStringLiteral(" GROUP BY 1 ORDER BY 2 DESC");
    {
        // The shared ending groups by column 1 and sorts by column 2, so a SELECT put before it
        // needs the name first and the ranked sum second. The first row is then the top product.
        auto q =
            VXDBManager()->OpenQuery(QStringLiteral("SELECT PRO_NOME, SUM(TOTAL) TOTAL") + produtos, false);
        for (const auto &v : p)
            q->ParamByName(v.first).setValue(v.second);
        q->Open();
        // A customer without products clears the label, so the result of an earlier search does
        // not stay on screen. The name is cut to 40 characters.
        LblProdutoValor->setText(
            q->IsEmpty()
                ? QString()
                : q->FieldByName(QStringLiteral("PRO_NOME")).AsString().left(40) + QStringLiteral("   =   ") +
                      vxclientes::moeda(q->FieldByName(QStringLiteral("TOTAL")).AsCurrency()));
    }
    {
        // The same ending ranks by quantity here, so this product can differ from the one above:
        // many cheap units lead this list, a few expensive ones the other.
        auto q =
            VXDBManager()->OpenQuery(QStringLiteral("SELECT PRO_NOME, SUM(QTDE) QTDE") + produtos, false);
        for (const auto &v : p)
            q->ParamByName(v.first).setValue(v.second);
        q->Open();
        LblProdutoQtde->setText(q->IsEmpty()
                                    ? QString()
                                    : q->FieldByName(QStringLiteral("PRO_NOME")).AsString().left(40) +
                                          QStringLiteral("   =   ") +
                                          rtl::FloatToStr(q->FieldByName(QStringLiteral("QTDE")).AsFloat()));
    }

    // "PRODUTOS COMPRADOS".
    DBGProdutos->setDataSet(nullptr);
    // The assignment destroys the query of the previous search, which is why the grid was detached
    // just before. Here the value is the third column, so ORDER BY 3 puts the highest amount
    // first.
    QProdutos = VXDBManager()->OpenQuery(
        QStringLiteral(
            "SELECT PRO_NOME, SUM(QTDE) AS QTDE, SUM(TOTAL) AS TOTAL FROM SP_PRODUTOCON WHERE CON_CODIGO = "
            ":CLIENTE") +
            ExtractData(QStringLiteral("DATA")) + QStringLiteral(" GROUP BY 1 ORDER BY 3 DESC"),
        false);
    for (const auto &v : p)
        QProdutos->ParamByName(v.first).setValue(v.second);
    QProdutos->Open();
    // Set after Open, once the result's fields can be looked up, and before the grid is attached,
    // so that it shows the column as money from the start.
    QProdutos->FieldByName(QStringLiteral("TOTAL")).setCurrency(true);
    DBGProdutos->setDataSet(QProdutos.get());
    // Without this a second search would add the three columns again beside the old ones.
    DBGProdutos->ClearColumns();
    const struct
    {
        const char *campo, *titulo;
        int largura;
    } colunas[] = {{"PRO_NOME", "Produto", 380}, {"QTDE", "Quantidade", 120}, {"TOTAL", "Valor", 130}};
    for (const auto &c : colunas)
        DBGProdutos->AddColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.largura);
}

void TFrmAuxEstatCliente::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first. If it sets the key to 0, neither test below matches; the
    // same 0 is set here to mark a key as used up. F2 goes through the button's Click, so keyboard
    // and mouse run the same handler.
    ui::Form::FormKeyDown(key, shift);
    if (key == Qt::Key_Escape) {
        key = 0;
        BtnFechar->Click();
    } else if (key == Qt::Key_F2) {
        key = 0;
        BtnPesquisar->Click();
    }
}
