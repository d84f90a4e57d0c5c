/*
 * Writes the manifest's event message, reads events and the authority's answers, and loads a
 * stored event back into the writing model. TEventoMDFe::GerarXML writes the first item of Evento:
 * the common fields, the detail that GerarDetalhe chooses by event type, and the signature if
 * there is one. TRetEventoMDFe::LerXml gives a framework helper one callback for the event and one
 * for the answers, which fill InfEvento, signature and retEvento. LerXMLFromString runs that
 * reader on a text and copies what it found into a new Evento item.
 */
#include "mdfeeventomdfe.h"

#include "dfeauxiliar.h"
#include "dfedatahora.h"
#include "dfeleituraevento.h"
#include "mdfeconversao.h"
#include "mdfeinfpagw.h"
#include "mdfeleitura.h"
#include "mdfemdfew.h" // kNamespaceMDFe
#include "mdfemdfewcomum.h"
#include "radudfeutil.h"
#include "vx_string.h"

namespace mdfe {

using leitura::inteiro;
using leitura::texto;

namespace {

using mdfew::digitos;
using mdfew::kInvalido;

TdfeTipoAmbiente ambiente(const TLeitor &l)
{
    bool ok = false;
    return StrToTpAmb(ok, texto(l, "tpAmb"));
}

TdfeTpEvento tipoEvento(const TLeitor &l)
{
    bool ok = false;
    // An unknown code becomes teNaoMapeado, for which TipoEvento gives an empty text and
    // GerarDetalhe writes nothing.
    return StrToTpEventoMDFe(ok, texto(l, "tpEvento"));
}

} // namespace

// Appends copies to whatever para already holds. A negative maximo means no limit, and 0 copies
// nothing.
void CopiarInfPag(const TinfPagCollection &de, TinfPagCollection &para, int maximo)
{
    int copiados = 0;
    for (const TinfPagCollectionItem &o : de) {
        // With maximo 2 the counter is 0 and 1 for the first two payments, and the third finds 2
        // and stops. When maximo is negative the test ends before the counter is touched.
        if (maximo >= 0 && copiados++ >= maximo)
            break;
        TinfPagCollectionItem &d = *para.New();
        d.xNome = o.xNome;
        d.idEstrangeiro = o.idEstrangeiro;
        d.CNPJCPF = o.CNPJCPF;
        // The lists own their items and cannot be assigned, so each component is created in the
        // target's list and filled there.
        for (const TCompCollectionItem &c : o.Comp) {
            TCompCollectionItem &n = *d.Comp.New();
            n.tpComp = c.tpComp;
            n.vComp = c.vComp;
            n.xComp = c.xComp;
        }
        d.vContrato = o.vContrato;
        d.indPag = o.indPag;
        d.vAdiant = o.vAdiant;
        d.indAntecipaAdiant = o.indAntecipaAdiant;
        d.tpAntecip = o.tpAntecip;
        // Instalments belong to a payment in instalments only; for a cash payment any found in the
        // source are left behind.
        if (o.indPag == ipmPrazo)
            for (const TInfPrazoCollectionItem &p : o.infPrazo) {
                TInfPrazoCollectionItem &n = *d.infPrazo.New();
                n.nParcela = p.nParcela;
                n.dVenc = p.dVenc;
                n.vParcela = p.vParcela;
            }
        d.infBanc = o.infBanc;
    }
}

// ---------------------------------------------------------------------------
// TInfEvento

int TInfEvento::cOrgao() const
{
    // 0 means that no authority was set. The code is then taken from the access key, whose first
    // two digits are the state.
    if (m_cOrgao != 0)
        return m_cOrgao;
    const QString uf = chMDFe.left(2);
    bool ok = false;
    const int codigo = uf.toInt(&ok);
    // toInt alone would accept a sign: "+3" converts to 3, so both characters must also be digits.
    // A key starting "35" gives 35, and a key shorter than two characters gives 0. The size is
    // tested before the characters are accessed.
    return ok && uf.size() == 2 && uf.at(0).isDigit() && uf.at(1).isDigit() ? codigo : 0;
}

QString TInfEvento::TipoEvento() const
{
    // An unmapped event gives no code at all, which leaves the Id built in GerarXML six characters
    // short and so raises its alert.
    return tpEvento == teNaoMapeado ? QString() : TpEventoToStr(tpEvento);
}

QString TInfEvento::DescEvento() const
{
    return TpEventoToDescricao(tpEvento, meMDFe);
}

// ---------------------------------------------------------------------------
// Writing

bool TEventoMDFe::GerarXML()
{
    TGerador &g = Gerador;
    g.ListaDeAlertas.clear();
    g.ArquivoFormatoXML.clear();

    const QString versao = QStringLiteral("versao=\"") + Versao + QLatin1Char('"');
    g.wGrupo(QStringLiteral("eventoMDFe xmlns=\"") + QString::fromUtf16(kNamespaceMDFe) +
             QStringLiteral("\" ") + versao);

    // Only the first event is written. With an empty list the message is just the outer element.
    if (Evento.Count() > 0) {
        TInfEventoCollectionItem &item = *Evento.Items(0);
        TInfEvento &ev = item.InfEvento;

        const int seq = ev.nSeqEvento;
        // The Id is "ID", six digits of event type, 44 of the key and the sequence number: 2 + 6 +
        // 44 + 2 = 54 characters, with sequence 1 written "01". From 99 on the sequence takes
        // three digits. The result replaces any Id the event had, including one loaded from a
        // stored event.
        ev.Id = QStringLiteral("ID") + ev.TipoEvento() + digitos(ev.chMDFe) +
                QString::number(seq).rightJustified(seq < 99 ? 2 : 3, QLatin1Char('0'));
        g.wGrupo(QStringLiteral("infEvento Id=\"") + ev.Id + QLatin1Char('"'));
        // 54 is the shortest complete Id, so a missing type or a short key shows here. A longer
        // one is accepted because of three-digit sequences.
        if (ev.Id.size() < 54)
            g.wAlerta(QStringLiteral("EP04"), QStringLiteral("ID"), QString(),
                      QStringLiteral("ID de Evento inválido"));

        // The getter is used rather than a stored field, so an event without an authority takes
        // the state from its key.
        g.wCampo(tcInt, QStringLiteral("EP05"), QStringLiteral("cOrgao"), 1, 2, 1, ev.cOrgao());
        g.wCampo(tcStr, QStringLiteral("EP06"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(ev.tpAmb));

        // The author: an individual issuer's key (series 910 to 969) carries
        // the CPF after three zeros.
        QString autor = digitos(ev.CNPJ);
        const int serie = ExtrairSerieChaveAcesso(ev.chMDFe);
        // Removing the three zeros leaves 11 digits, and it is this length that selects the CPF
        // branch below. Outside the series range 14 digits stay a CNPJ.
        if (autor.size() == 14 && serie >= 910 && serie <= 969)
            autor = autor.mid(3);
        if (autor.size() == 11) {
            g.wCampo(tcStr, QStringLiteral("EP07"), QStringLiteral("CPF"), 11, 11, 1, autor);
            // The number has already been written when it is checked; a wrong check digit adds an
            // alert and leaves the XML as it is.
            if (!ValidarCPF(autor))
                g.wAlerta(QStringLiteral("HP11"), QStringLiteral("CPF"), QStringLiteral("CPF"), kInvalido);
        } else if (autor.size() == 14) {
            g.wCampo(tcStr, QStringLiteral("EP07"), QStringLiteral("CNPJ"), 14, 14, 1, autor);
            if (!ValidarCNPJ(autor))
                g.wAlerta(QStringLiteral("HP10"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), kInvalido);
        }

        g.wCampo(tcStr, QStringLiteral("EP08"), QStringLiteral("chMDFe"), 44, 44, 1, ev.chMDFe);
        if (!ValidarChave(ev.chMDFe))
            g.wAlerta(QStringLiteral("EP08"), QStringLiteral("chMDFe"), QStringLiteral("Chave de MDFe"),
                      QStringLiteral("Chave de MDFe inválida"));

        // Layout 3.00 wants the offset of the authority's state, as in 2024-05-01T10:00:00-03:00,
        // which is exactly the 25 characters allowed below. Other versions get the 19 characters
        // without an offset. The comparison is on the text, so Versao must be "3.00" and not
        // "3.0".
        const QString dh = Versao == QLatin1String("3.00")
                               ? dfedatahora::DataHoraComFuso(ev.dhEvento, CodigoParaUF(ev.cOrgao()))
                               : ev.dhEvento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        g.wCampo(tcStr, QStringLiteral("EP09"), QStringLiteral("dhEvento"), 1, 25, 1, dh);
        g.wCampo(tcInt, QStringLiteral("EP10"), QStringLiteral("tpEvento"), 6, 6, 1, ev.TipoEvento());
        g.wCampo(tcInt, QStringLiteral("EP11"), QStringLiteral("nSeqEvento"), 1, 3, 1, ev.nSeqEvento);

        // The detail carries the version of the message being written, not the versaoEvento read
        // from a stored event.
        g.wGrupo(QStringLiteral("detEvento versaoEvento=\"") + Versao + QLatin1Char('"'));
        GerarDetalhe(ev);
        g.wGrupo(QStringLiteral("/detEvento"));
        g.wGrupo(QStringLiteral("/infEvento"));

        // A URI is the sign that the event carries a signature, as after loading a signed one.
        if (!item.signature.URI.isEmpty()) {
            // The signature has a generator of its own, so the indentation option must be passed
            // on before it writes; its finished text is then inserted here.
            item.signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
            item.signature.GerarXML();
            g.wTexto(item.signature.Gerador.ArquivoFormatoXML);
        }
    }

    g.wGrupo(QStringLiteral("/eventoMDFe"));
    // The XML remains in Gerador even when the result is false, and ListaDeAlertas says why.
    return g.ListaDeAlertas.isEmpty();
}

void TEventoMDFe::GerarDetalhe(const TInfEvento &ev)
{
    TGerador &g = Gerador;
    const TDetEvento &d = ev.detEvento;
    // The description follows from the event type; the descEvento read from a stored event is not
    // used for writing.
    const QString desc = ev.DescEvento();
    const auto protocolo = [&](const char *id) {
        g.wCampo(tcStr, QLatin1String(id), QStringLiteral("nProt"), 15, 15, 1, d.nProt);
    };

    // The order of the calls in each branch is the order of the elements in the message, so a new
    // field has to go in at its place in the layout.
    switch (ev.tpEvento) {
    case teCancelamento:
        g.wGrupo(QStringLiteral("evCancMDFe"));
        g.wCampo(tcStr, QStringLiteral("EP02"), QStringLiteral("descEvento"), 5, 12, 1, desc);
        protocolo("EP03");
        g.wCampo(tcStr, QStringLiteral("EP04"), QStringLiteral("xJust"), 15, 255, 1, d.xJust);
        g.wGrupo(QStringLiteral("/evCancMDFe"));
        break;
    case teEncerramento:
        g.wGrupo(QStringLiteral("evEncMDFe"));
        g.wCampo(tcStr, QStringLiteral("EP02"), QStringLiteral("descEvento"), 5, 12, 1, desc);
        protocolo("EP03");
        g.wCampo(tcDat, QStringLiteral("EP04"), QStringLiteral("dtEnc"), 10, 10, 1, d.dtEnc);
        g.wCampo(tcInt, QStringLiteral("EP05"), QStringLiteral("cUF"), 2, 2, 1, d.cUF);
        g.wCampo(tcInt, QStringLiteral("EP06"), QStringLiteral("cMun"), 7, 7, 1, d.cMun);
        // The field is written only for a yes, and LerEvento likewise takes only "1" as a yes.
        if (d.indEncPorTerceiro == indSim)
            g.wCampo(tcStr, QStringLiteral("EP07"), QStringLiteral("indEncPorTerceiro"), 1, 1, 1,
                     QStringLiteral("1"));
        g.wGrupo(QStringLiteral("/evEncMDFe"));
        break;
    // Unlike the other events written here, including a driver does not name the manifest's
    // protocol.
    case teInclusaoCondutor:
        g.wGrupo(QStringLiteral("evIncCondutorMDFe"));
        g.wCampo(tcStr, QStringLiteral("EP02"), QStringLiteral("descEvento"), 5, 17, 1, desc);
        g.wGrupo(QStringLiteral("condutor"));
        g.wCampo(tcStr, QStringLiteral("EP04"), QStringLiteral("xNome"), 1, 60, 1, d.xNome);
        g.wCampo(tcStr, QStringLiteral("EP05"), QStringLiteral("CPF"), 11, 11, 1, d.CPF);
        g.wGrupo(QStringLiteral("/condutor"));
        g.wGrupo(QStringLiteral("/evIncCondutorMDFe"));
        break;
    case teEvento110115:
        g.wGrupo(QStringLiteral("evIncDFeMDFe"));
        g.wCampo(tcStr, QStringLiteral("HP02"), QStringLiteral("descEvento"), 5, 13, 1, desc);
        protocolo("HP03");
        g.wCampo(tcInt, QStringLiteral("HP04"), QStringLiteral("cMunCarrega"), 7, 7, 1, d.cMunCarrega);
        g.wCampo(tcStr, QStringLiteral("HP05"), QStringLiteral("xMunCarrega"), 2, 60, 1, d.xMunCarrega);
        // There is one infDoc group for each document; an empty list writes none and raises no
        // alert here.
        for (const TInfDocCollectionItem &doc : d.infDoc) {
            g.wGrupo(QStringLiteral("infDoc"));
            g.wCampo(tcInt, QStringLiteral("HP07"), QStringLiteral("cMunDescarga"), 7, 7, 1,
                     doc.cMunDescarga);
            g.wCampo(tcStr, QStringLiteral("HP08"), QStringLiteral("xMunDescarga"), 2, 60, 1,
                     doc.xMunDescarga);
            g.wCampo(tcStr, QStringLiteral("HP09"), QStringLiteral("chNFe"), 44, 44, 1, doc.chNFe);
            g.wGrupo(QStringLiteral("/infDoc"));
        }
        g.wGrupo(QStringLiteral("/evIncDFeMDFe"));
        break;
    case teEvento110116:
        g.wGrupo(QStringLiteral("evPagtoOperMDFe"));
        g.wCampo(tcStr, QStringLiteral("HP02"), QStringLiteral("descEvento"), 5, 24, 1, desc);
        protocolo("HP03");
        g.wGrupo(QStringLiteral("infViagens"));
        g.wCampo(tcInt, QStringLiteral("#"), QStringLiteral("qtdViagens"), 5, 5, 1, d.infViagens.qtdViagens);
        g.wCampo(tcInt, QStringLiteral("#"), QStringLiteral("nroViagem"), 5, 5, 1, d.infViagens.nroViagem);
        g.wGrupo(QStringLiteral("/infViagens"));
        // dipEvento tells the shared payment writer that the group sits inside an event; LerEvento
        // passes the same value when reading.
        for (const TinfPagCollectionItem &pag : d.infPag)
            GerarInfPag(g, pag, dipEvento);
        g.wGrupo(QStringLiteral("/evPagtoOperMDFe"));
        break;
    case teEvento110117:
        g.wGrupo(QStringLiteral("evConfirmaServMDFe"));
        g.wCampo(tcStr, QStringLiteral("HP02"), QStringLiteral("descEvento"), 5, 30, 1, desc);
        protocolo("HP03");
        g.wGrupo(QStringLiteral("/evConfirmaServMDFe"));
        break;
    case teEvento110118:
        g.wGrupo(QStringLiteral("evAlteracaoPagtoServMDFe"));
        g.wCampo(tcStr, QStringLiteral("HP02"), QStringLiteral("descEvento"), 5, 32, 1, desc);
        protocolo("HP03");
        // This event changes a single payment, so only the first is written, unlike the payment
        // event above, which writes the whole list. The count is tested because Items(0) raises an
        // exception on an empty list.
        if (d.infPag.Count() > 0)
            GerarInfPag(g, *d.infPag.Items(0), dipEvento);
        g.wGrupo(QStringLiteral("/evAlteracaoPagtoServMDFe"));
        break;
    // Events that are read but not written, such as teEncerramentoFisco and
    // teRegistroPassagemBRId, end here with an empty detEvento.
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Reading

bool TRetEventoMDFe::LerXml()
{
    return dfeleituraevento::LerEventoEResposta(
        Leitor, QStringLiteral("eventoMDFe"), QStringLiteral("retEventoMDFe"), versao,
        [this] { LerEvento(); }, [this] { LerRespostas(); });
}

void TRetEventoMDFe::LerEvento()
{
    TLeitor &l = Leitor;
    TInfEvento &ev = InfEvento;
    if (dfeleituraevento::AbrirInfEvento(l, ev.Id)) {
        // The common fields are read while the reader stands on infEvento; opening detEvento below
        // moves it inward, so a new common field belongs before that.
        ev.setcOrgao(inteiro(l, "cOrgao"));
        ev.tpAmb = ambiente(l);
        ev.CNPJ = l.rCampoCNPJCPF();
        ev.chMDFe = texto(l, "chMDFe");
        ev.dhEvento = l.rCampo(tcDatHor, QStringLiteral("dhEvento")).toDateTime();
        ev.tpEvento = tipoEvento(l);
        ev.nSeqEvento = inteiro(l, "nSeqEvento");

        if (!l.rExtrai(3, QStringLiteral("detEvento")).isEmpty()) {
            TDetEvento &d = ev.detEvento;
            ev.versaoEvento = l.rAtributo(QStringLiteral("versaoEvento")).toString();
            // The fields of all event types are read without looking at tpEvento; those that the
            // event does not have come back empty or zero.
            d.descEvento = texto(l, "descEvento");
            d.nProt = texto(l, "nProt");
            d.dtEnc = leitura::data(l, "dtEnc");
            d.cUF = inteiro(l, "cUF");
            d.cMun = inteiro(l, "cMun");
            d.xJust = texto(l, "xJust");
            d.xNome = texto(l, "xNome");
            d.CPF = texto(l, "CPF");
            if (texto(l, "indEncPorTerceiro") == QLatin1String("1"))
                d.indEncPorTerceiro = indSim;
            d.cMunCarrega = inteiro(l, "cMunCarrega");
            d.xMunCarrega = texto(l, "xMunCarrega");
            // The deeper groups come after the plain fields of detEvento, because opening one
            // moves the reader away from that level.
            if (!l.rExtrai(4, QStringLiteral("infViagens")).isEmpty()) {
                d.infViagens.qtdViagens = inteiro(l, "qtdViagens");
                d.infViagens.nroViagem = inteiro(l, "nroViagem");
            }
            l.ParaCada(4, QStringLiteral("infDoc"), [&] {
                TInfDocCollectionItem &doc = *d.infDoc.New();
                doc.cMunDescarga = inteiro(l, "cMunDescarga");
                doc.xMunDescarga = texto(l, "xMunDescarga");
                doc.chNFe = texto(l, "chNFe");
            });
            LerInfPag(l, 4, d.infPag, dipEvento);
        }
    }

    // Signature is a sibling of infEvento, hence level 2 and outside the block above: it is looked
    // for even when no infEvento was found.
    if (!l.rExtrai(2, QStringLiteral("Signature")).isEmpty())
        signature.LerXML(l);
}

void TRetEventoMDFe::LerRespostas()
{
    TLeitor &l = Leitor;
    l.ParaCada(2, QStringLiteral("infEvento"), [&] {
        TRetInfEvento &r = retEvento.New()->RetInfEvento;
        // Keeps the text of this answer alone, as the reader delimited it.
        r.XML = l.Grupo;
        r.Id = l.rAtributo(QStringLiteral("Id")).toString();
        r.tpAmb = ambiente(l);
        r.verAplic = texto(l, "verAplic");
        r.cOrgao = inteiro(l, "cOrgao");
        r.cStat = inteiro(l, "cStat");
        r.xMotivo = TrechoParaMensagem(texto(l, "xMotivo"));
        r.chMDFe = texto(l, "chMDFe");
        r.tpEvento = tipoEvento(l);
        r.xEvento = texto(l, "xEvento");
        r.nSeqEvento = inteiro(l, "nSeqEvento");
        r.dhRegEvento = l.rCampo(tcDatHor, QStringLiteral("dhRegEvento")).toDateTime();
        r.nProt = texto(l, "nProt");
        // The object's own status is overwritten by each answer, so with several it ends as that
        // of the last one, while retEvento keeps them all.
        tpAmb = r.tpAmb;
        cStat = r.cStat;
        xMotivo = r.xMotivo;
    });
    // Guarantees at least one item once the answers have been read, so Items(0) does not raise the
    // list index error when there was none.
    if (retEvento.Count() == 0)
        retEvento.New();
}

// ---------------------------------------------------------------------------
// Loading a stored event

bool TEventoMDFe::LerXMLFromString(const QString &AXML)
{
    TRetEventoMDFe leitor;
    leitor.Leitor.Arquivo = AXML;
    // The result is kept and returned at the end. The copy goes ahead even when reading fails, so
    // each call adds an item to Evento.
    const bool resultado = leitor.LerXml();

    // The item goes to the end of the list, while GerarXML writes position 0: a loaded event is
    // the one written only if Evento was empty before.
    TInfEventoCollectionItem &item = *Evento.New();
    TInfEvento &para = item.InfEvento;
    const TInfEvento &de = leitor.InfEvento;
    para.Id = de.Id;
    // The getter may have derived the state from the key, in which case the derived code is stored
    // here as if it had been given.
    para.setcOrgao(de.cOrgao());
    para.tpAmb = de.tpAmb;
    para.CNPJ = de.CNPJ;
    para.chMDFe = de.chMDFe;
    para.dhEvento = de.dhEvento;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;

    // The detail is copied field by field because it holds lists that own their items and cannot
    // be assigned. A field added to TDetEvento must be added here too, or it is lost on loading.
    TDetEvento &d = para.detEvento;
    const TDetEvento &o = de.detEvento;
    d.descEvento = o.descEvento;
    d.nProt = o.nProt;
    d.dtEnc = o.dtEnc;
    d.cUF = o.cUF;
    d.cMun = o.cMun;
    d.xJust = o.xJust;
    d.xNome = o.xNome;
    d.CPF = o.CPF;
    d.indEncPorTerceiro = o.indEncPorTerceiro;
    d.cMunCarrega = o.cMunCarrega;
    d.xMunCarrega = o.xMunCarrega;
    d.infViagens = o.infViagens;
    // The URI matters beyond its value: GerarXML writes the signature only when it is not empty.
    item.signature.URI = leitor.signature.URI;
    item.signature.DigestValue = leitor.signature.DigestValue;
    item.signature.SignatureValue = leitor.signature.SignatureValue;
    item.signature.X509Certificate = leitor.signature.X509Certificate;

    // The list is empty when no answers were read. Of several answers only the first is kept.
    if (leitor.retEvento.Count() > 0)
        item.RetInfEvento = leitor.retEvento.Items(0)->RetInfEvento;

    // Each document is copied into an item made by the target's list, since the source items are
    // freed with leitor when the method returns.
    for (const TInfDocCollectionItem &doc : o.infDoc)
        *d.infDoc.New() = doc;
    CopiarInfPag(o.infPag, d.infPag);
    return resultado;
}

} // namespace mdfe
