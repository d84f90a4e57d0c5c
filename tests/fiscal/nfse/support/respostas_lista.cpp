#include "respostas_lista.h"

#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_abrasfv2.h"
#include "rps_referencia.h"

namespace respostaslista {

QString ConsultaComNfses(int quantas)
{
    rpsreferencia::RelogioReferencia relogio;
    TNFSe n;
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    TNFSeW w(n);
    w.TrocarLayout(loABRASFv2);
    TNFSeWClass &c = w.NFSeWClass();
    c.Provedor = proABRASFv2;
    c.Identificador = QStringLiteral("Id");
    c.NameSpace = nfsenfsew_abrasfv2::kNameSpaceABRASFv2.toString();
    const QString inicio = QStringLiteral("<InfDeclaracaoPrestacaoServico");
    const QString fim = QStringLiteral("</InfDeclaracaoPrestacaoServico>");

    QString r =
        QStringLiteral("<ConsultarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse>");
    for (int i = 1; i <= quantas; ++i) {
        n.IdentificacaoRps.Numero = QString::number(i);
        w.GerarXml();
        const QString rps = c.Gerador.ArquivoFormatoXML;
        const qsizetype a = rps.indexOf(inicio), b = rps.indexOf(fim);
        const QString declaracao = a < 0 || b < 0 ? QString() : rps.mid(a, b + fim.size() - a);
        r += QStringLiteral(
                 "<CompNfse><Nfse versao=\"2.02\"><InfNfse Id=\"NFSe%1\"><Numero>%1</Numero>"
                 "<CodigoVerificacao>CV%1</CodigoVerificacao>"
                 "<DataEmissao>2026-03-11T09:15:00</DataEmissao>"
                 "<OrgaoGerador><CodigoMunicipio>3550308</CodigoMunicipio><Uf>SP</Uf></OrgaoGerador>"
                 "<DeclaracaoPrestacaoServico>%2</DeclaracaoPrestacaoServico></InfNfse></Nfse>"
                 "</CompNfse>")
                 .arg(i)
                 .arg(declaracao);
    }
    return r + QStringLiteral("</ListaNfse></ConsultarNfseResposta>");
}

} // namespace respostaslista
