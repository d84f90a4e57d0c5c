/*
 * Builds one employee's statement for a period and shows it both as totals and as a grid of lines.
 * The employee is the current row of DM->FUN, so that data set must be positioned before the
 * window is shown. Showing the window fills the dates and runs Pesquisar, which empties
 * DMTemp->HIS, has each kind of movement written there as a section and keeps the section totals
 * in the public fields. Those totals then feed the result block and the labels, and the print
 * works from the lines left in HIS.
 */
#include "formauxhistoricofun.h"

#include "clientes.h"
#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "historico_janela.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Base of the trace text; each traced method adds its own digit, so the entries of this window can
// be told apart.
const QString kTraceHistoricoFun = QStringLiteral("FORMAUXHISTORICOFUN");

} // namespace

// Only builds the controls and runs no search: the employee's name, the dates and the amounts are
// filled in when the window is shown.
TFrmAuxHistoricoFun::TFrmAuxHistoricoFun(QWidget *owner) : TFrmJanelaHistorico(owner)
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoFun.Create"), kTraceHistoricoFun + QStringLiteral("1"));
    QVBoxLayout *layout = MolduraHistorico(QStringLiteral("FrmAuxHistoricoFun"),
                                           QStringLiteral("Histórico do Funcionário"), 760, 560);

    auto data = [this](const QString &nome) {
        TVXControlEdit *e = vxcaixactl::campo(this, Tema, nome, esDate);
        e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
        e->setEditDisplay(QStringLiteral("dd/mm/yyyy"));
        e->setFixedWidth(110);
        return e;
    };
    auto botao = [this](const QString &nome, const QString &texto) {
        TVXButton *b = vxcaixactl::botao(this, Tema, nome, texto);
        b->setMinimumHeight(28);
        return b;
    };
    CbIni = data(QStringLiteral("CbIni"));
    CbFim = data(QStringLiteral("CbFim"));
    BtnPesquisar = botao(QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnPesquisar->OnClick = [this] { Pesquisar(); };
    BtnRelatorio = botao(QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F3"));
    BtnRelatorio->OnClick = [this] { Relatorio(); };
    BtnFechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxhistorico::linhaFiltro(layout, this, CbIni, CbFim, {BtnPesquisar, BtnRelatorio}, BtnFechar);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC, 1);

    // "Resumo F4"
    auto *resumo = new QWidget(PC);
    auto *grade = new QGridLayout(resumo);
    grade->setContentsMargins(24, 16, 24, 16);
    grade->setHorizontalSpacing(24);
    grade->setVerticalSpacing(12);
    vxhistorico::Resumo linhas(resumo, grade, 15);
    // Each label starts with a zero amount and keeps it until Pesquisar writes the real one.
    auto valor = [&linhas](const QString &nome, const QString &rotulo) {
        return linhas.valor(nome, rotulo, nullptr, QStringLiteral("R$ 0,00 "));
    };
    LblSAL = valor(QStringLiteral("LblSAL"), QStringLiteral("Salário"));
    LblCOM = valor(QStringLiteral("LblCOM"), QStringLiteral("Comissões"));
    LblCRE = valor(QStringLiteral("LblCRE"), QStringLiteral("Créditos Diversos"));
    LblVAL = valor(QStringLiteral("LblVAL"), QStringLiteral("Vales"));
    LblDEB = valor(QStringLiteral("LblDEB"), QStringLiteral("Débitos Diversos"));
    LblTRA = valor(QStringLiteral("LblTRA"), QStringLiteral("Vale Transporte"));
    LblDES = valor(QStringLiteral("LblDES"), QStringLiteral("Descontos Fixos"));
    LblPAG = valor(QStringLiteral("LblPAG"), QStringLiteral("Salário a Pagar"));
    grade->setRowStretch(linhas.linha(), 1);
    grade->setColumnStretch(2, 1);
    PC->addTab(resumo, QStringLiteral("Resumo F4"));

    // "Detalhes F5": the lines of HIS.
    DBGHistorico = vxhistorico::gradeHistorico(PC, Tema, 150, 245, 97, 97);
    PC->addTab(DBGHistorico, QStringLiteral("Detalhes F5"));
    PC->setCurrentIndex(pgResumo);
}

void TFrmAuxHistoricoFun::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Show events sent by the window system, such as restoring a minimised window, stop here;
    // otherwise they would reset the end date and run the search again.
    if (event->spontaneous())
        return;
    TraceExec(QStringLiteral("TFrmAuxHistoricoFun.FormShow"), kTraceHistoricoFun + QStringLiteral("2"));
    PnTitulo->setCaption(QStringLiteral("Histórico do Funcionário ") +
                         DM->FUN.FieldByName(QStringLiteral("FUN_NOME")).AsString());
    PC->setCurrentIndex(pgResumo);
    const QDate hoje = QDate::currentDate();
    // A start date already filled is kept on a new showing, while the end date goes back to today
    // each time. Opened on 31 March with an empty start, the period runs from 1 to 31 March.
    if (!CbIni->HasValue())
        CbIni->setValue(hoje.addDays(-30));
    CbFim->setValue(hoje);
    CbIni->setFocus();
    // Comes after both dates are set, because the search reads them from the fields.
    Pesquisar();
}

