// The workstation's certificate settings read into a component or a facade,
// the certificate picker, the expiry warning and the password kept out of
// every text a person or a file may see.
#include "fiscal_fixture.h"

#include "certificados_teste.h"
#include "chavesconfig.h"
#include "entrypoints.h"
#include "radunfe.h"
#include "vx_cripto.h"
#include "vx_radu.h"
#include "vx_radu_certificado_form.h"
#include "vx_trataerros.h"

#include "platform/rtl/formatting.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using fiscaltest::FiscalTest;

namespace {

// emitir() puts this password on each certificate it issues. The last test searches texts for it,
// so it has to stay a string that would not turn up in a log or a message by chance.
const QByteArray kSenhaCert = "Cert#Senha-9137";

// GoogleTest builds a new fixture object for each test, so fabrica starts out null and the
// settings and certificates are prepared again by each test that needs them.
class CertificadoTest : public FiscalTest
{
  protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // The fixture points both the certificate factory and the facades at this folder. mkpath
        // also succeeds when the folder already exists.
        QDir(pasta.path()).mkpath(QStringLiteral("Certificados"));
    }
    // A certificate issued into the certificate folder under the test's password.
    certteste::Certificado emitir(const QString &nome, certteste::Pedido p)
    {
        // Built on first use, so tests that only read settings never create a factory; further
        // certificates of the same test share it.
        if (!fabrica)
            fabrica = std::make_unique<certteste::Fabrica>(pasta.filePath(QStringLiteral("Certificados")));
        // The request came in by value, so setting the password here leaves the caller's own copy
        // as it was.
        p.senha = kSenhaCert;
        return fabrica->emitir(nome, p);
    }
    // Stores the password encrypted under CERT2. It touches only the setting, not a certificate,
    // which lets a test store a password that does not open the PFX.
    void senhaCert(const QByteArray &senha)
    {
        gravarCert(QStringLiteral("CERT2"), Encripta(QString::fromLatin1(senha), ChaveConfig(TChaveConfig::Certificado)));
    }
    // The facade's folder of installed certificates is the test's.
    void usarPasta(TDFeSSL &ssl) const { ssl.setPastaCertificados(pasta.filePath(QStringLiteral("Certificados"))); }
    // The texts of the labels of a message window.
    static QString textoDe(QDialog &d)
    {
        // findChildren searches nested widgets too. The bar between the texts keeps two labels
        // from running together into a phrase that neither of them shows.
        QStringList t;
        for (QLabel *l : d.findChildren<QLabel *>())
            t << l->text();
        return t.join(QLatin1Char('|'));
    }

    std::unique_ptr<certteste::Fabrica> fabrica;
};

