/*
 * Drives a customer's history window from the current row of DM->CON and a pair of dates.
 * Pesquisar does the main work: it computes the balance before the period, writes the movements
 * line by line into DMTemp->HIS, and copies the results to the members and the summary labels.
 * Along the way it reopens the shared datasets DM->FIA and DM->VEN with different filters, so the
 * order of its steps decides what they hold at the end. The sales grid and ImprimeVenda work on
 * the rows its last opening of DM->VEN leaves there. The statement methods read the date fields
 * again and hand the printing to entrypoints::RunPrint.
 */
#include "formauxhistoricocli.h"

#include "clientes.h"
#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "historico_janela.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each traced method appends its own digit, from 1 in the constructor to 8 in ImprimeVenda, so a
// new one needs a digit not yet taken.
const QString kTraceHistoricoCli = QStringLiteral("FORMAUXHISTORICOCLI");

// The payment columns of a sale the complete model lists, in order.
struct ColunaPagamentoHist
{
    // Holds accented text, so it is converted with fromUtf8, while the column names are plain
    // ASCII.
    const char *titulo;
    const char *coluna;
};
// Pesquisar calls LoadVenda once per row, so the order here is the order of the groups in the
// listing. The second field goes into the SQL as it stands and is also the name the amount is read
// by, so it must be a real column of the sales case.
constexpr ColunaPagamentoHist kColunasPagamentoHist[] = {
    {"Vendas em Dinheiro", "VEN_DINHEIRO"},
    {"Vendas em Cheque", "VEN_CHEQUE"},
    {"Vendas no Cartão de Crédito", "VEN_CARTAO"},
    {"Vendas no Cartão de Débito", "VEN_CARTAODEB"},
    {"Vendas no Ticket", "VEN_TICKET"},
    {"Vendas Parceladas", "VEN_PARCELADO"},
};

} // namespace

