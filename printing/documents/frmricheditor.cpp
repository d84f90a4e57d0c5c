/*
 * Edits an RTF file in a modal window with a toolbar, a list of placeholders and a rich text area,
 * and prints rich text page by page. InstallRichEditor hands the template engine a function that
 * sets the file name and the mode before showing the window, because the first show loads the file
 * and fills the list. Text and page data come in through rtfdoc::Ler and go out through
 * rtfdoc::Escrever. The Modified flag, set by changes to the text, decides whether leaving asks
 * first. An external editor is started only after the window has closed.
 */
#include "frmricheditor.h"

#include "frmlocalizar.h"
#include "frmricheditorpara.h"
#include "platform/rtl/savefile.h"
#include "platform/ui/modal.h"
#include "vx_dialog.h"
#include "vx_relrtf.h"
#include "vx_trataerros.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A toolbar icon drawn from a short text (the actions have no theme icons
// of their own).
QIcon icone(const QString &texto, const QFont &fonte, const QColor &cor = Qt::black)
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::TextAntialiasing);
    QFont f = fonte;
    // Three letters need the smaller size to fit the 24 pixel square: "EXP" is drawn at 9 pixels,
    // "Aa" at 15.
    f.setPixelSize(texto.size() > 2 ? 9 : 15);
    g.setFont(f);
    g.setPen(cor);
    g.drawText(p.rect(), Qt::AlignCenter, texto);
    return QIcon(p);
}

QLabel *linhaDica(QWidget *pai, const QString &texto, const QColor &cor = Qt::black)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

// The numbers in vermelhas are zero-based positions in linhas; both callers pass {1}, which paints
// the second line, the syntax to type, in red.
QWidget *painelDicas(QWidget *pai, const QStringList &linhas, const QList<int> &vermelhas)
{
    auto *painel = new QWidget(pai);
    // A child widget does not paint its own background by default, so without this the white set
    // below would not show.
    painel->setAutoFillBackground(true);
    QPalette p = painel->palette();
    p.setColor(QPalette::Window, Qt::white);
    painel->setPalette(p);
    auto *lay = new QVBoxLayout(painel);
    for (int i = 0; i < linhas.size(); ++i)
        lay->addWidget(
            linhaDica(painel, linhas[i], vermelhas.contains(i) ? QColor(Qt::red) : QColor(Qt::black)));
    return painel;
}

QString tituloJanela()
{
    return QStringLiteral("Editor");
}

} // namespace

// Barra must exist before the first call, and the toolbar shows the actions in the order of the
// calls. An empty simbolo leaves the icon to the caller; a null f leaves the action unconnected,
// so the caller has to connect it.
QAction *TFrmRichEditor::acao(const QString &caption, const QString &hint, const QString &simbolo,
                              void (TFrmRichEditor::*f)())
{
    auto *a = new QAction(caption, this);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (!simbolo.isEmpty())
        a->setIcon(icone(simbolo, font()));
    if (f)
        connect(a, &QAction::triggered, this, f);
    Barra->addAction(a);
    return a;
}

