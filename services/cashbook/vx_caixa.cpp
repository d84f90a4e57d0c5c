/*
 * Turns one stored set of table and column names into the cash book's statements and its shared
 * dataset, so caixa_configurar has to run before the rest can work. Single entries pass through
 * caixa_lancarvalor, which rounds, appends, posts and then sets the tab flag; a sale in several
 * forms calls it repeatedly inside one gravarComoUm, while instalments are handed to a dialog held
 * in dialogos(). The posting routines open the dataset only when none is open and close it only if
 * they opened it, so they can run over a caller's dataset. The openers at the end prepare that
 * dataset and the entry-code globals before a dialog is shown.
 */
#include "vx_caixa.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

namespace {

const QString kTraceCaixa = QStringLiteral("VX_CAIXA");

// Empty names until caixa_configurar replaces it as a whole; configurado() is the test for whether
// a name is in use.
TVXCaiConfig g_config;
// Owned here and lent out as a raw pointer by caixa_dataset(); a pointer taken before
// caixa_closedataset dangles after it.
std::unique_ptr<vxdb::SqlDataSet> g_dataSet;
// Number of nested gravarComoUm savepoints now alive; it makes their names distinct.
int g_savepointDepth = 0;

// The number passed is a fixed tag of the calling routine, 1 to 17 in this unit, not a source
// position: caixa_lancarvalor traces as VX_CAIXA6. A new routine needs a number of its own to stay
// distinguishable.
QString traceCaixa(int line)
{
    return kTraceCaixa + QString::number(line);
}

// A name made only of spaces counts as not configured, the same as an empty one.
bool configurado(const QString &nome)
{
    return !nome.trimmed().isEmpty();
}

// Raises instead of returning null, so callers can use the reference without a test. Callers that
// go on to run SQL fetch it first, which makes a missing connection fail before any statement is
// built.
vxdb::Transaction &transacao()
{
    TVXDBManager *m = VXDBManager();
    if (!m->Database || !m->Transaction)
        throw rtl::Exception(QStringLiteral("Banco de dados não conectado !"));
    return *m->Transaction;
}

// Runs one statement without parameters in the manager's current transaction and commits nothing.
// It does not test the connection itself; gravarComoUm has already done so through transacao().
void executar(const QString &sql)
{
    TVXDBManager *m = VXDBManager();
    vxdb::Query q(m->Database, m->Transaction);
    // Savepoints of a few names, sent on every entry: kept prepared.
    q.setKeepPrepared(true);
    q.setSQL(sql);
    q.ExecSQL();
}

void naoDisponivel()
{
    MsgAviso(QStringLiteral("Aviso"), QStringLiteral("Esta função ainda não está disponível nesta versão."));
}

} // namespace