// Builds the controls and connects them, but loads nothing: the first search runs in showEvent.
// The three tabs must be added in the order of the Pagina enum, because the rest of the class
// selects and tests them by that index.
TFrmAuxHistoricoCli::TFrmAuxHistoricoCli(QWidget *owner) : TFrmJanelaHistorico(owner)
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoCli.Create"), kTraceHistoricoCli + QStringLiteral("1"));
    QVBoxLayout *layout = MolduraHistorico(QStringLiteral("FrmAuxHistoricoCli"),
                                           QStringLiteral("Histórico do Cliente"), 900, 600);

    auto botao = [this](const QString &nome, const QString &texto) {
        return vxhistorico::botao(this, Tema, nome, texto, 130);
    };
    EdtDataIni = vxhistorico::campoData(this, Tema, QStringLiteral("EdtDataIni"));
    EdtDataFim = vxhistorico::campoData(this, Tema, QStringLiteral("EdtDataFim"));
    BtnPesquisar = botao(QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnPesquisar->OnClick = [this] { Pesquisar(); };
    BtnRelatorio = botao(QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F3"));
    BtnImprimeVenda = botao(QStringLiteral("BtnImprimeVenda"), QStringLiteral("Imprime Venda F8"));
    BtnImprimeVenda->OnClick = [this] { ImprimeVenda(); };
    BtnFechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxhistorico::linhaFiltro(layout, this, EdtDataIni, EdtDataFim,
                             {BtnPesquisar, BtnRelatorio, BtnImprimeVenda}, BtnFechar);

    ChkCompleto =
        new QCheckBox(QStringLiteral("(F7) Modelo completo, inclui detalhes além das contas FIADO na "
                                     "listagem (esta consulta é mais demorada, use somente se "
                                     "necessário)."),
                      this);
    ChkCompleto->setObjectName(QStringLiteral("ChkCompleto"));
    ChkCompleto->setFont(vxclientes::fonte(11, false));
    auto *linhaChk = new QHBoxLayout;
    linhaChk->setContentsMargins(8, 0, 8, 0);
    linhaChk->addWidget(ChkCompleto);
    layout->addLayout(linhaChk);

    PgPaginas = new QTabWidget(this);
    PgPaginas->setObjectName(QStringLiteral("PgPaginas"));
    layout->addWidget(PgPaginas, 1);

    // "Resumo F4"
    auto *resumo = new QWidget(PgPaginas);
    auto *grade = new QGridLayout(resumo);
    grade->setContentsMargins(24, 20, 24, 20);
    grade->setHorizontalSpacing(24);
    grade->setVerticalSpacing(14);
    vxhistorico::Resumo linhas(resumo, grade, 15);
    auto valor = [&linhas](const QString &nome, const QString &rotulo) { return linhas.valor(nome, rotulo); };
    LblCompras = valor(QStringLiteral("LblCompras"), QStringLiteral("Compras Fiado"));
    LblPagamentos = valor(QStringLiteral("LblPagamentos"), QStringLiteral("Pagamentos Efetuados"));
    LblSaldoAnterior = valor(QStringLiteral("LblSaldoAnterior"), QStringLiteral("Saldo Anterior"));
    LblSaldoData =
        valor(QStringLiteral("LblSaldoData"), QStringLiteral("Saldo até a data (Créditos - Débitos)"));
    LblSaldoHoje = valor(QStringLiteral("LblSaldoHoje"), QStringLiteral("Saldo Hoje"));
    LblUltimoPagamento = valor(QStringLiteral("LblUltimoPagamento"), QStringLiteral("Último Pagamento"));
    // The stretch goes to the row that linhas reports after the six values and to column 2, so
    // spare space gathers there instead of spreading the captions and values apart.
    grade->setRowStretch(linhas.linha(), 1);
    grade->setColumnStretch(2, 1);
    PgPaginas->addTab(resumo, QStringLiteral("Resumo F4"));

    // "Detalhes F5": the lines of HIS.
    DBGHistorico = vxhistorico::gradeHistorico(PgPaginas, Tema, 220, 360, 110, 110);
    PgPaginas->addTab(DBGHistorico, QStringLiteral("Detalhes F5"));

    // "Vendas F6": the sales of the period in the sales case.
    DBGVendas = new TVXDbGrid(PgPaginas);
    DBGVendas->setObjectName(QStringLiteral("DBGVendas"));
    DBGVendas->setTheme(Tema);
    // Without the data module the grid gets neither dataset nor columns and the window can still
    // be built. showEvent and Pesquisar use DM without this test, so it has to exist before the
    // window is shown.
    if (DM) {
        DBGVendas->setDataSet(&DM->VEN);
        const struct
        {
            const char *campo, *titulo;
            int largura;
        } colunas[] = {{"VEN_CODIGO", "Número", 80}, {"VEN_DATA", "Data", 90},
                       {"VEN_HORA", "Hora", 70},     {"CON_NOME", "Cliente", 300},
                       {"VEN_FIADO", "Fiado", 110},  {"VEN_TOTAL", "Total", 110}};
        for (const auto &c : colunas)
            DBGVendas->AddColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.largura);
    }
    PgPaginas->addTab(DBGVendas, QStringLiteral("Vendas F6"));

    PopRelatorio = new QMenu(this);
    PopRelatorio->setObjectName(QStringLiteral("PopRelatorio"));
    MnuExtratoDiario = PopRelatorio->addAction(QStringLiteral("Extrato Diário - Movimento a Movimento"));
    connect(MnuExtratoDiario, &QAction::triggered, this, [this] { ExtratoDiario(); });
    MnuFolhaA4 = PopRelatorio->addAction(QStringLiteral("Folha A4"));
    connect(MnuFolhaA4, &QAction::triggered, this, [this] { FolhaA4(); });
    MnuCupom = PopRelatorio->addAction(QStringLiteral("Imprimir Histórico em Cupom"));
    connect(MnuCupom, &QAction::triggered, this, [this] { ImprimirCupom(); });
    PopRelatorio->addSeparator();
    // Has no handler: choosing it merely closes the menu.
    MnuCancelar = PopRelatorio->addAction(QStringLiteral("Cancelar"));
    // The report button gets no OnClick of its own; its work is reached through the actions of
    // this menu.
    BtnRelatorio->setDropDownMenu(PopRelatorio);
    PgPaginas->setCurrentIndex(pgResumo);
}

