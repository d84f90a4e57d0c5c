/*
 * Shows the paragraph format at the caret in a form and writes the form's values back to the
 * selected paragraphs. Ler fills the fields, the buttons set just the modal result, and Aplicar
 * then does the writing, so the caller joins the three steps. Aplicar writes every field, so a
 * form that Ler has not filled would reset the paragraphs to zeros. The combo box indexes are the
 * shared code between the methods: one picks from kEstilos, the other is an Espacamento value.
 */
#include "frmricheditorpara.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The numbering styles in the order of "Numeração:".
const QTextListFormat::Style kEstilos[] = {
    QTextListFormat::ListStyleUndefined, QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,
    QTextListFormat::ListLowerAlpha,     QTextListFormat::ListUpperAlpha, QTextListFormat::ListLowerRoman,
    QTextListFormat::ListUpperRoman};

// The values are the item indexes of CbEspacamento, so this order and that of the items added in
// the constructor must change together.
enum Espacamento { Simples, UmEMeio, Duplo, EspecificadoOuMais, Especificado, Multiplo };

QSpinBox *edicao(QWidget *pai, int minimo)
{
    // QSpinBox stops at 99 by default, and setValue clamps to the range, so without the wider
    // limits Ler would show larger margins cut off.
    auto *e = new QSpinBox(pai);
    e->setRange(minimo, 9999);
    return e;
}

// The width of one character of the text at the caret, in pixels.
double larguraCaractere(const QTextEdit &editor)
{
    // Ler divides by this width, so it is kept at 1 or more. Ler and Aplicar must measure with the
    // same font for a tab size to come back unchanged.
    return std::max(1.0, QFontMetricsF(editor.currentFont()).averageCharWidth());
}

} // namespace

TFrmRichEditorPara::TFrmRichEditorPara(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("TFrmRichEditorPara"));
    setWindowTitle(QStringLiteral("Formatação de Parágrafo"));
    auto *lay = new QVBoxLayout(this);
    auto *campos = new QFormLayout;
    // The one field that takes negative values: a first line to the left of the others makes a
    // hanging indent.
    EdtFirst = edicao(this, -9999);
    EdtLeft = edicao(this, 0);
    EdtRight = edicao(this, 0);
    EdtTabs = edicao(this, 0);
    EdtTabSize = edicao(this, 0);
    CbNumera = new QComboBox(this);
    // Same order as kEstilos, which is indexed with the position chosen here.
    CbNumera->addItems({QStringLiteral("NENHUMA"), QStringLiteral("SÍMBOLOS"),
                        QStringLiteral("NÚMEROS ARÁBICOS"), QStringLiteral("LETRAS MINÚSCULAS"),
                        QStringLiteral("LETRAS MAIÚSCULAS"), QStringLiteral("NÚMEROS ROMANOS MINÚSCULOS"),
                        QStringLiteral("NÚMEROS ROMANOS MAIÚSCULOS")});
    CbEspacamento = new QComboBox(this);
    CbEspacamento->addItems({QStringLiteral("SIMPLES"), QStringLiteral("1,5"), QStringLiteral("DUPLO"),
                             QStringLiteral("ESPECIFICADO OU MAIS"), QStringLiteral("ESPECIFICADO"),
                             QStringLiteral("MÚLTIPLO")});
    EdtEspacamento = edicao(this, 0);
    campos->addRow(QStringLiteral("Identação do parágrafo (pixels):"), EdtFirst);
    campos->addRow(QStringLiteral("Margem esquerda (pixels):"), EdtLeft);
    campos->addRow(QStringLiteral("Margem direita (pixels):"), EdtRight);
    campos->addRow(QStringLiteral("Tabulações:"), EdtTabs);
    campos->addRow(QStringLiteral("Tabulação, em caracteres:"), EdtTabSize);
    campos->addRow(QStringLiteral("Numeração:"), CbNumera);
    campos->addRow(QStringLiteral("Espaçamento entre linhas:"), CbEspacamento);
    campos->addRow(QStringLiteral("Espaçamento:"), EdtEspacamento);
    lay->addLayout(campos);
    auto *nota = new QLabel(
        QStringLiteral(
            "Em \"espaçamento entre linhas\", caso selecione ESPECIFICADO OU MAIS, ESPECIFICADO ou "
            "MÚLTIPLO será usado o valor indicado no campo ESPAÇAMENTO. Caso seja ESPEFICIADO OU MAIS ou "
            "ESPECIFICADO o campo ESPAÇAMENTO deverá receber o valor em pixels. Já caso seja múltiplo ele "
            "deverá receber o valor em linhas (ex., 3 linhas)."),
        this);
    nota->setWordWrap(true);
    lay->addWidget(nota);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    lay->addLayout(botoes);
    connect(ok, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    connect(cancelar, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    resize(460, 380);
}

// With a selection, the paragraph holding the cursor's position is the one read, not the whole
// selection. Lengths are rounded to whole pixels.
void TFrmRichEditorPara::Ler(const QTextEdit &editor)
{
    const QTextCursor c = editor.textCursor();
    const QTextBlockFormat f = c.blockFormat();
    EdtFirst->setValue(int(std::lround(f.textIndent())));
    EdtLeft->setValue(int(std::lround(f.leftMargin())));
    EdtRight->setValue(int(std::lround(f.rightMargin())));
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    EdtTabs->setValue(int(tabs.size()));
    // The size comes from the first stop alone: at 56 pixels with characters 7 wide it shows 8.
    // Aplicar later spaces all the stops by that size.
    EdtTabSize->setValue(tabs.isEmpty() ? 0
                                        : int(std::lround(tabs.first().position / larguraCaractere(editor))));
    int numera = 0;
    if (const QTextList *l = c.currentList()) {
        // The search starts at 1 because 0 stands for a paragraph outside any list.
        for (int i = 1; i < 7; ++i)
            if (kEstilos[i] == l->format().style())
                numera = i;
        if (numera == 0)
            numera = 1; // circles and squares are symbols too
    }
    CbNumera->setCurrentIndex(numera);
    int regra = Simples;
    int valor = 0;
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Proportional heights are percentages, so 300 shows as 3 lines. For 150 and 200 the combo
        // entry alone carries the spacing, and Aplicar ignores the number.
        valor = int(std::lround(f.lineHeight() / 100));
        regra = f.lineHeight() == 150 ? UmEMeio : f.lineHeight() == 200 ? Duplo : Multiplo;
        break;
    case QTextBlockFormat::MinimumHeight:
        regra = EspecificadoOuMais;
        valor = int(std::lround(f.lineHeight()));
        break;
    case QTextBlockFormat::FixedHeight:
        regra = Especificado;
        valor = int(std::lround(f.lineHeight()));
        break;
    default:
        break;
    }
    CbEspacamento->setCurrentIndex(regra);
    EdtEspacamento->setValue(valor);
}

