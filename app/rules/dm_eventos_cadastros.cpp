// The save rules of the registers: contacts and their status history,
// employees and their working hours, products with their extra bar codes and
// recipes. Each rule runs in its dataset's event; a refusal shows its message,
// puts the focus on the refused field of the record window and aborts the post.
#include "dm.h"
#include "dm_regras.h"

#include "bibglobal.h"
#include "entrypoints.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_fieldtext.h"
#include "vx_math.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariantMap>
#include <QWidget>

namespace {

// Prefix of the trace label that the checks and the BeforePost rules below hand to TraceExec.
const QString kTraceDMCadastros = QStringLiteral("DMCADASTROS");

// The number is a fixed label chosen by each method, not a source line: CONBeforePost passes 10
// and traces as "DMCADASTROS10". Keep the numbers distinct, or two methods can no longer be told
// apart by this label.
QString traceDMCadastros(int line)
{
    return kTraceDMCadastros + QString::number(line);
}

// These three readers take the dataset as const and return a copy, so a rule can hold the value
// while it goes on to rewrite the same field.
QString campoTexto(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsString();
}

int campoInteiro(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsInteger();
}

double campoReal(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsFloat();
}

// The first value of a statement whose one parameter :VALOR is bound; an
// invalid QVariant when it gives no row.
QVariant valorCadastro(TDM &dm, const QString &sql, const QVariant &valor)
{
    // The query is borrowed by reference from ConsultaPreparada, not owned here, so leaving this
    // function would not destroy or close it; that is why it is closed by hand.
    vxdb::Query &q = dm.ConsultaPreparada(sql);
    q.ParamByName(QStringLiteral("VALOR")).setValue(valor);
    q.Open();
    // The guard closes the query on both returns and on an exception from reading the field. The
    // returned QVariant is built before the guard runs, so the value is read while the query is
    // still open.
    auto fechar = qScopeGuard([&q] { q.Close(); });
    // A NULL in the first column counts as no answer too. The callers that restore a balance or a
    // stock then see an invalid QVariant and leave the field alone.
    if (q.IsEmpty() || q.Fields(0).IsNull())
        return {};
    return q.Fields(0).Value();
}

// The code a search finds, then the name of that row; true when a row was found.
bool procuraCadastro(TDM &dm, const QString &codigoSql, const QString &nomeSql, const QVariant &valor,
                     QString &nome)
{
    // Cleared first, so that a search without a match never leaves the name of an earlier one in
    // the caller's variable.
    nome.clear();
    // No row, a NULL and a code of 0 all end up as 0 here and mean "not found"; a row stored under
    // code 0 could not be reported by this search.
    const int codigo = valorCadastro(dm, codigoSql, valor).toInt();
    if (codigo == 0)
        return false;
    // The name only completes the message. If reading it fails, the duplicate is still reported
    // with an empty name, because the code has already proved that the row exists.
    try {
        nome = valorCadastro(dm, nomeSql, codigo).toString();
    } catch (const std::exception &) {
        nome.clear();
    }
    return true;
}

// The current row of a parent dataset, or 0 without one.
int codigoDoPai(const vxdb::DataSet &pai, const char *campo)
{
    // The 0 is a plain value to the callers: CSTAfterInsert skips the link on it, while the child
    // rows of employees, products and recipes store it.
    if (!pai.Active() || pai.IsEmpty())
        return 0;
    return campoInteiro(pai, campo);
}

// The menu item of a popup menu by its command's name.
QAction *itemDoMenu(QObject *menu, const char *comando)
{
    // A sender that is null or not a QMenu gives null here, and so does a menu without that
    // command; callers test the pointer before using it. The search goes by object name and also
    // enters submenus.
    auto *m = qobject_cast<QMenu *>(menu);
    if (!m)
        return nullptr;
    return m->findChild<QAction *>(QLatin1String(comando));
}

} // namespace

// Callers put no return after this call: they count on Abort leaving the whole rule. The message
// comes first and the focus second, so the cursor is already on the refused field when the post is
// given up. Aviso only chooses between a warning and an error box; the post stops in both cases.
void TDM::RecusarNoCampo(const QString &Titulo, const QString &Mensagem, const QString &Campo, bool Aviso)
{
    if (Aviso)
        MsgAviso(Titulo, Mensagem);
    else
        MsgErro(Titulo, Mensagem);
    FocarCampo(Campo);
    rtl::Abort();
}

