// The groups the manifest writer writes after infModal: the documents
// carried per unloading municipality, insurance, the predominant product,
// totals, seals, authorised readers, additional information and the
// technical responsible.
#include "mdfemdfew.h"
#include "mdfemdfewcomum.h"
#include "mdfemodelo.h"
#include "radudfeutil.h"

namespace mdfe {

namespace {

// Writes the groups after infModal by opening each one with wGrupo, sending its fields with wCampo
// and closing it under the same tag after a slash, so the order of the calls is the order of the
// XML. Documents go from municipality to document to transport units, and the kinds carried by key
// share one routine driven by a constant descriptor. All output goes to the writer's Gerador and
// the model is just read. The header fields tpEmit and modal and the layout version decide which
// parts appear. The access key must be in m_chave before the technical responsible is written.
bool temLocal(const TinfLocal &l)
{
    // One nonzero coordinate is enough, so a place on the equator (latitude 0, longitude -51.07)
    // counts as given. The point 0, 0 cannot be told from a place that was not filled in, and is
    // treated as none.
    return l.CEP > 0 || l.latitude != 0 || l.longitude != 0;
}

} // namespace

// The documents carried by key differ in names and IDs only.
struct TMDFeW::TipoDocumento
{
    // Used twice by GerarDocumentoComChave: as it stands to open the group and after a slash to
    // close it.
    const char *grupo;
    const char *idGrupo;
    const char *tagChave;
    const char *idChave;
    // Decoded with fromUtf8, while the other members go through QLatin1String. An accented letter
    // is therefore possible here, but in a tag or an ID it would come out as wrong characters.
    const char *descricaoChave;
    const char *idSegCodBarra; // nullptr: the kind has no second bar code
    // The ID quoted when a document has too many peri groups. It does not change the ID of those
    // groups, which stays "#89" for each kind.
    const char *idLimitePeri;
};

namespace {

// The initialisers are positional, so a member added to or moved in TipoDocumento must be matched
// in all three constants. The struct is public in the writer because these constants, which stand
// outside the class, have to name it.
constexpr TMDFeW::TipoDocumento kCTe{
    "infCTe", "#048", "chCTe", "#049", "Chave de acesso do CT-e referenciado", "#050", "#89"};
constexpr TMDFeW::TipoDocumento kNFe{
    "infNFe", "#057", "chNFe", "#058", "Chave de acesso das NF-e referenciadas", "#059", "#369"};
constexpr TMDFeW::TipoDocumento kMDFeTransp{
    "infMDFeTransp", "#057", "chMDFe", "#058", "Chave de acesso das NF-e referenciadas", nullptr, "#369"};

} // namespace

// ---- infDoc ----------------------------------------------------------------------

void TMDFeW::GerarInfDoc()
{
    // There is no early return for an empty list, unlike prodPred or infAdic: the calls that open
    // and close infDoc are made even when no municipality was given.
    const TinfMunDescargaCollection &lista = MDFe.infDoc.infMunDescarga;
    Gerador.wGrupo(QStringLiteral("infDoc"), QStringLiteral("#040"));
    for (const TinfMunDescargaCollectionItem &mun : lista)
        GerarInfMunDescarga(mun);
    // The limit itself is accepted: 1000 municipalities bring no alert, 1001 bring one, and the
    // item over the limit has been written by then. The plain loop is used instead of
    // escreverGrupos because GerarInfMunDescarga opens and closes its own group.
    if (lista.Count() > 1000)
        AlertarOcorrencias(QStringLiteral("#045"), QStringLiteral("infMunDescarga"), QString(), 1000);
    Gerador.wGrupo(QStringLiteral("/infDoc"));
}

// Two independent choices decide which lists of the municipality are written: the issuer type
// picks the CT-e and CT lists or the NF-e and NF lists, and the waterway modal adds the carried
// manifests. Items in a list that was not picked are left out without an alert.
void TMDFeW::GerarInfMunDescarga(const TinfMunDescargaCollectionItem &mun)
{
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("infMunDescarga"), QStringLiteral("#045"));
    const QString descMun = QStringLiteral("Código IBGE do município");
    g.wCampo(tcInt, QStringLiteral("#046"), QStringLiteral("cMunDescarga"), 7, 7, 1, mun.cMunDescarga,
             descMun);
    // The field call above is given just the fixed length of 7 digits, so the code itself is
    // checked here. The value has already been written when the check fails, and the failure adds
    // no more than an alert.
    if (!ValidarMunicipio(mun.cMunDescarga))
        g.wAlerta(QStringLiteral("#045"), QStringLiteral("cMunDescarga"), descMun, mdfew::kInvalido);
    g.wCampo(tcStr, QStringLiteral("#046"), QStringLiteral("xMunDescarga"), 2, 60, 1, mun.xMunDescarga,
             QStringLiteral("Nome do município"));