namespace vxcaixa {

bool ExigirFinalizar = false;
bool ExigirValorIgual = false;
int PrimeiroCodigo = 0;
int UltimoCodigo = 0;
int CodigoOrigem = 0;

// Built on the first call, so it exists whenever start-up code fills it. The reference is to the
// one shared instance: a dialog assigned through it is seen by the openers from then on.
Dialogos &dialogos()
{
    static Dialogos d;
    return d;
}

Listas listas()
{
    const TVXCaiConfig &c = g_config;
    TVXDBManager *m = VXDBManager();
    Listas out;
    if (!m->Database || !m->Database->Connected())
        return out;
    // GetValueList returns its values as one text with a value per line; blank lines are dropped
    // so that no empty choice is offered.
    auto linhas = [](const QString &texto) {
        QStringList l = vxtextfile::splitLines(texto);
        l.removeAll(QString());
        return l;
    };
    if (configurado(c.TabCategorias)) {
        // The list name is a configured value: quoted, never pasted raw.
        auto lista = [&](const QString &id) {
            return linhas(m->GetValueList(c.TabCatDescricao, c.TabCategorias,
                                          c.TabCatID + QStringLiteral(" = ") + rtl::QuotedStr(id) +
                                              QStringLiteral(" AND ") + c.TabCatDescricao +
                                              QStringLiteral(" IS NOT NULL")));
        };
        out.Planos = lista(c.TabCatPlano);
        out.Categorias = lista(c.TabCatCategoria);
        out.Formas = lista(c.TabCatForma);
        out.DaTabela = true;
    } else {
        // Without a list table the choices come from the cash book's own columns, and a column
        // that is not configured gives an empty list instead of a statement with a hole in it.
        auto usados = [&](const QString &coluna) {
            return configurado(coluna) ? linhas(m->GetValueList(coluna, c.Tabela, QString())) : QStringList();
        };
        out.Planos = usados(c.Plano);
        out.Categorias = usados(c.Categoria);
        out.Formas = usados(c.Forma);
    }
    return out;
}

// Matches no row as long as entry codes stay at or below 9999999. The dataset then opens with its
// columns known and nothing loaded, which is enough to append or to read field sizes.
QString filtroVazio()
{
    return QStringLiteral("WHERE ") + g_config.Codigo + QStringLiteral(" > 9999999");
}

// The column is qualified with the table name because the contact table may be joined in and could
// have a column of the same name.
QString filtroRegistro()
{
    return QStringLiteral("WHERE ") + g_config.Tabela + QLatin1Char('.') + g_config.Codigo +
           QStringLiteral(" = :FILTROCODIGO");
}

// Works on the raw integer, whose last two digits are the part below a cent, so no floating-point
// error enters. Raw 12350 gives q 123 and r 50, which becomes 124 and returns raw 12400; raw
// -12350 gives -123 and -50 and returns -12400. Raw 12349 has r 49 and stays at 12300.
rtl::Currency centavos(rtl::Currency valor)
{
    const int64_t raw = valor.raw();
    int64_t q = raw / 100;
    const int64_t r = raw % 100; // same sign as raw
    if (r >= 50)
        ++q;
    else if (r <= -50)
        --q;
    return rtl::Currency::fromRaw(q * 100);
}

QString formatarMoeda(rtl::Currency valor)
{
    return rtl::CurrencyText(valor.toDouble());
}

// The outermost call commits through its own unit of work; if the work raises there,
// CommitRetaining is not reached and the exception passes on. A nested call relies on a savepoint
// instead. Either way the caller sees the original exception.
void gravarComoUm(const std::function<void()> &trabalho)
{
    vxdb::Transaction &t = transacao();
    vxdb::UnitOfWork work(t);
    if (!work.Nested()) {
        trabalho();
        work.CommitRetaining();
        return;
    }
    // Inside the caller's unit nothing is committed or rolled back here, so a
    // savepoint undoes this work alone when it fails and the caller's stays.
    const QString nome = QStringLiteral("VX_CAIXA_") + QString::number(++g_savepointDepth);
    // Declared before the savepoint is set, so the counter also goes back when the SAVEPOINT
    // statement itself fails.
    auto profundidade = qScopeGuard([] { --g_savepointDepth; });
    executar(QStringLiteral("SAVEPOINT ") + nome);
    try {
        trabalho();
    } catch (...) {
        try {
            // The rollback undoes the work but leaves the savepoint in place, hence the separate
            // release after it. ONLY releases this one name and not the savepoints set after it.
            executar(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome);
            executar(QStringLiteral("RELEASE SAVEPOINT ") + nome + QStringLiteral(" ONLY"));
        } catch (...) {
            // The error that brought us here is the one the caller must see.
        }
        throw;
    }
    executar(QStringLiteral("RELEASE SAVEPOINT ") + nome + QStringLiteral(" ONLY"));
    work.CommitRetaining();
}

} // namespace vxcaixa

// ---- configuration ---------------------------------------------------------------

void caixa_configurar(const TVXCaiConfig &config)
{
    // Names are checked before anything is stored, so a refused configuration changes nothing.
    // TabCatPlano, TabCatCategoria, TabCatForma and PlanoPadrao are left out of the check because
    // they are values, not identifiers; listas() quotes the first three where it uses them.
    TraceExec(QStringLiteral("caixa_configurar"), traceCaixa(1));
    // Every name goes into statements as it is: only plain identifiers pass.
    const QString *nomes[] = {
        &config.Codigo,      &config.Data,      &config.Vencimento,    &config.Pagamento,
        &config.Historico,   &config.Documento, &config.Plano,         &config.ID,
        &config.Categoria,   &config.Cliente,   &config.Credito,       &config.Debito,
        &config.Forma,       &config.Transf,    &config.Fiado,         &config.Obs,
        &config.Remessa,     &config.Tabela,    &config.TabCategorias, &config.TabCatDescricao,
        &config.TabCatID,    &config.Gerador,   &config.Contatos,      &config.ContatosCodigo,
        &config.ContatosNome};
    for (const QString *n : nomes)
        if (!n->isEmpty() && !vxdb::isPlainIdentifier(*n))
            throw rtl::Exception(QStringLiteral("Nome inválido na configuração do caixa: ") + *n);
    g_config = config;
}

