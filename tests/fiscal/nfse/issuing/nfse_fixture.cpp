/*
 * Builds the world an NFS-e test runs in and takes it down again. SetUp loads the invoices, fixes
 * the clocks, installs the component and points its city's provider at a fake server on this
 * machine, then registers handlers that answer each dialog and record it in the fixture's lists. A
 * test picks an invoice with selecionar, scripts the server with responder, runs the program's
 * code and reads back the lists, caminhos or coluna. The handlers capture the fixture, so TearDown
 * has to remove them before it goes.
 */
#include "nfse_fixture.h"

#include "chavesconfig.h"
#include "componente_nfse.h"
#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "nfse_install.h"
#include "parametros_nfse.h"
#include "radunfse.h"
#include "radunfsenotasfiscais.h"
#include "respostas_envio.h"
#include "testutil.h"
#include "vx_cripto.h"
#include "vx_datacase.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"
#include "vx_lib.h"

#include "platform/net/http.h"
#include "tests/db/fbtestdb.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace nfseemissao {

void NfseTest::SetUp()
{
    FiscalTest::SetUp();
    // A fatal failure in the base only leaves the base's own SetUp, so it has to be checked here
    // before going on without a database.
    if (HasFatalFailure())
        return;
    {
        // The block ends this connection before the program's own data access goes on.
        fbtest::Database db(path);
        for (const QString &sql : apptest::statementsOf(testutil::fixture(u("db/nfse.sql"))))
            db.execute(sql);
    }
    // The pre-issue checks list what they find in the in-memory tables.
    temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    // Both passwords are stored encrypted, as the program expects to read them, and differ so that
    // a test can tell which one was used.
    mudar(u("UPDATE REGISTRO SET REG_NFSE_SENHA = '") +
          Encripta(u("senha-web"), ChaveConfig(TChaveConfig::Nfse)) + u("' WHERE REG_CODIGO = 1"));
    mudar(u("UPDATE CONFIGURA SET CFG_NFSE_SENHA = '") +
          Encripta(u("senha-cfg"), ChaveConfig(TChaveConfig::Nfse)) + u("' WHERE CFG_CODIGO = 1"));
    // The invoices' day, at eight in the morning.
    relogio.reset();
    // The old clock is freed first: a plain assignment would build the new one while the old still
    // lived and destroy the old one last.
    relogio = std::make_unique<rtl::TestClock>(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    InstallNfseIssuing();
    SaveConfig(u("NFE"), u("AMBIENTE"), 1);

    // The provider of the company's city: the ABRASF 2 template with its
    // schema check against the official schemas beside the program (one
    // folder per version, as the build puts them), its NFS-e under a literal
    // namespace and its messages read from the answer's root, on the fake.
    ASSERT_TRUE(QFile::link(testutil::sourcePath(u("schemas/nfse")), pasta.filePath(u("SCHEMASNFSE"))));
    falso = std::make_unique<nfsefalso::ProvedorFalso>();
    // Each piece must match the template to the letter, since replace leaves the text unchanged
    // when it finds nothing.
    QString modelo = nfseparametros::TextoModelo(u("ABRASFv2"));
    for (const auto &[de, para] :
         {std::pair{"<CompNfse xmlns=\"%NameSpace%\">",
                    "<CompNfse xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"},
          std::pair{"=ListaMensagemRetorno", "="},
          std::pair{"[Cancelar]\n", "[Cancelar]\nInfElemento=InfPedidoCancelamento\n"}})
        modelo.replace(u(de), u(para));
    nfseparametros::GravarTexto(pasta.filePath(u("WebISSv2.ini")), modelo);
    // The provider name must be that of the INI file just written. The fake has to exist by now,
    // as its port goes into the city file.
    nfseparametros::GravarCidades(pasta.path(), {{kCuritiba, u("WebISSv2"), u("CURITIBA"), u("PR"), {}}},
                                  falso->porta());

    const certteste::Certificado &cert = componentenfse::Certificados().a1;
    gravarCert(u("CERT1"), cert.arquivoPFX);
    gravarCert(u("CERT2"), Encripta(QString::fromLatin1(cert.senha), ChaveConfig(TChaveConfig::Certificado)));
    gravarCert(u("CERT_CRIPTO"), 0);
    gravarCert(u("CERT_ASSINA"), 0);
    falso->Confiar(nfse());
    // Waits return at once, so a test that polls takes no real time. The component has its own
    // clock, set below to the same instant as the test clock.
    nfse().Relogio.Aguardar = [](int) {};
    nfse().Relogio.Agora = [] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0)); };

    dmnfse::setAbridorEndereco([this](const QString &e) {
        enderecos << e;
        return true;
    });
    entrypoints::RegisterPrint(u("radu_imprimirdanfse"), [this](const QVariantList &a) { impressoes << a; });

    respostas = std::make_unique<ui::ModalAnswers>();
    respostas->add(u("TFrmDialog"), [this](QDialog &d) {
        // isHidden looks at the icon's own state; isVisible would also be false whenever the
        // dialog itself is not on screen.
        auto *f = dynamic_cast<TFrmDialog *>(&d);
        const QString tipo = !f                           ? u("?")
                             : !f->ImError->isHidden()    ? u("ERRO")
                             : !f->ImInfo->isHidden()     ? u("INFO")
                             : !f->ImQuestion->isHidden() ? u("PERGUNTA")
                             : !f->ImWarning->isHidden()  ? u("AVISO")
                                                          : u("?");
        dialogos << tipo + u(" ") + d.windowTitle() + u(": ") + (f ? f->LblMens->text() : QString());
        return tipo == QLatin1String("PERGUNTA") ? respostaPergunta : 1;
    });
    respostas->add(u("TFormValue"), [this](QDialog &d) {
        auto &f = static_cast<TFormValue &>(d);
        QString rotulo;
        // The last label with text is taken as the prompt.
        for (QLabel *l : f.findChildren<QLabel *>())
            if (!l->text().isEmpty())
                rotulo = l->text();
        dialogos << u("ENTRADA ") + f.windowTitle() + u(": ") + rotulo;
        // With no answers left, the box is confirmed with an empty text.
        const QString texto = textos.isEmpty() ? QString() : textos.takeFirst();
        if (auto *e = qobject_cast<QLineEdit *>(f.Input))
            e->setText(texto);
        return texto == QLatin1String("<cancelar>") ? int(ui::mrCancel) : int(ui::mrOk);
    });
    respostas->add(u("QFileDialog"), [this](QDialog &d) {
        ++dialogosArquivo;
        if (arquivoEscolhido.isEmpty())
            return int(QDialog::Rejected);
        auto &fd = static_cast<QFileDialog &>(d);
        fd.selectFile(arquivoEscolhido);
        // Only Qt's own file dialog has this field, hence the null check.
        if (auto *nome = fd.findChild<QLineEdit *>(u("fileNameEdit")))
            nome->setText(arquivoEscolhido);
        return int(QDialog::Accepted);
    });
    respostas->add(u("TFrmAuxNFEReceita"), [this](QDialog &) {
        validacaoMostrada = true;
        // Copied while the screen is open, from the in-memory table the checks filled.
        for (temp->VALNOTA.First(); !temp->VALNOTA.Eof(); temp->VALNOTA.Next())
            criticas << temp->VALNOTA.FieldByName(u("VAL_DESC")).AsString();
        return respostaValidacao;
    });
}