    // Only temTransportadora takes this branch. Any other issuer type goes to the NF-e branch,
    // including temTranspGlobalizado, which GerarSeg treats like temTransportadora. The two tests
    // must not be merged into one shared condition.
    if (MDFe.Ide.tpEmit == temTransportadora) {
        // The partial delivery is passed as a pointer so that the other kinds can pass nullptr. It
        // points into the item of the model's list and is used during the call only.
        for (const TinfCTeCollectionItem &d : mun.infCTe)
            GerarDocumentoComChave(kCTe, d.chCTe, d.SegCodBarra, d.indReentrega, d.infUnidTransp, d.peri,
                                   &d.infEntregaParcial);
        if (mun.infCTe.Count() > 20000)
            AlertarOcorrencias(QStringLiteral("#048"), QStringLiteral("infCTe"), QString(), 20000);

        // These documents have no access key, so they are identified by number, series and date
        // and do not pass through GerarDocumentoComChave. The limit is 10000 here, half of that
        // for documents with a key. The lambda captures by reference, which holds because
        // escreverGrupos runs it before returning.
        mdfew::escreverGrupos(g, mun.infCT, {QStringLiteral("infCT"), QStringLiteral("#051"), 10000},
                              [&](const TinfCTCollectionItem &d) {
                                  g.wCampo(tcStr, QStringLiteral("#052"), QStringLiteral("nCT"), 1, 20, 1,
                                           d.nCT, QStringLiteral("Número do CT"));
                                  g.wCampo(tcInt, QStringLiteral("#053"), QStringLiteral("serie"), 1, 3, 1,
                                           d.serie, QStringLiteral("Série do Documento Fiscal"));
                                  g.wCampo(tcInt, QStringLiteral("#054"), QStringLiteral("subser"), 1, 2, 1,
                                           d.subser, QStringLiteral("Subsérie do CT"));
                                  g.wCampo(tcDat, QStringLiteral("#055"), QStringLiteral("dEmi"), 10, 10, 1,
                                           d.dEmi, QStringLiteral("Data de emissão"));
                                  g.wCampo(tcDe2, QStringLiteral("#056"), QStringLiteral("vCarga"), 1, 15, 1,
                                           d.vCarga, QStringLiteral("Valor do documento"));
                                  // The transport units close the group, after the document's own
                                  // fields, and go through the same routine as those of the keyed
                                  // documents.
                                  GerarInfUnidTransp(d.infUnidTransp);
                              });
    } else {
        // With nullptr the infEntregaParcial group cannot appear under an NF-e, even in the air
        // modal.
        for (const TinfNFeCollectionItem &d : mun.infNFe)
            GerarDocumentoComChave(kNFe, d.chNFe, d.SegCodBarra, d.indReentrega, d.infUnidTransp, d.peri,
                                   nullptr);
        if (mun.infNFe.Count() > 20000)
            AlertarOcorrencias(QStringLiteral("#057"), QStringLiteral("infNFe"), QString(), 20000);

        mdfew::escreverGrupos(g, mun.infNF, {QStringLiteral("infNF"), QStringLiteral("#060"), 10000},
                              [&](const TinfNFCollectionItem &d) {
                                  g.wCampoCNPJ(QStringLiteral("#061"), d.CNPJ, mdfew::kBrasil, true);
                                  g.wCampo(tcStr, QStringLiteral("#062"), QStringLiteral("UF"), 2, 2, 1, d.UF,
                                           QStringLiteral("Inscrição Estadual"));
                                  // The number is converted because the field is sent as text. A
                                  // number 0 therefore arrives as the text "0" and not as an empty
                                  // value.
                                  g.wCampo(tcStr, QStringLiteral("#063"), QStringLiteral("nNF"), 1, 20, 1,
                                           QString::number(d.nNF),
                                           QStringLiteral("Numero do Documento Fiscal"));
                                  g.wCampo(tcInt, QStringLiteral("#064"), QStringLiteral("serie"), 1, 3, 1,
                                           d.serie, QStringLiteral("Série do Documento Fiscal"));
                                  g.wCampo(tcDat, QStringLiteral("#065"), QStringLiteral("dEmi"), 10, 10, 1,
                                           d.dEmi, QStringLiteral("Data de emissão"));
                                  g.wCampo(tcDe2, QStringLiteral("#066"), QStringLiteral("vNF"), 1, 15, 1,
                                           d.vNF, QStringLiteral("Valor do documento"));
                                  g.wCampo(tcInt, QStringLiteral("#067"), QStringLiteral("PIN"), 2, 9, 0,
                                           d.PIN, QStringLiteral("PIN SUFRAMA"));
                                  GerarInfUnidTransp(d.infUnidTransp);
                              });
    }

