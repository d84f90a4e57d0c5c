// The boleto configurations: loading one, choosing one, the two counters and
// the cash-book account of a configuration; the unit's process-wide state.
#include "vx_boleto.h"

#include "vx_boletosel.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/usertemp.h"
#include "vx_trataerros.h"

#include <QCoreApplication>
#include <QFile>
#include <QListWidget>

#include <iterator>

// Keeps the boleto settings that the whole program shares and loads them from CONFIGBOLETO. Each
// read of the table goes the same way: a TCamposConfig fills the shared column list, AbrirConfig
// opens the rows with it, and the readers turn nulls or a missing row into empty texts and zeros.
// bol_lerconfig copies one row into BolConfig and its picture into a file, so it has to run before
// code that uses either. The counters bypass that path when they are raised: one statement updates
// and returns the number, and a lock conflict is retried.
TVXBolConfig BolConfig;
TVXBolTitulos BolTitulos;
int32_t BolImpressora = 0;
QString BolArquivoBanner;
TVXDBFieldDefs BolCamposConfig;

// Callers share one object by reference, so whatever one of them sets on it is still there for the
// next.
TRADuBoleto &BolComponente()
{
    // Made on first use and freed at exit; it adds no standard instruction
    // lines of its own: the configuration's message is the slip's.
    static const std::unique_ptr<TRADuBoleto> componente = [] {
        auto c = std::make_unique<TRADuBoleto>();
        c->ImprimirMensagemPadrao = false;
        return c;
    }();
    return *componente;
}

