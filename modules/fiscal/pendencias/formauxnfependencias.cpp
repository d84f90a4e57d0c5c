/*
 * Lists the fiscal notes that still have no protocol, filtered by status and type, and sends,
 * consults, voids or cancels them. The list is the shared NTF data set, and its current row is
 * what the per-note steps read and change. An action first collects what it needs from the user,
 * then hands a per-note function to executar, which locks the form, runs that function on the
 * current row or down the whole list, and unlocks the form at the end. Progress goes both to the
 * memo and to the log file. A registered call opens the window or runs only its search.
 */
#include "formauxnfependencias.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_estado.h"
#include "bibfiscal_log.h"
#include "bibfiscal_retorno.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "emissao_nota.h"
#include "entrypoints.h"
#include "eventos_nota.h"
#include "radunfe.h"
#include "radunfeservicos.h"
#include "radunfewseventos.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/net/http.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/exceptionhook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

// The source literals carry accented Portuguese text, so they must be read as UTF-8; a Latin-1
// conversion would garble words such as "TRANSMISSÃO".
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Prefix of the trace codes; the number passed to tracePendencias is appended to it.
const QString kTracePendencias = QStringLiteral("FORMAUXNFEPENDENCIAS");

// Code 1 with "FormCreate" is traced as "TFrmAuxNFEPendencias.FormCreate" and
// "FORMAUXNFEPENDENCIAS1". The methods here use different numbers, so a new one needs a number of
// its own to stay distinguishable.
void tracePendencias(const char *metodo, int codigo)
{
    TraceExec(QStringLiteral("TFrmAuxNFEPendencias.") + QString::fromLatin1(metodo),
              kTracePendencias + QString::number(codigo));
}

// Settings section that remembers the last voiding reason, the last cancelling reason and the
// choice to delete a note once voided.
const QString kSecao = QStringLiteral("TRCANNFCE");

// Gives the shared NTF data set itself, not a copy of a row. Whatever moves its cursor also
// changes the note that pendCampo and pendInteiro read, so values needed after a move or a
// deletion must be taken beforehand.
vxdb::DataSet &pendNota()
{
    return BibFiscalLinha(BibFiscalDM().NTF);
}

QString pendCampo(const char *campo)
{
    return pendNota().FieldByName(QLatin1String(campo)).AsString();
}

// Callers take 0 in NTF_CODIGO to mean that there is no note to work on, and 0 in NTF_NUMERO to
// mean a note that has no number yet.
int pendInteiro(const char *campo)
{
    return pendNota().FieldByName(QLatin1String(campo)).AsInteger();
}

// The object name is set here so that the panel can be found by name in the widget tree.
QWidget *painel(QWidget *pai, const char *nome)
{
    auto *p = new QWidget(pai);
    p->setObjectName(QLatin1String(nome));
    return p;
}

} // namespace