    // This is a separate test and not a third branch, so a waterway manifest can carry CT-e or
    // NF-e and manifests in the same municipality. The empty bar code passed below is not read,
    // because this kind has no ID for it.
    if (MDFe.Ide.modal == moAquaviario) {
        for (const TinfMDFeTranspCollectionItem &d : mun.infMDFeTransp)
            GerarDocumentoComChave(kMDFeTransp, d.chMDFe, QString(), d.indReentrega, d.infUnidTransp, d.peri,
                                   nullptr);
        if (mun.infMDFeTransp.Count() > 20000)
            AlertarOcorrencias(QStringLiteral("#057"), QStringLiteral("infMDFeTransp"), QString(), 20000);
    }
    g.wGrupo(QStringLiteral("/infMunDescarga"));
}

// One document carried by key. Its key is written as its digits; a key that
// has digits but no valid check digit gets an alert of its own. The partial
// delivery is the air CT-e's only.
void TMDFeW::GerarDocumentoComChave(const TipoDocumento &tipo, const QString &chave,
                                    const QString &SegCodBarra, const QString &indReentrega,
                                    const TinfUnidTranspCTeCollection &unidades,
                                    const TPeriCTeCollection &peri, const TinfEntregaParcial *entrega)
{
    TGerador &g = Gerador;
    const bool v3 = Versao300();
    const QString grupo = QLatin1String(tipo.grupo);
    const QString idChave = QLatin1String(tipo.idChave);
    const QString tagChave = QLatin1String(tipo.tagChave);
    const QString descChave = QString::fromUtf8(tipo.descricaoChave);

    g.wGrupo(grupo, QLatin1String(tipo.idGrupo));
    // The digits are taken once and used for both the field and the check, so the two judge the
    // same text. A key typed in groups of four with spaces between them gives the same 44 digits
    // as one typed without.
    const QString d = mdfew::digitos(chave);
    g.wCampo(tcEsp, idChave, tagChave, 44, 44, 1, d, descChave);
    // An empty key is skipped here and left to the field call, which asks for exactly 44
    // characters and one occurrence. Without the first test an absent key would also be sent to
    // the check digit routine.
    if (!d.isEmpty() && !ValidarChave(d))
        g.wAlerta(idChave, tagChave, descChave, mdfew::kInvalido);
    // The test is on the kind and not on the value: for a CT-e or an NF-e an empty SegCodBarra
    // still reaches wCampo, as an optional field of exactly 36 characters.
    if (tipo.idSegCodBarra)
        g.wCampo(tcStr, QLatin1String(tipo.idSegCodBarra), QStringLiteral("SegCodBarra"), 36, 36, 0,
                 SegCodBarra, QStringLiteral("Segundo código de barras"));
    // A redelivery mark set on a manifest of layout 1.00 is dropped without an alert. The same
    // holds for the dangerous goods and the partial delivery below.
    if (v3)
        g.wCampo(tcStr, QStringLiteral("#050"), QStringLiteral("indReentrega"), 1, 1, 0, indReentrega,
                 QStringLiteral("Indicador de reentrega"));
    // Written in both layouts, and placed between the redelivery mark and the dangerous goods.
    // Joining the two blocks for layout 3.00 around it would change the order of the elements.
    GerarInfUnidTransp(unidades);
    if (v3) {
        GerarPeri(peri, QLatin1String(tipo.idLimitePeri));
        // Either quantity opens the group and then both are written: qtdTotal 10 with qtdParcial 0
        // still sends the two fields. The pointer has to be tested first, since the NF-e and MDF-e
        // kinds pass nullptr.
        if (entrega && MDFe.Ide.modal == moAereo && (entrega->qtdTotal != 0 || entrega->qtdParcial != 0)) {
            g.wGrupo(QStringLiteral("infEntregaParcial"), QStringLiteral("#96"));
            g.wCampo(tcDe4, QStringLiteral("#97"), QStringLiteral("qtdTotal"), 1, 15, 1, entrega->qtdTotal,
                     QStringLiteral("Quantidade Total"));
            g.wCampo(tcDe4, QStringLiteral("#98"), QStringLiteral("qtdParcial"), 1, 15, 1,
                     entrega->qtdParcial, QStringLiteral("Quantidade Parcial"));
            g.wGrupo(QStringLiteral("/infEntregaParcial"));
        }
    }
    g.wGrupo(QLatin1Char('/') + grupo);
}

