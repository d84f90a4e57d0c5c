/*
 * Turns a batch of NF-e events into request XML, and turns service answers and stored events back
 * into objects. GerarXML walks the batch, writes the part common to every event, and hands the
 * type-specific part to GerarDetalhes; problems are collected as alerts in the generator and
 * decide the returned flag. Reading goes through one TLeitor that is narrowed group by group, so
 * the order of extractions and field reads matters. LerXMLFromString joins the two sides: a
 * temporary TRetEventoNFe parses the text and its fields are copied into a new batch item, which
 * GerarXML can then write.
 */
#include "dfeeventonfe.h"

#include "dfeauxiliar.h"
#include "dfedatahora.h"
#include "dfeleituraevento.h"
#include "dfenfecomum.h"
#include "dfenfew.h" // kNamespaceNFe
#include "radudfeutil.h"
#include "strutils.h"
#include "vx_string.h"

namespace {

using dfenfecomum::digitos;
using dfenfecomum::kInvalido;
using dfenfecomum::moeda;

QString textoEvento(const char *s)
{
    return QString::fromUtf8(s);
}

// The fragments are joined with nothing between them, so the spaces at their ends belong to the
// text. It is also the fallback that SetxCondUso stores, so an edit here changes newly written
// letters as well as events read without a text of their own.
const QString kCondUsoCCe = QStringLiteral(
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que "
    "o "
    "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de "
    "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao "
    "de "
    "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de "
    "saida.");

const QString kCondUsoAtorInteressado = textoEvento(
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo "
    "CNPJ/CPF deste evento a autorizar os transportadores subcontratados ou redespachados a terem "
    "acesso ao download da NF-e");

// True for the four recipient manifests. GerarXML uses it to leave their author's number uncut
// even when the key has a series of the CPF range, since that number is not the issuer's. A
// further manifest type has to be added here to be treated the same way.
bool manifestacaoDestinatario(TdfeTpEvento t)
{
    return t == teManifDestConfirmacao || t == teManifDestCiencia || t == teManifDestDesconhecimento ||
           t == teManifDestOperNaoRealizada;
}

// The date-time with the offset of the state of that IBGE code.
QString dataHoraOrgao(const QDateTime &dataHora, int codigoUF)
{
    return dfedatahora::DataHoraComFuso(dataHora, CodigoParaUF(codigoUF));
}

// The reader's XML text of an answer element, declared as UTF-8 unless it
// already says so near its start.
QString comDeclaracaoUTF8(const QString &xml)
{
    // Only the first 50 characters are searched, in lower case, so the same words deeper in the
    // content do not count. A normal declaration has "encoding" at index 20 and "utf-8" at index
    // 30, so the text is returned unchanged; a bare infEvento element has neither and gets the
    // declaration put in front.
    const QString inicio = xml.left(50).toLower();
    const qsizetype enc = inicio.indexOf(QLatin1String("encoding"));
    if (enc >= 0 && inicio.indexOf(QLatin1String("utf-8"), enc) > enc)
        return xml;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + xml;
}

// This and the readers below take the field from the group the reader last extracted, so the same
// tag name gives different values depending on the rExtrai call before it.
QString lerTextoEv(const TLeitor &l, const char *tag)
{
    return l.rCampo(tcStr, QLatin1String(tag)).toString();
}

int lerInteiroEv(const TLeitor &l, const char *tag)
{
    return l.rCampo(tcInt, QLatin1String(tag)).toInt();
}

QDateTime lerDataHoraEv(const TLeitor &l, const char *tag)
{
    return l.rCampo(tcDatHor, QLatin1String(tag)).toDateTime();
}

// The value is read as a two-decimal number and passes through a double before it becomes a
// Currency.
rtl::Currency lerMoedaEv(const TLeitor &l, const char *tag)
{
    return rtl::Currency(l.rCampo(tcDe2, QLatin1String(tag)).toDouble());
}

// The conversion flag is dropped here and in lerTipoEvento, so an absent or unknown code raises no
// error while reading; the field simply takes what the conversion returns for it.
TdfeTipoAmbiente lerAmbienteEv(const TLeitor &l)
{
    bool ok = false;
    return StrToTpAmb(ok, lerTextoEv(l, "tpAmb"));
}

TdfeTpEvento lerTipoEvento(const TLeitor &l)
{
    bool ok = false;
    return StrToTpEventoNFe(ok, lerTextoEv(l, "tpEvento"));
}

} // namespace

