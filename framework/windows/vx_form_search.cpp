/*
 * Turns a form metric into input rows and the filled rows into SQL text. MakeControls walks the
 * metric's fields, lays out the inputs for those visible in dtSearch and tags each input with its
 * field's index plus one; eventFilter reads that tag on focus to pick the hint. BtnPesquisarClick
 * walks the same fields again and leaves its results in FWhere, VisualSql and each ParamValue
 * before it sets the modal result. FFormMetric has to be set, and the window has to have its final
 * width, before MakeControls runs.
 */
#include "vx_form_search.h"

#include "vx_controls.h"
#include "vx_fieldmetrics_search.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Sized in pixels because the rows, panels and buttons have fixed pixel heights; a point size
// would grow with the screen's DPI and no longer fit them.
QFont arial(int pixels, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// With no primary screen, 1024 × 768 stands in, so the upper limits in GetFormWidth and
// GetFormHeight still have a value.
QRect workArea()
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A plain child widget does not fill itself with its palette's Window colour unless
// autoFillBackground is on, so both settings are needed. Only that one role changes; the rest of
// the palette is kept.
void paint(QWidget *w, const QColor &c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// The text follows the field's control kind and, for plain edits, its match mode as well. The
// field's own DataHint is added after it, so a field can extend the standard text but not replace
// it.
QString hintOf(const TFieldMetric &m)
{
    QString h;
    switch (m.DataControl()) {
    case fcEdit:
        switch (m.DataEditSearch) {
        case esLikeFull:
            h = QStringLiteral(
                "Você pode digitar parcialmente o texto para procurar, e pode separar por \";\" para procurar "
                "vários, ou usar \"--\" para excluir valores. Exemplo: \"ANA;MARIA\" pesquisa por \"ANA\" ou "
                "\"MARIA\". Já \"ANA;--MARIA\" pesquisa todos os nomes que tenham \"ANA\" mas NÃO tenham "
                "\"MARIA\".");
            break;
        case esLikeFirst:
            h = QStringLiteral("Digite as iniciais para localizar.");
            break;
        case esExact:
            h = QStringLiteral("Digite o texto exato para a pesquisa.");
            break;
        }
        break;
    case fcDate:
        h = QStringLiteral("Selecione uma opção na lista ou selecione \"OUTRO\" para informar as datas "
                           "manualmente. A data que estiver em branco não será considerada na pesquisa.");
        break;
    case fcTime:
        h = QStringLiteral("Informe os horários de início e fim para pesquisar um intervalo. O horário que "
                           "estiver em branco não será considerado na pesquisa.");
        break;
    case fcNumeric:
    case fcPercent:
    case fcCurrency:
    case fcInteger:
        h = QStringLiteral("Informe os valores de início e fim para pesquisar um intervalo. O valor que "
                           "estiver em branco ou com 0 (zero) não será considerado na pesquisa.");
        break;
    case fcMemo:
        h = QStringLiteral("Você pode digitar parcialmente o texto para procurar, e pode separar por \";\" para "
                           "procurar vários. Exemplo: \"ANA;MARIA\" pesquisa por \"ANA\" ou \"MARIA\".");
        break;
    case fcBoolean:
        h = QStringLiteral("Marque esta opção se quiser filtrar a pesquisa.");
        break;
    case fcCombo:
        h = QStringLiteral("Selecione um item na lista para pesquisar. Para selecionar pelo teclado, use "
                           "ALT+SETA P/ BAIXO p/ abrir a lista.");
        break;
    case fcLookup:
        h = QStringLiteral("Digite uma informação parcial para uma busca aproximada.");
        break;
    // These kinds have no standard text; what shows for them comes from DataHint alone.
    case fcLine:
    case fcAutoLookup:
    case fcOptionSearch:
        break;
    }
    if (!m.DataHint.isEmpty())
        h += QLatin1Char(' ') + m.DataHint;
    return h;
}

} // namespace

// Reading in showEvent and writing in BtnPesquisarClick both take the path from here, so the two
// cannot drift apart.
QString autoPesquisaFile()
{
    return GetDirConfig(QStringLiteral("AUTOPESQUISA.INI"));
}

TFrmSearch::TFrmSearch(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmSearch"));
    setKeyPreview(true);
    setEnterAsTab(true);
    setFont(arial(11, false));
    setWindowTitle(QString());
    resize(536, 340);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    PnTitulo = new TVXPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setFixedHeight(28);
    PnTitulo->setFont(arial(16, true));
    PnTitulo->setAlignHorz(haLeft);
    auto *titleRow = new QHBoxLayout(PnTitulo);
    titleRow->setContentsMargins(0, 0, 6, 0);
    titleRow->addStretch();
    LblDica = new QLabel(PnTitulo);
    LblDica->setObjectName(QStringLiteral("LblDica"));
    LblDica->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblDica->setWordWrap(true);
    LblDica->setAttribute(Qt::WA_TranslucentBackground);
    LblDica->setFont(arial(10, false));
    titleRow->addWidget(LblDica);
    main->addWidget(PnTitulo);

    PnDados = new QWidget(this);
    PnDados->setObjectName(QStringLiteral("PnDados"));
    auto *data = new QVBoxLayout(PnDados);
    data->setContentsMargins(0, 0, 0, 0);
    SB = new QScrollArea(PnDados);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setFrameShape(QFrame::NoFrame);
    // The scroll area must not resize its content: m_rows keeps the size MakeControls gives it,
    // and scroll bars appear once the rows outgrow the view.
    SB->setWidgetResizable(false);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    m_rows = new QWidget;
    paint(m_rows, Qt::white);
    SB->setWidget(m_rows);
    // The viewport shows wherever m_rows does not reach, such as below the last row, so it needs
    // the same white.
    paint(SB->viewport(), Qt::white);
    data->addWidget(SB);
    main->addWidget(PnDados, 1);

    PnBotoes = new QWidget(this);
    PnBotoes->setObjectName(QStringLiteral("PnBotoes"));
    PnBotoes->setFixedHeight(66);
    auto *bottom = new QHBoxLayout(PnBotoes);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    PnHint = new QWidget(PnBotoes);
    PnHint->setObjectName(QStringLiteral("PnHint"));
    paint(PnHint, Qt::white);
    auto *hint = new QVBoxLayout(PnHint);
    hint->setContentsMargins(4, 2, 4, 2);
    LblHint = new QLabel(PnHint);
    LblHint->setObjectName(QStringLiteral("LblHint"));
    LblHint->setAlignment(Qt::AlignCenter);
    LblHint->setWordWrap(true);
    hint->addWidget(LblHint, 1);
    CkSalvar = new QCheckBox(QStringLiteral("Salvar pesquisa quando sair e abri-la da próxima vez que entrar"),
                             PnHint);
    CkSalvar->setObjectName(QStringLiteral("CkSalvar"));
    hint->addWidget(CkSalvar);
    bottom->addWidget(PnHint, 1);
    PnDireito = new QWidget(PnBotoes);
    PnDireito->setObjectName(QStringLiteral("PnDireito"));
    PnDireito->setFixedWidth(108);
    BtnPesquisar = new TVXButton(PnDireito);
    BtnPesquisar->setObjectName(QStringLiteral("BtnPesquisar"));
    BtnPesquisar->setCaption(QStringLiteral("Pesquisar F2"));
    BtnPesquisar->setGeometry(2, 2, 103, 30);
    BtnCancelar = new TVXButton(PnDireito);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setCaption(QStringLiteral("Cancelar ESC"));
    BtnCancelar->setGeometry(2, 34, 103, 30);
    bottom->addWidget(PnDireito);
    main->addWidget(PnBotoes);

    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
}

// The widest visible field decides: its DataWidth plus the 110 pixels of the label column, at
// least 600 and at most the work area. A DataWidth of 400 gives 510 and so 600; 700 gives 810 on a
// screen wide enough. Without a metric the loop does not run and the minimum applies.
int TFrmSearch::GetFormWidth() const
{
    TraceExec(QStringLiteral("TFrmSearch.GetFormWidth"), QStringLiteral("FRMSEARCH120"));
    int widest = 0;
    for (int i = 0; FFormMetric && i < FFormMetric->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = FFormMetric->FieldMetrics[i];
        if (m->DataVisible.has(dtSearch))
            widest = std::max(widest, m->DataWidth + 110);
    }
    return std::min(std::max(widest, 600), workArea().width());
}

// Works before and after MakeControls. Until that has set FRowsHeight, the rows are estimated at
// 25 pixels each, or 17 for a line. Three inputs and a line give 3 × 25 + 17 = 92; with the title
// (28), the buttons (66) and the extra 5 that makes 191, plus the caption, limited to the work
// area.
int TFrmSearch::GetFormHeight() const
{
    TraceExec(QStringLiteral("TFrmSearch.GetFormHeight"), QStringLiteral("FRMSEARCH140"));
    int rows = FRowsHeight;
    if (rows == 0)
        for (int i = 0; FFormMetric && i < FFormMetric->FieldMetrics.Count(); ++i) {
            const TFieldMetric *m = FFormMetric->FieldMetrics[i];
            if (m->DataVisible.has(dtSearch))
                rows += m->DataControl() == fcLine ? 17 : 25;
        }
    const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return std::min(rows + PnTitulo->height() + PnBotoes->height() + caption + 5, workArea().height());
}

// Meant to run once per window: rows are added to m_rows and earlier ones are not removed. The
// search inputs it has created are kept in the metric's Control1 to Control3, where they are
// picked up for placing.
void TFrmSearch::MakeControls()
{
    TraceExec(QStringLiteral("TFrmSearch.MakeControls"), QStringLiteral("FRMSEARCH160"));
    LblDica->setText(QStringLiteral("pressione ENTER ou SHIFT+TAB para \ndeslocar-se entre os campos "));
    TVXTheme *theme = BtnPesquisar->Theme();
    if (theme) {
        QPalette p = LblDica->palette();
        p.setColor(QPalette::WindowText, theme->ObjFontColor());
        LblDica->setPalette(p);
        for (QWidget *w : {PnHint, PnDireito, PnBotoes})
            paint(w, theme->ObjLineColor1());
    }
    LblHint->clear();
    FSql = FFormMetric->SqlStored;

    // Taken once from the current width, so the rows do not follow a later resize of the window. A
    // width of 600 gives rows of 572, of which 462 remain for inputs after the label column.
    const int rowWidth = width() - 28;
    int y = 0;
    for (int i = 0; i < FFormMetric->FieldMetrics.Count(); ++i) {
        TFieldMetric *m = FFormMetric->FieldMetrics[i];
        if (!m->DataVisible.has(dtSearch))
            continue;
        auto *row = new QWidget(m_rows);
        row->setObjectName(QStringLiteral("Row%1").arg(i));
        paint(row, Qt::white);
        row->setGeometry(1, y, rowWidth, 23);
        CreateSearchControl(*m, row);
        QWidget *controls[] = {qobject_cast<QWidget *>(m->Control1), qobject_cast<QWidget *>(m->Control2),
                               qobject_cast<QWidget *>(m->Control3)};
        // The count comes from the highest slot in use, and SetControl uses each slot up to it
        // without a null check. The slots therefore have to be filled from the first one on, with
        // no gap.
        const int count = controls[2] ? 3 : controls[1] ? 2 : controls[0] ? 1 : 0;
        const int w = rowWidth - 110;
        // Equal shares are rounded, and g carries the difference, which can be negative, to the
        // first input so that the row is filled exactly. With w = 464 and three inputs, t = 155
        // and g = -1, giving 154 + 155 + 155 = 464. A row without inputs skips the division by
        // zero.
        const int t = count > 0 ? static_cast<int>(std::nearbyint(static_cast<double>(w) / count)) : w;
        const int g = w - count * t;
        for (int slot = 1; slot <= count; ++slot)
            SetControl(controls[slot - 1], slot, i, t, g, row);
        auto *label = new QLabel(QStringLiteral(" ") + m->DataDisplay + QStringLiteral(" :"), row);
        label->setGeometry(1, 0, 105, 22);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // Uses the row's real height, since SetControl may have changed it from the initial 23; a
        // taller input pushes the following rows down.
        y += row->height() + 1;
    }
    // From here on GetFormHeight uses this measured height instead of its estimate. The rows
    // widget is kept at least one pixel high even when no field is searchable.
    FRowsHeight = y;
    m_rows->resize(rowWidth + 2, std::max(y, 1));
    PnDados->setFocusProxy(nullptr);
}

// Places one input of a row; slot counts from 1. The first is t + g wide and the others t, each
// starting where the one before ends. With t = 155 and g = -1 they start at 110, 264 and 419, and
// the last ends at 574.
void TFrmSearch::SetControl(QWidget *control, int slot, int fieldIndex, int t, int g, QWidget *row)
{
    const int left = slot == 1 ? 110 : slot == 2 ? t + g + 110 : 2 * t + g + 110;
    const int w = slot == 1 ? t + g : t;
    control->setGeometry(left, 1, w, 22);
    // Stored plus one because eventFilter takes a tag of 0 as "not a search input"; otherwise
    // field 0 would never get its hint.
    ui::setTag(control, fieldIndex + 1);
    control->setObjectName(QStringLiteral("Fld%1_%2").arg(fieldIndex).arg(slot));
    // Only edits are emptied here, and the themed kind also takes the window's theme. Other
    // inputs, such as combos, keep the state they were created with.
    if (auto *e = qobject_cast<TVXControlEdit *>(control)) {
        e->setTheme(BtnPesquisar->Theme());
        e->clear();
    } else if (auto *e = qobject_cast<QLineEdit *>(control)) {
        e->clear();
    }
    // The height is read back rather than assumed to be 22, because a control's own minimum or
    // maximum size can override setGeometry. The first input alone sets the row's height.
    if (slot == 1)
        row->resize(row->width(), control->height() + 1);
    // Without the filter, focus on this input would not reach eventFilter and the hint would stay
    // on the previous field.
    control->installEventFilter(this);
}

// An index outside the metric, or no metric at all, leaves the current hint in place. The tooltip
// repeats the text because the long hints may not fit in the small panel.
void TFrmSearch::SetHint(int fieldIndex)
{
    if (!FFormMetric || fieldIndex < 0 || fieldIndex >= FFormMetric->FieldMetrics.Count())
        return;
    const QString h = hintOf(*FFormMetric->FieldMetrics[fieldIndex]);
    LblHint->setText(h);
    LblHint->setToolTip(h);
}

// Only watches: the event goes on to the base class in every case. The isWidgetType test has to
// come before the static_cast, and the window test leaves out widgets that live in another
// top-level window.
bool TFrmSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && ui::Tag(watched) > 0 &&
        static_cast<QWidget *>(watched)->window() == this)
        SetHint(ui::Tag(watched) - 1);
    return ui::Form::eventFilter(watched, event);
}

