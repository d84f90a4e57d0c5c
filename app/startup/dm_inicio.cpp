// The start-up of the main data module, its shutdown and the connection
// watchdog.
#include "bibalertas.h"
#include "bibeventos.h"
#include "bibglobal.h"
#include "catalogue.h"
#include "dm.h"
#include "dm_margens.h"
#include "dmquery.h"
#include "estatisticas.h"
#include "inicio.h"
#include "manutencao.h"
#include "modulos.h"

#include "frmprincipal.h"
#include "platform/db/fielddisplay.h"
#include "platform/os/stopsignals.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/formatting.h"
#include "vx_caixa.h"
#include "vx_comparedatabase.h"
#include "vx_dadosbase.h"
#include "vx_database.h"
#include "vx_fieldtext.h"
#include "vx_firebird.h"
#include "vx_form_grid.h"
#include "vx_formatos.h"
#include "vx_inifile.h"
#include "vx_log.h"
#include "vx_splashscreen.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_windows.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <future>
#include <map>
#include <set>

namespace {

void traceInicio(const char *nome, const char *codigo)
{
    TraceExec(nome, codigo);
}

struct TGanchoRegistrado
{
    int id;
    TPassoInicio passo;
    TGanchoInicio gancho;
};

std::vector<TGanchoRegistrado> &ganchosInicio()
{
    static std::vector<TGanchoRegistrado> g;
    return g;
}

inicio::TIniciarProcesso &iniciarProcesso()
{
    static inicio::TIniciarProcesso f = [](const QString &programa, const QStringList &argumentos) {
        return QProcess::startDetached(programa, argumentos);
    };
    return f;
}

// Reports an error of the start-up through the application's error handler
// (a silent abort is not reported).
void relatarErroInicio(const std::exception &e)
{
    if (dynamic_cast<const rtl::EAbort *>(&e))
        return;
    if (TVXApplicationEvents *h = vxtrataerros::handler())
        h->TrataErro(nullptr, e);
    else
        vxtrataerros::showError(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
}

// The embedded engine loaded and the store's file opened on a thread of its
// own, while the steps before the connection run on this one: the program's
// connection then finds both ready. Only for the file beside the program
// (Dados/), on this machine. The connection it holds ends as soon as the
// program's own is open (release), before anything that needs the file alone
// (the schema upgrade), and ends however the start-up ends.
class TAquecimentoBanco
{
  public:
    explicit TAquecimentoBanco(const QString &arquivo)
    {
        if (!QFile::exists(arquivo))
            return;
        m_abertura = std::async(std::launch::async, [this, arquivo] {
            try {
                m_db.setDatabaseName(arquivo);
                m_db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
                m_db.Open();
            } catch (const std::exception &) {
                // The program's own connection reports what is wrong.
            }
        });
    }
    ~TAquecimentoBanco() { release(); }
    TAquecimentoBanco(const TAquecimentoBanco &) = delete;
    TAquecimentoBanco &operator=(const TAquecimentoBanco &) = delete;

    // Waits for the opening (before the file is made or the program connects).
    void wait()
    {
        if (m_abertura.valid())
            m_abertura.get();
    }
    void release()
    {
        wait();
        try {
            if (m_db.Connected())
                m_db.Close();
        } catch (const std::exception &) {
        }
    }

  private:
    vxdb::Database m_db;
    std::future<void> m_abertura;
};

// Runs one step after the login; an error ends the start-up there.
template <class F> void passoAposLogin(F &&f)
{
    f();
}

// The opening screen is closed when the start-up ends, unless an error ended
// it part-way (the last step, which closes it, did not run).
struct TFechaAbertura
{
    bool fechar = true;
    ~TFechaAbertura()
    {
        if (fechar)
            splash_encerra();
    }
};

QString textoCampo(vxdb::DataSet &ds, const char *campo)
{
    if (!ds.Active() || ds.IsEmpty())
        return QString();
    vxdb::Field *f = ds.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsString() : QString();
}

bool campoNulo(vxdb::DataSet &ds, const char *campo)
{
    if (!ds.Active() || ds.IsEmpty())
        return true;
    vxdb::Field *f = ds.FindField(QString::fromLatin1(campo));
    return !f || f->IsNull();
}

// The field metric of a case by its column; null when the case or the column is missing.
TFieldMetric *metricaCampo(TVXDataCase &dc, const QString &caso, const QString &campo)
{
    TFormMetric *fm = nullptr;
    for (int i = 0; i < dc.FormMetrics.Count(); ++i)
        if (dc.FormMetrics[i]->ID() == caso)
            fm = dc.FormMetrics[i];
    if (!fm)
        return nullptr;
    const int i = fm->IndexOfField(campo);
    return i >= 0 ? fm->FieldMetrics[i] : nullptr;
}

TFormMetric *metricaCaso(TVXDataCase &dc, const QString &caso)
{
    for (int i = 0; i < dc.FormMetrics.Count(); ++i)
        if (dc.FormMetrics[i]->ID() == caso)
            return dc.FormMetrics[i];
    return nullptr;
}

void valorPadrao(TVXDataCase &dc, const char *caso, const char *campo, const QString &valor, bool tambemNulo)
{
    if (TFieldMetric *m = metricaCampo(dc, QString::fromLatin1(caso), QString::fromLatin1(campo))) {
        m->DataDefaultValue = valor;
        if (tambemNulo)
            m->DataIsNullValue = valor;
    }
}

// The DataField names of the case's read-only field metrics, each followed by ";".
QString camposSomenteLeitura(TVXDataCase &dc, const char *caso)
{
    QString lista;
    if (TFormMetric *fm = metricaCaso(dc, QString::fromLatin1(caso)))
        for (int i = 0; i < fm->FieldMetrics.Count(); ++i)
            if (fm->FieldMetrics[i]->DataReadOnly)
                lista += fm->FieldMetrics[i]->DataField + QLatin1Char(';');
    return lista;
}

// Gives the listed fields of a dataset a display format, which every
// opening gives them again before anything shows them.
void formatoCampos(vxdb::DataSet &ds, const QStringList &campos, const QString &formato)
{
    for (const QString &c : campos)
        vxdb::SetFieldDisplayFormat(ds, c, formato);
}

// Saves a logo column beside the executable; the path, or empty for a null logo.
QString gravarLogo(vxdb::DataSet &ds, const char *campo, const QString &sufixo)
{
    if (campoNulo(ds, campo))
        return QString();
    const QString arquivo = vxinifile::programFileWithExtension(sufixo);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(ds.FieldByName(QString::fromLatin1(campo)).AsBytes()) < 0)
        throw rtl::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    return arquivo;
}

bool datasetEditando(const vxdb::Database &db)
{
    for (const vxdb::SqlCursor *c : db.DataSets())
        if (c->State() == vxdb::DataSetState::Edit || c->State() == vxdb::DataSetState::Insert)
            return true;
    return false;
}

} // namespace

