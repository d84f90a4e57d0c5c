/*
 * Builds the processed NF-e document: the invoice and its authorisation protocol inside one
 * nfeProc envelope. GerarXML uses XMLNFe and XMLProt when either is filled; otherwise it loads the
 * invoice from ArqNFe, reads the access key from it, and takes the protocol from a batch receipt
 * reply, a status query reply or the object's own fields. In a batch reply, the key decides which
 * protocol is accepted. Failures go to Gerador.ListaDeAlertas, and an empty list is the sign of
 * success, so it is cleared first and checked before any output is written.
 */
#include "dfeprocnfe.h"

#include "dfedatahora.h"
#include "dfeleitor.h"
#include "dfenfecomum.h"

#include <QFileInfo>

namespace {

// Declared on nfeProc. The protNFe built below from fields or from a status reply has no xmlns of
// its own, so it inherits this one.
const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
using dfenfecomum::elemento;
using dfenfecomum::kNenhumValor;

const QString kArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado");

// The text between the first Inicio and the next Fim after it; empty when
// either is missing.
QString entre(const QString &texto, const QString &inicio, const QString &fim)
{
    // In a[7]b with the marks [ and ], p is 1, de is 2 and q is 3, so mid(2, 1) gives 7.
    const qsizetype p = texto.indexOf(inicio);
    if (p < 0)
        return QString();
    const qsizetype de = p + inicio.size();
    const qsizetype q = texto.indexOf(fim, de);
    return q < 0 ? QString() : texto.mid(de, q - de);
}

bool existe(const QString &arquivo)
{
    // A directory does not count as a file here, so its path is reported as not found.
    return !arquivo.isEmpty() && QFileInfo(arquivo).isFile();
}

// The whole file, decoded as the XML reader decodes it.
QString carregar(const QString &arquivo)
{
    TLeitor leitor;
    leitor.CarregarArquivo(arquivo);
    return leitor.Arquivo;
}

// The access key after the first Id attribute whose value starts with NFe.
QString chaveDoId(const QString &xml)
{
    const QString marca = QStringLiteral("Id=\"");
    for (qsizetype p = xml.indexOf(marca); p >= 0; p = xml.indexOf(marca, p + 1)) {
        // With Id="NFe3519" at p, valor is p + 4 and the closing quote is at p + 11, so the length
        // is 11 - 4 - 3 = 4 and the result is 3519. Without a closing quote the length is -1,
        // which makes mid take the rest of the text.
        const qsizetype valor = p + marca.size();
        if (QStringView(xml).mid(valor, 3) == QLatin1String("NFe")) {
            const qsizetype fim = xml.indexOf(QLatin1Char('"'), valor);
            return xml.mid(valor + 3, fim < 0 ? -1 : fim - valor - 3).trimmed();
        }
    }
    return QString();
}

// Field values are held decoded; written back into an element they must be
// escaped again or a "&" or "<" in a status text breaks the document.
QString escapar(const QString &s)
{
    // The ampersand must be replaced first; done last, it would escape again the ampersands that
    // the other two replacements have just written.
    QString r = s;
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return r;
}

} // namespace

TProcNFe::TProcNFe()
{
    // The declaration and the envelope never show in alert paths.
    Gerador.IgnorarTagNivel = QStringLiteral("?xml|nfeProc");
    nProt.clear();
}

QString TProcNFe::MontarTag(const QString &Tag, const QString &Texto)
{
    // Copies the first such element of Texto, or writes it empty when Texto lacks it. The opening
    // tag is matched whole, so an element with attributes is not found. The content is copied
    // still escaped and must not go through escapar.
    const QString abre = QLatin1Char('<') + Tag + QLatin1Char('>');
    const QString fecha = QLatin1String("</") + Tag + QLatin1Char('>');
    return abre + entre(Texto, abre, fecha) + fecha;
}

