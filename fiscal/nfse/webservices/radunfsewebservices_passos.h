#pragma once
// Steps that the NFS-e web-service operations share while they build a data
// message: taking the operation's envelope parameters, the request builder
// that lives for one step, the refusal of a service the provider does not
// offer and the provider fix-ups of a finished message.
#include "nfsenfseg.h"
#include "nfsetipos.h"
#include "radunfse.h"

#include <QString>
#include <cstdint>
#include <memory>

class TGerador;

class TNFSeWebService;
class TConfiguracoesNFSe;
struct TParamEnvelope;

namespace radunfsewebservices {

// Municipalities of the proTinus rules.
inline constexpr int kTinusSemArg1 = 2403251;
inline constexpr int kTinusMunicipioNs = 2607208;
inline constexpr int kTinusSemNsPadrao = 2407104;
// The host of the generic default namespace of SOAP services, which the
// actions of kTinusSemNsPadrao use in production instead of the provider's.
inline constexpr QStringView kHostNsPadrao = u"tempuri.org";

// Frees the request builder of a step on every way out of it.
struct TGeradorDoPasso
{
    std::unique_ptr<TNFSeG> &gerador;
    explicit TGeradorDoPasso(std::unique_ptr<TNFSeG> &g) : gerador(g)
    {
        gerador = std::make_unique<TNFSeG>();
    }
    ~TGeradorDoPasso() { gerador.reset(); }
    TGeradorDoPasso(const TGeradorDoPasso &) = delete;
    TGeradorDoPasso &operator=(const TGeradorDoPasso &) = delete;
};

// "A funcionalidade [<funcionalidade>] não foi disponibilizada pelo provedor: <provedor>".
QString NaoDisponibilizada(const QString &funcionalidade, const QString &provedor);

// The host of an address; empty when it has none.
QString HostDe(const QString &endereco);

// The action's host swap of proTinus and proEReceita: in homologation the
// provider's production host (that of its production namespace in the
// provider file) becomes its homologation host (that of its homologation
// namespace); proTinus in production for kTinusSemNsPadrao takes the
// generic default host instead. Every other provider keeps the action.
QString AcaoComHostDoAmbiente(const QString &acao, TnfseProvedor provedor, int municipio, bool homologacao,
                              const QString &nsProducao, const QString &nsHomologacao);

// In homologation, the municipality's production address inside the
// message becomes its homologation address.
void EnderecoDeHomologacao(TNFSeWebService &ws, TConfiguracoesNFSe &cfg);

// What every operation's Clear sets: its status and method, the base names
// of its saved request and answer, and no NFS-e list read yet.
void LimparOperacao(TNFSeWebService &ws, TStatusNFSe status, MetodoNFSe metodo, const QString &arqEnv,
                    const QString &arqResp);

// The envelope parameters and schema of the running operation; then the
// namespaces and header of its data message.
void TomarEnvelope(TNFSeWebService &ws, const TParamEnvelope &env, const QString &schema);

// The provider fix-ups of a finished query or cancellation message: proTinus
// renames its root (raizTinus) to "Arg" outside two municipalities and, in
// homologation, points its production host to the homologation one;
// proVersaTecnologia (when versa) takes the homologation address;
// proDSFSJC writes the ABRASF 2 namespace with one slash.
void AjustarMensagemProvedor(TNFSeWebService &ws, const QString &raizTinus, bool versa);

// One "Nota" group of the DSF family's lists: the Id "nota:" + id (escaped
// as an attribute), "InscricaoMunicipalPrestador", "NumeroNota",
// "CodigoVerificacao" and, for a cancellation, "MotivoCancelamento".
void EscreverNotaDSF(TGerador &w, const QString &id, const QString &inscricao, const QString &numero,
                     const QString &codigoVerificacao, const QString *motivo = nullptr);

// The interval between two queries of a batch: the setting when it exceeds
// one second, else one second.
int IntervaloEntreTentativas(uint32_t intervaloTentativas);

} // namespace radunfsewebservices
