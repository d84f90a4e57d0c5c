/*
 * Builds a dialog for typing a receipt by hand and sends its contents to recibo_imprimir, either
 * for the receipt printer or for a sheet. One table, kCampos, drives the creation of the edits and
 * the loading and saving of the remembered texts, so a field is added or changed there. The first
 * show loads the saved texts, zeroes the value and sets today's date. The two print buttons meet
 * in imprimir, and closing writes the texts back to the settings.
 */
#include "formrecibo.h"

#include "platform/rtl/dateutils.h"
#include "recibo.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kSecaoRecibo = QStringLiteral("RECIBO");

// The fields: the edit, its caption and style, and the key of section RECIBO
// that keeps its text (none for the value and the date).
const struct
{
    TFrmReciboEdit::Campos campo;
    const char *nome;
    const char *rotulo;
    TVXEditStyles estilo;
    const char *chave;
} kCampos[] = {{TFrmReciboEdit::EdtDest, "EdtDest", " Recebi(emos) de:", esText, "DESTINATARIO"},
               {TFrmReciboEdit::EdtValor, "EdtValor", " A quantida de:", esCurrency, nullptr},
               {TFrmReciboEdit::EdtHistorico, "EdtHistorico", " Referente a:", esText, "HISTORICO"},
               {TFrmReciboEdit::EdtLocal, "EdtLocal", " Local:", esText, "LOCAL"},
               {TFrmReciboEdit::EdtData, "EdtData", " Data:", esDate, nullptr},
               {TFrmReciboEdit::EdtEmitente, "EdtEmitente", " Emitente:", esText, "EMITENTE"},
               {TFrmReciboEdit::EdtCPF, "EdtCPF", " CPF/CNPJ:", esText, "CPF"}};
// Only the number of rows is checked. Each Campos value must also appear exactly once: a repeated
// one would pass here yet leave another slot of m_campos null, and FormShow, imprimir and done use
// the slots without a test.
static_assert(std::size(kCampos) == std::size_t{TFrmReciboEdit::QtdCampos});

} // namespace

TFrmReciboEdit::TFrmReciboEdit(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmReciboEdit.FormCreate"), QStringLiteral("RECIBOEDIT1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmReciboEdit"), QStringLiteral("Impressão de Recibo"), 560, 360);
    setWindowTitle(QStringLiteral("Impressão Manual de Recibo"));
    setEnterAsTab(true);

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 8, 16, 8);
    for (const auto &c : kCampos) {
        auto *e = new TVXControlEdit(this);
        e->setObjectName(QLatin1String(c.nome));
        e->setEditStyle(c.estilo);
        e->setTheme(Tema);
        if (c.estilo == esDate) {
            e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
            e->setEditDisplay(QStringLiteral("DD/MM/YYYY"));
        } else if (c.estilo == esCurrency) {
            e->setAlignment(Qt::AlignRight);
        }
        // The slot comes from the enum and not from the row number, so reordering kCampos changes
        // the layout of the form but not what Campo returns.
        m_campos[c.campo] = e;
        form->addRow(QString::fromUtf8(c.rotulo), e);
    }
    layout->addLayout(form, 1);

    // The order of the buttons has to stay that of the enum Botoes.
    LinhaBotoes(layout, {10, 0, 10, 0},
                {{.nome = QStringLiteral("BtnRel1"),
                  .texto = QStringLiteral("CUPOM F2"),
                  .tecla = Qt::Key_F2,
                  .acao = [this] { BtnRel1Click(); }},
                 {.nome = QStringLiteral("BtnRel2"),
                  .texto = QStringLiteral("IMPRIMIR F3"),
                  .tecla = Qt::Key_F3,
                  .acao = [this] { BtnRel2Click(); }},
                 {.nome = QStringLiteral("BtnFechar"),
                  .texto = QStringLiteral("FECHAR ESC"),
                  .tecla = Qt::Key_Escape,
                  .acao = [this] { BtnFecharClick(); }}});
}

void TFrmReciboEdit::showEvent(QShowEvent *event)
{
    TVXFormTitulada::showEvent(event);
    // A window can be hidden and shown again; the flag keeps a second show from replacing what was
    // typed with the saved texts, a zero value and today's date.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFrmReciboEdit::FormShow()
{
    TraceExec(QStringLiteral("TFrmReciboEdit.FormShow"), QStringLiteral("RECIBOEDIT2"));
    // A key that was never saved gives an empty text. Rows without a key are skipped here and get
    // their starting values just below.
    for (const auto &c : kCampos)
        if (c.chave)
            Campo(c.campo)->setValue(LoadConfig(kSecaoRecibo, QLatin1String(c.chave), QString()).toString());
    Campo(EdtValor)->setValue(0.0);
    Campo(EdtData)->setValue(rtl::Date());
    Campo(EdtDest)->setFocus();
}

void TFrmReciboEdit::imprimir(bool cupom)
{
    // The field being typed in keeps its text.
    if (QWidget *w = focusWidget())
        w->clearFocus();
    recibo_imprimir(Campo(EdtEmitente)->text(), Campo(EdtCPF)->text(), Campo(EdtLocal)->text(),
                    Campo(EdtDest)->text(), Campo(EdtHistorico)->text(),
                    Campo(EdtData)->GetValueDate().date(), Campo(EdtValor)->GetValueCurrency(), cupom, 1,
                    false);
}

void TFrmReciboEdit::BtnRel1Click()
{
    TraceExec(QStringLiteral("TFrmReciboEdit.BtnRel1Click"), QStringLiteral("RECIBOEDIT3"));
    if (MsgPergunta(QStringLiteral("Emitir Recibo"), QStringLiteral("Deseja emitir o recibo ?")) != ui::mrOk)
        return;
    imprimir(true);
}

// Unlike the receipt printer's button, this one calls imprimir without asking first.
void TFrmReciboEdit::BtnRel2Click()
{
    TraceExec(QStringLiteral("TFrmReciboEdit.BtnRel2Click"), QStringLiteral("RECIBOEDIT4"));
    imprimir(false);
}

void TFrmReciboEdit::BtnFecharClick()
{
    setModalResult(ui::mrCancel);
}

// Saves for whatever result the dialog ends with, so texts typed and never printed are remembered
// too. The edits are read before the base class finishes the dialog.
void TFrmReciboEdit::done(int result)
{
    for (const auto &c : kCampos)
        if (c.chave)
            SaveConfig(kSecaoRecibo, QLatin1String(c.chave), Campo(c.campo)->text());
    TVXFormTitulada::done(result);
}
