/*
 * Totals one series per calendar month and shows each month's value with two percentage columns.
 * FormShow creates the dataset and lists the series; a search then builds the SQL and FillEvolucao
 * fills TblDados from it. The running option is passed to that fill and leaves the SQL unchanged.
 * The start date also governs the opening balance: leaving its edit enables or disables the check
 * box, and MontarSQL tests both the box and the date. The report and the chart work from what the
 * last search filled.
 */
#include "vx_estatisticas_mensal.h"

#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_estatisticas.h"
#include "vx_estatisticas_tela.h"
#include "vx_grafico.h"
#include "vx_rel_lista.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTraceMensal = QStringLiteral("VX_ESTATISTICAS_MENSAL");

// "CASE EXTRACT(MONTH FROM d) WHEN 1 THEN '01' ... WHEN 12 THEN '12' END": the two-digit month.
QString mesDoisDigitos(const QString &d)
{
    // For March the loop adds " WHEN 3 THEN '03'". The fixed width matters because the result is
    // also part of a text sort key, where '10' would come before '9'. There is no ELSE, so a null
    // date gives NULL.
    QString t = QStringLiteral("CASE EXTRACT(MONTH FROM ") + d + QStringLiteral(") ");
    for (int m = 1; m <= 12; ++m)
        t += (m > 1 ? QStringLiteral(" WHEN ") : QStringLiteral("WHEN ")) + QString::number(m) +
             QStringLiteral(" THEN '") + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) +
             QLatin1Char('\'');
    return t + QStringLiteral(" END");
}

} // namespace

TFrmStatisticMonth::TFrmStatisticMonth(QWidget *owner) : TFrmTelaEstatistica(owner)
{
    TraceExec(QStringLiteral("TFrmStatisticMonth.Create"), kTraceMensal + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmStatisticMonth"), QStringLiteral("Análise Mês a Mês"),
                                  820, 600, vxestatisticas::kEstilo);

    CbGroup = new QComboBox(this);
    CbGroup->setObjectName(QStringLiteral("CbGroup"));
    CbGroup->setMinimumWidth(220);
    EdtIni = vxestatisticas::editData(this, Tema, QStringLiteral("EdtIni"));
    EdtFim = vxestatisticas::editData(this, Tema, QStringLiteral("EdtFim"));
    CkAcumular = new QCheckBox(QStringLiteral("Acumular"), this);
    CkAcumular->setObjectName(QStringLiteral("CkAcumular"));
    CkAcumular->setChecked(true);
    CkAnterior = new QCheckBox(QStringLiteral("Total Anterior"), this);
    CkAnterior->setObjectName(QStringLiteral("CkAnterior"));
    // Starts disabled because no start date has been entered yet; EdtIniExit updates it
    // afterwards.
    CkAnterior->setEnabled(false);
    auto *escolhas = new QHBoxLayout;
    escolhas->setContentsMargins(8, 0, 8, 0);
    escolhas->addWidget(new QLabel(QStringLiteral("Totalização:"), this));
    escolhas->addWidget(CbGroup);
    escolhas->addWidget(new QLabel(QStringLiteral("De:"), this));
    escolhas->addWidget(EdtIni);
    escolhas->addWidget(new QLabel(QStringLiteral("Até:"), this));
    escolhas->addWidget(EdtFim);
    escolhas->addWidget(CkAcumular);
    escolhas->addWidget(CkAnterior);
    escolhas->addStretch();
    layout->addLayout(escolhas);

    Resultado(layout);
    EdtIni->installEventFilter(this);
}

// Only watches the edit: the event still goes on to the base class. With the form as the timer's
// context, a pending call is dropped if the form is destroyed first.
bool TFrmStatisticMonth::eventFilter(QObject *watched, QEvent *event)
{
    // The edit reads its text into its value as it loses the focus: look after that.
    if (watched == EdtIni && event->type() == QEvent::FocusOut)
        QTimer::singleShot(0, this, [this] { EdtIniExit(); });
    return TFrmTelaEstatistica::eventFilter(watched, event);
}

void TFrmStatisticMonth::EdtIniExit()
{
    // Only the enabled state changes. A box ticked earlier stays ticked when the date is cleared,
    // which is why MontarSQL also requires a valid start date.
    CkAnterior->setEnabled(EdtIni->HasValue());
}

void TFrmStatisticMonth::FormShow()
{
    TraceExec(QStringLiteral("TFrmStatisticMonth.FormShow"), kTraceMensal + QStringLiteral("2"));
    m_mostrado = true;
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    Tema->LoadTheme();
    estatistica_montarabc();
    if (!TblDados.Active())
        vxestatisticas::criarResultado(TblDados, 100, GridView,
                                       {{"DAD_MES", "Mês", "", 200},
                                        {"DAD_VALOR", "Valor", "", 160},
                                        {"DAD_PORC", "%", "0.00%", 110},
                                        {"DAD_PORCACUM", "% Acum.", "0.00%", 110}});
    // No handler is connected to this combo, so it can be refilled without blocking signals; the
    // choice is read when a search runs.
    CbGroup->clear();
    for (int m = 0; m < AnaliticMonths.Count(); ++m)
        CbGroup->addItem(AnaliticMonths.GetItem(m)->Name);
    CbGroup->setCurrentIndex(AnaliticMonths.Count() > 0 ? 0 : -1);
    PnInfo->show();
    vxestatisticas::centrarInfo(PnInfo);
}

