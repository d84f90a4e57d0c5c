/*
 * Gathers business risks into the rows of a table shared through DMTemp, one sentence a row. The
 * constructor builds the form and loads its settings, and the destructor stores them.
 * BtnPesquisarClick empties the table and runs the checked searches, which read the database and
 * append through linhaRisco. The kind and code stored beside the sentence are what BtnIrparaClick
 * later uses to choose a screen, so a search has to come before a jump.
 */
#include "formestatrisco.h"

#include "bibglobal.h"
#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "imprimirestatisticas.h"
#include "platform/db/query.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_estatisticas_tela.h"
#include "vx_form_titulada.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Each traced method appends its own digit, 1 to 4, to this text, so a new traced method needs an
// unused one.
const QString kTraceRisco = QStringLiteral("FORMESTATRISCO");
const QString kSecaoRisco = QStringLiteral("RISCO");

vxdb::MemDataSet &tabelaRIS()
{
    return DMTemp->RIS;
}

// The single place where rows are written, so the three searches share the same layout. The
// meaning of codigo depends on tipo: a sale for the two item kinds, a customer for rsDevedor, and
// 0 for rsSaldoNegativo.
void linhaRisco(const QString &detalhes, int tipo, int codigo)
{
    vxdb::MemDataSet &ris = tabelaRIS();
    ris.Append();
    // Keeps the first 250 characters. Since the values close the sentence, long names cost the
    // values first, while the kind and the sale number at the start remain.
    ris.FieldByName(QStringLiteral("RIS_DETALHES")).setAsString(detalhes.left(250));
    ris.FieldByName(QStringLiteral("RIS_TIPO")).setAsInteger(tipo);
    ris.FieldByName(QStringLiteral("RIS_CODIGO")).setAsInteger(codigo);
    ris.Post();
}

QString dinheiroRisco(const vxdb::Field &campo)
{
    return rtl::CurrencyText(campo.AsCurrency().toDouble(), 2);
}

// Pads with zeros to six digits, base 10: sale 42 gives 000042. A longer number is not cut, so
// 1234567 stays as it is.
QString vendaRisco(int codigo)
{
    return QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0'));
}

QCheckBox *caixaRisco(QWidget *pai, const char *nome, const QString &texto)
{
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

} // namespace

