/*
 * Runs the validation rules over a fiscal document and lets the user correct or override what they
 * found. The findings live in the shared in-memory table VALNOTA: AddCritica() appends to it, the
 * grid lists it, and an observer keeps the panel below on the current row.
 * ValidarDocumentoFiscal() sets the document type first, then runs ProcessamentoInicial(), and
 * shows the screen only if rows resulted. Each correction opens the editor for the finding's
 * target and runs the rules again, so the list follows the data until the user confirms or
 * cancels.
 */
#include "formauxnfereceita.h"

#include "bibfiscal_dm.h"
#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "formauxnfeimposto.h"
#include "formferregistro.h"
#include "validacao_dados.h"
#include "validacao_regras.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include "platform/rtl/exceptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString kTraceReceita = QStringLiteral("FORMAUXNFERECEITA");
// These three texts are compared exactly, case included, with the document type the caller gives;
// they choose both the title and the set of rules.
const QString kReceitaNFe = QStringLiteral("NFE/NFCE");
const QString kReceitaSAT = QStringLiteral("SAT");
const QString kReceitaNFSe = QStringLiteral("NFSE");
// The list's column holds 500 characters.
constexpr int kReceitaTamanhoTexto = 500;

void traceReceita(const char *metodo, int codigo)
{
    TraceExec(QStringLiteral("TFrmAuxNFEReceita.") + QString::fromLatin1(metodo),
              kTraceReceita + QString::number(codigo));
}

// Gives the list of findings, creating its structure on first use, so AddCritica() also works when
// no screen has been built. Raises when the temporary data module does not exist.
vxdb::MemDataSet &valNota()
{
    if (!DMTemp)
        throw rtl::Exception(QStringLiteral("O módulo de dados temporário não foi criado."));
    vxdb::MemDataSet &v = DMTemp->VALNOTA;
    if (!v.Active())
        v.CreateDataSet();
    return v;
}

// The panel under the list: on every paint it takes the theme's colours of
// the second alternate line, and gives their font colour to its text.
class TPainelCorrecaoReceita : public QWidget
{
  public:
    TPainelCorrecaoReceita(QWidget *pai, TVXTheme *tema) : QWidget(pai), m_tema(tema) {}

    // Null until the form has created the label; paintEvent() then fills only the background.
    QLabel *Texto = nullptr;

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), m_tema->GetObjColor(3));
        if (Texto) {
            QPalette pal = Texto->palette();
            const QColor fonte = m_tema->GetObjFontColor(3);
            // Setting a palette asks for another repaint. Without this comparison every paint
            // would trigger the next one, endlessly.
            if (pal.color(QPalette::WindowText) != fonte) {
                pal.setColor(QPalette::WindowText, fonte);
                Texto->setPalette(pal);
            }
        }
    }

  private:
    TVXTheme *m_tema;
};

// The permission of a data case: the module of its form metric, when it names one.
bool casoPermitido(TDM &dm, const QString &caso)
{
    const QString modulo = dm.DataCase.GetFormMetric(caso)->UserModId.trimmed();
    // A data case whose form metric names no module is open to every user.
    return modulo.isEmpty() || ModuleAllowed(modulo);
}

} // namespace