// Builds the widgets from top to bottom: search bar, grid with the log memo, and button row. The
// operation panel comes last and stays outside the layout. No search runs here; the first show
// does that.
TFrmAuxNFEPendencias::TFrmAuxNFEPendencias(QWidget *owner) : TVXFormTitulada(owner)
{
    tracePendencias("FormCreate", 1);
    TVXEstiloTitulo estilo;
    estilo.espacamento = 6;
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmAuxNFEPendencias"),
                                  u("Controle/Processamento de Notas Pendentes"), 0, 0, estilo);
    setEnterAsTab(true);
    TDM &dm = BibFiscalDM();

    PnPesquisa = painel(this, "PnPesquisa");
    auto *pesquisa = new QHBoxLayout(PnPesquisa);
    pesquisa->setContentsMargins(8, 0, 8, 0);
    pesquisa->addWidget(new QLabel(u("STATUS:"), PnPesquisa));
    CbStatus = new QComboBox(PnPesquisa);
    CbStatus->setObjectName(QStringLiteral("CbStatus"));
    // These texts are more than captions: Condicao compares the chosen one with NTF_STATUS, so
    // rewording an item changes which notes are found.
    CbStatus->addItems({u("EMITIDA OFF-LINE"), u("ERRO DE DUPLICIDADE"), u("ERRO DE TRANSMISSÃO"),
                        u("PENDENTE DE VERIFICAÇÃO"), u("XML GERADO"), u("TODAS AS NOTAS")});
    CbStatus->setCurrentIndex(0);
    pesquisa->addWidget(CbStatus, 1);
    pesquisa->addWidget(new QLabel(u("TIPO:"), PnPesquisa));
    CbTipo = new QComboBox(PnPesquisa);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    // Condicao goes by position here: 0 is model 65, 1 is model 55 and the last item adds no model
    // filter. Keep the order when adding an item.
    CbTipo->addItems({u("NFC-e"), u("NF-e"), u("TODAS")});
    CbTipo->setCurrentIndex(0);
    pesquisa->addWidget(CbTipo);
    BtnPesquisar = VXBotaoTema(PnPesquisa, Tema, u("BtnPesquisar"), u("PESQUISAR F2"));
    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    pesquisa->addWidget(BtnPesquisar);
    layout->addWidget(PnPesquisa);

    PnGrid = painel(this, "PnGrid");
    auto *grade = new QVBoxLayout(PnGrid);
    grade->setContentsMargins(8, 0, 8, 0);
    Grid = new TVXDbGrid(PnGrid);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setTheme(Tema);
    const struct
    {
        const char *campo;
        const char *titulo;
        int largura;
    } colunas[] = {
        {"NTF_DATAEMITE", "Data", 80}, {"NTF_HORAEMITE", "Hora", 70}, {"NTF_NUMERO", "Número", 70},
        {"NTF_STATUS", "Status", 170}, {"NTF_CHAVE", "Chave", 300},   {"NTF_PROTOCOLO", "Protocolo", 120},
        {"NTF_TOTAL", "Total", 90},
    };
    for (const auto &c : colunas)
        Grid->AddColumn(QLatin1String(c.campo), u(c.titulo), c.largura);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid shows the same data set the operations work on, so the row the user selects is the
    // note that the single-note buttons act on.
    Grid->setDataSet(&BibFiscalLinha(dm.NTF));
    grade->addWidget(Grid, 3);
    auto *linhaErros = new QHBoxLayout;
    LblErros = new QLabel(u("Nenhum erro encontrado."), PnGrid);
    LblErros->setObjectName(QStringLiteral("LblErros"));
    linhaErros->addWidget(LblErros, 1);
    BtnLogs = VXBotaoTema(PnGrid, Tema, u("BtnLogs"), u("VISUALIZAR LOGS DESTA NOTA F10"));
    BtnLogs->setFixedWidth(240);
    BtnLogs->OnClick = [this] { BtnLogsClick(); };
    linhaErros->addWidget(BtnLogs);
    grade->addLayout(linhaErros);
    MemLog = new QPlainTextEdit(PnGrid);
    MemLog->setObjectName(QStringLiteral("MemLog"));
    MemLog->setReadOnly(true);
    grade->addWidget(MemLog, 2);
    layout->addWidget(PnGrid, 1);

    PnBotoes = painel(this, "PnBotoes");
    auto *botoes = new QHBoxLayout(PnBotoes);
    botoes->setContentsMargins(8, 0, 8, 0);
    // Creates a button of the bottom row and ties its click to a member function without
    // arguments. The form is captured by pointer, which holds because the buttons are its children
    // and go away with it.
    const auto botao = [this, botoes](const char *nome, const char *texto,
                                      void (TFrmAuxNFEPendencias::*acao)()) {
        TVXButton *b = VXBotaoTema(PnBotoes, Tema, QLatin1String(nome), u(texto));
        b->OnClick = [this, acao] { (this->*acao)(); };
        botoes->addWidget(b);
        return b;
    };
    BtnFechar = botao("BtnFechar", "FECHAR ESC", &TFrmAuxNFEPendencias::BtnFecharClick);
    BtnTransmiteAtual =
        botao("BtnTransmiteAtual", "ENVIA ESTA F3", &TFrmAuxNFEPendencias::BtnTransmiteAtualClick);
    BtnTransmiteTodas =
        botao("BtnTransmiteTodas", "ENVIA TUDO F4", &TFrmAuxNFEPendencias::BtnTransmiteTodasClick);
    BtnConsultaAtual =
        botao("BtnConsultaAtual", "CONSULTA ESTA F5", &TFrmAuxNFEPendencias::BtnConsultaAtualClick);
    BtnConsultaTodas =
        botao("BtnConsultaTodas", "CONSULTA TUDO F6", &TFrmAuxNFEPendencias::BtnConultaTodasClick);
    BtnInutilizaAtual =
        botao("BtnInutilizaAtual", "INUTILIZA ESTA F7", &TFrmAuxNFEPendencias::BtnInutilizaAtualClick);
    BtnInutilizaTodas =
        botao("BtnInutilizaTodas", "INUTILIZA TUDO F8", &TFrmAuxNFEPendencias::BtnInutilizaTodasClick);
    BtnCancelaAtual =
        botao("BtnCancelaAtual", "CANCELA ESTA F9", &TFrmAuxNFEPendencias::BtnCancelaAtualClick);
    layout->addWidget(PnBotoes);

    // Floats over the form while an operation runs.
    auto *operacao = new QFrame(this);
    operacao->setObjectName(QStringLiteral("PnOperacao"));
    operacao->setFrameShape(QFrame::Box);
    operacao->setAutoFillBackground(true);
    PnOperacao = operacao;
    auto *op = new QVBoxLayout(PnOperacao);
    op->addWidget(new QLabel(u("Processando..."), PnOperacao), 0, Qt::AlignHCenter);
    PB = new QProgressBar(PnOperacao);
    PB->setObjectName(QStringLiteral("PB"));
    op->addWidget(PB);
    BtnCancelar = VXBotaoTema(PnOperacao, Tema, u("BtnCancelar"), u("CANCELAR ESC"));
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    op->addWidget(BtnCancelar, 0, Qt::AlignHCenter);
    // The panel is in no layout, so it needs a fixed size; centralizarOperacao works out its
    // position from that size.
    PnOperacao->setFixedSize(360, 120);
    PnOperacao->hide();

    resize(1180, 640);
}

