/*
 * Base component of the fiscal documents: it holds the configuration and the SSL layer, reports
 * errors, saves XML, sends e-mail and finds the schema file and web service address for a
 * requested version. Configuracoes() builds the settings on first use and copies them into m_ssl,
 * and the path and service lookups go through it. Errors raised here pass through GerarException,
 * which throws unless the log handler marks them as handled. Version lookups share one rule: the
 * exact version first, then the highest one below it, with the Versao argument carrying the
 * request in and the version found out.
 */
#include "radudfe.h"

#include "dfeutil.h"
#include "radudfeexception.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

// Versions are compared in hundredths, the precision they are written with.
qint64 centesimos(double versao)
{
    // Rounding, not truncation, keeps binary error out of the comparison: 4.35 * 100 is
    // 434.99999999999994 as a double and still gives 435.
    return qint64(std::llround(versao * 100.0));
}

// Text used in schema file names and service keys, so the places are fixed and the sign is a point
// whatever the locale: 4 gives "4.00", 3.1 gives "3.10".
QString versaoDuasCasas(double versao)
{
    return QString::number(versao, 'f', 2);
}

// Takes a comma or a point as the decimal sign ("3,10" and "3.10" both give 3.1). Unreadable text
// gives 0 with `ok` false, and callers treat 0 as no version.
double versaoDeTexto(const QString &texto, bool &ok)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

// The library's own exceptions carry their text as a QString; the others offer only the bytes of
// what(), read in the system's local encoding.
QString mensagemDe(const std::exception &e)
{
    if (const auto *r = dynamic_cast<const rtl::Exception *>(&e))
        return r->message();
    return QString::fromLocal8Bit(e.what());
}

bool secaoExiste(const TVXIniDocument &ini, const QString &secao)
{
    const QStringList secoes = ini.sections();
    return std::any_of(secoes.begin(), secoes.end(),
                       [&](const QString &s) { return s.trimmed().compare(secao.trimmed(), Qt::CaseInsensitive) == 0; });
}

// Plain-text form of an HTML body. Only the tags go: entities such as "&amp;" stay as written, and
// so does a "<" with no ">" after it.
QString semHTML(const QString &texto)
{
    static const QRegularExpression marcacao(QStringLiteral("<[^>]*>"));
    QString t = texto;
    t.remove(marcacao);
    return t;
}

} // namespace

TRADuDFe::TRADuDFe(QObject *AOwner) : QObject(AOwner), m_ssl(std::make_unique<TDFeSSL>())
{
    // The clock and the wait are held as replaceable functions, so code that goes through Relogio
    // can be given another time source or a wait that doesn't block.
    Relogio.Agora = [] { return QDateTime::currentDateTime(); };
    // The waits run on the window's thread (the result polling): the event
    // loop keeps going so windows repaint, but user input waits, so nothing
    // the user does can start another call in the middle of this one.
    Relogio.Aguardar = [](int ms) {
        if (ms <= 0)
            return;
        QDeadlineTimer fim(ms);
        while (!fim.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Sleeps at most 10 ms per turn, so events are handled often, and no longer than what
            // is left: with 3 ms to go it sleeps 3.
            QThread::msleep(ulong(std::clamp<qint64>(fim.remainingTime(), 0, 10)));
        }
    };
}

TRADuDFe::~TRADuDFe() = default;

std::unique_ptr<TConfiguracoes> TRADuDFe::CreateConfiguracoes()
{
    return std::make_unique<TConfiguracoes>(this);
}

// m_configuracoes must be set before CarregarSSLDaConfiguracao runs, since that method
// dereferences it directly.
TConfiguracoes &TRADuDFe::Configuracoes()
{
    if (!m_configuracoes) {
        m_configuracoes = CreateConfiguracoes();
        CarregarSSLDaConfiguracao();
    }
    return *m_configuracoes;
}

