// The general commands of the case grids' action menus: histories and go-to
// commands that open another case on the row's record, the stock recounts,
// the sales statistics of a product, the forms of later areas reached through
// the registry, and the integrity analyser's repairs. Also the average cost
// of a purchase item.
#include "dm.h"

#include "dmquery.h"
#include "entrypoints.h"
#include "platform/ui/waitcursor.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_lib.h"
#include "vx_math.h"
#include "vx_trataerros.h"

#include <QVariantMap>

namespace {

const QString kTraceDMComandos = QStringLiteral("DMCOMANDOS");

// The number is a fixed mark given by hand to each handler, 1 to 26 in this file, and not a source
// line: traceDMComandos(14) gives "DMCOMANDOS14". A new method takes the next free number so that
// traces stay distinct.
QString traceDMComandos(int line)
{
    return kTraceDMComandos + QString::number(line);
}

// The literals that go through here carry accented Portuguese text as UTF-8, which QLatin1String
// would turn into wrong characters. Plain ASCII names, such as fields and cases, use QLatin1String
// instead.
QString txt(const char *s)
{
    return QString::fromUtf8(s);
}

// The integer of the dataset's current row; 0 without a row or a value.
int codigoAtual(const vxdb::DataSet &ds, const char *campo)
{
    if (!ds.Active() || ds.IsEmpty())
        return 0;
    // The handlers read 0 as "nothing selected", so a record whose code really is 0 cannot be
    // acted on through this function.
    return ds.FieldByName(QLatin1String(campo)).AsInteger();
}

void erro(const char *mensagem)
{
    MsgErro(QStringLiteral("Erro"), txt(mensagem));
}

// Opens the case's dataset on the record and its grid.
void abrirNoRegistro(TDM &dm, const QString &caso, const QString &condicao, int codigo)
{
    // The code travels as a bound parameter here, so the condition must name :CODIGO.
    // abrirComCondicao works the other way and writes the digits into the statement.
    dm.DataCase.OpenDataSetSQL(caso, condicao, 0, QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    dm.DataCase.ExecuteGrid(caso);
}

// The condition is glued between the stored statement and the code, so it has to start with a
// space and end just before the number, as in " WHERE FUN_CODIGO = ".
void abrirComCondicao(TDM &dm, const QString &caso, const QString &condicao, int codigo, bool religarPesquisa)
{
    TDM::AbrirGradeComCondicao(dm.DataCase, caso, condicao, codigo, religarPesquisa);
}

// A form of a later area, modal, through the registry (its placeholder until it lands).
void abrirFormulario(const char *nome, const char *titulo, QVariantMap valores = {})
{
    entrypoints::OpenWindowWith(QLatin1String(nome), txt(titulo), valores);
}

// Gives null while the query module does not exist, so a caller must test the pointer before
// touching the query.
vxdb::Query *consulta(const char *nome)
{
    return DMQuery ? DMQuery->QueryByName(QLatin1String(nome)) : nullptr;
}

// Runs statements, each with the code bound as :CODIGO when it names it, in
// one unit of work: all of them are written, or none.
void executarJuntos(TDM &dm, const QStringList &comandos, const QVariantMap &parametros)
{
    // Opened before the first statement so that it covers them all. An exception from ExecSQL
    // leaves the function before the commit below, and then nothing of the batch is kept.
    vxdb::UnitOfWork work(dm.DBTrans);
    for (const QString &sql : comandos) {
        // A fresh query per statement keeps the parameters of one from lingering in the next.
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(sql);
        // Parameters are matched by name and the ones a statement does not mention are skipped.
        // RecontarEstoque relies on this: it passes CODIGO even when its statements carry no
        // WHERE.
        for (auto p = parametros.cbegin(); p != parametros.cend(); ++p)
            if (q.Params().FindParam(p.key()))
                q.ParamByName(p.key()).setValue(p.value());
        q.ExecSQL();
    }
    work.CommitRetaining();
}

} // namespace

// Opens the case's grid with a condition appended to its stored statement
// and the grid's own search conditions off; the stored statement is put back
// afterwards, also when the grid raises. The code is an integer read from a
// row, written as its digits, so it lives on in the statement the grid's
// searches reopen.
void TDM::AbrirGradeComCondicao(TVXDataCase &Casos, const QString &caso, const QString &condicao, int codigo,
                                bool religarPesquisa)
{
    TFormMetric *fm = Casos.GetFormMetric(caso);
    // The stored statement may not have been loaded yet. It has to be there before it is copied,
    // or the copy put back at the end would be empty and the condition would be appended to
    // nothing.
    if (fm->SqlStored.isEmpty())
        Casos.GetSQL(caso);
    const QString guardado = fm->SqlStored;
    // The appended condition brings its own WHERE, so the grid's search conditions must not add a
    // second one while the filtered grid is open.
    fm->IncludeWhere = false;
    // The destructor does the restoring, so it happens on a normal return and on an exception
    // alike. It holds its own copy of the statement, because fm->SqlStored is overwritten right
    // after it is built.
    struct Restaura
    {
        TFormMetric *fm;
        QString sql;
        bool religar;
        ~Restaura()
        {
            fm->SqlStored = sql;
            // With religar false the flag stays off after the grid returns; itHorarioClick asks
            // for that.
            if (religar)
                fm->IncludeWhere = true;
        }
    } restaura{fm, guardado, religarPesquisa};
    // With a stored "SELECT ... FROM T", the condition " WHERE FUN_CODIGO = " and code 42, the
    // result is "SELECT ... FROM T WHERE FUN_CODIGO = 42". The stored statement must therefore not
    // end in a WHERE or an ORDER BY of its own.
    fm->SqlStored = guardado + condicao + QString::number(codigo);
    // Without a dataset there is nothing to reopen here, but the grid is still run with the
    // changed statement in place.
    if (fm->DataSource) {
        TVXDBManager::SetDataSetSQL(fm->DataSource, fm->SqlStored);
        fm->DataSource->Open();
    }
    Casos.ExecuteGrid(caso);
}

// Pairs the text name of each command with its method and hands the pairs to the registry. A
// handler added to the class is not reachable by name until it has a row in this table, and the
// text must match the name used by the menu letter for letter.
void TDM::RegistrarComandosGerais()
{
    using Metodo = void (TDM::*)(QObject *);
    const struct
    {
        const char *nome;
        Metodo metodo;
    } comandos[] = {
        {"Irparamovimentooriginalvendacompra1Click", &TDM::Irparamovimentooriginalvendacompra1Click},
        {"Status1Click", &TDM::Status1Click},
        {"otalizarvendasdocliente1Click", &TDM::otalizarvendasdocliente1Click},
        {"Consultarcomissesadicionaisdestavenda1Click", &TDM::Consultarcomissesadicionaisdestavenda1Click},
        {"itReceitaClick", &TDM::itReceitaClick},
        {"itComposClick", &TDM::itComposClick},
        {"HistricodeCompras1Click", &TDM::HistricodeCompras1Click},
        {"Reajuste1Click", &TDM::Reajuste1Click},
        {"EstoqueporCategoria1Click", &TDM::EstoqueporCategoria1Click},
        {"EstatsticadeApurao1Click", &TDM::EstatsticadeApurao1Click},
        {"VendasdoProdutoMsaMs1Click", &TDM::VendasdoProdutoMsaMs1Click},
        {"VendasdoProdutoMsaMsem1Click", &TDM::VendasdoProdutoMsaMsem1Click},
        {"VisualizarprodutossemvendasaNdias1Click", &TDM::VisualizarprodutossemvendasaNdias1Click},
        {"Recontarestoquedesteproduto1Click", &TDM::Recontarestoquedesteproduto1Click},
        {"Recontarestoquedosprodutospodedemorar1Click", &TDM::Recontarestoquedosprodutospodedemorar1Click},
        {"itHorarioClick", &TDM::itHorarioClick},
        {"StatusdaOS1Click", &TDM::StatusdaOS1Click},
        {"IrParaVenda1Click", &TDM::IrParaVenda1Click},
        {"Alterarproduto1Click", &TDM::Alterarproduto1Click},
        {"HistricodoEquipamento1Click", &TDM::HistricodoEquipamento1Click},
        {"ProdutosTransportados1Click", &TDM::ProdutosTransportados1Click},
        {"Gerarvendaseproduo1Click", &TDM::Gerarvendaseproduo1Click},
        {"Comprarestesprodutos1Click", &TDM::Comprarestesprodutos1Click},
        {"Corrigirproblema1Click", &TDM::Corrigirproblema1Click},
    };
    for (const auto &c : comandos) {
        // Copied out of the table because the registered function outlives this call, while the
        // table and the loop variable do not.
        const Metodo metodo = c.metodo;
        entrypoints::RegisterCommand(QLatin1String(c.nome), [metodo](QObject *sender) {
            // The command goes through the global DM at the moment it is run, not through the
            // object that registered it, and does nothing when DM is null.
            if (DM)
                (DM->*metodo)(sender);
        });
    }
}

void TDM::Irparamovimentooriginalvendacompra1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Irparamovimentooriginalvendacompra1Click"), traceDMComandos(1));
    // The link is a single text, a three-letter type followed by the code: "VEN123" is split below
    // into type VEN and code 123, and opens case VEN with WHERE VEN_CODIGO = 123. A closed or
    // empty dataset counts as having no link.
    const QString id =
        CAI.Active() && !CAI.IsEmpty() ? CAI.FieldByName(QStringLiteral("CAI_ID")).AsString() : QString();
    if (id.trimmed().isEmpty()) {
        erro("Este lançamento não está vinculado a nenhum outro movimento!");
        return;
    }
    const QString tipo = id.left(3);
    bool numero = false;
    // toInt reports failure through the flag, which tells unreadable text from a genuine 0. This
    // test comes before the one on the type, so an entry with neither a number nor a known type
    // gets the message about the code.
    const int codigo = id.mid(3).trimmed().toInt(&numero);
    if (!numero) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Não foi possível extrair o código do movimento!\rID: ") + id);
        return;
    }
    // The type becomes both the case name and the column prefix in the SQL text, so nothing
    // outside this list may go further. A type added here needs a case of that name and a column
    // named type plus _CODIGO.
    static const QStringList kTipos{QStringLiteral("VEN"), QStringLiteral("COP"), QStringLiteral("CAF"),
                                    QStringLiteral("OSE"), QStringLiteral("EMP"), QStringLiteral("LOC")};
    if (!kTipos.contains(tipo)) {
        MsgAviso(QStringLiteral("Aviso"),
                 QStringLiteral("Não é possível visualizar o movimento original deste tipo de lançamento!"));
        return;
    }
    abrirNoRegistro(*this, tipo, QStringLiteral("WHERE ") + tipo + QStringLiteral("_CODIGO = :CODIGO"),
                    codigo);
}

