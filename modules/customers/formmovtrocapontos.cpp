/*
 * Lists the products a customer's points can pay for and turns the ticked ones into point debits.
 * The caller sets Pontos before showing the window, since each opening fills the list from that
 * value. Any change in the list recomputes PontosTroca from the ticks, and Trocar recomputes it
 * once more before checking it against Pontos. The debits are posted to PON in a single unit of
 * work for the customer current in CON. The statement of points is then shown for that customer
 * and the window ends with OK.
 */
#include "formmovtrocapontos.h"

#include "clientes.h"
#include "dm.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTraceTrocaPontos = QStringLiteral("FORMMOVTROCAPONTOS");

} // namespace

TFrmMovTrocaPontos::TFrmMovTrocaPontos(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmMovTrocaPontos.Create"), kTraceTrocaPontos + QStringLiteral("1"));
    setFont(vxclientes::fonte(12, true));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmMovTrocaPontos"), QStringLiteral("Produtos para Troca"),
                                  720, 480, vxcaixactl::estiloTitulo(6));
    PnTitulo->setCaption(QStringLiteral("Troca de Produtos"));

    LvProdutos = new QTreeWidget(this);
    LvProdutos->setObjectName(QStringLiteral("LvProdutos"));
    LvProdutos->setRootIsDecorated(false);
    LvProdutos->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Cód. Barras"),
                                 QStringLiteral("Produto"), QStringLiteral("Pontos")});
    LvProdutos->setColumnWidth(colCodigo, 90);
    LvProdutos->setColumnWidth(colCodBarras, 140);
    LvProdutos->setColumnWidth(colProduto, 330);
    LvProdutos->header()->setStretchLastSection(true);
    LvProdutos->setFont(vxclientes::fonte(12, false));
    // The totals follow every change, click or selection in the list.
    connect(LvProdutos, &QTreeWidget::itemChanged, this, [this] { UpdateTotais(); });
    connect(LvProdutos, &QTreeWidget::itemClicked, this, [this] { UpdateTotais(); });
    connect(LvProdutos, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateTotais(); });
    auto *lista = new QHBoxLayout;
    lista->setContentsMargins(8, 0, 8, 0);
    lista->addWidget(LvProdutos);
    layout->addLayout(lista, 1);

    auto *rodape = new QHBoxLayout;
    rodape->setContentsMargins(8, 0, 8, 0);
    LblDisponiveis = new QLabel(this);
    LblDisponiveis->setObjectName(QStringLiteral("LblDisponiveis"));
    LblDisponiveis->setFont(vxclientes::fonte(15, true));
    LblDisponiveis->setMinimumWidth(210);
    rodape->addWidget(LblDisponiveis);
    rodape->addSpacing(30);
    LblTroca = new QLabel(this);
    LblTroca->setObjectName(QStringLiteral("LblTroca"));
    LblTroca->setFont(vxclientes::fonte(15, true));
    LblTroca->setMinimumWidth(210);
    rodape->addWidget(LblTroca);
    rodape->addStretch();
    // Both buttons get their name, theme and size here; what they do is set by the lines after
    // each call.
    auto botao = [this](const QString &nome, const QString &texto) {
        auto *b = new TVXButton(this);
        b->setObjectName(nome);
        b->setCaption(texto);
        b->setTheme(Tema);
        b->setFixedSize(120, 30);
        return b;
    };
    BtnTrocar = botao(QStringLiteral("BtnTrocar"), QStringLiteral("Trocar F2"));
    BtnTrocar->OnClick = [this] { Trocar(); };
    rodape->addWidget(BtnTrocar);
    BtnFechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    // Escape and the button end the window with the same cancel result; FormKeyDown sends the key
    // through this button.
    BtnFechar->setCancel(true);
    BtnFechar->setModalResult(ui::mrCancel);
    rodape->addWidget(BtnFechar);
    layout->addLayout(rodape);
}

void TFrmMovTrocaPontos::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Only a real opening fills the list. Filling it again when the window is merely restored
    // would lose the ticks already made.
    if (!event->spontaneous())
        Preencher();
}