void TRADuDFe::CarregarSSLDaConfiguracao()
{
    TConfiguracoes &c = *m_configuracoes;
    TCertificadosConf &cert = c.Certificados();
    // Each certificate source is passed on only when filled in, so an empty setting doesn't
    // overwrite what m_ssl already holds. When several are filled, the URL goes first and the
    // in-memory data last.
    if (!cert.URLPFX().isEmpty())
        m_ssl->setURLPFX(cert.URLPFX());
    if (!cert.ArquivoPFX().isEmpty())
        m_ssl->setArquivoPFX(cert.ArquivoPFX());
    if (!cert.DadosPFX().isEmpty())
        m_ssl->setDadosPFX(cert.DadosPFX());
    m_ssl->NameSpaceURI = GetNameSpaceURI();
    m_ssl->setNumeroSerie(cert.NumeroSerie());
    m_ssl->setSenha(cert.Senha());
    const TWebServicesConf &ws = c.WebServices();
    m_ssl->ProxyHost = ws.ProxyHost();
    m_ssl->ProxyPass = ws.ProxyPass();
    m_ssl->ProxyPort = ws.ProxyPort();
    m_ssl->ProxyUser = ws.ProxyUser();
    m_ssl->TimeOut = ws.TimeOut();
    m_ssl->TimeOutPorThread = ws.TimeOutPorThread();
    m_ssl->TamanhoMaximoResposta = ws.TamanhoMaximoResposta();
    m_ssl->setSSLCryptLib(c.Geral().SSLCryptLib());
    m_ssl->setSSLHttpLib(c.Geral().SSLHttpLib());
    m_ssl->setSSLXmlSignLib(c.Geral().SSLXmlSignLib());
}

// An empty name means the service has no schema: LocalizarArquivoSchemaServico then returns an
// empty path and LerServicoDeParams skips its schema step.
QString TRADuDFe::NomeServicoToNomeSchema(const QString &)
{
    return {};
}

QString TRADuDFe::GetNomeModeloDFe()
{
    return {};
}

QString TRADuDFe::GetNameSpaceURI()
{
    return {};
}

// ---------------------------------------------------------------------------
// Log, errors, files

void TRADuDFe::FazerLog(const QString &Msg, bool &Tratado)
{
    // Reset before the handler runs, so with no handler or an empty message the event counts as
    // not handled and GerarException throws.
    Tratado = false;
    if (!Msg.isEmpty() && OnGerarLog)
        OnGerarLog(Msg, Tratado);
}

// Joins Msg and the text of E with a line break, logs it with the "ERRO: " prefix and throws it
// without the prefix. When the log handler sets `tratado` this returns normally, so callers need
// their own return after it.
void TRADuDFe::GerarException(const QString &Msg, const std::exception *E)
{
    QString texto = Msg;
    if (E)
        texto += QStringLiteral("\r\n") + mensagemDe(*E);
    bool tratado = false;
    FazerLog(QStringLiteral("ERRO: ") + texto, tratado);
    if (!tratado)
        throw VOVUrURaZazerurar(texto);
}

bool TRADuDFe::Gravar(const QString &NomeArquivo, const QString &ConteudoXML, const QString &aPath,
                      bool ConteudoEhUTF8)
{
    // The text is Unicode here: it is written as UTF-8 whichever way the caller
    // had it, so ConteudoEhUTF8 changes nothing in what is saved.
    Q_UNUSED(ConteudoEhUTF8);
    try {
        const QFileInfo info(NomeArquivo);
        const QString nome = info.fileName();
        if (nome.trimmed().isEmpty())
            throw VOVUrURaZazerurar(QStringLiteral("Nome de arquivo não informado"));

        // Folder by precedence: the one in NomeArquivo, then aPath, then PathSalvar. The test for
        // "/" is needed because QFileInfo::path() gives "." for a bare name such as "nota.xml",
        // which would hide the two fallbacks.
        QString pasta = NomeArquivo.contains(QLatin1Char('/')) ? info.path() : QString();
        if (pasta.trimmed().isEmpty())
            pasta = aPath;
        if (pasta.trimmed().isEmpty())
            pasta = Configuracoes().Arquivos().PathSalvar();
        pasta = pasta.trimmed();
        if (!pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');

        QString conteudo = ConteudoXML;
        // Done before the declaration test because DeclaraUTF8 looks at the first 50 characters
        // only, and markers at the head would take up part of them.
        conteudo.remove(QStringLiteral("<-><->"));
        if (!dfeutil::DeclaraUTF8(conteudo))
            conteudo.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

        // mkpath creates the missing parent folders too and succeeds when the folder already
        // exists.
        if (!QDir().mkpath(pasta))
            throw VOVUrURaZazerurar(QStringLiteral("Não foi possível criar a pasta: ") + pasta);
        QFile arquivo(pasta + nome);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw VOVUrURaZazerurar(arquivo.errorString());
        const QByteArray bytes = conteudo.toUtf8();
        // The flush brings a failure of the buffered write, such as a full disk, to light here,
        // while it can still be reported; on closing it would go unnoticed.
        if (arquivo.write(bytes) != bytes.size() || !arquivo.flush())
            throw VOVUrURaZazerurar(arquivo.errorString());
        return true;
    } catch (const std::exception &e) {
        // The exceptions thrown above land here as well and get the "Erro ao salvar." heading.
        // False is returned only when the log handler took the error as handled; otherwise
        // GerarException throws.
        GerarException(QStringLiteral("Erro ao salvar."), &e);
        return false;
    }
}

// ---------------------------------------------------------------------------
// E-mail

void TRADuDFe::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList *sMensagem,
                           const QStringList *sCC, const QStringList *Anexos, QIODevice *StreamNFe,
                           const QString &NomeArq, const QStringList *sReplyTo, const QStringList *sBCC)
{
    TRADuMail *mail = MAIL();
    if (!mail) {
        GerarException(QStringLiteral("Componente RADuMail não associado"));
        return;
    }
    // The mail component is reused between messages, so recipients and content of the previous one
    // are cleared first. The list and stream arguments are optional, and a null one is skipped.
    mail->Clear();
    mail->AddAddress(sPara);
    mail->setSubject(sAssunto);
    if (sMensagem) {
        const QString corpo = sMensagem->join(QStringLiteral("\r\n"));
        mail->setBody(corpo);
        // The alternative body is the same text without its tags, for readers that don't show
        // HTML.
        mail->setAltBody(semHTML(corpo));
    }
    mail->ClearAttachments();
    if (StreamNFe)
        mail->AddAttachment(StreamNFe, NomeArq);
    if (Anexos)
        for (const QString &anexo : *Anexos)
            mail->AddAttachment(anexo);
    if (sCC)
        for (const QString &e : *sCC)
            mail->AddCC(e);
    if (sBCC)
        for (const QString &e : *sBCC)
            mail->AddBCC(e);
    if (sReplyTo)
        for (const QString &e : *sReplyTo)
            mail->AddReplyTo(e);
    mail->Send();
}