TFrmAuxNFEPendencias::~TFrmAuxNFEPendencias() = default;

// Show events can come more than once in a window's life, for instance after it was hidden. The
// flag lets FormShow, and with it the opening search, run only the first time.
void TFrmAuxNFEPendencias::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Uses PnOperacao without a check, so the panel has to exist before the first resize event is
// delivered.
void TFrmAuxNFEPendencias::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    centralizarOperacao();
}

// Centres the panel by halving the space left over: in a form 1180 wide, a panel of 360 starts at
// (1180 - 360) / 2 = 410.
void TFrmAuxNFEPendencias::centralizarOperacao()
{
    PnOperacao->move((width() - PnOperacao->width()) / 2, (height() - PnOperacao->height()) / 2);
}

// Starts from the unlocked state with the operation panel hidden, then fills the grid using the
// filters the constructor preselected.
void TFrmAuxNFEPendencias::FormShow()
{
    tracePendencias("FormShow", 2);
    Habilita(false);
    BtnPesquisar->Click();
}

// Maps the function keys to the buttons. Setting key to 0 marks it as consumed; keys that are not
// in the table go on to the base form.
void TFrmAuxNFEPendencias::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // While an operation runs, Escape means cancel instead of close, and the other keys return
    // here so that no second operation can start from the keyboard.
    if (PnOperacao->isVisible()) {
        if (key == Qt::Key_Escape) {
            key = 0;
            BtnCancelar->Click();
        }
        return;
    }
    const struct
    {
        int tecla;
        TVXButton *botao;
    } teclas[] = {
        {Qt::Key_Escape, BtnFechar},     {Qt::Key_F2, BtnPesquisar},      {Qt::Key_F3, BtnTransmiteAtual},
        {Qt::Key_F4, BtnTransmiteTodas}, {Qt::Key_F5, BtnConsultaAtual},  {Qt::Key_F6, BtnConsultaTodas},
        {Qt::Key_F7, BtnInutilizaAtual}, {Qt::Key_F8, BtnInutilizaTodas}, {Qt::Key_F9, BtnCancelaAtual},
        {Qt::Key_F10, BtnLogs},
    };
    for (const auto &t : teclas)
        if (key == t.tecla) {
            // The key is consumed even when its button is disabled or hidden, so a shortcut that
            // is not available does nothing at all.
            key = 0;
            if (t.botao->isEnabled() && t.botao->isVisibleTo(this))
                t.botao->Click();
            return;
        }
    ui::Form::FormKeyDown(key, shift);
}

