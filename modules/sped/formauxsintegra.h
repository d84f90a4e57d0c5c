#pragma once
// "Gerador do SINTEGRA": the window that writes the store's Sintegra file of a
// period from its invoices. It fills the informant records 10 and 11 from the
// company row, a 50 for every note of the period with ICMS (51 and 53 when the
// note has IPI or tax substitution), a 54 and a 75 per item, and on request
// the inventory records 74, into the program's Sintegra component, which
// writes the file where the user chose.
//
// However many notes the period has, one file costs at most four statements
// (notes with their contacts, items with their products and tax rows, the
// company, the inventory), every value bound as a parameter.
#include "formauxsped.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <vector>

class TRADuSintegra;

// The statements the window runs, so that the benchmark can run the very same
// ones alone.
namespace formauxsintegra {

// A note of the period with its contact.
struct Nota
{
    int Codigo = 0;
    QDate Data;
    QString Modelo, Serie;
    int Numero = 0;
    double Total = 0, BaseICMS = 0, ValorICMS = 0, IPI = 0, BaseICMSSub = 0, ValorICMSSub = 0;
    double Despesas = 0, Seguro = 0, Frete = 0;
    QString Cancelada;
    QString CPF, RG, UF; // of the contact
};

// An item of a note with its product and its tax row.
struct Item
{
    QString Codigo; // the product's bar code (empty without one)
    QString Nome, NCM, Unidade;
    double Quantidade = 0, Valor = 0, Desconto = 0, BaseICMS = 0, BaseST = 0, ValorIPI = 0;
    QString CFOP, SitTrib;
    double AliqICMS = 0, AliqIPI = 0, ReducaoBaseST = 0;
};

// An active product with stock.
struct Estoque
{
    QString Codigo; // as in Item
    double Quantidade = 0;
    double Preco = 0; // its first price
};

// The texts of the notes and items statements (parameters INICIO and FIM)
// and of the inventory.
QString SqlNotas();
QString SqlItens();
QString SqlInventario();

// The notes issued within the period that have a contact, highest number
// first, those without a number before them.
std::vector<Nota> LerNotas(const QDate &inicio, const QDate &fim);
// The items of those notes by note, each note's in the order of their keys.
QHash<int, std::vector<Item>> LerItens(const QDate &inicio, const QDate &fim);
// The active products whose stock is above zero, by name.
std::vector<Estoque> LerInventario();

// The program's one Sintegra component: made at first use, freed at exit.
TRADuSintegra &Componente();

} // namespace formauxsintegra

class TFrmAuxSintegra : public TFrmAuxArquivoFiscal
{
    Q_OBJECT

  public:
    explicit TFrmAuxSintegra(QWidget *owner = nullptr);
    ~TFrmAuxSintegra() override;

    QComboBox *CbConvenio = nullptr;
    QComboBox *CbFinalidade = nullptr;
    QComboBox *CbNatureza = nullptr;
    TVXControlEdit *EdtCodAnt = nullptr;
    TVXControlEdit *EdtResponsavel = nullptr;
    TVXControlEdit *EdtInicio = nullptr;
    TVXControlEdit *EdtFim = nullptr;
    TVXControlEdit *EdtData74 = nullptr;
    QCheckBox *CkReg74 = nullptr;
    QProgressBar *PB = nullptr;
    TVXButton *BtnGerar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // The ICMS rate of a note: the first of its items' rates that is not 0.
    double FindICMSNota(const std::vector<formauxsintegra::Item> &itens) const;
    void GerarRegistro10();
    void GerarRegistro11();
    void GerarRegistro50(const formauxsintegra::Nota &nota, const std::vector<formauxsintegra::Item> &itens);
    void GerarRegistro51(const formauxsintegra::Nota &nota, const std::vector<formauxsintegra::Item> &itens);
    void GerarRegistro53(const formauxsintegra::Nota &nota, const std::vector<formauxsintegra::Item> &itens);
    void GerarRegistro54(const formauxsintegra::Nota &nota, const std::vector<formauxsintegra::Item> &itens);
    void GerarRegistro74();
    void BtnGerarClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    void gerar(const QString &arquivo);

    // The company row of the generation under way.
    formauxsped::Empresa m_empresa;
};
