// The e-mail dialog and the sending routine: the account and the subject and
// text per kind of document kept between uses, the recipient split into the
// recipient and copies, and the message received by a loopback SMTP server
// with STARTTLS and authentication.
#include "chavesconfig.h"
#include "entrypoints.h"
#include "radunfe.h"
#include "vx_previewfr.h"
#include "radumailsmtp.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_email.h"
#include "vx_email_form.h"
#include "vx_inifile.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "tests/app/support/appfixture.h"
#include "tests/platform/net/servidor_smtp.h"
#include "testutil.h"

#include "platform/net/http.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace smtpteste;

const QString kSenha = u("senha-da-conta-9");

class Email : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        pasta = testutil::tempDir();
        vxinifile::setProgramPath(pasta->filePath(u("tervalo")));
        net::setLoopbackOnly(true);
    }
    void TearDown() override
    {
        net::setLoopbackOnly(false);
        vxinifile::setProgramPath(QString());
    }
    static QString ler(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : u("(sem arquivo)");
    }
    // The store's account on the loopback server: STARTTLS with its user.
    void conta(int porta, const QString &ca)
    {
        SaveConfig(u("SENDMAIL"), u("CONTAMAIL"), u("loja@exemplo.com.br"));
        SaveConfig(u("SENDMAIL"), u("CONTANOME"), u("Loja Teste"));
        SaveConfig(u("SENDMAIL"), u("CONTAHOST"), u("127.0.0.1"));
        SaveConfig(u("SENDMAIL"), u("CONTAPORT"), QString::number(porta));
        SaveConfig(u("SENDMAIL"), u("CONTAUSER"), u("loja"));
        SaveConfig(u("SENDMAIL"), u("CONTAPASS"), Encripta(kSenha, ChaveConfig(TChaveConfig::Email)));
        SaveConfig(u("SENDMAIL"), u("CONTATLS"), true);
        SaveConfig(u("SENDMAIL"), u("CONTACAFILE"), ca);
    }

    std::unique_ptr<QTemporaryDir> pasta;
};

} // namespace

TEST_F(Email, SubjectAndTextPerKindAndEveryCloseSaves)
{
    struct Caso
    {
        const char *tipo, *sufixo;
    };
    for (const Caso &c : {Caso{"danfe", "_danfe"}, Caso{"nota fiscal", "_nota_fiscal"}, Caso{"", ""}})
        EXPECT_EQ(TFrmEmailSend::Sufixo(u(c.tipo)), u(c.sufixo)) << c.tipo;

    SaveConfig(u("SENDMAIL"), u("MAILASSUNTO_danfe"), u("DANFE da sua compra"));
    QFile corpo(pasta->filePath(u("MAILBODY_danfe.TXT")));
    ASSERT_TRUE(corpo.open(QIODevice::WriteOnly));
    corpo.write("Segue a DANFE.\nObrigado.");
    corpo.close();

    // Cancelled with Esc: the account, the subject and the text are kept all
    // the same; the password only scrambled.
    ui::ModalAnswers respostas;
    respostas.add(u("E-mail"), [&](QDialog &d) {
        auto &f = static_cast<TFrmEmailSend &>(d);
        EXPECT_EQ(f.EdtMailAssunto->text(), u("DANFE da sua compra"));
        EXPECT_EQ(f.MemMailMens->toPlainText(), u("Segue a DANFE.\nObrigado."));
        EXPECT_EQ(f.EdtMailDest->text(), u("cliente@exemplo.com"));
        EXPECT_EQ(f.EdtContaPass->echoMode(), QLineEdit::Password);
        f.EdtMailAssunto->setText(u("Sua nota fiscal"));
        f.MemMailMens->setPlainText(u("Em anexo."));
        f.EdtContaHost->setText(u("smtp.exemplo.com.br"));
        f.EdtContaPass->setText(kSenha);
        f.CkContaTLS->setChecked(true);
        apptest::saveScreen(&f, u("email_envio"));
        return ui::answerKey(Qt::Key_Escape)(d);
    });
    EnviarAnexoFormEmail(pasta->filePath(u("danfe.pdf")), u("cliente@exemplo.com"), u("danfe"));
    ASSERT_EQ(respostas.opened().size(), 1);
    EXPECT_EQ(respostas.opened().at(0).result, ui::mrCancel);

    EXPECT_EQ(LoadConfig(u("SENDMAIL"), u("MAILASSUNTO_danfe"), QString()).toString(), u("Sua nota fiscal"));
    EXPECT_EQ(ler(pasta->filePath(u("MAILBODY_danfe.TXT"))), u("Em anexo.\r\n"));
    EXPECT_EQ(LoadConfig(u("SENDMAIL"), u("CONTAHOST"), QString()).toString(), u("smtp.exemplo.com.br"));
    EXPECT_TRUE(LoadConfig(u("SENDMAIL"), u("CONTATLS"), false).toBool());
    EXPECT_FALSE(ler(ini_defaultfilename()).contains(kSenha));
    // Another kind has its own subject; the account is shared.
    TFrmEmailSend outro(u("ordem de servico"));
    EXPECT_EQ(outro.EdtMailAssunto->text(), QString());
    EXPECT_EQ(outro.EdtContaPass->text(), kSenha);
    EXPECT_EQ(outro.ArquivoMensagem(), pasta->filePath(u("MAILBODY_ordem_de_servico.TXT")));
}