// Builds the filter of the search from the two combos. With the initial choices it gives: WHERE
// NTF_PROTOCOLO IS NULL AND NTF_MODELO = '65' AND NTF_STATUS = 'EMITIDA OFF-LINE' AND
// NTF_FORMAEMISSAO = 9.
QString TFrmAuxNFEPendencias::Condicao() const
{
    QString condicao = u("WHERE NTF_PROTOCOLO IS NULL");
    if (CbTipo->currentIndex() == 0)
        condicao += u(" AND NTF_MODELO = ") + rtl::QuotedStr(u("65"));
    else if (CbTipo->currentIndex() == 1)
        condicao += u(" AND NTF_MODELO = ") + rtl::QuotedStr(u("55"));
    // The status is one of the combo's fixed items.
    const QString status = CbStatus->currentText();
    // "TODAS AS NOTAS" is no stored status, so it drops the status test; the missing protocol is
    // still required.
    if (status != QLatin1String("TODAS AS NOTAS"))
        condicao += u(" AND NTF_STATUS = ") + rtl::QuotedStr(status);
    // Off-line notes must also carry emission form 9, the value by which transmitirNota picks its
    // contingency path.
    if (status == QLatin1String("EMITIDA OFF-LINE"))
        condicao += u(" AND NTF_FORMAEMISSAO = 9");
    return condicao;
}

void TFrmAuxNFEPendencias::BtnPesquisarClick()
{
    tracePendencias("BtnPesquisarClick", 3);
    BibFiscalDM().DataCase.OpenDataSetSQL(u("NTF"), Condicao(), 0);
}

void TFrmAuxNFEPendencias::BtnFecharClick()
{
    close();
}

void TFrmAuxNFEPendencias::BtnLogsClick()
{
    tracePendencias("BtnLogsClick", 4);
    TDM &dm = BibFiscalDM();
    vxdb::DataSet &ntf = pendNota();
    // Only the filter depends on a current note; the log grid opens in either case.
    if (!ntf.IsEmpty() && pendInteiro("NTF_CODIGO") != 0)
        dm.DataCase.OpenDataSetSQL(u("NTL"),
                                   u("WHERE NTF_CODIGO = ") + QString::number(pendInteiro("NTF_CODIGO")), 0);
    dm.DataCase.ExecuteGrid(u("NTL"));
}

// Writes the heading of one note, taken from the current NTF row, to the log file and the memo.
// The per-note functions call it first, so that the events that follow can be matched to their
// note.
void TFrmAuxNFEPendencias::AddLog()
{
    vxdb::DataSet &ntf = pendNota();
    // Date and time are stored in separate fields and joined here so that one format call can
    // print both.
    const QDateTime emissao(ntf.FieldByName(QStringLiteral("NTF_DATAEMITE")).AsDate(),
                            ntf.FieldByName(QStringLiteral("NTF_HORAEMITE")).AsTime());
    const QStringList linhas{
        u("== PROCESSANDO NOTA == "),
        u("NÚMERO: ") + pendCampo("NTF_NUMERO") + u(" / EMISSÃO: ") +
            rtl::FormatDateTime(u("dd/mm/yyyy - hh:nn:ss"), emissao),
        u("MODELO: ") + pendCampo("NTF_MODELO") + u(" / SÉRIE: ") + pendCampo("NTF_SERIE"),
        u("CHAVE: ") + pendCampo("NTF_CHAVE") + u(" / PROTOCOLO: ") + pendCampo("NTF_PROTOCOLO"),
        u("STATUS: ") + pendCampo("NTF_STATUS"),
    };
    const QString arquivo = GetDirConfig(QLatin1String(kArquivoLogPendencias));
    for (const QString &l : linhas) {
        WriteLogText(l, arquivo, kTamanhoLogPendencias, true);
        MemLog->appendPlainText(l.trimmed());
    }
}

// Logs one event to the file and the memo. WriteLogText receives the opposite of carimbo, so
// passing false gives the same last argument that the heading lines use.
void TFrmAuxNFEPendencias::AddLog(const QString &texto, bool carimbo)
{
    const QString linha = u("EVENTO: ") + texto;
    WriteLogText(linha, GetDirConfig(QLatin1String(kArquivoLogPendencias)), kTamanhoLogPendencias, !carimbo);
    MemLog->appendPlainText(linha.trimmed());
}

