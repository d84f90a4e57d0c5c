/*
 * Shows the points held in DADOS as a chart that can be switched in kind, paged, printed and saved
 * as images. The table is created in the constructor, so rows can be added before the window is
 * shown; FormShow then copies them into the chart, loads the theme and fills the page list.
 * Changing kind or page acts on the chart directly, while saving steps through its pages and puts
 * the shown one back.
 */
#include "vx_grafico_form.h"

#include "platform/chart/chart.h"
#include "platform/chart/gifimage.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/guardedcall.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

void traceGraficoForm(const char *name, const char *code)
{
    TraceExec(QString::fromUtf8(name), QLatin1String(code));
}

TVXButton *button(QWidget *parent, TVXTheme *theme, const QString &caption)
{
    auto *b = new TVXButton(parent);
    b->setCaption(caption);
    b->setTheme(theme);
    b->setFixedSize(108, 33);
    return b;
}

// The name with its extension (from the last dot of the file's name) changed.
QString changeExt(const QString &name, const QString &ext)
{
    // Only the file's name is searched, so a dot in a folder does not count. For "out/graf.png"
    // the cut is 12 - (8 - 4) = 8, which leaves "out/graf"; a name without a dot just gets the
    // extension added.
    const QFileInfo fi(name);
    const qsizetype dot = fi.fileName().lastIndexOf(QLatin1Char('.'));
    const qsizetype cut = dot < 0 ? name.size() : name.size() - (fi.fileName().size() - dot);
    return name.left(cut) + ext;
}

// Returns the extension with its dot, or an empty string if there is none, which SavePages then
// treats as a bitmap.
QString extOf(const QString &name)
{
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file.mid(dot);
}

// GIF has its own writer because Qt's image writer does not produce that format. Either way a
// failure throws with the file's name, so SavePages stops at the first page it cannot write.
void writeImage(const QImage &image, const QString &file, const char *format)
{
    if (qstrcmp(format, "gif") == 0) {
        if (!vxchart::saveGif(image, file))
            throw rtl::Exception(QStringLiteral("Não foi possível salvar o arquivo ") + file);
        return;
    }
    QImageWriter w(file, format);
    if (qstrcmp(format, "jpg") == 0)
        w.setQuality(100);
    else if (qstrcmp(format, "png") == 0)
        w.setCompression(9);
    if (!w.write(image))
        throw rtl::Exception(QStringLiteral("Não foi possível salvar o arquivo ") + file +
                             QStringLiteral(": ") + w.errorString());
}

} // namespace

