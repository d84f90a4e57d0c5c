/*
 * Loads the web-service parameters of one municipality and works out the folders that RPS and
 * NFS-e files go to. A non-zero municipality code starts a load of two INI files in a fixed order:
 * the municipality table first, because it gives the provider's name, which names the second file,
 * and the texts that replace the URL markers in it. Both steps read through one small reader class
 * that knows the plain keys and their municipality-specific forms. Values are written straight
 * into the settings groups without a reset, so a load that throws halfway leaves new values beside
 * those of the previous load.
 */
#include "radunfseconfiguracoes.h"

#include "exceptions.h"
#include "nfseprovedores.h"
#include "radudfeexception.h"
#include "strutils.h"
#include "vx_inidocument.h"
#include "vx_inifile.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <optional>

namespace {

// Markers inside provider file values, replaced by the municipality's NomeURL_H or NomeURL_P: with
// NomeURL_H "cidade", "%NomeURL_H%/ws" becomes "cidade/ws". The H text belongs to homologation and
// the P text to production.
const QString kNomeURL_H = QStringLiteral("%NomeURL_H%");
const QString kNomeURL_P = QStringLiteral("%NomeURL_P%");

// Makes a folder ready to have a file name appended: "ini" and "ini/" both give "ini/". An empty
// text gives "/", so a caller has to handle an unset folder itself.
QString comBarra(const QString &pasta)
{
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

// Folder and name are joined as they are in the error text, so the folder must already end in a
// separator for the message to show a proper path.
TVXIniDocument abrirParametros(const QString &pasta, const QString &nome)
{
    const QString arquivo = ArquivoParametroNFSe(pasta, nome);
    // An empty result is how the lookup reports that no file matched; stopping here keeps a
    // missing file from being read as one without keys.
    if (arquivo.isEmpty())
        throw rtl::Exception(QStringLiteral("Arquivo de Parâmetro não encontrado: ") + pasta + nome);
    return TVXIniDocument::fromFile(arquivo);
}

// Reads a parameter file the way its format asks: values as written after
// the "=", trimmed only where the caller says so; booleans as integers.
class TLeitorParametros
{
  public:
    // The suffix is built once from the code: 3550308 gives "_3550308", which Especifica appends
    // to a plain key.
    TLeitorParametros(const TVXIniDocument &ini, int codigoMunicipio)
        : m_ini(ini), m_sufixo(QLatin1Char('_') + QString::number(codigoMunicipio))
    {
    }

    // The optional keeps an absent key apart from one written with nothing after the "=". Defaults
    // apply to the first; the second counts as a real, empty value.
    std::optional<QString> Valor(const QString &secao, const QString &chave) const
    {
        return m_ini.readStringAsWritten(secao, chave);
    }
    // The default stands in for an absent key only; a key that is present but empty gives an empty
    // text.
    QString Texto(const QString &secao, const QString &chave, const QString &padrao = QString()) const
    {
        return Valor(secao, chave).value_or(padrao);
    }
    QString Aparado(const QString &secao, const QString &chave) const { return Texto(secao, chave).trimmed(); }
    // 0 is false, any other integer true; anything else is the default.
    bool Booleano(const QString &secao, const QString &chave, bool padrao) const
    {
        const auto v = Valor(secao, chave);
        // The default serves twice, for an absent key and for text that is no integer. With a
        // default of true, "0" gives false, "2" gives true and "sim" gives true.
        return v ? rtl::StrToIntDef(*v, padrao ? 1 : 0) != 0 : padrao;
    }
    // "Texto1", "Texto2", ... joined, up to the first key that is absent,
    // empty or "FIM".
    QString Modelo(const QString &secao) const
    {
        QString r;
        // The pieces are joined with nothing between them, and a gap in the numbering ends the
        // text: Texto1 "ab", Texto2 "cd" and Texto4 "ef" give "abcd".
        for (int i = 1;; ++i) {
            const QString v = Texto(secao, QStringLiteral("Texto") + QString::number(i));
            if (v.isEmpty() || v == QLatin1String("FIM"))
                return r;
            r += v;
        }
    }
    // The municipality's own form of a key ("Producao_3550308").
    QString Especifica(const QString &chave) const { return chave + m_sufixo; }
    // The group is read from its municipality-specific keys when its trigger
    // key has a value in that form.
    bool UsaEspecifica(const QString &secao, const QString &gatilho) const
    {
        // One trigger decides for a whole group, so its callers read the group's keys in one form
        // and do not mix two sets. A trigger that is present but empty leaves the group on its
        // plain keys.
        return !Texto(secao, Especifica(gatilho)).isEmpty();
    }
    // The municipality-specific value of a key when it is not empty, else the
    // plain key's.
    std::optional<QString> EspecificaOuComum(const QString &secao, const QString &chave) const
    {
        // Unlike the trigger rule, this choice is made for each key alone, so one value of a
        // section may be the municipality's own while its neighbour is the common one.
        const QString especifica = Texto(secao, Especifica(chave));
        if (!especifica.isEmpty())
            return especifica;
        return Valor(secao, chave);
    }

  private:
    // Held by reference: the document must outlive the reader, which is why the readers are locals
    // of the functions that receive the document.
    const TVXIniDocument &m_ini;
    QString m_sufixo;
};

// Addresses of one environment: the first key is the reception address, every
// other key defaults to it (after the name was put in).
void lerEnderecos(const TLeitorParametros &l, const QString &secao, const QString &marca, const QString &nome,
                  const std::array<QString *, 12> &campos)
{
    // Paired by position with the field pointers in campos. A key moved or added here needs the
    // same change in both address lists of LerProvedor, or addresses end up in the wrong fields.
    static const std::array<QString, 12> kChaves = {
        QStringLiteral("RecepcaoLoteRPS"), QStringLiteral("ConsultaSitLoteRPS"), QStringLiteral("ConsultaLoteRPS"),
        QStringLiteral("ConsultaNFSeRPS"), QStringLiteral("ConsultaNFSe"),       QStringLiteral("CancelaNFSe"),
        QStringLiteral("GerarNFSe"),       QStringLiteral("RecepcaoSincrono"),   QStringLiteral("SubstituiNFSe"),
        QStringLiteral("AbrirSessao"),     QStringLiteral("FecharSessao"),       QStringLiteral("ConsultaURL")};
    // A value in "RecepcaoLoteRPS_3550308" switches all twelve keys to that form; the plain keys
    // of the section are then not consulted.
    const bool especifica = l.UsaEspecifica(secao, kChaves[0]);
    const auto chave = [&](const QString &c) { return especifica ? l.Especifica(c) : c; };
    // The name is put in before the text serves as the default, so operations that fall back to it
    // get a finished address. Without a reception key the default is empty.
    const QString recepcao = l.Texto(secao, chave(kChaves[0])).replace(marca, nome);
    *campos[0] = recepcao;
    for (std::size_t i = 1; i < kChaves.size(); ++i) {
        // Only an absent key falls back to the reception address. A key written with no value
        // leaves the operation's address empty, which lets a provider file mark a method it does
        // not offer.
        const auto v = l.Valor(secao, chave(kChaves[i]));
        *campos[i] = v ? QString(*v).replace(marca, nome) : recepcao;
    }
}

QString lerLink(const TLeitorParametros &l, const QString &chave, const QString &marca, const QString &nome)
{
    const QString secao = QStringLiteral("LinkNFSe");
    // The common key decides here: the municipality's own key is read only when the common one
    // holds exactly the asterisk marker. This is the reverse of EspecificaOuComum, where the
    // municipality's key comes first.
    QString v = l.Texto(secao, chave);
    if (v == QLatin1String("*******"))
        v = l.Texto(secao, l.Especifica(chave));
    return v.replace(marca, nome);
}

// One row of the envelope table: it ties a section of the provider file to the group member it
// fills and carries the four element names used when the section lacks their keys.
struct TOperacaoEnvelope
{
    // Plain UTF-16 literals let the table be a compile-time constant, which QString members would
    // prevent; they are converted where the rows are read.
    const char16_t *secao;
    // Besides naming the target, the member pointer identifies the operation: LerProvedor compares
    // it to single out the test envelope.
    TParamEnvelope TConfigEnvelope::*membro;
    const char16_t *tagGrupo;
    const char16_t *tagElemento;
    const char16_t *docElemento;
    const char16_t *infElemento;
};

// In reading order, with each operation's own defaults.
constexpr TOperacaoEnvelope kOperacoes[] = {
    {u"Recepcionar", &TConfigEnvelope::Recepcionar, u"EnviarLoteRpsEnvio", u"LoteRps", u"", u""},
    {u"Teste", &TConfigEnvelope::Teste, u"EnviarLoteRpsEnvio", u"LoteRps", u"", u""},
    {u"ConsSit", &TConfigEnvelope::ConsSit, u"ConsultarSituacaoLoteRpsEnvio", u"", u"ConsultarSituacaoLoteRpsEnvio",
     u""},
    {u"ConsLote", &TConfigEnvelope::ConsLote, u"ConsultarLoteRpsEnvio", u"", u"", u""},
    {u"ConsNFSeRps", &TConfigEnvelope::ConsNFSeRps, u"ConsultarNfseRpsEnvio", u"", u"", u""},
    {u"ConsNFSe", &TConfigEnvelope::ConsNFSe, u"ConsultarNfseEnvio", u"", u"", u""},
    {u"Cancelar", &TConfigEnvelope::Cancelar, u"CancelarNfseEnvio", u"", u"Pedido", u""},
    {u"Gerar", &TConfigEnvelope::Gerar, u"GerarNfseEnvio", u"Rps", u"", u""},
    {u"RecSincrono", &TConfigEnvelope::RecSincrono, u"EnviarLoteRpsSincronoEnvio", u"LoteRps", u"", u""},
    {u"Substituir", &TConfigEnvelope::Substituir, u"SubstituirNfseEnvio", u"", u"Pedido",
     u"InfPedidoCancelamento"},
    {u"AbrirSessao", &TConfigEnvelope::AbrirSessao, u"", u"", u"", u""},
    {u"FecharSessao", &TConfigEnvelope::FecharSessao, u"", u"", u"", u""},
    {u"ConsURL", &TConfigEnvelope::ConsURL, u"ConsultarUrlVisualizacaoNfseEnvio", u"",
     u"ConsultarUrlVisualizacaoNfseEnvio", u""},
};

} // namespace

// ===========================================================================
// The issuer

void TDadosEmitente::Assign(const TDadosEmitente &Source)
{
    NomeFantasia = Source.NomeFantasia;
    InscricaoEstadual = Source.InscricaoEstadual;
    Endereco = Source.Endereco;
    Numero = Source.Numero;
    CEP = Source.CEP;
    Bairro = Source.Bairro;
    Complemento = Source.Complemento;
    Municipio = Source.Municipio;
    UF = Source.UF;
    CodigoMunicipio = Source.CodigoMunicipio;
    Telefone = Source.Telefone;
    Email = Source.Email;
}

// The fields are copied one by one so that the owned credentials collection is left out. A field
// added to the class has to be added here as well, or copies will lack it.
void TEmitenteConfNFSe::Assign(const TEmitenteConfNFSe &Source)
{
    CNPJ = Source.CNPJ;
    InscMun = Source.InscMun;
    RazSocial = Source.RazSocial;
    WebUser = Source.WebUser;
    WebSenha = Source.WebSenha;
    WebFraseSecr = Source.WebFraseSecr;
    WebChaveAcesso = Source.WebChaveAcesso;
    DadosEmitente.Assign(Source.DadosEmitente);
}

// ===========================================================================
// TGeralConfNFSe

TGeralConfNFSe::TGeralConfNFSe(TConfiguracoes *AOwner) : TGeralConf(AOwner) {}

void TGeralConfNFSe::setCodigoMunicipio(int valor)
{
    // Stored before the load because the loader uses it as the section name and key suffix. If the
    // load throws, the new code stays in place.
    m_codigoMunicipio = valor;
    // Code 0 only changes the number: the provider and the parameter groups of an earlier load
    // remain as they were.
    if (valor != 0)
        CarregarParametrosMunicipio();
}

void TGeralConfNFSe::CarregarParametrosMunicipio()
{
    QString pastaCidades;
    // The emptiness test comes before comBarra, which would turn an unset folder into "/".
    if (!PathIniCidades.isEmpty()) {
        pastaCidades = comBarra(PathIniCidades.trimmed());
    } else {
        pastaCidades = GetDirConfig(QString());
        // Storing the folder makes later loads use it as if it had been configured, without asking
        // for the program's folder again.
        PathIniCidades = pastaCidades;
    }
    // Has to come before the provider file: it sets m_xProvedor, the NomeURL texts and the data
    // versions that LerProvedor builds on.
    LerCidade(abrirParametros(pastaCidades, QStringLiteral("Cidades.ini")));
    // Stops before the provider file is opened. By now the municipality's own values have been
    // replaced, while the groups that only LerProvedor fills still hold the previous load.
    if (m_provedor == proNenhum)
        throw rtl::Exception(QStringLiteral("Código do Municipio [") + QString::number(m_codigoMunicipio) +
                             QStringLiteral("] não Encontrado."));

    // Unlike the folder of the municipality table, the default is not stored back, so an empty
    // PathIniProvedor is resolved anew on each load.
    const QString pastaProvedor = PathIniProvedor.isEmpty() ? GetDirConfig(QString()) : comBarra(PathIniProvedor);
    // The file is named after the text of the table, not after the enum: "ISSFortaleza" opens
    // "ISSFortaleza.ini" although its provider value is proGINFES.
    LerProvedor(abrirParametros(pastaProvedor, m_xProvedor + QStringLiteral(".ini")));
}

void TGeralConfNFSe::LerCidade(const TVXIniDocument &cidades)
{
    // Each municipality has its own section, headed by its code in plain decimal digits, such as
    // "3550308".
    const QString secao = QString::number(m_codigoMunicipio);
    const TLeitorParametros l(cidades, m_codigoMunicipio);
    m_xProvedor = l.Texto(secao, QStringLiteral("Provedor"));
    // Needed for the call but not read afterwards: the caller recognises a missing provider by
    // proNenhum.
    bool ok = false;
    // One municipality's provider file bears its own name while the provider
    // is another one's.
    m_provedor = m_xProvedor.compare(QLatin1String("ISSFortaleza"), Qt::CaseInsensitive) == 0
                     ? proGINFES
                     : NomeParaProvedor(ok, m_xProvedor);
    m_xMunicipio = l.Texto(secao, QStringLiteral("Nome"));
    m_xUF = l.Texto(secao, QStringLiteral("UF"));
    m_xNomeURL_H = l.Texto(secao, QStringLiteral("NomeURL_H"));
    m_xNomeURL_P = l.Texto(secao, QStringLiteral("NomeURL_P"));
    m_xLinkURL_H = l.Texto(secao, QStringLiteral("LinkURL_H"));
    m_xLinkURL_P = l.Texto(secao, QStringLiteral("LinkURL_P"));
    m_banco_P = l.Texto(secao, QStringLiteral("Banco_P"));
    // The default applies when the key is absent; Banco_P has none and is then empty.
    m_banco_H = l.Texto(secao, QStringLiteral("Banco_H"), QStringLiteral("BANCO_DEMONSTRACAO"));
    // Written on each load, even with an empty text. That clears the versions of the municipality
    // loaded before and lets LerProvedor see whether it has to supply its own.
    m_configXML.VersaoDados = l.Texto(secao, QStringLiteral("VersaoDados"));
    m_configXML.VersaoAtrib = l.Texto(secao, QStringLiteral("VersaoAtrib"));
}

// Relies on LerCidade having run for the same code. The order inside matters too: the XML section
// supplies defaults for the envelopes, which are read further down.
void TGeralConfNFSe::LerProvedor(const TVXIniDocument &ini)
{
    const TLeitorParametros l(ini, m_codigoMunicipio);

    QString secao = QStringLiteral("Geral");
    m_configGeral.VersaoSoap = l.Aparado(secao, QStringLiteral("VersaoSoap"));
    m_configGeral.Prefixo2 = l.Aparado(secao, QStringLiteral("Prefixo2"));
    m_configGeral.Prefixo3 = l.Aparado(secao, QStringLiteral("Prefixo3"));
    m_configGeral.Prefixo4 = l.Aparado(secao, QStringLiteral("Prefixo4"));
    m_configGeral.Identificador = l.Aparado(secao, QStringLiteral("Identificador"));
    m_configGeral.QuebradeLinha = l.Aparado(secao, QStringLiteral("QuebradeLinha"));
    // An INI value cannot hold a line break, so the word stands for one. The match is exact; other
    // text is kept as the break itself.
    if (m_configGeral.QuebradeLinha == QLatin1String("ENTER"))
        m_configGeral.QuebradeLinha = QStringLiteral("\r\n");
    m_configGeral.UseCertificado = l.Booleano(secao, QStringLiteral("UseCertificado"), false);

    secao = QStringLiteral("Remover");
    m_configRemover.QuebradeLinhaRetorno = l.Booleano(secao, QStringLiteral("QuebradeLinhaRetorno"), false);
    m_configRemover.EComercial = l.Booleano(secao, QStringLiteral("EComercial"), false);
    m_configRemover.Tabulacao = l.Booleano(secao, QStringLiteral("Tabulacao"), false);
    m_configRemover.TagQuebradeLinhaUnica = l.Booleano(secao, QStringLiteral("TagQuebradeLinhaUnica"), false);
    m_configRemover.TagTransform = l.Booleano(secao, QStringLiteral("TagTransform"), false);

    secao = QStringLiteral("Homologacao");
    m_configHomologacao.UsuarioOptante = l.Aparado(secao, QStringLiteral("UsuarioOptante"));
    m_configHomologacao.UsuarioNaoOptante = l.Aparado(secao, QStringLiteral("UsuarioNaoOptante"));
    m_configHomologacao.Senha = l.Aparado(secao, QStringLiteral("Senha"));
    m_configHomologacao.CNPJOptante = l.Aparado(secao, QStringLiteral("CNPJOptante"));
    m_configHomologacao.CNPJNaoOptante = l.Aparado(secao, QStringLiteral("CNPJNaoOptante"));

    secao = QStringLiteral("NameSpace");
    // The marker is replaced after the choice of key, so it works in the municipality's own value
    // and in the common one. Only the production marker is replaced here, only the homologation
    // one below.
    m_configNameSpace.Producao =
        l.EspecificaOuComum(secao, QStringLiteral("Producao")).value_or(QString()).replace(kNomeURL_P, m_xNomeURL_P);
    m_configNameSpace.Homologacao = l.EspecificaOuComum(secao, QStringLiteral("Homologacao"))
                                        .value_or(QString())
                                        .replace(kNomeURL_H, m_xNomeURL_H);

    secao = QStringLiteral("Assinar");
    // Pairs each key with its flag. A flag added to TConfigAssinar is not loaded until it has a
    // row here, and an absent key sets its flag to false.
    const std::pair<const char16_t *, bool TConfigAssinar::*> assinar[] = {
        {u"RPS", &TConfigAssinar::RPS},
        {u"Lote", &TConfigAssinar::Lote},
        {u"URI", &TConfigAssinar::URI},
        {u"ConsSit", &TConfigAssinar::ConsSit},
        {u"ConsLote", &TConfigAssinar::ConsLote},
        {u"ConsNFSeRps", &TConfigAssinar::ConsNFSeRps},
        {u"ConsNFSe", &TConfigAssinar::ConsNFSe},
        {u"Cancelar", &TConfigAssinar::Cancelar},
        {u"RpsGerar", &TConfigAssinar::RpsGerar},
        {u"LoteGerar", &TConfigAssinar::LoteGerar},
        {u"SubstituirRps", &TConfigAssinar::SubstituirRps},
        {u"Substituir", &TConfigAssinar::Substituir},
        {u"AbrirSessao", &TConfigAssinar::AbrirSessao},
        {u"FecharSessao", &TConfigAssinar::FecharSessao},
        {u"ConsURL", &TConfigAssinar::ConsURL},
    };
    for (const auto &[chave, campo] : assinar)
        m_configAssinar.*campo = l.Booleano(secao, QString::fromUtf16(chave), false);

    secao = QStringLiteral("XML");
    m_configXML.Layout = l.Texto(secao, QStringLiteral("Layout"), QStringLiteral("ABRASF"));
    // The municipality's version wins: "2.02" in the table stays even if the provider file says
    // "2.01". The provider file's value is used only when the table gave none.
    if (m_configXML.VersaoDados.isEmpty())
        m_configXML.VersaoDados = l.Texto(secao, QStringLiteral("VersaoDados"));
    if (m_configXML.VersaoAtrib.isEmpty())
        m_configXML.VersaoAtrib = l.Texto(secao, QStringLiteral("VersaoAtrib"));
    m_configXML.VersaoXML = l.Texto(secao, QStringLiteral("VersaoXML"));
    // The municipality's own namespace is taken as written, the common one trimmed.
    const QString nameSpace = l.Texto(secao, l.Especifica(QStringLiteral("NameSpace")));
    m_configXML.NameSpace = !nameSpace.isEmpty() ? nameSpace : l.Aparado(secao, QStringLiteral("NameSpace"));
    // These two are also the defaults for CabecalhoStr and DadosStr of each operation, so they
    // must be read before the envelope loop.
    m_configXML.Cabecalho = l.Booleano(secao, QStringLiteral("Cabecalho"), false);
    m_configXML.Dados = l.Booleano(secao, QStringLiteral("Dados"), false);
    // Runs after VersaoXML is known and also covers the default layout. Only the exact text "1.00"
    // gives "ABRASFv1"; "2.02" or an absent version gives "ABRASFv2". Other layout names pass
    // unchanged.
    if (m_configXML.Layout == QLatin1String("ABRASF"))
        m_configXML.Layout =
            m_configXML.VersaoXML == QLatin1String("1.00") ? QStringLiteral("ABRASFv1") : QStringLiteral("ABRASFv2");

    secao = QStringLiteral("Schemas");
    // Validation is on unless the file turns it off, although the field itself starts as false
    // before the first load.
    m_configSchemas.Validar = l.Booleano(secao, QStringLiteral("Validar"), true);
    m_configSchemas.DefTipos = l.Texto(secao, QStringLiteral("DefTipos"));
    {
        // A value in the municipality's form of Cabecalho switches the whole list below, but not
        // Validar and DefTipos, which have only the plain form.
        const bool especifica = l.UsaEspecifica(secao, QStringLiteral("Cabecalho"));
        const std::pair<const char16_t *, QString TConfigSchemas::*> schemas[] = {
            {u"Cabecalho", &TConfigSchemas::Cabecalho},
            {u"ServicoTeste", &TConfigSchemas::ServicoTeste},
            {u"ServicoEnviar", &TConfigSchemas::ServicoEnviar},
            {u"ServicoConSit", &TConfigSchemas::ServicoConSit},
            {u"ServicoConLot", &TConfigSchemas::ServicoConLot},
            {u"ServicoConRps", &TConfigSchemas::ServicoConRps},
            {u"ServicoConNfse", &TConfigSchemas::ServicoConNfse},
            {u"ServicoCancelar", &TConfigSchemas::ServicoCancelar},
            {u"ServicoGerar", &TConfigSchemas::ServicoGerar},
            {u"ServicoEnviarSincrono", &TConfigSchemas::ServicoEnviarSincrono},
            {u"ServicoSubstituir", &TConfigSchemas::ServicoSubstituir},
            {u"ServicoAbrirSessao", &TConfigSchemas::ServicoAbrirSessao},
            {u"ServicoFecharSessao", &TConfigSchemas::ServicoFecharSessao},
            {u"ServicoConsURL", &TConfigSchemas::ServicoConsURL},
        };
        for (const auto &[chave, campo] : schemas) {
            const QString c = QString::fromUtf16(chave);
            // There is no fallback from one form to the other: once the municipality's form is
            // chosen, a schema without such a key becomes empty even if its plain key has a value.
            m_configSchemas.*campo = l.Texto(secao, especifica ? l.Especifica(c) : c);
        }
    }

    secao = QStringLiteral("SoapAction");
    {
        // The trigger is Recepcionar, although Teste is first in the list.
        const bool especifica = l.UsaEspecifica(secao, QStringLiteral("Recepcionar"));
        const std::pair<const char16_t *, QString TConfigSoapAction::*> acoes[] = {
            {u"Teste", &TConfigSoapAction::Teste},
            {u"Recepcionar", &TConfigSoapAction::Recepcionar},
            {u"ConsSit", &TConfigSoapAction::ConsSit},
            {u"ConsLote", &TConfigSoapAction::ConsLote},
            {u"ConsNFSeRps", &TConfigSoapAction::ConsNFSeRps},
            {u"ConsNFSe", &TConfigSoapAction::ConsNFSe},
            {u"Cancelar", &TConfigSoapAction::Cancelar},
            {u"Gerar", &TConfigSoapAction::Gerar},
            {u"RecSincrono", &TConfigSoapAction::RecSincrono},
            {u"Substituir", &TConfigSoapAction::Substituir},
            {u"AbrirSessao", &TConfigSoapAction::AbrirSessao},
            {u"FecharSessao", &TConfigSoapAction::FecharSessao},
            {u"ConsURL", &TConfigSoapAction::ConsURL},
        };
        for (const auto &[chave, campo] : acoes) {
            const QString c = QString::fromUtf16(chave);
            // The municipality's own actions leave the test action as it was.
            if (especifica && campo == &TConfigSoapAction::Teste)
                continue;
            // An absent action becomes "*", while a key written with no value stays empty, so the
            // two cases remain distinguishable after loading.
            m_configSoapAction.*campo = l.Texto(secao, especifica ? l.Especifica(c) : c, QStringLiteral("*"));
        }
    }

    TConfigURL &u = m_configURL;
    // The fields must stand in the order of kChaves, as they are matched by position alone; the
    // compiler cannot notice two swapped pointers of the same type.
    lerEnderecos(l, QStringLiteral("URL_H"), kNomeURL_H, m_xNomeURL_H,
                 {&u.HomRecepcaoLoteRPS, &u.HomConsultaSitLoteRPS, &u.HomConsultaLoteRPS, &u.HomConsultaNFSeRPS,
                  &u.HomConsultaNFSe, &u.HomCancelaNFSe, &u.HomGerarNFSe, &u.HomRecepcaoSincrono,
                  &u.HomSubstituiNFSe, &u.HomAbrirSessao, &u.HomFecharSessao, &u.HomConsultaURL});
    // Same order as above for production. The choice between plain and municipality-specific keys
    // is made again, so the two environments may differ in it.
    lerEnderecos(l, QStringLiteral("URL_P"), kNomeURL_P, m_xNomeURL_P,
                 {&u.ProRecepcaoLoteRPS, &u.ProConsultaSitLoteRPS, &u.ProConsultaLoteRPS, &u.ProConsultaNFSeRPS,
                  &u.ProConsultaNFSe, &u.ProCancelaNFSe, &u.ProGerarNFSe, &u.ProRecepcaoSincrono,
                  &u.ProSubstituiNFSe, &u.ProAbrirSessao, &u.ProFecharSessao, &u.ProConsultaURL});

    m_configEnvelope.CabecalhoMsg = l.Modelo(QStringLiteral("CabecalhoMsg"));
    for (const TOperacaoEnvelope &op : kOperacoes) {
        // Only two providers have a test envelope; the others keep what was there.
        if (op.membro == &TConfigEnvelope::Teste && m_provedor != proSP && m_provedor != proNotaBlu)
            continue;
        const QString s = QString::fromUtf16(op.secao);
        // A reference into the group, so the assignments below change the stored settings and not
        // a copy.
        TParamEnvelope &p = m_configEnvelope.*op.membro;
        p.Envelope = l.Modelo(s);
        p.IncluiEncodingCab = l.Booleano(s, QStringLiteral("IncluiEncodingCab"), false);
        p.IncluiEncodingDados = l.Booleano(s, QStringLiteral("IncluiEncodingDados"), false);
        // The operation's own key overrides the setting of the XML section: with Cabecalho true
        // there, an absent CabecalhoStr gives true and "0" gives false.
        p.CabecalhoStr = l.Booleano(s, QStringLiteral("CabecalhoStr"), m_configXML.Cabecalho);
        p.DadosStr = l.Booleano(s, QStringLiteral("DadosStr"), m_configXML.Dados);
        // The table's name is used only for an absent key. A file can therefore remove the group
        // element by writing "TagGrupo=" with nothing after it.
        p.TagGrupo = l.Texto(s, QStringLiteral("TagGrupo"), QString::fromUtf16(op.tagGrupo));
        p.TagElemento = l.Texto(s, QStringLiteral("TagElemento"), QString::fromUtf16(op.tagElemento));
        p.DocElemento = l.Texto(s, QStringLiteral("DocElemento"), QString::fromUtf16(op.docElemento));
        p.InfElemento = l.Texto(s, QStringLiteral("InfElemento"), QString::fromUtf16(op.infElemento));
    }

    m_configGeral.RetornoNFSe = l.Modelo(QStringLiteral("RetornoNFSe"));
    // Both links come from the section "LinkNFSe". Only the NomeURL marker is filled now; the
    // markers for a note's number or verification code stay in the text until a link is made.
    m_configGeral.ProLinkNFSe = lerLink(l, QStringLiteral("Producao"), kNomeURL_P, m_xNomeURL_P);
    m_configGeral.HomLinkNFSe = lerLink(l, QStringLiteral("Homologacao"), kNomeURL_H, m_xNomeURL_H);
    m_configGeral.DadosSenha = l.Modelo(QStringLiteral("DadosSenha"));

    secao = QStringLiteral("GrupoMsgRet");
    // The key "ConsNFSeRPS" ends in capitals here, while the signing and action sections write
    // "ConsNFSeRps".
    const std::pair<const char16_t *, QString TConfigGrupoMsgRet::*> grupos[] = {
        {u"GrupoMsg", &TConfigGrupoMsgRet::GrupoMsg},
        {u"Recepcionar", &TConfigGrupoMsgRet::Recepcionar},
        {u"ConsSit", &TConfigGrupoMsgRet::ConsSit},
        {u"ConsLote", &TConfigGrupoMsgRet::ConsLote},
        {u"ConsNFSeRPS", &TConfigGrupoMsgRet::ConsNFSeRPS},
        {u"ConsNFSe", &TConfigGrupoMsgRet::ConsNFSe},
        {u"Cancelar", &TConfigGrupoMsgRet::Cancelar},
        {u"Gerar", &TConfigGrupoMsgRet::Gerar},
        {u"RecSincrono", &TConfigGrupoMsgRet::RecSincrono},
        {u"Substituir", &TConfigGrupoMsgRet::Substituir},
        {u"AbrirSessao", &TConfigGrupoMsgRet::AbrirSessao},
        {u"FecharSessao", &TConfigGrupoMsgRet::FecharSessao},
        {u"ConsURL", &TConfigGrupoMsgRet::ConsURL},
    };
    // These names have no municipality-specific form and no default: an absent key empties the
    // name left by an earlier load.
    for (const auto &[chave, campo] : grupos)
        m_configGrupoMsgRet.*campo = l.Texto(secao, QString::fromUtf16(chave));
}

// ===========================================================================
// TArquivosConfNFSe

TArquivosConfNFSe::TArquivosConfNFSe(TConfiguracoes *AOwner) : TArquivosConf(AOwner) {}

QString TArquivosConfNFSe::PastaDoDocumento(const QString &APath, const QString &ALiteral, const QString &CNPJ,
                                            const QString &IE, const QDateTime &Data)
{
    // A configured folder is left entirely to GetPath, with the literal passed along; the steps
    // below serve only the case without one.
    if (!APath.isEmpty())
        return GetPath(APath, ALiteral, CNPJ, IE, Data);
    // The literal goes below the general path: if GetPath returns "dados/NFSe", the notes go to
    // "dados/NFSe/Notas", whether or not the result ends in "/".
    const QString pasta = comBarra(GetPath(PathGer, QStringLiteral("NFSe"), CNPJ, IE, Data)) + ALiteral;
    // mkpath also creates missing parents and succeeds when the folder already exists, so a
    // failure means the folder cannot be used, and the caller gets an exception instead of a path.
    if (!QDir().mkpath(pasta))
        throw VOVUrURaZazerurar(QStringLiteral("Não foi possível criar a pasta: ") + pasta);
    // Returned without a trailing "/", so the caller adds the separator before a file name.
    return pasta;
}

// Differs from GetPathNFSe only in the configured folder and the literal, so a change to the
// folder rules belongs in PastaDoDocumento and reaches both.
QString TArquivosConfNFSe::GetPathRPS(const QString &CNPJ, const QString &IE, const QDateTime &Data)
{
    return PastaDoDocumento(PathRPS, QStringLiteral("Recibos"), CNPJ, IE, Data);
}

QString TArquivosConfNFSe::GetPathNFSe(const QString &CNPJ, const QString &IE, const QDateTime &Data)
{
    return PastaDoDocumento(PathNFSe, QStringLiteral("Notas"), CNPJ, IE, Data);
}

// ===========================================================================
// TConfiguracoesNFSe

TConfiguracoesNFSe::TConfiguracoesNFSe(QObject *AOwner) : TConfiguracoesDe(AOwner)
{
    // The groups are made here, through this class's slots.
    WebServices().ResourceName = QStringLiteral("RADuNFSeServicos");
}
