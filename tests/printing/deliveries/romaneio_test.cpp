// The delivery manifest's printouts on the store database, run as the
// manifest grid runs them (its query opened on the manifest).
#include "appfixture.h"
#include "bibglobal.h"
#include "dm.h"
#include "producao_fixture.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

class RomaneioTest : public producaoteste::ProducaoTeste
{
  protected:
    // The size of the first text of the last sheet that reads exactly texto.
    int tamanho(const QString &texto) const
    {
        for (const vxreport::Primitive &p : folhas.back().pages.front().items)
            if (p.kind == vxreport::Primitive::Text && p.text == texto)
                return qRound(p.font.pointSizeF());
        return -1;
    }
};

TEST_F(RomaneioTest, LoadingListAndDeliveryControl)
{
    loja->dm->ImprimirRomaneioRelatorio(0, 70);
    ASSERT_EQ(folhas.size(), 1u);
    QString t = textoFolha();
    for (const char *s : {"ROMANEIO - CARREGAMENTO DE PRODUTOS", "Data/Hora:", "05/03/2026 - 07:30",
                          "Funcionário:", "CAIXA", "Veículo:", "ABC1D23", "CABO MONTADO", "MOUSE"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();

    loja->dm->ImprimirRomaneioRelatorio(1, 70);
    ASSERT_EQ(folhas.size(), 2u);
    t = textoFolha();
    for (const char *s : {"ROMANEIO - CONTROLE DE ENTREGAS", "Cliente:", "MARIA CLIENTE", "JOAO DE FORA",
                          "Endereço:", "RUA B, 20 - CENTRO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // One signature per customer.
    EXPECT_EQ(textosFolha().count(QStringLiteral("Assinatura do Cliente")), 2) << textosFolha().toStdString();
    EXPECT_FALSE(loja->dm->ROM.Active());
    EXPECT_FALSE(DMQuery->QROMENT.Active());
}

TEST_F(RomaneioTest, LabelsSmallAndLargeWithoutUnitsLine)
{
    modeloEtiqueta();
    struct Caso
    {
        int indice, tamanho;
    };
    // The grid's last entry is the small font.
    for (const Caso c : {Caso{2, 11}, Caso{3, 8}}) {
        folhas.clear();
        loja->dm->ImprimirRomaneioRelatorio(c.indice, 70);
        ASSERT_EQ(folhas.size(), 1u);
        const QString t = textosFolha();
        // Each label carries its sale's date and time.
        for (const char *s :
             {"Data/Hora:", "05/03/2026 - 11:20", "05/03/2026 - 14:30", "Cliente:", "MARIA CLIENTE",
              "JOAO DE FORA", "Produto:", "CABO MONTADO", "Validade:", "04/04/2026", "NÃO INFORMADO"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
        // Production is off in this edition.
        EXPECT_FALSE(t.contains(QStringLiteral("Unidades:"))) << t.toStdString();
        EXPECT_EQ(tamanho(QStringLiteral("Cliente:")), c.tamanho);
    }
    SistemaIdentificacao = QStringLiteral("NIVARTE");
    ASSERT_TRUE(TemProducao());
    folhas.clear();
    loja->dm->ImprimirRomaneioRelatorio(2, 70);
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_TRUE(textosFolha().contains(QStringLiteral("Unidades:")));
}

TEST_F(RomaneioTest, EmptyManifestPrintsHeadersAndNoLabel)
{
    modeloEtiqueta();
    loja->dm->ImprimirRomaneioRelatorio(0, 71);
    ASSERT_EQ(folhas.size(), 1u);
    const QString t = textoFolha();
    EXPECT_TRUE(t.contains(QStringLiteral("XYZ9A87"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("PRODUTO"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("MOUSE"))) << t.toStdString();
    // The labels: the model is chosen as always, and the sheet holds none.
    folhas.clear();
    loja->dm->ImprimirRomaneioRelatorio(2, 71);
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_FALSE(textosFolha().contains(QStringLiteral("Cliente:"))) << textosFolha().toStdString();
    QLabel pagina;
    vxreport::pageImage(folhas.back().pages.at(0))
        .save(apptest::saveScreen(&pagina, QStringLiteral("romaneio_etiquetas_sem_itens")));
    bool modelo = false;
    for (const ui::OpenedWindow &w : respostas->opened())
        modelo = modelo || w.title == QStringLiteral("Etiquetas");
    EXPECT_TRUE(modelo);
}

} // namespace
