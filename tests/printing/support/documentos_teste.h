#pragma once
// The frame of the document tests on the store database: the store of
// vendas_teste.h (with extra fixtures where a test asks for them), every
// "Erro" box kept and failing the test, every sheet's preview caught with its
// e-mail recipient, Windows receipts printed into a list, and the readings of
// a sheet: its text through pdftotext, the tops of its texts.
#include "platform/report/output.h"
#include "platform/ui/modal.h"
#include "vendas_teste.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace documentosteste {

// Yes to the print question, with the format picked in the list (none: the preselection).
ui::ModalAnswer sim(const QString &formato = QString());

class DocumentoTeste : public ::testing::Test
{
  protected:
    // Fixtures run after the sale fixture.
    virtual QStringList fixturas() const { return {}; }
    void SetUp() override;
    void TearDown() override;

    // How many print questions were shown.
    int perguntas() const;
    // The text of the last sheet, as pdftotext reads its PDF (saved as nome).
    QString textoFolha(const QString &nome = QStringLiteral("folha.pdf"));
    // The tops of the texts of the last sheet's first page that are exactly texto.
    QList<double> topos(const QString &texto) const;
    // The first of them, -1 for none.
    double topo(const QString &texto) const;
    // The texts of a Windows receipt, one a line.
    QString textoRecibo(const vxreport::PreparedReport &p) const;

    std::unique_ptr<vendasteste::Loja> loja;
    std::unique_ptr<ui::ModalAnswers> respostas;
    QStringList erros, emails;
    std::vector<vxreport::PreparedReport> folhas, recibosJanela;
};

} // namespace documentosteste