TFrmRichEditor::TFrmRichEditor(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("TFrmRichEditor"));
    setWindowTitle(tituloJanela());
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Barra = new QToolBar(this);
    Barra->setToolButtonStyle(Qt::ToolButtonIconOnly);
    lay->addWidget(Barra);

    // These fonts only serve the icons, so that each style button shows its letter in the style it
    // applies.
    QFont negrito = font();
    negrito.setBold(true);
    QFont italico = font();
    italico.setItalic(true);
    QFont sublinhado = font();
    sublinhado.setUnderline(true);
    QFont riscado = font();
    riscado.setStrikeOut(true);

    FileOpen1 = acao(QStringLiteral("Abrir"), QStringLiteral("Abrir arquivo"), QString(),
                     &TFrmRichEditor::FileOpen1Execute);
    FileOpen1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    FileOpen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    act_salvar = acao(QStringLiteral("&Salvar"), QStringLiteral("Salvar alterações"), QString(),
                      &TFrmRichEditor::act_salvarExecute);
    act_salvar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Barra->addSeparator();
    Action2 = acao(QStringLiteral("&Exportar"), QStringLiteral("Exportar para arquivo"),
                   QStringLiteral("EXP"), &TFrmRichEditor::Action2Execute);
    Barra->addSeparator();
    act_imprimir = acao(QStringLiteral("Im&primir"), QStringLiteral("Imprimir"), QStringLiteral("IMP"),
                        &TFrmRichEditor::act_imprimirExecute);
    Barra->addSeparator();
    act_substituir = acao(QStringLiteral("Locali&zar e substituir"), QStringLiteral("Localizar e substituir"),
                          QStringLiteral("L/S"), &TFrmRichEditor::act_substituirExecute);
    Barra->addSeparator();
    FontEdit1 = acao(QStringLiteral("Sele&cionar Fonte"), QStringLiteral("Selecionar Fonte"),
                     QStringLiteral("Aa"), &TFrmRichEditor::FontEdit1Execute);
    act_negrito = acao(QStringLiteral("Ne&grito"), QStringLiteral("Negrito"), QString(),
                       &TFrmRichEditor::act_negritoExecute);
    act_negrito->setIcon(icone(QStringLiteral("N"), negrito));
    act_italico = acao(QStringLiteral("&Itálico"), QStringLiteral("Itálico"), QString(),
                       &TFrmRichEditor::act_italicoExecute);
    act_italico->setIcon(icone(QStringLiteral("I"), italico));
    act_sublinhado = acao(QStringLiteral("S&ublinhado"), QStringLiteral("Sublinhado"), QString(),
                          &TFrmRichEditor::act_sublinhadoExecute);
    act_sublinhado->setIcon(icone(QStringLiteral("S"), sublinhado));
    act_taxado = acao(QStringLiteral("&Taxado"), QStringLiteral("Taxado"), QString(),
                      &TFrmRichEditor::act_taxadoExecute);
    act_taxado->setIcon(icone(QStringLiteral("T"), riscado));
    act_fontcolor = acao(QStringLiteral("Cor &da Fonte"), QStringLiteral("Cor da Fonte"), QString(),
                         &TFrmRichEditor::act_fontcolorExecute);
    act_fontcolor->setIcon(icone(QStringLiteral("A"), negrito, Qt::red));
    act_backcolor = acao(QStringLiteral("Cor do fundo do te&xto selecionado"),
                         QStringLiteral("Cor do fundo do texto selecionado"), QStringLiteral("FD"),
                         &TFrmRichEditor::act_backcolorExecute);
    Barra->addSeparator();
    act_imagem = acao(QStringLiteral("I&nserir imagem"), QStringLiteral("Inserir imagem"),
                      QStringLiteral("IMG"), &TFrmRichEditor::act_imagemExecute);
    // Objects of other programs have no meaning here: a picture is inserted.
    act_insereobj = acao(QStringLiteral("Inserir o&bjeto"), QStringLiteral("Inserir objeto"),
                         QStringLiteral("OBJ"), &TFrmRichEditor::act_imagemExecute);
    Barra->addSeparator();
    // The three alignments share one method that takes an argument, which acao cannot pass; they
    // go in with a null method and are connected through lambdas below.
    act_esquerda = acao(QStringLiteral("&Alinhar a Esquerda"), QStringLiteral("Alinhar a Esquerda"),
                        QStringLiteral("|="), nullptr);
    act_direita = acao(QStringLiteral("A&linhar a Direita"), QStringLiteral("Alinhar a Direita"),
                       QStringLiteral("=|"), nullptr);
    act_centro = acao(QStringLiteral("Alin&har no Centro"), QStringLiteral("Alinhar no Centro"),
                      QStringLiteral("|=|"), nullptr);
    act_justificado =
        acao(QStringLiteral("Alinha&mento justificado"), QStringLiteral("Alinhamento justificado"),
             QStringLiteral("≡"), &TFrmRichEditor::act_justificadoExecute);
    connect(act_esquerda, &QAction::triggered, this, [this] { act_alinhar(Qt::AlignLeft); });
    connect(act_direita, &QAction::triggered, this, [this] { act_alinhar(Qt::AlignRight); });
    connect(act_centro, &QAction::triggered, this, [this] { act_alinhar(Qt::AlignHCenter); });
    Barra->addSeparator();
    Action3 = acao(QStringLiteral("&Formatar parágrafo"), QStringLiteral("Formatar parágrafo"),
                   QStringLiteral("¶"), &TFrmRichEditor::Action3Execute);
    Barra->addSeparator();
    Action1 =
        acao(QStringLiteral("Sai&r"), QStringLiteral("Sair"), QString(), &TFrmRichEditor::Action1Execute);
    Action1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    PC = new QTabWidget(this);
    PC->setDocumentMode(true);
    lay->addWidget(PC, 1);

    // The first tab: placeholders, text, the bottom bar.
    TabEditor = new QWidget(PC);
    auto *layEditor = new QVBoxLayout(TabEditor);
    auto *meio = new QHBoxLayout;
    PnMarca = new QWidget(TabEditor);
    auto *layMarca = new QVBoxLayout(PnMarca);
    layMarca->setContentsMargins(0, 0, 0, 0);
    auto *tituloMarca = linhaDica(
        PnMarca, QStringLiteral("MARCADORES DISPONÍVEIS: DE UM DUPLO CLIQUE PARA INSERIR NO TEXTO AO LADO"));
    layMarca->addWidget(tituloMarca);
    // The list stays empty until FormShow copies the registered placeholders into it.
    LbMarca = new QListWidget(PnMarca);
    LbMarca->setFont(QFont(QStringLiteral("Courier New")));
    layMarca->addWidget(LbMarca, 1);
    PnMarca->setFixedWidth(260);
    meio->addWidget(PnMarca);
    MemEditor = new QTextEdit(TabEditor);
    MemEditor->setAcceptRichText(true);
    meio->addWidget(MemEditor, 1);
    layEditor->addLayout(meio, 1);
    auto *rodape = new QHBoxLayout;
    LblTags = linhaDica(TabEditor, QStringLiteral("----"), Qt::blue);
    LblTags->setWordWrap(false);
    rodape->addWidget(LblTags, 1);
    PnEditor = new QWidget(TabEditor);
    auto *layExterno = new QHBoxLayout(PnEditor);
    layExterno->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = new QPushButton(QStringLiteral("CLIQUE AQUI PARA ABRIR EM UM EDITOR EXTERNO"), PnEditor);
    SpeedButton1->setFlat(true);
    layExterno->addWidget(SpeedButton1);
    rodape->addWidget(PnEditor);
    layEditor->addLayout(rodape);
    PC->addTab(TabEditor, QStringLiteral("Editor de Texto"));

    // The tips.
    T2 = new QWidget(PC);
    auto *layDicas = new QVBoxLayout(T2);
    layDicas->addWidget(painelDicas(
        T2,
        {QStringLiteral("Como imprimir um texto somente se determinado campo não estiver vazio?  "),
         QStringLiteral(" #=SE-NULO[#MARCADOR#]# #TEXTO# #=FIM-SE-NULO[#MARCADOR#]#"),
         QStringLiteral("onde:"),
         QStringLiteral(
             "#MARCADOR# = marcador especial que representa o campo ou informação que não pode estar em "
             "branco (vazio);"),
         QStringLiteral(
             "#TEXTO# = representa o texto que deverá ser impresso se o campo representado pelo marcado "
             "acima não estiver vazio. Este texto pode ser qualquer coisa, incluindo texto normal ou outros "
             "marcadores, e pode ter qualquer tamanho. Ex.: "),
         QStringLiteral(" #=SE-NULO[#NOME#]# NOME: #NOME#, ENDEREÇO: #ENDERECO# #=FIM-SE-NULO[#NOME#]#"),
         QStringLiteral(
             "No exemplo acima, existem 2 marcadores de exemplo: #NOME# e #ENDERECO#. Se o conteúdo do "
             "marcador #NOME# não estiver vazio, será preenchido o seguinte texto: \"NOME: conteúdo do "
             "marcador #NOME#, ENDEREÇO: conteúdo do marcador #ENDERECO#\".")},
        {1}));
    layDicas->addWidget(painelDicas(
        T2,
        {QStringLiteral("Como alinhar o marcador em um determinado espaço?"),
         QStringLiteral("#MARCADOR#[ALINHAMENTO][TAMANHO]"), QStringLiteral("onde:"),
         QStringLiteral("#MARCADOR# = indica o marcador/informação que deseja alinhar;"),
         QStringLiteral("ALINHAMENTO = indica o alinhamento, onde D = direita, E = esquerda e C = centro;"),
         QStringLiteral(
             "TAMANHO = indica o tamanho do marcador (sempre deve ter 3 dígitos, ex: 005 ou 045 ou 100). "
             "O tamanho deve ser de no máximo 100."),
         QStringLiteral("Exemplos:"),
         QStringLiteral(
             "#MARCADOR#D020 - alinha o texto que substituirá o marcador à direita, num espaço de 20 "
             "caracteres (coloca espaços à esquerda);"),
         QStringLiteral(
             "#MARCADOR#E050 - alinha o texto que substituirá o marcador à esquerda, num espaço de 50 "
             "caracteres (coloca espaços à direita);"),
         QStringLiteral(
             "#MARCADOR#C070 - alinha o texto que substituirá o marcador no centro, num espaço de 70 "
             "caracteres (coloca espaços à direita e à esquerda).")},
        {1}));
    layDicas->addStretch();
    PC->addTab(T2, QStringLiteral("Dicas de Uso"));

    // Loading a file and applying a format also fire textChanged, not just typing, so code that
    // loads text must reset Modified itself if the result is to count as unchanged.
    connect(MemEditor, &QTextEdit::textChanged, this, [this] { Modified = true; });
    // Both signals are needed: the row change follows the keyboard, while a click on the row that
    // is already current changes no row and arrives only as itemClicked.
    connect(LbMarca, &QListWidget::currentRowChanged, this, [this] { LbMarcaClick(); });
    connect(LbMarca, &QListWidget::itemClicked, this, [this] { LbMarcaClick(); });
    connect(LbMarca, &QListWidget::itemDoubleClicked, this, [this] { LbMarcaDblClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmRichEditor::SpeedButton1Click);
}

