/*
 * Sends commands to a SAT fiscal device through an exchangeable driver and turns its "|"-separated
 * answers into fields, status and XML documents. Each device command goes through executar:
 * AbrirComando checks the state, draws a session number and marks the component busy, an event or
 * the driver gives the answer, and FecharComando stores it in m_resposta and checks its session
 * number. The TratarRetorno methods then read m_resposta, so they must run after executar. Modelo
 * is chosen first, then Inicializar must succeed before a command is accepted. Log lines are
 * masked with the activation codes gathered in m_segredos.
 */
#include "radusat.h"

#include "cp1252.h"
#include "dfeutil.h"
#include "formatting.h"
#include "radudfeligacao.h"
#include "radudfemail.h"
#include "raduintegradorsat.h"
#include "radusatclass.h"
#include "radusatdinamico.h"
#include "radusatextratoclass.h"
#include "radusatmfe_integrador.h"
#include "satpaginacodigo.h"
#include "vx_string.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace {

// Put in front of a sale document that comes back from the device without any declaration of its
// own.
const QString kDeclaracaoUTF8SAT = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// These three tables are indexed by the enumerators' values and searched to get them back, so the
// order of the texts must follow the order of the enumerations.
const char *const kStatusLAN[] = {"CONECTADO", "NAO_CONECTADO"};
const char *const kNivelBateria[] = {"ALTO", "MEDIO", "BAIXO"};
const char *const kEstadoOperacao[] = {"DESBLOQUEADO", "BLOQUEIO_SEFAZ", "BLOQUEIO_CONTRIBUINTE",
                                       "BLOQUEIO_AUTONOMO", "BLOQUEIO_DESATIVACAO"};

// Returns the position of the text in the table, ignoring case and outer spaces: " medio " in
// kNivelBateria gives 1. An unknown text clears ok and gives 0, which callers then cast to the
// first enumerator, so ok is the only sign of a failed match.
template <size_t N> int indiceTextoSAT(const char *const (&textos)[N], const QString &s, bool &ok)
{
    const QString t = s.trimmed();
    for (size_t i = 0; i < N; ++i)
        if (t.compare(QLatin1String(textos[i]), Qt::CaseInsensitive) == 0) {
            ok = true;
            return int(i);
        }
    ok = false;
    return 0;
}

// A folder as the settings keep it: trimmed, without trailing separators.
QString pastaSemBarraSAT(const QString &valor)
{
    // Both kinds of separator are removed, however many there are: "C:/sat//" becomes "C:/sat".
    // CalcularPasta adds the single closing slash later.
    QString p = valor.trimmed();
    while (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p;
}

// The default is worked out at each read and not stored, so an unset folder follows the
// application's directory.
QString pastaPadraoSAT(const QString &valor, const char *padrao)
{
    if (!valor.isEmpty())
        return valor;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(padrao));
}

QString comBarraSAT(const QString &pasta)
{
    // An empty folder stays empty; adding a slash to it would turn a relative path into the root
    // of the disk.
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')))
        return pasta;
    return pasta + QLatin1Char('/');
}

// A device date-time "yyyymmddhhnnss"; none when it cannot be read.
QDateTime dataHoraSAT(const QString &texto)
{
    // The whole text must match the pattern: "20240307153000" is read, while a bare "20240307"
    // gives a null date-time.
    const QDateTime dh = QDateTime::fromString(texto.trimmed(), QStringLiteral("yyyyMMddHHmmss"));
    return dh.isValid() ? dh : QDateTime();
}

// Text that is not a number counts as 0, so a damaged field never raises an error. Leading zeros
// are accepted: "06000" gives 6000, which is why the return codes are compared without them.
int inteiroSAT(const QString &texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// An XML text for the device: a UTF-8 document stays as it is; any other
// gets the UTF-8 declaration (in place of the one it had).
QString paraUTF8SAT(const QString &texto)
{
    if (dfeutil::DeclaraUTF8(texto))
        return texto;
    return dfeutil::ComDeclaracaoUTF8(texto);
}

// Names of the network elements whose content is masked in the log text; the driver still receives
// the real values.
const QStringList &elementosSecretosRedeSAT()
{
    static const QStringList nomes = {QStringLiteral("senha"), QStringLiteral("proxy_senha"),
                                      QStringLiteral("codigo")};
    return nomes;
}

} // namespace

// The table is indexed directly with no range check, so valor must be one of the enumerators.
QString StatusLANToStr(TStatusLAN valor)
{
    return QLatin1String(kStatusLAN[valor]);
}

QString NivelBateriaToStr(TNivelBateria valor)
{
    return QLatin1String(kNivelBateria[valor]);
}

QString EstadoOperacaoToStr(TEstadoOperacao valor)
{
    return QLatin1String(kEstadoOperacao[valor]);
}

TNivelBateria StrToNivelBateria(bool &ok, const QString &s)
{
    // With ok false the result is the first level of the table, not a separate "unknown" value.
    return TNivelBateria(indiceTextoSAT(kNivelBateria, s, ok));
}

TEstadoOperacao StrToEstadoOperacao(bool &ok, const QString &s)
{
    return TEstadoOperacao(indiceTextoSAT(kEstadoOperacao, s, ok));
}

// ---- TRADuSATConfig ------------------------------------------------------------

namespace {
// Rejects a null owner as well as one of another class, since dynamic_cast gives null for both. It
// also works while TRADuSAT is still building its members, because its QObject base is complete by
// then.
TRADuSAT *donoSAT(QObject *AOwner)
{
    auto *sat = dynamic_cast<TRADuSAT *>(AOwner);
    if (!sat)
        throw ERADuSATErro(QStringLiteral("Dono de TRADuSATConfig deve ser TRADuSAT"));
    return sat;
}
} // namespace

// The parent is set in the body, after donoSAT has accepted the owner. From then on the owner
// deletes this object, as Qt does with children.
TRADuSATConfig::TRADuSATConfig(QObject *AOwner) : QObject(nullptr), m_sat(donoSAT(AOwner))
{
    setParent(AOwner);
    setObjectName(QStringLiteral("RADuSATConfig"));
}

// Turning the option off resets only code page 65001 to 0; another page, such as 1252, is kept.
void TRADuSATConfig::setEhUTF8(bool valor)
{
    if (valor)
        m_paginaDeCodigo = 65001;
    else if (m_paginaDeCodigo == 65001)
        m_paginaDeCodigo = 0;
}

// The choice is stored here and also handed at once to the component's SSL object, so both agree.
void TRADuSATConfig::setXmlSignLib(TSSLXmlSignLib valor)
{
    m_xmlSignLib = valor;
    m_sat->SSL().setSSLXmlSignLib(valor);
}

