// The company certificate behind the security facade: what is read from PFX
// files (checked against the openssl command line), digests and RSA
// signatures, the certificate folder and the settings that unload.
#include "certificados_teste.h"
#include "radudfeexception.h"
#include "radudfeopenssl.h"
#include "radudfessl.h"
#include "testutil.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <map>

namespace {

// Certificates are made once per test program, each on first use.
struct Certificados
{
    // Must stay declared before fabrica: members are initialised in declaration order and fabrica
    // takes its path from this folder. Destruction runs the other way, so the folder goes last.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    // Keyed by the name given to get. A std::map does not move its elements on insertion, so
    // references handed out earlier stay valid while more certificates are added.
    std::map<QString, certteste::Certificado> feitos;

    // Returns the cached certificate or issues it on first request. The pedido function runs on a
    // miss alone, so asking for a known name with another pedido still gives the first
    // certificate; a different request needs a different name.
    const certteste::Certificado &get(const QString &nome, certteste::Pedido (*pedido)())
    {
        auto it = feitos.find(nome);
        if (it == feitos.end())
            it = feitos.emplace(nome, fabrica.emitir(nome, pedido())).first;
        return it->second;
    }
};

// The function-local static is built on the first call and lives until the program ends, which
// keeps the shared folder and the files in it available across tests.
Certificados &certs()
{
    static Certificados c;
    return c;
}

const certteste::Certificado &a1()
{
    return certs().get(QStringLiteral("a1"), certteste::pedidoA1);
}

// Output of the openssl command line; the test fails on a non-zero exit.
QByteArray openssl(const QStringList &args, const QByteArray &entrada = {})
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    p.write(entrada);
    // Sends end of input. Commands such as x509 without -in read the certificate from standard
    // input and would otherwise wait for more until the timeout.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A non-fatal check: the error text is reported, the test goes on and the output is returned
    // to the caller as it is.
    EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Writes into the shared certificate folder, replacing a file of the same name. The QFile closes
// when the function returns, so the data is flushed before a caller hands the path to the command
// line.
QString gravarTemp(const QString &nome, const QByteArray &dados)
{
    const QString arquivo = QDir(certs().pasta->path()).filePath(nome);
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(dados);
    return arquivo;
}

QDateTime dataOpenSSL(QString texto)
{
    // "Jan  5 10:00:00 2027 GMT"
    texto = texto.simplified();
    // Drops " GMT", four characters. The simplified call before it turns the two spaces ahead of a
    // one-digit day into one, so that "MMM d" matches.
    texto.chop(4);
    // The C locale gives English month names whatever the machine's language is.
    QDateTime d = QLocale::c().toDateTime(texto, QStringLiteral("MMM d HH:mm:ss yyyy"));
    // The parsed value counts as local time; this relabels the same clock reading as UTC without
    // shifting the hours.
    d.setTimeZone(QTimeZone::utc());
    return d;
}

// Requires f to throw with exactly this message; a call that returns normally is a failure too.
// Exceptions of other types pass through and are reported by the test framework.
void esperarErro(const std::function<void()> &f, const QString &mensagem)
{
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << mensagem.toStdString();
    } catch (const VOVUrURaZazerurar &e) {
        EXPECT_EQ(e.message(), mensagem);
    }
}

// Builds a facade that is configured but not yet loaded. A test can therefore still change a
// setting, such as the password, before the first read.
std::unique_ptr<TDFeSSL> facade(const certteste::Certificado &c)
{
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->setSSLCryptLib(cryOpenSSL);
    ssl->setArquivoPFX(c.arquivoPFX);
    ssl->setSenha(c.senha);
    return ssl;
}

// One row per kind of certificate. The name doubles as the cache key in certs(), so rows such as
// "a1" and "pessoafisica" share their files with the other tests.
struct CasoTabela
{
    const char *nome;
    certteste::Pedido (*pedido)();
    const char *razaoSocial;
    // Holds a CPF for the natural person, and is empty where the certificate is expected to yield
    // no document.
    const char *cnpj;
    // The command line needs its -legacy option to open this file.
    bool legado;
};