// Document mode hides the placeholders and the tips and offers the external editor; template mode
// does the reverse. Call it before the window is shown, since FormShow derives the external editor
// button from the state set here.
void TFrmRichEditor::ModoDocumento(bool documento)
{
    PnMarca->setVisible(!documento);
    PC->setTabVisible(PC->indexOf(T2), !documento);
    PnEditor->setVisible(documento);
}

// A window can receive several show events, for example when it is restored after being minimized.
// Running FormShow again would reload the file over unsaved edits and clear Modified, so
// m_mostrado lets it run once per window.
void TFrmRichEditor::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFrmRichEditor::FormShow()
{
    TraceExec("TFrmRichEditor.FormShow", "RICHEDIT", 1);
    PC->setCurrentIndex(0);
    // An empty name or a file that does not exist yet gives an empty editor without an error
    // message.
    if (!FileName.isEmpty() && QFile::exists(FileName))
        CarregarArquivo(FileName);
    // This has to come after the load, which has just set Modified through textChanged; otherwise
    // closing an untouched file would ask about unsaved changes.
    Modified = false;
    LbMarca->clear();
    for (int i = 0; i < rtf_flags.Count(); ++i)
        LbMarca->addItem(rtf_flags.GetItem(i)->FlagName);
    if (QScreen *tela = screen())
        resize(tela->geometry().size());
    // isHidden reports that ModoDocumento hid the panel, so the external editor button appears
    // exactly when the placeholder list does not.
    PnEditor->setVisible(PnMarca->isHidden());
}

