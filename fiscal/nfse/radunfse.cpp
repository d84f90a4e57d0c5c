/*
 * Drives the batch operations of an NFS-e component and works out its links, service addresses,
 * schema names and file names from the configuration. Generating or sending a batch follows one
 * order: check that no operation is running, check the number of notes, sign them, then hand the
 * batch number to the web services. The notes list and the web services are built on the same
 * component, so the batch number travels as an argument and the notes do not. Sending ends by
 * printing the confirmed notes if a printer is linked. The remaining methods mostly choose between
 * production and homologation values by the configured environment.
 */
#include "radunfse.h"

#include "dfeutil.h"
#include "fiscal/dfe/radudfeligacao.h"
#include "nfsemetodos.h"
#include "nfsenfse.h"
#include "radunfsedanfseclass.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices_sequencias.h"

#include <iterator>
#include <utility>

// Drops every character not allowed in a file name instead of replacing it: "12/A.3" becomes
// "12A3". Accented letters stay, since isLetter accepts them, and the result is empty when nothing
// qualifies.
QString radunfse::NomeSeguroDeArquivo(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (c.isLetter() || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
            c == QLatin1Char('_'))
            r += c;
    return r;
}

// The notes list is created in the initializer list and the web services in the body, so the list
// already exists when the web services receive this component.
TRADuNFSe::TRADuNFSe(QObject *AOwner)
    : TRADuDFeComponente(AOwner), m_notasFiscais(std::make_unique<radunfse::TNotasFiscais>(this))
{
    m_webServices = std::make_unique<radunfsewebservices::TWebServices>(this);
}

TRADuNFSe::~TRADuNFSe()
{
    // The printer must not keep pointing at a component that is gone.
    radudfeligacao::Desligar(this, m_danfse, &TRADuNFSeDANFSeClass::RADuNFSe,
                             &TRADuNFSeDANFSeClass::limparLigacao);
}

// Null while no printer is linked, so callers have to test it.
TRADuNFSeDANFSeClass *TRADuNFSe::DANFSE() const
{
    return m_danfse.data();
}

// Hands over this side's pointer together with the printer's own getter and setter, so both ends
// of the link can be changed in one call. The destructor undoes it with the matching call.
void TRADuNFSe::SetDANFSE(TRADuNFSeDANFSeClass *AValue)
{
    radudfeligacao::Ligar(this, m_danfse, AValue, &TRADuNFSeDANFSeClass::RADuNFSe,
                          &TRADuNFSeDANFSeClass::SetRADuNFSe);
}

// Without a printer this returns at once and the status is not touched. With one, the status goes
// back to idle even when AImprimir is false.
void TRADuNFSe::ImprimirConfirmadas(bool AImprimir)
{
    if (!DANFSE())
        return;
    if (AImprimir)
        for (int i = 0; i < m_notasFiscais->Count(); ++i)
            if (m_notasFiscais->Items(i).Confirmada)
                m_notasFiscais->Items(i).Imprimir();
    SetStatus(stNFSeIdle);
}

// Narrows the errors raised by the base component to ERADuNFSeException, so callers have one type
// to catch.
void TRADuNFSe::GerarExceptionNFSe(const QString &Msg, const std::exception *E)
{
    try {
        GerarException(Msg, E);
    } catch (const ERADuNFSeException &) {
        // Already the right type: rethrown as the same object, with whatever it carries.
        throw;
    } catch (const VOVUrURaZazerurar &e) {
        // Only the message passes into the new exception.
        throw ERADuNFSeException(e.message());
    }
}

// ---------------------------------------------------------------------------
// Batches and cancellation

void TRADuNFSe::ConferirLivre()
{
    // Comes before the count and the signing, so a call made during another operation stops before
    // it touches the notes.
    if (m_webServices->EmAndamento())
        throw ERADuNFSeException(QStringLiteral("Operação em andamento"));
}

// The limit is inclusive: with a maximum of 50, 50 notes pass and 51 are refused.
bool TRADuNFSe::ConferirLote(int maximo)
{
    const int quantidade = m_notasFiscais->Count();
    if (quantidade == 0) {
        GerarExceptionNFSe(QStringLiteral("ERRO: Nenhum RPS adicionado ao Lote"));
        // Reached only if the error call above returns without throwing; callers then report
        // failure through their own result.
        return false;
    }
    if (quantidade > maximo) {
        GerarExceptionNFSe(QStringLiteral("ERRO: Conjunto de RPS transmitidos (máximo de ") +
                           QString::number(maximo) + QStringLiteral(" RPS) excedido. Quantidade atual: ") +
                           QString::number(quantidade));
        return false;
    }
    return true;
}

bool TRADuNFSe::GerarLote(const QString &ALote, int AQtdMaximaRps, bool ASincrono)
{
    ConferirLivre();
    if (!ConferirLote(AQtdMaximaRps))
        return false;
    // Signing follows the count check, so a refused batch is left unsigned.
    m_notasFiscais->Assinar(Configuracoes().Geral().ConfigAssinar().RPS);
    return m_webServices->GerarLote(ALote, AQtdMaximaRps, ASincrono);
}

