/*
 * Keeps a list of manifests and moves each one between its XML text and its object model, with
 * signing, schema checks, saving and printing on top. Reader and writer of an item share one
 * TMDFe: loading fills it, and generation turns it back into text, so an edit of the model reaches
 * the text only through a new generation. An item holds its text twice, as the original and as the
 * signed text, the latter being empty while the text carries no signature. Settings, the SSL layer
 * and the printer come from the component behind the collection.
 */
#include "radumdfemanifestos.h"

#include "dfedatahora.h"
#include "dfeleitor.h"
#include "dfeutil.h"
#include "mdfemdfer.h"
#include "mdfemdfew.h"
#include "mdfemodelo.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "radumdfedamdfe.h"

#include <QFile>
#include <QFileInfo>

namespace mdfe {

namespace {

const QString kCRLFManifesto = QStringLiteral("\r\n");

// The element of a modal group, by its schema; empty for none.
QString tagDoModalManifesto(TSchemaMDFe schema)
{
    switch (schema) {
    case schmdfeModalRodoviario:
        return QStringLiteral("rodo");
    case schmdfeModalAereo:
        return QStringLiteral("aereo");
    case schmdfeModalAquaviario:
        return QStringLiteral("aquav");
    case schmdfeModalFerroviario:
        return QStringLiteral("ferrov");
    default:
        // Validar turns this empty tag into a failure of the modal check.
        return {};
    }
}

// The modal group of the manifest text as a document of its own, in the
// manifest's namespace, for its modal schema; empty when the text has none.
QString documentoDoModalManifesto(const QString &xml, const QString &tag, const QString &nameSpace)
{
    // The search starts at infModal, so an element of the same name earlier in the text is not
    // taken for the modal group; without infModal it starts at the beginning.
    const qsizetype infModal = xml.indexOf(QLatin1String("<infModal"));
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString fecha = QLatin1String("</") + tag + QLatin1Char('>');
    const qsizetype a = xml.indexOf(abre, infModal < 0 ? 0 : infModal);
    const qsizetype f = a < 0 ? -1 : xml.indexOf(fecha, a);
    if (f < 0)
        return {};
    QString r = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>") + QLatin1Char('<') + tag +
                QStringLiteral(" xmlns=\"") + nameSpace + QStringLiteral("\">");
    // The old opening tag is dropped, since the new one carries the namespace, and the closing tag
    // is reused. For "rodo" abre has 6 characters: with a = 100 and f = 150 the slice starts at
    // 106 and takes 44 characters.
    r.append(QStringView(xml).sliced(a + abre.size(), f - a - abre.size()).trimmed()).append(fecha);
    return r;
}

} // namespace

// ===========================================================================
// TManifesto

TManifesto::TManifesto(TManifestos &Collection)
    : m_collection(Collection), m_mdfe(std::make_unique<TMDFe>()), m_mdfeW(std::make_unique<TMDFeW>(*m_mdfe)),
      m_mdfeR(std::make_unique<TMDFeR>(*m_mdfe))
{
    // The initialisers above dereference m_mdfe, so the class must declare it ahead of the writer
    // and the reader: members are initialised in the order of their declaration.
    m_mdfe->Ide.verProc = QStringLiteral("RADuMDFe");
}

TManifesto::~TManifesto() = default;

TRADuMDFe &TManifesto::Componente() const
{
    return m_collection.RADuMDFe();
}

TConfiguracoesMDFe &TManifesto::Configuracoes() const
{
    return m_collection.Configuracoes();
}

// Copies the settings into the writer on each call, so a changed configuration takes effect at the
// next generation. The returned text is the stored one, whose declaration SetXMLOriginal may have
// replaced.
QString TManifesto::GerarXML()
{
    // Taken before the writer runs, as the file name check below has to tell whether generation
    // changed the key.
    const QString idAnterior = m_mdfe->infMDFe.Id;
    TConfiguracoesMDFe &cfg = Configuracoes();
    TGeralConfMDFe &geral = cfg.Geral();
    TArquivosConfMDFe &arquivos = cfg.Arquivos();

    ::TGeradorOpcoes &g = m_mdfeW->Gerador.Opcoes;
    g.FormatoAlerta = geral.FormatoAlerta();
    g.RetirarAcentos = geral.RetirarAcentos;
    g.RetirarEspacos = geral.RetirarEspacos;
    g.IdentarXML = geral.IdentarXML;
    m_mdfeW->Opcoes.NormatizarMunicipios = arquivos.NormatizarMunicipios;
    m_mdfeW->Opcoes.PathArquivoMunicipios = arquivos.PathArquivoMunicipios;
    dfedatahora::TimeZoneConf().Assign(cfg.WebServices().TimeZoneConf);
    m_mdfeW->VersaoDF = geral.VersaoDF;
    m_mdfeW->ModeloDF = QStringLiteral("58");
    m_mdfeW->tpAmb = cfg.WebServices().Ambiente;
    m_mdfeW->tpEmis = geral.FormaEmissao;
    m_mdfeW->IdCSRT = cfg.RespTec().IdCSRT;
    m_mdfeW->CSRT = cfg.RespTec().CSRT;

    m_mdfeW->GerarXml();
    // Storing through SetXMLOriginal also refreshes the signed text: a result without a signature
    // empties it.
    SetXMLOriginal(m_mdfeW->Gerador.ArquivoFormatoXML);

    // A manifest whose key changed keeps its folder and takes the new key's name.
    if (!m_nomeArq.isEmpty() && m_mdfe->infMDFe.Id != idAnterior)
        m_nomeArq = CalcularNomeArquivoCompleto(
            QString(), m_nomeArq.contains(QLatin1Char('/')) ? QFileInfo(m_nomeArq).path() : QString());

    // Kept for falhaValidacao, which puts the alerts into its messages.
    m_alertas = m_mdfeW->Gerador.ListaDeAlertas.join(kCRLFManifesto);
    return m_xmlOriginal;
}

// Generates twice: first without signature and QR code, to get the text to sign, then with both
// put into the model, to get the final text.
void TManifesto::Assinar()
{
    TRADuMDFe &componente = Componente();
    TDFeSSL &ssl = componente.SSL();
    if (!ssl.AntesDeAssinar)
        ssl.ValidarCNPJCertificado(m_mdfe->Emit.CNPJCPF);

    // A manifest signed before is signed anew: the old signature and QR code
    // must not go into the text that is signed.
    m_mdfe->signature.Clear();
    m_mdfe->infMDFeSupl.qrCodMDFe.clear();
    GerarXML();
    const QString assinado = ssl.Assinar(m_xmlOriginal, QStringLiteral("MDFe"), QStringLiteral("infMDFe"));
    m_xmlAssinado = assinado;
    m_xmlOriginal = assinado;

    // The signature is read back from the signed text into the model, because the second
    // generation rebuilds the XML from the model alone and would otherwise lose it.
    TLeitor leitor;
    leitor.Arquivo = assinado;
    leitor.Grupo = assinado;
    m_mdfe->signature.LerXML(leitor);

    // The signature's digest covers infMDFe, so nothing that is written inside that group may
    // change between signing and the second generation, or the signature no longer matches.
    const TIde &ide = m_mdfe->Ide;
    m_mdfe->infMDFeSupl.qrCodMDFe =
        componente.GetURLQRCode(ide.cUF, ide.tpAmb, m_mdfe->infMDFe.Id, ide.tpEmis);
    // The writer now adds the stored signature and infMDFeSupl.
    GerarXML();

    // The text saved is the one from the second generation. A name calculated here is not kept in
    // m_nomeArq, unlike in GravarXML.
    const TArquivosConfMDFe &arquivos = Configuracoes().Arquivos();
    if (arquivos.Salvar && !arquivos.SalvarApenasMDFeProcessados)
        componente.Gravar(m_nomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : m_nomeArq, m_xmlAssinado);
}

// Does not return: callers rely on the exception to stop them. Both messages are stored first, so
// the full one can be read even when the exception carries the short one. For manifest 12 without
// alerts the short text is inicio, "12" and a line break; the full one adds another break and
// erro.
void TManifesto::falhaValidacao(const QString &inicio, const QString &erro)
{
    m_erroValidacao = inicio + QString::number(m_mdfe->Ide.nMDF) + kCRLFManifesto + m_alertas;
    m_erroValidacaoCompleto = m_erroValidacao + kCRLFManifesto + erro;
    throw ERADuMDFeException(Configuracoes().Geral().ExibirErroSchema ? m_erroValidacaoCompleto
                                                                      : m_erroValidacao);
}

// Checks the modal group and then the whole document, each against its own schema. The first
// failure leaves through falhaValidacao, so a normal return means that both passed.
void TManifesto::Validar()
{
    static const QString kFalhaModal = QStringLiteral("Falha na validação do Modal do Manifesto: ");
    static const QString kFalhaDados = QStringLiteral("Falha na validação dos dados do Manifesto: ");

    const QString xml = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    TRADuMDFe &componente = Componente();
    TDFeSSL &ssl = componente.SSL();
    const QString nameSpace = componente.GetNameSpaceURI();
    // The version comes from the model while the modal is identified from the text, so both must
    // describe the same manifest.
    const double versao = m_mdfe->infMDFe.versao;

    const QString documento = ObterDFeXML(xml, QStringLiteral("MDFe"), nameSpace);
    if (documento.isEmpty())
        falhaValidacao(kFalhaDados, QStringLiteral("MDFe não encontrada no XML"));

    // A manifest without its modal group fails here rather than passing for
    // want of a schema to check it with.
    const QString tag = tagDoModalManifesto(TRADuMDFe::IdentificaSchemaModal(xml));
    const QString modal = tag.isEmpty() ? QString() : documentoDoModalManifesto(xml, tag, nameSpace);
    if (modal.isEmpty())
        falhaValidacao(kFalhaModal, QStringLiteral("Grupo do modal não encontrado em infModal"));

    QString erro;
    if (!ssl.Validar(modal, componente.GerarNomeArqSchemaModal(xml, versao), erro))
        falhaValidacao(kFalhaModal, erro);
    if (!ssl.Validar(documento, componente.GerarNomeArqSchema(LayMDFeRecepcao, versao), erro))
        falhaValidacao(kFalhaDados, erro);

    // Reached only after both checks passed; after a failure the messages stay until a later
    // validation succeeds.
    m_erroValidacao.clear();
    m_erroValidacaoCompleto.clear();
}

// Stores the text before parsing it, so it survives a failed read. The result is true on every
// return; a failure can show only as an exception.
bool TManifesto::LerXML(const QString &AXML)
{
    SetXMLOriginal(AXML);
    m_mdfeR->Leitor.Arquivo = AXML;
    // The manifest keeps its text in XMLOriginal; the reader's copies and
    // blocks of it go once it is read, whatever the outcome.
    struct Esvaziar
    {
        TLeitor &l;
        // Being in a destructor, this also runs while an exception from LerXml unwinds.
        ~Esvaziar() { l.Esvaziar(); }
    } esvaziar{m_mdfeR->Leitor};
    m_mdfeR->LerXml();
    return true;
}

bool TManifesto::GravarXML(const QString &NomeArquivo, const QString &PathArquivo)
{
    // Text already held is saved as it is, so after editing the model GerarXML must be called
    // first. Generation comes before the name is worked out because it can change the key that the
    // name is built from.
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    m_nomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return Componente().Gravar(m_nomeArq, m_xmlOriginal);
}

QString TManifesto::NumID() const
{
    // Keeps only the digits of the Id: "MDFe3512" gives "3512", and the file name becomes
    // "3512-mdfe.xml". An Id without digits gives an empty text, which CalcularNomeArquivo
    // refuses.
    return dfeutil::SomenteDigitos(m_mdfe->infMDFe.Id).trimmed();
}

QString TManifesto::CalcularNomeArquivo() const
{
    const QString id = NumID();
    if (id.isEmpty())
        throw ERADuMDFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return id + QStringLiteral("-mdfe.xml");
}

QString TManifesto::CalcularPathArquivo()
{
    TArquivosConfMDFe &arquivos = Configuracoes().Arquivos();
    // Without EmissaoPathMDFe a null date is passed in place of the issue date.
    const QDateTime data = arquivos.EmissaoPathMDFe ? m_mdfe->Ide.dhEmi : QDateTime();
    QString pasta = arquivos.GetPathMDFe(data, m_mdfe->Emit.CNPJCPF, m_mdfe->Emit.IE);
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

QString TManifesto::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    // Name and folder go in as functions, so they are worked out only if the helper calls for
    // them; the exception for a missing key arises only then.
    return NomeArquivoCompletoDFe(
        NomeArquivo, PathArquivo, [this] { return CalcularNomeArquivo(); },
        [this] { return CalcularPathArquivo(); });
}

int TManifesto::cStat() const
{
    return m_mdfe->procMDFe.cStat;
}

QString TManifesto::Msg() const
{
    return m_mdfe->procMDFe.xMotivo;
}

bool TManifesto::Confirmado() const
{
    // Judges the status held in the model's protocol, so the answer changes only when procMDFe
    // does.
    return TRADuMDFe::CstatConfirmada(cStat());
}

bool TManifesto::Processado() const
{
    return TRADuMDFe::CstatProcessado(cStat());
}

void TManifesto::Imprimir()
{
    TRADuMDFeDAMDFeClass *damdfe = Componente().DAMDFE();
    if (!damdfe)
        throw ERADuMDFeException(QStringLiteral("Componente DAMDFE não associado."));
    // The model is only lent to the printer; the item remains its owner.
    damdfe->ImprimirDAMDFe(m_mdfe.get());
}

// More than a getter: without a signed text it signs, which changes the model, may write a file
// and may throw. A signed text already held is returned even if the model was edited since.
QString TManifesto::GetXMLAssinado()
{
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

void TManifesto::SetXMLOriginal(const QString &AValue)
{
    // The text is Unicode here and goes out as UTF-8: another declaration is
    // replaced rather than kept in front of the UTF-8 one.
    m_xmlOriginal = dfeutil::DeclaraUTF8(AValue) ? AValue : dfeutil::ComDeclaracaoUTF8(AValue);
    // Unsigned text has to clear the signed copy, or Validar and GetXMLAssinado would go on using
    // the previous one.
    m_xmlAssinado = XmlEstaAssinado(m_xmlOriginal) ? m_xmlOriginal : QString();
}

// ===========================================================================
// TManifestos

TManifestos::TManifestos(QObject *AOwner) : TListaDFe(AOwner, "TRADuMDFe") {}

TManifestos::~TManifestos() = default;

TConfiguracoesMDFe &TManifestos::Configuracoes() const
{
    return m_componente->Configuracoes();
}

bool TManifestos::GravarXML(const QString &APathNomeArquivo)
{
    QString nome, pasta;
    SepararNomeEPastaDFe(APathNomeArquivo, nome, pasta);
    return GravarCadaItem(nome, pasta);
}

bool TManifestos::LoadFromString(const QString &AXMLString, bool AGerarMDFe)
{
    ParaCadaDocumentoDFe(AXMLString, QStringLiteral("MDFe"),
                         {QStringLiteral("mdfeProc"), QStringLiteral("procMDFe")},
                         [&](const QString &documento) {
                             // The item is added before it is read: a document the
                             // reader refuses stays in the list, its text kept.
                             TManifesto &item = Add();
                             item.LerXML(documento);
                             // Regenerating replaces the loaded text with the writer's own, built
                             // from what the reader understood.
                             if (AGerarMDFe)
                                 item.GerarXML();
                         });
    return Count() > 0;
}

bool TManifestos::LoadFromFile(const QString &CaminhoArquivo, bool AGerarMDFe)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ERADuMDFeException(QStringLiteral("Não foi possível ler o arquivo: ") + CaminhoArquivo);
    // Marks where the new items begin, so that earlier ones keep their names. With 2 items held
    // and 3 documents in the file, items 2 to 4 receive the path, all the same one.
    const int antes = Count();
    const bool ok = LoadFromString(dfeutil::DecodificarArquivoXml(arquivo.readAll()), AGerarMDFe);
    if (ok)
        for (int i = antes; i < Count(); ++i)
            Items(i).setNomeArq(CaminhoArquivo);
    return ok;
}

} // namespace mdfe