TFrmEstatRisco::TFrmEstatRisco(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmEstatRisco.Create"), kTraceRisco + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmEstatRisco"), QStringLiteral("Análise de Risco"), 900,
                                  620, vxestatisticas::kEstilo);

    auto *grupo = new QGroupBox(QStringLiteral("Condições de Análise"), this);
    CkEST = caixaRisco(grupo, "CkEST", QStringLiteral("Produtos vendidos abaixo do custo:"));
    CkDES = caixaRisco(grupo, "CkDES", QStringLiteral("Vendas com % de desconto superior a:"));
    EdtDES = new TVXControlEdit(grupo);
    EdtDES->setObjectName(QStringLiteral("EdtDES"));
    EdtDES->setEditStyle(esPercent);
    EdtDES->setEditDisplay(QStringLiteral("0.00 %;-0.00%"));
    EdtDES->setEditFormat(QStringLiteral("0.##"));
    EdtDES->setTheme(Tema);
    EdtDES->setFixedWidth(100);
    CkDIV = caixaRisco(grupo, "CkDIV", QStringLiteral("Clientes com dívidas altas, iguais ou superiores a:"));
    EdtDIV = new TVXControlEdit(grupo);
    EdtDIV->setObjectName(QStringLiteral("EdtDIV"));
    EdtDIV->setEditStyle(esCurrency);
    EdtDIV->setTheme(Tema);
    EdtDIV->setFixedWidth(120);
    CkCAI = caixaRisco(
        grupo, "CkCAI",
        QStringLiteral("Dias onde o valor saldo do caixa não cobrirá o total de contas a pagar (não "
                       "considera as vendas futuras)"));
    EdtANT = vxestatisticas::editData(grupo, Tema, QStringLiteral("EdtANT"));
    EdtSUP = vxestatisticas::editData(grupo, Tema, QStringLiteral("EdtSUP"));
    auto *g = new QGridLayout(grupo);
    g->addWidget(CkEST, 0, 0, 1, 2);
    g->addWidget(CkDES, 1, 0);
    g->addWidget(EdtDES, 1, 1, Qt::AlignLeft);
    g->addWidget(CkDIV, 2, 0);
    g->addWidget(EdtDIV, 2, 1, Qt::AlignLeft);
    g->addWidget(CkCAI, 3, 0, 1, 2);
    g->addWidget(
        new QLabel(QStringLiteral("Não considerar consultas (custo/desconto) sobre vendas anteriores a:"),
                   grupo),
        4, 0);
    g->addWidget(EdtANT, 4, 1, Qt::AlignLeft);
    g->addWidget(
        new QLabel(QStringLiteral("Não considerar consultas (custo/desconto) sobre vendas superiores a:"),
                   grupo),
        5, 0);
    g->addWidget(EdtSUP, 5, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    auto *margem = new QHBoxLayout;
    margem->setContentsMargins(8, 0, 8, 0);
    margem->addWidget(grupo);
    layout->addLayout(margem);

    LblObs =
        new QLabel(QStringLiteral("Observação: são consideradas as mensalidades de contratos nas dívidas dos "
                                  "clientes, mas não a quantidade de mensalidades atrasadas e seus juros ou "
                                  "multa."),
                   this);
    LblObs->setObjectName(QStringLiteral("LblObs"));
    LblObs->setWordWrap(true);
    LblObs->setContentsMargins(8, 0, 8, 0);
    // The note speaks of contract fees, so it is shown only when TemServico() answers true.
    LblObs->setVisible(TemServico());
    layout->addWidget(LblObs);

    // The grid reads the shared table directly and shows just the sentence; RIS_TIPO and
    // RIS_CODIGO stay hidden in the row for BtnIrparaClick.
    VXDbGrid1 = vxestatisticas::grade(this, Tema, &tabelaRIS(), {{"RIS_DETALHES", "Detalhes", 860}});
    layout->addWidget(VXDbGrid1, 1);

    BtnPesquisar = VXBotaoTema(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnRelatorio = VXBotaoTema(this, Tema, QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F3"));
    BtnIrpara = VXBotaoTema(this, Tema, QStringLiteral("BtnIrpara"), QStringLiteral("Ir Para F4"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxestatisticas::linhaBotoes(layout, {BtnPesquisar, BtnRelatorio, BtnIrpara}, BtnFechar);

    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnRelatorio->OnClick = [this] { BtnRelatorioClick(); };
    BtnIrpara->OnClick = [this] { BtnIrparaClick(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };

    // The last argument of each LoadConfig is the default for a setting not stored yet. Section
    // and key names must match those in the destructor, or a choice would be saved under one name
    // and read under another.
    CkEST->setChecked(LoadConfig(kSecaoRisco, QStringLiteral("ESTOQUEBAIXO"), true).toBool());
    // This box has no stored setting and starts checked at each opening; only its percentage is
    // remembered.
    CkDES->setChecked(true);
    EdtDES->setValue(LoadConfig(kSecaoRisco, QStringLiteral("DESCONTOMAX"), 20.0).toDouble());
    CkDIV->setChecked(LoadConfig(kSecaoRisco, QStringLiteral("DEVEDORES"), true).toBool());
    EdtDIV->setValue(LoadConfig(kSecaoRisco, QStringLiteral("DEVEDORESVAL"), 1000.0).toDouble());
    CkCAI->setChecked(LoadConfig(kSecaoRisco, QStringLiteral("SALDOINSUFICIENTE"), true).toBool());
    // The lower bound starts 30 days back, so on 31 March it is 1 March. Neither date is written
    // by the destructor.
    EdtANT->setValue(rtl::Date().addDays(-30));
}

TFrmEstatRisco::~TFrmEstatRisco()
{
    // The table belongs to DMTemp and not to the form, so the grid is detached from it before the
    // form goes. The child widgets still exist here, because Qt deletes them after this body ends,
    // and their values can be read for SaveConfig.
    VXDbGrid1->setDataSet(nullptr);
    SaveConfig(kSecaoRisco, QStringLiteral("ESTOQUEBAIXO"), CkEST->isChecked());
    SaveConfig(kSecaoRisco, QStringLiteral("DESCONTOMAX"), EdtDES->GetValueFloat());
    SaveConfig(kSecaoRisco, QStringLiteral("DEVEDORES"), CkDIV->isChecked());
    SaveConfig(kSecaoRisco, QStringLiteral("DEVEDORESVAL"), EdtDIV->GetValueCurrency().toDouble());
    SaveConfig(kSecaoRisco, QStringLiteral("SALDOINSUFICIENTE"), CkCAI->isChecked());
}

// One method serves both item checks, since they share the joins, the period and most of the
// sentence. With desconto true it looks for high discounts, otherwise for prices at or below cost.
// Columns, condition, parameters and sentence all branch on the same flag and must be changed
// together.
void TFrmEstatRisco::itensVendidos(bool desconto)
{
    QStringList sql;
    if (desconto)
        sql << QStringLiteral("SELECT VENDASITENS.VEN_CODIGO, CON_NOME, FUN_NOME, PRO_NOME,  "
                              "VEI_VALOR+VEI_ACRESCIMO AS VALOR, VEI_DESCONTO AS DESCONTO");
    else
        sql << QStringLiteral("SELECT VENDASITENS.VEN_CODIGO, CON_NOME, FUN_NOME, PRO_NOME, VEI_CUSTO, "
                              "VEI_VALOR+VEI_ACRESCIMO-VEI_DESCONTO AS VALOR");
    // These are inner joins, so an item whose sale, customer, employee or product has no matching
    // record is left out of the result.
    sql << QStringLiteral("FROM VENDASITENS")
        << QStringLiteral("INNER JOIN VENDAS ON (VENDAS.VEN_CODIGO = VENDASITENS.VEN_CODIGO)")
        << QStringLiteral("INNER JOIN CONTATOS ON (CONTATOS.CON_CODIGO = VENDAS.CON_CODIGO)")
        << QStringLiteral("INNER JOIN FUNCIONARIOS ON (FUNCIONARIOS.FUN_CODIGO = VENDAS.FUN_CODIGO)")
        << QStringLiteral("INNER JOIN PRODUTOS ON (PRODUTOS.PRO_CODIGO = VENDASITENS.PRO_CODIGO)");
    // The discount is measured against price plus surcharge: 50 + 10 with a discount of 15 gives
    // 15/60*100 = 25, which is listed when the limit is 20. The comparison is strict, so exactly
    // 20 is not listed, and the test above zero excludes items for which the percentage has no
    // meaning. The cost check includes equality: a net price equal to the cost is a hit.
    if (desconto)
        sql << QStringLiteral(
            "WHERE VEI_VALOR+VEI_ACRESCIMO > 0 AND "
            "(VEI_DESCONTO/(VEI_VALOR+VEI_ACRESCIMO))*100 > CAST(:PERCENTUAL AS DOUBLE PRECISION)");
    else
        sql << QStringLiteral("WHERE VEI_CUSTO >= VEI_VALOR-VEI_DESCONTO+VEI_ACRESCIMO");
    const QDate anterior = vxestatisticas::dataDe(EdtANT);
    const QDate superior = vxestatisticas::dataDe(EdtSUP);
    // A date that is not valid adds no condition, leaving that side of the period open. Both
    // bounds include the day itself. The same isValid tests guard the parameters below, because a
    // parameter exists only if its line was added to the SQL.
    if (anterior.isValid())
        sql << QStringLiteral("AND VEN_DATA >= :ANTERIOR");
    if (superior.isValid())
        sql << QStringLiteral("AND VEN_DATA <= :SUPERIOR");
    auto q = VXDBManager()->OpenQuery(sql.join(QLatin1Char('\n')), false);
    if (desconto)
        q->ParamByName(QStringLiteral("PERCENTUAL")).setAsFloat(EdtDES->GetValueFloat());
    if (anterior.isValid())
        q->ParamByName(QStringLiteral("ANTERIOR")).setAsDate(anterior);
    if (superior.isValid())
        q->ParamByName(QStringLiteral("SUPERIOR")).setAsDate(superior);
    // Opened after the parameters are set, since the statement runs with the values they hold at
    // this point.
    q->Open();
    auto campo = [&q](const char *nome) -> const vxdb::Field & {
        return q->FieldByName(QLatin1String(nome));
    };
    for (; !q->Eof(); q->Next()) {
        // A row without a sale code could not lead anywhere from BtnIrparaClick, so it is skipped;
        // continue still runs q->Next().
        if (campo("VEN_CODIGO").IsNull())
            continue;
        const int venda = campo("VEN_CODIGO").AsInteger();
        const QString comum = QStringLiteral(" - VENDA ") + vendaRisco(venda) +
                              QStringLiteral(", CLIENTE: ") + campo("CON_NOME").AsString() +
                              QStringLiteral(", FUNCIONÁRIO: ") + campo("FUN_NOME").AsString() +
                              QStringLiteral(", PRODUTO: ") + campo("PRO_NOME").AsString();
        // VALOR differs between the two queries: here it is the unit price before the discount,
        // which is shown separately, while in the cost check the discount is already subtracted.
        if (desconto)
            linhaRisco(QStringLiteral("DESCONTO ALTO") + comum + QStringLiteral(", VALOR UNIT.: ") +
                           dinheiroRisco(campo("VALOR")) + QStringLiteral(", DESCONTO UNIT.: ") +
                           dinheiroRisco(campo("DESCONTO")),
                       rsDescontoAlto, venda);
        else
            linhaRisco(QStringLiteral("VENDA ABAIXO DE CUSTO") + comum + QStringLiteral(", CUSTO UNIT.: ") +
                           dinheiroRisco(campo("VEI_CUSTO")) + QStringLiteral(", VALOR UNIT.: ") +
                           dinheiroRisco(campo("VALOR")),
                       rsAbaixoCusto, venda);
    }
}

// Reuses the shared QDIV query of DMQuery, replacing its SQL. It is closed before the text changes
// and again after the loop, so no result stays open in the shared object.
void TFrmEstatRisco::devedores()
{
    vxdb::Query &q = DMQuery->QDIV;
    q.Close();
    // The limit applies to the sum per customer, category and class, hence HAVING and not WHERE.
    // Two source rows of 600 and 400 in one group make 1000 and reach a limit of 1000.
    q.setSQL(QStringLiteral("SELECT CODIGO, CLIENTE, CATEGORIA, CLASSE, SUM(VALCONTRATO) AS VALCONTRATO, "
                            "SUM(VALFIADO) AS VALFIADO, SUM(VALPRAZO) AS VALPRAZO, SUM(TOTAL) AS TOTAL\n"
                            "FROM SP_DIVIDAS\n"
                            "GROUP BY 1, 2, 3, 4\n"
                            "HAVING SUM(TOTAL) >= CAST(:VALOR AS NUMERIC(18,2))"));
    q.ParamByName(QStringLiteral("VALOR")).setAsCurrency(EdtDIV->GetValueCurrency());
    q.Open();
    for (; !q.Eof(); q.Next())
        linhaRisco(QStringLiteral("O CLIENTE \"") + q.FieldByName(QStringLiteral("CLIENTE")).AsString() +
                       QStringLiteral("\" DEVE ") + dinheiroRisco(q.FieldByName(QStringLiteral("TOTAL"))),
                   rsDevedor, q.FieldByName(QStringLiteral("CODIGO")).AsInteger());
    q.Close();
}

// Works like devedores, on the shared QPREVFIN query. A balance of exactly zero is reported too,
// and the code is 0 because a forecast day has no record to open.
void TFrmEstatRisco::saldoNegativo()
{
    vxdb::Query &q = DMQuery->QPREVFIN;
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM SP_PREVFIN(NULL) WHERE SALDOATUAL <= 0"));
    q.Open();
    for (; !q.Eof(); q.Next())
        linhaRisco(
            QStringLiteral("O SALDO DE SUAS CONTAS FICARÁ NEGATIVO EM ") +
                rtl::FormatDateTime(QStringLiteral("dddddd"), q.FieldByName(QStringLiteral("DATA")).AsDate())
                    .toUpper(),
            rsSaldoNegativo, 0);
    q.Close();
}

// The checks run in a fixed order and append, so rows come grouped by check. An item that is both
// below cost and highly discounted gets two rows, one from each call of itensVendidos.
void TFrmEstatRisco::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmEstatRisco.BtnPesquisarClick"), kTraceRisco + QStringLiteral("2"));
    vxdb::MemDataSet &ris = tabelaRIS();
    // Keeps the controls bound to the table quiet until this object goes out of scope at the end
    // of the method, so the grid does not follow each append.
    const vxdb::ControlsDisabled quieto(ris);
    ris.EmptyDataSet();
    if (CkEST->isChecked())
        itensVendidos(false);
    if (CkDES->isChecked())
        itensVendidos(true);
    if (CkDIV->isChecked())
        devedores();
    if (CkCAI->isChecked())
        saldoNegativo();
    // Appending leaves the cursor on the last row; this returns it to the first one.
    ris.First();
}

void TFrmEstatRisco::BtnRelatorioClick()
{
    TraceExec(QStringLiteral("TFrmEstatRisco.BtnRelatorioClick"), kTraceRisco + QStringLiteral("3"));
    ImprimirRisco();
}

void TFrmEstatRisco::BtnIrparaClick()
{
    TraceExec(QStringLiteral("TFrmEstatRisco.BtnIrparaClick"), kTraceRisco + QStringLiteral("4"));
    vxdb::MemDataSet &ris = tabelaRIS();
    // Before a search there may be no row to read. Active is tested first, so IsEmpty is asked
    // only of an open table.
    if (!ris.Active() || ris.IsEmpty())
        return;
    const int codigo = ris.FieldByName(QStringLiteral("RIS_CODIGO")).AsInteger();
    // Both item kinds carry a sale code and share a branch. A negative balance has no record, so
    // the user gets instructions instead of a screen. A new kind needs a case here, or the button
    // does nothing for its rows.
    switch (ris.FieldByName(QStringLiteral("RIS_TIPO")).AsInteger()) {
    case rsAbaixoCusto:
    case rsDescontoAlto:
        vxestatisticas::abrirPelaAcao(QStringLiteral("VEN"), QStringLiteral("VEN_CODIGO"), codigo,
                                      QStringLiteral("act_mov_vendas"));
        break;
    case rsDevedor:
        vxestatisticas::abrirPelaAcao(QStringLiteral("CON"), QStringLiteral("CON_CODIGO"), codigo,
                                      QStringLiteral("act_cad_clientes"));
        break;
    case rsSaldoNegativo:
        MsgInfo(QStringLiteral("Instruções"),
                QStringLiteral(
                    "Abra o FLUXO DE CAIXA (menu FINANCEIRO) e faça uma consulta pela data de vencimento "
                    "do dia indicado acima."));
        break;
    default:
        break;
    }
}

void TFrmEstatRisco::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base handler runs first and receives key by reference, so the button lookup sees
    // whatever value it leaves there. The keys repeat those written in the captions.
    ui::Form::FormKeyDown(key, shift);
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar},
                       {Qt::Key_F2, BtnPesquisar},
                       {Qt::Key_F3, BtnRelatorio},
                       {Qt::Key_F4, BtnIrpara}});
}