void TDM::FocarCampo(const QString &Campo)
{
    // Without a QApplication, as in a console process, there are no widgets to search, so the
    // focus step is skipped and the refusal still works. An empty Campo, as MDIBeforePost passes,
    // skips it too.
    if (!Campo.isEmpty() && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // The record window that shows the field, the modal one first.
        const QString nome =
            QStringLiteral("Cad_") + QString(Campo).replace(QLatin1Char('.'), QLatin1Char('_'));
        // The control is found by its object name: "CON_CPF" is looked for as "Cad_CON_CPF", and a
        // dot becomes an underscore, so "A.B" gives "Cad_A_B". Renaming a control in a window
        // silently loses its focus step.
        QList<QWidget *> janelas;
        if (QWidget *modal = QApplication::activeModalWidget())
            janelas << modal;
        // The modal window appears again in this list; that costs nothing, since the search ends
        // at the first visible window that has the control.
        janelas << QApplication::topLevelWidgets();
        for (QWidget *janela : janelas) {
            if (!janela->isVisible())
                continue;
            QWidget *controle = janela->findChild<QWidget *>(nome);
            if (!controle)
                continue;
            // A control on a page not shown: its page comes to the front first.
            for (QWidget *w = controle; w && w != janela; w = w->parentWidget()) {
                // Climbs from the control to the window and brings forward each page met on the
                // way, so a tab inside another tab is handled as well. Only a widget whose direct
                // parent is a stack is a page; the others are passed over.
                auto *pilha = qobject_cast<QStackedWidget *>(w->parentWidget());
                if (!pilha)
                    continue;
                // A QTabWidget keeps its pages in an inner QStackedWidget. Switching that inner
                // stack directly would show the page but leave the tab bar on the old tab, so the
                // tab widget itself is told.
                if (auto *abas = qobject_cast<QTabWidget *>(pilha->parentWidget()))
                    abas->setCurrentWidget(w);
                else
                    pilha->setCurrentWidget(w);
            }
            // Done after the pages are switched, because a control on a hidden page cannot take
            // the keyboard focus at once.
            controle->setFocus();
            break;
        }
    }
}

// The search does not leave out the record being saved. CONBeforePost therefore calls it only for
// a CPF that differs from the one the edit began with; otherwise a contact saved unchanged would
// be refused because of itself. The number is compared as given, so pass it already cleaned.
bool TDM::CheckCPF(const QString &CPF, QString &Nome)
{
    TraceExec(QStringLiteral("TDM.CheckCPF"), traceDMCadastros(1));
    return procuraCadastro(*this, QStringLiteral("SELECT CON_CODIGO FROM CONTATOS WHERE CON_CPF = :VALOR"),
                           QStringLiteral("SELECT CON_NOME FROM CONTATOS WHERE CON_CODIGO = :VALOR"), CPF,
                           Nome);
}

// Like CheckCPF, this can find the contact being edited, so the caller first compares the login
// with LoginAnterior.
bool TDM::CheckLogin(const QString &Login, QString &Nome)
{
    TraceExec(QStringLiteral("TDM.CheckLogin"), traceDMCadastros(2));
    return procuraCadastro(*this, QStringLiteral("SELECT CON_CODIGO FROM CONTATOS WHERE CON_LOGIN = :VALOR"),
                           QStringLiteral("SELECT CON_NOME FROM CONTATOS WHERE CON_CODIGO = :VALOR"), Login,
                           Nome);
}

// A comanda of 0 is not treated specially here; FUNBeforePost takes it as "no comanda" and does
// not ask.
bool TDM::CheckComanda(int Comanda, QString &Nome)
{
    TraceExec(QStringLiteral("TDM.CheckComanda"), traceDMCadastros(3));
    return procuraCadastro(
        *this, QStringLiteral("SELECT FUN_CODIGO FROM FUNCIONARIOS WHERE FUN_COMANDA = :VALOR"),
        QStringLiteral("SELECT FUN_NOME FROM FUNCIONARIOS WHERE FUN_CODIGO = :VALOR"), Comanda, Nome);
}

// The save rules of the registers, one function an event; TDM lets them reach its configuration.
class TDMRegrasCadastros
{
  public:
    // Each rule has the same signature, even where it has no use for dm or ds, so that all of them
    // fit the one table in InstallRegrasCadastros.
    static void CONAfterEdit(TDM &dm, vxdb::DataSet &ds);
    static void CONAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void CONBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void CONCalcFields(TDM &dm, vxdb::DataSet &ds);
    static void CSTAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void FUNAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void FUNAfterEdit(TDM &dm, vxdb::DataSet &ds);
    static void FUNBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void FUHAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void PROAfterEdit(TDM &dm, vxdb::DataSet &ds);
    static void PROAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void PROBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void PROAfterPost(TDM &dm, vxdb::DataSet &ds);
    static void PROCalcFields(TDM &dm, vxdb::DataSet &ds);
    static void PRCAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void MATAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void MATAfterEdit(TDM &dm, vxdb::DataSet &ds);
    static void MATBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void MATAfterPost(TDM &dm, vxdb::DataSet &ds);
    static void MATCalcFields(TDM &dm, vxdb::DataSet &ds);
};