void TDM::Status1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Status1Click"), traceDMComandos(2));
    const int contato = codigoAtual(CON, "CON_CODIGO");
    // Unlike the other handlers, this one does not stop when no record is selected: it opens the
    // status grid without the contact's condition.
    if (contato == 0) {
        DataCase.ExecuteGrid(QStringLiteral("CST"));
        return;
    }
    // The column is qualified by its table because the condition is appended to a whole stored
    // statement, where a bare CON_CODIGO could belong to more than one table.
    abrirComCondicao(*this, QStringLiteral("CST"), QStringLiteral(" WHERE CONTATOSSTATUS.CON_CODIGO = "),
                     contato, true);
}

void TDM::otalizarvendasdocliente1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.otalizarvendasdocliente1Click"), traceDMComandos(3));
    const int dias = static_cast<int>(GetValue(QStringLiteral("I"), txt("Vendas dos últimos \"N\" dias"), 0));
    // The text is left with the subquery's parenthesis open. Each branch below closes it, one
    // after adding the date limit and the other at once. There is no WHERE on the outer UPDATE, so
    // all contacts are rewritten, and one with no matching sales gets NULL, the SUM of no rows.
    const QString todas = QStringLiteral(
        "UPDATE CONTATOS C SET CON_VENDAS = (SELECT SUM(TOTAL) FROM VW_VENDASCLIENTE V WHERE V.CON_CODIGO = "
        "C.CON_CODIGO");
    // Zero means no date limit. With 30, sales dated from thirty days before today onwards are
    // summed. The CAST gives the parameter a definite type in the date arithmetic.
    if (dias != 0)
        executarJuntos(*this,
                       {todas + QStringLiteral(" AND V.DATA >= CURRENT_DATE - CAST(:DIAS AS INTEGER))")},
                       {{QStringLiteral("DIAS"), dias}});
    else
        executarJuntos(*this, {todas + QLatin1Char(')')}, {});
    // The totals were written straight to the table, so an open contact dataset still shows the
    // old ones until it is reopened. A closed one is left closed.
    if (CON.Active()) {
        CON.Close();
        CON.Open();
    }
}