void TFrmMovTrocaPontos::AddItem(const QString &codigo, const QString &codBarras, const QString &produto,
                                 int pontos)
{
    // Each setter below would emit itemChanged and recount the whole list for every cell. The
    // signals stay blocked until the method returns, so whoever adds items must call UpdateTotais
    // afterwards, as Preencher does.
    QSignalBlocker quieto(LvProdutos);
    auto *item = new QTreeWidgetItem(LvProdutos);
    item->setText(colCodigo, codigo);
    item->setText(colCodBarras, codBarras);
    item->setText(colProduto, produto);
    item->setText(colPontos, QString::number(pontos));
    item->setTextAlignment(colPontos, Qt::AlignRight | Qt::AlignVCenter);
    // The number is also kept as data, so that the sum and the debit read an integer and do not
    // depend on the text shown.
    item->setData(colPontos, Qt::UserRole, pontos);
    item->setIcon(colCodigo, style()->standardIcon(QStyle::SP_FileIcon));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Setting a state is what makes the check box appear; the flag alone only allows it to be
    // changed.
    item->setCheckState(colCodigo, Qt::Unchecked);
}

void TFrmMovTrocaPontos::Preencher()
{
    TraceExec(QStringLiteral("TFrmMovTrocaPontos.FormShow"), kTraceTrocaPontos + QStringLiteral("2"));
    LvProdutos->clear();
    if (!DM->CFG.Active())
        DM->CFG.Open();
    // The stock rule comes from the configuration. A product of type 3 with no stock is listed
    // under value 1 but left out under value 2, while types 5 and 6 are listed without stock under
    // both. With any other value the stock is not looked at.
    QString estoque;
    switch (DM->CFG.FieldByName(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO")).AsInteger()) {
    case 1:
        estoque = QStringLiteral(" AND ((PRO_ESTOQUE > 0) OR (PRO_TIPO IN (3,5,6)))");
        break;
    case 2:
        estoque = QStringLiteral(" AND ((PRO_ESTOQUE > 0) OR (PRO_TIPO IN (5,6)))");
        break;
    default:
        break;
    }
    // With 100 points, products costing 1 to 100 are listed; with 0 points the two limits exclude
    // each other and the list stays empty. The limit holds for each product alone, so two listed
    // products of 60 and 50 can still cost too much together. Trocar checks the sum for that
    // reason.
    vxclientes::abrirCaso(QStringLiteral("PRO"),
                          QStringLiteral("WHERE PRO_ATIVO = 0 AND PRO_PONTOSTROCA > 0 AND PRO_PONTOSTROCA <= "
                                         ":PONTOS") +
                              estoque + QStringLiteral(" ORDER BY PRO_PONTOSTROCA DESC"),
                          {{QStringLiteral("PONTOS"), Pontos}});
    vxdb::DataSet &pro = DM->PRO;
    for (pro.First(); !pro.Eof(); pro.Next())
        AddItem(pro.FieldByName(QStringLiteral("PRO_CODIGO")).AsString(),
                pro.FieldByName(QStringLiteral("PRO_CODBARRAS")).AsString(),
                pro.FieldByName(QStringLiteral("PRO_NOME")).AsString(),
                pro.FieldByName(QStringLiteral("PRO_PONTOSTROCA")).AsInteger());
    // The signals were blocked while adding, so the labels and PontosTroca are brought up to date
    // here, also when no product was found.
    UpdateTotais();
}

void TFrmMovTrocaPontos::UpdateTotais()
{
    // Sums the ticked rows only; a selected row without a tick does not count. Nothing is refused
    // here, so the exchange total may show more than the points available.
    PontosTroca = 0;
    for (int i = 0; i < LvProdutos->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LvProdutos->topLevelItem(i);
        if (item->checkState(colCodigo) == Qt::Checked)
            PontosTroca += item->data(colPontos, Qt::UserRole).toInt();
    }
    LblDisponiveis->setText(QStringLiteral("Pontos Disponíveis: ") + QString::number(Pontos));
    LblTroca->setText(QStringLiteral("Pontos da Troca: ") + QString::number(PontosTroca));
}

void TFrmMovTrocaPontos::Trocar()
{
    TraceExec(QStringLiteral("TFrmMovTrocaPontos.BtnTrocarClick"), kTraceTrocaPontos + QStringLiteral("3"));
    // The checks below must work with the ticks as they are now, whatever signals came before.
    UpdateTotais();
    if (PontosTroca == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum produto selecionado para trocar !"));
        return;
    }
    // Spending the whole balance is allowed: 100 points pay for exactly 100, while 110 are
    // refused.
    if (Pontos < PontosTroca) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O cliente não possui pontos suficiente para esta troca !"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Troca"),
                    QStringLiteral("Deseja confirmar a troca de pontos pelos produtos selecionados ?")) !=
        ui::mrOk)
        return;

    // The debits go to the customer on the current CON row, so the caller must leave CON on the
    // customer whose points are in Pontos.
    const int cliente = DM->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger();
    TFormMetric *extrato = DM->DataCase.GetFormMetric(QStringLiteral("EXTPON"));
    // The EXTPON definition is shared, so its statement and flag are copied before the customer
    // filter goes in. The copy is also the base of the new statement, which keeps filters from
    // piling up from one exchange to the next.
    const QString sqlGuardado = extrato->SqlStored;
    const bool incluiWhere = extrato->IncludeWhere;
    // The case is put back however the exchange ends, an error included.
    const auto restaurar = qScopeGuard([extrato, sqlGuardado, incluiWhere] {
        extrato->SqlStored = sqlGuardado;
        extrato->IncludeWhere = incluiWhere;
    });
    extrato->SqlStored = sqlGuardado + QStringLiteral(" WHERE CON_CODIGO = :CLIENTE");
    // The stored statement now has its own WHERE, so the flag is off and the opening below passes
    // an empty condition.
    extrato->IncludeWhere = false;
    vxclientes::abrirCaso(QStringLiteral("EXTPON"), QString(), {{QStringLiteral("CLIENTE"), cliente}});

    // Date and time come from the database server and are read once before the loop, so all debits
    // of one exchange carry the same moment.
    const QDate data =
        vxclientes::valorDe(QStringLiteral("SELECT DATA FROM SP_SERVERDATE"), {}, QStringLiteral("DATA"))
            .toDate();
    const QTime hora =
        vxclientes::valorDe(QStringLiteral("SELECT HORA FROM SP_SERVERTIME"), {}, QStringLiteral("HORA"))
            .toTime();
    vxdb::DataSet &pon = DM->PON;
    {
        // Every debit of the exchange or none: the posts join this unit.
        vxdb::UnitOfWork trabalho(*VXDBManager()->Transaction);
        try {
            for (int i = 0; i < LvProdutos->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = LvProdutos->topLevelItem(i);
                if (item->checkState(colCodigo) != Qt::Checked)
                    continue;
                // One record per ticked product, with its points as debit and zero as credit.
                // Ticking products of 60 and 30 points gives two records and not a single one of
                // 90.
                pon.Append();
                pon.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(item->text(colCodigo).toInt());
                pon.FieldByName(QStringLiteral("PON_DATA")).setAsDate(data);
                pon.FieldByName(QStringLiteral("PON_HORA")).setAsTime(hora);
                pon.FieldByName(QStringLiteral("PON_CREDITO")).setAsInteger(0);
                pon.FieldByName(QStringLiteral("PON_DEBITO"))
                    .setAsInteger(item->data(colPontos, Qt::UserRole).toInt());
                pon.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(cliente);
                pon.FieldByName(QStringLiteral("PON_DETALHES"))
                    .setAsString(QStringLiteral("TROCA DE PONTOS POR PRODUTO"));
                VXDBManager()->PostDataSet(&pon);
            }
        } catch (...) {
            // The debits posted before the error go back with the unit; the
            // dataset is closed so that it shows none of them.
            if (pon.State() == vxdb::DataSetState::Insert || pon.State() == vxdb::DataSetState::Edit)
                pon.Cancel();
            pon.Close();
            throw;
        }
        trabalho.CommitRetaining();
    }
    // Closing and opening again reads PON afresh after the commit, before the statement is shown.
    pon.Close();
    pon.Open();
    // The guard has not run yet, so the statement is still limited to this customer. The case
    // returns to its general form when the method ends.
    DM->DataCase.ExecuteGrid(QStringLiteral("EXTPON"));
    setModalResult(ui::mrOk);
}

void TFrmMovTrocaPontos::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base form sees the key first. The tests below use what it leaves in key, so a key it has
    // set to 0 matches neither of them.
    ui::Form::FormKeyDown(key, shift);
    if (key == Qt::Key_Escape) {
        key = 0;
        BtnFechar->Click();
    } else if (key == Qt::Key_F2) {
        key = 0;
        // Going through the button makes the key do the same as a mouse click.
        BtnTrocar->Click();
    }
}
