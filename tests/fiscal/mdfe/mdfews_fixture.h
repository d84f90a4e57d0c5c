#pragma once
// What the tests of the manifest's tax-service calls share: the fake service
// over HTTPS with a server certificate of the test CA, a component whose
// service table sends every call to it, and the readers of what the fake
// received.
#include "autorizador_mdfe_falso.h"
#include "mdfew_fixture.h"
#include "radudfeexception.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "radumdfewebservices.h"
#include "tests/support/testutil.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace mdfewsteste {

using namespace mdfeteste;

// The fake service, made once for the program.
fiscalteste::ServicoFalso &servico();

// A component of state SP in homologation whose service table file sends
// every call to the fake; files under a temporary folder; a clock whose
// waits are recorded instead of slept.
struct ComponenteWS
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuMDFe mdfe;
    QList<int> esperas;
    QList<TStatusMDFe> status;
    QStringList log;

    ComponenteWS();

    QString caminho(const QString &nome) const;
    TConfiguracoesMDFe &config() { return mdfe.Configuracoes(); }
    TWebServices &ws() { return mdfe.WebServices(); }

    // The road manifest of the writer's tests, in homologation.
    TManifesto &novo(int nMDF = 123);
    // Files under the manifests' folder.
    QStringList manifestosSalvos() const;
    // Files whose names end so, anywhere under the temporary folder.
    QStringList arquivos(const QString &sufixo) const;
};

// The requests the fake saw on one service's path, from a point on.
QList<fiscalteste::Requisicao> pedidos(const char *servicoMDFe, qsizetype desde);
// The content of the first element of that name in a request's body.
QString conteudo(const QByteArray &corpo, const QString &tag);

template <typename E = VOVUrURaZazerurar> QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    return QStringLiteral("(nada levantado)");
}

inline const QString kInoperante = QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");

} // namespace mdfewsteste