const TVXCaiConfig &caixa_config()
{
    return g_config;
}

// ---- the shared dataset -------------------------------------------------------------

vxdb::SqlDataSet *caixa_dataset()
{
    return g_dataSet.get();
}

TVXDBFieldDef caixa_fielddef(const QString &campo, const QString &titulo, const QString &tabela)
{
    TVXDBFieldDef d;
    d.FieldName = campo;
    d.DisplayLabel = titulo;
    d.TableName = tabela;
    return d;
}

// The order of the calls is the order of the columns in the dataset. A name that is not configured
// adds no definition, so code that later looks up a field must test the name or accept a null
// field.
TVXDBFieldDefs caixa_montarcampos()
{
    const TVXCaiConfig &c = g_config;
    TVXDBFieldDefs defs;
    auto add = [&](const QString &campo, const QString &titulo, const QString &tabela) {
        if (configurado(campo))
            defs.push_back(caixa_fielddef(campo, titulo, tabela));
    };
    add(c.Codigo, QStringLiteral("Código"), c.Tabela);
    add(c.Data, QStringLiteral("Data"), c.Tabela);
    add(c.Vencimento, QStringLiteral("Vencimento"), c.Tabela);
    add(c.Pagamento, QStringLiteral("Pagamento"), c.Tabela);
    add(c.Historico, QStringLiteral("Histórico"), c.Tabela);
    add(c.Documento, QStringLiteral("Documento"), c.Tabela);
    add(c.Plano, QStringLiteral("Conta"), c.Tabela);
    add(c.Categoria, QStringLiteral("Categoria"), c.Tabela);
    add(c.Credito, QStringLiteral("Crédito"), c.Tabela);
    add(c.Debito, QStringLiteral("Débito"), c.Tabela);
    add(c.Forma, QStringLiteral("Forma"), c.Tabela);
    add(c.ID, QStringLiteral("ID"), c.Tabela);
    add(c.Transf, QStringLiteral("Transferência"), c.Tabela);
    // The contact columns make sense only with the join, and abrir() adds that join under this
    // same condition. The two tests have to stay alike, or the select would name a table it does
    // not read.
    if (configurado(c.Cliente)) {
        add(c.Cliente, QStringLiteral("Cliente/Fornecedor (código)"), c.Tabela);
        // The contact's own columns come through the join and are never written.
        TVXDBFieldDef codigo =
            caixa_fielddef(c.ContatosCodigo, QStringLiteral("Cliente/Fornecedor (código)"), c.Contatos);
        codigo.Kind = 0;
        // When both tables give the contact code the same name, as in CLIENTE and Cliente, the
        // second definition is skipped; fields are found by name, and two with one name could not
        // be told apart.
        if (configurado(c.ContatosCodigo) && c.ContatosCodigo.compare(c.Cliente, Qt::CaseInsensitive) != 0)
            defs.push_back(codigo);
        add(c.ContatosNome, QStringLiteral("Cliente/Fornecedor"), c.Contatos);
    }
    add(c.Obs, QStringLiteral("Observações"), c.Tabela);
    add(c.Remessa, QStringLiteral("Remessa"), c.Tabela);
    return defs;
}

