// The small buttons beside the fields of the record windows: each press
// reaches TDM with the case and the field, and the button of that field
// looks an address up by postal code, queries the taxpayer registry, adjusts
// the product's stock, picks a tax table, a product or a sold item, shows a
// purchase history or the average-cost working, turns a percentage into a
// per-unit discount or surcharge, copies a carrier from the contacts or edits
// equipment details. The buttons act on the record being edited, which is
// saved with the window; only the stock adjustment writes at once.
#include "dm.h"

#include "entrypoints.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/form.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_math.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QScopeGuard>
#include <QVariantMap>
#include <QWidget>

#include <cmath>

namespace {

const QString kTraceDMBotoes = QStringLiteral("DMBOTOES");

// The tag is the unit's name with the number appended, so traceDMBotoes(1) gives "DMBOTOES1"; the
// number tells one traced entry point from another.
QString traceDMBotoes(int line)
{
    return kTraceDMBotoes + QString::number(line);
}

// Turns a UTF-8 literal into a QString. The messages with accents go through here because a
// Latin-1 conversion would turn each accented letter into two characters.
QString botoesTxt(const char *s)
{
    return QString::fromUtf8(s);
}

// Returns a reference to the live field, so a set call on the result changes the row being edited.
// Field names are plain ASCII, which is why the Latin-1 view of the literal is enough.
vxdb::Field &botoesCampo(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

// The integer of the field; 0 when it is empty or the dataset has no row.
int botoesInteiro(vxdb::DataSet &ds, const char *nome)
{
    // An empty dataset still has a row to read while its first record is being inserted, so
    // emptiness alone does not give 0; it must also be in Browse.
    if (!ds.Active() || (ds.IsEmpty() && ds.State() == vxdb::DataSetState::Browse))
        return 0;
    const vxdb::Field &f = botoesCampo(ds, nome);
    // The value is read as a float and rounded to the nearest integer, with halves going away from
    // zero (2.5 becomes 3), rather than truncated.
    return f.IsNull() ? 0 : static_cast<int>(std::lround(f.AsFloat()));
}

// The same reading for a value that came back from a window or a search. A missing key gives an
// invalid QVariant and so 0, which the callers take as "nothing chosen".
int botoesInteiro(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? 0 : static_cast<int>(std::lround(v.toDouble()));
}

// The record-window control of the field in the window that shows it (the
// modal one first); null when no window shows it.
QWidget *botoesControle(const QString &campo)
{
    // Without a QApplication there are no widgets to search, so the rules can run in a process
    // that has no windows and simply find no control.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QString nome = QStringLiteral("Cad_") + campo;
    QList<QWidget *> janelas;
    if (QWidget *modal = QApplication::activeModalWidget())
        janelas << modal;
    janelas << QApplication::topLevelWidgets();
    // The modal window may come up a second time among the top-level ones; that costs one repeated
    // search and changes nothing. Hidden windows are passed over, since they could hold a control
    // of the same name.
    for (QWidget *janela : janelas)
        if (janela->isVisible())
            if (QWidget *c = janela->findChild<QWidget *>(nome))
                return c;
    return nullptr;
}

// The postal code as it is written: eight digits, "." after the first two
// and "-" before the last three (1310100 is 01.310-100).
QString botoesCepFormatado(int cep)
{
    // A postal code kept as a number loses its leading zero, which the padding restores: 1310100
    // becomes 01310100, then 01310-100, then 01.310-100. The padding never cuts, so a number above
    // eight digits keeps them all.
    QString s = QString::number(cep).rightJustified(8, QLatin1Char('0'));
    s.insert(s.size() - 3, QLatin1Char('-'));
    s.insert(2, QLatin1Char('.'));
    return s;
}

} // namespace

// The buttons of one press: the case, the field, and the dataset of the
// record being edited.
class TDMBotoesCadastro
{
  public:
    // Keeps a reference to TDM, not a copy, so the object must not outlive it; it is made as a
    // temporary for a single press.
    TDMBotoesCadastro(TDM &dm, const QString &formId, const QString &campo)
        : dm(dm), m_form(formId), m_campo(campo)
    {
    }