// ---- TRADuSATConfigArquivos -------------------------------------------------

TRADuSATConfigArquivos::TRADuSATConfigArquivos(QObject *AOwner) : QObject(nullptr), m_sat(donoSAT(AOwner))
{
    setParent(AOwner);
    setObjectName(QStringLiteral("RADuSATConfigArquivos"));
}

// Keeps the rule that a day folder exists only inside a month folder: switching months off
// switches days off, and setSepararPorDia switches months on. CalcularPasta relies on it when it
// nests the day under the month.
void TRADuSATConfigArquivos::setSepararPorMes(bool valor)
{
    m_separarPorMes = valor;
    if (!valor)
        m_separarPorDia = false;
}

void TRADuSATConfigArquivos::setSepararPorDia(bool valor)
{
    m_separarPorDia = valor;
    if (valor)
        m_separarPorMes = true;
}

// Never empty: without a configured folder it gives "Vendas" under the application's directory.
QString TRADuSATConfigArquivos::PastaCFeVenda() const
{
    return pastaPadraoSAT(m_pastaCFeVenda, "Vendas");
}

void TRADuSATConfigArquivos::setPastaCFeVenda(const QString &valor)
{
    m_pastaCFeVenda = pastaSemBarraSAT(valor);
}

QString TRADuSATConfigArquivos::PastaCFeCancelamento() const
{
    return pastaPadraoSAT(m_pastaCFeCancelamento, "Cancelamentos");
}

void TRADuSATConfigArquivos::setPastaCFeCancelamento(const QString &valor)
{
    m_pastaCFeCancelamento = pastaSemBarraSAT(valor);
}

QString TRADuSATConfigArquivos::PastaEnvio() const
{
    return pastaPadraoSAT(m_pastaEnvio, "Enviado");
}

void TRADuSATConfigArquivos::setPastaEnvio(const QString &valor)
{
    m_pastaEnvio = pastaSemBarraSAT(valor);
}

// Builds the folder level by level: base, CNPJ, "CFe", year, month, day, each level only if its
// option is on. With base "D:/sat", model, year, month and day on, 7 March 2024 gives
// "D:/sat/CFe/2024/03/07/". It only composes the path; the NomeArquivo methods create it.
QString TRADuSATConfigArquivos::CalcularPasta(const QString &APasta, const QString &ACNPJ,
                                              const QDate &AData) const
{
    QString pasta = comBarraSAT(APasta.trimmed().isEmpty() ? PastaCFeVenda() : APasta.trimmed());
    if (SepararPorCNPJ) {
        QString cnpj = dfeutil::SomenteDigitos(ACNPJ);
        // A document without a CNPJ is filed under the configured issuer; if that is empty too,
        // the level is left out.
        if (cnpj.isEmpty())
            cnpj = dfeutil::SomenteDigitos(m_sat->Config().emit_CNPJ);
        if (!cnpj.isEmpty())
            pasta += cnpj + QLatin1Char('/');
    }
    if (SepararPorModelo)
        pasta += QStringLiteral("CFe/");
    if (SepararPorAno || m_separarPorMes || m_separarPorDia) {
        // A document with no valid date yet is filed under today's date.
        const QDate data = AData.isValid() ? AData : QDate::currentDate();
        const QString ano = QString::number(data.year()).rightJustified(4, QLatin1Char('0'));
        const QString mes = QString::number(data.month()).rightJustified(2, QLatin1Char('0'));
        if (SepararPorAno)
            pasta += ano + QLatin1Char('/');
        if (m_separarPorMes) {
            // Without a year folder the month carries the year, so that months of different years
            // do not mix: "202403/" instead of "2024/03/".
            pasta += (SepararPorAno ? mes : ano + mes) + QLatin1Char('/');
            if (m_separarPorDia)
                pasta += QString::number(data.day()).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/');
        }
    }
    // For an invalid date the handler receives a null date-time, not the current date used for the
    // folders above. The closing slash is checked again afterwards because callers append the file
    // name directly.
    if (m_sat->OnCalcPath)
        m_sat->OnCalcPath(pasta, ACNPJ, AData.isValid() ? AData.startOfDay() : QDateTime());
    return comBarraSAT(pasta);
}

// ---- TRADuSATResposta --------------------------------------------------------

void TRADuSATResposta::Clear()
{
    NumeroSessao = 0;
    CodigoRetorno = 0;
    CodigoAlerta = 0;
    MensagemRetorno.clear();
    CodigoSEFAZ = 0;
    MensagemSEFAZ.clear();
    RetornoLista.clear();
    RetornoTexto.clear();
}

// Splits an answer laid out as session, code, optional alert, message, SEFAZ code, SEFAZ message.
// "123|06000|0000|Ok|100|Aceito" gives session 123, code 6000, alert 0, message "Ok", SEFAZ code
// 100 and its text "Aceito".
void TRADuSATResposta::setRetornoSAT(const QString &AValue)
{
    // Everything is reset first, so a short answer cannot keep fields of the previous one. An
    // empty answer therefore ends with session 0 and code 0, which VerificarSessao compares like
    // any other.
    Clear();
    RetornoTexto = AValue;
    RetornoLista = AValue.split(QLatin1Char('|'));
    const qsizetype n = RetornoLista.size();
    if (n >= 2) {
        NumeroSessao = inteiroSAT(RetornoLista[0]);
        CodigoRetorno = inteiroSAT(RetornoLista[1]);
    }
    // p is the position of the message: 2 when the answer has no alert field, 3 when the third
    // field consists of exactly four digits and is taken as the alert.
    int p = 2;
    if (n >= 3) {
        const QString campo = RetornoLista[2].trimmed();
        if (campo.size() == 4 && dfeutil::SoDigitos(campo)) {
            CodigoAlerta = campo.toInt();
            p = 3;
        }
    }
    // Fields p to p + 2 must all exist. Otherwise the whole text becomes the message, so the
    // caller still has something to show.
    if (n > p + 2) {
        MensagemRetorno = TrechoParaMensagem(RetornoLista[p].trimmed());
        CodigoSEFAZ = inteiroSAT(RetornoLista[p + 1]);
        MensagemSEFAZ = TrechoParaMensagem(RetornoLista[p + 2].trimmed());
    } else {
        MensagemRetorno = TrechoParaMensagem(AValue);
    }
}

// ---- TRADuSATStatus -------------------------------------------------------------

void TRADuSATStatus::Clear()
{
    *this = TRADuSATStatus();
}

// ---- TRADuSAT -----------------------------------------------------------------