// Writes up to three levels: the transport unit, the cargo units inside it, and the seals that
// belong to either. An empty list writes nothing, so callers need no test of their own. No list is
// checked against a maximum here.
void TMDFeW::GerarInfUnidTransp(const TinfUnidTranspCTeCollection &lista)
{
    TGerador &g = Gerador;
    const QString descLacre = QStringLiteral("Número dos Lacres");
    const QString descRat = QStringLiteral("Quantidade Rateada");
    for (const TinfUnidTranspCollectionItem &u : lista) {
        g.wGrupo(QStringLiteral("infUnidTransp"), QStringLiteral("#051"));
        g.wCampo(tcStr, QStringLiteral("#052"), QStringLiteral("tpUnidTransp"), 1, 1, 1,
                 TpUnidTranspToStr(u.tpUnidTransp), QStringLiteral("Tipo de Unidade de Transporte"));
        g.wCampo(tcStr, QStringLiteral("#053"), QStringLiteral("idUnidTransp"), 1, 20, 1, u.idUnidTransp,
                 QStringLiteral("Identificação da Unidade de Transporte"));
        // These seals are on the transport unit itself. Those of a cargo unit are written inside
        // its own group below, under another tag, so the two lists must not be mixed.
        for (const TlacresCollectionItem &l : u.lacUnidTransp) {
            g.wGrupo(QStringLiteral("lacUnidTransp"), QStringLiteral("#054"));
            g.wCampo(tcStr, QStringLiteral("#055"), QStringLiteral("nLacre"), 1, 20, 1, l.nLacre, descLacre);
            g.wGrupo(QStringLiteral("/lacUnidTransp"));
        }
        for (const TinfUnidCargaCollectionItem &c : u.infUnidCarga) {
            g.wGrupo(QStringLiteral("infUnidCarga"), QStringLiteral("#056"));
            g.wCampo(tcStr, QStringLiteral("#057"), QStringLiteral("tpUnidCarga"), 1, 1, 1,
                     TpUnidCargaToStr(c.tpUnidCarga), QStringLiteral("Tipo de Unidade de Carga"));
            g.wCampo(tcStr, QStringLiteral("#058"), QStringLiteral("idUnidCarga"), 1, 20, 1, c.idUnidCarga,
                     QStringLiteral("Identificação da Unidade de Carga"));
            for (const TlacresCollectionItem &l : c.lacUnidCarga) {
                g.wGrupo(QStringLiteral("lacUnidCarga"), QStringLiteral("#059"));
                g.wCampo(tcStr, QStringLiteral("#060"), QStringLiteral("nLacre"), 1, 20, 1, l.nLacre,
                         descLacre);
                g.wGrupo(QStringLiteral("/lacUnidCarga"));
            }
            // The share of this cargo unit, sent before its group closes. The transport unit has a
            // field with the same tag, and the open group is what tells them apart.
            g.wCampo(tcDe2, QStringLiteral("#061"), QStringLiteral("qtdRat"), 1, 5, 0, c.qtdRat, descRat);
            g.wGrupo(QStringLiteral("/infUnidCarga"));
        }
        // It has to follow the last /infUnidCarga, or it would land inside a cargo unit. A
        // transport unit with two cargo units makes three qtdRat calls: one for each cargo unit
        // and this one for the whole.
        g.wCampo(tcDe2, QStringLiteral("#062"), QStringLiteral("qtdRat"), 1, 5, 0, u.qtdRat, descRat);
        g.wGrupo(QStringLiteral("/infUnidTransp"));
    }
}

