/*
 * Generates, signs, validates, loads and saves NF-e and NFC-e notes, one NotaFiscal per document.
 * LoadFromFile decodes and trims a file, LoadFromString splits it into documents, and LerXML fills
 * a note's model from each; in the other direction GerarXML writes the model out as XML and
 * Assinar signs it. Both directions meet in setXMLOriginal, which keeps the original and signed
 * texts in step. Validar and GravarXML work on those stored texts, so a change to the model
 * reaches them only after GerarXML or Assinar has run again.
 */
#include "radunfenotasfiscais.h"

#include "dfedatahora.h"
#include "dfeleitor.h"
#include "dfenfe.h"
#include "dfenfer.h"
#include "dfenfew.h"
#include "dfeutil.h"
#include "radudfedanfereport.h"
#include "radudfeutil.h"
#include "radunfe.h"

#include <QFile>
#include <QFileInfo>

namespace {

// LoadFromFile puts this in front of a text that has no XML declaration of its own.
const QString kDeclaracaoUTF8NFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The leading blank belongs to the match: removing it from <NFe xmlns="..."> leaves <NFe>, with no
// stray space.
const QString kNamespaceNFe = QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// Whether the NF-e namespace declaration stands only on the start tags of
// the document and its envelopes, where every note carries it. The reader
// passes it over there as it does every attribute it does not ask for, so
// such a text reads the same with it as without it.
bool namespaceSoNosEnvelopes(const QString &texto)
{
    static const QStringList envelopes = {QStringLiteral("NFe"), QStringLiteral("nfeProc"),
                                          QStringLiteral("procNFe"), QStringLiteral("protNFe")};
    // Each occurrence is checked and a single one elsewhere gives false. A text without the
    // declaration never enters the loop and gives true.
    for (qsizetype p = texto.indexOf(kNamespaceNFe); p >= 0; p = texto.indexOf(kNamespaceNFe, p + 1)) {
        // The nearest "<" before the match opens the tag that would hold the declaration; with
        // none, the match lies outside any element.
        const qsizetype abre = texto.lastIndexOf(QLatin1Char('<'), p);
        if (abre < 0)
            return false;
        const QStringView tag = QStringView(texto).sliced(abre + 1, p - abre - 1);
        if (tag.contains(QLatin1Char('>')))
            return false; // in an element's text
        // The element name ends at the first blank. For <nfeProc versao="4.00" xmlns=...> it is
        // "nfeProc", which is listed; for <infNFe Id="..." xmlns=...> it is "infNFe", which is
        // not. In <NFe xmlns=...> the slice stops before the blank, so the whole slice is the
        // name.
        const qsizetype branco = tag.indexOf(QLatin1Char(' '));
        if (!envelopes.contains(branco < 0 ? tag : tag.left(branco)))
            return false;
    }
    return true;
}

} // namespace

// ===========================================================================
// NotaFiscal

NotaFiscal::NotaFiscal(TNotasFiscais &Collection)
    : m_collection(Collection), m_nfe(std::make_unique<TNFe>()), m_nfeW(std::make_unique<TNFeW>(*m_nfe)),
      m_nfeR(std::make_unique<TNFeR>(*m_nfe))
{
    // The writer and reader were built on *m_nfe, so m_nfe must stay declared before them, as
    // members are initialised in declaration order. The settings below are copied once: changing
    // them later does not alter the model of a note that already exists.
    TConfiguracoesNFe &cfg = Configuracoes();
    TIde &ide = m_nfe->Ide;
    ide.mod = cfg.Geral().ModeloDFCodigo();
    m_nfe->InfNFe.versao = VersaoDFToDbl(cfg.Geral().VersaoDF());
    ide.tpNF = tnSaida;
    ide.indPag = ipg0;
    ide.verProc = QStringLiteral("RADuNFe");
    ide.tpAmb = cfg.WebServices().Ambiente;
    ide.tpEmis = cfg.Geral().FormaEmissao;
    // The printer is optional; without one tpImp keeps the model's own default.
    if (TRADuDFeDANFeReport *danfe = Componente().DANFE())
        ide.tpImp = danfe->TipoDANFE();
    // Issuer and recipient both start out in Brazil, so a foreign recipient needs the country name
    // and the country code replaced together.
    m_nfe->Emit.enderEmit.xPais = QStringLiteral("BRASIL");
    m_nfe->Emit.enderEmit.cPais = 1058;
    m_nfe->Emit.enderEmit.nro = QStringLiteral("SEM NUMERO");
    m_nfe->Dest.enderDest.xPais = QStringLiteral("BRASIL");
    m_nfe->Dest.enderDest.cPais = 1058;
}

