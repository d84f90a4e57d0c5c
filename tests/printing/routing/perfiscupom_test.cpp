// The printer profiles reached by name (the configuration window's calls),
// the wrapped-text measure of the sheets and the fiscal receipt's mail kind.
#include "cupomfixture.h"
#include "entrypoints.h"
#include "perfiscupom.h"
#include "printing_install.h"
#include "vendas_teste.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"
#include "vx_relcupom.h"

#include <QFile>

namespace {

// Each test runs with a fixed set of printers and with the named printing calls installed, so that
// RunCall can reach them by their text.
class PerfisCupomTest : public CupomTest
{
  protected:
    void SetUp() override
    {
        CupomTest::SetUp();
        os::setPrinterSystem(&impressoras);
        InstallPrinting();
    }
    // The global pointer is withdrawn while the printer object it points to, a member of this
    // fixture, still exists.
    void TearDown() override
    {
        os::setPrinterSystem(nullptr);
        CupomTest::TearDown();
    }
    // Replaces the whole file, so keys from an earlier text are gone. The QFile closes when the
    // method returns, which puts the text on disk before the tested code reads it.
    void ini(const QString &texto)
    {
        QFile f(caminho(QStringLiteral("impressao.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    vendasteste::ImpressorasVenda impressoras;
};

TEST_F(PerfisCupomTest, RegisteredCallsReadTheFile)
{
    ini(QStringLiteral("[CUPOM_COZINHA2]\nIMPRESSORA=Termica\nFORMATO=5\nLARGURA=32\n[GERAL]\nMODELOVENDA=3\n"));
    // Perfil 2 picks the section CUPOM_COZINHA2. FORMATO is one above Modelo, so 5 in the file
    // gives 4 in the settings.
    QVariantMap v{{QStringLiteral("Perfil"), 2}, {QStringLiteral("Arquivo"), caminho(QStringLiteral("impressao.ini"))}};
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("Configurar"), v));
    EXPECT_EQ(CupomConfig().Modelo, 4);
    EXPECT_EQ(CupomConfig().Largura, 32);
    EXPECT_EQ(CupomConfig().PrinterIndex, 1);
    EXPECT_TRUE(CupomConfigurado);

    struct Caso
    {
        const char *secao, *chave;
        QVariant padrao;
        int valor;
    };
    for (const Caso &c : {Caso{"GERAL", "MODELOVENDA", QVariant(), 3},
                          Caso{"GERAL", "FORMACREDITO", QVariant(), 3},  // the key's own default
                          Caso{"RELATORIOS", "CANCELA_ITEM", QVariant(), 2},
                          Caso{"GERAL", "NADA", QVariant(7), 7},         // the caller's default
                          Caso{"GERAL", "NADA", QVariant(), 0}}) {
        QVariantMap l{{QStringLiteral("Secao"), QString::fromLatin1(c.secao)},
                      {QStringLiteral("Chave"), QString::fromLatin1(c.chave)}};
        // Without a Padrao entry the call falls back to the key's own default, or to 0 for a key
        // such as NADA that has none.
        if (c.padrao.isValid())
            l[QStringLiteral("Padrao")] = c.padrao;
        ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("LerImpressao"), l));
        // The answer comes back in the same map that carried the question, under Valor.
        EXPECT_EQ(l.value(QStringLiteral("Valor")).toInt(), c.valor) << c.secao << "/" << c.chave;
    }
}

TEST_F(PerfisCupomTest, WrappedTextPushesLabelsDown)
{
    const QString curto = QStringLiteral("RUA A, 10 - CENTRO - CAMPINAS/SP");
    const QString longo = curto + QStringLiteral(" - PERTO DA ESTAÇÃO RODOVIÁRIA E DO MERCADO MUNICIPAL DA CIDADE");
    // The short address fits and gives 0. The long one wraps and gives 18, the fourth argument, as
    // the distance to push.
    EXPECT_EQ(LarguraTexto(curto, 480, 20, 18, QStringLiteral("Arial"), 9, false, false), 0);
    EXPECT_EQ(LarguraTexto(longo, 480, 20, 18, QStringLiteral("Arial"), 9, false, false), 18);
    // A bigger type wraps sooner; an empty text never pushes.
    EXPECT_EQ(LarguraTexto(curto, 200, 20, 18, QStringLiteral("Arial"), 14, true, false), 18);
    EXPECT_EQ(LarguraTexto(QString(), 480, 20, 18, QStringLiteral("Arial"), 9, false, false), 0);
}

TEST_F(PerfisCupomTest, FiscalReceiptPreviewMailsADanfe)
{
    ini(QStringLiteral("[CUPOM_FISCAL]\nIMPRESSORA=Termica\nFORMATO=3\nLARGURA=80\n"));
    // The question mark shows that the empty value expected at the end was really copied from
    // preview_tipoemail.
    QString tipo, tipoDepois = QStringLiteral("?");
    // The answer is queued before cupom_end opens the preview, and it reads TipoEmail while the
    // window still exists.
    respostas->add(QStringLiteral("TFrmPreviewFR"), [&tipo](QDialog &d) {
        tipo = static_cast<TFrmPreviewFR &>(d).TipoEmail;
        return 2;
    });
    CupomStartNFCe();
    EXPECT_EQ(CupomConfig().Modelo, 2);
    EXPECT_EQ(CupomConfig().Largura, 80);
    cupom_text(QStringLiteral("DANFE NFC-e"), 0);
    cupom_end(true, false, QString());
    tipoDepois = preview_tipoemail;
    EXPECT_EQ(tipo, QStringLiteral("danfe"));
    EXPECT_TRUE(tipoDepois.isEmpty());
}

} // namespace