void CondicoesReceberPagar(TVXDataCase &dc)
{
    // An amount left empty counts as 0: a bill typed with its value only
    // (the other column NULL) is still a receivable or a payable.
    if (TFormMetric *rec = metricaCaso(dc, QStringLiteral("CAIREC"))) {
        rec->IncludeWhere = false;
        rec->SqlStored += QStringLiteral(" WHERE COALESCE(CAI_CREDITO, 0) > COALESCE(CAI_DEBITO, 0)");
    }
    if (TFormMetric *pag = metricaCaso(dc, QStringLiteral("CAIPAG"))) {
        pag->IncludeWhere = false;
        pag->SqlStored += QStringLiteral(" WHERE COALESCE(CAI_CREDITO, 0) < COALESCE(CAI_DEBITO, 0)");
    }
}

// ---- hooks ---------------------------------------------------------------------

int RegistrarPassoInicio(TPassoInicio passo, TGanchoInicio gancho)
{
    static int proximo = 0;
    ganchosInicio().push_back({++proximo, passo, std::move(gancho)});
    return proximo;
}

void RemoverPassoInicio(int id)
{
    auto &g = ganchosInicio();
    g.erase(std::remove_if(g.begin(), g.end(), [id](const TGanchoRegistrado &r) { return r.id == id; }),
            g.end());
}

void ExecutarPassoInicio(TPassoInicio passo, TDM &dm)
{
    const auto copia = ganchosInicio();
    for (const TGanchoRegistrado &r : copia)
        if (r.passo == passo)
            r.gancho(dm);
}

namespace {
std::function<void(const QString &)> &observadorAbertura()
{
    static std::function<void(const QString &)> f;
    return f;
}
} // namespace

void ConfigurarLogOperacoes()
{
    LogSettings.LogEnabled = true;
    LogSettings.LogTable = QStringLiteral("LOG");
    LogSettings.LogGenerator = QStringLiteral("GEN_LOG_ID");
    LogSettings.LogCodeField = QStringLiteral("LOG_CODIGO");
    LogSettings.LogDateField = QStringLiteral("LOG_DATA");
    LogSettings.LogTimeField = QStringLiteral("LOG_HORA");
    LogSettings.LogUserField = QStringLiteral("LOG_USER");
    LogSettings.LogOperField = QStringLiteral("LOG_OPER");
    LogSettings.LogDetaField = QStringLiteral("LOG_DETA");
}