void TDM::Consultarcomissesadicionaisdestavenda1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Consultarcomissesadicionaisdestavenda1Click"), traceDMComandos(4));
    const int venda = codigoAtual(VEN, "VEN_CODIGO");
    if (venda == 0) {
        erro("Nenhuma venda selecionada!");
        return;
    }
    // The case is filtered by the sale's code and not by its own key, so it can show several
    // records for one sale.
    abrirNoRegistro(*this, QStringLiteral("CAF"), QStringLiteral("WHERE VEN_CODIGO = :CODIGO"), venda);
}

void TDM::itReceitaClick(QObject *)
{
    TraceExec(QStringLiteral("TDM.itReceitaClick"), traceDMComandos(5));
    if (!PRO.Active() || PRO.IsEmpty() || PRO.FieldByName(QStringLiteral("PRO_CODIGO")).IsNull()) {
        erro("Nenhum produto para definir receita !");
        return;
    }
    // A recipe is accepted for products of type 3 alone; the form is not opened for another type.
    if (PRO.FieldByName(QStringLiteral("PRO_TIPO")).AsInteger() != 3) {
        erro("O produto não é composto e você não pode definir receita !");
        return;
    }
    abrirFormulario("TFrmAux_Composicao", "Receita do Produto (Com Rendimento)",
                    {{QStringLiteral("PRO_CODIGO"), codigoAtual(PRO, "PRO_CODIGO")}});
}

void TDM::itComposClick(QObject *)
{
    TraceExec(QStringLiteral("TDM.itComposClick"), traceDMComandos(6));
    const int produto = codigoAtual(PRO, "PRO_CODIGO");
    if (produto == 0) {
        erro("Nenhum produto selecionado!");
        return;
    }
    abrirComCondicao(*this, QStringLiteral("MAT"), QStringLiteral(" WHERE MATERIAPRIMA.PRO_CODIGO = "),
                     produto, true);
}

void TDM::HistricodeCompras1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.HistricodeCompras1Click"), traceDMComandos(7));
    const int produto = codigoAtual(PRO, "PRO_CODIGO");
    if (produto == 0) {
        erro("Você deve selecionar um produto antes de pesquisar seu histórico de compras e cotações!");
        return;
    }
    const QString caso = QStringLiteral("COMPRO");
    TFormMetric *fm = DataCase.GetFormMetric(caso);
    // Loaded on demand for the same reason as in AbrirGradeComCondicao: the copy taken next must
    // be the real statement.
    if (fm->SqlStored.isEmpty())
        DataCase.GetSQL(caso);
    const QString guardado = fm->SqlStored;
    const QString titulo = fm->FormName;
    // Statement and title are both changed for this one product and shared by later openings of
    // the case, so both go back when the method ends, including on the early return for a product
    // without purchases.
    struct Restaura
    {
        TFormMetric *fm;
        QString sql, titulo;
        ~Restaura()
        {
            fm->SqlStored = sql;
            fm->FormName = titulo;
        }
    } restaura{fm, guardado, titulo};
    // The dataset is opened first, and the statement it ended up with is then read back as the
    // grid's stored one. Reversing these steps would store the statement without the product's
    // condition.
    DataCase.OpenDataSetSQL(caso, QStringLiteral("WHERE CODIGO = ") + QString::number(produto), 0);
    // The grid's searches narrow the product's purchases, never widen them.
    fm->SqlStored = TVXDBManager::GetDataSetSQL(fm->DataSource);
    fm->IncludeWhere = false;
    // An empty result reads as code 0, so the message is given before the title is changed or the
    // grid shown.
    if (codigoAtual(*fm->DataSource, "CODIGO") == 0) {
        erro("Este produto ainda não tem nenhuma compra registrada!");
        return;
    }
    fm->FormName = QStringLiteral("Compras/Cotações do Produto ") +
                   PRO.FieldByName(QStringLiteral("PRO_NOME")).AsString();
    DataCase.ExecuteGrid(caso);
}

void TDM::Reajuste1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Reajuste1Click"), traceDMComandos(8));
    // The form receives no values from here; the check merely keeps it from opening when there is
    // no current product.
    if (codigoAtual(PRO, "PRO_CODIGO") == 0) {
        erro("Você deve selecionar pelo menos um produto!");
        return;
    }
    abrirFormulario("TFrmAuxReajuste", "Reajuste/Acerto de Preços");
}

