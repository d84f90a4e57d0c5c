#pragma once
// The MDF-e issuing's tests: the fiscal store with the manifests, vehicles
// and details of tests/fixtures/db/mdfe.sql, the area installed with its
// component, the writer's test certificate as the workstation's, and the
// fake tax service's manifest services named by the store's own service
// table beside the executable.
#include "fiscal_fixture.h"

#include "autorizador_mdfe_falso.h"
#include "servico_falso.h"

#include "platform/ui/modal.h"
#include "testutil.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace mdfe {
class TRADuMDFe;
}

namespace mdfeemissao {

// The fixture's manifests.
inline const char *const kCompleto = "0000000a-0000-0000-0000-000000000001";
inline const char *const kSimples = "0000000a-0000-0000-0000-000000000002";

class MdfeTest : public fiscaltest::FiscalTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    mdfe::TRADuMDFe &mdf();
    // Makes the manifest the current row of the data module's MDF list.
    void selecionar(const char *uuid);
    // A column of the manifest, read fresh from the database.
    QString coluna(const char *uuid, const QString &campo);
    // Writes the store's service table sending every manifest service of
    // the state and environment to the fake.
    void tabelaServicos(const QString &uf = QStringLiteral("PR"),
                        const QString &ambiente = QStringLiteral("H"));

    std::unique_ptr<fiscalteste::AutorizadorMDFeFalso> autorizador;

    // The message dialogs shown, "ERRO title: message" or "INFO title:
    // message", answered 1.
    QStringList dialogos;
    std::unique_ptr<ui::ModalAnswers> respostas;
};

} // namespace mdfeemissao