void UpdateSplash(const QString &Texto)
{
    if (observadorAbertura())
        observadorAbertura()(Texto);
    if (vxsplash::form())
        splash_status(Texto);
}

// ---- first run -----------------------------------------------------------------

namespace inicio {

void configurarControleUsuarios(TUserControlSettings &u)
{
    u.Table = QStringLiteral("USUARIOS");
    u.Generator = QStringLiteral("GEN_USUARIOS_ID");
    u.CodeField = QStringLiteral("USU_CODIGO");
    u.NameField = QStringLiteral("USU_NOME");
    u.LoginField = QStringLiteral("USU_LOGNOME");
    u.PasswordField = QStringLiteral("USU_LOGSENHA");
    u.PermissionsField = QStringLiteral("USU_PERMISSOESNEW");
    u.OldPermissionsField = QStringLiteral("USU_PERMISSOES");
    u.MessageField = QStringLiteral("USU_MENSAGEM");
    u.BlocksField = QStringLiteral("USU_BLOQUEIOS");
    u.EmployeeField = QStringLiteral("FUN_CODIGO");
    u.EmployeeNameField = QStringLiteral("FUN_NOME");
    u.EmployeeKeyField = QStringLiteral("FUN_CODIGO");
    u.EmployeeTable = QStringLiteral("FUNCIONARIOS");
    u.EmployeeWhere = QStringLiteral("WHERE FUN_ATIVO=0");
    u.EmployeeLabel = QStringLiteral("Funcionário");
}

void formatosDePreco(TDM &dm)
{
    const QString formatoPreco = rtl::FormatSettings().CurrencyString + QStringLiteral(" ,0.00####");
    formatoCampos(dm.PRO,
                  {QStringLiteral("PRO_VALOR1"), QStringLiteral("PRO_VALOR2"), QStringLiteral("PRO_VALOR3"),
                   QStringLiteral("PRO_VALOR4"), QStringLiteral("PRO_VALOR5"),
                   QStringLiteral("PRO_VALORPROMO")},
                  formatoPreco);
    formatoCampos(dm.VEI, {QStringLiteral("VEI_VALOR")}, formatoPreco);
    formatoCampos(dm.OSI,
                  {QStringLiteral("OSI_VALOR"), QStringLiteral("CUNITARIO"), QStringLiteral("CUNITARIOD")},
                  formatoPreco);
    formatoCampos(dm.LOI, {QStringLiteral("LOI_VALOR"), QStringLiteral("LOI_VALORVENDA")}, formatoPreco);
    formatoCampos(dm.CIN, {QStringLiteral("CIN_VALOR")}, formatoPreco);
    formatoCampos(dm.CCI, {QStringLiteral("CCI_VALOR")}, formatoPreco);
}

QString arquivoBanco()
{
    return QStringLiteral("DBEMPRESA.FDB");
}

QString scriptReferencia()
{
    return GetDirConfig(QStringLiteral("DBEMPRESA.sql"));
}

QString bancoReferencia()
{
    return GetDirConfig(arquivoBanco());
}

QString bancoTrabalho()
{
    return GetDirConfig(QStringLiteral("Dados/") + arquivoBanco());
}

bool precisaCriarBanco()
{
    TVXDBManager *m = VXDBManager();
    return !m->HasConnectionSettings(m->SettingsFile()) && !QFile::exists(bancoTrabalho()) &&
           QFile::exists(scriptReferencia());
}

bool criarBancoInicial()
{
    traceInicio("criarBancoInicial", "INICIO01");
    TVXDBManager *m = VXDBManager();
    const QString script = scriptReferencia();
    if (!precisaCriarBanco())
        return false;
    QDir().mkpath(QFileInfo(bancoTrabalho()).absolutePath());
    // Made under a temporary name and moved into place only when complete, so
    // an interrupted first run never leaves a half-made database behind.
    const QString parcial = bancoTrabalho() + QStringLiteral(".creating");
    QFile::remove(parcial);
    // The embedded engine makes it for the user the program connects with.
    const QString usuario = FirebirdUser, senha = FirebirdPassword;
    FirebirdUser = QStringLiteral("SYSDBA");
    FirebirdPassword = VXDBDefaultPassword(m->SettingsFile());
    QString mensagem;
    const bool feito =
        vxfirebird::createDatabaseFromScript(parcial, script, QStringLiteral("WIN1252"), &mensagem, false);
    FirebirdUser = usuario;
    FirebirdPassword = senha;
    if (!feito) {
        QFile::remove(parcial);
        throw rtl::Exception(mensagem);
    }
    if (!QFile::rename(parcial, bancoTrabalho())) {
        QFile::remove(parcial);
        throw rtl::Exception(QStringLiteral("Não foi possível criar o banco de dados ") + bancoTrabalho());
    }
    return true;
}

void setObservadorAbertura(std::function<void(const QString &texto)> observador)
{
    observadorAbertura() = std::move(observador);
}

void setIniciarProcesso(TIniciarProcesso iniciar)
{
    iniciarProcesso() =
        iniciar ? std::move(iniciar) : [](const QString &programa, const QStringList &argumentos) {
            return QProcess::startDetached(programa, argumentos);
        };
}

} // namespace inicio