void TDM::EstoqueporCategoria1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.EstoqueporCategoria1Click"), traceDMComandos(9));
    if (codigoAtual(PRO, "PRO_CODIGO") == 0) {
        erro("Você deve selecionar um produto antes de pesquisar!");
        return;
    }
    abrirFormulario("TFrmEstatEstoqueMotivo", "Estoque por Categoria");
}

void TDM::EstatsticadeApurao1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.EstatsticadeApurao1Click"), traceDMComandos(10));
    DataCase.ExecuteGrid(QStringLiteral("APEST"));
}

namespace {

// Monthly sales of the current product: 1 in quantities, 2 in money.
void vendasMesAMes(TDM &dm, int modo)
{
    const int produto = codigoAtual(dm.PRO, "PRO_CODIGO");
    if (produto == 0) {
        erro("Nenhum produto selecionado!");
        return;
    }
    // The missing query is passed over in silence, while a missing product is reported above.
    vxdb::Query *q = consulta("QVPROMES");
    if (!q)
        return;
    q->Close();
    // Both arguments are integers written into the text: product 57 in money gives
    // SP_VENDASPRODMES(57,2). The query is closed first because its statement is being replaced.
    q->setSQL(QStringLiteral("SELECT * FROM SP_VENDASPRODMES(%1,%2)").arg(produto).arg(modo));
    q->Open();
    static const char *const kMeses[] = {"VJAN", "VFEV", "VMAR", "VABR", "VMAI", "VJUN", "VJUL",
                                         "VAGO", "VSET", "VOUT", "VNOV", "VDEZ", "VTOT"};
    // Set after Open, when the result's columns can be found, and written in both modes: the same
    // query serves quantities and money, so a currency format left by mode 2 has to be taken off
    // again in mode 1. A column the result does not have is skipped.
    for (const char *coluna : kMeses)
        if (vxdb::Field *f = q->FindField(QLatin1String(coluna)))
            f->setCurrency(modo == 2);
    TFormMetric *fm = dm.DataCase.GetFormMetric(QStringLiteral("VENPROMES"));
    // The title is not put back afterwards; it is rebuilt with the current product's name each
    // time this function runs.
    fm->FormName = QStringLiteral("Vendas de ") + dm.PRO.FieldByName(QStringLiteral("PRO_NOME")).AsString() +
                   QStringLiteral(" Mês a Mês");
    dm.DataCase.ExecuteGrid(QStringLiteral("VENPROMES"));
}

} // namespace

void TDM::VendasdoProdutoMsaMs1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.VendasdoProdutoMsaMs1Click"), traceDMComandos(11));
    vendasMesAMes(*this, 1);
}

void TDM::VendasdoProdutoMsaMsem1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.VendasdoProdutoMsaMsem1Click"), traceDMComandos(12));
    vendasMesAMes(*this, 2);
}

void TDM::VisualizarprodutossemvendasaNdias1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.VisualizarprodutossemvendasaNdias1Click"), traceDMComandos(13));
    QVariant dias;
    // Cancelling, or confirming without a value, leaves the product dataset as it was.
    if (!GetValueForm(6, QStringLiteral("Produtos sem Vendas"),
                      QStringLiteral("Consultar produtos sem venda a quantos dias:"), 0, dias) ||
        !dias.isValid() || dias.isNull())
        return;
    // With 30, a product stays in the list when ESTOQUECONTA has no entry of types 3, 6 or 9 for
    // it dated within the last thirty days, so products with no such entry at all are listed too.
    // The product dataset itself is reopened and no other grid is run.
    DataCase.OpenDataSetSQL(
        QStringLiteral("PRO"),
        QStringLiteral("WHERE PRO_CODIGO NOT IN (SELECT DISTINCT PRO_CODIGO FROM ESTOQUECONTA "
                       "WHERE ESC_TIPO IN (3,6,9) AND ESC_DATA >= CURRENT_DATE - "
                       "CAST(:DIAS AS INTEGER))"),
        0, QVariantMap{{QStringLiteral("DIAS"), dias.toInt()}});
}

// Rebuilds the stock ledger and the stock of one product, or of all of them when Produto is 0.
// Because 0 is the widest case, a caller that means one product must rule out a missing code
// beforehand.
void TDM::RecontarEstoque(int Produto)
{
    TraceExec(QStringLiteral("TDM.RecontarEstoque"), traceDMComandos(14));
    // The order matters: the ledger is emptied and the stock zeroed before any movement is counted
    // again, or the old quantities would be added to the new. The later statements set a column to
    // itself, which changes no data; the recount rests on the database reacting to the update of
    // each row. A further movement table belongs after the first two entries and must have a
    // PRO_CODIGO column, since the same WHERE is put on them all.
    static const char *const kComandos[] = {
        "DELETE FROM ESTOQUECONTA",
        "UPDATE PRODUTOS SET PRO_ESTOQUE = 0",
        "UPDATE VENDASITENS SET VEI_QTDE = VEI_QTDE",
        "UPDATE ORDEMSERVITENS SET OSI_QTDE = OSI_QTDE",
        "UPDATE ESTOQUE SET EST_DATA = EST_DATA",
        "UPDATE COMPRASENTREGAS SET COE_DATA = COE_DATA",
        "UPDATE EMPRESTIMOS SET EMP_DATA = EMP_DATA",
        "UPDATE LOCACAOITENS SET LOI_QTDE = LOI_QTDE",
        "UPDATE PRODUZIR SET PRD_DATA = PRD_DATA",
        "UPDATE RMA SET RMA_DATA = RMA_DATA",
        "UPDATE VALES SET VAL_DATA = VAL_DATA",
        "UPDATE VENDACONSIGNADA SET VEC_DATA = VEC_DATA",
        "UPDATE VENDARESERVA SET VER_DATA = VER_DATA",
    };
    QStringList comandos;
    // For product 57 the first statement becomes DELETE FROM ESTOQUECONTA WHERE PRO_CODIGO =
    // :CODIGO with 57 bound; for 0 it stays without a WHERE and empties the whole table.
    for (const char *c : kComandos)
        comandos << QLatin1String(c) +
                        (Produto != 0 ? QStringLiteral(" WHERE PRO_CODIGO = :CODIGO") : QString());
    // The ledger and every stock are rebuilt as one change: a failure in the
    // middle leaves both as they were.
    ui::WaitCursor ampulheta;
    executarJuntos(*this, comandos, {{QStringLiteral("CODIGO"), Produto}});
}

