/*
 * Prepares the store database for tests of the boleto command and gives them short ways to write,
 * list and read cash-book entries. SetUp completes customer 2 and leaves the code of a first
 * account in Config; a test then calls lancamento for a key, abrirCaixa to list keys in CAI, and
 * coluna to see what the command stored. The dialog helpers work apart from the database,
 * collecting the messages shown during a run. Global boleto state and the RETORNO settings are
 * cleared so that tests do not affect one another.
 */
#include "centralfixture.h"

#include "vx_boleto.h"
#include "vx_inifile.h"

#include "platform/ui/modal.h"

#include <QDialog>
#include <QLabel>

namespace centralteste {

namespace {

QString textoSql(const QString &v)
{
    // Inner quotes are doubled, so D'AVILA becomes 'D''AVILA'. An empty text is written as NULL,
    // never as ''.
    return v.isEmpty() ? QStringLiteral("NULL")
                       : QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) +
                             QLatin1Char('\'');
}

QString dataSql(const QDate &d)
{
    // In a Qt date format two single quotes stand for one literal quote, so 10 March 2026 comes
    // out as '2026-03-10', quotes included.
    return d.isValid() ? d.toString(QStringLiteral("''yyyy-MM-dd''")) : QStringLiteral("NULL");
}

} // namespace

void CentralTest::SetUp()
{
    // The base class goes first, because the statements below write to the database it sets up.
    apptest::StoreTest::SetUp();
    // The return window keeps its choices in the program's INI file, which
    // every test of this program shares: each starts without them.
    DropSessao(QStringLiteral("RETORNO"));
    exec(QStringLiteral("UPDATE CONTATOS SET CON_RAZAO = 'MARIA CLIENTE ME', CON_CPF = '123.456.789-09', "
                        "CON_FONE1 = '1933334444', CON_ENDERECO = 'RUA DAS FLORES', CON_ENDNUMERO = '10', "
                        "CON_BAIRRO = 'CENTRO', CON_CIDADE = 'CAMPINAS', CON_CEP = '13010-000', "
                        "CON_MAIL = 'maria@example.com' WHERE CON_CODIGO = 2"));
    Config = config(QStringLiteral("BANCO DO BRASIL"));
}

void CentralTest::TearDown()
{
    BolConfig = TVXBolConfig();
    BolTitulos.Clear();
    BolComponente().ListadeBoletos().Clear();
    DropSessao(QStringLiteral("RETORNO"));
    apptest::StoreTest::TearDown();
}

int CentralTest::config(const QString &descricao, const QString &outras)
{
    return contaBoleto(descricao, outras);
}

int CentralTest::lancamento(const TLancamento &l)
{
    const int chave = value(QStringLiteral("SELECT GEN_ID(GEN_CAIXA_ID, 1) FROM RDB$DATABASE")).toInt();
    // Credit, debit and remittance flag go in without quotes, so they must be numeric literals
    // such as 100.00, with a point.
    exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, "
                        "CAI_HISTORICO, CAI_DOCUMENTO, CAI_PLANO, CAI_OBS, CAI_IMPRESSAO, CFB_CODIGO, "
                        "CAI_REMESSAGERADA, CAI_CREDITO, CAI_DEBITO) VALUES (%1, %2, '2026-03-01', %3, %4, "
                        "'VENDA A PRAZO', %5, 'CAIXA', %6, %7, %8, %9, %10, %11)")
             .arg(chave)
             .arg(l.Cliente)
             .arg(dataSql(l.Vencimento), dataSql(l.Pagamento), textoSql(l.Documento), textoSql(l.Obs),
                  dataSql(l.Impressao), l.Config ? QString::number(l.Config) : QStringLiteral("NULL"),
                  l.RemessaGerada.isEmpty() ? QStringLiteral("NULL") : l.RemessaGerada)
             .arg(l.Credito, l.Debito));
    return chave;
}

void CentralTest::abrirCaixa(const QList<int> &chaves)
{
    QStringList lista;
    for (int c : chaves)
        lista << QString::number(c);
    // An empty list would give "IN ()", which is not valid SQL. To list nothing, pass a key that
    // no entry has, such as -1.
    dm->DataCase.OpenDataSetSQL(QStringLiteral("CAI"),
                                QStringLiteral("WHERE CAIXA.CAI_CODIGO IN (") +
                                    lista.join(QStringLiteral(", ")) +
                                    QStringLiteral(") ORDER BY CAIXA.CAI_CODIGO"),
                                0);
}

QString CentralTest::coluna(int chave, const QString &campo)
{
    return value(
        QStringLiteral("SELECT COALESCE(CAST(%1 AS VARCHAR(100)), '<null>') FROM CAIXA WHERE CAI_CODIGO = %2")
            .arg(campo)
            .arg(chave));
}

QString mensagemDe(QDialog &d)
{
    const auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

void coletar(ui::ModalAnswers &respostas, QStringList &mensagens)
{
    // Each answer keeps its own copy of the title but refers to the caller's message list, which
    // must outlive the answers.
    for (const QString &titulo : {QStringLiteral("Erro"), QStringLiteral("Aviso"),
                                  QStringLiteral("Concluído"), QStringLiteral("Processo concluído"),
                                  QStringLiteral("Boleto salvo")})
        respostas.add(titulo, [&mensagens, titulo](QDialog &d) {
            mensagens << titulo + QStringLiteral(": ") + mensagemDe(d);
            return 1;
        });
}

} // namespace centralteste