// Locks the form for an operation or releases it. Locking also clears the stop request and the
// error count, so it must come before the first note. Releasing leaves m_erros alone, because the
// closing message of executar still reads it.
void TFrmAuxNFEPendencias::Habilita(bool ocupado)
{
    for (QWidget *w : {PnGrid, static_cast<QWidget *>(Grid), PnBotoes, PnPesquisa})
        w->setEnabled(!ocupado);
    PnOperacao->setVisible(ocupado);
    if (ocupado) {
        centralizarOperacao();
        PnOperacao->raise();
        m_parar = false;
        m_erros = 0;
    }
}

// Common frame of the operations. It refuses an empty list, locks the form, calls processar for
// the current note or for each row, and reports the error count. processar handles the current
// row, adds its own failures to m_erros and sets m_notaApagada if it deletes the row.
void TFrmAuxNFEPendencias::executar(const QString &nome, bool todas, const std::function<void()> &processar)
{
    vxdb::DataSet &ntf = pendNota();
    if (ntf.IsEmpty() || pendInteiro("NTF_CODIGO") == 0) {
        MsgErro(u("Erro"), u("Nenhuma nota para a operação!"));
        return;
    }
    // The notes of the batch go to the service over one kept connection.
    net::KeepAlive conexao;
    Habilita(true);
    // Keeps the grid from following the cursor through the batch; fim turns it back on, so every
    // way out from here has to reach fim.
    ntf.DisableControls();
    AddLog(u("== PROCESSO DE ") + nome + u(" INICIADO =="), false);
    // Restores the form and writes the totals. It runs once: from the handler when the operation
    // raised, otherwise after the try block.
    const auto fim = [&] {
        Habilita(false);
        ntf.EnableControls();
        AddLog(u("FErros NO PROCESSO: ") + QString::number(m_erros), false);
        AddLog(u("== PROCESSO DE ") + nome + u(" FINALIZADO =="), false);
        LblErros->setText(m_erros < 1 ? u("Nenhum erro encontrado")
                                      : QString::number(m_erros) + u(" erro(s) encontrado(s)"));
    };
    try {
        if (todas) {
            // Goes to the last row before counting, since a data set that fetches rows on demand
            // may only count those already read; First then returns to the start of the batch.
            ntf.Last();
            PB->setRange(0, ntf.RecordCount());
            PB->setValue(0);
            ntf.First();
            while (!ntf.Eof()) {
                // Lets the window repaint and a click on the cancel button arrive between two
                // notes. The loop itself handles no events inside a note.
                QCoreApplication::processEvents();
                // The hook runs before the stop test, so a stop requested while it runs still
                // spares the coming note.
                if (OnAntesDaNota)
                    OnAntesDaNota();
                // The stop is tested before a note is started, so the one in progress is finished
                // and the rest stay untouched.
                if (m_parar)
                    break;
                m_notaApagada = false;
                processar();
                // After a deletion the cursor already stands on the following row, and Next would
                // skip it. With notes 10, 11 and 12, deleting 10 leaves 11 current, which the next
                // pass handles.
                if (!m_notaApagada)
                    ntf.Next();
                // Deleted notes count as progress too, because the range was fixed from the row
                // count at the start.
                PB->setValue(PB->value() + 1);
            }
        } else {
            m_notaApagada = false;
            processar();
        }
    } catch (...) {
        try {
            fim();
        } catch (...) {
            // The operation's error is the one the user needs to read.
        }
        // Passed on once the form is usable again, so an error that processar does not handle
        // itself ends the whole batch.
        throw;
    }
    fim();
}

void TFrmAuxNFEPendencias::Transmitir(bool todas)
{
    tracePendencias("Transmitir", 5);
    executar(u("TRANSMISSÃO"), todas, [this] { transmitirNota(); });
}