// Reads the same PFX twice, through the facade and through the openssl program, and compares field
// by field. Expected names and documents come from the table, since the command line does not
// derive them.
TEST(DFeSSLCertificado, DadosIguaisAosDaLinhaDeComando)
{
    const CasoTabela casos[] = {
        {"a1", certteste::pedidoA1, "EMPRESA TESTE LTDA", "11222333000181", false},
        {"outronome", certteste::pedidoOtherNameCNPJ, "EMPRESA OUTRO NOME LTDA", "11222333000181", false},
        {"pessoafisica", certteste::pedidoPessoaFisica, "JOSÉ DA SILVA", "52998224725", false},
        {"expirado", certteste::pedidoExpirado, "EMPRESA VENCIDA LTDA", "", false},
        {"legado", certteste::pedidoLegado, "EMPRESA TESTE LTDA", "11222333000181", true},
        {"servidor", certteste::pedidoServidor, "127.0.0.1", "", false},
    };
    for (const CasoTabela &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const certteste::Certificado &c = certs().get(QString::fromLatin1(caso.nome), caso.pedido);
        auto ssl = facade(c);
        ssl->CarregarCertificado();
        // A fatal check leaves the whole test, not just this row, because the record read below
        // would be meaningless without a loaded certificate.
        ASSERT_TRUE(ssl->GetCertificadoLido());
        const TDadosCertificado &d = ssl->GetDadosCertificado();

        // Without keys and with client certificates alone, the output leaves out the CA, so the
        // x509 calls below see the company's own certificate.
        QStringList pkcs12{
            "pkcs12",  "-in",     c.arquivoPFX, "-passin", "pass:" + QString::fromLatin1(c.senha),
            "-nokeys", "-clcerts"};
        if (caso.legado)
            pkcs12 << "-legacy";
        const QByteArray pem = openssl(pkcs12);
        // The command line writes names as Latin-1 bytes, as the provider reads them.
        const QStringList linhas =
            QString::fromLatin1(
                openssl({"x509", "-noout", "-serial", "-fingerprint", "-sha1", "-subject", "-issuer",
                         "-startdate", "-enddate", "-nameopt", "sep_comma_plus_space"},
                        pem))
                .split('\n', Qt::SkipEmptyParts);
        // One line per requested field, in the order of the options: serial, fingerprint, subject,
        // issuer, start and end. The indexes passed to valor depend on that order, and the fatal
        // check keeps them in range.
        ASSERT_EQ(linhas.size(), 6);
        // Cuts at the first '=' because the names contain more of them: "subject=C=BR, CN=X" gives
        // "C=BR, CN=X".
        const auto valor = [&](int i) { return linhas[i].mid(linhas[i].indexOf('=') + 1); };

        EXPECT_EQ(d.NumeroSerie, valor(0));
        // The command line separates the fingerprint's bytes with colons, and the record keeps the
        // bare hex digits.
        EXPECT_EQ(d.ThumbPrint, valor(1).remove(':'));
        EXPECT_EQ(d.SubjectName(), valor(2));
        EXPECT_EQ(d.IssuerName(), valor(3));
        // Both sides are compared in UTC, so the result does not depend on the machine's time
        // zone; the record itself holds local time, as checked below.
        EXPECT_EQ(d.DataInicioValidade.toUTC(), dataOpenSSL(valor(4)));
        EXPECT_EQ(d.DataVenc.toUTC(), dataOpenSSL(valor(5)));
        EXPECT_EQ(d.DataVenc.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(d.DERBase64, QString::fromLatin1(openssl({"x509", "-outform", "DER"}, pem).toBase64()));
        EXPECT_EQ(d.RazaoSocial, u(caso.razaoSocial));
        EXPECT_EQ(d.CNPJ, QString::fromLatin1(caso.cnpj));
        EXPECT_EQ(d.Certificadora, u("AC TESTE"));
        EXPECT_EQ(d.Tipo, 1);
        // The facade's shortcuts must agree with the record they are taken from.
        EXPECT_EQ(ssl->GetCertCNPJ(), QString::fromLatin1(caso.cnpj));
        EXPECT_EQ(ssl->GetCertDataVenc(), d.DataVenc);

        // Loading a file keeps the bytes as the facade's only source.
        EXPECT_TRUE(ssl->ArquivoPFX().isEmpty());
        // Facade and provider both hand back the file's exact bytes, so later reloads no longer
        // need the path.
        EXPECT_EQ(ssl->DadosPFX(), c.pfx);
        EXPECT_EQ(ssl->SSLCryptClass().GetCertPFXData(), c.pfx);
    }
}

TEST(DFeSSLCertificado, ValidadeEmGeneralizedTimeAlemDe2049)
{
    // The test CA runs to 2051: read with the RFC 5280 rule, not as 20xx of
    // the current century's UTCTime.
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->setSSLCryptLib(cryOpenSSL);
    const QByteArray der = openssl({"x509", "-in", certs().fabrica.arquivoCA(), "-outform", "DER"});
    // Takes the DER bytes as Base64 text. No password or private key is involved, which is why a
    // CA certificate can be read this way.
    ASSERT_TRUE(ssl->CarregarCertificadoPublico(QString::fromLatin1(der.toBase64())));
    // Read as a two-digit UTCTime year, 51 would mean 1951; the GeneralizedTime form carries the
    // four digits of 2051.
    EXPECT_EQ(ssl->GetDadosCertificado().DataVenc.toUTC(),
              QDateTime(QDate(2051, 1, 1), QTime(0, 0), QTimeZone::utc()));
}

// A wrong password must be reported with the library's reason, but the message must not repeat the
// password that was tried.
TEST(DFeSSLCertificado, SenhaErradaNaoApareceNaMensagem)
{
    auto ssl = facade(a1());
    // Replaces the right password set by facade() before anything has been loaded.
    ssl->setSenha("SenhaSecreta123");
    try {
        ssl->CarregarCertificado();
        FAIL() << "loaded with a wrong password";
    } catch (const VOVUrURaZazerurar &e) {
        const QString prefixo =
            u("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\n");
        EXPECT_TRUE(e.message().startsWith(prefixo + "Error: ")) << e.message().toStdString();
        // "Error: " takes 7 of these characters, so more than 12 means that at least 6 characters
        // of the library's text follow.
        EXPECT_GT(e.message().size(), prefixo.size() + 12); // OpenSSL's own text follows
        EXPECT_FALSE(e.message().contains(QLatin1String("SenhaSecreta123")));
    }
    // A failed load must not leave the facade marked as loaded.
    EXPECT_FALSE(ssl->GetCertificadoLido());
}

// A PFX without a private key still loads and identifies the company. The lack of the key shows up
// when a signature is asked for, and then with its own exception type.
TEST(DFeSSLCertificado, PFXSemChavePrivadaNaoAssina)
{
    auto ssl = facade(certs().get(QStringLiteral("semchave"), certteste::pedidoSemChave));
    ssl->CarregarCertificado();
    EXPECT_EQ(ssl->GetCertCNPJ(), QStringLiteral("11222333000181"));
    // The last argument asks for a signature instead of a plain digest, and that is the step that
    // needs the key.
    EXPECT_THROW(ssl->CalcHash("dados", dgstSHA256, hsBinario, true), VOVUrURaZazerurarNoPrivateKey);
    // A digest without signature needs no key.
    EXPECT_EQ(ssl->CalcHash("abc", dgstSHA1), QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D"));
}

TEST(DFeSSLCertificado, CertificadoPublico)
{
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->setSSLCryptLib(cryOpenSSL);
    const QByteArray der = openssl({"x509", "-in", a1().arquivoCertPEM, "-outform", "DER"});
    ASSERT_TRUE(ssl->CarregarCertificadoPublico(QString::fromLatin1(der.toBase64())));
    // Data from a public certificate is readable, yet the facade does not count as loaded: that
    // state is kept for a certificate from the configured source.
    EXPECT_FALSE(ssl->GetCertificadoLido());
    EXPECT_EQ(ssl->GetDadosCertificado().CNPJ, QStringLiteral("11222333000181"));
    // Text that holds no certificate gives false instead of an exception, and the record of the
    // previous certificate is emptied, as the next check shows.
    EXPECT_FALSE(ssl->CarregarCertificadoPublico(QStringLiteral("bm8gY2VydGlmaWNhdGU=")));
    EXPECT_TRUE(ssl->GetDadosCertificado().NumeroSerie.isEmpty());
    // Signing needs the key: the facade reloads from its settings, which name none.
    esperarErro([&] { ssl->CalcHash("x", dgstSHA1, hsHexa, true); },
                u("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
}

// ---- Digests and signatures ---------------------------------------------------

TEST(DFeSSLHash, AssinaturasConferemComALinhaDeComando)
{
    auto ssl = facade(a1());
    // The bytes start unset, and the loop below writes each of them before use.
    QByteArray dados(100000, Qt::Uninitialized); // several 32 KiB blocks
    // The i / 251 term breaks the 256-byte period of i * 7. The blocks at 0, 32768 and 65536 thus
    // start with 0, 130 and 5, so a skipped, repeated or swapped block would change the digest.
    for (int i = 0; i < dados.size(); ++i)
        dados[i] = char(i * 7 + i / 251);
    const QString arqDados = gravarTemp(QStringLiteral("dados.bin"), dados);
    // The public half alone is taken from the certificate, so the command line checks the
    // signature without access to the private key.
    const QString arqChavePub = gravarTemp(
        QStringLiteral("a1.pub.pem"), openssl({"x509", "-in", a1().arquivoCertPEM, "-pubkey", "-noout"}));
    // Names one algorithm in three ways: for the facade, for the command line and for Qt, which
    // serves as an independent reference for the plain digest.
    const struct
    {
        TSSLDgst digest;
        const char *opcao;
        QCryptographicHash::Algorithm qt;
    } casos[] = {{dgstSHA1, "-sha1", QCryptographicHash::Sha1},
                 {dgstSHA256, "-sha256", QCryptographicHash::Sha256},
                 {dgstSHA512, "-sha512", QCryptographicHash::Sha512}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.opcao);
        const QByteArray assinatura = ssl->CalcHash(dados, caso.digest, hsBinario, true);
        // An RSA signature is as long as the key's modulus: 256 bytes for 2048 bits.
        EXPECT_EQ(assinatura.size(), 256);
        const QString arqAssinatura = gravarTemp(QStringLiteral("assinatura.bin"), assinatura);
        // The command line's own verification shows that the signature is in the standard form,
        // not merely one that the facade accepts back.
        EXPECT_EQ(openssl({"dgst", caso.opcao, "-verify", arqChavePub, "-signature", arqAssinatura, arqDados})
                      .trimmed(),
                  QByteArray("Verified OK"));
        EXPECT_TRUE(ssl->ValidarHash(dados, caso.digest, assinatura, true));
        // A single byte added to the data must make the same signature fail.
        EXPECT_FALSE(ssl->ValidarHash(dados + "x", caso.digest, assinatura, true));
        // Signing the same data twice can be compared byte by byte because this RSA padding has no
        // random part.
        EXPECT_EQ(ssl->CalcHash(dados, caso.digest, hsBase64, true), assinatura.toBase64());

        const QByteArray digest = QCryptographicHash::hash(dados, caso.qt);
        // Without the signing argument the result is the digest itself, and the hex form is in
        // upper case.
        EXPECT_EQ(ssl->CalcHash(dados, caso.digest, hsHexa), digest.toHex().toUpper());
        EXPECT_EQ(ssl->CalcHash(dados, caso.digest, hsBinario), digest);
        EXPECT_TRUE(ssl->ValidarHash(dados, caso.digest, digest));
        // A hash text that holds the digest passes; one without it fails.
        EXPECT_TRUE(ssl->ValidarHash(dados, caso.digest, "xx" + digest + "yy"));
        // For SHA-1 this is 19 digest bytes plus 2 others: longer than a digest, but without the
        // complete one inside.
        EXPECT_FALSE(ssl->ValidarHash(dados, caso.digest, digest.left(digest.size() - 1) + "yy"));
    }
}

// Plain digests work with a provider chosen and no certificate configured.
TEST(DFeSSLHash, DigestsAntigosEDesconhecidos)
{
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    // MD4 and RIPEMD-160 come from OpenSSL's legacy algorithms.
    EXPECT_EQ(ssl.CalcHash("abc", dgstMD4), QByteArray("A448017AAF21D8525FC10AE87AA6729D"));
    EXPECT_EQ(ssl.CalcHash("abc", dgstRMD160), QByteArray("8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"));
    EXPECT_EQ(ssl.CalcHash("abc", dgstMD5), QByteArray("900150983CD24FB0D6963F7D28E17F72"));
    // dgstSHA is the same algorithm as dgstSHA1, not the older SHA-0.
    EXPECT_EQ(ssl.CalcHash("abc", dgstSHA), ssl.CalcHash("abc", dgstSHA1));
    try {
        // MD2 cannot be loaded. The error has to name the digest and carry the library's reason
        // instead of returning an empty hash.
        ssl.CalcHash("abc", dgstMD2);
        FAIL() << "md2 computed";
    } catch (const VOVUrURaZazerurar &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao carregar Digest: md2\r\nError: ")))
            << e.message().toStdString();
    }
}

// The loaded OpenSSL's version, from its number or, without one, from its
// text; below 1.1.0 it is an old one.
TEST(DFeSSLHash, VersaoDoOpenSSL)
{
    const struct
    {
        unsigned long numero;
        const char *texto, *versao;
        bool antigo;
    } casos[] = {{0, "OpenSSL 1.0.2u  20 Dec 2019", "1.0.2u", true},
                 {0x1010107FUL, "", "01.01.01.07F", false},
                 {0, "OpenSSL 1.1.0", "1.1.0", false},
                 {0x30000020UL, "", "03.00.00.020", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.versao);
        EXPECT_EQ(VersaoOpenSSLDe(c.numero, QString::fromLatin1(c.texto)), QString::fromLatin1(c.versao));
        // The parts must be compared as numbers: as plain text "01.01" would sort before "1.1.0"
        // and look old. An equal version is not an earlier one.
        EXPECT_EQ(VersaoAnterior(QString::fromLatin1(c.versao), QStringLiteral("1.1.0")), c.antigo);
    }

    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    // The cast is valid because choosing cryOpenSSL has just installed this provider class.
    auto &provedor = static_cast<TDFeOpenSSL &>(ssl.SSLCryptClass());
    // The version text is empty until GetVersao fills it, and Clear empties it again, so the order
    // of these calls matters.
    EXPECT_TRUE(provedor.VersaoOpenSSL().isEmpty());
    EXPECT_FALSE(provedor.GetVersao().isEmpty());
    EXPECT_FALSE(provedor.VersaoOpenSSL().isEmpty());
    EXPECT_FALSE(provedor.OpenSSLAntigo());
    provedor.Clear();
    EXPECT_TRUE(provedor.VersaoOpenSSL().isEmpty());
}

TEST(DFeSSLHash, ErrosDoFacade)
{
    TDFeSSL ssl;
    // Before a library is chosen the facade holds the base class, which refuses the operations and
    // names itself in the message.
    esperarErro([&] { ssl.CalcHash("abc", dgstSHA1); },
                u("\"CalcHash\" não suportado em: TDFeSSLCryptClass"));
    esperarErro([&] { ssl.ValidarHash("abc", dgstSHA1, "x"); },
                u("\"ValidarHash\" não suportado em: TDFeSSLCryptClass"));
    ssl.setSSLCryptLib(cryOpenSSL);
    // With a provider in place the input is checked: a missing stream, an empty one and an empty
    // hash have separate messages.
    esperarErro([&] { ssl.CalcHashStream(nullptr, dgstSHA1); }, u("Stream inválido"));
    esperarErro([&] { ssl.CalcHash(QByteArray(), dgstSHA1); }, u("Stream vazio"));
    esperarErro([&] { ssl.ValidarHash("abc", dgstSHA1, QByteArray()); }, u("Hash vazio"));
    esperarErro([&] { ssl.ValidarHashStream(nullptr, dgstSHA1, "x"); }, u("Stream inválido"));
    esperarErro([&] { ssl.CarregarCertificado(); },
                u("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    // No URL is no https URL.
    esperarErro([&] { ssl.SSLCryptClass().CarregarCertificadoDeURLPFX(); },
                u("Certificado obtido de  é inválido"));
    // The setter accepts a path that does not exist; the error comes when the certificate is
    // loaded.
    ssl.setArquivoPFX(QStringLiteral("/nao/existe.pfx"));
    esperarErro([&] { ssl.CarregarCertificado(); }, u("Arquivo: /nao/existe.pfx não encontrado"));
}

// ---- Settings -----------------------------------------------------------------

TEST(DFeSSLConfiguracao, ProvedorPorBiblioteca)
{
    // Three library choices lead to the same OpenSSL provider, and cryNone goes back to the base
    // class that supports nothing.
    TDFeSSL ssl;
    EXPECT_EQ(ssl.SSLCryptClass().ClassName(), QStringLiteral("TDFeSSLCryptClass"));
    for (TSSLCryptLib lib : {cryOpenSSL, cryCapicom, cryWinCrypt}) {
        ssl.setSSLCryptLib(lib);
        EXPECT_EQ(ssl.SSLCryptClass().ClassName(), QStringLiteral("TDFeOpenSSL"));
    }
    ssl.setSSLCryptLib(cryNone);
    EXPECT_EQ(ssl.SSLCryptClass().ClassName(), QStringLiteral("TDFeSSLCryptClass"));
}

TEST(DFeSSLConfiguracao, FontesSeExcluemEDescarregam)
{
    auto ssl = facade(a1());
    ssl->setURLPFX(QStringLiteral("https://exemplo/cert.pfx"));
    // Spaces are removed and letters raised, so a serial pasted in groups matches the form read
    // from certificates. Naming a serial also drops the file and the URL.
    ssl->setNumeroSerie(QStringLiteral(" 0a 1b2c "));
    EXPECT_EQ(ssl->NumeroSerie(), QStringLiteral("0A1B2C"));
    EXPECT_TRUE(ssl->ArquivoPFX().isEmpty());
    EXPECT_TRUE(ssl->URLPFX().isEmpty());
    ssl->setArquivoPFX(a1().arquivoPFX);
    EXPECT_TRUE(ssl->NumeroSerie().isEmpty());
    ssl->setURLPFX(QStringLiteral("https://exemplo/cert.pfx"));
    EXPECT_EQ(ssl->ArquivoPFX(), a1().arquivoPFX); // the local copy of the download stays
    // Raw bytes replace both the file and the URL as the source.
    ssl->setDadosPFX(a1().pfx);
    EXPECT_TRUE(ssl->ArquivoPFX().isEmpty());
    EXPECT_TRUE(ssl->URLPFX().isEmpty());

    // Each row changes one setting on a loaded certificate. Setting the same value again keeps it
    // loaded, while even one extra zero byte in the data counts as a change.
    const struct
    {
        const char *nome;
        std::function<void(TDFeSSL &)> mudar;
        bool descarrega;
    } casos[] = {
        {"mesma senha", [](TDFeSSL &s) { s.setSenha("1234"); }, false},
        {"mesmos dados", [](TDFeSSL &s) { s.setDadosPFX(a1().pfx); }, false},
        {"outros dados", [](TDFeSSL &s) { s.setDadosPFX(a1().pfx + QByteArray(1, '\0')); }, true},
        {"nova senha", [](TDFeSSL &s) { s.setSenha("outra"); }, true},
        {"arquivo", [](TDFeSSL &s) { s.setArquivoPFX(QStringLiteral("x.pfx")); }, true},
        {"série", [](TDFeSSL &s) { s.setNumeroSerie(QStringLiteral("ab")); }, true},
        {"URL", [](TDFeSSL &s) { s.setURLPFX(QStringLiteral("https://exemplo/x.pfx")); }, true},
        {"biblioteca", [](TDFeSSL &s) { s.setSSLCryptLib(cryWinCrypt); }, true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Restores the starting point, since the previous row may have left another library,
        // source or password behind.
        ssl->setSSLCryptLib(cryOpenSSL);
        ssl->setDadosPFX(a1().pfx);
        ssl->setSenha("1234");
        ssl->CarregarCertificadoSeNecessario();
        ASSERT_TRUE(ssl->GetCertificadoLido());
        caso.mudar(*ssl);
        // Nothing reloads in between, so this shows that the setter itself discards the
        // certificate.
        EXPECT_EQ(ssl->GetCertificadoLido(), !caso.descarrega);
    }
}

TEST(DFeSSLConfiguracao, SenhaGuardadaCifrada)
{
    TDFeSSL ssl;
    // The explicit length counts 9 bytes, including a control byte and two that are not valid
    // UTF-8. They must come back unchanged, so the password cannot pass through a text conversion
    // on its way.
    const QByteArray senha("s\xe9nha \x80\x01!", 9);
    ssl.setSenha(senha);
    EXPECT_EQ(ssl.Senha(), senha);
    ssl.setSenha(QByteArray());
    EXPECT_TRUE(ssl.Senha().isEmpty());
}

// ---- Certificate folder -------------------------------------------------------

TEST(DFeSSLPasta, ListaCarregaPorSerieESeleciona)
{
    // A folder of its own, because the shared one gathers files from other tests and would change
    // the counts below.
    auto pasta = testutil::tempDir();
    const QDir dir(pasta->path());
    // The numbers in front of the file names fix the order of the list, on which the indexes below
    // rely.
    QFile::copy(a1().arquivoPFX, dir.filePath(QStringLiteral("1-a1.pfx")));
    QFile::copy(certs().get(QStringLiteral("pessoafisica"), certteste::pedidoPessoaFisica).arquivoPFX,
                dir.filePath(QStringLiteral("2-pf.P12")));
    // Issued directly instead of through certs(), since get takes a plain function and this
    // request is altered first.
    certteste::Pedido outraSenha = certteste::pedidoExpirado();
    outraSenha.senha = "outra";
    QFile::copy(certs().fabrica.emitir(QStringLiteral("outrasenha"), outraSenha).arquivoPFX,
                dir.filePath(QStringLiteral("3-outrasenha.pfx")));
    // A certificate in PEM form lies in the folder as well and must not be listed.
    QFile::copy(a1().arquivoCertPEM, dir.filePath(QStringLiteral("4-a1.crt.pem")));

    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryWinCrypt);
    ssl.setPastaCertificados(pasta->path());
    ssl.setSenha("1234");
    ssl.LerCertificadosStore();
    const TListaCertificados &lista = ssl.GetListaCertificados();
    ASSERT_EQ(lista.Count(), 2); // the file with another password does not open
    EXPECT_EQ(lista.Items(0).NumeroSerie, QStringLiteral("0A1B2C3D4E5F60718293"));
    EXPECT_EQ(lista.Items(1).CNPJ, QStringLiteral("52998224725"));
    // An index past the end throws instead of giving an empty record.
    EXPECT_THROW(lista.Items(2), VOVUrURaZazerurar);

    // With a serial as the source, loading searches the folder for the matching file. The spaces
    // and lower case are normalised before the comparison.
    ssl.setNumeroSerie(QStringLiteral("0a 1b 2c3d 4e5f60718293"));
    ssl.CarregarCertificado();
    EXPECT_EQ(ssl.GetCertCNPJ(), QStringLiteral("11222333000181"));
    EXPECT_EQ(ssl.NumeroSerie(), QStringLiteral("0A1B2C3D4E5F60718293"));
    EXPECT_EQ(ssl.SSLCryptClass().GetCertPFXData(), a1().pfx);

    ssl.setNumeroSerie(QStringLiteral("abcdef"));
    esperarErro([&] { ssl.CarregarCertificado(); }, u("Certificado Série: \"ABCDEF\", não encontrado!"));

    // Without a selector installed, choosing a certificate is reported as unsupported.
    esperarErro([&] { ssl.SelecionarCertificado(); },
                u("\"SelecionarCertificado\" não suportado em: TDFeOpenSSL"));
    int vistos = 0;
    // Installs a selector for the whole program and returns the previous one, which is put back at
    // the end. The lambda refers to a local variable, so it must not stay installed after this
    // test.
    const TDFeSeletorCertificado anterior = DefinirSeletorCertificado([&](const TListaCertificados &l) {
        vistos = l.Count();
        return l.Items(1).NumeroSerie;
    });
    // The serial returned by the selector is passed on, and the certificate it names is loaded at
    // once.
    EXPECT_EQ(ssl.SelecionarCertificado(), QStringLiteral("05"));
    EXPECT_EQ(vistos, 2);
    EXPECT_TRUE(ssl.GetCertificadoLido());
    EXPECT_EQ(ssl.GetDadosCertificado().CNPJ, QStringLiteral("52998224725"));

    // An empty answer means that nothing was chosen: the result is empty and the certificate
    // loaded before is dropped.
    DefinirSeletorCertificado([](const TListaCertificados &) { return QString(); });
    EXPECT_TRUE(ssl.SelecionarCertificado().isEmpty());
    EXPECT_FALSE(ssl.GetCertificadoLido());
    DefinirSeletorCertificado(anterior);
}

// ---- Record and CNPJ check ------------------------------------------------------

TEST(DFeSSLDados, NomesDerivamRazaoSocialCNPJECertificadora)
{
    // The common name is split at the colon into name and document. A document with a wrong check
    // digit is left out, but the name before it is kept.
    const struct
    {
        const char *subject;
        const char *razao;
        const char *cnpj;
    } casos[] = {
        {"C=BR, O=ICP-Brasil, CN=LOJA X LTDA:11222333000181", "LOJA X LTDA", "11222333000181"},
        {"CN=LOJA X LTDA:11222333000182, OU=RFB e-CNPJ A1", "LOJA X LTDA", ""},
        {"CN=FULANO:52998224725, O=ICP-Brasil", "FULANO", "52998224725"}, // digits of 14 characters
        {"CN=FULANO:5299822472, O=ICP-Brasil", "FULANO", ""},
        {"CN=FULANO:52998224725", "FULANO", "52998224725"},
        {"C=BR, CN=SO NOME, O=X", "SO NOME", ""},
        {"O=SEM NOME COMUM", "", ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.subject);
        // A new record per row, so that an empty expected value cannot be hidden by the row
        // before.
        TDadosCertificado d;
        d.setSubjectName(u(caso.subject));
        EXPECT_EQ(d.RazaoSocial, u(caso.razao));
        EXPECT_EQ(d.CNPJ, u(caso.cnpj));
    }
    TDadosCertificado d;
    d.setIssuerName(QStringLiteral("C=BR, O=ICP-Brasil, CN=AC EXEMPLO Multipla v5"));
    EXPECT_EQ(d.Certificadora, QStringLiteral("AC EXEMPLO Multipla v5"));
    // Here "RFB v2" is cut from the issuer's name, while the "Multipla v5" of the previous name
    // stays.
    d.setIssuerName(QStringLiteral("CN=AC EXEMPLO RFB v2, O=ICP-Brasil"));
    EXPECT_EQ(d.Certificadora, QStringLiteral("AC EXEMPLO"));
    d.Clear();
    EXPECT_TRUE(d.IssuerName().isEmpty());
    EXPECT_TRUE(d.Certificadora.isEmpty());
}

TEST(DFeSSLDados, ValidarCNPJCertificado)
{
    // Not loaded here: the check has to fetch the certificate's CNPJ by itself.
    auto ssl = facade(a1());
    // The comparison looks at the company, not the branch: 11222333000181 and 11222333000262 share
    // the root 11222333, while 11444777 is another company. A CNPJ with wrong check digits is
    // refused with a different message.
    const struct
    {
        const char *documento;
        const char *erro; // empty: accepted
    } casos[] = {
        {"11.222.333/0001-81", ""},
        {"11222333000262", ""}, // another branch of the same company
        {"11444777000161", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
        {"11222333000182", "Erro CNPJ Documento: CNPJ inválido."},
        {"52998224725", ""}, // a CPF is not checked
        {"123", ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.documento);
        if (*caso.erro)
            esperarErro([&] { ssl->ValidarCNPJCertificado(u(caso.documento)); }, u(caso.erro));
        else
            EXPECT_NO_THROW(ssl->ValidarCNPJCertificado(u(caso.documento)));
    }
    // A certificate of a natural person holds a CPF: nothing to compare.
    auto pf = facade(certs().get(QStringLiteral("pessoafisica"), certteste::pedidoPessoaFisica));
    EXPECT_NO_THROW(pf->ValidarCNPJCertificado(QStringLiteral("11444777000161")));
}

} // namespace
