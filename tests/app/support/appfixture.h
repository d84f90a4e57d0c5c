#pragma once
// The application tests' store: a working database made from
// db/DBEMPRESA.sql with the store rows of tests/fixtures/db/store.sql and
// tests/fixtures/app/store.sql, and the main data module up on it, handed to
// the database manager as the start-up does.
#include "dm.h"
#include "dmquery.h"
#include "platform/ui/modal.h"
#include "vx_caixa.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class QWidget;

namespace apptest {

// Statements of a fixture file: each ends with ";" at the end of a line;
// "--" lines are comments.
QStringList statementsOf(const QString &fixturePath);

// Makes the store database at path; returns the errors, empty when it worked.
// Tests write it without forced writes; a benchmark that times the disk asks
// for them, as a store's database has them.
QString makeStoreDatabase(const QString &path, bool forcedWrites = false);

// Answers the framework's input box (GetValue, GetValueForm): types the
// value into its field and confirms with Enter.
ui::ModalAnswer answerInput(const QString &value);

// Saves the widget as it shows offscreen to build/screens/<name>.png and
// returns the file's path.
QString saveScreen(QWidget *widget, const QString &name);

// Types the text into the widget key by key, as a keyboard sends it; an
// accented letter goes as the text of a key.
void typeKeys(QWidget *widget, const QString &text);

// The cash book's table and column names as the start-up hands them over.
TVXCaiConfig cashBookConfig();

class StoreTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the query module on the store's connection and binds the
    // consultation cases of the catalogue to it, as the start-up does.
    void attachQueryModule();

    // Grants the user every permission module the cases name, and the extra ones.
    void liberarModulos(const QStringList &extras = {});

    // Runs one statement outside the module (its own connection, committed).
    void exec(const QString &sql);
    // The first column of the first row as text; "<no row>" when none.
    QString value(const QString &sql);
    // A boleto configuration of bank 001 (agency 1234-5, account 12345-6,
    // convênio 1234567, carteira 17, CNAB 400) with the given description and
    // one more "COLUMN|value" pair; returns its code.
    int contaBoleto(const QString &descricao, const QString &outras = QString());

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TDMQuery> query;
};

} // namespace apptest
