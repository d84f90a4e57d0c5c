/*
 * Checks how the settings in impressao.ini decide whether a document is printed, whether the user
 * is asked first, and on which format and printer it comes out. A test writes the file, queues the
 * answers for the windows it expects, calls the routing or profile functions, and then reads the
 * global state they leave, such as FormatoImpressao and CupomConfig(). IniciaImpressora has to run
 * before ConfirmaImpressao when the question should offer the list of formats. The globals carry
 * over from one call to the next, and several checks depend on that, so the order of steps inside
 * a test matters.
 */
#include "cupomfixture.h"
#include "entrypoints.h"
#include "impressaoini.h"
#include "perfiscupom.h"
#include "printing_install.h"
#include "platform/os/printers.h"
#include "roteamento.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"
#include "vx_relcupom.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>

namespace {

// Two printers in a fixed order. The default is at index 0 and Termica at index 1, so a profile
// that names Termica can be told from a fall back to the default.
class ImpressorasRoteamento : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override { return {QStringLiteral("Laser"), QStringLiteral("Termica")}; }
    QString defaultPrinter() const override { return QStringLiteral("Laser"); }
    os::PrinterDetails details(const QString &) const override
    {
        return {QStringLiteral("ipp://x/ipp"), false, 800};
    }
};

class RoteamentoTest : public CupomTest
{
  protected:
    // These three globals outlive a test, so they are put back here. Otherwise a format chosen in
    // one test would be the starting format of the next.
    void SetUp() override
    {
        CupomTest::SetUp();
        os::setPrinterSystem(&impressoras);
        FormatoImpressao = 0;
        EscolherFormato = false;
        MsgListaPadrao.clear();
    }
    void TearDown() override
    {
        os::setPrinterSystem(nullptr);
        CupomTest::TearDown();
    }
    // A failed ASSERT in this helper ends only the helper, not the test that called it. Opening
    // for writing empties the file first, so each call leaves just the keys of its own text.
    void ini(const QString &texto)
    {
        QFile f(caminho(QStringLiteral("impressao.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    // Counts the question windows since the test began, not since the last call. To show that a
    // step asks nothing, compare the count before and after it.
    int perguntas() const
    {
        int n = 0;
        for (const ui::OpenedWindow &w : respostas->opened())
            n += w.title == QStringLiteral("Impressão");
        return n;
    }
    ImpressorasRoteamento impressoras;
};

// The format list's item picked by its text, then confirmed.
ui::ModalAnswer escolhe(const QString &formato)
{
    // The format is captured by value because the answer runs later, when the window opens, after
    // this function has returned.
    return [formato](QDialog &d) {
        // Only a list that holds the text is changed. findText gives -1 for the others, which keep
        // their selection.
        for (QComboBox *c : d.findChildren<QComboBox *>())
            if (c->findText(formato) >= 0)
                c->setCurrentIndex(c->findText(formato));
        return 1;
    };
}

TEST_F(RoteamentoTest, WithoutAFileEachKindTakesItsDefault)
{
    struct Caso
    {
        const char *tipo;
        int escolha;
    };
    // Choice 2 means the document is not printed, so RelatorioImprimir is false just for those
    // rows. An empty or unknown code gets 0 and still counts as printable.
    for (const Caso &c : {Caso{"VEN", 0}, Caso{"ETP", 2}, Caso{"CAC", 2}, Caso{"CAI", 2}, Caso{"CON", 2},
                          Caso{"OSE", 0}, Caso{"", 0}, Caso{"XYZ", 0}}) {
        EXPECT_EQ(EscolhaRelatorio(QString::fromLatin1(c.tipo)), c.escolha) << c.tipo;
        EXPECT_EQ(RelatorioImprimir(QString::fromLatin1(c.tipo)), c.escolha != 2) << c.tipo;
    }
    // A direct print without a file prints on "FOLHA A4".
    ini(QStringLiteral("[RELATORIOS]\nRECIBO=1\n"));
    // The code REC reads the key RECIBO. Its value 1 prints without a window, and the format goes
    // from the 0 of SetUp to 1.
    EXPECT_TRUE(ConfirmaImpressao(QStringLiteral("Imprimir?"), false, QStringLiteral("REC")));
    EXPECT_EQ(FormatoImpressao, 1);
    EXPECT_EQ(perguntas(), 0);
}

TEST_F(RoteamentoTest, QuestionsAndFormats)
{
    // Routing 2 with a forced question still asks, and prints on yes.
    ini(QStringLiteral("[RELATORIOS]\nVENDA=2\n[GERAL]\nFORMATO=2\n"));
    // Answers are queued before the call that opens the window, since the call waits for one. Here
    // 1 means yes and, further down, 2 means no.
    respostas->add(QStringLiteral("Impressão"), 1);
    IniciaImpressora(true);
    // The format number is the position in this list plus one: FOLHA A4 is 1, MEIA FOLHA is 2 and
    // CUPOM is 3.
    EXPECT_EQ(MsgListaItens, (QStringList{"FOLHA A4", "MEIA FOLHA", "CUPOM"}));
    EXPECT_TRUE(ConfirmaImpressao(QStringLiteral("Imprimir a venda?"), true, QStringLiteral("VEN")));
    // Yes with the list untouched keeps the preselection (GERAL/FORMATO).
    EXPECT_EQ(FormatoImpressao, 2);
    // The same VENDA=2 without the forced question refuses at once. The count stays at 1, so no
    // window was opened.
    EXPECT_FALSE(ConfirmaImpressao(QStringLiteral("Imprimir a venda?"), false, QStringLiteral("VEN")));
    EXPECT_EQ(perguntas(), 1);

    // A format picked in the list.
    respostas->add(QStringLiteral("Impressão"), escolhe(QStringLiteral("CUPOM")));
    IniciaImpressora(true);
    EXPECT_TRUE(ConfirmaImpressao(QStringLiteral("Imprimir?"), false, QStringLiteral("OSE")));
    EXPECT_EQ(FormatoImpressao, 3);

    // Without the list the format of the previous document stays; no keeps it too.
    respostas->add(QStringLiteral("Impressão"), 2);
    IniciaImpressora(false);
    EXPECT_TRUE(MsgListaItens.isEmpty());
    EXPECT_FALSE(ConfirmaImpressao(QStringLiteral("Imprimir?"), false, QStringLiteral("OSE")));
    EXPECT_EQ(FormatoImpressao, 3);
    respostas->add(QStringLiteral("Impressão"), 1);
    EXPECT_TRUE(ConfirmaImpressao(QStringLiteral("Imprimir?"), false, QStringLiteral("OSE")));
    EXPECT_EQ(FormatoImpressao, 3);

    // VENDA=1 with FORMATO=3: on the receipt, no question.
    ini(QStringLiteral("[RELATORIOS]\nVENDA=1\n[GERAL]\nFORMATO=3\n"));
    const int antes = perguntas();
    IniciaImpressora(true);
    // Set to another value first, so that the 3 expected below can only come from FORMATO in the
    // file.
    FormatoImpressao = 1;
    EXPECT_TRUE(ConfirmaImpressao(QStringLiteral("Imprimir?"), false, QStringLiteral("VEN")));
    EXPECT_EQ(FormatoImpressao, 3);
    EXPECT_EQ(perguntas(), antes);

    // Any other stored choice prints without asking and keeps the format.
    ini(QStringLiteral("[RELATORIOS]\nVENDA=7\n"));
    EXPECT_TRUE(ConfirmaImpressao(QStringLiteral("Imprimir?"), false, QStringLiteral("VEN")));
    EXPECT_EQ(FormatoImpressao, 3);
    EXPECT_EQ(perguntas(), antes);
}

TEST_F(RoteamentoTest, ProfilesLoadTheReceiptSettings)
{
    // No file: the empty printer name is reported and the current printer
    // taken, model 2 (Windows medium), width 76.
    CupomConfig().PrinterIndex = 7;
    Configurar(0);
    ASSERT_EQ(erros.size(), 1);
    // The two spaces are right: the empty printer name stands between them.
    EXPECT_TRUE(erros.first().contains(QStringLiteral("A impressora  não foi encontrada!")));
    EXPECT_TRUE(erros.first().contains(QStringLiteral("O sistema usará a impressora padrão.")));
    erros.clear();
    EXPECT_EQ(CupomConfig().PrinterIndex, os::selectedPrinter());
    EXPECT_EQ(CupomConfig().Modelo, 2);
    EXPECT_EQ(CupomConfig().Largura, 76);
    EXPECT_EQ(CupomConfig().MgInferior, 10);
    EXPECT_TRUE(CupomConfig().QuebraPagina);
    EXPECT_TRUE(CupomConfigurado);

    // Profile 1 reads CUPOM_COZINHA1 and profile 2 reads CUPOM_COZINHA2. FORMATO=1 becomes Modelo
    // 0, one less than the stored number.
    ini(QStringLiteral("[CUPOM_COZINHA1]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=40\nCORTE=2\nPORTA=LPT1\n"
                       "QUEBRAPAGINA=0\n[CUPOM_COZINHA2]\nIMPRESSORA=Termica\nFORMATO=9\nLARGURA=48\n"));
    Configurar(1);
    EXPECT_EQ(CupomConfig().PrinterIndex, 1);
    EXPECT_EQ(CupomConfig().Modelo, 0);
    EXPECT_EQ(CupomConfig().Largura, 40);
    EXPECT_EQ(CupomConfig().CortaPapel, 2);
    EXPECT_EQ(CupomConfig().Printer, QStringLiteral("LPT1"));
    EXPECT_FALSE(CupomConfig().QuebraPagina);
    // FORMATO 9 keeps the model of the profile loaded before.
    Configurar(2);
    // Only the model is kept. The width still comes from the new section, 48 in place of 40.
    EXPECT_EQ(CupomConfig().Modelo, 0);
    EXPECT_EQ(CupomConfig().Largura, 48);
    // The engine's own section of the program's INI file is left alone.
    EXPECT_EQ(LoadConfig(QStringLiteral("VXCUPOM"), QStringLiteral("LARGURA"), -1).toInt(), -1);
}

TEST_F(RoteamentoTest, TheTableHoldsEveryKeyOnce)
{
    struct Caso
    {
        const char *secao;
        const char *chave;
        const char *padrao;
    };
    for (const Caso &c : {Caso{"GERAL", "MODELOVENDA", "1"}, Caso{"GERAL", "FORMACREDITO", "3"},
                          Caso{"CUPOM_TODOS", "PREVIEW", "1"}, Caso{"CUPOM_FISCAL", "FORMATO", "3"},
                          Caso{"CUPOM_COZINHA3", "ATIVA", "1"}, Caso{"CUPOM_PADRAO", "LARGURA", "76"},
                          Caso{"RELATORIOS", "ETIQUETA_PRODUCAO", "2"}, Caso{"RELATORIOS", "VENDA", "0"}}) {
        // The lookup gives the default as text, or a null pointer when the section has no such
        // key. The null check must stop the test before the text is compared.
        const char *p = PadraoImpressao(c.secao, c.chave);
        ASSERT_NE(p, nullptr) << c.secao << "/" << c.chave;
        EXPECT_STREQ(p, c.padrao) << c.secao << "/" << c.chave;
    }
    // Sections do not share one set of keys: ATIVA has a default in CUPOM_COZINHA3 but none in
    // CUPOM_PADRAO.
    EXPECT_EQ(PadraoImpressao("CUPOM_PADRAO", "ATIVA"), nullptr);
    EXPECT_EQ(PadraoImpressao("CUPOM_FISCAL", "SETORES"), nullptr);
    EXPECT_EQ(PadraoImpressao("GERAL", "NADA"), nullptr);
    EXPECT_EQ(ChaveRelatorio(QStringLiteral("SAT")), QStringLiteral("EXTRATO_SAT"));
}

// The printer profiles reached by name (the configuration window's calls),
// the wrapped-text measure of the sheets and the fiscal receipt's mail kind.

TEST_F(RoteamentoTest, RegisteredCallsReadTheFile)
{
    // SetUp does not install the named calls, so this must come before the first RunCall.
    InstallPrinting();
    ini(QStringLiteral("[CUPOM_COZINHA2]\nIMPRESSORA=Termica\nFORMATO=5\nLARGURA=32\n[GERAL]\nMODELOVENDA=3\n"));
    QVariantMap v{{QStringLiteral("Perfil"), 2}, {QStringLiteral("Arquivo"), caminho(QStringLiteral("impressao.ini"))}};
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("Configurar"), v));
    EXPECT_EQ(CupomConfig().Modelo, 4);
    EXPECT_EQ(CupomConfig().Largura, 32);
    // Termica is the second name in the printer list, hence index 1.
    EXPECT_EQ(CupomConfig().PrinterIndex, 1);
    EXPECT_TRUE(CupomConfigurado);

    struct Caso
    {
        const char *secao, *chave;
        QVariant padrao;
        int valor;
    };
    // MODELOVENDA has the default 1, so the 3 in the first row must come from the file. The other
    // rows ask for keys that the file does not hold.
    for (const Caso &c : {Caso{"GERAL", "MODELOVENDA", QVariant(), 3},
                          Caso{"GERAL", "FORMACREDITO", QVariant(), 3},  // the key's own default
                          Caso{"RELATORIOS", "CANCELA_ITEM", QVariant(), 2},
                          Caso{"GERAL", "NADA", QVariant(7), 7},         // the caller's default
                          Caso{"GERAL", "NADA", QVariant(), 0}}) {
        QVariantMap l{{QStringLiteral("Secao"), QString::fromLatin1(c.secao)},
                      {QStringLiteral("Chave"), QString::fromLatin1(c.chave)}};
        if (c.padrao.isValid())
            l[QStringLiteral("Padrao")] = c.padrao;
        // RunCall writes its result into the map it is given, so the map has to be a variable that
        // can be read afterwards.
        ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("LerImpressao"), l));
        EXPECT_EQ(l.value(QStringLiteral("Valor")).toInt(), c.valor) << c.secao << "/" << c.chave;
    }
}