// The kind's last text is a text file of the store's code page: read as
// Windows-1252 unless it carries a byte-order mark, written back in it with
// CR LF after every line; a character the code page lacks keeps the file in
// UTF-8 behind its mark rather than losing it.
TEST_F(Email, MessageTextFileInTheStoresCodePage)
{
    const struct
    {
        const char *caso;
        QByteArray arquivo;     // the file before the dialog opens
        QString lido;           // what the dialog shows
        QString digitado;       // what the user leaves in it
        QByteArray gravado;     // the file after it closes
    } casos[] = {
        {"Windows-1252", QByteArray("Segue a nota, obrigado pela prefer\xEAncia.\r\nAt\xE9 breve"),
         u("Segue a nota, obrigado pela preferência.\nAté breve"), u("Ação concluída.\nValor: 10 €"),
         QByteArray("A\xE7\xE3o conclu\xED" "da.\r\nValor: 10 \x80\r\n")},
        {"UTF-8 com marca", QByteArray("\xEF\xBB\xBFSolicita\xC3\xA7\xC3\xA3o"), u("Solicitação"),
         u("Pedido ✓ aprovado"), QByteArray("\xEF\xBB\xBFPedido \xE2\x9C\x93 aprovado\r\n")},
    };
    for (const auto &c : casos) {
        const QString nome = pasta->filePath(u("MAILBODY_pedido.TXT"));
        QFile corpo(nome);
        ASSERT_TRUE(corpo.open(QIODevice::WriteOnly | QIODevice::Truncate)) << c.caso;
        corpo.write(c.arquivo);
        corpo.close();
        ui::ModalAnswers respostas;
        respostas.add(u("E-mail"), [&](QDialog &d) {
            auto &f = static_cast<TFrmEmailSend &>(d);
            EXPECT_EQ(f.MemMailMens->toPlainText(), c.lido) << c.caso;
            f.MemMailMens->setPlainText(c.digitado);
            return ui::answerKey(Qt::Key_Escape)(d);
        });
        EnviarAnexoFormEmail(pasta->filePath(u("pedido.pdf")), u("cliente@exemplo.com"), u("pedido"));
        ASSERT_EQ(respostas.opened().size(), 1) << c.caso;
        EXPECT_EQ(testutil::readFile(nome), c.gravado) << c.caso;
    }
}

