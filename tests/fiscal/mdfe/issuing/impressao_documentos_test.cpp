// The program's own DAMDFE and event printouts of the manifest component:
// PDFs read back (the key's bar code decoded from a rendered page, the event's
// texts), previews with their titles from the screen's prints and the
// archive's report hook, the routines' messages, and the accountant's month
// with the DAMDFE beside the manifest's XML.
#include "mdfe_operacoes.h"

#include "arquivos_contador.h"
#include "bibmdfe_emissao.h"
#include "bibmdfe_eventos.h"
#include "bibmdfe_impressao.h"
#include "dm.h"
#include "entrypoints.h"
#include "mdfeeventomdfe.h"
#include "radumdfe.h"
#include "radumdfedamdferlclass.h"
#include "radumdfemanifestos.h"
#include "testutil.h"
#include "vx_comboradiobox.h"
#include "vx_datacase.h"
#include "vx_dialog_form.h"
#include "vx_lib.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"
#include "vx_radu_documentos.h"

#include "platform/ui/form.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

namespace {

using namespace mdfeemissao;

QVariant componente(mdfe::TRADuMDFe &m)
{
    return QVariant::fromValue<QObject *>(static_cast<QObject *>(&m));
}

// The text of a PDF with its runs of blanks made one.
QString textoPdf(const QString &pdf)
{
    return testutil::pdfText(pdf).replace(QRegularExpression(u("\\s+")), u(" "));
}

// The bar codes of the PDF's first page rendered at 300 dpi.
QStringList codigosDaPagina(const QString &pdf, const QString &pasta)
{
    const QString base = pasta + u("/pagina");
    testutil::runOutput(u("pdftoppm"), {u("-r"), u("300"), u("-f"), u("1"), u("-l"), u("1"), u("-png"),
                                        u("-singlefile"), pdf, base});
    return testutil::runOutput(u("zbarimg"), {u("--raw"), u("-q"), base + u(".png")})
        .split(u("\n"), Qt::SkipEmptyParts);
}

class MdfeImpressaoDocumentos : public MdfeOperacoes
{
  protected:
    void SetUp() override
    {
        MdfeOperacoes::SetUp();
        if (HasFatalFailure())
            return;
        respostas->add(u("TFrmPreviewFR"), [this](QDialog &d) {
            auto &f = static_cast<TFrmPreviewFR &>(d);
            previas << f.windowTitle() + u("|") + f.EmailDestino + u("|") +
                           QString::number(f.Prepared().pageCount());
            return int(ui::mrCancel);
        });
    }

    // The complete manifest generated, sent and authorised.
    QString transmitido()
    {
        selecionar(kCompleto);
        MDFeRADU_GerarTransmitir();
        EXPECT_EQ(col("MDF_INT_STATUS"), u("TRANSMITIDO")) << dialogos.join(u("\n")).toStdString();
        selecionar(kCompleto);
        dialogos.clear();
        return col("MDF_ENVIO_CHAVE");
    }