// Defined here rather than in the header, where TNFe, TNFeW and TNFeR are only forward-declared:
// unique_ptr needs the complete types to delete them.
NotaFiscal::~NotaFiscal() = default;

void NotaFiscal::Imprimir()
{
    TRADuDFeDANFeReport *danfe = Componente().DANFE();
    if (!danfe) {
        // The wording follows the model in the component's settings, not the mod of this note.
        const QString modelo =
            Configuracoes().Geral().ModeloDF() == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
        throw ERADuNFeException(QStringLiteral("Componente DA") + modelo + QStringLiteral(" não associado."));
    }
    // The printer only borrows the model; the note keeps ownership.
    danfe->ImprimirDANFE(m_nfe.get());
}

TRADuNFe &NotaFiscal::Componente() const
{
    return m_collection.RADuNFe();
}

TConfiguracoesNFe &NotaFiscal::Configuracoes() const
{
    return m_collection.Configuracoes();
}

QString NotaFiscal::GerarXML()
{
    // Taken before the writer runs, so that a key changed by this generation can be noticed below.
    const QString idAnterior = m_nfe->InfNFe.Id;
    TConfiguracoesNFe &cfg = Configuracoes();
    TGeralConfNFe &geral = cfg.Geral();
    TArquivosConfNFe &arquivos = cfg.Arquivos();

    // The options are copied again on every call, so a changed setting takes effect at the next
    // generation without rebuilding the writer.
    TGeradorOpcoes &g = m_nfeW->Gerador.Opcoes;
    g.FormatoAlerta = geral.FormatoAlerta();
    g.RetirarAcentos = geral.RetirarAcentos;
    g.RetirarEspacos = geral.RetirarEspacos;
    g.IdentarXML = geral.IdentarXML;
    dfenfew::TGeradorOpcoes &o = m_nfeW->Opcoes;
    o.NormatizarMunicipios = arquivos.NormatizarMunicipios;
    o.PathArquivoMunicipios = arquivos.PathArquivoMunicipios;
    o.CamposFatObrigatorios = geral.CamposFatObrigatorios;
    o.ForcarGerarTagRejeicao938 = geral.ForcarGerarTagRejeicao938;
    o.ForcarGerarTagRejeicao906 = geral.ForcarGerarTagRejeicao906;
    o.GerarTXTSimultaneamente = false;
    // The time zone goes to dfedatahora instead of the writer's options, and therefore has to be
    // assigned before GerarXml runs.
    dfedatahora::TimeZoneConf().Assign(cfg.WebServices().TimeZoneConf);
    m_nfeW->IdCSRT = cfg.RespTec().IdCSRT;
    m_nfeW->CSRT = cfg.RespTec().CSRT;

    m_nfeW->GerarXml();
    // Storing the text also decides XMLAssinado: a result without a signature empties it, so an
    // earlier signed text cannot outlive a regenerated note.
    setXMLOriginal(m_nfeW->Gerador.ArquivoFormatoXML);

    // A note whose key changed keeps its folder and takes the new key's name.
    if (!m_nomeArquivo.isEmpty() && m_nfe->InfNFe.Id != idAnterior) {
        // QFileInfo gives "." as the path of a bare file name, hence the test for "/". With
        // "/notas/x-nfe.xml" the folder "/notas" is kept; with "x-nfe.xml" an empty folder is
        // passed and CalcularPathArquivo applies.
        const QString pasta = QFileInfo(m_nomeArquivo).path();
        m_nomeArquivo = CalcularNomeArquivoCompleto(
            QString(), m_nomeArquivo.contains(QLatin1Char('/')) ? pasta : QString());
    }

    // Replaced at each generation; Validar quotes this text in its error message.
    m_alertas = m_nfeW->Gerador.ListaDeAlertas.join(QLatin1Char('\n'));
    return m_xmlOriginal;
}

