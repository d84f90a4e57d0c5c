/*
 * Searches past service-order items by problem text and copies a chosen one into the item under
 * edit. Pesquisar opens the query in the shared dataset QPROB, whose current record is the
 * selected result. Arrow keys, page keys and clicks just move that record and call Mostrar, which
 * picks the page and repaints four fixed boxes. The two select buttons end in copiar, which reads
 * the current record, so whatever visits other records must return to it. m_primeiro ties boxes to
 * records: box i shows record m_primeiro + i.
 */
#include "formauxproblemas.h"

#include "dm.h"
#include "dmquery.h"
#include "platform/rtl/strutils.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_form_titulada.h"
#include "vx_linha_botoes.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString kTraceAuxProblemas = QStringLiteral("FORMAUXPROBLEMAS");

// The dataset belongs to DMQuery, not to this window, and holds both the results and the
// selection.
vxdb::DataSet &qprob()
{
    return DMQuery->QPROB;
}

// Accepts null, so an Item set to nullptr simply counts as not being edited.
bool emEdicao(const vxdb::DataSet *ds)
{
    return ds && (ds->State() == vxdb::DataSetState::Edit || ds->State() == vxdb::DataSetState::Insert);
}

} // namespace

TFrmAuxProblemas::TFrmAuxProblemas(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmAuxProblemas.FormCreate"), kTraceAuxProblemas + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmAuxProblemas"),
                                  QStringLiteral("Consulta de Problemas e Soluções"), 820, 640);
    // Only a default: a caller may point Item at another dataset before showing the window.
    Item = &DM->OSI;

    auto *busca = new QVBoxLayout;
    busca->setContentsMargins(8, 4, 8, 4);
    LblPesquisa = new QLabel(QStringLiteral("Pesquisar problema e tecle ENTER:"), this);
    LblPesquisa->setObjectName(QStringLiteral("LblPesquisa"));
    EdtPesquisa = new QLineEdit(this);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    busca->addWidget(LblPesquisa);
    busca->addWidget(EdtPesquisa);
    layout->addLayout(busca);

    auto *pagina = new QVBoxLayout;
    pagina->setContentsMargins(8, 0, 8, 0);
    // The boxes are created once and reused for each page; Mostrar changes their texts, colours
    // and visibility. The object names count from 1, the array from 0.
    for (int i = 0; i < kPorPagina; ++i) {
        Quadro &q = Quadros[static_cast<size_t>(i)];
        q.Painel = new QFrame(this);
        q.Painel->setObjectName(QStringLiteral("PnResultado%1").arg(i + 1));
        q.Painel->setFrameShape(QFrame::StyledPanel);
        q.Painel->setAutoFillBackground(true);
        auto *g = new QGridLayout(q.Painel);
        g->setContentsMargins(4, 2, 4, 2);
        g->setVerticalSpacing(1);
        g->addWidget(new QLabel(QStringLiteral("Problemas relatados / encontrados"), q.Painel), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Serviços prestados / soluções"), q.Painel), 0, 1);
        q.Problemas = new QPlainTextEdit(q.Painel);
        q.Problemas->setObjectName(QStringLiteral("MemProblemas%1").arg(i + 1));
        q.Servicos = new QPlainTextEdit(q.Painel);
        q.Servicos->setObjectName(QStringLiteral("MemServicos%1").arg(i + 1));
        // Without focus the memos leave the keyboard to the search edit, so arrows move between
        // results instead of inside a text. Clicks on them are picked up by eventFilter.
        for (QPlainTextEdit *m : {q.Problemas, q.Servicos}) {
            m->setReadOnly(true);
            m->setFocusPolicy(Qt::NoFocus);
        }
        q.Localizados = new QLabel(q.Painel);
        q.Localizados->setObjectName(QStringLiteral("LblLocalizados%1").arg(i + 1));
        g->addWidget(q.Problemas, 1, 0);
        g->addWidget(q.Servicos, 1, 1);
        g->addWidget(q.Localizados, 2, 0, 1, 2);
        pagina->addWidget(q.Painel, 1);
    }
    layout->addLayout(pagina, 1);

    BtnProblema =
        VXBotaoTema(this, Tema, QStringLiteral("BtnProblema"), QStringLiteral("Selecionar Problema F2"), 180);
    BtnAmbos =
        VXBotaoTema(this, Tema, QStringLiteral("BtnAmbos"), QStringLiteral("Selecionar Ambos F3"), 180);
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnProblema->OnClick = [this] { BtnProblemaClick(); };
    BtnAmbos->OnClick = [this] { BtnAmbosClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    VXLinhaBotoes(layout, {8, 4, 8, 0}, {BtnProblema, BtnAmbos}, {BtnCancelar});
    // Called last because it touches all the boxes; while no query is open it hides them.
    Mostrar();
}

TFrmAuxProblemas::~TFrmAuxProblemas() = default;

// Runs a new search and starts again at its first page. Upper case on both sides makes the match
// ignore case, and the percent signs let the text stand anywhere in the problem. An empty search
// text matches each item that has a problem.
void TFrmAuxProblemas::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmAuxProblemas.EdtPesquisaKeyDown"),
              kTraceAuxProblemas + QStringLiteral("2"));
    // The typed text reaches the statement only as a quoted literal.
    const QString t = rtl::AnsiUpperCase(EdtPesquisa->text());
    // Grouping by the first two columns folds equal pairs of problem and solution into one row,
    // and the third, the number of items folded, sorts the rows and feeds the "Localizados" label.
    TVXDBManager::SetDataSetSQL(
        &qprob(),
        QStringLiteral("SELECT OSI_PROBLEMAS, OSI_SERVICOS, COUNT(OSI_CODIGO) AS CONTA FROM "
                       "ORDEMSERVITENS WHERE OSI_PROBLEMAS IS NOT NULL AND UPPER(OSI_PROBLEMAS) LIKE ") +
            rtl::QuotedStr(QLatin1Char('%') + t + QLatin1Char('%')) +
            QStringLiteral(" GROUP BY 1,2 ORDER BY 3 DESC"));
    qprob().Open();
    // Record numbers start at 1, so this is the top of the first page; a page left from the
    // previous search must not carry over.
    m_primeiro = 1;
    Mostrar();
}