namespace {

// The cash book's table and column names in this program.
TVXCaiConfig configuracaoCaixa()
{
    TVXCaiConfig caixa;
    caixa.Codigo = QStringLiteral("CAI_CODIGO");
    caixa.Data = QStringLiteral("CAI_DATA");
    caixa.Vencimento = QStringLiteral("CAI_VENCIMENTO");
    caixa.Pagamento = QStringLiteral("CAI_PAGAMENTO");
    caixa.Historico = QStringLiteral("CAI_HISTORICO");
    caixa.Documento = QStringLiteral("CAI_DOCUMENTO");
    caixa.Plano = QStringLiteral("CAI_PLANO");
    caixa.ID = QStringLiteral("CAI_ID");
    caixa.Categoria = QStringLiteral("CAI_CATEGORIA");
    caixa.Cliente = QStringLiteral("CON_CODIGO");
    caixa.Credito = QStringLiteral("CAI_CREDITO");
    caixa.Debito = QStringLiteral("CAI_DEBITO");
    caixa.Forma = QStringLiteral("CAI_FORMA");
    caixa.Transf = QStringLiteral("CAI_TRANSF");
    caixa.Fiado = QString(); // no tab correction in this program
    caixa.Obs = QStringLiteral("CAI_OBS");
    caixa.Remessa = QStringLiteral("CAI_REMESSAGERADA");
    caixa.Tabela = QStringLiteral("CAIXA");
    caixa.TabCategorias = QStringLiteral("TABCATEGORIAS");
    caixa.TabCatDescricao = QStringLiteral("TCA_DESCRICAO");
    caixa.TabCatID = QStringLiteral("TCA_ID");
    caixa.TabCatCategoria = QStringLiteral("CAI_CATEG");
    caixa.TabCatForma = QStringLiteral("CAI_FORMA");
    caixa.TabCatPlano = QStringLiteral("CAI_PLANO");
    caixa.Gerador = QStringLiteral("GEN_CAIXA_ID");
    caixa.Contatos = QStringLiteral("CONTATOS");
    caixa.ContatosCodigo = QStringLiteral("CON_CODIGO");
    caixa.ContatosNome = QStringLiteral("CON_NOME");
    caixa.PlanoPadrao = QStringLiteral("CAIXA");
    return caixa;
}


// The catalogue's defaults, lists and names that the configuration, the
// company and the edition give, once the user is in.
void valoresPadraoDoCatalogo(TDM &dm)
{
    TFieldMetric *pais = metricaCampo(dm.DataCase, QStringLiteral("CON"), QStringLiteral("CON_PAIS"));
    if (pais) {
        pais->setListItems(GetPaisesBACEN().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
        pais->setListValues(GetCodigosPaisesBACEN().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    }
    valorPadrao(dm.DataCase, "NRE", "NRE_AAMM", QDate::currentDate().toString(QStringLiteral("yyMM")), false);
    valorPadrao(dm.DataCase, "VEN", "VEN_PAGO", textoCampo(dm.CFG, "CFG_PADRAOVENDA"), true);
    valorPadrao(dm.DataCase, "NTF", "NTF_VERSAO", textoCampo(dm.CFG, "CFG_NFE_VERSAO"), true);
    valorPadrao(dm.DataCase, "NTF", "NTF_FORMAEMISSAO", textoCampo(dm.CFG, "CFG_NFE_FORMAEMISSAO"), true);
    if (!campoNulo(dm.CFG, "CFG_NFE_CONTDATA"))
        valorPadrao(dm.DataCase, "NTF", "NTF_DATACONTINGENCIA",
                    rtl::FormatDateTime(rtl::FormatSettings().ShortDateFormat,
                                        dm.CFG.FieldByName(QStringLiteral("CFG_NFE_CONTDATA")).AsDateTime()),
                    false);
    if (!campoNulo(dm.CFG, "CFG_NFE_CONTHORA"))
        valorPadrao(dm.DataCase, "NTF", "NTF_HORACONTINGENCIA",
                    rtl::FormatDateTime(rtl::FormatSettings().LongTimeFormat,
                                        dm.CFG.FieldByName(QStringLiteral("CFG_NFE_CONTHORA")).AsDateTime()),
                    false);
    if (!textoCampo(dm.CFG, "CFG_NFE_CONTMOTIVO").trimmed().isEmpty())
        valorPadrao(dm.DataCase, "NTF", "NTF_MOTIVOCONTENGENCIA", textoCampo(dm.CFG, "CFG_NFE_CONTMOTIVO"),
                    false);
    // The profit texts by their use (summary, grouped column, daily column),
    // the same ones the margin recalculation sets.
    const QString modo = textoCampo(dm.CFG, "CFG_CALCULOLUCRO").trimmed();
    dm.LucroSQLTotal.clear();
    dm.LucroSQLAgrupado.clear();
    dm.LucroSQLLinha.clear();
    if (modo == QLatin1String("0") || modo == QLatin1String("1")) {
        const dmmargens::ExpressoesLucro e = dmmargens::expressoesLucro(modo.toInt());
        dm.LucroSQLTotal = e.Total;
        dm.LucroSQLAgrupado = e.Agrupado;
        dm.LucroSQLLinha = e.Linha;
    }
    const QString baixa = textoCampo(dm.CFG, "CFG_BAIXAMPPROPRIOS");
    valorPadrao(dm.DataCase, "PRD", "PRD_BAIXAMPPROPRIOS", baixa.isEmpty() ? QStringLiteral("0") : baixa,
                false);
    for (const auto &[caso, campo] :
         {std::pair{"ENTPEN", "VEI_MED1"}, std::pair{"ENTPEN", "VEI_MED2"}, std::pair{"PROVENCLI", "MED1"},
          std::pair{"PROVENCLI", "MED2"}, std::pair{"PROVENCLI", "PECAS"}})
        if (!TemCalculoMedidas())
            if (TFieldMetric *f =
                    metricaCampo(dm.DataCase, QString::fromLatin1(caso), QString::fromLatin1(campo)))
                f->DataVisible = TDataVisible();
    for (const auto &[caso, campo] : {std::pair{"EQU", "EQU_CODIGO"}, std::pair{"OSI", "OSI_EQUIPAMENTO"},
                                      std::pair{"EQU", "EQU_DESC"}, std::pair{"OSI", "OSI_PROBLEMAS"},
                                      std::pair{"HISEQU", "PROBLEMAS"}, std::pair{"SEREQU", "PROBLEMAS"}})
        if (TFieldMetric *f =
                metricaCampo(dm.DataCase, QString::fromLatin1(caso), QString::fromLatin1(campo)))
            f->DataDisplay = LerNomenclatura(f->DataDisplay);
    for (const char *caso : {"HISEQU", "EQU", "SEREQU"})
        if (TFormMetric *fm = metricaCaso(dm.DataCase, QString::fromLatin1(caso)))
            fm->FormName = LerNomenclatura(fm->FormName);
    const QString cidade = textoCampo(dm.REG, "REG_CIDADE");
    const QString uf = textoCampo(dm.REG, "REG_UF");
    valorPadrao(dm.DataCase, "NST", "NST_SERVICO_MUNICIPIO", cidade, false);
    valorPadrao(dm.DataCase, "NST", "NST_SERVICO_MUNICIPIOINCIDENCIA", cidade, false);
    valorPadrao(dm.DataCase, "NST", "NST_ORGAOGERADOR_MUNICIPIO", cidade, false);
    valorPadrao(dm.DataCase, "NST", "NST_SERVICO_MUNICIPIOUF", uf, false);
    valorPadrao(dm.DataCase, "NST", "NST_SERVICO_MUNICIPIOUFINCIDENC", uf, false);
    valorPadrao(dm.DataCase, "NST", "NST_ORGAOGERADOR_MUNICIPIOUF", uf, false);
}

} // namespace

// ---- start-up --------------------------------------------------------------------

int TDM::DataModuleCreate()
{
    traceInicio("TDM.DataModuleCreate", "INICIO02");
    TFechaAbertura fechaAbertura;
    // The receiver of the upgrade's notices exists before any upgrade runs.
    MsgReceiver();
    TVXDBManager *m = VXDBManager();
    bool encerrando = false;
    const std::function<void()> terminarAnterior = m->TerminateApplication;
    m->TerminateApplication = [&encerrando, terminarAnterior] {
        encerrando = true;
        if (terminarAnterior)
            terminarAnterior();
    };
    struct TRestauraTerminar
    {
        TVXDBManager *m;
        std::function<void()> anterior;
        ~TRestauraTerminar() { m->TerminateApplication = anterior; }
    } restaura{m, terminarAnterior};

    // ---- up to the login: an error ends the program ----
    try {
        // 1-3
        QFile::remove(GetDirConfig(QStringLiteral("LOGIMP.TXT")));
        GravarIdentificacao();
        DataCase.CheckFormIDs();
        // 4
        ExecutarPassoInicio(TPassoInicio::ComponentesFiscais, *this);
        // 5-6
        formatos_padrao();
        AttachManager();
        m->DatabaseFile = inicio::arquivoBanco();
        m->IniFile = IdentificaArquivo();
        TAquecimentoBanco aquecimento(GetDirConfig(QStringLiteral("Dados/") + m->DatabaseFile));
        // 7-8
        ImportandoPedidos = false;
        ImportandoArquivo = false;
        SetSplash();
        splash_abertura();
        // 9-10
        ExecutarPassoInicio(TPassoInicio::ConfiguracaoNFe, *this);
        ExecutarPassoInicio(TPassoInicio::ValidadeCertificado, *this);
        // 11
        ConfigurarLogOperacoes();
        // 12
        ExecutarPassoInicio(TPassoInicio::Etiquetas, *this);
        // 13
        caixa_configurar(configuracaoCaixa());
        // 14
        RegistrarModulos();
        // 15
        inicio::configurarControleUsuarios(UserControlSettings);
        // 16
        UserDataCase = &DataCase;
        ExecutarPassoInicio(TPassoInicio::EditorModelos, *this);
        FatorMaterial = 1.0;
        EstoqueItemVeiculo = -1;
        RecebendoFiado = false;
        // 17
        if (DMQuery)
            appcatalogue::BindQueryCases(DataCase, *DMQuery);
        // 18: the workshop edition names the equipment case differently
        if (IdentificaSistema() == QLatin1String("MAKRIDO"))
            if (TFormMetric *equ = metricaCaso(DataCase, QStringLiteral("EQU")))
                equ->FormName = QStringLiteral("Veículos/Equipamentos");
        // 19
        CamposSomenteLeituraNTF = camposSomenteLeitura(DataCase, "NTF");
        CamposSomenteLeituraNTI = camposSomenteLeitura(DataCase, "NTI");
        // 20
        inicio::formatosDePreco(*this);
        // 21
        Temas.LoadTheme();
        m->SaveMemorySQL();
        DataCase.SetSQLs();
        // 22
        CondicoesReceberPagar(DataCase);
        // 23: the first run makes its database before connecting
        aquecimento.wait();
        if (inicio::precisaCriarBanco())
            UpdateSplash(QStringLiteral("Criando o banco de dados..."));
        inicio::criarBancoInicial();
        if (!m->ConnectDatabase(false)) {
            vxtrataerros::showError(QStringLiteral("Erro"),
                                    QStringLiteral("Não foi possível conectar ao banco de dados !"));
            return 1;
        }
        aquecimento.release();
        if (!BaseDados.Connected())
            return 1;
        // The embedded engine took the stop signals as it started.
        os::reinstallStopSignals();
        FirebirdUser = m->ConnectionInfo->User;
        FirebirdPassword = m->ConnectionInfo->Password;
        // 24: schema upgrade from the reference beside the executable; a
        // database already marked with this script's digest has its schema,
        // and the reference is neither made nor compared. An empty isql log
        // of a run stopped while isql worked says nothing: it goes.
        vxfirebird::removeEmptyScriptLogs();
        QString marca;
        if (QFile::exists(inicio::scriptReferencia())) {
            marca = vxfirebird::schemaStampOfFile(inicio::scriptReferencia());
            if (!marca.isEmpty() && compare_readstamp(BaseDados) == marca) {
                QFile::remove(inicio::scriptReferencia());
            } else {
                UpdateSplash(QStringLiteral("Preparando a atualização do banco de dados..."));
                QFile::remove(inicio::bancoReferencia());
                if (firebird_createdatabase(inicio::bancoReferencia(), inicio::scriptReferencia()))
                    QFile::remove(inicio::scriptReferencia());
            }
        }
        MigrarChavesComandas();
        ExecutarPassoInicio(TPassoInicio::ConversaoComandas, *this);
        const QString conexaoTrabalho = BaseDados.DatabaseName();
        bool alterado = false;
        if (QFile::exists(inicio::bancoReferencia())) {
            // The upgrade works on the file with the program's connection closed.
            m->CloseDatabase();
            UpdateSplash(QStringLiteral("Atualizando banco de dados..."));
            alterado = compare_atualizar(inicio::bancoReferencia(), conexaoTrabalho, marca);
            // An upgrade that left errors keeps its reference, so the next
            // start compares again and applies what is still missing.
            if (UpgradeErrors.trimmed().isEmpty())
                QFile::remove(inicio::bancoReferencia());
            // 25
            BaseDados.Open();
        } else {
            // Nothing to upgrade: the connection stays (closing it would make
            // the engine close the file and read it anew), and what the steps
            // above left open ends as a closing would end it.
            BaseDados.CloseDataSets();
            if (DBTrans.InTransaction())
                DBTrans.Rollback();
        }
        if (alterado) {
            m->SetTriggersActive(true);
            LoadWriteTexts();
        }
        // The items sold of the sales made before their table, written once,
        // right after the upgrade that made it (or at a later start).
        try {
            estatisticas::prepararItensVendidos(BaseDados);
        } catch (const std::exception &) {
            // A database without the table: the curves read the sales themselves.
        }
        manutencao::MigracoesELimpeza(*this);
        ExecutarPassoInicio(TPassoInicio::Migracoes, *this);
        // 26
        CFG.Open();
        REG.Open();
        UpdateSplash(QString());
        CreateDefaultAdmin();
        SetDefaultConfig();
        SetSistemaFields();
        ExecutarPassoInicio(TPassoInicio::ConfiguracaoPadrao, *this);
        if (os::stopRequested() || !LoginUsuario(false) || encerrando || os::stopRequested())
            return InicioEncerrado; // cancelled or stopped: the program ends without its main window
    } catch (const std::exception &e) {
        // A program asked to end (a database in use by the upgrade, a stop)
        // ends; any other error ends only this routine: it is told, the
        // remaining steps are skipped (the watchdog stays off) and the
        // program goes on with its main window.
        if (encerrando || os::stopRequested())
            return InicioEncerrado;
        relatarErroInicio(e);
        fechaAbertura.fechar = false;
        return 0;
    }

    // ---- after the login: an error ends the routine the same way ----
    try {
        // 27
        passoAposLogin([this] { valoresPadraoDoCatalogo(*this); });
        // 28
        passoAposLogin([this] { AtualizarCabecalhos(*this); });
        // 29
        passoAposLogin(
            [this] { LogoCartao = gravarLogo(CFG, "CFG_LOGOCARTAO", QStringLiteral("_cartao.jpg")); });
        passoAposLogin(
            [this] { LogoDanfe = gravarLogo(CFG, "CFG_LOGODANFE", QStringLiteral("_danfe.jpg")); });
        passoAposLogin([this] {
            LogoDanfse = gravarLogo(CFG, "CFG_NFSE_LOGODANFEPREF", QStringLiteral("_danfse.jpg"));
        });
        // 30
        passoAposLogin([this] {
            if (DMQuery)
                DMQuery->Attach(&BaseDados, &DBTrans);
        });
        // 31-32
        passoAposLogin([this] {
            CorrigeFMTBCDField();
            ExecutarPassoInicio(TPassoInicio::CorrigeCamposBCD, *this);
        });
        passoAposLogin([this] {
            manutencao::ImportarModelos(*this);
            ExecutarPassoInicio(TPassoInicio::ImportarModelos, *this);
        });
        // 33
        passoAposLogin([] { ConfiguraHint(500, 2500, QStringLiteral("Courier New"), 8); });
        // The weekly recount of the index statistics, when due, in the background.
        passoAposLogin(
            [this] { estatisticas::iniciar(BaseDados, BaseDados.DatabaseName(), BaseDados.Params()); });
    } catch (const std::exception &e) {
        relatarErroInicio(e);
        fechaAbertura.fechar = false;
        return 0;
    }
    // 34
    QObject::disconnect(&TmConexao, nullptr, nullptr, nullptr);
    QObject::connect(&TmConexao, &QTimer::timeout, [this] {
        try {
            TmConexaoTimer();
        } catch (const std::exception &e) {
            relatarErroInicio(e);
        }
    });
    TmConexao.start();
    // 35: the opening screen closes on the way out
    return 0;
}

void TDM::DataModuleDestroy()
{
    traceInicio("TDM.DataModuleDestroy", "INICIO03");
    TmConexao.stop();
    ExecutarPassoInicio(TPassoInicio::LiberarComponentes, *this);
    for (const vxdb::SqlCursor *c : BaseDados.DataSets())
        vxfieldtext::RemoveHandlers(c);
    bibalertas::descartarContagens(); // alerts counted for a main window that never showed them
    estatisticas::encerrar();
    EndTotals();
    BaseDados.CloseDataSets();
    BaseDados.Close();
    if (UserDataCase == &DataCase)
        UserDataCase = nullptr;
}

// ---- watchdog ---------------------------------------------------------------------

void TDM::TmConexaoTimer()
{
    // 1: the open datasets of the connection
    QString abertos;
    for (const vxdb::SqlCursor *c : BaseDados.DataSets())
        if (c->Active())
            abertos += c->Name() + QLatin1Char(';');
    // 2: a one-row read answers while the connection lives
    bool vivo = BaseDados.Connected();
    if (vivo) {
        try {
            // A server that takes the question and never answers counts as
            // lost after the server wait, instead of holding the program.
            vxdb::CallWatch limite(BaseDados, std::chrono::milliseconds(0),
                                   std::chrono::seconds(VXDBManager()->ServerWait));
            vxdb::Query q(&BaseDados, &DBTrans);
            q.setSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            q.Open();
            q.Close();
        } catch (const std::exception &) {
            vivo = false;
        }
    }
    if (vivo)
        return;
    // An edit in progress is never thrown away, nor a save whose commit got
    // no answer (its check waits for the server): the next tick tries again.
    if (datasetEditando(BaseDados) || VXDBManager()->LostSavePending())
        return;
    // 3
    TmConexao.stop();
    BaseDados.Close();
    // 4
    if (abertos.isEmpty()) {
        ReiniciarPrograma();
        return;
    }
    // 5
    try {
        BaseDados.Open();
    } catch (const std::exception &) {
    }
    if (!BaseDados.Connected()) {
        ReiniciarPrograma();
        return;
    }
    // 6
    const QStringList nomes = abertos.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (vxdb::SqlCursor *c : BaseDados.DataSets())
        if (nomes.contains(c->Name()) && !c->Active())
            c->Open();
    // 7
    TmConexao.start();
}

namespace {
bool g_reinicioPendente = false;

std::function<void()> &sairDosLacos()
{
    static std::function<void()> sair = [] {
        if (QCoreApplication::instance())
            QCoreApplication::exit(0);
    };
    return sair;
}
} // namespace

void ReiniciarPrograma()
{
    traceInicio("ReiniciarPrograma", "INICIO04");
    // A stop request is never answered with a new copy.
    if (os::stopRequested())
        return;
    // The new copy starts once this one has detached its database and
    // written its settings (inicio::ReiniciarSePedido at the end of main):
    // the embedded engine lets one process at a time hold the file.
    g_reinicioPendente = true;
    inicio::EncerrarPrograma();
}

namespace inicio {

void EncerrarPrograma()
{
    if (DM)
        DM->TmConexao.stop();
    if (FrmPrincipal)
        FrmPrincipal->EncerrarSemPerguntar();
    // Every event loop ends, a modal window's included; quit() would ask the
    // windows first.
    sairDosLacos()();
}

void setSairDosLacos(std::function<void()> sair)
{
    sairDosLacos() = sair ? std::move(sair) : [] {
        if (QCoreApplication::instance())
            QCoreApplication::exit(0);
    };
}

bool ReinicioPendente()
{
    return g_reinicioPendente && !os::stopRequested();
}

bool ReiniciarSePedido()
{
    if (!ReinicioPendente())
        return false;
    g_reinicioPendente = false;
    // The arguments go along: "CFG=<file>" names the workstation's database.
    const QStringList argumentos =
        QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
    return iniciarProcesso()(vxinifile::programPath(), argumentos);
}

} // namespace inicio

void AtualizarCabecalhos(TDM &dm)
{
    dm.DataCase.ReportRegLine1 = dados_cabecalho1 = textoCampo(dm.REG, "REG_NOME");
    dm.DataCase.ReportRegLine2 = dados_cabecalho2 = textoCampo(dm.REG, "REG_LINHA1");
    dm.DataCase.ReportRegLine3 = dados_cabecalho3 = textoCampo(dm.REG, "REG_LINHA2");
    dm.DataCase.ReportRegLine4 = dados_cabecalho4 = textoCampo(dm.REG, "REG_LINHA3");
    vxdb::DataSet &cfg = dm.CFG;
    if (vxdb::Field *logo =
            cfg.Active() && !cfg.IsEmpty() ? cfg.FindField(QStringLiteral("CFG_LOGOTIPO")) : nullptr)
        dados_carregalogo(*logo);
    else
        dados_logotipo.clear();
    dm.DataCase.ReportFoto = dados_logotipo;
}
