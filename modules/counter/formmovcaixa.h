#pragma once
// "Abertura/Fechamento de Caixa Diário": opens and closes the counter staff's
// daily cash registers (rows of PDV, the main data module's dataset), shows
// their totals, and reaches the extracts, vouchers, products sold and the
// sales of a register. Dates and times of opening and closing come from the
// database server.
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>
#include <QTime>

class QMenu;

class TFrmMovCaixa : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmMovCaixa(QWidget *owner = nullptr);
    ~TFrmMovCaixa() override;

    // ---- form state ----
    // The user may change none of employee, number, value and price table:
    // opening needs no input.
    bool Automatico = false;
    QDate DataServidor;
    QTime HoraServidor;

    // ---- controls ----
    TVXDbGrid *DBGrid;
    QWidget *PnTotais;
    TVXControlEdit *EdtIni;
    TVXControlEdit *EdtFim;
    QLineEdit *EdtFuncionario;
    QWidget *PnImprimir;
    QCheckBox *ChkImprimir;
    QWidget *PnAbrir;
    TVXLookup *CbFun;
    TVXEdit *EdtNumero;
    TVXEdit *EdtValor;
    TVXEdit *EdtTabela;
    TVXButton *BtnConfirmar;
    TVXButton *BtnCancelar;
    TVXButton *BtnPesquisar;
    TVXButton *BtnExtrato;
    TVXButton *BtnAbertura;
    TVXButton *BtnFechamento;
    TVXButton *BtnAtualizar;
    TVXButton *BtnPeriodo;
    TVXButton *BtnVisualizar;
    TVXButton *BtnFechar;
    QMenu *MnuExtrato;
    QMenu *MnuVisualizar;

    void Pesquisar();
    // "Abertura F4": a new row, confirmed at once with Automatico, else the panel.
    void Abertura();
    void ConfirmarAbertura();
    void CancelarAbertura();
    // Closes the current register; false when refused or not confirmed.
    bool FechaCaixa(bool Perguntar);
    // "Atualizar F6": SP_ATUALIZAPDV on the current register and refresh.
    void Atualizar();
    void Periodo();
    // Extracts: 0 detailed, 1 simplified.
    void Extrato(int Tipo);
    void Totais();
    void Comprovante(bool Cupom);
    void ProdutosVendidos(bool Cupom);
    void ComandasCanceladas();
    void ItensCancelados();
    // The register's sales (pago 0) or quotes (pago 1).
    void VendasDoCaixa(int Pago);

    // ---- field rules of the opening panel ----
    void EntrarNumero();
    void SairFuncionario();
    void SairNumero();

    // The opening panel is on screen.
    bool Abrindo() const;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void lerServidor();
    void mostrarPainel(bool mostrar);
    void novaLinha(int funcionario, const QVariant &numero, const QVariant &valor, const QVariant &tabela);
    bool registroAtual() const;
    int codigoAtual() const;
    void reabrir(const QString &sql);
    QString sqlBase() const;

    bool m_valorEditavel = false;
    bool m_tabelaEditavel = false;
    bool m_funEditavel = false;
};
