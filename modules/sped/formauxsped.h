#pragma once
// "SPED Fiscal": the window that writes the store's EFD ICMS/IPI file of a
// month. It reads the company row, the stock position at the end of the
// period, the products' taxable barcodes and the productions of the period,
// fills blocks 0, H and K of its own EFD component and has it write the file
// where the user chose; every other block goes out in its form without data.
//
// However many products the store has, one file costs at most four
// statements (company, stock position, barcodes, productions), every value
// bound as a parameter.
#include "fiscal/sped/raduefdconversao.h"
#include "vx_form_titulada.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TRADuSPEDFiscal;
namespace vxdb {
class DataSet;
}

// A unit of measure of the file (register 0190): the code written, at most
// six characters, and the unit text as the products carry it.
class TSPED190
{
  public:
    QString Codigo;
    QString Unidade;
};

// An item of the file (register 0200), cut to the widths of its fields.
class TSPED200
{
  public:
    QString CodItem; // the product code in decimal, at most 60
    QString Descricao;
    QString CodBarra;
    QString Unidade;   // the unit code, at most 6
    int Tipo = 0;      // PRO_TIPO
    QString NCM;       // digits, at most 8
    QString ExIPI;     // at most 3
    QString CodGenero; // the first two digits of the NCM
    QString CEST;      // digits, at most 7
};

// The statements the window runs, so that the benchmark can run the very same
// ones alone. Each reads what the window needs and nothing else.
namespace formauxsped {

// The buttons of the fiscal-file windows, in the theme's look.
TVXButton *Botao(QWidget *pai, TVXTheme *tema, const QString &nome, const QString &texto);
// The progress bar at the foot of the window ("PB"): empty, without text.
QProgressBar *Progresso(QWidget *pai);
// The row of the two buttons at the bottom right: generate (F2), then leave (ESC).
QHBoxLayout *LinhaBotoes(TVXButton *gerar, TVXButton *sair);
// The text file the user chose to write; blank when none was chosen.
QString ArquivoDestino();

// The company's registration row.
struct Empresa
{
    QString Razao, CNPJ, UF, IE, Cidade, IM;
    QString Fantasia, CEP, Endereco, Numero, Complemento, Bairro, Telefones, Fax, Email;
};

// One row of the stock position at the end date.
struct LinhaPosicao
{
    int Codigo = 0;
    QString Nome, NCM, ExIPI, CEST, Unidade;
    int Tipo = 0;
    double Custo = 0;
    double Estoque = 0;
    double CustoTotal = 0;
};

// A consumption row of a production.
struct Consumo
{
    QDate Data;
    int Produto = 0;
    double Quantidade = 0;
};

// A production finished in the period with its consumption rows.
struct Producao
{
    int Codigo = 0;
    int Produto = 0;
    QDate Data;
    double Quantidade = 0;
    QList<Consumo> Consumos;
};

// The texts of the company, barcode and production statements, for whoever
// wants to time them alone.
QString SqlEmpresa();
QString SqlCodigosBarras();
QString SqlProducoes();

// Every row of the open data set fetched, as the server gives them, and the
// first made current: rows read one by one after that are only decoded, and
// their number is known for the lists they go to.
void BuscarTudo(vxdb::DataSet &ds);

Empresa LerEmpresa();
// The digits of the first phone of a list such as
// "(41) 3333-4444 / (41) 9999-0000".
QString PrimeiroTelefone(const QString &telefones);
// The position of the case "POSEST" (its text with the end-date condition
// before the grouping, in the case's order of product names), read whole.
std::vector<LinhaPosicao> LerPosicao(const QDate &fim);
// The newest PRC_GTINTRIB of every product that has one row or more.
QHash<int, QString> LerCodigosBarras();
// Every finished production, by product, each product's in the order of
// their codes.
QHash<int, QList<Producao>> LerProducoes();

} // namespace formauxsped

// A fiscal-file window: its frame in the family's look (the title 19 px bold
// on a panel 32 px high), a column of fixed size.
class TFrmAuxArquivoFiscal : public TVXFormTitulada
{
    Q_OBJECT

  public:
    using TVXFormTitulada::TVXFormTitulada;

  protected:
    // The frame, and the inner column the window lays its parts in, which
    // this returns.
    QVBoxLayout *Corpo(const QString &nome, const QString &titulo);
};

class TFrmAuxSped : public TFrmAuxArquivoFiscal
{
    Q_OBJECT

  public:
    explicit TFrmAuxSped(QWidget *owner = nullptr);
    ~TFrmAuxSped() override;

    TVXControlEdit *EdtInicio = nullptr;
    TVXControlEdit *EdtFim = nullptr;
    QCheckBox *CkBlocoH = nullptr;
    QCheckBox *CkBlocoK = nullptr;
    QCheckBox *CkProducao = nullptr;
    QCheckBox *CkBloco0 = nullptr;
    // The four notes, from the top.
    QList<QLabel *> Observacoes;
    QProgressBar *PB = nullptr;
    TVXButton *BtnGerar = nullptr;
    TVXButton *BtnFechar = nullptr;

    TRADuSPEDFiscal *SPEDFiscal() const { return m_sped.get(); }
    const std::vector<TSPED190> &Unidades() const { return m_unidades; }
    const std::vector<TSPED200> &Itens() const { return m_itens; }

    void FormShow();
    void CkBlocoKClick();
    // CkProducao is enabled exactly while CkBlocoK is checked.
    void AtualizarProducao();
    void BtnGerarClick();
    void BtnFecharClick();

    // The code of the last unit whose text is exactly the given one; empty
    // when there is none.
    QString CodigoUnidade(const QString &unidade) const;
    // A new unit for a text whose code is still empty: its code is the text's
    // first six characters, trimmed. Texts that differ only by blanks are
    // units of their own with the same code, and a text without a code (an
    // empty one) is added again each time.
    void AdicionarUnidade(const QString &unidade);
    // The item of a position row, with its newest taxable barcode.
    void AdicionarItem(const formauxsped::LinhaPosicao &linha);
    // The layout version the period ending on EdtFim must claim.
    TRADuVersaoLeiaute VersaoLeiaute() const;
    // The IBGE code of the city; raises rtl::Exception when it has none.
    int CodigoMunicipio(const QString &cidade, const QString &uf) const;
    void PreencherBloco0();
    void PreencherBlocoH();
    void PreencherBlocoK();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    // The position, items and units, and the blocks, from the database.
    void preencher(const QDate &inicio, const QDate &fim);

    std::unique_ptr<TRADuSPEDFiscal> m_sped;
    std::vector<TSPED190> m_unidades;
    // The code of the last unit of the list with each text: every product row
    // looks its unit up more than once.
    QHash<QString, QString> m_codigoPorUnidade;
    std::vector<TSPED200> m_itens;
    // What the generation under way read.
    formauxsped::Empresa m_empresa;
    std::vector<formauxsped::LinhaPosicao> m_posicao;
    QHash<int, QString> m_codigosBarras;
};
