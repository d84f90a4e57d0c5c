#pragma once
// The fiscal-document base with the settings tree of the document's own
// class and what the component is busy with: its own status enumeration,
// the change event when the status changes and the e-mail sending that
// shows the component's e-mail status while it runs.
#include "radudfe.h"

#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

template <class TConfig, class TStatus, TStatus Ocioso, TStatus EnviandoEmail>
class TRADuDFeComponente : public TRADuDFe
{
  public:
    using TRADuDFe::TRADuDFe;

    // The tree made by CreateConfiguracoes.
    TConfig &Configuracoes() { return static_cast<TConfig &>(TRADuDFe::Configuracoes()); }

    TStatus Status() const { return m_status; }
    // Stores the status; OnStatusChange fires when it differs.
    void SetStatus(TStatus AStatus)
    {
        if (AStatus == m_status)
            return;
        m_status = AStatus;
        if (OnStatusChange)
            OnStatusChange(this);
    }

    // The e-mail status while the base sends, idle afterwards in any case.
    void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList *sMensagem = nullptr,
                     const QStringList *sCC = nullptr, const QStringList *Anexos = nullptr,
                     QIODevice *StreamNFe = nullptr, const QString &NomeArq = QString(),
                     const QStringList *sReplyTo = nullptr, const QStringList *sBCC = nullptr) override
    {
        SetStatus(EnviandoEmail);
        try {
            TRADuDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo, sBCC);
        } catch (...) {
            SetStatus(Ocioso);
            throw;
        }
        SetStatus(Ocioso);
    }

  protected:
    std::unique_ptr<TConfiguracoes> CreateConfiguracoes() override { return std::make_unique<TConfig>(this); }

  private:
    TStatus m_status = Ocioso;
};
