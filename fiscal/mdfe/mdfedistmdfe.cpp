/*
 * Asks the authority for the manifests and events that follow a given NSU, and reads the answer.
 * GerarXML writes the request field by field and turns unacceptable values into alerts, which
 * decide its result. LerXml expects the answer in Leitor.Arquivo, reads its header fields, obtains
 * the lot plain or unpacked, and makes one docs item for each proc. A document that cannot be
 * parsed is recorded in its own item, so the rest of the lot is still read.
 */
#include "mdfedistmdfe.h"

#include "dfeauxiliar.h"
#include "dfeutil.h"
#include "mdfemdfew.h" // kNamespaceMDFe
#include "radudfeexception.h"
#include "radudfewebservice.h" // SeparaDados
#include "vx_string.h"

#include <QXmlStreamReader>
#include <algorithm>

namespace mdfe {

namespace {

const QString kInvalidoDistMDFe = QStringLiteral("Conteúdo inválido");

// Well-formed XML with one root element.
bool bemFormadoDistMDFe(const QString &xml)
{
    // The text is parsed to its end with a depth count: for <a><b/></a> the depth goes 1, 2, 1, 0
    // and one root is counted. An empty text has no root and is refused.
    QXmlStreamReader r(xml);
    int profundidade = 0;
    int raizes = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // The depth is compared before it is raised, so only an element opened at depth 0
            // counts as a root.
            if (profundidade++ == 0)
                ++raizes;
        } else if (r.isEndElement()) {
            --profundidade;
        }
    }
    // The loop also ends at a parsing error, so reaching the end proves nothing until hasError is
    // asked.
    return !r.hasError() && raizes == 1;
}

// The two schemas whose documents the distribution stores; any other is
// read for nothing (conhecido false).
TSchemaDFe esquemaDistMDFe(const QString &nome, bool &conhecido)
{
    conhecido = true;
    // Only the prefix is compared, so the version in a name such as "procMDFe_v3.00.xsd" does not
    // matter.
    if (nome.startsWith(QLatin1String("procMDFe_")))
        return schprocMDFe;
    if (nome.startsWith(QLatin1String("procEventoMDFe_")))
        return schprocEventoMDFe;
    // The item still receives schresMDFe as its schema; it is conhecido that keeps LerXml from
    // reading the document.
    conhecido = false;
    return schresMDFe;
}

} // namespace

// ---------------------------------------------------------------------------
// TDistMDFe

