/*
 * Helper steps that a web-service operation runs around its data message: resetting its state,
 * taking the envelope parameters, correcting the text for a provider and writing note groups. They
 * hold no state of their own; what they change lives in the service object or writer passed in.
 * The corrections are plain text replacements on DadosMsg, so they can only affect what the
 * message already contains.
 */
#include "radunfsewebservices_passos.h"

#include "nfselerlistanfse.h"
#include "radunfseconfiguracoes.h"
#include "radunfsewebservices.h"
#include "radunfsewebservices_dados.h"

#include "dfegerador.h"
#include "dfeprocdocumento.h"

#include <QUrl>
#include <algorithm>
#include <cstdint>

namespace radunfsewebservices {

QString NaoDisponibilizada(const QString &funcionalidade, const QString &provedor)
{
    return QStringLiteral("A funcionalidade [") + funcionalidade +
           QStringLiteral("] não foi disponibilizada pelo provedor: ") + provedor;
}

QString HostDe(const QString &endereco)
{
    // Text without a scheme, such as "servidor/ws", is parsed as a path and gives an empty host.
    return QUrl(endereco).host();
}

QString AcaoComHostDoAmbiente(const QString &acao, TnfseProvedor provedor, int municipio, bool homologacao,
                              const QString &nsProducao, const QString &nsHomologacao)
{
    if (provedor != proTinus && provedor != proEReceita)
        return acao;
    QString novo;
    if (homologacao)
        novo = HostDe(nsHomologacao);
    else if (provedor == proTinus && municipio == kTinusSemNsPadrao)
        novo = kHostNsPadrao.toString();
    const QString producao = HostDe(nsProducao);
    // Both hosts are needed: an empty search text would make Qt insert the new host between all
    // characters, and an empty replacement would delete the host.
    if (producao.isEmpty() || novo.isEmpty())
        return acao;
    return QString(acao).replace(producao, novo);
}

void EnderecoDeHomologacao(TNFSeWebService &ws, TConfiguracoesNFSe &cfg)
{
    const TGeralConfNFSe &geral = cfg.Geral();
    if (cfg.WebServices().Ambiente == taHomologacao && !geral.xNomeURL_P().isEmpty() &&
        geral.xNomeURL_P() != geral.xNomeURL_H())
        ws.DadosMsg.replace(geral.xNomeURL_P(), geral.xNomeURL_H());
}

void LimparOperacao(TNFSeWebService &ws, TStatusNFSe status, MetodoNFSe metodo, const QString &arqEnv,
                    const QString &arqResp)
{
    ws.Status = status;
    ws.Metodo = metodo;
    ws.ArqEnv = arqEnv;
    ws.ArqResp = arqResp;
    ws.RetornoNFSe.reset();
}

void TomarEnvelope(TNFSeWebService &ws, const TParamEnvelope &env, const QString &schema)
{
    ws.CabecalhoStr = env.CabecalhoStr;
    ws.DadosStr = env.DadosStr;
    ws.TagGrupo = env.TagGrupo;
    ws.TagElemento = env.TagElemento;
    ws.DocElemento = env.DocElemento;
    ws.InfElemento = env.InfElemento;
    ws.Schema = schema;
    // Runs last, once the fields above hold the values of the current operation.
    ws.InicializarDadosMsg(env.IncluiEncodingCab);
}

void AjustarMensagemProvedor(TNFSeWebService &ws, const QString &raizTinus, bool versa)
{
    TConfiguracoesNFSe &cfg = ws.Configuracoes();
    const TGeralConfNFSe &geral = cfg.Geral();
    const bool homologacao = cfg.WebServices().Ambiente == taHomologacao;
    switch (ws.Provedor) {
    case proTinus: {
        const int municipio = geral.CodigoMunicipio();
        // Replaces each occurrence, so the opening and closing tags change together. raizTinus
        // must not be empty.
        if (municipio != kTinusSemArg1 && municipio != kTinusMunicipioNs)
            ws.DadosMsg.replace(raizTinus, QStringLiteral("Arg"));
        if (homologacao) {
            const QString producao = HostDe(geral.ConfigNameSpace().Producao);
            const QString homolog = HostDe(geral.ConfigNameSpace().Homologacao);
            if (!producao.isEmpty() && !homolog.isEmpty())
                ws.DadosMsg.replace(producao, homolog);
        }
        break;
    }
    case proVersaTecnologia:
        if (versa)
            EnderecoDeHomologacao(ws, cfg);
        break;
    case proDSFSJC:
        ws.DadosMsg.replace(kNsAbrasf2.toString(), kNsAbrasf2UmaBarra.toString());
        break;
    default:
        break;
    }
}

void EscreverNotaDSF(TGerador &w, const QString &id, const QString &inscricao, const QString &numero,
                     const QString &codigoVerificacao, const QString *motivo)
{
    // The attribute is written as part of the group's name, which is why id is escaped here; the
    // group is closed by the bare name.
    w.wGrupo(QStringLiteral("Nota Id=\"nota:") + dfeproc::EscaparAtributo(id) + QLatin1Char('"'));
    w.wCampo(tcStr, QString(), QStringLiteral("InscricaoMunicipalPrestador"), 1, 11, 1, inscricao);
    w.wCampo(tcStr, QString(), QStringLiteral("NumeroNota"), 1, 12, 1, numero);
    w.wCampo(tcStr, QString(), QStringLiteral("CodigoVerificacao"), 1, 255, 1, codigoVerificacao);
    // A null pointer omits the element altogether, whereas an empty text still reaches the writer.
    if (motivo)
        w.wCampo(tcStr, QString(), QStringLiteral("MotivoCancelamento"), 1, 80, 1, *motivo);
    w.wGrupo(QStringLiteral("/Nota"));
}

int IntervaloEntreTentativas(uint32_t intervaloTentativas)
{
    // In milliseconds: 500 gives 1000 and 3000 stays 3000. The upper limit keeps a large unsigned
    // setting from turning negative as an int.
    return intervaloTentativas > 1000 ? int(std::min<uint32_t>(intervaloTentativas, INT32_MAX)) : 1000;
}

} // namespace radunfsewebservices
