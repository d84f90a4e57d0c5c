/*
 * Sets up and tears down the production printing tests on top of the document tests' store,
 * keeping a query module attached to that store's database and transaction. The helpers prepare
 * label data with a queued answer, and collect the printed text for the tests to compare.
 */
#include "producao_fixture.h"

#include "bibglobal.h"
#include "inicio.h"
#include "platform/report/page.h"
#include "printing_install.h"

namespace producaoteste {

void ProducaoTeste::SetUp()
{
    DocumentoTeste::SetUp();
    // A fatal failure in the base only returns from the base's own SetUp, so it is checked here
    // before loja is used.
    if (HasFatalFailure())
        return;
    InstallPrinting();
    consultas = std::make_unique<TDMQuery>();
    consultas->Attach(&loja->dm->BaseDados, &loja->dm->DBTrans);
}

void ProducaoTeste::TearDown()
{
    SistemaIdentificacao.clear();
    // The query module hangs on the store's database and transaction, so it goes before the base's
    // teardown.
    consultas.reset();
    DocumentoTeste::TearDown();
}

void ProducaoTeste::modeloEtiqueta()
{
    ExecutarPassoInicio(TPassoInicio::Etiquetas, *loja->dm);
    loja->exec(QStringLiteral(
        "INSERT INTO ETIQUETAS (ETI_CODIGO, ETI_NOME, ETI_PAGWIDTH, ETI_PAGHEIGHT, ETI_MARGESQ, ETI_MARGDIR, "
        "ETI_MARGSUP, ETI_MARGINF, ETI_ALTURA, ETI_ESPACO, ETI_COLUNAS) VALUES "
        "(1, 'FOLHA', 210, 297, 5, 5, 10, 10, 60, 4, 2)"));
    respostas->add(QStringLiteral("Etiquetas"), ui::answerKey(Qt::Key_F2));
}

QString ProducaoTeste::textosFolha() const
{
    QStringList t;
    if (folhas.empty())
        return QString();
    for (const vxreport::Page &p : folhas.back().pages)
        for (const vxreport::Primitive &it : p.items)
            if (it.kind == vxreport::Primitive::Text)
                t << it.text;
    return t.join(QLatin1Char('\n'));
}

} // namespace producaoteste
