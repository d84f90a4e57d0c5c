/*
 * Runs document printouts against a store and catches what they would show or print. Handlers
 * registered in SetUp answer the windows and fill the lists of errors, sheets, e-mail recipients
 * and receipts; the reading methods then work on those lists. A test therefore prints first and
 * reads afterwards.
 */
#include "documentos_teste.h"
#include "testutil.h"

#include "roteamento.h"
#include "vx_dialog.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"
#include "vx_relcupom.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>

namespace documentosteste {

ui::ModalAnswer sim(const QString &formato)
{
    return [formato](QDialog &d) {
        // A list without the format is left untouched, so other combo boxes in the dialog keep
        // their choice.
        if (!formato.isEmpty())
            for (QComboBox *c : d.findChildren<QComboBox *>())
                if (c->findText(formato) >= 0)
                    c->setCurrentIndex(c->findText(formato));
        return 1;
    };
}

void DocumentoTeste::SetUp()
{
    // The virtual call is made here and not in a constructor, so a derived test's fixtures are
    // used.
    loja = std::make_unique<vendasteste::Loja>(fixturas());
    ASSERT_TRUE(loja->erro.isEmpty()) << loja->erro.toStdString();
    FormatoImpressao = 0;
    EscolherFormato = false;
    MsgListaPadrao.clear();
    respostas = std::make_unique<ui::ModalAnswers>();
    respostas->add(QStringLiteral("Erro"), [this](QDialog &d) {
        for (const QLabel *l : d.findChildren<QLabel *>())
            erros << l->text();
        return 1;
    });
    respostas->add(QStringLiteral("TFrmPreviewFR"), [this](QDialog &d) {
        auto &f = static_cast<TFrmPreviewFR &>(d);
        folhas.push_back(f.Prepared());
        emails << f.EmailDestino;
        return 2;
    });
    relcupom::setImpressaoDireta(
        [this](const vxreport::PreparedReport &p, const QString &) { recibosJanela.push_back(p); });
}

void DocumentoTeste::TearDown()
{
    // The hook and the handlers capture this object, so both are removed before it goes away.
    relcupom::setImpressaoDireta(nullptr);
    respostas.reset();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    loja.reset();
}

int DocumentoTeste::perguntas() const
{
    int n = 0;
    // The comparison adds 1 for each window with that title and 0 for the others.
    for (const ui::OpenedWindow &w : respostas->opened())
        n += w.title == QStringLiteral("Impressão");
    return n;
}

QString DocumentoTeste::textoFolha(const QString &nome)
{
    if (folhas.empty())
        return QString();
    vxreport::savePdf(folhas.back(), loja->caminho(nome));
    return testutil::runOutput(QStringLiteral("pdftotext"),
                               {QStringLiteral("-layout"), loja->caminho(nome), QStringLiteral("-")});
}

QList<double> DocumentoTeste::topos(const QString &texto) const
{
    QList<double> r;
    // Needs a caught sheet with at least one page; unlike textoFolha, it does not check for an
    // empty list.
    for (const vxreport::Primitive &p : folhas.back().pages.front().items)
        if (p.kind == vxreport::Primitive::Text && p.text == texto)
            r << p.pageRect().top();
    return r;
}

double DocumentoTeste::topo(const QString &texto) const
{
    return topos(texto).value(0, -1);
}

QString DocumentoTeste::textoRecibo(const vxreport::PreparedReport &p) const
{
    QStringList linhas;
    for (const vxreport::Page &pg : p.pages)
        for (const vxreport::Primitive &it : pg.items)
            if (it.kind == vxreport::Primitive::Text)
                linhas << it.text;
    return linhas.join(QLatin1Char('\n'));
}

} // namespace documentosteste
