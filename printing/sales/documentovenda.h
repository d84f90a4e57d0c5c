#pragma once
// What the sale and purchase documents share: datasets of the main data
// module positioned on the document's records and closed again however the
// document ends, and the register's employee of a sale.
#include <QString>

#include <vector>

namespace vxdb {
class DataSet;
class Field;
} // namespace vxdb

namespace documentovenda {

// Positions datasets through their data case on one record; the ones it
// opened or moved are closed when it goes (also after a refusal or an error).
class Posicionador
{
  public:
    Posicionador() = default;
    Posicionador(const Posicionador &) = delete;
    Posicionador &operator=(const Posicionador &) = delete;
    ~Posicionador();

    // Leaves the dataset alone when it is open on that record (key field
    // chave); else opens case `caso` with the condition, whose parameter
    // :CODIGO takes the code. True when it reopened the dataset.
    bool posiciona(vxdb::DataSet &ds, const QString &caso, const QString &condicao, int codigo,
                   const QString &chave);
    // Closes the dataset at the end even when it was not moved here.
    void fecharAoFim(vxdb::DataSet &ds);

  private:
    std::vector<vxdb::DataSet *> m_fechar;
};

// A field of a dataset by its name, and its text.
vxdb::Field &campo(vxdb::DataSet &ds, const char *nome);
QString texto(vxdb::DataSet &ds, const char *nome);

// Starts a standard receipt with the company's lines, and its logo when
// GERAL/CUPOMLOGO is 1.
void InicioCupomEmpresa();
// Ends the receipt, in the preview when CUPOM_TODOS/PREVIEW is 0.
void FimCupom();

// The name of the register's employee when the register (PDV_CODIGO, 0 for
// none) was run by someone else than the document's employee; else empty.
// The register is read on its key, by the workstation's remembered select.
QString CaixaResponsavel(int caixa, int funcionario);

} // namespace documentovenda
