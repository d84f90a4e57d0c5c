/*
 * Ranks the items of a chosen group by one aggregated statistic and lists them with their shares
 * and running shares. The group combo fills the statistic combo, and the statistic decides whether
 * the period box shows. A search turns these choices into SQL, has the database manager fill
 * TblDados, and enables the report and the chart, which both draw on that dataset. FormShow has to
 * run before a search, because it creates the dataset's fields and fills the group combo. Combo
 * positions serve as indexes into FieldGroups and FieldStats, so each combo must keep the order of
 * its list.
 */
#include "vx_estatisticas_curvaabc.h"

#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datetime.h"
#include "vx_dbgrid.h"
#include "vx_estatisticas.h"
#include "vx_estatisticas_tela.h"
#include "vx_grafico.h"
#include "vx_rel_lista.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>

namespace {

const QString kTraceCurvaAbc = QStringLiteral("VX_ESTATISTICAS_CURVAABC");

// The layout reparents the content to the group box, so a combo created with the form as parent
// ends up owned by its box.
QGroupBox *caixaCurva(QWidget *parent, const QString &titulo, QWidget *conteudo)
{
    auto *g = new QGroupBox(titulo, parent);
    auto *l = new QHBoxLayout(g);
    l->setContentsMargins(6, 4, 6, 4);
    l->addWidget(conteudo);
    return g;
}

} // namespace

TFrmStatistic::TFrmStatistic(QWidget *owner) : TFrmTelaEstatistica(owner)
{
    TraceExec(QStringLiteral("TFrmStatistic.Create"), kTraceCurvaAbc + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmStatistic"), QStringLiteral("Gerador de Estatísticas (Curva ABC)"), 1000,
                640, vxestatisticas::kEstilo);
    LblVersao = new QLabel(PnTitulo);
    LblVersao->setObjectName(QStringLiteral("LblVersao"));
    auto *titulo = new QHBoxLayout(PnTitulo);
    titulo->setContentsMargins(8, 0, 8, 0);
    titulo->addStretch();
    titulo->addWidget(LblVersao);

    CbGroup = new QComboBox(this);
    CbGroup->setObjectName(QStringLiteral("CbGroup"));
    CbGroup->setMinimumWidth(200);
    CbStat = new QComboBox(this);
    CbStat->setObjectName(QStringLiteral("CbStat"));
    CbStat->setMinimumWidth(200);
    CbOrdem = new QComboBox(this);
    CbOrdem->setObjectName(QStringLiteral("CbOrdem"));
    CbOrdem->addItems({QStringLiteral("Total"), QStringLiteral("Valor")});
    // MontarSQL tests this combo by position: index 0 orders by item and anything else by value,
    // largest first. Moving or adding entries changes what a choice means.
    CbOrdem->setCurrentIndex(1);
    EdtIni = vxestatisticas::editData(this, Tema, QStringLiteral("EdtIni"));
    EdtFim = vxestatisticas::editData(this, Tema, QStringLiteral("EdtFim"));
    GbData = new QGroupBox(QStringLiteral("PERÍODO"), this);
    GbData->setObjectName(QStringLiteral("GbData"));
    auto *periodo = new QHBoxLayout(GbData);
    periodo->setContentsMargins(6, 4, 6, 4);
    periodo->addWidget(EdtIni);
    periodo->addWidget(new QLabel(QStringLiteral("Até:"), GbData));
    periodo->addWidget(EdtFim);

    auto *escolhas = new QHBoxLayout;
    escolhas->setContentsMargins(8, 0, 8, 0);
    escolhas->addWidget(caixaCurva(this, QStringLiteral("TOTALIZAR"), CbGroup));
    escolhas->addWidget(caixaCurva(this, QStringLiteral("CALCULAR"), CbStat));
    escolhas->addWidget(caixaCurva(this, QStringLiteral("ORDEM"), CbOrdem));
    escolhas->addWidget(GbData);
    escolhas->addStretch();
    layout->addLayout(escolhas);

    Resultado(layout);

    // Connected after the order combo has its entries and initial index, so the setup above calls
    // no handler. A new order only rechecks the period box; the grid keeps its rows until the next
    // search.
    connect(CbGroup, &QComboBox::currentIndexChanged, this, [this] { CbGroupChange(); });
    connect(CbStat, &QComboBox::currentIndexChanged, this, [this] { CbStatChange(); });
    connect(CbOrdem, &QComboBox::currentIndexChanged, this, [this] { CbStatChange(); });
}

