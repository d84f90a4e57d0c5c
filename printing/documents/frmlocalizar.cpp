/*
 * Finds and replaces text directly in the document of the QTextEdit passed in, which is held by
 * reference and must outlive the dialog. The editor's own selection carries a match from one click
 * to the next: a search selects what it finds, and a single replace acts on that selection before
 * searching on. Replacing everything ignores the selection and walks the document from its start.
 */
#include "frmlocalizar.h"

#include "vx_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

TFrmLocalizar::TFrmLocalizar(QTextEdit &editor, QWidget *owner) : ui::Form(owner), m_editor(editor)
{
    setObjectName(QStringLiteral("TFrmLocalizar"));
    setWindowTitle(QStringLiteral("Localizar e substituir"));
    auto *lay = new QVBoxLayout(this);
    auto *campos = new QFormLayout;
    EdtLocalizar = new QLineEdit(this);
    EdtSubstituir = new QLineEdit(this);
    campos->addRow(QStringLiteral("Localizar:"), EdtLocalizar);
    campos->addRow(QStringLiteral("Substituir por:"), EdtSubstituir);
    lay->addLayout(campos);
    CkMaiusculas = new QCheckBox(QStringLiteral("Diferenciar maiúsculas e minúsculas"), this);
    CkPalavra = new QCheckBox(QStringLiteral("Somente palavras inteiras"), this);
    lay->addWidget(CkMaiusculas);
    lay->addWidget(CkPalavra);
    auto *botoes = new QHBoxLayout;
    auto *localizar = new QPushButton(QStringLiteral("Localizar próxima"), this);
    auto *substituir = new QPushButton(QStringLiteral("Substituir"), this);
    auto *tudo = new QPushButton(QStringLiteral("Substituir tudo"), this);
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton *b : {localizar, substituir, tudo, fechar})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    connect(localizar, &QPushButton::clicked, this, [this] { Localizar(); });
    connect(substituir, &QPushButton::clicked, this, [this] { Substituir(); });
    connect(tudo, &QPushButton::clicked, this, [this] { SubstituirTudo(); });
    connect(fechar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    // Text selected when the dialog opens becomes the search text, so a replace can act on it at
    // once.
    EdtLocalizar->setText(editor.textCursor().selectedText());
}

namespace {

QTextDocument::FindFlags opcoes(const QCheckBox &maiusculas, const QCheckBox &palavra)
{
    QTextDocument::FindFlags f;
    if (maiusculas.isChecked())
        f |= QTextDocument::FindCaseSensitively;
    if (palavra.isChecked())
        f |= QTextDocument::FindWholeWords;
    return f;
}

} // namespace

bool TFrmLocalizar::achar(bool avisar)
{
    const QString procurado = EdtLocalizar->text();
    if (procurado.isEmpty())
        return false;
    const auto f = opcoes(*CkMaiusculas, *CkPalavra);
    // The search starts after the current selection, so repeating it moves on instead of finding
    // the same match again. A null cursor means no match, which leads to one more try from
    // position 0.
    QTextCursor c = m_editor.document()->find(procurado, m_editor.textCursor(), f);
    if (c.isNull())
        c = m_editor.document()->find(procurado, 0, f);
    if (c.isNull()) {
        if (avisar)
            MsgInfo(QStringLiteral("Informação"), QStringLiteral("Texto não encontrado: %1").arg(procurado));
        return false;
    }
    m_editor.setTextCursor(c);
    return true;
}

bool TFrmLocalizar::Localizar()
{
    return achar(true);
}

bool TFrmLocalizar::selecaoEhOProcurado() const
{
    const QString sel = m_editor.textCursor().selectedText();
    return !sel.isEmpty() &&
           (CkMaiusculas->isChecked() ? sel == EdtLocalizar->text()
                                      : sel.compare(EdtLocalizar->text(), Qt::CaseInsensitive) == 0);
}

// With no match selected, a click only finds one; the next click replaces it and moves on.
void TFrmLocalizar::Substituir()
{
    if (selecaoEhOProcurado())
        m_editor.textCursor().insertText(EdtSubstituir->text());
    achar(true);
}

int TFrmLocalizar::SubstituirTudo()
{
    const QString procurado = EdtLocalizar->text();
    if (procurado.isEmpty())
        return 0;
    const auto f = opcoes(*CkMaiusculas, *CkPalavra);
    // The edit block makes all the replacements a single undo step.
    QTextCursor edicao(m_editor.document());
    edicao.beginEditBlock();
    int n = 0;
    // insertText leaves the cursor behind the new text and the search resumes there, so replacing
    // "a" with "aa" in "aba" gives "aabaa" and n = 2, without matching its own output.
    for (QTextCursor c = m_editor.document()->find(procurado, 0, f); !c.isNull();
         c = m_editor.document()->find(procurado, c, f)) {
        c.insertText(EdtSubstituir->text());
        ++n;
    }
    edicao.endEditBlock();
    if (n == 0)
        MsgInfo(QStringLiteral("Informação"), QStringLiteral("Texto não encontrado: %1").arg(procurado));
    return n;
}