void TDM::Recontarestoquedesteproduto1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Recontarestoquedesteproduto1Click"), traceDMComandos(15));
    const int produto = codigoAtual(PRO, "PRO_CODIGO");
    // This check does more than give a message: passing 0 on to RecontarEstoque would recount all
    // products.
    if (produto == 0) {
        erro("Nenhum produto selecionado!");
        return;
    }
    // The recount goes ahead on answer 1 alone; any other result leaves the stock untouched.
    if (MsgPergunta(
            QStringLiteral("Recontar Estoque"),
            txt("Deseja recontar o estoque do produto selecionado?\rAviso! É recomendável não realizar "
                "movimentos de estoque nos demais computadores (compras, vendas, acertos...).")) != 1)
        return;
    RecontarEstoque(produto);
    // The product dataset is not reopened here, so the row on screen may still show the old stock.
    // That is why the text asks for a new search.
    MsgInfo(QStringLiteral("Concluído"),
            txt("Processo concluído com sucerro!\rConsulte novamente o produto."));
}

void TDM::Recontarestoquedosprodutospodedemorar1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Recontarestoquedosprodutospodedemorar1Click"), traceDMComandos(16));
    if (MsgPergunta(QStringLiteral("Recontar Estoque"),
                    txt("Deseja recontar o estoque de todos os produtos?\rAviso! O processo pode demorar e o "
                        "programa não deve estar em uso em outros computadores.")) != 1)
        return;
    // Zero selects all products, which is what the question above announced.
    RecontarEstoque(0);
    MsgInfo(QStringLiteral("Concluído"),
            txt("Processo concluído com sucerro!\rConsulte novamente os produtos."));
}

void TDM::itHorarioClick(QObject *)
{
    TraceExec(QStringLiteral("TDM.itHorarioClick"), traceDMComandos(17));
    const int funcionario = codigoAtual(FUN, "FUN_CODIGO");
    if (funcionario == 0) {
        erro("Nenhum funcionário selecionado!");
        return;
    }
    // The last argument leaves the search conditions of this grid switched off after it closes,
    // unlike the other handlers that open a grid through this function.
    abrirComCondicao(*this, QStringLiteral("FUH"), QStringLiteral(" WHERE FUN_CODIGO = "), funcionario,
                     false);
}

void TDM::StatusdaOS1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.StatusdaOS1Click"), traceDMComandos(18));
    const int os = codigoAtual(OSE, "OSE_CODIGO");
    if (os == 0) {
        erro("Nenhuma O.S selecionada!");
        return;
    }
    abrirComCondicao(*this, QStringLiteral("OSS"), QStringLiteral(" WHERE OSE_CODIGO = "), os, true);
}

void TDM::IrParaVenda1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.IrParaVenda1Click"), traceDMComandos(19));
    vxdb::Query *q = consulta("QVENCLI");
    // A missing query and an empty one both end as 0, so past the check below q is known to be
    // valid.
    const int codigo = q ? codigoAtual(*q, "CODIGO") : 0;
    if (codigo == 0) {
        erro("Nenhum movimento selecionado!");
        return;
    }
    // CODIGO holds the key of a different table depending on TIPO: the same 10 is a sale with type
    // 1, a service order with type 2 and a rental with type 3. Another type opens nothing and
    // gives no message.
    switch (q->FieldByName(QStringLiteral("TIPO")).AsInteger()) {
    case 1:
        abrirNoRegistro(*this, QStringLiteral("VEN"), QStringLiteral("WHERE VEN_CODIGO = :CODIGO"), codigo);
        break;
    case 2:
        abrirNoRegistro(*this, QStringLiteral("OSE"), QStringLiteral("WHERE OSE_CODIGO = :CODIGO"), codigo);
        break;
    case 3:
        abrirNoRegistro(*this, QStringLiteral("LOC"), QStringLiteral("WHERE LOC_CODIGO = :CODIGO"), codigo);
        break;
    default:
        break;
    }
}

void TDM::Alterarproduto1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Alterarproduto1Click"), traceDMComandos(20));
    vxdb::Query *q = consulta("QMAK");
    const int produto = q ? codigoAtual(*q, "PRO_CODIGO") : 0;
    if (produto == 0) {
        MsgAviso(QStringLiteral("Erro"), QStringLiteral("Nenhum produto selecionado!"));
        return;
    }
    // The code comes from the row of QMAK, and the product dataset is moved to that record before
    // its grid opens.
    abrirNoRegistro(*this, QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), produto);
}

void TDM::HistricodoEquipamento1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.HistricodoEquipamento1Click"), traceDMComandos(21));
    const int equipamento = codigoAtual(EQU, "EQU_CODIGO");
    if (equipamento == 0) {
        erro("Nenhum equipamento selecionado!");
        return;
    }
    abrirComCondicao(*this, QStringLiteral("HISEQU"), QStringLiteral(" WHERE EQUIPAMENTO = "), equipamento,
                     true);
}