    void executar();

  private:
    bool caso(const char *c) const { return m_form == QLatin1String(c); }
    bool campo(const char *c) const { return m_campo == QLatin1String(c); }
    // The case's dataset, looked up again at each call. The case must have a metric with a
    // DataSource, as both are dereferenced here.
    vxdb::DataSet &registro() const { return *dm.DataCase.GetFormMetric(m_form)->DataSource; }
    // This and aviso just show a dialog and come back. They do not abort the press, so each caller
    // must return by itself after a refusal.
    static void erro(const char *mensagem) { MsgErro(QStringLiteral("Erro"), botoesTxt(mensagem)); }
    static void aviso(const char *mensagem) { MsgAviso(QStringLiteral("Aviso"), botoesTxt(mensagem)); }

    void consultaCadastro();
    void enderecoPorCep(const char *prefixo, const char *endereco);
    void acertoEstoque();
    void tabelaImpostos();
    void escolherProduto();
    void historicoCompras();
    void custoMedio();
    void precoProjeto();
    void percentual(const char *prefixo, bool desconto);
    void transportadora();
    void equipamento(const char *campo);
    void problemas();
    void itemVendido();
    void codigoEstado();

    TDM &dm;
    QString m_form;
    // More than the key of the choice in executar: tabelaImpostos and percentual also write their
    // result to the field of this name, which lets one method serve several buttons.
    QString m_campo;
};

// The first matching pair of case and field runs its method and ends the press; a pair without a
// rule falls through to the end and changes nothing. EQU and RMA are matched by case alone, so
// whatever field the button belongs to leads to the same action.
void TDMBotoesCadastro::executar()
{
    if (caso("CON") && campo("CON_CPF"))
        return consultaCadastro();
    if (caso("CON") && campo("CON_ENDERECO"))
        return enderecoPorCep("CON_", "ENDERECO");
    // The prefix is joined to the address names, so "CON_COB" reaches CON_COBENDERECO,
    // CON_COBBAIRRO and so on, while "CON_" reaches the main address of the same record.
    if (caso("CON") && campo("CON_COBENDERECO"))
        return enderecoPorCep("CON_COB", "ENDERECO");
    if (caso("FUN") && campo("FUN_ENDERECO"))
        return enderecoPorCep("FUN_", "ENDERECO");
    if (caso("PRO") && campo("PRO_ESTOQUE"))
        return acertoEstoque();
    if ((caso("PRO") && (campo("NFA_CODIGO") || campo("NFA_CODIGO_INTER") || campo("NFA_CODIGO_NFCE"))) ||
        ((caso("NTI") || caso("SAP")) && campo("NFA_CODIGO")))
        return tabelaImpostos();
    if ((caso("VEI") || caso("OSI") || caso("LOI")) && campo("PRO_CODIGO"))
        return escolherProduto();
    if (caso("COI") && campo("PRO_CODIGO"))
        return historicoCompras();
    if (caso("COI") && campo("COI_VALORMED"))
        return custoMedio();
    if (caso("VEI") && campo("VEI_VALOR"))
        return precoProjeto();
    // The name is built from the case, as in "VEI" giving VEI_ACRESCIMO and VEI_DESCONTO. The
    // prefix is handed on without its underscore, which percentual adds.
    for (const char *c : {"VEI", "COI", "OSI"}) {
        if (!caso(c))
            continue;
        const QString p = QLatin1String(c) + QLatin1Char('_');
        if (m_campo == p + QLatin1String("ACRESCIMO"))
            return percentual(c, false);
        if (m_campo == p + QLatin1String("DESCONTO"))
            return percentual(c, true);
    }
    if (caso("NTF") && campo("NTF_TRANSPNOME"))
        return transportadora();
    if (caso("EQU"))
        return equipamento("EQU_DADOS");
    if (caso("OSI") && campo("OSI_EQUIPAMENTO"))
        return equipamento("OSI_EQUIPAMENTO");
    if (caso("OSI") && campo("OSI_PROBLEMAS"))
        return problemas();
    if (caso("RMA"))
        return itemVendido();
    if (caso("NCO") && campo("NCO_CUFORIG"))
        return codigoEstado();
}

// ---- contacts and employees -------------------------------------------------

void TDMBotoesCadastro::consultaCadastro()
{
    // The document and the state come from the record and are asked for just when blank there.
    // Typed answers go to the query window alone; this method does not store them in the contact.
    vxdb::DataSet &con = registro();
    bool confirmado = true;
    QString documento = botoesCampo(con, "CON_CPF").AsString();
    if (documento.trimmed().isEmpty()) {
        documento = GetValueString(QStringLiteral("Informe o CPF/CNPJ do cliente"), QString(), confirmado);
        if (!confirmado)
            return;
    }
    QString uf = botoesCampo(con, "CON_UF").AsString();
    if (uf.trimmed().isEmpty()) {
        uf = GetValueString(QStringLiteral("Informe a UF do cliente"), QString(), confirmado);
        if (!confirmado)
            return;
    }
    // A question confirmed with a blank answer ends here quietly, as the query needs both values.
    if (documento.trimmed().isEmpty() || uf.trimmed().isEmpty())
        return;
    // The query fills the contact's fields from the registry's answer and
    // shows it; the fiscal issuing area provides it.
    QVariantMap v{{QStringLiteral("CNPJCPF"), documento.trimmed()},
                  {QStringLiteral("UF"), uf.trimmed()},
                  {QStringLiteral("PreencherCadastro"), true},
                  {QStringLiteral("MostrarResultado"), true}};
    entrypoints::OpenWindowWith(QStringLiteral("NFeRADU_ConsultaCadastro"), QStringLiteral("Consulta Cadastro"),
                                v);
}

void TDMBotoesCadastro::enderecoPorCep(const char *prefixo, const char *endereco)
{
    const double digitado = GetValue(QStringLiteral("N"), QStringLiteral("Informe o CEP"), 0);
    // The prompt gives a double, rounded before it becomes an integer so that a tiny binary error
    // cannot take one off the code. Zero, the default offered, counts as no answer.
    const int cep = static_cast<int>(std::llround(digitado));
    if (cep == 0)
        return;
    QString rua, bairro, cidade, uf;
    // The lookup comes before the record is touched, so a code that is not found leaves the old
    // address whole.
    if (!GetCEP(cep, rua, bairro, cidade, uf)) {
        erro("O CEP não pode ser encontrado!");
        return;
    }
    vxdb::DataSet &ds = registro();
    const QString p = QLatin1String(prefixo);
    // Street, district, city, state and code are all overwritten, whatever they held, so the
    // address never mixes two places. The house number and complement are not part of the lookup
    // and stay as typed.
    ds.FieldByName(p + QLatin1String(endereco)).setAsString(rua.toUpper());
    ds.FieldByName(p + QLatin1String("BAIRRO")).setAsString(bairro.toUpper());
    ds.FieldByName(p + QLatin1String("CIDADE")).setAsString(cidade.toUpper());
    ds.FieldByName(p + QLatin1String("UF")).setAsString(uf.toUpper());
    ds.FieldByName(p + QLatin1String("CEP")).setAsString(botoesCepFormatado(cep));
}

// ---- products ------------------------------------------------------------------

void TDMBotoesCadastro::acertoEstoque()
{
    if (!ModuleAllowed(QStringLiteral("EST"))) {
        erro("O usuário não tem permissão de acesso ao acerto de estoque!");
        return;
    }
    const QString titulo = QStringLiteral("Acertar Estoque");
    QVariant resposta;
    // From here to the question about saving, each refusal or cancellation returns before the
    // first write, so the product and its ledger are left as they were.
    if (!GetValueForm(3, titulo, QStringLiteral("Informe o estoque"), QVariant(), resposta)) {
        aviso("Acerto de estoque cancelado!");
        return;
    }
    vxdb::DataSet &pro = registro();
    // Stock has six decimals: compared there, binary noise never makes two
    // equal quantities differ.
    const double atual = Arredondar(botoesCampo(pro, "PRO_ESTOQUE").AsFloat(), 6);
    const double novo = Arredondar(resposta.toDouble(), 6);
    if (novo == atual) {
        aviso("O estoque deve ser diferente do atual!");
        return;
    }
    // Equal quantities have already returned, so this is in effect "greater than". The direction
    // decides both the permission needed and the column written: less stock goes to EST_SAIDA,
    // more to EST_ENTRADA.
    const bool reducao = atual >= novo;
    if (reducao && !FieldAllowed(QStringLiteral("EST"), QStringLiteral("EST_SAIDA"))) {
        aviso("O usuário não tem permissão de acesso ao campo SAÍDA no acerto de estoque e, por isso, não pode "
              "reduzir o estoque!");
        return;
    }
    if (!reducao && !FieldAllowed(QStringLiteral("EST"), QStringLiteral("EST_ENTRADA"))) {
        aviso("O usuário não tem permissão de acesso ao campo ENTRADA no acerto de estoque e, por isso, não pode "
              "aumentar o estoque!");
        return;
    }
    // The variable still holds the quantity typed before; clearing it keeps that number from being
    // taken as the reason.
    resposta.clear();
    if (!GetValueForm(0, titulo, QStringLiteral("Informe o motivo"), QVariant(), resposta)) {
        aviso("Acerto de estoque cancelado!");
        return;
    }
    const QString motivo = resposta.toString().toUpper();
    if (motivo.trimmed().isEmpty()) {
        aviso("O motivo deve ser informado!");
        return;
    }
    if (MsgPergunta(QStringLiteral("Aviso"), botoesTxt("É necessário salvar o cadastro do produto atual para "
                                                       "prosseguir, deseja salvar?")) != ui::mrOk)
        return;

    // Two posts: the product, then its movement. A failing movement leaves
    // the product as it was posted.
    vxdb::DataSet &est = *dm.DataCase.GetFormMetric(QStringLiteral("EST"))->DataSource;
    // A product shown but not in edit is posted all the same.
    if (pro.State() == vxdb::DataSetState::Browse)
        pro.Edit();
    VXDBManager()->PostDataSet(&pro);
    // Read after the post, so that the movement is tied to the code the product has once saved.
    const int produto = botoesInteiro(pro, "PRO_CODIGO");
    try {
        dm.DataCase.OpenDataSetSQL(QStringLiteral("EST"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), produto}});
        est.Append();
        // The movement's date and time are asked of the database, so they do not depend on the
        // clock of the workstation.
        vxdb::Query data(&dm.BaseDados, &dm.DBTrans);
        data.setSQL(QStringLiteral("SELECT DATA FROM SP_SERVERDATE"));
        data.Open();
        vxdb::Query hora(&dm.BaseDados, &dm.DBTrans);
        hora.setSQL(QStringLiteral("SELECT HORA FROM SP_SERVERTIME"));
        hora.Open();
        botoesCampo(est, "EST_DATA").setAsDate(data.Fields(0).AsDate());
        botoesCampo(est, "EST_HORA").setAsTime(hora.Fields(0).AsTime());
        botoesCampo(est, "PRO_CODIGO").setAsInteger(produto);
        botoesCampo(est, "EST_MOTIVO").setAsString(motivo);
        // Both columns start at 0 so that the unused side is a zero and not a null. Going from 10
        // to 7.5 then writes 2.5 to EST_SAIDA and leaves EST_ENTRADA at 0; going from 10 to 12
        // writes 2 to EST_ENTRADA.
        botoesCampo(est, "EST_ENTRADA").setAsFloat(0);
        botoesCampo(est, "EST_SAIDA").setAsFloat(0);
        if (reducao)
            botoesCampo(est, "EST_SAIDA").setAsFloat(Arredondar(atual - novo, 6));
        else
            botoesCampo(est, "EST_ENTRADA").setAsFloat(Arredondar(novo - atual, 6));
        VXDBManager()->PostDataSet(&est);
    } catch (...) {
        // Drops the half-filled movement so that EST is not left in insert, then lets the error go
        // on to the caller. The refresh and the return to edit below are skipped on this path.
        if (est.Active() && est.State() != vxdb::DataSetState::Browse)
            est.Cancel();
        throw;
    }
    // The row as the movement left it (the ledger's trigger counted the
    // stock), back in edit for the window.
    pro.Refresh();
    pro.Edit();
}

