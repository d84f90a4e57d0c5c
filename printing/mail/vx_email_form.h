#pragma once
// "Envio de E-mail": the message (subject, text, recipient) and the store's
// SMTP account, kept in section SENDMAIL; the subject and the text per kind
// of document. Every close saves them.
#include "vx_form_titulada.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class TFrmEmailSend : public TVXFormTitulada
{
    Q_OBJECT

  public:
    // The kind's spaces become "_"; a kind not blank is prefixed with "_".
    explicit TFrmEmailSend(const QString &tipo, QWidget *owner = nullptr);
    ~TFrmEmailSend() override;

    static QString Sufixo(const QString &tipo);
    // "MAILBODY" + suffix + ".TXT" beside the executable.
    QString ArquivoMensagem() const;

    QStringList Anexos;

    QLineEdit *EdtMailAssunto = nullptr;
    QPlainTextEdit *MemMailMens = nullptr;
    QLineEdit *EdtMailDest = nullptr;
    QLineEdit *EdtContaMail = nullptr;
    QLineEdit *EdtContaNome = nullptr;
    QLineEdit *EdtContaHost = nullptr;
    QLineEdit *EdtContaPort = nullptr;
    QLineEdit *EdtContaUser = nullptr;
    QLineEdit *EdtContaPass = nullptr;
    QCheckBox *CkContaSSL = nullptr;
    QCheckBox *CkContaTLS = nullptr;
    QCheckBox *CkContaConf = nullptr;
    TVXButton *BtnEnviar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // "Enviar F2": a blank recipient is refused; the first address is the
    // recipient, the others copies. Closes with OK once sent; a failed send
    // raises to the global handler and the dialog stays open.
    void Enviar();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    void carregar();
    void salvar();
    QString m_sufixo;
    bool m_salvo = false;
};