namespace {

// Builds and opens a dataset, and only then puts it in g_dataSet. If creating, binding or opening
// raises, the shared pointer keeps its earlier value and the local dataset is freed. The optional
// callback binds the filter's parameters.
void abrir(const QString &filtro, const std::function<void(vxdb::SqlDataSet &)> &parametros)
{
    const TVXCaiConfig &c = g_config;
    const TVXDBFieldDefs campos = caixa_montarcampos();
    QString joins;
    // A left join keeps entries that have no contact, or whose contact is gone from the contact
    // table.
    if (configurado(c.Cliente))
        joins = QStringLiteral(" LEFT JOIN ") + c.Contatos + QStringLiteral(" ON (") + c.Contatos +
                QLatin1Char('.') + c.ContatosCodigo + QLatin1Char('=') + c.Tabela + QLatin1Char('.') +
                c.Cliente + QLatin1Char(')');
    // Entries without a due date come first, then the latest due dates.
    const QString ordem = QStringLiteral("ORDER BY ") + c.Vencimento + QStringLiteral(" DESC NULLS FIRST");
    auto ds = VXDBManager()->CreateDataSet(campos, false, c.Codigo, c.Tabela, joins, filtro, QString(),
                                           QString(), ordem, c.Gerador);
    // Opened for every entry posted: its statements stay prepared.
    ds->setKeepPrepared(true);
    // Parameters have to be bound before Open runs the statement.
    if (parametros)
        parametros(*ds);
    ds->Open();
    for (const TVXDBFieldDef &d : campos)
        if (vxdb::Field *f = ds->FindField(d.FieldName); f && d.TableName == c.Tabela)
            f->setDisplayLabel(d.DisplayLabel);
    g_dataSet = std::move(ds);
}

} // namespace

void caixa_opendataset(const QString &filtro)
{
    TraceExec(QStringLiteral("caixa_opendataset"), traceCaixa(2));
    if (g_dataSet)
        return;
    abrir(filtro, nullptr);
}

// Since an open dataset is kept as it is, the code given here takes effect only when none is open.
void caixa_opendataset(int codigo)
{
    TraceExec(QStringLiteral("caixa_opendataset"), traceCaixa(3));
    if (g_dataSet)
        return;
    abrir(vxcaixa::filtroRegistro(), [codigo](vxdb::SqlDataSet &ds) {
        ds.ParamByName(QStringLiteral("FILTROCODIGO")).setAsInteger(codigo);
    });
}

void caixa_closedataset()
{
    TraceExec(QStringLiteral("caixa_closedataset"), traceCaixa(4));
    g_dataSet.reset();
}

// Borrows the open dataset if there is one; otherwise it opens an empty one just to read the
// column's declaration and closes it on return.
int caixa_getfieldsize(const QString &campo)
{
    TraceExec(QStringLiteral("caixa_getfieldsize"), traceCaixa(5));
    const bool abriu = !g_dataSet;
    if (abriu)
        caixa_opendataset(vxcaixa::filtroVazio());
    auto fechar = qScopeGuard([abriu] {
        if (abriu)
            caixa_closedataset();
    });
    const vxdb::Field *f = g_dataSet->FindField(campo);
    return f ? f->Size() : 0;
}

// A size of 0 is taken as no limit, so the text comes back whole. With size 5, "DINHEIRO" becomes
// "DINHE".
QString TrimValue(const QString &texto, const vxdb::Field &campo)
{
    return campo.Size() > 0 ? texto.left(campo.Size()) : texto;
}

// ---- posting ------------------------------------------------------------------------