// Redraws from the dataset's state alone, so callers move the record first and then call this. The
// record is moved while the boxes are filled and put back at the end.
void TFrmAuxProblemas::Mostrar()
{
    vxdb::DataSet &ds = qprob();
    const bool aberto = ds.Active() && !ds.IsEmpty();
    int atual = 0, total = 0;
    if (aberto) {
        // All rows are fetched before counting, since a count of only the rows read so far could
        // hide boxes that have a result.
        ds.FetchAll();
        total = ds.RecordCount();
        // When the current record lies outside the page, the page start is computed from it: for
        // record 6, (6 - 1) / 4 is 1 in whole numbers, times 4 plus 1 gives 5, so records 5 to 8
        // are shown. Inside the page nothing shifts, and the selection just moves from box to box.
        atual = ds.RecNo();
        // The page follows the current result.
        if (atual < m_primeiro || atual >= m_primeiro + kPorPagina)
            m_primeiro = ((atual - 1) / kPorPagina) * kPorPagina + 1;
    }
    for (int i = 0; i < kPorPagina; ++i) {
        Quadro &q = Quadros[static_cast<size_t>(i)];
        const int linha = m_primeiro + i;
        // On a partly filled last page the spare boxes are hidden: with 6 results and a page from
        // 5, boxes one and two show and the others do not.
        const bool tem = aberto && linha <= total;
        if (tem) {
            ds.setRecNo(linha);
            q.Problemas->setPlainText(ds.FieldByName(QStringLiteral("OSI_PROBLEMAS")).AsString());
            q.Servicos->setPlainText(ds.FieldByName(QStringLiteral("OSI_SERVICOS")).AsString());
            q.Localizados->setText(QStringLiteral("Localizados: ") +
                                   QString::number(ds.FieldByName(QStringLiteral("CONTA")).AsInteger()));
        }
        q.Painel->setVisible(tem);
        // The current result in the theme's selection colours.
        const bool selecionado = tem && linha == atual;
        // Both colours are set for each box, so one that loses the selection returns to the form's
        // own colours.
        QPalette p = q.Painel->palette();
        p.setColor(QPalette::Window, selecionado ? Tema->ObjSelColor() : palette().color(QPalette::Window));
        p.setColor(QPalette::WindowText,
                   selecionado ? Tema->ObjSelFontColor() : palette().color(QPalette::WindowText));
        q.Painel->setPalette(p);
    }
    // Back to the selected result, which copiar will read and the next key will move from.
    if (aberto)
        ds.setRecNo(atual);
}