TRADuSAT::TRADuSAT(QObject *AOwner)
    : QObject(AOwner), m_config(new TRADuSATConfig(this)), m_configArquivos(new TRADuSATConfigArquivos(this)),
      m_ssl(std::make_unique<TDFeSSL>()), m_sat(std::make_unique<TRADuSATClass>(this))
{
}

// The driver is finalised first, then the extract is unlinked, and the driver object goes last,
// while the members it can reach through its owner pointer still exist.
TRADuSAT::~TRADuSAT()
{
    // Freeing an initialised component releases the driver's library.
    try {
        // An exception leaving a destructor would end the program, so a failure to release the
        // library is swallowed here.
        DesInicializar();
    } catch (...) {
    }
    // The link is undone only if the extract still points to this component. The member is emptied
    // before the extract is told, so nothing called from there finds the old link.
    if (m_extrato && m_extrato->RADuSAT() == this) {
        TRADuSATExtratoClass *extrato = m_extrato.data();
        m_extrato = nullptr;
        extrato->setRADuSAT(nullptr);
    }
    m_sat.reset();
}

TRADuMail *TRADuSAT::MAIL() const
{
    return m_mail.data();
}

void TRADuSAT::setMAIL(TRADuMail *valor)
{
    m_mail = valor;
}

raduintegrador::TRADuIntegrador *TRADuSAT::Integrador() const
{
    return m_integrador.data();
}

// Must be set before setModelo is asked for mfe_Integrador_XML, which is refused without it.
void TRADuSAT::setIntegrador(raduintegrador::TRADuIntegrador *valor)
{
    m_integrador = valor;
}

TRADuSATExtratoClass *TRADuSAT::Extrato() const
{
    return m_extrato.data();
}

// Both objects hold the link, so the helper is given the extract's getter and setter along with
// the member of this side.
void TRADuSAT::setExtrato(TRADuSATExtratoClass *valor)
{
    radudfeligacao::Ligar(this, m_extrato, valor, &TRADuSATExtratoClass::RADuSAT,
                          [](TRADuSATExtratoClass &extrato, TRADuSAT *sat) { extrato.setRADuSAT(sat); });
}

// The new driver is built in a local variable and moved in at the end, so a constructor that
// throws leaves the old driver in place. The old one is destroyed without being finalised, hence
// setModelo's check that nothing is initialised. A new model needs its own case here, or m_sat
// would become null.
void TRADuSAT::criarDriver(TRADuSATModelo AModelo)
{
    std::unique_ptr<TRADuSATClass> novo;
    switch (AModelo) {
    case satDinamico_cdecl:
        novo = std::make_unique<TRADuSATDinamico_cdecl>(this);
        break;
    case satDinamico_stdcall:
        novo = std::make_unique<TRADuSATDinamico_stdcall>(this);
        break;
    case mfe_Integrador_XML:
        novo = std::make_unique<TRADuSATMFe_integrador_XML>(this);
        break;
    case satNenhum:
        novo = std::make_unique<TRADuSATClass>(this);
        break;
    }
    m_sat = std::move(novo);
}

void TRADuSAT::setModelo(TRADuSATModelo valor)
{
    // Setting the current model again is accepted even while initialised, because this test comes
    // before the checks that throw.
    if (valor == m_modelo)
        return;
    if (m_inicializado)
        throw ERADuSATErro(QStringLiteral("Não é possível mudar o Modelo com o SAT Inicializado"));
    if (valor == mfe_Integrador_XML && !m_integrador)
        throw ERADuSATErro(QStringLiteral("Componente RADuIntegrador não atribuido a RADuSAT"));
    // m_modelo changes only after the driver exists, so the two stay in step when criarDriver
    // throws.
    criarDriver(valor);
    m_modelo = valor;
}

void TRADuSAT::setNomeDLL(const QString &valor)
{
    if (valor == m_nomeDLL)
        return;
    // Example: " libs/ " becomes "libs/SAT.DLL", while "libs/sat.so" is kept as it is. An empty
    // name stays empty.
    QString nome = valor.trimmed();
    // A name without a file part names the library's folder.
    if (nome.endsWith(QLatin1Char('/')) || nome.endsWith(QLatin1Char('\\')))
        nome += QStringLiteral("SAT.DLL");
    m_nomeDLL = nome;
}

void TRADuSAT::Inicializar()
{
    // A repeated call does nothing, so the library is not loaded twice.
    if (m_inicializado)
        return;
    try {
        m_sat->InitializeDriver();
    } catch (...) {
        // Nothing stays half bound: the next attempt loads the library anew
        // (a corrected NomeDLL included).
        m_sat->FinalizeDriver();
        throw;
    }
    // Set last, so after a failed load VerificarInicializado keeps refusing commands.
    m_inicializado = true;
}

void TRADuSAT::DesInicializar()
{
    if (!m_inicializado)
        return;
    // The guard clears the flag even if FinalizeDriver throws; otherwise the next Inicializar
    // would return early and load nothing.
    auto limpar = qScopeGuard([this] { m_inicializado = false; });
    m_sat->FinalizeDriver();
}

// Asks the handler each time, so the code may change between calls. Without a handler it returns
// an empty text.
QString TRADuSAT::codigoDeAtivacao()
{
    QString codigo;
    if (OnGetcodigoDeAtivacao)
        OnGetcodigoDeAtivacao(codigo);
    // Each different code is remembered, and old ones stay in the list, so log lines that mention
    // an earlier code are still masked. Blank codes are left out, since there is nothing in them
    // to hide.
    if (!codigo.trimmed().isEmpty() && !m_segredos.contains(codigo))
        m_segredos << codigo;
    return codigo;
}

// ---- Log ------------------------------------------------------------------------

void TRADuSAT::RegistrarLog(const QString &ALinha)
{
    // Masking comes before both outputs, so the handler and the file receive the same hidden text.
    const QString linha = dfeutil::OcultarSegredos(ALinha, m_segredos);
    bool tratado = false;
    if (OnGravarLog)
        OnGravarLog(linha, tratado);
    // The line goes to the file unless a handler has set tratado.
    if (!tratado)
        GravarLogEmArquivo(linha);
}

void TRADuSAT::GravarLogEmArquivo(const QString &ALinha)
{
    if (ArqLOG.isEmpty())
        return;
    QFile f(ArqLOG);
    // A log file that cannot be opened is passed over silently, so that logging does not interrupt
    // a fiscal command. The file is opened and closed for each line.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString linha = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) +
                          QStringLiteral(" - ") + ALinha;
    f.write(linha.toUtf8() + '\n');
}

