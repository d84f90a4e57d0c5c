/*
 * Shows the label-sheet models beside the fields of the current one and lets the clerk add,
 * change, delete or pick a model, directly on the shared EtiquetaDataSet. The kCampos table drives
 * both the building of the edits in the constructor and their binding in showEvent, so the dataset
 * must exist before the window is shown. Habilita switches between browsing and editing: adding or
 * altering enters editing, a completed save or a cancel leaves it. Printing stores the borders
 * choice in EtiquetaBordas and closes with mrOk; the chosen model is the row the dataset stands
 * on.
 */
#include "vx_etiqueta_form.h"

#include "platform/db/sqldataset.h"
#include "platform/rtl/formatting.h"
#include "vx_charcase.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_etiqueta.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kTraceEtiquetaForm = QStringLiteral("VXETIQFORM");

// The model's fields: the edit, its caption and the dataset's field it shows.
const struct
{
    TFrmEtiquetaForm::Campos campo;
    const char *nome;
    const char *rotulo;
    // The address of the column name, not a copy: the start-up may fill the name in after this
    // table is built, so it is read only when showEvent binds the edits.
    const QString *campoDados;
} kCampos[] = {
    {TFrmEtiquetaForm::EdtNome, "EdtNome", "Nome da Etiqueta:", &EtiquetaNome},
    {TFrmEtiquetaForm::EdtLargura, "EdtLargura", "Largura da Página:", &EtiquetaPagWidth},
    {TFrmEtiquetaForm::EdtAltura, "EdtAltura", "Altura da Página:", &EtiquetaPagHeight},
    {TFrmEtiquetaForm::EdtMargSup, "EdtMargSup", "Margem Superior:", &EtiquetaMargSup},
    {TFrmEtiquetaForm::EdtMargInf, "EdtMargInf", "Margem Inferior:", &EtiquetaMargInf},
    {TFrmEtiquetaForm::EdtMargEsq, "EdtMargEsq", "Margem Esquerda:", &EtiquetaMargEsq},
    {TFrmEtiquetaForm::EdtMargDir, "EdtMargDir", "Margem Direita:", &EtiquetaMargDir},
    {TFrmEtiquetaForm::EdtEspaco, "EdtEspaco", "Espaço entre Colunas:", &EtiquetaEspaco},
    {TFrmEtiquetaForm::EdtColunas, "EdtColunas", "Número de Colunas:", &EtiquetaColunas},
    {TFrmEtiquetaForm::EdtAlturaEtiqueta, "EdtAlturaEtiqueta", "Altura da Etiqueta:", &EtiquetaAltura}};
// A field with no row here would leave a null pointer in m_campos, which showEvent and
// BtnSalvaClick follow without a check. Only the count is compared, so a field listed twice would
// hide a missing one.
static_assert(std::size(kCampos) == std::size_t{TFrmEtiquetaForm::QtdCampos});

// A measure edit: the field's value is selected when the edit takes the
// focus, by the keyboard or a click, so what the clerk types replaces it.
class TEdtMedida : public TDBEdit
{
  public:
    using TDBEdit::TDBEdit;

  protected:
    void focusInEvent(QFocusEvent *event) override
    {
        TDBEdit::focusInEvent(event);
        switch (event->reason()) {
        case Qt::MouseFocusReason:
            // The press that follows places the cursor; the release selects.
            m_clique = true;
            break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            // Back from a message: the value stays selected if it was.
            if (m_selecionada)
                selectAll();
            break;
        // Tab, a shortcut or a setFocus from code, such as the one in recusa, selects the whole
        // value at once.
        default:
            selectAll();
            break;
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        TDBEdit::mouseReleaseEvent(event);
        // A drag keeps the part the clerk chose.
        if (m_clique && !hasSelectedText())
            selectAll();
        // Only the click that brought the focus selects everything; a later click in the same edit
        // just places the cursor.
        m_clique = false;
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        m_clique = false;
        // Noted before the base handler runs, because QLineEdit may drop the selection as the
        // focus leaves. Only a selection of the whole text counts, and an empty field gives false.
        m_selecionada = hasSelectedText() && selectedText() == text();
        TDBEdit::focusOutEvent(event);
    }

  private:
    bool m_clique = false;
    bool m_selecionada = false;
};

} // namespace