void TDMBotoesCadastro::tabelaImpostos()
{
    if (!ModuleAllowed(QStringLiteral("NFA")))
        return;
    vxdb::DataSet &ds = registro();
    vxdb::Field &f = ds.FieldByName(m_campo);
    const int atual = f.IsNull() ? 0 : botoesInteiro(f.Value());
    vxdb::DataSet &nfa = *dm.DataCase.GetFormMetric(QStringLiteral("NFA"))->DataSource;
    // An NFA that is already open is used with the rows it has; otherwise it is opened without a
    // condition. The row is then placed on the field's current table, so the window starts from
    // it.
    if (!nfa.Active())
        dm.DataCase.OpenDataSetSQL(QStringLiteral("NFA"), QString(), 0);
    nfa.Locate(QStringLiteral("NFA_CODIGO"), atual);
    // The window works on NFA and may add or edit tables; whichever button
    // closes it, the row it was left on is the choice.
    QVariantMap v{{QStringLiteral("NFA_CODIGO"), atual}};
    entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxNFEImposto"), QStringLiteral("Tabelas de Impostos"), v);
    // The invoice item shows the table in a list, reloaded before the field is set so that a table
    // just added in the window is already there to be shown.
    if (caso("NTI"))
        if (auto *lista = qobject_cast<TVXLookup *>(botoesControle(m_campo)))
            lista->OpenLookup(true);
    const int escolhida = botoesInteiro(nfa, "NFA_CODIGO");
    // Written only for a different, non-zero table. With 5 in the field, leaving the window on 8
    // writes 8; leaving it on 5, or with no row, does not touch the record.
    if (escolhida != atual && escolhida != 0)
        f.setAsInteger(escolhida);
}

