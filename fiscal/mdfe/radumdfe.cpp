/*
 * Joins the list of manifests, the event batch and the web services in one component. A manifest
 * is signed, validated, transmitted and then printed if asked; an event has its gaps filled from
 * the loaded manifests, or from a consultation, before it goes out. The remaining methods supply
 * what depends on the document type: names, service versions and addresses, schema files, the
 * grouping of status codes and the QR-code address. Settings are read from Configuracoes at each
 * call, so a change there takes effect on the next one.
 */
#include "radumdfe.h"

#include "dfeutil.h"
#include "mdfeeventomdfe.h"
#include "mdfemdfew.h"
#include "mdfemodelo.h"
#include "radudfeligacao.h"
#include "radumdfedamdfe.h"
#include "radumdfemanifestos.h"
#include "radumdfewebservices.h"
#include "radumdfewsconsultas.h"
#include "radumdfewseventos.h"
#include "radumdfewsinterno.h"

namespace mdfe {

namespace {

// Two places are always written, whatever the value: 3 gives 3.00 and 1 gives 1.00.
QString versaoSchemaMDFe(double versao)
{
    return QString::number(versao, 'f', 2);
}

// The modal groups in the order they are looked for inside infModal.
struct TModalSchema
{
    QLatin1String abertura;
    TSchemaMDFe schema;
};
// Each tag is matched with its closing bracket, so a modal element written with attributes would
// not be found.
constexpr TModalSchema kModaisSchema[] = {
    {QLatin1String("<rodo>"), schmdfeModalRodoviario},
    {QLatin1String("<aereo>"), schmdfeModalAereo},
    {QLatin1String("<aquav>"), schmdfeModalAquaviario},
    {QLatin1String("<ferrov>"), schmdfeModalFerroviario},
};

} // namespace

TRADuMDFe::TRADuMDFe(QObject *AOwner) : TRADuDFeComponente(AOwner)
{
    // The list checks its owner's class, so it is made once this object is
    // a TRADuMDFe.
    m_manifestos = std::make_unique<TManifestos>(this);
    m_eventoMDFe = std::make_unique<TEventoMDFe>();
    m_webServices = std::make_unique<TWebServices>(this);
}

TRADuMDFe::~TRADuMDFe()
{
    // The printer must not keep pointing at a component that is gone.
    radudfeligacao::Desligar(this, m_damdfe, &TRADuMDFeDAMDFeClass::RADuMDFe,
                             &TRADuMDFeDAMDFeClass::limparLigacao);
}

TRADuMDFeDAMDFeClass *TRADuMDFe::DAMDFE() const
{
    return m_damdfe.data();
}

void TRADuMDFe::SetDAMDFE(TRADuMDFeDAMDFeClass *AValue)
{
    // The link has two ends, so the helper is also given the printer's own getter and setter for
    // its side.
    radudfeligacao::Ligar(this, m_damdfe, AValue, &TRADuMDFeDAMDFeClass::RADuMDFe,
                          &TRADuMDFeDAMDFeClass::SetRADuMDFe);
}

void TRADuMDFe::ImprimirConfirmados(bool AImprimir)
{
    // Without a linked printer a request to print is passed over silently.
    if (!AImprimir || !DAMDFE())
        return;
    for (int i = 0; i < Manifestos().Count(); ++i)
        if (Manifestos().Items(i).Confirmado())
            Manifestos().Items(i).Imprimir();
}

QString TRADuMDFe::NomeServicoToNomeSchema(const QString &NomeServico)
{
    bool ok = false;
    // The name passes through three conversions: service name to layout, layout to schema, schema
    // to text.
    return SchemaMDFeToStr(LayOutMDFeToSchema(ServicoToLayOutMDFe(ok, NomeServico)));
}

QString TRADuMDFe::GetNomeModeloDFe()
{
    return QStringLiteral("MDFe");
}

QString TRADuMDFe::GetNameSpaceURI()
{
    return QString::fromUtf16(kNamespaceMDFe);
}

// ---------------------------------------------------------------------------
// Transmission

bool TRADuMDFe::Enviar(const QString &ALote, bool Imprimir, bool ASincrono)
{
    // Both answers are cleared before the checks, so a refused batch does not leave the answer of
    // an earlier sending behind.
    WebServices().Recepcao().Clear();
    WebServices().RetRecepcao().Clear();

    const int quantidade = m_manifestos->Count();
    if (quantidade <= 0) {
        GerarException(QStringLiteral("ERRO: Nenhum MDF-e adicionado ao Lote"));
        return false;
    }
    if (quantidade > 1) {
        GerarException(QStringLiteral("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. "
                                      "Quantidade atual: ") +
                       QString::number(quantidade));
        return false;
    }

    // Signing comes first so that validation sees the manifest with its signature. Neither call's
    // result is tested here, so only an exception from them can stop the transmission.
    m_manifestos->Assinar();
    m_manifestos->Validar();
    const bool resultado = WebServices().Envia(ALote, ASincrono);
    // Printing must wait for the transmission, because Confirmado picks what is printed. It runs
    // whatever Envia returned and does not change the result.
    ImprimirConfirmados(Imprimir);
    return resultado;
}

bool TRADuMDFe::Enviar(int64_t ALote, bool Imprimir, bool ASincrono)
{
    return Enviar(QString::number(ALote), Imprimir, ASincrono);
}

bool TRADuMDFe::EnviarEvento(int64_t ALote)
{
    const int quantidade = m_eventoMDFe->Evento.Count();
    if (quantidade <= 0) {
        GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
        return false;
    }
    if (quantidade > 1) {
        GerarException(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. "
                                      "Quantidade atual: ") +
                       QString::number(quantidade));
        return false;
    }

