// The screen's prints and XML files: the DAMDFE and event prints taken from
// the archive and handed to the print services, and the manifest's XML
// written to files and read back into the archive.
#include "mdfe_operacoes.h"

#include "bibmdfe_emissao.h"
#include "bibmdfe_eventos.h"
#include "bibmdfe_impressao.h"
#include "entrypoints.h"
#include "mdfeeventomdfe.h"
#include "mdfemodelo.h"
#include "radumdfe.h"
#include "radumdfedamdferlclass.h"
#include "radumdfemanifestos.h"
#include "testutil.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_lib.h"

#include "platform/ui/form.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include <tuple>

namespace {

using namespace mdfeemissao;

class MdfeImpressao : public MdfeOperacoes
{
  protected:
    void SetUp() override
    {
        MdfeOperacoes::SetUp();
        if (HasFatalFailure())
            return;
        // The print services: what the component holds when they are called.
        for (const char *nome : {"radu_imprimirdamdfe", "radu_imprimireventomdfe"})
            entrypoints::RegisterPrint(u(nome), [this, nome](const QVariantList &args) {
                mdfe::TRADuMDFe &c = mdf();
                QString linha = u(nome) + u("|") + QString::number(c.Manifestos().Count());
                if (c.Manifestos().Count() > 0)
                    linha += u("|") + QString::number(c.Manifestos().Items(0).MDFe().Ide.nMDF);
                for (int i = 0; i < c.EventoMDFe().Evento.Count(); ++i)
                    linha += u("|") + c.EventoMDFe().Evento.Items(i)->InfEvento.TipoEvento();
                impressoes << linha;
                EXPECT_EQ(args.value(3).value<QObject *>(), static_cast<QObject *>(&c));
                if (QLatin1String(nome) == QLatin1String("radu_imprimireventomdfe") &&
                    c.EventoMDFe().Evento.Count()) {
                    // Saved as PDF through the printer of the component.
                    mdfe::TRADuMDFeDAMDFeRL impressora;
                    impressora.SetRADuMDFe(&c);
                    impressora.SetPathPDF(pasta.path());
                    impressora.ImprimirEVENTOPDF();
                    pdfEvento = impressora.ArquivoPDF();
                }
            });
        respostaArquivo();
    }
    void respostaArquivo()
    {
        respostas->add(u("QFileDialog"), [this](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            if (!escolhePasta) {
                // The dialog only fills in its name field while that has no focus.
                if (QWidget *w = fd.focusWidget())
                    w->clearFocus();
                fd.selectFile(escolhido);
                return int(QDialog::Accepted);
            }
            fd.setDirectory(escolhido);
            d.accept();
            return d.result();
        });
    }
    void TearDown() override
    {
        for (const char *nome : {"radu_imprimirdamdfe", "radu_imprimireventomdfe"})
            entrypoints::Unregister(u(nome));
        MdfeOperacoes::TearDown();
    }
    void digitar(const char *titulo, const QString &texto)
    {
        respostas->add(u(titulo), [texto](QDialog &d) {
            auto &f = dynamic_cast<TFormValue &>(d);
            if (auto *e = qobject_cast<QLineEdit *>(f.Input))
                e->setText(texto);
            return ui::mrOk;
        });
    }
    // The file dialogs choose this path (a folder for the folder picker).
    void escolherArquivo(const QString &caminho, bool pasta = false)
    {
        escolhido = caminho;
        escolhePasta = pasta;
    }