// ---- items of sales, orders, rentals and purchases ------------------------------

void TDMBotoesCadastro::escolherProduto()
{
    QVariantMap v{{QStringLiteral("Tabela"), dm.TabelaPreco}, {QStringLiteral("DividirVisivel"), false}};
    if (entrypoints::OpenWindowWith(QStringLiteral("TFrmPDVPreco"), QStringLiteral("Consulta de Preço"), v) !=
        ui::mrOk)
        return;
    // The product is the current row of the products when the window closed.
    int produto = botoesInteiro(v.value(QStringLiteral("PRO_CODIGO")));
    // The window's answer comes first, and the current row of PRO counts just when the key is
    // absent. A key present with 0 is not replaced by that row, and the item keeps its product.
    if (!v.contains(QStringLiteral("PRO_CODIGO")))
        produto = botoesInteiro(dm.PRO, "PRO_CODIGO");
    if (produto != 0)
        botoesCampo(registro(), "PRO_CODIGO").setAsInteger(produto);
}

void TDMBotoesCadastro::historicoCompras()
{
    const int produto = botoesInteiro(registro(), "PRO_CODIGO");
    if (produto == 0) {
        erro("Você deve selecionar um produto antes de pesquisar seu histórico de compras e cotações!");
        return;
    }
    const QString compro = QStringLiteral("COMPRO");
    TFormMetric *fm = dm.DataCase.GetFormMetric(compro);
    // The statement must be loaded before it is copied below; otherwise the guard would give back
    // an empty one.
    if (fm->SqlStored.isEmpty())
        dm.DataCase.GetSQL(compro);
    // The case's statement, title and searches are given back however the
    // grid ends, so the purchases of the next product start from them.
    const QString guardado = fm->SqlStored;
    const QString titulo = fm->FormName;
    const bool incluirWhere = fm->IncludeWhere;
    // The guard also runs when opening or showing the grid throws. It captures by reference, so
    // the three saved values must stay declared before it.
    auto restaura = qScopeGuard([&] {
        fm->SqlStored = guardado;
        fm->FormName = titulo;
        fm->IncludeWhere = incluirWhere;
    });
    // The code is an integer read from the row, written as its digits: the
    // grid's own searches reopen the statement it lives on in.
    dm.DataCase.OpenDataSetSQL(compro, QStringLiteral("WHERE CODIGO = ") + QString::number(produto), 0);
    fm->SqlStored = TVXDBManager::GetDataSetSQL(fm->DataSource);
    fm->IncludeWhere = false;
    // No row reads as 0, which means no purchases. The case is restored by hand before the dialog
    // opens, so nothing sees the narrowed statement while the message waits; the dismissal keeps
    // the guard from doing it again.
    if (botoesInteiro(*fm->DataSource, "CODIGO") == 0) {
        restaura.dismiss();
        fm->SqlStored = guardado;
        fm->FormName = titulo;
        fm->IncludeWhere = incluirWhere;
        erro("Este produto ainda não tem nenhuma compra registrada!");
        return;
    }
    // The product is opened for its name alone, which the grid's title needs, so this has to come
    // before FormName is set.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), produto}});
    fm->FormName = QStringLiteral("Compras/Cotações do Produto ") + botoesCampo(dm.PRO, "PRO_NOME").AsString();
    dm.DataCase.ExecuteGrid(compro);
}

