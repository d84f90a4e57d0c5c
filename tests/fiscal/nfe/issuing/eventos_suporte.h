#pragma once
// The events' and the pending-notes screen's tests: the issue sequence's
// fixture with the fake's event service (the state's and the national one)
// answering each event with the key and type it received, the number
// voiding service, and the dialogs answered and recorded.
#include "emissao_suporte.h"

#include "respostas_operacoes.h"

#include "platform/ui/modal.h"

#include <QString>
#include <QStringList>

namespace eventosteste {

class EventosTest : public emissaoteste::EmissaoTest
{
  protected:
    void SetUp() override;

    // Every event is answered with this status (and a protocol for 135,
    // 136 and 155); the batch with cStatLote.
    int cStatEvento = 135;
    int cStatLote = 128;
    // Status 0 answers HTTP 500.
    operacoesteste::RespostaInutilizacao inutilizacao;
    // The bodies of the event requests, in order.
    QStringList eventosRecebidos() const;
    int inutilizacoesRecebidas() const;

    // The note sent through the fake and authorised; its key.
    QString autorizar(int codigo);
    // The note-log lines of the event sender for the note (0: without note).
    QStringList linhasEvento(int codigo);
    // Answers every dialog: questions with respostaPergunta, the input
    // forms with the texts given in turn (texto), recorded in dialogos.
    void responder(ui::ModalAnswers &respostas);
    QStringList textos;
    // A copy of the NFC-e 908 (its items and payments too) under another code.
    void copiarNFCe(int codigo);
    // The answer to the sales question after a cancellation.
    int respostaVendas = 1;
};

// The text of the first element of that name in the XML; empty when none.
QString elemento(const QString &xml, const QString &nome);

} // namespace eventosteste
