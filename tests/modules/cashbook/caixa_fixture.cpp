/*
 * Gives the cash-book tests a known start and a view of what was really stored. SetUp lets the
 * base class prepare the store, then configures the cash book and clears its global switches and
 * codes; TearDown undoes this in the reverse order. The queries read the table for the tests to
 * compare.
 */
#include "caixa_fixture.h"

#include "tests/db/fbtestdb.h"

namespace caixatest {

TVXCaiConfig configuracaoDaLoja()
{
    TVXCaiConfig c;
    c.Codigo = QStringLiteral("CAI_CODIGO");
    c.Data = QStringLiteral("CAI_DATA");
    c.Vencimento = QStringLiteral("CAI_VENCIMENTO");
    c.Pagamento = QStringLiteral("CAI_PAGAMENTO");
    c.Historico = QStringLiteral("CAI_HISTORICO");
    c.Documento = QStringLiteral("CAI_DOCUMENTO");
    c.Plano = QStringLiteral("CAI_PLANO");
    c.ID = QStringLiteral("CAI_ID");
    c.Categoria = QStringLiteral("CAI_CATEGORIA");
    c.Cliente = QStringLiteral("CON_CODIGO");
    c.Credito = QStringLiteral("CAI_CREDITO");
    c.Debito = QStringLiteral("CAI_DEBITO");
    c.Forma = QStringLiteral("CAI_FORMA");
    c.Transf = QStringLiteral("CAI_TRANSF");
    // Left empty on purpose: an empty name switches that use off.
    c.Fiado = QString();
    c.Obs = QStringLiteral("CAI_OBS");
    c.Remessa = QStringLiteral("CAI_REMESSAGERADA");
    c.Tabela = QStringLiteral("CAIXA");
    c.TabCategorias = QStringLiteral("TABCATEGORIAS");
    c.TabCatDescricao = QStringLiteral("TCA_DESCRICAO");
    c.TabCatID = QStringLiteral("TCA_ID");
    c.TabCatCategoria = QStringLiteral("CAI_CATEG");
    c.TabCatForma = QStringLiteral("CAI_FORMA");
    c.TabCatPlano = QStringLiteral("CAI_PLANO");
    c.Gerador = QStringLiteral("GEN_CAIXA_ID");
    c.Contatos = QStringLiteral("CONTATOS");
    c.ContatosCodigo = QStringLiteral("CON_CODIGO");
    c.ContatosNome = QStringLiteral("CON_NOME");
    c.PlanoPadrao = QStringLiteral("CAIXA");
    return c;
}

void CaixaTest::SetUp()
{
    StoreTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this test
    // the set-up would go on with no usable store.
    if (HasFatalFailure())
        return;
    caixa_configurar(configuracaoDaLoja());
    vxcaixa::ExigirFinalizar = false;
    vxcaixa::ExigirValorIgual = false;
    // These are globals that outlive a test; zeroed, a code above 0 can only come from the running
    // test.
    vxcaixa::PrimeiroCodigo = vxcaixa::UltimoCodigo = vxcaixa::CodigoOrigem = 0;
}

void CaixaTest::TearDown()
{
    // The shared dataset is closed while the base class still has its store up.
    caixa_closedataset();
    vxcaixa::ExigirFinalizar = false;
    vxcaixa::ExigirValorIgual = false;
    StoreTest::TearDown();
}

QStringList CaixaTest::entradas(const QString &where)
{
    // The filter is pasted in as it stands, so it must bring its own WHERE; empty, it takes all
    // rows. A null column becomes an empty piece between the bars.
    fbtest::Database db(path);
    QStringList out;
    for (const QStringList &r : db.rows(
             QStringLiteral("SELECT CAI_ID, CAI_HISTORICO, CAI_PLANO, CAI_FORMA, CAI_CREDITO, CAI_DEBITO, "
                            "CAI_VENCIMENTO, CAI_PAGAMENTO FROM CAIXA ") +
             where + QStringLiteral(" ORDER BY CAI_CODIGO")))
        out << r.join(QLatin1Char('|'));
    return out;
}

int CaixaTest::contagem(const QString &where)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM CAIXA ") + where).toInt();
}

} // namespace caixatest
