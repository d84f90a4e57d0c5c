#pragma once
// "Importação de vendas do SIS eCommerce": reads the order files the online
// store exports (one or more per analysis), shows each order with its status
// and the payment the clerk chooses, and turns them into closed sales,
// registering the customers the store does not know yet. The analysis lives
// in TDMTemp's EC_VEN (orders), EC_CLI (customers) and EC_VEI (items).
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QColor;
class QPlainTextEdit;
class QTableWidget;
namespace vxdb {
class Field;
}

class TFrmAuxImportaSISeCommerce : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxImportaSISeCommerce(QWidget *owner = nullptr);
    ~TFrmAuxImportaSISeCommerce() override;

    QCheckBox *CkDataHoje = nullptr;
    // The orders: "DATA", "CLIENTE", "STATUS", "TOTAL", "FORMA", "CARTÃO".
    QTableWidget *Grid = nullptr;
    QLabel *LblAjuda = nullptr;
    QFrame *PnDetalhes = nullptr;
    QPlainTextEdit *MemoDetalhes = nullptr;
    TVXButton *BtnAnalisar = nullptr;
    TVXButton *BtnConfirmar = nullptr;
    TVXButton *BtnDetalhes = nullptr;
    TVXButton *BtnFechar = nullptr;

    // The card names of the "CARTÃO" pick list, in name order.
    QStringList Cartoes;
    // The highest status met in the analysis: 0 released, 1 client to
    // register, 2 product not found.
    int MaiorStatus = 0;

    void FormClose();
    void BtnAnalisarClick();
    // Reads one order file into the analysis; a missing file reads as empty.
    void ScanFile(const QString &FileName);
    // Open the product or contact case on the bar code or CPF; true when a
    // row was found (the case's dataset stays on it).
    bool LocateProduto(const QString &CodBarras);
    bool LocateCliente(const QString &CPF);
    void MontaDetalhes();
    void BtnDetalhesClick();
    void BtnFecharClick();
    void BtnConfirmarClick();
    // Sets the payment of the grid's row (from 0): "1 - DINHEIRO" or
    // "2 - CARTÃO", and the card's name.
    void setPagamento(int linha, const QString &forma, const QString &cartao);

    // A line's value: everything after its first ":" (empty without one).
    static QString ExtractValue(const QString &Linha);
    // Column n (from 1) of an item line, each column ending in "|"; a last
    // column without its "|" reads as empty.
    static QString ExtractColumn(const QString &Linha, int Coluna);
    // An amount as the file writes it ("1,234,567.89") in the regional form
    // ("1234567,89").
    static QString AmericanoToBrasileiro(const QString &Valor);
    // "(99)9999-9999" from ten digits; a number already in that form stays.
    static QString FormataTelefone(const QString &Valor);
    // "99.999-999" from eight digits; a code already in that form stays.
    static QString FormataCEP(const QString &Valor);
    // The street before the first "," and the first five characters of the
    // trimmed rest as the number; the whole text and no number without ",".
    static void SeparaNumero(const QString &Endereco, QString &Rua, QString &Numero);
    // The font and background colours of a status.
    static void CoresStatus(const QString &Status, QColor &Fonte, QColor &Fundo);
    // Stores the text in the field (upper-cased for CLI_EMAIL); a text the
    // field cannot take empties it and gives false.
    static bool AssimilaValor(vxdb::Field &Field, const QString &Texto);

    // The orders whose amounts could not be read; they block the confirmation.
    const QStringList &PedidosIlegiveis() const { return m_ilegiveis; }

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void FinalizaVenda();
    void fecharCliente();
    void valor(vxdb::Field &field, const QString &texto);
    void atualizarGrade();

    int m_status = 0;
    // The CPF of the contact the order's "08" found; empty when none.
    QString m_cpfEncontrado;
    QDate m_dataServidor;
    QStringList m_ilegiveis;
    bool m_fechado = false;
};

// Registers the window and the sales grid's command that opens it.
void InstallImportaSISeCommerce();
