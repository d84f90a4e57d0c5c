#pragma once
// The scale settings of the workstation ("Configurar Integração com Balança")
// and one reading from the scale, with the window shown (configuration) or
// hidden (a sale). The outcome of the last reading stays in UltimoPeso,
// UltimaResposta and UltimoStatus for the caller.
#include "vx_form_titulada.h"

#include <memory>

class TRADuBAL;

// The weight of the last reading (0 before any), the scale's last answer in
// readable form and "Leitura OK !" or the reason of the failure.
extern double UltimoPeso;
extern QString UltimaResposta;
extern QString UltimoStatus;

class TFrmBalForm : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmBalForm(QWidget *owner = nullptr);
    ~TFrmBalForm() override;

    QComboBox *cmbBalanca = nullptr;
    QComboBox *cmbPortaSerial = nullptr;
    QComboBox *cmbBaudRate = nullptr;
    QComboBox *cmbDataBits = nullptr;
    QComboBox *cmbParity = nullptr;
    QComboBox *cmbStopBits = nullptr;
    QComboBox *cmbHandShaking = nullptr;
    QLineEdit *edtTimeOut = nullptr;
    QLineEdit *EdtPIni = nullptr;
    QLineEdit *EdtPFim = nullptr;
    TVXButton *BtnLerPeso = nullptr;
    TRADuBAL *Balanca() const { return m_balanca.get(); }

    // "Ler Peso F2": one reading with the settings on screen, then the window closes.
    void BtnLerPesoClick();
    // The time-out of a reading in milliseconds (2000 when the text is not a number).
    int TimeOutMs() const;
    // The driver's weight callback.
    void RADuBALLePeso(const QString &resposta, double peso);
    // Writes the settings and stops the driver; runs once, at the first close.
    void FormClose();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void lerConfiguracao();
    void importarArquivoAntigo();
    void gravarConfiguracao();

    std::unique_ptr<TRADuBAL> m_balanca;
    bool m_fechado = false;
};

// The window shown modally for configuration (and a reading on "Ler Peso F2").
void balanca_configurar();
// One reading without showing the window.
void balanca_lerpeso();
