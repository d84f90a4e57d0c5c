#pragma once
// The store database with TDM up on it (the application tests' fixture), a
// Banco do Brasil boleto configuration whose account matches the harness's
// return files, a customer with document and address, and helpers to write
// cash-book entries and read them back.
#include "appfixture.h"

#include <QDate>
#include <QStringList>

namespace ui {
class ModalAnswers;
}

namespace centralteste {

// One cash-book entry as the tests write it; empty texts and dates store NULL.
struct TLancamento
{
    QString Documento;
    QString Credito = QStringLiteral("100.00");
    QString Debito = QStringLiteral("0");
    int Cliente = 2;
    int Config = 0; // 0: NULL
    QDate Vencimento = QDate(2026, 3, 10);
    QDate Pagamento;
    QDate Impressao;
    QString Obs;
    QString RemessaGerada; // empty: NULL
};

class CentralTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A configuration of bank 001 (agency 1234-5, account 12345-6, convênio
    // 1234567, carteira 17, CNAB 400); returns its code.
    int config(const QString &descricao, const QString &outras = QString());
    // Writes the entry (committed) and returns its key.
    int lancamento(const TLancamento &l);
    // Opens CAI on the given keys, in key order.
    void abrirCaixa(const QList<int> &chaves);
    // A column of CAIXA for the key, as text ("<null>" for NULL).
    QString coluna(int chave, const QString &campo);

    int Config = 0;
};

// Answers "Erro", "Aviso", "Concluído" and "Processo concluído" with OK,
// keeping "<title>: <message>" of each.
void coletar(ui::ModalAnswers &respostas, QStringList &mensagens);
// The message of a dialog (its label).
QString mensagemDe(class QDialog &d);

} // namespace centralteste