void TDM::ProdutosTransportados1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.ProdutosTransportados1Click"), traceDMComandos(22));
    const int romaneio = codigoAtual(ROM, "ROM_CODIGO");
    if (romaneio == 0) {
        erro("Nenhum romaneio selecionado!");
        return;
    }
    abrirFormulario("TFrmMovEntregas", "Produtos Transportados", {{QStringLiteral("ROM_CODIGO"), romaneio}});
}

void TDM::Gerarvendaseproduo1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Gerarvendaseproduo1Click"), traceDMComandos(23));
    if (codigoAtual(PRL, "PRL_CODIGO") == 0) {
        erro("Nenhum item para produzir !");
        return;
    }
    // The day of the week chosen in the grid's search.
    TFormMetric *fm = DataCase.GetFormMetric(QStringLiteral("PRL"));
    // A negative index means the grid has no such field. It becomes an invalid value, which the
    // test below treats like a day not chosen.
    const int i = fm->IndexOfField(QStringLiteral("PRL_DIASEMANA"));
    const QVariant dia = i >= 0 ? fm->FieldMetrics[i]->SearchValue1 : QVariant();
    // A blank text and "0" both count as no choice. The value is trimmed for the comparison alone;
    // the form receives it as the search held it.
    if (!dia.isValid() || dia.isNull() || dia.toString().trimmed().isEmpty() ||
        dia.toString().trimmed() == QLatin1String("0")) {
        erro("Você deve selecionar um dia da semana para gerar a lista!\rClique em PESQUISAR e selecione um "
             "dia.");
        return;
    }
    abrirFormulario("TFrmAux_Producao", "Gerar vendas e produção", {{QStringLiteral("Dia"), dia}});
}

void TDM::Comprarestesprodutos1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Comprarestesprodutos1Click"), traceDMComandos(24));
    vxdb::Query *q = consulta("QPREVEST");
    // The form is given no values, so what matters here is that the forecast list is open and has
    // rows before it is shown.
    if (!q || !q->Active() || q->IsEmpty()) {
        erro("Nenhum produto na lista!");
        return;
    }
    abrirFormulario("TFrmAuxCompraPrevisao", "Comprar estes produtos");
}

namespace {

// Puts the item of the integrity row in place: the head filtered on its
// code, its items likewise, and the item with the row's SUBCODIGO current.
// The product name of the item, or empty when the item is not there.
QString posicionarItem(TDM &dm, const QString &cabeca, vxdb::DataSet &itens, const QString &itemCaso,
                       const QString &condicaoItens, const char *chaveItem, int codigo, int subcodigo)
{
    const QVariantMap p{{QStringLiteral("CODIGO"), codigo}};
    // The key column is built from the case name: VEN gives WHERE VEN_CODIGO = :CODIGO. Head and
    // items are bound to the same code, so the items listed belong to the head that the grid will
    // show.
    dm.DataCase.OpenDataSetSQL(cabeca,
                               QStringLiteral("WHERE ") + cabeca + QStringLiteral("_CODIGO = :CODIGO"), 0, p);
    dm.DataCase.OpenDataSetSQL(itemCaso, condicaoItens, 0, p);
    // An empty result can also come from an item whose product name is blank. A caller that is
    // going to write must compare the current item's code as well, as Corrigirproblema1Click does.
    if (!itens.Locate(QLatin1String(chaveItem), subcodigo))
        return {};
    return itens.FieldByName(QStringLiteral("PRO_NOME")).AsString();
}

// Writes the value into the item (or adjustment) in one unit with the
// re-read of its product, so the value taken is the product's as written.
void gravarDoProduto(TDM &dm, vxdb::DataSet &alvo, const char *campo, const char *origem)
{
    // Covers both the re-read and the write. If either raises, the commit is not reached and no
    // success message is shown.
    vxdb::UnitOfWork work(dm.DBTrans);
    // The product is found through the target's own PRO_CODIGO, so alvo must already be on the row
    // to be repaired. This also moves the shared product dataset to that product.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), codigoAtual(alvo, "PRO_CODIGO")}});
    alvo.Edit();
    try {
        // With a source field the product's value is copied; with a null one the target is set to
        // 0, which is how the commission is cleared.
        if (origem)
            alvo.FieldByName(QLatin1String(campo))
                .setValue(dm.PRO.FieldByName(QLatin1String(origem)).Value());
        else
            alvo.FieldByName(QLatin1String(campo)).setAsFloat(0);
        VXDBManager()->PostDataSet(&alvo);
    } catch (...) {
        // Takes the dataset out of editing so that the failed change does not stay pending in it,
        // then lets the error go on to the caller.
        alvo.Cancel();
        throw;
    }
    work.CommitRetaining();
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Alteração efetuada!"));
}

bool confirma(const QString &texto)
{
    return MsgPerguntaAviso(QStringLiteral("Aviso"), texto) == 1;
}

void aviso(const QString &texto)
{
    MsgAviso(QStringLiteral("Aviso"), texto);
}

} // namespace