// The handlers go first, as they use the fixture and its temp tables; the component is freed
// before those tables. The install test arrives here with the component already freed.
void NfseTest::TearDown()
{
    respostas.reset();
    falso.reset();
    net::setLoopbackOnly(false);
    for (const QString &nome : NfseIssuingEntryPoints())
        entrypoints::Unregister(nome);
    entrypoints::Unregister(u("radu_imprimirdanfse"));
    dmnfse::setAbridorEndereco({});
    dmnfse::LiberarComponente();
    temp.reset();
    FiscalTest::TearDown();
}

// Throws once the component has been freed.
TRADuNFSe &NfseTest::nfse()
{
    return NFSeRADU();
}

// Needs an RPS already built, as it reads index 0 without checking.
TNFSe &NfseTest::rps()
{
    return nfse().NotasFiscais()[0].NFSe();
}

void NfseTest::selecionar(int nota)
{
    DM->DataCase.OpenDataSetSQL(u("NFS"), u("WHERE NFS_CODIGO = :V"), 0, {{u("V"), nota}});
    DM->NFS.First();
}

// The column name is joined into the SQL, so it must be a literal from the test.
QString NfseTest::coluna(int nota, const char *campo)
{
    return value(u("SELECT ") + QLatin1String(campo) + u(" FROM NOTASERV WHERE NFS_CODIGO = ") +
                 QString::number(nota));
}

void NfseTest::responder(const QByteArray &caminho, const QStringList &documentos)
{
    // Shared, because the counter must outlive this call and be common to all copies of the
    // handler.
    auto vez = std::make_shared<int>(0);
    falso->servico().rota(caminho, [documentos, vez](const nfsefalso::Requisicao &) {
        // With two documents the requests get 0, 1, 1 and so on. An empty list would give index
        // -1, so at least one document is needed.
        const int i = std::min<int>(*vez, int(documentos.size()) - 1);
        ++*vez;
        return respostasenvio::NoEnvelope(documentos.at(i));
    });
}

QStringList NfseTest::caminhos() const
{
    QStringList r;
    // Section -1 is what follows the last slash.
    for (const nfsefalso::Requisicao &q : falso->servico().requisicoes())
        r << QString::fromUtf8(q.caminho).section(QLatin1Char('/'), -1);
    return r;
}

} // namespace nfseemissao
