#pragma once
// The issue sequence's tests and benchmark: the fiscal store with the
// invoices of tests/fixtures/db/preencher.sql, the test authority's A1 as the
// workstation's certificate, the fake tax service named by the store's own
// service table, and the later routines the sequence reaches by name
// replaced by recorders.
#include "validacao_suporte.h"

#include "autorizador_falso.h"
#include "certificados_teste.h"
#include "servico_falso.h"

#include "platform/ui/modal.h"
#include "vx_log.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class TFrmDialog;
class TRADuNFe;

namespace emissaoteste {

// A call of a later routine as the recorder saw it: "name|arg|arg...".
using Chamadas = QStringList;

class EmissaoTest : public validacaotest::ValidacaoTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    TRADuNFe &nfe();
    // Runs the statement in the data module's transaction, commits it and
    // reads the company and the settings again.
    void mudar(const QString &sql);
    // Runs the sequence on the note: the dialogs it shows are answered (yes
    // for questions unless respostaPergunta says otherwise) and recorded.
    void emitir(int codigo, bool transmitir, bool apenasTransmitir, bool silencioso);
    // One column of the note as text; empty when null.
    QString coluna(int codigo, const char *campo);
    // The note-log lines of the note, in order.
    QStringList linhasLog(int codigo);
    // Rows of the operations log.
    int registrosOperacoes();
    // The access key the note's fill gives, without running the sequence.
    QString chaveDaNota(int codigo);

    std::unique_ptr<certteste::Fabrica> fabrica;
    certteste::Certificado a1;
    std::unique_ptr<fiscalteste::ServicoFalso> servico;
    std::unique_ptr<fiscalteste::AutorizadorFalso> autorizador;

    // "title: message" of each dialog, in order.
    QStringList dialogos;
    // The answer to each question dialog (1 yes, 2 no).
    int respostaPergunta = 1;
    // Looks at each message dialog while it is shown, before it is answered.
    std::function<void(TFrmDialog &)> aoMostrarDialogo;
    Chamadas chamadas;
    // What "ConfirmaImpressao" answers.
    bool confirmaImpressao = true;
    // What "NFeRADU_EPECEnvio" answers.
    bool resultadoEPEC = true;

  private:
    TLogSettings logAnterior;
};

} // namespace emissaoteste
