// The area's part in the data module's start-up and shutdown: the fiscal
// components made and linked to the e-mail sender, the certificate settings
// pointed at "NFEEXT.INI", the silent expiry check, the components freed.
#include "fiscal_fixture.h"

#include "chavesconfig.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "inicio.h"
#include "radudfemail.h"
#include "radunfe.h"
#include "vx_cripto.h"
#include "vx_radu.h"

#include "platform/ui/modal.h"

using fiscaltest::FiscalTest;

namespace {

TEST_F(FiscalTest, StartUpMakesLinksChecksAndShutdownFreesTheComponents)
{
    fiscaltest::RemetenteMudo remetente;
    entrypoints::RegisterCall(QStringLiteral("RemetenteEmail"), [&remetente](QVariantMap &v) {
        v.insert(QStringLiteral("Remetente"), QVariant::fromValue(reinterpret_cast<quintptr>(&remetente)));
    });
    // The settings as the start-up finds them before its step 9.
    radu_definirarquivocertificado(QStringLiteral("CERT.INI"), QStringLiteral("CERTIFICADO"), QString());
    EXPECT_EQ(dmfiscal::NFe(), nullptr);

    ExecutarPassoInicio(TPassoInicio::ComponentesFiscais, *dm);
    ASSERT_NE(dmfiscal::NFe(), nullptr);
    ASSERT_NE(dmfiscal::NFeImportacao(), nullptr);
    EXPECT_NE(dmfiscal::NFe(), dmfiscal::NFeImportacao());
    EXPECT_EQ(dmfiscal::NFe()->MAIL(), &remetente);
    EXPECT_EQ(dmfiscal::NFeImportacao()->MAIL(), &remetente);
    // The components' clock is the workstation's through rtl.
    {
        rtl::TestClock dia(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
        EXPECT_EQ(dmfiscal::NFe()->Relogio.Agora(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    }

    ExecutarPassoInicio(TPassoInicio::ConfiguracaoNFe, *dm);
    EXPECT_EQ(radu_arquivocertificado(), QStringLiteral("NFEEXT.INI"));
    EXPECT_EQ(radu_secaocertificado(), QStringLiteral("NFE"));

    // A certificate file that does not open stops nobody at start-up.
    gravarCert(QStringLiteral("CERT1"), pasta.filePath(QStringLiteral("nao-existe.pfx")));
    gravarCert(QStringLiteral("CERT2"),
               Encripta(QStringLiteral("x"), ChaveConfig(TChaveConfig::Certificado)));
    {
        ui::ModalAnswers respostas;
        ExecutarPassoInicio(TPassoInicio::ValidadeCertificado, *dm);
        EXPECT_TRUE(respostas.opened().isEmpty());
    }

    ExecutarPassoInicio(TPassoInicio::LiberarComponentes, *dm);
    EXPECT_EQ(dmfiscal::NFe(), nullptr);
    EXPECT_EQ(dmfiscal::NFeImportacao(), nullptr);
    entrypoints::Unregister(QStringLiteral("RemetenteEmail"));

    // Without a sender the components are made unlinked.
    ExecutarPassoInicio(TPassoInicio::ComponentesFiscais, *dm);
    EXPECT_EQ(dmfiscal::NFe()->MAIL(), nullptr);
}

} // namespace