void TFrmAuxHistoricoCli::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Without this exit, a restore would reset the final date and the tab and run the
    // search again.
    if (event->spontaneous())
        return;
    TraceExec(QStringLiteral("TFrmAuxHistoricoCli.FormShow"), kTraceHistoricoCli + QStringLiteral("2"));
    const QString nome = DM->CON.FieldByName(QStringLiteral("CON_NOME")).AsString();
    PnTitulo->setCaption(QStringLiteral("Histórico do Cliente ") + nome);
    PgPaginas->setCurrentIndex(pgResumo);
    const QDate hoje = QDate::currentDate();
    // A start date already in the field is kept, while the final date is set to today on each
    // showing. With an empty field and today at 31/03, the period becomes 01/03 to 31/03.
    if (!EdtDataIni->HasValue())
        EdtDataIni->setValue(hoje.addDays(-30));
    EdtDataFim->setValue(hoje);
    EdtDataIni->setFocus();
    // Must follow the two dates above, since an empty one would make the search stop with an error
    // message.
    Pesquisar();
}

// The levels passed by this class are 6 for a group title, 5 for a single sale, 2 for a total or
// balance and 7 for an empty spacer line.
void TFrmAuxHistoricoCli::AddHistorico(const QString &data, const QString &historico, const QString &prefixo,
                                       rtl::Currency credito, rtl::Currency debito, int nivel)
{
    vxhistorico::AddHistorico(data, historico, prefixo, credito, debito, nivel);
}

// Adds one group to HIS for a single payment column, using the customer stored in m_cliente and
// the dates in the fields, so Pesquisar must have set the first and checked the second. An
// identifier cannot be a bound parameter, which is why the column is joined into the text while
// the values are bound. It replaces the rows of DM->VEN.
void TFrmAuxHistoricoCli::LoadVenda(const QString &titulo, const QString &coluna)
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoCli.LoadVenda"), kTraceHistoricoCli + QStringLiteral("3"));
    // The column is one of the six names of the table above, never typed text.
    vxclientes::abrirCaso(QStringLiteral("VEN"),
                          QStringLiteral("WHERE VEN_PAGO = 0 AND ") + coluna +
                              QStringLiteral(" <> 0 AND V.CON_CODIGO = :CLIENTE AND VEN_DATA >= :DATAINI AND "
                                             "VEN_DATA <= :DATAFIM"),
                          {{QStringLiteral("CLIENTE"), m_cliente},
                           {QStringLiteral("DATAINI"), EdtDataIni->GetValueDate().date()},
                           {QStringLiteral("DATAFIM"), EdtDataFim->GetValueDate().date()}});
    vxdb::DataSet &ven = DM->VEN;
    // A payment column without sales in the period leaves no title, total or spacer in the
    // listing.
    if (ven.IsEmpty())
        return;
    AddHistorico(titulo, QString(), QString(), {}, {}, 6);
    rtl::Currency soma;
    for (ven.First(); !ven.Eof(); ven.Next()) {
        // This is the part paid through this column, not the sale's total. A sale of 100.00 with
        // 40.00 in VEN_DINHEIRO and 60.00 in VEN_CARTAO is listed in both groups, as 40.00 and as
        // 60.00, so the group totals do not count it twice.
        const rtl::Currency v = ven.FieldByName(coluna).AsCurrency();
        soma += v;
        AddHistorico(vxclientes::dataHora(ven.FieldByName(QStringLiteral("VEN_DATA")).AsDate(),
                                          ven.FieldByName(QStringLiteral("VEN_HORA")).AsTime()),
                     QStringLiteral("VENDA Nº ") + ven.FieldByName(QStringLiteral("VEN_CODIGO")).AsString(),
                     QString(), v, {}, 5);
    }
    AddHistorico(QString(), QString(), QString(), {}, {}, 7);
    AddHistorico(QStringLiteral("Total de ") + titulo, QString(), QString(), soma, {}, 2);
    AddHistorico(QString(), QString(), QString(), {}, {}, 7);
}

