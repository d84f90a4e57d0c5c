/*
 * Writes the query for distributed documents and turns the answer into a list of unpacked, parsed
 * packages. For each package the Base64 text is cut out of its element, decoded, unpacked and
 * handed to four readers, one for each kind of document; a reader that does not find its root
 * element leaves the package untouched. The readers move a shared TLeitor, so values are read
 * right after the extraction they belong to. A failure inside one package is recorded in that
 * package, while a failure elsewhere in the answer ends the reading with an exception.
 */
#include "dfedistdfeint.h"

#include "dfeauxiliar.h"
#include "dfeutil.h"
#include "radudfeexception.h"
#include "vx_string.h"

#include <memory>

namespace {

const QString kDeclaracaoDistDFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// An NSU as fifteen digits. It is a number of up to fifteen digits (the
// service's NSUs pass 32 bits); any other text counts as 0.
void wNSUDistDFe(TGerador &g, const QString &id, const QString &tag, const QString &valor,
                 const QString &descricao)
{
    const QString t = valor.trimmed();
    // The size is checked before the conversion, so the largest value is 999999999999999, which
    // fits in 64 bits. For example "123" becomes 000000000000123, while "12a" or a text of sixteen
    // digits becomes fifteen zeros, as does an empty text.
    const qint64 numero = dfeutil::SoDigitos(t) && t.size() <= 15 ? t.toLongLong() : 0;
    g.wCampo(tcStr, id, tag, 1, 15, 1, IntToStrZero(numero, 15), descricao);
}

QString comDeclaracaoDistDFe(const QString &elemento)
{
    // An element cut out of a larger text starts at its own tag and gets the declaration; a text
    // that already has one is not given a second.
    return elemento.startsWith(QLatin1String("<?xml")) ? elemento : kDeclaracaoDistDFe + elemento;
}

QString textoDistDFe(const TLeitor &l, const QString &tag)
{
    return l.rCampo(tcStr, tag).toString();
}

int inteiroDistDFe(const TLeitor &l, const QString &tag)
{
    return l.rCampo(tcInt, tag).toInt();
}

QDateTime dataHoraDistDFe(const TLeitor &l, const QString &tag)
{
    return l.rCampo(tcDatHor, tag).toDateTime();
}

TdfeTipoAmbiente ambienteDistDFe(const TLeitor &l)
{
    bool ok = false;
    return StrToTpAmb(ok, textoDistDFe(l, QStringLiteral("tpAmb")));
}

TdfeTpEvento tpEventoDistDFe(const TLeitor &l, const QString &sufixo)
{
    bool ok = false;
    return StrToTpEventoDFe(ok, textoDistDFe(l, QStringLiteral("tpEvento")), sufixo);
}

// The unpacked document of a package: Base64 of a gzip stream, unpacked up
// to the reader's limit. The errors name the package's NSU.
QString documentoDistDFe(const QString &docZip, const QString &nsu)
{
    // The label built here, such as "docZip do NSU 000000000000123: ", must stay the same as the
    // prefix in LerXml, which looks for it to avoid naming the package twice.
    return TRetDistDFeInt::Descompactar(docZip,
                                        QStringLiteral("docZip do NSU ") + nsu + QStringLiteral(": "));
}

// Checks run from the outside in, Base64 first, then the gzip mark, then the unpacking, so the
// error names the first layer that failed. The text in pacote goes before each reason.
QString descompactarDistDFe(const QString &docZip, const QString &pacote)
{
    bool base64 = false;
    const QByteArray compactado = dfeutil::DecodificarBase64(docZip, &base64);
    // An empty text ends here too, with the same message as a text that does not decode.
    if (!base64 || compactado.isEmpty())
        throw rtl::Exception(pacote + QStringLiteral("conteúdo não está em Base64"));
    // A gzip stream starts with the bytes 1F 8B. The size is tested before either byte is touched,
    // and the casts are needed because a plain char may be signed, in which case 8B would be
    // negative and never match.
    if (compactado.size() < 2 || quint8(compactado[0]) != 0x1F || quint8(compactado[1]) != 0x8B)
        throw rtl::Exception(pacote + QStringLiteral("conteúdo não está compactado (gzip)"));
    try {
        // The limit is 16777216 bytes and applies to the unpacked bytes, before they become text.
        return QString::fromUtf8(dfeutil::Descompactar(compactado, TRetDistDFeInt::LimiteDocumento));
    } catch (const rtl::Exception &e) {
        // The unpacker does not know which package it works on, so its message is raised again
        // with the label in front.
        throw rtl::Exception(pacote + e.message());
    }
}

void lerResumoDocumentoDistDFe(TLeitor &l, TdocZipCollectionItem &item, const QString &sufixo)
{
    const QString bloco = l.rExtrai(1, QStringLiteral("res") + sufixo);
    // Not finding the root is the normal case for three of the four readers, so it is no error and
    // the package stays as it is.
    if (bloco.isEmpty())
        return;
    item.XML = comDeclaracaoDistDFe(bloco);
    TresDFe &r = item.resDFe;
    bool ok = false;
    r.chDFe = textoDistDFe(l, QStringLiteral("ch") + sufixo);
    r.CNPJCPF = l.rCampoCNPJCPF();
    r.xNome = textoDistDFe(l, QStringLiteral("xNome"));
    r.IE = textoDistDFe(l, QStringLiteral("IE"));
    r.dhEmi = dataHoraDistDFe(l, QStringLiteral("dhEmi"));
    r.tpNF = StrToTpNF(ok, textoDistDFe(l, QStringLiteral("tpNF")));
    r.vNF = rtl::Currency(l.rCampo(tcDe2, QStringLiteral("vNF")).toDouble());
    r.digVal = textoDistDFe(l, QStringLiteral("digVal"));
    r.dhRecbto = dataHoraDistDFe(l, QStringLiteral("dhRecbto"));
    r.nProt = textoDistDFe(l, QStringLiteral("nProt"));
    r.cSitDFe = StrToCSitNFe(ok, textoDistDFe(l, QStringLiteral("cSitNFe")));
}

// The root name is the same for every family here; only the key's element takes the suffix, as in
// chNFe or chMDFe.
void lerResumoEventoDistDFe(TLeitor &l, TdocZipCollectionItem &item, const QString &sufixo)
{
    const QString bloco = l.rExtrai(1, QStringLiteral("resEvento"));
    if (bloco.isEmpty())
        return;
    item.XML = comDeclaracaoDistDFe(bloco);
    TresEvento &r = item.resEvento;
    r.cOrgao = inteiroDistDFe(l, QStringLiteral("cOrgao"));
    r.CNPJCPF = l.rCampoCNPJCPF();
    r.chDFe = textoDistDFe(l, QStringLiteral("ch") + sufixo);
    r.dhEvento = dataHoraDistDFe(l, QStringLiteral("dhEvento"));
    r.tpEvento = tpEventoDistDFe(l, sufixo);
    r.nSeqEvento = uint8_t(inteiroDistDFe(l, QStringLiteral("nSeqEvento")));
    r.xEvento = textoDistDFe(l, QStringLiteral("xEvento"));
    r.dhRecbto = dataHoraDistDFe(l, QStringLiteral("dhRecbto"));
    r.nProt = textoDistDFe(l, QStringLiteral("nProt"));
}

void lerDocumentoDistDFe(TLeitor &l, TdocZipCollectionItem &item, const QString &sufixo)
{
    // The root of a full document has the family in lower case, while the inner elements use the
    // suffix as given: "NFe" leads to nfeProc outside and infNFe inside.
    const QString minusculo = sufixo.toLower();
    QString bloco;
    // The names are tried in this order and the first one found wins; the reader then stands on
    // that element for the extractions below.
    for (const QString &raiz : {minusculo + QStringLiteral("Proc"), minusculo + QStringLiteral("OSProc"),
                                QStringLiteral("GTVeProc")}) {
        bloco = l.rExtrai(1, raiz);
        if (!bloco.isEmpty())
            break;
    }
    if (bloco.isEmpty())
        return;
    item.XML = comDeclaracaoDistDFe(bloco);
    TresDFe &r = item.resDFe;
    bool ok = false;

    // XML names are case-sensitive, and the CT-e writes infCte with a small "te", so joining "inf"
    // and the suffix would not find it.
    const QString inf = l.rExtrai(2, sufixo == QLatin1String("CTe") ? QStringLiteral("infCte")
                                                                    : QStringLiteral("inf") + sufixo);
    // The key is the part of the Id attribute after the suffix. For Id="NFe followed by 44 digits
    // the mark is 7 characters long, so the key starts 7 characters after the mark's position.
    // Without the mark chDFe stays as it was.
    const QString marca = QStringLiteral("Id=\"") + sufixo;
    const qsizetype p = inf.indexOf(marca);
    if (p >= 0)
        r.chDFe = inf.mid(p + marca.size(), 44);

    // The groups emit, ide, total and vPrest are each sought at level 3, inside the level 2
    // element taken above, so finding one does not confine the search for the next.
    if (!l.rExtrai(3, QStringLiteral("emit")).isEmpty()) {
        r.CNPJCPF = l.rCampoCNPJCPF();
        r.xNome = textoDistDFe(l, QStringLiteral("xNome"));
        r.IE = textoDistDFe(l, QStringLiteral("IE"));
    }
    if (!l.rExtrai(3, QStringLiteral("ide")).isEmpty()) {
        r.dhEmi = dataHoraDistDFe(l, QStringLiteral("dhEmi"));
        // When there is no valid date with time, the plain date in dEmi is used with midnight as
        // the time: 2010-05-20 becomes 2010-05-20 00:00. If that is missing too, dhEmi stays
        // invalid.
        if (!r.dhEmi.isValid()) {
            const QDate dEmi = l.rCampo(tcDat, QStringLiteral("dEmi")).toDate();
            r.dhEmi = dEmi.isValid() ? QDateTime(dEmi, QTime(0, 0)) : QDateTime();
        }
        r.tpNF = StrToTpNF(ok, textoDistDFe(l, QStringLiteral("tpNF")));
    }
    if (!l.rExtrai(3, QStringLiteral("total")).isEmpty())
        r.vNF = rtl::Currency(l.rCampo(tcDe2, QStringLiteral("vNF")).toDouble());
    // A document without a total, or with a total of zero, takes its value from the service price
    // group when it has one.
    if (r.vNF == rtl::Currency(0) && !l.rExtrai(3, QStringLiteral("vPrest")).isEmpty())
        r.vNF = rtl::Currency(l.rCampo(tcDe2, QStringLiteral("vTPrest")).toDouble());

    // The protocol lies beside the document's own data, so the search goes back to level 2. It
    // comes last because level 3 searches after it would no longer look inside the document.
    if (!l.rExtrai(2, QStringLiteral("infProt")).isEmpty()) {
        r.digVal = textoDistDFe(l, QStringLiteral("digVal"));
        r.dhRecbto = dataHoraDistDFe(l, QStringLiteral("dhRecbto"));
        r.nProt = textoDistDFe(l, QStringLiteral("nProt"));
        // Only these four codes set the situation: 101 gives csit3 and 110 gives csit2, for
        // example. Another code leaves the value alone, which on a new package is csit1.
        switch (inteiroDistDFe(l, QStringLiteral("cStat"))) {
        case 100:
            r.cSitDFe = csit1;
            break;
        case 101:
            r.cSitDFe = csit3;
            break;
        case 110:
            r.cSitDFe = csit2;
            break;
        case 132:
            r.cSitDFe = csit4;
            break;
        default:
            break;
        }
    }
}

// Reads the event in three stages: the common fields from the whole element, then the details,
// then the result. The stages repeat names such as nProt, tpEvento and verAplic, so a read moved
// past the next extraction would take its value from another group.
void lerEventoDistDFe(TLeitor &l, TdocZipCollectionItem &item, const QString &sufixo)
{
    const QString bloco = l.rExtrai(1, QStringLiteral("procEvento") + sufixo);
    if (bloco.isEmpty())
        return;
    item.XML = comDeclaracaoDistDFe(bloco);
    TprocEvento &e = item.procEvento;
    bool ok = false;
    e.Id = l.rAtributo(QStringLiteral("Id")).toString();
    e.cOrgao = inteiroDistDFe(l, QStringLiteral("cOrgao"));
    e.tpAmb = ambienteDistDFe(l);
    e.CNPJ = textoDistDFe(l, QStringLiteral("CNPJ"));
    e.chDFe = textoDistDFe(l, QStringLiteral("ch") + sufixo);
    e.dhEvento = dataHoraDistDFe(l, QStringLiteral("dhEvento"));
    e.tpEvento = tpEventoDistDFe(l, sufixo);
    e.nSeqEvento = inteiroDistDFe(l, QStringLiteral("nSeqEvento"));
    e.verEvento = textoDistDFe(l, QStringLiteral("verEvento"));

    if (!l.rExtrai(2, QStringLiteral("detEvento")).isEmpty()) {
        TprocEvento_DetEvento &d = e.procEvento_DetEvento;
        d.versao = l.rAtributo(QStringLiteral("versao")).toString();
        // The event's own fields come before the nested groups, because the CTe group below has an
        // nProt of its own.
        d.nProt = textoDistDFe(l, QStringLiteral("nProt"));
        d.xJust = textoDistDFe(l, QStringLiteral("xJust"));
        d.xCorrecao = textoDistDFe(l, QStringLiteral("xCorrecao"));
        d.descEvento = textoDistDFe(l, QStringLiteral("descEvento"));
        d.tpAutor = inteiroDistDFe(l, QStringLiteral("tpAutor"));
        d.verAplic = textoDistDFe(l, QStringLiteral("verAplic"));

        if (!l.rExtrai(3, QStringLiteral("CTe")).isEmpty()) {
            d.DetEventoCTe.chCTe = textoDistDFe(l, QStringLiteral("chCTe"));
            d.DetEventoCTe.modal = StrToModal(ok, textoDistDFe(l, QStringLiteral("modal")));
            d.DetEventoCTe.dhEmi = dataHoraDistDFe(l, QStringLiteral("dhEmi"));
            d.DetEventoCTe.nProt = textoDistDFe(l, QStringLiteral("nProt"));
            d.DetEventoCTe.dhRecbto = dataHoraDistDFe(l, QStringLiteral("dhRecbto"));
        }
        if (!l.rExtrai(3, QStringLiteral("emit")).isEmpty()) {
            d.DetEventoEmit.CNPJ = textoDistDFe(l, QStringLiteral("CNPJ"));
            d.DetEventoEmit.IE = textoDistDFe(l, QStringLiteral("IE"));
            d.DetEventoEmit.xNome = textoDistDFe(l, QStringLiteral("xNome"));
        }
        // The occurrence number starts at 1 and goes up until none is found. The extraction in the
        // condition also puts the reader on the item that the body reads.
        for (int n = 1; !l.rExtrai(3, QStringLiteral("itensAverbados"), QString(), n).isEmpty(); ++n) {
            TitensAverbadosCollectionItem &i = *d.itensAverbados.New();
            i.dhEmbarque = dataHoraDistDFe(l, QStringLiteral("dhEmbarque"));
            i.dhAverbacao = dataHoraDistDFe(l, QStringLiteral("dhAverbacao"));
            i.nDue = textoDistDFe(l, QStringLiteral("nDue"));
            i.nItem = inteiroDistDFe(l, QStringLiteral("nItem"));
            i.nItemDue = inteiroDistDFe(l, QStringLiteral("nItemDue"));
            i.qItem = inteiroDistDFe(l, QStringLiteral("qItem"));
            i.motAlteracao = inteiroDistDFe(l, QStringLiteral("motAlteracao"));
        }
    }

    // The result is sought first without and then with the suffix, as in retEventoMDFe. The second
    // search runs only when the first finds nothing, so the reader is left on whichever was found.
    // With neither, the event data read above stay and the result part is left untouched.
    if (l.rExtrai(2, QStringLiteral("retEvento")).isEmpty() &&
        l.rExtrai(2, QStringLiteral("retEvento") + sufixo).isEmpty())
        return;
    TprocEvento_RetInfEvento &r = e.procEvento_RetInfEvento;
    r.Id = l.rAtributo(QStringLiteral("Id")).toString();
    r.tpAmb = ambienteDistDFe(l);
    r.verAplic = textoDistDFe(l, QStringLiteral("verAplic"));
    r.cOrgao = inteiroDistDFe(l, QStringLiteral("cOrgao"));
    r.cStat = inteiroDistDFe(l, QStringLiteral("cStat"));
    r.xMotivo = TrechoParaMensagem(textoDistDFe(l, QStringLiteral("xMotivo")));
    r.chDFe = textoDistDFe(l, QStringLiteral("ch") + sufixo);
    r.tpEvento = tpEventoDistDFe(l, sufixo);
    r.xEvento = textoDistDFe(l, QStringLiteral("xEvento"));
    r.nSeqEvento = inteiroDistDFe(l, QStringLiteral("nSeqEvento"));
    r.CNPJDest = textoDistDFe(l, QStringLiteral("CNPJDest"));
    r.dhRegEvento = dataHoraDistDFe(l, QStringLiteral("dhRegEvento"));
    r.nProt = textoDistDFe(l, QStringLiteral("nProt"));
}

// One package of the answer: the reader stands on its docZip element.
void lerPacoteDistDFe(TLeitor &l, const QString &bloco, TdocZipCollectionItem &item, const QString &sufixo)
{
    // The attribute has to be taken while the reader still stands on the docZip element.
    item.schema = StrToSchemaDFe(l.rAtributo(QStringLiteral("schema")).toString());
    const qsizetype abre = bloco.indexOf(QLatin1Char('>'));
    const qsizetype fecha = bloco.indexOf(QLatin1String("</docZip"));
    // The content lies between the first ">" and the closing tag. In <docZip NSU="1">AAAA</docZip>
    // they are at 15 and 20, so 20 - 15 - 1 = 4 characters are taken from position 16. A
    // self-closed element has no closing tag and gives an empty text, which the decoding then
    // refuses.
    item.docZip = abre >= 0 && fecha > abre ? bloco.mid(abre + 1, fecha - abre - 1) : QString();

    // The Base64 text is stored in the package before this step, so it is still at hand for the
    // error entry when the unpacking fails.
    TRetDistDFeInt::LerDocumento(documentoDistDFe(item.docZip, item.NSU), item, sufixo);
}

} // namespace

