/*
 * Brings up the store with the temporary and query modules, and gives the stock tests their
 * products, recorded messages and forced failures. Setup goes from the base store to the modules
 * and then to the stock windows, and teardown runs the other way, so temp goes while the store
 * still exists. coletaMensagens adds answers that write to mensagens, which collects over the
 * whole test unless the test clears it. recusar leaves a trigger in the database that a test can
 * switch off to repeat the same operation.
 */
#include "estoque_fixture.h"

#include "platform/ui/modal.h"
#include "stock_install.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>

namespace estoquetest {

void EstoqueTest::SetUp()
{
    StoreTest::SetUp();
    if (HasFatalFailure())
        return;
    attachQueryModule();
    temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    // User and employee are global, so they are set here and cleared in TearDown. The tests find
    // this name in the stamp of the movements.
    CurrentEmployeeCode = 0;
    CurrentUserName = QStringLiteral("JOANA");
    InstallStock();
    // The grid commands that open the stock windows.
    TDM::RegistrarComandosGerais();
}

void EstoqueTest::TearDown()
{
    temp.reset();
    CurrentEmployeeCode = 0;
    CurrentUserName.clear();
    StoreTest::TearDown();
}

void EstoqueTest::produto(const Produto &p)
{
    // The name is put into the SQL as it is, between quotes, so it must not contain an apostrophe.
    exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_UNIDADE, PRO_ATIVO, "
                        "PRO_ESTOQUE, PRO_CUSTO, PRO_QTDELOTE, PRO_VALOR1, PRO_VALOR2, PRO_VALOR3, PRO_VALOR4, "
                        "PRO_VALOR5, PRO_VALORPROMO, NFA_CODIGO) VALUES (%1, '%2', '789%1', %3, 'UN', %4, %5, %6, %7, "
                        "0, 0, 0, 0, 0, 0, 1)")
             .arg(p.codigo)
             .arg(QLatin1String(p.nome))
             .arg(p.tipo)
             .arg(p.ativo)
             .arg(p.estoque)
             .arg(p.custo)
             .arg(p.lote));
}

void EstoqueTest::coletaMensagens(ui::ModalAnswers &answers, int answerQuestions)
{
    for (const char *titulo : {"Erro", "Campo obrigatório", "Concluído", "Concluído!", "Gerar Compra", "Excluir Produto"}) {
        const QString t = QString::fromUtf8(titulo);
        const bool pergunta = t == QLatin1String("Gerar Compra") || t == QLatin1String("Excluir Produto");
        // The answer runs later, when the dialog opens, so title and flags are captured by value.
        // The two questions get the caller's answer; the other messages are simply accepted.
        answers.add(t, [this, t, pergunta, answerQuestions](QDialog &d) {
            auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            mensagens << t + QStringLiteral(": ") + (m ? m->text() : QString());
            return pergunta ? answerQuestions : ui::mrOk;
        });
    }
}

int EstoqueTest::contar(const QString &tabela, const QString &condicao)
{
    // The condition is given without the word WHERE, and an empty one counts the whole table.
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + tabela +
                 (condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicao))
        .toInt();
}

void EstoqueTest::recusar(const QString &tabela, const QString &evento, int produto)
{
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'Recusado pelo teste'"));
    // Switched off by its generator: a trigger in use cannot be dropped.
    exec(QStringLiteral("CREATE GENERATOR GEN_TESTE_RECUSA"));
    // An increment of 0 reads the generator without changing it. Its value therefore stays at 0,
    // and the trigger goes on refusing until the test sets another one.
    exec(QStringLiteral("CREATE TRIGGER TESTE_RECUSA FOR %1 %2 AS BEGIN IF (NEW.PRO_CODIGO = %3 AND "
                        "GEN_ID(GEN_TESTE_RECUSA, 0) = 0) THEN EXCEPTION E_TESTE_RECUSA; END")
             .arg(tabela, evento)
             .arg(produto));
}

} // namespace estoquetest