// Sends the current note, then judges the result from the row and the emission state, as the
// sending call gives nothing back here.
void TFrmAuxNFEPendencias::transmitirNota()
{
    AddLog();
    if (pendInteiro("NTF_FORMAEMISSAO") == 9) {
        AddLog(u("TENTANDO TRANSMITIR NOTA EMITIDA EM CONTINGÊNCIA"), true);
        // A note issued in contingency keeps its original date and time; only the other branch
        // sets them anew.
        NFeRADU_NotasFiscais(false, true, true);
    } else {
        AddLog(u("TENTANDO TRANSMITIR NOTA"), true);
        // An NFC-e goes out dated when it is sent.
        if (pendCampo("NTF_MODELO").trimmed() == QLatin1String("65"))
            BibFiscalGravarNota([](vxdb::DataSet &ntf) {
                ntf.FieldByName(QStringLiteral("NTF_DATAEMITE")).setAsDate(rtl::Date());
                ntf.FieldByName(QStringLiteral("NTF_HORAEMITE")).setAsTime(rtl::Time());
            });
        NFeRADU_NotasFiscais(true, false, true);
    }
    const QString erro = NFeEmissaoEstado().UltimoErro;
    // Both signs are required: a protocol on the row and no error left by the emission. If either
    // is missing, the note counts as an error.
    if (!pendCampo("NTF_PROTOCOLO").trimmed().isEmpty() && erro.isEmpty()) {
        AddLog(u("TRANSMITIDO COM SUCESSO!"), true);
    } else {
        ++m_erros;
        AddLog(erro, true);
    }
}

void TFrmAuxNFEPendencias::Consultar(bool todas)
{
    tracePendencias("Consultar", 6);
    executar(u("CONSULTA"), todas, [this] { consultarNota(); });
}

// Asks the service about the current note. Success is read from the row: a protocol that is still
// blank after the call counts as an error.
void TFrmAuxNFEPendencias::consultarNota()
{
    AddLog();
    AddLog(u("TENTANDO CONSULTAR NFC-E"), true);
    NFeRADU_ConsultNotaFiscal(true, false);
    if (pendCampo("NTF_PROTOCOLO").trimmed().isEmpty()) {
        ++m_erros;
        AddLog(u("NÃO FOI POSSÍVEL CAPTURAR PROTOCOLO NA CONSULTA"), true);
    }
}

// Asks for the reason and the deletion choice once, before the form is locked, and applies both to
// every note of the batch. Giving up at either question ends the method before any note is
// touched.
void TFrmAuxNFEPendencias::Inutilizar(bool todas)
{
    tracePendencias("Inutilizar", 7);
    // Checked before the questions, so that the user does not type a reason for an empty list.
    if (pendNota().IsEmpty() || pendInteiro("NTF_CODIGO") == 0) {
        MsgErro(u("Erro"), u("Nenhuma nota para a operação!"));
        return;
    }
    QVariant valor;
    if (!GetValueForm(0, u("Inutilização"), u("Informe a justificativa para inutilizar"),
                      LoadConfig(kSecao, u("JUSTINUT"), QString()), valor))
        return;
    const QString justificativa = valor.toString();
    if (!NFeJustificativaValida(justificativa)) {
        MsgErro(u("Erro"), u("A justificativa escolhida para inutilização das notas deve ter entre 15 e 255 "
                             "caracteres, incluindo espaços!"));
        return;
    }
    // Saved only after the length check, so the text offered next time is one that was accepted.
    SaveConfig(kSecao, u("JUSTINUT"), justificativa);
    QVariant excluir;
    if (!GetValueForm(8, u("Inutilização"), u("Excluir a nota após inutilizar"),
                      LoadConfig(kSecao, u("EXCLUIINUT"), false).toBool(), excluir))
        return;
    SaveConfig(kSecao, u("EXCLUIINUT"), excluir.toBool());
    m_justificativa = justificativa;
    m_excluirInutilizada = excluir.toBool();
    executar(u("INUTILIZAÇÃO"), todas, [this] { inutilizarNota(); });
}