    TMDFeEnvEvento &envio = WebServices().EnvEvento();
    envio.idLote = ALote;
    // The events are completed in place, so the caller's objects keep the filled-in values after
    // the call, even when sending fails.
    for (TInfEventoCollectionItem &item : m_eventoMDFe->Evento) {
        TInfEvento &ev = item.InfEvento;
        // Zero means that no sequence number was given; any other number is kept.
        if (ev.nSeqEvento == 0)
            ev.nSeqEvento = 1;
        // The configured environment replaces whatever the event carried.
        ev.tpAmb = Configuracoes().WebServices().Ambiente;

        // With no manifest loaded the event goes out as the caller filled it: key, issuer and
        // protocol must already be there.
        if (m_manifestos->Count() > 0) {
            // Only digits are compared, so a key written with the MDFe prefix also finds its
            // manifest. An event without a key belongs to the first manifest in the list.
            const QString chave = dfeutil::SomenteDigitos(ev.chMDFe);
            TManifesto *manifesto = &m_manifestos->Items(0);
            if (!chave.isEmpty()) {
                manifesto = mdfews::ManifestoDaChave(*m_manifestos, chave);
                if (!manifesto) {
                    GerarException(QStringLiteral("Não existe MDFe com a chave [") + chave +
                                   QStringLiteral("] carregado"));
                    return false;
                }
            }
            // CNPJCPF can also hold a CPF, so this field may receive 11 digits instead of 14.
            if (ev.CNPJ.trimmed().isEmpty())
                ev.CNPJ = manifesto->MDFe().Emit.CNPJCPF;
            if (chave.isEmpty())
                ev.chMDFe = manifesto->NumID();

            // A cancellation needs the protocol number. It is sought in the event, then in the
            // loaded manifest, and only then through a consultation, which costs one more
            // transmission. The key must be filled in before this step, because the consultation
            // uses it.
            if (ev.tpEvento == teCancelamento && ev.detEvento.nProt.trimmed().isEmpty()) {
                ev.detEvento.nProt = manifesto->MDFe().procMDFe.nProt.trimmed();
                if (ev.detEvento.nProt.isEmpty()) {
                    TMDFeConsulta &consulta = WebServices().Consulta();
                    consulta.setMDFeChave(ev.chMDFe);
                    if (!consulta.Executar()) {
                        GerarException(consulta.Msg);
                        return false;
                    }
                    ev.detEvento.nProt = consulta.Protocolo;
                }
            }
        }
    }

    if (!envio.Executar()) {
        GerarException(envio.Msg);
        return false;
    }
    return true;
}

bool TRADuMDFe::ConsultarMDFeNaoEnc(const QString &ACNPJCPF)
{
    return WebServices().ConsultaNaoEncerrados(ACNPJCPF);
}

// ---------------------------------------------------------------------------
// Service table

void TRADuMDFe::LerServicoDeParams(TLayOutMDFe LayOutServico, double &Versao, QString &URL)
{
    TConfiguracoesMDFe &c = Configuracoes();
    // The caller's variables are overwritten before the lookup, which starts from the configured
    // version and an empty address, so old contents cannot pass for a result.
    Versao = VersaoMDFeToDbl(c.Geral().VersaoDF);
    URL.clear();
    LerVersaoEURLDeParams(GetNomeModeloDFe(), c.WebServices().UF(), c.WebServices().Ambiente,
                          LayOutMDFeToServico(LayOutServico), Versao, URL);
}