// Keeps the values the edit starts from. CONBeforePost compares with them to tell a changed CPF or
// login from an untouched one.
void TDMRegrasCadastros::CONAfterEdit(TDM &dm, vxdb::DataSet &ds)
{
    dm.CPFAnterior = campoTexto(ds, "CON_CPF");
    dm.LoginAnterior = campoTexto(ds, "CON_LOGIN");
}

// A new contact has no earlier values. Clearing them makes a filled CPF or login count as changed
// and go through the duplicate search, instead of being compared with the contact edited before.
void TDMRegrasCadastros::CONAfterInsert(TDM &dm, vxdb::DataSet &)
{
    dm.CPFAnterior.clear();
    dm.LoginAnterior.clear();
}

// The order matters: the balance, the fixed values of the consumer contact and the cleaned CPF
// apply to every post, imports included; the checks that can refuse the record come after the
// import has left.
void TDMRegrasCadastros::CONBeforePost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.CONBeforePost"), traceDMCadastros(10));
    const int codigo = campoInteiro(ds, "CON_CODIGO");
    // The balance is kept by the database, never by the screen.
    if (codigo != 0) {
        // The stored balance is read again just before the post and replaces what the record
        // holds, so a screen opened before a balance movement does not write the old figure back.
        // If there is no row or the balance is NULL, the field stays as it is.
        const QVariant saldo = valorCadastro(
            dm, QStringLiteral("SELECT CON_SALDO FROM CONTATOS WHERE CON_CODIGO = :VALOR"), codigo);
        if (saldo.isValid())
            ds.FieldByName(QStringLiteral("CON_SALDO")).setValue(saldo);
    }
    if (codigo == dm.ConfigInteger(QStringLiteral("CON_CODIGO_CONSUMIDOR"))) {
        // The contact named by CON_CODIGO_CONSUMIDOR gets these four values again at each save, so
        // whatever was typed in them is overwritten: both limits become 0 and both types become 1.
        ds.FieldByName(QStringLiteral("CON_LIMITE")).setAsFloat(0);
        ds.FieldByName(QStringLiteral("CON_CREDITOTIPO")).setAsInteger(1);
        ds.FieldByName(QStringLiteral("CON_TIPO")).setAsInteger(1);
        ds.FieldByName(QStringLiteral("CON_LIMITEPRAZO")).setAsFloat(0);
    }
    // The cleaned number is written back before anything compares it, so the check digits, the
    // duplicate search and the stored column all work on the same form.
    const QString cpf = TDM::LimpaCPF(campoTexto(ds, "CON_CPF"));
    ds.FieldByName(QStringLiteral("CON_CPF")).setAsString(cpf);
    // An import receives the default values and leaves here, so the CPF and login refusals below,
    // each with a message box, cannot stop it halfway.
    if (dm.ImportandoArquivo) {
        dm.DataCase.SetDefaultFieldValues(QStringLiteral("CON"), true);
        return;
    }
    QString nome;
    // A blank CPF is accepted. CFG_BLOQ_CLIENTECPF at 0 keeps both CPF checks on; any other value
    // turns off the check digits and the duplicate search together, but not the login search.
    if (!cpf.isEmpty() && dm.ConfigInteger(QStringLiteral("CFG_BLOQ_CLIENTECPF")) == 0) {
        // A number is valid when CalculaCnpjCpf gives it back unchanged; a wrong check digit comes
        // back different.
        if (CalculaCnpjCpf(cpf) != cpf)
            TDM::RecusarNoCampo(QStringLiteral("Erro"), QStringLiteral("CPF/CNPJ Inválido !"),
                                QStringLiteral("CON_CPF"));
        // Only a changed CPF is searched, for the reason given at CheckCPF. The left side of the
        // && also spares the query on an ordinary save.
        if (cpf != dm.CPFAnterior && dm.CheckCPF(cpf, nome))
            TDM::RecusarNoCampo(
                QStringLiteral("CPF Encontrado"),
                QStringLiteral("Já existe uma pessoa ou empresa cadastrada com este CPF! \rNome: ") + nome,
                QStringLiteral("CON_CPF"));
    }
    // Trimming only decides whether the login is blank; the text as typed, spaces included, is
    // what gets compared and searched.
    const QString login = campoTexto(ds, "CON_LOGIN");
    if (!login.trimmed().isEmpty() && login != dm.LoginAnterior && dm.CheckLogin(login, nome))
        TDM::RecusarNoCampo(QStringLiteral("LOGIN Encontrado"),
                            QStringLiteral("Já existe uma pessoa ou empresa cadastrada com o login \"") +
                                login + QStringLiteral("\"! \rNome: ") + nome,
                            QStringLiteral("CON_LOGIN"));
}

