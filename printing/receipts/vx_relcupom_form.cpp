/*
 * Builds the receipt settings dialog and moves the values between its widgets and a TCupomConfig.
 * Carregar fills the widgets and Copiar reads them back; the buttons only set the modal result, so
 * the settings stay untouched until Copiar is called. Leaving the printer list with another
 * printer chosen replaces the width, two margins and the address with proposals for that printer.
 * The printer is remembered by its position in the list, which is refilled whenever the form is
 * shown.
 */
#include "vx_relcupom_form.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlmath.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_relcupom.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kTraceFormCupom = QStringLiteral("RELCUPOMFORM");
const QString kTituloCupom = QStringLiteral("Configurações de Impressão de Cupom");

// The measures: the edit, its caption and the setting it shows.
const struct
{
    TFrmCupom::Medidas medida;
    const char *nome;
    // Read as UTF-8, so a caption may carry accents, while nome is read as Latin-1.
    const char *rotulo;
    int TCupomConfig::*valor;
} kMedidas[] = {
    {TFrmCupom::EdtLargura, "EdtLargura", "Largura do Cupom:", &TCupomConfig::Largura},
    {TFrmCupom::EdtMgInferior, "EdtMgInferior", "Margem Inferior (salto):", &TCupomConfig::MgInferior},
    {TFrmCupom::EdtMgEsquerda, "EdtMgEsquerda", "Margem Esquerda:", &TCupomConfig::MgEsquerda},
    {TFrmCupom::EdtMgDireita, "EdtMgDireita", "Margem Direita:", &TCupomConfig::MgDireita}};
// The constructor makes one edit for each row, so a missing row would leave a measure without its
// edit. Only the number of rows is compared, not which measures they name.
static_assert(std::size(kMedidas) == std::size_t{TFrmCupom::QtdMedidas});

} // namespace

// Only the fixed lists are filled here; the printers come from preencheImpressoras and the values
// from Carregar.
TFrmCupom::TFrmCupom(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmCupom.FormCreate"), kTraceFormCupom + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmCupom"), kTituloCupom, 560, 470);
    setEnterAsTab(true);

    auto *campos = new QFormLayout;
    campos->setContentsMargins(10, 6, 10, 6);
    CbModelo = new QComboBox(this);
    CbModelo->setObjectName(QStringLiteral("CbModelo"));
    CbModelo->addItems(CupomModelos());
    CbImpressora = new QComboBox(this);
    CbImpressora->setObjectName(QStringLiteral("CbImpressora"));
    // The form watches this list's focus events, which is how CbImpressoraExit gets called.
    CbImpressora->installEventFilter(this);
    campos->addRow(QStringLiteral("Modelo:"), CbModelo);
    campos->addRow(QStringLiteral("Impressora:"), CbImpressora);
    for (const auto &m : kMedidas) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(m.nome));
        // This limits what is typed; a value put in with setText is not checked, so Carregar shows
        // a stored number as it is.
        e->setValidator(new QIntValidator(0, 9999, e));
        e->setMaximumWidth(90);
        m_medidas[m.medida] = e;
        campos->addRow(QString::fromUtf8(m.rotulo), e);
    }
    EdtPrinter = new QLineEdit(this);
    EdtPrinter->setObjectName(QStringLiteral("EdtPrinter"));
    CbCorta = new QComboBox(this);
    CbCorta->setObjectName(QStringLiteral("CbCorta"));
    CbCorta->addItems(CupomCortes());
    CkQuebraPagina = new QCheckBox(QStringLiteral("Quebrar página na impressão em formato WINDOWS"), this);
    CkQuebraPagina->setObjectName(QStringLiteral("CkQuebraPagina"));
    auto *lblPrinter = new QLabel(QStringLiteral("Porta Serial ou Caminho de Rede da Impressora:"), this);
    campos->addRow(lblPrinter);
    campos->addRow(EdtPrinter);
    campos->addRow(QStringLiteral("Corte de papel (formato DOS):"), CbCorta);
    campos->addRow(CkQuebraPagina);
    layout->addLayout(campos);

    auto *observacao = new QLabel(
        QStringLiteral(
            "Observação: se o modelo for DOS as margens e largura são definidas em linhas e colunas, já se "
            "for modelo WINDOWS são definidas em milímetros. Não é necessário mexer nas margens esquerda e "
            "direita se não houver problema de alinhamento na impressora. No modelo WINDOWS estas margens "
            "serão sempre de no mínimo 1 mm, mesmo que definido 0. O corte de papel só funciona no formato "
            "DOS, no WINDOWS pode configurar ele diretamente na impressora."),
        this);
    observacao->setObjectName(QStringLiteral("LblObservacao"));
    observacao->setWordWrap(true);
    observacao->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(observacao, 1);

    LinhaBotoes(layout, {10, 4, 10, 0},
                {{.nome = QStringLiteral("BtnOK"),
                  .texto = QStringLiteral("OK F2"),
                  .tecla = Qt::Key_F2,
                  .acao = [this] { setModalResult(ui::mrOk); }},
                 {.nome = QStringLiteral("BtnCancelar"),
                  .texto = QStringLiteral("CANCELAR ESC"),
                  .tecla = Qt::Key_Escape,
                  .acao = [this] { setModalResult(ui::mrCancel); }}});
}

