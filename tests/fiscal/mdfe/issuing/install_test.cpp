// The program's one manifest component: made by the install, linked to the
// program's e-mail sender, freed at shutdown with the last protocol.
#include "mdfe_fixture.h"

#include "dm.h"
#include "entrypoints.h"
#include "inicio.h"
#include "mdfe_install.h"
#include "radudfemail.h"
#include "radumdfe.h"

#include "platform/rtl/exceptions.h"

#include <QVariantMap>

namespace {

using namespace mdfeemissao;
using MdfeInstalacao = MdfeTest;

TEST_F(MdfeInstalacao, componente_feito_ligado_ao_email_e_liberado)
{
    ASSERT_NE(dmmdfe::MDFe(), nullptr);
    EXPECT_EQ(&MDFeRADU(), dmmdfe::MDFe());
    EXPECT_TRUE(entrypoints::HasCommand(u("ConsultarStatusdoServio2Click")));
    EXPECT_TRUE(entrypoints::HasCommand(u("ConsultarStatusdoServioHomologao2Click")));

    // The start-up links the sender the e-mail area registered.
    fiscaltest::RemetenteMudo remetente;
    entrypoints::RegisterCall(u("RemetenteEmail"), [&remetente](QVariantMap &v) {
        v.insert(u("Remetente"), QVariant::fromValue(reinterpret_cast<quintptr>(&remetente)));
    });
    mdfe::TRADuMDFe *antes = dmmdfe::MDFe();
    ExecutarPassoInicio(TPassoInicio::ComponentesFiscais, *dm);
    entrypoints::Unregister(u("RemetenteEmail"));
    EXPECT_EQ(dmmdfe::MDFe(), antes); // still the one component
    EXPECT_EQ(MDFeRADU().MAIL(), &remetente);

    MDFeUltimoProtocolo() = u("941260000000001");
    ExecutarPassoInicio(TPassoInicio::LiberarComponentes, *dm);
    EXPECT_EQ(dmmdfe::MDFe(), nullptr);
    EXPECT_TRUE(MDFeUltimoProtocolo().isEmpty());
    EXPECT_THROW(MDFeRADU(), rtl::Exception);
}

} // namespace