// The number is converted without padding, 7 giving "7"; a batch number with leading zeros needs
// the text overload.
bool TRADuNFSe::GerarLote(int ALote, int AQtdMaximaRps, bool ASincrono)
{
    return GerarLote(QString::number(ALote), AQtdMaximaRps, ASincrono);
}

bool TRADuNFSe::Enviar(const QString &ALote, bool AImprimir)
{
    ConferirLivre();
    if (!ConferirLote(50))
        return false;
    m_notasFiscais->Assinar(Configuracoes().Geral().ConfigAssinar().RPS);
    const bool resultado = m_webServices->EnviarLote(ALote);
    // Runs whatever the result was, because the choice is made note by note: those marked as
    // confirmed are printed even if the sending as a whole returned false.
    ImprimirConfirmadas(AImprimir);
    return resultado;
}

bool TRADuNFSe::Enviar(int ALote, bool AImprimir)
{
    return Enviar(QString::number(ALote), AImprimir);
}

// Same steps and limit as Enviar, but through the synchronous sequence.
bool TRADuNFSe::EnviarSincrono(const QString &ALote, bool AImprimir)
{
    ConferirLivre();
    if (!ConferirLote(50))
        return false;
    m_notasFiscais->Assinar(Configuracoes().Geral().ConfigAssinar().RPS);
    const bool resultado = m_webServices->EnviarLoteSincrono(ALote);
    ImprimirConfirmadas(AImprimir);
    return resultado;
}

bool TRADuNFSe::EnviarSincrono(int ALote, bool AImprimir)
{
    return EnviarSincrono(QString::number(ALote), AImprimir);
}

bool TRADuNFSe::CancelarNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe,
                             const QString &AMotivoCancelamento, const QString &ANumeroLote,
                             const QString &ACodigoVerificacao, const QString &ASerieNFSe,
                             const QString &ANumeroRps, const QString &ASerieRps, double AValorNFSe)
{
    return m_webServices->CancelarNFSe(ACodigoCancelamento, ANumeroNFSe, AMotivoCancelamento, ANumeroLote,
                                       ACodigoVerificacao, ASerieNFSe, ANumeroRps, ASerieRps, AValorNFSe);
}

QString TRADuNFSe::NomeServicoToNomeSchema(const QString &NomeServico)
{
    bool ok = false;
    const MetodoNFSe metodo = ServicoToMetodoNFSe(ok, NomeServico);
    // An unknown service name gives an empty text, not the schema of whatever method the failed
    // conversion returned.
    return ok ? SchemaNFSeToStr(MetodoNFSeToSchema(metodo)) : QString();
}

QString TRADuNFSe::GetNomeModeloDFe()
{
    return QStringLiteral("NFSe");
}

QString TRADuNFSe::GetNameSpaceURI()
{
    return {};
}

// ---------------------------------------------------------------------------
// Rules of the provider files

QString TRADuNFSe::LinkNFSe(const QString &ANumeroNFSe, const QString &ACodVerificacao,
                            const QString &AChaveAcesso)
{
    // The link is a template from the provider's settings, filled in by plain text replacement:
    // "%NumeroNFSe%-%CodVerif%" with 15 and AB gives "15-AB". Markers that the template lacks are
    // simply not used.
    TConfiguracoesNFSe &cfg = Configuracoes();
    const TGeralConfNFSe &geral = cfg.Geral();
    const bool producao = cfg.WebServices().Ambiente == taProducao;
    QString texto = producao ? geral.ConfigGeral().ProLinkNFSe : geral.ConfigGeral().HomLinkNFSe;
    const QString nomeMunicipio = producao ? geral.xNomeURL_P() : geral.xNomeURL_H();
    const QString linkURL = producao ? geral.xLinkURL_P() : geral.xLinkURL_H();
    texto.replace(QStringLiteral("%CodVerif%"), ACodVerificacao);
    texto.replace(QStringLiteral("%NumeroNFSe%"), ANumeroNFSe);
    texto.replace(QStringLiteral("%NomeMunicipio%"), nomeMunicipio);
    texto.replace(QStringLiteral("%InscMunic%"), geral.Emitente.InscMun);
    texto.replace(QStringLiteral("%ChaveAcesso%"), AChaveAcesso);
    texto.replace(QStringLiteral("%Cnpj%"), geral.Emitente.CNPJ);
    // Replaced last, so a marker inside the inserted address is not expanded.
    texto.replace(QStringLiteral("%LinkURL%"), linkURL);
    return texto;
}

QString TRADuNFSe::LinkNFSe(int ANumeroNFSe, const QString &ACodVerificacao, const QString &AChaveAcesso)
{
    return LinkNFSe(QString::number(ANumeroNFSe), ACodVerificacao, AChaveAcesso);
}

