#pragma once
// The customer windows' tests: the application tests' store with the
// temporary data module up, a folder of the test's own beside the "program"
// (print settings, grid layouts), the error dialogs recorded and the print
// routines of the registry recorded instead of printing.
#include "appfixture.h"
#include "dmtemp.h"
#include "platform/ui/modal.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

class QDialog;

namespace clientestest {

// The text of a message dialog.
QString mensagem(QDialog &dialogo);

struct Impressao
{
    QString nome;
    QVariantList argumentos;
};

class ClienteTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the customer the current row of CON.
    void cliente(int codigo);
    // Grants the permission modules every case asks for.
    void liberarModulos();
    // One scope of scripted answers for the whole test: the message dialogs
    // are recorded in erros (title: text) and answered OK, every window
    // without an answer is refused instead of waiting for a click.
    ui::ModalAnswers &respostas();

    std::unique_ptr<TDMTemp> temp;
    QTemporaryDir pasta;
    QStringList erros;
    QList<Impressao> impressoes;

  private:
    std::unique_ptr<ui::ModalAnswers> m_respostas;
};

} // namespace clientestest