void caixa_lancarvalor(const TVXCaiRegistro &r)
{
    TraceExec(QStringLiteral("caixa_lancarvalor"), traceCaixa(6));
    // Rounding comes before the zero test, so the test sees the amounts that would be stored. A
    // credit of 0.004 rounds to 0 and writes nothing; a credit of 50.00 against a debit of 50.00
    // nets to 0 and is skipped too. UltimoCodigo then keeps its earlier value.
    const rtl::Currency credito = vxcaixa::centavos(r.Credito);
    const rtl::Currency debito = vxcaixa::centavos(r.Debito);
    if (credito - debito == rtl::Currency())
        return;
    const TVXCaiConfig &c = g_config;
    const bool abriu = !g_dataSet;
    if (abriu)
        caixa_opendataset(vxcaixa::filtroVazio());
    {
        // The dataset this routine opened is closed on every way out.
        auto fechar = qScopeGuard([abriu] {
            if (abriu)
                caixa_closedataset();
        });
        vxdb::SqlDataSet &ds = *g_dataSet;
        // Cuts the text to the column's size so a long description is shortened, not refused. A
        // column that is not configured, or is absent from the dataset, is skipped.
        auto texto = [&](const QString &campo, const QString &valor) {
            if (vxdb::Field *f = configurado(campo) ? ds.FindField(campo) : nullptr)
                f->setAsString(TrimValue(valor, *f));
        };
        auto data = [&](const QString &campo, const QDate &valor) {
            if (configurado(campo))
                ds.FieldByName(campo).setAsDate(valor);
        };
        ds.Append();
        try {
            data(c.Data, r.Data);
            data(c.Vencimento, r.Vencimento);
            // An invalid date leaves the column unset, and the entry counts as open.
            if (r.Pagamento.isValid())
                data(c.Pagamento, r.Pagamento);
            texto(c.Historico, r.Historico);
            texto(c.Documento, r.Documento);
            texto(c.Plano, r.Plano);
            texto(c.Categoria, r.Categoria);
            // Contact 0 means no contact and leaves the column unset.
            if (configurado(c.Cliente) && r.Cliente != 0)
                ds.FieldByName(c.Cliente).setAsInteger(r.Cliente);
            if (configurado(c.ID))
                ds.FieldByName(c.ID).setAsString(r.ID); // whole: entries are found by it
            if (configurado(c.Credito))
                ds.FieldByName(c.Credito).setAsCurrency(credito);
            if (configurado(c.Debito))
                ds.FieldByName(c.Debito).setAsCurrency(debito);
            texto(c.Forma, r.Forma);
            if (configurado(c.Transf))
                ds.FieldByName(c.Transf).setAsInteger(r.Transferencia ? 0 : 1);
            if (configurado(c.Remessa))
                ds.FieldByName(c.Remessa).setAsInteger(1);
            VXDBManager()->PostDataSet(&ds);
        } catch (...) {
            // A refused row does not stay half-appended in the shared dataset.
            if (ds.State() == vxdb::DataSetState::Insert)
                ds.Cancel();
            throw;
        }
        // Read only after the post, when the key drawn from the generator is in the row, and
        // before the guard closes the dataset.
        if (configurado(c.Codigo))
            vxcaixa::UltimoCodigo = ds.FieldByName(c.Codigo).AsInteger();
    }
    caixa_corrigefiado(vxcaixa::UltimoCodigo);
}

// Packs loose arguments into a record for caixa_lancarvalor, so the same rounding and zero rule
// apply. It marks the entry as ordinary, which writes 1 in Transf.
void caixa_lancarvalordet(const QString &Plano, const QString &Forma, const QString &Categoria,
                          const QDate &Data, const QDate &Vencimento, const QDate &Pagamento,
                          const QString &Historico, const QString &Documento, const QString &ID,
                          rtl::Currency Credito, rtl::Currency Debito, int Cliente)
{
    TraceExec(QStringLiteral("caixa_lancarvalordet"), traceCaixa(7));
    TVXCaiRegistro r;
    r.Plano = Plano;
    r.Forma = Forma;
    r.Categoria = Categoria;
    r.Data = Data;
    r.Vencimento = Vencimento;
    r.Pagamento = Pagamento;
    r.Historico = Historico;
    r.Documento = Documento;
    r.ID = ID;
    r.Credito = Credito;
    r.Debito = Debito;
    r.Cliente = Cliente;
    r.Transferencia = false;
    caixa_lancarvalor(r);
}

namespace {

// The instalment plan of one operation, through the dialog the windows put in.
void parcelar(const vxcaixa::Parcelamento &operacao)
{
    if (vxcaixa::dialogos().Parcelas)
        vxcaixa::dialogos().Parcelas(operacao);
    else
        naoDisponivel();
}

} // namespace

