/*
 * Edits a details text as one field per attribute and joins the fields back into text. The
 * constructor builds only the frame; the first showing runs FormActivate, which settles the
 * attribute list, creates the fields and spreads Dados over them. Fields are found again by object
 * names derived from the attribute name, so no list of edits is kept. Saving walks the same names
 * in the same order and rewrites Dados, while cancelling leaves it alone. Dados and any attribute
 * list of the caller must therefore be set before the first showing.
 */
#include "formauxequipamento.h"

#include "dm.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_form_titulada.h"
#include "vx_linha_botoes.h"
#include "vx_string.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTraceAuxEquipamento = QStringLiteral("FORMAUXEQUIPAMENTO");
// Serves as the label of the last field and as its name inside the saved text, so changing it
// would leave values already stored under it unfound.
const QString kDetalhesAdicionais = QStringLiteral("Detalhes Adicionais");

// The attribute list of the store: the configuration row's memo, one name a line.
QStringList atributosDaLoja()
{
    // The configuration dataset is used when it is open and has a row; otherwise the memo is
    // queried directly, from the row with the lowest CFG_CODIGO.
    QString memo;
    if (DM->CFG.Active() && !DM->CFG.IsEmpty())
        memo = DM->CFG.FieldByName(QStringLiteral("CFG_EQUIPAMENTO")).AsString();
    else
        memo = VXDBManager()
                   ->GetValueVariant(
                       QStringLiteral("CFG_EQUIPAMENTO"),
                       QStringLiteral("SELECT FIRST 1 CFG_EQUIPAMENTO FROM CONFIGURA ORDER BY CFG_CODIGO"))
                   .toString();
    QStringList linhas;
    // Accepts the three usual line endings, with CR LF tried first so that it counts as one break.
    // Blank lines are skipped, since they would give a field without a name; "Cor", an empty line
    // and "Peso" give two attributes. Trimming is only for the test: a name is kept as written.
    for (const QString &l : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!l.trimmed().isEmpty())
            linhas << l;
    return linhas;
}

} // namespace

TFrmAuxEquipamento::TFrmAuxEquipamento(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmAuxEquipamento.FormCreate"), kTraceAuxEquipamento + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAuxEquipamento"), QStringLiteral("Detalhes do Equipamento"), 560, 480);
    PnDados = new QWidget(this);
    PnDados->setObjectName(QStringLiteral("PnDados"));
    auto *dados = new QVBoxLayout(PnDados);
    dados->setContentsMargins(6, 6, 6, 6);
    SB = new QScrollArea(PnDados);
    SB->setObjectName(QStringLiteral("SB"));
    // Lets the content widget follow the width of the scroll area and grow in height with the
    // fields added later.
    SB->setWidgetResizable(true);
    SB->setFrameShape(QFrame::NoFrame);
    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("SBConteudo"));
    auto *campos = new QVBoxLayout(conteudo);
    campos->setContentsMargins(0, 0, 0, 0);
    campos->setSpacing(4);
    // The stretch stays last: fields are inserted before it, so a short list sits at the top
    // instead of spreading over the height.
    campos->addStretch();
    // The scroll area takes ownership of the content, which is why it was created without a
    // parent.
    SB->setWidget(conteudo);
    dados->addWidget(SB);
    layout->addWidget(PnDados, 1);

    BtnSalvar = VXBotaoTema(this, Tema, QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    VXLinhaBotoes(layout, {8, 0, 8, 0}, {}, {BtnSalvar, BtnCancelar});
}

// Labels may hold blanks and punctuation, and this turns them into object names: "Detalhes
// Adicionais" becomes DETALHESADICIONAIS. RemoveAcento runs before the filter, because a letter
// still accented would fail the ASCII tests and be dropped.
QString TFrmAuxEquipamento::ConvertName(const QString &name)
{
    QString key;
    for (const QChar c : RemoveAcento(name))
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            key += c.toUpper();
    return key;
}

// Goes from the panel "PN_" + key to the edit named key inside it, the pair criaCampo sets up.
// Before FormActivate has built the fields there is nothing to find and the result is empty.
QString TFrmAuxEquipamento::GetEditText(const QString &name) const
{
    const QString key = ConvertName(name);
    auto *panel = SB->widget()->findChild<QWidget *>(QStringLiteral("PN_") + key, Qt::FindDirectChildrenOnly);
    if (!panel)
        return QString();
    auto *edit = qobject_cast<QLineEdit *>(panel->findChild<QWidget *>(key, Qt::FindDirectChildrenOnly));
    return edit ? edit->text() : QString();
}

// Same lookup as GetEditText; a name without a field is ignored.
void TFrmAuxEquipamento::SetEditText(const QString &name, const QString &value)
{
    const QString key = ConvertName(name);
    auto *panel = SB->widget()->findChild<QWidget *>(QStringLiteral("PN_") + key, Qt::FindDirectChildrenOnly);
    if (!panel)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(panel->findChild<QWidget *>(key, Qt::FindDirectChildrenOnly)))
        edit->setText(value);
}