// Both dates of the period, or a message on the one missing.
bool TFrmAuxHistoricoCli::DatasInformadas()
{
    // The start date is tested first, so when both are empty only its message appears and the
    // focus goes to it. The final date is reported on the next attempt.
    if (!EdtDataIni->HasValue()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data inicial!"));
        EdtDataIni->setFocus();
        return false;
    }
    if (!EdtDataFim->HasValue()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data final!"));
        EdtDataFim->setFocus();
        return false;
    }
    return true;
}

// Rebuilds HIS, the result members and the labels from the database. The sales for the grid are
// opened last, because LoadVenda reuses DM->VEN and would otherwise leave the grid with the rows
// of one payment column.
void TFrmAuxHistoricoCli::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoCli.BtnPesquisarClick"),
              kTraceHistoricoCli + QStringLiteral("4"));
    // The stored balance and the customer's code are taken before the dates are checked. The other
    // results, the labels and HIS stay as the previous search left them when a date is missing.
    SaldoAtual = DM->CON.FieldByName(QStringLiteral("CON_SALDO")).AsCurrency();
    m_cliente = DM->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger();
    if (!DatasInformadas())
        return;
    const QDate inicio = EdtDataIni->GetValueDate().date();
    const QDate fim = EdtDataFim->GetValueDate().date();
    const vxclientes::Parametros periodo{{QStringLiteral("CLIENTE"), m_cliente},
                                         {QStringLiteral("DATAINI"), inicio},
                                         {QStringLiteral("DATAFIM"), fim}};

    // Debits less credits, so a positive balance is what the customer owes: earlier debits of
    // 150.00 and credits of 100.00 give 50.00. The comparison is strictly before the start date
    // because the period includes that day; with <= its movements would be counted twice.
    SaldoAnterior = vxclientes::somaMoeda(
        QStringLiteral("SELECT SUM(FIA_DEBITO-FIA_CREDITO) TOTAL FROM FIADO WHERE CON_CODIGO = :CLIENTE AND "
                       "FIA_DATA < :DATAINI"),
        {{QStringLiteral("CLIENTE"), m_cliente}, {QStringLiteral("DATAINI"), inicio}});

    // Emptied before the first group is written, otherwise each search would append its lines to
    // those of the one before.
    DMTemp->HIS.EmptyDataSet();

    // Purchases on tab, then payments: a group each when the period has rows.
    auto grupo = [&](const QString &filtro, const QString &titulo, const QString &prefixo,
                     const QString &total, bool credito) {
        // Both groups load into the same DM->FIA, so each must be written and summed before the
        // next call replaces its rows. An empty result returns zero and writes no lines at all;
        // otherwise vxhistorico::Grupo writes the lines and its return value becomes the group's
        // total.
        vxclientes::abrirCaso(QStringLiteral("FIA"),
                              QStringLiteral("WHERE ") + filtro +
                                  QStringLiteral(" AND CON_CODIGO = :CLIENTE AND FIA_DATA >= :DATAINI AND "
                                                 "FIA_DATA <= :DATAFIM"),
                              periodo);
        vxdb::DataSet &fia = DM->FIA;
        if (fia.IsEmpty())
            return rtl::Currency();
        const QString coluna = credito ? QStringLiteral("FIA_CREDITO") : QStringLiteral("FIA_DEBITO");
        return vxhistorico::Grupo(
            fia, titulo, prefixo, total, credito,
            {[](vxdb::DataSet &ds) {
                 return vxclientes::dataHora(ds.FieldByName(QStringLiteral("FIA_DATA")).AsDate(),
                                             ds.FieldByName(QStringLiteral("FIA_HORA")).AsTime());
             },
             [](vxdb::DataSet &ds) { return ds.FieldByName(QStringLiteral("FIA_MOTIVO")).AsString(); },
             [coluna](vxdb::DataSet &ds) { return ds.FieldByName(coluna).AsCurrency(); }});
    };
    // The two filters split the account by the side that is zero: a purchase has no credit and a
    // payment has no debit. They rely on a movement filling just one of the two columns.
    Compras = grupo(QStringLiteral("FIA_CREDITO = 0"), QStringLiteral("Compras Fiado"), QStringLiteral("(-)"),
                    QStringLiteral("Total de Compras Fiado"), false);
    Pagamentos = grupo(QStringLiteral("FIA_DEBITO = 0"), QStringLiteral("Pagamentos Efetuados"),
                       QStringLiteral("(+)"), QStringLiteral("Total de Pagamentos Efetuados"), true);
    // Purchases raise the debt and payments lower it: 50.00 before the period, 120.00 bought and
    // 80.00 paid give 90.00.
    SaldoPeriodo = SaldoAnterior + Compras - Pagamentos;

    // These groups are for reading only: their totals enter neither SaldoPeriodo nor the labels.
    // Each call runs another query, up to six per search.
    if (ChkCompleto->isChecked())
        for (const auto &c : kColunasPagamentoHist)
            LoadVenda(QString::fromUtf8(c.titulo), QString::fromLatin1(c.coluna));

    // Closes the listing with the figures the labels show below. Balances and purchases go in the
    // debit argument and payments in the credit one. The current balance is the stored CON_SALDO
    // rather than a sum made here, so it can differ from the balance of a period that ends
    // earlier.
    AddHistorico(QStringLiteral("Resultado"), QString(), QString(), {}, {}, 6);
    AddHistorico(QStringLiteral("(=) Saldo Anterior"), QString(), QString(), {}, SaldoAnterior, 2);
    AddHistorico(QStringLiteral("(-) Compras Fiado"), QString(), QString(), {}, Compras, 2);
    AddHistorico(QStringLiteral("(+) Pagamentos Efetuados"), QString(), QString(), Pagamentos, {}, 2);
    AddHistorico(QStringLiteral("(=) Saldo até a Data"), QString(), QString(), {}, SaldoPeriodo, 2);
    AddHistorico(QStringLiteral("(=) Saldo Atual"), QString(), QString(), {}, SaldoAtual, 2);

    LblCompras->setText(vxclientes::moeda(Compras));
    LblPagamentos->setText(vxclientes::moeda(Pagamentos));
    LblSaldoAnterior->setText(vxclientes::moeda(SaldoAnterior));
    LblSaldoData->setText(vxclientes::moeda(SaldoPeriodo));
    LblSaldoHoje->setText(vxclientes::moeda(SaldoAtual));

    // The last payment over all dates.
    LblUltimoPagamento->clear();
    // Reopens DM->FIA without dates, which is possible only now that the payments group has been
    // written and summed. The descending order puts the latest row first: of two payments on one
    // day, at 09:00 and at 15:00, the later one is shown. With no payment the label stays blank
    // and HIS gets no line for it.
    vxclientes::abrirCaso(
        QStringLiteral("FIA"),
        QStringLiteral("WHERE FIA_DEBITO = 0 AND CON_CODIGO = :CLIENTE ORDER BY FIA_DATA DESC, "
                       "FIA_HORA DESC"),
        {{QStringLiteral("CLIENTE"), m_cliente}});
    vxdb::DataSet &fia = DM->FIA;
    if (!fia.IsEmpty()) {
        fia.First();
        const QString data = vxclientes::dataTexto(fia.FieldByName(QStringLiteral("FIA_DATA")).AsDate());
        const rtl::Currency valor = fia.FieldByName(QStringLiteral("FIA_CREDITO")).AsCurrency();
        AddHistorico(QString(), QString(), QString(), {}, {}, 7);
        AddHistorico(QStringLiteral("(=) Último Pagamento ( ") + data + QStringLiteral(" ) "), QString(),
                     QString(), {}, valor, 2);
        LblUltimoPagamento->setText(QStringLiteral("( ") + data + QStringLiteral(" ) ") +
                                    vxclientes::moeda(valor));
    }
    // Appending leaves the dataset at its end, so it is moved back for the details grid to start
    // at the first line.
    DMTemp->HIS.First();

    // The sales of the period, quotes included, for "Vendas F6".
    vxclientes::abrirCaso(
        QStringLiteral("VEN"),
        QStringLiteral("WHERE V.CON_CODIGO = :CLIENTE AND VEN_DATA >= :DATAINI AND VEN_DATA <= "
                       ":DATAFIM ORDER BY VEN_DATA DESC, VEN_HORA DESC"),
        periodo);
}