// Works out the average as (stock value + item value - previous purchase value) / resulting
// quantity. With 10 in stock at 2.00, an item of 5 at 4.00 and a previous 5 at 2.00, q4 is 10 and
// t4 is 20 + 20 - 10 = 30, so t6 is 3.00. The previous figures are taken from TDM.
void TDMBotoesCadastro::custoMedio()
{
    vxdb::DataSet &coi = registro();
    dm.DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), botoesInteiro(coi, "PRO_CODIGO")}});
    auto valor = [](vxdb::DataSet &ds, const char *nome) { return botoesCampo(ds, nome).AsFloat(); };
    const double q1 = valor(dm.PRO, "PRO_ESTOQUE");
    const double q2 = valor(coi, "COI_QTDE");
    const double q3 = dm.QtdeCompraAnterior;
    const double q4 = q1 + q2 - q3;
    const double v1 = valor(dm.PRO, "PRO_CUSTO");
    // The item's unit cost takes in its per-unit surcharge and discount: 10.00 plus 1.00 less 0.50
    // gives 10.50.
    const double v2 = valor(coi, "COI_VALOR") + valor(coi, "COI_ACRESCIMO") - valor(coi, "COI_DESCONTO");
    const double v3 = dm.CustoCompraAnterior;
    const double t1 = q1 * v1;
    const double t2 = q2 * v2;
    const double t3 = q3 * v3;
    // When stock and item add up to 0, the total is replaced by the item's plain COI_VALOR,
    // without surcharge or discount.
    const double t4 = q2 + q1 != 0 ? t1 + t2 - t3 : valor(coi, "COI_VALOR");
    // Quantities have six decimals: a stock of nothing is never a divisor.
    const double t6 = Arredondar(q4, 6) != 0 ? t4 / q4 : 0;
    const auto qtde = [](double q) { return rtl::FloatToStr(q); };
    const auto dinheiro = [](double v) { return rtl::CurrencyText(v); };
    // The window receives finished text. LblQ5 and LblT5 repeat q4 and t4 as the terms of the last
    // division, whose result is LblT6. The map is not read afterwards, so nothing returns to the
    // item.
    QVariantMap v{
        {QStringLiteral("LblQ1"), qtde(q1)},     {QStringLiteral("LblQ2"), qtde(q2)},
        {QStringLiteral("LblQ3"), qtde(q3)},     {QStringLiteral("LblQ4"), qtde(q4)},
        {QStringLiteral("LblQ5"), qtde(q4)},     {QStringLiteral("LblV1"), dinheiro(v1)},
        {QStringLiteral("LblV2"), dinheiro(v2)}, {QStringLiteral("LblV3"), dinheiro(v3)},
        {QStringLiteral("LblT1"), dinheiro(t1)}, {QStringLiteral("LblT2"), dinheiro(t2)},
        {QStringLiteral("LblT3"), dinheiro(t3)}, {QStringLiteral("LblT4"), dinheiro(t4)},
        {QStringLiteral("LblT5"), dinheiro(t4)}, {QStringLiteral("LblT6"), dinheiro(t6)},
    };
    entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxCalculoCustoMedio"), botoesTxt("Cálculo de Custo Médio"),
                                v);
}