// Returns the panel owned by the scroll content but not yet in its layout: FormActivate chooses
// the position and shows it. The two object names set here are what GetEditText and SetEditText
// search for, so they must change together.
QWidget *TFrmAuxEquipamento::criaCampo(const QString &name)
{
    const QString key = ConvertName(name);
    auto *panel = new QFrame(SB->widget());
    panel->setObjectName(QStringLiteral("PN_") + key);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setFixedHeight(24);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(3, 0, 3, 0);
    auto *label = new QLabel(name + QStringLiteral(": "), panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    auto *edit = new QLineEdit(panel);
    edit->setObjectName(key);
    edit->setFixedWidth(350);
    row->addWidget(label, 1);
    row->addWidget(edit);
    return panel;
}

// Works on a copy, so Atributos never gains the extra name. Building, filling and saving share
// this list, and it is never empty.
QStringList TFrmAuxEquipamento::nomes() const
{
    QStringList n = Atributos;
    n << kDetalhesAdicionais;
    return n;
}

// For "Peso" in "Cor: Azul; Peso: 2kg;" the part found is "Peso: 2kg;", which loses "Peso: " and
// the last character and gives "2kg". The text must have a ";" after its last item, because one
// character is cut off in any case; FormActivate adds it.
QString TFrmAuxEquipamento::ValorDe(const QString &name, const QString &dados)
{
    // The part from the name's first occurrence up to the first ";" after
    // it, without "NAME: ", the ";" and the blanks around it.
    const qsizetype inicio = dados.indexOf(name);
    if (inicio < 0)
        return QString();
    // The search starts at the name, so separators of earlier items do not count.
    const qsizetype fim = dados.indexOf(QLatin1Char(';'), inicio);
    QString parte = fim < 0 ? dados.mid(inicio) : dados.mid(inicio, fim - inicio + 1);
    parte.remove(name + QStringLiteral(": "));
    parte.chop(1);
    return parte.trimmed();
}

void TFrmAuxEquipamento::FormActivate()
{
    TraceExec(QStringLiteral("TFrmAuxEquipamento.FormActivate"), kTraceAuxEquipamento + QStringLiteral("2"));
    // The fields are built once: activating the window again keeps what was typed.
    if (m_construido)
        return;
    m_construido = true;
    // A caller that sets AtributosDefinidos keeps its own list, even an empty one, which leaves
    // just the additional details field.
    if (!AtributosDefinidos)
        Atributos = atributosDaLoja();
    // The cast relies on the constructor having given the content a QVBoxLayout.
    auto *campos = static_cast<QVBoxLayout *>(SB->widget()->layout());
    QWidget *anterior = nullptr;
    QLineEdit *primeiro = nullptr;
    int posicao = 0;
    for (const QString &n : nomes()) {
        QWidget *panel = criaCampo(n);
        campos->insertWidget(posicao++, panel);
        panel->show(); // shown now, so that the focus can go into it
        auto *edit = panel->findChild<QLineEdit *>();
        // Each edit is chained to the one before, so Tab follows the visible order and then
        // reaches the two buttons.
        if (anterior)
            setTabOrder(anterior, edit);
        else
            primeiro = edit;
        anterior = edit;
    }
    // There is at least one field, so anterior is set by now.
    setTabOrder(anterior, BtnSalvar);
    setTabOrder(BtnSalvar, BtnCancelar);
    if (primeiro)
        primeiro->setFocus();

    // Filling comes after building, as the values are written into edits looked up by name. Blank
    // details leave the fields empty.
    if (!Dados.trimmed().isEmpty()) {
        const QString texto = Dados + QLatin1Char(';');
        for (const QString &n : nomes())
            SetEditText(n, ValorDe(n, texto));
    }
}

// With "Azul" in Cor, nothing in Peso and "novo" in the last field, Dados becomes "Cor: Azul;
// Detalhes Adicionais: novo". A value is written as typed; trimming only decides whether it counts
// as blank.
void TFrmAuxEquipamento::BtnSalvarClick()
{
    TraceExec(QStringLiteral("TFrmAuxEquipamento.BtnSalvarClick"),
              kTraceAuxEquipamento + QStringLiteral("3"));
    QString resultado;
    for (const QString &n : nomes()) {
        const QString valor = GetEditText(n);
        if (!valor.trimmed().isEmpty())
            resultado += n + QStringLiteral(": ") + valor + QStringLiteral("; ");
    }
    // Drops the "; " after the last item. With all fields blank there is nothing to drop and Dados
    // becomes empty.
    resultado.chop(2);
    Dados = resultado;
    setModalResult(ui::mrOk);
}

void TFrmAuxEquipamento::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}

// Qt has no activation call of this kind, so each showing triggers it; the flag in FormActivate
// makes later ones harmless to typed text.
void TFrmAuxEquipamento::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormActivate();
}

void TFrmAuxEquipamento::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnCancelar}, {Qt::Key_F2, BtnSalvar}});
    // Limited to edits, so Enter on a button still reaches the base handler. The key is zeroed
    // afterwards to keep that handler from treating it again.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit *>(focusWidget())) {
        // Enter moves on as Tab does.
        focusNextChild();
        key = 0;
    }
    ui::Form::FormKeyDown(key, shift);
}
