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
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kTraceFormCupom = QStringLiteral("RELCUPOMFORM");
const QString kTituloCupom = QStringLiteral("Configurações de Impressão de Cupom");

QLineEdit *campoNumero(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setValidator(new QIntValidator(0, 9999, e));
    e->setMaximumWidth(90);
    return e;
}

} // namespace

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
    CbImpressora->installEventFilter(this);
    EdtLargura = campoNumero(this, "EdtLargura");
    EdtMgInferior = campoNumero(this, "EdtMgInferior");
    EdtMgEsquerda = campoNumero(this, "EdtMgEsquerda");
    EdtMgDireita = campoNumero(this, "EdtMgDireita");
    EdtPrinter = new QLineEdit(this);
    EdtPrinter->setObjectName(QStringLiteral("EdtPrinter"));
    CbCorta = new QComboBox(this);
    CbCorta->setObjectName(QStringLiteral("CbCorta"));
    CbCorta->addItems(CupomCortes());
    CkQuebraPagina = new QCheckBox(QStringLiteral("Quebrar página na impressão em formato WINDOWS"), this);
    CkQuebraPagina->setObjectName(QStringLiteral("CkQuebraPagina"));
    campos->addRow(QStringLiteral("Modelo:"), CbModelo);
    campos->addRow(QStringLiteral("Impressora:"), CbImpressora);
    campos->addRow(QStringLiteral("Largura do Cupom:"), EdtLargura);
    campos->addRow(QStringLiteral("Margem Inferior (salto):"), EdtMgInferior);
    campos->addRow(QStringLiteral("Margem Esquerda:"), EdtMgEsquerda);
    campos->addRow(QStringLiteral("Margem Direita:"), EdtMgDireita);
    auto *lblPrinter = new QLabel(QStringLiteral("Porta Serial ou Caminho de Rede da Impressora:"), this);
    campos->addRow(lblPrinter);
    campos->addRow(EdtPrinter);
    campos->addRow(QStringLiteral("Corte de papel (formato DOS):"), CbCorta);
    campos->addRow(CkQuebraPagina);
    layout->addLayout(campos);

    LblObservacao = new QLabel(
        QStringLiteral(
            "Observação: se o modelo for DOS as margens e largura são definidas em linhas e colunas, já se "
            "for modelo WINDOWS são definidas em milímetros. Não é necessário mexer nas margens esquerda e "
            "direita se não houver problema de alinhamento na impressora. No modelo WINDOWS estas margens "
            "serão sempre de no mínimo 1 mm, mesmo que definido 0. O corte de papel só funciona no formato "
            "DOS, no WINDOWS pode configurar ele diretamente na impressora."),
        this);
    LblObservacao->setObjectName(QStringLiteral("LblObservacao"));
    LblObservacao->setWordWrap(true);
    LblObservacao->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(LblObservacao, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 4, 10, 0);
    BtnOK = VXBotaoTema(this, Tema, QStringLiteral("BtnOK"), QStringLiteral("OK F2"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("CANCELAR ESC"));
    BtnOK->OnClick = [this] { setModalResult(ui::mrOk); };
    BtnCancelar->OnClick = [this] { setModalResult(ui::mrCancel); };
    botoes->addStretch();
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
}

void TFrmCupom::Carregar(const TCupomConfig &c)
{
    CbModelo->setCurrentIndex(c.Modelo >= 0 && c.Modelo < CbModelo->count() ? c.Modelo : -1);
    m_indiceImpressora = c.PrinterIndex;
    EdtLargura->setText(QString::number(c.Largura));
    EdtMgInferior->setText(QString::number(c.MgInferior));
    EdtMgEsquerda->setText(QString::number(c.MgEsquerda));
    EdtMgDireita->setText(QString::number(c.MgDireita));
    EdtPrinter->setText(c.Printer);
    CbCorta->setCurrentIndex(c.CortaPapel >= 0 && c.CortaPapel < CbCorta->count() ? c.CortaPapel : -1);
    CkQuebraPagina->setChecked(c.QuebraPagina);
    preencheImpressoras();
}

void TFrmCupom::Copiar(TCupomConfig &c) const
{
    c.Modelo = CbModelo->currentIndex();
    c.PrinterIndex = CbImpressora->currentIndex();
    c.Largura = EdtLargura->text().toInt();
    c.MgInferior = EdtMgInferior->text().toInt();
    c.MgEsquerda = EdtMgEsquerda->text().toInt();
    c.MgDireita = EdtMgDireita->text().toInt();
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
    CbImpressora->setCurrentIndex(
        m_indiceImpressora >= 0 && m_indiceImpressora < nomes.size() ? m_indiceImpressora : -1);
}

void TFrmCupom::showEvent(QShowEvent *event)
{
    // The installed printers as they are now, not as when the form was made.
    const int atual = CbImpressora->currentIndex();
    if (atual >= 0)
        m_indiceImpressora = atual;
    preencheImpressoras();
    TVXFormTitulada::showEvent(event);
}

void TFrmCupom::CbImpressoraExit()
{
    TraceExec(QStringLiteral("TFrmCupom.CbImpressoraExit"), kTraceFormCupom + QStringLiteral("2"));
    const int i = CbImpressora->currentIndex();
    if (i < 0 || i == m_impressoraEntrada)
        return;
    m_impressoraEntrada = i;
    const bool texto = CupomModeloTexto(CbModelo->currentIndex());
    int largura = 0;
    QString endereco;
    try {
        largura = GetPrinterPaperWidth(i);
        endereco = GetPrinterShareName(i);
        if (endereco.isEmpty())
            endereco = GetPrinterPort(i);
    } catch (const rtl::Exception &e) {
        // A printer that cannot be read proposes nothing; the user sees why.
        MsgErro(QStringLiteral("Erro"), e.message());
        return;
    }
    EdtLargura->setText(QString::number(texto ? rtl::Round(largura / 1.5) : largura));
    EdtPrinter->setText(endereco);
    EdtMgInferior->setText(QString::number(texto ? 5 : 10));
    EdtMgEsquerda->setText(QString::number(texto ? 0 : 3));
}

bool TFrmCupom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CbImpressora) {
        if (event->type() == QEvent::FocusIn)
            m_impressoraEntrada = CbImpressora->currentIndex();
        else if (event->type() == QEvent::FocusOut)
            CbImpressoraExit();
    }
    return TVXFormTitulada::eventFilter(watched, event);
}

void TFrmCupom::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (!VXTeclaBotao(key, {{Qt::Key_F2, BtnOK}, {Qt::Key_Escape, BtnCancelar}}))
        TVXFormTitulada::FormKeyDown(key, shift);
}