// Passes straight to the shared helper. Pesquisar calls it for the result block, while the lines
// of the sections are written by vxhistorico::Grupo.
void TFrmAuxHistoricoFun::AddHistorico(const QString &texto, const QString &historico, const QString &prefixo,
                                       rtl::Currency credito, rtl::Currency debito, int nivel)
{
    vxhistorico::AddHistorico(texto, historico, prefixo, credito, debito, nivel);
}

// Rebuilds HIS from nothing, so searching twice does not double the lines. The order of the four
// section calls is the order of the statement, and the result block must come after them because
// it uses their totals.
void TFrmAuxHistoricoFun::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoFun.BtnPesquisarClick"),
              kTraceHistoricoFun + QStringLiteral("3"));
    const QDate inicio = vxcaixactl::data(CbIni);
    const QDate fim = vxcaixactl::data(CbFim);
    BtnPesquisar->setFocus();
    DMTemp->HIS.EmptyDataSet();

    vxdb::DataSet &fun = DM->FUN;
    auto fixo = [&fun](const char *campo) {
        return fun.FieldByName(QString::fromLatin1(campo)).AsCurrency();
    };
    // The fixed amounts come from the employee's row and count once, whatever the length of the
    // period: ten days or two months both take one salary.
    const rtl::Currency salario = fixo("FUN_SALARIO");
    const rtl::Currency transporte = fixo("FUN_VALETRANSPORTE");
    const rtl::Currency descontos = fixo("FUN_DESCONTOS");
    const rtl::Currency abatimentos = fixo("FUN_ABATIMENTOS");

    // Each date bounds the statement only when it is filled; the values are bound.
    QVariantMap parametros{
        {QStringLiteral("FUN"), fun.FieldByName(QStringLiteral("FUN_CODIGO")).AsInteger()}};
    // Uses the same test as condicao below, so a parameter is in the map exactly when the
    // statement names it.
    if (inicio.isValid())
        parametros.insert(QStringLiteral("DATAINI"), inicio);
    if (fim.isValid())
        parametros.insert(QStringLiteral("DATAFIM"), fim);
    // With only the end date filled and CAF_DATA as the field, this gives "WHERE FUN_CODIGO = :FUN
    // AND CAF_DATA <= :DATAFIM". Both bounds are inclusive.
    auto condicao = [&](const QString &campoData) {
        QString c = QStringLiteral("WHERE FUN_CODIGO = :FUN");
        if (inicio.isValid())
            c += QStringLiteral(" AND ") + campoData + QStringLiteral(" >= :DATAINI");
        if (fim.isValid())
            c += QStringLiteral(" AND ") + campoData + QStringLiteral(" <= :DATAFIM");
        return c;
    };

    // One section: its title, a line per row, a blank, the total and a blank;
    // nothing when the case opened without rows.
    auto secao = [&](const QString &caso, const QString &condicaoExtra, const QString &campoData,
                     const QString &titulo, const QString &prefixo, const QString &total, bool credito,
                     const std::function<QString(vxdb::DataSet &)> &texto,
                     const std::function<QString(vxdb::DataSet &)> &historico,
                     const std::function<rtl::Currency(vxdb::DataSet &)> &valor) {
        // The extra condition follows the WHERE that condicao supplies, so it has to be empty or
        // begin with " AND ".
        DM->DataCase.OpenDataSetSQL(caso, condicao(campoData) + condicaoExtra, 0, parametros);
        vxdb::DataSet &ds = *DM->DataCase.GetFormMetric(caso)->DataSource;
        // A null date in the current row stands for a result without rows. The zero returned
        // leaves Pagar unchanged, and the result block still shows the line with a zero amount.
        if (ds.FieldByName(campoData).IsNull())
            return rtl::Currency();
        return vxhistorico::Grupo(ds, titulo, prefixo, total, credito, {texto, historico, valor});
    };
    // These helpers make readers that Grupo receives as functions of the data set; the column name
    // is copied into the reader, so it holds its own text.
    auto campo = [](const char *nome) {
        return [n = QString::fromLatin1(nome)](vxdb::DataSet &ds) { return ds.FieldByName(n).AsString(); };
    };
    auto moeda = [](const char *nome) {
        return [n = QString::fromLatin1(nome)](vxdb::DataSet &ds) { return ds.FieldByName(n).AsCurrency(); };
    };
    auto dataHora = [](const char *data, const char *hora) {
        return [d = QString::fromLatin1(data), h = QString::fromLatin1(hora)](vxdb::DataSet &ds) {
            return vxclientes::dataHora(ds.FieldByName(d).AsDate(), ds.FieldByName(h).AsTime());
        };
    };

    // Commissions show the date alone, while the other three sections join a date column and an
    // hour column.
    Comissoes = secao(
        QStringLiteral("COMISS"), QString(), QStringLiteral("DATA"), QStringLiteral("Comissões"),
        QStringLiteral("(+)"), QStringLiteral("Total de Comissões"), true,
        [](vxdb::DataSet &ds) {
            return vxclientes::dataTexto(ds.FieldByName(QStringLiteral("DATA")).AsDate());
        },
        campo("DETALHES"), moeda("COMISSAO"));
    // Credits and debits read the same case and split it by which amount is not zero. A movement
    // with credit 100 and debit 30 is listed in both sections, 100 here and 30 there, so Pagar
    // still moves by 70.
    Creditos =
        secao(QStringLiteral("CAF"), QStringLiteral(" AND CAF_CREDITO <> 0"), QStringLiteral("CAF_DATA"),
              QStringLiteral("Créditos Diversos"), QStringLiteral("(+)"), QStringLiteral("Créditos Diversos"),
              true, dataHora("CAF_DATA", "CAF_HORA"), campo("CAF_MOTIVO"), moeda("CAF_CREDITO"));
    Vales = secao(QStringLiteral("VAL"), QString(), QStringLiteral("VAL_DATA"), QStringLiteral("Vales"),
                  QStringLiteral("(-)"), QStringLiteral("Vales"), false, dataHora("VAL_DATA", "VAL_HORA"),
                  campo("PRO_NOME"), [](vxdb::DataSet &ds) {
                      // The amount is worked out row by row: 2 units at 15,50 make a voucher of
                      // 31,00.
                      return ds.FieldByName(QStringLiteral("VAL_QTDE")).AsCurrency() *
                             ds.FieldByName(QStringLiteral("VAL_VALOR")).AsCurrency();
                  });
    Debitos =
        secao(QStringLiteral("CAF"), QStringLiteral(" AND CAF_DEBITO <> 0"), QStringLiteral("CAF_DATA"),
              QStringLiteral("Débitos Diversos"), QStringLiteral("(-)"), QStringLiteral("Débitos Diversos"),
              false, dataHora("CAF_DATA", "CAF_HORA"), campo("CAF_MOTIVO"), moeda("CAF_DEBITO"));

    // The salary side stands in the debit column, the deductions in the credit column.
    Pagar = salario + Comissoes + Creditos - abatimentos - transporte - descontos - Vales - Debitos;
    // By numbers: salary 2000, commissions 300 and credits 100, less 50, 80 and 120 of fixed
    // deductions, 60 of vouchers and 40 of debits, leave Pagar at 2050.
    AddHistorico(QStringLiteral("Resultado"), QString(), QString(), {}, {}, 6);
    // Empty braces are a zero amount, so each line fills one column. The debit column above the
    // last line less the credit column equals Pagar; a new term in Pagar therefore needs its line
    // here too.
    const struct
    {
        const char *texto;
        rtl::Currency credito, debito;
    } resultado[] = {
        {"(=) Salário", {}, salario},
        {"(+) Comissões", {}, Comissoes},
        {"(+) Créditos Diversos", {}, Creditos},
        {"(-) Vale Transporte", transporte, {}},
        {"(-) Descontos Fixos", descontos + abatimentos, {}},
        {"(-) Vales", Vales, {}},
        {"(-) Débitos Diversos", Debitos, {}},
        {"(=) Salário a Pagar", {}, Pagar},
    };
    // The texts carry accented letters in plain char strings, so they must be decoded as UTF-8.
    for (const auto &r : resultado)
        AddHistorico(QString::fromUtf8(r.texto), QString(), QString(), r.credito, r.debito, 2);
    // Goes back to the first line, since the appends left the table on the last one.
    DMTemp->HIS.First();

    LblVAL->setText(vxclientes::moeda(Vales));
    LblDEB->setText(vxclientes::moeda(Debitos));
    LblTRA->setText(vxclientes::moeda(transporte));
    // Joins the same two amounts as the "Descontos Fixos" line of the result, so tab and statement
    // agree.
    LblDES->setText(vxclientes::moeda(descontos + abatimentos));
    LblSAL->setText(vxclientes::moeda(salario));
    LblCOM->setText(vxclientes::moeda(Comissoes));
    LblCRE->setText(vxclientes::moeda(Creditos));
    LblPAG->setText(vxclientes::moeda(Pagar));
    CbIni->setFocus();
}

QString TFrmAuxHistoricoFun::TextoPeriodo() const
{
    return vxhistorico::TextoPeriodo(vxcaixactl::data(CbIni), vxcaixactl::data(CbFim));
}

void TFrmAuxHistoricoFun::Relatorio()
{
    TraceExec(QStringLiteral("TFrmAuxHistoricoFun.BtnRelatorioClick"),
              kTraceHistoricoFun + QStringLiteral("4"));
    // Only the period text and the code "U" are passed; the lines are those the last search left
    // in HIS.
    entrypoints::RunPrint(QStringLiteral("ExtratoHistoricoClienteA4"), {TextoPeriodo(), QStringLiteral("U")});
}

void TFrmAuxHistoricoFun::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base class handles the key first, and since key is a reference it can change what the
    // shared handler then receives.
    ui::Form::FormKeyDown(key, shift);
    vxhistorico::Teclas(key, BtnFechar, BtnPesquisar, BtnRelatorio, PC);
}