namespace {

const QString kTabelaConfig = QStringLiteral("CONFIGBOLETO");
const QString kChaveConfig = QStringLiteral("CFB_CODIGO");
const QString kGeradorConfig = QStringLiteral("GEN_CONFIGBOLETO_ID");
// Stands in when CFB_TITULO_LOCALPAG is null, blank or only spaces.
const QString kLocalPagPadrao = QStringLiteral("Pagável em qualquer banco até o vencimento");

void traceBoleto(const char *rotina, int linha)
{
    TraceExec(rotina, "BOLETO", linha);
}

// The columns of CONFIGBOLETO the boleto routines read.
constexpr const char *kColunasConfig[] = {
    "CFB_CODIGO",
    "CFB_DESCRICAO",
    "CFB_BANNER",
    "CFB_COMPONENTEBOL",
    "CFB_FORMATONOMEREMESSA",
    "CFB_OPT_LAYOUT",
    "CFB_OPT_RAZAOPAG",
    "CFB_OPT_PLANO",
    "CFB_CONTA_BANCO",
    "CFB_CONTA_AGENCIA",
    "CFB_CONTA_AGENCIADV",
    "CFB_CONTA_CONTA",
    "CFB_CONTA_CONTADV",
    "CFB_CONTA_CODIGO",
    "CFB_CONTA_CODIGODV",
    "CFB_CONTA_CONVENIO",
    "CFB_CONTA_MODALIDADE",
    "CFB_CONTA_CODTRANSMISSAO",
    "CFB_CONTA_TIPODOC",
    "CFB_CONTA_TIPOCARTEIRA",
    "CFB_CONTA_CARACTITULO",
    "CFG_CONTA_BANCOEMITE",
    "CFB_CEDENTE_NOME",
    "CFB_CEDENTE_CPFCNPJ",
    "CFB_CEDENTE_ENDRUA",
    "CFB_CEDENTE_ENDNUMERO",
    "CFB_CEDENTE_ENDCOMPL",
    "CFB_CEDENTE_ENDBAIRRO",
    "CFB_CEDENTE_ENDCIDADE",
    "CFB_CEDENTE_ENDUF",
    "CFB_CEDENTE_ENDCEP",
    "CFB_CEDENTE_TELEFONE",
    "CFB_TITULO_LOCALPAG",
    "CFB_TITULO_DATAPROCESSAMENTO",
    "CFB_TITULO_VENCTOMIN",
    "CFB_TITULO_DATADESCONTO",
    "CFB_TITULO_DATAJUROS",
    "CFB_TITULO_DATAPROTESTO",
    "CFB_TITULO_TIPODIASPROTESTO",
    "CFB_TITULO_DATABAIXA",
    "CFB_TITULO_VALORDESCONTO",
    "CFB_TITULO_VALORJUROS",
    "CFB_TITULO_VALORMULTA",
    "CFB_TITULO_CONVERTEJUROSMOEDA",
    "CFB_TITULO_ESPECIEDOC",
    "CFB_TITULO_ESPECIEMOD",
    "CFB_TITULO_ACEITE",
    "CFB_TITULO_CARTEIRA",
    "CFB_TITULO_MENSAGEM",
    "CFB_TITULO_INSTRUCAO1",
    "CFB_TITULO_INSTRUCAO2",
    "CFB_TITULO_INSTRUCAO3",
    "CFB_TITULO_ULTIMODOC",
    "CFB_TITULO_ULTIMAREM",
};
// A forgotten comma would join two names into one and a dropped line would lose a column; both
// change the count and stop the build. Adding a column means raising this number too. A column
// asked for by a reader has to be in the list, because the data set is opened with it.
static_assert(std::size(kColunasConfig) == 54);

// Builds BolCamposConfig for one read of the table and frees it afterwards,
// also when the read fails.
class TCamposConfig
{
  public:
    // Only one of these may be alive at a time: they share BolCamposConfig, and the first to be
    // destroyed empties it for the other. Callers declare it before the data set, so the data set
    // goes first.
    TCamposConfig()
    {
        BolCamposConfig.clear();
        for (const char *coluna : kColunasConfig) {
            TVXDBFieldDef d;
            d.FieldName = QString::fromLatin1(coluna);
            d.TableName = kTabelaConfig;
            BolCamposConfig.push_back(d);
        }
    }
    // Swapping with a temporary gives back the storage as well, which clear() alone need not do.
    ~TCamposConfig() { TVXDBFieldDefs().swap(BolCamposConfig); }
    // A copy would empty the shared list when it died, while the first object still counted on it.
    TCamposConfig(const TCamposConfig &) = delete;
    TCamposConfig &operator=(const TCamposConfig &) = delete;
};

// The rows of CONFIGBOLETO: the one of `codigo`, or all when it is negative.
std::unique_ptr<vxdb::SqlDataSet> AbrirConfig(int codigo, const QString &ordem = QString())
{
    // Only a negative code drops the filter: 7 gives "WHERE CFB_CODIGO = 7", and 0 looks for a row
    // numbered 0 instead of reading them all.
    const QString filtro = codigo < 0 ? QString() : QStringLiteral("WHERE CFB_CODIGO = %1").arg(codigo);
    // Needs a live TCamposConfig in the caller, since the columns come from BolCamposConfig. The
    // caller owns the data set returned.
    return VXDBManager()->CreateDataSet(BolCamposConfig, true, kChaveConfig, kTabelaConfig, QString(), filtro,
                                        QString(), QString(), ordem, kGeradorConfig);
}

// The three readers of a column: a null text reads empty, a null number 0.
QString textoConfig(vxdb::DataSet &ds, const char *coluna)
{
    const vxdb::Field &f = ds.FieldByName(QString::fromLatin1(coluna));
    return f.IsNull() ? QString() : f.AsString();
}

// A stored 0 and a null look alike here; where the difference matters, ask TLinhaConfig::Nulo
// first.
int inteiroConfig(vxdb::DataSet &ds, const char *coluna)
{
    const vxdb::Field &f = ds.FieldByName(QString::fromLatin1(coluna));
    return f.IsNull() ? 0 : f.AsInteger();
}

double numeroConfig(vxdb::DataSet &ds, const char *coluna)
{
    const vxdb::Field &f = ds.FieldByName(QString::fromLatin1(coluna));
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// A row that is not there reads as nulls: the readers give empty texts and zeros.
class TLinhaConfig
{
  public:
    // Emptiness is tested once, here, so the data set must already be open and on its row. The
    // object is meant for a single row and does not notice later changes.
    explicit TLinhaConfig(vxdb::DataSet &ds) : m_ds(ds), m_vazia(ds.IsEmpty()) {}
    QString Texto(const char *coluna) const { return m_vazia ? QString() : textoConfig(m_ds, coluna); }
    int Inteiro(const char *coluna) const { return m_vazia ? 0 : inteiroConfig(m_ds, coluna); }
    double Numero(const char *coluna) const { return m_vazia ? 0.0 : numeroConfig(m_ds, coluna); }
    bool Nulo(const char *coluna) const
    {
        return m_vazia || m_ds.FieldByName(QString::fromLatin1(coluna)).IsNull();
    }
    // Has no answer for a missing row, unlike the other readers: call it only after Nulo has
    // returned false for the column, as bol_lerconfig does.
    QByteArray Bytes(const char *coluna) const
    {
        return m_ds.FieldByName(QString::fromLatin1(coluna)).AsBytes();
    }

  private:
    // Only a reference: the data set must outlive this reader.
    vxdb::DataSet &m_ds;
    bool m_vazia;
};

// Raises the counter `coluna` of configuration `codigo` and returns the new
// value, in one statement: the row stays locked until the unit commits, so a
// second workstation waits and then draws the next number. Inside a caller's
// unit of work the caller's commit keeps the number.
int ContadorIncrementado(const QString &coluna, int codigo)
{
    TVXDBManager *m = VXDBManager();
    if (!m->Database || !m->Transaction)
        throw vxdb::EDatabaseError(QStringLiteral("Database manager without database or transaction"));
    // A null counter counts as 0, so its first number is 1. SUSPEND runs only if a row was
    // updated, so an unknown code yields an empty result instead of a number. The first arg() puts
    // the column name in all of its places, and the second fills in the code.
    const QString sql =
        QStringLiteral("EXECUTE BLOCK RETURNS (NUMERO INTEGER) AS BEGIN "
                       "UPDATE CONFIGBOLETO SET %1 = COALESCE(%1, 0) + 1 WHERE CFB_CODIGO = %2 "
                       "RETURNING %1 INTO :NUMERO; "
                       "IF (ROW_COUNT > 0) THEN SUSPEND; END")
            .arg(coluna)
            .arg(codigo);
    // The fifth conflict in a row is passed on to the caller, so a row that stays busy cannot keep
    // the loop going for ever.
    constexpr int kTentativas = 5;
    for (int tentativa = 1;; ++tentativa) {
        // Made anew on each turn: a retry needs a fresh unit, because the failed one cannot see
        // the row the other workstation committed.
        vxdb::UnitOfWork unidade(*m->Transaction);
        try {
            vxdb::Query q(m->Database, m->Transaction);
            // The block's own :NUMERO must reach the server as it stands and not be taken for a
            // query parameter.
            q.setParamCheck(false);
            q.setSQL(sql);
            q.Open();
            if (q.IsEmpty())
                throw vxdb::EDatabaseError(
                    QStringLiteral("Configuração de boleto %1 não encontrada!").arg(codigo));
            // Copied out before the query is closed, and returned only once the commit has
            // succeeded.
            const int valor = q.Fields(0).AsInteger();
            q.Close();
            unidade.CommitRetaining();
            return valor;
        } catch (const vxdb::EDatabaseError &e) {
            // Only a unit of our own may be rolled back and tried again.
            if (unidade.Nested() || !vxboleto::ConflitoDeAtualizacao(e) || tentativa == kTentativas)
                throw;
        }
    }
}

// With 41 stored, raising returns 42 and leaves 42 in the table, while reading returns 41 and
// reserves nothing. The two also differ for an unknown code: raising throws, reading gives 0.
int Contador(const char *coluna, bool incrementar, int codigo)
{
    if (incrementar)
        return ContadorIncrementado(QString::fromLatin1(coluna), codigo);
    const TCamposConfig campos;
    const auto ds = AbrirConfig(codigo);
    return TLinhaConfig(*ds).Inteiro(coluna);
}

} // namespace

bool vxboleto::ConflitoDeAtualizacao(const vxdb::EDatabaseError &e)
{
    return vxdb::IsLockConflict(e);
}

// ---- slots of a run ---------------------------------------------------------------------

TVXBolDados &TVXBolTitulos::operator[](int indice)
{
    if (indice < 1)
        throw rtl::Exception(QStringLiteral("Índice de título fora da faixa: %1").arg(indice));
    // Writing slot 3 of an empty list makes slots 1 to 3, with 1 and 2 unused. Growing may move
    // the items, so a reference to a slot must not be kept across a call with a higher index.
    if (static_cast<size_t>(indice) > m_itens.size())
        m_itens.resize(static_cast<size_t>(indice));
    return m_itens[static_cast<size_t>(indice) - 1];
}

// Never grows the list and never raises: 0 and negative indexes also get the shared empty slot, so
// a reader needs no range check.
const TVXBolDados &TVXBolTitulos::Item(int indice) const
{
    static const TVXBolDados vazio;
    if (indice < 1 || static_cast<size_t>(indice) > m_itens.size())
        return vazio;
    return m_itens[static_cast<size_t>(indice) - 1];
}

// ---- configurations ---------------------------------------------------------------------

void bol_lerconfig(int Codigo)
{
    traceBoleto("bol_lerconfig", 40);
    // One banner file per process, in the user's own temporary folder: never
    // beside the program, where another user could plant a link in its place.
    BolArquivoBanner =
        rtl::UserTempFile(QStringLiteral("boleto-%1.jpg").arg(QCoreApplication::applicationPid()));

    const TCamposConfig campos;
    const auto ds = AbrirConfig(Codigo);
    const TLinhaConfig l(*ds);

    // Removed before the column is looked at, so a configuration without a banner does not print
    // the picture of the one loaded before it.
    QFile::remove(BolArquivoBanner);
    if (!l.Nulo("CFB_BANNER")) {
        // Lives only in this block, so the file is closed, and its buffer written out, before the
        // load goes on.
        QFile arquivo(BolArquivoBanner);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(l.Bytes("CFB_BANNER")) < 0)
            throw rtl::Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                     .arg(BolArquivoBanner, arquivo.errorString()));
    }

    // Filled only after the banner is written: if that step raises, BolConfig still holds the
    // previous settings. A code without a row raises nothing; it leaves empty texts and zeros,
    // apart from the two defaults below.
    TVXBolConfig &c = BolConfig;
    c.ComponenteBol = l.Texto("CFB_COMPONENTEBOL");
    // Only the test is trimmed; a value that has text is kept exactly as stored.
    if (c.ComponenteBol.trimmed().isEmpty())
        c.ComponenteBol = QStringLiteral("RADU");
    c.FormatoNomeRemessa = l.Texto("CFB_FORMATONOMEREMESSA");
    c.Layout = l.Texto("CFB_OPT_LAYOUT");
    c.RazaoPag = l.Inteiro("CFB_OPT_RAZAOPAG");
    // Taken from the argument, not from the row, so it is set even if the row does not exist.
    c.Codigo = Codigo;

    TVXBolTitulo &t = c.Titulo;
    t.LocalPag = l.Texto("CFB_TITULO_LOCALPAG");
    if (t.LocalPag.trimmed().isEmpty())
        t.LocalPag = kLocalPagPadrao;
    t.DataProcessamento = l.Inteiro("CFB_TITULO_DATAPROCESSAMENTO");
    // Days added to the document date to get the earliest due date allowed;
    // AplicarVencimentoMinimo applies it to each title of a remittance.
    t.VenctoMin = l.Inteiro("CFB_TITULO_VENCTOMIN");
    // In the remittance this counts back from the due date, while DataJuros on the next line
    // counts forward from it.
    t.DataDesconto = l.Inteiro("CFB_TITULO_DATADESCONTO");
    t.DataJuros = l.Inteiro("CFB_TITULO_DATAJUROS");
    t.DataProtesto = l.Inteiro("CFB_TITULO_DATAPROTESTO");
    t.TipoDiasProtesto = l.Texto("CFB_TITULO_TIPODIASPROTESTO");
    t.DataBaixa = l.Inteiro("CFB_TITULO_DATABAIXA");
    t.ValorDesconto = l.Numero("CFB_TITULO_VALORDESCONTO");
    t.ValorJuros = l.Numero("CFB_TITULO_VALORJUROS");
    t.ValorMulta = l.Numero("CFB_TITULO_VALORMULTA");
    t.EspecieDoc = l.Texto("CFB_TITULO_ESPECIEDOC");
    t.EspecieMod = l.Texto("CFB_TITULO_ESPECIEMOD");
    t.Aceite = l.Texto("CFB_TITULO_ACEITE");
    t.Carteira = l.Texto("CFB_TITULO_CARTEIRA");
    t.Mensagem = l.Texto("CFB_TITULO_MENSAGEM");
    t.Instrucao1 = l.Texto("CFB_TITULO_INSTRUCAO1");
    t.Instrucao2 = l.Texto("CFB_TITULO_INSTRUCAO2");
    t.Instrucao3 = l.Texto("CFB_TITULO_INSTRUCAO3");
    t.ConverteJurosMoeda = l.Inteiro("CFB_TITULO_CONVERTEJUROSMOEDA") != 0;

    TVXBolPessoa &p = c.Cedente;
    p.Nome = l.Texto("CFB_CEDENTE_NOME");
    p.EndRua = l.Texto("CFB_CEDENTE_ENDRUA");
    p.EndNumero = l.Texto("CFB_CEDENTE_ENDNUMERO");
    p.EndCompl = l.Texto("CFB_CEDENTE_ENDCOMPL");
    p.EndBairro = l.Texto("CFB_CEDENTE_ENDBAIRRO");
    p.EndCidade = l.Texto("CFB_CEDENTE_ENDCIDADE");
    p.EndUF = l.Texto("CFB_CEDENTE_ENDUF");
    p.EndCEP = l.Texto("CFB_CEDENTE_ENDCEP");
    p.Telefone = l.Texto("CFB_CEDENTE_TELEFONE");
    p.CPFCNPJ = l.Texto("CFB_CEDENTE_CPFCNPJ");

    TVXBolConta &a = c.Conta;
    a.Banco = l.Texto("CFB_CONTA_BANCO");
    a.Agencia = l.Texto("CFB_CONTA_AGENCIA");
    a.AgenciaDV = l.Texto("CFB_CONTA_AGENCIADV");
    a.Conta = l.Texto("CFB_CONTA_CONTA");
    a.ContaDV = l.Texto("CFB_CONTA_CONTADV");
    a.Codigo = l.Texto("CFB_CONTA_CODIGO");
    a.CodigoDV = l.Texto("CFB_CONTA_CODIGODV");
    a.Convenio = l.Texto("CFB_CONTA_CONVENIO");
    a.Modalidade = l.Texto("CFB_CONTA_MODALIDADE");
    a.CodTransmissao = l.Texto("CFB_CONTA_CODTRANSMISSAO");
    a.TipoDoc = l.Texto("CFB_CONTA_TIPODOC");
    a.TipoCarteira = l.Texto("CFB_CONTA_TIPOCARTEIRA");
    a.CaracTitulo = l.Texto("CFB_CONTA_CARACTITULO");
    // This column alone stores 1 for yes (and 2 for no).
    a.BancoEmite = l.Inteiro("CFG_CONTA_BANCOEMITE") == 1;
}