TFrmAuxNFEReceita::TFrmAuxNFEReceita(QWidget *owner) : TVXFormTitulada(owner)
{
    traceReceita("FormCreate", 1);
    TVXEstiloTitulo estilo;
    estilo.espacamento = 6;
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAuxNFEReceita"), QStringLiteral("Validação da Nota"), 0, 0, estilo);
    setWindowTitle(QStringLiteral("Emissão de nota fiscal eletrônica"));
    // Fetched before the grid is built, so that the table already has its structure when the grid
    // is attached to it.
    vxdb::MemDataSet &val = valNota();

    DBGrid = new TVXDbGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setTheme(Tema);
    DBGrid->AddColumn(QStringLiteral("VAL_DESC"), QStringLiteral("Descrição"), 760)
        .setTitleAlignment(taCenter);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setAutoColumnSize(true);
    DBGrid->setDataSet(&val);
    auto *grade = new QHBoxLayout;
    grade->setContentsMargins(8, 0, 8, 0);
    grade->addWidget(DBGrid);
    layout->addLayout(grade, 1);

    auto *painel = new TPainelCorrecaoReceita(this, Tema);
    PnCorrecao = painel;
    PnCorrecao->setObjectName(QStringLiteral("PnCorrecao"));
    PnCorrecao->setFixedHeight(96);
    auto *correcao = new QHBoxLayout(PnCorrecao);
    correcao->setContentsMargins(10, 6, 10, 6);
    LbCorrecao = new QLabel(PnCorrecao);
    LbCorrecao->setObjectName(QStringLiteral("LbCorrecao"));
    LbCorrecao->setWordWrap(true);
    LbCorrecao->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    painel->Texto = LbCorrecao;
    correcao->addWidget(LbCorrecao, 1);
    BtnCorrigir = VXBotaoTema(PnCorrecao, Tema, QStringLiteral("BtnCorrigir"), QStringLiteral("CORRIGIR F3"));
    BtnCorrigir->OnClick = [this] { BtnCorrigirClick(); };
    correcao->addWidget(BtnCorrigir, 0, Qt::AlignVCenter);
    auto *faixa = new QHBoxLayout;
    faixa->setContentsMargins(8, 0, 8, 0);
    faixa->addWidget(PnCorrecao);
    layout->addLayout(faixa);

    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(8, 0, 8, 0);
    CkIgnorar = new QCheckBox(QStringLiteral("Ignorar os erros indicados e emitir mesmo assim F4"), this);
    CkIgnorar->setObjectName(QStringLiteral("CkIgnorar"));
    barra->addWidget(CkIgnorar);
    barra->addStretch();
    BtnOk = VXBotaoTema(this, Tema, QStringLiteral("BtnOk"), QStringLiteral("OK F2"));
    BtnOk->OnClick = [this] { BtnOkClick(); };
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    // Cancel closes the form through its modal result alone, while OK has a handler, because it
    // may refuse to close.
    BtnCancelar->setModalResult(ui::mrCancel);
    barra->addWidget(BtnOk);
    barra->addWidget(BtnCancelar);
    layout->addLayout(barra);

    // Reacts to every event of the table, whatever its kind, by redrawing the panel from the
    // current row. The explicit call that follows covers the initial state, for which no event
    // arrives.
    m_observador = val.addObserver([this](vxdb::DataEvent, vxdb::Field *) { mostrarLinha(); });
    mostrarLinha();

    resize(800, 520);
    setFixedSize(size());
}

TFrmAuxNFEReceita::~TFrmAuxNFEReceita()
{
    // The table outlives the form and the observer holds a pointer to it, so a later change would
    // call into a destroyed object if the observer stayed. DMTemp is tested because it may already
    // be gone.
    if (DMTemp && m_observador)
        DMTemp->VALNOTA.removeObserver(m_observador);
}

void TFrmAuxNFEReceita::mostrarLinha()
{
    // Reads the table directly instead of through valNota(), which would create a closed table
    // anew; here a closed table just counts as having no row.
    vxdb::MemDataSet &val = DMTemp->VALNOTA;
    const bool temLinha = val.Active() && !val.IsEmpty();
    LbCorrecao->setText(temLinha ? val.FieldByName(QStringLiteral("VAL_DESC")).AsString() : QString());
    // With no finding there is nothing to correct. FormKeyDown() relies on this visibility to
    // decide whether F3 acts.
    BtnCorrigir->setVisible(temLinha);
}

// Names the document in the title and runs its rules for the first time; the type must have been
// set before. A type that matches none of the three keeps the present title and runs no rules.
void TFrmAuxNFEReceita::ProcessamentoInicial()
{
    traceReceita("ProcessamentoInicial", 2);
    TDM &dm = BibFiscalDM();
    QString titulo;
    if (m_tipoDocumento == kReceitaNFe)
        titulo = QStringLiteral("Validação - Nota Fiscal Número ") +
                 QString::number(TDadosValidacao::Inteiro(dm.NTF, "NTF_NUMERO"));
    else if (m_tipoDocumento == kReceitaSAT)
        titulo = QStringLiteral("Validação - SAT/CF-e da Venda Número ") +
                 QString::number(TDadosValidacao::Inteiro(dm.SAT, "VEN_CODIGO"));
    else if (m_tipoDocumento == kReceitaNFSe)
        titulo = QStringLiteral("Validação - RPS Número ") +
                 QString::number(TDadosValidacao::Inteiro(dm.NFS, "NFS_IDENTIFICACAORPS_NUMERO"));
    else
        titulo = PnTitulo->Caption();
    PnTitulo->setCaption(titulo);
    // Kept without the count, because each validation builds the caption from it again. "Validação
    // - RPS Número 15" becomes "... 15 - 3 erro(s)/aviso(s)" and, after a correction, "... 15 - 2
    // erro(s)/aviso(s)" instead of collecting both endings.
    m_tituloBase = titulo;
    validarTipo();
}