// IDLimite is used by the count alert alone. With 991 items under an NF-e the groups are opened
// with "#89" and the single alert quotes "#369". An empty IDLimite would make the alert fall back
// to "#89".
void TMDFeW::GerarPeri(const TPeriCTeCollection &lista, const QString &IDLimite)
{
    TGerador &g = Gerador;
    mdfew::escreverGrupos(g, lista, {QStringLiteral("peri"), QStringLiteral("#89"), 990, IDLimite},
                          [&](const TPeriCollectionItem &p) {
                              g.wCampo(tcStr, QStringLiteral("#90"), QStringLiteral("nONU"), 1, 4, 1, p.nONU,
                                       QStringLiteral("Número ONU/UN"));
                              g.wCampo(tcStr, QStringLiteral("#91"), QStringLiteral("xNomeAE"), 1, 150, 1,
                                       p.xNomeAE, QStringLiteral("Nome apropriado para embarque do produto"));
                              g.wCampo(tcStr, QStringLiteral("#92"), QStringLiteral("xClaRisco"), 1, 40, 1,
                                       p.xClaRisco, QStringLiteral("Classe e Risco secundário"));
                              g.wCampo(tcStr, QStringLiteral("#93"), QStringLiteral("grEmb"), 1, 6, 0,
                                       p.grEmb, QStringLiteral("Grupo de Embalagem"));
                              g.wCampo(tcStr, QStringLiteral("#94"), QStringLiteral("qTotProd"), 1, 20, 1,
                                       p.qTotProd, QStringLiteral("Quantidade total por produto"));
                              g.wCampo(tcStr, QStringLiteral("#95"), QStringLiteral("qVolTipo"), 1, 60, 0,
                                       p.qVolTipo, QStringLiteral("Quantidade e tipo de volumes"));
                          });
}

// ---- seg and prodPred --------------------------------------------------------------

