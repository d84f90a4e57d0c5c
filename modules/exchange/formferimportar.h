#pragma once
// "Importação ...": products or contacts loaded from a delimited text file
// another program wrote. Each field of the record screen is mapped to a column
// of the file (or to a fixed text); the field chosen as key finds the record
// a line updates, and lines whose key is not found insert a new record, all
// through the same data cases and table rules as the record screens. The
// mapping and the choices persist in the INI section IMPORTAR.
#include "vx_form_titulada.h"

#include <QString>
#include <QStringList>

class QTableWidget;
class QToolButton;
class TFormMetric;
namespace vxdb {
class MemDataSet;
}
namespace vxtextfile {
class LineReader;
}

class TFrmFerImportar : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmFerImportar(QWidget *owner = nullptr);
    ~TFrmFerImportar() override;

    QComboBox *CbTabela = nullptr;
    QLineEdit *EdtArquivo = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QComboBox *CbSepara = nullptr;
    QCheckBox *CkLinha2 = nullptr;
    QComboBox *CbChave = nullptr;
    // "Campo" and "Coluna a Importar": a view of IMP, whose second column
    // takes a picked column reference or any typed text.
    QTableWidget *DBGCol = nullptr;
    QProgressBar *PB = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // The mapping, one row per importable field.
    static vxdb::MemDataSet &IMP();
    // The data case of the chosen table: "PRO" or "CON".
    QString CaseID() const;
    // The field separator chosen.
    QChar Separador() const;
    // The column pick list, as the file's first two lines give it.
    const QStringList &Colunas() const { return m_colunas; }

    void FormShow();
    void FormActivate();
    void FormClose();
    void CbTabelaChange();
    void CbSeparaChange();
    void UpdateGrid(bool recriar);
    void GetColumsList();
    void SpeedButton1Click();
    // Sets the "Coluna a Importar" of the field with that column name.
    void setColuna(const QString &campo, const QString &valor);
    void BtnSalvarClick();
    void BtnCancelarClick();

    // However the window closes (its buttons, Esc, the window's own close),
    // the choices are written once.
    void done(int result) override;

    // The column an entry names ("COLUNA 3 - ...": 3), or 0 for a fixed text.
    static int GetColumn(const QString &entrada);
    // Field n (from 1) of a line; empty past its last field.
    static QString ExtractColumn(const QString &linha, int coluna, QChar separador);
    // Field n of the line for a column reference, the entry itself otherwise.
    static QString GetValue(const QString &linha, const QString &entrada, QChar separador);
    // A decimal as the file writes it, with the decimal comma: every ".",
    // "R$", "$" and blank removed ("R$ 1.234,56" gives "1234,56").
    static QString LimparDecimal(const QString &texto);

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void mostrarMapeamento();
    // Imports the lines already read, then the rest of the file.
    void importar(vxtextfile::LineReader &leitor, const QStringList &inicio, const QString &campoChave,
                  const QString &entradaChave);

    void fechar();

    QStringList m_colunas;
    bool m_preenchendo = false;
    bool m_fechada = false;
};