// ---------------------------------------------------------------------------
// Schemas

QString TRADuDFe::ExtrairVersaoNomeSchema(const QString &NomeArquivo)
{
    // Returns what stands between the first SeparadorVersao and the next ".xsd" in any letter
    // case, or an empty text when either is absent.
    const qsizetype sep = NomeArquivo.indexOf(SeparadorVersao);
    if (sep < 0)
        return {};
    const qsizetype inicio = sep + SeparadorVersao.size();
    const qsizetype fim = NomeArquivo.indexOf(QStringLiteral(".xsd"), inicio, Qt::CaseInsensitive);
    if (fim < 0)
        return {};
    return NomeArquivo.mid(inicio, fim - inicio);
}

QString TRADuDFe::VersaoSchemaFloatToStr(double Versao)
{
    return Versao > 0 ? versaoDuasCasas(Versao) : QString();
}

double TRADuDFe::VersaoSchemaStrToFloat(const QString &Versao)
{
    bool ok = false;
    return versaoDeTexto(Versao, ok);
}

// Finds the file of a schema in the schema folder. An exact match leaves Versao as it came;
// otherwise a positive Versao is replaced by the version chosen, or by 0 when none fits, and the
// result is then empty.
QString TRADuDFe::LocalizarArquivoSchema(const QString &NomeSchema, double &Versao)
{
    if (NomeSchema.isEmpty())
        return {};

    const QString pasta = Configuracoes().Arquivos().PathSchemas();
    // The folder listing is kept until the configured path changes, so files added later to the
    // same folder go unseen. An empty listing isn't kept: the next call reads the folder again.
    if (pasta != m_pathArquivosSchema) {
        m_listaArquivosSchema.clear();
        m_pathArquivosSchema = pasta;
    }
    if (m_listaArquivosSchema.isEmpty()) {
        m_listaArquivosSchema = QDir(pasta).entryList({QStringLiteral("*.xsd")}, QDir::Files);
        if (m_listaArquivosSchema.isEmpty()) {
            GerarException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n") + pasta);
            return {};
        }
        m_listaArquivosSchema.sort(Qt::CaseInsensitive);
    }

    const QString exato = Versao != 0 ? NomeSchema + SeparadorVersao + VersaoSchemaFloatToStr(Versao) + ".xsd"
                                      : NomeSchema + QStringLiteral(".xsd");
    QString achado;
    for (const QString &nome : std::as_const(m_listaArquivosSchema)) {
        if (nome.compare(exato, Qt::CaseInsensitive) == 0) {
            achado = nome;
            break;
        }
    }

    if (achado.isEmpty() && Versao > 0) {
        // The separator is part of the prefix, so a schema whose name merely begins with
        // NomeSchema isn't taken for a version of it.
        const QString prefixo = NomeSchema + SeparadorVersao;
        double melhor = 0;
        for (const QString &nome : std::as_const(m_listaArquivosSchema)) {
            if (!nome.startsWith(prefixo))
                continue;
            const double v = VersaoSchemaStrToFloat(ExtrairVersaoNomeSchema(nome));
            // Highest version not above the requested one: for 3.50 with files 2.00, 3.10 and
            // 4.00, the hundredths 200 and 310 pass, 400 exceeds 350, and 3.10 wins.
            if (v > 0 && centesimos(v) <= centesimos(Versao) && v > melhor) {
                melhor = v;
                achado = nome;
            }
        }
        Versao = melhor;
    }

    return achado.isEmpty() ? QString() : pasta + achado;
}