void TMDFeW::GerarSeg()
{
    // Writes one seg group for each insurance, holding the responsible party, the insurer, the
    // policy and its endorsements in that order. Nothing is written when the list is empty,
    // whatever the issuer type.
    TGerador &g = Gerador;
    const TTipoEmitenteMDFe tpEmit = MDFe.Ide.tpEmit;
    for (const TSegCollectionItem &s : MDFe.seg) {
        g.wGrupo(QStringLiteral("seg"), QStringLiteral("#118"));
        g.wGrupo(QStringLiteral("infResp"), QStringLiteral("#119"));
        g.wCampo(tcStr, QStringLiteral("#120"), QStringLiteral("respSeg"), 1, 1, 1, RspSeguroToStr(s.respSeg),
                 QStringLiteral("Responsável pelo Seguro"));
        // The document of the responsible party is sent just when the service taker is
        // responsible. For another respSeg a CNPJCPF held in the item is ignored.
        if (s.respSeg == rsTomadorServico)
            g.wCampoCNPJCPF(QStringLiteral("#121"), QStringLiteral("#122"), s.CNPJCPF, false, true);
        g.wGrupo(QStringLiteral("/infResp"));
        // For the two carrier types the insurer group is written even when its fields are empty,
        // so that wCampo sees the obligatory fields. For other issuers it needs both name and
        // CNPJ: a name alone leaves the group out, with no alert.
        if (tpEmit == temTransportadora || tpEmit == temTranspGlobalizado ||
            (!s.xSeg.isEmpty() && !s.CNPJ.isEmpty())) {
            g.wGrupo(QStringLiteral("infSeg"), QStringLiteral("#123"));
            g.wCampo(tcStr, QStringLiteral("#124"), QStringLiteral("xSeg"), 1, 30, 1, s.xSeg,
                     QStringLiteral("Nome da Seguradora"));
            g.wCampoCNPJ(QStringLiteral("#125"), s.CNPJ, mdfew::kBrasil, true);
            g.wGrupo(QStringLiteral("/infSeg"));
        }
        g.wCampo(tcStr, QStringLiteral("#126"), QStringLiteral("nApol"), 1, 20, 0, s.nApol,
                 QStringLiteral("Número da Apólice"));
        // nAver repeats directly under seg with no group around it, which is why escreverGrupos
        // does not fit here.
        for (const TAverCollectionItem &a : s.aver)
            g.wCampo(tcStr, QStringLiteral("#127"), QStringLiteral("nAver"), 1, 40, 0, a.nAver,
                     QStringLiteral("Número da Averbação"));
        // The count is per insurance: two insurances with 600 endorsements each bring no alert,
        // although they hold 1200 together.
        if (s.aver.Count() > 990)
            AlertarOcorrencias(QStringLiteral("#369"), QStringLiteral("nAver"), QString(), 990);
        g.wGrupo(QStringLiteral("/seg"));
    }
    if (MDFe.seg.Count() > 990)
        AlertarOcorrencias(QStringLiteral("#118"), QStringLiteral("seg"),
                           QStringLiteral("Informações de seguro da carga"), 990);
}

void TMDFeW::GerarProdPred()
{
    // The product description decides for the whole group. Without it the cargo type, bar code,
    // NCM and places are left out as well, even when they are filled in.
    const TprodPred &p = MDFe.prodPred;
    if (p.xProd.isEmpty())
        return;
    TGerador &g = Gerador;
    // One ID serves the group and its fields, so the tag is what tells two of these fields apart.
    const QString id = QStringLiteral("#");
    g.wGrupo(QStringLiteral("prodPred"), id);
    g.wCampo(tcStr, id, QStringLiteral("tpCarga"), 2, 2, 1, TpCargaToStr(p.tpCarga),
             QStringLiteral("Tipo de Carga"));
    g.wCampo(tcStr, id, QStringLiteral("xProd"), 1, 120, 1, p.xProd,
             QStringLiteral("Descrição do Produto ou Serviço"));
    g.wCampo(tcStr, id, QStringLiteral("cEAN"), 0, 14, 0, p.cEAN, QStringLiteral("Código de Barra do Item"));
    g.wCampo(tcStr, id, QStringLiteral("NCM"), 2, 8, 0, p.NCM, QStringLiteral("Código NCM"));
    // One known place is enough to open infLotacao, and then both places are written. With a
    // loading postal code and no unloading data, infLocalDescarrega is opened and closed with no
    // field inside.
    if (temLocal(p.infLocalCarrega) || temLocal(p.infLocalDescarrega)) {
        g.wGrupo(QStringLiteral("infLotacao"), id);
        GerarInfLocal(QStringLiteral("infLocalCarrega"), p.infLocalCarrega);
        GerarInfLocal(QStringLiteral("infLocalDescarrega"), p.infLocalDescarrega);
        g.wGrupo(QStringLiteral("/infLotacao"));
    }
    g.wGrupo(QStringLiteral("/prodPred"));
}