// Reduces credit and debit to one positive amount and a direction for the instalment plan. The
// shared dataset stays open while the dialog runs, so the dialog can post through it.
void caixa_lancar(const TVXCaiLancar &l)
{
    TraceExec(QStringLiteral("caixa_lancar"), traceCaixa(8));
    const bool abriu = !g_dataSet;
    if (abriu)
        caixa_opendataset(vxcaixa::filtroVazio());
    auto fechar = qScopeGuard([abriu] {
        if (abriu)
            caixa_closedataset();
    });
    vxcaixa::Parcelamento operacao;
    operacao.Data = l.Data;
    operacao.Forma = l.Forma;
    // A debit of 100 with a credit of 30 becomes 70 of type 2; a credit of 100 with a debit of 30
    // becomes 70 of type 1. Equal amounts take the first branch, with value 0 and type 2.
    if (l.Debito >= l.Credito) {
        operacao.Valor = l.Debito - l.Credito;
        operacao.Tipo = 2;
    } else {
        operacao.Valor = l.Credito - l.Debito;
        operacao.Tipo = 1;
    }
    operacao.ID = l.ID;
    operacao.Categoria = l.Categoria;
    operacao.Cliente = l.Cliente;
    operacao.Historico = l.Historico;
    operacao.Plano = l.Plano.isEmpty() ? g_config.PlanoPadrao : l.Plano;
    parcelar(operacao);
}

void caixa_lancarmultipagtocredito(const TVXCaiMultiPagto &p)
{
    TraceExec(QStringLiteral("caixa_lancarmultipagtocredito"), traceCaixa(9));
    // Opened once for the whole sale: the caixa_lancarvalor calls below find it open, reuse it and
    // leave it open for the next payment form.
    const bool abriu = !g_dataSet;
    if (abriu)
        caixa_opendataset(vxcaixa::filtroVazio());
    auto fechar = qScopeGuard([abriu] {
        if (abriu)
            caixa_closedataset();
    });
    // One record serves the payments in turn. Its common fields are set here, and each step
    // changes only what differs, so a step that changes a shared field must put it back.
    TVXCaiRegistro r;
    r.Data = r.Vencimento = r.Pagamento = p.Data;
    r.Categoria = p.Categoria;
    r.ID = p.ID;
    r.Historico = p.Historico;
    r.Cliente = p.Cliente;
    r.Transferencia = false;
    // Read by lancarParc when it is called, not when it is defined; cartao fills it, and it has to
    // be emptied before forms that are not cards.
    QString sufixo;

    auto lancarParc = [&](const QString &conta, const QString &forma, const QString &titulo, bool entrada,
                          int dias, rtl::Currency valor) {
        if (valor == rtl::Currency())
            return;
        vxcaixa::Parcelamento operacao;
        // Append mode matters here because several forms of one sale share the same origin ID; a
        // later plan must not replace entries written by an earlier one.
        operacao.Acrescentar = true;
        operacao.Data = p.Data;
        operacao.Valor = valor;
        operacao.Tipo = 1;
        operacao.ID = p.ID;
        operacao.Categoria = p.Categoria;
        operacao.Cliente = p.Cliente;
        operacao.Historico = p.Historico + sufixo;
        operacao.Forma = forma;
        operacao.Plano = conta;
        operacao.Titulo = titulo;
        operacao.UmaParcela = true;
        operacao.Dias = dias;
        operacao.Entrada = entrada;
        parcelar(operacao);
    };

    // Records the card amount less the operator's charges. The bool parameter parcelar hides the
    // function of that name inside this lambda, so the plan is reached through lancarParc.
    auto cartao = [&](rtl::Currency valor, const QString &formaDada, const QString &formaPadrao, double taxa,
                      double tarifa, bool parcelar, const QString &plano, int dias, const QString &titulo) {
        if (valor == rtl::Currency())
            return;
        const QString forma = formaDada.trimmed().isEmpty() ? formaPadrao : formaDada;
        const rtl::Currency original =
            p.Dinheiro + p.Ticket + p.CartaoCredito + p.CartaoDebito + p.Cheque + p.APrazo;
        // Keeps the gross figures readable although the entry holds the net one. With 20 in cash
        // and 80 on one card, the suffix shows 100 as the original value and 80 as the card value.
        sufixo = QStringLiteral(" - VALOR ORIGINAL: ") + vxcaixa::formatarMoeda(original) +
                 QStringLiteral(" - VALOR CARTÃO: ") + vxcaixa::formatarMoeda(valor);
        // For 100.00 at 2.5 percent with a fixed fee of 0.50, the charge is 2.50 + 0.50 = 3.00 and
        // the entry is posted as 97.00.
        const rtl::Currency taxaValor = valor * (taxa / 100.0) + rtl::Currency(tarifa);
        const rtl::Currency liquido = valor - taxaValor;
        if (parcelar) {
            lancarParc(plano, forma, titulo, true, dias, liquido);
            return;
        }
        // The money arrives the given number of days after the sale, so due and payment dates move
        // together while the entry date stays the day of the sale.
        r.Vencimento = r.Pagamento = p.Data.addDays(dias);
        r.Plano = plano;
        r.Forma = forma;
        r.Historico = p.Historico + sufixo;
        r.Credito = liquido;
        caixa_lancarvalor(r);
        // Puts the shared record back to the sale's own date and description, so the next form
        // does not inherit the card's.
        r.Vencimento = r.Pagamento = p.Data;
        r.Historico = p.Historico;
    };

    // The whole sale is one change: a failure leaves the cash book as it was.
    vxcaixa::gravarComoUm([&] {
        if (p.Pix != rtl::Currency()) {
            r.Forma = QStringLiteral("PIX");
            r.Plano = p.PlanoPix;
            r.Credito = p.Pix;
            caixa_lancarvalor(r);
        }
        if (p.Dinheiro != rtl::Currency()) {
            r.Plano = p.Plano;
            r.Forma = QStringLiteral("DINHEIRO");
            r.Credito = p.Dinheiro;
            caixa_lancarvalor(r);
        }
        // Set outside the cash branch because a PIX payment may have left its own account in the
        // record, and the ticket entry needs the sale's general account even when no cash was
        // paid.
        r.Plano = p.Plano;
        if (p.Ticket != rtl::Currency()) {
            r.Forma = QStringLiteral("TICKET");
            r.Credito = p.Ticket;
            caixa_lancarvalor(r);
        }
        cartao(p.CartaoCredito, p.FormaCredito, QStringLiteral("CARTÃO DE CRÉDITO"), p.TaxaCredito,
               p.TarifaCredito, p.ParcelarCredito, p.PlanoCredito, p.DiasCredito,
               QStringLiteral("Lançamento de parcelas no cartão de crédito"));
        cartao(p.CartaoDebito, p.FormaDebito, QStringLiteral("CARTÃO DE DÉBITO"), p.TaxaDebito,
               p.TarifaDebito, p.ParcelarDebito, p.PlanoDebito, p.DiasDebito,
               QStringLiteral("Lançamento de parcelas no cartão de débito"));
        // Without this the cheque and on-account entries would carry the last card's suffix in
        // their descriptions.
        sufixo.clear();
        lancarParc(p.Plano, QStringLiteral("CHEQUE"), QStringLiteral("Lançamento de parcelas no cheque"),
                   true, 0, p.Cheque);
        lancarParc(p.Plano, QStringLiteral("DINHEIRO"), QStringLiteral("Lançamento de pagamento a prazo"),
                   false, p.DiasPrazo, p.APrazo);
    });
}