void TFrmRichEditorPara::Aplicar(QTextEdit &editor) const
{
    QTextCursor c = editor.textCursor();
    // Groups all the changes below into one undo step; each path must reach endEditBlock.
    c.beginEditBlock();
    // Starts empty because mergeBlockFormat changes just the properties set here; alignment and
    // the space above and below stay as they are.
    QTextBlockFormat f;
    f.setTextIndent(EdtFirst->value());
    f.setLeftMargin(EdtLeft->value());
    f.setRightMargin(EdtRight->value());
    // The tab stops one tab size apart.
    QList<QTextOption::Tab> tabs;
    // With size 8 and characters 7 wide the step is 56, and three stops fall at 56, 112 and 168. A
    // size of 0 gives no stops, whatever their number.
    const double passo = EdtTabSize->value() * larguraCaractere(editor);
    for (int i = 1; i <= EdtTabs->value() && passo > 0; ++i)
        tabs << QTextOption::Tab(passo * i, QTextOption::LeftTab);
    // Set even when the list is empty, so that the merge clears stops the paragraphs had before.
    f.setTabPositions(tabs);
    switch (CbEspacamento->currentIndex()) {
    case UmEMeio:
        f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        break;
    case Duplo:
        f.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        break;
    case EspecificadoOuMais:
        f.setLineHeight(EdtEspacamento->value(), QTextBlockFormat::MinimumHeight);
        break;
    case Especificado:
        f.setLineHeight(EdtEspacamento->value(), QTextBlockFormat::FixedHeight);
        break;
    case Multiplo:
        // At least one line: 3 becomes 300 percent, while 0 becomes 100.
        f.setLineHeight(100.0 * std::max(1, EdtEspacamento->value()), QTextBlockFormat::ProportionalHeight);
        break;
    default:
        // Single height is set explicitly, since leaving it out of the merge would keep the
        // earlier spacing.
        f.setLineHeight(0, QTextBlockFormat::SingleHeight);
        break;
    }
    c.mergeBlockFormat(f);
    // A combo box with nothing chosen has index -1, which the clamp turns into 0, no numbering.
    const QTextListFormat::Style estilo = kEstilos[std::clamp(CbNumera->currentIndex(), 0, 6)];
    QTextList *atual = c.currentList();
    if (estilo == QTextListFormat::ListStyleUndefined) {
        // Out of the list, each selected paragraph.
        const QTextBlock fim = editor.document()->findBlock(c.selectionEnd());
        // Runs up to and including the block where the selection ends; without a selection both
        // ends are the same block.
        for (QTextBlock b = editor.document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
            if (QTextList *l = b.textList())
                l->remove(b);
            QTextCursor bc(b);
            // Read after the removal, because the earlier format still ties the paragraph to its
            // list. QTextList::remove also hands the list's indent to the paragraph, hence the
            // reset to 0.
            QTextBlockFormat sem = b.blockFormat();
            sem.setIndent(0);
            bc.setBlockFormat(sem);
            if (b == fim)
                break;
        }
    } else if (atual) {
        // The format belongs to the list object, so its items outside the selection change style
        // too. Working on a copy keeps the list's other properties.
        QTextListFormat lf = atual->format();
        lf.setStyle(estilo);
        atual->setFormat(lf);
    } else {
        QTextListFormat lf;
        lf.setStyle(estilo);
        lf.setIndent(1);
        c.createList(lf);
    }
    c.endEditBlock();
}
