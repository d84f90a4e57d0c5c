/*
 * Builds a modal dialog in which the user edits a message and the SMTP account, and sends the
 * message on request. The constructor lays out the widgets, then fills them from the settings and
 * a text file; a suffix derived from the document kind selects the subject and the text, while the
 * account is common to all kinds. Sending takes its values from the widgets, not from the stored
 * settings, and waits for the result. Closing writes everything back whatever the result, so a
 * cancelled dialog keeps its edits too.
 */
#include "vx_email_form.h"

#include "radumailsmtp.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_email.h"
#include "vx_inifile.h"
#include "vx_textfile.h"
#include "vx_theme.h"

#include "platform/rtl/cp1252.h"
#include "platform/ui/waitcursor.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

TFrmEmailSend::TFrmEmailSend(const QString &tipo, QWidget *owner)
    : TVXFormTitulada(owner), m_sufixo(Sufixo(tipo))
{
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmEmailSend"), QStringLiteral("Envio de E-mail"), 640, 620);
    setWindowTitle(QStringLiteral("E-mail"));

    auto *detalhes = new QGroupBox(QStringLiteral("Detalhes da Mensagem"), this);
    auto *formDetalhes = new QFormLayout(detalhes);
    EdtMailAssunto = new QLineEdit(detalhes);
    EdtMailAssunto->setObjectName(QStringLiteral("EdtMailAssunto"));
    MemMailMens = new QPlainTextEdit(detalhes);
    MemMailMens->setObjectName(QStringLiteral("MemMailMens"));
    // Tab leaves the text for the next field, as in the other fields.
    MemMailMens->setTabChangesFocus(true);
    EdtMailDest = new QLineEdit(detalhes);
    EdtMailDest->setObjectName(QStringLiteral("EdtMailDest"));
    formDetalhes->addRow(QStringLiteral("Assunto:"), EdtMailAssunto);
    formDetalhes->addRow(QStringLiteral("Mensagem:"), MemMailMens);
    formDetalhes->addRow(QStringLiteral("Enviar para o e-mail (destinatário):"), EdtMailDest);
    auto *nota =
        new QLabel(QStringLiteral("* para enviar o e-mail para vários destinatários separe os endereços por "
                                  "vírgula ( , ) ou ponto e vírgula ( ; )"),
                   detalhes);
    nota->setWordWrap(true);
    formDetalhes->addRow(nota);

    auto *conta = new QGroupBox(QStringLiteral("Configurações da Conta de E-mail"), this);
    auto *formConta = new QFormLayout(conta);
    auto edit = [conta](const char *nome) {
        auto *e = new QLineEdit(conta);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    EdtContaMail = edit("EdtContaMail");
    EdtContaNome = edit("EdtContaNome");
    EdtContaHost = edit("EdtContaHost");
    EdtContaPort = edit("EdtContaPort");
    EdtContaUser = edit("EdtContaUser");
    EdtContaPass = edit("EdtContaPass");
    // Masks the display only: text() still returns the password in clear, as Enviar and salvar
    // need it.
    EdtContaPass->setEchoMode(QLineEdit::Password);
    formConta->addRow(QStringLiteral("Meu endereço de e-mail:"), EdtContaMail);
    formConta->addRow(QStringLiteral("Meu nome (remetente):"), EdtContaNome);
    formConta->addRow(QStringLiteral("Host SMTP:"), EdtContaHost);
    formConta->addRow(QStringLiteral("Porta:"), EdtContaPort);
    formConta->addRow(QStringLiteral("Usuário:"), EdtContaUser);
    formConta->addRow(QStringLiteral("Senha:"), EdtContaPass);
    auto *caixas = new QHBoxLayout;
    CkContaSSL = new QCheckBox(QStringLiteral("Usar SSL"), conta);
    CkContaTLS = new QCheckBox(QStringLiteral("Usar TLS"), conta);
    CkContaConf = new QCheckBox(QStringLiteral("Solicitar confirmação de leitura"), conta);
    for (QCheckBox *c : {CkContaSSL, CkContaTLS, CkContaConf})
        caixas->addWidget(c);
    caixas->addStretch();
    formConta->addRow(caixas);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 4);
    // The message group takes the spare height; the account group keeps its own.
    corpo->addWidget(detalhes, 1);
    corpo->addWidget(conta);
    layout->addLayout(corpo, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 0, 8, 0);
    BtnEnviar = VXBotaoTema(this, Tema, QStringLiteral("BtnEnviar"), QStringLiteral("Enviar F2"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnCancelar->setModalResult(ui::mrCancel);
    // This button gets a handler instead of a modal result, since the dialog has to stay open when
    // the recipient is blank or the send fails.
    BtnEnviar->OnClick = [this] { Enviar(); };
    botoes->addStretch();
    botoes->addWidget(BtnEnviar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);

    // Comes last: it writes into the widgets made above.
    carregar();
}

TFrmEmailSend::~TFrmEmailSend() = default;

// "nota fiscal" gives "_nota_fiscal"; a blank kind gives an empty suffix, and so the plain key
// MAILASSUNTO and the file MAILBODY.TXT. Changing this rule would orphan the subjects and texts
// already stored.
QString TFrmEmailSend::Sufixo(const QString &tipo)
{
    if (tipo.trimmed().isEmpty())
        return {};
    QString s = tipo;
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QLatin1Char('_') + s;
}

QString TFrmEmailSend::ArquivoMensagem() const
{
    return GetDirConfig(QStringLiteral("MAILBODY") + m_sufixo + QStringLiteral(".TXT"));
}

void TFrmEmailSend::carregar()
{
    const TContaEmail c = LerContaEmail();
    EdtContaMail->setText(c.Mail);
    EdtContaNome->setText(c.Nome);
    EdtContaHost->setText(c.Host);
    EdtContaPort->setText(c.Porta);
    EdtContaUser->setText(c.Usuario);
    EdtContaPass->setText(c.Senha);
    CkContaSSL->setChecked(c.SSL);
    CkContaTLS->setChecked(c.TLS);
    CkContaConf->setChecked(c.Confirmacao);
    EdtMailAssunto->setText(
        LoadConfig(QStringLiteral("SENDMAIL"), QStringLiteral("MAILASSUNTO") + m_sufixo, QString())
            .toString());
    // The store's last text of this kind: Windows-1252 unless the file
    // starts with a byte-order mark.
    QFile f(ArquivoMensagem());
    // Without a file for this kind the text stays empty. The lines are rejoined with a bare LF for
    // the editor; salvar builds the file's line ends again.
    if (f.open(QIODevice::ReadOnly))
        MemMailMens->setPlainText(
            vxtextfile::splitLines(vxtextfile::decode(f.readAll())).join(QLatin1Char('\n')));
}

void TFrmEmailSend::salvar()
{
    // Filled by position: the order must follow the declaration of TContaEmail, six texts and then
    // three flags. Two values of the same type swapped here would still compile and be stored
    // under each other's keys.
    GravarContaEmail({EdtContaMail->text(), EdtContaNome->text(), EdtContaHost->text(), EdtContaPort->text(),
                      EdtContaUser->text(), EdtContaPass->text(), CkContaSSL->isChecked(),
                      CkContaTLS->isChecked(), CkContaConf->isChecked()});
    SaveConfig(QStringLiteral("SENDMAIL"), QStringLiteral("MAILASSUNTO") + m_sufixo, EdtMailAssunto->text());
    // Windows-1252 with CR LF after every line, as the other text files; a
    // text the code page cannot hold goes in UTF-8 behind its mark instead.
    const QString texto = vxtextfile::joinLines(vxtextfile::splitLines(MemMailMens->toPlainText()));
    // A negative code marks a character the code page lacks; a single one, such as a Cyrillic
    // letter, switches the whole file to UTF-8.
    const bool ansi = std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return rtl::cp1252Code(c) >= 0; });
    QFile f(ArquivoMensagem());
    // A file that cannot be opened is passed over without a message, and the dialog still closes.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(vxtextfile::encode(texto, ansi ? vxtextfile::Encoding::Ansi : vxtextfile::Encoding::Utf8Bom));
}