QString bol_msgsemconfig()
{
    return QStringLiteral("Nenhum boleto foi configurado no sistema!");
}

// Returns a real code without asking when there is a single configuration; the window appears only
// for two or more. Callers must test for the negative results before they use the value as a code.
int bol_selconfig()
{
    traceBoleto("bol_selconfig", 160);
    struct TLinha
    {
        int codigo;
        QString descricao;
    };
    std::vector<TLinha> linhas;
    {
        // The rows are copied and the data set closed at the end of this block, so nothing stays
        // open on the table while the window waits for the user.
        const TCamposConfig campos;
        const auto ds = AbrirConfig(-1);
        for (ds->First(); !ds->Eof(); ds->Next())
            linhas.push_back({inteiroConfig(*ds, "CFB_CODIGO"), textoConfig(*ds, "CFB_DESCRICAO")});
    }
    if (linhas.empty())
        return -1;
    if (linhas.size() == 1)
        return linhas.front().codigo;

    TFrmBoletoSel form;
    for (const TLinha &l : linhas)
        form.LbConta->addItem(l.descricao);
    if (form.ShowModal() != ui::mrOk)
        return -2;
    // The window can be confirmed with no line chosen, which is reported apart from a cancel.
    const QListWidgetItem *escolhido = form.LbConta->currentItem();
    if (!escolhido)
        return -3;
    for (const TLinha &l : linhas)
        if (l.descricao == escolhido->text())
            return l.codigo;
    return -3;
}