// Builds one text step by step and copies it at the right moments. With street S, number 10,
// complement C, district B, city D and state SP, CENDNUMERO is "S, 10", CENDNOTA is "S, 10, C" and
// CENDERECO is "S, 10, C, B - D/SP". The label CENDETIQ holds the same parts on separate lines
// under the name.
void TDMRegrasCadastros::CONCalcFields(TDM &, vxdb::DataSet &ds)
{
    auto tem = [&](const char *campo) { return !campoTexto(ds, campo).trimmed().isEmpty(); };
    QString endereco = campoTexto(ds, "CON_ENDERECO");
    endereco += tem("CON_ENDNUMERO") ? QStringLiteral(", ") + campoTexto(ds, "CON_ENDNUMERO")
                                     : QStringLiteral(", s/n");
    // Taken before the complement is added; moving this copy down would put the complement into
    // CENDNUMERO.
    const QString numero = endereco;
    if (tem("CON_COMPLEMENTO"))
        endereco += QStringLiteral(", ") + campoTexto(ds, "CON_COMPLEMENTO");
    // From here the label and the full address part ways: the label breaks lines with a carriage
    // return where the address uses commas and dashes.
    QString etiqueta = endereco;
    const QString nota = endereco;
    if (tem("CON_BAIRRO")) {
        endereco += QStringLiteral(", ") + campoTexto(ds, "CON_BAIRRO");
        etiqueta += QLatin1Char('\r') + campoTexto(ds, "CON_BAIRRO");
    }
    if (tem("CON_CIDADE")) {
        endereco += QStringLiteral(" - ") + campoTexto(ds, "CON_CIDADE");
        etiqueta += QLatin1Char('\r') + campoTexto(ds, "CON_CIDADE");
    }
    if (tem("CON_UF")) {
        endereco += QLatin1Char('/') + campoTexto(ds, "CON_UF");
        etiqueta += QLatin1Char('/') + campoTexto(ds, "CON_UF");
    }
    if (tem("CON_CEP")) {
        endereco += QStringLiteral(" - CEP:") + campoTexto(ds, "CON_CEP");
        etiqueta += QStringLiteral("\rCEP: ") + campoTexto(ds, "CON_CEP");
    }
    // The name goes in front last, followed by two breaks, which leave an empty line between it
    // and the street.
    etiqueta = campoTexto(ds, "CON_NOME") + QStringLiteral("\r\r") + etiqueta;
    ds.FieldByName(QStringLiteral("CENDERECO")).setAsString(endereco);
    ds.FieldByName(QStringLiteral("CENDNUMERO")).setAsString(numero);
    ds.FieldByName(QStringLiteral("CENDETIQ")).setAsString(etiqueta);
    ds.FieldByName(QStringLiteral("CENDNOTA")).setAsString(nota);
}

void TDMRegrasCadastros::CSTAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    // With CON closed or empty the link is left unset, where writing 0 would point the history row
    // at no contact.
    if (const int contato = codigoDoPai(dm.CON, "CON_CODIGO"))
        ds.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(contato);
}

void TDMRegrasCadastros::FUNAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    ds.FieldByName(QStringLiteral("FUN_ATIVO")).setAsInteger(0);
    // Read from the new row itself, so a comanda already present at this moment counts as
    // unchanged, and only one entered later is searched by FUNBeforePost.
    dm.ComandaAnterior = campoInteiro(ds, "FUN_COMANDA");
}

void TDMRegrasCadastros::FUNAfterEdit(TDM &dm, vxdb::DataSet &ds)
{
    dm.ComandaAnterior = campoInteiro(ds, "FUN_COMANDA");
}