// Versao is a copy here, so the caller gets the path but not the version the search settled on.
QString TRADuDFe::LocalizarArquivoSchemaServico(const QString &NomeServico, double Versao)
{
    const QString nome = NomeServicoToNomeSchema(NomeServico);
    if (nome.isEmpty())
        return {};
    return LocalizarArquivoSchema(nome, Versao);
}

// Builds the path without looking at the disk, so the file may not exist. Version 0 gives an empty
// text.
QString TRADuDFe::NomeArquivoSchemaNaPasta(const QString &NomeSchema, double Versao)
{
    if (Versao == 0.0)
        return {};
    QString pasta = Configuracoes().Arquivos().PathSchemas();
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta + NomeSchema + SeparadorVersao + versaoDuasCasas(Versao) + QStringLiteral(".xsd");
}

// ---------------------------------------------------------------------------
// Service table

void TRADuDFe::LerParamsIni(bool ApenasSeNaoLido)
{
    // With ApenasSeNaoLido false the table is rebuilt from Params even if already read; LoadParams
    // runs only while Params is empty.
    if (ApenasSeNaoLido && m_paramsLidos)
        return;
    TWebServicesConf &ws = Configuracoes().WebServices();
    if (ws.Params().isEmpty())
        ws.LoadParams();
    m_iniParams.setText(ws.Params().join(QStringLiteral("\r\n")));
    m_paramsLidos = true;
}

// Reads a service's value from a section under keys of the form "SERVICE_version". Versao goes in
// as the version asked for and comes out as the one found; when the section is missing it stays
// untouched and Valor is empty.
void TRADuDFe::LerChaveServico(const QString &Sessao, const QString &Chave, double &Versao, QString &Valor)
{
    Valor.clear();
    const double pedida = Versao;
    LerParamsIni(true);
    if (Sessao.isEmpty() || !secaoExiste(m_iniParams, Sessao))
        return;

    const QString base = Chave.toUpper() + QLatin1Char('_');
    const QString exata = base + versaoDuasCasas(pedida);
    QString escolhida;
    double achada = 0;
    if (!m_iniParams.readString(Sessao, exata).value_or(QString()).isEmpty()) {
        achada = pedida;
        escolhida = exata;
    } else {
        // No exact key with a value, so the highest lower version is sought. For "Status" at 4.00,
        // with STATUS_2.00 and STATUS_3.10 present, 3.10 is chosen. A key such as STATUS_X_3.10
        // shares the prefix, but its rest "X_3.10" is no number and is passed over.
        for (const QString &linha : m_iniParams.sectionValues(Sessao)) {
            const QString chave = linha.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
            if (!chave.startsWith(base))
                continue;
            bool ok = false;
            const double v = versaoDeTexto(chave.mid(base.size()), ok);
            if (ok && v > achada && centesimos(v) <= centesimos(pedida)) {
                achada = v;
                escolhida = chave;
            }
        }
    }
    // When no versioned key fits, Versao becomes 0 and the value comes from the key without a
    // version.
    Versao = achada;
    Valor = m_iniParams.readString(Sessao, achada > 0 ? escolhida : Chave).value_or(QString());
}