// A place is its postal code when it has one, else its coordinates.
void TMDFeW::GerarInfLocal(const QString &grupo, const TinfLocal &local)
{
    TGerador &g = Gerador;
    const QString id = QStringLiteral("#");
    g.wGrupo(grupo, id);
    if (local.CEP > 0) {
        g.wCampo(tcInt, id, QStringLiteral("CEP"), 8, 8, 1, local.CEP, QStringLiteral("CEP"));
    } else if (local.latitude != 0 || local.longitude != 0) {
        // Latitude and longitude are sent together, so a zero in one of them is sent too. With six
        // decimals a latitude such as -30.034647 takes 10 characters, and a longitude such as
        // -151.206990 takes 11 for its third whole digit, hence the different maximum lengths.
        g.wCampo(tcDe6, id, QStringLiteral("latitude"), 1, 10, 1, local.latitude, QStringLiteral("Latitude"));
        g.wCampo(tcDe6, id, QStringLiteral("longitude"), 1, 11, 1, local.longitude,
                 QStringLiteral("Longitude"));
    }
    g.wGrupo(QLatin1Char('/') + grupo);
}

// ---- tot and the closing groups ------------------------------------------------------

void TMDFeW::GerarTot()
{
    // The totals are copied from the model and not counted from the documents. Whoever fills the
    // model must keep them in step: two CT-e in infDoc with qCTe left at 0 still send 0 from here.
    const Ttot &t = MDFe.tot;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("tot"), QStringLiteral("#068"));
    g.wCampo(tcInt, QStringLiteral("#069"), QStringLiteral("qCTe"), 1, 4, 0, t.qCTe,
             QStringLiteral("Quantidade total de CTe relacionados no Manifesto"));
    g.wCampo(tcInt, QStringLiteral("#070"), QStringLiteral("qCT"), 1, 4, 0, t.qCT,
             QStringLiteral("Quantidade total de CT relacionados no Manifesto"));
    g.wCampo(tcInt, QStringLiteral("#071"), QStringLiteral("qNFe"), 1, 4, 0, t.qNFe,
             QStringLiteral("Quantidade total de NFe relacionados no Manifesto"));
    g.wCampo(tcInt, QStringLiteral("#072"), QStringLiteral("qNF"), 1, 4, 0, t.qNF,
             QStringLiteral("Quantidade total de NF relacionados no Manifesto"));
    g.wCampo(tcInt, QStringLiteral("#072"), QStringLiteral("qMDFe"), 1, 4, 0, t.qMDFe,
             QStringLiteral("Quantidade total de NF relacionados no Manifesto"));
    // From here on the fields are obligatory, while the counts above are optional, since a
    // manifest need not carry every kind of document. The value takes two decimals and the weight
    // below takes four.
    g.wCampo(tcDe2, QStringLiteral("#073"), QStringLiteral("vCarga"), 1, 15, 1, t.vCarga,
             QStringLiteral("Valor do documento"));
    g.wCampo(tcStr, QStringLiteral("#074"), QStringLiteral("cUnid"), 2, 2, 1, CUnidToStr(t.cUnid),
             QStringLiteral("Código da unidade de medida"));
    g.wCampo(tcDe4, QStringLiteral("#075"), QStringLiteral("qCarga"), 1, 15, 1, t.qCarga,
             QStringLiteral("Peso Bruto Total da Carga / Mercadoria Transportada"));
    g.wGrupo(QStringLiteral("/tot"));
}