// Used for drivers whose answers are not UTF-8. Page 0 means the system's encoding; pages other
// than 65001 and 1252 are converted by name, so 850 is looked up as "CP850". If that conversion
// fails, the system's encoding is used instead.
QString TRADuSAT::DecodificarResposta(const QByteArray &ARetorno) const
{
    const int pagina = m_config->PaginaDeCodigo();
    switch (pagina) {
    case 0:
        return QString::fromLocal8Bit(ARetorno);
    case 65001:
        return QString::fromUtf8(ARetorno);
    case 1252:
        return rtl::fromCp1252(ARetorno);
    default: {
        bool ok = false;
        const QByteArray nome = "CP" + QByteArray::number(pagina);
        const QByteArray utf8 = satpaginacodigo::Converter(ARetorno, nome.constData(), "UTF-8", &ok);
        return ok ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(ARetorno);
    }
    }
}

// ---- Command frame --------------------------------------------------------------

void TRADuSAT::VerificarInicializado() const
{
    if (!m_inicializado)
        throw ERADuSATErro(QStringLiteral("RADuSAT não foi inicializado corretamente"));
}

void TRADuSAT::SortearNumeroSessao()
{
    // The upper bound is exclusive, so the number drawn lies between 0 and 999998. The handler is
    // called after the draw and sees that number.
    m_numeroSessao = int(QRandomGenerator::global()->bounded(999999));
    if (OnGetNumeroSessao)
        OnGetNumeroSessao(m_numeroSessao);
}

void TRADuSAT::setAguardandoResposta(bool valor)
{
    // The event fires only on a real change, and after the flag has its new value, so a handler
    // that reads the state finds it up to date.
    if (valor == m_aguardandoResposta)
        return;
    m_aguardandoResposta = valor;
    if (OnAguardandoRespostaChange)
        OnAguardandoRespostaChange();
}

// Opens a command. Both checks come before a new number is drawn, so a refused call leaves the
// running command's session number untouched.
void TRADuSAT::AbrirComando(const QString &AComando)
{
    VerificarInicializado();
    // Also stops a command started from an event handler while another is still waiting for its
    // answer.
    if (m_aguardandoResposta)
        throw ERADuSATErro(
            QStringLiteral("SAT ocupado!\r\nAguardando resposta da sessão %1").arg(m_numeroSessao));
    // The code of this command is known before its first log line.
    codigoDeAtivacao();
    m_comando = dfeutil::OcultarSegredos(AComando, m_segredos);
    // Cleared for each new command; ConsultarNumeroSessao sets it again right after this method
    // returns.
    m_sessaoRecuperando = 0;
    SortearNumeroSessao();
    m_respostaComando.clear();
    QString linha = QStringLiteral("NumeroSessao: ") + QString::number(m_numeroSessao);
    if (!m_comando.isEmpty())
        linha += QStringLiteral(" - Comando: ") + m_comando;
    RegistrarLog(linha);
    // Comes last, so an exception in the steps above leaves the component free for the next
    // command.
    setAguardandoResposta(true);
}

QString TRADuSAT::FecharComando(const QString &ARetorno, bool AVerificarSessao)
{
    m_respostaComando = ARetorno;
    // The busy flag must fall before VerificarSessao runs, because that may send
    // ConsultarNumeroSessao, which AbrirComando would refuse as busy.
    setAguardandoResposta(false);
    m_comando.clear();
    QString linha = QStringLiteral("NumeroSessao: ") + QString::number(m_numeroSessao);
    if (!ARetorno.isEmpty())
        linha += QStringLiteral(" - Resposta:") + ARetorno;
    RegistrarLog(linha);
    // VerificarSessao and the TratarRetorno methods read m_resposta, so the answer is split before
    // they run.
    m_resposta.setRetornoSAT(ARetorno);
    if (AVerificarSessao)
        VerificarSessao();
    // Not ARetorno: if the session check fetched the lost answer with a nested command, the member
    // now holds that one, and the caller receives it as the answer to its own command.
    return m_respostaComando;
}

// Compares the answer's session with the one sent and, if asked to, fetches the lost answer.
// Suppose 123 was sent and 456 came back: s becomes 123 and a query for 123 goes out under a new
// number, say 777. An answer carrying 123 then counts as recovered; one carrying another number
// leads to a further query.
void TRADuSAT::VerificarSessao()
{
    int &s = m_sessaoRecuperando;
    int &t = m_tentativasSessao;
    const int retornada = m_resposta.NumeroSessao;
    if (retornada != m_numeroSessao && s >= 0 && s != retornada) {
        // The first mismatch fixes the session to recover. Later rounds keep it, although
        // m_numeroSessao then belongs to the query.
        if (s == 0)
            s = m_numeroSessao;
        const QString msg = QStringLiteral("ERRO: Sessao retornada pelo SAT [%1], diferente da enviada [%2].")
                                .arg(retornada)
                                .arg(m_numeroSessao);
        RegistrarLog(QStringLiteral("   ") + msg);
        // With validation off the mismatch is only logged, and the answer is used as it came.
        if (ValidarNumeroSessaoResposta) {
            ++t;
            // With NumeroTentativasValidarSessao at 3, three queries are sent and the fourth
            // mismatch raises the error.
            if (t > NumeroTentativasValidarSessao) {
                // The next command starts its own count.
                t = 0;
                throw ERADuSATErro(msg);
            }
            RegistrarLog(QStringLiteral("   Consultando Sessao [%1], tentativa: %2").arg(s).arg(t));
            // This calls back into executar and, through it, into this method. The number is
            // passed by value because AbrirComando sets m_sessaoRecuperando, which s refers to,
            // back to 0.
            ConsultarNumeroSessao(s);
            // The nested check has already reset the count and raised OnMensagemSEFAZ for its
            // answer, so going on would report it twice.
            return;
        }
    } else if (retornada != m_numeroSessao && s == retornada && s > 0) {
        RegistrarLog(QStringLiteral("   Sessao [%1] recuperada com sucesso").arg(s));
    } else if (retornada == m_numeroSessao && m_resposta.CodigoRetorno == 11003 && s > 0 && t > 0) {
        // Reached only during a recovery, when t is above 0: the query itself was answered
        // properly, but with code 11003. A query made directly by the application gets the same
        // code as a plain answer, without an exception.
        t = 0;
        throw ERADuSATErro(QStringLiteral("ERRO: SAT nao respondeu a sessao [%1]").arg(s));
    }
    t = 0;
    if (OnMensagemSEFAZ && (m_resposta.CodigoSEFAZ > 0 || !m_resposta.MensagemSEFAZ.isEmpty()))
        OnMensagemSEFAZ(m_resposta.CodigoSEFAZ, m_resposta.MensagemSEFAZ);
}