QString TRADuNFSe::GerarIdArquivo(const TNFSe *ANFSe)
{
    if (!ANFSe)
        throw ERADuNFSeException(QStringLiteral("Não foi informado o objeto TNFSe para gerar a chave!"));
    const TNFSe &n = *ANFSe;
    // Before the note has its own number the RPS number stands in, so the identifier of one note
    // can change once the number is filled in.
    const QString numero = !n.Numero.isEmpty() ? n.Numero : n.IdentificacaoRps.Numero;
    const QString &cnpjServico = n.PrestadorServico.IdentificacaoPrestador.Cnpj;
    const QString cnpj = !cnpjServico.isEmpty() ? cnpjServico : n.Prestador.Cnpj;

    TConfiguracoesNFSe &cfg = Configuracoes();
    QString id;
    if (cfg.Arquivos().NomeLongoNFSe) {
        bool ok = false;
        const qint64 valor = numero.trimmed().toLongLong(&ok);
        // The long name needs a numeric value, so a number that is not an integer counts as 0.
        id = GerarNomeNFSe(cfg.WebServices().UFCodigo(), n.DataEmissao, dfeutil::SomenteDigitos(cnpj), 56,
                           ok ? valor : 0);
    } else {
        // Short form: number "15" and series "A1" give "15A1".
        id = numero + n.IdentificacaoRps.Serie;
    }
    // Only letters, digits, "-" and "_": numbers and series come from
    // providers' answers too, and end up in file names.
    return radunfse::NomeSeguroDeArquivo(id);
}

QString TRADuNFSe::LerURL(MetodoNFSe AMetodo)
{
    // Homologation and production address of each method, in the methods'
    // order.
    static const std::pair<QString TConfigURL::*, QString TConfigURL::*> kEnderecos[] = {
        {&TConfigURL::HomRecepcaoLoteRPS, &TConfigURL::ProRecepcaoLoteRPS},
        {&TConfigURL::HomConsultaLoteRPS, &TConfigURL::ProConsultaLoteRPS},
        {&TConfigURL::HomConsultaNFSeRPS, &TConfigURL::ProConsultaNFSeRPS},
        {&TConfigURL::HomConsultaSitLoteRPS, &TConfigURL::ProConsultaSitLoteRPS},
        {&TConfigURL::HomConsultaNFSe, &TConfigURL::ProConsultaNFSe},
        {&TConfigURL::HomCancelaNFSe, &TConfigURL::ProCancelaNFSe},
        {&TConfigURL::HomGerarNFSe, &TConfigURL::ProGerarNFSe},
        {&TConfigURL::HomRecepcaoSincrono, &TConfigURL::ProRecepcaoSincrono},
        {&TConfigURL::HomSubstituiNFSe, &TConfigURL::ProSubstituiNFSe},
        {&TConfigURL::HomAbrirSessao, &TConfigURL::ProAbrirSessao},
        {&TConfigURL::HomFecharSessao, &TConfigURL::ProFecharSessao},
        {&TConfigURL::HomConsultaURL, &TConfigURL::ProConsultaURL},
    };
    // The method's ordinal is the row index, so a method inserted before the last one fails to
    // compile until it has a row. Swapped rows are not detected.
    static_assert(std::size(kEnderecos) == mnConsultaURL + 1);
    const std::size_t i = AMetodo;
    if (i >= std::size(kEnderecos))
        return {};
    TConfiguracoesNFSe &cfg = Configuracoes();
    const TConfigURL &u = cfg.Geral().ConfigURL();
    // Anything other than production uses the homologation address.
    return cfg.WebServices().Ambiente == taProducao ? u.*kEnderecos[i].second : u.*kEnderecos[i].first;
}

QString TRADuNFSe::LerVersaoServico(MetodoNFSe AMetodo)
{
    TConfiguracoesNFSe &cfg = Configuracoes();
    const double versao = LerVersaoDeParams(GetNomeModeloDFe(), cfg.WebServices().UF(),
                                            cfg.WebServices().Ambiente, MetodoNFSeToServico(AMetodo), 1.00);
    // Always two decimals with a point, whatever the locale: 2 becomes "2.00".
    return QString::number(versao, 'f', 2);
}

// Hashes the visible ASCII characters of the value followed by the issuer's access key. Spaces,
// line breaks and accented letters are left out, so "Nº 1 a" counts as "N1a" and differences in
// spacing do not alter the result.
QString TRADuNFSe::GerarIntegridade(const QString &AValor)
{
    QString texto;
    texto.reserve(AValor.size());
    for (const QChar c : AValor)
        if (c.unicode() >= 33 && c.unicode() <= 126)
            texto += c;
    // Added after the filter, so the key enters the hash exactly as configured.
    texto += Configuracoes().Geral().Emitente.WebChaveAcesso;
    return QString::fromLatin1(SSL().CalcHash(texto.toUtf8(), dgstSHA512, hsHexa, false)).toLower();
}