// Seals of the manifest as a whole, apart from those of the transport and cargo units and those of
// the road modal. They accept up to 60 characters where the others accept 20. The empty alert ID
// makes the count alert quote "#076".
void TMDFeW::GerarLacres()
{
    TGerador &g = Gerador;
    mdfew::escreverGrupos(
        g, MDFe.lacres,
        {QStringLiteral("lacres"), QStringLiteral("#076"), 990, QString(), QStringLiteral("Grupo de lacres")},
        [&](const TlacresCollectionItem &l) {
            g.wCampo(tcStr, QStringLiteral("#077"), QStringLiteral("nLacre"), 1, 60, 1, l.nLacre,
                     QStringLiteral("Número dos Lacres"));
        });
}

// Each reader takes a group with one document in it, and both IDs are passed because that document
// may be a CNPJ or a CPF. With 11 readers all are written and one alert follows.
void TMDFeW::GerarAutXML()
{
    TGerador &g = Gerador;
    mdfew::escreverGrupos(g, MDFe.autXML, {QStringLiteral("autXML"), QStringLiteral("#140"), 10},
                          [&](const TautXMLCollectionItem &a) {
                              g.wCampoCNPJCPF(QStringLiteral("#141"), QStringLiteral("#142"), a.CNPJCPF, true,
                                              true);
                          });
}

void TMDFeW::GerarInfAdic()
{
    // One of the two texts is enough to write the group. The empty one is then passed on as an
    // optional field.
    const TinfAdic &a = MDFe.infAdic;
    if (a.infAdFisco.isEmpty() && a.infCpl.isEmpty())
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("infAdic"), QStringLiteral("#078"));
    g.wCampo(tcStr, QStringLiteral("#079"), QStringLiteral("infAdFisco"), 1, 2000, 0, a.infAdFisco,
             QStringLiteral("Informações adicionais de interesse do Fisco"));
    g.wCampo(tcStr, QStringLiteral("#080"), QStringLiteral("infCpl"), 1, 2000, 0, a.infCpl,
             QStringLiteral("Informações complementares de interesse do Contribuinte"));
    g.wGrupo(QStringLiteral("/infAdic"));
}

// idCSRT and hashCSRT come from the writer's settings, never from the
// model; the code itself is never written, only its hash with this key.
void TMDFeW::GerarInfRespTec()
{
    // The CNPJ decides for the whole group: a contact, e-mail or telephone without it is left out
    // with no alert.
    const TinfRespTec &r = MDFe.infRespTec;
    if (r.CNPJ.isEmpty())
        return;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("infRespTec"), QStringLiteral("#081"));
    g.wCampoCNPJ(QStringLiteral("#82"), r.CNPJ, mdfew::kBrasil, true);
    g.wCampo(tcStr, QStringLiteral("#083"), QStringLiteral("xContato"), 2, 60, 1, r.xContato,
             QStringLiteral("Nome da pessoa a ser contatada"));
    g.wCampo(tcStr, QStringLiteral("#084"), QStringLiteral("email"), 6, 60, 1, r.email,
             QStringLiteral("Endereço de E-mail"));
    g.wCampo(tcStr, QStringLiteral("#085"), QStringLiteral("fone"), 7, 12, 1, r.fone,
             QStringLiteral("Telefone"));
    // Both settings are needed, and by default the number is 0 and the code empty, so the pair is
    // absent until the program sets them. Setting one of the two alone leaves out both fields
    // without an alert.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        g.wCampo(tcInt, QStringLiteral("#086"), QStringLiteral("idCSRT"), 3, 3, 1, IdCSRT,
                 QStringLiteral("Identificador do código de segurança do responsável técnico"));
        // The hash depends on m_chave, so the key of this manifest must have been formed earlier
        // in the same GerarXml. With the key of a previous run the text would still be written,
        // but it would belong to another document.
        g.wCampo(tcStr, QStringLiteral("#087"), QStringLiteral("hashCSRT"), 28, 28, 1,
                 CalcularHashCSRT(CSRT, m_chave),
                 QStringLiteral("Hash do token do código de segurança do responsável técnico"));
    }
    g.wGrupo(QStringLiteral("/infRespTec"));
}

} // namespace mdfe