// ---------------------------------------------------------------------------
// TDistDFeInt

TDistDFeInt::TDistDFeInt(const QString &AVersao, const QString &ADeclaracaoNamespace,
                         const QString &ATagEnvelope, const QString &ATagGrupoChave, const QString &ATagChave,
                         bool AIncluircUFAutor)
    : Versao(AVersao), DeclaracaoNamespace(ADeclaracaoNamespace), TagEnvelope(ATagEnvelope),
      TagGrupoChave(ATagGrupoChave), TagChave(ATagChave), IncluircUFAutor(AIncluircUFAutor)
{
}

bool TDistDFeInt::GerarXML()
{
    TGerador &g = Gerador;
    // Starting from an empty text and an empty alert list lets the same object write several
    // requests, each with its own result.
    g.ListaDeAlertas.clear();
    g.ArquivoFormatoXML.clear();

    if (!TagEnvelope.isEmpty())
        g.wGrupo(TagEnvelope);
    g.wGrupo(QStringLiteral("distDFeInt ") + DeclaracaoNamespace + QStringLiteral(" versao=\"") + Versao +
             QLatin1Char('"'));
    g.wCampo(tcStr, QStringLiteral("A03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    if (IncluircUFAutor)
        g.wCampo(tcInt, QStringLiteral("A04"), QStringLiteral("cUFAutor"), 2, 2, 0, cUFAutor,
                 QStringLiteral("Sigla da UF"));
    g.wCampoCNPJCPF(QStringLiteral("A05"), QStringLiteral("A06"), CNPJCPF);

    const QString chave = chDFe.trimmed();
    // Exactly one of the three queries is written. Blanks count as not given: with NSU "  " and a
    // key set, the key query is chosen, and with both an NSU and a key the key is ignored.
    if (!NSU.trimmed().isEmpty()) {
        g.wGrupo(QStringLiteral("consNSU"));
        wNSUDistDFe(g, QStringLiteral("A10"), QStringLiteral("NSU"), NSU, QStringLiteral("NSU específico"));
        g.wGrupo(QStringLiteral("/consNSU"));
    } else if (!chave.isEmpty()) {
        g.wGrupo(TagGrupoChave);
        g.wCampo(tcStr, QStringLiteral("A12"), TagChave, 44, 44, 1, chave, QStringLiteral("Chave do DFe"));
        // This check comes on top of the length of 44 asked for above. A refused key adds an
        // alert, so the result is false, but the groups are still closed and the request text is
        // finished.
        if (!ValidarChaveAcesso(chave))
            g.wAlerta(QStringLiteral("A12"), TagChave, QStringLiteral("Chave do DFe"),
                      QStringLiteral("Chave do DFe inválida"));
        g.wGrupo(QLatin1Char('/') + TagGrupoChave);
    } else {
        g.wGrupo(QStringLiteral("distNSU"));
        wNSUDistDFe(g, QStringLiteral("A08"), QStringLiteral("ultNSU"), ultNSU,
                    QStringLiteral("Último NSU recebido pela Empresa"));
        g.wGrupo(QStringLiteral("/distNSU"));
    }

    // The groups close in the reverse order of their opening, the optional envelope last and under
    // the same condition that opened it.
    g.wGrupo(QStringLiteral("/distDFeInt"));
    if (!TagEnvelope.isEmpty())
        g.wGrupo(QLatin1Char('/') + TagEnvelope);
    return g.ListaDeAlertas.isEmpty();
}

// ---------------------------------------------------------------------------
// TRetDistDFeInt

TRetDistDFeInt::TRetDistDFeInt(const QString &ASufixoTag) : SufixoTag(ASufixoTag) {}

QString TRetDistDFeInt::Descompactar(const QString &base64, const QString &rotulo)
{
    return descompactarDistDFe(base64, rotulo);
}

void TRetDistDFeInt::LerDocumento(const QString &documento, TdocZipCollectionItem &item,
                                  const QString &ASufixoTag)
{
    // A local reader is used so that the one walking through the answer keeps its place while a
    // package is being read.
    TLeitor l;
    l.Arquivo = documento;
    l.Grupo = l.Arquivo;
    // All four readers are tried, without looking at the schema: the root element found in the
    // text decides what is filled. A resEvento document, for example, passes the first reader
    // unchanged and fills resEvento in the second.
    lerResumoDocumentoDistDFe(l, item, ASufixoTag);
    lerResumoEventoDistDFe(l, item, ASufixoTag);
    lerDocumentoDistDFe(l, item, ASufixoTag);
    lerEventoDistDFe(l, item, ASufixoTag);
}

bool TRetDistDFeInt::LerXml()
{
    // The answer is kept before anything is checked, so it can still be looked at when the result
    // is false.
    XML = Leitor.Arquivo;
    TLeitor &l = Leitor;
    l.Grupo = l.Arquivo;
    if (l.rExtrai(1, QStringLiteral("retDistDFeInt")).isEmpty())
        return false;

    // A missing root is reported by the result, but from here on an error outside a single package
    // leaves as rtl::Exception with only its message, so callers need to handle both ways of
    // failing.
    try {
        versao = l.rAtributo(QStringLiteral("versao")).toString();
        tpAmb = ambienteDistDFe(l);
        verAplic = textoDistDFe(l, QStringLiteral("verAplic"));
        cStat = inteiroDistDFe(l, QStringLiteral("cStat"));
        xMotivo = TrechoParaMensagem(textoDistDFe(l, QStringLiteral("xMotivo")));
        dhResp = dataHoraDistDFe(l, QStringLiteral("dhResp"));
        ultNSU = textoDistDFe(l, QStringLiteral("ultNSU"));
        maxNSU = textoDistDFe(l, QStringLiteral("maxNSU"));

        for (int n = 1;; ++n) {
            const QString bloco = l.rExtrai(2, QStringLiteral("docZip"), QString(), n);
            if (bloco.isEmpty())
                break;
            auto item = std::make_unique<TdocZipCollectionItem>();
            // The NSU is taken before the package is opened, so that a failure in the next step
            // can still say which package it was.
            item->NSU = l.rAtributo(QStringLiteral("NSU")).toString();
            // A package that cannot be read keeps its NSU and the reason, and
            // the others are read: the answer's ultNSU must still move the
            // download on.
            try {
                lerPacoteDistDFe(l, bloco, *item, SufixoTag);
            } catch (const std::exception &e) {
                // A fresh item replaces the one that failed, so data read before the error cannot
                // pass for a complete package.
                auto falho = std::make_unique<TdocZipCollectionItem>();
                falho->NSU = item->NSU;
                falho->docZip = item->docZip;
                const auto *r = dynamic_cast<const rtl::Exception *>(&e);
                // An rtl::Exception gives its text directly; other exceptions have only the bytes
                // of what(), which are taken in the local encoding.
                falho->Erro = r ? r->message() : QString::fromLocal8Bit(e.what());
                const QString prefixo = QStringLiteral("docZip do NSU ") + falho->NSU + QStringLiteral(": ");
                // Errors from the unpacking already start with this prefix and others do not, so
                // it is added only where missing. Every recorded error thus names its package
                // exactly once.
                if (!falho->Erro.startsWith(prefixo))
                    falho->Erro.prepend(prefixo);
                item = std::move(falho);
            }
            // Read and failed packages alike are handed over to the list, which therefore keeps
            // the order of the answer.
            docZip.Add(std::move(item));
        }
    } catch (const std::exception &e) {
        // One plain error, whatever raised it; the packages read so far stay.
        if (const auto *r = dynamic_cast<const rtl::Exception *>(&e))
            throw rtl::Exception(r->message());
        throw rtl::Exception(QString::fromLocal8Bit(e.what()));
    }
    return true;
}
