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
    return v.isEmpty() ? QStringLiteral("NULL")
                       : QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) +
                             QLatin1Char('\'');
}

QString dataSql(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("''yyyy-MM-dd''")) : QStringLiteral("NULL");
}

} // namespace

void CentralTest::SetUp()
{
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
    const int codigo =
        value(QStringLiteral("SELECT GEN_ID(GEN_CONFIGBOLETO_ID, 1) FROM RDB$DATABASE")).toInt();
    QString colunas = QStringLiteral(
        "CFB_CODIGO, CFB_DESCRICAO, CFB_CONTA_BANCO, CFB_CONTA_AGENCIA, CFB_CONTA_AGENCIADV, "
        "CFB_CONTA_CONTA, "
        "CFB_CONTA_CONTADV, CFB_CONTA_CODIGO, CFB_CONTA_CODIGODV, CFB_CONTA_CONVENIO, CFB_CONTA_MODALIDADE, "
        "CFB_CONTA_TIPODOC, CFB_CONTA_TIPOCARTEIRA, CFB_CONTA_CARACTITULO, CFB_CEDENTE_NOME, "
        "CFB_CEDENTE_CPFCNPJ, "
        "CFB_CEDENTE_ENDRUA, CFB_CEDENTE_ENDNUMERO, CFB_CEDENTE_ENDBAIRRO, CFB_CEDENTE_ENDCIDADE, "
        "CFB_CEDENTE_ENDUF, CFB_CEDENTE_ENDCEP, CFB_TITULO_CARTEIRA, CFB_TITULO_ESPECIEDOC, "
        "CFB_TITULO_ESPECIEMOD, "
        "CFB_TITULO_ACEITE, CFB_TITULO_TIPODIASPROTESTO, CFB_TITULO_DATAJUROS, CFB_TITULO_VALORJUROS, "
        "CFB_TITULO_VALORMULTA, CFB_COMPONENTEBOL, CFB_OPT_LAYOUT, CFB_FORMATONOMEREMESSA, CFB_OPT_PLANO");
    QString valores =
        QStringLiteral(
            "%1, '%2', '001', '1234', '5', '12345', '6', '1234567', '8', '1234567', '019', '0', '1', '1', "
            "'LOJA DE INFORMATICA LTDA', '11.222.333/0001-81', 'AV. BRASIL', '1500', 'CENTRO', 'CAMPINAS', "
            "'SP', "
            "'13010-000', '17', 'DM', 'R$', '1', '0', 1, 2, 2, 'RADU', 'CNAB400', 'NNNNNN.REM', 'BANCO DO "
            "BRASIL'")
            .arg(codigo)
            .arg(descricao);
    if (!outras.isEmpty()) {
        const QStringList partes = outras.split(QLatin1Char('|'));
        colunas += QStringLiteral(", ") + partes.value(0);
        valores += QStringLiteral(", ") + partes.value(1);
    }
    exec(QStringLiteral("INSERT INTO CONFIGBOLETO (%1) VALUES (%2)").arg(colunas, valores));
    return codigo;
}

int CentralTest::lancamento(const TLancamento &l)
{
    const int chave = value(QStringLiteral("SELECT GEN_ID(GEN_CAIXA_ID, 1) FROM RDB$DATABASE")).toInt();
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
    for (const QString &titulo : {QStringLiteral("Erro"), QStringLiteral("Aviso"),
                                  QStringLiteral("Concluído"), QStringLiteral("Processo concluído"),
                                  QStringLiteral("Boleto salvo")})
        respostas.add(titulo, [&mensagens, titulo](QDialog &d) {
            mensagens << titulo + QStringLiteral(": ") + mensagemDe(d);
            return 1;
        });
}

} // namespace centralteste