TEST_F(CertificadoTest, SettingsReachTheComponentAndTheFacade)
{
    // The first four numbers are what gets stored in the settings; the rest are the values
    // expected on the component once they have been read.
    struct Caso
    {
        int cripto, http, assina, segur;
        TSSLCryptLib crypt;
        TSSLHttpLib httpLib;
        TSSLXmlSignLib xs;
        TSSLType tipo;
    };
    // Absent keys give the defaults: 2, 1, 3, 5.
    {
        // This block has to run before the loop below: the loop stores the same keys, and the
        // defaults show only while they are absent. Here 2 gives cryWinCrypt, 1 httpWinHttp, 3
        // xsLibXml2 and 5 LT_TLSv1_2.
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_lerconfigcertificado(false, nfe);
        EXPECT_EQ(nfe.Configuracoes().Geral().SSLCryptLib(), cryWinCrypt);
        EXPECT_EQ(nfe.SSL().SSLHttpLib(), httpWinHttp);
        EXPECT_EQ(nfe.SSL().SSLXmlSignLib(), xsLibXml2);
        EXPECT_EQ(nfe.SSL().SSLType, LT_TLSv1_2);
        EXPECT_TRUE(nfe.Configuracoes().Certificados().VerificarValidade);
    }
    // Each row is stored, then read twice, once into a component and once into a bare facade.
    // Signing values 0 and 3 both end in xsLibXml2, so the first and last rows expect the same
    // library from different numbers.
    for (const Caso &c : {Caso{0, 0, 0, 0, cryOpenSSL, httpWinINet, xsLibXml2, LT_all},
                          Caso{1, 2, 1, 3, cryCapicom, httpOpenSSL, xsMsXml, LT_TLSv1},
                          Caso{2, 3, 2, 6, cryWinCrypt, httpIndy, xsMsXmlCapicom, LT_SSHv2},
                          Caso{0, 1, 3, 5, cryOpenSSL, httpWinHttp, xsLibXml2, LT_TLSv1_2}}) {
        gravarCert(QStringLiteral("CERT_CRIPTO"), c.cripto);
        gravarCert(QStringLiteral("CERT_HTTP"), c.http);
        gravarCert(QStringLiteral("CERT_ASSINA"), c.assina);
        gravarCert(QStringLiteral("CERT_SEGUR"), c.segur);
        // Turns the validity check off, the reverse of the default seen above, so the EXPECT_FALSE
        // below can pass only if the key was really read.
        gravarCert(QStringLiteral("CERT4"), false);
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_lerconfigcertificado(false, nfe);
        EXPECT_EQ(nfe.Configuracoes().Geral().SSLCryptLib(), c.crypt) << c.cripto;
        // The library is checked through the configuration and through the facade, because the two
        // views of one component must agree.
        EXPECT_EQ(nfe.SSL().SSLCryptLib(), c.crypt);
        EXPECT_EQ(nfe.Configuracoes().Geral().SSLHttpLib(), c.httpLib) << c.http;
        EXPECT_EQ(nfe.SSL().SSLXmlSignLib(), c.xs) << c.assina;
        EXPECT_EQ(nfe.SSL().SSLType, c.tipo) << c.segur;
        EXPECT_FALSE(nfe.Configuracoes().Certificados().VerificarValidade);

        // The configuration window's facade through the registered call.
        TDFeSSL ssl;
        usarPasta(ssl);
        // The registered call takes its arguments as variants, so the facade travels as its
        // address in a quintptr. The object must therefore outlive the call, and the stored type
        // must stay the same as the one the receiver asks for.
        QVariantMap v{{QStringLiteral("SSL"), QVariant::fromValue(reinterpret_cast<quintptr>(&ssl))},
                      {QStringLiteral("Certificado"), false}};
        ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("radu_lerconfigcertificado"), v));
        EXPECT_EQ(ssl.SSLCryptLib(), c.crypt);
        EXPECT_EQ(ssl.SSLHttpLib(), c.httpLib);
        EXPECT_EQ(ssl.SSLXmlSignLib(), c.xs);
        EXPECT_EQ(ssl.SSLType, c.tipo);
    }
    // A value out of range leaves the component's own choice.
    gravarCert(QStringLiteral("CERT_CRIPTO"), 7);
    // OpenSSL is chosen because it differs from the default: if 7 were treated like an absent key,
    // the result would be cryWinCrypt and the check would fail.
    TRADuNFe nfe;
    usarPasta(nfe.SSL());
    nfe.Configuracoes().Geral().setSSLCryptLib(cryOpenSSL);
    radu_lerconfigcertificado(false, nfe);
    EXPECT_EQ(nfe.SSL().SSLCryptLib(), cryOpenSSL);
}

TEST_F(CertificadoTest, OldProtocolsAreReadButNeverSpoken)
{
    // These are the values between 0, which gives LT_all, and 5, which gives LT_TLSv1_2. The
    // setting must arrive unchanged even though sending with it is refused.
    for (int segur : {1, 2, 3, 4}) {
        gravarCert(QStringLiteral("CERT_SEGUR"), segur);
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_lerconfigcertificado(false, nfe);
        EXPECT_EQ(int(nfe.SSL().SSLType), segur);
        // This test issues no certificate, so the request is told not to use one; otherwise the
        // failure could be about that instead of the protocol.
        nfe.SSL().UseCertificateHTTP = false;
        QString xml = QStringLiteral("<a/>");
        try {
            // Nothing listens there: a refusal before connecting is the only
            // way to get a message naming the protocol.
            nfe.SSL().Enviar(xml, QStringLiteral("https://127.0.0.1:9/ws"), QStringLiteral("acao"));
            ADD_FAILURE() << "sent on " << segur;
        } catch (const std::exception &e) {
            EXPECT_TRUE(vxtrataerros::messageOf(e).contains(QStringLiteral("não suporta"))) 
                << vxtrataerros::messageOf(e).toStdString();
        }
    }
}