void TDMRegrasCadastros::FUNBeforePost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.FUNBeforePost"), traceDMCadastros(20));
    // An import leaves with its defaults only; the comanda search and the cleaning and checking of
    // the CPF below are for the other posts.
    if (dm.ImportandoArquivo) {
        dm.DataCase.SetDefaultFieldValues(QStringLiteral("FUN"), true);
        return;
    }
    const int comanda = campoInteiro(ds, "FUN_COMANDA");
    QString nome;
    // Several employees may have comanda 0. Another number is searched only if it changed since
    // the edit began: going from 12 to 15 looks for 15, while saving 12 again looks for nothing
    // and so cannot find the employee himself.
    if (comanda != 0 && comanda != dm.ComandaAnterior && dm.CheckComanda(comanda, nome))
        TDM::RecusarNoCampo(
            QStringLiteral("Comanda Duplicada"),
            QStringLiteral("Já existe um funcionário cadastrado com este número de comanda! \rNome: ") + nome,
            QStringLiteral("FUN_COMANDA"));
    const QString cpf = TDM::LimpaCPF(campoTexto(ds, "FUN_CPF"));
    ds.FieldByName(QStringLiteral("FUN_CPF")).setAsString(cpf);
    // Unlike the contacts, this check does not depend on CFG_BLOQ_CLIENTECPF, and no duplicate
    // search follows it.
    if (!cpf.isEmpty() && CalculaCnpjCpf(cpf) != cpf)
        TDM::RecusarNoCampo(QStringLiteral("Erro"), QStringLiteral("CPF/CNPJ Inválido !"),
                            QStringLiteral("FUN_CPF"));
}

void TDMRegrasCadastros::FUHAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    ds.FieldByName(QStringLiteral("FUN_CODIGO")).setAsInteger(codigoDoPai(dm.FUN, "FUN_CODIGO"));
}

void TDMRegrasCadastros::PROAfterEdit(TDM &dm, vxdb::DataSet &ds)
{
    dm.CodBarrasAnterior = campoTexto(ds, "PRO_CODBARRAS");
    // PROAfterPost compares the saved cost with this one to decide whether the products made of
    // this one need recalculating.
    dm.CustoAnterior = campoReal(ds, "PRO_CUSTO");
}

void TDMRegrasCadastros::PROAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    dm.CodBarrasAnterior = campoTexto(ds, "PRO_CODBARRAS");
    // With 0 as the starting cost, a new product saved with a cost runs the cascade once, and one
    // saved without a cost does not.
    dm.CustoAnterior = 0;
    dm.DataCase.SetDefaultFieldValues(QStringLiteral("PRO"), true);
}

void TDMRegrasCadastros::PROBeforePost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.PROBeforePost"), traceDMCadastros(30));
    const int codigo = campoInteiro(ds, "PRO_CODIGO");
    // Stock is kept by the database, never by the screen.
    if (codigo != 0) {
        // Same idea as the contact's balance: the current stock is fetched and put over the
        // screen's copy, so an edit that took minutes does not undo the sales made meanwhile. A
        // new product, with code 0, keeps what was entered.
        const QVariant estoque = valorCadastro(
            dm, QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = :VALOR"), codigo);
        if (estoque.isValid())
            ds.FieldByName(QStringLiteral("PRO_ESTOQUE")).setValue(estoque);
    }
    // A product without a bar code takes its own code as one. A new product has none yet: the
    // generator is read, not advanced, for the code it is about to take. A stored product keeps
    // its own code, so two stored products left blank never clash with each other or with the
    // next new one.
    if (campoTexto(ds, "PRO_CODBARRAS").trimmed().isEmpty()) {
        // A stored product 17 gets "17". For a new one with the generator at 41, a step of 0 reads
        // 41 without using it up, and the bar code becomes "42".
        const qint64 proprio =
            codigo != 0 ? codigo : VXDBManager()->GenID(QStringLiteral("GEN_PRODUTOS_ID"), 0) + 1;
        ds.FieldByName(QStringLiteral("PRO_CODBARRAS")).setAsString(QString::number(proprio));
    }
    // The routine is reached by name through the registry and its answer is ignored, so a product
    // can be saved where no such routine is registered.
    QVariantMap valores{{QStringLiteral("VerificandoNCM"), dm.VerificandoNCM}};
    entrypoints::RunCall(QStringLiteral("TDM.MarcarItemIBPT"), valores);
    if (dm.ImportandoArquivo)
        dm.DataCase.SetDefaultFieldValues(QStringLiteral("PRO"), true);
}

void TDMRegrasCadastros::PROAfterPost(TDM &dm, vxdb::DataSet &ds)
{
    // Both costs come from the same field, so an untouched cost compares exactly equal and the
    // cascade is skipped. An import skips it whatever the cost.
    if (dm.ImportandoArquivo || campoReal(ds, "PRO_CUSTO") == dm.CustoAnterior)
        return;
    // The products made of this one take the new cost.
    VXDBManager()->ExecuteScript(
        QStringLiteral("EXECUTE PROCEDURE SP_CUSTOCASCADE(%1, 1)").arg(campoInteiro(ds, "PRO_CODIGO")),
        false);
    // Remembers the cost just passed on, so a second post without a new edit does not run the
    // cascade again.
    dm.CustoAnterior = campoReal(ds, "PRO_CUSTO");
}