// Takes the current row of the analysis and picks a repair by TIPO, ID and, for item costs, NIVEL.
// Some problems open the record's grid after a notice, for the user to correct by hand; others are
// written directly after a confirmation. A combination that is not handled ends without a message.
void TDM::Corrigirproblema1Click(QObject *)
{
    TraceExec(QStringLiteral("TDM.Corrigirproblema1Click"), traceDMComandos(25));
    vxdb::Query *qint = consulta("QINT");
    if (!qint || !qint->Active() || qint->IsEmpty())
        return;
    // Position and fields are copied before any repair starts, so the decisions below do not
    // depend on the query staying on this row.
    const int linha = qint->RecNo();
    const QString tipo = qint->FieldByName(QStringLiteral("TIPO")).AsString().trimmed();
    const QString id = qint->FieldByName(QStringLiteral("ID")).AsString().trimmed();
    const int codigo = qint->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    const int subcodigo = qint->FieldByName(QStringLiteral("SUBCODIGO")).AsInteger();
    const int nivel = qint->FieldByName(QStringLiteral("NIVEL")).AsInteger();
    // Whatever the repair did, the analysis is read again and its row kept.
    struct Reler
    {
        vxdb::Query *q;
        int linha;
        ~Reler()
        {
            try {
                q->Close();
                q->Open();
                // A repaired problem may drop out of the analysis, so the position is limited to
                // the new count: from row 5 of 5, with 4 left, it lands on row 4. With no rows
                // left there is nothing to position.
                if (linha > 0 && !q->IsEmpty())
                    q->setRecNo(std::min(linha, q->RecordCount()));
            } catch (...) {
                // the repair's own error is the one reported
            }
        }
    } reler{qint, linha};

    if (tipo == QLatin1String("PRO")) {
        QString texto;
        if (id == QLatin1String("PRO_CUSTO"))
            texto = txt(
                "O sistema mostrará o produto que possui um custo muito elevado, altere o produto e corrija "
                "seu custo médio na tela que se abrirá!");
        else if (id == QLatin1String("PRO_COMISSAOVAL") || id == QLatin1String("PRO_COMISSAOPOR"))
            texto = txt(
                "O sistema mostrará o produto que possui uma comissão em valor ou percentual muito elevada, "
                "altere o produto e corrija a comissão na tela que se abrirá!");
        else if (id == QLatin1String("PRO_ESTOQUE"))
            texto = txt(
                "O sistema mostrará o produto que possui um estoque muito elevado ou muito baixo, altere o "
                "produto e corrija seu estoque na tela que se abrirá, ou faça um acerto de estoque "
                "posteriormente!");
        else if (id == QLatin1String("PRO_ESTOQUEMIN"))
            texto =
                txt("O sistema mostrará o produto que possui um estoque mínimo muito elevado ou muito baixo, "
                    "altere o produto e corrija seu estoque mínimo na tela que se abrirá!");
        else if (id == QLatin1String("PRO_ESTOQUEMAX"))
            texto =
                txt("O sistema mostrará o produto que possui um estoque ideal muito elevado ou muito baixo, "
                    "altere o produto e corrija seu estoque ideal na tela que se abrirá!");
        // An ID without a text is one this branch does not handle, so the method leaves before
        // moving the product dataset.
        if (texto.isEmpty())
            return;
        DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), codigo}});
        aviso(texto);
        DataCase.ExecuteGrid(QStringLiteral("PRO"));
        return;
    }
    if (tipo == QLatin1String("EST")) {
        DataCase.OpenDataSetSQL(QStringLiteral("EST"), QStringLiteral("WHERE EST_CODIGO = :CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), codigo}});
        // The name stays empty when the adjustment no longer exists, and the notice is then shown
        // without it.
        const QString nome = codigoAtual(EST, "EST_CODIGO") != 0
                                 ? EST.FieldByName(QStringLiteral("PRO_NOME")).AsString()
                                 : QString();
        // Cost is the one adjustment problem repaired by the program; any other ID is left to the
        // user in the grid.
        if (id != QLatin1String("EST_CUSTO")) {
            aviso(txt("O sistema mostrará um acerto onde o produto ") + nome +
                  txt(" está com uma quantidade muito alta, altere o item e corrija sua quantidade na tela "
                      "que se "
                      "abrirá."));
            DataCase.ExecuteGrid(QStringLiteral("EST"));
            return;
        }
        // The direct repair edits the current row, so it needs the adjustment to exist. Opening
        // the grid above does not.
        if (codigoAtual(EST, "EST_CODIGO") == 0)
            return;
        if (!confirma(
                txt("O sistema tentará alterar o custo do acerto do produto ") + nome +
                txt(" capturando o custo atual do cadastro deste produto. Caso custo em seu cadastro esteja "
                    "errado é recomendável cancelar esta operação e corrigi-lo antes. Tem certeza que deseja "
                    "continuar?")))
            return;
        gravarDoProduto(*this, EST, "EST_CUSTO", "PRO_CUSTO");
        return;
    }

    const bool venda = tipo == QLatin1String("VEN");
    if (!venda && tipo != QLatin1String("OSE"))
        return;
    // The prefix serves twice: as the case of the items and as the start of their column names, so
    // VEI gives VEI_QTDE and VEI_CUSTO. This lets sales and service orders share the code below.
    const QString p = venda ? QStringLiteral("VEI") : QStringLiteral("OSI");
    // Checked before any dataset is opened, so an unknown ID does not move the user's sale or
    // order to another record. After this test, what is not quantity, value or cost must be
    // commission, which the last block relies on.
    if (id != p + QStringLiteral("_QTDE") && id != p + QStringLiteral("_CUSTO") &&
        id != p + QStringLiteral("_COMISSAO") && id != p + QStringLiteral("_VALOR"))
        return;
    // The cast gives both sides of the choice the common base type, so the result refers to the
    // real dataset and not to a copy.
    vxdb::DataSet &itens = venda ? static_cast<vxdb::DataSet &>(VEI) : OSI;
    const QString cabeca = venda ? QStringLiteral("VEN") : QStringLiteral("OSE");
    // The conditions use the aliases V and O, which therefore have to exist in the statements of
    // the item cases; renaming them there breaks this call.
    const QString nome = posicionarItem(*this, cabeca, itens, p,
                                        venda ? QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO")
                                              : QStringLiteral("WHERE O.OSE_CODIGO = :CODIGO"),
                                        venda ? "VEI_CODIGO" : "OSI_CODIGO", codigo, subcodigo);
    // "uma venda" / "uma O.S", "na venda" / "na O.S", "valor da venda" / "valor da O.S".
    const QString uma = venda ? QStringLiteral("uma venda") : QStringLiteral("uma O.S");
    const QString na = venda ? QStringLiteral("na venda") : QStringLiteral("na O.S");
    const QString da = venda ? QStringLiteral("da venda") : QStringLiteral("da O.S");
    const QString lembreValor = txt(" AVISO! Lembre-se que alterar o valor do item modificará o valor ") +
                                da + txt(" e irá refazer os lançamentos financeiros.");

    if (id == p + QStringLiteral("_QTDE")) {
        aviso(
            txt("O sistema mostrará ") + uma + txt(" onde o produto ") + nome +
            txt(" está com uma quantidade muito alta, altere o item e corrija sua quantidade na tela que se "
                "abrirá. AVISO! Lembre-se que alterar a quantidade modificará o valor ") +
            da + txt(" e irá refazer os lançamentos financeiros."));
        DataCase.ExecuteGrid(cabeca);
        return;
    }
    if (id == p + QStringLiteral("_VALOR")) {
        aviso(txt("O sistema mostrará ") + uma + txt(" onde o produto ") + nome +
              txt(" está com um valor muito alto, altere o item e corrija seu valor na tela que se abrirá.") +
              lembreValor);
        DataCase.ExecuteGrid(cabeca);
        return;
    }
    // The same ID covers two problems, told apart by the level. At level 1 the price is below the
    // cost and the user corrects the price; at other levels the cost itself is replaced further
    // down.
    if (id == p + QStringLiteral("_CUSTO") && nivel == 1) {
        aviso(txt("O sistema mostrará ") + uma + txt(" onde o produto ") + nome +
              txt(" está com um valor abaixo do custo, altere o item e corrija seu valor na tela que se "
                  "abrirá.") +
              lembreValor);
        DataCase.ExecuteGrid(cabeca);
        return;
    }
    // From here on the item is written to directly, so it must really be the current one. Both
    // tests are needed: an empty name alone may belong to an existing item with an unnamed
    // product, which can still be repaired.
    if (nome.isEmpty() && codigoAtual(itens, venda ? "VEI_CODIGO" : "OSI_CODIGO") != subcodigo)
        return; // the item is no longer there
    if (id == p + QStringLiteral("_CUSTO")) {
        // The sale's text says "Caso custo", the order's "Caso o custo".
        if (!confirma(
                txt("O sistema tentará alterar o custo do produto ") + nome + QLatin1Char(' ') + na +
                txt(venda
                        ? ", capturando o custo atual do cadastro deste produto. Caso custo em seu cadastro "
                          "esteja errado é recomendável cancelar esta operação e corrigi-lo antes. Tem "
                          "certeza que deseja continuar?"
                        : ", capturando o custo atual do cadastro deste produto. Caso o custo em seu "
                          "cadastro esteja errado é recomendável cancelar esta operação e corrigi-lo antes. "
                          "Tem certeza que deseja continuar?")))
            return;
        gravarDoProduto(*this, itens, venda ? "VEI_CUSTO" : "OSI_CUSTO", "PRO_CUSTO");
        return;
    }
    // The commission: the item's own is cleared, so the product's applies.
    // The sale's text says "corrigi-la", the order's "corrigi-lo".
    if (!confirma(
            txt("O sistema tentará alterar a comissão do produto ") + nome + QLatin1Char(' ') + na +
            txt(", capturando a comissão atual do cadastro deste produto. Caso a comissão em seu cadastro "
                "esteja errada é recomendável cancelar esta operação e ") +
            txt(venda ? "corrigi-la" : "corrigi-lo") + txt(" antes. Tem certeza que deseja continuar?")))
        return;
    gravarDoProduto(*this, itens, venda ? "VEI_COMISSAO" : "OSI_COMISSAO", nullptr);
}

// Works out the new average cost of the current purchase item and puts it in COI_VALORMED, without
// posting the record. With Posicionar false, PRO must already be on the item's product, since its
// stock and cost are read as they stand.
void TDM::CustoMedioCompra(bool Posicionar)
{
    TraceExec(QStringLiteral("TDM.CustoMedioCompra"), traceDMComandos(26));
    if (Posicionar)
        DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), codigoAtual(COI, "PRO_CODIGO")}});
    auto valor = [](const vxdb::DataSet &ds, const char *campo) {
        return ds.FieldByName(QLatin1String(campo)).AsFloat();
    };
    const double estoque = valor(PRO, "PRO_ESTOQUE");
    const double custo = valor(PRO, "PRO_CUSTO");
    // Net price of one unit: a value of 7 with 1 added and 2 taken off gives 6. It is multiplied
    // by the quantity only in the formula below.
    const double liquido = valor(COI, "COI_VALOR") + valor(COI, "COI_ACRESCIMO") - valor(COI, "COI_DESCONTO");
    const double qtde = valor(COI, "COI_QTDE");
    // Quantities have six decimals: compared there, binary noise never
    // makes a divisor of what is a stock of nothing.
    const double divisor = Arredondar(estoque + qtde - QtdeCompraAnterior, 6);
    vxdb::Field &medio = COI.FieldByName(QStringLiteral("COI_VALORMED"));
    // New purchase: 10 in stock at 5 plus 10 bought at 7, nothing earlier, gives (50 + 70) / 20 =
    // 6. Changing that purchase to a price of 9, now with 20 in stock at 6, gives (120 + 90 - 70)
    // / 20 = 7, the same as 10 at 5 and 10 at 9. A divisor of zero has no average, so the item's
    // own value is used.
    if (divisor != 0)
        medio.setAsFloat((custo * estoque + liquido * qtde - CustoCompraAnterior * QtdeCompraAnterior) /
                         divisor);
    else
        medio.setAsFloat(valor(COI, "COI_VALOR"));
}