TEST_F(RoteamentoTest, WrappedTextPushesLabelsDown)
{
    const QString curto = QStringLiteral("RUA A, 10 - CENTRO - CAMPINAS/SP");
    const QString longo = curto + QStringLiteral(" - PERTO DA ESTAÇÃO RODOVIÁRIA E DO MERCADO MUNICIPAL DA CIDADE");
    // Both texts are measured with the same sizes and type, so the length alone turns 0 into 18.
    EXPECT_EQ(LarguraTexto(curto, 480, 20, 18, QStringLiteral("Arial"), 9, false, false), 0);
    EXPECT_EQ(LarguraTexto(longo, 480, 20, 18, QStringLiteral("Arial"), 9, false, false), 18);
    // A bigger type wraps sooner; an empty text never pushes.
    EXPECT_EQ(LarguraTexto(curto, 200, 20, 18, QStringLiteral("Arial"), 14, true, false), 18);
    EXPECT_EQ(LarguraTexto(QString(), 480, 20, 18, QStringLiteral("Arial"), 9, false, false), 0);
}

TEST_F(RoteamentoTest, FiscalReceiptPreviewMailsADanfe)
{
    ini(QStringLiteral("[CUPOM_FISCAL]\nIMPRESSORA=Termica\nFORMATO=3\nLARGURA=80\n"));
    QString tipo, tipoDepois = QStringLiteral("?");
    // The cast relies on the answer being used just for the preview window. The type is copied out
    // here because the window may be gone once cupom_end returns.
    respostas->add(QStringLiteral("TFrmPreviewFR"), [&tipo](QDialog &d) {
        tipo = static_cast<TFrmPreviewFR &>(d).TipoEmail;
        return 2;
    });
    // Loads the CUPOM_FISCAL profile and opens the receipt, so it comes before the text and the
    // end. FORMATO=3 gives Modelo 2.
    CupomStartNFCe();
    EXPECT_EQ(CupomConfig().Modelo, 2);
    EXPECT_EQ(CupomConfig().Largura, 80);
    cupom_text(QStringLiteral("DANFE NFC-e"), 0);
    cupom_end(true, false, QString());
    // The mail kind applies to one preview only: it is danfe while the window is open and empty
    // again after cupom_end.
    tipoDepois = preview_tipoemail;
    EXPECT_EQ(tipo, QStringLiteral("danfe"));
    EXPECT_TRUE(tipoDepois.isEmpty());
}

} // namespace