// Returns true when the window may close: at once if nothing changed, otherwise only if the user
// answers OK to losing the changes. It never saves anything itself.
bool TFrmRichEditor::FormCloseQuery()
{
    if (!Modified)
        return true;
    return MsgPergunta(QStringLiteral("Aviso"),
                       QStringLiteral("O modelo foi alterado e não foi salvo, deseja sair sem salvar ?")) ==
           ui::mrOk;
}

void TFrmRichEditor::reject()
{
    // Esc, the window's close button and "Sair" ask first.
    Action1Execute();
}

// The window is closed through done(), because reject() is overridden to call this method and
// using it here would recurse without end.
void TFrmRichEditor::Action1Execute()
{
    if (FormCloseQuery())
        done(ui::mrCancel);
}

void TFrmRichEditor::LbMarcaClick()
{
    const QListWidgetItem *item = LbMarca->currentItem();
    // The list holds only names, so the title is looked up by name at each click. No selected row,
    // or a name that is not registered, gives -1 and the dashes.
    const int i = item && item->isSelected() ? rtf_getflagbyname(item->text()) : -1;
    LblTags->setText(i >= 0 ? rtf_flags.GetItem(i)->FlagTitle : QStringLiteral(" --- "));
}

void TFrmRichEditor::LbMarcaDblClick()
{
    const QListWidgetItem *item = LbMarca->currentItem();
    if (!item)
        return;
    // insertText replaces whatever is selected in the text; without a selection the placeholder
    // goes in at the caret. Focus then returns to the text so that typing can continue.
    MemEditor->textCursor().insertText(item->text());
    MemEditor->setFocus();
}

