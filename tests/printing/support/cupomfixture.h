#pragma once
// The printing tests' frame: the program lives in a fresh temporary folder
// (its INI file, "corta_tudo.dat"), failed INI writes are not retried after a
// pause, and the receipt settings start from their state before any load.
#include "platform/ui/modal.h"
#include "recibos_teste.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class CupomTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    QString caminho(const QString &nome) const { return pasta.filePath(nome); }
    // The stored golden file.
    static QByteArray golden(const QString &arquivo);
    // Lines of "corta_tudo.dat" beside the program.
    int linhasCortaTudo() const;

    // Answers every "Erro" box with OK, keeping its texts in erros; a test
    // that expects errors checks and clears them, any other fails the test.
    void anotaErros(ui::ModalAnswers &respostas);

    QTemporaryDir pasta;
    QStringList erros;
    std::unique_ptr<ui::ModalAnswers> respostas;
};