// Voids the number of the current note in stages: it commits a NIN row for the attempt, calls the
// service, stores the answer in that row, and changes or deletes the note only if a protocol came
// back.
void TFrmAuxNFEPendencias::inutilizarNota()
{
    AddLog();
    AddLog(u("TENTANDO INUTILIZAR NOTA"), true);
    const int numero = pendInteiro("NTF_NUMERO");
    // A voiding is made by number, so a note without one is logged as an error and the batch goes
    // on.
    if (numero == 0) {
        ++m_erros;
        AddLog(
            u("NÃO FOI POSSÍVEL INUTILIZAR PORQUE A NOTA ESTÁ SEM NÚMERO, O SISTEMA PRECISA DO NÚMERO PARA "
              "INUTILIZAR!"),
            true);
        return;
    }
    TDM &dm = BibFiscalDM();
    const QString modelo = pendCampo("NTF_MODELO").trimmed();
    const int serie = pendInteiro("NTF_SERIE");
    // The year is passed on with two digits: a note issued in 2024 gives 2024 % 100 = 24.
    const int ano = pendNota().FieldByName(QStringLiteral("NTF_DATAEMITE")).AsDate().year() % 100;
    dm.DataCase.OpenDataSetSQL(u("NIN"), QString(), 10);
    vxdb::DataSet &nin = BibFiscalLinha(dm.NIN);
    {
        // Committed on its own before the service is called, so the attempt stays on record
        // whatever the answer. An error here is outside the try block below and therefore ends the
        // batch.
        vxdb::UnitOfWork trabalho(dm.DBTrans);
        nin.Append();
        try {
            nin.FieldByName(QStringLiteral("NIN_ANO")).setAsInteger(ano);
            nin.FieldByName(QStringLiteral("NIN_MODELO")).setAsInteger(modelo.toInt());
            nin.FieldByName(QStringLiteral("NIN_SERIE")).setAsInteger(serie);
            // First and last number are the same, as each note is voided as a range of one.
            nin.FieldByName(QStringLiteral("NIN_INICIO")).setAsInteger(numero);
            nin.FieldByName(QStringLiteral("NIN_FINAL")).setAsInteger(numero);
            nin.FieldByName(QStringLiteral("NIN_JUSTIFICA")).setAsString(m_justificativa);
            VXDBManager()->PostDataSet(&nin);
            trabalho.CommitRetaining();
        } catch (...) {
            // Leaves insert mode before passing the error on; otherwise the half-filled row would
            // stay pending in the data set.
            if (nin.State() != vxdb::DataSetState::Browse)
                nin.Cancel();
            throw;
        }
    }

    // From here on a standard exception is logged and counted instead of passed on, so one refused
    // note does not stop the others.
    try {
        TRADuNFe &nfe = NFeRADU_Componente();
        NFeRADU_SetConfig(modelo, BibFiscalTexto(dm.CFG, "CFG_NFE_VERSAO"), QString(), true, 1, rtl::Date());
        TNFeInutilizacao &inut = nfe.WebServices().Inutilizacao();
        // Nothing of an earlier voiding may be stored with this one.
        inut.Clear();
        // A refusal raises: the row stays as appended above and the error is
        // logged below.
        nfe.WebServices().Inutiliza(ExtractNumbers(BibFiscalTexto(dm.REG, "REG_CPF")), m_justificativa, ano,
                                    modelo.toInt(), serie, numero, numero);
        {
            // A second unit of work, so that storing the answer does not depend on the insertion
            // committed before the call.
            vxdb::UnitOfWork trabalho(dm.DBTrans);
            nin.Edit();
            try {
                nin.FieldByName(QStringLiteral("NIN_DATA")).setAsDate(rtl::Date());
                nin.FieldByName(QStringLiteral("NIN_PROTOCOLO")).setAsString(inut.Protocolo);
                nin.FieldByName(QStringLiteral("NIN_EXECUTADO")).setAsInteger(0);
                // The processed voiding stays in its row: this route keeps no
                // archive row.
                nin.FieldByName(QStringLiteral("NIN_XML")).setAsString(inut.XMLProcInutNFe);
                VXDBManager()->PostDataSet(&nin);
                trabalho.CommitRetaining();
            } catch (...) {
                if (nin.State() != vxdb::DataSetState::Browse)
                    nin.Cancel();
                throw;
            }
        }
        ::AddLog(u("NOTA"), u("INUTILIZA"), QString());
        // The service can also answer without raising and without a protocol. That answer is
        // already stored in the NIN row, and the note is left as it was.
        if (nin.FieldByName(QStringLiteral("NIN_PROTOCOLO")).AsString().trimmed().isEmpty()) {
            ++m_erros;
            AddLog(u("NÃO FOI POSSÍVEL INUTILIZAR!\r") + NFeRADU_TextoRetorno(inut), true);
            return;
        }
        if (m_excluirInutilizada) {
            VXDBManager()->DeleteRecord(&pendNota());
            // Tells the loop in executar not to advance, since the deletion has already brought up
            // the next row.
            m_notaApagada = true;
        } else {
            BibFiscalGravarNota([](vxdb::DataSet &ntf) {
                ntf.FieldByName(QStringLiteral("NTF_CHAVE")).setAsString(QString());
                // Filling the protocol also takes the note out of later searches, which ask for
                // NTF_PROTOCOLO IS NULL.
                ntf.FieldByName(QStringLiteral("NTF_PROTOCOLO")).setAsString(u("INUTILIZADA"));
                ntf.FieldByName(QStringLiteral("NTF_STATUS")).setAsString(u("NOTA INUTILIZADA"));
                ntf.FieldByName(QStringLiteral("NTF_CANCELADA")).setAsString(u("S"));
            });
        }
    } catch (const std::exception &e) {
        AddLog(u("ERRO AO INUTILIZAR!\r") + ui::errorMessage(e), true);
        ++m_erros;
    }
}

