#pragma once
// "Processar arquivo de retorno bancário": a bank return file read through the
// configured bank's layout, one line per returned title, the choices of the
// payment date and the paid value, the cutting of the document number out of
// the nosso número, and the settlement of the matching cash-book entries.
#include "platform/db/vxdb.h"
#include "vx_form_titulada.h"

#include <QString>

#include <map>

class QPlainTextEdit;
class QTableView;
class TBolRetornoModelo;

// The whole process: the configuration is chosen, loaded and the window shown
// on the cash-book dataset, whose document, value, payment-date and
// configuration columns are named.
void bol_retorno(vxdb::SqlDataSet &DataSet, const QString &CampoDocumento, const QString &CampoValor,
                 const QString &CampoPagamento, const QString &CampoConfig);

// The positions of Numero whose mask character is "N" or "n", leading zeros
// dropped; Numero unchanged when the lengths differ.
QString DecodeNumero(const QString &Numero, const QString &Mascara);

class TFrmRecebeRetorno : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmRecebeRetorno(QWidget *owner = nullptr);
    ~TFrmRecebeRetorno() override;

    // Set by bol_retorno before the window is shown.
    vxdb::SqlDataSet *DataSet = nullptr;
    QString CampoDocumento;
    QString CampoValor;
    QString CampoPagamento;
    QString CampoConfig;
    int Codigo = 0;

    // The list of returned titles.
    vxdb::MemDataSet BOL;

    QLineEdit *EdtArquivo;
    TVXButton *BtnAbrir;
    QLineEdit *EdtTexto;
    TVXButton *BtnAplicarTexto;
    QComboBox *CbPagamento;
    TVXButton *BtnAplicarPagamento;
    QComboBox *CbValor;
    TVXButton *BtnAplicarValor;
    QTableView *Grade;
    QPlainTextEdit *MmDetalhes;
    TVXButton *BtnRemover;
    TVXButton *BtnProcessar;
    TVXButton *BtnFechar;

    void LoadConfigs();
    void SaveConfigs();
    // Reads the file named in EdtArquivo into the list (emptied first).
    void LerRetorno1();
    // Settles the matching entries, each posted and committed by itself; a
    // database error propagates and leaves the entries before it settled.
    void LerRetorno2();

    void BtnAbrirClick();
    void BtnAplicarTextoClick();
    void BtnAplicarPagamentoClick();
    void BtnAplicarValorClick();
    void BtnRemoverClick();
    void BtnProcessarClick();
    void BtnFecharClick();

    // The grid's rows read again from the list.
    void AtualizarGrade();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    // Runs `acao` on every line from the first and ends on the first again.
    template <class F> void ParaCadaLinha(F acao);
    void MostrarDetalhes();

    TBolRetornoModelo *m_modelo;
    // Whether the occurrence of each line is a payment, by the line's
    // bookmark, as the file's bank tells: only a payment settles.
    std::map<vxdb::DataSet::Bookmark, bool> m_pagamentos;
    bool m_configsCarregadas = false;
};