// Besides the text, this keeps the page data in m_pagina, which SalvarArquivo writes back. A file
// that cannot be opened or parsed gives a message and false. Modified is left to the callers.
bool TFrmRichEditor::CarregarArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Não foi possível abrir o arquivo %1 !").arg(arquivo));
        return false;
    }
    try {
        rtfdoc::Ler(f.readAll(), *MemEditor->document(), &m_pagina);
    } catch (const rtfdoc::ERtfError &e) {
        MsgErro(QStringLiteral("Erro"), e.message());
        return false;
    }
    return true;
}

// Modified is not cleared here because exporting uses this method too, and an exported copy does
// not mean that the edited file was saved.
bool TFrmRichEditor::SalvarArquivo(const QString &arquivo)
{
    if (!rtl::SaveWhole(arquivo, rtfdoc::Escrever(*MemEditor->document(), m_pagina))) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Não foi possível salvar o arquivo %1 !").arg(arquivo));
        return false;
    }
    return true;
}

void TFrmRichEditor::act_salvarExecute()
{
    // A failed save keeps Modified set, so closing afterwards still asks.
    if (SalvarArquivo(FileName))
        Modified = false;
}

void TFrmRichEditor::FileOpen1Execute()
{
    const QString arquivo = DialogOpenFile(
        QStringLiteral("rtf"), QStringLiteral("Arquivo de Texto Formatado"), QString(), QString());
    if (!arquivo.isEmpty())
        FileOpen1Accept(arquivo);
}

// Only the content is taken over: FileName stays as it was, so a later save writes the opened text
// to the file being edited, not to the one picked here. Modified is not reset either, so the new
// content counts as an unsaved change.
void TFrmRichEditor::FileOpen1Accept(const QString &arquivo)
{
    CarregarArquivo(arquivo);
}

void TFrmRichEditor::Action2Execute()
{
    const QString arquivo =
        DialogSaveFile(QStringLiteral("rtf"), QStringLiteral("Arquivo de Texto Formatado"), QString());
    // An empty name means that no file was chosen. Exporting leaves FileName alone, and the text
    // remains as unsaved as it was before.
    if (!arquivo.isEmpty())
        SalvarArquivo(arquivo);
}

namespace {

// The format starts empty and gets only what muda sets, so merging it changes that one property
// and keeps the font, size and colours of the text. With a selection it applies to the selected
// text, otherwise to what is typed next.
void mesclar(QTextEdit &e, const std::function<void(QTextCharFormat &)> &muda)
{
    QTextCharFormat f;
    muda(f);
    e.mergeCurrentCharFormat(f);
}

} // namespace

void TFrmRichEditor::act_negritoExecute()
{
    // The format at the caret decides for the whole selection, so a mixed selection becomes
    // uniform. Demi-bold already counts as bold and is switched back to normal.
    const bool liga = MemEditor->fontWeight() < QFont::DemiBold;
    mesclar(*MemEditor, [liga](QTextCharFormat &f) { f.setFontWeight(liga ? QFont::Bold : QFont::Normal); });
}

void TFrmRichEditor::act_italicoExecute()
{
    const bool liga = !MemEditor->fontItalic();
    mesclar(*MemEditor, [liga](QTextCharFormat &f) { f.setFontItalic(liga); });
}

void TFrmRichEditor::act_sublinhadoExecute()
{
    const bool liga = !MemEditor->fontUnderline();
    mesclar(*MemEditor, [liga](QTextCharFormat &f) { f.setFontUnderline(liga); });
}

void TFrmRichEditor::act_taxadoExecute()
{
    // QTextEdit has no direct getter for strike-out as it has for italic and underline, so the
    // state is read from the character format.
    const bool liga = !MemEditor->currentCharFormat().fontStrikeOut();
    mesclar(*MemEditor, [liga](QTextCharFormat &f) { f.setFontStrikeOut(liga); });
}

void TFrmRichEditor::act_alinhar(Qt::Alignment alinhamento)
{
    MemEditor->setAlignment(alinhamento);
}

void TFrmRichEditor::act_justificadoExecute()
{
    Justify(*MemEditor);
}