TEST_F(CertificadoTest, CertificateByFileBySerialOrPickedFromTheFolder)
{
    const certteste::Certificado a = emitir(QStringLiteral("a_primeiro"), certteste::pedidoA1());
    // The second certificate differs in holder and serial number, so the CNPJ or the serial read
    // back tells which of the two was loaded.
    certteste::Pedido p2 = certteste::pedidoA1();
    p2.commonName = QStringLiteral("SEGUNDA EMPRESA LTDA:11444777000161");
    p2.serialHex = "0B00000000000000000002";
    emitir(QStringLiteral("b_segundo"), p2);
    senhaCert(kSenhaCert);

    // A PFX file that exists.
    gravarCert(QStringLiteral("CERT1"), a.arquivoPFX);
    {
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_lerconfigcertificado(true, nfe);
        // CERT1 holds either a path or a serial number. An existing file fills ArquivoPFX and
        // leaves NumeroSerie empty; the next block shows the opposite.
        EXPECT_EQ(nfe.SSL().ArquivoPFX(), a.arquivoPFX);
        EXPECT_EQ(nfe.SSL().NumeroSerie(), QString());
        EXPECT_EQ(nfe.SSL().Senha(), kSenhaCert);
        // The CNPJ is not in the settings, so getting it back shows that the PFX was opened with
        // the decrypted password.
        EXPECT_EQ(nfe.SSL().GetCertCNPJ(), QStringLiteral("11222333000181"));
    }
    // A serial number with no file of that name: loaded by serial from the folder.
    gravarCert(QStringLiteral("CERT1"), QStringLiteral("0B00000000000000000002"));
    {
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_lerconfigcertificado(true, nfe);
        EXPECT_EQ(nfe.SSL().ArquivoPFX(), QString());
        EXPECT_EQ(nfe.SSL().NumeroSerie(), QStringLiteral("0B00000000000000000002"));
        EXPECT_EQ(nfe.SSL().GetCertCNPJ(), QStringLiteral("11444777000161"));
    }

    // Empty: the picker, answered with the second certificate.
    gravarCert(QStringLiteral("CERT1"), QString());
    {
        ui::ModalAnswers respostas;
        QStringList vistos;
        // Runs while the picker is open. It notes the title, the count of 2 and the serial
        // selected at first, moves down one row, notes the new serial and confirms with F2. The
        // key press has already closed the window, so its own result is handed back.
        respostas.add(QStringLiteral("TFrmRaduCertificado"), [&vistos](QDialog &d) {
            auto &f = static_cast<TFrmRaduCertificado &>(d);
            vistos << f.windowTitle() << QString::number(f.DBC->count()) << f.NumeroSerieSelecionado();
            QTest::keyClick(f.DBC, Qt::Key_Down);
            apptest::saveScreen(&f, QStringLiteral("radu_certificado_picker"));
            vistos << f.NumeroSerieSelecionado();
            QTest::keyClick(d.focusWidget(), Qt::Key_F2);
            return d.result();
        });
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_lerconfigcertificado(true, nfe);
        EXPECT_EQ(vistos, (QStringList{QStringLiteral("Selecionar Certificado Digital"), QStringLiteral("2"),
                                       QStringLiteral("0A1B2C3D4E5F60718293"),
                                       QStringLiteral("0B00000000000000000002")}));
        EXPECT_EQ(nfe.SSL().NumeroSerie(), QStringLiteral("0B00000000000000000002"));
        EXPECT_TRUE(nfe.SSL().GetCertificadoLido());
    }
    // Cancel loads nothing.
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmRaduCertificado"), ui::answerKey(Qt::Key_Escape));
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_lerconfigcertificado(true, nfe);
        EXPECT_EQ(nfe.SSL().NumeroSerie(), QString());
        EXPECT_FALSE(nfe.SSL().GetCertificadoLido());
        // ASSERT rather than EXPECT, since first() on an empty list would bring down the whole
        // run.
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened().first().result, ui::mrCancel);
    }
    // The configuration window's call; another crypto library goes through
    // the facade's own picker, which is the same window.
    gravarCert(QStringLiteral("CERT_CRIPTO"), 0);
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmRaduCertificado"), ui::answerKey(Qt::Key_F2));
        TDFeSSL ssl;
        usarPasta(ssl);
        // The map works both ways: it carries the facade in, and the call writes the chosen
        // NumeroSerie back into it.
        QVariantMap v{{QStringLiteral("SSL"), QVariant::fromValue(reinterpret_cast<quintptr>(&ssl))}};
        radu_lerconfigcertificado(false, ssl);
        ssl.setSenha(kSenhaCert);
        ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("radu_selecionarcertificado"), v));
        // F2 was pressed without moving, so the answer is the entry selected at first, not the
        // second one as in the earlier block.
        EXPECT_EQ(v.value(QStringLiteral("NumeroSerie")).toString(), QStringLiteral("0A1B2C3D4E5F60718293"));
        EXPECT_EQ(ssl.SSLCryptLib(), cryOpenSSL);
        EXPECT_EQ(respostas.opened().size(), 1);
    }
}

