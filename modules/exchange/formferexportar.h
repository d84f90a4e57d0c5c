#pragma once
// "Exportar ...": delimited text files for other programs. The first tab
// writes products or contacts with the fields the user ticks; the second runs
// any SELECT the user types (in a read-only transaction, so nothing it calls
// can change the database), previews it and writes its rows. No header, no
// quoting: every value is followed by the separator, lines end in CR LF, in
// Windows-1252; the import reads that form back.
#include "vx_form_titulada.h"

#include <QString>

#include <memory>

class QListWidget;
class QPlainTextEdit;
class TFieldMetric;
namespace vxdb {
class Transaction;
}

class TFrmFerExportar : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmFerExportar(QWidget *owner = nullptr);
    ~TFrmFerExportar() override;

    QTabWidget *PageControl = nullptr;
    QComboBox *CbTabela = nullptr;
    QListWidget *CbCampos = nullptr;
    QComboBox *CbSepara = nullptr;
    QPlainTextEdit *MemoSQL = nullptr;
    TVXDbGrid *DBGPreview = nullptr;
    QProgressBar *PB = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnCancelar = nullptr;
    TVXButton *BtnExecutar = nullptr;
    TVXButton *BtnAbrirSQL = nullptr;
    TVXButton *BtnSalvarSQL = nullptr;

    // The case and condition of a choice of "O que deseja exportar?".
    struct Escolha
    {
        const char *nome, *caso, *condicao;
    };
    static const Escolha Escolhas[6];

    QString Separador() const;
    // The folder "sql/" beside the executable, created when missing.
    static QString PastaSQL();

    void FormShow();
    void CbTabelaChange();
    // The last field metric of the chosen case with that caption.
    TFieldMetric *FindField(const QString &caption) const;
    void BtnSalvarClick();
    void BtnExecutarClick();
    void BtnAbrirSQLClick();
    void BtnSalvarSQLClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    QString escolherArquivo();
    void salvarLinhas(const QString &arquivo, const QByteArray &conteudo);
    void exportarSimples(const QString &arquivo);
    void exportarSQL(const QString &arquivo);

    std::unique_ptr<vxdb::Transaction> m_leitura;
};
