#pragma once
// The stock screens' tests: the application tests' store with the temporary
// and query modules up, the stock area's windows registered, products made
// to measure, and the messages of the dialogs recorded as "Title: text".
#include "appfixture.h"
#include "dmtemp.h"
#include "platform/ui/form.h"
#include "testutil.h"

#include <QStringList>

#include <ostream>

#include <memory>

namespace ui {
class ModalAnswers;
}

namespace estoquetest {

struct Produto
{
    int codigo = 0;
    const char *nome = "";
    int tipo = 1;
    double estoque = 0;
    double custo = 0;
    int ativo = 0;
    double lote = 1;
};

class EstoqueTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A product of the store with its bar code "789<code>" and every price at 0.
    void produto(const Produto &p);
    // Every message dialog answered (questions with answerQuestions), its
    // title and text kept in mensagens.
    void coletaMensagens(ui::ModalAnswers &answers, int answerQuestions = ui::mrOk);
    int contar(const QString &tabela, const QString &condicao = QString());
    // A trigger that refuses the table's rows of the product while
    // GEN_TESTE_RECUSA is 0 (BEFORE INSERT or BEFORE UPDATE).
    void recusar(const QString &tabela, const QString &evento, int produto);

    std::unique_ptr<TDMTemp> temp;
    QStringList mensagens;
};

} // namespace estoquetest
