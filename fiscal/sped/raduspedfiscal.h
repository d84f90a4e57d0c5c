#pragma once
// The component that writes one EFD ICMS/IPI file for one month: it owns one
// writer per block (0, B, C, D, E, G, H, K, 1 and 9), writes them in that order
// and builds the block 9 summary (one 9900 entry per register type written,
// and the line totals) as the blocks are written.
//
// The file is built under a temporary name in the target folder and takes the
// chosen name only once block 9 is written, so a generation that fails leaves
// no partial file behind and an earlier file of that name untouched.
#include "raducomponente.h"
#include "raduefdbloco_0.h"
#include "raduefdbloco_1.h"
#include "raduefdbloco_9.h"
#include "raduefdbloco_b.h"
#include "raduefdbloco_c.h"
#include "raduefdbloco_d.h"
#include "raduefdbloco_e.h"
#include "raduefdbloco_g.h"
#include "raduefdbloco_h.h"
#include "raduefdbloco_k.h"
#include "raduspedbase.h"
#include "radutxtclass.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TRADuSPEDFiscal : public TRADuComponent
{
  public:
    explicit TRADuSPEDFiscal(TRADuComponent *owner = nullptr);
    ~TRADuSPEDFiscal() override;

    // The target folder, always ending in a separator; empty raises
    // ERADuSPEDFiscalException.
    const QString &Path() const { return m_path; }
    void setPath(const QString &valor);
    // The file name; a folder given with it becomes Path.
    const QString &Arquivo() const { return m_arquivo; }
    void setArquivo(const QString &valor);
    int LinhasBuffer() const { return m_txt.LinhasBuffer(); }
    void setLinhasBuffer(int valor) { m_txt.setLinhasBuffer(valor); }
    const QString &Delimitador() const { return m_delimitador; }
    void setDelimitador(const QString &valor);
    bool ReplaceDelimitador() const { return m_replaceDelimitador; }
    void setReplaceDelimitador(bool valor);
    bool TrimString() const { return m_trimString; }
    void setTrimString(bool valor);
    const QString &CurMascara() const { return m_curMascara; }
    void setCurMascara(const QString &valor);
    const TErrorEvent &OnError() const { return m_onError; }
    void setOnError(const TErrorEvent &valor);

    // The period, copied into every block and into block 0's register 0000.
    const QDate &DT_INI() const { return m_dtIni; }
    void setDT_INI(const QDate &valor);
    const QDate &DT_FIN() const { return m_dtFin; }
    void setDT_FIN(const QDate &valor);

    TBloco_0 *Bloco_0() const { return m_bloco0.get(); }
    TBloco_B *Bloco_B() const { return m_blocoB.get(); }
    TBloco_C *Bloco_C() const { return m_blocoC.get(); }
    TBloco_D *Bloco_D() const { return m_blocoD.get(); }
    TBloco_E *Bloco_E() const { return m_blocoE.get(); }
    TBloco_G *Bloco_G() const { return m_blocoG.get(); }
    TBloco_H *Bloco_H() const { return m_blocoH.get(); }
    TBloco_K *Bloco_K() const { return m_blocoK.get(); }
    TBloco_1 *Bloco_1() const { return m_bloco1.get(); }
    TBloco_9 *Bloco_9() const { return m_bloco9.get(); }

    TEventsBloco_0 *EventsBloco_0() const { return m_eventsBloco0.get(); }
    TEventsBloco_B *EventsBloco_B() const { return m_eventsBlocoB.get(); }
    TEventsBloco_C *EventsBloco_C() const { return m_eventsBlocoC.get(); }
    TChecksBloco_C *ChecksBloco_C() const { return m_checksBlocoC.get(); }
    TEventsBloco_D *EventsBloco_D() const { return m_eventsBlocoD.get(); }
    TEventsBloco_E *EventsBloco_E() const { return m_eventsBlocoE.get(); }

    // A file has been started and not yet finished or dropped.
    bool ArquivoIniciado() const { return m_arquivoIniciado; }

    // Starts a file: checks the period and the name (missing ones raise
    // before anything is touched), reports a period that is not a whole month
    // through OnError, and prepares every block for writing.
    void IniciaGeracao();
    // Each writes its block after every earlier block not yet written, and
    // raises when no file has been started.
    void GravarBloco_0();
    void GravarBloco_B();
    // Without FecharBloco, and with C001 showing data, block C is written so
    // far and left open for a later call.
    void GravarBloco_C(bool FecharBloco);
    void GravarBloco_D();
    void GravarBloco_E();
    void GravarBloco_G();
    void GravarBloco_H();
    void GravarBloco_K();
    void GravarBloco_1();
    // Writes the summary and gives the finished file its name.
    void GravarBloco_9();
    // The whole file; afterwards, also after an error, the blocks are empty
    // again and no file is started.
    void GerarArquivoTXT();
    // Fresh register trees in every block; ends the file started, dropping
    // it when it was not finished.
    void LimparBlocos();

  private:
    template <class F> void paraCadaBloco(F &&f);
    void exigirArquivoIniciado() const;
    // Whether the block is still to be written, after the blocks before it
    // (`anterior`, through `gravarAnterior`); a block of a period before
    // `desde` is only marked written.
    bool aEscrever(TRADuSPED &bloco, TRADuSPED *anterior, const std::function<void()> &gravarAnterior,
                   const QDate &desde = QDate());
    TRegistro9900 *entrada(const QString &codigo, int64_t quantidade);
    // The 9900 entries of a block's counters that are above 0; `depois` may
    // add the entries that follow one of them.
    void entradasContadores(const TContadoresEFD &contadores,
                            const std::function<void(const QString &, int64_t)> &depois = {});
    // Opening entry, the block's tree, its entries when the block shows data,
    // closing entry and line, and the flush.
    void gravarBloco(TRADuSPED &bloco, const QString &letra, TIndicadorMovimento indMov,
                     const std::function<void()> &escreverAbertura, const std::function<void()> &entradas,
                     const std::function<void()> &escreverFechamento);
    void fecharBloco(TRADuSPED &bloco);
    void gravarMoldura(TBlocoEFDMoldura &bloco, const QString &letra, TIndicadorMovimento indMov,
                       const std::function<void()> &escreverAbertura,
                       const std::function<void()> &escreverFechamento);
    // Removes the temporary file of a file not finished.
    void descartarTemporario();

    TRADuTXTClass m_txt;
    bool m_arquivoIniciado = false;
    QString m_path;
    QString m_arquivo;
    QString m_delimitador;
    bool m_replaceDelimitador = false;
    bool m_trimString = true;
    QString m_curMascara;
    TErrorEvent m_onError;
    QDate m_dtIni;
    QDate m_dtFin;
    // The file being written, under its temporary name, and a descriptor
    // holding a lock on it while it is written: a draft nobody holds is one
    // an earlier run left behind (killed while writing) and is removed.
    QString m_temporario;
    int m_trava = -1;
    void removerRascunhosAbandonados() const;
    void soltarTrava();

    std::unique_ptr<TBloco_0> m_bloco0;
    std::unique_ptr<TBloco_1> m_bloco1;
    std::unique_ptr<TBloco_B> m_blocoB;
    std::unique_ptr<TBloco_C> m_blocoC;
    std::unique_ptr<TBloco_D> m_blocoD;
    std::unique_ptr<TBloco_E> m_blocoE;
    std::unique_ptr<TBloco_G> m_blocoG;
    std::unique_ptr<TBloco_H> m_blocoH;
    std::unique_ptr<TBloco_K> m_blocoK;
    std::unique_ptr<TBloco_9> m_bloco9;

    std::unique_ptr<TEventsBloco_0> m_eventsBloco0;
    std::unique_ptr<TEventsBloco_B> m_eventsBlocoB;
    std::unique_ptr<TEventsBloco_C> m_eventsBlocoC;
    std::unique_ptr<TChecksBloco_C> m_checksBlocoC;
    std::unique_ptr<TEventsBloco_D> m_eventsBlocoD;
    std::unique_ptr<TEventsBloco_E> m_eventsBlocoE;
};