TFrmGrafico::TFrmGrafico(QWidget *owner) : ui::Form(owner)
{
    traceGraficoForm("TFrmGrafico.FormCreate", "GRAFFORM");
    setKeyPreview(true);
    setFont(QFont(QStringLiteral("Arial"), 12));
    resize(1024, 700);
    // The fields must exist before the first Append; FormShow reads them back by these names.
    DADOS.AddFieldDef(QStringLiteral("INDICE"), vxdb::FieldType::String, 200);
    DADOS.AddFieldDef(QStringLiteral("VALOR"), vxdb::FieldType::Float);
    DADOS.CreateDataSet();

    // Only created here; its settings are loaded in FormShow, each time the window comes up.
    Tema = new TVXTheme(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PnTitulo = new TVXPanel(this);
    PnTitulo->setTheme(Tema);
    PnTitulo->setFixedHeight(33);
    QFont titleFont(QStringLiteral("Arial"), 16);
    titleFont.setBold(true);
    PnTitulo->setFont(titleFont);
    layout->addWidget(PnTitulo);

    GRAF = new vxchart::Chart(this);
    GRAF->setPointsPerPage(kPointsPerPage);
    layout->addWidget(GRAF, 1);

    Panel2 = new QWidget(this);
    Panel2->setFixedHeight(41);
    auto *bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(4, 4, 4, 4);
    CbGrafico = new QComboBox(Panel2);
    CbGrafico->setFixedWidth(221);
    // The order has to match the values of vxchart::SeriesKind, because the chosen index is cast
    // straight to it.
    CbGrafico->addItems({QStringLiteral("GRÁFICO EM BARRAS"), QStringLiteral("GRÁFICO EM PIZZA"),
                         QStringLiteral("GRÁFICO DE LINHAS"), QStringLiteral("GRÁFICO DE ÁREA")});
    CbGrafico->setCurrentIndex(0);
    CbPagina = new QComboBox(Panel2);
    CbPagina->setFixedWidth(106);
    // Stays hidden until FormShow finds more points than fit on one page.
    CbPagina->setVisible(false);
    bottom->addWidget(CbGrafico);
    bottom->addWidget(CbPagina);
    bottom->addStretch();
    BtnImprimir = button(Panel2, Tema, QStringLiteral("Imprimir F2"));
    BtnSalvar = button(Panel2, Tema, QStringLiteral("Salvar F3"));
    BtnFechar = button(Panel2, Tema, QStringLiteral("Fechar ESC"));
    bottom->addWidget(BtnImprimir);
    bottom->addWidget(BtnSalvar);
    bottom->addWidget(BtnFechar);
    layout->addWidget(Panel2);

    // The activated signal comes only from a choice by the user, so filling or resetting the lists
    // from code does not trigger these handlers.
    connect(CbGrafico, &QComboBox::activated, this, ui::guarded(this, [this](int index) {
                traceGraficoForm("TFrmGrafico.CbGraficoChange", "GRAFFORM");
                GRAF->setKind(static_cast<vxchart::SeriesKind>(index));
            }));
    connect(CbPagina, &QComboBox::activated, this, ui::guarded(this, [this](int index) {
                traceGraficoForm("TFrmGrafico.CbPaginaChange", "GRAFFORM");
                // The list counts from 0 and the chart's pages from 1.
                GRAF->setPage(index + 1);
            }));
    BtnImprimir->OnClick = [this] { BtnImprimirClick(); };
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnFechar->OnClick = [this] {
        traceGraficoForm("TFrmGrafico.BtnFecharClick", "GRAFFORM");
        setModalResult(ui::mrCancel);
    };
}

TFrmGrafico::~TFrmGrafico() = default;

// One title goes to three places: the chart itself, the window's caption and, with a prefix, the
// title panel.
void TFrmGrafico::setTitle(const QString &title)
{
    GRAF->setTitle(title);
    setWindowTitle(title);
    PnTitulo->setCaption(QStringLiteral("Gráfico - ") + title);
}

void TFrmGrafico::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

void TFrmGrafico::FormShow()
{
    traceGraficoForm("TFrmGrafico.FormShow", "GRAFFORM");
    Tema->LoadTheme();
    // The chart reads its table afresh each time the window comes up.
    QList<vxchart::Point> points;
    for (DADOS.First(); !DADOS.Eof(); DADOS.Next())
        points.append({DADOS.FieldByName(QStringLiteral("INDICE")).AsString(),
                       DADOS.FieldByName(QStringLiteral("VALOR")).AsFloat()});
    GRAF->setPoints(points);
    // The kind chosen earlier is kept when the window is shown again. A list without a selection
    // reports -1, which is raised to 0, the first kind.
    GRAF->setKind(static_cast<vxchart::SeriesKind>(std::max(0, CbGrafico->currentIndex())));
    // Emptied first because the window can be shown more than once and its page count may have
    // changed.
    CbPagina->clear();
    CbPagina->setVisible(points.size() > kPointsPerPage);
    // isVisible also needs the window itself to be visible, which holds here because FormShow runs
    // from showEvent. The number is padded to three digits, as in "PÁGINA 001".
    if (CbPagina->isVisible()) {
        for (int p = 1; p <= GRAF->PageCount(); ++p)
            CbPagina->addItem(QStringLiteral("PÁGINA %1").arg(p, 3, 10, QLatin1Char('0')));
        CbPagina->setCurrentIndex(0);
    }
}

// A handled key is set to 0 before the base class sees it, so it is not acted on twice.
void TFrmGrafico::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape) {
        key = 0;
        BtnFechar->Click();
    } else if (key == Qt::Key_F2) {
        key = 0;
        BtnImprimir->Click();
    } else if (key == Qt::Key_F3) {
        key = 0;
        BtnSalvar->Click();
    }
    ui::Form::FormKeyDown(key, shift);
}