// An empty field is passed as an invalid QDate, and the shared function chooses the wording by
// which of the two dates are valid.
QString TFrmAuxHistoricoCli::TextoPeriodo() const
{
    return vxhistorico::TextoPeriodo(EdtDataIni->HasValue() ? EdtDataIni->GetValueDate().date() : QDate(),
                                     EdtDataFim->HasValue() ? EdtDataFim->GetValueDate().date() : QDate());
}

// Sends the two dates beside the caption text. They are read from the fields at the moment of
// printing, not from the last search, and an empty field travels as an invalid QDate.
void TFrmAuxHistoricoCli::ExtratoDiario()
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoCli.ExtratoDiario"), kTraceHistoricoCli + QStringLiteral("5"));
    const QDate inicio = EdtDataIni->HasValue() ? EdtDataIni->GetValueDate().date() : QDate();
    const QDate fim = EdtDataFim->HasValue() ? EdtDataFim->GetValueDate().date() : QDate();
    entrypoints::RunPrint(QStringLiteral("ExtratoHistoricoDiarioA4"),
                          {QStringLiteral("Período de ") + vxclientes::dataTexto(inicio) +
                               QStringLiteral(" até ") + vxclientes::dataTexto(fim),
                           inicio, fim});
}

void TFrmAuxHistoricoCli::FolhaA4()
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoCli.FolhaA4"), kTraceHistoricoCli + QStringLiteral("6"));
    entrypoints::RunPrint(QStringLiteral("ExtratoHistoricoClienteA4"), {TextoPeriodo(), QStringLiteral("C")});
}