    // "Visualizando <title>|<e-mail>|<pages>" of each preview shown.
    QStringList previas;
};

TEST_F(MdfeImpressaoDocumentos, as_tres_mensagens)
{
    mdf().Manifestos().Clear();
    mdf().EventoMDFe().Evento.Clear();
    radu_imprimirdamdfe(QString(), QString(), QString(), &mdf());
    radu_imprimireventomdfe(QString(), QString(), QString(), &mdf());
    // No component: nothing at all.
    radu_imprimirdamdfe(QString(), QString(), QString(), nullptr);
    entrypoints::RunPrint(u("radu_imprimireventomdfe"), {QString(), QString(), QString(), QVariant()});
    EXPECT_EQ(dialogos, (QStringList{u("ERRO Erro: Nenhum MDF-e carregado para imprimir o DAMDFe!"),
                                     u("ERRO Erro: Nenhum MDF-e carregado para imprimir o evento!")}));
    // A manifest but no event.
    selecionar(kCompleto);
    MDFeRADU_GerarXML();
    ASSERT_EQ(mdf().Manifestos().Count(), 1) << dialogos.join(u("\n")).toStdString();
    mdf().EventoMDFe().Evento.Clear();
    dialogos.clear();
    entrypoints::RunPrint(u("radu_imprimireventomdfe"), {QString(), QString(), QString(), componente(mdf())});
    EXPECT_EQ(dialogos, QStringList{u("ERRO Erro: Nenhum xml de evento de MDF-e carregado para imprimir!")});
    EXPECT_TRUE(previas.isEmpty());
    EXPECT_EQ(mdf().DAMDFE(), nullptr);
}

TEST_F(MdfeImpressaoDocumentos, damdfe_em_pdf_e_na_previa)
{
    selecionar(kCompleto);
    MDFeRADU_GerarXML();
    const QString chave = col("MDF_ENVIO_CHAVE");
    ASSERT_EQ(chave.size(), 44);
    ASSERT_EQ(mdf().Manifestos().Count(), 1);

    // As PDF: into the folder of the file given, under the key's name; no
    // preview, and the printer leaves the component.
    auto saida = testutil::tempDir();
    const QString pastaPdf = saida->path() + u("/damdfe");
    entrypoints::RunPrint(
        u("radu_imprimirdamdfe"),
        {u("/nao/existe/logo.png"), pastaPdf + u("/qualquer nome.pdf"), QString(), componente(mdf())});
    const QString pdf = pastaPdf + u("/") + chave + u("-mdfe.pdf");
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(QDir(pastaPdf).entryList(QDir::Files), QStringList{chave + u("-mdfe.pdf")});
    EXPECT_TRUE(previas.isEmpty());
    EXPECT_EQ(mdf().DAMDFE(), nullptr);
    if (testutil::haveTools({"pdftotext"})) {
        EXPECT_TRUE(textoPdf(pdf).contains(u("DAMDFE"), Qt::CaseInsensitive));
    }
    if (testutil::haveTools({"pdftoppm", "zbarimg"})) {
        EXPECT_TRUE(codigosDaPagina(pdf, saida->path()).contains(chave)) << chave.toStdString();
    }

    // A PDF that cannot be written: the error passes on, and the printer is
    // unlinked and freed all the same.
    EXPECT_ANY_THROW(radu_imprimirdamdfe(QString(), u("/proc/nao/pode/x.pdf"), QString(), &mdf()));
    EXPECT_EQ(mdf().DAMDFE(), nullptr);

    // The screen's print and the archive list's report hook preview it.
    selecionar(kCompleto);
    entrypoints::RunPrint(u("MDFeRADU_Damdfe"), {});
    DM->DataCase.OpenDataSetSQL(u("XML"), u("WHERE XML_ID = :V"), 0, {{u("V"), u("MDFE_") + u(kCompleto)}});
    DM->XML.First();
    ASSERT_FALSE(DM->XML.IsEmpty());
    mdf().Manifestos().Clear();
    DM->DataCaseAfterReport(u("XML"), 0, QString());
    const QString esperado = u("Visualizando DAMDFE MDF. 15||");
    ASSERT_EQ(previas.size(), 2) << dialogos.join(u("\n")).toStdString();
    for (const QString &p : previas) {
        EXPECT_TRUE(p.startsWith(esperado)) << p.toStdString();
        EXPECT_GT(p.section(u("|"), 2).toInt(), 0) << p.toStdString();
    }
    EXPECT_EQ(mdf().Manifestos().Count(), 1) << "the archived manifest was loaded for the print";
    EXPECT_TRUE(preview_emaildestino.isEmpty());
    EXPECT_EQ(mdf().DAMDFE(), nullptr);
}

// The library's own DAMDFE print with the preview on goes to the program's
// preview the start-up set, as the DANFE's does, instead of refusing.
TEST_F(MdfeImpressaoDocumentos, previa_da_biblioteca_pelo_gancho_do_programa)
{
    ASSERT_TRUE(bool(mdfe::TRADuMDFeDAMDFeRL::Preview()));
    selecionar(kCompleto);
    MDFeRADU_GerarXML();
    ASSERT_EQ(mdf().Manifestos().Count(), 1) << dialogos.join(u("\n")).toStdString();
    {
        mdfe::TRADuMDFeDAMDFeRL damdfe;
        damdfe.SetRADuMDFe(&mdf());
        damdfe.MostraPreview = true;
        damdfe.ImprimirDAMDFe();
        damdfe.SetRADuMDFe(nullptr);
    }
    ASSERT_EQ(previas.size(), 1) << dialogos.join(u("\n")).toStdString();
    EXPECT_GT(previas.first().section(u("|"), 2).toInt(), 0) << previas.first().toStdString();
}

TEST_F(MdfeImpressaoDocumentos, cancelamento_em_pdf_e_na_previa)
{
    const QString chave = transmitido();
    ASSERT_EQ(chave.size(), 44);
    respostas->add(u("Justificativa"), [](QDialog &d) {
        auto &f = dynamic_cast<TFormValue &>(d);
        if (auto *e = qobject_cast<QLineEdit *>(f.Input))
            e->setText(u("Frete desistido"));
        return ui::mrOk;
    });
    MDFeRADU_Cancelar();
    ASSERT_EQ(col("MDF_INT_STATUS"), u("CANCELADO")) << dialogos.join(u("\n")).toStdString();

    // The screen's print of the cancellation: the preview with its title.
    selecionar(kCompleto);
    entrypoints::RunPrint(u("MDFeRADU_ImprimirCancelamento"), {});
    ASSERT_EQ(previas.size(), 1) << dialogos.join(u("\n")).toStdString();
    EXPECT_TRUE(previas.at(0).startsWith(u("Visualizando Evento Ref DAMDFE MDF-e 15||")))
        << previas.at(0).toStdString();
    EXPECT_EQ(previas.at(0).section(u("|"), 2), u("1"));

    // As PDF: the event's identifier names the file.
    ASSERT_EQ(mdf().EventoMDFe().Evento.Count(), 1);
    auto saida = testutil::tempDir();
    radu_imprimireventomdfe(QString(), saida->path() + u("/evento.pdf"), QString(), &mdf());
    const QStringList arquivos = QDir(saida->path()).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << dialogos.join(u("\n")).toStdString();
    EXPECT_TRUE(arquivos.at(0).endsWith(u("-procEventoMDFe.pdf"))) << arquivos.at(0).toStdString();
    EXPECT_TRUE(arquivos.at(0).contains(chave));
    EXPECT_EQ(previas.size(), 1);
    if (testutil::haveTools({"pdftotext"})) {
        const QString t = textoPdf(saida->path() + u("/") + arquivos.at(0));
        EXPECT_TRUE(t.contains(u("CANCELAMENTO"))) << t.toStdString();
        EXPECT_TRUE(t.contains(u("Motivo do Cancelamento : Frete desistido"))) << t.toStdString();
    }
}

TEST_F(MdfeImpressaoDocumentos, contador_com_pdf_escreve_o_damdfe_ao_lado_do_xml)
{
    if (!testutil::haveTools({"unzip"}))
        GTEST_SKIP() << "unzip missing";
    const QString chave = transmitido();
    ASSERT_EQ(chave.size(), 44);
    // The archive rows of the month the export asks for.
    exec(u("UPDATE XMLS SET XML_DATA = '2026-11-20' WHERE XML_ID = 'MDFE_") + u(kCompleto) + u("'"));
    ASSERT_TRUE(QFile::copy(testutil::buildPath() + u("/bin/terzip"), pasta.filePath(u("terzip"))));
    mdf().Manifestos().Clear();

    const QString zip = pasta.filePath(u("contador.zip"));
    QStringList perguntas{u("2"), u("11"), u("2026")};
    respostas->add(u("TFormValue"), [&](QDialog &d) {
        auto &f = static_cast<TFormValue &>(d);
        const QString texto = perguntas.isEmpty() ? QString() : perguntas.takeFirst();
        if (auto *c = qobject_cast<TVXComboRadioBox *>(f.Input))
            c->setCurrentIndex(int(c->Values().indexOf(texto)));
        else if (auto *e = qobject_cast<QLineEdit *>(f.Input))
            e->setText(texto);
        return int(ui::mrOk);
    });
    respostas->add(u("QFileDialog"), [&](QDialog &d) {
        if (auto *campo = static_cast<QFileDialog &>(d).findChild<QLineEdit *>(u("fileNameEdit")))
            campo->setText(zip);
        return int(QDialog::Accepted);
    });
    Gerarzipparaocontador1Click();
    EXPECT_EQ(dialogos.last(), u("INFO Concluído: Processo concluído!"));
    ASSERT_TRUE(QFileInfo(zip).isFile()) << dialogos.join(u("\n")).toStdString();

    const QString d = u("documentos_11_2026/MDFE/TRANSMITIDOS/");
    QStringList entradas =
        testutil::runOutput(u("unzip"), {u("-Z1"), zip}).split(u("\n"), Qt::SkipEmptyParts);
    entradas.sort();
    EXPECT_TRUE(entradas.contains(d + chave + u("-mdfe.xml"))) << entradas.join(u(" ")).toStdString();
    ASSERT_TRUE(entradas.contains(d + chave + u("-mdfe.pdf"))) << entradas.join(u(" ")).toStdString();
    EXPECT_TRUE(previas.isEmpty());
    if (testutil::haveTools({"pdftotext"})) {
        const QString pdf = pasta.filePath(u("lido.pdf"));
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QProcess unzip;
        unzip.start(u("unzip"), {u("-p"), zip, d + chave + u("-mdfe.pdf")});
        unzip.waitForFinished(60000);
        f.write(unzip.readAllStandardOutput());
        f.close();
        // The key printed in groups of four digits.
        QString grupos;
        for (int i = 0; i < chave.size(); i += 4)
            grupos += (i ? u(" ") : QString()) + chave.mid(i, 4);
        EXPECT_TRUE(textoPdf(pdf).contains(grupos)) << textoPdf(pdf).toStdString();
    }
}

} // namespace