QString TRADuMDFe::LerVersaoDeParams(TLayOutMDFe LayOutServico)
{
    TConfiguracoesMDFe &c = Configuracoes();
    const double versao =
        TRADuDFe::LerVersaoDeParams(GetNomeModeloDFe(), c.WebServices().UF(), c.WebServices().Ambiente,
                                    LayOutMDFeToServico(LayOutServico), VersaoMDFeToDbl(c.Geral().VersaoDF));
    return versaoSchemaMDFe(versao);
}

// ---------------------------------------------------------------------------
// Schema files

QString TRADuMDFe::GerarNomeArqSchema(TLayOutMDFe LayOutServico, double Versao)
{
    return LocalizarArquivoSchemaServico(LayOutMDFeToServico(LayOutServico), Versao);
}

QString TRADuMDFe::GerarNomeArqSchemaModal(const QString &AXML, double Versao)
{
    // The modal is recognised from the XML itself, as no service or layout tells which one was
    // written.
    return NomeArquivoSchemaNaPasta(SchemaMDFeToStr(IdentificaSchemaModal(AXML)), Versao);
}

QString TRADuMDFe::GerarNomeArqSchemaEvento(TSchemaMDFe ASchema, double Versao)
{
    return NomeArquivoSchemaNaPasta(SchemaMDFeToStr(ASchema), Versao);
}

TSchemaMDFe TRADuMDFe::IdentificaSchemaModal(const QString &AXML)
{
    // The tag is sought without its closing bracket because infModal carries a version attribute.
    const qsizetype inicio = AXML.indexOf(QLatin1String("<infModal"));
    if (inicio < 0)
        return schErro;
    const qsizetype fim = AXML.indexOf(QLatin1String("</infModal>"), inicio);
    // The search stays inside the group, so an equal tag elsewhere in the text does not count. If
    // the closing tag is missing, the rest of the text is taken as the group.
    const QStringView grupo =
        QStringView(AXML).sliced(inicio, (fim < 0 ? AXML.size() : fim) - inicio).trimmed();
    for (const TModalSchema &m : kModaisSchema)
        if (grupo.contains(m.abertura))
            return m.schema;
    return schErro;
}

// ---------------------------------------------------------------------------
// Status codes

bool TRADuMDFe::CstatConfirmada(int AValue)
{
    return AValue == 100 || AValue == 150;
}

bool TRADuMDFe::CstatProcessado(int AValue)
{
    // Both codes accepted by CstatConfirmada are in this list; 110, 301 and 302 count as processed
    // without being confirmed.
    switch (AValue) {
    case 100:
    case 110:
    case 150:
    case 301:
    case 302:
        return true;
    default:
        return false;
    }
}

bool TRADuMDFe::CstatCancelada(int AValue)
{
    // None of these codes is in the two lists above, so a cancelled manifest counts as neither
    // confirmed nor processed.
    return AValue == 101 || AValue == 151 || AValue == 155;
}

// ---------------------------------------------------------------------------
// QR code

QString TRADuMDFe::GetURLQRCode(int CUF, TdfeTipoAmbiente TipoAmbiente, const QString &AChaveMDFe,
                                TdfeTipoEmissao TipoEmissao)
{
    // An address ending in /qr gains a question mark, /qr?a=1 gains an ampersand, and /qr? stays
    // as it is. An empty address gives a result that starts with the question mark.
    QString url =
        LerURLDeParams(GetNomeModeloDFe(), CUFtoUF(CUF), TipoAmbiente, QStringLiteral("URL-QRCode"), 0);
    // An address that already carries a query of its own gets the key as
    // one more parameter, not glued to its last value.
    if (!url.contains(QLatin1Char('?')))
        url += QLatin1Char('?');
    else if (!url.endsWith(QLatin1Char('?')) && !url.endsWith(QLatin1Char('&')))
        url += QLatin1Char('&');

    // Reducing the key to digits lets callers pass the Id with its MDFe prefix; the same digits
    // are signed below.
    const QString chave = dfeutil::SomenteDigitos(AChaveMDFe);
    QString consulta =
        QStringLiteral("chMDFe=") + chave + QStringLiteral("&tpAmb=") + TpAmbToStr(TipoAmbiente);
    // Only a contingency address carries a signature of the key, so for other emission types this
    // method does not touch the certificate. It has to be loaded before CalcHash can sign with it.
    if (TipoEmissao == teContingencia) {
        TDFeSSL &ssl = SSL();
        ssl.CarregarCertificadoSeNecessario();
        consulta += QStringLiteral("&sign=") +
                    QString::fromLatin1(ssl.CalcHash(chave.toLatin1(), dgstSHA1, hsBase64, true)).trimmed();
    }
    return url + consulta;
}

} // namespace mdfe