TEST_F(Email, RecipientSplitCopiesHtmlAndAttachmentReachTheServer)
{
    QTemporaryDir recebidos;
    Certificados certs(pasta->path(), u("loja"));
    Servidor servidor(u("starttls"), certs, recebidos.path(), u("loja"), kSenha.toUtf8());
    ASSERT_GT(servidor.porta(), 0);
    conta(servidor.porta(), certs.ca);
    const QString anexo = pasta->filePath(u("relatorio.pdf"));
    QFile f(anexo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    f.close();

    ui::ModalAnswers respostas;
    // A blank recipient is refused and the dialog stays; then two addresses
    // and a trailing ";".
    respostas.add(u("E-mail"), [&](QDialog &d) {
        auto &form = static_cast<TFrmEmailSend &>(d);
        form.EdtMailDest->setText(u("   "));
        form.BtnEnviar->Click();
        EXPECT_EQ(form.ModalResult(), ui::mrNone);
        form.EdtMailDest->setText(u("a@exemplo.com, b@exemplo.com;"));
        form.EdtMailAssunto->setText(u("Relatório de vendas"));
        form.MemMailMens->setPlainText(u("Segue o <p>relatório</p>."));
        return ui::answerKey(Qt::Key_F2)(d);
    });
    respostas.add(u("Erro"), ui::mrOk);
    respostas.add(u("Concluído"), ui::mrOk);
    EnviarAnexoFormMultiplos(QString(), u("relatorio"), {anexo});

    QStringList titulos;
    for (const ui::OpenedWindow &w : respostas.opened())
        titulos << w.title;
    // A window is listed once it closes: the two messages came inside the dialog.
    EXPECT_EQ(titulos, QStringList({u("Erro"), u("Concluído"), u("E-mail")}));
    EXPECT_EQ(respostas.opened().at(2).result, ui::mrOk);
    EXPECT_EQ(EmailUltimoErro(), QString());

    const QJsonObject m = smtpteste::ler(recebidos.filePath(u("1.eml")));
    EXPECT_EQ(m[u("To")].toString(), u("a@exemplo.com"));
    EXPECT_EQ(m[u("Cc")].toString(), u("b@exemplo.com"));
    EXPECT_EQ(m[u("From")].toString(), u("Loja Teste <loja@exemplo.com.br>"));
    EXPECT_EQ(m[u("Subject")].toString(), u("Relatório de vendas"));
    EXPECT_TRUE(m[u("alternative")].toBool());
    const QJsonArray anexos = m[u("anexos")].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0][u("nome")].toString(), u("relatorio.pdf"));
    EXPECT_EQ(ler(recebidos.filePath(u("1.env"))), u("loja@exemplo.com.br\na@exemplo.com\nb@exemplo.com\n"));
}

TEST_F(Email, FailedSendKeepsTheDialogOpenAndTheProgramSenderReadsTheAccount)
{
    QTemporaryDir recebidos;
    Certificados certs(pasta->path(), u("loja"));
    Servidor servidor(u("starttls"), certs, recebidos.path(), u("loja"), kSenha.toUtf8());
    ASSERT_GT(servidor.porta(), 0);
    conta(servidor.porta(), certs.ca);

    TFrmEmailSend form(u("danfe"));
    form.EdtMailDest->setText(u("cliente@exemplo.com"));
    form.EdtContaPass->setText(u("senha-errada-77"));
    try {
        form.Enviar();
        FAIL() << "no exception";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains(u("535"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u("senha-errada-77")));
    }
    EXPECT_EQ(form.ModalResult(), ui::mrNone);
    // A missing attachment is refused before any connection.
    form.Anexos = {pasta->filePath(u("nao-existe.pdf"))};
    form.EdtContaPass->setText(kSenha);
    try {
        form.Enviar();
        FAIL() << "no exception";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), u("Add Attachment: File not Exists."));
    }
    EXPECT_FALSE(QFile::exists(recebidos.filePath(u("1.eml"))));

    // The fiscal components' sender, as the program links it to a note's
    // component: the account of the settings, the note's XML from a stream
    // and its DANFE file.
    InstallEmail();
    QVariantMap v;
    ASSERT_TRUE(entrypoints::RunCall(u("RemetenteEmail"), v));
    auto *remetente = reinterpret_cast<TRADuMail *>(v.value(u("Remetente")).value<quintptr>());
    ASSERT_EQ(remetente, &RemetentePrograma());
    TRADuNFe nfe;
    nfe.setMAIL(remetente);
    QByteArray xml = "<nfeProc/>";
    QBuffer buffer(&xml);
    const QString danfe = pasta->filePath(u("danfe.pdf"));
    {
        QPdfWriter pdf(danfe);
        QPainter p(&pdf);
        p.drawText(100, 100, u("DANFE"));
    }
    const QStringList mensagem{u("Segue a nota.")};
    const QStringList anexosNota{danfe};
    nfe.EnviarEmail(u("cliente@exemplo.com"), u("NF-e 12"), &mensagem, nullptr, &anexosNota, &buffer,
                    u("35241211222333000181550010000000121000000120-nfe.xml"));
    const QJsonObject m = smtpteste::ler(recebidos.filePath(u("1.eml")));
    EXPECT_EQ(m[u("Subject")].toString(), u("NF-e 12"));
    const QJsonArray anexos = m[u("anexos")].toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0][u("nome")].toString(), u("35241211222333000181550010000000121000000120-nfe.xml"));
    EXPECT_EQ(anexos[0][u("hex")].toString(), QString::fromLatin1(xml.toHex()));
    EXPECT_EQ(anexos[1][u("nome")].toString(), u("danfe.pdf"));
    // The PDF arrives whole: pdfinfo reads it.
    const QString recebido = pasta->filePath(u("recebido.pdf"));
    QFile saida(recebido);
    ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
    saida.write(QByteArray::fromHex(anexos[1][u("hex")].toString().toLatin1()));
    saida.close();
    QProcess pdfinfo;
    pdfinfo.start(u("pdfinfo"), {recebido});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    EXPECT_EQ(pdfinfo.exitCode(), 0);
    EXPECT_TRUE(pdfinfo.readAllStandardOutput().contains("Pages:"));
}

