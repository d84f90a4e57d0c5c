#pragma once
// The lookup windows' tests: the application tests' store with the query data
// module attached, the program's INI and grids.ini in a folder of the test's
// own, and the error dialogs' messages collected.
#include "appfixture.h"
#include "dmquery.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QDialog;
class QWidget;

namespace ui {
class ModalAnswers;
}

namespace lookupstest {

class LookupsTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Every dialog titled "Erro" (or "Acesso Negado") is answered with OK and
    // its message kept in mensagens.
    void coletaMensagens(ui::ModalAnswers &answers);
    // The codes of the rows of a dataset, first to last.
    static QList<int> codigos(vxdb::DataSet &ds, const QString &campo);

    QTemporaryDir pasta;
    std::unique_ptr<TDMQuery> dmq;
    QStringList mensagens;
};

// The message of an error dialog.
QString mensagemDe(QDialog &d);
// A key pressed where the window's focus is, as the keyboard sends it.
void tecla(QWidget &janela, int key);

} // namespace lookupstest