// The frame shared by the device commands. ADepoisDeAbrir runs once the session number is known,
// AEvento may supply the answer, ADriver is called only if it did not, and AAntesDeFechar runs
// while the command is still open. The callbacks may capture locals by reference, since all of
// them finish before this returns.
QString TRADuSAT::executar(const QString &AComando, const std::function<void(QString &)> &AEvento,
                           const std::function<QByteArray()> &ADriver,
                           const std::function<void()> &ADepoisDeAbrir,
                           const std::function<void()> &AAntesDeFechar)
{
    // Outside the try on purpose: if a command is refused because another is running, the handler
    // below must not close that other one.
    AbrirComando(AComando);
    QString retorno;
    try {
        if (ADepoisDeAbrir)
            ADepoisDeAbrir();
        if (AEvento)
            AEvento(retorno);
        // An event that fills the answer replaces the driver altogether. Its text is already a
        // QString, so only the driver's bytes need decoding.
        if (retorno.isEmpty()) {
            const QByteArray bytes = ADriver();
            retorno = m_sat->RespostaEmUTF8() ? QString::fromUtf8(bytes) : DecodificarResposta(bytes);
        }
        if (AAntesDeFechar)
            AAntesDeFechar();
    } catch (...) {
        // The busy flag is cleared and the log closed, and the empty answer
        // goes through the session check like any other; the driver's error
        // passes on afterwards.
        FecharComando(QString());
        throw;
    }
    return FecharComando(retorno);
}

// The device has signed the document: a file that cannot be written is
// logged, never raised, so the caller still gets the answer and the
// document in memory.
void TRADuSAT::registrarFalhaGravacao(bool gravado, const QString &arquivo)
{
    if (!gravado)
        RegistrarLog(QStringLiteral("  Erro ao gravar o arquivo: ") + arquivo);
}

// Stores what is about to be sent. Its callers use it before the driver is called, so a failure
// may raise an error and stop the command, unlike a failure to store a received document.
void TRADuSAT::gravarEnvio(const QString &ArquivoNome, const QString &ADados, const QString &ALog)
{
    QFile f(ArquivoNome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ADados.toUtf8()) < 0)
        throw ERADuSATErro(QStringLiteral("Erro ao gravar o arquivo: ") + ArquivoNome);
    RegistrarLog(ALog + ArquivoNome);
}

// ---- Commands ---------------------------------------------------------------------

QString TRADuSAT::AssociarAssinatura(const QString &CNPJvalue, const QString &assinaturaCNPJs)
{
    // The CNPJ is reduced to its digits once, so the log and the driver get the same value.
    const QString cnpj = dfeutil::SomenteDigitos(CNPJvalue);
    return executar(QStringLiteral("AssociarAssinatura( ") + cnpj + QStringLiteral(", ") + assinaturaCNPJs +
                        QStringLiteral(" )"),
                    {}, [&] { return m_sat->AssociarAssinatura(cnpj, assinaturaCNPJs); });
}

QString TRADuSAT::AtivarSAT(int subComando, const QString &CNPJ, int cUF)
{
    const QString cnpj = dfeutil::SomenteDigitos(CNPJ);
    return executar(QStringLiteral("AtivarSAT( %1, %2, %3 )").arg(subComando).arg(cnpj).arg(cUF), {},
                    [&] { return m_sat->AtivarSAT(subComando, cnpj, cUF); });
}

QString TRADuSAT::AtualizarSoftwareSAT()
{
    return executar(QStringLiteral("AtualizarSoftwareSAT"), {},
                    [&] { return m_sat->AtualizarSoftwareSAT(); });
}

QString TRADuSAT::BloquearSAT()
{
    return executar(QStringLiteral("BloquearSAT"), {}, [&] { return m_sat->BloquearSAT(); });
}

QString TRADuSAT::DesbloquearSAT()
{
    return executar(QStringLiteral("DesbloquearSAT"), {}, [&] { return m_sat->DesbloquearSAT(); });
}

QString TRADuSAT::ComunicarCertificadoICPBRASIL(const QString &certificado)
{
    return executar(QStringLiteral("ComunicarCertificadoICPBRASIL( ") + certificado + QStringLiteral(" )"),
                    {}, [&] { return m_sat->ComunicarCertificadoICPBRASIL(certificado); });
}

// Cancels the sale held in m_cfe, so that document must still be the one the device signed, with
// its ID filled.
QString TRADuSAT::CancelarUltimaVenda()
{
    PrepararCFeCanc();
    const QString dados = QString::fromUtf8(m_cfeCanc.GerarXML(true));
    return CancelarUltimaVenda(m_cfeCanc.infCFe.chCanc, dados);
}

QString TRADuSAT::CancelarUltimaVenda(const QString &chave, const QString &dadosCancelamento)
{
    const QString c = chave.trimmed();
    QString dados = dadosCancelamento.trimmed();
    if (c.isEmpty())
        throw ERADuSATErro(QStringLiteral("Parâmetro: \"chave\" não informado"));
    if (dados.isEmpty())
        throw ERADuSATErro(QStringLiteral("Parâmetro: \"dadosCancelamento\" não informado"));
    // Done before saving, so the stored file has the same text as the one sent to the device.
    dados = paraUTF8SAT(dados);
    // Saved before the command is opened: if writing fails, no session number has been drawn and
    // the component is not busy.
    if (m_configArquivos->SalvarEnvio)
        gravarEnvio(NomeArquivoCFeCanc(m_configArquivos->PastaEnvio(), QString(), QStringLiteral(".xml"),
                                       QStringLiteral("-env")),
                    dados, QStringLiteral("  Gravando XML Cancelamento enviado: "));
    // Stays empty without a handler, which executar tests for; calling an empty std::function
    // would throw.
    std::function<void(QString &)> evento;
    if (OnCancelarUltimaVenda)
        evento = [&](QString &r) { OnCancelarUltimaVenda(dados, r); };
    const QString r = executar(QStringLiteral("CancelarUltimaVenda( ") + c + QStringLiteral(", ") + dados +
                                   QStringLiteral(" )"),
                               evento, [&] { return m_sat->CancelarUltimaVenda(c, dados); });
    // Works on m_resposta, which after a recovery holds the recovered answer.
    TratarRetornoCancelamento();
    return r;
}

QString TRADuSAT::ConfigurarInterfaceDeRede(const QString &dadosConfiguracao)
{
    QString dados = dadosConfiguracao;
    // A given configuration is also loaded into m_rede, so the memory matches what is sent. A
    // blank text means that the current m_rede is sent.
    if (!dados.trimmed().isEmpty())
        m_rede.SetAsXMLString(dados.toUtf8());
    else
        dados = QString::fromUtf8(m_rede.AsXMLString());
    // The network's passwords stay out of the log.
    const QString noLog = dfeutil::MascararElementos(dados, elementosSecretosRedeSAT());
    return executar(QStringLiteral("ConfigurarInterfaceDeRede( ") + noLog + QStringLiteral(" )"), {},
                    [&] { return m_sat->ConfigurarInterfaceDeRede(dados); });
}