// Without waiting, the send runs apart and its result comes back to the
// event loop; with a user and neither box, a server that offers no STARTTLS
// is refused before the password goes.
TEST_F(Email, SendApartAndTheUpgradeRequiredForAUser)
{
    QTemporaryDir recebidos;
    Certificados certs(pasta->path(), u("loja"));
    {
        Servidor servidor(u("starttls"), certs, recebidos.path(), u("loja"), kSenha.toUtf8());
        ASSERT_GT(servidor.porta(), 0);
        conta(servidor.porta(), certs.ca);
        ui::ModalAnswers respostas;
        respostas.add(u("Concluído"), ui::mrOk);
        EnviarEmail(u("127.0.0.1"), QString::number(servidor.porta()), u("loja"), kSenha, u("loja@exemplo.com.br"),
                    u("cliente@exemplo.com"), u("Aviso"), {u("Texto simples.")}, false, {}, {}, false, false,
                    u("Loja"), true, false);
        EXPECT_TRUE(respostas.opened().isEmpty()); // nothing shown before the answer comes
        for (int i = 0; i < 300 && respostas.opened().isEmpty(); ++i)
            QTest::qWait(50);
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened().at(0).title, u("Concluído"));
        EXPECT_TRUE(QFile::exists(recebidos.filePath(u("1.eml"))));
    }
    {
        QTemporaryDir semTls;
        Servidor servidor(u("plain"), certs, semTls.path(), u("loja"), kSenha.toUtf8());
        ASSERT_GT(servidor.porta(), 0);
        TRADuMailSMTP mail;
        mail.Host = u("127.0.0.1");
        mail.Port = QString::number(servidor.porta());
        mail.Username = u("loja");
        mail.Password = kSenha;
        mail.From = u("loja@exemplo.com.br");
        mail.CAFile = certs.ca;
        mail.AddAddress(u("cliente@exemplo.com"));
        EXPECT_THROW(mail.Send(), rtl::Exception);
        EXPECT_FALSE(mail.Error.isEmpty());
        EXPECT_FALSE(mail.Error.contains(kSenha));
        EXPECT_FALSE(QFile::exists(semTls.filePath(u("1.eml"))));
    }
}

// The preview's e-mail action is offered once the program's e-mail window is
// installed.
TEST_F(Email, PreviewHookIsTheEmailWindow)
{
    EnviarAnexoForm = nullptr;
    InstallEmail();
    ASSERT_TRUE(static_cast<bool>(EnviarAnexoForm));
    ui::ModalAnswers respostas;
    respostas.add(u("E-mail"), [&](QDialog &d) {
        auto &f = static_cast<TFrmEmailSend &>(d);
        EXPECT_EQ(f.EdtMailDest->text(), u("cliente@exemplo.com"));
        EXPECT_EQ(f.Anexos, QStringList({u("/tmp/relatorio.pdf")}));
        return ui::mrCancel;
    });
    EnviarAnexoForm(u("/tmp/relatorio.pdf"), u("cliente@exemplo.com"), u("relatorio"));
    EXPECT_EQ(respostas.opened().size(), 1);
    EnviarAnexoForm = nullptr;
}
