/*
 * Cleans the answer and takes the view link from the first of two block names found; one reader
 * serves every provider, so no family table is needed.
 */
#include "nfseconsurlresposta.h"

QList<TnfseProvedor> TretURL::ProvedoresConhecidos()
{
    return QList<TnfseProvedor>{proNenhum} + nfseretorno::ProvedoresDaLimpeza();
}

bool TretURL::LerXml()
{
    LimparArquivo();
    return LerCapturando([this] {
        if (Extrair(1, QStringLiteral("ConsultarUrlVisualizacaoNfseResposta")) ||
            Extrair(1, QStringLiteral("ConsultarUrlVisualizacaoNfseResult")))
            InfURL.UrlVisualizacao = Texto(QStringLiteral("UrlVisualizacao"));
        return true;
    });
}
