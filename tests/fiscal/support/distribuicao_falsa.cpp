/*
 * Builds a distribution answer from the inside out: each package's bytes are gzipped, put in
 * Base64 inside a docZip element, gathered under retDistDFeInt and wrapped in the SOAP envelope of
 * a Roteiro. Every step is a free function without shared state, so a test can also call an inner
 * one alone.
 */
#include "distribuicao_falsa.h"

#include "respostas_nfe.h"

#include <cstring>
#include <zlib.h>

namespace fiscalteste {

QByteArray gzipFalso(const QByteArray &dados)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own wrapper.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after deflateInit2 because the bound depends on those settings; room
    // for the whole stream lets one Z_FINISH call end it.
    QByteArray saida(int(deflateBound(&zs, uLong(dados.size()))) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    zs.avail_in = uInt(dados.size());
    zs.next_out = reinterpret_cast<Bytef *>(saida.data());
    zs.avail_out = uInt(saida.size());
    deflate(&zs, Z_FINISH);
    saida.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return saida;
}

QString docZipFalso(const PacoteFalso &p)
{
    // isNull, not isEmpty: a docZip set to "" is sent as an empty element, and only an unset one
    // is built from documento.
    const QString conteudo =
        p.docZip.isNull() ? QString::fromLatin1(gzipFalso(p.documento).toBase64()) : p.docZip;
    return QStringLiteral("<docZip NSU=\"%1\" schema=\"%2\">%3</docZip>").arg(p.NSU, p.schema, conteudo);
}

QString retDistDFeInt(const DistribuicaoFalsa &d)
{
    // Each arg call fills the lowest markers left, so the order counts: namespace, cStat, then the
    // four texts together.
    QString xml = QStringLiteral("<retDistDFeInt xmlns=\"%1\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                                 "<verAplic>1.4.0</verAplic><cStat>%2</cStat><xMotivo>%3</xMotivo>"
                                 "<dhResp>%4</dhResp><ultNSU>%5</ultNSU><maxNSU>%6</maxNSU>")
                      .arg(QString::fromLatin1(kNamespaceNFe))
                      .arg(d.cStat)
                      .arg(d.xMotivo.toHtmlEscaped(), d.dhResp, d.ultNSU, d.maxNSU);
    if (!d.pacotes.isEmpty()) {
        xml += QStringLiteral("<loteDistDFeInt>");
        for (const PacoteFalso &p : d.pacotes)
            xml += docZipFalso(p);
        xml += QStringLiteral("</loteDistDFeInt>");
    }
    return xml + QStringLiteral("</retDistDFeInt>");
}

Roteiro roteiroDistribuicao(const DistribuicaoFalsa &d)
{
    const QString texto =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
                       "<nfeDistDFeInteresseResponse xmlns=\"%1/wsdl/NFeDistribuicaoDFe\">"
                       "<nfeDistDFeInteresseResult>")
            .arg(QString::fromLatin1(kNamespaceNFe)) +
        retDistDFeInt(d) +
        QStringLiteral(
            "</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse></soap:Body></soap:Envelope>");
    Roteiro r;
    r.corpo = texto.toUtf8();
    return r;
}

} // namespace fiscalteste