// Removes the entries whose origin equals the ID, however many there are; no match is not an
// error. Inside a caller's unit of work the deletion stands or falls with that unit.
void caixa_deleteid(const QString &id)
{
    TraceExec(QStringLiteral("caixa_deleteid"), traceCaixa(10));
    const TVXCaiConfig &c = g_config;
    vxdb::Transaction &t = transacao();
    TVXDBManager *m = VXDBManager();
    // The origin is bound, never pasted into the statement.
    vxdb::UnitOfWork work(t);
    vxdb::Query q(m->Database, m->Transaction);
    q.setKeepPrepared(true);
    q.setSQL(QStringLiteral("DELETE FROM ") + c.Tabela + QStringLiteral(" WHERE ") + c.ID +
             QStringLiteral(" = :ID"));
    q.ParamByName(QStringLiteral("ID")).setAsString(id);
    q.ExecSQL();
    work.CommitRetaining();
}

// Fills the tab flag with 1 only where it is still null, so a value already set survives and a
// repeated call changes nothing. The flag is not among the dataset's columns, which is why it
// takes a separate UPDATE after the post. Code 0 means there is no entry to mark.
void caixa_corrigefiado(int codigo)
{
    TraceExec(QStringLiteral("caixa_corrigefiado"), traceCaixa(11));
    const TVXCaiConfig &c = g_config;
    if (!configurado(c.Fiado) || codigo == 0)
        return;
    VXDBManager()->ExecuteScript(QStringLiteral("UPDATE ") + c.Tabela + QStringLiteral(" SET ") + c.Fiado +
                                     QStringLiteral(" = 1 WHERE ") + c.Codigo + QStringLiteral(" = ") +
                                     QString::number(codigo) + QStringLiteral(" AND ") + c.Fiado +
                                     QStringLiteral(" IS NULL"),
                                 false);
}

