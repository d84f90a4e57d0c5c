// The HTTP client against a fake server on the loopback interface.
#include "tests/platform/net/fakehttp.h"

#include "platform/net/http.h"
#include "platform/os/netinfo.h"
#include "platform/rtl/exceptions.h"
#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for every test, so each one starts with a fresh server and an
// empty request list.
class Http : public ::testing::Test
{
  protected:
    void SetUp() override { net::setLoopbackOnly(true); }
    void TearDown() override { net::setLoopbackOnly(false); }

    // The numbers 0 to 4999 with semicolons make 23890 bytes, far past the limit of 1000 used
    // below. As the numbers differ, a lost or swapped block would show in a comparison.
    static QByteArray big()
    {
        QByteArray b;
        for (int i = 0; i < 5000; ++i)
            b += QByteArray::number(i) + ';';
        return b;
    }

    testutil::FakeHttpServer server{{
        {QStringLiteral("/cep/01001000"), {200, "{\"cidade\":\"S\xc3\xa3o Paulo\"}", {}, false}},
        {QStringLiteral("/grande.txt"), {200, big(), {}, false}},
        {QStringLiteral("/vazio"), {200, {}, {}, false}},
        {QStringLiteral("/antigo"), {302, {}, "Location: /grande.txt\r\n", false}},
        {QStringLiteral("/fora"), {302, {}, "Location: http://192.0.2.1/x\r\n", false}},
        {QStringLiteral("/falha"), {500, "erro interno", {}, false}},
        {QStringLiteral("/cortado"), {200, "metade", {}, true}},
        {QStringLiteral("/json"), {200, "[]", "Content-Type: application/json; charset=utf-8\r\n", false}},
    }};
};

} // namespace

TEST_F(Http, GetAnswersBodyOrFailure)
{
    const auto ok = net::get(server.url(QStringLiteral("/cep/01001000")), QStringLiteral("TERVALO"));
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(QString::fromUtf8(ok.body), QStringLiteral("{\"cidade\":\"São Paulo\"}"));
    // The second argument of get() goes out as the User-Agent header.
    EXPECT_TRUE(server.requests().last().contains(QStringLiteral("User-Agent: TERVALO")));

    struct Case
    {
        const char *path;
        long status;
    };
    // The status still reaches the caller on failure, but the body does not, even though "/falha"
    // sends a text with its 500.
    for (const Case &c : {Case{"/nada", 404}, Case{"/falha", 500}}) {
        const auto r = net::get(server.url(QString::fromLatin1(c.path)));
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_TRUE(r.body.isEmpty()) << c.path;
    }
}

TEST_F(Http, GetWithHeadersAndSizeLimit)
{
    net::HttpOptions options;
    // The fake server ignores this header and answers uncompressed; what is tested is that the
    // header is sent as given.
    options.headers << QByteArrayLiteral("Accept-Encoding: deflate, gzip");
    options.maxBody = 1000;
    const auto r = net::get(server.url(QStringLiteral("/json")), options);
    ASSERT_TRUE(r.ok);
    // The content type is handed over whole, with its charset parameter.
    EXPECT_EQ(r.contentType, QStringLiteral("application/json; charset=utf-8"));
    EXPECT_TRUE(server.requests().last().contains(QStringLiteral("Accept-Encoding: deflate, gzip")));

    // Past the limit nothing is handed over.
    const auto big = net::get(server.url(QStringLiteral("/grande.txt")), options);
    EXPECT_FALSE(big.ok);
    EXPECT_TRUE(big.body.isEmpty());
    // Zero means no limit: the same 23890 bytes now arrive with success.
    options.maxBody = 0;
    EXPECT_TRUE(net::get(server.url(QStringLiteral("/grande.txt")), options).ok);
}

TEST_F(Http, DownloadReplacesTheFileOnlyWhenWhole)
{
    auto dir = testutil::tempDir();
    const QString file = dir->filePath(QStringLiteral("baixado.txt"));

    // Followed redirect, a body of many blocks.
    ASSERT_TRUE(net::download(server.url(QStringLiteral("/antigo")), file).ok);
    // "/antigo" has an empty body of its own, so the contents prove that the redirect to
    // "/grande.txt" was followed.
    EXPECT_EQ(testutil::readFile(file), big());

    // An error page, a cut transfer and a refused port leave the earlier file alone.
    for (const QString &url : {server.url(QStringLiteral("/falha")), server.url(QStringLiteral("/cortado")),
                               QStringLiteral("http://127.0.0.1:1/x")}) {
        EXPECT_FALSE(net::download(url, file).ok) << url.toStdString();
        // Compared after each failure, so that damage done by one URL is reported with that URL.
        // "/cortado" is the subtle case: its status is 200 and 6 of 12 announced bytes arrive, so
        // the status alone would not reveal the cut.
        EXPECT_EQ(testutil::readFile(file), big()) << url.toStdString();
    }

    // An empty answer still makes the (empty) file.
    const QString empty = dir->filePath(QStringLiteral("vazio.txt"));
    ASSERT_TRUE(net::download(server.url(QStringLiteral("/vazio")), empty).ok);
    // Needed besides the size check, because QFile::size() also returns 0 for a file that does not
    // exist.
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(QFile(empty).size(), 0);

    // A folder that does not exist is a file error, raised.
    EXPECT_THROW(net::download(server.url(QStringLiteral("/grande.txt")), dir->filePath(QStringLiteral("x/y/z.txt"))),
                 rtl::Exception);
    // ...but a URL that cannot be opened answers false before any file is made.
    EXPECT_FALSE(net::download(server.url(QStringLiteral("/nada")), dir->filePath(QStringLiteral("x/y/z.txt"))).ok);
}

TEST_F(Http, TestBuildsRefuseOtherHostsAndSchemes)
{
    // The first request goes to the loopback server and is allowed; it is the redirect target that
    // lies outside.
    EXPECT_FALSE(net::get(server.url(QStringLiteral("/fora"))).ok);

    // A server on this computer's own network address answers only while
    // the loopback restriction is off.
    const QStringList own = os::localIPv4Addresses();
    // Without an address of its own the computer cannot run this part, and it is skipped.
    if (!own.isEmpty()) {
        // Listens on all IPv4 interfaces, so that it can be reached by the computer's network
        // address as well as by loopback.
        testutil::FakeHttpServer wide({{QStringLiteral("/x"), {200, "aberto", {}, false}}},
                                      QHostAddress(QHostAddress::AnyIPv4));
        const QString url = QStringLiteral("http://%1:%2/x").arg(own.first()).arg(wide.port());
        // Itself on loopback, this server passes the restriction and sends the client on to the
        // outside address, which checks the rule on the second hop too.
        testutil::FakeHttpServer redirect(
            {{QStringLiteral("/r"), {302, {}, "Location: " + url.toLatin1() + "\r\n", false}}});
        EXPECT_FALSE(net::get(url).ok);
        EXPECT_FALSE(net::get(redirect.url(QStringLiteral("/r"))).ok);
        EXPECT_TRUE(wide.requests().isEmpty()); // never reached
        net::setLoopbackOnly(false);
        // The same URL succeeds once the restriction is lifted, which shows that the refusals
        // above came from the restriction and not from an unreachable server.
        EXPECT_EQ(net::get(url).body, QByteArray("aberto"));
        // Switched back on so that the file URL below is tried under the restriction as well.
        net::setLoopbackOnly(true);
    }
    const auto file = net::get(QStringLiteral("file:///etc/hostname"));
    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.body.isEmpty());
}