TFrmEtiquetaForm::TFrmEtiquetaForm(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmEtiquetaForm.FormCreate"), kTraceEtiquetaForm + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmEtiquetaForm"), QStringLiteral("Etiquetas"), 720, 460);
    setEnterAsTab(true);

    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(10, 6, 10, 6);
    auto *esquerda = new QVBoxLayout;
    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    esquerda->addWidget(DBG, 1);
    CkBordas = new QCheckBox(QStringLiteral("Etiquetas com bordas"), this);
    CkBordas->setObjectName(QStringLiteral("CkBordas"));
    esquerda->addWidget(CkBordas);
    corpo->addLayout(esquerda, 1);

    PnCampos = new QWidget(this);
    PnCampos->setObjectName(QStringLiteral("PnCampos"));
    auto *campos = new QFormLayout(PnCampos);
    for (const auto &c : kCampos) {
        TDBEdit *e = c.campo == EdtNome ? new TDBEdit(PnCampos) : new TEdtMedida(PnCampos);
        e->setObjectName(QString::fromLatin1(c.nome));
        m_campos[c.campo] = e;
        campos->addRow(QString::fromUtf8(c.rotulo), e);
    }
    SetEditCharCase(Campo(EdtNome), ecUpperCase);
    corpo->addWidget(PnCampos, 1);
    layout->addLayout(corpo, 1);

    // The model's commands stand on the left of the row, with their hints.
    const auto comando = [this](const char *nome, const char *texto, const char *dica,
                                void (TFrmEtiquetaForm::*clique)()) {
        return TVXBotaoLinha{.nome = QLatin1String(nome),
                             .texto = QLatin1String(texto),
                             .acao = [this, clique] { (this->*clique)(); },
                             .dica = QString::fromUtf8(dica),
                             .esquerda = true};
    };
    // F2 not while a model is under edit: its row is not saved yet.
    LinhaBotoes(
        layout, {10, 4, 10, 0},
        {{.nome = QStringLiteral("BtnOK"),
          .texto = QStringLiteral("IMPRIMIR F2"),
          .tecla = Qt::Key_F2,
          .acao = [this] { BtnOKClick(); },
          .soHabilitado = true},
         {.nome = QStringLiteral("BtnFechar"),
          .texto = QStringLiteral("FECHAR ESC"),
          .tecla = Qt::Key_Escape,
          .acao = [this] { setModalResult(ui::mrCancel); }},
         comando("BtnAdic", "ADICIONA", "adicionar novo modelo", &TFrmEtiquetaForm::BtnAdicClick),
         comando("BtnAlt", "ALTERA", "alterar o modelo acima", &TFrmEtiquetaForm::BtnAltClick),
         comando("BtnDel", "EXCLUIR", "excluir o modelo acima", &TFrmEtiquetaForm::BtnDelClick),
         comando("BtnSalva", "SALVAR", "salvar as alterações", &TFrmEtiquetaForm::BtnSalvaClick),
         comando("BtnCancela", "CANCELA", "cancelar as alterações", &TFrmEtiquetaForm::BtnCancelaClick)},
        110);
}

// Guards altering and deleting, which need a current row. It is false when the dataset was never
// created, is closed or has no models; adding does not ask, since it must work on an empty list.
bool TFrmEtiquetaForm::temModelo() const
{
    return EtiquetaDataSet && EtiquetaDataSet->Active() && !EtiquetaDataSet->IsEmpty();
}

void TFrmEtiquetaForm::showEvent(QShowEvent *event)
{
    TraceExec(QStringLiteral("TFrmEtiquetaForm.FormShow"), kTraceEtiquetaForm + QStringLiteral("2"));
    vxdb::DataSet *ds = EtiquetaDataSet.get();
    // Showing the window again repeats this binding, so the old columns go first or the name
    // column would appear twice.
    DBG->ClearColumns();
    DBG->setDataSet(ds);
    DBG->AddColumn(EtiquetaNome, QStringLiteral("Modelos Disponíveis"), 200);
    for (const auto &c : kCampos) {
        m_campos[c.campo]->DataLink()->setDataSource(ds);
        m_campos[c.campo]->DataLink()->setDataField(*c.campoDados);
    }
    CkBordas->setChecked(EtiquetaBordas);
    TVXFormTitulada::showEvent(event);
    // Comes last, so that the grid takes the focus once the base class has handled the show; a
    // window shown again starts in browsing.
    Habilita(false);
}

void TFrmEtiquetaForm::Habilita(bool editando)
{
    Botao(BtnSalva)->setEnabled(editando);
    Botao(BtnCancela)->setEnabled(editando);
    PnCampos->setEnabled(editando);
    // The list is locked as well: moving to another row during an edit would leave the record
    // whose fields are being changed.
    for (QWidget *w : std::initializer_list<QWidget *>{Botao(BtnOK), Botao(BtnFechar), Botao(BtnAdic),
                                                       Botao(BtnAlt), Botao(BtnDel), DBG})
        w->setEnabled(!editando);
    // Done after the enabling above, since Qt ignores setFocus on a disabled widget.
    if (editando)
        Campo(EdtNome)->setFocus();
    else
        DBG->setFocus();
}

