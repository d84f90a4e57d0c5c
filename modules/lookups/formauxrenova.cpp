/*
 * Offers the rows of DM->LOP in a grid and turns the current row plus a typed return date into a
 * proposed due date. Showing the form opens LOP, leaving the return date edit adds LOP_DIAS of the
 * current row to it, and confirming checks that both dates are valid before the form closes with
 * mrOk. The chosen table is not copied anywhere: it is the cursor of the shared data set, so it
 * has to be read before something else moves or reopens LOP.
 */
#include "formauxrenova.h"

#include "dm.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_linha_botoes.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Prefix of the trace codes; each traced handler appends its own number, so FORMAUXRENOVA3 points
// to EdtDevolExit.
const QString kTraceAuxRenova = QStringLiteral("FORMAUXRENOVA");

TVXControlEdit *dataRenova(QWidget *parent, TVXTheme *theme, const QString &name)
{
    auto *e = new TVXControlEdit(parent);
    e->setObjectName(name);
    e->setTheme(theme);
    e->setEditStyle(esDate);
    e->setEditMask(QStringLiteral("!99/99/9999;1; "));
    e->setEditDisplay(QStringLiteral("DD/MM/YYYY"));
    e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
    e->setFixedWidth(130);
    return e;
}

// A date edit holds a date when its value is neither null nor zero.
QDate dataDe(const TVXControlEdit *e)
{
    // Tested first, so that an empty edit gives a null QDate and its unset value is not converted
    // to a date.
    if (!e->HasValue())
        return {};
    const QDate d = e->GetValueDate().date();
    return d.isValid() ? d : QDate();
}

} // namespace