void TFrmEmailSend::Enviar()
{
    ui::WaitCursor espera;
    QString texto = EdtMailDest->text();
    if (texto.trimmed().isEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe o e-mail do destinatário!"));
        return;
    }
    texto.replace(QLatin1Char(','), QLatin1Char(';'));
    // The final ";" makes the last piece of the split an empty one, which removeLast can drop
    // without losing an address: "a,b" becomes "a;b;", then "a", "b" and "", leaving "a" as
    // recipient and "b" as copy.
    if (!texto.endsWith(QLatin1Char(';')))
        texto += QLatin1Char(';');
    QStringList enderecos = texto.split(QLatin1Char(';'));
    enderecos.removeLast(); // after the final ";"
    // A text ending in ";" splits into at least two pieces, so one is left to take even after the
    // removal.
    const QString destinatario = enderecos.takeFirst();
    // The true asks for the waited path: a failed send throws from here, before the modal result
    // is set, and so leaves the dialog open. The last false lets the text itself decide whether it
    // goes as HTML.
    EnviarEmail(EdtContaHost->text(), EdtContaPort->text(), EdtContaUser->text(), EdtContaPass->text(),
                EdtContaMail->text(), destinatario, EdtMailAssunto->text(),
                MemMailMens->toPlainText().split(QLatin1Char('\n')), CkContaSSL->isChecked(), enderecos,
                Anexos, CkContaConf->isChecked(), true, EdtContaNome->text(), CkContaTLS->isChecked(), false);
    setModalResult(ui::mrOk);
}

void TFrmEmailSend::done(int result)
{
    // Saved before the base call, so the settings are already written when ShowModal returns. The
    // recipient and the attachments are not stored.
    salvar();
    TVXFormTitulada::done(result);
}

void TFrmEmailSend::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // ESC goes through the Cancel button, so it takes the same route as a click; keys other than
    // these two are left to the base class.
    if (!VXTeclaBotao(key, {{Qt::Key_F2, BtnEnviar}, {Qt::Key_Escape, BtnCancelar}}))
        TVXFormTitulada::FormKeyDown(key, shift);
}