TEST_F(CertificadoTest, ExpiryWarningsAtTwentyDaysYesterdayAndNoneAtForty)
{
    senhaCert(kSenhaCert);
    struct Caso
    {
        int dias;
        const char *titulo; // none: no window
        const char *texto;
    };
    // The days count from today: 20 is still valid but close enough for a warning, -1 has expired
    // and gets the error text, and 40 is far enough off to open no window.
    for (const Caso &c : {Caso{20, "Aviso", "Providencie outro certificado antes do vencimento!"},
                          Caso{-1, "Erro", "Você não conseguirá emitir documentos eletrônicos até que providencie outro!"},
                          Caso{40, nullptr, nullptr}}) {
        certteste::Pedido p = certteste::pedidoA1();
        p.diasFim = c.dias;
        // Adding one keeps a minus sign out of the file name: 20, -1 and 40 become venc21, venc0
        // and venc41.
        const certteste::Certificado cert = emitir(QStringLiteral("venc%1").arg(c.dias + 1), p);
        gravarCert(QStringLiteral("CERT1"), cert.arquivoPFX);
        ui::ModalAnswers respostas;
        QString texto;
        // Both titles get an answer in each case, so a window of the wrong kind is closed and then
        // reported by the title check below.
        for (const char *t : {"Aviso", "Erro"})
            respostas.add(QString::fromLatin1(t), [&texto](QDialog &d) {
                texto = textoDe(d);
                return ui::mrOk;
            });
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_verificarvalidadecertificado(nfe, true);
        // A null title means no window is expected; leaving here also keeps the null pointers away
        // from the string conversions below.
        if (!c.titulo) {
            EXPECT_TRUE(respostas.opened().isEmpty()) << c.dias;
            continue;
        }
        ASSERT_EQ(respostas.opened().size(), 1) << c.dias;
        EXPECT_EQ(respostas.opened().first().title, QString::fromLatin1(c.titulo));
        // The expected date is read from the loaded certificate, not worked out from the day
        // count, so the test does not depend on how the factory rounds the time.
        const QString data = rtl::DateToStr(nfe.SSL().GetCertDataVenc().date());
        EXPECT_TRUE(texto.contains(data)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.texto))) << texto.toStdString();
    }
    // Without CERT1 nothing is read at all.
    gravarCert(QStringLiteral("CERT1"), QString());
    ui::ModalAnswers respostas;
    TRADuNFe nfe;
    usarPasta(nfe.SSL());
    // Passes false, the value with which the next test does get an error window, so the silence
    // here comes from the empty CERT1 and not from the silent mode.
    radu_verificarvalidadecertificado(nfe, false);
    EXPECT_TRUE(respostas.opened().isEmpty());
    EXPECT_FALSE(radu_temcertificado());
}

TEST_F(CertificadoTest, WrongPasswordIsSilentAtStartUpAndNeverWrittenOrShown)
{
    const certteste::Certificado cert = emitir(QStringLiteral("empresa"), certteste::pedidoA1());
    const QByteArray errada = "Errada#Senha-4455";
    gravarCert(QStringLiteral("CERT1"), cert.arquivoPFX);
    // The PFX exists and opens with kSenhaCert, so the stored password is the only reason for
    // loading to fail.
    senhaCert(errada);
    // The stored file never holds the password in clear.
    EXPECT_FALSE(lerArquivo(nfeext()).contains(QString::fromLatin1(errada)));

    // Tracing starts before the first attempt so that the trace covers the silent check, the
    // visible one and the error handler.
    vxtrace::start();
    {
        ui::ModalAnswers respostas;
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        // With true a failure to load opens no window; the same check with false, further down,
        // must show exactly one.
        radu_verificarvalidadecertificado(nfe, true);
        EXPECT_TRUE(respostas.opened().isEmpty());
    }
    QString mostrado;
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Erro"), [&mostrado](QDialog &d) {
            mostrado = textoDe(d);
            return ui::mrOk;
        });
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_verificarvalidadecertificado(nfe, false);
        ASSERT_EQ(respostas.opened().size(), 1);
    }
    // An empty text would pass the searches at the end without proving anything, so the message,
    // like the log later, must first be shown to have content.
    EXPECT_FALSE(mostrado.isEmpty());
    // The same failure through the global error handler writes the log file.
    TVXApplicationEvents handler(nullptr);
    try {
        TRADuNFe nfe;
        usarPasta(nfe.SSL());
        radu_lerconfigcertificado(true, nfe);
        nfe.SSL().CarregarCertificado();
        ADD_FAILURE() << "loaded with the wrong password";
    } catch (const std::exception &e) {
        EXPECT_FALSE(vxtrataerros::messageOf(e).contains(QString::fromLatin1(errada)));
        handler.TrataErro(nullptr, e);
    }
    const QString log = lerArquivo(vxtrataerros::logFileName());
    EXPECT_FALSE(log.isEmpty());
    const QString trace = vxtrace::lines().join(QLatin1Char('\n'));
    vxtrace::stop();
    // Four outlets are searched: the window, the log file, the trace and the fixture's collected
    // messages. Neither the password that was tried nor the one that really opens the PFX may
    // appear in them.
    for (const QString &texto : {mostrado, log, trace, mensagens.join(QLatin1Char('\n'))})
        EXPECT_FALSE(texto.contains(QString::fromLatin1(errada)) || texto.contains(QString::fromLatin1(kSenhaCert)))
            << texto.toStdString();
}

} // namespace