int bol_numero(bool Incrementar, int Codigo)
{
    traceBoleto("bol_numero", 200);
    // Slip numbers and remittance numbers sit in separate columns of the same row, so each
    // configuration has its own two sequences.
    return Contador("CFB_TITULO_ULTIMODOC", Incrementar, Codigo);
}

int bol_numerorem(bool Incrementar, int Codigo)
{
    traceBoleto("bol_numerorem", 210);
    return Contador("CFB_TITULO_ULTIMAREM", Incrementar, Codigo);
}

QString bol_conta(int Codigo)
{
    traceBoleto("bol_conta", 220);
    const TCamposConfig campos;
    const auto ds = AbrirConfig(Codigo, QStringLiteral("ORDER BY CFB_DESCRICAO"));
    // Reads the table directly and leaves BolConfig alone, so it can be asked about a
    // configuration other than the loaded one. An unknown code gives an empty text.
    return TLinhaConfig(*ds).Texto("CFB_OPT_PLANO");
}

// The argument is not read: the answer is the same for every component name.
QString BancosSuportados(const QString &)
{
    traceBoleto("BancosSuportados", 230);
    return QStringLiteral(
        "Bancos suportados: BANCO DO BRASIL (001), BANCO DO NORDESTE (004), BANESTES (021), SANTANDER (033), "
        "BANRISUL (041), BRB (070), CECRED (85), CAIXA ECONÔMICA (104), BRADESCO (237), ITAÚ (341), "
        "MERCANTIL (389), HSBC (399), SICREDI (748), SICOOB (756), CAIXA ECONÔMICA SICOB (105, código "
        "fictício apenas para ativar o formato)");
}