void TDMBotoesCadastro::precoProjeto()
{
    vxdb::DataSet &vei = registro();
    QVariantMap v{{QStringLiteral("Tabela"), dm.TabelaPreco},
                  {QStringLiteral("Med1"), botoesCampo(vei, "VEI_MED1").AsFloat()},
                  {QStringLiteral("Med2"), botoesCampo(vei, "VEI_MED2").AsFloat()}};
    if (entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxCalculoPrecoProjeto"),
                                    botoesTxt("Montagem de Projeto - Cálculo de Preço"), v) != ui::mrOk)
        return;
    // The calculated price is for the whole project, so it becomes the unit value of a quantity of
    // 1; any other quantity would multiply it.
    botoesCampo(vei, "VEI_VALOR").setAsFloat(v.value(QStringLiteral("Preco")).toDouble());
    botoesCampo(vei, "VEI_QTDE").setAsFloat(1);
}

void TDMBotoesCadastro::percentual(const char *prefixo, bool desconto)
{
    // Zero leaves the field as it is, so typing 0 does not clear a discount or surcharge given
    // earlier.
    const double p = GetValue(QStringLiteral("P"), desconto ? QStringLiteral("% DESCONTO") : botoesTxt("% ACRÉSCIMO"), 0);
    if (p == 0)
        return;
    vxdb::DataSet &ds = registro();
    const QString pre = QLatin1String(prefixo) + QLatin1Char('_');
    const rtl::Currency unitario = ds.FieldByName(pre + QLatin1String("VALOR")).AsCurrency();
    // The amount is per unit and is not multiplied by the quantity: 12.5 % over a VALOR of 80.00
    // writes 10.00.
    ds.FieldByName(m_campo).setAsCurrency(unitario * (p / 100.0));
}