bool TFrmAuxNFEReceita::MostrarTela() const
{
    // Meaningful only after ProcessamentoInicial(); before it the shared table may still hold the
    // findings of an earlier document.
    return !valNota().IsEmpty();
}

namespace {

// Rebuilds the whole list for one set of rules: it empties the table, lets each finding be
// appended as it is reported, and puts the total in the title. Warnings and errors count alike.
void executarReceita(TTipoValidacao tipo, TVXPanel *titulo, const QString &base)
{
    vxdb::MemDataSet &val = valNota();
    // Spares the grid a redraw per row. The call must be matched by EnableControls() on both ways
    // out, or the grid would stay detached from the table.
    val.DisableControls();
    try {
        val.EmptyDataSet();
        ValidaNota(tipo, [](const TCritica &c) { AddCritica(c.Codigo, c.Alvo, c.Texto); });
        // Appending leaves the cursor on the last finding; the user should start at the first.
        val.First();
    } catch (...) {
        // If a rule raises, the findings gathered so far stay in the list and the title keeps its
        // previous text.
        val.EnableControls();
        throw;
    }
    val.EnableControls();
    titulo->setCaption(base + QStringLiteral(" - ") + QString::number(val.RecordCount()) +
                       QStringLiteral(" erro(s)/aviso(s)"));
}

} // namespace

void TFrmAuxNFEReceita::Validar()
{
    traceReceita("Validar", 3);
    executarReceita(TTipoValidacao::NFe, PnTitulo, m_tituloBase);
}

void TFrmAuxNFEReceita::ValidarSAT()
{
    traceReceita("ValidarSAT", 4);
    executarReceita(TTipoValidacao::SAT, PnTitulo, m_tituloBase);
}

void TFrmAuxNFEReceita::ValidarNFSe()
{
    traceReceita("ValidarNFSe", 5);
    executarReceita(TTipoValidacao::NFSe, PnTitulo, m_tituloBase);
}

// The single way to repeat the validation, used at the start and after each correction, so both
// always apply the same rules.
void TFrmAuxNFEReceita::validarTipo()
{
    if (m_tipoDocumento == kReceitaNFe)
        Validar();
    else if (m_tipoDocumento == kReceitaSAT)
        ValidarSAT();
    else if (m_tipoDocumento == kReceitaNFSe)
        ValidarNFSe();
}

void TFrmAuxNFEReceita::BtnOkClick()
{
    traceReceita("BtnOkClick", 6);
    // An empty list, as after correcting everything, goes straight to OK. Otherwise two separate
    // consents are needed: the ticked box and then the answer to the warning. Declining either
    // leaves the screen open.
    if (!valNota().IsEmpty()) {
        if (!CkIgnorar->isChecked()) {
            MsgErro(
                QStringLiteral("Erro"),
                QStringLiteral("Não é possível prosseguir porque existem erros no preenchimento dos dados!"));
            return;
        }
        if (MsgPerguntaAviso(
                QStringLiteral("Aviso"),
                QStringLiteral("Existem erros na lista de validação. Os erros identificados pelo "
                               "programa geralmente indicam que a nota não será aceita pelo sefaz "
                               "devido a um problema em seu preenchimento. Tem certeza que deseja "
                               "continuar mesmo assim?")) != ui::mrOk)
            return;
    }
    setModalResult(ui::mrOk);
}