void TFrmStatistic::FormShow()
{
    TraceExec(QStringLiteral("TFrmStatistic.FormShow"), kTraceCurvaAbc + QStringLiteral("2"));
    m_mostrado = true;
    Tema->LoadTheme();
    estatistica_montarabc();
    // The fields and columns are made once; a second pass on an active dataset would append the
    // same columns to the grid again.
    if (!TblDados.Active())
        vxestatisticas::criarResultado(TblDados, 200, GridView,
                                       {{"DAD_NOME", "Descrição", "", 360},
                                        {"DAD_VALOR", "Valor", "", 130},
                                        {"DAD_PORC", "%", "0.00%", 90},
                                        {"DAD_VALORACUM", "Acum.", "", 130},
                                        {"DAD_PORCACUM", "% Acum.", "0.00%", 90},
                                        {"DAD_ITEM", "Item %", "0.00%", 90}});
    // Clearing the combo, adding the first item and setting the index can each emit
    // currentIndexChanged. With the signals blocked, CbGroupChange runs just once, below, on the
    // complete list.
    const QSignalBlocker bloqueio(CbGroup);
    CbGroup->clear();
    for (int g = 0; g < FieldGroups.Count(); ++g)
        CbGroup->addItem(FieldGroups.GetItem(g)->FieldDesc);
    CbGroup->setCurrentIndex(FieldGroups.Count() > 0 ? 0 : -1);
    CbGroupChange();
    PnInfo->show();
    vxestatisticas::centrarInfo(PnInfo);
    LblVersao->hide();
}

TFieldGroup *TFrmStatistic::Grupo() const
{
    const int g = CbGroup->currentIndex();
    return g >= 0 && g < FieldGroups.Count() ? FieldGroups.GetItem(g) : nullptr;
}

// A position in CbStat has meaning only within its group, so the group is resolved first and a
// missing group makes the statistic null too.
TFieldStat *TFrmStatistic::Estatistica() const
{
    const TFieldGroup *g = Grupo();
    const int s = CbStat->currentIndex();
    return g && s >= 0 && s < g->FieldStats->Count() ? g->FieldStats->GetItem(s) : nullptr;
}

// Selects the first statistic of the new group. With no group it returns early and leaves the old
// entries listed, but Estatistica still gives null because it asks Grupo first.
void TFrmStatistic::CbGroupChange()
{
    const TFieldGroup *g = Grupo();
    if (!g)
        return;
    {
        const QSignalBlocker bloqueio(CbStat);
        CbStat->clear();
        for (int s = 0; s < g->FieldStats->Count(); ++s)
            CbStat->addItem(g->FieldStats->GetItem(s)->FieldDesc);
        CbStat->setCurrentIndex(g->FieldStats->Count() > 0 ? 0 : -1);
    }
    CbStatChange();
}

void TFrmStatistic::CbStatChange()
{
    const TFieldStat *s = Estatistica();
    // Hiding the box does not clear its dates. MontarSQL ignores them for a statistic without
    // FieldData, and they apply again once a dated statistic is chosen.
    GbData->setVisible(s && !s->FieldData.isEmpty());
}

namespace {

// Whether the items sold hold the sales made before their table: the start
// writes them once (GEN_ITENSVENDIDOS turns 1), their triggers keep them.
bool itensVendidosFeitos()
{
    // A step of 0 makes GEN_ID read the generator without advancing it, and RDB$DATABASE supplies
    // exactly one row.
    try {
        return VXDBManager()->GetValueInteger(QStringLiteral("FEITOS"),
                                              QStringLiteral("SELECT GEN_ID(GEN_ITENSVENDIDOS, 0) AS FEITOS "
                                                             "FROM RDB$DATABASE")) != 0;
    } catch (const std::exception &) {
        // A failed query counts as not done, so the search goes on with FieldTablePeriodo.
        return false;
    }
}

} // namespace