// ---------------------------------------------------------------------------
// Model

QString TDetEvento::CondicoesDeUsoCCe()
{
    return kCondUsoCCe;
}

// A new TDetEvento holds no text until this is called, so a correction letter needs at least one
// call, and an empty argument is enough to get the standard conditions. The readers call it for
// every event type, so other types carry this text too, but GerarDetalhes writes it only for
// teCCe.
void TDetEvento::SetxCondUso(const QString &valor)
{
    m_xCondUso = valor.isEmpty() ? kCondUsoCCe : valor;
}

// A key starting with 35 gives 35 when no code was set. An empty key, or one whose first two
// characters are not a number, gives 0. The result also picks the state whose offset is used for
// dhEvento, so setting a code changes that time's offset as well.
int TInfEvento::cOrgao() const
{
    if (m_cOrgao != 0)
        return m_cOrgao;
    bool ok = false;
    const int uf = chNFe.left(2).toInt(&ok);
    return ok ? uf : 0;
}

QString TInfEvento::DescEvento() const
{
    return TpEventoToDescricao(tpEvento, meNFe);
}

QString TInfEvento::TipoEvento() const
{
    return TpEventoToStr(tpEvento);
}

// ---------------------------------------------------------------------------
// Request

TEventoNFe::TEventoNFe()
{
    // Groups opened with attributes would otherwise stay in the alert path.
    Gerador.IgnorarTagNivel = QStringLiteral("envEvento|evento|infEvento|detEvento|itemPedido");
}