// ---- invoices, equipment, returns, fiscal codes ---------------------------------

void TDMBotoesCadastro::transportadora()
{
    QVariant escolhido;
    dm.DataCase.ExecuteGridSearch(QStringLiteral("CON"), QStringLiteral("CON_CODIGO"), escolhido);
    const int contato = botoesInteiro(escolhido);
    if (contato == 0)
        return;
    // The search returns a code alone, so CON is reopened on that contact to read the fields
    // copied below.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), contato}});
    vxdb::DataSet &con = dm.CON;
    vxdb::DataSet &ntf = registro();
    auto texto = [&](const char *nome) { return botoesCampo(con, nome).AsString(); };
    botoesCampo(ntf, "NTF_TRANSPNOME").setAsString(texto("CON_NOME"));
    botoesCampo(ntf, "NTF_TRANSPUFVEI").setAsString(texto("CON_UF"));
    botoesCampo(ntf, "NTF_TRANSPCPF").setAsString(texto("CON_CPF"));
    vxdb::Field &endereco = botoesCampo(ntf, "NTF_TRANSPENDERECO");
    // The joined text is cut at 50 characters from the right, so the end is what gets lost: a
    // street of 48 characters leaves room for the ", " but not for the number.
    endereco.setAsString((texto("CON_ENDERECO") + QStringLiteral(", ") + texto("CON_ENDNUMERO")).left(50));
    const QString complemento = texto("CON_COMPLEMENTO");
    // A blank complement is skipped so that the address does not end in a stray comma. With one,
    // the joined text is cut at 50 again.
    if (!complemento.trimmed().isEmpty())
        endereco.setAsString((endereco.AsString() + QStringLiteral(", ") + complemento).left(50));
    botoesCampo(ntf, "NTF_TRANSPCIDADE").setAsString(texto("CON_CIDADE"));
    botoesCampo(ntf, "NTF_TRANSPUF").setAsString(texto("CON_UF"));
    botoesCampo(ntf, "NTF_TRANSPRG").setAsString(texto("CON_RG"));
}