bool TProcNFe::GerarXML()
{
    // Alerts left from an earlier call would make this one return false.
    Gerador.ListaDeAlertas.clear();

    // One filled part is enough to skip the files, and the loaded parts are stored in these same
    // fields. To read other files with the same object, both must be emptied first.
    if (XMLNFe.isEmpty() && XMLProt.isEmpty()) {
        bool protocoloDosCampos = false;
        QString xmlNFe, protNFe;

        if (existe(ArqNFe))
            xmlNFe = carregar(ArqNFe);
        else
            Gerador.wAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"),
                            kArquivoNaoEncontrado);

        // Replaces any key set by the caller. When the invoice was not found the text is empty, so
        // the key is too, and a second alert joins the first.
        chNFe = chaveDoId(xmlNFe);
        if (chNFe.isEmpty())
            Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"),
                            QStringLiteral("Numero da chave da NFe"), kNenhumValor);

        // With no reply file named, the protocol is put together from the fields; either a key or
        // a protocol number is enough to choose that way.
        if (ArqRetConsReci.isEmpty() && ArqRetConsSit.isEmpty()) {
            if (!chNFe.isEmpty() || !nProt.isEmpty())
                protocoloDosCampos = true;
            else
                Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                                QStringLiteral("RECIBO/SITUAÇÃO"), kArquivoNaoEncontrado);
        }

        // If both reply files are named, neither this branch nor the next one runs; the protocol
        // stays empty and is reported by the check before the envelope.
        if (!ArqRetConsReci.isEmpty() && ArqRetConsSit.isEmpty() && !protocoloDosCampos) {
            if (existe(ArqRetConsReci)) {
                TLeitor leitor;
                leitor.CarregarArquivo(ArqRetConsReci);
                // Groups are counted from 1 and the first empty one ends the search. A reply
                // without any group adds no alert here; the empty protocol is caught later.
                for (int i = 1;; ++i) {
                    const QString grupo = leitor.rExtrai(1, QStringLiteral("protNFe"), QString(), i);
                    if (grupo.isEmpty())
                        break;
                    // Only the group of this key may give the protocol, even
                    // when nProt was already filled before the call.
                    bool desta =
                        !chNFe.isEmpty() && leitor.rCampo(tcStr, QStringLiteral("chNFe")).toString() == chNFe;
                    if (desta)
                        nProt = leitor.rCampo(tcStr, QStringLiteral("nProt")).toString();
                    if (desta && !nProt.trimmed().isEmpty()) {
                        protNFe = grupo;
                        // Groups passed over before the match each left an alert. Clearing them
                        // all loses nothing else, because a match needs a key and a key means the
                        // invoice was found and read. With the match in group 3, two alerts are
                        // dropped.
                        Gerador.ListaDeAlertas.clear();
                        break;
                    }
                    Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"),
                                    QStringLiteral("Numero do protocolo"), kNenhumValor);
                }
            } else {
                Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"),
                                QStringLiteral("PROTOCOLO"), kArquivoNaoEncontrado);
            }
        }

        if (!ArqRetConsSit.isEmpty() && ArqRetConsReci.isEmpty() && !protocoloDosCampos) {
            if (existe(ArqRetConsSit)) {
                const QString resposta = carregar(ArqRetConsSit);
                // Takes the first cStat in the reply, which decides where the protocol is looked
                // for.
                const QString cStatSit =
                    entre(resposta, QStringLiteral("<cStat>"), QStringLiteral("</cStat>"));
                // Cancelled documents carry their protocol in infCanc.
                const bool cancelada = cStatSit == QLatin1String("101") || cStatSit == QLatin1String("151") ||
                                       cStatSit == QLatin1String("155");
                // The opening marks stop before the closing bracket so that they match whether or
                // not the element has attributes.
                const QString parte =
                    cancelada ? entre(resposta, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                              : entre(resposta, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
                // The receipt time and protocol number come from the chosen part, since the first
                // such elements in the whole reply may belong to another group. The other elements
                // are taken from their first occurrence in the reply.
                protNFe =
                    QStringLiteral("<protNFe versao=\"") + versao + QStringLiteral("\">") +
                    QStringLiteral("<infProt Id=\"ID") +
                    entre(parte, QStringLiteral("<nProt>"), QStringLiteral("</nProt>")) +
                    QStringLiteral("\">") + MontarTag(QStringLiteral("tpAmb"), resposta) +
                    MontarTag(QStringLiteral("verAplic"), resposta) +
                    MontarTag(QStringLiteral("chNFe"), resposta) +
                    MontarTag(QStringLiteral("dhRecbto"), parte) + MontarTag(QStringLiteral("nProt"), parte) +
                    MontarTag(QStringLiteral("digVal"), resposta) +
                    MontarTag(QStringLiteral("cStat"), resposta) +
                    MontarTag(QStringLiteral("xMotivo"), resposta) +
                    MontarTag(QStringLiteral("cMsg"), resposta) +
                    MontarTag(QStringLiteral("xMsg"), resposta) + QStringLiteral("</infProt></protNFe>");
            } else {
                Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"),
                                QStringLiteral("SITUAÇÃO"), kArquivoNaoEncontrado);
            }
        }

        if (protocoloDosCampos) {
            // The first two digits of an access key are the state code, for example 35 for São
            // Paulo; the result selects the offset added to the receipt time.
            const QString uf = verAplic.startsWith(QLatin1String("SV")) ? QStringLiteral("SV")
                                                                        : CUFtoUF(chNFe.left(2).toInt());
            // A number that already contains ID is used as it is, so the prefix is not doubled.
            const QString id = nProt.contains(QLatin1String("ID")) ? nProt : QStringLiteral("ID") + nProt;
            // The offset entered the layout with version 3.10; before it only
            // the 19 characters of date and time are written.
            QString recebimento = dfedatahora::DataHoraComFuso(dhRecbto, uf);
            // This compares texts, which gives the right order while the major version has one
            // digit: 2.00 is below 3.10 and 4.00 is not. The cut drops an offset such as -03:00
            // from a text of 25 characters.
            if (versao < QLatin1String("3.10"))
                recebimento.truncate(19);
            protNFe = QStringLiteral("<protNFe versao=\"") + versao + QStringLiteral("\">") +
                      QStringLiteral("<infProt Id=\"") + escapar(id) + QStringLiteral("\">") +
                      elemento(QStringLiteral("tpAmb"), TpAmbToStr(tpAmb)) +
                      elemento(QStringLiteral("verAplic"), escapar(verAplic)) +
                      elemento(QStringLiteral("chNFe"), escapar(chNFe)) +
                      elemento(QStringLiteral("dhRecbto"), recebimento) +
                      elemento(QStringLiteral("nProt"), escapar(nProt)) +
                      elemento(QStringLiteral("digVal"), escapar(digVal)) +
                      elemento(QStringLiteral("cStat"), QString::number(cStat)) +
                      elemento(QStringLiteral("xMotivo"), escapar(xMotivo)) +
                      elemento(QStringLiteral("cMsg"), QString::number(cMsg)) +
                      elemento(QStringLiteral("xMsg"), escapar(xMsg)) +
                      QStringLiteral("</infProt></protNFe>");
        }

        XMLNFe = xmlNFe;
        XMLProt = protNFe;
    }

    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;

    // Both parts are needed; building the envelope from one of them would
    // report a document that was never made.
    const qsizetype inicioNFe = XMLNFe.indexOf(QLatin1String("<NFe xmlns"));
    // The closing tag is searched from the opening one, so a missing opening also gives -1 here
    // and one test covers both.
    const qsizetype fimNFe = inicioNFe < 0 ? -1 : XMLNFe.indexOf(QLatin1String("</NFe>"), inicioNFe);
    if (fimNFe < 0)
        Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("NFE"), QStringLiteral("XML da NFe"),
                        kNenhumValor);
    if (XMLProt.isEmpty())
        Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTNFE"), QStringLiteral("XML do protocolo"),
                        kNenhumValor);
    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;

    // Cleared after the checks, so a call that fails them does not empty the output of an earlier
    // one.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    Gerador.wGrupo(QStringLiteral("nfeProc versao=\"") + versao + QStringLiteral("\" xmlns=\"") +
                   kNamespaceNFe + QLatin1Char('"'));
    // The closing tag has 6 characters, hence the + 6. Cutting the invoice out of its text leaves
    // behind its XML declaration, which is not allowed inside another element.
    Gerador.wTexto(XMLNFe.mid(inicioNFe, fimNFe + 6 - inicioNFe));
    Gerador.wTexto(XMLProt);
    Gerador.wGrupo(QStringLiteral("/nfeProc"));
    return Gerador.ListaDeAlertas.isEmpty();
}
