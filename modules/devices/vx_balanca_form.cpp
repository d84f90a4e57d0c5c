/*
 * Holds the scale's settings window and takes one reading with what its controls say. The
 * constructor fills the controls from the saved settings; BtnLerPesoClick hands them to the
 * driver, whose callback RADuBALLePeso leaves weight, answer and status in three globals. The
 * window then closes through done, which saves the settings and releases the port. The same form
 * serves a reading without a window: balanca_lerpeso builds it, reads and drops it without showing
 * it.
 */
#include "vx_balanca_form.h"

#include "platform/rtl/exceptions.h"
#include "radubal.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_linha_botoes.h"
#include "vx_serialport.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Results of the last reading, kept outside the form because callers read them after it is
// destroyed. UltimoPeso can also hold one of the driver's codes of 0 or less. Each new form clears
// all three.
double UltimoPeso = 0;
QString UltimaResposta;
QString UltimoStatus;

namespace {

const QString kTraceBalForm = QStringLiteral("VX_BALANCA_FORM");
const QString kSecaoBalanca = QStringLiteral("LEITURA_BALANCA");
const QString kArquivoAntigoBalanca = QStringLiteral("TERBALANCA.INI");

QComboBox *listaBalanca(QWidget *parent, const QString &name, const QStringList &itens)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(itens);
    return c;
}

QLineEdit *numeroBalanca(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(80);
    return e;
}

// A position read from a settings file, kept inside the list.
void posicaoBalanca(QComboBox *c, const QVariant &valor)
{
    // Text that is no number converts to 0. A position outside the list also selects the first
    // item and not the setting's own default: 12 in the baud list of 12 items gives 110, not 9600.
    const int i = valor.toInt();
    c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0);
}

} // namespace