bool TDistMDFe::GerarXML()
{
    TGerador &g = Gerador;
    // The result depends on the alert list being empty, so alerts from an earlier call must not
    // remain.
    g.ListaDeAlertas.clear();
    g.ArquivoFormatoXML.clear();

    g.wGrupo(QStringLiteral("distMDFe xmlns=\"") + QString::fromUtf16(kNamespaceMDFe) +
             QStringLiteral("\" versao=\"") + Versao + QLatin1Char('"'));
    g.wCampo(tcStr, QStringLiteral("A02"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    g.wCampo(tcStr, QStringLiteral("A03"), QStringLiteral("verAplic"), 1, 20, 1, verAplic,
             QStringLiteral("Versão do Aplicativo"));

    // The value is written even when it is not among the codes: indDFe 5 appears in the XML as 5
    // and also raises an alert, which makes GerarXML return false.
    const auto indicador = [&](const char *id, const char *tag, int valor, std::initializer_list<int> codigos,
                               const char *descricao) {
        g.wCampo(tcStr, QLatin1String(id), QLatin1String(tag), 1, 1, 1, QString::number(valor),
                 QString::fromUtf8(descricao));
        if (std::find(codigos.begin(), codigos.end(), valor) == codigos.end())
            g.wAlerta(QLatin1String(id), QLatin1String(tag), QString::fromUtf8(descricao), kInvalidoDistMDFe);
    };
    indicador("A04", "indDFe", indDFe, {0, 1, 2, 3, 8, 9}, "Indicador de DF-e solicitados");
    indicador("A05", "indCompRet", indCompRet, {0, 1}, "Indicador de Compactação da Mensagem de retorno");

    // An NSU that is not a number is written as given and refused: read as 0
    // it would ask for every document from the start again.
    const QString nsu = ultNSU.trimmed();
    const QString descricao = QStringLiteral("Último NSU recebido");
    if (!nsu.isEmpty() && (!dfeutil::SoDigitos(nsu) || nsu.size() > 15)) {
        g.wCampo(tcStr, QStringLiteral("A06"), QStringLiteral("ultNSU"), 1, 15, 1, nsu, descricao);
        g.wAlerta(QStringLiteral("A06"), QStringLiteral("ultNSU"), descricao, kInvalidoDistMDFe);
    } else {
        // An NSU of "123" becomes "000000000000123", and an empty one becomes fifteen zeros. The
        // limit of 15 digits also keeps the number within a 64-bit integer.
        g.wCampo(tcStr, QStringLiteral("A06"), QStringLiteral("ultNSU"), 15, 15, 1,
                 IntToStrZero(nsu.toLongLong(), 15), descricao);
    }
    g.wGrupo(QStringLiteral("/distMDFe"));
    return g.ListaDeAlertas.isEmpty();
}

// ---------------------------------------------------------------------------
// TRetDistMDFe

bool TRetDistMDFe::LerXml()
{
    XML = Leitor.Arquivo;
    TLeitor &l = Leitor;
    l.Grupo = l.Arquivo;
    if (l.rExtrai(1, QStringLiteral("retDistMDFe")).isEmpty())
        return false;

    bool ok = false;
    versao = l.rAtributo(QStringLiteral("versao")).toString();
    tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
    verAplic = l.rCampo(tcStr, QStringLiteral("verAplic")).toString();
    cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
    xMotivo = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
    ultNSU = l.rCampo(tcStr, QStringLiteral("ultNSU")).toString();

    const QString retorno = l.Grupo;
    const QString comprimido = SeparaDados(retorno, QStringLiteral("loteDistMDFeComp"));
    // The answer itself decides which form is read, not the indCompRet that was requested. With
    // neither element Lote is empty, no item is made and the result is still true.
    if (!comprimido.isEmpty())
        Lote = TRetDistDFeInt::Descompactar(comprimido, QStringLiteral("loteDistMDFeComp: "));
    else
        Lote = l.rExtrai(2, QStringLiteral("loteDistMDFe"));

    TLeitor lote;
    lote.Arquivo = Lote;
    lote.Grupo = Lote;
    for (int n = 1;; ++n) {
        // n is the position of the proc, counted from 1; the first position without one ends the
        // loop.
        const QString bloco = lote.rExtrai(1, QStringLiteral("proc"), QString(), n);
        if (bloco.isEmpty())
            break;
        TDocDistMDFeItem &item = *docs.New();
        item.NSU = lote.rAtributo(QStringLiteral("NSU")).toString();
        item.NomeSchema = lote.rAtributo(QStringLiteral("schema")).toString();
        bool conhecido = false;
        item.schema = esquemaDistMDFe(item.NomeSchema, conhecido);

        // The cut runs from the end of the opening tag to the last "</proc". The last one is
        // needed because a document may itself close with a tag such as </procEventoMDFe>, which
        // begins the same way.
        const qsizetype abre = bloco.indexOf(QLatin1Char('>'));
        const qsizetype fecha = bloco.lastIndexOf(QLatin1String("</proc"));
        const QString documento =
            abre >= 0 && fecha > abre ? bloco.mid(abre + 1, fecha - abre - 1).trimmed() : QString();
        if (!bemFormadoDistMDFe(documento)) {
            item.Erro = QStringLiteral("proc do NSU ") + item.NSU + QStringLiteral(": documento ilegível");
            continue;
        }
        // An unknown schema is not an error: the item keeps its NSU and schema name, and Erro is
        // not set here.
        if (conhecido)
            TRetDistDFeInt::LerDocumento(documento, item, QStringLiteral("MDFe"));
    }
    return true;
}

} // namespace mdfe
