// The program's one NFS-e component: made by the install, linked to the
// program's e-mail sender at start-up, freed at shutdown; the service
// invoices' commands and the DANFSe routine registered by name.
#include "nfse_fixture.h"

#include "dm.h"
#include "entrypoints.h"
#include "inicio.h"
#include "nfse_install.h"
#include "radudfemail.h"
#include "radunfse.h"

#include "platform/rtl/exceptions.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace nfseemissao;

TEST_F(NfseTest, ComponenteFeitoLigadoAoEmailELiberado)
{
    ASSERT_NE(dmnfse::NFSe(), nullptr);
    EXPECT_EQ(&NFSeRADU(), dmnfse::NFSe());
    for (const char *c :
         {"GerareTransmitirNFSe1Click", "GerarRPSemXML1Click", "CancelarNFSe1Click",
          "AbrirNFSenonavegador1Click", "ConsultardisponibilidadedeNFSeparaminhacidade1Click"})
        EXPECT_TRUE(entrypoints::HasCommand(u(c))) << c;
    EXPECT_TRUE(entrypoints::HasPrint(u("NFSeRADU_DANFSE")));

    fiscaltest::RemetenteMudo remetente;
    entrypoints::RegisterCall(u("RemetenteEmail"), [&remetente](QVariantMap &v) {
        v.insert(u("Remetente"), QVariant::fromValue(reinterpret_cast<quintptr>(&remetente)));
    });
    TRADuNFSe *antes = dmnfse::NFSe();
    ExecutarPassoInicio(TPassoInicio::ComponentesFiscais, *dm);
    entrypoints::Unregister(u("RemetenteEmail"));
    EXPECT_EQ(dmnfse::NFSe(), antes);
    EXPECT_EQ(NFSeRADU().MAIL(), &remetente);

    ExecutarPassoInicio(TPassoInicio::LiberarComponentes, *dm);
    EXPECT_EQ(dmnfse::NFSe(), nullptr);
    EXPECT_THROW(NFSeRADU(), rtl::Exception);
}