// Can be called again on the same batch, since alerts and text are cleared first. An alert does
// not stop the writing; it only turns the result false. Groups are opened and closed by hand with
// a leading slash on the closing name, so every opening here and in the detail methods needs its
// matching close.
bool TEventoNFe::GerarXML()
{
    TGerador &g = Gerador;
    // The return value is just whether this list is empty, so alerts left from an earlier run
    // would make a good batch report failure.
    g.ListaDeAlertas.clear();
    g.ArquivoFormatoXML.clear();

    const QString ns = QString::fromUtf16(dfenfew::kNamespaceNFe);
    const QString versao = QStringLiteral(" versao=\"") + Versao + QLatin1Char('"');

    g.wGrupo(QStringLiteral("envEvento ") + ns + versao);
    g.wCampo(tcInt64, QStringLiteral("HP03"), QStringLiteral("idLote"), 1, 15, 1, idLote,
             QStringLiteral("Numero do Lote"));

    for (TInfEventoCollectionItem &item : InfEvento) {
        // A non-const reference, because the computed Id is stored back in the item, replacing any
        // Id that was set or read before.
        TInfEvento &ev = item.InfEvento;
        const int seq = ev.nSeqEvento;
        // The Id is "ID", the six-digit type, the 44 digits of the key and the sequence padded to
        // two digits: 2 + 6 + 44 + 2 = 54 characters. Sequence 3 ends in "03" and sequence 12 in
        // "12". Punctuation in the key is dropped first so that it cannot lengthen the Id.
        ev.Id = QStringLiteral("ID") + ev.TipoEvento() + digitos(ev.chNFe) +
                (seq >= 0 && seq < 10 ? QStringLiteral("0") : QString()) + QString::number(seq);

        // Each evento repeats the namespace and version of the batch, so the element still carries
        // both when it is taken out of envEvento.
        g.wGrupo(QStringLiteral("evento ") + ns + versao);
        g.wGrupo(QStringLiteral("infEvento Id=\"") + dfenfecomum::atributoXML(ev.Id) + QLatin1Char('"'));
        // Catches an Id that came out too short, for instance because the key is empty or
        // incomplete; the event is still written.
        if (ev.Id.size() < 54)
            g.wAlerta(QStringLiteral("HP07"), QStringLiteral("ID"), QString(),
                      QStringLiteral("ID de Evento inválido"));
        g.wCampo(tcInt, QStringLiteral("HP08"), QStringLiteral("cOrgao"), 1, 2, 1, ev.cOrgao());
        g.wCampo(tcStr, QStringLiteral("HP09"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(ev.tpAmb),
                 QStringLiteral("Identificação do Ambiente"));

        // The author: the issuer from the key when none is given; a key of
        // the CPF series carries the CPF after three zeros, except for the
        // recipient's manifests, whose author is the recipient.
        QString autor = digitos(ev.CNPJ);
        // An empty CNPJ field falls back to the number inside the key. A recipient's manifest
        // therefore needs CNPJ filled in, or the issuer of the note would be written as its
        // author.
        if (autor.isEmpty())
            autor = ExtrairCNPJCPFChaveAcesso(ev.chNFe);
        const int serie = ExtrairSerieChaveAcesso(ev.chNFe);
        // With series 920 and the number 00011122233344, dropping the first three digits leaves
        // 11122233344. That has 11 digits, so the branch below writes a CPF element instead of a
        // CNPJ. Outside series 910 to 969 the 14 digits stay as they are.
        if (autor.size() == 14 && serie >= 910 && serie <= 969 && !manifestacaoDestinatario(ev.tpEvento))
            autor = autor.mid(3, 11);
        // The digit count alone chooses the element, which is why one field can hold either kind
        // of number. The check digits are tested after writing, so a wrong number appears in the
        // XML together with its alert.
        if (autor.size() == 14) {
            g.wCampo(tcStr, QStringLiteral("HP10"), QStringLiteral("CNPJ"), 14, 14, 1, autor,
                     QStringLiteral("CNPJ(MF)"));
            if (!ValidarCNPJ(autor))
                g.wAlerta(QStringLiteral("HP10"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                          kInvalido);
        } else if (autor.size() == 11) {
            g.wCampo(tcStr, QStringLiteral("HP11"), QStringLiteral("CPF"), 11, 11, 1, autor,
                     QStringLiteral("CPF"));
            if (!ValidarCPF(autor))
                g.wAlerta(QStringLiteral("HP11"), QStringLiteral("CPF"), QStringLiteral("CPF"), kInvalido);
        }

        g.wCampo(tcStr, QStringLiteral("HP12"), QStringLiteral("chNFe"), 44, 44, 1, ev.chNFe,
                 QStringLiteral("Chave do DFe"));
        if (!ValidarChave(ev.chNFe))
            g.wAlerta(QStringLiteral("HP12"), QStringLiteral("chNFe"), QStringLiteral("Chave do DFe"),
                      QStringLiteral("Chave de NFe inválida"));
        g.wCampo(tcStr, QStringLiteral("HP13"), QStringLiteral("dhEvento"), 1, 50, 1,
                 dataHoraOrgao(ev.dhEvento, ev.cOrgao()));
        g.wCampo(tcInt, QStringLiteral("HP14"), QStringLiteral("tpEvento"), 6, 6, 1, ev.TipoEvento());
        g.wCampo(tcInt, QStringLiteral("HP15"), QStringLiteral("nSeqEvento"), 1, 2, 1, ev.nSeqEvento);
        g.wCampo(tcStr, QStringLiteral("HP16"), QStringLiteral("verEvento"), 1, 4, 1, Versao);

        g.wGrupo(QStringLiteral("detEvento") + versao);
        g.wCampo(tcStr, QStringLiteral("HP19"), QStringLiteral("descEvento"), 4, 60, 1, ev.DescEvento());
        // Must run while detEvento is open and right after descEvento, because it appends its
        // fields at the current position and neither opens nor closes that group.
        GerarDetalhes(ev);
        g.wGrupo(QStringLiteral("/detEvento"));
        g.wGrupo(QStringLiteral("/infEvento"));

        // A URI marks an item that has a signature. The block is placed after infEvento closes and
        // before evento closes, beside the element it signs. A signature covers exact content, so
        // an event loaded with one stays valid only if its infEvento comes out as it was signed.
        if (!item.Signature.URI.isEmpty()) {
            // The signature is built by its own generator and pasted in as finished text, so it
            // has to be given the same indentation setting beforehand.
            item.Signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
            item.Signature.GerarXML();
            g.wTexto(item.Signature.Gerador.ArquivoFormatoXML);
        }
        g.wGrupo(QStringLiteral("/evento"));
    }

    g.wGrupo(QStringLiteral("/envEvento"));
    return g.ListaDeAlertas.isEmpty();
}

// Shared by EPEC, delivery proof, its cancellation and the interested party event, which all begin
// their details with these three fields. It must be called before the type's other fields, because
// output order is call order.
void TEventoNFe::GerarAutor(const TDetEvento &det)
{
    TGerador &g = Gerador;
    g.wCampo(tcInt, QStringLiteral("P20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, det.cOrgaoAutor);
    g.wCampo(tcStr, QStringLiteral("P21"), QStringLiteral("tpAutor"), 1, 1, 1, TpAutorToStr(det.tpAutor));
    g.wCampo(tcStr, QStringLiteral("P22"), QStringLiteral("verAplic"), 1, 20, 1, det.verAplic);
}

// Writes the fields of one event type in the order in which they must appear, since the schema
// fixes the sequence of elements. Types without a case, such as the recipient's confirmation, have
// only descEvento in their details.
void TEventoNFe::GerarDetalhes(const TInfEvento &ev)
{
    TGerador &g = Gerador;
    const TDetEvento &det = ev.DetEvento;

    switch (ev.tpEvento) {
    case teCCe:
        g.wCampo(tcStr, QStringLiteral("HP20"), QStringLiteral("xCorrecao"), 15, 1000, 1, det.xCorrecao);
        g.wCampo(tcStr, QStringLiteral("HP20a"), QStringLiteral("xCondUso"), 1, 5000, 1, det.xCondUso());
        break;

    case teCancelamento:
        g.wCampo(tcStr, QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        g.wCampo(tcStr, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        break;

    case teManifDestOperNaoRealizada:
        g.wCampo(tcStr, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        break;

    case teEPECNFe:
        GerarAutor(det);
        // The offset follows the state in cOrgaoAutor, not the organ of the event, which may be a
        // different code. The delivery proof dates below do the same.
        g.wCampo(tcStr, QStringLiteral("P23"), QStringLiteral("dhEmi"), 1, 50, 1,
                 dataHoraOrgao(det.dhEmi, det.cOrgaoAutor));
        g.wCampo(tcStr, QStringLiteral("P24"), QStringLiteral("tpNF"), 1, 1, 1, TpNFToStr(det.tpNF));
        g.wCampo(tcStr, QStringLiteral("P25"), QStringLiteral("IE"), 2, 14, 1, det.IE);
        GerarDestinatarioEPEC(ev);
        break;

    case tePedProrrog1:
    case tePedProrrog2:
        g.wCampo(tcStr, QStringLiteral("P19"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        // Each item becomes its own group, with the item number as an attribute and only the
        // quantity as a field. An empty list writes the protocol alone.
        for (const TitemPedidoCollectionItem &it : det.itemPedido) {
            g.wGrupo(QStringLiteral("itemPedido numItem=\"") + QString::number(it.numItem) +
                     QLatin1Char('"'));
            g.wCampo(tcDe2, QStringLiteral("P22"), QStringLiteral("qtdeItem"), 1, 15, 1, moeda(it.qtdeItem),
                     QStringLiteral("***"));
            g.wGrupo(QStringLiteral("/itemPedido"));
        }
        break;

    case teCanPedProrrog1:
    case teCanPedProrrog2:
        g.wCampo(tcStr, QStringLiteral("P19"), QStringLiteral("idPedidoCancelado"), 54, 54, 1,
                 det.idPedidoCancelado);
        g.wCampo(tcStr, QStringLiteral("P20"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        break;

    case teCancelamentoPorSubstituicao:
        g.wCampo(tcInt, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, det.cOrgaoAutor);
        // The author type is the constant 1 for this event; the value in det.tpAutor is not used,
        // which is why GerarAutor is not called here.
        g.wCampo(tcInt, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, 1);
        g.wCampo(tcStr, QStringLiteral("HP22"), QStringLiteral("verAplic"), 1, 20, 1, det.verAplic);
        g.wCampo(tcStr, QStringLiteral("HP23"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        g.wCampo(tcStr, QStringLiteral("HP30"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        g.wCampo(tcStr, QStringLiteral("HP31"), QStringLiteral("chNFeRef"), 44, 44, 1, det.chNFeRef,
                 QStringLiteral("Chave do DFe"));
        if (!ValidarChave(det.chNFeRef))
            g.wAlerta(QStringLiteral("HP31"), QStringLiteral("chNFeRef"), QStringLiteral("Chave do DFe"),
                      QStringLiteral("Chave de NFe Refenciada inválida"));
        break;

    case teComprEntregaNFe:
        GerarAutor(det);
        // Exactly 25 characters are required, which is the length of a date-time with seconds and
        // offset, such as 2024-05-10T14:30:00-03:00.
        g.wCampo(tcStr, QStringLiteral("P30"), QStringLiteral("dhEntrega"), 25, 25, 1,
                 dataHoraOrgao(det.dhEntrega, det.cOrgaoAutor), textoEvento("Data de emissão"));
        g.wCampo(tcStr, QStringLiteral("P31"), QStringLiteral("nDoc"), 2, 20, 1, det.nDoc);
        g.wCampo(tcStr, QStringLiteral("P32"), QStringLiteral("xNome"), 2, 60, 1, det.xNome);
        g.wCampo(tcDe6, QStringLiteral("P33"), QStringLiteral("latGPS"), 1, 10, 0, det.latGPS);
        g.wCampo(tcDe6, QStringLiteral("P34"), QStringLiteral("longGPS"), 1, 11, 0, det.longGPS);
        g.wCampo(tcStr, QStringLiteral("P35"), QStringLiteral("hashComprovante"), 28, 28, 1,
                 det.hashComprovante);
        g.wCampo(tcStr, QStringLiteral("P36"), QStringLiteral("dhHashComprovante"), 25, 25, 1,
                 dataHoraOrgao(det.dhHashComprovante, det.cOrgaoAutor), textoEvento("Data de emissão"));
        break;

    case teCancComprEntregaNFe:
        GerarAutor(det);
        g.wCampo(tcStr, QStringLiteral("P23"), QStringLiteral("nProtEvento"), 15, 15, 1, det.nProtEvento);
        break;

    case teAtorInteressadoNFe:
        GerarAutor(det);
        for (const TautXMLCollectionItem &aut : det.autXML) {
            g.wGrupo(QStringLiteral("autXML"));
            g.wCampoCNPJCPF(QStringLiteral("P24"), QStringLiteral("P25"), aut.CNPJCPF);
            g.wGrupo(QStringLiteral("/autXML"));
        }
        g.wCampo(tcStr, QStringLiteral("P26"), QStringLiteral("tpAutorizacao"), 1, 1, 1,
                 TpAutorizacaoToStr(det.tpAutorizacao));
        // The schema admits only this text, accents included, so it is not
        // passed through the writer's filter (it holds nothing to escape).
        if (det.tpAutorizacao == autPermite)
            g.wCampo(tcStr, QStringLiteral("P27"), QStringLiteral("xCondUso"), 1, 255, 1,
                     kCondUsoAtorInteressado, QString(), false);
        break;

    default:
        break;
    }
}

// The layout depends on the model in the key. For model 55 the dest group is always written and
// encloses the recipient, its IE and three values including vST. For other models dest holds only
// UF and identification and can be left out, and two values follow outside it.
void TEventoNFe::GerarDestinatarioEPEC(const TInfEvento &ev)
{
    TGerador &g = Gerador;
    const TDetEvento &det = ev.DetEvento;
    const TDestinatario &dest = det.Destinatario;
    // The model sits after state (2), year and month (4) and CNPJ (14), hence offset 20 and length
    // 2. Punctuation is removed first, since it would shift the position.
    const QString modelo = digitos(ev.chNFe).mid(20, 2);
    const QString doc = digitos(dest.CNPJCPF);

    const auto identificacao = [&] {
        // A foreign identification takes precedence over a CPF or CNPJ, and UF "EX" selects it
        // even when the identification is empty. Otherwise the digit count decides:
        // "111.222.333-44" reduces to 11 digits and is written as CPF. Any other length writes no
        // identification element.
        if (!dest.idEstrangeiro.isEmpty() || dest.UF == QLatin1String("EX")) {
            g.wCampo(tcStr, QStringLiteral("P30"), QStringLiteral("idEstrangeiro"), 5, 20, 1,
                     dest.idEstrangeiro);
        } else if (doc.size() == 11) {
            g.wCampo(tcStr, QStringLiteral("P29"), QStringLiteral("CPF"), 11, 11, 1, doc,
                     QStringLiteral("CPF"));
            if (!ValidarCPF(doc))
                g.wAlerta(QStringLiteral("P29"), QStringLiteral("CPF"), QStringLiteral("CPF"), kInvalido);
        } else if (doc.size() == 14) {
            g.wCampo(tcStr, QStringLiteral("P28"), QStringLiteral("CNPJ"), 14, 14, 1, doc,
                     QStringLiteral("CNPJ(MF)"));
            if (!ValidarCNPJ(doc))
                g.wAlerta(QStringLiteral("P28"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                          kInvalido);
        }
    };
    const auto valores = [&](bool comST) {
        g.wCampo(tcDe2, QStringLiteral("P32"), QStringLiteral("vNF"), 1, 15, 1, moeda(det.vNF),
                 QStringLiteral("Valor Total do DF-e"));
        g.wCampo(tcDe2, QStringLiteral("P33"), QStringLiteral("vICMS"), 1, 15, 1, moeda(det.vICMS),
                 QStringLiteral("Valor do ICMS"));
        if (comST)
            g.wCampo(tcDe2, QStringLiteral("P34"), QStringLiteral("vST"), 1, 15, 1, moeda(det.vST),
                     textoEvento("Valor TOTAL Icms substituição Tributária"));
    };

    if (modelo == QLatin1String("55")) {
        g.wGrupo(QStringLiteral("dest"));
        g.wCampo(tcStr, QStringLiteral("P27"), QStringLiteral("UF"), 2, 2, 1, dest.UF);
        identificacao();
        if (!dest.IE.isEmpty())
            g.wCampo(tcStr, QStringLiteral("P31"), QStringLiteral("IE"), 2, 14, 1, dest.IE);
        valores(true);
        g.wGrupo(QStringLiteral("/dest"));
        return;
    }

    // The group needs both a state and some identification; without either one the recipient is
    // omitted altogether and the values are still written.
    if (!dest.UF.isEmpty() && (!dest.CNPJCPF.isEmpty() || !dest.idEstrangeiro.isEmpty())) {
        g.wGrupo(QStringLiteral("dest"));
        g.wCampo(tcStr, QStringLiteral("P27"), QStringLiteral("UF"), 2, 2, 1, dest.UF);
        identificacao();
        g.wGrupo(QStringLiteral("/dest"));
    }
    valores(false);
}

bool TEventoNFe::LerXMLFromString(const QString &AXML)
{
    TRetEventoNFe ret;
    ret.Leitor.Arquivo = AXML;
    // The result is kept rather than tested at once, because whatever was parsed before a failure
    // is still copied into the new item.
    const bool lido = ret.LerXml();

    TInfEventoCollectionItem *item = InfEvento.New();
    item->XML = AXML;

    const TInfEvento &de = ret.InfEvento;
    TInfEvento &para = item->InfEvento;
    para.Id = de.Id;
    // Copies the result of the getter, so a code that was absent from the text is stored as the
    // state taken from the key.
    para.setcOrgao(de.cOrgao());
    para.tpAmb = de.tpAmb;
    para.CNPJ = de.CNPJ;
    para.chNFe = de.chNFe;
    para.dhEvento = de.dhEvento;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.verEvento = de.verEvento;

    const TDetEvento &d = de.DetEvento;
    TDetEvento &p = para.DetEvento;
    p.descEvento = d.descEvento;
    p.xCorrecao = d.xCorrecao;
    // Passing through the setter means that even an event whose details were never reached ends up
    // with the standard conditions rather than an empty text.
    p.SetxCondUso(d.xCondUso());
    p.nProt = d.nProt;
    p.xJust = d.xJust;
    p.chNFeRef = d.chNFeRef;
    p.cOrgaoAutor = d.cOrgaoAutor;
    p.tpAutor = d.tpAutor;
    p.verAplic = d.verAplic;
    p.dhEmi = d.dhEmi;
    p.tpNF = d.tpNF;
    p.IE = d.IE;
    p.Destinatario = d.Destinatario;
    p.vNF = d.vNF;
    p.vICMS = d.vICMS;
    p.vST = d.vST;
    p.dhEntrega = d.dhEntrega;
    p.nDoc = d.nDoc;
    p.xNome = d.xNome;
    p.latGPS = d.latGPS;
    p.longGPS = d.longGPS;
    p.hashComprovante = d.hashComprovante;
    p.dhHashComprovante = d.dhHashComprovante;
    p.nProtEvento = d.nProtEvento;
    p.tpAutorizacao = d.tpAutorizacao;
    if (d.autXML.Count() > 0)
        p.autXML.New()->CNPJCPF = d.autXML.Items(0)->CNPJCPF;

    item->Signature.Assign(ret.Signature);

    // A batch item has room for one result, so the first is taken. A bare event has none, and the
    // item's RetInfEvento then keeps its defaults, with cStat 0.
    if (ret.RetInfEvento.Count() > 0) {
        const TRetInfEvento &r = ret.RetInfEvento.Items(0)->RetInfEvento;
        TRetInfEvento &q = item->RetInfEvento;
        q.Id = r.Id;
        q.tpAmb = r.tpAmb;
        q.verAplic = r.verAplic;
        q.cOrgao = r.cOrgao;
        q.cStat = r.cStat;
        q.xMotivo = r.xMotivo;
        q.chNFe = r.chNFe;
        q.tpEvento = r.tpEvento;
        q.xEvento = r.xEvento;
        q.nSeqEvento = r.nSeqEvento;
        q.cOrgaoAutor = r.cOrgaoAutor;
        q.CNPJDest = r.CNPJDest;
        q.emailDest = r.emailDest;
        q.dhRegEvento = r.dhRegEvento;
        q.nProt = r.nProt;
        q.XML = r.XML;
    }
    return lido;
}

// ---------------------------------------------------------------------------
// Answer

bool TRetEventoNFe::LerXml()
{
    // The helper finds the elements and runs these callbacks: the first fills InfEvento and
    // Signature, the second fills the answer's own fields and the list of results.
    return dfeleituraevento::LerEventoEResposta(
        Leitor, QStringLiteral("evento"), QStringLiteral("retEvento"), versao, [this] { LerEvento(); },
        [this] {
            idLote = Leitor.rCampo(tcInt64, QStringLiteral("idLote")).toLongLong();
            tpAmb = lerAmbienteEv(Leitor);
            verAplic = lerTextoEv(Leitor, "verAplic");
            cOrgao = lerInteiroEv(Leitor, "cOrgao");
            cStat = lerInteiroEv(Leitor, "cStat");
            xMotivo = TrechoParaMensagem(lerTextoEv(Leitor, "xMotivo"));
            // Comes last because it narrows the reader to single results, which have their own
            // tpAmb, verAplic, cOrgao, cStat and xMotivo. Read after it, those fields would no
            // longer be the ones of the whole answer.
            LerResultados();
        });
}

void TRetEventoNFe::LerEvento()
{
    TLeitor &l = Leitor;
    TInfEvento &ev = InfEvento;
    // An interested party's autXML or an EPEC recipient in the details also
    // carries a CNPJ or CPF.
    if (dfeleituraevento::AbrirInfEvento(l, ev.Id)) {
        ev.setcOrgao(lerInteiroEv(l, "cOrgao"));
        ev.tpAmb = lerAmbienteEv(l);
        ev.CNPJ = lerTextoEv(l, "CNPJ");
        // A CPF is stored in the same field as a CNPJ; GerarXML tells them apart again by their
        // length.
        if (ev.CNPJ.isEmpty())
            ev.CNPJ = lerTextoEv(l, "CPF");
        ev.chNFe = lerTextoEv(l, "chNFe");
        ev.dhEvento = lerDataHoraEv(l, "dhEvento");
        ev.tpEvento = lerTipoEvento(l);
        ev.nSeqEvento = lerInteiroEv(l, "nSeqEvento");
        // The version passes through a number, so it is not a literal copy of the text; "1.00" is
        // held as the value 1 on the way. GerarXML does not use it and writes Versao instead.
        ev.verEvento = rtl::FloatToStr(l.rCampo(tcDe2, QStringLiteral("verEvento")).toDouble());

        // From here on fields come from the details, so the event's own fields have to be read
        // above. Without this group DetEvento keeps its defaults.
        if (!l.rExtrai(3, QStringLiteral("detEvento")).isEmpty()) {
            TDetEvento &d = ev.DetEvento;
            // Receives the flag of the code conversions below and is never tested, so an event
            // that lacks these fields is not treated as an error.
            bool ok = false;
            d.descEvento = lerTextoEv(l, "descEvento");
            d.xCorrecao = lerTextoEv(l, "xCorrecao");
            d.SetxCondUso(lerTextoEv(l, "xCondUso"));
            d.nProt = lerTextoEv(l, "nProt");
            d.xJust = lerTextoEv(l, "xJust");
            // The cancellation by substitution names the NFC-e that replaces the cancelled one.
            d.chNFeRef = lerTextoEv(l, "chNFeRef");
            d.cOrgaoAutor = lerInteiroEv(l, "cOrgaoAutor");
            d.tpAutor = StrToTpAutor(ok, lerTextoEv(l, "tpAutor"));
            d.verAplic = lerTextoEv(l, "verAplic");
            d.dhEmi = lerDataHoraEv(l, "dhEmi");
            d.tpNF = StrToTpNF(ok, lerTextoEv(l, "tpNF"));
            // Read before narrowing to dest. GerarDetalhes writes this IE ahead of the recipient
            // group, so the first one found is this one and not the recipient's.
            d.IE = lerTextoEv(l, "IE");
            d.dhEntrega = lerDataHoraEv(l, "dhEntrega");
            d.nDoc = lerTextoEv(l, "nDoc");
            d.xNome = lerTextoEv(l, "xNome");
            d.latGPS = l.rCampo(tcDe6, QStringLiteral("latGPS")).toDouble();
            d.longGPS = l.rCampo(tcDe6, QStringLiteral("longGPS")).toDouble();
            d.hashComprovante = lerTextoEv(l, "hashComprovante");
            d.dhHashComprovante = lerDataHoraEv(l, "dhHashComprovante");
            d.nProtEvento = lerTextoEv(l, "nProtEvento");
            d.tpAutorizacao = StrToTpAutorizacao(ok, lerTextoEv(l, "tpAutorizacao"));
            // The values of an NFC-e EPEC stand after its recipient group, so
            // they are read from the details, where the first of each is
            // also the one inside the recipient group of an NF-e EPEC.
            d.vNF = lerMoedaEv(l, "vNF");
            d.vICMS = lerMoedaEv(l, "vICMS");
            d.vST = lerMoedaEv(l, "vST");

            // Narrowing to the recipient comes after all fields of the details, because UF and IE
            // must now be taken from inside dest. When the group is absent the recipient stays
            // empty.
            if (!l.rExtrai(4, QStringLiteral("dest")).isEmpty()) {
                d.Destinatario.UF = lerTextoEv(l, "UF");
                d.Destinatario.CNPJCPF = l.rCampoCNPJCPF();
                d.Destinatario.idEstrangeiro = lerTextoEv(l, "idEstrangeiro");
                d.Destinatario.IE = lerTextoEv(l, "IE");
            }
            // Occurrences count from 1 and the loop stops at the first one that is not found. Each
            // extraction narrows the reader to that autXML, so the number read belongs to it and
            // not to the author or recipient.
            for (int n = 1; !l.rExtrai(4, QStringLiteral("autXML"), QString(), n).isEmpty(); ++n)
                d.autXML.New()->CNPJCPF = l.rCampoCNPJCPF();
        }
    }

    // The signature stands beside infEvento, not in it, so it is looked for outside that block and
    // is read even when no infEvento was found.
    if (!l.rExtrai(2, QStringLiteral("Signature")).isEmpty())
        Signature.LerXML(l);
}

void TRetEventoNFe::LerResultados()
{
    TLeitor &l = Leitor;
    // Appends one entry per infEvento, counting from 1 until an extraction comes back empty; an
    // answer without results adds nothing to the list.
    for (int n = 1;; ++n) {
        const QString infEvento = l.rExtrai(2, QStringLiteral("infEvento"), QString(), n);
        if (infEvento.isEmpty())
            break;
        TRetInfEvento &r = RetInfEvento.New()->RetInfEvento;
        // Keeps the element's text with the declaration added where needed, so that it can stand
        // as an XML document of its own.
        r.XML = comDeclaracaoUTF8(infEvento);
        r.Id = l.rAtributo(QStringLiteral("Id")).toString();
        r.tpAmb = lerAmbienteEv(l);
        r.verAplic = lerTextoEv(l, "verAplic");
        r.cOrgao = lerInteiroEv(l, "cOrgao");
        r.cStat = lerInteiroEv(l, "cStat");
        r.xMotivo = TrechoParaMensagem(lerTextoEv(l, "xMotivo"));
        r.chNFe = lerTextoEv(l, "chNFe");
        r.tpEvento = lerTipoEvento(l);
        r.xEvento = lerTextoEv(l, "xEvento");
        r.nSeqEvento = lerInteiroEv(l, "nSeqEvento");
        r.CNPJDest = lerTextoEv(l, "CNPJDest");
        // The recipient's CPF goes into the same field when there is no CNPJ.
        if (r.CNPJDest.isEmpty())
            r.CNPJDest = lerTextoEv(l, "CPFDest");
        r.emailDest = lerTextoEv(l, "emailDest");
        r.cOrgaoAutor = lerInteiroEv(l, "cOrgaoAutor");
        r.dhRegEvento = lerDataHoraEv(l, "dhRegEvento");
        r.nProt = lerTextoEv(l, "nProt");
        // Has to stay behind the other fields of the result, because each extraction narrows the
        // reader to a single pending key. The next pass of the outer loop then extracts the
        // following infEvento by its number.
        for (int m = 1; !l.rExtrai(3, QStringLiteral("chNFePend"), QString(), m).isEmpty(); ++m)
            r.RetchNFePend.New()->chNFePend = lerTextoEv(l, "chNFePend");
    }
}