// Works on the current note only and has no batch form. As with voiding, the reason is asked for,
// checked and remembered before executar locks the form.
void TFrmAuxNFEPendencias::Cancelar()
{
    tracePendencias("Cancelar", 8);
    if (pendNota().IsEmpty() || pendInteiro("NTF_CODIGO") == 0) {
        MsgErro(u("Erro"), u("Nenhuma nota para a operação!"));
        return;
    }
    QVariant valor;
    if (!GetValueForm(0, u("Inutilização"), u("Informe a justificativa para cancelar"),
                      LoadConfig(kSecao, u("JUSTCANC"), QString()), valor))
        return;
    const QString justificativa = valor.toString();
    if (!NFeJustificativaValida(justificativa)) {
        MsgErro(u("Erro"), u("A justificativa escolhida para cancelamento das notas deve ter entre 15 e 255 "
                             "caracteres, incluindo espaços!"));
        return;
    }
    SaveConfig(kSecao, u("JUSTCANC"), justificativa);
    m_justificativa = justificativa;
    executar(u("CANCELAMENTO"), false, [this] { cancelarNota(); });
}

// Cancels the current note at the service, which takes both its key and its protocol; a missing
// one is logged and counted without a call.
void TFrmAuxNFEPendencias::cancelarNota()
{
    AddLog();
    AddLog(u("TENTANDO CANCELAR NFC-E"), true);
    // Without key or protocol there is nothing to cancel at the service.
    if (pendCampo("NTF_CHAVE").trimmed().isEmpty()) {
        AddLog(u("NÃO FOI POSSÍVEL CANCELAR UMA NOTA SEM CHAVE!"), true);
        ++m_erros;
        return;
    }
    // The search lists notes without a protocol, so a listed note gets past this test once sending
    // or consulting it has filled the field on its row.
    if (pendCampo("NTF_PROTOCOLO").trimmed().isEmpty()) {
        AddLog(u("NÃO FOI POSSÍVEL CANCELAR UMA NOTA SEM PROTOCOLO!"), true);
        ++m_erros;
        return;
    }
    try {
        NFeRADU_CancelaNotaFiscal(true, m_justificativa);
        // Success is read from the cancelling protocol on the row, not from NTF_PROTOCOLO, which
        // was already filled before the call.
        if (pendCampo("NTF_CANCELA_PROTOCOLO").trimmed().isEmpty()) {
            ++m_erros;
            AddLog(u("NÃO FOI POSSÍVEL CANCELAR!\r") +
                       NFeRADU_TextoRetorno(NFeRADU_Componente().WebServices().EnvEvento()),
                   true);
        }
    } catch (const std::exception &e) {
        AddLog(u("ERRO AO CANCELAR!\r") + ui::errorMessage(e), true);
        ++m_erros;
    }
}

// Makes the form available by name to callers that do not know its class; the map carries the
// arguments in and the results out.
void InstallPendenciasEntryPoints()
{
    entrypoints::RegisterCall(u("TFrmAuxNFEPendencias"), [](QVariantMap &v) {
        TFrmAuxNFEPendencias form;
        // Searches without showing the window and returns in "Pendentes" whether any note was
        // found. The combos are at their initial choices, so only off-line notes of model 65 are
        // considered.
        if (v.value(u("Acao")).toString() == QLatin1String("Pesquisar")) {
            form.BtnPesquisarClick();
            v.insert(u("Pendentes"), !pendNota().IsEmpty());
            return;
        }
        // Blocks until the window is closed; the form lives on the stack and is destroyed when the
        // call returns.
        v.insert(u("ModalResult"), form.ShowModal());
    });
}

// Has to list the same name that InstallPendenciasEntryPoints registers.
QStringList PendenciasEntryPoints()
{
    return {u("TFrmAuxNFEPendencias")};
}