void TDMRegrasCadastros::PROCalcFields(TDM &dm, vxdb::DataSet &ds)
{
    // The totals take the stock as it is, negative included: a stock of -4 at a cost of 2.50 gives
    // a CTOTCUSTO of -10. Only the replenishment below counts a negative stock as 0.
    const double estoque = campoReal(ds, "PRO_ESTOQUE");
    const double custo = campoReal(ds, "PRO_CUSTO");
    ds.FieldByName(QStringLiteral("CTOTCUSTO")).setAsFloat(estoque * custo);
    ds.FieldByName(QStringLiteral("CTOTVALOR1")).setAsFloat(estoque * campoReal(ds, "PRO_VALOR1"));
    // A product at its minimum or below is replenished up to its maximum.
    const double q = estoque >= 0 ? estoque : 0;
    // With a minimum of 5 and a maximum of 20, a stock of 3 asks for 17, a stock of -4 asks for 20
    // and not 24, and a stock of 6 asks for nothing. A maximum below the stock gives 0 rather than
    // a negative quantity.
    const double maximo = campoReal(ds, "PRO_ESTOQUEMAX");
    double reposicao = 0;
    if (q <= campoReal(ds, "PRO_ESTOQUEMIN"))
        reposicao = q >= maximo ? 0 : maximo - q;
    ds.FieldByName(QStringLiteral("CESTREP")).setAsFloat(reposicao);
    ds.FieldByName(QStringLiteral("CCUSTOREP")).setAsFloat(reposicao * custo);
    ds.FieldByName(QStringLiteral("CMARKUP"))
        .setAsCurrency(dm.LucroToValor(custo, campoReal(ds, "PRO_MARKUP")));
}

void TDMRegrasCadastros::PRCAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    ds.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(codigoDoPai(dm.PRO, "PRO_CODIGO"));
}

void TDMRegrasCadastros::MATAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    ds.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(codigoDoPai(dm.PRO, "PRO_CODIGO"));
    dm.MateriaPrimaAnterior = campoInteiro(ds, "MAT_PRODUTO");
}

void TDMRegrasCadastros::MATAfterEdit(TDM &dm, vxdb::DataSet &ds)
{
    // Lets MATBeforePost skip the duplicate count when the ingredient is untouched; the stored row
    // would otherwise be counted against itself.
    dm.MateriaPrimaAnterior = campoInteiro(ds, "MAT_PRODUTO");
}

void TDMRegrasCadastros::MATBeforePost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.MATBeforePost"), traceDMCadastros(40));
    // PRO_CODIGO is the product the recipe belongs to, MAT_PRODUTO the ingredient used in it.
    const int produto = campoInteiro(ds, "PRO_CODIGO");
    const int materia = campoInteiro(ds, "MAT_PRODUTO");
    if (materia != dm.MateriaPrimaAnterior) {
        // A query of its own, since valorCadastro binds a single parameter and this count needs
        // both the product and the ingredient.
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(
            QStringLiteral("SELECT COUNT(MAT_CODIGO) CONTA FROM MATERIAPRIMA WHERE PRO_CODIGO = :PRODUTO "
                           "AND MAT_PRODUTO = :MATERIA"));
        q.ParamByName(QStringLiteral("PRODUTO")).setAsInteger(produto);
        q.ParamByName(QStringLiteral("MATERIA")).setAsInteger(materia);
        q.Open();
        if (q.Fields(0).AsInteger() > 0)
            TDM::RecusarNoCampo(
                QStringLiteral("Aviso"),
                QStringLiteral("Não é possível adicionar duas vezes o mesmo produto na receita!"),
                QStringLiteral("MAT_PRODUTO"), true);
    }
    // An ingredient that is not found gives an invalid QVariant, which toString turns into an
    // empty unit, the same result as a product without a unit.
    const QString unidade =
        valorCadastro(dm,
                      QStringLiteral("SELECT COALESCE(PRO_UNIDADE,'') AS UNIDADE FROM PRODUTOS WHERE "
                                     "PRO_CODIGO = :VALOR"),
                      materia)
            .toString();
    // The name goes with the quantity to ConverteQtde, which writes MAT_QTDEEXT. The quantity is
    // first rounded to six decimals, so 1.23456789 enters the text as 1.234568, followed by a
    // space and the unit. The unit test below ignores case, so "Custo" marks a cost line as well.
    QVariant nome =
        valorCadastro(dm, QStringLiteral("SELECT PRO_NOME FROM PRODUTOS WHERE PRO_CODIGO = :VALOR"), materia);
    // A cost line is left out of the printed recipes.
    if (unidade.toUpper() == QLatin1String("CUSTO"))
        ds.FieldByName(QStringLiteral("MAT_QTDEEXT")).setAsString(QStringLiteral("CUSTO"));
    else
        ds.FieldByName(QStringLiteral("MAT_QTDEEXT"))
            .setAsString(ConverteQtde(rtl::FloatToStr(Arredondar(campoReal(ds, "MAT_QTDE"), 6)) +
                                          QLatin1Char(' ') + unidade,
                                      nome.toString(), false, 1));
}