// Asks before printing, unlike the two A4 statements; an answer other than mrOk leaves without
// output.
void TFrmAuxHistoricoCli::ImprimirCupom()
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoCli.ImprimirCupom"), kTraceHistoricoCli + QStringLiteral("7"));
    if (MsgPergunta(QStringLiteral("Imprimir"), QStringLiteral("Deseja imprimir extrato em cupom?")) !=
        ui::mrOk)
        return;
    entrypoints::RunPrint(QStringLiteral("ExtratoHistoricoClienteCupom"), {TextoPeriodo()});
}

// Prints the row selected in the sales grid, so it insists on that tab being open: on another one
// the user could not see which sale is about to be printed.
void TFrmAuxHistoricoCli::ImprimeVenda()
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoCli.ImprimeVenda"), kTraceHistoricoCli + QStringLiteral("8"));
    if (PgPaginas->currentIndex() != pgVendas) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Seleciona uma venda!"));
        return;
    }
    vxdb::DataSet &ven = DM->VEN;
    // The order of the tests matters: the code is read only once the dataset is known to be open
    // and to have rows. A code of 0 counts as no sale.
    if (!ven.Active() || ven.IsEmpty() || ven.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma venda no período!"));
        return;
    }
    // The setting is increased by one below, so a missing entry, read as 0, passes 1 and a stored
    // 2 passes 3.
    const int vias = LoadConfigFile(GetDirConfig(QStringLiteral("impressao.ini")), QStringLiteral("GERAL"),
                                    QStringLiteral("VIASCUPOMVENDA"), 0)
                         .toInt();
    // Sale 0 is the current row of the sales dataset, the one the grid shows.
    entrypoints::RunPrint(QStringLiteral("ImprimirVenda"), {0, false, false, false, vias + 1});
}

// The base form sees the key first, then the handler shared by the history windows, and only what
// both leave reaches the switch. Setting key to 0 marks it as consumed.
void TFrmAuxHistoricoCli::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    if (vxhistorico::Teclas(key, BtnFechar, BtnPesquisar, BtnRelatorio, PgPaginas))
        return;
    switch (key) {
    case Qt::Key_F6:
        key = 0;
        PgPaginas->setCurrentIndex(pgVendas);
        break;
    case Qt::Key_F7:
        key = 0;
        // Changes only the tick; the listing follows at the next search.
        ChkCompleto->toggle();
        break;
    case Qt::Key_F8:
        key = 0;
        // Goes through the button, so the key and the mouse share the checks in ImprimeVenda.
        BtnImprimeVenda->Click();
        break;
    default:
        break;
    }
}