// Asks the device again for the answer to an earlier session. VerificarSessao uses it for
// recovery, and applications may call it directly.
QString TRADuSAT::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    std::function<void(QString &)> evento;
    if (OnConsultarNumeroSessao)
        evento = [&](QString &r) { OnConsultarNumeroSessao(QString::number(cNumeroDeSessao), r); };
    const QString r = executar(
        QStringLiteral("ConsultarNumeroSessao( %1 )").arg(cNumeroDeSessao), evento,
        [&] { return m_sat->ConsultarNumeroSessao(cNumeroDeSessao); },
        [&] { m_sessaoRecuperando = cNumeroDeSessao; });
    // The recovered answer may belong to a sale or to a cancellation. Each method checks its own
    // return code, 6000 or 7000, so at most one of them acts.
    TratarRetornoVenda();
    TratarRetornoCancelamento();
    return r;
}

QString TRADuSAT::ConsultarSAT()
{
    std::function<void(QString &)> evento;
    if (OnConsultarSAT)
        evento = [&](QString &r) { OnConsultarSAT(r); };
    return executar(QStringLiteral("ConsultarSAT"), evento, [&] { return m_sat->ConsultarSAT(); });
}

QString TRADuSAT::ConsultarStatusOperacional()
{
    std::function<void(QString &)> evento;
    if (OnConsultaStatusOperacional)
        evento = [&](QString &r) { OnConsultaStatusOperacional(r); };
    const QString r = executar(QStringLiteral("ConsultarStatusOperacional"), evento,
                               [&] { return m_sat->ConsultarStatusOperacional(); });
    // Only an answer with code 10000 changes the stored status and network data; after any other,
    // the old values remain.
    TratarRetornoStatus();
    return r;
}

QString TRADuSAT::EnviarDadosVenda()
{
    return EnviarDadosVenda(QString::fromUtf8(m_cfe.GerarXML(true)));
}

QString TRADuSAT::EnviarDadosVenda(const QString &dadosVenda)
{
    QString dados = dadosVenda.trimmed();
    if (dados.isEmpty())
        throw ERADuSATErro(QStringLiteral("Parâmetro: \"dadosVenda\" não informado"));
    dados = paraUTF8SAT(dados);
    std::function<void(QString &)> evento;
    if (OnEnviarDadosVenda)
        evento = [&](QString &r) { OnEnviarDadosVenda(dados, r); };
    // Started in the callback after opening and read in the one before closing, so it must outlive
    // both.
    QElapsedTimer relogio;
    const QString r = executar(
        QStringLiteral("EnviarDadosVenda( ") + dados + QStringLiteral(" )"), evento,
        [&] { return m_sat->EnviarDadosVenda(dados); },
        [&] {
            if (m_configArquivos->SalvarEnvio) {
                // The name comes from the time and the session number, for example prefix +
                // "20240307153000-001234", instead of the document ID that NomeArquivoCFe would
                // use for an empty name.
                const QString nome = m_configArquivos->PrefixoArqCFe +
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                                     QLatin1Char('-') +
                                     QString::number(m_numeroSessao).rightJustified(6, QLatin1Char('0'));
                gravarEnvio(NomeArquivoCFe(m_configArquivos->PastaEnvio(), nome, QStringLiteral(".xml"),
                                           QStringLiteral("-env")),
                            dados, QStringLiteral("  Gravando XML Venda enviado: "));
            }
            RegistrarLog(QStringLiteral("  Inicio do Envio"));
            // Started after the file is written and logged, so the logged time covers the event or
            // the driver but not the saving.
            relogio.start();
        },
        [&] {
            RegistrarLog(QStringLiteral("  Tempo de Processamento: ") +
                         rtl::FormatFloat(QStringLiteral("##0.000"), double(relogio.elapsed()) / 1000.0) +
                         QStringLiteral(" segundos"));
        });
    TratarRetornoVenda();
    return r;
}

// Returns the decoded log from field 5, or nothing unless the code is 15000 and the field exists.
// The text executar returns is not needed, because m_resposta has the same answer already split.
QByteArray TRADuSAT::extrairLogsBytes()
{
    std::function<void(QString &)> evento;
    if (OnExtrairLogs)
        evento = [&](QString &r) { OnExtrairLogs(r); };
    executar(QStringLiteral("ExtrairLogs"), evento, [&] { return m_sat->ExtrairLogs(); });
    if (m_resposta.RetornoLista.size() > 5 && m_resposta.CodigoRetorno == 15000)
        return dfeutil::DecodificarBase64(m_resposta.RetornoLista[5]);
    return QByteArray();
}

void TRADuSAT::ExtrairLogs(QIODevice &Stream)
{
    const QByteArray log = extrairLogsBytes();
    // The condition is tested again because empty bytes could also be an empty log. After a failed
    // command the caller's stream keeps its content.
    if (m_resposta.RetornoLista.size() <= 5 || m_resposta.CodigoRetorno != 15000)
        return;
    // The log becomes the whole content of the stream.
    if (auto *buffer = qobject_cast<QBuffer *>(&Stream)) {
        // QBuffer ignores setData while it is open, so it is closed, filled and opened again,
        // which also puts the position at the start.
        buffer->close();
        buffer->setData(log);
        buffer->open(QIODevice::ReadWrite);
        return;
    }
    // Shortened to nothing first; otherwise the end of a longer old content would remain after the
    // new log.
    if (auto *arquivo = qobject_cast<QFileDevice *>(&Stream))
        arquivo->resize(0);
    Stream.seek(0);
    Stream.write(log);
    // Back to the start, so the caller can read the log at once.
    Stream.seek(0);
}

void TRADuSAT::ExtrairLogs(QStringList &Lista)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ExtrairLogs(buffer);
    QString texto = QString::fromUtf8(buffer.data());
    // Line ends are unified before splitting, and the empty item after the last one is dropped:
    // "a\r\nb\r\n" gives "a" and "b". A failed extraction leaves an empty buffer and so an empty
    // list.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Lista = texto.split(QLatin1Char('\n'));
    if (!Lista.isEmpty() && Lista.last().isEmpty())
        Lista.removeLast();
}

