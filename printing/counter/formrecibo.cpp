#include "formrecibo.h"

#include "platform/rtl/dateutils.h"
#include "recibo.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kSecaoRecibo = QStringLiteral("RECIBO");

TVXControlEdit *campoRecibo(QWidget *pai, TVXTheme *tema, const char *nome, TVXEditStyles estilo)
{
    auto *e = new TVXControlEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setEditStyle(estilo);
    e->setTheme(tema);
    if (estilo == esDate) {
        e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
        e->setEditDisplay(QStringLiteral("DD/MM/YYYY"));
    } else if (estilo == esCurrency) {
        e->setAlignment(Qt::AlignRight);
    }
    return e;
}

} // namespace

TFrmReciboEdit::TFrmReciboEdit(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmReciboEdit.FormCreate"), QStringLiteral("RECIBOEDIT1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmReciboEdit"), QStringLiteral("Impressão de Recibo"), 560, 360);
    setWindowTitle(QStringLiteral("Impressão Manual de Recibo"));
    setEnterAsTab(true);

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 8, 16, 8);
    EdtDest = campoRecibo(this, Tema, "EdtDest", esText);
    EdtValor = campoRecibo(this, Tema, "EdtValor", esCurrency);
    EdtHistorico = campoRecibo(this, Tema, "EdtHistorico", esText);
    EdtLocal = campoRecibo(this, Tema, "EdtLocal", esText);
    EdtData = campoRecibo(this, Tema, "EdtData", esDate);
    EdtEmitente = campoRecibo(this, Tema, "EdtEmitente", esText);
    EdtCPF = campoRecibo(this, Tema, "EdtCPF", esText);
    form->addRow(QStringLiteral(" Recebi(emos) de:"), EdtDest);
    form->addRow(QStringLiteral(" A quantida de:"), EdtValor);
    form->addRow(QStringLiteral(" Referente a:"), EdtHistorico);
    form->addRow(QStringLiteral(" Local:"), EdtLocal);
    form->addRow(QStringLiteral(" Data:"), EdtData);
    form->addRow(QStringLiteral(" Emitente:"), EdtEmitente);
    form->addRow(QStringLiteral(" CPF/CNPJ:"), EdtCPF);
    layout->addLayout(form, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    BtnRel1 = VXBotaoTema(this, Tema, QStringLiteral("BtnRel1"), QStringLiteral("CUPOM F2"));
    BtnRel2 = VXBotaoTema(this, Tema, QStringLiteral("BtnRel2"), QStringLiteral("IMPRIMIR F3"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("FECHAR ESC"));
    BtnRel1->OnClick = [this] { BtnRel1Click(); };
    BtnRel2->OnClick = [this] { BtnRel2Click(); };
    BtnFechar->OnClick = [this] { BtnFecharClick(); };
    botoes->addStretch();
    botoes->addWidget(BtnRel1);
    botoes->addWidget(BtnRel2);
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);
}

void TFrmReciboEdit::showEvent(QShowEvent *event)
{
    TVXFormTitulada::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFrmReciboEdit::FormShow()
{
    TraceExec(QStringLiteral("TFrmReciboEdit.FormShow"), QStringLiteral("RECIBOEDIT2"));
    EdtDest->setValue(LoadConfig(kSecaoRecibo, QStringLiteral("DESTINATARIO"), QString()).toString());
    EdtValor->setValue(0.0);
    EdtHistorico->setValue(LoadConfig(kSecaoRecibo, QStringLiteral("HISTORICO"), QString()).toString());
    EdtLocal->setValue(LoadConfig(kSecaoRecibo, QStringLiteral("LOCAL"), QString()).toString());
    EdtData->setValue(rtl::Date());
    EdtEmitente->setValue(LoadConfig(kSecaoRecibo, QStringLiteral("EMITENTE"), QString()).toString());
    EdtCPF->setValue(LoadConfig(kSecaoRecibo, QStringLiteral("CPF"), QString()).toString());
    EdtDest->setFocus();
}

void TFrmReciboEdit::imprimir(bool cupom)
{
    // The field being typed in keeps its text.
    if (QWidget *w = focusWidget())
        w->clearFocus();
    recibo_imprimir(EdtEmitente->text(), EdtCPF->text(), EdtLocal->text(), EdtDest->text(),
                    EdtHistorico->text(), EdtData->GetValueDate().date(), EdtValor->GetValueCurrency(), cupom,
                    1, false);
}

void TFrmReciboEdit::BtnRel1Click()
{
    TraceExec(QStringLiteral("TFrmReciboEdit.BtnRel1Click"), QStringLiteral("RECIBOEDIT3"));
    if (MsgPergunta(QStringLiteral("Emitir Recibo"), QStringLiteral("Deseja emitir o recibo ?")) != ui::mrOk)
        return;
    imprimir(true);
}

void TFrmReciboEdit::BtnRel2Click()
{
    TraceExec(QStringLiteral("TFrmReciboEdit.BtnRel2Click"), QStringLiteral("RECIBOEDIT4"));
    imprimir(false);
}

void TFrmReciboEdit::BtnFecharClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmReciboEdit::done(int result)
{
    SaveConfig(kSecaoRecibo, QStringLiteral("DESTINATARIO"), EdtDest->text());
    SaveConfig(kSecaoRecibo, QStringLiteral("HISTORICO"), EdtHistorico->text());
    SaveConfig(kSecaoRecibo, QStringLiteral("LOCAL"), EdtLocal->text());
    SaveConfig(kSecaoRecibo, QStringLiteral("EMITENTE"), EdtEmitente->text());
    SaveConfig(kSecaoRecibo, QStringLiteral("CPF"), EdtCPF->text());
    TVXFormTitulada::done(result);
}

void TFrmReciboEdit::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F2 && !BtnRel1->isVisible())
        return TVXFormTitulada::FormKeyDown(key, shift);
    if (!VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}, {Qt::Key_F2, BtnRel1}, {Qt::Key_F3, BtnRel2}}))
        TVXFormTitulada::FormKeyDown(key, shift);
}