TFrmBalForm::TFrmBalForm(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmBalForm.FormCreate"), kTraceBalForm + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmBalForm"), QStringLiteral("Configurar Integração com Balança"));
    m_balanca = std::make_unique<TRADuBAL>();
    // Runs inside LePeso, before that call returns. The form owns the driver, so the captured
    // pointer is valid whenever a reading is made.
    m_balanca->OnLePeso = [this](const QString &resposta, double peso) { RADuBALLePeso(resposta, peso); };

    cmbBalanca = listaBalanca(this, QStringLiteral("cmbBalanca"), RADuBALModelos());
    cmbPortaSerial = listaBalanca(this, QStringLiteral("cmbPortaSerial"), vxserial::portasDisponiveis());
    // Editable so that a saved port missing from the present list can still be shown, and a new
    // one typed.
    cmbPortaSerial->setEditable(true);
    // The settings keep the position and not the speed, so adding or moving an item here changes
    // what saved files mean.
    cmbBaudRate = listaBalanca(this, QStringLiteral("cmbBaudRate"),
                               {QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"),
                                QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                                QStringLiteral("9600"), QStringLiteral("14400"), QStringLiteral("19200"),
                                QStringLiteral("38400"), QStringLiteral("56000"), QStringLiteral("57600")});
    cmbDataBits =
        listaBalanca(this, QStringLiteral("cmbDataBits"),
                     {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    cmbParity = listaBalanca(this, QStringLiteral("cmbParity"),
                             {QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even"),
                              QStringLiteral("mark"), QStringLiteral("space")});
    // The blank fourth item has position 3, which the driver brings down to 2.
    cmbStopBits =
        listaBalanca(this, QStringLiteral("cmbStopBits"),
                     {QStringLiteral("s1"), QStringLiteral("s1,5"), QStringLiteral("s2"), QString()});
    cmbHandShaking = listaBalanca(this, QStringLiteral("cmbHandShaking"),
                                  {QStringLiteral("Nenhum"), QStringLiteral("XON/XOFF"),
                                   QStringLiteral("RTS/CTS"), QStringLiteral("DTR/DSR")});
    edtTimeOut = numeroBalanca(this, QStringLiteral("edtTimeOut"));
    EdtPIni = numeroBalanca(this, QStringLiteral("EdtPIni"));
    EdtPFim = numeroBalanca(this, QStringLiteral("EdtPFim"));
    // Sends the key presses of these three edits through eventFilter.
    for (QLineEdit *e : {edtTimeOut, EdtPIni, EdtPFim})
        e->installEventFilter(this);

    auto *grade = new QGridLayout;
    grade->setContentsMargins(12, 8, 12, 8);
    const std::pair<const char *, QWidget *> linhas[] = {
        {"Balanca", cmbBalanca},
        {"Porta Serial", cmbPortaSerial},
        {"Baud rate", cmbBaudRate},
        {"Data Bits", cmbDataBits},
        {"Parity", cmbParity},
        {"Stop Bits", cmbStopBits},
        {"Handshaking", cmbHandShaking},
        {"Aguardar (segundos):", edtTimeOut},
        {"Posição Inicial Peso STR:", EdtPIni},
        {"Posição Final Peso STR:", EdtPFim},
    };
    int linha = 0;
    for (const auto &[rotulo, controle] : linhas) {
        auto *l = new QLabel(QString::fromUtf8(rotulo), this);
        l->setBuddy(controle);
        grade->addWidget(l, linha, 0);
        grade->addWidget(controle, linha, 1, Qt::AlignLeft);
        ++linha;
    }
    cmbBalanca->setMinimumWidth(240);
    cmbPortaSerial->setMinimumWidth(240);
    grade->setColumnStretch(1, 1);
    layout->addLayout(grade, 1);

    BtnLerPeso = VXBotaoTema(this, Tema, QStringLiteral("BtnLerPeso"), QStringLiteral("Ler Peso F2"));
    BtnLerPeso->OnClick = [this] { BtnLerPesoClick(); };
    VXLinhaBotoes(layout, {12, 0, 12, 0}, {}, {BtnLerPeso});
    resize(420, 420);

    // This must come before the import. The old file's import does not set the two weight
    // positions, yet it saves every control, so positions not loaded first would be saved blank.
    lerConfiguracao();
    importarArquivoAntigo();
    // A window closed without a reading thus leaves weight 0 and empty texts, not those of an
    // earlier form.
    UltimoPeso = 0;
    UltimaResposta.clear();
    UltimoStatus.clear();
}

TFrmBalForm::~TFrmBalForm() = default;

void TFrmBalForm::lerConfiguracao()
{
    const auto ler = [](const QString &chave, const QVariant &def) {
        return LoadConfig(kSecaoBalanca, chave, def);
    };
    // The defaults for lists are positions too: 6 is 9600 baud and 3 is 8 data bits.
    posicaoBalanca(cmbBalanca, ler(QStringLiteral("BALANCA"), 0));
    cmbPortaSerial->setCurrentText(ler(QStringLiteral("PORTASERIAL"), QString()).toString());
    posicaoBalanca(cmbBaudRate, ler(QStringLiteral("BAUDRATE"), 6));
    posicaoBalanca(cmbDataBits, ler(QStringLiteral("DATABITS"), 3));
    posicaoBalanca(cmbParity, ler(QStringLiteral("PARITY"), 0));
    posicaoBalanca(cmbStopBits, ler(QStringLiteral("STOPBITS"), 0));
    posicaoBalanca(cmbHandShaking, ler(QStringLiteral("HANDSHAKING"), 0));
    edtTimeOut->setText(ler(QStringLiteral("TIMEOUT"), QStringLiteral("2")).toString());
    EdtPIni->setText(ler(QStringLiteral("POSINI"), QStringLiteral("0")).toString());
    EdtPFim->setText(ler(QStringLiteral("POSFIM"), QStringLiteral("0")).toString());
}

void TFrmBalForm::importarArquivoAntigo()
{
    // The old file is taken over once: its values replace those just loaded, are saved in the
    // current section, and the file is then removed. Later forms find no file and return here.
    const QString arquivo = GetDirConfig(kArquivoAntigoBalanca);
    if (!QFile::exists(arquivo))
        return;
    TraceExec(QStringLiteral("TFrmBalForm.ImportarArquivoAntigo"), kTraceBalForm + QStringLiteral("2"));
    const auto ler = [&arquivo](const QString &chave, const QVariant &def) {
        return LoadConfigFile(arquivo, QStringLiteral("GERAL"), chave, def);
    };
    posicaoBalanca(cmbBalanca, ler(QStringLiteral("BALANCA"), 0));
    cmbPortaSerial->setCurrentText(ler(QStringLiteral("PORTASERIAL"), QString()).toString());
    posicaoBalanca(cmbBaudRate, ler(QStringLiteral("BAUDRATE"), 6));
    posicaoBalanca(cmbDataBits, ler(QStringLiteral("DATABITS"), 3));
    posicaoBalanca(cmbParity, ler(QStringLiteral("PARITY"), 0));
    posicaoBalanca(cmbStopBits, ler(QStringLiteral("STOPBITS"), 0));
    posicaoBalanca(cmbHandShaking, ler(QStringLiteral("HANDSHAKING"), 0));
    edtTimeOut->setText(ler(QStringLiteral("TIMEOUT"), QStringLiteral("2")).toString());
    // Saved before the file is deleted, so an import cut short between the two steps leaves the
    // file to be read again.
    gravarConfiguracao();
    QFile::remove(arquivo);
}

void TFrmBalForm::gravarConfiguracao()
{
    const auto gravar = [](const QString &chave, const QVariant &valor) {
        SaveConfig(kSecaoBalanca, chave, valor);
    };
    // Lists are saved by position, while the port and the number edits are saved as text, matching
    // what lerConfiguracao expects.
    gravar(QStringLiteral("BALANCA"), cmbBalanca->currentIndex());
    gravar(QStringLiteral("PORTASERIAL"), cmbPortaSerial->currentText());
    gravar(QStringLiteral("BAUDRATE"), cmbBaudRate->currentIndex());
    gravar(QStringLiteral("DATABITS"), cmbDataBits->currentIndex());
    gravar(QStringLiteral("PARITY"), cmbParity->currentIndex());
    gravar(QStringLiteral("STOPBITS"), cmbStopBits->currentIndex());
    gravar(QStringLiteral("HANDSHAKING"), cmbHandShaking->currentIndex());
    gravar(QStringLiteral("TIMEOUT"), edtTimeOut->text());
    gravar(QStringLiteral("POSINI"), EdtPIni->text());
    gravar(QStringLiteral("POSFIM"), EdtPFim->text());
}

int TFrmBalForm::TimeOutMs() const
{
    bool ok = false;
    const int segundos = edtTimeOut->text().trimmed().toInt(&ok);
    // "3" gives 3000. Blank text or a number too large for an int gives two seconds, while "0" is
    // kept and leaves the driver no time to wait.
    return ok ? segundos * 1000 : 2000;
}

void TFrmBalForm::BtnLerPesoClick()
{
    TraceExec(QStringLiteral("TFrmBalForm.BtnLerPesoClick"), kTraceBalForm + QStringLiteral("3"));
    const int timeOut = TimeOutMs();
    // Cleared before the attempt, because when the port fails to open the callback does not run
    // and an older weight would remain.
    UltimoPeso = 0;
    TRADuBAL &b = *m_balanca;
    try {
        if (b.Ativo())
            b.Desativar();
        // The line settings and port must be set before Ativar, which copies them when it opens
        // the port. The model and weight positions are looked at again during the reading.
        b.setModelo(cmbBalanca->currentIndex());
        TRADuBALDevice &d = b.Device();
        d.HandShake = cmbHandShaking->currentIndex();
        d.Parity = cmbParity->currentIndex();
        d.Stop = cmbStopBits->currentIndex();
        // Data bits and speed go as the number shown, unlike the three lists above, which go as
        // positions: 8 is passed, not 3.
        d.Data = cmbDataBits->currentText().toInt();
        d.Baud = cmbBaudRate->currentText().toInt();
        b.setPorta(cmbPortaSerial->currentText());
        b.setMonitorarBalanca(false);
        // A blank position converts to 0, which stands for the start or the end of the answer.
        b.setPosIni(EdtPIni->text().toInt());
        b.setPosFim(EdtPFim->text().toInt());
        b.setArqLOG(GetDirConfig(QStringLiteral("log_balanca.txt")));
        b.Ativar();
        // The returned weight is not needed here, as the callback has already put it in the
        // globals.
        b.LePeso(timeOut);
        b.Desativar();
    } catch (const rtl::Exception &e) {
        // The port is released before the message appears. The status stays empty in a new form,
        // so LerPesoBalanca returns -1 without a second message.
        b.Desativar();
        MsgErro(QStringLiteral("Erro"), e.message());
    }
    // Closes after a failed reading as well as a good one, and saves the settings in both cases.
    done(ui::mrOk);
}

void TFrmBalForm::RADuBALLePeso(const QString &resposta, double peso)
{
    UltimoPeso = peso;
    QString legivel;
    for (const QChar ch : resposta) {
        const ushort c = ch.unicode();
        // Quotes and the backtick are written as codes like the control bytes. STX, "01" and ETX
        // come out as "#2 0 1 #3 ", with a blank after each character.
        const bool imprimivel = c >= 32 && c <= 126 && c != '"' && c != '\'' && c != '`';
        legivel += imprimivel ? QString(ch) + QLatin1Char(' ') : QStringLiteral("#%1 ").arg(c);
    }
    UltimaResposta = legivel.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (peso > 0) {
        UltimoStatus = QStringLiteral("Leitura OK !");
        return;
    }
    // The driver stores its result before calling back, so this is the code of the current
    // reading. A weight above 0 has already returned.
    switch (static_cast<int>(m_balanca->UltimoPesoLido())) {
    // Also reached when the scale answers with a weight of zero, as both give 0.
    case 0:
        UltimoStatus = QStringLiteral("TimeOut! Coloque o produto sobre a Balança!");
        break;
    case -1:
        UltimoStatus = QStringLiteral("Peso Instavel! Tente Nova Leitura");
        break;
    case -2:
        UltimoStatus = QStringLiteral("Peso Negativo!");
        break;
    case -9:
        UltimoStatus = QStringLiteral("Tempo de comunicação excedido!");
        break;
    case -10:
        UltimoStatus = QStringLiteral("Sobrepeso!");
        break;
    default:
        break;
    }
}

void TFrmBalForm::FormClose()
{
    // Saving and releasing happen once per form, however often closing is asked for.
    if (m_fechado)
        return;
    m_fechado = true;
    TraceExec(QStringLiteral("TFrmBalForm.FormClose"), kTraceBalForm + QStringLiteral("4"));
    gravarConfiguracao();
    m_balanca->Desativar();
}

void TFrmBalForm::done(int result)
{
    // Must run before the base class ends the window, while the controls still hold what is to be
    // saved.
    FormClose();
    ui::Form::done(result);
}

void TFrmBalForm::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F2) {
        // Zeroed so that F2 is not handled again by whoever passed the key.
        key = 0;
        BtnLerPesoClick();
        return;
    }
    ui::Form::FormKeyDown(key, shift);
}

bool TFrmBalForm::eventFilter(QObject *watched, QEvent *event)
{
    // The three number edits take digits, backspace and Enter only.
    if (event->type() == QEvent::KeyPress &&
        (watched == edtTimeOut || watched == EdtPIni || watched == EdtPFim)) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        // Keys that carry no text, such as the arrows, pass through. Text loaded from the settings
        // does not come this way, so the code that reads these edits still has to cope with text
        // that is no number.
        if (!t.isEmpty() && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Return &&
            k->key() != Qt::Key_Enter &&
            !(t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')))
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void balanca_configurar()
{
    // Returns when the window closes; the globals then tell of a reading made in it, or are empty
    // if there was none.
    TFrmBalForm f;
    f.ShowModal();
}

void balanca_lerpeso()
{
    // Never shown: the constructor loads the saved settings, the click handler reads with them,
    // and done saves them again. An error of the port can still put a message on screen.
    TFrmBalForm f;
    f.BtnLerPesoClick();
}