// The switch is read again each time the window is shown, so a tick changed before a cancel is
// forgotten.
void TFrmSearch::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    TraceExec(QStringLiteral("TFrmSearch.FormShow"), QStringLiteral("FRMSEARCH260"));
    CkSalvar->setChecked(
        LoadConfigFile(autoPesquisaFile(), QStringLiteral("GERAL"), QStringLiteral("SALVAR"), false)
            .toBool());
}

// The window's own operations reach the data case too; no event carries them.
void TFrmSearch::passOperation(bool after, TDataCaseOperation operation)
{
    // A window without a data case or a metric sends nothing. The after flag is false ahead of the
    // work and true once it is done.
    if (FDataCase && FFormMetric)
        FDataCase->SendOperation(this, after, operation, FFormMetric->ID());
}

// The order matters: the "before" operation goes out first, then pending input is committed, the
// conditions and parameters are built, and the "after" operation is sent while the window is still
// open but its results are complete. The modal result comes last.
void TFrmSearch::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmSearch.BtnPesquisarClick"), QStringLiteral("FRMSEARCH280"));
    passOperation(false, opSearchRun);
    // The edit being typed in hands over its value when it loses the focus.
    BtnPesquisar->setFocus();
    // setFocus has no effect if the button cannot take the focus. The input would then keep its
    // uncommitted text, so its focus is cleared directly.
    if (QWidget *w = QApplication::focusWidget(); w && w != BtnPesquisar && w->window() == this)
        w->clearFocus();
    SaveConfigFile(autoPesquisaFile(), QStringLiteral("GERAL"), QStringLiteral("SALVAR"),
                              CkSalvar->isChecked());
    // Both texts are built by appending, so a second search in the same window would otherwise
    // repeat the first one's conditions.
    FWhere.clear();
    FFormMetric->VisualSql.clear();
    for (int i = 0; i < FFormMetric->FieldMetrics.Count(); ++i) {
        TFieldMetric *m = FFormMetric->FieldMetrics[i];
        if (!m->DataVisible.has(dtSearch))
            continue;
        const QString c = GetSearchSQL(*m);
        // An empty condition means the field takes no part in the search. A field with
        // DataParamReplace adds neither a condition nor readable text; its value is collected in
        // the second loop.
        if (c.isEmpty() || !m->DataParamReplace.isEmpty())
            continue;
        FFormMetric->VisualSql += GetSearchText(*m) + QStringLiteral(" e ");
        // Conditions A and B become " WHERE A AND B" with IncludeWhere, and " AND A AND B" without
        // it. The second form can be appended to a query that already has its own WHERE.
        if (!FWhere.isEmpty())
            FWhere += QStringLiteral(" AND ");
        else if (FFormMetric->IncludeWhere)
            FWhere += QStringLiteral(" WHERE ");
        else
            FWhere += QStringLiteral(" AND ");
        FWhere += c;
    }
    // Parameter fields are visited whether filled or not, so that a value left from an earlier
    // search does not stay in ParamValue.
    for (int i = 0; i < FFormMetric->FieldMetrics.Count(); ++i) {
        TFieldMetric *m = FFormMetric->FieldMetrics[i];
        if (!m->DataVisible.has(dtSearch) || m->DataParamReplace.isEmpty())
            continue;
        const QString v = GetSearchValue(*m);
        // An empty input becomes the literal text NULL, so the place the parameter fills in the
        // query still holds a valid SQL expression.
        m->ParamValue = v.isEmpty() ? QStringLiteral("NULL") : v;
    }
    // Removes the " e " left after the last description: "X e Y e " becomes "X e Y". With no
    // conditions the text is empty and stays so.
    if (FFormMetric->VisualSql.size() > 3)
        FFormMetric->VisualSql.chop(3);
    passOperation(true, opSearchRun);
    setModalResult(ui::mrOk);
}