// The model and cut lists are in value order, so the index is the value itself. A value outside
// its list selects nothing, and Copiar then returns -1 for it.
void TFrmCupom::Carregar(const TCupomConfig &c)
{
    CbModelo->setCurrentIndex(c.Modelo >= 0 && c.Modelo < CbModelo->count() ? c.Modelo : -1);
    // Has to be set before preencheImpressoras below, which selects the printer from it.
    m_indiceImpressora = c.PrinterIndex;
    for (const auto &m : kMedidas)
        Medida(m.medida)->setText(QString::number(c.*m.valor));
    EdtPrinter->setText(c.Printer);
    CbCorta->setCurrentIndex(c.CortaPapel >= 0 && c.CortaPapel < CbCorta->count() ? c.CortaPapel : -1);
    CkQuebraPagina->setChecked(c.QuebraPagina);
    preencheImpressoras();
}

// An empty measure edit reads as 0, and a list with no selection gives -1.
void TFrmCupom::Copiar(TCupomConfig &c) const
{
    c.Modelo = CbModelo->currentIndex();
    c.PrinterIndex = CbImpressora->currentIndex();
    for (const auto &m : kMedidas)
        c.*m.valor = Medida(m.medida)->text().toInt();
    c.Printer = EdtPrinter->text();
    c.CortaPapel = CbCorta->currentIndex();
    c.QuebraPagina = CkQuebraPagina->isChecked();
}

void TFrmCupom::preencheImpressoras()
{
    QStringList nomes;
    GetPrinterList(nomes);
    CbImpressora->clear();
    CbImpressora->addItems(nomes);
    // Adding items to an empty combo box makes Qt select the first one, so an index that no longer
    // fits must be set to -1 explicitly, or the first printer would look chosen.
    CbImpressora->setCurrentIndex(
        m_indiceImpressora >= 0 && m_indiceImpressora < nomes.size() ? m_indiceImpressora : -1);
}

void TFrmCupom::showEvent(QShowEvent *event)
{
    // The installed printers as they are now, not as when the form was made.
    const int atual = CbImpressora->currentIndex();
    // The user's choice is saved before the refill clears it. With nothing selected the earlier
    // index is kept, so a position beyond the list can be selected again once the list is long
    // enough.
    if (atual >= 0)
        m_indiceImpressora = atual;
    preencheImpressoras();
    TVXFormTitulada::showEvent(event);
}

void TFrmCupom::CbImpressoraExit()
{
    TraceExec(QStringLiteral("TFrmCupom.CbImpressoraExit"), kTraceFormCupom + QStringLiteral("2"));
    const int i = CbImpressora->currentIndex();
    // An unchanged printer proposes nothing, so measures the user typed are not overwritten just
    // by passing through the list.
    if (i < 0 || i == m_impressoraEntrada)
        return;
    // Recorded before the printer is read, so losing the focus again with the same choice, even
    // after an error, does not repeat the attempt.
    m_impressoraEntrada = i;
    const bool texto = CupomModeloTexto(CbModelo->currentIndex());
    int largura = 0;
    QString endereco;
    try {
        // Everything is read before an edit is changed, so a failure leaves all of them as they
        // were. The share name is preferred and the port is used when there is none.
        largura = GetPrinterPaperWidth(i);
        endereco = GetPrinterShareName(i);
        if (endereco.isEmpty())
            endereco = GetPrinterPort(i);
    } catch (const rtl::Exception &e) {
        // A printer that cannot be read proposes nothing; the user sees why.
        MsgErro(QStringLiteral("Erro"), e.message());
        return;
    }
    // Text models count the width in characters, one for each 1.5 of paper width: 80 / 1.5 is 53.3
    // and gives 53, while a Windows model keeps 80.
    Medida(EdtLargura)->setText(QString::number(texto ? rtl::Round(largura / 1.5) : largura));
    EdtPrinter->setText(endereco);
    // The margins follow the model's unit as well: 5 lines or 10 mm at the bottom, 0 columns or 3
    // mm at the left. The right margin is left alone.
    Medida(EdtMgInferior)->setText(QString::number(texto ? 5 : 10));
    Medida(EdtMgEsquerda)->setText(QString::number(texto ? 0 : 3));
}

bool TFrmCupom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CbImpressora) {
        // The choice on entry is what CbImpressoraExit compares with on leaving. The event still
        // goes on to the base class, so the list behaves as usual.
        if (event->type() == QEvent::FocusIn)
            m_impressoraEntrada = CbImpressora->currentIndex();
        else if (event->type() == QEvent::FocusOut)
            CbImpressoraExit();
    }
    return TVXFormTitulada::eventFilter(watched, event);
}