void TDMRegrasCadastros::MATAfterPost(TDM &dm, vxdb::DataSet &ds)
{
    // While SalvandoComposicao is set, a row's post starts no cost calculation and no refresh;
    // whoever sets the flag has to see to the costs afterwards.
    if (dm.SalvandoComposicao)
        return;
    const int produto = campoInteiro(ds, "PRO_CODIGO");
    // The product's own cost procedure runs before the cascade, so the cascade starts from what it
    // left. Swapping them could pass the earlier cost on.
    VXDBManager()->ExecuteScript(QStringLiteral("EXECUTE PROCEDURE SP_CUSTOPRODUTO(%1)").arg(produto), false);
    VXDBManager()->ExecuteScript(QStringLiteral("EXECUTE PROCEDURE SP_CUSTOCASCADE(%1, 1)").arg(produto),
                                 false);
    // The procedures write in the database, behind the open dataset; without the refresh the
    // product on screen would keep its old cost.
    if (dm.PRO.Active() && !dm.PRO.IsEmpty())
        dm.PRO.Refresh();
}

void TDMRegrasCadastros::MATCalcFields(TDM &dm, vxdb::DataSet &ds)
{
    // The factor r scales the recipe. With a quantity of 0.5, a cost of 8 and r at 10, CUSTOUNIT
    // is 4, CUSTOTOTAL is 40 and CQTDE is 5.
    const double r = dm.RendimentoReceita;
    const double qtde = campoReal(ds, "MAT_QTDE");
    const double custo = campoReal(ds, "PRO_CUSTO");
    ds.FieldByName(QStringLiteral("CUSTOTOTAL")).setAsFloat(qtde * custo * r);
    ds.FieldByName(QStringLiteral("CUSTOUNIT")).setAsFloat(qtde * custo);
    ds.FieldByName(QStringLiteral("CQTDE")).setAsFloat(qtde * r);
    // The text carries the unscaled quantity, because r is handed to ConverteQtde separately;
    // scaling it here as well would apply the factor twice.
    const QString texto = rtl::FloatToStr(qtde) + QLatin1Char(' ') + campoTexto(ds, "PRO_UNIDADE");
    const QString produto = campoTexto(ds, "PRO_NOME");
    // A quantity that cannot be read shows nothing rather than stopping the grid.
    for (const auto &[campo, arredondar] : {std::pair{"CQTDEEXT", false}, std::pair{"CQTDEEXT2", true}}) {
        // Each of the two fields has its own attempt, so a failure in one leaves the other filled.
        // They differ only in the rounding flag given to ConverteQtde.
        QString extenso;
        try {
            extenso = ConverteQtde(texto, produto, arredondar, r);
        } catch (const std::exception &) {
            extenso.clear();
        }
        ds.FieldByName(QLatin1String(campo)).setAsString(extenso);
    }
}