// The details travel as one text under "Dados", in and out. The field is written only when the
// window is confirmed, so closing it otherwise drops the changes.
void TDMBotoesCadastro::equipamento(const char *nome)
{
    vxdb::Field &f = botoesCampo(registro(), nome);
    QVariantMap v{{QStringLiteral("Dados"), f.AsString()}};
    if (entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxEquipamento"), QStringLiteral("Detalhes do Equipamento"),
                                    v) == ui::mrOk)
        f.setAsString(v.value(QStringLiteral("Dados")).toString());
}

// A consultation only: nothing is passed in, the result is not looked at, and the service item
// stays unchanged.
void TDMBotoesCadastro::problemas()
{
    QVariantMap v;
    entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxProblemas"), botoesTxt("Consulta de Problemas e Soluções"),
                                v);
}

void TDMBotoesCadastro::itemVendido()
{
    vxdb::DataSet &rma = registro();
    // The customer and product already in the record are handed to the window, with 0 for one that
    // is empty.
    QVariantMap v{{QStringLiteral("Cliente"), botoesInteiro(rma, "CON_CODIGO_CLIENTE")},
                  {QStringLiteral("Produto"), botoesInteiro(rma, "PRO_CODIGO")}};
    if (entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxRMAItens"), QStringLiteral("Produtos Vendidos"), v) !=
        ui::mrOk)
        return;
    // Pairs of the record's field and the window's key. On confirmation the window must have
    // filled the four keys, since they are copied without a check and replace what the record
    // held.
    const struct
    {
        const char *destino, *origem;
    } copias[] = {{"CON_CODIGO_CLIENTE", "CLIENTE"}, {"PRO_CODIGO", "CODPRODUTO"}, {"RMA_TIPO", "TIPO"},
                  {"RMA_NUMERO", "NUMERO"}};
    for (const auto &c : copias)
        botoesCampo(rma, c.destino).setValue(v.value(QLatin1String(c.origem)));
}

void TDMBotoesCadastro::codigoEstado()
{
    bool confirmado = false;
    const QString uf =
        GetValueString(QStringLiteral("Informa a UF p/ Captura do Código"), QString(), confirmado).trimmed();
    if (!confirmado)
        return;
    if (uf.isEmpty()) {
        erro("UF não informada!");
        return;
    }
    bool numero = false;
    // The state's code comes as text, and the flag of the conversion is what tells a valid state:
    // "SP" gives 35, while an answer that is not a number is refused before the record is touched.
    const int codigo = GetEstadoIBGE(uf).toInt(&numero);
    if (!numero) {
        erro("A UF informada é inválida!");
        return;
    }
    botoesCampo(registro(), "NCO_CUFORIG").setAsInteger(codigo);
}

void TDM::DataCaseButtonCad(const QString &FormID, const QString &FieldID, const QString &FieldName)
{
    Q_UNUSED(FieldID);
    TraceExec(QStringLiteral("TDM.DataCaseButtonCad"), traceDMBotoes(1));
    // The buttons are matched by the field's name, not by its identifier. The temporary lives
    // until executar returns, which covers the windows opened inside it.
    TDMBotoesCadastro(*this, FormID, FieldName).executar();
}