TFrmAuxRenova::TFrmAuxRenova(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmAuxRenova.FormCreate"), kTraceAuxRenova + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmAuxRenova"), QStringLiteral("Renovação"));
    setFixedSize(460, 470);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 4);
    VXDbGrid1 = new TVXDbGrid(this);
    VXDbGrid1->setObjectName(QStringLiteral("VXDbGrid1"));
    VXDbGrid1->setTheme(Tema);
    VXDbGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    VXDbGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TVXColumn &c = VXDbGrid1->AddColumn(QStringLiteral("LOP_NOME"));
    c.setTitleCaption(QStringLiteral("Selecione a tabela para renovar"));
    c.setWidth(400);
    // The grid works on the shared data set itself, so choosing a row here also decides which
    // LOP_DIAS EdtDevolExit reads.
    VXDbGrid1->setDataSet(&DM->LOP);
    corpo->addWidget(VXDbGrid1, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("DATAS"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *datas = new QGridLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("Devolução/Renovação:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Novo Prazo:"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    EdtDevol = dataRenova(GroupBox1, Tema, QStringLiteral("EdtDevol"));
    EdtPrazo = dataRenova(GroupBox1, Tema, QStringLiteral("EdtPrazo"));
    datas->addWidget(Label1, 0, 0);
    datas->addWidget(EdtDevol, 0, 1);
    datas->addWidget(Label2, 1, 0);
    datas->addWidget(EdtPrazo, 1, 1);
    datas->setColumnStretch(2, 1);
    corpo->addWidget(GroupBox1);
    // Leaving the return date fills the new due date; choosing another table
    // afterwards leaves it as it is.
    connect(EdtDevol, &QLineEdit::editingFinished, this, [this] {
        // Qt emits editingFinished for Enter as well as for loss of focus. The test keeps only the
        // second case, so Enter pressed while the cursor stays in the edit does not overwrite the
        // due date.
        if (!EdtDevol->hasFocus())
            EdtDevolExit();
    });

    RGTipo = new QGroupBox(QStringLiteral("RENOVAÇÃO"), this);
    RGTipo->setObjectName(QStringLiteral("RGTipo"));
    RGTipoItens = new QButtonGroup(RGTipo);
    auto *tipos = new QVBoxLayout(RGTipo);
    const QString itens[] = {QStringLiteral("Registrar um novo contrato"),
                             QStringLiteral("Lançar os itens locados no mesmo contrato")};
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(itens[i], RGTipo);
        r->setObjectName(QStringLiteral("RGTipo%1").arg(i));
        // The id is the position in the list, which is what lets TipoIndex return checkedId
        // directly.
        RGTipoItens->addButton(r, i);
        tipos->addWidget(r);
    }
    // One option is checked from the start; a group with nothing checked would make TipoIndex
    // return -1.
    setTipoIndex(0);
    corpo->addWidget(RGTipo);
    layout->addLayout(corpo, 1);

    BtnConfirmar = VXBotaoTema(this, Tema, QStringLiteral("BtnConfirmar"), QStringLiteral("Confirmar F2"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnConfirmar->OnClick = [this] { BtnConfirmarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    VXLinhaBotoes(layout, {8, 0, 8, 0}, {}, {BtnConfirmar, BtnCancelar});
}

TFrmAuxRenova::~TFrmAuxRenova()
{
    // LOP belongs to DM and not to this form, so the link is cut before the grid is destroyed with
    // its parent.
    VXDbGrid1->setDataSet(nullptr);
}

int TFrmAuxRenova::TipoIndex() const
{
    return RGTipoItens->checkedId();
}

void TFrmAuxRenova::setTipoIndex(int index)
{
    // An index without a button, such as -1 or 2, leaves the present choice as it is.
    if (QAbstractButton *b = RGTipoItens->button(index))
        b->setChecked(true);
}

QDate TFrmAuxRenova::Devolucao() const
{
    return dataDe(EdtDevol);
}

QDate TFrmAuxRenova::Prazo() const
{
    return dataDe(EdtPrazo);
}

// LOP is opened before the base class handles the event, so the list is there when the form
// appears and EdtDevolExit has a row to read.
void TFrmAuxRenova::showEvent(QShowEvent *event)
{
    TraceExec(QStringLiteral("TFrmAuxRenova.FormShow"), kTraceAuxRenova + QStringLiteral("2"));
    // Every price table.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("LOP"), QString(), 0);
    ui::Form::showEvent(event);
}

void TFrmAuxRenova::EdtDevolExit()
{
    TraceExec(QStringLiteral("TFrmAuxRenova.EdtDevolExit"), kTraceAuxRenova + QStringLiteral("3"));
    const QDate devol = Devolucao();
    // Without a valid date or a current table there is nothing to add up, and the due date keeps
    // its content.
    if (!devol.isValid() || !DM->LOP.Active() || DM->LOP.IsEmpty())
        return;
    // Counts calendar days and replaces a due date typed earlier: a return on 28 January with
    // LOP_DIAS 7 gives 4 February.
    EdtPrazo->setValue(devol.addDays(DM->LOP.FieldByName(QStringLiteral("LOP_DIAS")).AsInteger()));
}

void TFrmAuxRenova::BtnConfirmarClick()
{
    TraceExec(QStringLiteral("TFrmAuxRenova.BtnConfirmarClick"), kTraceAuxRenova + QStringLiteral("4"));
    if (!Devolucao().isValid()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data de devolução!"));
        EdtDevol->setFocus();
        return;
    }
    if (!Prazo().isValid()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data de prazo!"));
        EdtPrazo->setFocus();
        return;
    }
    // Reached only with both dates valid, so an opener that sees mrOk can use Devolucao and Prazo
    // without testing them again.
    setModalResult(ui::mrOk);
}

void TFrmAuxRenova::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmAuxRenova::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape) {
        BtnCancelar->Click();
        key = 0;
    } else if (key == Qt::Key_F2) {
        // The edit being left reads its text first.
        if (QWidget *w = focusWidget())
            w->clearFocus();
        // If the focus was in EdtDevol, losing it has already run EdtDevolExit, so the due date is
        // filled before BtnConfirmarClick checks it.
        BtnConfirmar->setFocus();
        BtnConfirmar->Click();
        key = 0;
    }
    // A key handled above arrives here as 0, which keeps the base class from acting on it a second
    // time.
    ui::Form::FormKeyDown(key, shift);
}