TAnaliticMonth *TFrmStatisticMonth::Serie() const
{
    const int m = CbGroup->currentIndex();
    return m >= 0 && m < AnaliticMonths.Count() ? AnaliticMonths.GetItem(m) : nullptr;
}

QString TFrmStatisticMonth::MontarSQL() const
{
    const TAnaliticMonth *m = Serie();
    if (!m)
        return QString();
    const QString &d = m->DateField;
    const QString &t = m->TotField;
    // Both cases end ready for one more condition, so a non-empty Where must bring its own WHERE
    // keyword: "WHERE A = 1" becomes "WHERE A = 1 AND ".
    const QString w = m->Where.isEmpty() ? QStringLiteral("WHERE ") : m->Where + QStringLiteral(" AND ");
    const QDate ini = vxestatisticas::dataDe(EdtIni);
    const QDate fim = vxestatisticas::dataDe(EdtFim);
    QStringList linhas;
    // The opening row covers everything before the start date. Its third column is an empty
    // string, which sorts ahead of keys such as '202403' and keeps the row on top. UNION needs the
    // same three columns in the same order in both halves.
    if (CkAnterior->isChecked() && ini.isValid())
        linhas << QStringLiteral("SELECT 'SALDO ANTERIOR', ") + t + QStringLiteral(", '' AS MES")
               << QStringLiteral("FROM ") + m->Table << w + d + QStringLiteral(" IS NOT NULL")
               << QStringLiteral("AND ") + d + QStringLiteral(" < ") + vxestatisticas::DataSQL(ini)
               << QStringLiteral("UNION");
    // March 2024 gives the label '03/2024' and the key '202403'. Ordering by the label would put
    // 01/2024 before 12/2023; the key has the year first and keeps the months in time order.
    linhas << QStringLiteral("SELECT ") + mesDoisDigitos(d) + QStringLiteral("||'/'||EXTRACT(YEAR FROM ") +
                  d + QStringLiteral("), ") + t + QStringLiteral(", EXTRACT(YEAR FROM ") + d +
                  QStringLiteral(")||") + mesDoisDigitos(d)
           << QStringLiteral("FROM ") + m->Table << w + d + QStringLiteral(" IS NOT NULL");
    if (ini.isValid())
        linhas << QStringLiteral("AND ") + d + QStringLiteral(" >= ") + vxestatisticas::DataSQL(ini);
    if (fim.isValid())
        linhas << QStringLiteral("AND ") + d + QStringLiteral(" <= ") + vxestatisticas::DataSQL(fim);
    // The grouping belongs to the monthly SELECT alone, while the ordering applies to the whole
    // union, opening row included.
    linhas << QStringLiteral("GROUP BY 1,3") << QStringLiteral("ORDER BY 3");
    return linhas.join(QLatin1Char('\n'));
}

void TFrmStatisticMonth::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmStatisticMonth.BtnPesquisarClick"), kTraceMensal + QStringLiteral("3"));
    const TAnaliticMonth *m = Serie();
    if (!m)
        return;
    LastSQL = MontarSQL();
    TblDados.EmptyDataSet();
    {
        const vxdb::ControlsDisabled quieto(TblDados);
        VXDBManager()->FillEvolucao(LastSQL, QStringLiteral("DAD_MES"), QStringLiteral("DAD_VALOR"),
                                    QStringLiteral("DAD_PORC"), QStringLiteral("DAD_PORCACUM"), &TblDados,
                                    CkAcumular->isChecked());
        // The format belongs to the series, so it is set again after each search; the percentage
        // columns keep theirs.
        vxdb::Field &valor = TblDados.FieldByName(QStringLiteral("DAD_VALOR"));
        valor.setDisplayFormat(m->Formato);
        valor.setCurrency(m->AsCurrency);
    }
    PnInfo->setVisible(TblDados.IsEmpty());
    TblDados.First();
    BtnRelatorio->setEnabled(true);
    BtnGrafico->setEnabled(true);
    GridView->setGridTitle(CbGroup->currentText());
}

void TFrmStatisticMonth::BtnRelatorioClick()
{
    GridView->setGridTitle(QStringLiteral("Evolução Mensal"));
    rellista_grid(GridView, QStringLiteral("Totalização: %1").arg(CbGroup->currentText()), QString(), true);
}

void TFrmStatisticMonth::BtnGraficoClick()
{
    // The chart plots the DAD_PORCACUM percentages, not the values in DAD_VALOR.
    grafico_dataset(&TblDados, QStringLiteral("DAD_MES"), QStringLiteral("DAD_PORCACUM"),
                    QStringLiteral("Evolução Mensal - ") + CbGroup->currentText());
}

void estatistica_mensal()
{
    TFrmStatisticMonth f;
    f.ShowModal();
}