    QString escolhido;
    bool escolhePasta = false;
    QStringList impressoes;
    QString pdfEvento;
};

TEST_F(MdfeImpressao, damdfe_cancelamento_e_encerramento)
{
    selecionar(kCompleto);
    MDFeRADU_Damdfe();
    EXPECT_EQ(dialogos, QStringList{u("ERRO Erro: O XML do MDF-e não foi gerado, impossível imprimir!")});
    EXPECT_TRUE(impressoes.isEmpty());

    // Generated, not yet authorised: the DAMDFE prints.
    MDFeRADU_GerarXML();
    selecionar(kCompleto);
    dialogos.clear();
    entrypoints::RunPrint(u("MDFeRADU_Damdfe"), {});
    ASSERT_EQ(impressoes.size(), 1) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(impressoes.at(0), u("radu_imprimirdamdfe|1|15"));

    // Never cancelled: the message, no print.
    MDFeRADU_ImprimirCancelamento();
    EXPECT_EQ(
        dialogos.last(),
        u("ERRO Erro: O XML de cancelamento do MDF-e não foi gerado, ele pode não ter sido cancelado!"));
    EXPECT_EQ(impressoes.size(), 1);

    // Sent and closed: the closure prints with its manifest.
    MDFeRADU_TransmitirXML();
    selecionar(kCompleto);
    digitar("Cidade de Encerramento", u("Joinville"));
    digitar("UF de Encerramento", u("SC"));
    MDFeRADU_Encerrar();
    ASSERT_EQ(col("MDF_INT_STATUS"), u("ENCERRADO")) << dialogos.join(u("\n")).toStdString();
    selecionar(kCompleto);
    entrypoints::RunPrint(u("MDFeRADU_ImprimirEncerramento"), {});
    ASSERT_EQ(impressoes.size(), 2) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(impressoes.at(1), u("radu_imprimireventomdfe|1|15|110112"));
    if (testutil::haveTools({"pdftotext"})) {
        const QString t = testutil::runOutput(u("pdftotext"), {u("-layout"), pdfEvento, u("-")})
                              .replace(QRegularExpression(u("\\s+")), u(" "));
        EXPECT_TRUE(t.contains(u("Código do Município : 4209102"))) << t.toStdString();
        EXPECT_TRUE(t.contains(u("EMITENTE")));
    }
}

TEST_F(MdfeImpressao, arquivos_xml)
{
    selecionar(kCompleto);
    MDFeRADU_GerarXML();
    const QString chave = col("MDF_ENVIO_CHAVE");
    ASSERT_EQ(chave.size(), 44);
    auto pasta = testutil::tempDir();
    const QString dir = pasta->path() + u("/");

    // One, under the proposed name.
    selecionar(kCompleto);
    escolherArquivo(dir + chave + u("-mdfe.xml"));
    MDFeRADU_ArquivoXML(false, false);
    const QString salvo = dir + chave + u("-mdfe.xml");
    ASSERT_TRUE(QFile::exists(salvo)) << dialogos.join(u("\n")).toStdString();
    EXPECT_TRUE(QString::fromUtf8(testutil::readFile(salvo)).contains(chave));
    QFile::remove(salvo);

    // All: every row under its key as the column holds it. A row with XML
    // and no key writes "-mdfe.xml"; a row with a key but no XML anywhere
    // writes nothing; a key with a folder separator names no file.
    exec(u("UPDATE MDFE SET MDF_ENVIO_XML = '<MDFe/>', MDF_ENVIO_CHAVE = '../x' WHERE MDF_UUID = '") +
         u(kSimples) + u("'"));
    const char *const semChave = "0000000a-0000-0000-0000-0000000000f1";
    const char *const semXML = "0000000a-0000-0000-0000-0000000000f2";
    for (const auto &[uuid, chaveLinha, xml] :
         {std::tuple{semChave, u("NULL"), u("'<MDFe/>'")},
          std::tuple{semXML, u("'") + chaveDe(77, 7654321) + u("'"), u("NULL")}})
        exec(u("INSERT INTO MDFE (MDF_UUID, MDF_VERSAO, MDF_TPAMB, MDF_MODELO, MDF_SERIE, MDF_NMDF, MDF_CMDF, "
               "MDF_DEMI, MDF_HEMI, MDF_TPEMIS, MDF_UFINI, MDF_UFFIM, MDV_UUID, MDF_ENVIO_CHAVE, MDF_ENVIO_XML) "
               "VALUES ('") +
             u(uuid) + u("', 3.00, 2, '58', 1, 0, 1, '2026-12-14', '10:00:00', 1, 'PR', 'PR', "
                         "'0000000b-0000-0000-0000-000000000001', ") +
             chaveLinha + u(", ") + xml + u(")"));
    DM->DataCase.OpenDataSetSQL(u("MDF"),
                                u("WHERE MDF_UUID IN ('") + u(kCompleto) + u("', '") + u(kSimples) + u("', '") +
                                    u(semChave) + u("', '") + u(semXML) + u("')"),
                                0, {});
    DM->MDF.First();
    dialogos.clear();
    escolherArquivo(pasta->path(), true);
    MDFeRADU_ArquivoXML(false, true);
    EXPECT_EQ(QDir(pasta->path()).entryList(QDir::Files, QDir::Name),
              (QStringList{u("-mdfe.xml"), chave + u("-mdfe.xml")}));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(dir + u("-mdfe.xml"))).trimmed().endsWith(u("<MDFe/>")), true);
    EXPECT_FALSE(QFile::exists(pasta->path() + u("/../x-mdfe.xml")));
    // Only the question: no closing message.
    EXPECT_EQ(dialogos, QStringList{u("? Salvar XML: Deseja salvar os xmls dos MDF-e no caminho selecionado?")});
    QFile::remove(dir + u("-mdfe.xml"));

    // Open: the chosen file is archived for the selected manifest, whatever
    // manifest it holds.
    selecionar(kCompleto);
    const QStringList antes = arquivo();
    escolherArquivo(salvo);
    MDFeRADU_ArquivoXML(true, false);
    ASSERT_EQ(arquivo().size(), antes.size() + 1) << dialogos.join(u("\n")).toStdString();
    EXPECT_TRUE(arquivo().last().startsWith(u("GERAR|ARQUIVO CARREGADO COM SUCESSO|") + chave));

    const QString original = QString::fromUtf8(testutil::readFile(salvo));
    const QString outraChave = chaveDe(99, 12345678);
    for (const QString &texto :
         {QString(original).replace(u("<CNPJ>11222333000181</CNPJ>"), u("<CNPJ>11444777000161</CNPJ>")),
          QString(original).replace(chave, outraChave)}) {
        ASSERT_NE(texto, original);
        const QString outro = dir + u("outro.xml");
        QFile f(outro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
        f.close();
        const qsizetype agora = arquivo().size();
        dialogos.clear();
        escolherArquivo(outro);
        MDFeRADU_ArquivoXML(true, false);
        ASSERT_EQ(arquivo().size(), agora + 1) << dialogos.join(u("\n")).toStdString();
        EXPECT_TRUE(arquivo().last().startsWith(u("GERAR|ARQUIVO CARREGADO COM SUCESSO|")));
        EXPECT_FALSE(dialogos.join(u("\n")).contains(u("ERRO")));
    }

    // A file that is no manifest goes to the error handler; a name that does
    // not exist does nothing. The archive stays as it was.
    const QStringList agora = arquivo();
    const QString nada = dir + u("nada.xml");
    QFile f(nada);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<nada/>");
    f.close();
    escolherArquivo(nada);
    EXPECT_THROW(MDFeRADU_ArquivoXML(true, false), rtl::Exception);
    dialogos.clear();
    escolherArquivo(dir + u("nao-existe.xml"));
    MDFeRADU_ArquivoXML(true, false);
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(arquivo(), agora);
}

} // namespace