void TDM::InstallRegrasCadastros()
{
    using R = TDMRegrasCadastros;
    // The rows hold pointers to members, not to one module's datasets, so a single static table
    // serves any TDM; InstalarRegras receives the instance. A new rule works only once it has a
    // row here.
    static const TDMRegraDeEvento regras[] = {
        // ---- contacts ----
        {&TDM::CON, &vxdb::DataSet::AfterEdit, R::CONAfterEdit},
        {&TDM::CON, &vxdb::DataSet::AfterInsert, R::CONAfterInsert},
        {&TDM::CON, &vxdb::DataSet::BeforePost, R::CONBeforePost},
        {&TDM::CON, &vxdb::DataSet::OnCalcFields, R::CONCalcFields},
        {&TDM::CST, &vxdb::DataSet::AfterInsert, R::CSTAfterInsert},
        // ---- employees ----
        {&TDM::FUN, &vxdb::DataSet::AfterInsert, R::FUNAfterInsert},
        {&TDM::FUN, &vxdb::DataSet::AfterEdit, R::FUNAfterEdit},
        {&TDM::FUN, &vxdb::DataSet::BeforePost, R::FUNBeforePost},
        {&TDM::FUH, &vxdb::DataSet::AfterInsert, R::FUHAfterInsert},
        // ---- products ----
        {&TDM::PRO, &vxdb::DataSet::AfterEdit, R::PROAfterEdit},
        {&TDM::PRO, &vxdb::DataSet::AfterInsert, R::PROAfterInsert},
        {&TDM::PRO, &vxdb::DataSet::BeforePost, R::PROBeforePost},
        {&TDM::PRO, &vxdb::DataSet::AfterPost, R::PROAfterPost},
        {&TDM::PRO, &vxdb::DataSet::OnCalcFields, R::PROCalcFields},
        {&TDM::PRC, &vxdb::DataSet::AfterInsert, R::PRCAfterInsert},
        // ---- recipes ----
        {&TDM::MAT, &vxdb::DataSet::AfterInsert, R::MATAfterInsert},
        {&TDM::MAT, &vxdb::DataSet::AfterEdit, R::MATAfterEdit},
        {&TDM::MAT, &vxdb::DataSet::BeforePost, R::MATBeforePost},
        {&TDM::MAT, &vxdb::DataSet::AfterPost, R::MATAfterPost},
        {&TDM::MAT, &vxdb::DataSet::OnCalcFields, R::MATCalcFields},
    };
    InstalarRegras(*this, regras);

    // The list shows the tax number with its mask; the column keeps the
    // digits, and an edit reads and writes them bare.
    vxfieldtext::SetHandlers(
        &CON, vxdb::FieldType::String,
        [](const vxdb::Field &campo, QString &texto, bool exibir) {
            // Every string field of the contacts passes through this handler, so the plain text is
            // set first; only CON_CPF, and only for display, is then masked.
            texto = campo.AsString();
            if (exibir && campo.FieldName().compare(QLatin1String("CON_CPF"), Qt::CaseInsensitive) == 0)
                texto = FormataCnpjCpf(texto);
        },
        {});
    // A barcode another product has: the database's refusal in the system's words.
    PROPostError = [this](vxdb::DataSet &, const std::exception &e) {
        // During an import no message is shown and nothing is aborted here.
        if (ImportandoArquivo)
            return;
        // The refusal is recognised by the name PRODUTOS_CODBARRAS inside the error text, in any
        // case. Renaming that constraint in the database would lose the friendly message. Other
        // errors pass through untouched. PROBeforePost makes no duplicate search, so this is where
        // a repeated bar code is reported.
        if (vxtrataerros::messageOf(e).toUpper().contains(QLatin1String("PRODUTOS_CODBARRAS"))) {
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral("Já existe um produto cadastrado com este código de barras !"));
            rtl::Abort();
        }
    };

    // ---- popup menus ----
    const struct
    {
        const char *nome;
        void (TDM::*metodo)(QObject *);
    } menus[] = {{"PopFunChange", &TDM::PopFunChange},
                 {"PopProChange", &TDM::PopProChange},
                 {"PopVenChange", &TDM::PopVenChange}};
    for (const auto &m : menus) {
        // Copied out of the table because the table is local: the command runs long after this
        // method has returned, when a reference to m would be dangling.
        const auto metodo = m.metodo;
        entrypoints::RegisterCommand(QLatin1String(m.nome), [metodo](QObject *sender) {
            // The module is looked up when the menu opens, not captured at registration, so a
            // command called without one does nothing.
            if (DM)
                (DM->*metodo)(sender);
        });
    }
}

void TDM::PopFunChange(QObject *Sender)
{
    // The working-hours item is only greyed out when the feature is absent, while the product menu
    // hides its items altogether.
    if (QAction *horario = itemDoMenu(Sender, "itHorarioClick"))
        horario->setEnabled(TemAgendaEncomenda());
}

void TDM::PopProChange(QObject *Sender)
{
    const bool producao = TemProducao();
    for (const char *item : {"itReceitaClick", "itComposClick"})
        if (QAction *a = itemDoMenu(Sender, item))
            a->setVisible(producao);
    // The separator after the two recipe items.
    if (auto *menu = qobject_cast<QMenu *>(Sender)) {
        const QList<QAction *> itens = menu->actions();
        // The separator is located by its place right after itComposClick, so moving that item in
        // the menu breaks the link. The bound i + 1 keeps the look at the next action inside the
        // list, and an empty menu makes no turn.
        for (int i = 0; i + 1 < itens.size(); ++i)
            if (itens[i]->objectName() == QLatin1String("itComposClick") && itens[i + 1]->isSeparator())
                itens[i + 1]->setVisible(producao);
    }
    if (QAction *balanca = itemDoMenu(Sender, "itBalancaClick"))
        balanca->setVisible(TemBalanca());
}

void TDM::PopVenChange(QObject *)
{
    // The project photos page belongs to the editions with measure
    // calculation; this one has none, so the sale case stays as it is.
    if (!TemCalculoMedidas())
        return;
}