// ---- openers of the cash-book dialogs -------------------------------------------------

namespace {

// Returns true after telling the user, so an opener stops before it touches the dataset or the
// code globals.
bool semConta(int codigo)
{
    if (codigo != 0)
        return false;
    MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma conta selecionada !"));
    return true;
}

void mostrar(const std::function<void()> &dialogo)
{
    if (dialogo)
        dialogo();
    else
        naoDisponivel();
}

// The openers whose dialog works on a new entry: the shared dataset opened
// empty, closed on every way out.
void mostrarSemLancamento(const std::function<void()> &dialogo)
{
    // Cleared first, so that codes found here after the dialog come from this run and not from an
    // earlier one.
    vxcaixa::PrimeiroCodigo = 0;
    vxcaixa::UltimoCodigo = 0;
    caixa_opendataset(vxcaixa::filtroVazio());
    auto fechar = qScopeGuard([] { caixa_closedataset(); });
    mostrar(dialogo);
}

// The fixa flag tells the dialog whether the date was chosen by the caller: the opener without a
// date passes today and false, the one with a date passes it and true.
void pagamentoParcial(int codigo, const QDate &data, bool fixa)
{
    if (semConta(codigo))
        return;
    caixa_opendataset(codigo);
    auto fechar = qScopeGuard([] { caixa_closedataset(); });
    vxcaixa::PrimeiroCodigo = codigo;
    vxcaixa::UltimoCodigo = 0;
    const vxdb::Field *pago = g_dataSet->FindField(g_config.Pagamento);
    // Refuses an entry that already has a payment date. An empty dataset, or one without that
    // column, goes on to the dialog.
    if (pago && !g_dataSet->IsEmpty() && !pago->IsNull()) {
        // Closes the dataset before the message box instead of at return, so it is not held open
        // while the user reads; the guard is dismissed because its work is done here.
        fechar.dismiss();
        caixa_closedataset();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Esta conta já foi paga !"));
        return;
    }
    if (vxcaixa::dialogos().Pagamento)
        vxcaixa::dialogos().Pagamento(data, fixa);
    else
        naoDisponivel();
}

} // namespace

void caixa_multiplicar(int codigo)
{
    TraceExec(QStringLiteral("caixa_multiplicar"), traceCaixa(12));
    if (semConta(codigo))
        return;
    caixa_opendataset(codigo);
    auto fechar = qScopeGuard([] { caixa_closedataset(); });
    vxcaixa::PrimeiroCodigo = 0;
    vxcaixa::UltimoCodigo = 0;
    // Tells the dialog which entry it starts from; the value is left in place after the dialog
    // closes.
    vxcaixa::CodigoOrigem = codigo;
    mostrar(vxcaixa::dialogos().Dividir);
}

void caixa_transferencia()
{
    TraceExec(QStringLiteral("caixa_transferencia"), traceCaixa(13));
    mostrarSemLancamento(vxcaixa::dialogos().Transferencia);
}

void caixa_mensalidade()
{
    TraceExec(QStringLiteral("caixa_mensalidade"), traceCaixa(14));
    mostrarSemLancamento(vxcaixa::dialogos().Mensalidade);
}

// Unlike the other openers, this one neither opens the shared dataset nor resets the entry codes.
void caixa_estatisticas()
{
    TraceExec(QStringLiteral("caixa_estatisticas"), traceCaixa(15));
    mostrar(vxcaixa::dialogos().Estatisticas);
}

void caixa_pagamentoparcial(int codigo)
{
    TraceExec(QStringLiteral("caixa_pagamentoparcial"), traceCaixa(16));
    pagamentoParcial(codigo, rtl::Date(), false);
}

void caixa_pagamentoparcial(int codigo, const QDate &pagamento)
{
    TraceExec(QStringLiteral("caixa_pagamentoparcial"), traceCaixa(17));
    pagamentoParcial(codigo, pagamento, true);
}