void TRADuDFe::LerServicoDeParams(const QString &ModeloDFe, const QString &UF, TdfeTipoAmbiente TipoAmbiente,
                                  const QString &NomeServico, double &Versao, QString &URL, QString &Servico,
                                  QString &SoapAction)
{
    if (ModeloDFe.isEmpty()) {
        GerarException(QStringLiteral("ModeloDFe não pode ser vazio"));
        return;
    }
    if (UF.isEmpty()) {
        GerarException(QStringLiteral("UF não pode ser vazia"));
        return;
    }

    const QString recurso = Configuracoes().WebServices().ResourceName;
    // Section name by model, state and environment: "NFe" and "SP" give "NFe_SP_P" in production
    // and "NFe_SP_H" otherwise.
    QString secao = ModeloDFe + QLatin1Char('_') + UF + QLatin1Char('_') +
                    (TipoAmbiente == taProducao ? QLatin1Char('P') : QLatin1Char('H'));
    // The search works on a copy, so when an error is handled by the log handler and the method
    // returns early, the caller's Versao is unchanged.
    double versao = Versao;
    // The WSDL and SOAP action are looked up for the version the URL was found
    // in; a table without them leaves that version as it is.
    const auto lerNaSecao = [&] {
        LerChaveServico(secao, NomeServico, versao, URL);
        LerParamsIni(true);
        const auto lerAuxiliar = [&](const QString &chaveTabela, QString &valor) {
            const QString tabela = m_iniParams.readString(secao, chaveTabela).value_or(QString());
            // LerChaveServico sets its version to 0 when it finds no versioned key, so it gets a
            // copy, taken over only when a value was found.
            double v = versao;
            LerChaveServico(tabela, NomeServico, v, valor);
            if (!valor.isEmpty())
                versao = v;
        };
        lerAuxiliar(QStringLiteral("WSDL"), Servico);
        lerAuxiliar(QStringLiteral("SoapAction"), SoapAction);
    };
    lerNaSecao();

    QStringList visitadas;
    // While the section has no URL, its "Usar" key names the next section to search. Visited names
    // are compared without regard to case, as secaoExiste does: if A points to B and B back to A,
    // the second arrival at A is reported instead of looping forever.
    while (URL.isEmpty()) {
        if (visitadas.contains(secao, Qt::CaseInsensitive)) {
            GerarException(
                QStringLiteral("Redirecionamento circular detectado: Sessão \"%1\" no arquivo \"%2\"")
                    .arg(secao, recurso));
            return;
        }
        visitadas << secao;
        if (!secaoExiste(m_iniParams, secao)) {
            GerarException(
                QStringLiteral("Sessão \"%1\", não encontrada no arquivo \"%2\"").arg(secao, recurso));
            return;
        }
        const QString usar = m_iniParams.readString(secao, QStringLiteral("Usar")).value_or(QString());
        if (usar.isEmpty()) {
            GerarException(
                QStringLiteral("URL para o serviço \"%1\" não encontrada na sessão \"%2\" no arquivo \"%3\"")
                    .arg(NomeServico, secao, recurso));
            return;
        }
        secao = usar;
        // The failed lookup may have left 0 here, so each redirected section starts again from the
        // version the caller asked for.
        versao = Versao;
        lerNaSecao();
    }

    const QString schema = NomeServicoToNomeSchema(NomeServico);
    if (!schema.isEmpty()) {
        double versaoSchema = Versao;
        // Called for the version it writes back; the path is dropped. A schema version found
        // outranks that of the URL: asked for 4.00, with a URL at 3.10 and a 4.00 schema file, the
        // result is 4.00.
        LocalizarArquivoSchema(schema, versaoSchema);
        if (versaoSchema > 0)
            versao = versaoSchema;
    }
    // 0 means that only unversioned entries were found, and the requested version then stands.
    if (versao > 0)
        Versao = versao;
}

void TRADuDFe::LerVersaoEURLDeParams(const QString &ModeloDFe, const QString &UF,
                                     TdfeTipoAmbiente TipoAmbiente, const QString &NomeServico,
                                     double &Versao, QString &URL)
{
    QString servico, soapAction;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, soapAction);
}

// Returns VersaoBase itself when the lookup fails and the log handler took the error as handled.
double TRADuDFe::LerVersaoDeParams(const QString &ModeloDFe, const QString &UF, TdfeTipoAmbiente TipoAmbiente,
                                   const QString &NomeServico, double VersaoBase)
{
    double versao = VersaoBase;
    QString url;
    LerVersaoEURLDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
    return versao;
}

// The version the address was found for is dropped; callers that need both use
// LerVersaoEURLDeParams. The result is empty when a failed lookup was taken as handled.
QString TRADuDFe::LerURLDeParams(const QString &ModeloDFe, const QString &UF, TdfeTipoAmbiente TipoAmbiente,
                                 const QString &NomeServico, double VersaoBase)
{
    double versao = VersaoBase;
    QString url;
    LerVersaoEURLDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
    return url;
}