// Closes without reading the inputs or writing the switch: FWhere, VisualSql and the parameter
// values stay as they were.
void TFrmSearch::BtnCancelarClick()
{
    TraceExec(QStringLiteral("TFrmSearch.BtnCancelarClick"), QStringLiteral("FRMSEARCH320"));
    passOperation(false, opSearchRun);
    passOperation(false, opSearchCancel);
    setModalResult(ui::mrCancel);
}

// Esc and F2 go through the buttons' Click, so keyboard and mouse take the same path. A key is set
// to 0 once handled, which marks it as used for whoever sent it.
void TFrmSearch::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    switch (key) {
    case Qt::Key_Escape:
        key = 0;
        BtnCancelar->Click();
        break;
    case Qt::Key_F2:
        key = 0;
        BtnPesquisar->Click();
        break;
    // Help has no work of its own in this window, so the two halves of the operation follow each
    // other directly and the data case does whatever is needed.
    case Qt::Key_F1:
        key = 0;
        passOperation(false, opHelpSearch);
        passOperation(true, opHelpSearch);
        break;
    // Keys without a function here are swallowed, so that pressing one does not start anything
    // else.
    case Qt::Key_Insert:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11:
    case Qt::Key_F12:
        key = 0;
        break;
    default:
        break;
    }
}