void TFrmEtiquetaForm::BtnAdicClick()
{
    TraceExec(QStringLiteral("TFrmEtiquetaForm.BtnAdicClick"), kTraceEtiquetaForm + QStringLiteral("3"));
    vxdb::DataSet &ds = *EtiquetaDataSet;
    ds.Append();
    // A new model is an A4 sheet of two columns.
    const struct
    {
        // Measures are in millimetres: with two columns these defaults give cells (210 - 3 - 3 -
        // 5) / 2 = 99.5 wide.
        const QString &campo;
        double valor;
    } padroes[] = {{EtiquetaPagWidth, 210}, {EtiquetaPagHeight, 297}, {EtiquetaMargSup, 12},
                   {EtiquetaMargInf, 12},   {EtiquetaMargEsq, 3},     {EtiquetaMargDir, 3},
                   {EtiquetaEspaco, 5},     {EtiquetaAltura, 50}};
    for (const auto &p : padroes)
        ds.FieldByName(p.campo).setAsFloat(p.valor);
    ds.FieldByName(EtiquetaColunas).setAsInteger(2);
    Habilita(true);
}

void TFrmEtiquetaForm::BtnAltClick()
{
    if (!temModelo())
        return;
    EtiquetaDataSet->Edit();
    Habilita(true);
}

void TFrmEtiquetaForm::BtnCancelaClick()
{
    EtiquetaDataSet->Cancel();
    Habilita(false);
}

void TFrmEtiquetaForm::BtnDelClick()
{
    TraceExec(QStringLiteral("TFrmEtiquetaForm.BtnDelClick"), kTraceEtiquetaForm + QStringLiteral("4"));
    if (!temModelo())
        return;
    if (MsgPergunta(QStringLiteral("Excluir"), QStringLiteral("Deseja excluir este modelo ?")) == ui::mrOk)
        VXDBManager()->DeleteRecord(EtiquetaDataSet.get());
}

void TFrmEtiquetaForm::BtnSalvaClick()
{
    TraceExec(QStringLiteral("TFrmEtiquetaForm.BtnSalvaClick"), kTraceEtiquetaForm + QStringLiteral("5"));
    // The checks below read the dataset's fields, so each edit first has to hand over its text.
    // The first one that refuses ends the save with the window still in editing.
    for (TDBEdit *e : m_campos)
        if (!e->UpdateRecord())
            return;
    vxdb::DataSet &ds = *EtiquetaDataSet;
    auto positivo = [&ds](const QString &campo) { return ds.FieldByName(campo).AsFloat() > 0; };
    const struct
    {
        // Every check is worked out before the loop, but only the first failure in this order is
        // reported. The space between columns has no rule: zero is accepted and makes the columns
        // touch.
        Campos campo;
        bool valido;
        const char *mensagem;
    } regras[] = {
        {EdtNome, !ds.FieldByName(EtiquetaNome).AsString().isEmpty(), "O nome não deve estar vazio !"},
        {EdtLargura, positivo(EtiquetaPagWidth), "A largura da página deve ser maior que zero !"},
        {EdtAltura, positivo(EtiquetaPagHeight), "A altura da página deve ser maior que zero !"},
        {EdtMargSup, positivo(EtiquetaMargSup), "A margem superior deve ser maior que zero !"},
        {EdtMargInf, positivo(EtiquetaMargInf), "A margem infeiror deve ser maior que zero !"},
        {EdtMargEsq, positivo(EtiquetaMargEsq), "A margem esquerda deve ser maior que zero !"},
        {EdtMargDir, positivo(EtiquetaMargDir), "A margem direita deve ser maior que zero !"},
        {EdtColunas, positivo(EtiquetaColunas), "O número de colunas deve ser maior que zero !"},
        {EdtAlturaEtiqueta, positivo(EtiquetaAltura), "A altura da etiqueta deve ser maior que zero !"}};
    for (const auto &r : regras)
        if (!r.valido) {
            recusa(r.campo, QString::fromUtf8(r.mensagem));
            return;
        }
    VXDBManager()->PostDataSet(&ds);
    Habilita(false);
}

void TFrmEtiquetaForm::recusa(Campos campo, const QString &mensagem)
{
    // The focus moves before the message opens. On a measure edit this selects the value,
    // focusOutEvent notes that when the message takes over, and the return from the message
    // selects it again, so the clerk can type the new value straight away.
    m_campos[campo]->setFocus();
    MsgErro(QStringLiteral("Erro"), mensagem);
}

void TFrmEtiquetaForm::BtnOKClick()
{
    // Only this exit keeps the tick; closing with ESC leaves EtiquetaBordas as it was.
    EtiquetaBordas = CkBordas->isChecked();
    setModalResult(ui::mrOk);
}
