#pragma once
// The NFS-e issuing's tests: the fiscal store with the service invoices of
// tests/fixtures/db/nfse.sql, the area installed with its component, the
// program's INI in the test's folder (homologation), "Cidades.ini" and the
// provider file of an ABRASF 2 provider pointing at the loopback fake
// provider, the test certificate as the workstation's, the dialogs answered
// and recorded, the browser and the DANFSe print routine replaced by
// recorders, and a fixed clock.
#include "dmtemp.h"
#include "fiscal_fixture.h"

#include "provedor_falso.h"

#include "platform/ui/modal.h"
#include "testutil.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class TRADuNFSe;
class TNFSe;

namespace nfseemissao {

// The IBGE code of the company's city (Curitiba).
constexpr int kCuritiba = 4106902;

class NfseTest : public fiscaltest::FiscalTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    TRADuNFSe &nfse();
    // The first RPS of the component's collection.
    TNFSe &rps();
    // Makes the invoice the current row of the data module's NFS list.
    void selecionar(int nota);
    // A column of the invoice, read fresh from the database.
    QString coluna(int nota, const char *campo);
    // The fake answers the path with each document in turn; the last one
    // repeats.
    void responder(const QByteArray &caminho, const QStringList &documentos);
    // The paths the fake was asked, in order, without their folders.
    QStringList caminhos() const;

    std::unique_ptr<TDMTemp> temp;
    std::unique_ptr<nfsefalso::ProvedorFalso> falso;

    // Message dialogs as "ERRO title: text", "INFO ...", "AVISO ...",
    // "PERGUNTA ..."; questions answered with respostaPergunta.
    QStringList dialogos;
    int respostaPergunta = 1;
    // The input boxes' answers, in turn ("<cancelar>" cancels one); each box
    // is recorded in dialogos as "ENTRADA title: prompt".
    QStringList textos;
    // The open-file dialog's choice; empty cancels it.
    QString arquivoEscolhido;
    int dialogosArquivo = 0;
    // The validation screen's result when it shows.
    int respostaValidacao = 2;
    bool validacaoMostrada = false;
    QStringList criticas;
    // Addresses handed to the browser, and the DANFSe print routine's calls.
    QStringList enderecos;
    QList<QVariantList> impressoes;
    std::unique_ptr<ui::ModalAnswers> respostas;
};

} // namespace nfseemissao