// Starts from the statistic's own SelectSQL or, when it has both a date column and a period
// source, from a SELECT rebuilt round that source. The filter, grouping and order lines are then
// appended to either. The text is empty when no statistic is chosen. Building it may itself query
// the database, through itensVendidosFeitos.
QString TFrmStatistic::MontarSQL() const
{
    const TFieldStat *s = Estatistica();
    if (!s)
        return QString();
    QStringList linhas{s->SelectSQL};
    if (!s->FieldData.isEmpty() && !s->FieldTablePeriodo.isEmpty()) {
        const QString &fonte =
            !s->FieldTableItens.isEmpty() && itensVendidosFeitos() ? s->FieldTableItens : s->FieldTablePeriodo;
        // The period reaches the source itself; a day left empty leaves that
        // end open, as the filter below does.
        const auto dia = [](const QDate &d, const char *aberto) {
            // With 5 March 2024 as the start and no end, the source receives DATE '2024-03-05' and
            // DATE '9999-12-31', while the filter further down adds only its >= line.
            return QStringLiteral("DATE '%1'").arg(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd"))
                                                              : QLatin1String(aberto));
        };
        const TFieldGroup *g = Grupo();
        // With fssNone, FieldName goes in as it stands, so it must already be an expression that
        // GROUP BY 1 accepts; the other styles wrap it in the function named by Agregado.
        const QString valor = s->FieldStyle == fssNone ? s->FieldName
                                                       : vxestatisticas::Agregado(s->FieldStyle) +
                                                             QLatin1Char('(') + s->FieldName + QLatin1Char(')');
        linhas = QStringList{
            QStringLiteral("SELECT ") + g->FieldName + QStringLiteral(" AS NOME, ") + valor +
            QStringLiteral(" AS TOTAL FROM ") +
            fonte.arg(dia(vxestatisticas::dataDe(EdtIni), "0001-01-01"),
                      dia(vxestatisticas::dataDe(EdtFim), "9999-12-31")) +
            QLatin1Char(' ') + s->JoinType};
    }
    if (!s->FieldData.isEmpty()) {
        // With NoWhere set, the AND lines below continue a condition that the statement must
        // already contain.
        if (!s->NoWhere)
            linhas << QStringLiteral("WHERE ") + s->FieldData + QStringLiteral(" IS NOT NULL");
        const QDate ini = vxestatisticas::dataDe(EdtIni);
        const QDate fim = vxestatisticas::dataDe(EdtFim);
        if (ini.isValid())
            linhas << QStringLiteral("AND ") + s->FieldData + QStringLiteral(" >= ") +
                          vxestatisticas::DataSQL(ini);
        if (fim.isValid())
            linhas << QStringLiteral("AND ") + s->FieldData + QStringLiteral(" <= ") +
                          vxestatisticas::DataSQL(fim);
    }
    // Grouping and ordering by position serve both forms of SELECT, as long as the item is column
    // 1 and the value column 2.
    linhas << QStringLiteral("GROUP BY 1");
    linhas << (CbOrdem->currentIndex() == 0 ? QStringLiteral("ORDER BY 1")
                                            : QStringLiteral("ORDER BY 2 DESC"));
    return linhas.join(QLatin1Char('\n'));
}

void TFrmStatistic::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmStatistic.BtnPesquisarClick"), kTraceCurvaAbc + QStringLiteral("3"));
    const TFieldGroup *g = Grupo();
    const TFieldStat *s = Estatistica();
    if (!g || !s)
        return;
    QElapsedTimer relogio;
    relogio.start();
    LastSQL = MontarSQL();
    TblDados.EmptyDataSet();
    {
        const vxdb::ControlsDisabled quieto(TblDados);
        VXDBManager()->FillCurvaABC(LastSQL, QStringLiteral("DAD_NOME"), QStringLiteral("DAD_VALOR"),
                                    QStringLiteral("DAD_PORC"), QStringLiteral("DAD_VALORACUM"),
                                    QStringLiteral("DAD_PORCACUM"), QStringLiteral("DAD_ITEM"), &TblDados);
        // The value columns take the format of the statistic just searched, so it is set again
        // each time; the percentage columns keep the one given in FormShow.
        for (const char *campo : {"DAD_VALOR", "DAD_VALORACUM"}) {
            vxdb::Field &f = TblDados.FieldByName(QLatin1String(campo));
            f.setDisplayFormat(s->Formato);
            f.setCurrency(s->Currency);
        }
    }
    TblDados.First();
    GridView->Columns(0).setTitleCaption(g->FieldDesc);
    PnInfo->setVisible(TblDados.IsEmpty());
    BtnRelatorio->setEnabled(true);
    BtnGrafico->setEnabled(true);
    QPalette cor = LblVersao->palette();
    cor.setColor(QPalette::WindowText, PnTitulo->FontColor());
    LblVersao->setPalette(cor);
    // The elapsed milliseconds are divided by the 86,400,000 in a day, so TempoDecorrido gets a
    // fraction of a day: 1500 ms becomes about 0.0000174.
    LblVersao->setText(QStringLiteral("demorou: ") + TempoDecorrido(relogio.elapsed() / 86400000.0));
    LblVersao->show();
    GridView->setGridTitle(CbGroup->currentText() + QStringLiteral(" - ") + CbStat->currentText());
}

void TFrmStatistic::BtnRelatorioClick()
{
    GridView->setGridTitle(QStringLiteral("Curva ABC"));
    rellista_grid(
        GridView,
        QStringLiteral("Totalização: %1 - Calcular: %2").arg(CbGroup->currentText(), CbStat->currentText()),
        QString(), true);
}

void TFrmStatistic::BtnGraficoClick()
{
    grafico_dataset(&TblDados, QStringLiteral("DAD_NOME"), QStringLiteral("DAD_VALOR"),
                    CbGroup->currentText() + QStringLiteral(" - ") + CbStat->currentText());
}

void estatistica_curvaabc()
{
    // The form lives on the stack, so it and its results are gone when ShowModal returns.
    TFrmStatistic f;
    const QScreen *tela = QGuiApplication::primaryScreen();
    if (tela)
        f.setGeometry(tela->availableGeometry());
    f.ShowModal();
}
