// An NFS-e reception answer whose message holds a reason of 2 MB: read by the answer reader, put into the
// error text the issuing shows and shown in the program's error dialog, drawn offscreen. Prints the time from
// the answer to the drawn dialog and the length of the dialog's text; the peak memory comes from
// /usr/bin/time -v.
//
// Build and run: cmake --build build --target bench_nfse_motivo_longo &&
//                /usr/bin/time -v build/bin/bench_nfse_motivo_longo
#include "nfseenvloterpsresposta.h"
#include "platform/ui/modal.h"
#include "vx_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Words, as a provider writes them: 2 MB of them.
    const QString motivo = QStringLiteral("Rejeitado: ") +
                           QStringLiteral("campo invalido no lote enviado ").repeated(2 * 1024 * 1024 / 31);
    const QString correcao = QStringLiteral("Corrija o lote.");
    const QString resposta =
        QStringLiteral("<EnviarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><NumeroLote>7"
                       "</NumeroLote><Protocolo>PROT-77</Protocolo><ListaMensagemRetorno><MensagemRetorno>"
                       "<Codigo>E99</Codigo><Mensagem>") +
        motivo + QStringLiteral("</Mensagem><Correcao>") + correcao +
        QStringLiteral("</Correcao></MensagemRetorno></ListaMensagemRetorno></EnviarLoteRpsResposta>");

    QElapsedTimer relogio;
    relogio.start();
    TretEnvLote leitor;
    leitor.Leitor.Arquivo = resposta;
    leitor.Provedor = proABRASFv2;
    leitor.LerXml();
    const qint64 lido = relogio.elapsed();
    // The text the issuing shows for the provider's messages.
    QString texto = QStringLiteral("Foram encontrados erros!\rLOTE: 7\rPROTOCOLO: PROT-77");
    for (int i = 0; i < leitor.InfRec.MsgRetorno.Count(); ++i) {
        const auto *m = leitor.InfRec.MsgRetorno.Items(i);
        texto += QStringLiteral("\rCÓDIGO: ") + m->Codigo + QStringLiteral("\rMENSAGEM: ") + m->Mensagem +
                 QStringLiteral("\rCORREÇÃO: ") + m->Correcao;
    }
    qint64 desenhado = 0;
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            QCoreApplication::processEvents();
            d.grab();
            desenhado = relogio.elapsed();
            return 1;
        });
        MsgErro(QStringLiteral("Erro"), texto);
    }
    std::printf(
        "resposta de %lld caracteres: lida em %lld ms, dialogo desenhado em %lld ms, texto do dialogo "
        "com %lld caracteres\n",
        static_cast<long long>(resposta.size()), static_cast<long long>(lido),
        static_cast<long long>(desenhado), static_cast<long long>(texto.size()));
    return 0;
}