void NotaFiscal::Assinar()
{
    TRADuNFe &componente = Componente();
    TDFeSSL &ssl = componente.SSL();
    // An AntesDeAssinar handler takes the place of this check of the certificate against the
    // issuer's CNPJ.
    if (!ssl.AntesDeAssinar)
        ssl.ValidarCNPJCertificado(m_nfe->Emit.CNPJCPF);

    // Always regenerated, so edits made to the model since the last generation are what gets
    // signed.
    GerarXML();
    const QString assinado = ssl.Assinar(m_xmlOriginal, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    m_xmlAssinado = assinado;
    // This sets XMLAssinado again from the signed text, and leaves it empty if no signature is
    // recognised there.
    setXMLOriginal(assinado);

    TLeitor leitor;
    leitor.Arquivo = m_xmlAssinado;
    leitor.Grupo = m_xmlAssinado;
    // The signature is read back into the model for two uses: its DigestValue goes into the QR
    // code, and the writer puts the signature out again in the second GerarXML.
    m_nfe->Signature.LerXML(leitor);

    // Only model 65 carries a QR code. It has to come after signing because it needs the digest,
    // and the second generation must write infNFe exactly as the first did, since the signature
    // covers that element.
    if (m_nfe->Ide.mod == 65) {
        const TDest &dest = m_nfe->Dest;
        // A foreign identification takes precedence; otherwise the digits of the CNPJ or CPF are
        // used, which may be empty for an unidentified buyer.
        const QString destinatario = !dest.idEstrangeiro.isEmpty()
                                         ? dest.idEstrangeiro
                                         : dfeutil::SomenteDigitos(dest.CNPJCPF).trimmed();
        const double versao = m_nfe->InfNFe.GetVersao();
        try {
            m_nfe->infNFeSupl.qrCode = componente.GetURLQRCode(
                m_nfe->Ide.cUF, m_nfe->Ide.tpAmb, NumID(), destinatario, m_nfe->Ide.dEmi,
                m_nfe->Total.ICMSTot.vNF, m_nfe->Total.ICMSTot.vICMS, m_nfe->Signature.DigestValue, versao);
        } catch (...) {
            // An NFC-e without its QR code is not a finished signed note.
            m_xmlAssinado.clear();
            // The original exception goes on to the caller. With the signed text empty, a later
            // XMLAssinado() starts signing afresh.
            throw;
        }
        // Below layout 4.0 urlChave is left as it was.
        if (versao >= 4.0)
            m_nfe->infNFeSupl.urlChave =
                componente.GetURLConsultaNFCe(m_nfe->Ide.cUF, m_nfe->Ide.tpAmb, versao);
        // The writer now adds the stored signature and infNFeSupl.
        GerarXML();
    }

    const TArquivosConfNFe &arquivos = Configuracoes().Arquivos();
    if (arquivos.Salvar && !arquivos.SalvarApenasNFeProcessadas) {
        // A known file name is reused, so a loaded note is saved back over its file; a calculated
        // name is used here without being stored in the note.
        const QString nome = m_nomeArquivo.isEmpty() ? CalcularNomeArquivoCompleto() : m_nomeArquivo;
        componente.Gravar(nome, m_xmlAssinado);
    }
}

void NotaFiscal::Validar()
{
    const QString xml = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    TRADuNFe &componente = Componente();
    // Only the NFe element is validated, so a surrounding nfeProc with its protocol plays no part.
    const QString elemento = ObterDFeXML(xml, QStringLiteral("NFe"), componente.GetNameSpaceURI());

    QString erro;
    bool ok = false;
    if (elemento.isEmpty()) {
        // No exception is raised yet: ok stays false and the common failure path below builds the
        // messages.
        erro = QStringLiteral("NFe não encontrada no XML");
    } else {
        bool conv = false;
        const double versao = m_nfe->InfNFe.GetVersao();
        const TdfeVersaoDF versaoDF = DblToVersaoDF(conv, versao);
        // Any mod other than 65 counts as NF-e. Version, model and issuing state together choose
        // between the two layouts, and the layout and version name the schema file.
        const TdfeModeloDF modelo = m_nfe->Ide.mod == 65 ? moNFCe : moNFe;
        const TLayOutNFe layout =
            TRADuNFe::EhAutorizacao(versaoDF, modelo, m_nfe->Ide.cUF) ? lnNfeAutorizacao : lnNfeRecepcao;
        const QString schema = componente.GerarNomeArqSchema(layout, versao);
        ok = componente.SSL().Validar(elemento, schema, erro);
    }

    if (ok) {
        // Clears what an earlier failed validation left, so the messages describe the latest run.
        m_erroValidacao.clear();
        m_erroValidacaoCompleto.clear();
        return;
    }
    // For note 12 the short message ends in "nota: 12", followed on the next line by the
    // generation alerts. The complete one adds the schema error, and both are stored whichever is
    // raised.
    m_erroValidacao = QStringLiteral("Falha na validação dos dados da nota: ") +
                      QString::number(m_nfe->Ide.nNF) + QLatin1Char('\n') + m_alertas;
    m_erroValidacaoCompleto = m_erroValidacao + QLatin1Char('\n') + erro;
    throw ERADuNFeException(Configuracoes().Geral().ExibirErroSchema ? m_erroValidacaoCompleto
                                                                     : m_erroValidacao);
}

bool NotaFiscal::LerXML(const QString &AXML)
{
    // The text is stored before the namespace is removed, so XMLOriginal and any signed text keep
    // the declaration.
    setXMLOriginal(AXML);
    // The namespace declaration is taken out for reading; where it changes
    // nothing the reader reads the note's own text, not a copy of it.
    QString texto = AXML;
    // QString shares its data until it is modified, so skipping this removal spares a second copy
    // of a large document.
    if (!namespaceSoNosEnvelopes(texto))
        texto.remove(kNamespaceNFe);
    m_nfeR->Leitor.Arquivo = texto;
    // Drops this function's share of the text, leaving the reader's to be released by the guard
    // below.
    texto.clear();
    // The note keeps its text in XMLOriginal; the reader's copies and blocks
    // of it go once it is read, whatever the outcome.
    struct Esvaziar
    {
        TLeitor &l;
        // Being a destructor, it runs after LerXml's result is taken and also when LerXml raises.
        ~Esvaziar() { l.Esvaziar(); }
    } esvaziar{m_nfeR->Leitor};
    return m_nfeR->LerXml();
}

bool NotaFiscal::GravarXML(const QString &NomeArquivo, const QString &PathArquivo)
{
    // Generates only when there is no text at all; after editing the model, call GerarXML first or
    // the earlier text is saved.
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    // Stored before writing, so the note keeps the name even when Gravar returns false.
    m_nomeArquivo = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return Componente().Gravar(m_nomeArquivo, m_xmlOriginal);
}

QString NotaFiscal::NumID() const
{
    return dfeutil::SomenteDigitos(m_nfe->InfNFe.Id);
}

QString NotaFiscal::CalcularNomeArquivo() const
{
    const QString id = NumID();
    // Stops a note without a key from being saved under the bare name "-nfe.xml".
    if (id.isEmpty())
        throw ERADuNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return id + QStringLiteral("-nfe.xml");
}

QString NotaFiscal::CalcularPathArquivo()
{
    TArquivosConfNFe &arquivos = Configuracoes().Arquivos();
    // The emission date is used only when EmissaoPathNFe is on; otherwise the invalid date makes
    // GetPathNFe go by the current one.
    const QDateTime data = arquivos.EmissaoPathNFe ? m_nfe->Ide.dEmi : QDateTime();
    QString pasta = arquivos.GetPathNFe(data, m_nfe->Emit.CNPJCPF, m_nfe->Emit.IE, m_nfe->Ide.mod);
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

QString NotaFiscal::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    // Name and folder are passed as callables, not values. CalcularNomeArquivo raises without a
    // key, so working it out up front would also fail for a note given an explicit name.
    return NomeArquivoCompletoDFe(
        NomeArquivo, PathArquivo, [this] { return CalcularNomeArquivo(); },
        [this] { return CalcularPathArquivo(); });
}

// This and the next three answer from the protocol held in the model, so they mean something only
// once ProcNFe has been filled.
bool NotaFiscal::Confirmada() const
{
    return TRADuNFe::CstatConfirmada(m_nfe->ProcNFe.cStat);
}

bool NotaFiscal::Processada() const
{
    return TRADuNFe::CstatProcessado(m_nfe->ProcNFe.cStat);
}

int NotaFiscal::cStat() const
{
    return m_nfe->ProcNFe.cStat;
}

QString NotaFiscal::Msg() const
{
    return m_nfe->ProcNFe.xMotivo;
}

QString NotaFiscal::XMLAssinado()
{
    // A read may thus sign: it regenerates the XML, can raise, and can save a file, as Assinar
    // does.
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

void NotaFiscal::setXMLOriginal(const QString &AValue)
{
    // The text is Unicode here and goes out as UTF-8: another declaration is
    // replaced rather than kept in front of the UTF-8 one.
    m_xmlOriginal = dfeutil::DeclaraUTF8(AValue) ? AValue : dfeutil::ComDeclaracaoUTF8(AValue);
    // Must follow the line above, because it tests and shares the text just stored. Going through
    // here is what keeps the two texts from drifting apart.
    m_xmlAssinado = XmlEstaAssinado(m_xmlOriginal) ? m_xmlOriginal : QString();
}

// ===========================================================================
// TNotasFiscais

TNotasFiscais::TNotasFiscais(QObject *AOwner) : TListaDFe(AOwner, "TRADuNFe") {}

TNotasFiscais::~TNotasFiscais() = default;

TConfiguracoesNFe &TNotasFiscais::Configuracoes() const
{
    return m_componente->Configuracoes();
}

void TNotasFiscais::Delete(int Index)
{
    // Index must lie between 0 and Count() - 1, as nothing checks it here; the notes after it move
    // down by one.
    m_itens.erase(m_itens.begin() + Index);
}

bool TNotasFiscais::GravarXML(const QString &APathNomeArquivo)
{
    QString nome, pasta;
    // The one argument is split into a file name and a folder, which GravarCadaItem then applies
    // to each note.
    SepararNomeEPastaDFe(APathNomeArquivo, nome, pasta);
    return GravarCadaItem(nome, pasta);
}

bool TNotasFiscais::LoadFromString(const QString &AXMLString, bool AGerarNFe)
{
    ParaCadaDocumentoDFe(AXMLString, QStringLiteral("NFe"),
                         {QStringLiteral("nfeProc"), QStringLiteral("procNFe")},
                         [&](const QString &documento) {
                             // The note joins the list before it is read, so it stays there
                             // whatever LerXML returns.
                             NotaFiscal &nota = Add();
                             nota.LerXML(documento);
                             // Regenerating replaces the loaded text with one written from the
                             // model under the present settings.
                             if (AGerarNFe)
                                 nota.GerarXML();
                         });
    // Notes from earlier loads count too: with 2 in the list and a text that holds none, the
    // result is still true.
    return Count() > 0;
}

bool TNotasFiscais::LoadFromFile(const QString &CaminhoArquivo, bool AGerarNFe)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ERADuNFeException(QStringLiteral("Não foi possível ler o arquivo: ") + CaminhoArquivo);
    QString texto = dfeutil::DecodificarArquivoXml(arquivo.readAll());
    // The blanks after the last document (the file's last line break)
    // belong to none: cut off in place, a file of one document is read as
    // it is rather than copied out of the file's text.
    qsizetype fim = texto.size();
    // A text ending in "</NFe>\r\n" loses its last two characters. Testing fim first keeps an
    // empty or all-blank file from being read at index -1.
    while (fim > 0 && QStringView(u" \t\r\n").contains(texto.at(fim - 1)))
        --fim;
    texto.truncate(fim);
    if (!texto.contains(QLatin1String("<?xml")))
        texto = kDeclaracaoUTF8NFe + texto;
    // Marks where the new notes begin: with 2 already listed and 3 loaded, the loop names items 2,
    // 3 and 4 and leaves the earlier file names alone.
    const int antes = Count();
    const bool ok = LoadFromString(texto, AGerarNFe);
    for (int i = antes; i < Count(); ++i)
        Items(i).setNomeArquivo(CaminhoArquivo);
    return ok;
}
