#pragma once
// "Controle/Processamento de Notas Pendentes": the invoices still without an
// authorisation protocol (the data module's NTF re-opened with the screen's
// condition), sent, consulted, voided or cancelled one by one or all at
// once. Every step goes to the memo and to "log_nfce_trans_canc.txt" beside
// the executable; the failures are counted.
#include "vx_form_titulada.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPlainTextEdit;

// The log file's name and size cap.
inline const char *kArquivoLogPendencias = "log_nfce_trans_canc.txt";
constexpr qint64 kTamanhoLogPendencias = 10485760;

class TFrmAuxNFEPendencias : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxNFEPendencias(QWidget *owner = nullptr);
    ~TFrmAuxNFEPendencias() override;

    QWidget *PnPesquisa = nullptr;
    QComboBox *CbStatus = nullptr;
    QComboBox *CbTipo = nullptr;
    TVXButton *BtnPesquisar = nullptr;
    QWidget *PnGrid = nullptr;
    TVXDbGrid *Grid = nullptr;
    QLabel *LblErros = nullptr;
    QPlainTextEdit *MemLog = nullptr;
    TVXButton *BtnLogs = nullptr;
    QWidget *PnBotoes = nullptr;
    TVXButton *BtnFechar = nullptr;
    TVXButton *BtnTransmiteAtual = nullptr;
    TVXButton *BtnTransmiteTodas = nullptr;
    TVXButton *BtnConsultaAtual = nullptr;
    TVXButton *BtnConsultaTodas = nullptr;
    TVXButton *BtnInutilizaAtual = nullptr;
    TVXButton *BtnInutilizaTodas = nullptr;
    TVXButton *BtnCancelaAtual = nullptr;
    QWidget *PnOperacao = nullptr;
    QProgressBar *PB = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // The search condition the combos give.
    QString Condicao() const;
    int Erros() const { return m_erros; }
    bool Parar() const { return m_parar; }

    void FormShow();
    void BtnPesquisarClick();
    void BtnTransmiteAtualClick() { Transmitir(false); }
    void BtnTransmiteTodasClick() { Transmitir(true); }
    void BtnConsultaAtualClick() { Consultar(false); }
    void BtnConultaTodasClick() { Consultar(true); }
    void BtnInutilizaAtualClick() { Inutilizar(false); }
    void BtnInutilizaTodasClick() { Inutilizar(true); }
    void BtnCancelaAtualClick() { Cancelar(); }
    void BtnCancelarClick() { m_parar = true; }
    void BtnFecharClick();
    void BtnLogsClick();

    // The note header of the current note (no time stamp).
    void AddLog();
    // An event line, stamped when carimbo.
    void AddLog(const QString &texto, bool carimbo);
    void Habilita(bool ocupado);
    void Transmitir(bool todas);
    void Consultar(bool todas);
    void Inutilizar(bool todas);
    void Cancelar();

    // Called before each note of a run is processed (tests press the stop
    // button from here).
    std::function<void()> OnAntesDaNota;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    // The frame shared by the four operations.
    void executar(const QString &nome, bool todas, const std::function<void()> &processar);
    void centralizarOperacao();
    void transmitirNota();
    void consultarNota();
    void inutilizarNota();
    void cancelarNota();

    bool m_parar = false;
    int m_erros = 0;
    bool m_mostrado = false;
    // The note processed last was deleted: the cursor already stands on the next.
    bool m_notaApagada = false;
    QString m_justificativa;
    bool m_excluirInutilizada = false;
};

// Registers the call "TFrmAuxNFEPendencias": "Acao" "Pesquisar" runs the
// screen's first search and answers "Pendentes" (whether it found notes);
// "Mostrar" (or none) shows the screen modally and answers "ModalResult".
void InstallPendenciasEntryPoints();
QStringList PendenciasEntryPoints();