void TFrmGrafico::BtnImprimirClick()
{
    traceGraficoForm("TFrmGrafico.BtnImprimirClick", "GRAFFORM");
    QPrinter printer(QPrinter::HighResolution);
    // The dialog writes the user's choices into the printer object, which is then passed on to
    // PrintPages; cancelling prints nothing.
    QPrintDialog PTR(&printer, this);
    if (ui::execModal(PTR) != QDialog::Accepted)
        return;
    GRAF->PrintPages(printer, QMarginsF(3, 3, 3, 3));
}

QString TFrmGrafico::SaveFilter()
{
    return QStringLiteral("Imagem Bitmap (*.bmp);;Imagem JPG (*.jpg);;Imagem PNG (*.png);;Imagem GIF (*.gif)");
}

void TFrmGrafico::BtnSalvarClick()
{
    traceGraficoForm("TFrmGrafico.BtnSalvarClick", "GRAFFORM");
    QFileDialog Salva(this);
    Salva.setAcceptMode(QFileDialog::AcceptSave);
    Salva.setFileMode(QFileDialog::AnyFile);
    Salva.setNameFilter(SaveFilter());
    // Matches the first filter, which is the one selected when the dialog opens; filterSelected
    // reports only later changes.
    Salva.setDefaultSuffix(QStringLiteral("bmp"));
    connect(&Salva, &QFileDialog::filterSelected, &Salva, [&Salva](const QString &filter) {
        // Takes the three letters after the last "*.", so "Imagem PNG (*.png)" gives "png". A
        // filter added to SaveFilter needs an extension of exactly three letters for this to work.
        const qsizetype star = filter.lastIndexOf(QStringLiteral("*."));
        Salva.setDefaultSuffix(filter.mid(star + 2, 3));
    });
    if (ui::execModal(Salva) != QDialog::Accepted || Salva.selectedFiles().isEmpty())
        return;
    SavePages(Salva.selectedFiles().first());
}

// Writes one file per page and returns the names in page order. A single page keeps the chosen
// name; with twelve pages "graf.png" becomes "graf001.png" to "graf012.png". The names returned
// can differ from the one passed in, since the extension is rewritten too.
QStringList TFrmGrafico::SavePages(const QString &fileName)
{
    traceGraficoForm("TFrmGrafico.SavePages", "GRAFFORM");
    QString name = fileName;
    const int pages = GRAF->PageCount();
    if (pages >= 2)
        name = changeExt(name, QStringLiteral("XXXXXXX") + extOf(name));
    QStringList written;
    // Kept so that the screen can go back to the user's page after the loop.
    const int shown = GRAF->Page();
    // Page p always goes to file p, whichever page is on the screen.
    for (int p = 1; p <= pages; ++p) {
        // RenderPage draws the chart's current page, so the page has to be set before the image is
        // taken.
        GRAF->setPage(p);
        QString f = name;
        if (pages >= 2)
            f.replace(f.indexOf(QStringLiteral("XXXXXXX")), 7,
                      QStringLiteral("%1").arg(p, 3, 10, QLatin1Char('0')));
        // Compared in upper case, so "graf.JPG" is recognised and written as "graf.jpg".
        const QString ext = extOf(f).toUpper();
        const QImage image = GRAF->RenderPage();
        QString out;
        if (ext == QLatin1String(".JPG")) {
            out = changeExt(f, QStringLiteral(".jpg"));
            writeImage(image, out, "jpg");
        } else if (ext == QLatin1String(".PNG")) {
            out = changeExt(f, QStringLiteral(".png"));
            writeImage(image, out, "png");
        } else if (ext == QLatin1String(".GIF")) {
            out = changeExt(f, QStringLiteral(".gif"));
            writeImage(image, out, "gif");
        } else {
            // Anything other than the three formats above, including no extension, is saved as a
            // bitmap: "graf.txt" becomes "graf.BMP".
            out = changeExt(f, QStringLiteral(".BMP"));
            writeImage(image, out, "bmp");
        }
        written << out;
    }
    GRAF->setPage(shown);
    return written;
}
