/*
 * Writes the XML of an MDF-e manifest from the TMDFe model into Gerador, together with the alerts
 * raised on the way. GerarXml drives the work: it clears the generator, settles version,
 * environment, emission type and access key in the model, then calls the group methods in the
 * order their elements appear in the document. Those methods rely on this preparation, since they
 * read the version, the Id and the state code back from the model. A manifest that holds a
 * protocol number is wrapped in mdfeProc and followed by its protocol. Bad field values are
 * reported as alerts beside the written element, while a failed municipality code lookup leaves by
 * exception.
 */
#include "mdfemdfew.h"

#include "dfedatahora.h"
#include "dfeprocdocumento.h"
#include "mdfemdfewcomum.h"
#include "mdfemodelo.h"
#include "radudfeexception.h"
#include "radudfeutil.h"

namespace mdfe {

TMDFeW::TMDFeW(TMDFe &AMDFe) : MDFe(AMDFe)
{
    // The last two entries spell the start of the group texts GerarXml hands to wGrupo: "MDFe "
    // followed by xmlns, and "infMDFe " followed by versao. Keep them in step: putting Id before
    // versao there, for instance, would make the entry stop matching.
    Gerador.IgnorarTagNivel = QStringLiteral("|?xml version|MDFe xmlns|infMDFe versao|");
    Gerador.Opcoes.QuebraLinha = QStringLiteral(";");
}

TMDFeW::~TMDFeW() = default;

void TMDFeW::AlertarOcorrencias(const QString &ID, const QString &TAG, const QString &Descricao, int maximo)
{
    mdfew::alertarOcorrencias(Gerador, ID, TAG, Descricao, maximo);
}

// Formats the model's version with two decimals, so 3 becomes versao="3.00". QString::number
// ignores the user's locale, which keeps the separator a dot. The same text serves mdfeProc,
// infMDFe and protMDFe, so the three carry one version.
QString TMDFeW::VersaoAtributo() const
{
    return QStringLiteral("versao=\"") + QString::number(MDFe.infMDFe.versao, 'f', 2) + QLatin1Char('"');
}

// The state comes from ide.cUF, so every date written through here follows the state of the
// manifest: dhEmi, dhIniViagem, the protocol's dhRecbto and the date that goes into the access
// key.
QString TMDFeW::DataHoraUF(const QDateTime &dataHora) const
{
    return dfedatahora::DataHoraComFuso(dataHora, CUFtoUF(MDFe.Ide.cUF));
}

// Returns true when no alert was raised; the XML itself stays in Gerador. The call also changes
// the model: versao, mod, tpAmb, tpEmis, Id, cDV and cMDF are overwritten, so values the caller
// put in the first four and in Id and cDV do not survive.
bool TMDFeW::GerarXml()
{
    TIde &ide = MDFe.Ide;

    // 1. Nothing of an earlier call is left, not even the open-group path of
    // a call the IBGE lookup interrupted.
    Gerador.ListaDeAlertas.clear();
    Gerador.LayoutArquivoTXT.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();
    Gerador.TagNivel.clear();
    Gerador.Opcoes.NivelIdentacao = 0;

    // 2-3.
    MDFe.infMDFe.versao = VersaoMDFeToDbl(VersaoDF);
    // Must follow the assignment above, because the attribute is formatted from infMDFe.versao and
    // not from VersaoDF.
    const QString versao = VersaoAtributo();
    ide.mod = ModeloDF;
    ide.tpAmb = tpAmb;
    ide.tpEmis = tpEmis;

    // 4. The key's year and month are those of dhEmi as it is written.
    const QDate emissao = QDate::fromString(DataHoraUF(ide.dhEmi).left(10), QStringLiteral("yyyy-MM-dd"));
    // Needs ide.mod and ide.tpEmis as set just above, since both are part of the key. Only the
    // date matters here, so the time is fixed at midnight. Text that does not start with a
    // yyyy-MM-dd date gives an invalid QDate.
    m_chave = GerarChaveAcesso(ide.cUF, MDFe.Emit.CNPJCPF, ide.serie, QDateTime(emissao, QTime(0, 0)),
                               ide.nMDF, TpEmisToStr(ide.tpEmis).toInt(), ide.cMDF, ide.mod.toInt(), -1);
    // The Id is the key with the prefix "MDFe". It has to be in the model before any group is
    // written: GerarIde takes cMDF from it and the signature reference is built from it.
    MDFe.infMDFe.Id = QStringLiteral("MDFe") + m_chave;
    // Check digit and numeric code are read back from the finished key, so the ide group cannot
    // disagree with the Id.
    ide.cDV = ExtrairDigitoChaveAcesso(m_chave);
    ide.cMDF = ExtrairCodigoChaveAcesso(m_chave);

    const QString ns = QStringLiteral("xmlns=\"") + QString::fromUtf16(kNamespaceMDFe) + QLatin1Char('"');
    // The protocol number alone decides whether the result is a processed manifest. The flag is
    // used twice, to open mdfeProc and later to write the protocol and close it, so the two ends
    // always pair.
    const bool processado = !MDFe.procMDFe.nProt.isEmpty();

    // 5-7.
    if (processado)
        Gerador.wGrupo(QStringLiteral("mdfeProc ") + versao + QLatin1Char(' ') + ns);
    Gerador.wGrupo(QStringLiteral("MDFe ") + ns);
    Gerador.wGrupo(QStringLiteral("infMDFe ") + versao + QStringLiteral(" Id=\"") + MDFe.infMDFe.Id +
                   QLatin1Char('"'));
    GerarIde();
    GerarEmit();
    GerarInfModal();
    GerarInfDoc();
    // The layout is a fixed sequence, so these two groups sit between infDoc and tot and cannot be
    // moved to the end with the other version 3.00 addition, infRespTec.
    if (Versao300()) {
        GerarSeg();
        GerarProdPred();
    }
    GerarTot();
    GerarLacres();
    GerarAutXML();
    GerarInfAdic();
    if (Versao300())
        GerarInfRespTec();
    Gerador.wGrupo(QStringLiteral("/infMDFe"));

    // 8-10.
    GerarInfMDFeSupl();
    // Supplement and signature are siblings of infMDFe, so both come after its closing tag and
    // before that of MDFe. The reference repeats the Id attribute after a "#": the prefix is put
    // back in front of the digits of the Id.
    GerarAssinaturaDoDocumento(Gerador, MDFe.signature, Opcoes.GerarTagAssinatura,
                               QStringLiteral("#MDFe") + mdfew::digitos(MDFe.infMDFe.Id));
    Gerador.wGrupo(QStringLiteral("/MDFe"));

    // 11.
    if (processado) {
        GerarProtMDFe();
        Gerador.wGrupo(QStringLiteral("/mdfeProc"));
    }

    // 12-13.
    Gerador.AjustarLayoutTXT(MDFe.infMDFe.Id);
    // A false result does not discard anything: the text generated so far is complete and remains
    // in Gerador next to the alerts.
    return Gerador.ListaDeAlertas.isEmpty();
}

void TMDFeW::GerarInfMDFeSupl()
{
    // Without a QR code text the whole group is left out, since an empty infMDFeSupl would have no
    // content to carry.
    const QString &qrCode = MDFe.infMDFeSupl.qrCodMDFe;
    if (qrCode.isEmpty())
        return;
    Gerador.wGrupo(QStringLiteral("infMDFeSupl"), QStringLiteral("#196"));
    // The QR code text is a URL whose parameters are joined by "&", so it travels in a CDATA
    // section instead of being escaped.
    Gerador.wCampo(tcStr, QStringLiteral("#196"), QStringLiteral("qrCodMDFe"), 50, 1000, 1,
                   QStringLiteral("<![CDATA[") + qrCode + QStringLiteral("]]>"),
                   QStringLiteral("Texto com o QR-Code impresso no DAMDFE"), false);
    Gerador.wGrupo(QStringLiteral("/infMDFeSupl"));
}

// The protocol is text of the authority's answer, decoded when it was read:
// its values are escaped again so that a reason holding "&" or "<" keeps
// the processed manifest well formed.
void TMDFeW::GerarProtMDFe()
{
    using dfeproc::Elemento;
    using dfeproc::EscaparTexto;
    // The fragment is assembled as a string and handed over in one piece, so these values do not
    // pass through the field checks of wCampo and raise no alerts from them. GerarXml calls this
    // only when nProt is filled.
    const TProcMDFe &p = MDFe.procMDFe;
    QString t = QStringLiteral("<protMDFe ") + VersaoAtributo() + QStringLiteral("><infProt>");
    // This is the environment stored with the protocol, not ide.tpAmb, which GerarXml has
    // overwritten with the writer's setting.
    t += Elemento(QStringLiteral("tpAmb"), TpAmbToStr(p.tpAmb));
    t += Elemento(QStringLiteral("verAplic"), EscaparTexto(p.verAplic));
    t += Elemento(QStringLiteral("chMDFe"), EscaparTexto(p.chMDFe));
    // A date and time with the offset of the manifest's state, as the
    // protocol's type asks.
    t += Elemento(QStringLiteral("dhRecbto"),
                  DataHoraUF(p.dhRecbto.isValid() ? p.dhRecbto : QDateTime(QDate(1899, 12, 30), QTime(0, 0))));
    t += Elemento(QStringLiteral("nProt"), EscaparTexto(p.nProt));
    t += Elemento(QStringLiteral("digVal"), EscaparTexto(p.digVal));
    t += Elemento(QStringLiteral("cStat"), QString::number(p.cStat));
    t += Elemento(QStringLiteral("xMotivo"), EscaparTexto(p.xMotivo));
    // Either part is enough to write the group, and then both elements appear: cMsg 0 with a text
    // in xMsg still gives a cMsg element holding 0. With cMsg 0 and no text the group is absent.
    if (p.cMsg > 0 || !p.xMsg.isEmpty())
        t += QStringLiteral("<infFisco>") + Elemento(QStringLiteral("cMsg"), QString::number(p.cMsg)) +
             Elemento(QStringLiteral("xMsg"), EscaparTexto(p.xMsg)) + QStringLiteral("</infFisco>");
    t += QStringLiteral("</infProt></protMDFe>");
    Gerador.wTexto(t);
}

// ---- ide ---------------------------------------------------------------------

void TMDFeW::GerarIde()
{
    const TIde &ide = MDFe.Ide;
    TGerador &g = Gerador;
    const bool v3 = Versao300();

    g.wGrupo(QStringLiteral("ide"), QStringLiteral("#004"));
    const QString descUF = QStringLiteral("Código IBGE da UF");
    g.wCampo(tcInt, QStringLiteral("#005"), QStringLiteral("cUF"), 2, 2, 1, ide.cUF, descUF);
    // The field is written before it is checked, so an unknown code stays visible in the document
    // and is reported as well. The two state abbreviations below follow the same pattern.
    if (!ValidarCodigoUF(ide.cUF))
        g.wAlerta(QStringLiteral("#005"), QStringLiteral("cUF"), descUF, mdfew::kInvalido);
    g.wCampo(tcStr, QStringLiteral("#006"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(ide.tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    g.wCampo(tcStr, QStringLiteral("#007"), QStringLiteral("tpEmit"), 1, 1, 1, TpEmitenteToStr(ide.tpEmit),
             QStringLiteral("Tipo do Emitente"));
    // ttNenhum stands for no carrier type, so the element is omitted instead of being written with
    // a code.
    if (v3 && ide.tpTransp != ttNenhum)
        g.wCampo(tcStr, QStringLiteral("#007"), QStringLiteral("tpTransp"), 1, 1, 0,
                 TpTranspToStr(ide.tpTransp), QStringLiteral("Tipo de Transportador"));
    g.wCampo(tcInt, QStringLiteral("#008"), QStringLiteral("mod"), 2, 2, 1, ide.mod,
             QStringLiteral("Modelo do Documento Fiscal"));
    g.wCampo(tcInt, QStringLiteral("#009"), QStringLiteral("serie"), 1, 3, 1, ide.serie,
             QStringLiteral("Série do Documento Fiscal"));
    g.wCampo(tcInt, QStringLiteral("#010"), QStringLiteral("nMDF"), 1, 9, 1, ide.nMDF,
             QStringLiteral("Número do Manifesto"));
    // Taken from the Id rather than from ide.cMDF. The extracted code is a number and has lost its
    // leading zeros; padding restores the eight digits, so 1234 is written as 00001234.
    g.wCampo(tcStr, QStringLiteral("#011"), QStringLiteral("cMDF"), 8, 8, 1,
             QString::number(ExtrairCodigoChaveAcesso(MDFe.infMDFe.Id)).rightJustified(8, QLatin1Char('0')),
             QStringLiteral("Código numérico que compõe a Chave de Acesso"));
    g.wCampo(tcInt, QStringLiteral("#012"), QStringLiteral("cDV"), 1, 1, 1, ide.cDV,
             QStringLiteral("Digito Verificador"));
    g.wCampo(tcStr, QStringLiteral("#013"), QStringLiteral("modal"), 1, 1, 1, ModalToStr(ide.modal),
             QStringLiteral("Tipo de Modal"));
    const QString descEmi = QStringLiteral("Data de emissão");
    // Version 3.00 writes the offset too: 2024-05-10T08:30:00-03:00 has 25 characters, 19 for date
    // and time and 6 for the offset. Earlier layouts take the 19 characters without it.
    if (v3)
        g.wCampo(tcStr, QStringLiteral("#014"), QStringLiteral("dhEmi"), 25, 25, 1, DataHoraUF(ide.dhEmi),
                 descEmi);
    else
        g.wCampo(tcDatHor, QStringLiteral("#014"), QStringLiteral("dhEmi"), 19, 19, 1, ide.dhEmi, descEmi);
    g.wCampo(tcStr, QStringLiteral("#015"), QStringLiteral("tpEmis"), 1, 1, 1, TpEmisToStr(ide.tpEmis),
             QStringLiteral("Tipo de Emissão"));
    g.wCampo(tcStr, QStringLiteral("#016"), QStringLiteral("procEmi"), 1, 1, 1, ProcEmiToStr(ide.procEmi),
             QStringLiteral("Processo de emissão do DF-e"));
    g.wCampo(tcStr, QStringLiteral("#017"), QStringLiteral("verProc"), 1, 20, 1, ide.verProc,
             QStringLiteral("Versão do processo de emissão"));
    const QString descSigla = QStringLiteral("Sigla da UF");
    g.wCampo(tcStr, QStringLiteral("#018"), QStringLiteral("UFIni"), 2, 2, 1, ide.UFIni, descSigla);
    if (!ValidarUF(ide.UFIni))
        g.wAlerta(QStringLiteral("#018"), QStringLiteral("UFIni"), descSigla, mdfew::kInvalido);
    g.wCampo(tcStr, QStringLiteral("#019"), QStringLiteral("UFFim"), 2, 2, 1, ide.UFFim, descSigla);
    if (!ValidarUF(ide.UFFim))
        g.wAlerta(QStringLiteral("#019"), QStringLiteral("UFFim"), descSigla, mdfew::kInvalido);

    // The helper walks the list, and the lambda writes only the fields of one item.
    mdfew::escreverGrupos(g, ide.infMunCarrega, {QStringLiteral("infMunCarrega"), QStringLiteral("#020"), 50},
                          [&](const TinfMunCarregaCollectionItem &m) {
                              g.wCampo(tcInt, QStringLiteral("#021"), QStringLiteral("cMunCarrega"), 7, 7, 1,
                                       m.cMunCarrega, QStringLiteral("Código do Município de Carregamento"));
                              g.wCampo(tcStr, QStringLiteral("#022"), QStringLiteral("xMunCarrega"), 2, 60, 1,
                                       m.xMunCarrega, QStringLiteral("Nome do Município de Carregamento"));
                          });

    mdfew::escreverGrupos(g, ide.infPercurso, {QStringLiteral("infPercurso"), QStringLiteral("#023"), 25},
                          [&](const TinfPercursoCollectionItem &p) {
                              g.wCampo(tcStr, QStringLiteral("#024"), QStringLiteral("UFPer"), 2, 2, 1,
                                       p.UFPer, QStringLiteral("Sigla da UF do percurso do veículo"));
                          });

    // A start of journey that was not informed produces no element. The two formats are those of
    // dhEmi above.
    if (mdfew::dataHoraInformada(ide.dhIniViagem)) {
        const QString desc = QStringLiteral("Data e Hora previstas de Inicio da Viagem");
        if (v3)
            g.wCampo(tcStr, QStringLiteral("#024a"), QStringLiteral("dhIniViagem"), 25, 25, 0,
                     DataHoraUF(ide.dhIniViagem), desc);
        else
            g.wCampo(tcDatHor, QStringLiteral("#024a"), QStringLiteral("dhIniViagem"), 19, 19, 0,
                     ide.dhIniViagem, desc);
    }
    // Tests the number that GerarXml stored in the model. Both indicators are written only for
    // yes; for no, the element is simply missing.
    if (MDFe.infMDFe.versao >= 3) {
        if (ide.indCanalVerde == indSim)
            g.wCampo(tcStr, QStringLiteral("#027"), QStringLiteral("indCanalVerde"), 1, 1, 0,
                     IndicadorToStr(ide.indCanalVerde), QStringLiteral("Indicador de Canal Verde"));
        if (ide.indCarregaPosterior == indSim)
            g.wCampo(tcStr, QStringLiteral("#028"), QStringLiteral("indCarregaPosterior"), 1, 1, 0,
                     IndicadorToStr(ide.indCarregaPosterior),
                     QStringLiteral("Indicador de Carregamento Posterior"));
    }
    g.wGrupo(QStringLiteral("/ide"));
}

// ---- emit ----------------------------------------------------------------------

void TMDFeW::GerarEmit()
{
    const Temit &e = MDFe.Emit;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("emit"), QStringLiteral("#025"));
    g.wCampoCNPJCPF(QStringLiteral("#026"), QStringLiteral("026a"), e.CNPJCPF, true, true);
    g.wCampo(tcStr, QStringLiteral("#027"), QStringLiteral("IE"), 2, 14, 1, mdfew::digitos(e.IE),
             QStringLiteral("Inscrição Estadual"));
    g.wCampo(tcStr, QStringLiteral("#028"), QStringLiteral("xNome"), 2, 60, 1, e.xNome,
             QStringLiteral("Razão social ou Nome"));
    g.wCampo(tcStr, QStringLiteral("#029"), QStringLiteral("xFant"), 1, 60, 0, e.xFant,
             QStringLiteral("Nome fantasia"));
    GerarEnderEmit();
    g.wGrupo(QStringLiteral("/emit"));
}

void TMDFeW::GerarEnderEmit()
{
    const TenderEmit &e = MDFe.Emit.enderEmit;
    TGerador &g = Gerador;

    // The municipality as written; the model keeps what it was given.
    int cMun = e.cMun;
    // Name and state are local copies like the code, and the fields below write these copies,
    // apart from the municipality check, which goes back to the model.
    QString xMun = e.xMun;
    QString UF = e.UF;
    // Fills whichever half is missing. Code 0 with "CAMPINAS" and "SP" looks up the code; code
    // 3509502 with an empty name looks up the name. When both are present neither lookup runs, and
    // "EXTERIOR" with code 0 is left alone.
    if (Opcoes.NormatizarMunicipios) {
        if (cMun == 0 && xMun != QLatin1String("EXTERIOR")) {
            // A blank name or a state the lookup cannot know has nothing to
            // find: the code stays 0 and the field checks report it.
            if (!xMun.trimmed().isEmpty() && (UF.trimmed().isEmpty() || ValidarUF(UF))) {
                // Callers get one exception type for a failed code lookup: VOVUrURaZazerurar
                // passes through untouched, any other rtl::Exception is turned into it with the
                // same message. The specific handler must stay first, or the general one could
                // catch and rebuild it. The exception leaves GerarXml with groups still open,
                // which is why that method clears TagNivel when it starts.
                try {
                    cMun = ObterCodigoMunicipio(xMun, UF, Opcoes.PathArquivoMunicipios);
                } catch (const VOVUrURaZazerurar &) {
                    throw;
                } catch (const rtl::Exception &ex) {
                    throw VOVUrURaZazerurar(ex.message());
                }
            }
        } else if (xMun.isEmpty() && cMun != mdfew::kMunicipioExterior) {
            // Reached with a nonzero code and no name. The code for abroad is excluded because it
            // belongs to no Brazilian municipality whose name could be found.
            xMun = ObterNomeMunicipio(cMun, UF, Opcoes.PathArquivoMunicipios, true);
        }
    }

    g.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("#030"));
    g.wCampo(tcStr, QStringLiteral("#031"), QStringLiteral("xLgr"), 2, 60, 1, e.xLgr,
             QStringLiteral("Logradouro"));
    g.wCampo(tcStr, QStringLiteral("#032"), QStringLiteral("nro"), 1, 60, 1, e.nro,
             QStringLiteral("Número do Logradouro"));
    g.wCampo(tcStr, QStringLiteral("#033"), QStringLiteral("xCpl"), 1, 60, 0, e.xCpl,
             QStringLiteral("Complemento"));
    g.wCampo(tcStr, QStringLiteral("#034"), QStringLiteral("xBairro"), 2, 60, 1, e.xBairro,
             QStringLiteral("Bairro"));
    const QString descMun = QStringLiteral("Código IBGE do município");
    g.wCampo(tcInt, QStringLiteral("#035"), QStringLiteral("cMun"), 7, 7, 1, cMun, descMun);
    // The check reads the code the manifest was given, before any lookup.
    if (!ValidarMunicipio(e.cMun))
        g.wAlerta(QStringLiteral("#035"), QStringLiteral("cMun"), descMun, mdfew::kInvalido);
    g.wCampo(tcStr, QStringLiteral("#036"), QStringLiteral("xMun"), 1, 60, 1, xMun,
             QStringLiteral("Nome do município"));
    g.wCampo(tcInt, QStringLiteral("#037"), QStringLiteral("CEP"), 8, 8, 0, e.CEP, QStringLiteral("CEP"));
    const QString descUF = QStringLiteral("Sigla da UF");
    g.wCampo(tcStr, QStringLiteral("#038"), QStringLiteral("UF"), 2, 2, 1, UF, descUF);
    if (!ValidarUF(UF))
        g.wAlerta(QStringLiteral("#038"), QStringLiteral("UF"), descUF, mdfew::kInvalido);
    g.wCampo(tcStr, QStringLiteral("#039"), QStringLiteral("fone"), 7, 12, 0, mdfew::digitos(e.fone),
             QStringLiteral("Telefone"));
    g.wCampo(tcStr, QStringLiteral("#040"), QStringLiteral("email"), 1, 60, 0, e.email,
             QStringLiteral("Endereço de E-mail"));
    g.wGrupo(QStringLiteral("/enderEmit"));
}

// ---- infModal --------------------------------------------------------------------

void TMDFeW::GerarInfModal()
{
    const TModalMDFe modal = MDFe.Ide.modal;
    // The modal has a layout version of its own, chosen from the document version and the modal
    // together. The group is opened before the switch so that the modal's content nests inside it.
    Gerador.wGrupo(QStringLiteral("infModal versaoModal=\"") + GetVersaoModalMDFe(VersaoDF, modal) +
                       QLatin1Char('"'),
                   QStringLiteral("#041"));
    // Exactly one modal group goes into infModal. There is no default branch, so a new member of
    // TModalMDFe needs its own case or the group stays empty.
    switch (modal) {
    case moRodoviario:
        GerarRodo();
        break;
    case moAereo:
        GerarAereo();
        break;
    case moAquaviario:
        GerarAquav();
        break;
    case moFerroviario:
        GerarFerrov();
        break;
    }
    Gerador.wGrupo(QStringLiteral("/infModal"));
}

} // namespace mdfe