// Opens the editor that fits the current finding. VAL_MODULO says which kind of record is at fault
// and VAL_CODIGO which one, so the meaning of the code depends on the target. The company record
// and the note are opened without using it.
void TFrmAuxNFEReceita::BtnCorrigirClick()
{
    traceReceita("BtnCorrigirClick", 7);
    vxdb::MemDataSet &val = valNota();
    if (val.IsEmpty())
        return;
    // Both values are copied out before any editor opens, since revalidating at the end empties
    // the table they come from.
    const int codigo = val.FieldByName(QStringLiteral("VAL_CODIGO")).AsInteger();
    const int alvo = val.FieldByName(QStringLiteral("VAL_MODULO")).AsInteger();
    TDM &dm = BibFiscalDM();
    const QVariantMap chave{{QStringLiteral("CODIGO"), codigo}};
    switch (alvo) {
    case acCliente:
    case acProduto: {
        // The case name is also the column prefix: a customer gives "WHERE CON_CODIGO = :CODIGO",
        // a product "WHERE PRO_CODIGO = :CODIGO". The code itself travels as a parameter, not
        // inside the text.
        const QString caso = alvo == acCliente ? QStringLiteral("CON") : QStringLiteral("PRO");
        // Without permission the method leaves at once, skipping the revalidation, as nothing can
        // have changed.
        if (!casoPermitido(dm, caso))
            return;
        dm.DataCase.OpenDataSetSQL(
            caso, QStringLiteral("WHERE ") + caso + QStringLiteral("_CODIGO = :CODIGO"), 0, chave);
        dm.DataCase.ExecuteGrid(caso);
        break;
    }
    case acTabela: {
        if (!ModuleAllowed(QStringLiteral("NFA")))
            return;
        TFrmAuxNFEImposto editor(this, codigo);
        editor.ShowModal();
        break;
    }
    case acRegistro: {
        if (!ModuleAllowed(QStringLiteral("REG")))
            return;
        TFrmFerRegistro registro(this);
        registro.ShowModal();
        break;
    }
    case acNota: {
        // Works on the note already current in the data module, whose own key is passed to the
        // editor.
        vxdb::DataSet &nota = BibFiscalLinha(dm.NTF);
        nota.Edit();
        QVariant chaveNota = nota.FieldByName(QStringLiteral("NTF_CODIGO")).Value();
        dm.DataCase.ExecuteCad(QStringLiteral("NTF"), chaveNota);
        break;
    }
    case acItem: {
        vxdb::DataSet &itens = BibFiscalLinha(dm.NTI);
        // The item is searched for in the loaded rows and becomes the current one. If it is no
        // longer there, no editor opens, but the list is still rebuilt below.
        if (itens.Locate(QStringLiteral("NTI_CODIGO"), codigo)) {
            itens.Edit();
            QVariant chaveItem = codigo;
            dm.DataCase.ExecuteCad(QStringLiteral("NTI"), chaveItem);
        }
        break;
    }
    default:
        break;
    }
    // Runs whether the editor was confirmed or cancelled. One correction may clear several
    // findings or bring up new ones, so the whole list is rebuilt instead of removing the current
    // row.
    validarTipo();
}

void TFrmAuxNFEReceita::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // A handled key is set to 0 before its action, so the inherited handler called at the end does
    // not act on it a second time. The keys click the buttons rather than call the handlers, and
    // so follow the same path as the mouse.
    switch (key) {
    case Qt::Key_Escape:
        key = 0;
        BtnCancelar->Click();
        break;
    case Qt::Key_F2:
        key = 0;
        BtnOk->Click();
        break;
    case Qt::Key_F3:
        key = 0;
        // Asks whether the button is hidden within this form, not whether it is on screen at the
        // moment; with an empty list F3 is swallowed without effect.
        if (BtnCorrigir->isVisibleTo(this))
            BtnCorrigir->Click();
        break;
    case Qt::Key_F4:
        key = 0;
        CkIgnorar->toggle();
        break;
    default:
        break;
    }
    ui::Form::FormKeyDown(key, shift);
}

void AddCritica(int codigo, int alvo, const QString &texto)
{
    vxdb::MemDataSet &val = valNota();
    val.Append();
    val.FieldByName(QStringLiteral("VAL_CODIGO")).setAsInteger(codigo);
    // Longer texts lose their end here, so that the column never receives more than it holds.
    val.FieldByName(QStringLiteral("VAL_DESC")).setAsString(texto.left(kReceitaTamanhoTexto));
    val.FieldByName(QStringLiteral("VAL_MODULO")).setAsInteger(alvo);
    val.Post();
}

bool ValidarDocumentoFiscal(const QString &tipoDocumento)
{
    TraceExec(QStringLiteral("ValidarDocumentoFiscal"), kTraceReceita + QStringLiteral("8"));
    TFrmAuxNFEReceita tela;
    tela.setTipoDocumento(tipoDocumento);
    tela.ProcessamentoInicial();
    // Without findings the form is destroyed without ever being shown, and the document may
    // proceed.
    if (!tela.MostrarTela())
        return true;
    return tela.ShowModal() == ui::mrOk;
}

QStringList ValidacaoEntryPoints()
{
    return {QStringLiteral("TFrmAuxNFEReceita")};
}

void InstallValidacaoEntryPoints()
{
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxNFEReceita"), [](QVariantMap &v) {
        // The caller gets mrOk both when the user accepted the screen and when there was nothing
        // to show. A missing "TipoDocumento" arrives as an empty type.
        const bool prossegue = ValidarDocumentoFiscal(v.value(QStringLiteral("TipoDocumento")).toString());
        v.insert(QStringLiteral("ModalResult"), prossegue ? ui::mrOk : ui::mrCancel);
    });
}