// Justifies the paragraphs touched by the selection, or the whole document when nothing is
// selected. The selection is dropped afterwards; in the whole-document case the caret ends up at
// the end of the text.
void Justify(QTextEdit &Edit)
{
    QTextCursor c = Edit.textCursor();
    if (!c.hasSelection()) {
        c.select(QTextCursor::Document);
        // textCursor() returned a copy, so the selection must be handed back for setAlignment to
        // act on it.
        Edit.setTextCursor(c);
    }
    Edit.setAlignment(Qt::AlignJustify);
    c.clearSelection();
    Edit.setTextCursor(c);
    // Justifying stretches wrapped lines to the full width, so the text has to wrap at the
    // widget's edge for it to show.
    Edit.setLineWrapMode(QTextEdit::WidgetWidth);
}

void TFrmRichEditor::FontEdit1Execute()
{
    QFontDialog d(MemEditor->currentCharFormat().font(), this);
    if (ui::execModal(d) != QDialog::Accepted)
        return;
    QTextCharFormat f;
    // Only the properties explicitly set in the chosen font enter the format, so the merge leaves
    // the others in the selected text as they were.
    f.setFont(d.currentFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    MemEditor->mergeCurrentCharFormat(f);
}

void TFrmRichEditor::act_fontcolorExecute()
{
    QColorDialog d(MemEditor->textColor(), this);
    if (ui::execModal(d) != QDialog::Accepted)
        return;
    // Capturing the dialog by reference is sound because mesclar calls the function before it
    // returns.
    mesclar(*MemEditor, [&d](QTextCharFormat &f) { f.setForeground(d.currentColor()); });
}

void TFrmRichEditor::act_backcolorExecute()
{
    QColorDialog d(MemEditor->textBackgroundColor(), this);
    if (ui::execModal(d) != QDialog::Accepted)
        return;
    mesclar(*MemEditor, [&d](QTextCharFormat &f) { f.setBackground(d.currentColor()); });
}

void TFrmRichEditor::act_imagemExecute()
{
    QFileDialog d(this, QStringLiteral("Abrir imagem"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter(QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (ui::execModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    InserirImagem(d.selectedFiles().first());
}

bool TFrmRichEditor::InserirImagem(const QString &arquivo)
{
    const QImage imagem(arquivo);
    if (imagem.isNull()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Não foi possível abrir a imagem %1 !").arg(arquivo));
        return false;
    }
    // The counter gives each picture its own name (imagem-inserida-1, imagem-inserida-2 and so
    // on), since adding a resource under a used name would replace the earlier picture. It
    // advances only after the file was read as an image.
    const QString nome = QStringLiteral("imagem-inserida-%1").arg(++m_imagens);
    // The inserted format stores just the name, so the picture has to be registered in the
    // document first for the name to resolve.
    MemEditor->document()->addResource(QTextDocument::ImageResource, QUrl(nome), imagem);
    QTextImageFormat f;
    f.setName(nome);
    // The size is fixed to the picture's own pixels: a 640 by 480 file enters as 640 by 480,
    // however wide the editor is.
    f.setWidth(imagem.width());
    f.setHeight(imagem.height());
    MemEditor->textCursor().insertImage(f);
    return true;
}

void TFrmRichEditor::act_substituirExecute()
{
    // The dialog works on the live editor, so its replacements set Modified like typed text does.
    TFrmLocalizar f(*MemEditor, this);
    f.ShowModal();
}

void TFrmRichEditor::act_imprimirExecute()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(1);
    QPrintDialog pd(&printer, this);
    if (ui::execModal(pd) != QDialog::Accepted)
        return;
    // The copy count moves from the printer to PrintRichText, which repeats the document itself.
    // If the printer kept it as well, 3 copies could come out as 9. The four margins are 1.5 cm
    // each, as unit 2 means centimetres.
    const int copias = std::max(1, printer.copyCount());
    printer.setCopyCount(1);
    PrintRichText(*MemEditor->document(), printer, 2, copias, 1.5, 1.5, 1.5, 1.5);
}

namespace {

// The document laid out on the printer's page rectangle, page after page.
void imprimirPaginas(const QTextDocument &Doc, QPrinter &printer)
{
    // Opening the painter starts the print job, so each call prints one job of its own. If the
    // printer cannot start, nothing is printed and no message appears.
    QPainter p(&printer);
    if (!p.isActive())
        return;
    // The layout is changed for the printer below, so it is done on a copy; the document passed
    // in, which may be open in the editor, keeps its own layout.
    const std::unique_ptr<QTextDocument> doc(Doc.clone());
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // Text is then measured at the printer's resolution. With screen metrics, line breaks and
    // sizes would not fit the page size given in printer pixels.
    layout->setPaintDevice(&printer);
    QTextFrameFormat quadro = doc->rootFrame()->frameFormat();
    // The margins already come from the printer's page layout, so the document's own frame margin
    // would add to them.
    quadro.setMargin(0);
    doc->rootFrame()->setFrameFormat(quadro);
    const QSizeF pagina = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    doc->setPageSize(pagina);
    const int paginas = doc->pageCount();
    for (int i = 0; i < paginas; ++i) {
        // The painter already begins on a first page; a new page before page 0 would leave a blank
        // sheet.
        if (i > 0)
            printer.newPage();
        p.save();
        // The pages lie one below the other in one tall layout. With a page height of 3000 pixels,
        // page i = 1 covers 3000 to 6000 and is moved up by 3000 to start at the top of the sheet.
        // The save and restore around it keep the shifts from adding up: without them page 2 would
        // move by 3 heights instead of 2.
        p.translate(0, -i * pagina.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        // The clip is in document coordinates and keeps neighbouring pages off this sheet.
        ctx.clip = QRectF(0, i * pagina.height(), pagina.width(), pagina.height());
        // Text without a colour of its own takes the palette's, which could be light under a dark
        // desktop theme and vanish on paper.
        ctx.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&p, ctx);
        p.restore();
    }
}

} // namespace

// Prints Copies separate jobs, and none when Copies is zero or less. Units tells how the margins
// are given: 1 for inches, 2 for centimetres; with any other value they are ignored and the
// printer keeps its own.
void PrintRichText(const QTextDocument &Doc, QPrinter &printer, int Units, int Copies, double Left,
                   double Right, double Top, double Bottom,
                   const std::function<void(QPrinter &, int)> &antesDoTrabalho)
{
    if (Units == 1 || Units == 2) {
        // The factor turns the unit into millimetres: 1.5 becomes 38.1 mm for inches and 15 mm for
        // centimetres.
        const double mm = Units == 1 ? 25.4 : 10.0;
        printer.setFullPage(false);
        // QMarginsF takes left, top, right, bottom, an order different from this function's
        // parameters.
        printer.setPageMargins(QMarginsF(Left * mm, Top * mm, Right * mm, Bottom * mm),
                               QPageLayout::Millimeter);
    }
    // The copies count down, so 3 copies are named 3, 2, 1. The name and the caller's hook must
    // come before imprimirPaginas, since printer settings such as the document name have to be in
    // place before the job starts.
    for (int c = Copies; c >= 1; --c) {
        printer.setDocName(QGuiApplication::applicationDisplayName() + QStringLiteral(": cópia ") +
                           QString::number(c));
        if (antesDoTrabalho)
            antesDoTrabalho(printer, c);
        imprimirPaginas(Doc, printer);
    }
}

void TFrmRichEditor::Action3Execute()
{
    TFrmRichEditorPara f(this);
    f.Ler(*MemEditor);
    // The dialog is filled from the editor first and writes back only on OK, so cancelling leaves
    // the paragraphs untouched.
    if (f.ShowModal() == ui::mrOk)
        f.Aplicar(*MemEditor);
}

// The external program gets the file on disk, not the text in this window, so unsaved changes are
// asked about first and a refusal keeps the window open. Only a flag is set here; the caller opens
// the program once the window is closed.
void TFrmRichEditor::SpeedButton1Click()
{
    if (!FormCloseQuery())
        return;
    AbrirEditorExterno = true;
    done(ui::mrCancel);
}

void InstallRichEditor()
{
    // The function runs for each file the engine wants edited, with a new window each time, and
    // reads rtf_documentview at that moment, so the engine must set the mode before calling it.
    rtf_seteditor([](const QString &arquivo) {
        TFrmRichEditor f;
        f.FileName = arquivo;
        f.ModoDocumento(rtf_documentview);
        f.ShowModal();
        const bool externo = f.AbrirEditorExterno;
        if (externo)
            rtf_editorexterno(arquivo);
    });
}