// Both texts are stored in the members even when only the problem was chosen; Copiado tells the
// caller which of them count.
void TFrmAuxProblemas::copiar(bool ambos)
{
    vxdb::DataSet &ds = qprob();
    const bool tem = ds.Active() && !ds.IsEmpty();
    // Without a result the copy empties the fields.
    Problemas = tem ? ds.FieldByName(QStringLiteral("OSI_PROBLEMAS")).AsString() : QString();
    Servicos = tem ? ds.FieldByName(QStringLiteral("OSI_SERVICOS")).AsString() : QString();
    Copiado = ambos ? 2 : 1;
    // The item receives the values only while it is in edit or insert state, and it is not posted
    // here, so the user's edit stays open. In other states the caller can still take the texts
    // from the members.
    if (emEdicao(Item)) {
        Item->FieldByName(QStringLiteral("OSI_PROBLEMAS")).setAsString(Problemas);
        if (ambos)
            Item->FieldByName(QStringLiteral("OSI_SERVICOS")).setAsString(Servicos);
    }
    setModalResult(ui::mrOk);
}

void TFrmAuxProblemas::BtnProblemaClick()
{
    TraceExec(QStringLiteral("TFrmAuxProblemas.BtnProblemaClick"), kTraceAuxProblemas + QStringLiteral("3"));
    copiar(false);
}

void TFrmAuxProblemas::BtnAmbosClick()
{
    TraceExec(QStringLiteral("TFrmAuxProblemas.BtnAmbosClick"), kTraceAuxProblemas + QStringLiteral("4"));
    copiar(true);
}

// Copies nothing and leaves Copiado as it was, which is 0 if no select button was used.
void TFrmAuxProblemas::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmAuxProblemas::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    vxdb::DataSet &ds = qprob();
    // Without results the movement keys are not used here and go on to the base handler.
    const bool tem = ds.Active() && !ds.IsEmpty();
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnCancelar}, {Qt::Key_F2, BtnProblema}, {Qt::Key_F3, BtnAmbos}});
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter searches only from the search edit; elsewhere it keeps its usual effect.
        if (focusWidget() == EdtPesquisa) {
            Pesquisar();
            key = 0;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (tem) {
            // Up and Down move by one result, the page keys by a page of four. Mostrar then turns
            // the page if needed: Down on record 4 selects 5 and shows 5 to 8.
            const int passo = key == Qt::Key_Up       ? -1
                              : key == Qt::Key_Down   ? 1
                              : key == Qt::Key_PageUp ? -kPorPagina
                                                      : kPorPagina;
            ds.MoveBy(passo);
            Mostrar();
            // The key is used up, so the base handler does not also act on the movement.
            key = 0;
        }
        break;
    default:
        break;
    }
    ui::Form::FormKeyDown(key, shift);
}

bool TFrmAuxProblemas::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a result makes it current (the form watches every event of
    // the application for its key preview).
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < kPorPagina; ++i) {
            const Quadro &q = Quadros[static_cast<size_t>(i)];
            // The boxes are filled in order, so the first one without a panel means that the rest
            // do not exist yet either.
            if (!q.Painel)
                break;
            // A press inside a text edit is delivered to its viewport, not to the edit itself, so
            // the viewports are compared.
            if (watched == q.Painel || watched == q.Problemas->viewport() ||
                watched == q.Servicos->viewport()) {
                if (qprob().Active() && !qprob().IsEmpty()) {
                    // A click on the third box of the page starting at 5 selects record 5 + 2 = 7.
                    // Hidden boxes get no clicks, so the record exists.
                    qprob().setRecNo(m_primeiro + i);
                    Mostrar();
                }
                break;
            }
        }
    }
    // The press is only observed: it goes on to the base filter and keeps its normal effect.
    return ui::Form::eventFilter(watched, event);
}