void TRADuSAT::ExtrairLogs(const QString &NomeArquivo)
{
    // Checked before the device is asked, so a missing name costs no command.
    if (NomeArquivo.trimmed().isEmpty())
        throw ERADuSATErro(QStringLiteral("Nome para Arquivo de Log não especificado"));
    QStringList lista;
    // The log is fetched before the file is opened for truncation, so an exception from the
    // command leaves an existing file as it was.
    ExtrairLogs(lista);
    QFile f(NomeArquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ERADuSATErro(QStringLiteral("Erro ao gravar o arquivo: ") + NomeArquivo);
    for (const QString &linha : std::as_const(lista))
        f.write(linha.toUtf8() + '\n');
}

QString TRADuSAT::TesteFimAFim(const QString &dadosVenda)
{
    // The data goes out as given, without the trimming and UTF-8 declaration that EnviarDadosVenda
    // applies.
    const QString r = executar(
        QStringLiteral("TesteFimAFim(") + dadosVenda + QStringLiteral(" )"), {},
        [&] { return m_sat->TesteFimAFim(dadosVenda); },
        [&] {
            if (!m_configArquivos->SalvarEnvio)
                return;
            const QString nome = m_configArquivos->PrefixoArqCFe +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                                 QLatin1Char('-') +
                                 QString::number(m_numeroSessao).rightJustified(6, QLatin1Char('0'));
            gravarEnvio(NomeArquivoCFe(m_configArquivos->PastaEnvio(), nome, QStringLiteral(".xml"),
                                       QStringLiteral("-teste-env")),
                        dadosVenda, QStringLiteral("  Gravando XML TesteFimAFim enviado: "));
        });
    if (m_resposta.CodigoRetorno == 9000 && m_resposta.RetornoLista.size() > 5) {
        // The returned test document replaces the sale held in m_cfe, and the file name below is
        // taken from it.
        m_cfe.SetAsXMLString(dfeutil::DecodificarBase64(m_resposta.RetornoLista[5]));
        if (m_configArquivos->SalvarCFe) {
            const QString arquivo = NomeArquivoCFe(m_configArquivos->PastaCFeVenda(), QString(),
                                                   QStringLiteral(".xml"), QStringLiteral("-teste"));
            const bool gravado = m_cfe.GravarArquivo(arquivo);
            RegistrarLog(QStringLiteral("  Gravando XML TesteFimAFim recebido: ") + arquivo);
            registrarFalhaGravacao(gravado, arquivo);
        }
    }
    return r;
}

QString TRADuSAT::TrocarCodigoDeAtivacao(const QString &codigoDeAtivacao, int opcao,
                                         const QString &novoCodigo)
{
    // Both codes must be known as secrets before executar, since the command text logged there
    // contains them. Codes already listed are not added again.
    for (const QString &codigo : {codigoDeAtivacao, novoCodigo})
        if (!codigo.trimmed().isEmpty() && !m_segredos.contains(codigo))
            m_segredos << codigo;
    return executar(QStringLiteral("TrocarCodigoDeAtivacao(") + codigoDeAtivacao + QStringLiteral(", ") +
                        QString::number(opcao) + QStringLiteral(", ") + novoCodigo + QStringLiteral(" )"),
                    {}, [&] { return m_sat->TrocarCodigoDeAtivacao(codigoDeAtivacao, opcao, novoCodigo); });
}

// ---- Answers ---------------------------------------------------------------------

void TRADuSAT::TratarRetornoVenda()
{
    // Field 6 is read below, so at least seven fields are needed: session, code, alert, message,
    // SEFAZ code, SEFAZ message and the document in Base64.
    if (m_resposta.CodigoRetorno != 6000 || m_resposta.RetornoLista.size() <= 6)
        return;
    QByteArray xml = dfeutil::DecodificarBase64(m_resposta.RetornoLista[6]);
    // The declaration is added only when no complete "<? ... ?>" is found, so a document never
    // ends up with two.
    const qsizetype abre = xml.indexOf("<?");
    if (abre < 0 || xml.indexOf("?>", abre) < 0)
        xml.prepend(kDeclaracaoUTF8SAT.toUtf8());
    // The signed document replaces the one sent. This must come before the file name is built,
    // which uses its ID, issuer and date, and it lets PrepararCFeCanc cancel the sale later.
    m_cfe.SetAsXMLString(xml);
    if (m_configArquivos->SalvarCFe) {
        const QString arquivo =
            NomeArquivoCFe(m_configArquivos->PastaCFeVenda(), QString(), QStringLiteral(".xml"), QString());
        const bool gravado = m_cfe.GravarArquivo(arquivo);
        // The path is logged in either case; a failed write adds a second line.
        RegistrarLog(QStringLiteral("  Gravando XML Venda recebido: ") + arquivo);
        registrarFalhaGravacao(gravado, arquivo);
    }
}

void TRADuSAT::TratarRetornoCancelamento()
{
    if (m_resposta.CodigoRetorno != 7000 || m_resposta.RetornoLista.size() <= 6)
        return;
    // Loaded before the name is built, so the file takes the ID of the signed cancellation and not
    // the key of the cancelled sale.
    m_cfeCanc.SetAsXMLString(dfeutil::DecodificarBase64(m_resposta.RetornoLista[6]));
    if (m_configArquivos->SalvarCFeCanc) {
        const QString arquivo = NomeArquivoCFeCanc(m_configArquivos->PastaCFeCancelamento(), QString(),
                                                   QStringLiteral(".xml"), QString());
        const bool gravado = m_cfeCanc.GravarArquivo(arquivo);
        RegistrarLog(QStringLiteral("  Gravando XML Cancelamento recebido: ") + arquivo);
        registrarFalhaGravacao(gravado, arquivo);
    }
}

void TRADuSAT::TratarRetornoStatus()
{
    if (m_resposta.CodigoRetorno != 10000)
        return;
    const QStringList &c = m_resposta.RetornoLista;
    // A field beyond the end of the answer reads as empty, so a short answer gives blank values
    // instead of an access out of range.
    const auto campo = [&](qsizetype i) { return i < c.size() ? c[i].trimmed() : QString(); };
    bool ok = false;
    m_rede.tipoLan = StrToTipoLan(ok, campo(6));
    m_rede.lanIP = campo(7);
    m_rede.lanMask = campo(9);
    m_rede.lanGW = campo(10);
    m_rede.lanDNS1 = campo(11);
    m_rede.lanDNS2 = campo(12);

    // Only the status is reset; in m_rede just the fields assigned above change, and the rest of
    // the configuration stays.
    m_status.Clear();
    m_status.NumeroSerie = campo(5);
    m_status.EnderecoMAC = campo(8);
    // Any text other than CONECTADO, an empty one included, counts as not connected.
    m_status.StatusLAN = campo(13).toUpper() == QLatin1String("CONECTADO") ? slCONECTADO : slNAO_CONECTADO;
    m_status.NivelBateria = StrToNivelBateria(ok, campo(14));
    m_status.MemoriaTotal = campo(15);
    m_status.MemoriaUsada = campo(16);
    m_status.DataHoraAtual = dataHoraSAT(campo(17));
    m_status.VersaoSoftwareBasico = campo(18);
    m_status.VersaoLayout = campo(19);
    m_status.UltimoCFeEmitido = campo(20);
    m_status.PrimeiroCFeMemoria = campo(21);
    qsizetype k = 22;
    // A longer answer has one more field at position 22, which moves the remaining five by one.
    // With 27 fields they are 22 to 26, with 28 they are 23 to 27.
    if (c.size() >= 28) {
        m_status.UltimoCFeMemoria = campo(22);
        k = 23;
    }
    m_status.UltimoEnvioCFe = dataHoraSAT(campo(k));
    m_status.UltimaComunicacaoSEFAZ = dataHoraSAT(campo(k + 1));
    m_status.EmissaoCertificado = dataHoraSAT(campo(k + 2));
    m_status.VencimentoCertificado = dataHoraSAT(campo(k + 3));
    const QString estado = campo(k + 4);
    // The state may come as a number or as a text. A number indexes the enumeration, so "1" means
    // BLOQUEIO_SEFAZ; one past the last value gives eoDESBLOQUEADO, and so does an unknown text.
    if (dfeutil::SoDigitos(estado)) {
        const int n = estado.toInt();
        m_status.EstadoOperacao = n >= 0 && n <= eoBLOQUEIO_DESATIVACAO ? TEstadoOperacao(n) : eoDESBLOQUEADO;
    } else {
        m_status.EstadoOperacao = StrToEstadoOperacao(ok, estado);
    }
}

// ---- Documents and files ---------------------------------------------------------

bool TRADuSAT::ValidarDadosVenda(const QString &dadosVenda, QString &msgErro)
{
    m_comando = QStringLiteral("ValidarDadosVenda( ") + dadosVenda + QStringLiteral(" )");
    if (m_config->ArqSchema.isEmpty())
        throw ERADuSATErro(QStringLiteral("Config.ArqSchema não informado"));
    const QString dados = dadosVenda.trimmed();
    if (dados.isEmpty())
        throw ERADuSATErro(QStringLiteral("Parâmetro: \"dadosVenda\" não informado"));
    m_ssl->setSSLXmlSignLib(m_config->XmlSignLib());
    msgErro.clear();
    return m_ssl->Validar(dados, m_config->ArqSchema, msgErro);
}

// Starts a new sale from the configuration; a null pointer means the component's own document. The
// document is cleared first, so items and payments must be added after this call.
void TRADuSAT::PrepararCFe(TCFe *ACFe)
{
    TCFe &cfe = ACFe ? *ACFe : m_cfe;
    cfe.Clear();
    cfe.ide.CNPJ = m_config->ide_CNPJ;
    cfe.ide.tpAmb = m_config->ide_tpAmb;
    cfe.ide.numeroCaixa = m_config->ide_numeroCaixa;
    // Stays empty when no handler supplies it.
    QString signAC;
    if (OnGetsignAC)
        OnGetsignAC(signAC);
    cfe.ide.signAC = signAC;
    cfe.ide.mod = 59;
    cfe.Emit.CNPJ = m_config->emit_CNPJ;
    cfe.Emit.IE = m_config->emit_IE;
    cfe.Emit.IM = m_config->emit_IM;
    cfe.Emit.cRegTrib = m_config->emit_cRegTrib;
    cfe.Emit.cRegTribISSQN = m_config->emit_cRegTribISSQN;
    cfe.Emit.indRatISSQN = m_config->emit_indRatISSQN;
    cfe.infCFe.versaoDadosEnt = rtl::Currency(m_config->infCFe_versaoDadosEnt);
}

// Copies from the sale what its cancellation needs, so m_cfe must still hold that sale. The issuer
// is not copied here.
void TRADuSAT::PrepararCFeCanc()
{
    m_cfeCanc.Clear();
    m_cfeCanc.infCFe.versao = m_cfe.infCFe.versao.toDouble();
    // The key is the sale's ID with "CFe" in front; NomeArquivoCFeCanc takes the digits back out
    // when it needs a file name.
    m_cfeCanc.infCFe.chCanc = QStringLiteral("CFe") + m_cfe.infCFe.ID;
    m_cfeCanc.infCFe.dhEmi = m_cfe.ide.dhEmi;
    m_cfeCanc.ide.CNPJ = m_cfe.ide.CNPJ;
    m_cfeCanc.ide.signAC = m_cfe.ide.signAC;
    m_cfeCanc.ide.numeroCaixa = m_cfe.ide.numeroCaixa;
    m_cfeCanc.dest.CNPJCPF = m_cfe.dest.CNPJCPF;
}

// Folder and default name depend on the sale currently in m_cfe, so load the right document first.
// The result is folder, name, suffix and extension, for instance prefix + ID + "-teste" + ".xml".
QString TRADuSAT::NomeArquivoCFe(const QString &APasta, const QString &ANome, const QString &AExtensao,
                                 const QString &ASufixo)
{
    const QString pasta = m_configArquivos->CalcularPasta(APasta, m_cfe.Emit.CNPJ, m_cfe.ide.dEmi());
    // The missing folders are created here, since the methods that write files expect them to
    // exist. A failure is not reported at this point; it shows when the file is opened.
    QDir().mkpath(pasta);
    const QString nome = ANome.isEmpty() ? m_configArquivos->PrefixoArqCFe + m_cfe.infCFe.ID : ANome;
    return pasta + nome + ASufixo + AExtensao;
}

QString TRADuSAT::NomeArquivoCFeCanc(const QString &APasta, const QString &ANome, const QString &AExtensao,
                                     const QString &ASufixo)
{
    const QString pasta = m_configArquivos->CalcularPasta(APasta, m_cfeCanc.Emit.CNPJ, m_cfeCanc.ide.dEmi());
    QDir().mkpath(pasta);
    QString nome = ANome;
    if (nome.isEmpty()) {
        // Before the device answers, the cancellation has no ID of its own, so the digits of the
        // cancelled sale's key name the file. Once the signed document is loaded, its own ID is
        // used.
        const QString id = m_cfeCanc.infCFe.ID.isEmpty() ? dfeutil::SomenteDigitos(m_cfeCanc.infCFe.chCanc)
                                                         : m_cfeCanc.infCFe.ID;
        nome = m_configArquivos->PrefixoArqCFeCanc + id;
    }
    return pasta + nome + ASufixo + AExtensao;
}
