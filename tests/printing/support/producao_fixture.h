#pragma once
// The frame of the production, cost, voucher, manifest, card and sheet
// tests: the document tests' store with the production fixture, the
// printing routines registered and the edition reset after each test.
#include "dmquery.h"
#include "documentos_teste.h"
#include "producao_teste.h"

#include <memory>

namespace producaoteste {

class ProducaoTeste : public documentosteste::DocumentoTeste
{
  protected:
    QStringList fixturas() const override { return fixturasProducao(); }
    void SetUp() override;
    void TearDown() override;
    // A label model and the label sheets' table names, for the label printouts.
    void modeloEtiqueta();
    // Every page's texts of the last sheet, one a line.
    QString textosFolha() const;

    std::unique_ptr<TDMQuery> consultas;
};

} // namespace producaoteste
