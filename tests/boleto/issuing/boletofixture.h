#pragma once
// A working database made from db/DBEMPRESA.sql, opened through the database
// manager as the program does, with helpers to write CONFIGBOLETO rows and to
// read the printed slips back.
#include "vx_boleto.h"

#include "tests/db/fbtestdb.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace boletoteste {

class BoletoDbTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts a configuration with the given columns (a null QVariant stores
    // NULL; a QByteArray goes to the blob) and returns its code.
    int inserirConfig(const QMap<QString, QVariant> &colunas);
    // A complete configuration of Banco do Brasil ("001").
    int configPadrao(const QString &descricao = QStringLiteral("CONTA PRINCIPAL"),
                     const QMap<QString, QVariant> &outras = {});
    // Runs one statement through the manager and commits it.
    void exec(const QString &sql);
    // The first column of the first row as text (null: a null QString).
    QString valor(const QString &sql);

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    vxdb::Database db;
    vxdb::Transaction tr;
};

// The text of each page of a PDF (pdftotext -layout), with the typographic
// ligatures spelt out.
QStringList textoPorPagina(const QString &pdf);
// Renders page `pagina` (from 1) of a PDF to a PNG file and returns its path.
QString paginaPng(const QString &pdf, int pagina, const QString &saida, int dpi = 60);

} // namespace boletoteste
